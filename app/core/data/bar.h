#pragma once
// The bar's view of the running shift (GET /api/bar/shift), owned by the
// bar: the cash dashboard's lounge tile reads it.

#include <optional>

#include "core/provider.h"

struct LoungeTotals {
    qint64 punched = 0;  // rung up by the cashier
    qint64 recorded = 0; // what the bartender recorded
    qint64 diff = 0;     // negative when less was rung up than recorded
    bool operator==(const LoungeTotals &) const = default;
};

struct BarShiftState {
    std::optional<LoungeTotals> lounge;

    static BarShiftState fromJson(const QJsonValue &answer);
    bool operator==(const BarShiftState &) const = default;
};

Provider<BarShiftState> &barShiftProvider();

// The bar recount of the running shift (GET /api/bar/count), as the shift
// close reads it.
struct BarCountState {
    // The shortage of the last recount saved in this shift, at bar prices;
    // nothing when no recount was saved.
    std::optional<qint64> lastShortage;
    // How many Langame products of the bar are to be counted.
    int rows = 0;

    // A recount is saved, or there is nothing to count.
    bool done() const { return lastShortage.has_value() || rows == 0; }

    static BarCountState fromJson(const QJsonValue &answer);
    bool operator==(const BarCountState &) const = default;
};

Provider<BarCountState> &barCountProvider();
