#include "widgets/press_guard.h"

#include <QApplication>

#include <algorithm>
#include <QElapsedTimer>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

namespace {

class Guard : public QObject {
public:
    static Guard &instance()
    {
        static Guard *guard = [] {
            auto *g = new Guard;
            qApp->installEventFilter(g);
            return g;
        }();
        return *guard;
    }

    bool settling(const QWidget *w, qint64 at) const
    {
        for (const QWidget *p = w; p; p = p->parentWidget()) {
            const auto it = _moved.constFind(p);
            if (it != _moved.cend() && at - *it < PressGuard::kSettleMs)
                return true;
            if (p->isWindow())
                break;
        }
        return false;
    }
    qint64 now() const { return _inputMs + (_wall.isValid() ? _wall.elapsed() : 0); }

    bool claimWrite()
    {
        // Only within the gesture's time: a key pressed later is its own press.
        const bool inGesture =
            _last && _last->owner && now() - _last->ms <= qApp->styleHints()->mouseDoubleClickInterval();
        if (!inGesture)
            return true;
        if (_continued && _wrote == _gesture)
            return false;
        _wrote = _gesture;
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
            if (watched->isWidgetType())
                moved(static_cast<QWidget *>(watched), event->type());
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // The first delivery only: a press passed up to a parent is the same press.
            if (!watched->isWidgetType() || !event->spontaneous())
                return false;
            return mouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        default:
            return false;
        }
    }

private:
    struct Press {
        QPointer<QWidget> owner; // what the gesture began on; none when dropped
        QPointer<QWidget> window;
        QPointF at;
        qint64 ms = 0;
    };

    void tick(qint64 eventMs)
    {
        _inputMs = eventMs;
        _wall.start();
    }

    void moved(QWidget *w, QEvent::Type type)
    {
        // Only what moves within a shown window: a page being built is not
        // moving under anyone's pointer.
        if (w->isWindow() || !w->window()->isVisible() || (type == QEvent::Move && !w->isVisible()))
            return;
        const qint64 at = now();
        // Old entries go in one sweep once the table has doubled, so a page
        // of thousands of widgets shown at once costs a sweep now and then,
        // not one per widget.
        if (_moved.size() > _sweepAt) {
            _moved.removeIf([at](const auto &it) { return at - it.value() >= PressGuard::kSettleMs; });
            _sweepAt = std::max<qsizetype>(kSweepAtLeast, _moved.size() * 2);
        }
        _moved.insert(w, at);
    }

    bool near(const QPointF &a, const QPointF &b) const
    {
        const int reach = qApp->styleHints()->mouseDoubleClickDistance();
        return (a - b).manhattanLength() <= reach;
    }

    bool mouse(QWidget *w, QMouseEvent *e)
    {
        const qint64 ms = qint64(e->timestamp());
        // An event is stamped a little before it is handled; the later of
        // the two says how long ago something moved.
        const qint64 at = std::max(ms, now());
        tick(ms);
        if (e->type() == QEvent::MouseButtonRelease) {
            // Its press was dropped, or went to a widget that is gone.
            const bool drop = _dropRelease || (_down.has_value() && !*_down);
            _dropRelease = false;
            _down.reset();
            return drop;
        }
        const bool samePoint = _last && near(_last->at, e->globalPosition());
        const bool goesOn = samePoint && _last->window
                            && ms - _last->ms <= qApp->styleHints()->mouseDoubleClickInterval();
        _continued = goesOn;
        if (goesOn) {
            _last->ms = ms;
            if (_last->owner != w)
                return drop();
            _down = QPointer<QWidget>(w);
            return false;
        }
        // Another widget under a pointer that stayed put: it came there itself.
        const bool cameUnder = samePoint && _last->window == w->window() && _last->owner != w;
        const bool dropped = cameUnder && settling(w, at);
        _last = Press{dropped ? nullptr : w, w->window(), e->globalPosition(), ms};
        ++_gesture;
        if (dropped)
            return drop();
        _down = QPointer<QWidget>(w);
        return false;
    }

    bool drop()
    {
        _dropRelease = true;
        _down.reset();
        return true;
    }

    std::optional<Press> _last;
    // Gestures are counted; _wrote is the last one that started a write, and
    // _continued tells that the last press went on with its gesture.
    quint64 _gesture = 0;
    quint64 _wrote = 0;
    bool _continued = false;
    // The widget the held press went to, while a button is down.
    std::optional<QPointer<QWidget>> _down;
    bool _dropRelease = false;
    // When each widget last moved or appeared, on the input clock.
    QHash<const QWidget *, qint64> _moved;
    static constexpr qsizetype kSweepAtLeast = 4096;
    qsizetype _sweepAt = kSweepAtLeast;
    // The input clock: the last input event's time, moved on by the wall clock.
    qint64 _inputMs = 0;
    QElapsedTimer _wall;
};

void installAtStart()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        Guard::instance();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installAtStart)

namespace PressGuard {

void install()
{
    Guard::instance();
}

bool settling(const QWidget *w)
{
    const Guard &g = Guard::instance();
    return g.settling(w, g.now());
}

bool claimWrite()
{
    return Guard::instance().claimWrite();
}

} // namespace PressGuard
