/*
 * Turns sections of the bank page's state into plain structs, and those structs into the Russian
 * lines the page shows. A section of the wrong type is read as an empty object, so the structs
 * fall back to zeros and empty texts. Fees make a round trip: ObSettings::read takes the numbers,
 * ObFeesDraft::of turns them into field texts, obFeesCheck judges the edited texts and obFeesBody
 * parses them once more for putObFees, so the check has to come first. Marks go a shorter way:
 * obCheckSends picks an amount or nothing, and postObMark sends it. The text builders keep no
 * state of their own.
 */
#include "core/data/orvobank_plan.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

#include "core/api.h"
#include "core/data/orvobank.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// Checking the type first gives callers an object to look keys up in, whatever the server sent in
// its place.
QJsonObject objectIn(const QJsonValue &v) { return v.isObject() ? v.toObject() : QJsonObject(); }

// The section's answer under name: a missing part, or one of another type, reads as empty.
JsonReader partOf(const QJsonValue &v, const char *name)
{
    return JsonReader(objectIn(v), QString::fromLatin1(name));
}

// The day is printed in the time zone the value already carries; nothing is converted here.
QString dayMonth(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("dd.MM")) : QString(); }

// A fee as the sheet reads it: commas for points, empty for 0.
std::optional<double> feeOf(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Keeps two outcomes apart: an empty field is a valid 0, while nullopt means the text is no whole
// number, such as "2,5".
std::optional<qint64> daysOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Nine digits at most keep the value far inside qint64, so the conversion below cannot
    // overflow and needs no ok flag.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

} // namespace

// ---- fees ----

namespace ObFeeChannel {

// This one list drives reading, drafting, checking and sending, so a channel added here takes part
// in all four. Its order also decides which broken field is reported first.
const QStringList &codes()
{
    static const QStringList order{ObChannel::pos, ObChannel::bank, ObChannel::freedom};
    return order;
}

QString label(const QString &code)
{
    if (code == ObChannel::pos)
        return QStringLiteral("POS-терминал");
    if (code == ObChannel::bank)
        return QStringLiteral("Kaspi (QR, с ПК и телефона)");
    if (code == ObChannel::freedom)
        return QStringLiteral("Freedom");
    return code;
}

} // namespace ObFeeChannel

ObSettings ObSettings::read(const QJsonValue &settings)
{
    const JsonReader o = partOf(settings, "settings");
    ObSettings s;
    for (const QString &code : ObFeeChannel::codes()) {
        // The channel code is appended to the section's path, so each nested reader carries the
        // full path of the value it reads. A missing channel gives an empty object and thus a fee
        // of 0 % and 0 days.
        const JsonReader c(objectIn(o.object().value(code)), o.path() + QLatin1Char('.') + code);
        s.fees.insert(code, ObFee{c.numberOrZero("pct"), c.moneyOrZero("days")});
    }
    s.reserve = o.moneyOrZero("reserve");
    return s;
}

QString obFeeText(double value)
{
    if (value == 0)
        return {};
    return decimalText(value);
}

QString obReserveText(qint64 reserve)
{
    if (reserve <= 0)
        return {};
    return fieldDigits(reserve);
}

// The texts made here must be ones that feeOf and daysOf read back to the same numbers. Zero turns
// into an empty field, and both parsers read an empty field as 0, so an untouched zero survives
// the round trip.
ObFeesDraft ObFeesDraft::of(const ObSettings &settings)
{
    ObFeesDraft d;
    for (const QString &code : ObFeeChannel::codes()) {
        const ObFee f = settings.fee(code);
        d.pct.insert(code, obFeeText(f.pct));
        d.days.insert(code, f.days == 0 ? QString() : QString::number(f.days));
    }
    d.reserve = obReserveText(settings.reserve);
    return d;
}

std::optional<Refusal> obFeesCheck(const ObFeesDraft &d)
{
    for (const QString &code : ObFeeChannel::codes()) {
        const QString label = ObFeeChannel::label(code);
        const std::optional<double> pct = feeOf(d.pct.value(code));
        // The empty optional is tested before it is dereferenced. Both bounds are allowed: "20"
        // passes, "20,5" is refused, and an empty field counts as 0 and passes.
        if (!pct || *pct < 0 || *pct > 20)
            return Refusal(QStringLiteral("Комиссия «") + label + QStringLiteral("» — от 0 до 20 %"),
                           QStringLiteral("pct_") + code);
        const std::optional<qint64> days = daysOf(d.days.value(code));
        if (!days || *days < 0 || *days > 10)
            return Refusal(QStringLiteral("Дни ") + label + QStringLiteral(" — целое число от 0 до 10"),
                           QStringLiteral("days_") + code);
    }
    // The reserve is judged last, so its refusal appears only once the fee and days of each
    // channel are in order.
    return moneyRefusal(d.reserve, QStringLiteral("reserve"));
}

