#include "core/data/orders.h"

#include <algorithm>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// null, absent and false mean "not yet"; a time, true or anything else is set.
bool isSet(const JsonReader &json, const char *key)
{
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
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 16);
    return {};
}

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
        order.done = isSet(o, "done");
        order.guest = o.text("guest");
        order.time = o.text("time");
        order.pc = pcText(o.object().value(QStringLiteral("pc")));
        order.source = o.text("source");
        d.orders << order;
    }
    d.loungeRecords = json.listSize("lounge");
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
        if (const auto taken = t.optObject("taken"))
            ticket.takenBy = taken->text("by");
        d.tickets << ticket;
    }
    d.canPunch = json.flag("canPunch");
    d.shift = json.has("shift");
    return d;
}

QString BarWork::key() const
{
    return kind == Kind::Ticket ? QStringLiteral("t") + QString::number(ticket.id) : QStringLiteral("q") + order.key;
}

QList<GuestOrder> ordersOf(const std::optional<BarOrders> &data) { return data ? data->orders : QList<GuestOrder>{}; }

QList<BarTicket> ticketsOf(const std::optional<BarOrders> &data) { return data ? data->tickets : QList<BarTicket>{}; }

QList<BarWork> barTodo(const std::optional<BarOrders> &data)
{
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
    return int(std::count_if(data->orders.cbegin(), data->orders.cend(), [](const GuestOrder &o) { return !o.done; }));
}

QString itemsText(const QList<OrderItem> &items)
{
    QStringList parts;
    for (const OrderItem &i : items)
        parts << (i.qty > 1 ? i.name + QStringLiteral(" ×") + QString::number(i.qty, 'g', 16) : i.name);
    return parts.join(QStringLiteral(", "));
}

QString orderWhere(const GuestOrder &order)
{
    qsizetype first = 0;
    while (first < order.pc.size() && !order.pc.at(first).isDigit())
        ++first;
    if (const QString digits = order.pc.mid(first); !digits.isEmpty())
        return QStringLiteral("ПК ") + twoDigits(digits);
    return order.source == QLatin1String("cabinet") ? QStringLiteral("компьютер") : QStringLiteral("телефон");
}

Provider<BarOrders> &ordersProvider()
{
    return scopeFamily<QString, BarOrders>(
               [](const QString &) {
                   return []() -> QCoro::Task<BarOrders> {
                       co_return BarOrders::fromJson(co_await apiProvider().get(QStringLiteral("/api/orders")));
                   };
               },
               {.keepValueOnQuietFailure = true, .pollMs = 10000, .pollWhileShown = true})
        .get(QString());
}
