// Guests' bills of the sample club: the open bills, deposits and treats
// with their lines, the bills closed this week, opening a bill and the red
// zone's "does this guest owe us?".

#include <QRegularExpression>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;


// Serves the guests' bills out of the back end's state and works out their money on demand. Reads
// take a copy through tabs() and pass each open bill to live(), which adds totals, due and
// duplicates to that copy, so these figures follow the clock and the current list instead of being
// stored. openTab() goes the other way: it checks the request, edits the open list held by Tabs,
// saves it and then books the deposit in the store. addBillsRoutes() prepares the sample bills and
// their deposits before it registers the routes, and demoTabsNow() adds up the same live() figures
// into club-wide sums.
QJsonObject tabs(DemoBackend &b) { return Tabs(b).all; }

// The running figures of an open bill, counted the way the back end would:
// the total of its lines, the minutes since the guest sat down, the money on
// hand, what is due, the duplicates (other open bills of the same phone).
QJsonObject live(QJsonObject t, const QJsonArray &open, const QDateTime &now)
{
    // Time lines carry a ready amount, while bar items are priced here as qty times price. A time
    // line of 3000 and two items at 250 give pc 3000 and bar 500, so the total is 3500.
    qint64 pc = 0, bar = 0;
    for (const QJsonValue &l : t.value(QStringLiteral("time")).toArray())
        pc += num(l.toObject().value(QStringLiteral("amount")));
    for (const QJsonValue &i : t.value(QStringLiteral("items")).toArray())
        bar += num(i.toObject().value(QStringLiteral("qty"))) * num(i.toObject().value(QStringLiteral("price")));
    // part is a subset of deposit, not an addition to it: entries of 3000 and 1000, the second
    // flagged part, give deposit 4000 and part 1000.
    qint64 deposit = 0, part = 0;
    for (const QJsonValue &d : t.value(QStringLiteral("deposits")).toArray()) {
        deposit += num(d.toObject().value(QStringLiteral("amount")));
        if (d.toObject().value(QStringLiteral("part")).toBool())
            part += num(d.toObject().value(QStringLiteral("amount")));
    }
    const QDateTime seated = QDateTime::fromString(t.value(QStringLiteral("seatedAt")).toString(), Qt::ISODate);
    // Whole minutes, rounded down: 3725 seconds show as 62. A seatedAt that can't be parsed, or
    // one that lies in the future, gives 0 and not a negative stay.
    const qint64 minutes = seated.isValid() ? qMax<qint64>(0, seated.secsTo(now) / 60) : 0;
    // t was passed by value, so these inserts change only the copy that is returned; the stored
    // bill keeps just its lines and deposits.
    t.insert(QStringLiteral("bill"), QJsonObject{{QStringLiteral("total"), pc + bar},
                                                 {QStringLiteral("minutes"), minutes},
                                                 {QStringLiteral("pcAmount"), pc},
                                                 {QStringLiteral("barAmount"), bar}});
    t.insert(QStringLiteral("deposit"), deposit);
    t.insert(QStringLiteral("part"), part);
    // What the deposit doesn't cover, never below zero: a total of 3500 against a deposit of 2000
    // leaves 1500, against 5000 it leaves 0. A white bill gets no due computed here, which is why
    // demoTabsNow() skips that kind when it sums.
    if (t.value(QStringLiteral("kind")).toString() != QLatin1String("white"))
        t.insert(QStringLiteral("due"), qMax<qint64>(0, pc + bar - deposit));
    QJsonArray dups;
    const QString phone = phoneKey(t.value(QStringLiteral("phone")).toString());
    for (const QJsonValue &v : open) {
        const QJsonObject o = v.toObject();
        // Skips the bill itself, found by id, and then other phones. Keys shorter than 10 never
        // match, otherwise two bills with an empty phone would be reported as duplicates of each
        // other.
        if (o.value(QStringLiteral("id")) == t.value(QStringLiteral("id")) || phone.size() < 10
            || phoneKey(o.value(QStringLiteral("phone")).toString()) != phone)
            continue;
        // Linked bills are the cashier's answer: one guest paying for both.
        if (const QString link = t.value(QStringLiteral("linkId")).toVariant().toString();
            !link.isEmpty() && o.value(QStringLiteral("linkId")).toVariant().toString() == link)
            continue;
        QJsonObject dup{{QStringLiteral("id"), o.value(QStringLiteral("id"))},
                        {QStringLiteral("guest"), o.value(QStringLiteral("guest"))},
                        {QStringLiteral("phone"), o.value(QStringLiteral("phone"))}};
        // Copied only when present, so the reader can tell a bill at a PC from one whose guest was
        // moved off it, or from one that never had a PC.
        for (const char *key : {"pcId", "awayFromPc"})
            if (o.contains(QLatin1String(key)))
                dup.insert(QLatin1String(key), o.value(QLatin1String(key)));
        dups.append(dup);
    }
    t.insert(QStringLiteral("dups"), dups);
    return t;
}

