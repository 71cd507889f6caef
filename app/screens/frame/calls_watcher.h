#pragma once
// The frame's one guest-calls watcher: for a seller it reads the calls every
// 15 s and rings in whatever section is shown when a guest calls from a PC
// (or calls again). Its notice waits until the call is answered, hidden, or
// its button opens the calls. It belongs to the frame, not to a page, so
// what it has seen survives switching sections; under the narrow "Ещё" it
// rests.

#include <QObject>
#include <QPointer>

#include <functional>

#include "core/data/calls.h"

class QWidget;

class CallsWatcher : public QObject {
    Q_OBJECT
public:
    // Rings over context (the frame); go opens a section by its key.
    explicit CallsWatcher(QWidget *context, std::function<void(const QString &)> go = {});

    CallsRing &ring() { return _ring; }

private:
    QPointer<QWidget> _context;
    std::function<void(const QString &)> _go;
    CallsRing _ring;
};
