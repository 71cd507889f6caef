// The sample club's reports: the running shift's report counted from the
// shared store (its money by method, operations and the drawer), a report
// for every past shift, the shifts of a month and a month's profit and loss.
//
// The history counts back from the running shift: two shifts a day (С1 with
// Алия, С2 with Ержан) for the last week, one day shift a day before that,
// down to shift 1; a day's takings are the bookkeeping's for that day. Days
// before the first shift count as imported from the club's earlier system.
// Two months back the club paid for a renovation (a loss) and refunded a
// tournament on one day. Months and shift lists need "finance:view_profit";
// the bank's calendar days need "finance:monthly_payments".

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

constexpr int kClubOffset = 5 * 3600;
constexpr int kTwoShiftDays = 7;
constexpr qint64 kOpeningCash = 20'000;

// The sample's figures, read on first use (the money section asks for a
// past day's desk before these routes are added).
QJsonObject sample(DemoBackend &b)
{
    if (!b.state().contains(K("reports"))) {
        QFile file(QStringLiteral(":/demo/reports.json"));
        if (file.open(QIODevice::ReadOnly))
            b.state().insert(K("reports"), QJsonDocument::fromJson(file.readAll()).object().value(K("reports")));
    }
    return b.state().value(K("reports")).toObject();
}

QDate clubToday() { return demo::demoNow().addSecs(kClubOffset).date(); }

// A club-time moment as the back end writes it (UTC).
QString at(const QDate &day, int hour, int minutes = 0)
{
    const QDateTime club(day, QTime(hour, 0), Qt::UTC);
    return club.addSecs(minutes * 60 - kClubOffset).toString(Qt::ISODateWithMs);
}

bool mayProfit(DemoBackend &b, const Request &r) { return r.me && b.can(*r.me, K("finance:view_profit")); }

Reply forbidden() { return Reply::error(403, S("Нет доступа к финансам клуба"), K("FORBIDDEN")); }

struct Row {
    qint64 number = 0;
    QDate date;
    QString kind;
    QString cashier; // empty: nobody
    bool open = false;
    qint64 diff = 0;
    QString comment;
    qint64 income = 0;
    int mult = 1; // the sample bar sold this many times over
    qint64 barTaken = -1; // a shift closed today: its own bar
    QJsonObject closed = {}; // a shift closed today: what it closed with
    DemoSplit split = {}; // its takings by method
    qint64 sampleBar = 0; // a sample shift's bar: its goods sold (products)
    qint64 bar() const { return barTaken >= 0 ? barTaken : open ? 0 : sampleBar; }
};

// The running shift's takings, by method, from the store's figures.
QJsonObject byMethod(DemoBackend &b)
{
    return b.store().shiftState().value(K("summary")).toObject().value(K("byMethod")).toObject();
}

// A shift's takings as its desk counted them: whatever is not cash, Kaspi
// or POS went by Freedom.
DemoSplit splitOf(const QJsonObject &methods)
{
    DemoSplit s{num(methods.value(K("CASH"))), num(methods.value(K("BANK"))), num(methods.value(K("POS"))), 0};
    for (const QJsonValue &v : methods)
        s.freedom += num(v);
    s.freedom -= s.cash + s.bank + s.pos;
    return s;
}

DemoSplit minus(const DemoSplit &a, const DemoSplit &b)
{
    return {a.cash - b.cash, a.bank - b.bank, a.pos - b.pos, a.freedom - b.freedom};
}

qint64 runningIncome(DemoBackend &b)
{
    qint64 sum = 0;
    const QJsonObject m = byMethod(b);
    for (auto it = m.begin(); it != m.end(); ++it)
        sum += num(it.value());
    return sum;
}

// The last shift, when it closed in the business day that runs (a shift's
// day lasts till the next one opens), with its own figures; empty otherwise.
QJsonObject closedInTheDay(DemoBackend &b)
{
    const QJsonObject last = b.store().shiftState().value(K("lastClosed")).toObject();
    const QDateTime closed = timeOf(last.value(K("closedAt")).toString());
    const bool today = closed.isValid() && closed.toUTC().addSecs(kClubOffset).date() >= demoBusinessToday(b);
    return last.contains(K("income")) && today ? last : QJsonObject();
}

QJsonArray products(DemoBackend &b, qint64 number, int mult);
qint64 productsRevenue(const QJsonArray &list);

QList<Row> history(DemoBackend &b)
{
    const QJsonObject st = b.store().shiftState();
    QList<Row> rows; // newest first
    qint64 n = 0;
    // The day the sample's past days count back from: the business day's.
    const QDate anchor = demoBusinessToday(b);
    if (const auto shift = b.store().shift()) {
        Row r;
        r.number = shift->number;
        r.date = anchor;
        r.kind = shift->kind;
        r.cashier = shift->at(K("cashier")).name;
        r.open = true;
        r.income = runningIncome(b);
        r.split = splitOf(byMethod(b));
        // Its bar so far, as the cash desk's summary and the bar count it.
        r.barTaken = num(st.value(K("summary")).toObject().value(K("barTotal")));
        rows << r;
        n = r.number - 1;
    } else {
        n = num(st.value(K("lastClosed")).toObject().value(K("number")));
    }
    // The last shift closed here keeps its own figures on its day: with no
    // shift open when it closed in the business day that runs, beside the
    // running one when that opened after it.
    const QJsonObject last = st.value(K("lastClosed")).toObject();
    const QDate lastDay = QDate::fromString(last.value(K("day")).toString(), Qt::ISODate);
    const bool keepLast = rows.isEmpty() ? !closedInTheDay(b).isEmpty()
                                         : last.contains(K("income")) && num(last.value(K("number"))) == n && lastDay.isValid()
                                               && lastDay <= anchor && lastDay >= anchor.addDays(-1);
    if (keepLast) {
        Row r;
        r.number = n;
        r.date = rows.isEmpty() ? anchor : lastDay;
        r.kind = last.value(K("kind")).toString();
        r.cashier = last.value(K("cashier")).toObject().value(K("name")).toString();
        r.income = num(last.value(K("income")));
        r.diff = num(last.value(K("diff")));
        r.barTaken = num(last.value(K("bar")));
        r.comment = last.value(K("comment")).toString();
        r.closed = last;
        r.split = splitOf(last.value(K("summary")).toObject().value(K("byMethod")).toObject());
        rows << r;
        --n;
    }
    // The sample's days count back from the oldest shift listed.
    const QDate from = rows.isEmpty() ? anchor : rows.last().date;
    const QJsonArray diffs = sample(b).value(K("diffs")).toArray();
    auto diffOf = [&diffs](int back, const QString &kind) -> std::optional<QJsonObject> {
        for (const QJsonValue &v : diffs) {
            const QJsonObject d = v.toObject();
            if (d.value(K("back")).toInt() == back && d.value(K("kind")).toString() == kind)
                return d;
        }
        return std::nullopt;
    };
    for (int back = 1; n >= 1; ++back) {
        const QDate day = from.addDays(-back);
        const qint64 income = demoDayIncome(day);
        QList<Row> ofDay;
        // The day's split is the bookkeeping's; its shifts share it out.
        const DemoSplit whole = demoSplitOf(income);
        if (back <= kTwoShiftDays) {
            const qint64 first = income * 45 / 100;
            const DemoSplit firstSplit = demoSplitOf(first);
            ofDay << Row{n, day, K("NIGHT"), S("Ержан Абенов"), false, 0, {}, income - first, 1, -1, {}, minus(whole, firstSplit)};
            if (n - 1 >= 1)
                ofDay << Row{n - 1, day, K("DAY"), S("Алия Нурланова"), false, 0, {}, first, 1, -1, {}, firstSplit};
        } else {
            ofDay << Row{n, day, K("DAY"), S("Алия Нурланова"), false, 0, {}, income, int(1 + n % 2), -1, {}, whole};
        }
        for (Row &r : ofDay) {
            if (const auto d = diffOf(back, r.kind)) {
                r.diff = num(d->value(K("diff")));
                r.comment = d->value(K("comment")).toString();
            }
            // One shift was run by the owner himself, with no cashier set.
            if (back == 5 && r.kind == QLatin1String("DAY"))
                r.cashier.clear();
            r.sampleBar = productsRevenue(products(b, r.number, r.mult));
        }
        rows << ofDay;
        n -= ofDay.size();
    }
    return rows;
}

