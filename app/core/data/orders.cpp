/*
 * Turns the /api/orders answer into typed orders, lounge records and tickets, and derives the
 * lists, texts and ring lines the bar screens show. BarOrders::fromJson builds the value that
 * ordersProvider shares; the functions taking an optional BarOrders read missing data as an empty
 * list or zero. OrdersRing watches the session and the shift to decide through ordersGateOpen
 * whether it may ring, and passes the orders through collect to ordersRing. The ring keys made
 * there, "o" or "l" and an id, are taken apart again in OrdersRing::waits, so both must change
 * together.
 */
#include "core/data/orders.h"

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/session.h"
#include "core/shift.h"
#include "core/data/roles.h"

namespace {

// A page that shows the orders reads them every 10 s.
constexpr int kShownPollMs = 10000;

// null, absent and false mean "not yet"; a time, true or anything else is set.
bool isSet(const JsonReader &json, const char *key)
{
    // Only these three values mean "not set": a 0, an empty text or an empty object counts as set.
    const QJsonValue v = json.object().value(QLatin1String(key));
    return !(v.isUndefined() || v.isNull() || (v.isBool() && !v.toBool()));
}

// A mark when set: its `at` and `by` when it is a map, the value itself as
// the time otherwise.
std::optional<OrderMark> markOf(const JsonReader &json, const char *key)
{
    if (!isSet(json, key))
        return std::nullopt;
    const QJsonValue v = json.object().value(QLatin1String(key));
    if (v.isObject()) {
        const JsonReader m = json.object(key);
        return OrderMark{m.time("at"), m.text("by")};
    }
    // A bare true, or a text that is no time, still gives a mark, with an invalid time and no
    // name. Test the optional itself to learn whether something is set, not the validity of `at`.
    return OrderMark{v.isString() ? clubTime(v).value_or(QDateTime()) : QDateTime(), QString()};
}

QList<OrderItem> itemsOf(const JsonReader &json, const char *key)
{
    QList<OrderItem> out;
    for (const JsonReader &i : json.objects(key))
        out << OrderItem{i.text("name"), i.number("qty", 1)};
    return out;
}

// A PC in any form (7, "PC7", "07") as text.
QString pcText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // Sixteen significant digits in the 'g' form write a whole number without a decimal part: 7.0
    // becomes "7".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 16);
    return {};
}

// Pads but never cuts: "7" becomes "07", while "12" and "123" stay as they are.
QString twoDigits(const QString &digits) { return digits.rightJustified(2, QLatin1Char('0')); }

} // namespace

BarOrders BarOrders::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/orders"));
    BarOrders d;
    for (const JsonReader &o : json.objects("orders")) {
        GuestOrder order;
        order.key = o.idText("key");
        order.keyValue = o.object().value(QStringLiteral("key"));
        order.items = itemsOf(o, "items");
        order.lounge = itemsOf(o, "lounge");
        order.ready = markOf(o, "ready");
        order.done = markOf(o, "done");
        order.fresh = o.flag("fresh");
        order.amount = o.money("amount");
        order.guest = o.text("guest");
        order.time = o.text("time");
        order.pc = pcText(o.object().value(QStringLiteral("pc")));
        order.source = o.text("source");
        d.orders << order;
    }
    // The amounts are checked for adding up while the answer is parsed, before ordersSum adds any
    // of them for a page.
    JsonReader::checkSummable(d.orders, [](const GuestOrder &o) { return o.amount; }, QStringLiteral("orders"));
    for (const JsonReader &l : json.objects("lounge"))
        d.lounge << LoungeRecord{l.idText("id"), l.text("guest"), itemsOf(l, "items"), l.money("total"),
                                 l.time("at"), l.text("employee"), markOf(l, "paid")};
    for (const JsonReader &t : json.objects("tickets")) {
        BarTicket ticket;
        ticket.id = t.integer("id");
        ticket.status = t.text("status");
        ticket.items = itemsOf(t, "items");
        ticket.pc = t.optInteger("pc");
        ticket.guest = t.text("guest");
        ticket.note = t.text("note");
        ticket.by = t.text("by");
        ticket.at = t.time("at");
        ticket.ready = markOf(t, "ready");
        // Unlike `ready`, this mark does not go through markOf: only the name is kept, and the
        // time it was taken is dropped.
        if (const auto taken = t.optObject("taken"))
            ticket.takenBy = taken->text("by");
        d.tickets << ticket;
    }
    d.canPunch = json.flag("canPunch");
    d.shift = json.has("shift");
    d.langameOn = json.flag("langameOn");
    d.syncedAt = json.time("syncedAt");
    d.langameError = json.text("langameError");
    return d;
}

