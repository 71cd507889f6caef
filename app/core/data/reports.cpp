/*
 * Loads the club's reports and works out the figures and texts shown from them. Each provider
 * function turns its key into a request path, awaits the API and passes the answer to the matching
 * fromJson, which fills a plain struct through JsonReader. The functions in Reports then take
 * those structs and split goods, round, pick tabs and choose labels and colours, without fetching
 * anything. Columns that are added up later are run through checkSummable during parsing, so a new
 * total over a list needs its column checked there too.
 */
#include "core/data/reports.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

#include "core/api.h"
#include "core/data/roles.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/numbers.h"
#include "core/scope.h"
#include "core/theme.h"

namespace {

// Shared reader for the shift object; ShiftReport::fromJson calls it only when the answer holds
// one.
ReportShift shiftOf(const JsonReader &j)
{
    ReportShift s;
    s.kind = j.text("kind");
    s.date = j.text("date");
    s.cashier = j.text("cashier");
    s.openedAt = j.time("openedAt");
    s.closedAt = j.time("closedAt");
    s.open = j.flag("open");
    s.openedBy = j.text("openedBy");
    s.closedBy = j.text("closedBy");
    s.openingCash = j.requiredMoney("openingCash");
    s.expectedCash = j.money("expectedCash");
    // Assigned only when the key is present, so a till that was not counted keeps the field's
    // default instead of whatever money() gives for a missing key.
    if (j.has("countedCash"))
        s.countedCash = j.money("countedCash");
    s.diff = j.money("diff");
    s.comment = j.text("comment");
    for (const JsonReader &t : j.objects("todo"))
        s.todo << ReportTodo{t.text("state"), t.text("text"), t.text("reason"), t.text("by")};
    return s;
}

// Gives one encoded pair without a leading ? or &, which the caller adds: "month" and "2024-05"
// become month=2024-05.
QString query(const char *key, const QString &value)
{
    QUrlQuery q;
    q.addQueryItem(QLatin1String(key), value);
    return q.toString(QUrl::FullyEncoded);
}

} // namespace

// The shift itself is optional, since none may have been opened yet, but summary, byMethod and
// topups are read as required objects even then.
ShiftReport ShiftReport::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/shift"));
    ShiftReport r;
    if (auto s = j.optObject("shift"))
        r.shift = shiftOf(*s);
    const JsonReader summary = j.requiredObject("summary");
    const JsonReader byMethod = summary.requiredObject("byMethod");
    r.bank = byMethod.requiredMoney("BANK");
    r.pos = byMethod.requiredMoney("POS");
    r.freedom = byMethod.requiredMoney("FREEDOM");
    const JsonReader kaspi = summary.object("kaspi");
    r.kaspiApp = kaspi.money("app");
    r.kaspiPc = kaspi.money("pc");
    r.expensesTotal = summary.requiredMoney("expensesTotal");
    r.wagesCash = summary.money("wagesCash");
    r.ownerCash = summary.money("ownerCash");
    r.withdrawals = summary.requiredMoney("withdrawals");
    r.collections = summary.requiredMoney("collections");
    r.barCount = summary.requiredMoney("barCount");
    // A total is demanded only when the bar sold something: with a barCount of 3 it goes through
    // requiredMoney, with 0 through the plain money reader.
    r.barTotal = r.barCount != 0 ? summary.requiredMoney("barTotal") : summary.money("barTotal");
    r.pcTotal = summary.requiredMoney("pcTotal");

    r.income = j.requiredMoney("income");
    r.cashNet = j.requiredMoney("cashNet");
    r.canProfit = j.flag("canProfit");
    for (const JsonReader &e : j.objects("expenses"))
        r.expenses << ReportExpense{e.text("label"), e.requiredMoney("amount")};
    for (const JsonReader &p : j.objects("products")) {
        ReportProduct product;
        product.name = p.text("name");
        product.qty = p.requiredMoney("qty");
        product.revenue = p.requiredMoney("revenue");
        product.cost = p.money("cost");
        product.own = p.flag("own");
        product.type = p.text("type");
        product.noCost = p.flag("noCost");
        r.products << product;
    }
    // productTotals and split later add up these three columns, so each is checked while the
    // answer is still being read.
    JsonReader::checkSummable(r.products, [](const ReportProduct &p) { return p.revenue; }, QStringLiteral("products"));
    JsonReader::checkSummable(r.products, [](const ReportProduct &p) { return p.cost; }, QStringLiteral("products"));
    JsonReader::checkSummable(r.products, [](const ReportProduct &p) { return p.qty; }, QStringLiteral("products"));
    r.loungePct = j.number("loungePct");
    // The bar's tiles add up the lounge's costs: its own goods' and the
    // share of the rest's takings (Reports::split).
    QList<qint64> loungeCosts;
    // Goods without a known cost enter as 0, in step with split, which adds no cost for them.
    // loungePct must be read before this loop, because loungeCost takes the share from it.
    for (const ReportProduct &p : std::as_const(r.products))
        if (!p.fridge())
            loungeCosts << Reports::loungeCost(p, r.loungePct).value_or(0);
    JsonReader::checkSummable(loungeCosts, QStringLiteral("products"));
    const JsonReader topups = j.requiredObject("topups");
    r.topupCount = topups.requiredMoney("count");
    r.topupTotal = topups.requiredMoney("total");
    for (const JsonReader &t : topups.objects("byPc"))
        r.topupsByPc << qMakePair(t.idText("pc"), t.requiredMoney("amount"));
    for (const JsonReader &o : j.objects("ops")) {
        ReportOp op;
        op.label = o.text("label");
        op.reason = o.text("reason");
        op.amount = o.requiredMoney("amount");
        op.at = o.time("at");
        op.by = o.text("by");
        op.cancelled = o.flag("cancelled");
        op.cancelReason = o.text("cancelReason");
        r.ops << op;
    }
    return r;
}

