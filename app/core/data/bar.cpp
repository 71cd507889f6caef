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
    // Only a real true opens the count; a closed shift may say anything.
    s.open = json.object().value(QStringLiteral("open")) == QJsonValue(true);
    for (const JsonReader &r : json.objects("rows"))
        s.rows << BarCountRow{r.integer("id"),
                              r.text("name"),
                              r.moneyOrZero("expected"),
                              r.moneyOrZero("tabs"),
                              r.moneyOrZero("sales"),
                              r.moneyOrZero("price"),
                              r.object().value(QStringLiteral("show")) == QJsonValue(true)};
    if (const auto last = json.optObject("last")) {
        s.lastShortage = last->moneyOrZero("shortage");
        s.lastAt = last->text("at");
        s.lastBy = last->text("by");
    }
    s.cashier = json.optText("cashier");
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