QString BarWork::key() const
{
    // The prefix keeps the two kinds apart when their numbers meet: ticket 5 is "t5" and order 5
    // is "q5". The ring uses its own prefixes, so these keys cannot be passed to
    // OrdersRing::waits.
    return kind == Kind::Ticket ? QStringLiteral("t") + QString::number(ticket.id) : QStringLiteral("q") + order.key;
}

QList<GuestOrder> ordersOf(const std::optional<BarOrders> &data) { return data ? data->orders : QList<GuestOrder>{}; }

QList<BarTicket> ticketsOf(const std::optional<BarOrders> &data) { return data ? data->tickets : QList<BarTicket>{}; }

QList<BarWork> barTodo(const std::optional<BarOrders> &data)
{
    // An order is in this list or in barReady, never in both: this one needs `ready` unset, the
    // other needs it set, and `done` takes it out of both. Within each kind the answer's order is
    // kept.
    QList<BarWork> out;
    for (const GuestOrder &o : ordersOf(data))
        if (!o.lounge.isEmpty() && !o.ready && !o.done)
            out << BarWork{BarWork::Kind::Order, o, {}};
    for (const BarTicket &t : ticketsOf(data))
        if (t.status == QLatin1String("NEW"))
            out << BarWork{BarWork::Kind::Ticket, {}, t};
    return out;
}

QList<BarWork> barReady(const std::optional<BarOrders> &data)
{
    QList<BarWork> out;
    for (const GuestOrder &o : ordersOf(data))
        if (o.ready && !o.done)
            out << BarWork{BarWork::Kind::Order, o, {}};
    for (const BarTicket &t : ticketsOf(data))
        if (t.status == QLatin1String("READY"))
            out << BarWork{BarWork::Kind::Ticket, {}, t};
    return out;
}

int openOrders(const std::optional<BarOrders> &data)
{
    if (!data)
        return 0;
    // A ready order still counts until it is given out; tickets and lounge records do not count.
    return int(std::count_if(data->orders.cbegin(), data->orders.cend(), [](const GuestOrder &o) { return !o.done; }));
}

QString itemsText(const QList<OrderItem> &items)
{
    QStringList parts;
    // A quantity of 1 or less, 0.5 for example, prints the bare name; 1.5 prints " ×1.5".
    for (const OrderItem &i : items)
        parts << (i.qty > 1 ? i.name + QStringLiteral(" ×") + QString::number(i.qty, 'g', 16) : i.name);
    return parts.join(QStringLiteral(", "));
}

QString orderPcNum(const GuestOrder &order)
{
    // Only what stands before the first digit is cut: "PC7" leaves "7", which is padded to "07",
    // but "PC7A" leaves "7A". Without a digit the scan runs to the end and nothing is left.
    qsizetype first = 0;
    while (first < order.pc.size() && !order.pc.at(first).isDigit())
        ++first;
    const QString digits = order.pc.mid(first);
    return digits.isEmpty() ? QString() : twoDigits(digits);
}

QString orderWhere(const GuestOrder &order)
{
    if (const QString num = orderPcNum(order); !num.isEmpty())
        return QStringLiteral("ПК ") + num;
    return order.source == QLatin1String("cabinet") ? QStringLiteral("компьютер") : QStringLiteral("телефон");
}

QList<LoungeRecord> loungeOf(const std::optional<BarOrders> &data) { return data ? data->lounge : QList<LoungeRecord>{}; }

QList<GuestOrder> openOrdersOf(const std::optional<BarOrders> &data)
{
    QList<GuestOrder> out;
    for (const GuestOrder &o : ordersOf(data))
        if (!o.done)
            out << o;
    return out;
}

QList<GuestOrder> givenOrdersOf(const std::optional<BarOrders> &data)
{
    QList<GuestOrder> out;
    for (const GuestOrder &o : ordersOf(data))
        if (o.done)
            out << o;
    return out;
}

