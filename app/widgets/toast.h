#pragma once
// Brief messages to the user. A new toast replaces the one on screen; each
// stays 2.5 s. The toast belongs to the window, so it outlives the screen
// that raised it.

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;

void toast(QWidget *context, const QString &text);
// Marks a bar at the window's bottom (the phone tabs): while it is shown,
// toasts stand above it instead of covering it.
void setToastFloor(QWidget *bar);
// The bars so marked in a window, and the edge the shown ones of bars leave
// above them (the window's bottom when none is shown): what stays at the
// bottom stands on it.
QList<QWidget *> toastFloors(QWidget *window);
int toastFloor(QWidget *window, const QList<QWidget *> &bars);

class Toast : public QWidget {
    Q_OBJECT
public:
    Toast(QWidget *window, const QString &text);
    QString text() const { return _label->text(); }
    // The toast shown in this window, if any.
    static Toast *current(QWidget *window);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void leave();

    QLabel *_label;
    QTimer _timer;
};