// Number 42 asks for /api/reports/shift?number=42; without a number the path has no query at all,
// and that case is a key of its own.
Provider<ShiftReport> &shiftReportProvider(std::optional<qint64> number)
{
    return scopeFamily<std::optional<qint64>, ShiftReport>([](const std::optional<qint64> &key) {
               // The returned lambda keeps its own copy of key, because the reference it was given
               // may be gone by the time the load runs.
               return [key]() -> QCoro::Task<ShiftReport> {
                   QString path = QStringLiteral("/api/reports/shift");
                   if (key)
                       path += QLatin1Char('?') + query("number", QString::number(*key));
                   co_return ShiftReport::fromJson(co_await apiProvider().get(path));
               };
           }).get(number);
}

MonthShifts MonthShifts::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/shifts"));
    MonthShifts m;
    for (const JsonReader &s : j.objects("shifts")) {
        ReportShiftRow row;
        row.number = s.requiredInteger("number");
        row.date = s.requiredText("date");
        row.kind = s.text("kind");
        row.cashier = s.text("cashier");
        row.open = s.flag("open");
        row.diff = s.money("diff");
        row.income = s.requiredMoney("income");
        row.cash = s.requiredMoney("cash");
        row.nonCash = s.requiredMoney("nonCash");
        row.bar = s.requiredMoney("bar");
        row.comment = s.text("comment");
        m.shifts << row;
    }
    // historyFigures sums the income and the negative differences of whichever rows the cashier
    // filter leaves, hence the check on these two columns.
    JsonReader::checkSummable(m.shifts, [](const ReportShiftRow &r) { return r.income; }, QStringLiteral("shifts"));
    JsonReader::checkSummable(m.shifts, [](const ReportShiftRow &r) { return r.diff; }, QStringLiteral("shifts"));
    return m;
}

Provider<MonthShifts> &shiftsReportProvider(const QString &month)
{
    return scopeFamily<QString, MonthShifts>([](const QString &key) {
               return [key]() -> QCoro::Task<MonthShifts> {
                   const QString path = QStringLiteral("/api/reports/shifts?") + query("month", key);
                   co_return MonthShifts::fromJson(co_await apiProvider().get(path));
               };
           }).get(month);
}

// Worked out from the list on each call, so it cannot drift from the rows; an empty list gives 0.
qint64 MonthReport::unpaidSum() const
{
    qint64 sum = 0;
    for (const auto &u : unpaid)
        sum = JsonReader::sum(sum, u.second, QStringLiteral("unpaid"));
    return sum;
}

