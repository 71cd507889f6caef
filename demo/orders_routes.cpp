// The bar orders of the sample club: the guests' QR orders, the bartender's
// lounge records (punched by cashiers, managers and the owner) and the
// ticket queue, kept in the back end's state so that
// every step (a new ticket, ready, taken, cancelled, handed over) shows on
// the next read. The bartender makes; only the senders take or cancel.

#include <QDateTime>

#include "demo_backend.h"

using namespace demo;

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Counts back from the demo clock and fixes the result as text, so a stored time does not move on
// as the clock runs.
QString minutesAgo(int minutes)
{
    return demo::demoNow().addSecs(-60 * minutes).toString(Qt::ISODate);
}

// The club's wall clock some minutes ago (the club is at UTC+5).
QString clubTime(int minutesAgo)
{
    // The five hours are added by hand, which gives club time as long as demoNow() is in UTC. At
    // 20:30 UTC, 4 minutes ago comes out as 01:26; the date is dropped, so a time past midnight
    // looks like any other.
    return demo::demoNow().addSecs(5 * 3600 - 60 * minutesAgo).toString(QStringLiteral("HH:mm"));
}

// The price is for one piece, not for the line: 2 bottles at 600 make the 1200 that QR-5102
// carries as its amount.
QJsonObject item(const QString &name, int qty, qint64 price)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("qty"), qty}, {QStringLiteral("price"), price}};
}

// The stamp put into ready, done and paid once the step has happened. Until then the field holds
// null, which is what the handlers test; 0 minutes stamps the present moment.
QJsonObject mark(const QString &by, int minutes)
{
    return {{QStringLiteral("at"), minutesAgo(minutes)}, {QStringLiteral("by"), by}};
}

QJsonObject ticket(int id, const QString &status, const QJsonArray &items, const QJsonObject &extra)
{
    QJsonObject t{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}, {QStringLiteral("items"), items}};
    // The extra fields go in last, so an extra id, status or items would replace the one set
    // above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t.insert(it.key(), it.value());
    return t;
}

// The total is taken as given and not summed from the items, so a caller must keep the two in
// step. A null paid means the record still waits to be punched.
QJsonObject loungeRecord(int id, const QJsonValue &guest, const QJsonArray &items, qint64 total, int minutes,
                         const QJsonValue &paid)
{
    return {{QStringLiteral("id"), id},     {QStringLiteral("guest"), guest},
            {QStringLiteral("items"), items}, {QStringLiteral("total"), total},
            {QStringLiteral("at"), minutesAgo(minutes)}, {QStringLiteral("employee"), S("Дана Омарова")},
            {QStringLiteral("paid"), paid}};
}

// About a minute after the orders were first read, a guest orders from his
// PC and the bartender gives out a tea without the cashier: the desk's
// watcher has something new to ring for.
constexpr qint64 kNewOrderAfterMs = 60000;

