// The sample club's monthly payments: ten reminders that, counted from the
// club's today and the payments recorded, stand in every state (overdue,
// urgent, due, soon, upcoming, paid, paid awaiting a receipt, paused, a
// variable bill, a month paid in part), month documents, a one-off expense
// awaiting its receipt and three months of payments before this one.
//
// Nothing of a reminder's state is stored: every read counts it from the
// stored terms and payments, so paying, cancelling and attaching move the
// reminders as the back end would. Paying is booked once per clientId; the
// reminder writes are stateful; everything needs finance:monthly_payments.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <functional>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

// Derives what a club owes each month from two stored lists, reminders with their terms and
// payments with the month they pay for, kept as one JSON object in the backend's state. statusOf
// turns one reminder and the payments into a state, reminderShown adds sums and averages, and the
// page's answer and the dues for other screens build on those. Writes read a copy of the object,
// change it and put it back with keep, so a copy must be read after any other write to that
// object. addPaymentsRoutes seeds the sample and has to run before the rest has data to show.
const QString kMonthly = QStringLiteral("monthly");
const QString kUploads = QStringLiteral("uploads");
const QString kRight = QStringLiteral("finance:monthly_payments");
const QString kBy = S("Айдар Сеитов");

// The club's clock is five hours ahead of demoNow: from 19:00 there, the club is already in the
// next day, and at a month's end in the next month.
QDate clubToday() { return demo::demoNow().addSecs(5 * 3600).date(); }
// Months are text like 2025-03, which sorts in calendar order; statusOf relies on this when it
// compares months with >=.
QString monthOf(QDate d) { return d.toString(QStringLiteral("yyyy-MM")); }
// Gives an invalid date for text that is not a month, such as 2025-13. The routes use that as
// their check of a period.
QDate firstOf(const QString &month) { return QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate); }
// Goes through real dates, so years roll over: 2025-01 shifted by -1 is 2024-12.
QString shiftMonth(const QString &month, int n) { return monthOf(firstOf(month).addMonths(n)); }
QString iso(QDate d) { return d.toString(Qt::ISODate); }

// The days in which a bill may be paid, both ends included: it is due on from already, and overdue
// only on the day after due.
struct Window {
    QDate from, due;
};
Window windowOf(const QJsonObject &r, const QString &month)
{
    const QDate first = firstOf(month);
    const int L = first.daysInMonth();
    const int day = int(num(r.value(QStringLiteral("day"))));
    // A start later than the end is pulled back to it, so from never falls after due.
    const int from = std::min<int>(int(num(r.value(QStringLiteral("dayFrom")))), day);
    // Days are held to the month's length. For a window of 29 to 31, a February of 28 days gives
    // the 28th for both ends, where plain date arithmetic would slip into March.
    return {first.addDays(std::clamp(from, 1, L) - 1), first.addDays(std::clamp(day, 1, L) - 1)};
}

// Returns a copy; edits count only once keep stores them, and keep replaces the whole object,
// including anything changed since the copy was read.
QJsonObject monthly(DemoBackend &b) { return b.state().value(kMonthly).toObject(); }
void keep(DemoBackend &b, const QJsonObject &m) { b.state().insert(kMonthly, m); }

// A cancelled payment stays in the list with an object holding the reason; null or a missing key
// means the payment counts.
bool live(const QJsonObject &p) { return !p.value(QStringLiteral("cancelled")).isObject(); }
// Ids are compared as text, so a number and its written form match.
QString remOf(const QJsonObject &p) { return idText(p.value(QStringLiteral("reminderId"))); }

// The live payments of a reminder for a month.
QList<QJsonObject> paysOf(const QJsonArray &pays, const QString &id, const QString &month)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : pays) {
        const QJsonObject p = v.toObject();
        // One-off expenses have a null reminderId and belong to no reminder, so they are left out
        // before the ids are compared.
        if (live(p) && !p.value(QStringLiteral("reminderId")).isNull() && remOf(p) == id
            && p.value(QStringLiteral("period")).toString() == month)
            out << p;
    }
    return out;
}

// A single payment not marked partial closes the month. Amounts are not compared: partial payments
// leave it open even when they add up to the full price.
bool closedFor(const QJsonArray &pays, const QString &id, const QString &month)
{
    for (const QJsonObject &p : paysOf(pays, id, month))
        if (!p.value(QStringLiteral("partial")).toBool())
            return true;
    return false;
}

qint64 sumOf(const QList<QJsonObject> &pays)
{
    qint64 sum = 0;
    for (const QJsonObject &p : pays)
        sum += num(p.value(QStringLiteral("amount")));
    return sum;
}

// needsReceipt stays set for good; attaching a file is what ends the wait, and cancelling ends it
// too.
bool waitsForReceipt(const QJsonObject &p)
{
    return live(p) && p.value(QStringLiteral("needsReceipt")).toBool()
           && p.value(QStringLiteral("fileIds")).toArray().isEmpty();
}

QString winText(const QJsonObject &r)
{
    const qint64 from = num(r.value(QStringLiteral("dayFrom"))), day = num(r.value(QStringLiteral("day")));
    // A one-day window reads as a deadline, "up to the day", rather than a range from a day to
    // itself.
    if (from >= day)
        return S("до %1 числа").arg(day);
    return S("с %1 по %2 число").arg(from).arg(day);
}

