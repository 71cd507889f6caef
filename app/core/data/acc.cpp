/*
 * Turns the month's answer into plain values, and those values into the words, percentages and
 * request bodies the page needs. AccMonth::fromJson reads the whole answer and leaves each split
 * to AccDist::fromJson; the functions in Acc then work on the result and keep nothing between
 * calls. Writes go the other way: settingsCheck comes before putSettings, because the body itself
 * reports no bad figure. After a write the month's provider is invalidated, so the page shows the
 * server's new split and not one worked out here.
 */
#include "core/data/acc.h"

#include <QHash>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

#include "core/api.h"
#include "core/data/pay_method.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

AccLine AccLine::fromJson(const JsonReader &j)
{
    AccLine l;
    l.kind = j.text("kind");
    l.title = j.text("title");
    l.amount = j.moneyOrZero("amount");
    l.full = j.moneyOrZero("full");
    l.need = j.moneyOrZero("need");
    l.due = j.text("due");
    l.daysLeft = j.moneyOrZero("daysLeft");
    l.overdue = j.flag("overdue");
    return l;
}

AccDist AccDist::fromJson(const JsonReader &j)
{
    AccDist d;
    d.net = j.moneyOrZero("net");
    d.expenses = j.moneyOrZero("expenses");
    for (const JsonReader &l : j.objects("lines"))
        d.lines << AccLine::fromJson(l);
    // The check runs over full, not amount, because full is the field needed() adds up later.
    JsonReader::checkSummable(d.lines, [](const AccLine &l) { return l.full; }, QStringLiteral("lines"));
    d.owner = j.moneyOrZero("owner");
    d.ownerTaken = j.moneyOrZero("ownerTaken");
    d.ownerLeft = j.moneyOrZero("ownerLeft");
    d.shortfall = j.moneyOrZero("short");
    d.allocated = j.moneyOrZero("allocated");
    for (const JsonReader &p : j.objects("parts")) {
        AccPart part;
        part.name = p.text("name");
        part.net = p.moneyOrZero("net");
        part.owner = p.moneyOrZero("owner");
        for (const JsonReader &l : p.objects("lines"))
            part.lines << qMakePair(l.text("title"), l.moneyOrZero("amount"));
        d.parts << part;
    }
    return d;
}

namespace {

AccShift shiftOf(const JsonReader &j)
{
    return {j.text("name"), j.moneyOrZero("income"), j.flag("closed")};
}

} // namespace

// preview, last and each day's rec stay empty when the answer has no such object. dayButton
// depends on this to tell a day without a split from one split to zeros.
AccMonth AccMonth::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/acc"));
    AccMonth m;
    m.enabled = j.flag("enabled");
    const JsonReader settings = j.object("settings");
    m.keep = settings.moneyOrZero("keep");
    m.ownerMax = settings.moneyOrZero("ownerMax");
    m.bankStarted = j.flag("bankStarted");
    const JsonReader today = j.object("today");
    m.todayDate = today.text("date");
    for (const JsonReader &s : today.objects("shifts"))
        m.todayShifts << shiftOf(s);
    if (auto p = today.optObject("preview"))
        m.preview = AccDist::fromJson(*p);
    // AccDist has no date of its own, so the date is taken from the same object here; lastDate
    // stays empty whenever last does.
    if (auto l = j.optObject("last")) {
        m.last = AccDist::fromJson(*l);
        m.lastDate = l->text("date");
    }
    const JsonReader month = j.object("month");
    const JsonReader income = month.object("income");
    m.incomeTotal = income.moneyOrZero("total");
    const JsonReader byMethod = income.object("byMethod");
    // A JSON object comes with its keys sorted: the known channels go first,
    // in the desk's usual order, any other after them.
    QStringList keys = byMethod.keys();
    static const QStringList known{QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("POS"),
                                   QStringLiteral("FREEDOM"), QStringLiteral("LANGAME")};
    // Unknown keys all rank 5, the size of the known list, and the stable sort leaves them in
    // their incoming order: BANK, CASH, LANGAME, XA, XB becomes CASH, BANK, LANGAME, XA, XB.
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        const auto ra = known.indexOf(a) < 0 ? known.size() : known.indexOf(a);
        const auto rb = known.indexOf(b) < 0 ? known.size() : known.indexOf(b);
        return ra < rb;
    });
    for (const QString &k : keys)
        m.byMethod << qMakePair(k, byMethod.moneyOrZero(k));
    m.incomeTime = income.moneyOrZero("time");
    m.incomeBar = income.moneyOrZero("bar");
    const JsonReader owner = month.object("owner");
    m.ownerSelf = owner.moneyOrZero("self");
    m.ownerFromShifts = owner.moneyOrZero("fromShifts");
    m.ownerGoods = owner.moneyOrZero("goods");
    m.ownerToSelf = owner.moneyOrZero("toSelf");
    m.ownerTotal = owner.moneyOrZero("total");
    const JsonReader dist = month.object("distributed");
    m.allocated = dist.moneyOrZero("allocated");
    m.distributedDays = dist.moneyOrZero("days");
    m.distributedOwner = dist.moneyOrZero("owner");
    for (const JsonReader &e : month.objects("expenses"))
        m.expenses << AccExpense{e.text("group"), e.text("title"), e.moneyOrZero("amount")};
    JsonReader::checkSummable(m.expenses, [](const AccExpense &e) { return e.amount; }, QStringLiteral("expenses"));
    m.expTotal = month.moneyOrZero("expTotal");
    m.net = month.moneyOrZero("net");
    for (const JsonReader &d : j.objects("days")) {
        AccDay day;
        day.date = d.text("date");
        day.income = d.moneyOrZero("income");
        for (const JsonReader &s : d.objects("shifts"))
            day.shifts << shiftOf(s);
        day.status = d.text("status");
        if (auto r = d.optObject("rec"))
            day.rec = AccDist::fromJson(*r);
        day.complete = d.flag("complete");
        m.days << day;
    }
    return m;
}

