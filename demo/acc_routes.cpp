// The sample club's bookkeeping: this month and the last, day by day. Every
// day's income is split by the same rule the back end uses (the bank's daily
// debit, the shifts' wages, each payment and credit, the amount kept for the
// club, the rest to the owner), so the month's figures are sums of its days.
// Days before the split was switched on read "before", yesterday waits for
// its split until it is asked for, today runs (its night shift is the running
// shift of the desk). The settings and the re-split of a day are kept; a day
// keeps the settings it was split with (saved settings apply from the next
// split, a re-split takes the settings of its moment).

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

bool topRole(const Request &r)
{
    const QString role = r.me ? r.me->value(QStringLiteral("role")).toString() : QString();
    return role == QLatin1String("OWNER") || role == QLatin1String("DEVELOPER");
}

Reply forbidden() { return Reply::error(403, S("1С видит только директор"), QStringLiteral("FORBIDDEN")); }

QDate clubToday() { return demo::demoNow().addSecs(5 * 3600).date(); }

QJsonObject acc(DemoBackend &b) { return b.state().value(QStringLiteral("acc")).toObject(); }

// The split was switched on this many days before today; earlier days read "before".
constexpr int kSplitDays = 40;

// The month as «в …» needs it: «в декабре».
QString inMonth(const QDate &month)
{
    static const char *const names[]{"январе", "феврале", "марте",    "апреле",  "мае",    "июне",
                                     "июле",   "августе", "сентябре", "октябре", "ноябре", "декабре"};
    return S("в ") + S(names[month.month() - 1]);
}

