#pragma once
// Clicks sent through a window as the windowing system sends them (the
// toolkit picks the widget under the point and spots double clicks), on the
// test's own event clock, so a test says how far apart two presses are.

#include <QTest>
#include <QWidget>

namespace Gesture {

// The centre of w in its window's coordinates.
inline QPoint centre(const QWidget *w)
{
    return w->mapTo(w->window(), w->rect().center());
}

// A press and release at p, a fresh gesture.
inline void click(QWidget *window, QPoint p)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p);
}

// A press and release at p msAfter the last click's press: within the
// double-click time it is that gesture's second click.
inline void clickAfter(QWidget *window, QPoint p, int msAfter)
{
    // The last click left the clock a double-click time ahead of it.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p, qMax(1, msAfter));
}

// The second click of a double click at p.
inline void secondClick(QWidget *window, QPoint p) { clickAfter(window, p, 1); }

} // namespace Gesture
