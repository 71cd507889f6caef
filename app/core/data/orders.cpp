#include "core/data/orders.h"

#include <algorithm>

#include "core/api.h"
#include "core/json_reader.h"

namespace {

// null, absent and false mean "not yet"; a time, true or anything else is set.
bool isSet(const JsonReader &json, const char *key)
{
    const QJsonValue v = json.object().value(QLatin1String(key));
    return !(v.isUndefined() || v.isNull() || (v.isBool() && !v.toBool()));
}

} // namespace

BarOrders BarOrders::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/orders"));
    BarOrders d;
    for (const JsonReader &o : json.objects("orders"))
        d.orders << GuestOrder{o.idText("id"), o.listSize("lounge"), isSet(o, "ready"), isSet(o, "done")};
    d.loungeRecords = json.listSize("lounge");
    for (const JsonReader &t : json.objects("tickets"))
        d.tickets << BarTicket{t.idText("id"), t.text("status")};
    d.canPunch = json.flag("canPunch");
    d.shift = json.has("shift");
    return d;
}

QList<BarWork> barTodo(const std::optional<BarOrders> &data)
{
    QList<BarWork> out;
    if (!data)
        return out;
    for (const GuestOrder &o : data->orders)
        if (o.loungeItems > 0 && !o.ready && !o.done)
            out << BarWork{BarWork::Kind::Order, o.id};
    for (const BarTicket &t : data->tickets)
        if (t.status == QLatin1String("NEW"))
            out << BarWork{BarWork::Kind::Ticket, t.id};
    return out;
}

QList<BarWork> barReady(const std::optional<BarOrders> &data)
{
    QList<BarWork> out;
    if (!data)
        return out;
    for (const GuestOrder &o : data->orders)
        if (o.ready && !o.done)
            out << BarWork{BarWork::Kind::Order, o.id};
    for (const BarTicket &t : data->tickets)
        if (t.status == QLatin1String("READY"))
            out << BarWork{BarWork::Kind::Ticket, t.id};
    return out;
}

int openOrders(const std::optional<BarOrders> &data)
{
    if (!data)
        return 0;
    return int(std::count_if(data->orders.cbegin(), data->orders.cend(), [](const GuestOrder &o) { return !o.done; }));
}

Provider<BarOrders> &ordersProvider()
{
    return scopeFamily<QString, BarOrders>(
               [](const QString &) {
                   return []() -> QCoro::Task<BarOrders> {
                       co_return BarOrders::fromJson(co_await apiProvider().get(QStringLiteral("/api/orders")));
                   };
               },
               {.keepValueOnQuietFailure = true})
        .get(QString());
}
