#include "core/data/hall.h"

#include <algorithm>
#include <limits>

#include "core/api.h"
#include "core/json_reader.h"

HallState HallState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/hall"));
    HallState h;
    const JsonReader live = json.object("live");
    h.liveOk = live.flag("ok");
    h.liveAt = live.text("at");
    const JsonReader busy = live.object("busy");
    for (const QString &key : busy.keys()) {
        const qint64 pc = busy.idKey(key);
        const QString name = busy.path() + QLatin1Char('.') + key;
        if (pc < 1 || pc > std::numeric_limits<int>::max())
            throw TypeError(name + QStringLiteral(": не номер ПК"));
        const JsonReader entry = JsonReader::objectOf(busy.object().value(key), name);
        h.busy << BusyPc{int(pc), entry.optNumber("leftMin"), entry.text("guest"), entry.text("packet")};
    }
    std::sort(h.busy.begin(), h.busy.end(), [](const BusyPc &a, const BusyPc &b) { return a.pc < b.pc; });
    h.cleanCount = json.listSize("clean");
    return h;
}

Provider<HallState> &hallProvider()
{
    return scopeFamily<QString, HallState>(
               [](const QString &) {
                   return []() -> QCoro::Task<HallState> {
                       co_return HallState::fromJson(co_await apiProvider().get(QStringLiteral("/api/hall")));
                   };
               },
               {.pollMs = 30000})
        .get(QString());
}
