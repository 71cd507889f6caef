#include "core/data/redzone.h"

#include "core/api.h"
#include "core/json_reader.h"

QList<Debt> RedzoneState::open() const
{
    QList<Debt> out;
    for (const Debt &d : debts)
        if (d.status == QLatin1String("OPEN"))
            out << d;
    return out;
}

qint64 RedzoneState::owed(const QList<Debt> &debts)
{
    qint64 sum = 0;
    for (const Debt &d : debts)
        sum += d.left;
    return sum;
}

RedzoneState RedzoneState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/redzone"));
    RedzoneState s;
    for (const JsonReader &d : json.objects("debts"))
        s.debts << Debt{d.idText("id"), d.text("status"), d.text("guest"), d.text("at"), d.money("left")};
    return s;
}

Provider<RedzoneState> &redzoneProvider()
{
    return scopeFamily<QString, RedzoneState>([](const QString &) {
               return []() -> QCoro::Task<RedzoneState> {
                   co_return RedzoneState::fromJson(co_await apiProvider().get(QStringLiteral("/api/redzone")));
               };
           }).get(QString());
}
