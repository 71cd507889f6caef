/*
 * Takes a payment from typed text to the booked answer. payCheck tests the draft and names the
 * first broken rule, payBody turns a draft that passed into JSON, and postPay sends that and reads
 * the reply. payFigures reads the figures for both the check and the body, so the two work from
 * the same numbers. payBody puts 0 where a figure is refused, so payCheck has to run before it.
 */
#include "core/data/red_pay.h"

#include "core/api.h"
#include "core/booked.h"
#include "core/data/pay_method.h"
#include "core/figures.h"
#include "core/formats.h"

namespace Red {

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QList<QPair<QString, QString>> &payMethods()
{
    static const QList<QPair<QString, QString>> methods =
        payMethodLabels({PayMethod::cash, PayMethod::bank, PayMethod::pos, PayMethod::freedom}, PayLabel::Chip);
    return methods;
}

PayFigures payFigures(const PayDraft &draft)
{
    PayFigures f;
    f.amount = previewMoney(draft.amount);
    f.given = previewMoney(draft.given);
    QStringList parts;
    for (const auto &[code, label] : payMethods())
        parts << draft.parts.value(code);
    // Summed whatever the method is; payCheck looks at it for MIXED alone.
    f.splitSum = previewSum(parts);
    return f;
}

std::optional<Refusal> payCheck(const PayDraft &draft, qint64 left)
{
    const bool cash = draft.method == QLatin1String("CASH");
    const bool mixed = draft.method == QLatin1String("MIXED");
    // Just the fields the chosen method uses are checked: text left in the cash field after a
    // switch to MIXED must not block the payment.
    QList<QPair<QString, QString>> figures{{draft.amount, QStringLiteral("amount")}};
    if (cash)
        figures.append({draft.given, QStringLiteral("given")});
    if (mixed)
        for (const auto &[code, label] : payMethods())
            figures.append({draft.parts.value(code), QStringLiteral("parts")});
    // Length is tested over all the fields first, so an overlong split part is reported before a
    // badly typed amount.
    for (const auto &[figure, field] : figures)
        if (figureTooLong(figure))
            return Refusal(tooLongText(), field);
    for (const auto &[figure, field] : figures)
        if (auto refused = moneyRefusal(figure, field))
            return refused;
    // Every figure that counts is whole from here on.
    const PayFigures in = payFigures(draft);
    const qint64 amount = in.amount.value_or(0), given = in.given.value_or(0), splitSum = in.splitSum.value_or(0);
    if (amount < 1)
        return Refusal(QStringLiteral("Укажите сумму"), QStringLiteral("amount"));
    // Paying the exact remainder is allowed: with 5000 left, 5000 passes and 5001 is refused.
    if (amount > left)
        return Refusal(QStringLiteral("Больше остатка по счёту (") + money(left) + QLatin1Char(')'), QStringLiteral("amount"));
    // A given of 0 means the cashier typed no cash figure, and it passes. For an amount of 3000, a
    // given of 2000 is refused and 5000 leaves change.
    if (cash && given > 0 && given < amount)
        return Refusal(QStringLiteral("Клиент дал меньше суммы"), QStringLiteral("given"));
    if (mixed && splitSum != amount)
        return Refusal(QStringLiteral("Сумма частей (") + money(splitSum) + QStringLiteral(") не совпадает с ")
                           + money(amount),
                       QStringLiteral("parts"));
    return std::nullopt;
}

QJsonObject payBody(const QString &clientId, const QList<Debt> &bills, const PayDraft &draft)
{
    const PayFigures f = payFigures(draft);
    const qint64 given = f.given.value_or(0);
    QJsonObject out{{QStringLiteral("clientId"), clientId},
                    {QStringLiteral("ids"), idsOf(bills)},
                    {QStringLiteral("amount"), f.amount.value_or(0)},
                    {QStringLiteral("method"), draft.method}};
    if (draft.method == QLatin1String("MIXED")) {
        QJsonObject split;
        // Parts below 1 add no key, so the split names just the methods that took money.
        for (const auto &[code, label] : payMethods())
            if (const qint64 part = typedMoney(draft.parts.value(code)).value_or(0); part >= 1)
                split.insert(code, part);
        out.insert(QStringLiteral("split"), split);
    }
    // The cash handed over goes along for CASH alone; a figure left from before a change of method
    // is dropped.
    if (draft.method == QLatin1String("CASH") && given > 0)
        out.insert(QStringLiteral("received"), given);
    return out;
}

// The arguments are taken by value because the coroutine outlives the call: references could
// dangle while the post is awaited.
QCoro::Task<std::optional<RedPayAnswer>> postPay(QString clientId, QList<Debt> bills, PayDraft draft)
{
    const QJsonObject body = payBody(clientId, bills, draft);
    const QJsonValue answer = co_await apiProvider().post(QStringLiteral("/api/redzone/pay"), body);
    co_return readBooked<std::optional<RedPayAnswer>>(answer, &RedPayAnswer::fromJson, QStringLiteral("/api/redzone/pay"));
}

// With 2000 taken and 500 left it reads "принято", then "осталось"; at 0 left, several picks
// between the plural and the singular ending. Change of 0 is not mentioned.
QString payDoneText(const QString &guest, qint64 amount, qint64 leftAfter, qint64 change, bool several)
{
    QString out = guest + QStringLiteral(": принято ") + money(amount);
    if (leftAfter > 0)
        out += QStringLiteral(" · осталось ") + money(leftAfter);
    else
        out += several ? QStringLiteral(" · все счета оплачены") : QStringLiteral(" · счёт оплачен");
    if (change > 0)
        out += QStringLiteral(" · сдача ") + money(change);
    return out;
}

} // namespace Red
