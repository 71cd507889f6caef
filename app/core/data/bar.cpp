#include "core/data/bar.h"

#include "core/api.h"
#include "core/json_reader.h"

BarShiftState BarShiftState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/bar/shift"));
    BarShiftState s;
    if (const auto lounge = json.optObject("lounge"))
        s.lounge = LoungeTotals{lounge->money("punched"), lounge->money("recorded"), lounge->money("diff")};
    return s;
}

Provider<BarShiftState> &barShiftProvider()
{
    return scopeFamily<QString, BarShiftState>([](const QString &) {
               return []() -> QCoro::Task<BarShiftState> {
                   co_return BarShiftState::fromJson(co_await apiProvider().get(QStringLiteral("/api/bar/shift")));
               };
           }).get(QString());
}