// The day the history's sample days count back from: the day after its
// newest sample shift's.
QDate sampleFrom(const QList<Row> &rows)
{
    for (const Row &r : rows)
        if (!r.open && r.closed.isEmpty())
            return r.date.addDays(1);
    return clubToday();
}

std::optional<Row> rowOf(DemoBackend &b, qint64 number)
{
    for (const Row &r : history(b))
        if (r.number == number)
            return r;
    return std::nullopt;
}

// When a past shift opened and closed: the day one from 9 to 21, the
// night one from 21 to 9 of the next day.
QPair<QString, QString> pastTimes(const Row &r)
{
    if (!r.closed.isEmpty())
        return {r.closed.value(K("openedAt")).toString(), r.closed.value(K("closedAt")).toString()};
    const bool day = r.kind == QLatin1String("DAY");
    return {at(r.date, day ? 9 : 21), at(day ? r.date : r.date.addDays(1), day ? 21 : 9)};
}

QJsonValue nameOrNull(const QString &name) { return name.isEmpty() ? QJsonValue() : QJsonValue(name); }

// Who opened and closed a past shift: its cashier, or the owner himself.
QString ranBy(const Row &r) { return r.cashier.isEmpty() ? S("Айдар Сеитов") : r.cashier; }

// A past shift's journal: the desk's usual operations, the director's cash
// taken from its drawer as the books booked it (a line put under his bed
// while it ran), the invoices and wages paid from its drawer, and at the
// close the collection that takes the drawer back to its float.
struct Journal {
    QString closedAt; // when it closed: its nominal close, or before the next shift opened
    QJsonArray ops, expenseRows;
    qint64 in = 0, expenses = 0, collections = 0, withdrawals = 0, wagesCash = 0, refunds = 0, debts = 0;
    QString collectedAt;
    QList<DemoDeskOut> outs;
};

// When a past shift closed: at its nominal close, or just before the next
// shift opened (late at night the running or just closed one opened before
// it), and the cash desk's last close says the same; never within its first
// hour.
QDateTime shutOf(DemoBackend &b, const QList<Row> &rows, const Row &row)
{
    QDateTime shut = timeOf(pastTimes(row).second);
    const auto running = b.store().shift();
    for (const Row &next : rows) {
        if (next.number != row.number + 1)
            continue;
        const QDateTime from = timeOf(next.open && running ? running->openedAt : pastTimes(next).first);
        if (from.isValid() && from.addSecs(-5 * 60) < shut)
            shut = from.addSecs(-5 * 60);
    }
    const QJsonObject last = b.store().shiftState().value(K("lastClosed")).toObject();
    if (num(last.value(K("number"))) == row.number && timeOf(last.value(K("closedAt")).toString()).isValid())
        shut = std::min(shut, timeOf(last.value(K("closedAt")).toString()));
    // Early in the night the sample's running shift opened before this one's
    // nominal opening: it still ran its first hour.
    return std::max(shut, timeOf(pastTimes(row).first).addSecs(3600));
}

