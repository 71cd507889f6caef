/*
 * Reads the reconciliation of the open shift between Langame's amounts and the club's own, and
 * words it for the page. Recon::fromJson builds the whole picture from one answer, and
 * reconProvider keeps it fresh while it is shown. The functions in ReconText are pure: they take a
 * Recon or a single value and return a label, a figure or a note. The difference and the verdict
 * on whether it is explained come from the back end and are not recomputed here. The table's
 * columns come from methods(), whose keys ReconAmounts::of accepts to find the amount for each
 * column.
 */
#include "core/data/recon.h"

#include "core/api.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

const QString kPath = QStringLiteral("/api/recon");

// The values are matched to ReconItem's fields by position, so a field added or moved there must
// be moved here too.
ReconItem itemOf(const JsonReader &r)
{
    return {r.shownText("time"), r.text("text"), r.text("sub"), r.text("pay"),
            r.text("who"),        r.flag("part"), r.money("amount")};
}

} // namespace

qint64 ReconAmounts::of(const QString &method) const
{
    if (method == PayMethod::cash)
        return cash;
    if (method == PayMethod::pos)
        return pos;
    if (method == PayMethod::bank)
        return bank;
    if (method == PayMethod::freedom)
        return freedom;
    // An unknown method counts as no money. The total is not reachable by key and has to be read
    // from its own field.
    return 0;
}

ReconAmounts ReconAmounts::fromJson(const JsonReader &r)
{
    // All five are always sent: a missing one is no figure, not a ₸ 0.
    return {r.requiredMoney("total"), r.requiredMoney("CASH"), r.requiredMoney("POS"), r.requiredMoney("BANK"),
            r.requiredMoney("FREEDOM")};
}

Recon Recon::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, kPath);
    Recon out;
    out.open = r.flag("open");
    out.ready = r.flag("ready");
    // Two similar keys are read here: "langame" describes the connection and its work shift, while
    // "lg" further down holds the amounts. Each block is optional, and a missing one leaves its
    // fields at their defaults.
    if (const auto lg = r.optObject("langame")) {
        out.langameOn = lg->flag("on");
        out.langameError = lg->text("error");
        if (const auto ws = lg->optObject("workShift"))
            out.workShift = WorkShift{ws->shownText("id"), ws->text("start")};
        out.langameAt = lg->time("at");
    }
    if (const auto lg = r.optObject("lg"))
        out.lg = ReconAmounts::fromJson(*lg);
    if (const auto orvo = r.optObject("orvo"))
        out.orvo = ReconAmounts::fromJson(*orvo);
    out.diff = r.money("diff");
    out.unexplained = r.flag("unexplained");
    for (const JsonReader &row : r.objects("rows")) {
        ReconRow x;
        x.key = row.text("key");
        x.title = row.text("title");
        x.hint = row.text("hint");
        if (const auto acc = row.optObject("acc"))
            x.acc = ReconAmounts::fromJson(*acc);
        for (const JsonReader &i : row.objects("items"))
            x.items << itemOf(i);
        out.rows << x;
    }
    for (const JsonReader &i : r.objects("missing"))
        out.missing << itemOf(i);
    // Tests the amounts while the answer is being read, so that a list that cannot be added up
    // fails there and not later, when missingSum adds the same figures for the page. The
    // duplicates get no such check, as nothing here sums them.
    JsonReader::checkSummable(out.missing, [](const ReconItem &i) { return i.amount; }, QStringLiteral("missing"));
    for (const JsonReader &i : r.objects("dups"))
        out.dups << itemOf(i);
    return out;
}

Provider<Recon> &reconProvider()
{
    // There is a single reading, so the loader ignores its key and the empty string is the only
    // one asked for. The options poll every 30 seconds while the page is shown and keep the last
    // value when a quiet read fails.
    return scopeFamily<QString, Recon>([](const QString &) {
               return []() -> QCoro::Task<Recon> { co_return Recon::fromJson(co_await apiProvider().get(kPath)); };
           }, {.keepValueOnQuietFailure = true, .pollMs = 30000, .pollWhileShown = true}).get(QString());
}

