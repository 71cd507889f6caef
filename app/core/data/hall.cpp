#include "core/data/hall.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

#include "core/api.h"
#include "core/data/bills.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

int pcOfKey(const JsonReader &map, const QString &key)
{
    const qint64 pc = map.idKey(key);
    if (pc < 1 || pc > std::numeric_limits<int>::max())
        throw TypeError(map.path() + QLatin1Char('.') + key + QStringLiteral(": не номер ПК"));
    return int(pc);
}

JsonReader entryOf(const JsonReader &map, const QString &key)
{
    return JsonReader::objectOf(map.object().value(key), map.path() + QLatin1Char('.') + key);
}

QDateTime hallInstant(const JsonReader &r, const char *key)
{
    const QString text = r.text(key);
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    return t.isValid() ? t.toUTC() : QDateTime();
}

} // namespace

const BusyPc *HallState::player(int pc) const
{
    for (const BusyPc &b : busy)
        if (b.pc == pc)
            return &b;
    return nullptr;
}

HallState HallState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/hall"));
    HallState h;
    const JsonReader live = json.object("live");
    h.liveOk = live.flag("ok");
    h.liveAt = live.text("at");
    h.liveError = live.text("error");
    const JsonReader busy = live.object("busy");
    for (const QString &key : busy.keys()) {
        const JsonReader e = entryOf(busy, key);
        BusyPc b;
        b.pc = pcOfKey(busy, key);
        b.leftMin = e.optNumber("leftMin");
        b.guest = e.text("guest");
        b.packet = e.text("packet");
        b.guestId = e.idText("guestId");
        b.phone = e.text("phone");
        b.perMinute = e.flag("perMinute");
        b.price = e.money("price");
        b.endsAt = e.text("endsAt");
        b.overrun = e.optText("overrun");
        b.balanceMin = e.optNumber("balanceMin");
        b.minutes = e.number("minutes");
        b.since = e.text("since");
        b.balance = e.optInteger("balance");
        b.bonus = e.optInteger("bonus");
        b.debt = e.money("debt");
        b.byReserve = e.flag("byReserve");
        h.busy << b;
    }
    std::sort(h.busy.begin(), h.busy.end(), [](const BusyPc &a, const BusyPc &b) { return a.pc < b.pc; });
    for (const JsonReader &e : live.objects("ended"))
        h.ended << EndedPc{int(e.integer("n")), e.text("guest"), e.text("stopped"), e.number("minutesAgo")};
    const JsonReader offline = json.object("offline");
    for (const QString &key : offline.keys()) {
        const JsonReader e = entryOf(offline, key);
        h.offline.insert(pcOfKey(offline, key), OfflinePc{e.text("by"), e.text("reason")});
    }
    const JsonReader tabs = json.object("tabs");
    for (const QString &key : tabs.keys()) {
        const JsonReader e = entryOf(tabs, key);
        PcBill bill{e.text("guest"), e.money("total"), {}};
        for (const QJsonValue &line : e.object().value(QStringLiteral("lines")).toArray())
            bill.lines << line.toString();
        h.tabs.insert(pcOfKey(tabs, key), bill);
    }
    const JsonReader book = json.object("book");
    for (const QString &key : book.keys()) {
        const JsonReader e = entryOf(book, key);
        h.book.insert(pcOfKey(book, key),
                      PcBooking{hallInstant(e, "start"), hallInstant(e, "end"), e.flag("unlim"), e.text("guest"), e.flag("going")});
    }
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
               {.keepValueOnQuietFailure = true, .pollMs = 30000})
        .get(QString());
}

double leftOr99(const BusyPc &player) { return player.leftMin.value_or(99); }

QString leftText(const BusyPc &p)
{
    if (p.overrun)
        return QStringLiteral("пакет по расчёту кончился в ") + *p.overrun + QStringLiteral(", играет дальше");
    if (!p.leftMin)
        return p.perMinute ? QStringLiteral("баланс неизвестен") : QStringLiteral("—");
    if (*p.leftMin <= 0)
        return QStringLiteral("время вышло");
    QString out = (p.perMinute ? QStringLiteral("≈ ") : QString()) + dur(*p.leftMin);
    if (!p.endsAt.isEmpty())
        out += QStringLiteral(" · до ") + p.endsAt;
    return out;
}

QJsonObject offlineBody(const QList<int> &pcs, bool offline)
{
    QJsonArray list;
    for (int pc : pcs)
        list << pc;
    return {{QStringLiteral("pcs"), list}, {QStringLiteral("offline"), offline}};
}

QCoro::Task<> postOffline(QList<int> pcs, bool offline)
{
    const QJsonObject body = offlineBody(pcs, offline);
    co_await apiProvider().post(QStringLiteral("/api/hall/offline"), body);
    hallProvider().refresh(true);
}

HallRhythm::HallRhythm(int periodMs, QObject *parent) : QObject(parent)
{
    _timer.setInterval(periodMs);
    _timer.setTimerType(Qt::CoarseTimer);
    connect(&_timer, &QTimer::timeout, this, [] { hallProvider().refresh(true); });
    _timer.start();
    // Opening a floor page always brings a fresh hall, even when another
    // watcher kept the last one.
    QTimer::singleShot(0, this, [] { hallProvider().refresh(true); });
}