// The order of the tests is the rule: paused, last month unpaid, this month unpaid, next month
// near, and at last paid. Moving a test changes what the page shows; an unpaid last month, for
// example, hides this month's own state until it is closed.
QJsonObject statusOf(const QJsonObject &r, const QJsonArray &pays, QDate today)
{
    const QString id = idText(r.value(QStringLiteral("id")));
    const QString M = monthOf(today);
    const QString created = r.value(QStringLiteral("createdPeriod")).toString();
    // The dates come from the period passed in, so a state about last or next month carries that
    // month's window.
    const auto base = [&](const char *state, const QString &period) {
        const Window w = windowOf(r, period);
        return QJsonObject{{QStringLiteral("state"), QLatin1String(state)},
                           {QStringLiteral("period"), period},
                           {QStringLiteral("from"), iso(w.from)},
                           {QStringLiteral("due"), iso(w.due)}};
    };
    // Missing "active" counts as active. A paused reminder shows no debt, even with last month
    // unpaid.
    if (!r.value(QStringLiteral("active")).toBool(true))
        return base("paused", M);
    const QString P = shiftMonth(M, -1);
    // Looks back one month only, and not before createdPeriod, or a reminder added today would be
    // overdue at once for a month it did not exist in.
    if (P >= created && !closedFor(pays, id, P)) {
        QJsonObject s = base("overdue", P);
        // Counted from the end of the window: due on 28 March and seen on 10 April gives 13 days.
        s.insert(QStringLiteral("days"), windowOf(r, P).due.daysTo(today));
        return s;
    }
    if (!closedFor(pays, id, M)) {
        const Window w = windowOf(r, M);
        if (today > w.due) {
            QJsonObject s = base("overdue", M);
            s.insert(QStringLiteral("days"), w.due.daysTo(today));
            return s;
        }
        if (today >= w.from) {
            const qint64 left = today.daysTo(w.due);
            QJsonObject s = base("due", M);
            s.insert(QStringLiteral("days"), left);
            // Urgent from three days before the end up to the last day itself: due on the 12th, it
            // starts on the 9th with 3 left, while the 8th has 4 left and is plain due.
            if (left <= 3)
                s.insert(QStringLiteral("urgent"), true), s.insert(QStringLiteral("left"), left);
            return s;
        }
        // Up to seven days before the window opens is soon, and eight or more is upcoming.
        QJsonObject s = base(today.daysTo(w.from) <= 7 ? "soon" : "upcoming", M);
        s.insert(QStringLiteral("days"), today.daysTo(w.from));
        return s;
    }
    // With this month closed, the next one takes over in the last seven days before its window
    // opens. The status period is then next month, which callers must allow for.
    const QString N = shiftMonth(M, 1);
    const Window next = windowOf(r, N);
    if (today.daysTo(next.from) <= 7) {
        QJsonObject s = base("soon", N);
        s.insert(QStringLiteral("days"), today.daysTo(next.from));
        return s;
    }
    QJsonObject s = base("paid", M);
    const QList<QJsonObject> paid = paysOf(pays, id, M);
    QString date;
    // ISO dates compare correctly as text, so the greatest is the latest.
    for (const QJsonObject &p : paid)
        date = std::max(date, p.value(QStringLiteral("date")).toString());
    // Payments for the month are merged into one: amounts added, records counted in parts, and the
    // method taken from the last in list order, which need not be the one with the latest date.
    s.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("amount"), sumOf(paid)},
                                                    {QStringLiteral("date"), date},
                                                    {QStringLiteral("period"), M},
                                                    {QStringLiteral("parts"), qint64(paid.size())},
                                                    {QStringLiteral("method"), paid.isEmpty() ? QJsonValue() : paid.last().value(QStringLiteral("method"))}});
    return s;
}

// Sort order of the alerts, lower first: overdue, urgent, due, soon. Urgent is a flag on a due
// status, not a state of its own, so it has to be tested before the state.
int rankOf(const QJsonObject &s)
{
    if (s.value(QStringLiteral("urgent")).toBool())
        return 1;
    const QString state = s.value(QStringLiteral("state")).toString();
    return state == QLatin1String("overdue") ? 0 : state == QLatin1String("due") ? 2 : state == QLatin1String("soon") ? 3 : 9;
}

QJsonObject reminderShown(const QJsonObject &r, const QJsonArray &pays, QDate today)
{
    const QString id = idText(r.value(QStringLiteral("id")));
    const QJsonObject status = statusOf(r, pays, today);
    const QString period = status.value(QStringLiteral("period")).toString();
    // Months closed before the status period, newest first.
    QList<qint64> totals;
    // Goes back at most twelve months and stops at three closed ones. Months left open or paid
    // just in part are passed over, so they don't pull the average down.
    for (int n = 1; n <= 12 && totals.size() < 3; ++n) {
        const QString month = shiftMonth(period, -n);
        if (closedFor(pays, id, month))
            totals << sumOf(paysOf(pays, id, month));
    }
    const qint64 amount = num(r.value(QStringLiteral("amount")));
    const bool variable = r.value(QStringLiteral("variable")).toBool();
    qint64 avg = 0;
    for (qint64 t : totals)
        avg += t;
    avg = totals.isEmpty() ? 0 : avg / totals.size();
    // The expected price: a fixed amount if set, else for a variable bill the average, else the
    // newest closed total, or the stored amount when there is no history. Three closed months of
    // 38400, 41200 and 36900 give 116500 / 3, cut to 38833.
    const qint64 usual = amount > 0 && !variable ? amount : variable && avg > 0 ? avg : totals.isEmpty() ? amount : totals.first();
    QJsonArray pending;
    for (const QJsonValue &v : pays) {
        const QJsonObject p = v.toObject();
        if (!p.value(QStringLiteral("reminderId")).isNull() && remOf(p) == id && waitsForReceipt(p))
            pending.append(p.value(QStringLiteral("id")));
    }
    // For a paid month the sum stands in status.payment, so partial shows 0 there and the same
    // money does not appear twice.
    const bool open = status.value(QStringLiteral("state")).toString() != QLatin1String("paid");
    QJsonObject out = r;
    out.insert(QStringLiteral("usual"), usual);
    out.insert(QStringLiteral("partial"),
               QJsonObject{{QStringLiteral("sum"), open ? sumOf(paysOf(pays, id, period)) : 0}});
    // Only variable bills get averages; a fixed one has null here.
    out.insert(QStringLiteral("stats"), variable ? QJsonValue(QJsonObject{{QStringLiteral("count"), qint64(totals.size())},
                                                                         {QStringLiteral("avg"), avg},
                                                                         {QStringLiteral("last"), totals.isEmpty() ? 0 : totals.first()}})
                                                 : QJsonValue());
    out.insert(QStringLiteral("last"), totals.isEmpty() ? QJsonValue() : QJsonValue(totals.first()));
    out.insert(QStringLiteral("win"), winText(r));
    out.insert(QStringLiteral("pending"), pending);
    out.insert(QStringLiteral("status"), status);
    return out;
}

