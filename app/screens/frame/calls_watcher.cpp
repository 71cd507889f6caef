/*
 * Ties the CallsRing to the frame through noticeRings and gives the notice a button that opens the
 * calls section.
 */
#include "screens/frame/calls_watcher.h"

#include <QWidget>

#include "widgets/ring_toast.h"

CallsWatcher::CallsWatcher(QWidget *context, std::function<void(const QString &)> go)
    : QObject(context), _context(context), _go(std::move(go))
{
    // The button's handler may run after the watcher is gone; it then finds null and does nothing.
    const QPointer<CallsWatcher> self(this);
    noticeRings(&_ring, this, context, QStringLiteral("calls"), {QStringLiteral("К вызовам"), [self] {
                                                                     if (self && self->_go)
                                                                         self->_go(QStringLiteral("calls"));
                                                                 }});
}
