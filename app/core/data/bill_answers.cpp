#include "core/data/bill_answers.h"

#include "core/json_reader.h"

PayAnswer PayAnswer::fromJson(const QJsonValue &answer)
{
    // The bills are closed by now: an answer that says nothing more only
    // makes the toast shorter.
    if (!answer.isObject())
        return {};
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("pay"));
    // The three are always sent; the change only when there is one.
    return {r.requiredMoney("covered"), r.requiredMoney("back"), r.requiredMoney("kept"), r.moneyOrZero("change")};
}

PhoneAnswer PhoneAnswer::fromJson(const QJsonValue &answer)
{
    // Any answer counts as success; only a phone in it is read.
    if (!answer.isObject())
        return {};
    return {JsonReader::answer(answer, QStringLiteral("phone")).text("phone")};
}

std::optional<RedPayAnswer> RedPayAnswer::fromJson(const QJsonValue &answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/redzone/pay"));
    return RedPayAnswer{r.moneyOrZero("left"), r.moneyOrZero("change")};
}