Reply openTab(DemoBackend &b, const Request &r)
{
    const QJsonObject body = r.body;
    // simplified() trims the ends and folds inner runs of spaces, so the length check below counts
    // real characters and a name of blanks is refused.
    const QString guest = body.value(QStringLiteral("guest")).toString().simplified();
    const QString phone = body.value(QStringLiteral("phone")).toString();
    if (guest.size() < 2)
        return Reply::error(400, S("Введите имя клиента"));
    // Counts digits only, so the spacing and signs don't matter: "+7 701 555 12 70" has 11 and
    // passes. The phone is stored as it was typed.
    if (digitsOf(phone).size() < 11)
        return Reply::error(400, S("Введите телефон гостя"));
    // The presence of the key decides, not its value: a body with white set to null or false is
    // still treated as a treat and needs the right to give one.
    const bool treat = body.contains(QStringLiteral("white"));
    const QString role = r.me->value(QStringLiteral("role")).toString();
    if (treat && role != QLatin1String("MANAGER") && !b.can(*r.me, QStringLiteral("bar:treat_guest")))
        return Reply::error(403, S("Угостить гостя может управляющий или старший админ"), QStringLiteral("FORBIDDEN"));
    Tabs tabs(b);
    // A reference into tabs: the edits and the append below change the list that tabs.save() is
    // called on. A copy here would lose them.
    QJsonArray &open = tabs.open;
    // dupOk is the caller's confirmation that a second bill for the same phone is wanted. Without
    // it the first match refuses the request with DUP_TAB, naming the guest and, when there is
    // one, the PC.
    if (!body.value(QStringLiteral("dupOk")).toBool()) {
        for (const QJsonValue &v : open) {
            const QJsonObject o = v.toObject();
            if (phoneKey(o.value(QStringLiteral("phone")).toString()) == phoneKey(phone))
                return Reply::error(409, S("У гостя уже открыт счёт: ") + o.value(QStringLiteral("guest")).toString()
                                             + (o.value(QStringLiteral("pcId")).isDouble()
                                                    ? S(" · ПК ") + QString::number(num(o.value(QStringLiteral("pcId"))))
                                                    : QString()),
                                    QStringLiteral("DUP_TAB"));
        }
    }
    const QString at = demo::demoNow().toString(Qt::ISODate);
    const QString by = r.me->value(QStringLiteral("name")).toString();
    // kind starts as an empty string and stays so for an ordinary bill; the deposit or treat
    // branch below replaces it. The empty arrays are there for lines added later.
    QJsonObject tab{{QStringLiteral("id"), tabs.nextId()},
                    {QStringLiteral("guest"), guest},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("kind"), QString()},
                    {QStringLiteral("seatedAt"), at},
                    {QStringLiteral("openedBy"), by},
                    {QStringLiteral("time"), QJsonArray{}},
                    {QStringLiteral("items"), QJsonArray{}},
                    {QStringLiteral("deposits"), QJsonArray{}},
                    {QStringLiteral("seats"), QJsonArray{}}};
    const QJsonValue pc = body.value(QStringLiteral("pcId"));
    // A missing or null pcId is not a number, so the bill opens without a PC and with no seats
    // entry.
    if (pc.isDouble()) {
        for (qsizetype i = 0; i < open.size(); ++i) {
            QJsonObject o = open[i].toObject();
            if (o.value(QStringLiteral("pcId")) != pc)
                continue;
            // freeOld is the same for the whole loop, so a refusal comes at the first bill found
            // on this PC, before any bill has been altered. With freeOld set, the loop runs on and
            // frees the PC from each bill that holds it.
            if (!body.value(QStringLiteral("freeOld")).toBool())
                return Reply::error(409, S("На ПК %1 открыт счёт %2").arg(pc.toInteger()).arg(o.value(QStringLiteral("guest")).toString()),
                                    QStringLiteral("PC_BUSY"));
            // The guest there has left the PC: the bill stays, without a PC.
            o.remove(QStringLiteral("pcId"));
            // Keeps the number of the PC that was left, which live() passes on in the duplicates'
            // entries.
            o.insert(QStringLiteral("awayFromPc"), pc);
            open[i] = o;
        }
        tab.insert(QStringLiteral("pcId"), pc);
        tab.insert(QStringLiteral("seats"), QJsonArray{QJsonObject{{QStringLiteral("pc"), pc}, {QStringLiteral("at"), at}}});
    }
    // The deposit is looked at first: a body with both deposit and white opens a deposit bill and
    // its white value is not stored.
    if (body.value(QStringLiteral("deposit")).isObject()) {
        const QJsonObject d = body.value(QStringLiteral("deposit")).toObject();
        tab.insert(QStringLiteral("kind"), QStringLiteral("deposit"));
        tab.insert(QStringLiteral("deposits"), QJsonArray{QJsonObject{{QStringLiteral("amount"), d.value(QStringLiteral("amount"))},
                                                                      {QStringLiteral("method"), d.value(QStringLiteral("method"))},
                                                                      {QStringLiteral("by"), by},
                                                                      {QStringLiteral("at"), at}}});
        tab.insert(QStringLiteral("woSum"), 0);
    } else if (treat) {
        tab.insert(QStringLiteral("kind"), QStringLiteral("white"));
        tab.insert(QStringLiteral("white"), body.value(QStringLiteral("white")));
        tab.insert(QStringLiteral("treat"), QJsonObject{{QStringLiteral("reason"), body.value(QStringLiteral("reason"))}});
        tab.insert(QStringLiteral("woSum"), 0);
    }
    open.append(tab);
    tabs.save();
    // The deposit is money in the drawer from now on.
    if (const qint64 deposit = depositOf(tab); deposit > 0)
        b.store().takeDeposit(guest, by, tab.value(QStringLiteral("deposits"))[0].toObject().value(QStringLiteral("method")).toString(QStringLiteral("CASH")), deposit);
    return Reply::ok(QJsonObject{{QStringLiteral("id"), tab.value(QStringLiteral("id"))}});
}

} // namespace

