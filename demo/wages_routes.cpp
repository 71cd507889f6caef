// Wages of closed shifts and advances to staff in the sample club: the
// unpaid bills (a closed shift adds its own), the paid ones, paying from the
// drawer, by cash or Kaspi, the manual line and the Kaspi correction; the
// advances given, written off, released from a wage and cancelled. Drawer
// payments are expenses of the running shift, so its cash follows them.

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// A bill keeps one shape in both arrays: shiftId, number, kind, list of lines, total. Paying takes
// the object out of this array and puts it into wagePaid with "paid" and "canFix" added, so a
// shift's bill sits in one of the two at a time. New bills are appended here, which keeps the
// older shifts first.
const QString kBills = QStringLiteral("wageBills");
const QString kPaid = QStringLiteral("wagePaid");
// Newest first, and that order matters: takeOff and advancesJson walk the array from its end to
// meet the oldest advance first. Settled and cancelled advances stay in it as history.
const QString kAdv = QStringLiteral("advanceList");
// An object from employee id, written as text, to a flag. An employee with no entry counts as
// true, both when the flag is read in advancesJson and when a request leaves it out.
const QString kAuto = QStringLiteral("advanceAuto");
// How many entries of "shiftWages" have already become bills, which is also the index of the next
// one to handle. Without it each catchUp would bill the same shifts again and write their advances
// off twice.
const QString kSeen = QStringLiteral("wageShiftsSeen");
// Receipts sent with payments. Paid bills refer to them by id through "fileIds".
const QString kUploads = QStringLiteral("uploads");

// Takes minutes, so callers who think in hours multiply by 60: 96 hours is passed as 5760.
QString isoAgo(qint64 minutes) { return demo::demoNow().addSecs(-60 * minutes).toString(Qt::ISODate); }

// Wages are paid by the director and whoever the director lets.
bool canPay(const QJsonObject &me)
{
    // Either condition is enough. A person without the wagesAccess flag reads as false here, so
    // the right has to be given explicitly.
    return me.value(QStringLiteral("role")).toString() == QLatin1String("OWNER")
           || me.value(QStringLiteral("wagesAccess")).toBool();
}

// Advances are given and managed by the director and managers.
bool canAdvance(const QJsonObject &me)
{
    const QString role = me.value(QStringLiteral("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");
}

// Works on the lower-case wage places that placeOf returns, not on the upper-case account roles. A
// place it has no label for comes back unchanged, so a line still shows something.
QString roleLabel(const QString &role)
{
    if (role == QLatin1String("cashier"))
        return S("Кассир");
    if (role == QLatin1String("operator"))
        return S("Оператор");
    if (role == QLatin1String("cleaner"))
        return S("Клинер");
    if (role == QLatin1String("bartender"))
        return S("Бармен");
    return role;
}

// Neither dismissed nor suspended.
bool working(const QJsonObject &e)
{
    // A person with no status counts as ACTIVE through the default; a status holding some other
    // text, even an empty one, does not.
    return !e.value(QStringLiteral("fired")).toBool()
           && e.value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE")) == QLatin1String("ACTIVE");
}

// The wage place a person's role holds on a shift; empty for the top roles.
QString placeOf(const QJsonObject &e)
{
    // Two account roles share the cashier's place. Roles not named below, the owner's and the
    // manager's among them, get an empty string.
    const QString role = e.value(QStringLiteral("role")).toString();
    if (role == QLatin1String("CASHIER") || role == QLatin1String("SENIOR_ADMIN"))
        return QStringLiteral("cashier");
    if (role == QLatin1String("OPERATOR"))
        return QStringLiteral("operator");
    if (role == QLatin1String("CLEANER"))
        return QStringLiteral("cleaner");
    if (role == QLatin1String("BARTENDER"))
        return QStringLiteral("bartender");
    return {};
}

// Gives an empty name for an id the back end does not know, so lines and advances can still be
// built.
QString nameOf(DemoBackend &b, qint64 id)
{
    const auto e = b.employee(id);
    return e ? e->value(QStringLiteral("name")).toString() : QString();
}

// Builds one wage line. The total is base + bonus - deduction - advance: the sample day cashier
// gets 8 000 + 5 900 - 0 - 3 000 = 10 900. Code that later changes "advance" has to move "total"
// by the same sum, since the total is stored and not worked out on reading. The percent of 5 suits
// the sample lines; catchUp overwrites it with the shift's own rate.
QJsonObject line(DemoBackend &b, qint64 id, qint64 employeeId, const char *role, qint64 base, qint64 bonus,
                 qint64 deduction = 0, qint64 advance = 0, bool manual = false)
{
    QJsonObject l{{QStringLiteral("id"), id},
                  {QStringLiteral("employeeId"), employeeId},
                  {QStringLiteral("name"), nameOf(b, employeeId)},
                  {QStringLiteral("role"), QLatin1String(role)},
                  {QStringLiteral("roleLabel"), roleLabel(QLatin1String(role))},
                  {QStringLiteral("base"), base},
                  {QStringLiteral("percent"), bonus > 0 ? 5 : 0},
                  {QStringLiteral("bonus"), bonus},
                  {QStringLiteral("deduction"), deduction},
                  {QStringLiteral("advance"), advance},
                  {QStringLiteral("manual"), manual},
                  {QStringLiteral("total"), base + bonus - deduction - advance}};
    return l;
}

// The one way a bill's total is worked out. After a line is added or changed the bill's "total"
// has to be set from here again, because paying uses the stored total and does not add up the
// lines. An empty list gives 0.
qint64 sumLines(const QJsonArray &list)
{
    qint64 sum = 0;
    for (const QJsonValue &v : list)
        sum += num(v.toObject().value(QStringLiteral("total")));
    return sum;
}

// The shift's number serves as its id too, so "shiftId" and "number" are equal. Line ids are
// derived from that number. Bills made here have no "team"; wagesJson then takes the people from
// the lines alone.
QJsonObject bill(const DemoPastShift &shift, const QJsonArray &list)
{
    return {{QStringLiteral("shiftId"), shift.number},
            {QStringLiteral("number"), shift.number},
            {QStringLiteral("kind"), shift.kind},
            {QStringLiteral("openedAt"), shift.openedAt},
            {QStringLiteral("list"), list},
            {QStringLiteral("total"), sumLines(list)}};
}

// Takes the bill by value and returns it as a paid one, in the shape the pay route writes. The
// optional keys are put in only when there is something to say, so a reader can test for their
// presence.
QJsonObject paid(QJsonObject b, const QString &at, const char *by, const char *method, bool fromCash,
                 std::optional<qint64> cashShift, const char *wallet, QJsonArray fileIds, const char *fixed = nullptr)
{
    QJsonObject p{{QStringLiteral("at"), at},
                  {QStringLiteral("by"), S(by)},
                  {QStringLiteral("method"), QLatin1String(method)},
                  {QStringLiteral("fromCash"), fromCash},
                  {QStringLiteral("fileIds"), fileIds}};
    if (cashShift)
        p.insert(QStringLiteral("cashShift"), *cashShift);
    if (wallet)
        p.insert(QStringLiteral("wallet"), QLatin1String(wallet));
    // The sample keeps only the reason; a correction made through fix-kaspi also records who made
    // it and when.
    if (fixed)
        p.insert(QStringLiteral("fixed"), QJsonObject{{QStringLiteral("reason"), S(fixed)}});
    b.insert(QStringLiteral("paid"), p);
    // Only money that left the drawer can later be turned into a Kaspi payment, so the flag simply
    // follows fromCash.
    b.insert(QStringLiteral("canFix"), fromCash);
    return b;
}

// One entry of an advance's history. "how" is WAGE when it was held from a wage and RETURNED when
// the money was handed back; "manual" tells a person's decision from the shift close's own
// deduction.
QJsonObject writeOff(qint64 amount, const QString &at, const char *how, bool manual, const char *by, const char *note,
                     qint64 number, const QString &kind, qint64 wageId = 0)
{
    QJsonObject w{{QStringLiteral("amount"), amount},
                  {QStringLiteral("at"), at},
                  {QStringLiteral("how"), QLatin1String(how)},
                  {QStringLiteral("manual"), manual},
                  {QStringLiteral("note"), S(note)},
                  {QStringLiteral("number"), number},
                  {QStringLiteral("kind"), kind}};
    // Null for what a shift close took by itself: no person stands behind it, and the key is left
    // out.
    if (by)
        w.insert(QStringLiteral("by"), S(by));
    // The id of the wage line the money was held from. The release route finds the write-offs to
    // undo by this key, so 0, meaning no line, is not stored.
    if (wageId)
        w.insert(QStringLiteral("wageId"), wageId);
    return w;
}

// Builds a sample advance. It carries no "opId", so cancelling one of these leaves the drawer's
// operations alone.
QJsonObject advance(DemoBackend &b, qint64 id, qint64 employeeId, qint64 amount, qint64 hoursAgo, const char *method,
                    const char *by, const char *note, const QJsonArray &history = {})
{
    // The rule for each advance: left = amount - the sum of its history. 13 000 with one write-off
    // of 3 000 leaves 10 000. takeOff and the release route change both sides together to keep it
    // true.
    qint64 left = amount;
    for (const QJsonValue &v : history)
        left -= num(v.toObject().value(QStringLiteral("amount")));
    return {{QStringLiteral("id"), id},
            {QStringLiteral("employeeId"), employeeId},
            {QStringLiteral("name"), nameOf(b, employeeId)},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("at"), isoAgo(60 * hoursAgo)},
            {QStringLiteral("method"), QLatin1String(method)},
            {QStringLiteral("by"), S(by)},
            {QStringLiteral("note"), S(note)},
            {QStringLiteral("left"), left},
            {QStringLiteral("history"), history}};
}

