#include "core/data/tariffs.h"

#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"

bool Tariff::covers(const QString &pcId) const
{
    bool ok = false;
    const qint64 pc = pcId.toLongLong(&ok);
    return ok && pcIds.contains(pc);
}

QList<Tariff> tariffsFromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/tariffs"));
    QList<Tariff> out;
    for (const JsonReader &t : r.objects("tariffs")) {
        Tariff tariff;
        tariff.id = t.idText("id");
        tariff.name = t.text("name");
        const QJsonValue pcList = t.object().value(QStringLiteral("pcIds"));
        if (!pcList.isUndefined() && !pcList.isNull() && !pcList.isArray())
            throw TypeError(t.path() + QStringLiteral(".pcIds: не список"));
        const QJsonArray pcs = pcList.toArray();
        for (qsizetype i = 0; i < pcs.size(); ++i)
            tariff.pcIds << JsonReader::moneyOf(pcs.at(i), t.path() + QStringLiteral(".pcIds[%1]").arg(i));
        for (const JsonReader &p : t.objects("packages"))
            tariff.packages.append({p.integer("id"), p.text("name"), p.money("price")});
        out << tariff;
    }
    return out;
}

QCoro::Task<QList<Tariff>> loadTariffs()
{
    co_return tariffsFromJson(co_await apiProvider().get(QStringLiteral("/api/tariffs")));
}
