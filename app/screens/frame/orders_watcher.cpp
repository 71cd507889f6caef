/*
 * Starts the bar-order ring for the frame and gives its notice a button that opens the orders
 * through the given callback. Once the watcher is gone, its guarded pointer makes a press do
 * nothing.
 */
#include "screens/frame/orders_watcher.h"

#include <QWidget>

#include "widgets/ring_toast.h"

OrdersWatcher::OrdersWatcher(QWidget *context, std::function<void(const QString &)> go)
    : QObject(context), _context(context), _go(std::move(go))
{
    const QPointer<OrdersWatcher> self(this);
    noticeRings(&_ring, this, context, QStringLiteral("orders"), {QStringLiteral("К заказам"), [self] {
                                                                     if (self && self->_go)
                                                                         self->_go(QStringLiteral("orders"));
                                                                 }});
}
