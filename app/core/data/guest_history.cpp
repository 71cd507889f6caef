/*
 * Parses a guest's history and discount and turns them into the short texts and colours shown for
 * them. The loaders build a path, await the reply and pass it to the matching fromJson; the
 * GuestHistoryText functions then work on the parsed structs alone. Figures are read leniently, so
 * one odd value becomes 0 instead of failing the whole reply.
 */
#include "core/data/guest_history.h"

#include <QJsonObject>

#include <cmath>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/theme.h"

namespace {

// Langame's figures: a value that is not a number counts as 0.
double langameNumber(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : 0;
}

// Rounds to the nearest whole, halves away from zero: 99.5 becomes 100 and -99.5 becomes -100.
qint64 langameWhole(const QJsonObject &o, const char *key) { return qint64(std::llround(langameNumber(o, key))); }

// The sign is written apart from the amount, so money() only gets a value without one. Zero would
// come out with a minus, which is why value() skips zeros before calling this.
QString historySigned(qint64 v) { return (v > 0 ? QStringLiteral("+") : QStringLiteral("−")) + money(std::abs(v)); }

} // namespace

GuestHistory GuestHistory::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/hall/guest/history"));
    GuestHistory h;
    h.topup = langameWhole(r.object(), "topup");
    h.bonusIn = langameWhole(r.object(), "bonusIn");
    h.bonusOut = langameWhole(r.object(), "bonusOut");
    // Going through QVariant lets a number in "what" or "at" become text, where toString() on the
    // JSON value would give an empty string.
    for (const JsonReader &row : r.objects("rows"))
        h.rows << GuestHistoryRow{row.object().value(QStringLiteral("what")).toVariant().toString(),
                                  langameWhole(row.object(), "balance"), langameWhole(row.object(), "bonus"),
                                  row.object().value(QStringLiteral("at")).toVariant().toString()};
    return h;
}

GuestDiscountInfo GuestDiscountInfo::fromJson(const QJsonValue &answer)
{
    // An undefined value has to be caught before JsonReader sees it, so that "nothing yet" stays
    // apart from found == false.
    if (answer.isUndefined()) {
        GuestDiscountInfo d;
        d.empty = true;
        return d;
    }
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/hall/guest/discount"));
    GuestDiscountInfo d;
    d.found = r.object().value(QStringLiteral("found")).toBool();
    d.percent = langameNumber(r.object(), "percent");
    d.group = r.object().value(QStringLiteral("group")).toVariant().toString();
    d.birthday = langameNumber(r.object(), "birthday");
    // hours stays unset unless a number came, so discount() can show a real 0 and leave out an
    // absent figure.
    const QJsonValue hours = r.object().value(QStringLiteral("hours"));
    if (hours.isDouble())
        d.hours = hours.toDouble();
    return d;
}

namespace GuestHistoryText {

QString value(const GuestHistoryRow &row)
{
    QStringList parts;
    if (row.balance != 0)
        parts << historySigned(row.balance);
    if (row.bonus != 0)
        parts << QStringLiteral("бонусы ") + historySigned(row.bonus);
    return parts.join(QStringLiteral(" · "));
}

// One gain is enough: a row with balance +1000 and bonus -50 is still green.
std::optional<QColor> color(const GuestHistoryRow &row)
{
    if (row.balance > 0 || row.bonus > 0)
        return Tl::green;
    return std::nullopt;
}

QString at(const QString &at)
{
    // The slices below reach up to character 16, so anything shorter cannot be cut. The text is
    // only rearranged, with no time zone conversion.
    if (at.size() < 16)
        return at;
    return at.mid(8, 2) + QLatin1Char('.') + at.mid(5, 2) + QLatin1Char(' ') + at.mid(11, 5);
}

QString discount(const GuestDiscountInfo &d)
{
    if (d.empty)
        return QStringLiteral("…");
    if (!d.found)
        return QStringLiteral("—");
    QStringList parts;
    // Percentages are cut, not rounded: 7.9 shows as "−7%", so the text does not promise more than
    // the guest has.
    parts << (d.percent > 0 ? QStringLiteral("−") + QString::number(qint64(std::trunc(d.percent))) + QLatin1Char('%')
                            : QStringLiteral("нет"));
    parts << d.group;
    if (d.birthday > 0)
        parts << QStringLiteral("в ДР +") + QString::number(qint64(std::trunc(d.birthday)));
    // This tests that a figure is present, not that it differs from zero.
    if (d.hours)
        parts << QString::number(*d.hours) + QStringLiteral(" ч за квартал");
    return parts.join(QStringLiteral(" · "));
}

std::optional<QColor> discountColor(const GuestDiscountInfo &d)
{
    if (d.found && d.percent > 0)
        return Tl::green;
    return std::nullopt;
}

} // namespace GuestHistoryText

QCoro::Task<GuestHistory> loadGuestHistory(QString guestId, int days)
{
    const QString path = QStringLiteral("/api/hall/guest/") + pathSeg(guestId) + QStringLiteral("/history?days=") +
                         QString::number(days);
    co_return GuestHistory::fromJson(co_await apiProvider().get(path));
}

QCoro::Task<GuestDiscountInfo> loadGuestDiscount(QString guestId)
{
    const QString path = QStringLiteral("/api/hall/guest/") + pathSeg(guestId) + QStringLiteral("/discount");
    co_return GuestDiscountInfo::fromJson(co_await apiProvider().get(path));
}
