#pragma once
// One closed bill as a line of the history: when, who, where, the total in
// the colour of how it was closed, and a note of its lines and stay; a tap
// opens the full receipt.

#include <QColor>
#include <QString>

#include "core/data/bills.h"

class KV;
class TabActions;

struct ClosedStatus {
    QString text;
    QColor color;
};
// "в красной зоне", the cancel reason, "🎁 угостили" or how it was paid.
ClosedStatus closedStatus(const Tab &tab);
// The grey line under the label: status, the lines, " · сидел 2 ч 05 мин".
QString historyNote(const Tab &tab);
QString historyLabel(const Tab &tab);
KV *historyRow(const Tab &tab);
// The line whose tap opens the bill's receipt over the page of actions.
KV *historyRow(const Tab &tab, TabActions *actions);