QJsonObject answer(DemoBackend &b)
{
    const QJsonObject m = monthly(b);
    const QJsonArray pays = m.value(QStringLiteral("payments")).toArray();
    const QDate today = clubToday();
    const QString M = monthOf(today);
    QJsonArray reminders;
    QList<QJsonObject> alerting;
    for (const QJsonValue &v : m.value(QStringLiteral("reminders")).toArray()) {
        const QJsonObject r = reminderShown(v.toObject(), pays, today);
        reminders.append(r);
        const QString state = r.value(QStringLiteral("status")).toObject().value(QStringLiteral("state")).toString();
        // Paused, paid and upcoming reminders ask for nothing yet and stay out of the alerts.
        if (state == QLatin1String("overdue") || state == QLatin1String("due") || state == QLatin1String("soon"))
            alerting << r;
    }
    // By rank, then by earlier due date. The sort is stable, so reminders equal in both keep the
    // order of the list.
    std::stable_sort(alerting.begin(), alerting.end(), [](const QJsonObject &a, const QJsonObject &c) {
        const QJsonObject sa = a.value(QStringLiteral("status")).toObject(), sc = c.value(QStringLiteral("status")).toObject();
        const int ra = rankOf(sa), rc = rankOf(sc);
        return ra != rc ? ra < rc : sa.value(QStringLiteral("due")).toString() < sc.value(QStringLiteral("due")).toString();
    });
    QJsonArray alerts;
    for (const QJsonObject &r : alerting)
        alerts.append(r.value(QStringLiteral("id")));
    QJsonArray shownPays, oneOffPending;
    qint64 paidMonth = 0, paidCount = 0;
    for (const QJsonValue &v : pays) {
        QJsonObject p = v.toObject();
        // The month's payments as its history lists them: those for it.
        if (live(p) && p.value(QStringLiteral("period")).toString() == M)
            paidMonth += num(p.value(QStringLiteral("amount"))), ++paidCount;
        // One-offs have no reminder to carry their pending list, so those waiting for a receipt
        // are gathered here.
        if (p.value(QStringLiteral("reminderId")).isNull() && waitsForReceipt(p))
            oneOffPending.append(p.value(QStringLiteral("id")));
        // Removed from the copy sent out; the page gets the same knowledge from the pending lists,
        // already worked out.
        p.remove(QStringLiteral("needsReceipt"));
        shownPays.append(p);
    }
    // The keys under "ways" come back in a payment's parts, where methodOf and walletOfWay read
    // them; a new way must be added in all three places.
    return {{QStringLiteral("today"), iso(today)},
            {QStringLiteral("reminders"), reminders},
            {QStringLiteral("payments"), shownPays},
            {QStringLiteral("stats"), QJsonObject{{QStringLiteral("paidMonth"), paidMonth}, {QStringLiteral("paidCount"), paidCount}}},
            {QStringLiteral("oneOffPending"), oneOffPending},
            {QStringLiteral("categories"), QJsonArray{S("Аренда"), S("Интернет"), S("Коммунальные"), S("Охрана"),
                                                      S("Подписки"), S("Прочее")}},
            {QStringLiteral("ways"), QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("cash")},
                                                            {QStringLiteral("label"), S("Наличные")}},
                                                QJsonObject{{QStringLiteral("key"), QStringLiteral("kaspi")},
                                                            {QStringLiteral("label"), S("Kaspi")}},
                                                QJsonObject{{QStringLiteral("key"), QStringLiteral("outside")},
                                                            {QStringLiteral("label"), S("Оплата извне")}}}},
            {QStringLiteral("alerts"), alerts}};
}

// ---- the sample ----

struct Sample {
    // The calendar day, used to place the windows. It can run one day ahead of booksToday at
    // night.
    QDate today;
    QDate booksToday; // the business day: at night, the evening's
    QString M;
    QJsonArray reminders;
    QJsonArray pays;
    // Raised before use, so the first sample payment is 501.
    qint64 nextPay = 500;

    // A window offset from today, kept inside one month; true when it lies
    // in the next month (this month is then paid already).
    bool place(QJsonObject &r, int fromOff, int toOff)
    {
        QDate f = today.addDays(fromOff), d = today.addDays(toOff);
        const QDate first = firstOf(M);
        bool next = false;
        // A start before this month is moved to the 1st, since the reminder stores day numbers
        // that must belong to one month.
        if (f < first)
            f = first;
        // The start decides the month. On the 30th of a 30-day month, offsets 3 and 5 give days 3
        // to 5 and true. On the 29th, offsets -3 and 2 give the 26th and a cut end on the 30th,
        // and false.
        if (monthOf(f) != M) {
            next = true;
        } else if (monthOf(d) != M) {
            d = first.addDays(first.daysInMonth() - 1);
        }
        r.insert(QStringLiteral("dayFrom"), f.day());
        r.insert(QStringLiteral("day"), d.day());
        return next;
    }

    // Returns a copy of the reminder just appended. The caller changes it, for instance with
    // place, and hands it back through set.
    QJsonObject add(const char *id, const char *title, const char *category, qint64 amount, bool variable = false)
    {
        reminders.append(QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                                     {QStringLiteral("title"), S(title)},
                                     {QStringLiteral("category"), S(category)},
                                     {QStringLiteral("amount"), amount},
                                     {QStringLiteral("variable"), variable},
                                     {QStringLiteral("active"), true},
                                     {QStringLiteral("createdPeriod"), shiftMonth(M, -4)},
                                     {QStringLiteral("docs"), QJsonArray{}}});
        return reminders.last().toObject();
    }
    // Replaces the last reminder in the list, so it must be called before the next add, or it
    // overwrites the wrong one.
    void set(const QJsonObject &r) { reminders.replace(reminders.size() - 1, r); }

    QJsonObject pay(const QJsonValue &reminderId, const QString &title, qint64 amount, QDate date, const QString &period,
                    const char *method, bool partial = false, QJsonArray files = {}, bool needsReceipt = false)
    {
        // cancelled is an explicit null, which live reads as still counting.
        QJsonObject p{{QStringLiteral("id"), ++nextPay},
                      {QStringLiteral("reminderId"), reminderId},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("amount"), amount},
                      {QStringLiteral("date"), iso(std::min(date, booksToday))},
                      {QStringLiteral("period"), period},
                      {QStringLiteral("method"), QLatin1String(method)},
                      {QStringLiteral("partial"), partial},
                      {QStringLiteral("cancelled"), QJsonValue()},
                      {QStringLiteral("fileIds"), files},
                      {QStringLiteral("by"), kBy},
                      {QStringLiteral("comment"), QJsonValue()},
                      {QStringLiteral("needsReceipt"), needsReceipt}};
        pays.append(p);
        return p;
    }

    // Three months before this one paid in full, on the window's last day.
    void history(const QJsonObject &r, const QList<qint64> &amounts, int skipLast = 0)
    {
        static const char *methods[] = {"CASH", "BANK", "OUTSIDE"};
        // From the oldest month to the newest; skipLast leaves out the latest ones. A skipLast of
        // 1 pays three and two months ago and leaves last month open.
        for (int n = 3; n >= 1 + skipLast; --n) {
            const QString month = shiftMonth(M, -n);
            // Amounts run oldest first, and a list that is too short repeats its last value, so
            // one number serves all months. The list must not be empty.
            const qint64 amount = amounts.value(3 - n, amounts.last());
            // Three months ago was paid by CASH, two ago by OUTSIDE and last month by BANK; the
            // BANK one carries file 1 as its receipt.
            const char *method = methods[n % 3];
            pay(r.value(QStringLiteral("id")), r.value(QStringLiteral("title")).toString(), amount,
                windowOf(r, month).due, month, method, false,
                QLatin1String(method) == QLatin1String("BANK") ? QJsonArray{1} : QJsonArray{});
        }
    }
};

