// The sample club's credits and instalments: a monthly instalment on the PCs
// with a day, the Halyk credit the bank debits every day (the same two the
// bookkeeping page sets money aside for), a Kaspi credit the club pays every
// day that missed yesterday and is unpaid today, a repaid instalment still
// open, and a closed loan. Whether Orvo Bank keeps the books follows its own sample.
//
// Every figure (paid, left, per cent, the end of a daily credit, today's
// state) is counted from the stored terms, the payments and the bank's
// debits at each read. Creating, editing, paying (once per clientId),
// cancelling a payment and closing (refused while something is left) change
// the state; only the director's roles see or change credits.

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <functional>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

// The one key of the backend's state that holds all credit data: an object with list, bankStarted
// and the two id counters. The helpers below read and write it whole.
const QString kCredits = QStringLiteral("credits");
constexpr qint64 kClubOffsetSecs = 5 * 3600;

// A missing role reads as an empty string and so fails the check; the handlers below call this
// before they touch anything.
bool topRole(const QJsonObject &me)
{
    const QString role = me.value(QStringLiteral("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("DEVELOPER");
}

Reply forbidden() { return Reply::error(403, S("Кредиты видит только директор"), QStringLiteral("FORBIDDEN")); }

// The date changes at 19:00 UTC, which is midnight in the club. It reads demoNow, so a test that
// shifts the demo clock moves the credits' day with it.
QDate clubToday() { return demo::demoNow().addSecs(kClubOffsetSecs).date(); }

// A moment of a club day, as the server sends times (UTC).
QString clubAt(QDate day, int hour, int minute = 0)
{
    // The hour is club time and the offset is taken off: 10:00 becomes 05:00 UTC, and 03:00
    // becomes 22:00 UTC of the day before.
    return QDateTime(day, QTime(hour, minute), Qt::UTC).addSecs(-kClubOffsetSecs).toString(Qt::ISODate);
}

// The reverse of clubAt: a payment stamped 20:30 UTC belongs to the next club day, 01:30. An
// unreadable time gives an invalid date, which never equals today, so such a payment stays out of
// today's and this month's sums.
QDate clubDayOf(const QString &iso)
{
    const QDateTime t = timeOf(iso);
    return t.isValid() ? t.toUTC().addSecs(kClubOffsetSecs).date() : QDate();
}

// Stands as the payer in the sample payments only; payments made through the route carry the name
// of the asking person.
const QString kOwner = S("Айдар Сеитов");

// Has the same fields as a payment recorded by the pay route, except ledgerRef: no wallet move is
// booked for the samples here.
QJsonObject payment(qint64 id, const QString &at, qint64 amount, const char *wallet)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("at"), at},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("wallet"), QLatin1String(wallet)},
            {QStringLiteral("by"), kOwner}};
}

// What the bank took by itself from the credit's wallet (booked into it
// with the sections' past payments).
QJsonObject debit(const QString &at, qint64 amount)
{
    return {{QStringLiteral("at"), at}, {QStringLiteral("amount"), amount}};
}

// Works on a copy and only adds the cancelled object. Its presence is what livePaid tests; the
// amount stays on the record, so the page can still list it.
QJsonObject cancelled(QJsonObject p, const char *reason)
{
    p.insert(QStringLiteral("cancelled"), QJsonObject{{QStringLiteral("reason"), S(reason)}});
    return p;
}

