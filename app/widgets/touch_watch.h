#pragma once
// Follows whether the window a widget stands in is narrower than the touch
// width (Tl::touchBreakpoint), for a widget whose size depends on it. When
// that changes the widget is measured again, and so is every widget up to the
// window: their layouts keep the sizes measured before until told. A widget
// moved into another window is followed there once it is shown.

#include <QObject>
#include <QPointer>

class QWidget;

class TouchWatch : public QObject {
public:
    explicit TouchWatch(QWidget *widget);
    // The window is narrower than the touch width.
    bool narrow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void check();

    QWidget *_widget;
    QPointer<QWidget> _window;
    bool _narrow = false;
};