QJsonObject sampleMonthly(const QDate &booksToday)
{
    Sample s;
    s.today = clubToday();
    s.booksToday = booksToday;
    s.M = monthOf(s.today);
    const QDate T = s.today;
    const QString M = s.M;
    const QString prev = shiftMonth(M, -1);

    // Rent: the last days of its window — urgent.
    QJsonObject rent = s.add("rent", "Аренда помещения", "Аренда", 450000);
    const bool rentNext = s.place(rent, -3, 2);
    s.set(rent);
    // history reads the window from the reminder passed in, so the days must be placed first.
    s.history(rent, {450000});
    if (rentNext)
        s.pay(rent.value(QStringLiteral("id")), rent.value(QStringLiteral("title")).toString(), 450000, T, M, "BANK", false, {1});
    // A duplicate two months back, cancelled.
    QJsonObject dup = s.pay(rent.value(QStringLiteral("id")), rent.value(QStringLiteral("title")).toString(), 450000,
                            windowOf(rent, shiftMonth(M, -2)).due, shiftMonth(M, -2), "BANK", false, {});
    // The record stays but live() no longer counts it, so the month's total remains 450000 and not
    // 900000.
    dup.insert(QStringLiteral("cancelled"), QJsonObject{{QStringLiteral("reason"), S("внесли дважды")}});
    // pay has already appended the record and returned a copy, so the edited one replaces the last
    // entry.
    s.pays.replace(s.pays.size() - 1, dup);

    // Internet: last month left unpaid — overdue.
    QJsonObject inet = s.add("inet", "Интернет 1 Гбит/с", "Интернет", 25000);
    // Every month has these days, February too, so the window is not shortened anywhere.
    inet.insert(QStringLiteral("dayFrom"), 25);
    inet.insert(QStringLiteral("day"), 28);
    s.set(inet);
    // Leaving last month out is what makes statusOf report this reminder overdue.
    s.history(inet, {25000}, 1);

    // Electricity: a variable bill, due, its month's bill uploaded.
    QJsonObject power = s.add("power", "Электричество", "Коммунальные", 0, true);
    const bool powerNext = s.place(power, -2, 6);
    power.insert(QStringLiteral("docs"), QJsonArray{QJsonObject{{QStringLiteral("period"), powerNext ? shiftMonth(M, 1) : M},
                                                                {QStringLiteral("fileId"), 2}}});
    s.set(power);
    // Oldest first. The uneven sums give the average of a variable bill something to work on.
    s.history(power, {38400, 41200, 36900});
    if (powerNext)
        s.pay(power.value(QStringLiteral("id")), power.value(QStringLiteral("title")).toString(), 39000, T, M, "CASH");

    // Security: due, paid in part.
    QJsonObject guard = s.add("security", "Охрана", "Охрана", 40000);
    const bool guardNext = s.place(guard, -5, 5);
    s.set(guard);
    s.history(guard, {40000});
    const QString guardMonth = guardNext ? shiftMonth(M, 1) : M;
    // A partial 15000 of 40000 does not satisfy closedFor, so the reminder stays due and shows
    // 15000 as paid in part.
    if (guardNext)
        s.pay(guard.value(QStringLiteral("id")), guard.value(QStringLiteral("title")).toString(), 40000, T, M, "CASH");
    else
        s.pay(guard.value(QStringLiteral("id")), guard.value(QStringLiteral("title")).toString(), 15000, T, guardMonth,
              "CASH", true);

    // Langame: the window opens in three days — soon.
    QJsonObject langame = s.add("langame", "Подписка Langame", "Подписки", 30000);
    const bool langNext = s.place(langame, 3, 5);
    s.set(langame);
    s.history(langame, {30000});
    // The window's day numbers lie early in the month, so once it has moved to next month the same
    // days have passed in this one. Unless this month is paid, statusOf would call it overdue
    // instead of soon.
    if (langNext)
        s.pay(langame.value(QStringLiteral("id")), langame.value(QStringLiteral("title")).toString(), 30000, T, M, "BANK", false, {1});

    // Hosting: a one-day window tomorrow.
    QJsonObject host = s.add("hosting", "Домен и хостинг", "Подписки", 8000);
    const bool hostNext = s.place(host, 1, 1);
    s.set(host);
    s.history(host, {8000});
    if (hostNext)
        s.pay(host.value(QStringLiteral("id")), host.value(QStringLiteral("title")).toString(), 8000, T, M, "OUTSIDE");

    // Video surveillance: later this month — upcoming.
    QJsonObject video = s.add("video", "Видеонаблюдение", "Охрана", 12000);
    const bool videoNext = s.place(video, 12, 14);
    s.set(video);
    s.history(video, {12000});
    // Twelve days ahead is more than the seven of soon. When the window falls in next month, this
    // payment makes the reminder show as paid rather than upcoming.
    if (videoNext)
        s.pay(video.value(QStringLiteral("id")), video.value(QStringLiteral("title")).toString(), 12000, T, M, "CASH");

    // Water: this month paid in full, two documents of the month.
    QJsonObject water = s.add("water", "Вода и вывоз мусора", "Коммунальные", 18000);
    water.insert(QStringLiteral("dayFrom"), 1);
    water.insert(QStringLiteral("day"), 5);
    water.insert(QStringLiteral("docs"), QJsonArray{QJsonObject{{QStringLiteral("period"), M}, {QStringLiteral("fileId"), 2}},
                                                    QJsonObject{{QStringLiteral("period"), M}, {QStringLiteral("fileId"), 1}},
                                                    QJsonObject{{QStringLiteral("period"), prev}, {QStringLiteral("fileId"), 2}}});
    s.set(water);
    s.history(water, {18000});
    // The 3rd of the month, or today when the month is younger than that, so the date is never in
    // the future. On the 1st the offset is min(2, 0) = 0.
    s.pay(water.value(QStringLiteral("id")), water.value(QStringLiteral("title")).toString(), 18000,
          firstOf(M).addDays(std::min(2, T.day() - 1)), M, "CASH");

    // Cleaning: paid this month by Kaspi, the receipt not uploaded yet.
    QJsonObject clean = s.add("cleaning", "Клининг", "Прочее", 60000);
    clean.insert(QStringLiteral("dayFrom"), 1);
    clean.insert(QStringLiteral("day"), 10);
    s.set(clean);
    s.history(clean, {60000});
    // A BANK payment with no files and needsReceipt set is what waitsForReceipt looks for; the
    // month is closed all the same.
    s.pay(clean.value(QStringLiteral("id")), clean.value(QStringLiteral("title")).toString(), 60000,
          firstOf(M).addDays(std::min(1, T.day() - 1)), M, "BANK", false, {}, true);

    // Music and TV: switched off.
    QJsonObject tv = s.add("tv", "Музыка и ТВ", "Подписки", 6000);
    tv.insert(QStringLiteral("dayFrom"), 15);
    tv.insert(QStringLiteral("day"), 15);
    // statusOf tests this first, so the months left unpaid below don't turn into a debt.
    tv.insert(QStringLiteral("active"), false);
    s.set(tv);
    s.history(tv, {6000}, 2);

    // One-off expenses: one awaiting its receipt, one of last month with a comment.
    s.pay(QJsonValue(), S("Ремонт кондиционера"), 35000, T, M, "BANK", false, {}, true);
    // The 12th of last month. The null reminder keeps it out of the reminders' sums.
    QJsonObject cart = s.pay(QJsonValue(), S("Заправка картриджей"), 7500, firstOf(prev).addDays(11), prev, "CASH");
    cart.insert(QStringLiteral("comment"), S("три картриджа для ресепшена"));
    s.pays.replace(s.pays.size() - 1, cart);

    // New reminders are numbered r1, r2 and on, which can't meet the sample's word ids; payments
    // continue after the last sample one.
    return {{QStringLiteral("reminders"), s.reminders},
            {QStringLiteral("payments"), s.pays},
            {QStringLiteral("nextReminder"), 1},
            {QStringLiteral("nextPayment"), s.nextPay + 1}};
}