// Expects a draft that obFeesCheck let through. A text that does not parse would be sent as 0
// here, without any sign that the typed value was lost.
QJsonObject obFeesBody(const ObFeesDraft &d)
{
    QJsonObject body;
    for (const QString &code : ObFeeChannel::codes())
        body.insert(code, QJsonObject{{QStringLiteral("pct"), feeOf(d.pct.value(code)).value_or(0)},
                                      {QStringLiteral("days"), daysOf(d.days.value(code)).value_or(0)}});
    body.insert(QStringLiteral("reserve"), obDigits(d.reserve));
    return body;
}

// The draft is taken by value because a coroutine may outlive the caller's object; a reference
// parameter could dangle after the first suspension.
QCoro::Task<> putObFees(ObFeesDraft draft)
{
    const QJsonObject body = obFeesBody(draft);
    co_await apiProvider().put(QStringLiteral("/api/orvobank/settings"), body);
    // Runs only after the put has finished, so the page reads the stored settings and not the old
    // ones. If the await throws, the reload is skipped.
    obReload();
}

// ---- analyst ----

ObSafe ObSafe::read(const QJsonValue &safe)
{
    const JsonReader o = partOf(safe, "safe");
    ObSafe s;
    s.amount = o.moneyOrZero("amount");
    s.reserve = o.moneyOrZero("reserve");
    s.savings = o.moneyOrZero("savings");
    s.minAt = o.timeOrNone("minAt");
    const QJsonValue shortage = o.object().value(QStringLiteral("shortage"));
    // Only an object counts as a shortage. Null, a missing key or another type leaves the optional
    // empty, which is different from a shortage whose gap is 0.
    if (shortage.isObject()) {
        const JsonReader g(shortage.toObject(), o.path() + QStringLiteral(".shortage"));
        s.shortage = ObSafeShortage{g.timeOrNone("at"), g.moneyOrZero("gap"), g.shownText("title")};
    }
    for (const QJsonValue &v : o.object().value(QStringLiteral("unknown")).toArray())
        s.unknown << JsonReader::shownTextOf(v);
    s.shifts = o.moneyOrZero("shifts");
    return s;
}

QList<ObPlanRow> obReadPlan(const QJsonValue &plan)
{
    QList<ObPlanRow> out;
    // looseObjects looks its list up by key, so the bare array is wrapped in an object under
    // "plan" first.
    for (const JsonReader &p : JsonReader(QJsonObject{{QStringLiteral("plan"), plan}}).looseObjects("plan"))
        out << ObPlanRow{p.shownText("title"), p.timeOrNone("due"), p.isTrue("overdue"), p.moneyOrZero("amount"),
                         p.moneyOrZero("have"), p.moneyOrZero("days"), p.moneyOrZero("today"), p.moneyOrZero("put")};
    // Checks the same field that obPlanHead later adds up over the whole list, so the check
    // belongs here, once all rows are read.
    JsonReader::checkSummable(out, [](const ObPlanRow &r) { return r.today; }, QStringLiteral("plan"));
    return out;
}

QString obSafeExplain(const ObSafe &s)
{
    QString out = QStringLiteral("так, чтобы хватило на все платежи ближайших 35 дней");
    if (s.reserve > 0)
        out += QStringLiteral(" и остался запас ") + money(s.reserve);
    if (s.savings > 0)
        out += QStringLiteral(", не трогая конверты-накопления ") + money(s.savings);
    out += QStringLiteral(". Самый тонкий день — ") + dayMonth(s.minAt) + QLatin1Char('.');
    return out;
}

QString obShortageText(const ObSafeShortage &g)
{
    return QStringLiteral("⚠ Уже сейчас, без изъятий: ") + dayMonth(g.at) + QStringLiteral(" не хватит ") + money(g.gap)
           + QStringLiteral(" на платёж «") + g.title + QStringLiteral("». Отложите заранее или перенесите платёж.");
}

