/*
 * Sends the bar's changes to the server and then marks the affected data for re-reading. Each post
 * builds its body first, awaits the request, and only then invalidates providers; a failed request
 * throws out of the await, so nothing is re-read for a write that did not go through. The
 * coroutines take their arguments by value, since they run on after the caller's own variables may
 * be gone. The pure check and body functions can be used without sending anything.
 */
#include "core/data/bar_writes.h"

#include "core/api.h"
#include "core/booked.h"
#include "core/data/bar_sale.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/shift.h"

namespace bar {

namespace {

// What a sale changes: the shift's bar, the stock and the shift's money.
void saleBooked()
{
    // The request before this may outlast the Scope, so its existence is tested after the await
    // and not before the send.
    if (!Scope::exists())
        return;
    barShiftProvider().invalidate();
    productsProvider().invalidate();
    shiftController().refresh();
}

void ordersChanged()
{
    if (Scope::exists())
        ordersProvider().invalidate();
}

QJsonObject keyBody(const GuestOrder &order)
{
    QJsonObject body;
    body.insert(QStringLiteral("key"), order.keyValue);
    return body;
}

} // namespace

QCoro::Task<> postSale(QString clientId, PickedGoods cart, QString method, SplitParts split)
{
    const QJsonObject body = saleBody(clientId, cart, method, split);
    co_await apiProvider().post(QStringLiteral("/api/bar/sales"), body);
    saleBooked();
}

QCoro::Task<> postLounge(QString clientId, PickedGoods cart, QString guest)
{
    const QJsonObject body = loungeBody(clientId, cart, guest);
    co_await apiProvider().post(QStringLiteral("/api/bar/lounge"), body);
    saleBooked();
}

QJsonObject cancelBody(const QString &reason) { return {{QStringLiteral("reason"), reason.trimmed()}}; }

QCoro::Task<> postRowCancel(RowKind kind, QString rowId, QString reason)
{
    const QString base = kind == RowKind::Sale ? QStringLiteral("/api/bar/sales") : QStringLiteral("/api/bar/lounge");
    const QJsonObject body = cancelBody(reason);
    co_await apiProvider().post(base + QLatin1Char('/') + pathSeg(rowId) + QStringLiteral("/cancel"), body);
    if (!Scope::exists())
        co_return;
    // Reached only when the cancel was accepted; both the bar's list and the shift's money count
    // the row.
    barShiftProvider().invalidate();
    shiftController().refresh();
}

QJsonObject countBody(const CountDiffs &diffs, const QString &clientId)
{
    // JSON object keys are text, so ids are written as digits: a difference of -2 on product 7
    // becomes "7": -2.
    QJsonObject map;
    for (auto it = diffs.cbegin(); it != diffs.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return {{QStringLiteral("clientId"), clientId}, {QStringLiteral("diffs"), map}};
}

QCoro::Task<std::optional<qint64>> postCount(CountDiffs diffs, QString clientId)
{
    const QString path = QStringLiteral("/api/bar/count");
    const QJsonObject body = countBody(diffs, clientId);
    const QJsonValue answer = co_await apiProvider().post(path, body);
    // Comes before the answer is read: the count is saved by now, so the re-read must not depend
    // on whether the answer makes sense.
    if (Scope::exists())
        barCountProvider().invalidate();
    // An answer that is no object yields nothing instead of a shortage of 0, which would read as a
    // count without losses.
    const auto shortage = [path](const QJsonValue &a) -> std::optional<qint64> {
        if (!a.isObject())
            return std::nullopt;
        return JsonReader::answer(a, path).moneyOrZero("shortage");
    };
    co_return readBooked<std::optional<qint64>>(answer, shortage, path);
}

std::optional<Refusal> ticketCheck(const Ticket &ticket)
{
    // Only the goods are required; PC, guest and note may all be blank.
    if (ticket.picked.isEmpty())
        return Refusal(QStringLiteral("Выберите, что приготовить"), QStringLiteral("goods"));
    return std::nullopt;
}

QJsonObject ticketBody(const Ticket &ticket)
{
    QJsonObject out{{QStringLiteral("clientId"), ticket.clientId}, {QStringLiteral("items"), ticket.picked.items()}};
    // Set by toInt(): " 12 " gives 12, while an empty field or "12a" leaves it false and the
    // ticket goes out without a PC, with no refusal.
    bool number = false;
    const int pcNumber = ticket.pc.trimmed().toInt(&number);
    if (number)
        out.insert(QStringLiteral("pc"), pcNumber);
    if (!ticket.guest.trimmed().isEmpty())
        out.insert(QStringLiteral("guest"), ticket.guest.trimmed());
    if (!ticket.note.trimmed().isEmpty())
        out.insert(QStringLiteral("note"), ticket.note.trimmed());
    return out;
}

QCoro::Task<> postTicket(Ticket ticket)
{
    const QJsonObject body = ticketBody(ticket);
    co_await apiProvider().post(QStringLiteral("/api/orders/ticket"), body);
    ordersChanged();
}

QList<Product> ticketOffer(const ProductsFeed &feed)
{
    // deskProducts() decides the order and which products are in use; this loop only narrows by
    // type and keeps that order.
    QList<Product> out;
    for (const Product &p : deskProducts(feed))
        if (p.type == QLatin1String("lounge") || p.type == QLatin1String("addon"))
            out << p;
    return out;
}

QCoro::Task<QList<Product>> loadTicketProducts()
{
    // Asks the server directly instead of productsProvider(), so the sheet does not depend on a
    // feed read earlier, and the provider is left as it was.
    co_return ticketOffer(ProductsFeed::fromJson(co_await apiProvider().get(QStringLiteral("/api/products"))));
}

QCoro::Task<> postTicketStep(qint64 ticketId, QString verb)
{
    // The verb becomes the last part of the path unchanged, so it has to be one of the server's
    // step names.
    co_await apiProvider().post(QStringLiteral("/api/orders/ticket/") + pathSeg(ticketId) + QLatin1Char('/') + verb,
                                QJsonObject());
    ordersChanged();
}

QCoro::Task<> postOrderReady(GuestOrder order)
{
    // A guest order is addressed by its key in the body, unlike a ticket, whose id is in the path.
    const QJsonObject body = keyBody(order);
    co_await apiProvider().post(QStringLiteral("/api/orders/ready"), body);
    ordersChanged();
}

QCoro::Task<> postOrderDone(GuestOrder order)
{
    const QJsonObject body = keyBody(order);
    co_await apiProvider().post(QStringLiteral("/api/orders/done"), body);
    ordersChanged();
}

} // namespace bar
