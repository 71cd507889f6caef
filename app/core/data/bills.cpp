#include "core/data/bills.h"

#include "core/api.h"
#include "core/json_reader.h"

QString pcName(const OpenBill &bill)
{
    if (!bill.pc.isEmpty())
        return QStringLiteral("ПК #") + bill.pc;
    if (!bill.awayFromPc.isEmpty())
        return QStringLiteral("Без ПК · отошёл с ПК #") + bill.awayFromPc;
    return QStringLiteral("Без ПК");
}

BillsState BillsState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/tabs"));
    BillsState s;
    for (const JsonReader &b : json.objects("open")) {
        const auto inner = b.optObject("bill");
        const qint64 total = inner && inner->has("total") ? inner->money("total") : b.money("total");
        s.open << OpenBill{b.idText("id"),      b.idText("pcId"),   b.idText("awayFromPc"), b.text("guest"),
                           b.text("seatedAt"),  total,              b.text("openedBy"),     b.money("deposit"),
                           b.text("phone")};
    }
    s.shiftOpen = json.flag("shiftOpen");
    return s;
}

Provider<BillsState> &tabsProvider()
{
    return scopeFamily<QString, BillsState>([](const QString &) {
               return []() -> QCoro::Task<BillsState> {
                   co_return BillsState::fromJson(co_await apiProvider().get(QStringLiteral("/api/tabs")));
               };
           }).get(QString());
}
