// The red zone of the sample club: the unpaid bills, payments into the
// running shift (once per clientId, oldest bill first), forgiving, Langame
// marks, phones, cancelled payments, the owner's delete, notices to the
// guest and debts entered by hand (once per clientId). The debts live in
// the state's "redzone" object, where the bills' "move to the red zone" adds
// its own.

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

#include "demo_backend.h"

using namespace demo;
using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

// Keeps guests' unpaid bills as JSON in the backend's state and serves the routes that read and
// change them. A handler copies the whole zone out, edits its copy and writes it back in one go,
// so an early return before that write leaves the stored bills as they were. Payments live twice,
// inside their bill and as a take in the store's shift, tied by the payment id; paying and
// cancelling must change both and then recompute the totals. Registration first loads the running
// shift's stored payments into the store, then adds the routes. Edits to a single bill found by
// its id share one helper that finds, changes and saves it.
QJsonObject zone(DemoBackend &b) { return b.state().value(QStringLiteral("redzone")).toObject(); }
void keep(DemoBackend &b, const QJsonObject &z) { b.state().insert(QStringLiteral("redzone"), z); }

// Stored ids are turned into text here before they are compared, because ids taken from a route's
// path are text while bills entered by hand store theirs as numbers.
QString idOf(const QJsonValue &v) { return idText(v); }

// Tests the role itself, unlike the two checks below, which ask the backend for a permission.
// Granting a permission therefore does not open what this guards.
bool isOwner(const QJsonObject &me) { return me.value(QStringLiteral("role")).toString() == QLatin1String("OWNER"); }
bool canFix(DemoBackend &b, const QJsonObject &me) { return b.can(me, QStringLiteral("settings:manage")); }
bool canTreat(DemoBackend &b, const QJsonObject &me)
{
    // Either permission is enough. The same test also decides who may take back a colleague's
    // payment, so widening it affects cancelling as well as treating.
    return b.can(me, QStringLiteral("bar:treat_guest")) || canFix(b, me);
}

QString nameOf(const QJsonObject &me) { return me.value(QStringLiteral("name")).toString(); }

// Callers read a negative number as "no shift is running" and test for it before comparing it with
// a payment's shift.
qint64 shiftNumber(DemoBackend &b) { return b.store().shiftNumber(); }

// The shift's record of a payment on one bill.
Take debtTake(const QJsonObject &debt, const QJsonObject &payment)
{
    Take t;
    // The take carries the payment's own id, which is how the cancel route later finds it in the
    // store.
    t.id = payment.value(QStringLiteral("id")).toString();
    t.kind = Take::Debt;
    t.at = payment.value(QStringLiteral("at")).toString();
    t.by = payment.value(QStringLiteral("by")).toString();
    t.guest = debt.value(QStringLiteral("guest")).toString();
    const QString method = payment.value(QStringLiteral("method")).toString();
    // A mixed payment gives one part per method in its split; any other gives a single part with
    // the full amount. The split must therefore already be in the payment when this is called.
    if (method == QLatin1String("MIXED")) {
        const QJsonObject split = payment.value(QStringLiteral("split")).toObject();
        for (auto it = split.begin(); it != split.end(); ++it)
            t.parts.append({it.key(), num(it.value())});
    } else {
        t.parts = {{method, num(payment.value(QStringLiteral("amount")))}};
    }
    return t;
}

