#pragma once
// The bar's view of the running shift (GET /api/bar/shift), owned by the
// bar: the cash dashboard's lounge tile reads it.

#include <optional>

#include <QList>
#include <QString>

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

// One Langame product of the bar in the recount (a count that is not a
// number reads as 0).
struct BarCountRow {
    qint64 id = 0;
    QString name;
    qint64 expected = 0; // pieces that should be on the shelf
    qint64 tabs = 0;     // taken on open bills, not in Langame yet
    qint64 sales = 0;    // sold at the bar, not in Langame yet
    qint64 price = 0;    // bar price of one piece
    bool show = false;   // listed while the search is empty
    bool operator==(const BarCountRow &) const = default;
};

// The bar recount of the running shift (GET /api/bar/count): the recount
// view and the shift close read it.
struct BarCountState {
    // Anything but true: the shift is closed and no count can be made.
    bool open = false;
    QList<BarCountRow> rows;
    // The shortage of the last recount saved in this shift, at bar prices;
    // nothing when no recount was saved.
    std::optional<qint64> lastShortage;
    QString lastAt;
    QString lastBy;
    // The shift's cashier, who bears the shortage.
    std::optional<QString> cashier;

    // A recount is saved, or there is nothing to count.
    bool done() const { return lastShortage.has_value() || rows.isEmpty(); }

    static BarCountState fromJson(const QJsonValue &answer);
    bool operator==(const BarCountState &) const = default;
};

Provider<BarCountState> &barCountProvider();
