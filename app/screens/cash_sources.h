#pragma once
// Data the cash dashboard reads from neighbouring sections: the hall's live
// occupancy, the guests' open bills, the red zone and the bar's view of the
// shift. Each is one provider per process, dropped when nobody watches it.
// The sections that own this data take these over when they are built.

#include <QJsonObject>

#include "core/provider.h"

// GET /api/hall: `live` {ok, at, busy}, `clean`, ...
Provider<QJsonObject> &hallProvider();
// GET /api/tabs: `open`, `history`, `shiftOpen`.
Provider<QJsonObject> &tabsProvider();
// GET /api/redzone: `debts`.
Provider<QJsonObject> &redzoneProvider();
// GET /api/bar/shift: `lounge` {punched, recorded, diff}, ...
Provider<QJsonObject> &barShiftProvider();

class QWidget;
#include <qcoro/qcorotask.h>

// Read-only sheets that the dashboard opens from its tiles, until money
// review brings its own: the running shift's payments by one method ("CASH",
// "BANK", "POS", "LOUNGE"; GET /api/cash/method?m=<code>) and the bonuses
// given in Langame (GET /api/cash/bonus). Each completes when it closes.
QCoro::Task<> showMethodHistory(QWidget *context, QString method);
QCoro::Task<> showBonusHistory(QWidget *context);