// Works in three stages kept in the state: the first read stores its time, reads within the minute
// change nothing, and the first read after it adds the two rows once. With the first read at 0 ms,
// one at 59999 adds nothing and one at 60000 does. No timer runs, so without a further read
// nothing appears.
void addLater(DemoBackend &b)
{
    // This is a copy, so each path that changes it has to insert it back into the state.
    QJsonObject data = b.state().value(QStringLiteral("barOrders")).toObject();
    const qint64 now = demo::demoNowMs();
    if (!data.contains(QStringLiteral("firstRead"))) {
        data.insert(QStringLiteral("firstRead"), now);
        b.state().insert(QStringLiteral("barOrders"), data);
        return;
    }
    // A missing addedLater reads as false, so the sample data needs no such field at the start.
    if (data.value(QStringLiteral("addedLater")).toBool()
        || now - data.value(QStringLiteral("firstRead")).toInteger() < kNewOrderAfterMs)
        return;
    // The flag is saved by the same insert as the new rows, so a later read cannot add QR-5103 a
    // second time.
    data.insert(QStringLiteral("addedLater"), true);
    QJsonArray orders = data.value(QStringLiteral("orders")).toArray();
    // The amount is 600 + 1100. The lounge list stays empty because neither line has to be made,
    // and the explicit nulls leave the order open for markOrder.
    orders << QJsonObject{{QStringLiteral("key"), S("QR-5103")},
                          {QStringLiteral("source"), QStringLiteral("cabinet")},
                          {QStringLiteral("pc"), QStringLiteral("PC3")},
                          {QStringLiteral("guest"), S("Мирас")},
                          {QStringLiteral("items"), QJsonArray{item(S("Coca-Cola 0,5"), 1, 600), item(S("Pringles"), 1, 1100)}},
                          {QStringLiteral("lounge"), QJsonArray{}},
                          {QStringLiteral("amount"), 1700},
                          {QStringLiteral("fresh"), true},
                          {QStringLiteral("time"), clubTime(0)},
                          {QStringLiteral("ready"), QJsonValue()},
                          {QStringLiteral("done"), QJsonValue()}};
    data.insert(QStringLiteral("orders"), orders);
    QJsonArray lounge = data.value(QStringLiteral("lounge")).toArray();
    // Takes the number after the sample's 501 and 500. The null paid lets the punch route accept
    // it.
    lounge << loungeRecord(502, S("Ерлан"), QJsonArray{item(S("Чай зелёный"), 1, 500)}, 500, 0, QJsonValue());
    data.insert(QStringLiteral("lounge"), lounge);
    b.state().insert(QStringLiteral("barOrders"), data);
}

// Cashiers, managers and the owner punch the bartender's records.
bool mayPunch(const Request &r)
{
    // Answers both the canPunch flag of the list and the check in the punch route, so the two
    // cannot disagree. A missing role reads as an empty string and is refused.
    const QString role = r.me->value(QStringLiteral("role")).toString();
    return role == QLatin1String("CASHIER") || role == QLatin1String("MANAGER") || role == QLatin1String("OWNER");
}