QString obUnknownText(const QStringList &unknown)
{
    if (unknown.isEmpty())
        return {};
    // The count covers the whole list while at most four names are written out. Four payments are
    // all named without an ellipsis; six show four names and the ellipsis, still with the number
    // 6.
    QString out = QStringLiteral("У ") + QString::number(unknown.size()) + QStringLiteral(" ежемесячных платежей нет суммы (")
                  + unknown.mid(0, 4).join(QStringLiteral(", "));
    if (unknown.size() > 4)
        out += QStringLiteral("…");
    return out + QStringLiteral(") — аналитик их не учитывает.");
}

// Adds up every row of the plan, including those obPlanShown keeps folded, so the head does not
// change when the list is expanded.
QString obPlanHead(const QList<ObPlanRow> &plan)
{
    qint64 sum = 0;
    for (const ObPlanRow &r : plan)
        sum = JsonReader::sum(sum, r.today, QStringLiteral("plan"));
    return sum > 0 ? QStringLiteral("Отложить за сутки ≈ ") + money(sum) : QStringLiteral("✓ На сегодня всё отложено");
}

QString obPlanTitle(const ObPlanRow &r)
{
    const QString when = r.overdue ? QStringLiteral("проср.") : QStringLiteral("до ") + dayMonth(r.due);
    return when + QStringLiteral(" · ") + r.title;
}

QString obPlanNote(const ObPlanRow &r)
{
    QString out = QStringLiteral("нужно ") + money(r.amount);
    if (r.have > 0)
        out += QStringLiteral(" · в конверте ") + money(r.have);
    out += QStringLiteral(" · ");
    out += r.overdue ? QStringLiteral("срок прошёл") : QString::number(r.days) + QStringLiteral(" дн.");
    // The amount already put aside is mentioned only when nothing more is asked for today. A row
    // with today at 300 ends after the days, one with today at 0 also shows its put.
    if (r.today <= 0)
        out += QStringLiteral(" · сегодня отложено ") + money(r.put);
    return out;
}

// A collapsed list of 12 rows shows 5 and one of 3 shows 3; expanded, each is shown whole.
int obPlanShown(int count, bool expanded) { return expanded ? count : std::min(count, kObPlanFirst); }

// ---- pay summary ----

ObPaySummary ObPaySummary::read(const QJsonValue &summary)
{
    const JsonReader o = partOf(summary, "paySummary");
    ObPaySummary s;
    s.total = o.moneyOrZero("total");
    s.income = o.moneyOrZero("income");
    s.n = o.moneyOrZero("n");
    s.left = o.moneyOrZero("left");
    s.unknown = o.moneyOrZero("unknown");
    for (const JsonReader &r : o.looseObjects("rows")) {
        ObPayRow row;
        row.group = r.shownText("group");
        row.title = r.shownText("title");
        row.sub = r.shownText("sub");
        row.per = r.numberOrZero("per");
        // A mark of 0 and no mark are different states: 0 sets the optional and makes the row
        // count as marked, so the type is tested before numberOrZero can blend the two.
        if (r.object().value(QStringLiteral("mark")).isDouble())
            row.mark = r.numberOrZero("mark");
        row.overdue = r.isTrue("overdue");
        row.due = r.timeOrNone("due");
        row.autoSet = r.numberOrZero("auto");
        s.rows << row;
    }
    for (const JsonReader &l : o.looseObjects("later"))
        s.later << ObLater{l.shownText("title"), l.timeOrNone("due")};
    return s;
}

// Goes over the rows once per group, which puts shift rows first and keeps the received order
// within each group. For rows month A, shift B, month C the result is 1 B, 2 A, 3 C. A row of any
// other group is left out and uses up no number.
QList<ObPayLine> obPayLines(const ObPaySummary &s)
{
    QList<ObPayLine> out;
    int n = 0;
    for (const QString &group : {ObPayGroup::shift, ObPayGroup::month})
        for (const ObPayRow &r : s.rows)
            if (r.group == group)
                out << ObPayLine{++n, r};
    return out;
}

QString obPayLeft(const ObPayLine &l)
{
    QString when;
    if (!l.row.isMonth())
        when = QStringLiteral("смена");
    else if (l.row.overdue)
        when = QStringLiteral("проср.");
    else
        when = QStringLiteral("до ") + dayMonth(l.row.due);
    return QString::number(l.number) + QStringLiteral(". ") + when;
}