// The period text is the key, so a write refreshes the month on show only when it passes the very
// same text, as period() writes it.
Provider<AccMonth> &accProvider(const QString &period)
{
    return scopeFamily<QString, AccMonth>([](const QString &key) {
               return [key]() -> QCoro::Task<AccMonth> {
                   QUrlQuery q;
                   q.addQueryItem(QStringLiteral("period"), key);
                   const QString path = QStringLiteral("/api/acc?") + q.toString(QUrl::FullyEncoded);
                   co_return AccMonth::fromJson(co_await apiProvider().get(path));
               };
           }).get(period);
}

namespace Acc {

// Both numbers are padded with zeros: March 2025 is "2025-03", while "2025-3" would be another
// provider key.
QString period(const QDate &month)
{
    return QStringLiteral("%1-%2").arg(month.year(), 4, 10, QLatin1Char('0')).arg(month.month(), 2, 10, QLatin1Char('0'));
}

// Cuts by position and does not check for a real date: "2025-03-10T08:00" gives "10.03".
QString dd(const QString &date)
{
    if (date.size() < 10)
        return date;
    return date.mid(8, 2) + QLatin1Char('.') + date.mid(5, 2);
}

QString day(const QString &date)
{
    static const QStringList week{QStringLiteral("пн"), QStringLiteral("вт"), QStringLiteral("ср"),
                                  QStringLiteral("чт"), QStringLiteral("пт"), QStringLiteral("сб"),
                                  QStringLiteral("вс")};
    // Only the first ten characters are parsed, so a time after the date does no harm. Qt counts
    // Monday as 1, hence the minus 1: "2025-03-10" gives "10.03 пн". An impossible date such as
    // "2025-02-30" keeps its digits, "30.02", and gets no weekday.
    const QDate d = QDate::fromString(date.left(10), Qt::ISODate);
    if (!d.isValid())
        return dd(date);
    return dd(date) + QLatin1Char(' ') + week.at(d.dayOfWeek() - 1);
}

QString channelLabel(const QString &key)
{
    // The accounts' Kaspi is what guests paid there themselves.
    if (key == PayMethod::bank)
        return payMethodLabel(key) + QStringLiteral(" (гости сами)");
    return payMethodLabel(key);
}

// Any status other than the three named ones, an empty one included, reads as a shift still
// running.
QString statusWord(const QString &status)
{
    if (status == done)
        return QStringLiteral("разделено");
    if (status == before)
        return QStringLiteral("до 1С");
    if (status == waiting)
        return QStringLiteral("ждёт");
    return QStringLiteral("смена идёт");
}

// Waiting and unknown statuses share amber, so only the words tell them apart.
Tone statusTone(const QString &status)
{
    if (status == done)
        return Tone::Green;
    if (status == before)
        return Tone::Grey;
    return Tone::Amber;
}

// Each group name maps to one index that serves both groups and entries, so the two lists must
// grow together. Totals are added up over all entries before the lists are cut.
QList<ExpenseGroup> expenseGroups(const QList<AccExpense> &expenses)
{
    QList<ExpenseGroup> groups;
    QHash<QString, qsizetype> at;
    QList<QList<AccExpense>> entries;
    for (const AccExpense &e : expenses) {
        auto it = at.find(e.group);
        if (it == at.end()) {
            // The index is the size before the append, which is where the next two lines put the
            // new group and its entries.
            it = at.insert(e.group, groups.size());
            groups << ExpenseGroup{e.group, 0, {}};
            entries << QList<AccExpense>{};
        }
        groups[*it].total = JsonReader::sum(groups[*it].total, e.amount, QStringLiteral("expenses"));
        entries[*it] << e;
    }
    for (qsizetype i = 0; i < groups.size(); ++i) {
        QList<AccExpense> list = entries.at(i);
        std::stable_sort(list.begin(), list.end(),
                         [](const AccExpense &a, const AccExpense &b) { return a.amount > b.amount; });
        // With entries of 10, 20 and so on up to 70, the total stays 280 while shown holds 70 down
        // to 20. Entries of equal amount keep their incoming order.
        groups[i].shown = list.mid(0, groupShows);
    }
    return groups;
}

// The cash part is named even when it is 0; the other two appear only above 0.
QString ownerNote(const AccMonth &m)
{
    QString s = QStringLiteral("наличными ") + money(m.ownerFromShifts);
    if (m.ownerGoods > 0)
        s += QStringLiteral(" · товаром и через Langame ") + money(m.ownerGoods);
    if (m.ownerToSelf > 0)
        s += QStringLiteral(" · переводы себе ") + money(m.ownerToSelf);
    return s;
}

// Adds each line's full and not its need, which sub() words as what is still missing. A split
// without lines needs 0.
qint64 needed(const AccDist &dist)
{
    qint64 sum = 0;
    for (const AccLine &l : dist.lines)
        sum = JsonReader::sum(sum, l.full, QStringLiteral("lines"));
    return sum;
}

int gathered(qint64 net, qint64 need)
{
    // This keeps the division from a zero divisor and gives clamp a valid range, since its upper
    // bound may not lie below 0.
    if (need <= 0)
        return 0;
    // A negative net counts as 0 and a surplus as 100 per cent. 1 of 8 is 12.5 and gives 13.
    const qint64 held = std::clamp<qint64>(net, 0, need);
    return int(std::round(double(held) * 100.0 / double(need))); // round() halves away from zero
}

QString needLine(const AccDist &dist)
{
    const qint64 need = needed(dist);
    QString s = QStringLiteral("Нужно на платежи ") + money(need);
    // Compares the amounts, not the percentage: with nothing needed and a net of 0 the line says
    // gathered, although gathered() returns 0 there.
    if (dist.net >= need)
        return s + QStringLiteral(" — уже набрано ✓");
    return s + QStringLiteral(" — пока набрано ") + QString::number(gathered(dist.net, need)) + QLatin1Char('%');
}

// The kind is tested before overdue, so daily, wages and keep lines never mention a deadline.
// Other kinds are payments or credits, worded by their due date.
QString sub(const AccLine &line, bool finished)
{
    QString s;
    if (line.kind == daily)
        s = QStringLiteral("банк спишет сам");
    else if (line.kind == wages)
        s = QStringLiteral("в конверт «Зарплата»");
    else if (line.kind == keepKind)
        s = QStringLiteral("на закуп и текущие расходы");
    else if (line.overdue)
        s = QStringLiteral("срок прошёл — набираем за 7 дн., нужно ещё ") + money(line.need);
    else
        s = QStringLiteral("до ") + (line.due.size() == 10 ? dd(line.due) : ddmm(QJsonValue(line.due))) + QStringLiteral(" · нужно ещё ") + money(line.need)
            + QStringLiteral(" · ") + QString::number(line.daysLeft) + QStringLiteral(" дн. · в конверт");
    // Only a finished split can have fallen short; a preview may still grow. A full of 50 000 with
    // an amount of 30 000 adds a shortage of 20 000.
    if (finished && line.full > line.amount)
        s += QStringLiteral(" · не хватило ") + money(line.full - line.amount);
    return s;
}

QString dayButton(const AccDay &day)
{
    // complete is tested first, so an unfinished day offers only closing even if it has a record.
    // daySends looks at the same flag, and the two must agree or a button would do something other
    // than it says.
    if (!day.complete)
        return QStringLiteral("Закрыть");
    if (!day.rec)
        return QStringLiteral("Разделить сейчас");
    return QStringLiteral("Пересчитать (конверты этих суток — заново)");
}

// Checks keep first, so when both fields are wrong only keep is named.
std::optional<Refusal> settingsCheck(const Settings &settings)
{
    if (auto refused = moneyRefusal(settings.keep, QStringLiteral("keep")))
        return refused;
    return moneyRefusal(settings.ownerMax, QStringLiteral("ownerMax"));
}

// Text that parseMoney gives no value for is sent as 0. Without settingsCheck beforehand, a
// mistyped figure would replace the setting with zero.
QJsonObject settingsBody(const Settings &settings)
{
    return {{QStringLiteral("keep"), parseMoney(settings.keep).value_or(0)},
            {QStringLiteral("ownerMax"), parseMoney(settings.ownerMax).value_or(0)}};
}

// A zero setting shows as an empty field, which settingsBody sends as 0 again.
QString fieldText(qint64 amount)
{
    return amount > 0 ? fieldDigits(amount) : QString();
}

// The arguments are taken by value because the coroutine still needs period after the wait, when a
// caller's own string may be gone. If the request throws, invalidate is not reached and the month
// is not read again.
QCoro::Task<> putSettings(Settings settings, QString period)
{
    const QJsonObject body = settingsBody(settings);
    co_await apiProvider().put(QStringLiteral("/api/acc/settings"), body);
    accProvider(period).invalidate();
}

QJsonObject redoBody(const QString &date) { return {{QStringLiteral("date"), date}}; }

// date names the day to split again, period the month whose provider is reread. Both are copies
// for the same reason as in putSettings.
QCoro::Task<> postRedo(QString date, QString period)
{
    const QJsonObject body = redoBody(date);
    co_await apiProvider().post(QStringLiteral("/api/acc/redo"), body);
    accProvider(period).invalidate();
}

} // namespace Acc
