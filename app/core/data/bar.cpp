/*
 * Reads the bar's shift and stock count answers into plain values, and prices the differences a
 * count finds. Desk sales and lounge records pass through the same row reader. Both providers only
 * name their path and leave the reading to clubRead; countWorth works on rows already read, with
 * the differences given by the caller.
 */
#include "core/data/bar.h"

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/json_reader.h"
#include "core/numbers.h"

namespace {

// lounge decides which field is filled: guest for a lounge record, method for a desk sale. The
// other keeps its default, so a reader of the row must know which list it came from.
BarRow rowOf(const JsonReader &r, bool lounge)
{
    BarRow row;
    row.id = r.idText("id");
    row.at = r.time("at");
    row.by = r.text("by");
    if (lounge)
        row.guest = r.optText("guest");
    else
        row.method = r.text("method");
    for (const JsonReader &i : r.objects("items"))
        row.items << BarRowItem{i.text("name"), i.integer("qty")};
    row.total = r.money("total");
    row.cancelled = r.flag("cancelled");
    row.cancelReason = r.text("cancelReason");
    if (const auto lg = r.optObject("lg")) {
        row.lgStatus = lg->text("status");
        row.lgAt = lg->text("at");
    }
    return row;
}

} // namespace

BarShiftState BarShiftState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/bar/shift"));
    BarShiftState s;
    // The dashboard's lounge tile reads the lounge block whether or not the
    // bar names its shift.
    if (const auto lounge = json.optObject("lounge")) {
        s.lounge = LoungeTotals{lounge->money("punched"), lounge->money("recorded"), lounge->money("diff")};
        for (const JsonReader &r : lounge->objects("records"))
            s.loungeRecords << rowOf(r, true);
    }
    // Without a shift the totals, sales and Langame fields keep their defaults, while the lounge
    // figures read above are still returned.
    const auto shift = json.optObject("shift");
    if (!shift)
        return s;
    s.shiftNumber = shift->integer("number");
    const JsonReader totals = json.object("totals");
    s.count = totals.integer("count");
    s.pieces = totals.integer("items");
    s.total = totals.money("total");
    for (const JsonReader &r : json.objects("sales"))
        s.sales << rowOf(r, false);
    if (const auto lg = json.optObject("langame")) {
        if (const auto missing = lg->optObject("missing")) {
            s.missingCount = missing->integer("count");
            s.missingTotal = missing->money("total");
        }
        s.lgError = lg->optText("error");
        s.lgAt = lg->time("at");
    }
    return s;
}

Provider<BarShiftState> &barShiftProvider()
{
    return clubRead<BarShiftState>(QStringLiteral("/api/bar/shift"));
}

// Adds up only the differences on sign's side and returns their worth as a positive sum. With
// differences of -2 at 500 and +3 at 700, a sign of -1 gives 1000 and a sign of 1 gives 2100. No
// matching row gives 0, and a difference whose id is not among the rows is ignored.
std::optional<qint64> countWorth(const QList<BarCountRow> &rows, const QMap<qint64, int> &diffs, int sign)
{
    std::optional<qint64> sum = 0;
    for (const BarCountRow &r : rows)
        if (const int d = diffs.value(r.id); d != 0 && (d < 0) == (sign < 0)) {
            // Widened to 64 bits before qAbs, because the smallest int has no positive counterpart
            // in int.
            const auto worth = exactProduct(qAbs(qint64(d)), r.price);
            // One product or sum without a result empties the whole answer, so a partial total is
            // never shown as the full one.
            sum = worth ? exactSum(*sum, *worth) : std::nullopt;
            if (!sum)
                return std::nullopt;
        }
    return sum;
}

BarCountState BarCountState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/bar/count"));
    BarCountState s;
    // Only a real true opens the count; a closed shift may say anything.
    s.open = json.object().value(QStringLiteral("open")) == QJsonValue(true);
    // show follows the same strict rule as open: a 1 or the text "true" counts as false.
    for (const JsonReader &r : json.objects("rows"))
        s.rows << BarCountRow{r.integer("id"),
                              r.text("name"),
                              r.moneyOrZero("expected"),
                              r.moneyOrZero("tabs"),
                              r.moneyOrZero("sales"),
                              r.moneyOrZero("price"),
                              r.object().value(QStringLiteral("show")) == QJsonValue(true)};
    // Without an earlier count the three last fields keep their defaults.
    if (const auto last = json.optObject("last")) {
        s.lastShortage = last->moneyOrZero("shortage");
        s.lastAt = last->time("at");
        s.lastBy = last->text("by");
    }
    s.cashier = json.optText("cashier");
    return s;
}

Provider<BarCountState> &barCountProvider()
{
    return clubRead<BarCountState>(QStringLiteral("/api/bar/count"));
}
