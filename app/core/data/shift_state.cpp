/*
 * Turns the answers about a shift into plain values, each in one pass. ShiftState::fromJson wraps
 * the answer in a JsonReader, then fills the open shift, the last closed one, the summary, the
 * allowed operations and the recorded ones; the summary is handed to ShiftSummary::fromJson.
 * Strict reads throw on a wrong type, while the non-money rows go through reads that fall back to
 * 0. Nothing is kept between calls, so each answer is read from scratch.
 */
#include "core/data/shift_state.h"

#include "core/json_reader.h"

namespace {

// An empty slot gives nothing, while a filled slot without an id still gives a member, with the id
// left empty.
std::optional<TeamMember> memberOf(const JsonReader &team, const char *slot)
{
    const auto m = team.optObject(slot);
    if (!m)
        return std::nullopt;
    return TeamMember{m->optInteger("id"), m->text("name")};
}

// The key differs by block: most hold "amount", the bonus blocks hold "sum".
CountedSum countedOf(const JsonReader &json, const char *amountKey = "amount")
{
    // Non-money rows: a value that is not a number shows nothing (0).
    return {json.moneyOrZero(amountKey), json.moneyOrZero("count")};
}

// The key is joined to the map's path so that a bad value is reported by its own place, not just
// by the map's.
AmountList amountsOf(const JsonReader &map)
{
    AmountList out;
    for (const QString &key : map.keys())
        out.append({key, JsonReader::moneyOf(map.object().value(key), map.path() + QLatin1Char('.') + key)});
    return out;
}

} // namespace

// Takes the first entry with this key. The 0 for a method not listed looks the same as a listed 0.
qint64 ShiftSummary::methodAmount(const QString &method) const
{
    for (const auto &[key, amount] : byMethod)
        if (key == method)
            return amount;
    return 0;
}

ShiftSummary ShiftSummary::fromJson(const JsonReader &json)
{
    ShiftSummary s;
    // Must come from the key's presence: once read, a missing expectedCash is 0 and can't be told
    // from an empty drawer.
    s.figures = json.has("expectedCash");
    s.expectedCash = json.money("expectedCash");
    s.allMoney = json.money("allMoney");
    s.depositHeld = json.money("depositHeld");
    s.pcTotal = json.money("pcTotal");
    s.barTotal = json.money("barTotal");
    s.debtTotal = json.money("debtTotal");
    s.langameOut = json.money("langameOut");
    s.byMethod = amountsOf(json.object("byMethod"));
    const JsonReader kaspi = json.object("kaspi");
    s.kaspi = {kaspi.money("app"), kaspi.money("pc"), kaspi.optInteger("total"), kaspi.optInteger("pos")};
    // Left unset when the key is absent, so "not sent" stays apart from an empty map; byMethod
    // makes no such difference.
    if (const auto timeBy = json.optObject("timeBy"))
        s.timeBy = amountsOf(*timeBy);
    if (const auto barBy = json.optObject("barBy"))
        s.barBy = amountsOf(*barBy);

    const JsonReader nonMoney = json.object("nonMoney");
    const JsonReader comp = nonMoney.object("comp");
    s.comp.sum = countedOf(comp);
    const JsonReader byReason = comp.object("byReason");
    // The isDouble test comes before moneyOf so that one odd reason keeps its row with 0 instead
    // of failing the whole answer.
    for (const QString &key : byReason.keys())
        s.comp.byReason.append({key, byReason.object().value(key).isDouble()
                                         ? JsonReader::moneyOf(byReason.object().value(key),
                                                               byReason.path() + QLatin1Char('.') + key)
                                         : 0});
    const JsonReader owner = nonMoney.object("owner");
    s.owner = {countedOf(owner), owner.moneyOrZero("cost"), owner.moneyOrZero("cash")};
    s.paid = countedOf(nonMoney.object("paid"));
    s.later = countedOf(nonMoney.object("later"));
    if (const auto refund = json.object("adjustments").optObject("refund"))
        s.refund = countedOf(*refund);
    // Only a map of bonuses counts (and shows the bonus history link).
    if (json.object().value(QStringLiteral("bonus")).isObject()) {
        const JsonReader bonus = json.object("bonus");
        s.bonus = Bonus{countedOf(bonus.object("auto"), "sum"), countedOf(bonus.object("manual"), "sum")};
    }
    return s;
}

ShiftState ShiftState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/shift/current"));
    ShiftState state;
    if (const auto shift = json.optObject("shift")) {
        const JsonReader team = shift->object("team");
        // Filled by position, and the strings share a type, so a swapped pair would still compile.
        // The "operator" slot lands in hallOperator. An openingCash of 0 stays a known 0; only a
        // missing one becomes nothing.
        state.shift = OpenShift{shift->idText("id"),
                                shift->idText("number"),
                                shift->text("kind"),
                                shift->text("openedAt"),
                                shift->has("openingCash") ? std::optional(shift->money("openingCash"))
                                                          : std::nullopt,
                                {memberOf(team, "cashier"), memberOf(team, "operator"), memberOf(team, "bartender"),
                                 memberOf(team, "cleaner")}};
    }
    if (const auto last = json.optObject("lastClosed"))
        state.lastClosed = ClosedShift{last->idText("number"), last->text("closedAt"),
                                       last->has("countedCash") ? std::optional(last->money("countedCash"))
                                                                : std::nullopt};
    // Read whether or not a shift is open.
    state.summary = ShiftSummary::fromJson(json.object("summary"));
    for (const JsonReader &op : json.objects("allowedOps"))
        // A reason is required only by an exact true.
        state.allowedOps << AllowedOp{op.text("type"), op.text("label"),
                                      op.object().value(QStringLiteral("reason")) == QJsonValue(true)};
    // Also positional: six texts in the order CashOp declares them, then "amount" and "signed",
    // the latter into signedAmount.
    for (const JsonReader &op : json.objects("ops"))
        state.ops << CashOp{op.integer("id"),     op.text("type"),    op.text("label"),
                            op.text("reason"),    op.text("at"),      op.text("by"),
                            op.text("cancelReason"), op.money("amount"), op.money("signed"),
                            op.flag("cancelled"), op.flag("adjust")};
    return state;
}

ShiftCloseResult ShiftCloseResult::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/shift/close"));
    return {json.money("diff"), json.idText("number")};
}

AdjustResult AdjustResult::fromJson(const QJsonValue &answer)
{
    // Reads the value directly because toObject() gives an empty object for a list or a text, so
    // those end as an empty text too.
    const QJsonValue text = answer.toObject().value(QStringLiteral("text"));
    return {text.isString() ? text.toString() : QString()};
}
