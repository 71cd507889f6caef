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

BarCountState BarCountState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/bar/count"));
    BarCountState s;
    if (const auto last = json.optObject("last"))
        s.lastShortage = last->money("shortage");
    s.rows = int(json.objects("rows").size());
    return s;
}

Provider<BarCountState> &barCountProvider()
{
    return scopeFamily<QString, BarCountState>([](const QString &) {
               return []() -> QCoro::Task<BarCountState> {
                   co_return BarCountState::fromJson(co_await apiProvider().get(QStringLiteral("/api/bar/count")));
               };
           }).get(QString());
}
