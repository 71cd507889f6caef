/*
 * Loads a comparison of shift totals, the stored expected sum beside a second calculated one, and
 * words each row for display; shadowProvider fetches the answer, and ShadowPayload::fromJson
 * passes each row to ShadowRow::fromJson.
 */
#include "core/data/shadow.h"

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// A missing sum becomes a dash, so it can't be taken for a real zero, which is printed as money.
QString amount(const std::optional<qint64> &value) { return value ? money(*value) : QStringLiteral("—"); }

} // namespace

QString ShadowRow::title() const { return QStringLiteral("Смена №") + number + QStringLiteral(" · ") + date; }

// An error replaces both sums, even if the row has them.
QString ShadowRow::detail() const
{
    if (error)
        return QStringLiteral("ошибка расчёта: ") + *error;
    return QStringLiteral("касса: ") + amount(storedExpected) + QStringLiteral(" · 2.0: ") + amount(expected);
}

ShadowRow ShadowRow::fromJson(const JsonReader &r)
{
    ShadowRow out;
    out.number = r.idText("number");
    out.date = r.text("date");
    out.storedExpected = r.optInteger("storedExpected");
    out.expected = r.optInteger("expected");
    // Taken from the answer as it is, not worked out from the two sums.
    out.diff = r.optInteger("diff");
    out.error = r.optText("error");
    return out;
}

ShadowPayload ShadowPayload::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/shadow/shifts"));
    ShadowPayload out;
    out.checked = json.integer("checked");
    out.same = json.integer("same");
    out.different = json.integer("different");
    out.errors = json.integer("errors");
    for (const JsonReader &r : json.objects("rows"))
        out.rows << ShadowRow::fromJson(r);
    return out;
}

Provider<ShadowPayload> &shadowProvider()
{
    // The key is fixed and ignored by the factory, so every caller shares one provider.
    return scopeFamily<QString, ShadowPayload>([](const QString &) {
               return []() -> QCoro::Task<ShadowPayload> {
                   co_return ShadowPayload::fromJson(co_await apiProvider().get(QStringLiteral("/api/shadow/shifts")));
               };
           },
           // A failure stays on the page until the owner asks again.
           {.retry = false})
        .get(QString());
}