// The answer as this employee sees it: flags, and which payments they may take back.
QJsonObject feed(DemoBackend &b, const QJsonObject &me)
{
    // This is a copy that never goes back into the state, so the flags added below are worked out
    // for each request and are not saved with the bills.
    QJsonObject z = zone(b);
    const qint64 shift = shiftNumber(b);
    QJsonArray debts;
    for (const QJsonValue &v : z.value(QStringLiteral("debts")).toArray()) {
        QJsonObject d = v.toObject();
        QJsonArray pays;
        for (const QJsonValue &pv : d.value(QStringLiteral("payments")).toArray()) {
            QJsonObject p = pv.toObject();
            // A payment without a shift number reads as -2, so it cannot match a running shift.
            const bool thisShift = shift >= 0 && p.value(QStringLiteral("shift")).toInteger(-2) == shift;
            const bool live = !p.value(QStringLiteral("cancelled")).toBool();
            // An employee may take back their own payments, and those with the treat or settings
            // right may take back anyone's, while the payment is live and its shift still runs.
            // The cancel route makes the same checks again; keep the two in step, or the screen
            // will offer an undo that gets refused.
            p.insert(QStringLiteral("canUndo"), thisShift && live && (canTreat(b, me) || p.value(QStringLiteral("by")).toString() == nameOf(me)));
            pays.append(p);
        }
        // A bill without payments keeps its shape and does not gain an empty list.
        if (!pays.isEmpty())
            d.insert(QStringLiteral("payments"), pays);
        debts.append(d);
    }
    z.insert(QStringLiteral("debts"), debts);
    // The totals come from the store's takes and are not summed from the bills here, which is why
    // paying and cancelling have to keep the store up to date.
    const auto [paidTotal, paidCount] = b.store().debtsPaid();
    z.insert(QStringLiteral("shiftPaid"), QJsonObject{{QStringLiteral("total"), paidTotal},
                                                      {QStringLiteral("count"), paidCount}});
    z.insert(QStringLiteral("isOwner"), isOwner(me));
    z.insert(QStringLiteral("canTreat"), b.can(me, QStringLiteral("bar:treat_guest")));
    z.insert(QStringLiteral("canFix"), canFix(b, me));
    z.insert(QStringLiteral("shiftOpen"), shift >= 0);
    return z;
}