Journal journalOf(DemoBackend &b, const QList<Row> &rows, const Row &row, const QList<WalletMove> &moves)
{
    Journal j;
    const bool day = row.kind == QLatin1String("DAY");
    const QDateTime shut = shutOf(b, rows, row);
    QDateTime opened = timeOf(pastTimes(row).first), closed = shut;
    j.closedAt = shut.toUTC().toString(Qt::ISODate);
    // A day of one shift: what happened that day before or after it is its.
    if (row.date < sampleFrom(rows).addDays(-kTwoShiftDays)) {
        opened = timeOf(at(row.date, 0));
        closed = timeOf(at(row.date.addDays(1), 0));
    }
    const auto during = [&](const QString &at) {
        const QDateTime t = timeOf(at);
        return t.isValid() && t >= opened && t < closed;
    };
    const auto op = [&j](const QString &label, const QJsonValue &reason, qint64 amount, const QString &at, const QJsonValue &by,
                         bool cancelled = false, const QJsonValue &cancelReason = {}) {
        j.ops.append(QJsonObject{{K("label"), label}, {K("reason"), reason}, {K("amount"), amount}, {K("at"), at},
                                 {K("by"), by}, {K("cancelled"), cancelled}, {K("cancelReason"), cancelReason}});
    };
    for (const QJsonValue &v : sample(b).value(K("pastOps")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString label = o.value(K("label")).toString();
        const qint64 amount = num(o.value(K("amount")));
        const bool cancelled = o.value(K("cancelled")).toBool();
        op(label, o.value(K("reason")), amount, at(row.date, day ? 9 : 21, o.value(K("at")).toInt()), nameOrNull(row.cashier),
           cancelled, o.value(K("cancelReason")));
        if (cancelled)
            continue;
        if (label == S("Расход")) {
            j.expenses += amount;
            j.expenseRows.append(QJsonObject{{K("label"), o.value(K("reason"))}, {K("amount"), amount}});
            j.outs << DemoDeskOut{K("cashExp"), amount, o.value(K("reason")).toString(), row.cashier};
        }
    }
    // The money given back to guests from its drawer, and the old bills
    // paid off in it, as its own records keep them.
    const QJsonObject own = demoShiftRecords(b, row.number);
    for (const QJsonValue &v : own.value(K("adjustments")).toArray()) {
        const QJsonObject a = v.toObject();
        if (a.value(K("type")).toString() != QLatin1String("refund") || a.value(K("kind")).toString() == QLatin1String("bonus")
            || a.value(K("cancelled")).toBool())
            continue;
        op(S("Возврат гостю"), a.value(K("text")), num(a.value(K("amount"))), a.value(K("at")).toString(), a.value(K("by")));
        j.refunds += num(a.value(K("amount")));
        j.outs << DemoDeskOut{K("refund"), num(a.value(K("amount"))), a.value(K("text")).toString(), a.value(K("by")).toString(),
                              a.value(K("at")).toString()};
    }
    for (const QJsonValue &v : own.value(K("debt")).toArray())
        j.debts += num(v.toObject().value(K("amount")));
    for (const WalletMove &m : moves) {
        if (m.cancelled || !during(m.at))
            continue;
        if (m.kind == QLatin1String("cashout") && m.wallet == QLatin1String("bed") && m.amount > 0) {
            op(S("Изъятие"), S("Взял директор"), m.amount, m.at, m.by);
            j.withdrawals += m.amount;
            j.outs << DemoDeskOut{K("fromCash"), m.amount, S("Взял директор"), m.by, m.at};
        } else if (m.kind == QLatin1String("cashin") && m.wallet == QLatin1String("clubcash") && m.amount < 0) {
            // Change brought to the drawer from the put-aside cash.
            op(S("Внесение"), S("Размен из сейфа"), -m.amount, m.at, m.by);
            j.in += -m.amount;
        }
    }
    for (const QJsonValue &v : b.state().value(K("invoices")).toArray()) {
        const QJsonObject inv = v.toObject();
        const QJsonObject p = inv.value(K("paid")).toObject();
        if (inv.value(K("status")).toString() != QLatin1String("PAID") || !p.value(K("fromCash")).toBool()
            || num(inv.value(K("paidShift"))) != row.number)
            continue;
        const qint64 amount = p.contains(K("split")) ? num(p.value(K("split")).toObject().value(K("cash"))) : num(inv.value(K("amount")));
        const QString what = S("Квитанция №") + idText(inv.value(K("id"))) + S(" · ") + inv.value(K("supplier")).toString();
        op(S("Расход"), what, amount, p.value(K("at")).toString(), p.value(K("by")));
        j.expenses += amount;
        j.expenseRows.append(QJsonObject{{K("label"), what}, {K("amount"), amount}});
        j.outs << DemoDeskOut{K("invoice"), amount, what, p.value(K("by")).toString()};
    }
    for (const QJsonValue &v : b.state().value(K("wagePaid")).toArray()) {
        const QJsonObject bill = v.toObject();
        const QJsonObject p = bill.value(K("paid")).toObject();
        if (!p.value(K("fromCash")).toBool() || num(p.value(K("cashShift"))) != row.number)
            continue;
        const qint64 amount = num(bill.value(K("total")));
        j.wagesCash += amount;
        // Named as the desk names a wage it pays from the drawer.
        j.outs << DemoDeskOut{K("wage"), amount, S("ЗП за смену №%1").arg(num(bill.value(K("number")))), p.value(K("by")).toString()};
    }
    const qint64 over = row.split.cash + j.in - j.expenses - j.withdrawals - j.wagesCash - j.refunds;
    if (over > 0) {
        // Late at night the newest past shift's nominal close is still to
        // come: its collection is then booked as of now, never ahead.
        j.collectedAt = std::min(shut.addSecs(-10 * 60), demo::demoNow()).toString(Qt::ISODateWithMs);
        op(S("Инкассация"), QJsonValue(), over, j.collectedAt, ranBy(row));
        j.collections = over;
    }
    // In the order they happened.
    QList<QJsonValue> ops(j.ops.begin(), j.ops.end());
    std::stable_sort(ops.begin(), ops.end(), [](const QJsonValue &x, const QJsonValue &y) {
        return timeOf(x.toObject().value(K("at")).toString()) < timeOf(y.toObject().value(K("at")).toString());
    });
    j.ops = QJsonArray();
    for (const QJsonValue &v : ops)
        j.ops.append(v);
    return j;
}

QJsonObject listRow(const Row &r)
{
    const qint64 cash = r.split.cash;
    return {{K("number"), r.number},
            {K("date"), r.date.toString(Qt::ISODate)},
            {K("kind"), r.kind},
            {K("cashier"), nameOrNull(r.cashier)},
            {K("open"), r.open},
            {K("diff"), r.diff},
            {K("income"), r.income},
            {K("cash"), cash},
            {K("nonCash"), r.income - cash},
            {K("bar"), r.bar()},
            {K("comment"), r.comment.isEmpty() ? QJsonValue() : QJsonValue(r.comment)}};
}

// A sample shift's goods sold: the sample's list, each good a few more or
// fewer by the shift (no two shifts in a row sell alike), sold over; the
// list as it is for none (-1).
QJsonArray products(DemoBackend &b, qint64 number, int mult)
{
    QJsonArray out;
    int i = 0;
    for (const QJsonValue &v : sample(b).value(K("products")).toArray()) {
        QJsonObject p = v.toObject();
        const qint64 qty = num(p.value(K("qty")));
        const qint64 sold = number < 0 ? qty : std::max<qint64>(1, qty + (number * 7 + i * 3) % 5 - 2);
        ++i;
        for (const char *key : {"revenue", "cost"})
            if (p.contains(QLatin1String(key)) && qty > 0)
                p.insert(QLatin1String(key), num(p.value(QLatin1String(key))) / qty * sold * mult);
        p.insert(K("qty"), sold * mult);
        out.append(p);
    }
    return out;
}

qint64 productsRevenue(const QJsonArray &list)
{
    qint64 sum = 0;
    for (const QJsonValue &v : list)
        sum += num(v.toObject().value(K("revenue")));
    return sum;
}

QJsonObject topups(DemoBackend &b)
{
    QJsonObject t = sample(b).value(K("topups")).toObject();
    qint64 total = 0;
    for (const QJsonValue &v : t.value(K("byPc")).toArray())
        total += num(v.toObject().value(K("amount")));
    t.insert(K("total"), total);
    return t;
}

// The report of a shift the store holds (the running one, or the one just
// closed): its figures as the desk counted them.
QJsonObject storedReport(DemoBackend &b, const Request &r, const QJsonObject &st)
{
    const QJsonObject shift = st.value(K("shift")).toObject();
    const QJsonObject summary = st.value(K("summary")).toObject();
    const QJsonObject methods = summary.value(K("byMethod")).toObject();
    qint64 income = 0;
    for (const QJsonValue &v : methods)
        income += num(v);
    qint64 expenses = 0, withdrawals = 0, collections = 0;
    QJsonArray expenseRows, ops;
    for (const QJsonValue &v : st.value(K("ops")).toArray()) {
        const QJsonObject op = v.toObject();
        ops.append(QJsonObject{{K("label"), op.value(K("label"))},
                               {K("reason"), op.value(K("reason"))},
                               {K("amount"), op.value(K("amount"))},
                               {K("at"), op.value(K("at"))},
                               {K("by"), op.value(K("by"))},
                               {K("cancelled"), op.value(K("cancelled"))},
                               {K("cancelReason"), op.value(K("cancelReason"))}});
        if (op.value(K("cancelled")).toBool())
            continue;
        const QString type = op.value(K("type")).toString();
        const qint64 amount = num(op.value(K("amount")));
        if (type == QLatin1String("EXPENSE")) {
            expenses += amount;
            expenseRows.append(QJsonObject{{K("label"), op.value(K("reason"))}, {K("amount"), amount}});
        } else if (type == QLatin1String("WITHDRAWAL")) {
            withdrawals += amount;
        } else if (type == QLatin1String("COLLECTION")) {
            collections += amount;
        }
    }
    const qint64 ownerCash = num(summary.value(K("nonMoney")).toObject().value(K("owner")).toObject().value(K("cash")));
    const QJsonObject kaspi = summary.value(K("kaspi")).toObject();
    const QString openedAt = shift.value(K("openedAt")).toString();
    // The running shift, and the one closed since, are the business day's
    // (a night shift's keeps the evening's date) in the history and the books.
    const QDate date = demoBusinessToday(b);
    const QJsonObject team = shift.value(K("team")).toObject();
    return {
        {K("shift"),
         QJsonObject{{K("number"), shift.value(K("number"))},
                     {K("kind"), shift.value(K("kind"))},
                     {K("date"), date.toString(Qt::ISODate)},
                     {K("cashier"), team.value(K("cashier")).toObject().value(K("name"))},
                     {K("openedAt"), openedAt},
                     {K("open"), true},
                     {K("openedBy"), shift.value(K("openedBy")).toObject().value(K("name"))},
                     {K("openingCash"), shift.value(K("openingCash"))},
                     {K("expectedCash"), summary.value(K("expectedCash"))}}},
        {K("summary"),
         QJsonObject{{K("byMethod"), methods},
                     {K("kaspi"), QJsonObject{{K("app"), kaspi.value(K("app"))}, {K("pc"), kaspi.value(K("pc"))}}},
                     {K("expensesTotal"), expenses},
                     {K("wagesCash"), 0},
                     {K("ownerCash"), ownerCash},
                     {K("withdrawals"), withdrawals},
                     {K("collections"), collections},
                     {K("debtTotal"), num(summary.value(K("debtTotal")))},
                     {K("barCount"), sample(b).value(K("barCount"))},
                     {K("barTotal"), summary.value(K("barTotal"))},
                     {K("pcTotal"), summary.value(K("pcTotal"))}}},
        {K("income"), income},
        {K("cashNet"), num(methods.value(K("CASH"))) - expenses - ownerCash},
        {K("canProfit"), mayProfit(b, r)},
        {K("expenses"), expenseRows},
        {K("products"), products(b, -1, 1)},
        {K("loungePct"), sample(b).value(K("loungePct"))},
        {K("topups"), topups(b)},
        {K("ops"), ops},
    };
}

QJsonObject runningReport(DemoBackend &b, const Request &r) { return storedReport(b, r, b.store().shiftState()); }

// The shift closed today: what the desk counted in it, and how it closed.
QJsonObject closedTodayReport(DemoBackend &b, const Request &r, const Row &row)
{
    const QJsonObject &c = row.closed;
    const QJsonObject cashier = c.value(K("cashier")).toObject();
    QJsonObject report = storedReport(
        b, r,
        {{K("shift"), QJsonObject{{K("number"), row.number},
                                  {K("kind"), row.kind},
                                  {K("openedAt"), c.value(K("openedAt"))},
                                  {K("openedBy"), cashier},
                                  {K("openingCash"), c.value(K("openingCash"))},
                                  {K("team"), QJsonObject{{K("cashier"), cashier}}}}},
         {K("summary"), c.value(K("summary"))},
         {K("ops"), c.value(K("ops"))}});
    // Its journal names the money given back to guests from the drawer too.
    QJsonArray ops = report.value(K("ops")).toArray();
    for (const QJsonValue &v : c.value(K("adjustments")).toArray()) {
        const QJsonObject a = v.toObject();
        if (a.value(K("type")).toString() == QLatin1String("refund") && a.value(K("kind")).toString() != QLatin1String("bonus"))
            ops.append(QJsonObject{{K("label"), S("Возврат гостю")}, {K("reason"), a.value(K("text"))}, {K("amount"), a.value(K("amount"))},
                                   {K("at"), a.value(K("at"))}, {K("by"), a.value(K("by"))}, {K("cancelled"), a.value(K("cancelled")).toBool()},
                                   {K("cancelReason"), a.value(K("cancelReason"))}});
    }
    QList<QJsonValue> sorted(ops.begin(), ops.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue &x, const QJsonValue &y) {
        return timeOf(x.toObject().value(K("at")).toString()) < timeOf(y.toObject().value(K("at")).toString());
    });
    ops = QJsonArray();
    for (const QJsonValue &v : sorted)
        ops.append(v);
    report.insert(K("ops"), ops);
    QJsonObject shift = report.value(K("shift")).toObject();
    shift.insert(K("open"), false);
    shift.insert(K("closedAt"), c.value(K("closedAt")));
    shift.insert(K("closedBy"), cashier.value(K("name")));
    shift.insert(K("expectedCash"), c.value(K("expectedCash")));
    shift.insert(K("countedCash"), c.value(K("countedCash")));
    shift.insert(K("diff"), row.diff);
    shift.insert(K("comment"), row.comment.isEmpty() ? QJsonValue() : QJsonValue(row.comment));
    shift.insert(K("todo"), sample(b).value(K("todo")));
    report.insert(K("shift"), shift);
    return report;
}