qint64 dayIncome(const QDate &d) { return 150'000 + (d.day() * 37 % 11) * 9'000 + (d.dayOfWeek() >= 5 ? 60'000 : 0); }

QJsonObject line(const char *kind, const QString &title, qint64 full, qint64 amount)
{
    return {{QStringLiteral("kind"), QLatin1String(kind)},
            {QStringLiteral("title"), title},
            {QStringLiteral("full"), full},
            {QStringLiteral("amount"), amount}};
}

struct Plan {
    qint64 keep = 0;
    qint64 ownerMax = 0;
};

Plan planFrom(const QJsonObject &o)
{
    return {o.value(QStringLiteral("keep")).toInteger(), o.value(QStringLiteral("ownerMax")).toInteger()};
}

QJsonObject planJson(const Plan &p)
{
    return {{QStringLiteral("keep"), p.keep}, {QStringLiteral("ownerMax"), p.ownerMax}};
}

// The settings a split day was split with: its own when kept, else the
// current ones (it was split after the last save).
Plan planOf(const QJsonObject &st, const QString &date)
{
    const QJsonValue pinned = st.value(QStringLiteral("pinned")).toObject().value(date);
    return pinned.isObject() ? planFrom(pinned.toObject()) : planFrom(st);
}

// When a due of the payments or credits pages falls for a day's split:
// today, as the page has it (overdue when it is); for a past day, the
// next time its day of the month came. None: the page has no such due.
struct SplitDue {
    QDate on;
    bool overdue = false;
};
std::optional<SplitDue> splitDue(const QList<DemoDue> &dues, const QString &title, const QDate &d, bool today)
{
    for (const DemoDue &due : dues) {
        if (!due.title.startsWith(title))
            continue;
        if (today)
            return due.closed && due.nextDue.isValid() ? SplitDue{due.nextDue, false} : SplitDue{due.due, due.overdue};
        const QDate inMonth(d.year(), d.month(), std::min(due.due.day(), d.daysInMonth()));
        if (inMonth >= d)
            return SplitDue{inMonth, false};
        const QDate next = d.addMonths(1);
        return SplitDue{QDate(next.year(), next.month(), std::min(due.due.day(), next.daysInMonth())), false};
    }
    return std::nullopt;
}

struct PageDues {
    QList<DemoDue> monthly, credits;
};

// One day's split; preview: as it would be if the shift closed now.
QJsonObject split(const QDate &d, qint64 income, qint64 expenses, const Plan &plan, qint64 taken, const PageDues &dues,
                  bool today)
{
    const qint64 net = income - expenses;
    qint64 left = std::max<qint64>(net, 0);
    QJsonArray lines;
    qint64 allocated = 0, missing = 0;
    auto put = [&](QJsonObject l) {
        const qint64 full = l.value(QStringLiteral("full")).toInteger();
        const qint64 amount = std::min(full, left);
        left -= amount;
        allocated += amount;
        missing += full - amount;
        l.insert(QStringLiteral("amount"), amount);
        lines.append(l);
    };
    put(line("daily", S("Кредит Halyk · ежедневно"), 15'000, 0));
    put(line("wages", S("Зарплата смен"), 28'000, 0));
    // The rent, due as the payments page has it (else on the 25th): what is
    // left to gather, over the days left.
    const QDate due(d.year(), d.month(), std::min(25, d.daysInMonth()));
    const auto rentDue = splitDue(dues.monthly, S("Аренда"), d, today);
    const QDate dueAt = rentDue ? rentDue->on : due >= d ? due : due.addMonths(1);
    const qint64 daysLeft = std::max<qint64>(1, d.daysTo(dueAt));
    const qint64 rentNeed = 450'000 - std::min<qint64>(450'000, (30 - daysLeft) * 15'000);
    QJsonObject rent = line("payment", S("Аренда"), rentNeed / daysLeft, 0);
    rent.insert(QStringLiteral("need"), rentNeed);
    rent.insert(QStringLiteral("due"), dueAt.toString(Qt::ISODate));
    rent.insert(QStringLiteral("daysLeft"), daysLeft);
    put(rent);
    QJsonObject credit = line("credit", S("Рассрочка на ПК"), 12'000, 0);
    credit.insert(QStringLiteral("need"), 84'000);
    const auto creditDue = splitDue(dues.credits, S("Рассрочка на ПК"), d, today);
    credit.insert(QStringLiteral("due"), (creditDue ? creditDue->on : d.addDays(-2)).toString(Qt::ISODate));
    credit.insert(QStringLiteral("overdue"), creditDue ? creditDue->overdue : d.day() % 5 == 0);
    credit.insert(QStringLiteral("daysLeft"), 0);
    put(credit);
    if (plan.keep > 0)
        put(line("keep", S("Оставить клубу"), plan.keep, 0));
    qint64 owner = left;
    if (plan.ownerMax > 0)
        owner = std::min(owner, plan.ownerMax);
    QJsonObject out{{QStringLiteral("net"), net},
                    {QStringLiteral("expenses"), expenses},
                    {QStringLiteral("lines"), lines},
                    {QStringLiteral("owner"), owner},
                    {QStringLiteral("ownerTaken"), taken},
                    {QStringLiteral("ownerLeft"), std::max<qint64>(0, owner - taken)},
                    {QStringLiteral("short"), missing},
                    {QStringLiteral("allocated"), allocated}};
    // Each shift's share, by its part of the income.
    const qint64 first = income * 45 / 100;
    QJsonArray parts;
    for (int s = 0; s < 2; ++s) {
        QJsonArray partLines;
        for (const QJsonValue &v : lines) {
            const QJsonObject l = v.toObject();
            const qint64 amount = l.value(QStringLiteral("amount")).toInteger();
            const qint64 mine = s == 0 ? amount * 45 / 100 : amount - amount * 45 / 100;
            partLines.append(QJsonObject{{QStringLiteral("title"), l.value(QStringLiteral("title"))},
                                         {QStringLiteral("amount"), mine}});
        }
        const qint64 partNet = s == 0 ? first - expenses : income - first;
        const qint64 partOwner = s == 0 ? owner * 45 / 100 : owner - owner * 45 / 100;
        parts.append(QJsonObject{{QStringLiteral("name"), s == 0 ? S("С1") : S("С2")},
                                 {QStringLiteral("net"), partNet},
                                 {QStringLiteral("owner"), partOwner},
                                 {QStringLiteral("lines"), partLines}});
    }
    out.insert(QStringLiteral("parts"), parts);
    return out;
}

QJsonArray shifts(qint64 income, bool nightRuns)
{
    const qint64 first = income * 45 / 100;
    QJsonObject day{{QStringLiteral("name"), S("С1")}, {QStringLiteral("income"), first}, {QStringLiteral("closed"), true}};
    QJsonObject night{{QStringLiteral("name"), S("С2")}, {QStringLiteral("income"), income - first},
                      {QStringLiteral("closed"), !nightRuns}};
    return {day, night};
}

// Today's shift as the desk names it: С2 for a night shift, running or
// the last closed, С1 for a day's.
QString todayShiftName(DemoBackend &b)
{
    const auto running = b.store().shift();
    const QString kind = running ? running->kind
                                 : b.store().shiftState().value(QStringLiteral("lastClosed")).toObject().value(QStringLiteral("kind")).toString();
    return kind == QLatin1String("NIGHT") ? S("С2") : S("С1");
}

// Today's income so far: what today's shift took (running, or closed
// today), as the reports count it.
qint64 todayIncome(DemoBackend &b, const QDate &) { return std::max<qint64>(demoTodayIncome(b), 0); }

QJsonObject monthPayload(DemoBackend &b, const QDate &month)
{
    const QJsonObject st = acc(b);
    const Plan plan = planFrom(st);
    const PageDues dues{demoMonthlyDues(b), demoCreditDues(b)};
    const QJsonObject redone = st.value(QStringLiteral("redone")).toObject();
    const QDate today = demoBusinessToday(b);
    const QDate splitFrom = today.addDays(-kSplitDays);

    auto dayRecord = [&](const QDate &d) {
        const QString date = d.toString(Qt::ISODate);
        QJsonObject day{{QStringLiteral("date"), date}};
        if (d == today) {
            const qint64 income = todayIncome(b, today);
            const QJsonArray s{QJsonObject{{QStringLiteral("name"), todayShiftName(b)}, {QStringLiteral("income"), income},
                                           {QStringLiteral("closed"), !b.store().shiftOpen()}}};
            day.insert(QStringLiteral("income"), income);
            day.insert(QStringLiteral("shifts"), s);
            day.insert(QStringLiteral("status"), QStringLiteral("open"));
            day.insert(QStringLiteral("rec"), QJsonValue::Null);
            day.insert(QStringLiteral("complete"), false);
            return day;
        }
        const qint64 income = dayIncome(d);
        day.insert(QStringLiteral("income"), income);
        day.insert(QStringLiteral("shifts"), shifts(income, false));
        day.insert(QStringLiteral("complete"), true);
        if (d < splitFrom && !redone.contains(date)) {
            day.insert(QStringLiteral("status"), QStringLiteral("before"));
            day.insert(QStringLiteral("rec"), QJsonValue::Null);
        } else if (d == today.addDays(-1) && !redone.contains(date)) {
            day.insert(QStringLiteral("status"), QStringLiteral("waiting"));
            day.insert(QStringLiteral("rec"), QJsonValue::Null);
        } else {
            day.insert(QStringLiteral("status"), QStringLiteral("done"));
            day.insert(QStringLiteral("rec"), split(d, income, demoDayExpenses(b, d), planOf(st, date), demoDayOwnerTook(b, d), dues, false));
        }
        return day;
    };

    QJsonArray days;
    qint64 incomeTotal = 0, allocated = 0, splitDays = 0, splitOwner = 0, fromShifts = 0;
    for (QDate d(month.year(), month.month(), 1); d.month() == month.month() && d <= today; d = d.addDays(1)) {
        const QJsonObject day = dayRecord(d);
        days.append(day);
        incomeTotal += day.value(QStringLiteral("income")).toInteger();
        fromShifts += demoDayOwnerTook(b, d);
        const QJsonObject rec = day.value(QStringLiteral("rec")).toObject();
        if (!rec.isEmpty()) {
            allocated += rec.value(QStringLiteral("allocated")).toInteger();
            splitOwner += rec.value(QStringLiteral("owner")).toInteger();
            ++splitDays;
        }
    }
    // The expenses, as the reports' expenses of the month list them: the
    // desk's own, the invoices paid by supplier, the monthly payments by
    // title and the wages paid. The payments are those paid in the month,
    // one-offs among them, not the payments page's for the month: the
    // group says so.
    QJsonArray expenses;
    auto expense = [&expenses](const QString &group, const QString &title, qint64 amount) {
        expenses.append(QJsonObject{{QStringLiteral("group"), group}, {QStringLiteral("title"), title},
                                    {QStringLiteral("amount"), amount}});
    };
    const QList<DemoDeskOut> spent = demoSpentOver(b, month, QDate(month.year(), month.month(), month.daysInMonth()));
    if (const qint64 desk = demoDeskSum(spent, QStringLiteral("cashExp")); desk > 0)
        expense(S("Касса"), S("Расходы из кассы по сменам"), desk);
    for (const auto &[group, kind] : {QPair<QString, QString>{S("Поставщики бара"), QStringLiteral("invoice")},
                                      QPair<QString, QString>{S("Платежи ") + inMonth(month) + S(" · с разовыми"),
                                                              QStringLiteral("monthly")}}) {
        QStringList order;
        QHash<QString, qint64> by;
        for (const DemoDeskOut &o : spent) {
            if (o.kind != kind)
                continue;
            // An invoice is named by its supplier, a monthly payment by its title.
            const QString title = kind == QLatin1String("invoice") ? o.what.section(S(" · "), 1, -1) : o.what;
            if (!by.contains(title))
                order << title;
            by[title] += o.amount;
        }
        for (const QString &t : order)
            expense(group, t, by.value(t));
    }
    if (const qint64 wages = demoDeskSum(spent, QStringLiteral("wage")); wages > 0)
        expense(S("Зарплата"), S("Выплаты по сменам"), wages);
    qint64 expTotal = 0;
    for (const QJsonValue &e : expenses)
        expTotal += e.toObject().value(QStringLiteral("amount")).toInteger();

    // The goods and transfers to himself as the money section's tile has them.
    const auto [goods, toSelf] = demoOwnerGoodsAndTransfers(b, month);
    const qint64 self = fromShifts + goods + toSelf;
    // By channel, time and bar as the shifts took them: the reports' month.
    const DemoTakings took = demoMonthTakings(b, month);

    QJsonObject payload{
        {QStringLiteral("enabled"), true},
        {QStringLiteral("settings"), QJsonObject{{QStringLiteral("keep"), plan.keep}, {QStringLiteral("ownerMax"), plan.ownerMax}}},
        {QStringLiteral("bankStarted"), true},
        {QStringLiteral("days"), days},
        {QStringLiteral("month"),
         QJsonObject{{QStringLiteral("income"),
                      QJsonObject{{QStringLiteral("total"), incomeTotal},
                                  {QStringLiteral("byMethod"),
                                   QJsonObject{{QStringLiteral("CASH"), took.split.cash},
                                               {QStringLiteral("BANK"), took.split.bank},
                                               {QStringLiteral("POS"), took.split.pos},
                                               {QStringLiteral("FREEDOM"), took.split.freedom},
                                               {QStringLiteral("LANGAME"), incomeTotal - took.split.total()}}},
                                  {QStringLiteral("time"), incomeTotal - took.bar},
                                  {QStringLiteral("bar"), took.bar}}},
                     {QStringLiteral("owner"),
                      QJsonObject{{QStringLiteral("self"), self},
                                  {QStringLiteral("fromShifts"), fromShifts},
                                  {QStringLiteral("goods"), goods},
                                  {QStringLiteral("toSelf"), toSelf},
                                  {QStringLiteral("total"), self}}},
                     {QStringLiteral("distributed"),
                      QJsonObject{{QStringLiteral("allocated"), allocated},
                                  {QStringLiteral("days"), splitDays},
                                  {QStringLiteral("owner"), splitOwner}}},
                     {QStringLiteral("expenses"), expenses},
                     {QStringLiteral("expTotal"), expTotal},
                     {QStringLiteral("net"), incomeTotal - expTotal - self}}}};

    // Today and the last split, whatever month is shown.
    const qint64 income = todayIncome(b, today);
    payload.insert(QStringLiteral("today"),
                   QJsonObject{{QStringLiteral("date"), today.toString(Qt::ISODate)},
                               {QStringLiteral("shifts"), dayRecord(today).value(QStringLiteral("shifts"))},
                               {QStringLiteral("preview"), split(today, income, demoDayExpenses(b, today), plan, 0, dues, true)}});
    QJsonValue last = QJsonValue::Null;
    for (QDate d = today.addDays(-1); d >= splitFrom.addDays(-60); d = d.addDays(-1)) {
        const QJsonObject day = dayRecord(d);
        if (day.value(QStringLiteral("rec")).isObject()) {
            QJsonObject rec = day.value(QStringLiteral("rec")).toObject();
            rec.insert(QStringLiteral("date"), day.value(QStringLiteral("date")));
            last = rec;
            break;
        }
    }
    payload.insert(QStringLiteral("last"), last);
    return payload;
}

std::optional<QDate> monthOf(const QString &period)
{
    const QDate d = QDate::fromString(period + QStringLiteral("-01"), Qt::ISODate);
    if (!d.isValid() || period.size() != 7)
        return std::nullopt;
    return d;
}

} // namespace

qint64 demoDayIncome(const QDate &day) { return dayIncome(day); }

void addAccRoutes(DemoBackend &b)
{
    b.state().insert(QStringLiteral("acc"), QJsonObject{{QStringLiteral("keep"), 12'000},
                                                        {QStringLiteral("ownerMax"), 0},
                                                        {QStringLiteral("redone"), QJsonObject{}},
                                                        {QStringLiteral("pinned"), QJsonObject{}}});

    b.route("GET", QStringLiteral("/api/acc"), [&b](Request &r) {
        if (!topRole(r))
            return forbidden();
        const auto month = monthOf(r.query.queryItemValue(QStringLiteral("period")));
        if (!month)
            return Reply::error(400, S("Неверный месяц"));
        const QDate today = clubToday();
        if (*month > QDate(today.year(), today.month(), 1))
            return Reply::error(400, S("Этот месяц ещё не начался"));
        return Reply::ok(monthPayload(b, *month));
    });

    b.route("PUT", QStringLiteral("/api/acc/settings"), [&b](Request &r) {
        if (!topRole(r))
            return forbidden();
        const QJsonValue keep = r.body.value(QStringLiteral("keep"));
        const QJsonValue ownerMax = r.body.value(QStringLiteral("ownerMax"));
        if (!keep.isDouble() || !ownerMax.isDouble() || keep.toDouble() < 0 || ownerMax.toDouble() < 0)
            return Reply::error(400, S("Суммы должны быть целыми и не меньше нуля"));
        QJsonObject st = acc(b);
        // The days split so far keep the settings they were split with.
        const QDate today = demoBusinessToday(b);
        QJsonObject pinned = st.value(QStringLiteral("pinned")).toObject();
        const QJsonObject before = planJson(planFrom(st));
        for (QDate d = today.addDays(-kSplitDays); d < today.addDays(-1); d = d.addDays(1))
            if (!pinned.contains(d.toString(Qt::ISODate)))
                pinned.insert(d.toString(Qt::ISODate), before);
        st.insert(QStringLiteral("pinned"), pinned);
        st.insert(QStringLiteral("keep"), keep.toInteger());
        st.insert(QStringLiteral("ownerMax"), ownerMax.toInteger());
        b.state().insert(QStringLiteral("acc"), st);
        return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });

    b.route("POST", QStringLiteral("/api/acc/redo"), [&b](Request &r) {
        if (!topRole(r))
            return forbidden();
        const QString date = r.body.value(QStringLiteral("date")).toString();
        const QDate d = QDate::fromString(date, Qt::ISODate);
        if (!d.isValid())
            return Reply::error(400, S("Неверная дата"));
        if (d >= demoBusinessToday(b))
            return Reply::error(409, S("Смена этих суток ещё идёт — разделится, когда закроется"));
        QJsonObject st = acc(b);
        QJsonObject redone = st.value(QStringLiteral("redone")).toObject();
        redone.insert(date, true);
        st.insert(QStringLiteral("redone"), redone);
        // Split again now, with the settings of now.
        QJsonObject pinned = st.value(QStringLiteral("pinned")).toObject();
        pinned.insert(date, planJson(planFrom(st)));
        st.insert(QStringLiteral("pinned"), pinned);
        b.state().insert(QStringLiteral("acc"), st);
        return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });
}
