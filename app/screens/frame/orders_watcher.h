#pragma once
// The frame's one bar-orders watcher: while a seller has a shift open it
// reads the orders every 20 s and rings in whatever section is shown for a
// new guest order or an unpunched lounge record. It belongs to the frame,
// not to a page, so what it has seen survives switching sections; under
// the narrow "Ещё" it rests.

#include <QObject>
#include <QPointer>

#include "core/data/orders.h"

class QWidget;

class OrdersWatcher : public QObject {
    Q_OBJECT
public:
    // Rings over context (the frame).
    explicit OrdersWatcher(QWidget *context);

    OrdersRing &ring() { return _ring; }

private:
    QPointer<QWidget> _context;
    OrdersRing _ring;
};