// A moment some hours after a time the back end wrote.
QString hoursAfter(const QString &at, qint64 hours)
{
    // Converted to UTC before printing, so the text carries the zone mark whatever zone the parsed
    // time had.
    return timeOf(at).addSecs(3600 * hours).toUTC().toString(Qt::ISODate);
}

// The sample: the last two closed shifts to pay, the four before them paid
// in each way, and debts that add up with the close's advances. The shifts
// are the reports' own, so every page numbers them alike.
void seed(DemoBackend &b)
{
    QList<DemoPastShift> past = demoClosedShifts(b);
    // Pads a short list with default entries and never cuts a longer one, because the code below
    // reads past[0] to past[5] without checking the size.
    past.resize(std::max<qsizetype>(past.size(), 6));
    // Finds a closed shift by its number. One that is not in the list is answered with a day shift
    // of that number with no times and no cashier, so the caller needs no check.
    const auto of = [&past](qint64 number) {
        const auto it = std::find_if(past.cbegin(), past.cend(), [number](const DemoPastShift &s) { return s.number == number; });
        return it != past.cend() ? *it : DemoPastShift{number, QStringLiteral("DAY"), {}, {}, {}};
    };
    // The shift's cashier on the wage: the one the reports name (Ержан
    // works the nights, Алия the days).
    const auto cashierOf = [&b](const DemoPastShift &s) -> qint64 {
        // Matched by name, since the report holds the cashier's name and not an id. The empty
        // check keeps a shift with no named cashier from matching an employee whose name is empty.
        for (const QJsonValue &v : b.staff())
            if (!s.cashier.isEmpty() && v.toObject().value(QStringLiteral("name")).toString() == s.cashier)
                return num(v.toObject().value(QStringLiteral("id")));
        // No employee of that name: 3 for a night, 4 for a day.
        return s.kind == QLatin1String("NIGHT") ? 3 : 4;
    };
    // Line ids follow the shift: №41's lines are 411, 412 …
    const auto lines = [&b, &cashierOf](const DemoPastShift &s, int set) {
        // Leaves the last digit for the line: shift 41 gives 410 here and its lines start at 411.
        // catchUp and the manual route number lines in the same way, so a line id alone is enough
        // to find a wage.
        const qint64 id = s.number * 10;
        const qint64 cashier = cashierOf(s);
        const bool night = s.kind == QLatin1String("NIGHT");
        // Three sets of amounts, each in a night and a day form, so that the bills differ from one
        // another.
        switch (set) {
        case 0: // still to pay
            // Night: 12 900 + 9 900 + 5 000 = 27 800, the cashier having lost 500. Day: 10 900 +
            // 11 300 + 5 000 = 27 200. The 3 000 of advance on the day cashier's line has its
            // counterpart in the write-off seeded for advance 7 below; change one and the other
            // has to follow.
            return night ? QJsonArray{line(b, id + 1, cashier, "cashier", 9000, 4400, 500), line(b, id + 2, 5, "operator", 7000, 2900),
                                      line(b, id + 3, 7, "cleaner", 5000, 0)}
                         : QJsonArray{line(b, id + 1, cashier, "cashier", 8000, 5900, 0, 3000),
                                      line(b, id + 2, 5, "operator", 7000, 4300), line(b, id + 3, 7, "cleaner", 5000, 0, 0, 0, true)};
        case 1:
            // Night: 12 700 + 6 500 = 19 200. Day: 14 100 + 10 800 + 5 000 = 29 900.
            return night ? QJsonArray{line(b, id + 1, cashier, "cashier", 9000, 3700), line(b, id + 2, 8, "operator", 6500, 0)}
                         : QJsonArray{line(b, id + 1, cashier, "cashier", 8000, 6100), line(b, id + 2, 5, "operator", 7000, 3800),
                                      line(b, id + 3, 7, "cleaner", 5000, 0)};
        default:
            // Night: 13 100 + 5 000 = 18 100. Day: 8 000 + 5 200 - 1 200 = 12 000 for the cashier
            // and 9 600 for the operator, 21 600 together.
            return night ? QJsonArray{line(b, id + 1, cashier, "cashier", 9000, 4100), line(b, id + 2, 7, "cleaner", 5000, 0)}
                         : QJsonArray{line(b, id + 1, cashier, "cashier", 8000, 5200, 1200), line(b, id + 2, 5, "operator", 7000, 2600)};
        }
    };
    // Newest first: past[0] the night just closed, past[1] the day before it.
    b.state().insert(kBills, QJsonArray{bill(past[1], lines(past[1], 0)), bill(past[0], lines(past[0], 0))});

    // The older day paid from the drawer of the last day shift; the others
    // the morning after they closed.
    QJsonArray paidList;
    // Starts at 2 because the first two shifts are still to pay. Entries 2 and 3 use set 1,
    // entries 4 and 5 set 2. The day shift among 2 and 3 is the one paid from the drawer, which
    // leaves it open to the Kaspi correction; the day shift among 4 and 5 shows a correction
    // already made. The file ids 1 and 2 lie below the 1000 that keepFiles starts from, so uploads
    // do not collide with them.
    for (int i = 2; i < 6; ++i) {
        const DemoPastShift &s = past[i];
        const bool night = s.kind == QLatin1String("NIGHT");
        const QJsonObject bl = bill(s, lines(s, i < 4 ? 1 : 2));
        const QString next = hoursAfter(s.closedAt, 2);
        if (i < 4 && night)
            paidList << paid(bl, next, "Айдар Сеитов", "BANK", false, std::nullopt, "kaspi", {1, 2});
        else if (i < 4)
            paidList << paid(bl, hoursAfter(past[1].openedAt, 3), "Айдар Сеитов", "CASH", true, past[1].number, nullptr, {1});
        else if (night)
            paidList << paid(bl, next, "Мария Ким", "CASH", false, std::nullopt, "clubcash", {});
        else
            paidList << paid(bl, next, "Айдар Сеитов", "BANK", false, std::nullopt, nullptr, {},
                             "нажал «наличными» по ошибке — платил Kaspi");
    }
    // Newest shift first, the order the pay route keeps by prepending.
    b.state().insert(kPaid, paidList);

    // The day shift still to pay held 3 000 of the cashier's advance at its close.
    const DemoPastShift &heldOn = past[1];
    const DemoPastShift old = of(35);
    // What is still owed adds up to 20 500: 10 000 by employee 4, 5 000 by employee 3, and 1 000 +
    // 3 000 + 1 500 = 5 500 by employee 2. Employee 7 has paid everything back. The write-off on
    // advance 7 names the line number * 10 + 1, the cashier's line of that unpaid bill, so
    // releasing the line can find it.
    const QJsonArray advances{
        // The cashier on shift: 3 000 of it withheld in her last wage.
        advance(b, 7, 4, 13000, 96, "DRAWER", "Айдар Сеитов", "на лечение",
                {writeOff(3000, heldOn.closedAt, "WAGE", true, "Айдар Сеитов", "", heldOn.number, heldOn.kind,
                          heldOn.number * 10 + 1)}),
        // Deducted by hand only.
        advance(b, 8, 3, 5000, 60, "BANK", "Айдар Сеитов", ""),
        // Three advances, one partly returned.
        advance(b, 9, 2, 2000, 200, "CASH", "Айдар Сеитов", "",
                {writeOff(1000, isoAgo(60 * 150), "RETURNED", true, "Айдар Сеитов", "", 0, {})}),
        advance(b, 10, 2, 3000, 120, "BANK", "Айдар Сеитов", "аренда квартиры"),
        advance(b, 11, 2, 1500, 30, "CASH", "Айдар Сеитов", ""),
        // Paid back from a wage, and one cancelled.
        advance(b, 5, 7, 3000, 300, "DRAWER", "Мария Ким", "",
                {writeOff(3000, old.closedAt, "WAGE", false, nullptr, "", old.number, old.kind)}),
    };
    QJsonArray list = advances;
    // Keeps its full 4 000 in "left". It stays out of the debts because live() sees the
    // "cancelled" key, not because the amount was cleared.
    QJsonObject cancelled = advance(b, 6, 5, 4000, 260, "CASH", "Мария Ким", "");
    cancelled.insert(QStringLiteral("cancelled"), QJsonObject{{QStringLiteral("by"), S("Айдар Сеитов")},
                                                              {QStringLiteral("at"), isoAgo(258)},
                                                              {QStringLiteral("reason"), S("выдал по ошибке")}});
    // The position does not matter, as the whole list is sorted by time just below.
    list.insert(5, cancelled);
    // Newest first.
    QList<QJsonObject> sorted;
    for (const QJsonValue &v : std::as_const(list))
        sorted << v.toObject();
    // Compares the times as text. That gives the order in time because they all come from isoAgo
    // in one ISO format, with the largest unit first.
    std::sort(sorted.begin(), sorted.end(), [](const QJsonObject &x, const QJsonObject &y) {
        return x.value(QStringLiteral("at")).toString() > y.value(QStringLiteral("at")).toString();
    });
    QJsonArray newest;
    for (const QJsonObject &o : std::as_const(sorted))
        newest.append(o);
    b.state().insert(kAdv, newest);
    // Employee 3 has the automatic deduction switched off, in line with the advance marked above
    // as deducted by hand. The others have no entry and so count as switched on.
    b.state().insert(kAuto, QJsonObject{{QStringLiteral("3"), false}});
    // Starts behind the closes already recorded, so catchUp bills only the shifts closed after the
    // sample was laid out.
    b.state().insert(kSeen, b.state().value(QStringLiteral("shiftWages")).toArray().size());
}