// The report of a shift that closed: its takings split as the club's
// usually are, the sample bar, the day's usual operations and checklist.
QJsonObject pastReport(DemoBackend &b, const Request &r, const Row &row)
{
    if (!row.closed.isEmpty())
        return closedTodayReport(b, r, row);
    const QString openedAt = pastTimes(row).first;
    const qint64 cash = row.split.cash, bank = row.split.bank, pos = row.split.pos;
    const Journal j = journalOf(b, history(b), row, b.store().movesEver());
    const QString closedAt = j.closedAt;
    const qint64 in = j.in, expenses = j.expenses, collections = j.collections;
    const qint64 expected = kOpeningCash + cash + in - expenses - collections - j.withdrawals - j.wagesCash - j.refunds;
    QJsonObject shift{{K("number"), row.number},
                      {K("kind"), row.kind},
                      {K("date"), row.date.toString(Qt::ISODate)},
                      {K("cashier"), nameOrNull(row.cashier)},
                      {K("openedAt"), openedAt},
                      {K("closedAt"), closedAt},
                      {K("open"), false},
                      {K("openedBy"), ranBy(row)},
                      {K("closedBy"), ranBy(row)},
                      {K("openingCash"), kOpeningCash},
                      {K("expectedCash"), expected},
                      {K("countedCash"), expected + row.diff},
                      {K("diff"), row.diff},
                      {K("comment"), row.comment.isEmpty() ? QJsonValue() : QJsonValue(row.comment)},
                      {K("todo"), sample(b).value(K("todo"))}};
    return {
        {K("shift"), shift},
        {K("summary"),
         QJsonObject{{K("byMethod"), QJsonObject{{K("CASH"), cash}, {K("BANK"), bank}, {K("POS"), pos},
                                                 {K("FREEDOM"), row.split.freedom}}},
                     {K("kaspi"), QJsonObject{{K("app"), bank * 64 / 100}, {K("pc"), bank - bank * 64 / 100}}},
                     {K("expensesTotal"), expenses},
                     {K("wagesCash"), j.wagesCash},
                     {K("ownerCash"), 0},
                     {K("withdrawals"), j.withdrawals},
                     {K("collections"), collections},
                     {K("debtTotal"), j.debts},
                     {K("barCount"), num(sample(b).value(K("barCount"))) * row.mult},
                     {K("barTotal"), row.bar()},
                     {K("pcTotal"), row.income - row.bar()}}},
        {K("income"), row.income},
        {K("cashNet"), cash - expenses - j.wagesCash},
        {K("canProfit"), mayProfit(b, r)},
        {K("expenses"), j.expenseRows},
        {K("products"), products(b, row.number, row.mult)},
        {K("loungePct"), sample(b).value(K("loungePct"))},
        {K("topups"), topups(b)},
        {K("ops"), j.ops},
    };
}

