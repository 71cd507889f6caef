#include "screens/frame/calls_watcher.h"

#include <QWidget>

#include "widgets/ring_toast.h"

CallsWatcher::CallsWatcher(QWidget *context) : QObject(context), _context(context)
{
    connect(&_ring, &RingWatch::rang, this, [this](const QStringList &lines) {
        if (_context)
            ringToast(_context, lines.join(QLatin1Char('\n')));
    });
}