namespace ReconText {

QStringList methods(const Recon &recon)
{
    // The Freedom column appears only when some amount in it is not zero. The sides and rows are
    // tested one by one and not summed, so +500 in one row and −500 in another still bring the
    // column up.
    bool freedom = recon.lg.freedom != 0 || recon.orvo.freedom != 0;
    for (const ReconRow &row : recon.rows)
        freedom = freedom || row.acc.freedom != 0;
    QStringList out{PayMethod::cash, PayMethod::pos, PayMethod::bank};
    if (freedom)
        out << PayMethod::freedom;
    return out;
}

QString columnLabel(const QString &method)
{
    // The two columns whose money comes in more than one way say which.
    if (method == PayMethod::pos)
        return QStringLiteral("POS на кассе");
    if (method == PayMethod::bank)
        return QStringLiteral("Kaspi (гость сам)");
    return payMethodLabel(method);
}

QString time(const QString &value)
{
    // A "T" marks a full time stamp, which is cut to hours and minutes; text without one, such as
    // "14:05", is shown as it came.
    return value.contains(QLatin1Char('T')) ? hhmm(QJsonValue(value)) : value;
}

QString lgSub(const Recon &recon)
{
    QString out;
    if (recon.workShift) {
        const QString start = recon.workShift->start;
        // Takes the five characters after the date and the "T": "2025-03-07T09:30" gives "09:30".
        // That needs 16 characters; a shorter start leaves the time out.
        out = QStringLiteral("смена Langame №") + recon.workShift->id + QStringLiteral(" с ")
              + (start.size() >= 16 ? start.mid(11, 5) : QString()) + QStringLiteral(" · ");
    }
    return out + QStringLiteral("в Langame: «Наличными» ") + money(recon.lg.cash) + QStringLiteral(" · «Безналичными» ")
           + money(recon.lg.pos + recon.lg.bank) + QStringLiteral(" (= POS + Kaspi)");
}

QString cell(qint64 amount, bool isSigned)
{
    // In a column of differences zero means nothing to report and shows as a dash; in a column of
    // plain sums it is a real figure and goes through money().
    if (isSigned)
        return amount == 0 ? QStringLiteral("—") : signedMoney(amount);
    return money(amount);
}

QString itemAmount(qint64 amount)
{
    return signedMoney(amount);
}

QString notReady(const Recon &recon)
{
    // The order of the checks picks the most basic reason. A closed shift is reported even when
    // the data is ready, and an empty result means that the table can be shown.
    if (!recon.open)
        return QStringLiteral("Смена закрыта — сверка считается для открытой смены.");
    if (recon.ready)
        return {};
    if (!recon.langameOn)
        return QStringLiteral("Langame не подключён на этом сервере.");
    // Reached only with an open shift and Langame connected, so what is lacking is the data
    // itself; the error is added when one was sent.
    QString note = QStringLiteral("Нет данных Langame");
    if (!recon.langameError.isEmpty())
        note += QStringLiteral(" — ") + recon.langameError;
    return note + QStringLiteral(". Сверка появится, когда данные подтянутся.");
}

QString orvoSub(const Recon &recon)
{
    return QStringLiteral("как на главной · ")
           + (recon.unexplained ? QStringLiteral("есть необъяснённая разница")
                                : QStringLiteral("✓ вся разница объяснена"));
}

QString diffValue(const Recon &recon)
{
    return recon.diff == 0 ? QStringLiteral("₸ 0") : signedMoney(recon.diff);
}

QString diffNote(const Recon &recon)
{
    // Tested before the difference, because amounts can cancel out: a diff of 0 with the flag set
    // must still warn and not claim that the sums agree.
    if (recon.unexplained)
        return QStringLiteral("⚠ есть необъяснённое — смотрите красную строку");
    return recon.diff == 0 ? QStringLiteral("✓ суммы совпадают") : QStringLiteral("✓ каждая причина расписана ниже");
}

qint64 missingSum(const Recon &recon)
{
    qint64 sum = 0;
    // Adds through JsonReader::sum, the reader's own addition, and not a bare +; an empty list
    // gives 0.
    for (const ReconItem &i : recon.missing)
        sum = JsonReader::sum(sum, i.amount, QStringLiteral("missing"));
    return sum;
}

} // namespace ReconText
