#include "core/data/invoices.h"

#include <algorithm>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"

QList<Invoice> Invoices::waiting() const
{
    QList<Invoice> out;
    for (const Invoice &i : invoices)
        if (i.waiting())
            out << i;
    std::stable_sort(out.begin(), out.end(), [](const Invoice &a, const Invoice &b) { return a.createdAt < b.createdAt; });
    return out;
}

Invoices Invoices::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/invoices"));
    Invoices out;
    out.canPay = json.flag("canPay");
    int index = 0;
    for (const JsonReader &i : json.objects("invoices")) {
        Invoice inv;
        inv.id = i.idText("id");
        inv.status = i.text("status");
        inv.supplier = i.idText("supplier");
        inv.createdBy = i.text("createdBy");
        inv.createdAt = i.text("createdAt");
        // A waiting invoice's amount is what the block adds up: it must be there.
        if (inv.waiting() && !i.has("amount"))
            throw TypeError(QStringLiteral("invoices[%1].amount: нет значения").arg(index));
        inv.amount = i.money("amount");
        out.invoices << inv;
        ++index;
    }
    return out;
}

Provider<Invoices> &invoicesProvider()
{
    return scopeFamily<QString, Invoices>([](const QString &) {
               return []() -> QCoro::Task<Invoices> {
                   co_return Invoices::fromJson(co_await apiProvider().get(QStringLiteral("/api/invoices")));
               };
           }, {.pollMs = 60000, .pollWhileShown = true}).get(QString());
}

QString weekLaterDue(const QDateTime &instant)
{
    return clubClock(instant).date().addDays(7).toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<> postponeInvoice(QString id, QString due, QString comment)
{
    QJsonObject body;
    body.insert(QStringLiteral("due"), due);
    body.insert(QStringLiteral("comment"), comment);
    const QString path = QStringLiteral("/api/invoices/") + pathSeg(id) + QStringLiteral("/later");
    co_await apiProvider().post(path, QJsonValue(body));
}