Reply pay(DemoBackend &b, Request &r)
{
    // Each payment is stamped with the running shift's number and counted in that shift, so
    // without one there is nothing to book it to.
    if (shiftNumber(b) < 0)
        return Reply::error(409, S("Смена закрыта — откройте смену в «Кассе»"), QStringLiteral("NO_SHIFT"));
    const qint64 amount = r.body.value(QStringLiteral("amount")).toInteger();
    const QString method = r.body.value(QStringLiteral("method")).toString();
    // A missing, fractional or non-numeric amount reads as 0 and is refused here too.
    if (amount < 1)
        return Reply::error(400, S("Укажите сумму"));
    // The parts in the order the form sends them; the bills use them up in turn.
    MethodSums parts;
    if (method == QLatin1String("MIXED")) {
        const QJsonObject split = r.body.value(QStringLiteral("split")).toObject();
        qint64 sum = 0;
        // The fixed list sets the order in which parts are used up. Looping over the split object
        // would give its keys in sorted order, with BANK before CASH. Parts that are zero or
        // negative are left out of both the list and the sum.
        for (const char *m : {"CASH", "BANK", "POS", "FREEDOM"})
            if (const qint64 part = num(split.value(QLatin1String(m))); part > 0) {
                parts.append({QLatin1String(m), part});
                sum += part;
            }
        // The parts must add up to the amount exactly, since the loop below draws both down
        // together and would otherwise run out of parts or leave some over.
        if (sum != amount)
            return Reply::error(400, S("Сумма частей не совпадает с суммой оплаты"));
    } else {
        parts.append({method, amount});
    }
    QStringList ids;
    for (const QJsonValue &v : r.body.value(QStringLiteral("ids")).toArray())
        ids << idOf(v);
    QJsonObject z = zone(b);
    QJsonArray debts = z.value(QStringLiteral("debts")).toArray();
    // The listed bills, oldest first.
    QList<int> listed;
    qint64 owed = 0;
    for (int i = 0; i < debts.size(); ++i) {
        const QJsonObject d = debts[i].toObject();
        // The loop runs over the bills and not over the ids sent, so an id sent twice lists its
        // bill once. Closed bills are passed over silently.
        if (ids.contains(idOf(d.value(QStringLiteral("id")))) && d.value(QStringLiteral("status")).toString() == QLatin1String("OPEN")) {
            listed << i;
            owed += d.value(QStringLiteral("left")).toInteger();
        }
    }
    if (listed.isEmpty())
        return Reply::error(404, S("Счёт уже закрыт или удалён"));
    // Money beyond what the listed bills owe is refused, as there is no bill to put it on. Cash
    // handed over above the amount belongs in "received" instead.
    if (amount > owed)
        return Reply::error(400, S("Больше остатка по счёту"));
    // Sorts positions, not bills, so the stored order of the array stays as it is. Bills with the
    // same time keep their order in the array.
    std::stable_sort(listed.begin(), listed.end(), [&](int a, int c) {
        return debts[a].toObject().value(QStringLiteral("at")).toString() < debts[c].toObject().value(QStringLiteral("at")).toString();
    });
    // All the refusals are behind this point; from here on the takes go into the store bill by
    // bill, so a new check belongs above.
    const QString at = DemoBackend::nowIso();
    qint64 rest = amount;
    int n = 0;
    for (int i : listed) {
        if (rest <= 0)
            break;
        QJsonObject d = debts[i].toObject();
        const qint64 left = d.value(QStringLiteral("left")).toInteger();
        // With 300 and 500 owed and 600 paid, the older bill takes 300 and closes, and the next
        // takes the other 300 and stays open with 200 left.
        const qint64 take = std::min(left, rest);
        if (take <= 0)
            continue;
        rest -= take;
        d.insert(QStringLiteral("left"), left - take);
        d.insert(QStringLiteral("paid"), d.value(QStringLiteral("paid")).toInteger() + take);
        // This bill's share of the parts, taken from the front.
        QJsonObject share;
        // Parts of CASH 400 and BANK 200 over two takes of 300: the first bill gets CASH 300, the
        // second CASH 100 and BANK 200. A part is dropped once it reaches zero, so the front one
        // always has money in it.
        for (qint64 need = take; need > 0 && !parts.isEmpty();) {
            const qint64 use = std::min(need, parts.first().second);
            share.insert(parts.first().first, num(share.value(parts.first().first)) + use);
            need -= use;
            if ((parts.first().second -= use) == 0)
                parts.removeFirst();
        }
        // The method is judged per bill: a share drawn from a single part is stored under that
        // method even when the whole payment was mixed, and only a share of several gets MIXED
        // with a split. The bill's id is part of the payment id, and the counter shifts the time
        // for each further bill.
        QJsonObject payment{{QStringLiteral("id"), QStringLiteral("p-%1-%2").arg(idOf(d.value(QStringLiteral("id")))).arg(demo::demoNowMs() + n++)},
                            {QStringLiteral("at"), at}, {QStringLiteral("by"), nameOf(*r.me)},
                            {QStringLiteral("amount"), take},
                            {QStringLiteral("method"), share.size() == 1 ? share.begin().key() : QStringLiteral("MIXED")},
                            {QStringLiteral("shift"), shiftNumber(b)}, {QStringLiteral("cancelled"), false}};
        if (share.size() > 1)
            payment.insert(QStringLiteral("split"), share);
        // Comes after the split is inserted, because the take's parts are read from it.
        b.store().addTake(debtTake(d, payment));
        QJsonArray pays = d.value(QStringLiteral("payments")).toArray();
        pays.append(payment);
        d.insert(QStringLiteral("payments"), pays);
        if (left - take <= 0) {
            d.insert(QStringLiteral("status"), QStringLiteral("CLOSED"));
            d.insert(QStringLiteral("closedAt"), at);
        }
        debts[i] = d;
    }
    z.insert(QStringLiteral("debts"), debts);
    keep(b, z);
    b.store().recompute();
    const qint64 received = r.body.value(QStringLiteral("received")).toInteger();
    // "left" covers the listed bills together. Change is given for pure cash only: 2000 received
    // for 1500 returns 500, while a mixed payment or a missing "received" returns 0.
    return Reply::ok(QJsonObject{{QStringLiteral("left"), owed - amount},
                                 {QStringLiteral("change"), method == QLatin1String("CASH") && received > amount ? received - amount : 0}});
}

