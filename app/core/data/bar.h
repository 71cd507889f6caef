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
