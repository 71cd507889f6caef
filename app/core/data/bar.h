#pragma once
// The bar's view of the running shift (GET /api/bar/shift), owned by the
// bar: its shift view reads all of it, the cash dashboard's lounge tile the
// lounge totals.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <QList>
#include <QString>

#include "core/provider.h"

// How a bar sale matches Langame.
namespace LgStatus {
inline const QString ok = QStringLiteral("ok");
inline const QString pending = QStringLiteral("pending");
inline const QString missing = QStringLiteral("missing");
inline const QString dup = QStringLiteral("dup");
} // namespace LgStatus

struct LoungeTotals {
    qint64 punched = 0;  // rung up by the cashier
    qint64 recorded = 0; // what the bartender recorded
    qint64 diff = 0;     // negative when less was rung up than recorded
    bool operator==(const LoungeTotals &) const = default;
};

// One good of a sale or lounge record, as the shift view names it.
struct BarRowItem {
    QString name;
    qint64 qty = 0;
    bool operator==(const BarRowItem &) const = default;
};

// A counter sale or a lounge record of the shift.
struct BarRow {
    QString id; // put into the cancel path as text
    QDateTime at;
    QString by;
    QString method; // sales only; any value beyond the four methods is a split
    std::optional<QString> guest; // lounge records only
    QList<BarRowItem> items;
    qint64 total = 0;
    bool cancelled = false;
    QString cancelReason;
    // The match with Langame: ok, pending, missing, dup; nothing when unknown.
    std::optional<QString> lgStatus;
    QString lgAt;
    bool operator==(const BarRow &) const = default;
};

struct BarShiftState {
    // The open shift's number; nothing when no shift is open (then nothing
    // else is read).
    std::optional<qint64> shiftNumber;
    qint64 count = 0; // counter sales
    qint64 pieces = 0;
    qint64 total = 0;
    QList<BarRow> sales;
    std::optional<LoungeTotals> lounge;
    QList<BarRow> loungeRecords;
    // The latest comparison with Langame.
    std::optional<qint64> missingCount;
    qint64 missingTotal = 0;
    std::optional<QString> lgError;
    QDateTime lgAt;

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

// What counted differences (pieces per row id, below 0 missing) are worth at
// the rows' prices: the pieces missing (sign −1) or over (+1); nothing when
// the worth is past the exact range, never a wrong figure.
std::optional<qint64> countWorth(const QList<BarCountRow> &rows, const QMap<qint64, int> &diffs, int sign);

// The bar recount of the running shift (GET /api/bar/count): the recount
// view and the shift close read it.
struct BarCountState {
    // Anything but true: the shift is closed and no count can be made.
    bool open = false;
    QList<BarCountRow> rows;
    // The shortage of the last recount saved in this shift, at bar prices;
    // nothing when no recount was saved.
    std::optional<qint64> lastShortage;
    QDateTime lastAt;
    QString lastBy;
    // The shift's cashier, who bears the shortage.
    std::optional<QString> cashier;

    // A recount is saved, or there is nothing to count.
    bool done() const { return lastShortage.has_value() || rows.isEmpty(); }

    static BarCountState fromJson(const QJsonValue &answer);
    bool operator==(const BarCountState &) const = default;
};

Provider<BarCountState> &barCountProvider();
