#include "widgets/on_screen.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "core/club_time.h"
#include "core/provider.h"

namespace {

// Tells every gate when some window is minimised or restored, or taken off
// the screen and put back without either (an X window manager unmaps the
// windows of another desktop). One filter for the whole app: a widget's
// window changes whenever an ancestor is reparented, which the widget itself
// is never told.
class WindowStates : public QObject {
public:
    static WindowStates &instance()
    {
        static WindowStates *hub = [] {
            auto *h = new WindowStates;
            qApp->installEventFilter(h);
            return h;
        }();
        return *hub;
    }
    QSet<OnScreen *> gates;
    std::function<void(OnScreen *)> recheck;
    // Shown windows that lost their place on the screen. A window not yet
    // exposed after its show is not among them: it is about to be.
    QSet<const QWindow *> unmapped;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            recheckAll();
        } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto *window = static_cast<QWindow *>(watched);
            const bool off = window->isVisible() && !window->isExposed();
            if (off != unmapped.contains(window)) {
                if (off) {
                    unmapped.insert(window);
                    connect(window, &QObject::destroyed, this, [this, window] { unmapped.remove(window); });
                } else {
                    unmapped.remove(window);
                    disconnect(window, &QObject::destroyed, this, nullptr);
                }
                recheckAll();
            }
        }
        return false;
    }

private:
    void recheckAll()
    {
        const QSet<OnScreen *> now = gates;
        for (OnScreen *gate : now)
            if (gates.contains(gate))
                recheck(gate);
    }
    // Never deleted: gates of widgets that outlive the application still
    // unregister from it.
    WindowStates() = default;
};

} // namespace

bool OnScreen::seen(const QWidget *w)
{
    if (!w || !w->isVisible() || (w->window()->windowState() & Qt::WindowMinimized))
        return false;
    const QWindow *handle = w->window()->windowHandle();
    return !handle || !WindowStates::instance().unmapped.contains(handle);
}

OnScreen::OnScreen(QWidget *w, std::function<void(bool)> onChange)
    : QObject(w), _widget(w), _onChange(std::move(onChange)), _seen(seen(w))
{
    w->installEventFilter(this);
    WindowStates &hub = WindowStates::instance();
    if (!hub.recheck)
        hub.recheck = [](OnScreen *gate) { gate->check(); };
    hub.gates.insert(this);
}

OnScreen::~OnScreen()
{
    WindowStates::instance().gates.remove(this);
}

OnScreen *OnScreen::watch(QWidget *w, std::function<void(bool)> onChange)
{
    return new OnScreen(w, std::move(onChange));
}

OnScreen *OnScreen::pauseWhileUnseen(QWidget *w, QAbstractAnimation *anim)
{
    // Only what this gate paused is resumed: an animation its owner stopped
    // or paused stays so.
    auto paused = std::make_shared<bool>(false);
    return watch(w, [anim, paused](bool seen) {
        if (!seen && anim->state() == QAbstractAnimation::Running) {
            anim->pause();
            *paused = true;
        } else if (seen && *paused) {
            *paused = false;
            if (anim->state() == QAbstractAnimation::Paused)
                anim->resume();
        }
    });
}

OnScreen *OnScreen::finishWhenUnseen(QWidget *w, QAbstractAnimation *anim)
{
    return watch(w, [anim](bool seen) {
        if (!seen && anim->state() != QAbstractAnimation::Stopped && anim->loopCount() > 0)
            anim->setCurrentTime(anim->totalDuration());
    });
}

OnScreen *OnScreen::showsData(QWidget *w, ProviderBase *provider)
{
    QPointer<ProviderBase> p(provider);
    auto *gate = watch(w, [w, p](bool seen) {
        if (p)
            p->setShown(w, seen);
    });
    provider->setShown(w, gate->isSeen());
    return gate;
}

OnScreen *OnScreen::followsClock(QWidget *w, std::function<void()> onTick, int stepMs, const QDateTime &from)
{
    QPointer<ClubTime> clock(&ClubTime::get());
    auto *gate = watch(w, [w, clock](bool seen) {
        if (clock)
            clock->setShown(w, seen);
    });
    clock->follow(w, stepMs, std::move(onTick), gate->isSeen(), from);
    return gate;
}

bool OnScreen::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The widget's own show handler may start something after this: look
        // again once it has run.
        check();
        QMetaObject::invokeMethod(this, [this] { check(true); }, Qt::QueuedConnection);
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        check();
        break;
    default:
        break;
    }
    return false;
}

void OnScreen::check(bool always)
{
    const bool now = seen(_widget);
    if (now == _seen && !always)
        return;
    _seen = now;
    _onChange(now);
}