// Hands out the stored number and saves the next. It writes the monthly object, so a copy read
// before this call is stale, and keeping that copy would give the same id out again.
qint64 nextOf(DemoBackend &b, const char *key)
{
    QJsonObject m = monthly(b);
    const qint64 id = num(m.value(QLatin1String(key)));
    m.insert(QLatin1String(key), id + 1);
    keep(b, m);
    return id;
}

// Files a form sent, kept beside the others the file routes serve.
QJsonArray monthlyKeepFiles(DemoBackend &b, const QJsonArray &files, const QString &name = {})
{
    QJsonArray uploads = b.state().value(kUploads).toArray();
    QJsonArray ids;
    for (const QJsonValue &f : files) {
        // Ids follow the length of the list: with 4 uploads stored the next is 1004. That holds
        // them apart just as long as entries are added and not removed.
        const qint64 id = 1000 + uploads.size();
        // The type comes from the first decoded bytes, not from the file name; whatever is not a
        // PDF is stored as a JPEG.
        const bool pdf = QByteArray::fromBase64(f.toString().toLatin1()).startsWith("%PDF");
        uploads.append(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("b64"), f.toString()},
                                   {QStringLiteral("mime"), pdf ? QStringLiteral("application/pdf") : QStringLiteral("image/jpeg")},
                                   {QStringLiteral("name"), !name.isEmpty() ? name : pdf ? S("Чек.pdf") : S("Чек.jpg")}});
        ids.append(id);
    }
    // Uploads lie under their own key, so storing them leaves the monthly object untouched.
    b.state().insert(kUploads, uploads);
    return ids;
}

Reply forbidden() { return Reply::error(403, S("Ежемесячные платежи видит только директор"), QStringLiteral("FORBIDDEN")); }

