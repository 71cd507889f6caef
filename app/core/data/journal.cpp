/*
 * Turns the server's journal answer into rows and decides which of them the kind and payment
 * filters let through. A row is first tested by journalKindOk and journalPayOk; journalRowUnder
 * then cuts a split payment down to the part of the chosen method. The last two share
 * methodPattern, so a payment key without a pattern matches no row by method and leaves a row's
 * amount whole.
 */
#include "core/data/journal.h"

#include <QRegularExpression>

#include "core/api.h"
#include "core/json_reader.h"
#include "core/session.h"
#include "core/shift.h"

namespace {

const QString kPath = QStringLiteral("/api/cash/journal");

// A shown value: text as it comes, a number or a flag by its text form.
QString shown(const JsonReader &row, const char *key)
{
    const QJsonValue v = row.object().value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Up to 16 significant digits, so 1500 becomes "1500" and whole numbers below 1e16 show no
    // exponent.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 16);
    if (v.isNull() || v.isUndefined())
        return {};
    // A list or an object here fails the whole journal instead of showing an empty cell.
    throw TypeError(row.path() + QLatin1Char('.') + QLatin1String(key) + QStringLiteral(": не текст"));
}

// Method patterns per payment key, made once.
const QRegularExpression *methodPattern(const QString &pay)
{
    using RE = QRegularExpression;
    // The short form must begin the text or follow a space, "·" or "+", and end at a space or the
    // end of the text: "Kaspi + нал" matches, "безнал" does not.
    static const RE cash(QStringLiteral("наличн|(^|[\\s·+])нал(\\s|$)"), RE::CaseInsensitiveOption);
    static const RE bank(QStringLiteral("kaspi"), RE::CaseInsensitiveOption);
    static const RE pos(QStringLiteral("pos"), RE::CaseInsensitiveOption);
    static const RE freedom(QStringLiteral("freedom"), RE::CaseInsensitiveOption);
    if (pay == QLatin1String("CASH"))
        return &cash;
    if (pay == QLatin1String("BANK"))
        return &bank;
    if (pay == QLatin1String("POS"))
        return &pos;
    if (pay == QLatin1String("FREEDOM"))
        return &freedom;
    return nullptr;
}

} // namespace

Journal Journal::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, kPath);
    const QJsonValue rows = json.object().value(QStringLiteral("rows"));
    // Absent or null rows pass on to objects(); any other value that is no list is refused here.
    if (!rows.isNull() && !rows.isUndefined() && !rows.isArray())
        throw TypeError(kPath + QStringLiteral(": rows: не список"));
    Journal j;
    for (const JsonReader &r : json.objects("rows")) {
        JournalRow row;
        row.opId = r.optInteger("opId");
        row.time = shown(r, "time");
        row.label = shown(r, "label");
        row.tone = shown(r, "tone");
        row.text = shown(r, "text");
        row.method = shown(r, "method");
        row.employee = shown(r, "employee");
        row.amount = r.money("amount");
        row.cancelled = r.flag("cancelled");
        row.tag = shown(r, "tag");
        row.kind = shown(r, "kind");
        // The keys are kept as sent, since journalRowUnder looks a part up by the payment filter's
        // own key.
        if (const auto split = r.optObject("split"))
            for (const QString &code : split->keys())
                row.split.insert(code, split->money(code));
        j.rows << row;
    }
    return j;
}

bool journalKindOk(const QString &kind, const JournalRow &row)
{
    if (kind == QLatin1String("all"))
        return true;
    if (kind == QLatin1String("in") || kind == QLatin1String("out"))
        return row.kind == kind;
    return row.tag == kind;
}

bool journalPayOk(const QString &pay, const JournalRow &row)
{
    if (pay == QLatin1String("all"))
        return true;
    if (pay == QLatin1String("treat") || pay == QLatin1String("owner"))
        return row.tag == pay;
    if (pay == QLatin1String("debt"))
        return row.label == kDebtPaidLabel;
    const bool noMoney = row.label == kNoMoneyLabel;
    if (pay == QLatin1String("none"))
        return noMoney;
    // Must come before the pattern test: a row that moved no money stays out even if its method
    // text would match.
    if (noMoney)
        return false;
    // A method text naming two methods passes under both filters, which is why journalRowUnder has
    // to cut the amount.
    const QRegularExpression *re = methodPattern(pay);
    return re && !row.method.isEmpty() && re->match(row.method).hasMatch();
}

JournalRow journalRowUnder(const QString &pay, const JournalRow &row)
{
    if (row.split.isEmpty() || !methodPattern(pay))
        return row;
    JournalRow part = row;
    // With CASH 3000 and BANK 2000, the CASH filter shows 3000 as "in"; a part of -3000 shows as
    // "out". A method missing from the split gives 0, also "in".
    part.amount = row.split.value(pay);
    part.kind = part.amount < 0 ? QStringLiteral("out") : QStringLiteral("in");
    return part;
}

Provider<Journal> &journalProvider()
{
    Provider<Journal> &p = scopeFamily<QString, Journal>([](const QString &) {
                               return []() -> QCoro::Task<Journal> {
                                   co_return Journal::fromJson(co_await apiProvider().get(kPath));
                               };
                           }).get(QString());
    followShiftReads(p);
    return p;
}