MonthReport MonthReport::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/month"));
    // The month and the one before are what the tab compares: both must be there.
    const JsonReader month = JsonReader::objectOf(j.object().value(QStringLiteral("month")), QStringLiteral("month"));
    const JsonReader before = JsonReader::objectOf(j.object().value(QStringLiteral("before")), QStringLiteral("before"));
    MonthReport r;
    MonthFigures &m = r.month;
    m.revenue = month.moneyOrZero("revenue");
    m.bar = month.moneyOrZero("bar");
    m.profit = month.moneyOrZero("profit");
    m.fixed = month.moneyOrZero("fixed");
    m.barCost = month.moneyOrZero("barCost");
    m.shiftExpenses = month.moneyOrZero("shiftExpenses");
    m.shifts = month.moneyOrZero("shifts");
    const JsonReader cats = month.object("cats");
    for (const QString &name : cats.keys())
        m.cats << qMakePair(name, cats.moneyOrZero(name));
    // Largest category first; equal amounts stay in the order keys() gave them.
    std::stable_sort(m.cats.begin(), m.cats.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    m.cash = month.moneyOrZero("CASH");
    m.bank = month.moneyOrZero("BANK");
    m.pos = month.moneyOrZero("POS");
    m.freedom = month.moneyOrZero("FREEDOM");
    m.langame = month.moneyOrZero("LANGAME");
    r.beforeRevenue = before.moneyOrZero("revenue");
    r.beforeProfit = before.moneyOrZero("profit");
    r.current = j.isTrue("current");
    // Only a month still running is compared up to a certain day, so prev and dayNow are left at
    // their defaults otherwise. comparisonLabel tests current before it reads them.
    if (r.current) {
        r.prev = j.text("prev");
        r.dayNow = j.moneyOrZero("dayNow");
    }
    for (const JsonReader &u : j.objects("unpaid"))
        r.unpaid << qMakePair(u.text("title"), u.moneyOrZero("amount"));
    JsonReader::checkSummable(r.unpaid, [](const QPair<QString, qint64> &u) { return u.second; }, QStringLiteral("unpaid"));
    for (const JsonReader &d : j.objects("byDay"))
        r.byDay << MonthDay{d.requiredInteger("day"), d.moneyOrZero("revenue"), d.moneyOrZero("bar"), d.flag("open")};
    return r;
}

Provider<MonthReport> &monthReportProvider(const QString &month)
{
    return scopeFamily<QString, MonthReport>([](const QString &key) {
               return [key]() -> QCoro::Task<MonthReport> {
                   // This endpoint calls its parameter period, while the shifts one calls it
                   // month.
                   const QString path = QStringLiteral("/api/reports/month?") + query("period", key);
                   co_return MonthReport::fromJson(co_await apiProvider().get(path));
               };
           }).get(month);
}

namespace {

// Serves both the total and the single days. The date is left unset here, because only a day has
// one and BankReport::fromJson fills it in.
BankDay bankDayOf(const JsonReader &j)
{
    BankDay d;
    d.app = j.moneyOrZero("app");
    d.pc = j.moneyOrZero("pc");
    d.pos = j.moneyOrZero("POS");
    d.freedom = j.moneyOrZero("FREEDOM");
    d.noncash = j.moneyOrZero("noncash");
    d.cash = j.moneyOrZero("CASH");
    return d;
}

} // namespace

BankReport BankReport::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/bank"));
    BankReport r;
    r.total = bankDayOf(JsonReader::objectOf(j.object().value(QStringLiteral("total")), QStringLiteral("total")));
    for (const JsonReader &d : j.objects("days")) {
        BankDay day = bankDayOf(d);
        day.date = d.requiredText("date");
        // ISO parsing alone can accept a date followed by a time, such as 2024-05-01T10:00, so the
        // length test holds the text to ten characters. One bad date fails the whole report rather
        // than dropping a day from it.
        if (!QDate::fromString(day.date, Qt::ISODate).isValid() || day.date.size() != 10)
            throw TypeError(QStringLiteral("days.date: не дата"));
        r.days << day;
    }
    return r;
}