DemoTabsNow demoTabsNow(DemoBackend &b)
{
    DemoTabsNow out;
    // The plain list is handed to live() for each bill, so duplicates are looked for among the
    // stored bills.
    const QJsonArray open = tabs(b).value(QStringLiteral("open")).toArray();
    const QDateTime now = demo::demoNow();
    for (const QJsonValue &v : open) {
        const QJsonObject t = live(v.toObject(), open, now);
        const QString kind = t.value(QStringLiteral("kind")).toString();
        // Deposits are summed over all open bills, whatever their kind. For example, an ordinary
        // bill owing 1500, a deposit bill with 5000 paid and 6000 spent, and a treat give bills 1,
        // deposits 5000 and due 2500.
        out.deposits += num(t.value(QStringLiteral("deposit")));
        // The bills' own tab counts neither deposits nor treats; a treat owes nothing.
        if (kind != QLatin1String("deposit") && kind != QLatin1String("white"))
            ++out.bills;
        if (kind != QLatin1String("white"))
            out.due += num(t.value(QStringLiteral("due")));
    }
    return out;
}

void addBillsRoutes(DemoBackend &b)
{
    // Must precede the loop below, which copies each deposit's at into the shift's takes.
    b.state().insert(QStringLiteral("tabs"), resolveTimes(b.state().value(QStringLiteral("tabs")), demo::demoNow()));
    // The deposits guests left in the sample shift are its money.
    if (DemoStore store = b.store(); store.shiftOpen()) {
        for (const QJsonValue &v : Tabs(b).open)
            for (const QJsonValue &d : v.toObject().value(QStringLiteral("deposits")).toArray()) {
                Take t;
                t.kind = Take::Deposit;
                t.at = d.toObject().value(QStringLiteral("at")).toString();
                t.by = d.toObject().value(QStringLiteral("by")).toString();
                t.guest = v.toObject().value(QStringLiteral("guest")).toString();
                // One payment part per deposit, with the same CASH fallback as in openTab().
                t.parts = {{d.toObject().value(QStringLiteral("method")).toString(QStringLiteral("CASH")),
                            num(d.toObject().value(QStringLiteral("amount")))}};
                t.part = d.toObject().value(QStringLiteral("part")).toBool();
                store.addTake(t);
            }
        // Once, after the last take has been added, so the shift's figures include them all.
        store.recompute();
    }

    b.route("GET", QStringLiteral("/api/tabs"), [&b](Request &r) {
        QJsonObject all = tabs(b);
        // Depends on who asks, so it is worked out per request on the copy and not written to the
        // state.
        markReopenable(all, *r.me);
        const QJsonArray open = all.value(QStringLiteral("open")).toArray();
        // One moment for the whole answer, so the minutes of all bills are measured against the
        // same clock.
        const QDateTime now = demo::demoNow();
        QJsonArray shown;
        for (const QJsonValue &t : open)
            shown.append(live(t.toObject(), open, now));
        all.insert(QStringLiteral("open"), shown);
        // The shift's own state says whether a shift is open.
        all.insert(QStringLiteral("shiftOpen"), b.store().shiftOpen());
        return Reply::ok(all);
    });

    // once() wraps the call because opening a bill adds a record and may add money; a repeated
    // request must not do that twice.
    b.route("POST", QStringLiteral("/api/tabs"), [&b](Request &r) { return b.once(r, [&b, &r] { return openTab(b, r); }); });

    // Open red-zone debts of the guest: by name (any case) or by phone.
    b.route("GET", QStringLiteral("/api/redzone/match"), [&b](Request &r) {
        // Percent-encoded letters are decoded before lowering the case, otherwise a Cyrillic name
        // would never equal the stored one.
        const QString guest = r.query.queryItemValue(QStringLiteral("guest"), QUrl::FullyDecoded).trimmed().toLower();
        const QString phone = phoneKey(r.query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded));
        QJsonArray found;
        for (const QJsonValue &v : b.state().value(QStringLiteral("redzone")).toObject().value(QStringLiteral("debts")).toArray()) {
            const QJsonObject d = v.toObject();
            if (d.value(QStringLiteral("status")).toString() != QLatin1String("OPEN"))
                continue;
            // The whole name has to match, not a part of it, and either test is enough. The length
            // limits keep an empty or half-typed field from matching debts that lack a name or
            // phone.
            const bool byName = guest.size() >= 2 && d.value(QStringLiteral("guest")).toString().toLower() == guest;
            const bool byPhone = phone.size() == 10 && phoneKey(d.value(QStringLiteral("phone")).toString()) == phone;
            if (!byName && !byPhone)
                continue;
            found.append(QJsonObject{{QStringLiteral("guest"), d.value(QStringLiteral("guest"))},
                                     {QStringLiteral("phone"), d.value(QStringLiteral("phone"))},
                                     {QStringLiteral("left"), d.value(QStringLiteral("left"))},
                                     {QStringLiteral("at"), d.value(QStringLiteral("at"))}});
        }
        return Reply::ok(QJsonObject{{QStringLiteral("found"), found}});
    });
}