// The director's records of a shift of today (running, or closed today):
// what he took and whom he treated, not cancelled.
QList<QJsonObject> directorsRecords(DemoBackend &b, const Row &r)
{
    const QJsonArray list = r.open ? b.store().shiftState().value(K("adjustments")).toArray()
                                   : r.closed.value(K("adjustments")).toArray();
    QList<QJsonObject> out;
    for (const QJsonValue &v : list)
        if (v.toObject().value(K("type")).toString() == QLatin1String("owner") && !v.toObject().value(K("cancelled")).toBool())
            out << v.toObject();
    return out;
}

// ---- the month's profit and loss ----

struct Book {
    qint64 revenue = 0, bar = 0, shiftExpenses = 0, shifts = 0;
    DemoSplit split;
    QJsonArray byDay;
};

// One day's takings as the reports count them: its shifts' (the running
// one's so far), or before the first shift the earlier system's; the bar
// is its share of them, the rest is time.
struct DayFigures {
    qint64 revenue = 0, bar = 0;
    DemoSplit split;
    qint64 shifts = 0, closed = 0, closedRevenue = 0;
    qint64 dayShifts = 0, dayRevenue = 0, nightShifts = 0, nightRevenue = 0;
    bool open = false;
};

DayFigures dayFigures(DemoBackend &b, const QDate &day, const QList<Row> &rows)
{
    const QJsonObject loss = sample(b).value(K("lossMonth")).toObject();
    const QDate today = clubToday();
    const QDate lossMonth = QDate(today.year(), today.month(), 1).addMonths(-loss.value(K("back")).toInt());
    DayFigures f;
    const auto add = [&f](qint64 income, const DemoSplit &split, bool night, bool open) {
        f.revenue += income;
        f.split = {f.split.cash + split.cash, f.split.bank + split.bank, f.split.pos + split.pos, f.split.freedom + split.freedom};
        ++f.shifts;
        (night ? f.nightShifts : f.dayShifts) += 1;
        (night ? f.nightRevenue : f.dayRevenue) += income;
        if (!open) {
            ++f.closed;
            f.closedRevenue += income;
        }
        f.open = f.open || open;
    };
    for (const Row &r : rows)
        if (r.date == day)
            add(r.income, r.split, r.kind == QLatin1String("NIGHT"), r.open);
    // A day before the business day's: the business day itself, at night
    // before its first shift, has taken nothing yet.
    if (f.shifts == 0 && day < demoBusinessToday(b)) {
        // Brought over from the earlier system: one shift a day.
        qint64 income = demoDayIncome(day);
        if (day.year() == lossMonth.year() && day.month() == lossMonth.month() && day.day() == loss.value(K("refundDay")).toInt())
            income = num(loss.value(K("refund")));
        add(income, demoSplitOf(income), false, false);
    }
    f.bar = std::max<qint64>(0, f.revenue * 28 / 100);
    return f;
}

// The month's days up to lastDay (today for the running month).
Book book(DemoBackend &b, const QDate &month, int lastDay, const QList<Row> &rows)
{
    Book out;
    for (int d = 1; d <= lastDay; ++d) {
        const QDate day(month.year(), month.month(), d);
        const DayFigures f = dayFigures(b, day, rows);
        out.revenue += f.revenue;
        out.bar += f.bar;
        out.split = {out.split.cash + f.split.cash, out.split.bank + f.split.bank, out.split.pos + f.split.pos,
                     out.split.freedom + f.split.freedom};
        out.shiftExpenses += demoDayExpenses(b, day);
        out.shifts += f.shifts;
        QJsonObject entry{{K("day"), d}, {K("revenue"), f.revenue}, {K("bar"), f.bar}};
        if (f.open)
            entry.insert(K("open"), true);
        out.byDay.append(entry);
    }
    return out;
}

// The costs of a month up to lastDay, as the books and the drawers paid
// them: the bar's purchases (the invoices paid), the monthly payments by
// title and the wages paid; the running month also names what the payments
// page still has to pay.
struct Fixed {
    QJsonObject cats;
    qint64 paid = 0, purchases = 0;
    QJsonArray unpaid;
};

Fixed fixedOf(DemoBackend &b, const QDate &month, int lastDay, bool running)
{
    const QJsonObject loss = sample(b).value(K("lossMonth")).toObject();
    const QDate lossMonth = QDate(clubToday().year(), clubToday().month(), 1).addMonths(-loss.value(K("back")).toInt());
    Fixed f;
    if (lastDay < 1)
        return f;
    for (const DemoDeskOut &o : demoSpentOver(b, month, QDate(month.year(), month.month(), lastDay))) {
        if (o.kind == QLatin1String("invoice")) {
            f.purchases += o.amount;
            continue;
        }
        if (o.kind != QLatin1String("monthly") && o.kind != QLatin1String("wage"))
            continue;
        const QString cat = o.kind == QLatin1String("wage") ? S("Зарплата") : o.what;
        f.cats.insert(cat, num(f.cats.value(cat)) + o.amount);
        f.paid += o.amount;
    }
    if (month == lossMonth) {
        // Before the books began: the renovation the club paid for.
        const qint64 repair = num(loss.value(K("amount"))) * lastDay / month.daysInMonth();
        f.cats.insert(loss.value(K("title")).toString(), repair);
        f.paid += repair;
    }
    // What is still to pay: the running month's dues, and of a month gone
    // by the bills of it still overdue.
    for (const DemoDue &d : demoMonthlyDues(b))
        if (!d.closed && d.amount > d.paid
            && (running || (d.overdue && d.due.year() == month.year() && d.due.month() == month.month())))
            f.unpaid.append(QJsonObject{{K("title"), d.title}, {K("amount"), d.amount - d.paid}});
    return f;
}