// The presence of the key decides, not its content. Sums over advances have to ask this first,
// because a cancelled one still holds its "left".
bool live(const QJsonObject &a) { return !a.contains(QStringLiteral("cancelled")); }

// Debt per employee, from the advances.
QJsonObject debts(DemoBackend &b)
{
    // Gathered under the numeric id, then written out under the id as text, since JSON object keys
    // are strings. An employee who owes nothing gets no entry, and looking one up reads as 0.
    QHash<qint64, qint64> sums;
    for (const QJsonValue &v : b.state().value(kAdv).toArray()) {
        const QJsonObject a = v.toObject();
        if (live(a) && num(a.value(QStringLiteral("left"))) > 0)
            sums[num(a.value(QStringLiteral("employeeId")))] += num(a.value(QStringLiteral("left")));
    }
    QJsonObject out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

// The shift close reads the debts from "advances": keep it the advances' sum.
void syncDebts(DemoBackend &b) { b.state().insert(QStringLiteral("advances"), debts(b)); }

// Takes amount off an employee's advances, oldest first, recording how.
void takeOff(DemoBackend &b, qint64 employeeId, qint64 amount, QJsonObject record)
{
    // The list is newest first, so the walk from the end meets the oldest debt first. In the
    // sample, 2 000 from employee 2 takes the 1 000 left on advance 9, then 1 000 of advance 10's
    // 3 000, and does not touch advance 11. This leaves the "advances" sums alone: the caller runs
    // syncDebts afterwards.
    QJsonArray list = b.state().value(kAdv).toArray();
    for (qsizetype i = list.size() - 1; i >= 0 && amount > 0; --i) {
        QJsonObject a = list[i].toObject();
        const qint64 left = num(a.value(QStringLiteral("left")));
        // Cancelled, settled and other people's advances are passed over and use up none of the
        // amount.
        if (!live(a) || left <= 0 || num(a.value(QStringLiteral("employeeId"))) != employeeId)
            continue;
        // An advance gives no more than it has left, so "left" stops at 0 and the rest moves on to
        // the next one.
        const qint64 part = std::min(left, amount);
        amount -= part;
        a.insert(QStringLiteral("left"), left - part);
        QJsonArray history = a.value(QStringLiteral("history")).toArray();
        // Each advance records its own share and not the whole sum; that keeps left = amount -
        // history for each of them. The record is reused, so the amount is overwritten on each
        // round while the other keys stay the same.
        record.insert(QStringLiteral("amount"), part);
        history.append(record);
        a.insert(QStringLiteral("history"), history);
        list[i] = a;
    }
    b.state().insert(kAdv, list);
}

// What a shift close did meanwhile: its wages become a bill to pay, the
// advances it closed come off the debts.
void catchUp(DemoBackend &b)
{
    // A close leaves its wages in "shiftWages", and they are turned into bills here, when wages or
    // advances are next asked for. It depends on new closes being added at the end of that array,
    // since only the count of handled ones is remembered.
    const QJsonArray closed = b.state().value(QStringLiteral("shiftWages")).toArray();
    qsizetype seen = num(b.state().value(kSeen));
    QJsonArray bills = b.state().value(kBills).toArray();
    // The index moves in the loop header, so a close skipped by the continue below still counts as
    // seen and is not looked at again.
    for (; seen < closed.size(); ++seen) {
        const QJsonObject c = closed[seen].toObject();
        const qint64 number = num(c.value(QStringLiteral("shift")));
        QJsonArray list;
        qint64 lineId = number * 10;
        // Employees whose advance has already been put on a line of this shift.
        QList<qint64> held;
        // As the close showed them: the cashier and the operator get the
        // share of the income, the cashier loses the bar's shortage.
        const double pct = c.value(QStringLiteral("pct")).toDouble();
        // Rounded to a whole number: 5 percent of 118 000 is 5 900. The cashier and the operator
        // each get this full share; it is not divided between them.
        const qint64 share = std::llround(double(num(c.value(QStringLiteral("income")))) * pct / 100.0);
        const qint64 shortage = num(c.value(QStringLiteral("shortage")));
        for (const QJsonValue &v : c.value(QStringLiteral("wages")).toArray()) {
            const QJsonObject w = v.toObject();
            const qint64 emp = num(w.value(QStringLiteral("employeeId")));
            const QString role = w.value(QStringLiteral("role")).toString();
            // A person in two roles repeats the advance on each: it is held once.
            const qint64 advance = held.contains(emp) ? 0 : num(w.value(QStringLiteral("advance")));
            held << emp;
            // The wage place decides what else goes on the line: cashier and operator earn the
            // share, the cashier alone bears the shortage, other places get their base and nothing
            // more.
            const bool cashier = role == QLatin1String("cashier");
            const qint64 bonus = cashier || role == QLatin1String("operator") ? share : 0;
            // The Latin-1 copy of the role lives until this statement ends. line() has made its
            // own string from the pointer by then, so the pointer must not be kept for longer.
            QJsonObject l = line(b, ++lineId, emp, role.toLatin1().constData(), num(w.value(QStringLiteral("base"))),
                                 bonus, cashier ? shortage : 0, advance);
            // Replaces the 5 that line() puts in with the rate this shift was really closed at, or
            // 0 where no bonus was earned.
            l.insert(QStringLiteral("percent"), bonus > 0 ? pct : 0);
            if (cashier && shortage > 0)
                l.insert(QStringLiteral("deductionNote"), QStringLiteral("недостача бара"));
            list.append(l);
        }
        // A close that paid no one leaves no bill and nothing to write off.
        if (list.isEmpty())
            continue;
        QJsonObject bl{{QStringLiteral("shiftId"), number},
                       {QStringLiteral("number"), number},
                       {QStringLiteral("kind"), c.value(QStringLiteral("kind"))},
                       {QStringLiteral("list"), list},
                       {QStringLiteral("total"), sumLines(list)}};
        // Left out when the close recorded no opening time. wagesJson and advancesJson test for
        // the key before they copy it.
        if (c.value(QStringLiteral("openedAt")).isString())
            bl.insert(QStringLiteral("openedAt"), c.value(QStringLiteral("openedAt")));
        // Who held a place on the shift, paid by the close or not (a bartender).
        QJsonArray team;
        // The close keeps the places as an object keyed by role, each holding the person; here it
        // becomes an array of employee and role pairs. wagesJson reads it so that a person with no
        // wage line can still be named for a manual one.
        const QJsonObject places = c.value(QStringLiteral("team")).toObject();
        for (auto it = places.begin(); it != places.end(); ++it)
            team.append(QJsonObject{{QStringLiteral("employeeId"), it.value().toObject().value(QStringLiteral("id"))},
                                    {QStringLiteral("role"), it.key()}});
        bl.insert(QStringLiteral("team"), team);
        bills.append(bl);
        // The advances the close took back.
        for (const QJsonValue &v : list) {
            // Runs over the finished lines because each write-off carries its line's id, which the
            // release route needs to undo it. A person in two roles has the advance on one line
            // only, so it is taken off once.
            const QJsonObject l = v.toObject();
            const qint64 held = num(l.value(QStringLiteral("advance")));
            if (held > 0)
                takeOff(b, num(l.value(QStringLiteral("employeeId"))), held,
                        writeOff(held, isoAgo(0), "WAGE", false, nullptr, "", number, c.value(QStringLiteral("kind")).toString(),
                                 num(l.value(QStringLiteral("id")))));
        }
    }
    // takeOff has been storing the advances along the way; the bills and the count are stored here
    // together, so the next call begins after the shifts just billed.
    b.state().insert(kBills, bills);
    b.state().insert(kSeen, qint64(seen));
    // Also runs when there was nothing new; the sums are then simply written again from the
    // advances.
    syncDebts(b);
}

// Empty when no shift is open. The routes use that as their check before paying from the drawer,
// and the JSON builders leave the "drawer" key out in that case.
std::optional<QJsonObject> drawer(DemoBackend &b)
{
    const auto shift = b.store().shift();
    if (!shift)
        return std::nullopt;
    return QJsonObject{{QStringLiteral("number"), shift->number},
                       {QStringLiteral("inCash"), b.store().shiftState().value(QStringLiteral("summary")).toObject().value(QStringLiteral("expectedCash"))}};
}

// Read anew from the shift state on each call, since an expense changes it. The routes call this
// only once drawer() has confirmed an open shift.
qint64 cashInDrawer(DemoBackend &b)
{
    return num(b.store().shiftState().value(QStringLiteral("summary")).toObject().value(QStringLiteral("expectedCash")));
}

// An expense of the running shift; its id, for a later cancel.
qint64 drawerExpense(DemoBackend &b, qint64 amount, const QString &label, const QString &reason, const QJsonObject &me)
{
    QJsonObject st = b.store().shiftState();
    QJsonArray ops = st.value(QStringLiteral("ops")).toArray();
    // The floor for ids: with no operation above 500 the first one made here gets 501. If the
    // highest is already 507, the next is 508, so an id is not used twice within a shift.
    qint64 id = 500;
    for (const QJsonValue &v : ops)
        id = std::max(id, num(v.toObject().value(QStringLiteral("id"))));
    ++id;
    ops.append(QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("type"), QStringLiteral("EXPENSE")},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("amount"), amount},
                           {QStringLiteral("at"), DemoBackend::nowIso()},
                           {QStringLiteral("by"), me.value(QStringLiteral("name"))},
                           {QStringLiteral("reason"), reason},
                           {QStringLiteral("cancelled"), false}});
    st.insert(QStringLiteral("ops"), ops);
    // st is a changed copy, so it has to be put back before recompute() is called; otherwise the
    // new expense would not be in the state the cash is worked out from.
    b.store().setShiftState(st);
    b.store().recompute();
    // The callers keep this as "opId" on the paid bill or the advance. It is the only link back to
    // the expense when the payment is corrected or the advance cancelled.
    return id;
}

