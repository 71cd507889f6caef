#pragma once
// The bar's writes: the counter sale and the lounge record, a cancelled row
// of the shift's bar, the recount, the bartender's ticket and the marks on
// tickets and guest orders. Each re-reads what it changed once booked,
// whether or not the page that asked is still there.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/bar.h"
#include "core/data/orders.h"
#include "core/data/products.h"
#include "core/refusal.h"
#include "core/split.h"

namespace bar {

// POST /api/bar/sales and /api/bar/lounge (bodies: bar_sale.h). Each key is
// the cart's: made when it fills, kept across failures.
QCoro::Task<> postSale(QString clientId, PickedGoods cart, QString method, SplitParts split);
QCoro::Task<> postLounge(QString clientId, PickedGoods cart, QString guest);

// A sale or a lounge record of the shift cancelled with a reason.
enum class RowKind { Sale, Lounge };
QJsonObject cancelBody(const QString &reason);
QCoro::Task<> postRowCancel(RowKind kind, QString rowId, QString reason);

// The recount: product id → counted difference (never 0), keyed by the id
// as text.
using CountDiffs = QMap<qint64, int>;
QJsonObject countBody(const CountDiffs &diffs, const QString &clientId);
// Returns the shortage the server booked; nothing when its answer did not
// say (the count is saved all the same).
QCoro::Task<std::optional<qint64>> postCount(CountDiffs diffs, QString clientId);

// "Заказ бармену" (POST /api/orders/ticket).
struct Ticket {
    PickedGoods picked;
    QString pc;
    QString guest;
    QString note;
    // One per opened sheet, kept across failed sends.
    QString clientId;
};
// Field: goods.
std::optional<Refusal> ticketCheck(const Ticket &ticket);
// Items in picking order, the PC when it reads as a number, the guest and
// the note when not blank.
QJsonObject ticketBody(const Ticket &ticket);
QCoro::Task<> postTicket(Ticket ticket);
// The lounge drinks and add-ons in use, sorted by name: what a ticket offers.
QList<Product> ticketOffer(const ProductsFeed &feed);
// The same, read afresh.
QCoro::Task<QList<Product>> loadTicketProducts();

// A ticket's steps: made ("ready"), carried ("taken"), or called off ("cancel").
QCoro::Task<> postTicketStep(qint64 ticketId, QString verb);
// A guest's QR order made (POST /api/orders/ready) or handed over (/done).
QCoro::Task<> postOrderReady(GuestOrder order);
QCoro::Task<> postOrderDone(GuestOrder order);

} // namespace bar
