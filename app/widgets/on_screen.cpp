#include "widgets/on_screen.h"

#include <memory>
#include <QAbstractAnimation>
#include <QEvent>
#include <QWidget>

bool OnScreen::seen(const QWidget *w)
{
    return w && w->isVisible() && !(w->window()->windowState() & Qt::WindowMinimized);
}

OnScreen::OnScreen(QWidget *w, std::function<void(bool)> onChange)
    : QObject(w), _widget(w), _onChange(std::move(onChange)), _seen(seen(w))
{
    w->installEventFilter(this);
    follow();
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

// The window changes when the widget moves to another parent.
void OnScreen::follow()
{
    QWidget *window = _widget->window();
    if (window == _window)
        return;
    if (_window && _window != _widget)
        _window->removeEventFilter(this);
    _window = window;
    if (window != _widget)
        window->installEventFilter(this);
}

bool OnScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (watched == _widget)
            follow();
        check();
        break;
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