// Returns the refusal to send, or nothing when the terms can be taken. Callers run it before
// takeTerms, which does not check days.
std::optional<Reply> termsRefused(const QJsonObject &body)
{
    const qint64 day = num(body.value(QStringLiteral("day")));
    // Without a numeric dayFrom the window is the single day, so a body with just day 10 passes as
    // 10 to 10.
    const qint64 from = body.value(QStringLiteral("dayFrom")).isDouble() ? num(body.value(QStringLiteral("dayFrom"))) : day;
    if (body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
        return Reply::error(400, S("Напишите название"));
    if (day < 1 || day > 31)
        return Reply::error(400, S("Число — от 1 до 31"));
    if (from < 1 || from > 31)
        return Reply::error(400, S("«С» — от 1 до 31"));
    // windowOf would quietly shorten such a window, so the order of the days is enforced here
    // while the user can still correct it.
    if (from > day)
        return Reply::error(400, S("«С» не может быть позже «по»"));
    return std::nullopt;
}

// Overwrites the terms and nothing else: id, createdPeriod and docs stay. A key absent from the
// body takes its default rather than the old value, so an edit has to send the full set.
void takeTerms(QJsonObject &r, const QJsonObject &body)
{
    const qint64 day = num(body.value(QStringLiteral("day")));
    r.insert(QStringLiteral("title"), body.value(QStringLiteral("title")).toString().trimmed());
    r.insert(QStringLiteral("category"), body.value(QStringLiteral("category")).toString(S("Прочее")));
    // A negative amount becomes 0, which reminderShown treats as a price not known.
    r.insert(QStringLiteral("amount"), std::max<qint64>(0, num(body.value(QStringLiteral("amount")))));
    r.insert(QStringLiteral("variable"), body.value(QStringLiteral("variable")).toBool());
    // The same fallback as in termsRefused; the two must agree, or a window could be stored that
    // was not the one checked.
    r.insert(QStringLiteral("dayFrom"), body.value(QStringLiteral("dayFrom")).isDouble() ? num(body.value(QStringLiteral("dayFrom"))) : day);
    r.insert(QStringLiteral("day"), day);
    r.insert(QStringLiteral("active"), body.value(QStringLiteral("active")).toBool(true));
}

// Runs change on reminder id (404 when there is none).
Reply changeReminder(DemoBackend &b, const QString &id, const std::function<Reply(QJsonArray &, qsizetype)> &change)
{
    // Read before change runs and stored after it, so change must edit the list it is given. A
    // write of its own to the monthly object would be overwritten.
    QJsonObject m = monthly(b);
    QJsonArray list = m.value(QStringLiteral("reminders")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (idText(list.at(i).toObject().value(QStringLiteral("id"))) != id)
            continue;
        Reply reply = change(list, i);
        // A reply of 400 or more drops the edited list, so change can refuse halfway without
        // undoing its work.
        if (reply.status < 400) {
            m.insert(QStringLiteral("reminders"), list);
            keep(b, m);
        }
        return reply;
    }
    return Reply::error(404, S("Платёж не найден в списке"));
}

// Hands change one payment by reference and stores it when the reply is below 400. The payments
// list was read beforehand, so change may touch this payment but not others; the cancel route
// updates the others afterwards for that reason.
Reply changePayment(DemoBackend &b, const QString &id, const std::function<Reply(QJsonObject &)> &change)
{
    QJsonObject m = monthly(b);
    QJsonArray pays = m.value(QStringLiteral("payments")).toArray();
    for (qsizetype i = 0; i < pays.size(); ++i) {
        QJsonObject p = pays.at(i).toObject();
        if (idText(p.value(QStringLiteral("id"))) != id)
            continue;
        Reply reply = change(p);
        if (reply.status < 400) {
            pays.replace(i, p);
            m = monthly(b); // change may have kept files meanwhile
            m.insert(QStringLiteral("payments"), pays);
            keep(b, m);
        }
        return reply;
    }
    return Reply::error(404, S("Оплата не найдена"));
}

QString methodOf(const QString &way)
{
    if (way == QLatin1String("cash"))
        return QStringLiteral("CASH");
    if (way == QLatin1String("kaspi"))
        return QStringLiteral("BANK");
    // Any way other than cash or kaspi is recorded as paid from outside.
    return QStringLiteral("OUTSIDE");
}

// The wallet a way of paying takes the money from: the put-aside cash (not
// the shift's drawer), Kaspi ИП, or none for money not the club's.
QString walletOfWay(const QString &way)
{
    if (way == QLatin1String("cash"))
        return QStringLiteral("clubcash");
    if (way == QLatin1String("kaspi"))
        return QStringLiteral("kaspi");
    // The empty name stands for no wallet of the club.
    return {};
}

// A reminder's month P closed by a payment made in month M, after it.
bool paidLate(const QJsonArray &pays, const QJsonObject &r, const QString &P, const QString &M)
{
    const QString id = idText(r.value(QStringLiteral("id")));
    if (!closedFor(pays, id, P))
        return false;
    // Payment dates start with yyyy-MM, so a prefix test finds the month. A March bill closed on 4
    // April counts as late; one paid in March does not.
    for (const QJsonObject &p : paysOf(pays, id, P))
        if (p.value(QStringLiteral("date")).toString().startsWith(M))
            return true;
    return false;
}

// Checks everything first, then keeps the files, books the wallet moves and adds the payment
// records. Nothing is refused after the files are kept, so a refused payment leaves no stray
// uploads or bookings.
Reply payMonth(DemoBackend &b, const Request &r)
{
    const QJsonObject &body = r.body;
    // Only an explicit null means a one-off. A missing key is undefined in Qt's JSON, not null,
    // and goes on to the reminder lookup.
    const bool oneOff = body.value(QStringLiteral("reminderId")).isNull();
    QJsonObject m = monthly(b);
    QString title = body.value(QStringLiteral("title")).toString().trimmed();
    QString period = body.value(QStringLiteral("period")).toString();
    QDate date = QDate::fromString(body.value(QStringLiteral("date")).toString(), Qt::ISODate);
    // Judged by the club's calendar day, before the date is moved back to the business day.
    if (!date.isValid() || date > clubToday())
        return Reply::error(400, S("Неверная дата оплаты"));
    // Paid at night while the evening's business day runs: that day's, as
    // its line in the books.
    date = std::min(date, demoBusinessToday(b));
    if (oneOff) {
        if (title.size() < 2)
            return Reply::error(400, S("Напишите, за что платёж"));
        // A one-off has no month of its own to pay for, so it belongs to the month of its date.
        period = monthOf(date);
    } else {
        // The reminder's own title replaces the one sent, so the record and the wallet line name
        // the bill as the list does.
        const QString id = idText(body.value(QStringLiteral("reminderId")));
        bool found = false;
        for (const QJsonValue &v : m.value(QStringLiteral("reminders")).toArray())
            if (idText(v.toObject().value(QStringLiteral("id"))) == id)
                found = true, title = v.toObject().value(QStringLiteral("title")).toString();
        if (!found)
            return Reply::error(404, S("Платёж не найден в списке"));
        if (!firstOf(period).isValid())
            return Reply::error(400, S("Неверный месяц"));
    }
    QList<QPair<QString, qint64>> parts;
    // Ways left at zero are dropped, so no empty records or moves arise.
    for (const QJsonValue &v : body.value(QStringLiteral("parts")).toArray()) {
        const qint64 amount = num(v.toObject().value(QStringLiteral("amount")));
        if (amount > 0)
            parts << qMakePair(v.toObject().value(QStringLiteral("way")).toString(), amount);
    }
    if (parts.isEmpty())
        return Reply::error(400, S("Впишите сумму хотя бы в одну строку"));
    const QJsonArray sent = body.value(QStringLiteral("files")).toArray();
    if (sent.size() > 3)
        return Reply::error(400, S("Не больше 3 файлов"));
    // A one-off is full whatever was sent; for a reminder, full is assumed unless the body says
    // otherwise. This decides whether the month closes, not a comparison with the price.
    const bool full = oneOff || body.value(QStringLiteral("full")).toBool(true);
    // A way of the club's money is a move of its wallet, dated the day paid.
    const auto lineOf = [&](const QPair<QString, qint64> &part) {
        // This m is the wallet move and hides the monthly object of the same name outside.
        WalletMove m = WalletMove::paid(walletOfWay(part.first), part.second, title, r.me->value(QStringLiteral("name")).toString(),
                                        QStringLiteral("monthly"));
        // A past day is stamped at noon of the club, 07:00 UTC, so adding the five hours back
        // lands on the same date. A payment of the current business day keeps the time it got on
        // creation.
        if (date < demoBusinessToday(b))
            m.at = QDateTime(date, QTime(12, 0), Qt::UTC).addSecs(-5 * 3600).toString(Qt::ISODate);
        return m;
    };
    // The moves of all the ways are put to refusalOf together, before any is booked, so one way
    // can't go through while another is refused.
    QList<WalletMove> lines;
    for (const auto &part : parts)
        lines << lineOf(part);
    DemoStore store = b.store();
    if (const QString refusal = store.refusalOf(lines); !refusal.isEmpty())
        return Reply::error(400, refusal, QStringLiteral("NOT_ENOUGH"));
    const QJsonArray files = monthlyKeepFiles(b, sent);
    m = monthly(b);
    // One record a way; the receipts go with the Kaspi part (else the first).
    int withFiles = 0;
    // The first kaspi part gets the receipts; with none, index 0 stays.
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].first == QLatin1String("kaspi")) {
            withFiles = i;
            break;
        }
    QJsonArray pays = m.value(QStringLiteral("payments")).toArray();
    qint64 next = num(m.value(QStringLiteral("nextPayment")));
    const qint64 batch = next; // the records of one payment, a way each
    bool noReceipt = false;
    for (int i = 0; i < parts.size(); ++i) {
        const bool kaspi = parts[i].first == QLatin1String("kaspi");
        const QJsonArray mine = i == withFiles ? files : QJsonArray{};
        // Files go to one record alone, so a second kaspi part has none and is reported as lacking
        // a receipt.
        if (kaspi && mine.isEmpty())
            noReceipt = true;
        // Cash 20000 and kaspi 25000 with one photo, when next is 600, become record 600 by CASH
        // and 601 by BANK with the file, both of batch 600. Each way is booked by itself, so each
        // keeps its own ledgerRef and can be cancelled alone.
        pays.append(QJsonObject{{QStringLiteral("id"), next++},
                                {QStringLiteral("reminderId"), oneOff ? QJsonValue() : body.value(QStringLiteral("reminderId"))},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("category"), body.value(QStringLiteral("category"))},
                                {QStringLiteral("amount"), parts[i].second},
                                {QStringLiteral("date"), iso(date)},
                                {QStringLiteral("period"), period},
                                {QStringLiteral("method"), methodOf(parts[i].first)},
                                {QStringLiteral("partial"), !full},
                                {QStringLiteral("batch"), batch},
                                {QStringLiteral("cancelled"), QJsonValue()},
                                {QStringLiteral("fileIds"), mine},
                                {QStringLiteral("by"), r.me->value(QStringLiteral("name")).toString()},
                                {QStringLiteral("comment"), body.value(QStringLiteral("comment")).toString().trimmed()},
                                {QStringLiteral("needsReceipt"), kaspi},
                                {QStringLiteral("ledgerRef"), store.book({lineOf(parts[i])}).ref}});
    }
    m.insert(QStringLiteral("payments"), pays);
    // Moved past all the ids used, to 602 in that case, and stored together with the records.
    m.insert(QStringLiteral("nextPayment"), next);
    keep(b, m);
    return Reply::ok(QJsonObject{{QStringLiteral("closes"), full}, {QStringLiteral("noReceipt"), noReceipt}});
}

} // namespace

