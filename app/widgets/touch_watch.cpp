/*
 * Remembers whether the window is narrow and, through event filters on the widget and its window,
 * asks for a new layout only when that answer flips.
 */
#include "widgets/touch_watch.h"

#include <QEvent>
#include <QWidget>

#include "core/theme.h"

TouchWatch::TouchWatch(QWidget *widget) : QObject(widget), _widget(widget)
{
    widget->installEventFilter(this);
    follow();
    _narrow = narrow();
}

bool TouchWatch::narrow() const
{
    const QWidget *w = _widget->window();
    return w && w->width() < Tl::touchBreakpoint;
}

void TouchWatch::follow()
{
    QWidget *window = _widget->window();
    // A widget without a parent is its own window; a later Show or ParentChange finds the real
    // one.
    if (window == _window || window == _widget)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    _window->installEventFilter(this);
}

void TouchWatch::check()
{
    const bool now = narrow();
    if (now == _narrow)
        return;
    _narrow = now;
    for (QWidget *w = _widget; w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
    _widget->update();
}

bool TouchWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _widget && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) {
        follow();
        check();
    } else if (watched == _window && event->type() == QEvent::Resize) {
        check();
    }
    // False lets the event go on to its widget; this object only listens.
    return false;
}