QJsonObject figures(const Book &k, const Fixed &f)
{
    return {{K("revenue"), k.revenue},
            {K("bar"), k.bar},
            {K("profit"), k.revenue - f.purchases - k.shiftExpenses - f.paid},
            {K("fixed"), f.paid},
            {K("barCost"), f.purchases},
            {K("shiftExpenses"), k.shiftExpenses},
            {K("shifts"), k.shifts},
            {K("cats"), f.cats},
            // By channel as the shifts took it.
            {K("CASH"), k.split.cash},
            {K("BANK"), k.split.bank},
            {K("POS"), k.split.pos},
            {K("FREEDOM"), k.split.freedom},
            {K("LANGAME"), k.revenue - k.split.total()}};
}

QJsonObject monthReport(DemoBackend &b, const QDate &month)
{
    const QDate today = clubToday();
    const QDate thisMonth(today.year(), today.month(), 1);
    const QList<Row> rows = history(b);
    const bool running = month == thisMonth;
    const int last = running ? today.day() : (month > thisMonth ? 0 : month.daysInMonth());
    const Book now = book(b, month, last, rows);
    const Fixed fixed = fixedOf(b, month, last, running);
    // The running month compares with the same days of the month before.
    const QDate prev = month.addMonths(-1);
    const int prevLast = running ? std::min(today.day(), prev.daysInMonth()) : prev.daysInMonth();
    const Book before = book(b, prev, prevLast, rows);
    const Fixed prevFixed = fixedOf(b, prev, prevLast, false);
    QJsonObject out{{K("month"), figures(now, fixed)},
                    {K("before"), figures(before, prevFixed)},
                    {K("current"), running},
                    {K("unpaid"), fixed.unpaid},
                    {K("byDay"), now.byDay}};
    if (running) {
        out.insert(K("prev"), QStringLiteral("%1-%2").arg(prev.year()).arg(prev.month(), 2, 10, QLatin1Char('0')));
        out.insert(K("dayNow"), today.day());
    }
    return out;
}

// A calendar day's income by channel, as the bank counts days.
QJsonObject bankDay(DemoBackend &b, const QDate &day)
{
    const DemoSplit s = demoDaySplit(b, day);
    const qint64 app = s.bank * 64 / 100;
    return {{K("app"), app}, {K("pc"), s.bank - app}, {K("POS"), s.pos}, {K("FREEDOM"), s.freedom},
            {K("noncash"), s.total() - s.cash}, {K("CASH"), s.cash}};
}

