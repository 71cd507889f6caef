#pragma once
// The frame's one guest-calls watcher: for a seller it reads the calls every
// 15 s and rings in whatever section is shown when a guest calls from a PC
// (or calls again). It belongs to the frame, not to a page, so what it has
// seen survives switching sections; under the narrow "Ещё" it rests.

#include <QObject>
#include <QPointer>

#include "core/data/calls.h"

class QWidget;

class CallsWatcher : public QObject {
    Q_OBJECT
public:
    // Rings over context (the frame).
    explicit CallsWatcher(QWidget *context);

    CallsRing &ring() { return _ring; }

private:
    QPointer<QWidget> _context;
    CallsRing _ring;
};
