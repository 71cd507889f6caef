#pragma once
// What waits in each section, for the navigation's count badges (GET
// /api/nav/counts): one light answer the frame's badges share. Polled every
// 30 s while a badge watches it, dropped when none does.

#include <QString>

#include "core/provider.h"

struct NavCounts {
    qint64 debts = 0;    // guests' open bills
    qint64 redzone = 0;  // unpaid bills in the red zone
    qint64 invoices = 0; // supplier receipts waiting
    qint64 lost = 0;     // found items kept
    qint64 tasks = 0;    // tasks waiting
    qint64 calls = 0;    // guest calls waiting
    qint64 bookings = 0;
    qint64 issues = 0;   // PC breakdowns

    // The count under a key of the answer; 0 for a key it does not have.
    qint64 of(const QString &key) const;

    // Absent or null counts are 0; a fraction is cut to its whole part; a
    // count that is not a number is an error.
    static NavCounts fromJson(const QJsonValue &answer);
    bool operator==(const NavCounts &) const = default;
};

Provider<NavCounts> &navCountsProvider();