ObToned obMarkLine(const ObPayRow &r)
{
    if (!r.isMonth())
        return {};
    // A mark outranks what was set aside automatically, so autoSet is looked at only for unmarked
    // rows. With per at 3000, a mark of 2000 gives the amber line and a mark of 3000 the green
    // one.
    if (r.mark && *r.mark < r.per)
        return {QStringLiteral("⚠ отложил ") + money(*r.mark) + QStringLiteral(" из ") + money(r.per)
                    + QStringLiteral(" — остальное доберётся в следующие смены"),
                ObTone::Amber};
    if (r.mark)
        return {QStringLiteral("✓ отложил ") + money(*r.mark) + QStringLiteral(" в эту смену"), ObTone::Green};
    if (r.autoSet > 0)
        return {QStringLiteral("1С отложил ") + money(r.autoSet), ObTone::Grey};
    return {};
}

std::optional<ObTone> obCheckTone(const ObPayRow &r)
{
    if (!r.mark)
        return std::nullopt;
    // Uses the same comparison as obMarkLine, so the tone of the check and that of the line agree
    // for a month row. The group is not looked at here.
    return *r.mark < r.per ? ObTone::Amber : ObTone::Green;
}

// Works as a toggle. A marked row yields nothing, which obMarkBody turns into null to remove the
// mark; an unmarked row yields its share without the fraction, so 1250.75 sends 1250.
std::optional<qint64> obCheckSends(const ObPayRow &r)
{
    if (r.mark)
        return std::nullopt;
    return qint64(std::trunc(r.per));
}

QString obPaymentsWord(qint64 count)
{
    if (count == 1)
        return QStringLiteral("платёж");
    if (count >= 2 && count <= 4)
        return QStringLiteral("платежа");
    return QStringLiteral("платежей");
}

QString obIncomeLine(const ObPaySummary &s)
{
    return QStringLiteral("средний приход смены ") + (s.n > 0 ? money(s.income) : QStringLiteral("—"));
}

ObToned obLeftLine(const ObPaySummary &s)
{
    if (s.n <= 0)
        return {};
    // Exactly 0 left still counts as enough. A negative value is flipped before printing because
    // the words already say that money is missing.
    if (s.left >= 0)
        return {QStringLiteral("остаётся ≈ ") + money(s.left), ObTone::Green};
    return {QStringLiteral("не хватает ≈ ") + money(-s.left), ObTone::Red};
}

QString obMarkedLine(const ObPaySummary &s)
{
    double marked = 0, need = 0;
    bool any = false;
    for (const ObPayRow &r : s.rows) {
        if (!r.isMonth())
            continue;
        // The need grows for unmarked month rows too. With shares of 1000 and 500 and a mark of
        // 400 on the first only, the line says 400 of 1500.
        need += r.per;
        if (r.mark) {
            any = true;
            marked += *r.mark;
        }
    }
    if (!any)
        return {};
    return QStringLiteral("в эту смену отмечено отложенным ") + money(marked) + QStringLiteral(" из ") + money(need);
}

QString obLaterLine(const ObPaySummary &s)
{
    if (s.later.isEmpty())
        return {};
    // The next payment is simply the first in the received list; nothing is sorted here, so the
    // line relies on the server's order.
    const ObLater &first = s.later.first();
    return QStringLiteral("Дальше — ") + QString::number(s.later.size()) + QLatin1Char(' ') + obPaymentsWord(s.later.size())
           + QStringLiteral(" (следующий — ") + first.title + QStringLiteral(" к ") + dayMonth(first.due)
           + QStringLiteral("): появятся здесь за 7 дней до срока.");
}

QString obClosingText(const ObPaySummary &s)
{
    QString out = QStringLiteral("Порядок — по важности: кредит банка, зарплата, закуп, потом платежи по сроку. "
                                 "Платёж делится на смены до срока — не нужно откладывать всю сумму сразу. ");
    if (s.n > 0)
        out += QStringLiteral("Средние — по ") + QString::number(s.n) + QStringLiteral(" закрытым сменам за 14 дней. ");
    else
        out += QStringLiteral("Закрытых смен за 14 дней нет — средний приход, зарплата и закуп пока неизвестны. ");
    return out + QStringLiteral("Откладывает 1С сам после каждой смены.");
}

QJsonObject obMarkBody(const QString &title, std::optional<qint64> amount)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("amount"), amount ? QJsonValue(*amount) : QJsonValue(QJsonValue::Null)}};
}

// Takes its arguments by value for the same reason as putObFees. Nothing is reloaded here, so
// fresh figures are up to the caller.
QCoro::Task<> postObMark(QString title, std::optional<qint64> amount)
{
    const QJsonObject body = obMarkBody(title, amount);
    co_await apiProvider().post(QStringLiteral("/api/orvobank/pay-summary/mark"), body);
}