// The sample shift's orders: a PC guest's coffee to make, a phone order of
// bottles only, and tickets to make, ready, and taken.
QJsonObject sample()
{
    // Each order carries ready and done even when nothing has happened, because markOrder takes a
    // missing field for a set one. Lounge repeats the lines of items that must be made: the latte
    // of QR-5101, but not its crisps.
    const QJsonArray orders{
        QJsonObject{{QStringLiteral("key"), S("QR-5101")},
                    {QStringLiteral("source"), QStringLiteral("cabinet")},
                    {QStringLiteral("pc"), QStringLiteral("PC7")},
                    {QStringLiteral("guest"), S("Данияр")},
                    {QStringLiteral("items"), QJsonArray{item(S("Латте"), 1, 950), item(S("Lay's сметана"), 1, 700)}},
                    {QStringLiteral("lounge"), QJsonArray{item(S("Латте"), 1, 950)}},
                    {QStringLiteral("amount"), 1650},
                    {QStringLiteral("fresh"), true},
                    {QStringLiteral("time"), clubTime(4)},
                    {QStringLiteral("ready"), QJsonValue()},
                    {QStringLiteral("done"), QJsonValue()}},
        QJsonObject{{QStringLiteral("key"), S("QR-5102")},
                    {QStringLiteral("source"), QStringLiteral("phone")},
                    {QStringLiteral("pc"), QJsonValue()},
                    {QStringLiteral("guest"), S("Аружан")},
                    {QStringLiteral("items"), QJsonArray{item(S("Coca-Cola 0,5"), 2, 600)}},
                    {QStringLiteral("lounge"), QJsonArray{}},
                    {QStringLiteral("amount"), 1200},
                    {QStringLiteral("fresh"), false},
                    {QStringLiteral("time"), clubTime(12)},
                    {QStringLiteral("ready"), mark(S("Дана Омарова"), 5)},
                    {QStringLiteral("done"), QJsonValue()}},
        QJsonObject{{QStringLiteral("key"), S("QR-5099")},
                    {QStringLiteral("source"), QStringLiteral("cabinet")},
                    {QStringLiteral("pc"), QStringLiteral("PC12")},
                    {QStringLiteral("guest"), S("Арман")},
                    {QStringLiteral("items"), QJsonArray{item(S("Red Bull 0,25"), 1, 900), item(S("Сникерс"), 2, 450)}},
                    {QStringLiteral("lounge"), QJsonArray{}},
                    {QStringLiteral("amount"), 1800},
                    {QStringLiteral("fresh"), false},
                    {QStringLiteral("time"), clubTime(48)},
                    {QStringLiteral("ready"), QJsonValue()},
                    {QStringLiteral("done"), mark(S("Алия Нурланова"), 40)}},
    };
    // Listed newest first, 3 down to 1, the same order that prepending a new ticket keeps.
    const QJsonArray tickets{
        ticket(3, QStringLiteral("NEW"), QJsonArray{item(S("Капучино"), 2, 900), item(S("Сироп карамель"), 1, 200)},
               {{QStringLiteral("pc"), 5}, {QStringLiteral("note"), S("без сахара")},
                {QStringLiteral("by"), S("Тимур Жаксылыков")}, {QStringLiteral("at"), minutesAgo(3)}}),
        ticket(2, QStringLiteral("READY"), QJsonArray{item(S("Молочный коктейль"), 1, 1400)},
               {{QStringLiteral("guest"), S("Ильяс")}, {QStringLiteral("by"), S("Алия Нурланова")},
                {QStringLiteral("at"), minutesAgo(15)}, {QStringLiteral("ready"), mark(S("Дана Омарова"), 9)}}),
        ticket(1, QStringLiteral("TAKEN"), QJsonArray{item(S("Чай чёрный"), 1, 500)},
               {{QStringLiteral("pc"), 12}, {QStringLiteral("by"), S("Алия Нурланова")},
                {QStringLiteral("at"), minutesAgo(70)}, {QStringLiteral("ready"), mark(S("Дана Омарова"), 62)},
                {QStringLiteral("taken"), QJsonObject{{QStringLiteral("by"), S("Алия Нурланова")}}}}),
    };
    // One record still to punch and one already paid: made 55 minutes ago, punched 50 minutes ago.
    const QJsonArray lounge{loungeRecord(501, QJsonValue(), QJsonArray{item(S("Американо"), 1, 700)}, 700, 20, QJsonValue()),
                            loungeRecord(500, S("Ильяс"), QJsonArray{item(S("Капучино"), 1, 900)}, 900, 55,
                                         mark(S("Алия Нурланова"), 50))};
    // One above the highest ticket id in the sample. A lower start would give two tickets the same
    // id, and moveTicket stops at the first match.
    return {{QStringLiteral("orders"), orders},
            {QStringLiteral("tickets"), tickets},
            {QStringLiteral("lounge"), lounge},
            {QStringLiteral("nextTicket"), 4}};
}

// Used to keep the bartender from marking a ticket taken or cancelling it; every other role passes
// this test.
bool bartender(const Request &r) { return r.me->value(QStringLiteral("role")).toString() == QLatin1String("BARTENDER"); }

// The name comes from the signed-in user and not from the request's body, so a sender cannot
// record a step under another name.
QString whoName(const Request &r) { return r.me->value(QStringLiteral("name")).toString(); }

// An empty result means no shift is open: the list then shows a null shift, and a new ticket is
// refused.
std::optional<DemoShift> openShift(DemoBackend &b) { return b.store().shift(); }