// Runs change on the debt with this id; 404 when there is none.
Reply withDebt(DemoBackend &b, const QString &id, const std::function<std::optional<Reply>(QJsonObject &)> &change)
{
    QJsonObject z = zone(b);
    QJsonArray debts = z.value(QStringLiteral("debts")).toArray();
    for (int i = 0; i < debts.size(); ++i) {
        QJsonObject d = debts[i].toObject();
        if (idOf(d.value(QStringLiteral("id"))) != id)
            continue;
        // The callback edits a copy of the bill. Returning a reply refuses the change, and that
        // reply goes out with nothing saved; returning nullopt accepts it.
        if (auto refused = change(d))
            return *refused;
        // An emptied bill is the signal to delete it, so a callback must not clear the object for
        // any other reason.
        if (d.isEmpty())
            debts.removeAt(i);
        else
            debts[i] = d;
        z.insert(QStringLiteral("debts"), debts);
        keep(b, z);
        return Reply::ok();
    }
    return Reply::error(404, S("Счёт не найден"));
}

// A debt entered by hand joins the guest's group when the phone (or, without
// one, the name) matches an open bill; else it starts a group of its own.
Reply addManual(DemoBackend &b, Request &r)
{
    // Runs of spaces inside the name are collapsed as well, so stray spacing does not stop it from
    // matching an earlier bill.
    const QString guest = r.body.value(QStringLiteral("guest")).toString().simplified();
    if (guest.size() < 2)
        return Reply::error(400, S("Введите имя клиента"));
    const qint64 amount = r.body.value(QStringLiteral("amount")).toInteger();
    if (amount < 1)
        return Reply::error(400, S("Укажите сумму счёта"));
    const QString phone = r.body.value(QStringLiteral("phone")).toString().trimmed();
    QJsonObject z = zone(b);
    QJsonArray debts = z.value(QStringLiteral("debts")).toArray();
    // The new id is one above the highest in the list, closed bills included: 4, 9 and 7 give 10,
    // and an empty list gives 1.
    qint64 top = 0;
    QString group;
    for (const QJsonValue &v : debts) {
        const QJsonObject d = v.toObject();
        top = std::max(top, d.value(QStringLiteral("id")).toInteger());
        // Once a group is found, later bills are no longer compared, but the loop must run to the
        // end because the highest id may still be ahead.
        if (!group.isEmpty() || d.value(QStringLiteral("status")).toString() != QLatin1String("OPEN"))
            continue;
        // A given phone decides alone: the same name with another phone starts a new group. Names
        // are compared without regard to case, and only when no phone was entered.
        const bool same = phone.isEmpty()
                              ? d.value(QStringLiteral("guest")).toString().compare(guest, Qt::CaseInsensitive) == 0
                              : phoneKey(d.value(QStringLiteral("phone")).toString()) == phoneKey(phone);
        if (same)
            group = d.value(QStringLiteral("group")).toString();
    }
    const qint64 id = top + 1;
    const QString at = r.body.value(QStringLiteral("at")).toString();
    QJsonObject debt{{QStringLiteral("id"), id},
                     {QStringLiteral("group"), group.isEmpty() ? QStringLiteral("g-m%1").arg(id) : group},
                     {QStringLiteral("guest"), guest},
                     {QStringLiteral("status"), QStringLiteral("OPEN")},
                     {QStringLiteral("at"), at.isEmpty() ? DemoBackend::nowIso() : at},
                     {QStringLiteral("by"), nameOf(*r.me)},
                     {QStringLiteral("source"), QStringLiteral("manual")},
                     {QStringLiteral("amount"), amount},
                     {QStringLiteral("paid"), 0},
                     {QStringLiteral("left"), amount},
                     {QStringLiteral("comment"), r.body.value(QStringLiteral("comment")).toString().trimmed()},
                     {QStringLiteral("promise"), r.body.value(QStringLiteral("promise")).toString().trimmed()}};
    if (!phone.isEmpty())
        debt.insert(QStringLiteral("phone"), phone);
    // Nothing reaches the shift: the money comes later, through a payment.
    debts.prepend(debt);
    z.insert(QStringLiteral("debts"), debts);
    keep(b, z);
    return Reply::ok(QJsonObject{{QStringLiteral("id"), id}});
}