// Dates are counted back from the club's today, so the samples look the same whichever day the
// demo starts. Payment ids run from 101 to 118, below the 200 where nextPayment starts, and credit
// ids from 1 to 5, below nextId's 6.
QJsonArray sampleCredits()
{
    const QDate d = clubToday();
    qint64 pid = 100;
    QJsonArray list;

    // Twelve months of 84 000; four paid, one wrong amount cancelled.
    QJsonArray pcPays;
    // addMonths may land on a shorter month's last day, so only its year and month are used and
    // the day is set anew: each payment falls on the 24th, a day before the credit's due day.
    for (int m = 4; m >= 1; --m) {
        const QDate on = d.addMonths(-m);
        pcPays.append(payment(++pid, clubAt(QDate(on.year(), on.month(), std::min(24, on.daysInMonth())), 15), 84'000,
                              "kaspi"));
    }
    // Goes in before the newest payment, so the cancelled one is not last in the list. It adds
    // nothing to paid: four times 84 000 gives 336 000, and 672 000 is left.
    pcPays.insert(3, cancelled(payment(++pid, clubAt(d.addMonths(-1).addDays(-1), 14, 30), 48'000, "kaspi"),
                               "ошиблись суммой"));
    list.append(QJsonObject{{QStringLiteral("id"), 1},
                            {QStringLiteral("name"), S("Рассрочка на ПК")},
                            {QStringLiteral("type"), QStringLiteral("monthly")},
                            {QStringLiteral("total"), 1'008'000},
                            {QStringLiteral("monthly"), 84'000},
                            {QStringLiteral("day"), 25},
                            {QStringLiteral("wallet"), QStringLiteral("kaspi")},
                            {QStringLiteral("note"), S("12 месяцев, 10 игровых ПК")},
                            {QStringLiteral("payments"), pcPays}});

    // The bank took 20 days of 15 000 at 10:00 (today's among them once
    // its hour came); one early payment by hand.
    const bool debitedToday = demoNow() >= timeOf(clubAt(d, 10));
    // Both starts give exactly 20 debits: days -19 to 0 when today's is in, days -20 to -1 when it
    // is not. That is 300 000, and with the 30 000 by hand 330 000 is paid and 570 000 left.
    const QDate halykFrom = d.addDays(debitedToday ? -19 : -20);
    QJsonArray halykDebits;
    for (QDate on = halykFrom; on < d || (debitedToday && on == d); on = on.addDays(1))
        halykDebits.append(debit(clubAt(on, 10), 15'000));
    list.append(QJsonObject{{QStringLiteral("id"), 2},
                            {QStringLiteral("name"), S("Кредит Halyk")},
                            {QStringLiteral("type"), QStringLiteral("daily")},
                            {QStringLiteral("total"), 900'000},
                            {QStringLiteral("daily"), 15'000},
                            {QStringLiteral("from"), halykFrom.toString(Qt::ISODate)},
                            {QStringLiteral("hour"), 10},
                            {QStringLiteral("wallet"), QStringLiteral("freedom")},
                            {QStringLiteral("debits"), halykDebits},
                            {QStringLiteral("payments"),
                             QJsonArray{payment(++pid, clubAt(d.addDays(-7), 18, 10), 30'000, "freedom")}}});

    // From six days ago at 4 000 a day: the first day was missed and the bank
    // took two days' worth the next morning; yesterday was missed again.
    QJsonArray kaspiPays;
    // Days -4, -3 and -2 are paid by hand, which leaves yesterday without a payment. With the 8
    // 000 debit, 20 000 is paid and 220 000 left.
    for (int k = 4; k >= 2; --k)
        kaspiPays.append(payment(++pid, clubAt(d.addDays(-k), 12, 20), 4'000, "kaspi"));
    list.append(QJsonObject{{QStringLiteral("id"), 3},
                            {QStringLiteral("name"), S("Kaspi Red на кресла")},
                            {QStringLiteral("type"), QStringLiteral("daily_pay")},
                            {QStringLiteral("total"), 240'000},
                            {QStringLiteral("daily"), 4'000},
                            {QStringLiteral("from"), d.addDays(-6).toString(Qt::ISODate)},
                            {QStringLiteral("hour"), 9},
                            {QStringLiteral("wallet"), QStringLiteral("kaspi")},
                            {QStringLiteral("debits"), QJsonArray{debit(clubAt(d.addDays(-5), 9), 8'000)}},
                            {QStringLiteral("missedBefore"), d.toString(Qt::ISODate)},
                            {QStringLiteral("payments"), kaspiPays}});

    // Repaid in six months, not closed yet.
    QJsonArray coffeePays;
    // Six payments of 30 000 make the full 180 000. With no closed field the credit still counts
    // as open, so the close route accepts it, while demoCreditDues skips it because nothing is
    // due.
    for (int m = 6; m >= 1; --m) {
        const QDate on = d.addMonths(-m);
        coffeePays.append(payment(++pid, clubAt(QDate(on.year(), on.month(), 9), 11), 30'000, "clubcash"));
    }
    list.append(QJsonObject{{QStringLiteral("id"), 4},
                            {QStringLiteral("name"), S("Рассрочка на кофемашину")},
                            {QStringLiteral("type"), QStringLiteral("monthly")},
                            {QStringLiteral("total"), 180'000},
                            {QStringLiteral("monthly"), 30'000},
                            {QStringLiteral("day"), 10},
                            {QStringLiteral("wallet"), QStringLiteral("clubcash")},
                            {QStringLiteral("payments"), coffeePays}});

    // Closed last year.
    QJsonArray loanPays;
    // This credit has a closed time and no day, so it adds nothing to the debts, gets no monthly
    // due and refuses changes.
    for (int m = 14; m >= 12; --m)
        loanPays.append(payment(++pid, clubAt(d.addMonths(-m), 16), 50'000, "bed"));
    list.append(QJsonObject{{QStringLiteral("id"), 5},
                            {QStringLiteral("name"), S("Микрозайм на ремонт")},
                            {QStringLiteral("type"), QStringLiteral("monthly")},
                            {QStringLiteral("total"), 150'000},
                            {QStringLiteral("monthly"), 50'000},
                            {QStringLiteral("wallet"), QStringLiteral("bed")},
                            {QStringLiteral("closed"), clubAt(d.addMonths(-12), 16, 5)},
                            {QStringLiteral("payments"), loanPays}});
    return list;
}

// Returns a copy, as QJsonObject is a value: a change to it is lost until it is inserted into the
// state again, as keepList and nextId do.
QJsonObject book(DemoBackend &b) { return b.state().value(kCredits).toObject(); }
QJsonArray creditList(DemoBackend &b) { return book(b).value(QStringLiteral("list")).toArray(); }

// Reads the book afresh and swaps only the list. A caller may have drawn an id since it read its
// list, and writing back an older copy of the book would undo that counter.
void keepList(DemoBackend &b, const QJsonArray &list)
{
    QJsonObject o = book(b);
    o.insert(QStringLiteral("list"), list);
    b.state().insert(kCredits, o);
}

// Hands out the stored number and saves the next one at once, so an id is not given twice even if
// the request later stops. The key picks the counter: nextId for credits, nextPayment for
// payments.
qint64 nextId(DemoBackend &b, const char *key)
{
    QJsonObject o = book(b);
    const qint64 id = o.value(QLatin1String(key)).toInteger();
    o.insert(QLatin1String(key), id + 1);
    b.state().insert(kCredits, o);
    return id;
}

// Sums the payments made by hand, without cancelled ones. The optional which narrows the sum, for
// example to today or this month; an empty function tests false, so without it every live payment
// counts.
qint64 livePaid(const QJsonObject &c, const std::function<bool(const QJsonObject &)> &which = {})
{
    qint64 sum = 0;
    for (const QJsonValue &v : c.value(QStringLiteral("payments")).toArray()) {
        const QJsonObject p = v.toObject();
        if (p.contains(QStringLiteral("cancelled")) || (which && !which(p)))
            continue;
        sum += num(p.value(QStringLiteral("amount")));
    }
    return sum;
}

// The bank's own debits, kept apart from payments: they have no id and cannot be cancelled by the
// cancel route.
qint64 debitedOf(const QJsonObject &c)
{
    qint64 sum = 0;
    for (const QJsonValue &v : c.value(QStringLiteral("debits")).toArray())
        sum += num(v.toObject().value(QStringLiteral("amount")));
    return sum;
}

qint64 paidOf(const QJsonObject &c) { return livePaid(c) + debitedOf(c); }
// Never below zero: an edit may lower the total under what was already paid, and the limits and
// sums built on this expect no negative remainder.
qint64 leftOf(const QJsonObject &c) { return std::max<qint64>(0, num(c.value(QStringLiteral("total"))) - paidOf(c)); }

// The credit as the page reads it: stored terms plus what follows from them.
QJsonObject shown(const QJsonObject &c)
{
    const QString type = c.value(QStringLiteral("type")).toString();
    const qint64 total = num(c.value(QStringLiteral("total")));
    const qint64 paid = paidOf(c);
    const qint64 left = leftOf(c);
    const qint64 daily = num(c.value(QStringLiteral("daily")));
    // Starts from a copy, so nothing computed here gets into the stored credit. The raw debits and
    // missedBefore are taken out; the page gets the auto count and sum, and the missed flag, in
    // their place.
    QJsonObject out = c;
    out.remove(QStringLiteral("debits"));
    out.remove(QStringLiteral("missedBefore"));
    out.insert(QStringLiteral("paid"), paid);
    out.insert(QStringLiteral("left"), left);
    // Integer division cuts the fraction: 336 000 of 1 008 000 shows as 33. The check on total
    // avoids dividing by zero.
    out.insert(QStringLiteral("pct"), total > 0 ? qint64(paid * 100 / total) : 0);
    out.insert(QStringLiteral("auto"), QJsonObject{{QStringLiteral("count"), c.value(QStringLiteral("debits")).toArray().size()},
                                                   {QStringLiteral("total"), debitedOf(c)}});
    const QDate today = clubToday();
    const int hour = int(c.value(QStringLiteral("hour")).toInteger(9));
    // For the kind the bank debits by itself, manual tells the payments by hand apart from the
    // debits that paid also includes.
    if (type == QLatin1String("daily")) {
        out.insert(QStringLiteral("manual"), livePaid(c));
        // Rounds the days up, since a last part of a day's sum still takes a day: 570 000 at 15
        // 000 is 38 days from today, and 570 001 would be 39. With nothing left there is no end
        // field.
        if (daily > 0 && left > 0)
            out.insert(QStringLiteral("end"), clubAt(today.addDays((left + daily - 1) / daily), hour));
    }
    // Only an open credit of this kind gets a status; the page must expect the field to be absent
    // otherwise.
    if (type == QLatin1String("daily_pay") && !c.contains(QStringLiteral("closed"))) {
        // Counts payments by hand whose club day is today. Comparing club days rather than UTC
        // dates keeps a payment made just after the club's midnight in the right day.
        const qint64 paidToday = livePaid(c, [&](const QJsonObject &p) {
            return clubDayOf(p.value(QStringLiteral("at")).toString()) == today;
        });
        // The missed mark is a date, so it holds only while that date is today and lapses by
        // itself when the club's day changes.
        const QDate from = QDate::fromString(c.value(QStringLiteral("from")).toString(), Qt::ISODate);
        // Yesterday counts as missed only when the credit ran then and it was
        // not made good since (the sample's yesterday, marked on the credit).
        const bool missed = c.value(QStringLiteral("missedBefore")).toString() == today.toString(Qt::ISODate)
                            && from.isValid() && from < today;
        // The last day may owe less than the daily sum. The sample owes 4 000 today, and if that
        // stays unpaid the bank takes 8 000 tomorrow; both figures are capped by what is left.
        const qint64 due = std::min(daily, left);
        out.insert(QStringLiteral("status"),
                   QJsonObject{{QStringLiteral("toPay"), std::max<qint64>(0, due - paidToday)},
                               {QStringLiteral("paidToday"), due > 0 && paidToday >= due},
                               {QStringLiteral("missed"), missed},
                               {QStringLiteral("bankAt"), clubAt(today.addDays(1), hour)},
                               {QStringLiteral("bankWillTake"), std::min(2 * daily, left)},
                               {QStringLiteral("daily"), daily}});
    }
    return out;
}

// Builds the whole reply of the credits page. Closed credits stay in the list but add nothing to
// debts: the samples give 672 000 + 570 000 + 220 000 + 0 = 1 462 000.
QJsonObject answer(DemoBackend &b)
{
    QJsonArray list;
    qint64 debts = 0;
    for (const QJsonValue &v : creditList(b)) {
        const QJsonObject c = shown(v.toObject());
        if (!c.contains(QStringLiteral("closed")))
            debts += c.value(QStringLiteral("left")).toInteger();
        list.append(c);
    }
    return {{QStringLiteral("credits"), list},
            {QStringLiteral("debts"), debts},
            {QStringLiteral("bankStarted"), book(b).value(QStringLiteral("bankStarted")).toBool()}};
}

// Changes credit id through change, which answers the request.
Reply changeCredit(DemoBackend &b, const QString &id, const std::function<Reply(QJsonObject &)> &change)
{
    // The change works on copies of the list and the credit, and they are stored only after a
    // reply below 400. A refusal halfway therefore leaves the stored credit as it was. What change
    // does outside the credit, such as booking a wallet move, is not undone, so its refusals must
    // come first.
    QJsonArray list = creditList(b);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject c = list.at(i).toObject();
        if (idText(c.value(QStringLiteral("id"))) != id)
            continue;
        // Stops every change that goes through here, so a closed credit can't be edited, paid,
        // closed again or have a payment cancelled.
        if (c.contains(QStringLiteral("closed")))
            return Reply::error(409, S("Кредит уже закрыт"));
        Reply reply = change(c);
        if (reply.status >= 400)
            return reply;
        list.replace(i, c);
        keepList(b, list);
        return reply;
    }
    return Reply::error(404, S("Кредит не найден"));
}

// The terms a form sends, checked as the form checks them.
std::optional<Reply> takeTerms(const QJsonObject &body, QJsonObject &c)
{
    // Returns an error reply, or nothing when the terms are taken. It may have written part of c
    // by the time it refuses, so callers must drop c then: the create route returns before storing
    // it, and changeCredit discards its copy.
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    const QString type = body.value(QStringLiteral("type")).toString();
    const qint64 total = num(body.value(QStringLiteral("total")));
    if (name.size() < 2)
        return Reply::error(400, S("Напишите название"));
    if (total < 1)
        return Reply::error(400, S("Впишите, сколько вернуть всего"));
    if (type != QLatin1String("monthly") && type != QLatin1String("daily") && type != QLatin1String("daily_pay"))
        return Reply::error(400, S("Неизвестный вид кредита"));
    c.insert(QStringLiteral("name"), name);
    c.insert(QStringLiteral("type"), type);
    c.insert(QStringLiteral("total"), total);
    c.insert(QStringLiteral("note"), body.value(QStringLiteral("note")).toString().trimmed());
    // Clears the terms of every kind before setting the new ones. Otherwise a credit switched from
    // monthly to daily would keep its old monthly sum and day.
    for (const char *key : {"monthly", "day", "daily", "from", "hour"})
        c.remove(QLatin1String(key));
    if (type == QLatin1String("monthly")) {
        c.insert(QStringLiteral("monthly"), num(body.value(QStringLiteral("monthly"))));
        // The day is optional. A monthly credit without one is valid but has no due date, so
        // demoCreditDues leaves it out.
        if (body.value(QStringLiteral("day")).isDouble()) {
            const qint64 day = num(body.value(QStringLiteral("day")));
            if (day < 1 || day > 31)
                return Reply::error(400, S("Число месяца — от 1 до 31"));
            c.insert(QStringLiteral("day"), day);
        }
        // The monthly form's wallet is not read: an edited credit keeps the one it has and a new
        // one gets kaspi. The daily kinds below take it from the request.
        if (!c.contains(QStringLiteral("wallet")))
            c.insert(QStringLiteral("wallet"), QStringLiteral("kaspi"));
    } else {
        const qint64 daily = num(body.value(QStringLiteral("daily")));
        // A missing hour becomes -1 and fails the range check, because 0 is a valid hour,
        // midnight.
        const qint64 hour = body.value(QStringLiteral("hour")).isDouble() ? num(body.value(QStringLiteral("hour"))) : -1;
        if (daily < 1)
            return Reply::error(400, S("Впишите сумму в день"));
        if (hour < 0 || hour > 23)
            return Reply::error(400, S("Час — от 0 до 23"));
        const QDate from = QDate::fromString(body.value(QStringLiteral("from")).toString(), Qt::ISODate);
        c.insert(QStringLiteral("daily"), daily);
        // A missing or unreadable start falls back to the club's today, on an edit as well, so a
        // form must send the date again to keep it.
        c.insert(QStringLiteral("from"), (from.isValid() ? from : clubToday()).toString(Qt::ISODate));
        c.insert(QStringLiteral("hour"), hour);
        c.insert(QStringLiteral("wallet"), body.value(QStringLiteral("wallet")).toString(QStringLiteral("kaspi")));
    }
    return std::nullopt;
}

} // namespace

// Puts the samples into the state, replacing what was under the key, then registers the routes.
// The handlers keep a reference to b, so it must outlive them.
void addCreditRoutes(DemoBackend &b)
{
    b.state().insert(kCredits, QJsonObject{{QStringLiteral("list"), sampleCredits()},
                                           {QStringLiteral("bankStarted"), false},
                                           {QStringLiteral("nextId"), 6},
                                           {QStringLiteral("nextPayment"), 200}});

    b.route("GET", QStringLiteral("/api/credits"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return Reply::ok(answer(b));
    });

    b.route("POST", QStringLiteral("/api/credits"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return b.once(r, [&b, &r]() -> Reply {
            QJsonObject c;
            // The terms and the received sum are checked before an id is drawn or money booked, so
            // a request refused here leaves no trace.
            if (auto refused = takeTerms(r.body, c))
                return *refused;
            // The money received goes to a wallet once Orvo Bank keeps the
            // books; until then only the credit is recorded.
            const qint64 got = num(r.body.value(QStringLiteral("got")));
            if (got < 0 || got > kDemoMaxMoney)
                return Reply::error(400, S("Впишите, сколько получили"));
            const QString gotWallet = r.body.value(QStringLiteral("gotWallet")).toString(QStringLiteral("kaspi"));
            if (got > 0 && !demoWallets().contains(gotWallet))
                return Reply::error(400, S("Неизвестный кошелёк"));
            const qint64 id = nextId(b, "nextId");
            c.insert(QStringLiteral("id"), id);
            c.insert(QStringLiteral("payments"), QJsonArray{});
            if (got > 0) {
                const DemoStore::Booked booked = b.store().book(
                    {WalletMove::received(gotWallet, got, S("Кредит получен · ") + c.value(QStringLiteral("name")).toString(),
                                          r.me->value(QStringLiteral("name")).toString())});
                // The reference is kept only when the store gave one; without it the credit is
                // recorded with no link to a wallet move.
                if (!booked.ref.isEmpty())
                    c.insert(QStringLiteral("gotRef"), booked.ref);
            }
            // The list is read after nextId has saved its counter, and keepList then replaces the
            // list alone, so both changes survive.
            QJsonArray list = creditList(b);
            list.append(c);
            keepList(b, list);
            return Reply::ok(QJsonObject{{QStringLiteral("id"), id}});
        });
    });

    b.route("PATCH", QStringLiteral("/api/credits/:id"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        // An edit sends the full set of terms, not just the changed ones: a request without a name
        // or total is refused. The id, payments and debits are not touched, so paid stays and left
        // follows the new total.
        return changeCredit(b, r.param(0), [&r](QJsonObject &c) -> Reply {
            if (auto refused = takeTerms(r.body, c))
                return *refused;
            return Reply::ok();
        });
    });

    b.route("POST", QStringLiteral("/api/credits/:id/pay"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return b.once(r, [&b, &r]() -> Reply {
            const qint64 amount = num(r.body.value(QStringLiteral("amount")));
            const QString wallet = r.body.value(QStringLiteral("wallet")).toString(QStringLiteral("kaspi"));
            const QString by = r.me->value(QStringLiteral("name")).toString();
            return changeCredit(b, r.param(0), [&](QJsonObject &c) -> Reply {
                // Taken before the payment is added; it is both the upper limit and the base of
                // the answer. On a repaid credit it is 0, so any amount is refused.
                const qint64 left = leftOf(c);
                if (amount < 1)
                    return Reply::error(400, S("Впишите сумму"));
                if (amount > left)
                    return Reply::error(400, S("Больше, чем осталось вернуть (") + moneyText(left) + QLatin1Char(')'));
                if (!demoWallets().contains(wallet))
                    return Reply::error(400, S("Неизвестный кошелёк"));
                // The booking comes after all the checks and before the payment is recorded. If
                // the wallet refuses, nothing is added to the credit; once it is booked, no
                // refusal follows that could leave a move without its payment.
                const DemoStore::Booked booked = b.store().book(
                    {WalletMove::paid(wallet, amount, S("Платёж по кредиту · ") + c.value(QStringLiteral("name")).toString(), by)});
                if (!booked.refusal.isEmpty())
                    return Reply::error(400, booked.refusal, QStringLiteral("NOT_ENOUGH"));
                QJsonArray pays = c.value(QStringLiteral("payments")).toArray();
                QJsonObject p{{QStringLiteral("id"), nextId(b, "nextPayment")},
                              {QStringLiteral("at"), DemoBackend::nowIso()},
                              {QStringLiteral("amount"), amount},
                              {QStringLiteral("wallet"), wallet},
                              {QStringLiteral("by"), by}};
                // Links the payment to its wallet move, so that cancelling the payment can cancel
                // the move too.
                if (!booked.ref.isEmpty())
                    p.insert(QStringLiteral("ledgerRef"), booked.ref);
                pays.append(p);
                c.insert(QStringLiteral("payments"), pays);
                return Reply::ok(QJsonObject{{QStringLiteral("left"), left - amount}});
            });
        });
    });

    b.route("POST", QStringLiteral("/api/credits/:id/payments/:payment/cancel"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        if (reason.isEmpty())
            return Reply::error(400, S("Напишите причину"));
        const QString paymentId = r.param(1);
        return changeCredit(b, r.param(0), [&](QJsonObject &c) -> Reply {
            QJsonArray pays = c.value(QStringLiteral("payments")).toArray();
            for (qsizetype i = 0; i < pays.size(); ++i) {
                QJsonObject p = pays.at(i).toObject();
                if (idText(p.value(QStringLiteral("id"))) != paymentId)
                    continue;
                if (p.contains(QStringLiteral("cancelled")))
                    return Reply::error(409, S("Платёж уже отменён"));
                // The payment is marked, not removed: its id and amount stay in the history, and
                // left grows back by the amount at the next read.
                p.insert(QStringLiteral("cancelled"), QJsonObject{{QStringLiteral("reason"), reason}});
                // Uses the reference saved by the pay route. A payment recorded without one, like
                // the samples, passes an empty string.
                b.store().cancelMoves(p.value(QStringLiteral("ledgerRef")).toString(), reason);
                pays.replace(i, p);
                c.insert(QStringLiteral("payments"), pays);
                return Reply::ok();
            }
            return Reply::error(404, S("Платёж не найден"));
        });
    });

    b.route("POST", QStringLiteral("/api/credits/:id/close"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return changeCredit(b, r.param(0), [](QJsonObject &c) -> Reply {
            // Bank debits count here as well as payments. Cancelling a payment makes something
            // left again, and the credit can't be closed until that is repaid.
            if (leftOf(c) > 0)
                return Reply::error(409, S("Кредит ещё не выплачен — закрыть можно, когда осталось ₸ 0"));
            c.insert(QStringLiteral("closed"), DemoBackend::nowIso());
            return Reply::ok();
        });
    });
}

// Takes the sum from the same answer the page gets, so the two figures can't differ.
qint64 demoCreditDebts(DemoBackend &b) { return answer(b).value(QStringLiteral("debts")).toInteger(); }

// This month's instalment of every open monthly credit with a day: its
// monthly sum while that much is left, paid by what went in this month.
QList<DemoDue> demoCreditDues(DemoBackend &b)
{
    const QDate today = clubToday();
    const QDate first(today.year(), today.month(), 1);
    QList<DemoDue> out;
    for (const QJsonValue &v : creditList(b)) {
        const QJsonObject c = v.toObject();
        if (c.contains(QStringLiteral("closed")) || c.value(QStringLiteral("type")).toString() != QLatin1String("monthly")
            || !c.value(QStringLiteral("day")).isDouble())
            continue;
        // Only payments by hand in the club's current month count, cancelled ones excluded.
        const qint64 inMonth = livePaid(c, [&](const QJsonObject &p) {
            const QDate on = clubDayOf(p.value(QStringLiteral("at")).toString());
            return on.year() == today.year() && on.month() == today.month();
        });
        DemoDue d;
        d.title = c.value(QStringLiteral("name")).toString();
        // What went in this month is added back to what is left, to get the debt as the month
        // began. With a last 84 000 paid this month, left is 0 but the instalment is still 84 000
        // and shows as paid, rather than dropping out.
        d.amount = std::min(num(c.value(QStringLiteral("monthly"))), leftOf(c) + inMonth);
        if (d.amount <= 0)
            continue;
        // The day is held to the month's length: 31 gives the 30th in April and the last day in
        // February. One is taken off because addDays counts from the 1st.
        d.due = first.addDays(std::clamp<qint64>(num(c.value(QStringLiteral("day"))), 1, first.daysInMonth()) - 1);
        // Capped at the instalment, so paying 100 000 towards 84 000 shows 84 000 paid.
        d.paid = std::min(inMonth, d.amount);
        d.closed = d.paid >= d.amount;
        // The due day itself is not late yet; overdue starts the day after.
        d.overdue = !d.closed && today > d.due;
        // Next month's instalment: what is left once this one is paid.
        const QDate nextFirst = first.addMonths(1);
        // Clamped anew to the next month's own length, so a day of 31 isn't shortened for good by
        // a short month before it.
        d.nextDue = nextFirst.addDays(std::clamp<qint64>(num(c.value(QStringLiteral("day"))), 1, nextFirst.daysInMonth()) - 1);
        // Takes the unpaid rest of this instalment off what is left. With 100 000 left and 84 000
        // still unpaid, next is 16 000; on the last instalment it is 0.
        d.next = std::max<qint64>(0, std::min(num(c.value(QStringLiteral("monthly"))), leftOf(c) - (d.amount - d.paid)));
        out << d;
    }
    return out;
}

// Changes this one flag and puts the rest of the book back as read. Within the credits it is only
// passed on in the answer; the routes here don't look at it when they book money.
void demoSetBankStarted(DemoBackend &b, bool started)
{
    QJsonObject o = book(b);
    o.insert(QStringLiteral("bankStarted"), started);
    b.state().insert(kCredits, o);
}
