/*
 * Decodes the employee's paid wages, finds the newest id, adds up totals and names the preference
 * that marks what was seen.
 */
#include "core/data/wage_paid.h"

#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"

qint64 PaidWages::newest() const
{
    // Starting at 0 makes an empty list give 0; ids 4, 9, 7 give 9 whatever their order.
    qint64 top = 0;
    for (const PaidWage &w : wages)
        top = qMax(top, w.id);
    return top;
}

PaidWages PaidWages::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/wages/mine-paid"));
    PaidWages out;
    for (const JsonReader &w : json.objects("wages")) {
        // Without its id a payment could be announced again and again.
        out.wages << PaidWage{w.requiredInteger("id"), w.idText("shift"), w.requiredMoney("total"), w.text("method"),
                              w.money("advance"), w.money("deduction")};
    }
    JsonReader::checkSummable(out.wages, [](const PaidWage &w) { return w.total; }, QStringLiteral("wages"));
    return out;
}

QCoro::Task<PaidWages> loadPaidWages()
{
    co_return PaidWages::fromJson(co_await apiProvider().get(QStringLiteral("/api/wages/mine-paid")));
}

qint64 paidWagesSum(const QList<PaidWage> &wages)
{
    // Only totals are added; advance and deduction stay out.
    return JsonReader::sumOf(wages, [](const PaidWage &w) { return w.total; }, QStringLiteral("wages"));
}

QString wageSeenKey(const QString &club, qint64 userId)
{
    // Club and user are both in the key, so two employees sharing a device keep separate marks.
    return QStringLiteral("wageSeen.") + club + QLatin1Char('.') + QString::number(userId);
}