std::optional<QDate> monthOf(const QString &text)
{
    const QDate d = QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate);
    if (text.size() != 7 || !d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

QDate demoBusinessToday(DemoBackend &b)
{
    // A shift's day lasts till the next one opens; a club left without a
    // shift since the day before yesterday is on the calendar's.
    const QDate today = clubToday();
    const QDate kept = QDate::fromString(b.state().value(K("businessDay")).toString(), Qt::ISODate);
    return kept.isValid() && kept < today && kept >= today.addDays(-1) ? kept : today;
}

void demoSetBusinessDay(DemoBackend &b, const QDate &day) { b.state().insert(K("businessDay"), day.toString(Qt::ISODate)); }

qint64 demoTodayIncome(DemoBackend &b)
{
    qint64 income = 0;
    const QDate today = demoBusinessToday(b);
    for (const Row &r : history(b))
        if (r.date == today)
            income += r.income;
    return income;
}

DemoSplit demoSplitOf(qint64 income)
{
    const qint64 cash = income * 45 / 100, bank = income * 35 / 100, pos = income * 12 / 100;
    return {cash, bank, pos, income - cash - bank - pos};
}

DemoSplit demoDaySplit(DemoBackend &b, const QDate &day)
{
    DemoSplit sum;
    bool listed = false;
    for (const Row &r : history(b))
        if (r.date == day) {
            sum = {sum.cash + r.split.cash, sum.bank + r.split.bank, sum.pos + r.split.pos, sum.freedom + r.split.freedom};
            listed = true;
        }
    return listed || day >= demoBusinessToday(b) ? sum : demoSplitOf(demoDayIncome(day));
}

QList<DemoCollection> demoCollections(DemoBackend &b, const QDate &from, const QList<WalletMove> &moves)
{
    QList<DemoCollection> out;
    const QList<Row> rows = history(b);
    for (const Row &r : rows) {
        if (r.open || !r.closed.isEmpty() || r.date < from)
            continue;
        const Journal j = journalOf(b, rows, r, moves);
        if (j.collections > 0)
            out << DemoCollection{r.number, j.collectedAt, ranBy(r), j.collections};
    }
    return out;
}

QList<DemoCashEvent> demoCashEvents(DemoBackend &b)
{
    QList<DemoCashEvent> out;
    const QList<WalletMove> moves = b.store().movesEver();
    const QString now = DemoBackend::nowIso();
    const QList<Row> rows = history(b);
    for (const Row &r : rows) {
        const qsizetype first = out.size();
        QJsonArray ops;
        QString closedAt;
        if (r.open || !r.closed.isEmpty()) {
            ops = r.open ? b.store().shiftState().value(K("ops")).toArray() : r.closed.value(K("ops")).toArray();
            closedAt = r.open ? now : r.closed.value(K("closedAt")).toString();
        } else {
            const Journal j = journalOf(b, rows, r, moves);
            ops = j.ops;
            closedAt = j.closedAt;
            for (const DemoDeskOut &o : j.outs)
                if (o.kind == QLatin1String("wage"))
                    out << DemoCashEvent{closedAt, S("Зарплата"), o.what, o.who, -o.amount, false};
        }
        const QString who = ranBy(r);
        if (r.split.cash != 0)
            out << DemoCashEvent{closedAt, S("Выручка · наличные"), S("Выручка · наличные · смена №%1").arg(r.number), who,
                                 r.split.cash, false};
        for (const QJsonValue &v : std::as_const(ops)) {
            const QJsonObject op = v.toObject();
            if (op.value(K("cancelled")).toBool())
                continue;
            const QString label = op.value(K("label")).toString(), reason = op.value(K("reason")).toString();
            const bool move = label == S("Инкассация");
            const bool in = label == S("Внесение") || label == S("Корректировка");
            const qint64 amount = num(op.value(K("amount")));
            out << DemoCashEvent{op.value(K("at")).toString(), label,
                                 move ? S("Инкассация · смена №%1 · в «Отложенный нал»").arg(r.number)
                                      : reason.isEmpty() ? label : label + S(" · ") + reason,
                                 op.value(K("by")).toString(), in ? amount : -amount, move};
        }
        // Today's shifts: what the desk gave out of the drawer beside its
        // operations, the director's cash and cash refunds to guests.
        if (r.open || !r.closed.isEmpty())
            for (const QJsonValue &v : r.open ? b.store().shiftState().value(K("adjustments")).toArray()
                                              : r.closed.value(K("adjustments")).toArray()) {
                const QJsonObject a = v.toObject();
                const QString type = a.value(K("type")).toString(), kind = a.value(K("kind")).toString();
                const qint64 amount = num(a.value(K("amount")));
                if (a.value(K("cancelled")).toBool())
                    continue;
                if (type == QLatin1String("owner") && kind == QLatin1String("cash") && !a.value(K("treat")).toBool())
                    out << DemoCashEvent{a.value(K("at")).toString(), S("Взял директор"), a.value(K("text")).toString(),
                                         a.value(K("by")).toString(), -amount, false};
                else if ((type == QLatin1String("refund") && kind != QLatin1String("bonus"))
                         || (type == QLatin1String("exchange") && amount < 0))
                    out << DemoCashEvent{a.value(K("at")).toString(), S("Возврат гостю"), a.value(K("text")).toString(),
                                         a.value(K("by")).toString(), -qAbs(amount), false};
            }
        if (r.diff != 0 && !r.open)
            out << DemoCashEvent{closedAt, r.diff < 0 ? S("Недостача · при закрытии") : S("Излишек · при закрытии"),
                                 r.diff < 0 ? S("Недостача · при закрытии") : S("Излишек · при закрытии"), who, r.diff, false};
        for (qsizetype i = first; i < out.size(); ++i)
            out[i].day = r.date;
    }
    std::stable_sort(out.begin(), out.end(), [](const DemoCashEvent &x, const DemoCashEvent &y) { return timeOf(x.at) > timeOf(y.at); });
    return out;
}

QList<DemoPastShift> demoClosedShifts(DemoBackend &b)
{
    QList<DemoPastShift> out;
    const QList<Row> rows = history(b);
    for (const Row &r : rows) {
        if (r.open)
            continue;
        const QString closed = r.closed.isEmpty() ? shutOf(b, rows, r).toUTC().toString(Qt::ISODate) : pastTimes(r).second;
        out << DemoPastShift{r.number, r.kind, r.cashier, pastTimes(r).first, closed, r.income};
    }
    return out;
}

QJsonObject demoShiftRecords(DemoBackend &b, qint64 number)
{
    return b.state().value(K("shiftRecords")).toObject().value(QString::number(number)).toObject();
}

QJsonArray demoShiftOps(DemoBackend &b, qint64 number)
{
    const QList<Row> rows = history(b);
    for (const Row &r : rows) {
        if (r.number != number)
            continue;
        if (r.open)
            return b.store().shiftState().value(K("ops")).toArray();
        if (!r.closed.isEmpty())
            return r.closed.value(K("ops")).toArray();
        return journalOf(b, rows, r, b.store().movesEver()).ops;
    }
    return {};
}

namespace {

// What a drawer expense recorded at the desk pays for: a wage or an advance
// paid from the drawer is a wage, a supplier paid from it a purchase, as
// the same payment made from a wallet is; the rest is the desk's own.
QString deskOutKind(const QJsonObject &op)
{
    const QString label = op.value(K("label")).toString();
    if (label == S("Зарплата") || label == S("Аванс"))
        return K("wage");
    if (label == S("Оплата поставщику"))
        return K("invoice");
    return K("cashExp");
}

} // namespace

QList<QDate> demoShiftDaysAt(DemoBackend &b, const QStringList &moments)
{
    const QList<Row> rows = history(b);
    const auto running = b.store().shift();
    QList<QPair<QDateTime, QDate>> opened;
    for (const Row &r : rows)
        opened.append({timeOf(r.open && running ? running->openedAt : pastTimes(r).first), r.date});
    QList<QDate> out;
    for (const QString &at : moments) {
        const QDateTime t = timeOf(at);
        QDateTime best;
        QDate day = t.isValid() ? t.toUTC().addSecs(5 * 3600).date() : QDate();
        for (const auto &[from, date] : std::as_const(opened))
            if (from.isValid() && t.isValid() && from <= t && (!best.isValid() || from > best)) {
                best = from;
                day = date;
            }
        out << day;
    }
    return out;
}

QList<DemoDeskOut> demoDeskOuts(DemoBackend &b, const QDate &day)
{
    QList<DemoDeskOut> out;
    const QList<WalletMove> moves = b.store().movesEver();
    const QList<Row> rows = history(b);
    for (const Row &r : rows) {
        if (r.date != day)
            continue;
        if (r.open || !r.closed.isEmpty()) {
            // Today's shift: the expenses its desk recorded, and the cash
            // the director took from its drawer.
            const QJsonArray ops = r.open ? b.store().shiftState().value(K("ops")).toArray() : r.closed.value(K("ops")).toArray();
            for (const QJsonValue &v : ops) {
                const QJsonObject o = v.toObject();
                if (o.value(K("type")).toString() == QLatin1String("EXPENSE") && !o.value(K("cancelled")).toBool())
                    out << DemoDeskOut{deskOutKind(o), num(o.value(K("amount"))), o.value(K("reason")).toString(),
                                       o.value(K("by")).toString()};
            }
            for (const QJsonObject &a : directorsRecords(b, r))
                if (!a.value(K("treat")).toBool() && a.value(K("kind")).toString() == QLatin1String("cash"))
                    out << DemoDeskOut{K("fromCash"), num(a.value(K("amount"))), S("Взял директор"), a.value(K("by")).toString(),
                                       a.value(K("at")).toString()};
            // The money its desk gave back to guests, as its cash counts it.
            for (const QJsonValue &v : r.open ? b.store().shiftState().value(K("adjustments")).toArray()
                                              : r.closed.value(K("adjustments")).toArray()) {
                const QJsonObject a = v.toObject();
                const QString type = a.value(K("type")).toString();
                const qint64 amount = num(a.value(K("amount")));
                if (!a.value(K("cancelled")).toBool()
                    && ((type == QLatin1String("refund") && a.value(K("kind")).toString() != QLatin1String("bonus"))
                        || (type == QLatin1String("exchange") && amount < 0)))
                    out << DemoDeskOut{K("refund"), qAbs(amount), a.value(K("text")).toString(), a.value(K("by")).toString(),
                                       a.value(K("at")).toString()};
            }
            // Its cash events the director put under his bed.
            const auto running = b.store().shift();
            const QDateTime from = timeOf(r.open ? (running ? running->openedAt : QString()) : r.closed.value(K("openedAt")).toString());
            for (const WalletMove &m : moves)
                if (!m.cancelled && m.kind == QLatin1String("cashout") && m.wallet == QLatin1String("bed") && m.amount > 0
                    && from.isValid() && timeOf(m.at) >= from)
                    out << DemoDeskOut{K("fromCash"), m.amount, S("Взял директор"), m.by, m.at};
            continue;
        }
        out << journalOf(b, rows, r, moves).outs;
    }
    return out;
}

qint64 demoDeskSum(const QList<DemoDeskOut> &outs, const QString &kind)
{
    qint64 sum = 0;
    for (const DemoDeskOut &o : outs)
        sum += o.kind == kind ? o.amount : 0;
    return sum;
}

qint64 demoDayExpenses(DemoBackend &b, const QDate &day) { return demoDeskSum(demoDeskOuts(b, day), K("cashExp")); }
qint64 demoDayOwnerTook(DemoBackend &b, const QDate &day) { return demoDeskSum(demoDeskOuts(b, day), K("fromCash")); }

QList<DemoShiftRecord> demoOwnerTakes(DemoBackend &b, const QDate &from, const QDate &to)
{
    QList<DemoShiftRecord> out;
    const QList<Row> rows = history(b);
    for (const Row &r : rows)
        if ((r.open || !r.closed.isEmpty()) && r.date >= from && r.date <= to)
            for (const QJsonObject &a : directorsRecords(b, r))
                if (!a.value(K("treat")).toBool() && a.value(K("kind")).toString() == QLatin1String("goods"))
                    out << DemoShiftRecord{a.value(K("at")).toString(), a.value(K("text")).toString().section(S(": "), 1),
                                           QString(), a.value(K("by")).toString(), num(a.value(K("amount"))), false};
    for (QDate d = from; d <= std::min(to, clubToday()); d = d.addDays(1))
        for (const DemoDeskOut &o : demoDeskOuts(b, d))
            if (o.kind == QLatin1String("fromCash"))
                out << DemoShiftRecord{o.at, o.what, QString(), o.who, o.amount, true};
    return out;
}

QList<DemoShiftRecord> demoShiftTreats(DemoBackend &b, const QDate &from, const QDate &to)
{
    QList<DemoShiftRecord> out;
    for (const Row &r : history(b))
        if ((r.open || !r.closed.isEmpty()) && r.date >= from && r.date <= to)
            for (const QJsonObject &a : directorsRecords(b, r))
                if (a.value(K("treat")).toBool())
                    out << DemoShiftRecord{a.value(K("at")).toString(), a.value(K("text")).toString().section(S(": "), 1).section(S(" — "), 0, 0),
                                           a.value(K("guest")).toString(), a.value(K("by")).toString(), num(a.value(K("amount"))),
                                           false, a.value(K("kind")).toString() == QLatin1String("bonus")};
    return out;
}

DemoTakings demoTakingsOver(DemoBackend &b, const QDate &from, const QDate &to)
{
    DemoTakings t;
    const QList<Row> rows = history(b);
    for (QDate d = from; d.isValid() && d <= std::min(to, clubToday()); d = d.addDays(1)) {
        const DayFigures f = dayFigures(b, d, rows);
        t.revenue += f.revenue;
        t.bar += f.bar;
        t.split = {t.split.cash + f.split.cash, t.split.bank + f.split.bank, t.split.pos + f.split.pos,
                   t.split.freedom + f.split.freedom};
        t.shifts += f.shifts;
        t.closed += f.closed;
        t.closedRevenue += f.closedRevenue;
        t.dayShifts += f.dayShifts;
        t.dayRevenue += f.dayRevenue;
        t.nightShifts += f.nightShifts;
        t.nightRevenue += f.nightRevenue;
    }
    return t;
}

DemoTakings demoMonthTakings(DemoBackend &b, const QDate &month)
{
    const QDate first(month.year(), month.month(), 1);
    return demoTakingsOver(b, first, first.addDays(first.daysInMonth() - 1));
}

qint64 demoMonthRevenue(DemoBackend &b, const QDate &month)
{
    const QDate today = clubToday();
    const QDate thisMonth(today.year(), today.month(), 1);
    const int last = month == thisMonth ? today.day() : (month > thisMonth ? 0 : month.daysInMonth());
    return book(b, month, last, history(b)).revenue;
}

void addReportsRoutes(DemoBackend &b)
{
    sample(b);

    b.route("GET", QStringLiteral("/api/reports/shift"), [&b](Request &r) {
        const QString number = r.query.queryItemValue(K("number"));
        const QList<Row> rows = history(b);
        std::optional<Row> row;
        if (number.isEmpty()) {
            if (!rows.isEmpty())
                row = rows.first();
        } else {
            bool ok = false;
            const qint64 n = number.toLongLong(&ok);
            if (!ok)
                return Reply::error(400, S("Неверный номер смены"));
            row = rowOf(b, n);
            if (!row)
                return Reply::error(404, S("Смена не найдена"));
        }
        if (!row)
            return Reply::ok(QJsonObject{{K("shift"), QJsonValue()},
                                         {K("summary"),
                                          QJsonObject{{K("byMethod"), QJsonObject{{K("BANK"), 0}, {K("POS"), 0}, {K("FREEDOM"), 0}}},
                                                      {K("expensesTotal"), 0},
                                                      {K("withdrawals"), 0},
                                                      {K("collections"), 0}}},
                                         {K("income"), 0},
                                         {K("cashNet"), 0}});
        return Reply::ok(row->open ? runningReport(b, r) : pastReport(b, r, *row));
    });

    b.route("GET", QStringLiteral("/api/reports/shifts"), [&b](Request &r) {
        if (!mayProfit(b, r))
            return forbidden();
        const auto month = monthOf(r.query.queryItemValue(K("month")));
        if (!month)
            return Reply::error(400, S("Неверный месяц"));
        QJsonArray shifts;
        for (const Row &row : history(b))
            if (row.date.year() == month->year() && row.date.month() == month->month())
                shifts.append(listRow(row));
        return Reply::ok(QJsonObject{{K("shifts"), shifts}});
    });

    b.route("GET", QStringLiteral("/api/reports/bank"), [&b](Request &r) {
        if (!r.me || !b.can(*r.me, K("finance:monthly_payments")))
            return forbidden();
        const QDate from = QDate::fromString(r.query.queryItemValue(K("from")), Qt::ISODate);
        QDate to = QDate::fromString(r.query.queryItemValue(K("to")), Qt::ISODate);
        if (!from.isValid() || !to.isValid() || from > to)
            return Reply::error(400, S("Неверный период"));
        to = std::min(to, clubToday());
        QJsonArray days;
        QJsonObject total;
        for (QDate d = from; d <= to && days.size() < 400; d = d.addDays(1)) {
            QJsonObject day = bankDay(b, d);
            for (auto it = day.begin(); it != day.end(); ++it)
                total.insert(it.key(), num(total.value(it.key())) + num(it.value()));
            day.insert(K("date"), d.toString(Qt::ISODate));
            days.append(day);
        }
        for (const char *key : {"app", "pc", "POS", "FREEDOM", "noncash", "CASH"})
            if (!total.contains(QLatin1String(key)))
                total.insert(QLatin1String(key), 0);
        return Reply::ok(QJsonObject{{K("days"), days}, {K("total"), total}});
    });

    b.route("GET", QStringLiteral("/api/reports/month"), [&b](Request &r) {
        if (!mayProfit(b, r))
            return forbidden();
        const auto month = monthOf(r.query.queryItemValue(K("period")));
        if (!month)
            return Reply::error(400, S("Неверный месяц"));
        return Reply::ok(monthReport(b, *month));
    });
}