Provider<BankReport> &bankReportProvider(const QDate &from, const QDate &to)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("from"), from.toString(Qt::ISODate));
    q.addQueryItem(QStringLiteral("to"), to.toString(Qt::ISODate));
    // The encoded query doubles as the family's key, so one range always maps to the same key and
    // the load only has to append it to the path.
    return scopeFamily<QString, BankReport>([](const QString &key) {
               return [key]() -> QCoro::Task<BankReport> {
                   co_return BankReport::fromJson(co_await apiProvider().get(QStringLiteral("/api/reports/bank?") + key));
               };
           }).get(q.toString(QUrl::FullyEncoded));
}

namespace Reports {

// The keys are what bankRange reads: a number is a count of days, the two words are calendar
// months. A new number works there as it is, while a new word would need its own branch.
QList<QPair<QString, QString>> bankPeriods()
{
    return {{QStringLiteral("7"), QStringLiteral("7 дней")},
            {QStringLiteral("14"), QStringLiteral("14 дней")},
            {QStringLiteral("month"), QStringLiteral("Этот месяц")},
            {QStringLiteral("prev"), QStringLiteral("Прошлый месяц")}};
}

// Gives the first and last day, both included. Today comes from the club's clock, so near midnight
// the range follows the club's date and not that of the device.
QPair<QDate, QDate> bankRange(const QString &key, const QDateTime &now)
{
    const QDate today = clubClock(now).date();
    if (key == QLatin1String("month"))
        return {QDate(today.year(), today.month(), 1), today};
    if (key == QLatin1String("prev")) {
        // Stepping back from the 1st also crosses the year: in January 2024 it gives 1 December
        // 2023, and 30 days on is the 31st.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    bool ok = false;
    const int days = key.toInt(&ok);
    // Today is one of the days, hence the minus one: "14" on 20 May starts on 7 May. Zero, a
    // negative number or an unknown word goes back 6 days, which makes the usual week.
    return {today.addDays(-(ok && days > 0 ? days - 1 : 6)), today};
}

QString weekday(const QDate &day)
{
    static const QStringList names{QStringLiteral("пн"), QStringLiteral("вт"), QStringLiteral("ср"), QStringLiteral("чт"),
                                   QStringLiteral("пт"), QStringLiteral("сб"), QStringLiteral("вс")};
    // Qt numbers the days from Monday 1 to Sunday 7. An invalid date has day 0, and value()
    // answers the index -1 with an empty string where at() would fail.
    return names.value(day.dayOfWeek() - 1);
}

// The four tabs every user gets come first, the rest by right: six tabs with the profit right
// alone, seven with the payments right alone. The profit right is tested twice because its two
// tabs stand on either side of the payment ones.
QList<QPair<QString, QString>> tabs(const std::optional<Me> &me)
{
    const bool profit = may(me, Right::viewProfit);
    const bool payments = may(me, Right::monthlyPayments);
    QList<QPair<QString, QString>> out{{ReportTab::period, QStringLiteral("По периодам")},
                                       {ReportTab::overview, QStringLiteral("Смена")},
                                       {ReportTab::bar, QStringLiteral("Бар")},
                                       {ReportTab::pc, QStringLiteral("ПК")}};
    if (profit)
        out << qMakePair(ReportTab::month, QStringLiteral("Месяц"));
    if (payments) {
        out << qMakePair(ReportTab::money, QStringLiteral("Деньги"));
        out << qMakePair(ReportTab::bank, QStringLiteral("Сверка с банком"));
        out << qMakePair(ReportTab::spend, QStringLiteral("Расходы"));
    }
    if (profit)
        out << qMakePair(ReportTab::shifts, QStringLiteral("История смен"));
    return out;
}

// Falls back to the shift overview when the chosen tab is not on offer, for instance after a right
// was taken away. tabs() includes the overview whatever the rights, so the fallback is a tab the
// user has.
QString currentTab(const QList<QPair<QString, QString>> &tabs, const QString &chosen)
{
    for (const auto &t : tabs)
        if (t.first == chosen)
            return chosen;
    return ReportTab::overview;
}

bool hasPdf(const QString &tab) { return tab != ReportTab::period; }

QString monthKey(const QDate &month)
{
    // Padding gives 2024-05 for May, the same shape in which comparisonLabel expects the earlier
    // month.
    return QStringLiteral("%1-%2").arg(month.year(), 4, 10, QLatin1Char('0')).arg(month.month(), 2, 10, QLatin1Char('0'));
}

bool canStepForward(const QDate &month, const QDateTime &now)
{
    const QDate club = clubMonth(now);
    // The day within the month is dropped, so only the month decides; the club's current month and
    // later ones give false, which stops the stepping there.
    return QDate(month.year(), month.month(), 1) < club;
}

QString pdfName(const QString &tabLabel, const QDate &localDate)
{
    return QStringLiteral("Отчёт ") + tabLabel + QLatin1Char(' ') + localDate.toString(QStringLiteral("dd.MM.yyyy"))
           + QStringLiteral(".pdf");
}

QString shiftLine(const std::optional<ReportShift> &shift)
{
    if (!shift)
        return QStringLiteral("Смену ещё не открывали");
    return QStringLiteral("Смена ") + (shift->kind == ShiftKind::day ? QStringLiteral("С1") : QStringLiteral("С2"))
           + QStringLiteral(" · ") + (shift->openedAt.isNull() ? QString() : shift->openedAt.toString(QStringLiteral("dd.MM")))
           + (shift->open ? QStringLiteral(" · идёт") : QStringLiteral(" · закрыта"));
}

// Divides to the nearest whole number. A zero divisor gives 0, and historyFigures relies on that
// when no shift is closed.
qint64 roundDiv(qint64 a, qint64 b)
{
    if (b == 0)
        return 0;
    // The sign is set aside and put back at the end, so losses round like gains of the same size:
    // 7 / 2 gives 4 and -7 / 2 gives -4.
    const bool negative = (a < 0) != (b < 0);
    const qint64 ua = a < 0 ? -a : a;
    const qint64 ub = b < 0 ? -b : b;
    // Halves away from zero: twice the remainder reaching the divisor rounds up.
    const qint64 whole = ua / ub;
    const qint64 rem = ua % ub;
    const qint64 rounded = 2 * rem >= ub ? whole + 1 : whole;
    return negative ? -rounded : rounded;
}

// Whole percent as text, with the percent sign left to the caller. Multiplying by 100 comes before
// the division, or 2 of 3 would round to 1 first and show 100 instead of 67. A base of 0 gives
// "0".
QString pct(qint64 part, qint64 base)
{
    if (base == 0)
        return QStringLiteral("0");
    return QString::number(roundDiv(part * 100, base));
}

namespace {
// pct % of amount to the nearest tenge; none past what money can be (a
// percentage no club has would otherwise round to an unspecified figure).
std::optional<qint64> shareOf(qint64 amount, double pct)
{
    const double share = double(amount) * pct / 100.0;
    // The finite test is needed for NaN, which compares false with everything and would pass the
    // range test alone.
    if (!std::isfinite(share) || std::abs(share) > double(kMaxExactInteger))
        return std::nullopt;
    return std::llround(share);
}
} // namespace

// Own goods use their recorded cost; for the rest the percentage of the takings is the cost, so
// 2000 at 30 % costs 600. No value means the cost is unknown, which callers must keep apart from a
// cost of 0.
std::optional<qint64> loungeCost(const ReportProduct &product, double loungePct)
{
    if (product.own)
        return product.cost;
    if (loungePct > 0)
        return shareOf(product.revenue, loungePct);
    return std::nullopt;
}

ProductTotals productTotals(const QList<ReportProduct> &products)
{
    const QString name = QStringLiteral("products");
    ProductTotals t;
    for (const ReportProduct &p : products) {
        t.qty = JsonReader::sum(t.qty, p.qty, name);
        t.revenue = JsonReader::sum(t.revenue, p.revenue, name);
        t.cost = JsonReader::sum(t.cost, p.cost, name);
        // noCost is money, not a count: the takings of goods without a purchase price. Own goods
        // are left out of it.
        if (p.noCost && !p.own)
            t.noCost = JsonReader::sum(t.noCost, p.revenue, name);
    }
    return t;
}

// Puts each product on one side, fridge or lounge. loungeRev holds all lounge takings,
// loungeKnownRev only those with a known cost, and it is the latter that loungeCost belongs to.
// With no percentage set, an own product of 1000 costing 400 and another product of 500 give 1500,
// 1000 and 400; taking 400 from 1500 would count the unknown goods as pure profit.
Split split(const ShiftReport &report)
{
    static const QString kProducts = QStringLiteral("products");
    Split s;
    for (const ReportProduct &p : report.products) {
        if (p.fridge()) {
            s.fridgeRev = JsonReader::sum(s.fridgeRev, p.revenue, kProducts);
            s.fridgeCost = JsonReader::sum(s.fridgeCost, p.cost, kProducts);
            s.noCostCount += p.noCost ? 1 : 0;
            if (p.noCost && !p.own)
                s.fridgeNoCostRev = JsonReader::sum(s.fridgeNoCostRev, p.revenue, kProducts);
            continue;
        }
        s.loungeRev = JsonReader::sum(s.loungeRev, p.revenue, kProducts);
        if (const auto cost = loungeCost(p, report.loungePct)) {
            // A known cost can be 0, so this flag, not the sum, tells whether any lounge cost was
            // known.
            s.loungeKnown = true;
            s.loungeKnownRev = JsonReader::sum(s.loungeKnownRev, p.revenue, kProducts);
            s.loungeCost = JsonReader::sum(s.loungeCost, *cost, kProducts);
        }
    }
    return s;
}

// The order of the tests matters: the right to see profit first, then goods with no purchase
// price, then recorded costs, and only then the lounge percentage. Own goods skip the purchase
// price test and reach the recorded cost.
QString profitPart(const ReportProduct &p, double loungePct, bool canProfit)
{
    if (!canProfit)
        return {};
    // No purchase price: no profit to tell (the label says why).
    if (p.noCost && !p.own)
        return {};
    // The percentage is of the takings, not of the cost: sold for 1000 at a cost of 600 shows a
    // profit of 400 and 40 %.
    if (p.fridge() || p.own)
        return QStringLiteral("себест. ") + money(p.cost) + QStringLiteral(" · прибыль ") + money(p.revenue - p.cost)
               + QStringLiteral(" · ") + pct(p.revenue - p.cost, p.revenue) + QLatin1Char('%');
    // The profit is what the lounge percentage leaves, so 1000 at 30 % shows about 700 and 70 %.
    // If shareOf finds no usable figure, control drops to the last text.
    if (loungePct > 0) {
        if (const std::optional<qint64> profit = shareOf(p.revenue, 100 - loungePct))
            return QStringLiteral("≈ ") + money(*profit) + QStringLiteral(" · ") + decimalText(100 - loungePct, 6)
                   + QLatin1Char('%');
    }
    return QStringLiteral("себестоимость не считается");
}

QString shiftName(qint64 number, const QString &kind)
{
    QString out = QStringLiteral("№") + QString::number(number);
    if (kind == ShiftKind::day)
        out += QStringLiteral(" · С1");
    else if (kind == ShiftKind::night)
        out += QStringLiteral(" · С2");
    // A kind that is neither day nor night adds nothing, which leaves just the number, as in №12.
    return out;
}

// Reorders the text without parsing it: 2024-05-01 becomes 01.05.2024, and text without dashes, an
// empty one included, comes back unchanged.
QString date(const QString &isoDate)
{
    QStringList parts = isoDate.split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

// An open shift is tested first, so its difference is not judged while it still runs. The word
// tells the direction, so a shortage of -500 is shown as plain 500.
Tone diffPill(const ReportShiftRow &row)
{
    if (row.open)
        return {QStringLiteral("Идёт"), Tl::bronze};
    if (row.diff == 0)
        return {QStringLiteral("Без расхождений"), Tl::green};
    if (row.diff < 0)
        return {QStringLiteral("Недостача ") + money(-row.diff), Tl::red};
    return {QStringLiteral("Излишек ") + money(row.diff), Tl::amber};
}

Tone delta(qint64 current, qint64 previous, const QString &label)
{
    // Nothing can be a percentage of 0, so the label stands alone in a neutral colour.
    if (previous == 0)
        return {label, Tl::muted};
    // Against the previous value's size: a loss that turned into a profit
    // is a rise, not a fall.
    const qint64 change = roundDiv((current - previous) * 100, previous < 0 ? -previous : previous);
    // The number brings its own minus, while the rise below adds a plus. From -200 to 100 is +150
    // %. A change that rounds to 0 takes the rise branch, so 999 against 1000 shows +0 %.
    if (change < 0)
        return {QStringLiteral("▼ ") + QString::number(change) + QStringLiteral("% ") + label, Tl::red};
    return {QStringLiteral("▲ +") + QString::number(change) + QStringLiteral("% ") + label, Tl::green};
}

QString comparisonLabel(const MonthReport &report)
{
    static const QStringList genitive{QStringLiteral("января"),  QStringLiteral("февраля"), QStringLiteral("марта"),
                                      QStringLiteral("апреля"),  QStringLiteral("мая"),     QStringLiteral("июня"),
                                      QStringLiteral("июля"),    QStringLiteral("августа"), QStringLiteral("сентября"),
                                      QStringLiteral("октября"), QStringLiteral("ноября"),  QStringLiteral("декабря")};
    if (!report.current)
        return QStringLiteral("к прошлому месяцу");
    bool ok = false;
    // Skips the year and the dash: "2024-04" gives 4, and with dayNow 12 the label ends in 1–12
    // апреля.
    const int month = report.prev.mid(5).toInt(&ok);
    // A month number the list has no name for compares as any other month.
    if (!ok || month < 1 || month > 12)
        return QStringLiteral("к прошлому месяцу");
    return QStringLiteral("к 1–") + QString::number(report.dayNow) + QLatin1Char(' ') + genitive.at(month - 1);
}

// Names for the filter, in the order first met. Rows without a cashier turn into a dash and are
// left out, so they can be seen only with the filter set to all.
QStringList cashiers(const QList<ReportShiftRow> &rows)
{
    QStringList out;
    for (const ReportShiftRow &r : rows) {
        const QString name = r.cashier.isEmpty() ? QStringLiteral("—") : r.cashier;
        if (name != QStringLiteral("—") && !out.contains(name))
            out << name;
    }
    return out;
}

QList<ReportShiftRow> filtered(const QList<ReportShiftRow> &rows, const QString &cashier)
{
    // allCashiers is a marker for no filter; any other value must equal the row's cashier exactly.
    if (cashier == allCashiers)
        return rows;
    QList<ReportShiftRow> out;
    for (const ReportShiftRow &r : rows)
        if (r.cashier == cashier)
            out << r;
    return out;
}

// count covers every row shown, open ones too, while the other figures use closed shifts only.
// Closed shifts with differences of -500 and 300 give withDiff 2 and a shortage of -500: surpluses
// do not offset it, and it keeps its minus sign.
HistoryFigures historyFigures(const QList<ReportShiftRow> &shown)
{
    HistoryFigures f;
    f.count = int(shown.size());
    qint64 income = 0;
    int closed = 0;
    for (const ReportShiftRow &r : shown) {
        if (r.open)
            continue;
        ++closed;
        income = JsonReader::sum(income, r.income, QStringLiteral("shifts"));
        if (r.diff != 0)
            ++f.withDiff;
        if (r.diff < 0)
            f.shortage = JsonReader::sum(f.shortage, r.diff, QStringLiteral("shifts"));
    }
    // Divided by the closed shifts, not by count: incomes of 100000 and 50001 average 75001,
    // whatever an open shift has taken so far.
    f.average = roundDiv(income, closed);
    f.withDiffPct = pct(f.withDiff, closed);
    return f;
}

qint64 dayMax(const QList<MonthDay> &days)
{
    // Starting at 1 keeps the scale above zero for an empty month or one without takings.
    qint64 max = 1;
    for (const MonthDay &d : days)
        max = std::max(max, d.revenue);
    return max;
}

// Scales to 120 and adds a base of 1, so a day without revenue still shows a thin line: 50 of 200
// gives 31, the best day 121.
int dayBarHeight(qint64 revenue, qint64 max)
{
    // A refund day's revenue is below 0: it stands as a day without revenue.
    const qint64 h = roundDiv(120 * std::max<qint64>(revenue, 0), std::max<qint64>(max, 1)) + 1;
    // The upper bound matters when revenue exceeds the max passed in, and it keeps the value
    // within int.
    return int(std::clamp<qint64>(h, 1, 121));
}

// Up to ten days are all labelled; a longer list labels 1, 6, 11 and so on up to 31.
bool dayLabelled(qint64 day, int dayCount) { return dayCount <= 10 || day % 5 == 1; }

} // namespace Reports
