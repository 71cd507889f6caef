#pragma once
// The text of the toast shown over a widget's window; empty when none is.
// ToastLog keeps every toast shown since it began: a toast lasts 2.5 s, so a
// busy machine may pass one by before a check of what is shown now.

#include <QChildEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/toast.h"

inline QString toastText(QWidget *over)
{
    Toast *shown = Toast::current(over->window());
    return shown ? shown->text() : QString();
}

inline QString toastText(QWidget &over) { return toastText(&over); }

// Every toast shown over a window, in order: a toast is polished as it shows.
class ToastLog : public QObject {
public:
    explicit ToastLog(QWidget *window) { window->installEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto *t = qobject_cast<Toast *>(static_cast<QChildEvent *>(event)->child()))
                shown << t->text();
        return false;
    }
};
