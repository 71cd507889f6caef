#pragma once
// Read-only sheets that the dashboard opens from its tiles, until money
// review brings its own: the running shift's payments by one method ("CASH",
// "BANK", "POS", "LOUNGE") and the bonuses given in Langame. Each completes
// when it closes.

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<> showMethodHistory(QWidget *context, QString method);
QCoro::Task<> showBonusHistory(QWidget *context);
