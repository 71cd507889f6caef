#pragma once
// The frame's one bar-orders watcher: while a seller has a shift open it
// keeps the orders read every 20 s and rings in whatever section is shown
// for a new guest order or an unpunched lounge record. Its notice waits
// until what it tells is given out or punched, hidden, or its button opens
// the orders. It belongs to the frame, not to a page, so what it has seen
// survives switching sections; under the narrow "Ещё" it rests.

#include <QObject>
#include <QPointer>

#include <functional>

#include "core/data/orders.h"

class QWidget;

class OrdersWatcher : public QObject {
    Q_OBJECT
public:
    // Rings over context (the frame); go opens a section by its key.
    explicit OrdersWatcher(QWidget *context, std::function<void(const QString &)> go = {});

    OrdersRing &ring() { return _ring; }

private:
    QPointer<QWidget> _context;
    std::function<void(const QString &)> _go;
    OrdersRing _ring;
};