// The guest was told: a notice on every listed bill, so the bill's sheet
// lists it and the row offers "Напомнить" from now on.
Reply notify(DemoBackend &b, Request &r)
{
    const QString how = r.body.value(QStringLiteral("how")).toString();
    // Only these three values are accepted, and the check comes before any bill is touched.
    if (how != QLatin1String("bill") && how != QLatin1String("person") && how != QLatin1String("call"))
        return Reply::error(400, S("Отметьте, как сообщили гостю"));
    QStringList ids;
    for (const QJsonValue &v : r.body.value(QStringLiteral("ids")).toArray())
        ids << idOf(v);
    QJsonObject z = zone(b);
    QJsonArray debts = z.value(QStringLiteral("debts")).toArray();
    // Built once before the loop, so all the listed bills carry the same time, author and comment.
    const QJsonObject notice{{QStringLiteral("how"), how},
                             {QStringLiteral("by"), nameOf(*r.me)},
                             {QStringLiteral("at"), DemoBackend::nowIso()},
                             {QStringLiteral("comment"), r.body.value(QStringLiteral("comment")).toString().trimmed()}};
    int told = 0;
    for (int i = 0; i < debts.size(); ++i) {
        QJsonObject d = debts[i].toObject();
        // Status is not looked at, so a bill closed in the meantime still records that the guest
        // was told.
        if (!ids.contains(idOf(d.value(QStringLiteral("id")))))
            continue;
        QJsonArray notices = d.value(QStringLiteral("notices")).toArray();
        notices.append(notice);
        d.insert(QStringLiteral("notices"), notices);
        debts[i] = d;
        ++told;
    }
    // Ids that match nothing are ignored as long as at least one bill was found; with none, the
    // state is not written.
    if (told == 0)
        return Reply::error(404, S("Счёт не найден"));
    z.insert(QStringLiteral("debts"), debts);
    keep(b, z);
    return Reply::ok();
}

} // namespace