// Gives back an expense while its shift runs; false once it closed.
bool undoExpense(DemoBackend &b, qint64 opId, const QString &why)
{
    // Marks the operation as cancelled and keeps it with its reason, so the shift still shows that
    // it took place. One that is already cancelled does not match, so it is not undone twice.
    // Neither caller stops on false: the correction or the cancel goes ahead even if the drawer
    // gets nothing back.
    QJsonObject st = b.store().shiftState();
    QJsonArray ops = st.value(QStringLiteral("ops")).toArray();
    for (qsizetype i = 0; i < ops.size(); ++i) {
        QJsonObject op = ops[i].toObject();
        if (num(op.value(QStringLiteral("id"))) != opId || op.value(QStringLiteral("cancelled")).toBool())
            continue;
        op.insert(QStringLiteral("cancelled"), true);
        op.insert(QStringLiteral("cancelReason"), why);
        ops[i] = op;
        st.insert(QStringLiteral("ops"), ops);
        b.store().setShiftState(st);
        b.store().recompute();
        return true;
    }
    return false;
}

// Stores the uploaded files and returns their ids in the same order, for the bill's "fileIds". An
// empty list gives an empty array.
QJsonArray keepFiles(DemoBackend &b, const QJsonArray &files)
{
    QJsonArray uploads = b.state().value(kUploads).toArray();
    QJsonArray ids;
    for (const QJsonValue &f : files) {
        // The id is 1000 plus the position: the first file gets 1000, the third 1002. Entries must
        // therefore not be removed from the array, or a later upload would take an id already in
        // use.
        const qint64 id = 1000 + uploads.size();
        // Decoded only to look at the first bytes. What is stored is the base64 text as it came. A
        // file that does not begin with the PDF mark is kept as a JPEG.
        const QByteArray bytes = QByteArray::fromBase64(f.toString().toLatin1());
        const bool pdf = bytes.startsWith("%PDF");
        uploads.append(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("b64"), f.toString()},
                                   {QStringLiteral("mime"), pdf ? QStringLiteral("application/pdf") : QStringLiteral("image/jpeg")},
                                   {QStringLiteral("name"), pdf ? S("Квитанция.pdf") : S("Квитанция.jpg")}});
        ids.append(id);
    }
    b.state().insert(kUploads, uploads);
    return ids;
}

// Builds the wages page. It first runs catchUp, so a shift closed a moment ago is already among
// the bills, and a plain read may therefore change the state.
QJsonObject wagesJson(DemoBackend &b, const QJsonObject &me)
{
    catchUp(b);
    const QJsonArray bills = b.state().value(kBills).toArray();
    const QJsonArray paidList = b.state().value(kPaid).toArray();
    // A manual line goes on a bill still to pay, for someone who worked it.
    QList<QJsonObject> byNumber;
    for (const QJsonValue &v : bills) {
        const QJsonObject bl = v.toObject();
        QJsonArray team;
        QList<qint64> listed;
        const auto add = [&](const QJsonValue &id, const QJsonValue &role) {
            // Skips a place that holds no numeric id and a person already added. The bill's lines
            // are read before the close's team, so for someone found in both the role on the wage
            // line wins.
            if (!id.isDouble() || listed.contains(id.toInteger()))
                return;
            listed << id.toInteger();
            team.append(QJsonObject{{QStringLiteral("employeeId"), id}, {QStringLiteral("role"), role}});
        };
        for (const QJsonValue &l : bl.value(QStringLiteral("list")).toArray())
            add(l.toObject().value(QStringLiteral("employeeId")), l.toObject().value(QStringLiteral("role")));
        for (const QJsonValue &h : bl.value(QStringLiteral("team")).toArray())
            add(h.toObject().value(QStringLiteral("employeeId")), h.toObject().value(QStringLiteral("role")));
        QJsonObject s{{QStringLiteral("id"), bl.value(QStringLiteral("shiftId"))},
                      {QStringLiteral("number"), bl.value(QStringLiteral("number"))},
                      {QStringLiteral("kind"), bl.value(QStringLiteral("kind"))},
                      {QStringLiteral("team"), team}};
        if (bl.contains(QStringLiteral("openedAt")))
            s.insert(QStringLiteral("openedAt"), bl.value(QStringLiteral("openedAt")));
        byNumber << s;
    }
    // The bills are kept oldest first, and the shifts go out with the highest number first.
    std::sort(byNumber.begin(), byNumber.end(), [](const QJsonObject &x, const QJsonObject &y) {
        return num(x.value(QStringLiteral("number"))) > num(y.value(QStringLiteral("number")));
    });
    QJsonArray shifts;
    for (const QJsonObject &o : std::as_const(byNumber))
        shifts.append(o);
    QJsonArray staff;
    for (const QJsonValue &v : b.staff()) {
        const QJsonObject e = v.toObject();
        // Includes people who were dismissed or suspended, marked by "active"; the manual route
        // refuses those by the same test. "role" is the wage place and is empty for the top roles.
        staff.append(QJsonObject{{QStringLiteral("id"), e.value(QStringLiteral("id"))},
                                 {QStringLiteral("name"), e.value(QStringLiteral("name"))},
                                 {QStringLiteral("active"), working(e)},
                                 {QStringLiteral("role"), placeOf(e)}});
    }
    // Without the right to pay, the bills and payments go out as empty arrays, so the reply keeps
    // its shape. The shifts and the staff list, which hold no wage sums, are sent either way.
    const bool may = canPay(me);
    QJsonObject out{{QStringLiteral("canPay"), may},
                    {QStringLiteral("bills"), may ? bills : QJsonArray{}},
                    {QStringLiteral("paid"), may ? paidList : QJsonArray{}},
                    {QStringLiteral("shifts"), shifts},
                    {QStringLiteral("staff"), staff}};
    if (const auto d = drawer(b))
        out.insert(QStringLiteral("drawer"), *d);
    return out;
}