// Runs change on the stored orders data and keeps what it leaves.
Reply withOrders(DemoBackend &b, const std::function<Reply(QJsonObject &)> &change)
{
    // The change works on a copy. It must not write barOrders to the state itself, since the
    // insert below would overwrite that with this copy.
    QJsonObject data = b.state().value(QStringLiteral("barOrders")).toObject();
    Reply reply = change(data);
    // A reply with any other status drops the copy, so a refused step leaves no trace even if
    // change had already altered data.
    if (reply.status == 200)
        b.state().insert(QStringLiteral("barOrders"), data);
    return reply;
}

// Moves one ticket from a status to the next one.
Reply moveTicket(DemoBackend &b, const Request &r, const QString &from, const QString &to)
{
    // Stays false for an id that is not a number, such as "abc". The loop below is then skipped
    // and the answer is 404, where the parsed value alone would have searched for ticket 0.
    bool number = false;
    const qint64 id = r.param(0).toLongLong(&number);
    return withOrders(b, [&](QJsonObject &data) -> Reply {
        QJsonArray tickets = data.value(QStringLiteral("tickets")).toArray();
        for (qsizetype i = 0; number && i < tickets.size(); ++i) {
            QJsonObject t = tickets.at(i).toObject();
            if (t.value(QStringLiteral("id")).toInteger() != id)
                continue;
            // The check that keeps tickets on their paths, NEW to READY to TAKEN or NEW to
            // CANCELLED. A repeated press finds the status already moved on and gets 409, so the
            // first stamp stays.
            if (t.value(QStringLiteral("status")).toString() != from)
                return Reply::error(409, S("Заказ бармену уже не в этом состоянии — обновите список"),
                                    QStringLiteral("BAD_STATE"));
            t.insert(QStringLiteral("status"), to);
            // Ready records the time and the name, taken the name alone, and a cancelled ticket
            // gets no stamp.
            if (to == QLatin1String("READY"))
                t.insert(QStringLiteral("ready"), mark(whoName(r), 0));
            else if (to == QLatin1String("TAKEN"))
                t.insert(QStringLiteral("taken"), QJsonObject{{QStringLiteral("by"), whoName(r)}});
            // Qt's JSON values are copies: the ticket must go back into the array and the array
            // back into data, or the change is lost.
            tickets.replace(i, t);
            data.insert(QStringLiteral("tickets"), tickets);
            return Reply::ok(t);
        }
        return Reply::error(404, S("Заказ бармену не найден"), QStringLiteral("NOT_FOUND"));
    });
}

// Marks one guest order (by its key) ready or handed over.
Reply markOrder(DemoBackend &b, const Request &r, const QString &what)
{
    // Compared as a JSON value, type included. A missing key or a number equals no stored text key
    // and ends in 404.
    const QJsonValue key = r.body.value(QStringLiteral("key"));
    return withOrders(b, [&](QJsonObject &data) -> Reply {
        QJsonArray orders = data.value(QStringLiteral("orders")).toArray();
        for (qsizetype i = 0; i < orders.size(); ++i) {
            QJsonObject o = orders.at(i).toObject();
            if (o.value(QStringLiteral("key")) != key)
                continue;
            // isNull() is true for a stored null but not for a missing field, so an order without
            // done would count as handed over. This test comes first and also stops ready from
            // being set after the handover.
            if (!o.value(QStringLiteral("done")).isNull())
                return Reply::error(409, S("Заказ уже выдан"), QStringLiteral("BAD_STATE"));
            // Applies to ready alone. An order can be handed over without having been marked
            // ready, as the sample's QR-5099 was.
            if (what == QLatin1String("ready") && !o.value(QStringLiteral("ready")).isNull())
                return Reply::error(409, S("Заказ уже готов"), QStringLiteral("BAD_STATE"));
            // The word passed in is also the name of the field, so it has to be exactly "ready" or
            // "done".
            o.insert(what, mark(whoName(r), 0));
            orders.replace(i, o);
            data.insert(QStringLiteral("orders"), orders);
            return Reply::ok(o);
        }
        return Reply::error(404, S("Заказ не найден"), QStringLiteral("NOT_FOUND"));
    });
}

} // namespace