void addRedzoneRoutes(DemoBackend &b)
{
    // Must run before the payments are read below, so that the takes get the same times as the
    // bills kept in the state.
    keep(b, resolveTimes(zone(b), demo::demoNow()).toObject());
    // The running shift's payments for unpaid bills are its money too.
    {
        DemoStore store = b.store();
        const qint64 shift = store.shiftNumber();
        // Without this pass the store would lack payments that were already in the bills at start,
        // and the shift's totals would miss them.
        for (const QJsonValue &v : zone(b).value(QStringLiteral("debts")).toArray())
            for (const QJsonValue &p : v.toObject().value(QStringLiteral("payments")).toArray())
                if (shift >= 0 && p.toObject().value(QStringLiteral("shift")).toInteger(-2) == shift) {
                    Take t = debtTake(v.toObject(), p.toObject());
                    // Cancelled payments are added too, with their mark; debtTake does not copy
                    // it, so it has to be set here.
                    t.cancelled = p.toObject().value(QStringLiteral("cancelled")).toBool();
                    store.addTake(t);
                }
        store.recompute();
    }

    // The handlers hold the backend by reference, so it must outlive the routes registered on it.
    b.route("GET", QStringLiteral("/api/redzone"), [&b](Request &r) { return Reply::ok(feed(b, *r.me)); });

    b.route("POST", QStringLiteral("/api/redzone/pay"), [&b](Request &r) { return b.once(r, [&b, &r] { return pay(b, r); }); });

    b.route("POST", QStringLiteral("/api/redzone"), [&b](Request &r) { return b.once(r, [&b, &r] { return addManual(b, r); }); });

    b.route("POST", QStringLiteral("/api/redzone/notify"), [&b](Request &r) { return notify(b, r); });

    b.route("POST", QStringLiteral("/api/redzone/treat"), [&b](Request &r) {
        if (!canTreat(b, *r.me))
            return Reply::error(403, S("Угостить может директор или управляющий"), QStringLiteral("FORBIDDEN"));
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        // Counted after trimming, so spaces alone do not pass as a reason.
        if (reason.size() < 3)
            return Reply::error(400, S("Напишите, почему угостили"));
        QStringList ids;
        for (const QJsonValue &v : r.body.value(QStringLiteral("ids")).toArray())
            ids << idOf(v);
        QJsonObject z = zone(b);
        QJsonArray debts = z.value(QStringLiteral("debts")).toArray();
        const QString at = DemoBackend::nowIso();
        for (int i = 0; i < debts.size(); ++i) {
            QJsonObject d = debts[i].toObject();
            if (!ids.contains(idOf(d.value(QStringLiteral("id")))) || d.value(QStringLiteral("status")).toString() != QLatin1String("OPEN"))
                continue;
            // The forgiven sum is the remainder, and it has to be read before "left" is zeroed
            // below. A bill of 1000 with 400 paid records a treat of 600 and keeps its 400 as
            // paid. No take is added, since no money came in.
            d.insert(QStringLiteral("treat"), QJsonObject{{QStringLiteral("amount"), d.value(QStringLiteral("left"))},
                                                          {QStringLiteral("by"), nameOf(*r.me)},
                                                          {QStringLiteral("at"), at},
                                                          {QStringLiteral("reason"), reason}});
            d.insert(QStringLiteral("left"), 0);
            d.insert(QStringLiteral("status"), QStringLiteral("CLOSED"));
            d.insert(QStringLiteral("closedAt"), at);
            debts[i] = d;
        }
        z.insert(QStringLiteral("debts"), debts);
        keep(b, z);
        return Reply::ok();
    });

    b.route("POST", QStringLiteral("/api/redzone/payments/:id/cancel"), [&b](Request &r) {
        const QString payId = r.param(0);
        QJsonObject z = zone(b);
        QJsonArray debts = z.value(QStringLiteral("debts")).toArray();
        const qint64 shift = shiftNumber(b);
        // The path names only the payment, so every bill's payments are searched until it turns
        // up.
        for (int i = 0; i < debts.size(); ++i) {
            QJsonObject d = debts[i].toObject();
            QJsonArray pays = d.value(QStringLiteral("payments")).toArray();
            for (int k = 0; k < pays.size(); ++k) {
                QJsonObject p = pays[k].toObject();
                if (idOf(p.value(QStringLiteral("id"))) != payId)
                    continue;
                // Stops a second cancel from taking the same amount off the bill again.
                if (p.value(QStringLiteral("cancelled")).toBool())
                    return Reply::error(409, S("Оплата уже отменена"));
                const bool mine = canTreat(b, *r.me) || p.value(QStringLiteral("by")).toString() == nameOf(*r.me);
                // Only the running shift's payments can be undone. The check is needed here even
                // though the feed already sends canUndo, because the shift may have closed since
                // the screen was loaded.
                if (shift < 0 || p.value(QStringLiteral("shift")).toInteger(-2) != shift || !mine)
                    return Reply::error(403, S("Отменить можно только свою оплату этой смены"), QStringLiteral("FORBIDDEN"));
                const qint64 amount = p.value(QStringLiteral("amount")).toInteger();
                p.insert(QStringLiteral("cancelled"), true);
                pays[k] = p;
                d.insert(QStringLiteral("payments"), pays);
                // Reverses what paying did. On a bill of 500 paid in full, cancelling a payment of
                // 200 gives 300 paid and 200 left, and the bill is open again without its closing
                // time. The payment itself stays in the list, marked as cancelled.
                d.insert(QStringLiteral("paid"), d.value(QStringLiteral("paid")).toInteger() - amount);
                d.insert(QStringLiteral("left"), d.value(QStringLiteral("left")).toInteger() + amount);
                d.insert(QStringLiteral("status"), QStringLiteral("OPEN"));
                d.remove(QStringLiteral("closedAt"));
                debts[i] = d;
                z.insert(QStringLiteral("debts"), debts);
                keep(b, z);
                DemoStore store = b.store();
                // The bill is saved already; the matching take is cancelled by the same id, and
                // the totals are recomputed after that so they reflect it.
                store.cancelTake(payId);
                store.recompute();
                return Reply::ok();
            }
        }
        return Reply::error(404, S("Оплата не найдена"));
    });

    b.route("POST", QStringLiteral("/api/redzone/:id/lg"), [&b](Request &r) {
        const QJsonArray off = r.body.value(QStringLiteral("off")).toArray();
        const QJsonObject me = *r.me;
        return withDebt(b, r.param(0), [&](QJsonObject &d) -> std::optional<Reply> {
            const QJsonObject before = d.value(QStringLiteral("lgOff")).toObject();
            QJsonObject marks;
            // The list sent is the full new set, not an addition: a mark missing from it is
            // dropped, and an empty list clears them all. A mark that was already there keeps its
            // first author and time. If 1 and 2 were marked and 2 and 3 arrive, 1 goes, 2 stays
            // unchanged and 3 is signed by this employee.
            for (const QJsonValue &v : off) {
                const QString key = QString::number(v.toInteger());
                marks.insert(key, before.contains(key) ? before.value(key)
                                                       : QJsonObject{{QStringLiteral("by"), nameOf(me)},
                                                                     {QStringLiteral("at"), DemoBackend::nowIso()}});
            }
            d.insert(QStringLiteral("lgOff"), marks);
            return std::nullopt;
        });
    });

    b.route("POST", QStringLiteral("/api/redzone/:id/phone"), [&b](Request &r) {
        const QString phone = r.body.value(QStringLiteral("phone")).toString().trimmed();
        int digits = 0;
        // Only digits count towards the ten, but the phone is stored as typed, with its spaces and
        // signs.
        for (const QChar c : phone)
            digits += c.isDigit() ? 1 : 0;
        if (digits < 10)
            return Reply::error(400, S("Введите телефон полностью"));
        return withDebt(b, r.param(0), [&](QJsonObject &d) -> std::optional<Reply> {
            d.insert(QStringLiteral("phone"), phone);
            return std::nullopt;
        });
    });

    b.route("POST", QStringLiteral("/api/redzone/:id/delete"), [&b](Request &r) {
        if (!isOwner(*r.me))
            return Reply::error(403, S("Удалить счёт может только директор"), QStringLiteral("FORBIDDEN"));
        // The reason is only required to be present; it is not stored, as the bill that could hold
        // it is removed.
        if (r.body.value(QStringLiteral("reason")).toString().trimmed().size() < 3)
            return Reply::error(400, S("Напишите причину"));
        return withDebt(b, r.param(0), [](QJsonObject &d) -> std::optional<Reply> {
            // Emptying the bill makes withDebt take it out of the list.
            d = QJsonObject{};
            return std::nullopt;
        });
    });
}
