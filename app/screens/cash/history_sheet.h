#pragma once
// Read-only sheets that the dashboard opens from its tiles: the running
// shift's payments by one method (cash, Kaspi, POS, the lounge) with where
// each was recorded and the sums put on guests' accounts on credit, and the
// bonuses given in Langame. Each reads its payload once as it opens and
// completes when it closes.

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

// Any other method opens nothing.
QCoro::Task<> showMethodHistory(QWidget *context, QString method);
QCoro::Task<> showBonusHistory(QWidget *context);

// Title and subtitle of a method's sheet.
QString methodSheetTitle(const QString &method);
QString methodSheetSubtitle(const QString &method);