// The handlers hold the back end by reference, so it must outlive them. Each call starts the
// orders afresh from the sample.
void addOrdersRoutes(DemoBackend &b)
{
    // The sample's ages are worked out here, at registration. The insert replaces the whole
    // barOrders object, so the wait for the later order starts over too.
    b.state().insert(QStringLiteral("barOrders"), sample());

    b.route("GET", QStringLiteral("/api/orders"), [&b](Request &r) {
        // Runs before the data is read, so an order added by this very request is already in its
        // reply.
        addLater(b);
        const auto shift = openShift(b);
        const QJsonObject data = b.state().value(QStringLiteral("barOrders")).toObject();
        // Picks the fields by name, which keeps nextTicket, firstRead and addedLater out of the
        // reply.
        QJsonObject out{
            {QStringLiteral("orders"), data.value(QStringLiteral("orders"))},
            {QStringLiteral("lounge"), data.value(QStringLiteral("lounge"))},
            {QStringLiteral("tickets"), data.value(QStringLiteral("tickets"))},
            {QStringLiteral("canPunch"), mayPunch(r)},
            {QStringLiteral("langameOn"), true},
            {QStringLiteral("syncedAt"), DemoBackend::nowIso()},
            {QStringLiteral("langameError"), QJsonValue()},
            {QStringLiteral("shift"), !shift ? QJsonValue()
                                             : QJsonObject{{QStringLiteral("id"), shift->id}, {QStringLiteral("number"), shift->number}}},
        };
        return Reply::ok(out);
    });

    b.route("POST", QStringLiteral("/api/orders/ticket"), [&b](Request &r) {
        return b.once(r, [&b, &r]() -> Reply {
            if (!openShift(b))
                return Reply::error(409, S("Смена закрыта — откройте смену"), QStringLiteral("NO_SHIFT"));
            // Indexed by id so that each line of the order is found without a search; of two
            // products with the same id the later one wins.
            QHash<qint64, QJsonObject> products;
            for (const QJsonValue &v : b.state().value(QStringLiteral("products")).toArray())
                products.insert(v.toObject().value(QStringLiteral("id")).toInteger(), v.toObject());
            QJsonArray items;
            for (const QJsonValue &v : r.body.value(QStringLiteral("items")).toArray()) {
                const QJsonObject line = v.toObject();
                const qint64 id = line.value(QStringLiteral("productId")).toInteger();
                // toInteger() gives 0 for a missing value, for text and for a fraction, so a qty
                // of "2" or 1.5 fails the check below just as 0 does. One bad line refuses the
                // whole order.
                const qint64 qty = line.value(QStringLiteral("qty")).toInteger();
                if (!products.contains(id) || qty < 1)
                    return Reply::error(400, S("Неверная строка заказа"), QStringLiteral("BAD_ITEMS"));
                const QJsonObject p = products.value(id);
                // The name and price are copied from the product list and not from the request, so
                // the ticket keeps them as they were when it was sent.
                items << QJsonObject{{QStringLiteral("productId"), id},
                                     {QStringLiteral("name"), p.value(QStringLiteral("name"))},
                                     {QStringLiteral("qty"), qty},
                                     {QStringLiteral("price"), p.value(QStringLiteral("price"))}};
            }
            // Also catches a body without items, or with items that are not an array: both read as
            // an empty array and skip the loop.
            if (items.isEmpty())
                return Reply::error(400, S("Выберите, что приготовить"), QStringLiteral("BAD_ITEMS"));
            // Entered after all the checks, so a refused order does not use up a ticket number.
            return withOrders(b, [&](QJsonObject &data) -> Reply {
                // With the sample's 4, the new ticket gets 4 and 5 is stored for the next one. If
                // the counter is missing, numbering starts at 1.
                const qint64 id = data.value(QStringLiteral("nextTicket")).toInteger(1);
                data.insert(QStringLiteral("nextTicket"), id + 1);
                QJsonObject t{{QStringLiteral("id"), id},
                              {QStringLiteral("status"), QStringLiteral("NEW")},
                              {QStringLiteral("items"), items},
                              {QStringLiteral("by"), whoName(r)},
                              {QStringLiteral("at"), DemoBackend::nowIso()}};
                // Only the fields that were sent are copied, so a ticket without a note has no
                // note field at all.
                for (const char *key : {"pc", "guest", "note"})
                    if (r.body.contains(QLatin1String(key)))
                        t.insert(QLatin1String(key), r.body.value(QLatin1String(key)));
                QJsonArray tickets = data.value(QStringLiteral("tickets")).toArray();
                // The newest first, as the bartender reads them.
                tickets.prepend(t);
                data.insert(QStringLiteral("tickets"), tickets);
                return Reply::ok(t);
            });
        });
    });

    b.route("POST", QStringLiteral("/api/orders/ticket/:id/ready"),
            [&b](Request &r) { return moveTicket(b, r, QStringLiteral("NEW"), QStringLiteral("READY")); });
    b.route("POST", QStringLiteral("/api/orders/ticket/:id/taken"), [&b](Request &r) {
        // The role is checked before the ticket is looked up, so the bartender gets 403 even for
        // an id that does not exist.
        if (bartender(r))
            return Reply::error(403, S("Отнести заказ отмечает кассир или оператор"), QStringLiteral("FORBIDDEN"));
        return moveTicket(b, r, QStringLiteral("READY"), QStringLiteral("TAKEN"));
    });
    b.route("POST", QStringLiteral("/api/orders/ticket/:id/cancel"), [&b](Request &r) {
        if (bartender(r))
            return Reply::error(403, S("Отменить заказ может только тот, кто его отправил"),
                                QStringLiteral("FORBIDDEN"));
        // Starts from NEW alone: once the drink is ready, cancelling gets 409.
        return moveTicket(b, r, QStringLiteral("NEW"), QStringLiteral("CANCELLED"));
    });
    b.route("POST", QStringLiteral("/api/orders/ready"), [&b](Request &r) { return markOrder(b, r, QStringLiteral("ready")); });
    b.route("POST", QStringLiteral("/api/orders/done"), [&b](Request &r) { return markOrder(b, r, QStringLiteral("done")); });
    b.route("POST", QStringLiteral("/api/orders/lounge/:id/punch"), [&b](Request &r) {
        if (!mayPunch(r))
            return Reply::error(403, S("Оплату пробивает кассир"), QStringLiteral("FORBIDDEN"));
        // Kept as text and compared with each id written out, so "abc" simply matches nothing.
        // Unlike in moveTicket, "0501" does not find record 501.
        const QString id = r.param(0);
        return withOrders(b, [&](QJsonObject &data) -> Reply {
            QJsonArray lounge = data.value(QStringLiteral("lounge")).toArray();
            for (qsizetype i = 0; i < lounge.size(); ++i) {
                QJsonObject l = lounge.at(i).toObject();
                if (QString::number(l.value(QStringLiteral("id")).toInteger()) != id)
                    continue;
                // A second punch is refused, so the name and time of the first one stay. As with
                // done, paid must be stored as null to count as unpaid.
                if (!l.value(QStringLiteral("paid")).isNull())
                    return Reply::error(409, S("Уже пробито"), QStringLiteral("BAD_STATE"));
                l.insert(QStringLiteral("paid"), mark(whoName(r), 0));
                lounge.replace(i, l);
                data.insert(QStringLiteral("lounge"), lounge);
                return Reply::ok(l);
            }
            return Reply::error(404, S("Запись не найдена"), QStringLiteral("NOT_FOUND"));
        });
    });
}