// The open shift's team, by employee.
QList<qint64> onShift(DemoBackend &b)
{
    // Stays empty while no shift is open, so no debtor is then marked as on shift.
    QList<qint64> out;
    if (const auto shift = b.store().shift())
        for (const DemoPerson &p : std::as_const(shift->team))
            out << p.id;
    return out;
}

// Builds the advances page: one entry per debtor, summed over that person's open advances, with
// the unpaid wages it could be held from, and the full history beside it.
QJsonObject advancesJson(DemoBackend &b, const QJsonObject &me)
{
    catchUp(b);
    // Who may not manage advances sees none of them, as the wages hide their
    // bills: no one's debts, history or the staff list.
    if (!canAdvance(me))
        return {{QStringLiteral("can"), false},
                {QStringLiteral("open"), QJsonArray{}},
                {QStringLiteral("total"), 0},
                {QStringLiteral("history"), QJsonArray{}},
                {QStringLiteral("staff"), QJsonArray{}}};
    const QJsonArray list = b.state().value(kAdv).toArray();
    // Read once here; a debtor without an entry is shown as switched on.
    const QJsonObject autos = b.state().value(kAuto).toObject();
    const QList<qint64> team = onShift(b);
    // Remembers the order in which debtors were first met, because a QHash keeps none. The
    // longest-standing debt ends up first.
    QList<qint64> order;
    QHash<qint64, QJsonObject> open;
    qint64 total = 0;
    // Oldest first, so "since" is the first advance still owed.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QJsonObject a = list[i].toObject();
        const qint64 left = num(a.value(QStringLiteral("left")));
        if (!live(a) || left <= 0)
            continue;
        const qint64 emp = num(a.value(QStringLiteral("employeeId")));
        total += left;
        // The first advance met for a person is the oldest one still owed; it opens the entry and
        // gives it "since". Count and sum start at 0 because this same advance is added just
        // below.
        if (!open.contains(emp)) {
            order << emp;
            open.insert(emp, QJsonObject{{QStringLiteral("employeeId"), emp},
                                         {QStringLiteral("name"), a.value(QStringLiteral("name"))},
                                         {QStringLiteral("onShift"), team.contains(emp)},
                                         {QStringLiteral("count"), 0},
                                         {QStringLiteral("since"), a.value(QStringLiteral("at"))},
                                         {QStringLiteral("auto"), autos.value(QString::number(emp)).toBool(true)},
                                         {QStringLiteral("left"), 0}});
        }
        // For employee 2 in the sample the three advances give a count of 3 and 5 500 left. No
        // entry is inserted while the reference is held, so it stays valid.
        QJsonObject &o = open[emp];
        o.insert(QStringLiteral("count"), num(o.value(QStringLiteral("count"))) + 1);
        o.insert(QStringLiteral("left"), num(o.value(QStringLiteral("left"))) + left);
    }
    QJsonArray openList;
    for (const qint64 emp : std::as_const(order)) {
        QJsonObject o = open.value(emp);
        QJsonArray wages;
        for (const QJsonValue &bv : b.state().value(kBills).toArray()) {
            const QJsonObject bl = bv.toObject();
            for (const QJsonValue &lv : bl.value(QStringLiteral("list")).toArray()) {
                const QJsonObject l = lv.toObject();
                // A line with nothing left to pay is not offered, because the hold route refuses
                // to take more than the line's total.
                if (num(l.value(QStringLiteral("employeeId"))) != emp || num(l.value(QStringLiteral("total"))) <= 0)
                    continue;
                QJsonObject w{{QStringLiteral("id"), l.value(QStringLiteral("id"))},
                              {QStringLiteral("total"), l.value(QStringLiteral("total"))},
                              {QStringLiteral("number"), bl.value(QStringLiteral("number"))},
                              {QStringLiteral("kind"), bl.value(QStringLiteral("kind"))}};
                if (bl.contains(QStringLiteral("openedAt")))
                    w.insert(QStringLiteral("openedAt"), bl.value(QStringLiteral("openedAt")));
                wages.append(w);
            }
        }
        o.insert(QStringLiteral("wages"), wages);
        openList.append(o);
    }
    QJsonArray staff;
    for (const QJsonValue &v : b.staff()) {
        const QJsonObject e = v.toObject();
        if (!e.value(QStringLiteral("fired")).toBool() && e.value(QStringLiteral("status")).toString().isEmpty())
            staff.append(QJsonObject{{QStringLiteral("id"), e.value(QStringLiteral("id"))},
                                     {QStringLiteral("name"), e.value(QStringLiteral("name"))}});
    }
    // "history" is the whole list with settled and cancelled advances in it, while "open" and
    // "total" cover only what is still owed.
    QJsonObject out{{QStringLiteral("can"), canAdvance(me)},
                    {QStringLiteral("open"), openList},
                    {QStringLiteral("total"), total},
                    {QStringLiteral("history"), list},
                    {QStringLiteral("staff"), staff}};
    if (const auto d = drawer(b))
        out.insert(QStringLiteral("drawer"), *d);
    return out;
}

// Accepts whole numbers from 1 up: 1500 passes; 0, -5, 1500.5 and the text "1500" do not. The
// routes ask this before num() turns the amount into an integer, so a fraction is refused and not
// cut off.
bool wholePositive(const QJsonValue &v) { return v.isDouble() && v.toDouble() >= 1 && v.toDouble() == std::floor(v.toDouble()); }

Reply noPay() { return Reply::error(403, S("Зарплату платит директор или кому он разрешил"), QStringLiteral("FORBIDDEN")); }
Reply noAdvance() { return Reply::error(403, S("Авансами занимается директор или управляющий"), QStringLiteral("FORBIDDEN")); }

// The wallet wages not from the drawer leave: the one named, else by the
// method (cash from the put-aside cash, Kaspi from Kaspi ИП).
QString wageWallet(const QJsonObject &body, const QString &method)
{
    // Used only for money that does not come from the drawer. A wallet that is not text reads as
    // empty here and falls back to the method. fix-kaspi passes BANK itself, so its fallback is
    // the Kaspi wallet.
    const QString named = body.value(QStringLiteral("wallet")).toString();
    if (!named.isEmpty())
        return named;
    return method == QLatin1String("BANK") ? QStringLiteral("kaspi") : QStringLiteral("clubcash");
}

// The club's calendar day, five hours ahead of demoNow(): at 20:30 on that clock it is already
// 01:30 of the next day at the club. The pay route compares the chosen date with this one.
QDate clubDay() { return demo::demoNow().addSecs(5 * 3600).date(); }

} // namespace

// The average per shift, not per person: bill totals, unpaid and paid together, divided by the
// number of bills and cut to a whole number. With nights and days alternating, the six sample
// bills make 143 800 / 6 = 23 966. Gives 0 when there are no bills. It does not run catchUp, so a
// shift not yet billed is not counted.
qint64 demoAverageWage(DemoBackend &b)
{
    qint64 sum = 0, n = 0;
    for (const QString &list : {kBills, kPaid})
        for (const QJsonValue &v : b.state().value(list).toArray()) {
            sum += num(v.toObject().value(QStringLiteral("total")));
            ++n;
        }
    return n > 0 ? sum / n : 0;
}