// One due per active reminder with a known amount: its status as the page
// shows it when that falls in this month (or is overdue from the last), else
// this month, which is then closed.
QList<DemoDue> demoMonthlyDues(DemoBackend &b)
{
    const QJsonObject m = monthly(b);
    const QJsonArray pays = m.value(QStringLiteral("payments")).toArray();
    const QDate today = clubToday();
    const QString M = monthOf(today);
    QList<DemoDue> out;
    for (const QJsonValue &v : m.value(QStringLiteral("reminders")).toArray()) {
        const QJsonObject r = reminderShown(v.toObject(), pays, today);
        const QJsonObject st = r.value(QStringLiteral("status")).toObject();
        const QString state = st.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("paused"))
            continue;
        // Last month's bill, overdue until paid this month: paid now, it
        // stays among the month's dues.
        if (const QString P = shiftMonth(M, -1); paidLate(pays, r, P, M)) {
            DemoDue late;
            late.title = r.value(QStringLiteral("title")).toString();
            late.due = windowOf(r, P).due;
            late.closed = true;
            // A late bill is closed, so its amount is what was really paid rather than the usual
            // price. The reminder can add a second due below, for this month.
            late.amount = late.paid = sumOf(paysOf(pays, idText(r.value(QStringLiteral("id"))), P));
            out << late;
        }
        DemoDue d;
        d.title = r.value(QStringLiteral("title")).toString();
        // Here the status speaks of the month wanted, so its due date and state are used as they
        // stand.
        if (state == QLatin1String("overdue") || st.value(QStringLiteral("period")).toString() == M) {
            d.due = QDate::fromString(st.value(QStringLiteral("due")).toString(), Qt::ISODate);
            d.closed = state == QLatin1String("paid");
            d.overdue = state == QLatin1String("overdue");
            // A closed month counts at what was paid; an open one at the usual price, with partial
            // payments as the paid share. At a price of 40000 with 15000 given, amount is 40000
            // and paid 15000.
            d.amount = d.closed ? num(st.value(QStringLiteral("payment")).toObject().value(QStringLiteral("amount")))
                                : num(r.value(QStringLiteral("usual")));
            d.paid = d.closed ? d.amount : num(r.value(QStringLiteral("partial")).toObject().value(QStringLiteral("sum")));
        } else {
            // The status has already moved on to next month, which happens only once this month is
            // closed, so this month's figures are read from the payments.
            d.due = windowOf(r, M).due;
            d.closed = true;
            d.amount = d.paid = sumOf(paysOf(pays, idText(r.value(QStringLiteral("id"))), M));
        }
        if (num(r.value(QStringLiteral("usual"))) > 0) {
            const QDate after = d.due.addMonths(1);
            // Takes just the month from the shifted date and asks windowOf for the day. A bill of
            // the 31st is due on 28 February; a plain month added to that would say 28 March
            // instead of the 31st.
            d.nextDue = windowOf(r, monthOf(QDate(after.year(), after.month(), 1))).due;
            d.next = num(r.value(QStringLiteral("usual")));
        }
        // With neither a price nor a payment there is no sum to show; demoMonthlyWithoutAmount
        // lists the active reminders with no price.
        if (d.amount > 0)
            out << d;
    }
    return out;
}

QJsonArray demoMonthPays(DemoBackend &b)
{
    // The payments that went to the month's dues: this month's, and last
    // month's of a bill overdue or paid late.
    const QDate today = clubToday();
    const QString M = monthOf(today), P = shiftMonth(M, -1);
    const QJsonObject m = monthly(b);
    const QJsonArray pays = m.value(QStringLiteral("payments")).toArray();
    QSet<QString> lastMonth; // reminders whose last month is a due of this one
    for (const QJsonValue &v : m.value(QStringLiteral("reminders")).toArray()) {
        const QJsonObject r = reminderShown(v.toObject(), pays, today);
        const QJsonObject st = r.value(QStringLiteral("status")).toObject();
        // Paused reminders and those without a known price don't bring last month in.
        if (st.value(QStringLiteral("state")).toString() == QLatin1String("paused") || num(r.value(QStringLiteral("usual"))) <= 0)
            continue;
        // The same two cases in which demoMonthlyDues reports last month's bill, so payments and
        // dues cover the same months. Change both together.
        if ((st.value(QStringLiteral("state")).toString() == QLatin1String("overdue") && st.value(QStringLiteral("period")).toString() == P)
            || paidLate(pays, r, P, M))
            lastMonth.insert(idText(r.value(QStringLiteral("id"))));
    }
    QJsonArray out;
    for (const QJsonValue &v : pays) {
        const QJsonObject p = v.toObject();
        const QDate date = QDate::fromString(p.value(QStringLiteral("date")).toString(), Qt::ISODate);
        const QString period = p.value(QStringLiteral("period")).toString();
        // Cancelled payments and one-offs are left out. A payment for this month passes as it is,
        // one for last month only if its reminder was gathered above.
        if (!live(p) || p.value(QStringLiteral("reminderId")).isNull()
            || !(period == M || (period == P && lastMonth.contains(remOf(p)))))
            continue;
        out.append(QJsonObject{{QStringLiteral("title"), p.value(QStringLiteral("title"))},
                               {QStringLiteral("partial"), p.value(QStringLiteral("partial")).toBool()},
                               {QStringLiteral("amount"), num(p.value(QStringLiteral("amount")))},
                               {QStringLiteral("date"), date.toString(QStringLiteral("dd.MM"))},
                               {QStringLiteral("by"), p.value(QStringLiteral("by"))}});
    }
    return out;
}

// Active reminders whose price can't be told: no amount is set and no closed month was found to
// take it from. One closed month with a sum takes a reminder off this list.
QStringList demoMonthlyWithoutAmount(DemoBackend &b)
{
    const QJsonObject m = monthly(b);
    const QJsonArray pays = m.value(QStringLiteral("payments")).toArray();
    QStringList out;
    for (const QJsonValue &v : m.value(QStringLiteral("reminders")).toArray()) {
        const QJsonObject r = reminderShown(v.toObject(), pays, clubToday());
        if (r.value(QStringLiteral("active")).toBool(true) && num(r.value(QStringLiteral("usual"))) <= 0)
            out << r.value(QStringLiteral("title")).toString();
    }
    return out;
}