qint64 ordersSum(const QList<GuestOrder> &orders)
{
    qint64 sum = 0;
    for (const GuestOrder &o : orders)
        sum = JsonReader::sum(sum, o.amount, QStringLiteral("orders"));
    return sum;
}

QStringList ordersRing(RingMemory &memory, const BarOrders &data, QStringList *keys)
{
    QList<RingItem> items;
    for (const GuestOrder &o : data.orders) {
        const QString guest = o.guest.isEmpty() ? QString() : QStringLiteral(" · ") + o.guest;
        // Orders already done go in too, with the waiting flag false, so takeRing is given every
        // order of the payload and not just the open ones.
        items << RingItem{QStringLiteral("o") + o.key, !o.done,
                          QStringLiteral("🛎 Заказ · ") + orderWhere(o) + guest + QStringLiteral(" — ") + itemsText(o.items)
                              + QStringLiteral(" · ") + money(o.amount)};
    }
    for (const LoungeRecord &l : data.lounge) {
        const QString guest = l.guest.isEmpty() ? QString() : QStringLiteral(" · ") + l.guest;
        items << RingItem{QStringLiteral("l") + l.id, data.canPunch && !l.paid,
                          QStringLiteral("🍹 Бармен выдал") + guest + QStringLiteral(" — ") + itemsText(l.items)
                              + QStringLiteral(" · ") + money(l.total) + QStringLiteral(" — пробейте оплату")};
    }
    return takeRing(memory, items, 3, keys);
}

bool ordersGateOpen()
{
    const Session session = sessionProvider().valueOr(Session{});
    // Returning here, before shiftProvider() is called, means that a user who may not sell never
    // causes this function to ask for the shift.
    if (!session.me || !session.me->can(Right::sellProducts))
        return false;
    // Two things are needed: a shift answer that has arrived, and a shift inside it. An answer
    // saying that no shift is open closes the gate just as a missing one does.
    const auto &shift = shiftProvider().value();
    return shift && shift->shift.has_value();
}

// In this body virtual calls already reach the overrides below. In the base class's constructor
// they would not, so begin() has to be called from here.
OrdersRing::OrdersRing(QObject *parent) : RingWatch(parent) { begin(); }

bool OrdersRing::gate() const { return ordersGateOpen(); }

void OrdersRing::watchGate(QObject *context)
{
    sessionProvider().watch(context, [this] { sync(); });
    // The shift is read only for a seller; its provider is process-wide.
    shiftProvider().watch(context, [this] { sync(); });
}

void OrdersRing::listen(QObject *context)
{
    ordersProvider().watch(context, [this] { process(); });
}

ProviderBase &OrdersRing::source() const { return ordersProvider(); }

std::optional<QStringList> OrdersRing::collect(RingMemory &memory, QStringList *keys)
{
    const auto &data = ordersProvider().value();
    // Leaves before ordersRing runs, so the memory stays untouched until data exists and its
    // silent first payload is a real one.
    if (!data)
        return std::nullopt;
    return ordersRing(memory, *data, keys);
}

bool OrdersRing::waits(const QString &key) const
{
    // Without data nobody can tell whether the thing is settled, so it counts as still waiting.
    // Once data is there, an id that it no longer holds counts as settled.
    const auto &data = ordersProvider().value();
    if (!data)
        return true;
    // Drops the one-character prefix: "o12" is looked up as order "12", and a key with any other
    // first letter is looked up among the lounge records.
    const QString id = key.mid(1);
    if (key.startsWith(QLatin1Char('o')))
        return std::ranges::any_of(data->orders, [&](const GuestOrder &o) { return o.key == id && !o.done; });
    return std::ranges::any_of(data->lounge, [&](const LoungeRecord &l) { return l.id == id && !l.paid; });
}

// The id is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the coroutine is suspended. If the post throws, the orders are not invalidated.
QCoro::Task<> postLoungePunch(QString id)
{
    const QString path = QStringLiteral("/api/orders/lounge/") + pathSeg(id) + QStringLiteral("/punch");
    const QJsonObject body;
    co_await apiProvider().post(path, body);
    ordersProvider().invalidate();
}

Provider<BarOrders> &ordersProvider()
{
    return clubRead<BarOrders>(QStringLiteral("/api/orders"),
                               {.keepValueOnQuietFailure = true, .pollMs = OrdersRing::kPeriodMs,
                                .pollWhileShown = true, .shownPollMs = kShownPollMs});
}
