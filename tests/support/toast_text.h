#pragma once
// The text of the toast shown over a widget's window; empty when none is.

#include <QString>
#include <QWidget>

#include "widgets/toast.h"

inline QString toastText(QWidget *over)
{
    Toast *shown = Toast::current(over->window());
    return shown ? shown->text() : QString();
}

inline QString toastText(QWidget &over) { return toastText(&over); }