// Lays out the sample and registers the routes. The handlers hold the back end by reference, so it
// has to outlive them.
void addWagesRoutes(DemoBackend &b)
{
    // The sample has to be in place before the debts are summed from it, and seed itself does not
    // write those sums.
    seed(b);
    syncDebts(b);

    // Both reads run catchUp first, so asking for either page is enough to turn newly closed
    // shifts into bills.
    b.route("GET", QStringLiteral("/api/wages"), [&b](Request &r) { return Reply::ok(wagesJson(b, *r.me)); });
    b.route("GET", QStringLiteral("/api/advances"), [&b](Request &r) { return Reply::ok(advancesJson(b, *r.me)); });

    // Pays one whole bill. The checks come first, then the money moves, and only then is the bill
    // taken over to the paid ones; a refusal on the way returns with the bill still unpaid.
    b.route("POST", QStringLiteral("/api/wages/pay"), [&b](Request &r) {
        if (!canPay(*r.me))
            return noPay();
        // The shift to pay may have closed after the last read, so its bill has to exist before
        // the search.
        catchUp(b);
        const qint64 shiftId = num(r.body.value(QStringLiteral("shiftId")));
        const QString method = r.body.value(QStringLiteral("method")).toString();
        if (method != QLatin1String("DRAWER") && method != QLatin1String("CASH") && method != QLatin1String("BANK"))
            return Reply::error(400, S("Выберите, как оплатили"), QStringLiteral("BAD_METHOD"));
        QJsonArray bills = b.state().value(kBills).toArray();
        qsizetype at = -1;
        for (qsizetype i = 0; i < bills.size(); ++i)
            if (num(bills[i].toObject().value(QStringLiteral("shiftId"))) == shiftId)
                at = i;
        // The bill's absence is what stops a second payment: once paid it is no longer in this
        // array, and a repeated request ends here.
        if (at < 0)
            return Reply::error(409, S("Зарплата за эту смену уже оплачена"), QStringLiteral("PAID"));
        QJsonObject bl = bills[at].toObject();
        const qint64 total = num(bl.value(QStringLiteral("total")));
        const QJsonArray files = r.body.value(QStringLiteral("files")).toArray();
        // Asked for before any money moves. Drawer and cash payments may come without a file.
        if (method == QLatin1String("BANK") && files.isEmpty())
            return Reply::error(400, S("Загрузите квитанцию Kaspi"), QStringLiteral("NO_RECEIPT"));
        // A drawer payment is stored as CASH and told apart from put-aside cash by fromCash. "at"
        // is the moment of the request even when an earlier day was chosen; fix-kaspi later finds
        // the payment by it.
        QJsonObject p{{QStringLiteral("at"), DemoBackend::nowIso()},
                      {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                      {QStringLiteral("method"), method == QLatin1String("BANK") ? QStringLiteral("BANK") : QStringLiteral("CASH")},
                      {QStringLiteral("fromCash"), method == QLatin1String("DRAWER")}};
        if (method == QLatin1String("DRAWER")) {
            const auto d = drawer(b);
            if (!d)
                return Reply::error(409, S("Смена закрыта — выберите другой способ"), QStringLiteral("NO_SHIFT"));
            // The whole bill has to fit in the drawer; a total exactly equal to the cash passes.
            // Checked before the expense is made, as drawerExpense does no check of its own.
            if (total > cashInDrawer(b))
                return Reply::error(400, S("В кассе нет столько наличных: сейчас %1").arg(moneyText(cashInDrawer(b))),
                                    QStringLiteral("OVER_CASH"));
            // The running shift that gave the money, which is not the shift the wages are for.
            p.insert(QStringLiteral("cashShift"), d->value(QStringLiteral("number")));
            p.insert(QStringLiteral("opId"), drawerExpense(b, total, S("Зарплата"),
                                                          S("ЗП за смену №%1").arg(num(bl.value(QStringLiteral("number")))), *r.me));
        } else {
            // The date is needed only here: a drawer payment belongs to the running shift and
            // takes place now.
            const QDate day = QDate::fromString(r.body.value(QStringLiteral("date")).toString(), Qt::ISODate);
            if (!day.isValid())
                return Reply::error(400, S("Укажите, когда выдали"), QStringLiteral("BAD_DATE"));
            if (r.body.value(QStringLiteral("wallet")).isString())
                p.insert(QStringLiteral("wallet"), r.body.value(QStringLiteral("wallet")));
            WalletMove line = WalletMove::paid(wageWallet(r.body, method), total,
                                               S("Зарплата · смена №%1").arg(num(bl.value(QStringLiteral("number")))),
                                               r.me->value(QStringLiteral("name")).toString(), QStringLiteral("wage"));
            // For an earlier day only the wallet's line is moved back, to noon at the club: 12:00
            // less five hours is 07:00 UTC. Noon keeps it well inside the chosen day. For today
            // the line keeps the time it was made with.
            if (day < clubDay())
                line.at = QDateTime(day, QTime(12, 0), Qt::UTC).addSecs(-5 * 3600).toString(Qt::ISODate);
            const DemoStore::Booked booked = b.store().book({line});
            // The wallet may refuse. Nothing has been written to the wage state yet, so returning
            // its text is enough.
            if (!booked.refusal.isEmpty())
                return Reply::error(400, booked.refusal, QStringLiteral("NOT_ENOUGH"));
            if (!booked.ref.isEmpty())
                p.insert(QStringLiteral("ledgerRef"), booked.ref);
        }
        // Kept only after the payment went through, so a refused one leaves no files behind.
        p.insert(QStringLiteral("fileIds"), keepFiles(b, files));
        bl.insert(QStringLiteral("paid"), p);
        bl.insert(QStringLiteral("canFix"), method == QLatin1String("DRAWER"));
        // The bill leaves the unpaid ones and joins the paid ones with both arrays stored in the
        // same request, so it is neither lost nor listed twice. Prepending keeps the latest
        // payment first.
        bills.removeAt(at);
        b.state().insert(kBills, bills);
        QJsonArray paidList = b.state().value(kPaid).toArray();
        paidList.prepend(bl);
        b.state().insert(kPaid, paidList);
        return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });

    b.route("POST", QStringLiteral("/api/wages/manual"), [&b](Request &r) {
        if (!canPay(*r.me))
            return noPay();
        // Run through once() with the request, because a second run would add a second line;
        // unlike a payment, nothing in the state would stop it.
        return b.once(r, [&b, &r] {
            catchUp(b);
            const qint64 shiftId = num(r.body.value(QStringLiteral("shiftId")));
            const qint64 emp = num(r.body.value(QStringLiteral("employeeId")));
            const QString role = r.body.value(QStringLiteral("role")).toString();
            const auto person = b.employee(emp);
            if (!person)
                return Reply::error(400, S("Выберите сотрудника"), QStringLiteral("BAD_EMPLOYEE"));
            // The same test that sets "active" in the staff list, repeated because the person may
            // have been dismissed since the page was loaded.
            if (!working(*person))
                return Reply::error(409, S("Сотрудник уволен или приостановлен"), QStringLiteral("NOT_ACTIVE"));
            if (role != QLatin1String("cashier") && role != QLatin1String("operator") && role != QLatin1String("cleaner")
                && role != QLatin1String("bartender"))
                return Reply::error(400, S("Выберите, кем работал"), QStringLiteral("BAD_ROLE"));
            if (!wholePositive(r.body.value(QStringLiteral("amount"))))
                return Reply::error(400, S("Укажите сумму"), QStringLiteral("BAD_AMOUNT"));
            const qint64 amount = num(r.body.value(QStringLiteral("amount")));
            // Looks among the paid bills first, so a shift already paid gets its own answer and
            // not the "not found" at the end.
            for (const QJsonValue &v : b.state().value(kPaid).toArray())
                if (num(v.toObject().value(QStringLiteral("shiftId"))) == shiftId)
                    return Reply::error(409, S("Зарплата за эту смену уже оплачена"), QStringLiteral("PAID"));
            QJsonArray bills = b.state().value(kBills).toArray();
            for (qsizetype i = 0; i < bills.size(); ++i) {
                QJsonObject bl = bills[i].toObject();
                if (num(bl.value(QStringLiteral("shiftId"))) != shiftId)
                    continue;
                QJsonArray list = bl.value(QStringLiteral("list")).toArray();
                qint64 top = shiftId * 10;
                for (const QJsonValue &l : list)
                    top = std::max(top, num(l.toObject().value(QStringLiteral("id"))));
                // The whole sum goes in as the base, with no bonus, deduction or advance, so the
                // line's total equals the amount entered.
                list.append(line(b, top + 1, emp, role.toLatin1().constData(), amount, 0, 0, 0, true));
                bl.insert(QStringLiteral("list"), list);
                bl.insert(QStringLiteral("total"), sumLines(list));
                bills[i] = bl;
                b.state().insert(kBills, bills);
                return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
            }
            return Reply::error(404, S("Смена не найдена"), QStringLiteral("NOT_FOUND"));
        });
    });

    b.route("POST", QStringLiteral("/api/wages/fix-kaspi"), [&b](Request &r) {
        if (!canPay(*r.me))
            return noPay();
        // Trimmed before it is measured, so blanks alone do not count as a reason.
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        if (reason.size() < 3)
            return Reply::error(400, S("Напишите причину"), QStringLiteral("NO_REASON"));
        QJsonArray paidList = b.state().value(kPaid).toArray();
        for (qsizetype i = 0; i < paidList.size(); ++i) {
            QJsonObject bl = paidList[i].toObject();
            QJsonObject p = bl.value(QStringLiteral("paid")).toObject();
            // The shift and the time of payment both have to match, so the request refers to the
            // very payment the page showed.
            if (num(bl.value(QStringLiteral("shiftId"))) != num(r.body.value(QStringLiteral("shiftId")))
                || p.value(QStringLiteral("at")) != r.body.value(QStringLiteral("at")))
                continue;
            // False for payments that did not come from the drawer and for one already corrected,
            // so a second correction ends here.
            if (!bl.value(QStringLiteral("canFix")).toBool())
                return Reply::error(409, S("Эту выплату исправить нельзя"), QStringLiteral("NOT_FIXABLE"));
            // Paid by Kaspi after all: the wallet gives it, the drawer gets it back.
            const DemoStore::Booked booked = b.store().book(
                {WalletMove::paid(wageWallet(r.body, QStringLiteral("BANK")), num(bl.value(QStringLiteral("total"))),
                                  S("Зарплата · смена №%1").arg(num(bl.value(QStringLiteral("number")))),
                                  r.me->value(QStringLiteral("name")).toString(), QStringLiteral("wage"))});
            // The wallet is asked first because it can refuse. At this point the drawer has not
            // been touched, so a refusal leaves the payment as it was.
            if (!booked.refusal.isEmpty())
                return Reply::error(400, booked.refusal, QStringLiteral("NOT_ENOUGH"));
            if (!booked.ref.isEmpty())
                p.insert(QStringLiteral("ledgerRef"), booked.ref);
            // The drawer gets the money back while its shift runs.
            if (p.contains(QStringLiteral("opId")))
                undoExpense(b, num(p.value(QStringLiteral("opId"))), S("оплачено Kaspi"));
            p.insert(QStringLiteral("method"), QStringLiteral("BANK"));
            p.insert(QStringLiteral("fromCash"), false);
            // The payment no longer belongs to a drawer's shift. "opId" stays in the record, and
            // the cleared canFix keeps it from being used again.
            p.remove(QStringLiteral("cashShift"));
            if (r.body.value(QStringLiteral("wallet")).isString())
                p.insert(QStringLiteral("wallet"), r.body.value(QStringLiteral("wallet")));
            p.insert(QStringLiteral("fixed"), QJsonObject{{QStringLiteral("reason"), reason},
                                                          {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                                                          {QStringLiteral("at"), DemoBackend::nowIso()}});
            bl.insert(QStringLiteral("paid"), p);
            bl.insert(QStringLiteral("canFix"), false);
            paidList[i] = bl;
            b.state().insert(kPaid, paidList);
            return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
        }
        return Reply::error(404, S("Выплата не найдена"), QStringLiteral("NOT_FOUND"));
    });

    b.route("POST", QStringLiteral("/api/advances/release"), [&b](Request &r) {
        if (!canPay(*r.me) && !canAdvance(*r.me))
            return noAdvance();
        // Only the line's id is sent; the shift is found from it, as line ids are built from the
        // shift's number.
        const qint64 wageId = num(r.body.value(QStringLiteral("wageId")));
        QJsonArray bills = b.state().value(kBills).toArray();
        for (qsizetype i = 0; i < bills.size(); ++i) {
            QJsonObject bl = bills[i].toObject();
            QJsonArray list = bl.value(QStringLiteral("list")).toArray();
            for (qsizetype j = 0; j < list.size(); ++j) {
                QJsonObject l = list[j].toObject();
                if (num(l.value(QStringLiteral("id"))) != wageId)
                    continue;
                const qint64 held = num(l.value(QStringLiteral("advance")));
                if (held <= 0)
                    return Reply::error(409, S("Аванс из этой зарплаты не удерживается"), QStringLiteral("NO_ADVANCE"));
                // The hold is lifted as a whole, not in part. The sample's day cashier goes from
                // 10 900 to 13 900, and the bill's total has to be worked out again after the
                // line.
                l.insert(QStringLiteral("advance"), 0);
                l.insert(QStringLiteral("total"), num(l.value(QStringLiteral("total"))) + held);
                list[j] = l;
                bl.insert(QStringLiteral("list"), list);
                bl.insert(QStringLiteral("total"), sumLines(list));
                bills[i] = bl;
                b.state().insert(kBills, bills);
                // The write-offs made from this line go back to the debt.
                QJsonArray advs = b.state().value(kAdv).toArray();
                // One hold may have been spread by takeOff over several advances, so all of them
                // are searched. In the sample, advance 7 goes from 10 000 back to 13 000 left.
                for (qsizetype k = 0; k < advs.size(); ++k) {
                    QJsonObject a = advs[k].toObject();
                    QJsonArray history, kept;
                    qint64 back = 0;
                    for (const QJsonValue &h : a.value(QStringLiteral("history")).toArray()) {
                        if (num(h.toObject().value(QStringLiteral("wageId"))) == wageId)
                            back += num(h.toObject().value(QStringLiteral("amount")));
                        else
                            kept.append(h);
                    }
                    if (back == 0)
                        continue;
                    // Dropping the entries and raising "left" by their sum go together. An advance
                    // with no other write-offs then has its full amount left and can be cancelled
                    // again.
                    a.insert(QStringLiteral("history"), kept);
                    a.insert(QStringLiteral("left"), num(a.value(QStringLiteral("left"))) + back);
                    advs[k] = a;
                }
                b.state().insert(kAdv, advs);
                syncDebts(b);
                return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
            }
        }
        // Only unpaid bills are searched, so a line that was already paid out is answered in this
        // way too.
        return Reply::error(404, S("Строка зарплаты не найдена"), QStringLiteral("NOT_FOUND"));
    });

    // Gives an advance. The money is taken from the drawer or a wallet first, and the advance is
    // written only if that succeeded.
    b.route("POST", QStringLiteral("/api/advances"), [&b](Request &r) {
        if (!canAdvance(*r.me))
            return noAdvance();
        // Run through once() because each run would hand out the money again.
        return b.once(r, [&b, &r] {
            const qint64 emp = num(r.body.value(QStringLiteral("employeeId")));
            const QString method = r.body.value(QStringLiteral("method")).toString();
            if (!b.employee(emp))
                return Reply::error(400, S("Выберите сотрудника"), QStringLiteral("BAD_EMPLOYEE"));
            if (!wholePositive(r.body.value(QStringLiteral("amount"))))
                return Reply::error(400, S("Укажите сумму"), QStringLiteral("BAD_AMOUNT"));
            if (method != QLatin1String("DRAWER") && method != QLatin1String("CASH") && method != QLatin1String("BANK"))
                return Reply::error(400, S("Выберите, откуда"), QStringLiteral("BAD_METHOD"));
            const qint64 amount = num(r.body.value(QStringLiteral("amount")));
            QJsonArray list = b.state().value(kAdv).toArray();
            // One above the highest id in the list. Cancelled advances stay in the list, so their
            // ids are not given out again; the sample's highest is 11, and the next is 12.
            qint64 id = 0;
            for (const QJsonValue &v : list)
                id = std::max(id, num(v.toObject().value(QStringLiteral("id"))));
            QJsonObject a{{QStringLiteral("id"), id + 1},
                          {QStringLiteral("employeeId"), emp},
                          {QStringLiteral("name"), nameOf(b, emp)},
                          {QStringLiteral("amount"), amount},
                          {QStringLiteral("at"), DemoBackend::nowIso()},
                          {QStringLiteral("method"), method},
                          {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                          {QStringLiteral("note"), r.body.value(QStringLiteral("note")).toString().trimmed()},
                          {QStringLiteral("left"), amount},
                          {QStringLiteral("history"), QJsonArray{}}};
            if (method == QLatin1String("DRAWER")) {
                if (!drawer(b))
                    return Reply::error(409, S("Смена закрыта — выберите другой способ"), QStringLiteral("NO_SHIFT"));
                // As with wages, the limit is checked before the expense is made, and the exact
                // amount in the drawer may be given.
                if (amount > cashInDrawer(b))
                    return Reply::error(400, S("В кассе нет столько наличных: сейчас %1").arg(moneyText(cashInDrawer(b))),
                                        QStringLiteral("OVER_CASH"));
                // The expense's id stays on the advance, so cancelling it can return the money to
                // the drawer.
                a.insert(QStringLiteral("opId"), drawerExpense(b, amount, S("Аванс"), S("Аванс: ") + nameOf(b, emp), *r.me));
            } else {
                const DemoStore::Booked booked = b.store().book(
                    {WalletMove::paid(wageWallet(r.body, method), amount, S("Аванс: ") + nameOf(b, emp),
                                      r.me->value(QStringLiteral("name")).toString(), QStringLiteral("wage"))});
                if (!booked.refusal.isEmpty())
                    return Reply::error(400, booked.refusal, QStringLiteral("NOT_ENOUGH"));
                // The wallet's counterpart of "opId": cancelling the advance cancels the moves
                // booked under this reference.
                if (!booked.ref.isEmpty())
                    a.insert(QStringLiteral("ledgerRef"), booked.ref);
            }
            // Put at the front to keep the list newest first, which takeOff relies on to settle
            // the oldest debt first.
            list.prepend(a);
            b.state().insert(kAdv, list);
            syncDebts(b);
            return Reply::ok(a);
        });
    });

    // Writes off part or all of a debt by hand, either from an unpaid wage line or as money
    // returned.
    b.route("POST", QStringLiteral("/api/advances/hold"), [&b](Request &r) {
        if (!canAdvance(*r.me))
            return noAdvance();
        const qint64 emp = num(r.body.value(QStringLiteral("employeeId")));
        const QString how = r.body.value(QStringLiteral("how")).toString();
        if (!wholePositive(r.body.value(QStringLiteral("amount"))))
            return Reply::error(400, S("Укажите сумму"), QStringLiteral("BAD_AMOUNT"));
        const qint64 amount = num(r.body.value(QStringLiteral("amount")));
        // Reads as 0 for someone with no debt, so any amount is then refused. The limit also
        // guarantees that takeOff finds enough open advances to use up the whole amount.
        const qint64 owed = num(debts(b).value(QString::number(emp)));
        if (amount > owed)
            return Reply::error(400, S("Больше %1 списать нельзя").arg(moneyText(owed)), QStringLiteral("OVER_DEBT"));
        // Carries no amount: takeOff fills in the share taken from each advance.
        QJsonObject record{{QStringLiteral("at"), DemoBackend::nowIso()},
                           {QStringLiteral("how"), how},
                           {QStringLiteral("manual"), true},
                           {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                           {QStringLiteral("note"), r.body.value(QStringLiteral("note")).toString().trimmed()}};
        if (how == QLatin1String("WAGE")) {
            const qint64 wageId = num(r.body.value(QStringLiteral("wageId")));
            QJsonArray bills = b.state().value(kBills).toArray();
            bool found = false;
            for (qsizetype i = 0; i < bills.size() && !found; ++i) {
                QJsonObject bl = bills[i].toObject();
                QJsonArray list = bl.value(QStringLiteral("list")).toArray();
                for (qsizetype j = 0; j < list.size(); ++j) {
                    QJsonObject l = list[j].toObject();
                    // The line has to be this employee's own, so a debt cannot be held from
                    // someone else's wage.
                    if (num(l.value(QStringLiteral("id"))) != wageId || num(l.value(QStringLiteral("employeeId"))) != emp)
                        continue;
                    // Keeps the line from going below zero. The bills are still unchanged at this
                    // point, so returning leaves nothing to undo.
                    if (amount > num(l.value(QStringLiteral("total"))))
                        return Reply::error(400, S("Больше %1 списать нельзя").arg(moneyText(num(l.value(QStringLiteral("total"))))),
                                            QStringLiteral("OVER_WAGE"));
                    // Adds to what is already held, so a line can be held from more than once.
                    // Holding 3 000 from a line of 13 900 leaves 10 900 to pay.
                    l.insert(QStringLiteral("advance"), num(l.value(QStringLiteral("advance"))) + amount);
                    l.insert(QStringLiteral("total"), num(l.value(QStringLiteral("total"))) - amount);
                    list[j] = l;
                    bl.insert(QStringLiteral("list"), list);
                    bl.insert(QStringLiteral("total"), sumLines(list));
                    bills[i] = bl;
                    // These three tie the write-off to the bill and its line, so the release route
                    // can undo it later.
                    record.insert(QStringLiteral("number"), bl.value(QStringLiteral("number")));
                    record.insert(QStringLiteral("kind"), bl.value(QStringLiteral("kind")));
                    record.insert(QStringLiteral("wageId"), wageId);
                    found = true;
                    break;
                }
            }
            // The bill may have been paid since the page was loaded; its lines are then no longer
            // here, and the debt stays as it was.
            if (!found)
                return Reply::error(409, S("Этой зарплаты уже нет среди неоплаченных"), QStringLiteral("NO_WAGE"));
            b.state().insert(kBills, bills);
        } else if (how != QLatin1String("RETURNED")) {
            // RETURNED needs no bill, so its record has no shift or wage id. Any other word is
            // refused before the debt is touched.
            return Reply::error(400, S("Выберите, как списать"), QStringLiteral("BAD_HOW"));
        }
        takeOff(b, emp, amount, record);
        syncDebts(b);
        // Summed again after the write-off; a debt paid in full has no entry and reads as 0.
        return Reply::ok(QJsonObject{{QStringLiteral("left"), num(debts(b).value(QString::number(emp)))}});
    });

    b.route("POST", QStringLiteral("/api/advances/auto"), [&b](Request &r) {
        if (!canAdvance(*r.me))
            return noAdvance();
        QJsonObject autos = b.state().value(kAuto).toObject();
        // Stored under the id as text, the form in which advancesJson looks it up. A request
        // without the flag switches the deduction on.
        autos.insert(QString::number(num(r.body.value(QStringLiteral("employeeId")))),
                     r.body.value(QStringLiteral("auto")).toBool(true));
        b.state().insert(kAuto, autos);
        return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });

    b.route("POST", QStringLiteral("/api/advances/:id/cancel"), [&b](Request &r) {
        if (!canAdvance(*r.me))
            return noAdvance();
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        if (reason.size() < 3)
            return Reply::error(400, S("Напишите причину"), QStringLiteral("NO_REASON"));
        QJsonArray list = b.state().value(kAdv).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject a = list[i].toObject();
            // The id in the path is text, so the advance's number is turned into text for the
            // comparison.
            if (QString::number(num(a.value(QStringLiteral("id")))) != r.param(0))
                continue;
            // Only an untouched advance can be cancelled: after any write-off "left" is below
            // "amount", and giving the full sum back would count that part twice. Releasing a held
            // wage can make the two equal again. An advance already cancelled is refused here too.
            if (!live(a) || num(a.value(QStringLiteral("left"))) != num(a.value(QStringLiteral("amount"))))
                return Reply::error(409, S("С аванса уже списывали — отменить нельзя"), QStringLiteral("NOT_CANCELLABLE"));
            if (a.contains(QStringLiteral("opId")))
                undoExpense(b, num(a.value(QStringLiteral("opId"))), S("аванс отменён"));
            // A wallet advance has its moves cancelled by the stored reference, where a drawer one
            // has its expense undone above.
            b.store().cancelMoves(a.value(QStringLiteral("ledgerRef")).toString(), reason);
            // The advance stays in the list with who, when and why. This key makes live() false,
            // which takes it out of the debts although "left" is unchanged, so syncDebts has to
            // follow.
            a.insert(QStringLiteral("cancelled"), QJsonObject{{QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                                                              {QStringLiteral("at"), DemoBackend::nowIso()},
                                                              {QStringLiteral("reason"), reason}});
            list[i] = a;
            b.state().insert(kAdv, list);
            syncDebts(b);
            return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
        }
        return Reply::error(404, S("Аванс не найден"), QStringLiteral("NOT_FOUND"));
    });
}