void addPaymentsRoutes(DemoBackend &b)
{
    // Replaces whatever stood under this key, so registering the routes again starts the sample
    // afresh.
    b.state().insert(kMonthly, sampleMonthly(demoBusinessToday(b)));
    // Handlers copy this small lambda, as it is local and they outlive the function. Inside, it
    // refers to b, which must live as long as the routes do.
    const auto allowed = [&b](const Request &r) { return b.can(*r.me, kRight); };

    b.route("GET", QStringLiteral("/api/payments"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        return Reply::ok(answer(b));
    });

    b.route("POST", QStringLiteral("/api/payments/pay"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        return b.once(r, [&b, &r] { return payMonth(b, r); });
    });

    b.route("POST", QStringLiteral("/api/payments/reminders"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        return b.once(r, [&b, &r]() -> Reply {
            // Checked before the id is drawn, so a refused form uses up no number.
            if (auto refused = termsRefused(r.body))
                return *refused;
            const QString id = QStringLiteral("r%1").arg(nextOf(b, "nextReminder"));
            QJsonObject rem{{QStringLiteral("id"), id},
                            {QStringLiteral("createdPeriod"), monthOf(clubToday())},
                            {QStringLiteral("docs"), QJsonArray{}}};
            takeTerms(rem, r.body);
            // A new reminder starts active even when the body says otherwise; pausing is done by a
            // later edit.
            rem.insert(QStringLiteral("active"), true);
            // Read after nextOf has stored the raised counter; a copy from before it would put the
            // old number back.
            QJsonObject m = monthly(b);
            QJsonArray list = m.value(QStringLiteral("reminders")).toArray();
            list.append(rem);
            m.insert(QStringLiteral("reminders"), list);
            keep(b, m);
            return Reply::ok(QJsonObject{{QStringLiteral("id"), id}});
        });
    });

    b.route("PATCH", QStringLiteral("/api/payments/reminders/:id"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        return b.once(r, [&b, &r]() -> Reply {
            if (auto refused = termsRefused(r.body))
                return *refused;
            return changeReminder(b, r.param(0), [&r](QJsonArray &list, qsizetype i) {
                // The stored reminder is the base, so its docs and createdPeriod outlast the edit.
                QJsonObject rem = list.at(i).toObject();
                takeTerms(rem, r.body);
                list.replace(i, rem);
                return Reply::ok();
            });
        });
    });

    b.route("POST", QStringLiteral("/api/payments/reminders/:id/delete"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        return changeReminder(b, r.param(0), [](QJsonArray &list, qsizetype i) {
            // The payments made for it stay in the list with their own title and still count in
            // the month's sum; what goes is the reminder with its dues.
            list.removeAt(i);
            return Reply::ok();
        });
    });

    b.route("POST", QStringLiteral("/api/payments/reminders/:id/doc"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        const QString period = r.body.value(QStringLiteral("period")).toString();
        const QString file = r.body.value(QStringLiteral("file")).toString();
        if (!firstOf(period).isValid())
            return Reply::error(400, S("Неверный месяц"));
        if (file.isEmpty())
            return Reply::error(400, S("Выберите документ"));
        const QString name = r.body.value(QStringLiteral("fileName")).toString();
        return changeReminder(b, r.param(0), [&](QJsonArray &list, qsizetype i) {
            // Kept inside the change, which runs only when the reminder exists, so an unknown id
            // leaves no orphaned upload. One file goes in, so first() has an id to return.
            const QJsonArray ids = monthlyKeepFiles(b, QJsonArray{file}, name);
            QJsonObject rem = list.at(i).toObject();
            QJsonArray docs = rem.value(QStringLiteral("docs")).toArray();
            // Documents are added, not replaced: one month can hold several.
            docs.append(QJsonObject{{QStringLiteral("period"), period}, {QStringLiteral("fileId"), ids.first()}});
            rem.insert(QStringLiteral("docs"), docs);
            list.replace(i, rem);
            return Reply::ok();
        });
    });

    b.route("POST", QStringLiteral("/api/payments/:id/receipt"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        const QJsonArray files = r.body.value(QStringLiteral("files")).toArray();
        if (files.isEmpty())
            return Reply::error(400, S("Выберите фото чека"));
        return changePayment(b, r.param(0), [&](QJsonObject &p) -> Reply {
            if (!live(p))
                return Reply::error(409, S("Оплата отменена"));
            QJsonArray ids = p.value(QStringLiteral("fileIds")).toArray();
            // The limit counts receipts already there: with 2 attached and 2 sent, the answer is
            // 409, and since the test comes before the files are kept, neither is stored.
            if (ids.size() + files.size() > 3)
                return Reply::error(409, S("Не больше 3 чеков на оплату"));
            for (const QJsonValue &id : monthlyKeepFiles(b, files))
                ids.append(id);
            p.insert(QStringLiteral("fileIds"), ids);
            return Reply::ok();
        });
    });

    b.route("POST", QStringLiteral("/api/payments/:id/cancel"), [&b, allowed](Request &r) {
        if (!allowed(r))
            return forbidden();
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        if (reason.isEmpty())
            return Reply::error(400, S("Укажите причину"));
        // Stays null unless the cancelled payment had closed its month and carries a batch. Sample
        // payments have no batch and so touch no others.
        QJsonValue batch;
        const Reply reply = changePayment(b, r.param(0), [&](QJsonObject &p) -> Reply {
            if (!live(p))
                return Reply::error(409, S("Оплата уже отменена"));
            // Marked, not removed: the record remains in the history with its reason, and a second
            // cancel is refused above, so the wallet is not paid back twice.
            p.insert(QStringLiteral("cancelled"), QJsonObject{{QStringLiteral("reason"), reason}});
            // The wallet it was paid from gets the money back.
            b.store().cancelMoves(p.value(QStringLiteral("ledgerRef")).toString(), reason);
            if (!p.value(QStringLiteral("partial")).toBool())
                batch = p.value(QStringLiteral("batch"));
            return Reply::ok();
        });
        // The other ways of a payment that closed its month close it no
        // more: what was cancelled is due again.
        if (reply.status < 400 && batch.isDouble()) {
            // Read afresh, because changePayment has just stored the cancellation, and an older
            // copy would undo it.
            QJsonObject m = monthly(b);
            QJsonArray pays = m.value(QStringLiteral("payments")).toArray();
            for (qsizetype i = 0; i < pays.size(); ++i) {
                QJsonObject p = pays.at(i).toObject();
                if (live(p) && p.value(QStringLiteral("batch")) == batch) {
                    // Cancelling 600 of the pair 600 and 601 turns 601 into a partial payment.
                    // closedFor then finds nothing that closes the month, and the reminder is due
                    // again with the sum of 601 counted as paid in part.
                    p.insert(QStringLiteral("partial"), true);
                    pays.replace(i, p);
                }
            }
            m.insert(QStringLiteral("payments"), pays);
            keep(b, m);
        }
        return reply;
    });
}
