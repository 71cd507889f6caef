// The sample club's halls over a month, as the back end draws them from
// Langame: the first two asks for a month answer that it is still loading
// (with how far it has come), the third brings eight halls and the takings
// of no known hall. "force=1" starts the month's fetch over. Every figure of
// a hall is the sum of its PCs, and its takings are its time and its bar.
// The halls and their PCs are the club's one list (demoHalls); the running
// month's time and bar are the money section's, shared over them.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

bool topRole(const Request &r)
{
    const QString role = r.me ? r.me->value(QStringLiteral("role")).toString() : QString();
    return role == QLatin1String("OWNER") || role == QLatin1String("DEVELOPER");
}

const char *kGuests[] = {"Арман", "Тимур", "Дана", "Ерлан", "Алихан", "Мадина", "Санжар", "Айгерим", "Нурлан",
                         "Жанна", "Данияр", "Руслан", "Асель", "Бекзат", "Омар"};
const char *kGoods[] = {"Coca-Cola 0.5", "Red Bull", "Lay's", "Snickers", "Бонаква", "Доширак"};
const int kGoodsPrice[] = {600, 1200, 800, 500, 350, 900};

// A hall's month. With figures of the books (the running month) its time and
// bar are those shares, spread over its PCs as their minutes earn them.
QJsonObject hallRecord(const DemoHall &h, double hours, std::optional<QPair<qint64, qint64>> fixed)
{
    const int count = int(h.pcs.size());
    QList<qint64> pcMinutes, pcTime, pcBar;
    for (int i = 0; i < count; ++i) {
        // Each PC a little off the hall's load, whole minutes.
        const int pct = std::clamp(h.loadPct + ((i * 7) % 11) - 5, 0, 100);
        const qint64 m = qint64(hours * 60 * pct / 100);
        pcMinutes << m;
        pcTime << m * h.pricePerHour / 60;
        pcBar << (m * h.barPerHour / 60) / 100 * 100;
    }
    if (fixed) {
        pcTime = demoSplit(fixed->first, pcMinutes);
        pcBar = demoSplit(fixed->second, pcMinutes);
    }
    QJsonArray pcs;
    qint64 time = 0, bar = 0, barQty = 0;
    double minutes = 0;
    for (int i = 0; i < count; ++i) {
        pcs.append(QJsonObject{{QStringLiteral("n"), h.pcs[i]},
                               {QStringLiteral("time"), pcTime[i]},
                               {QStringLiteral("bar"), pcBar[i]},
                               {QStringLiteral("minutes"), pcMinutes[i]}});
        time += pcTime[i];
        bar += pcBar[i];
        minutes += double(pcMinutes[i]);
        barQty += pcBar[i] / 700;
    }
    const qint64 total = time + bar;
    const qint64 seats = qint64(minutes / 150);
    const qint64 guests = std::max<qint64>(1, seats * 2 / 5);
    // The guests who left most, in order; the rest are counted only.
    QJsonArray money;
    const int shownGuests = std::min<qint64>(50, guests);
    qint64 left = total / 2;
    for (int i = 0; i < shownGuests; ++i) {
        const qint64 sum = left / 6;
        left -= sum;
        money.append(QJsonObject{{QStringLiteral("guest"), S(kGuests[i % 15]) + (i >= 15 ? QStringLiteral(" ") + QString::number(i / 15 + 1) : QString())},
                                 {QStringLiteral("sum"), sum}});
    }
    QJsonArray top, orders;
    if (bar > 0) {
        for (int i = 0; i < 6; ++i) {
            const qint64 qty = std::max<qint64>(1, barQty / (i + 2));
            top.append(QJsonObject{{QStringLiteral("name"), S(kGoods[i])}, {QStringLiteral("qty"), qty},
                                   {QStringLiteral("sum"), qty * kGoodsPrice[i]}});
        }
        for (int i = 0; i < 40; ++i) {
            const int g = i % 6;
            const int qty = 1 + (i % 3 == 0);
            QJsonObject o{{QStringLiteral("name"), S(kGoods[g])},
                          {QStringLiteral("qty"), qty},
                          {QStringLiteral("when"), QStringLiteral("%1.%2 %3:%4")
                                                       .arg(1 + i % 27, 2, 10, QLatin1Char('0'))
                                                       .arg(demo::demoClubToday().month(), 2, 10, QLatin1Char('0'))
                                                       .arg(12 + i % 11)
                                                       .arg((i * 13) % 60, 2, 10, QLatin1Char('0'))},
                          {QStringLiteral("guest"), S(kGuests[(i * 4) % 15])},
                          {QStringLiteral("sum"), qty * kGoodsPrice[g]}};
            if (i % 4 != 3)
                o.insert(QStringLiteral("n"), h.pcs[(i * 3) % count]);
            orders.append(o);
        }
    }
    QJsonArray seatList;
    for (int i = 0; i < std::min<qint64>(60, seats); ++i)
        seatList.append(QJsonObject{{QStringLiteral("guest"), S(kGuests[(i * 7) % 15])},
                                    {QStringLiteral("when"), QStringLiteral("%1.%2 %3:00")
                                                                 .arg(1 + i % 27, 2, 10, QLatin1Char('0'))
                                                                 .arg(demo::demoClubToday().month(), 2, 10, QLatin1Char('0'))
                                                                 .arg(10 + i % 13)},
                                    {QStringLiteral("n"), h.pcs[(i * 5) % count]},
                                    {QStringLiteral("live"), i < 2},
                                    {QStringLiteral("min"), 45 + (i * 37) % 300}});
    return {{QStringLiteral("key"), QLatin1String(h.key)},
            {QStringLiteral("name"), S(h.name)},
            {QStringLiteral("pcCount"), count},
            {QStringLiteral("total"), total},
            {QStringLiteral("time"), time},
            {QStringLiteral("bar"), bar},
            {QStringLiteral("barQty"), barQty},
            {QStringLiteral("bonus"), time / 40},
            {QStringLiteral("minutes"), minutes},
            {QStringLiteral("seats"), seats},
            {QStringLiteral("guests"), guests},
            {QStringLiteral("load"), hours > 0 ? minutes / 60 / (hours * count) : 0.0},
            {QStringLiteral("perPc"), total / count},
            {QStringLiteral("money"), money},
            {QStringLiteral("moneyCount"), guests},
            {QStringLiteral("top"), top},
            {QStringLiteral("orders"), orders},
            {QStringLiteral("ordersCount"), bar > 0 ? std::max<qint64>(40, barQty / 2) : 0},
            {QStringLiteral("seatList"), seatList},
            {QStringLiteral("seatsCount"), seats},
            {QStringLiteral("pcs"), pcs}};
}

QJsonObject monthPayload(DemoBackend &b, const QDate &month)
{
    const QDateTime club = demo::demoNow().addSecs(5 * 3600);
    const QDate first(month.year(), month.month(), 1);
    const bool thisMonth = first == QDate(club.date().year(), club.date().month(), 1);
    // The hours the figures cover: the month so far, or the whole of it.
    const double hours = thisMonth ? (club.date().day() - 1) * 24 + club.time().hour() + 1 : month.daysInMonth() * 24;
    // Bar sold at the desk without a guest and payments without a hall.
    qint64 noneBar = qint64(hours) * 180 / 100 * 100, noneTime = 24'000;
    QJsonArray zones;
    if (thisMonth) {
        // The running month is the books': the money section's time and bar.
        const QPair<qint64, qint64> sold = demoMonthTimeBar(b);
        noneTime = 0;
        noneBar = sold.second * 6 / 100;
        QList<qint64> barWeights;
        for (const DemoHall &h : demoHalls())
            barWeights << h.pcs.size() * h.barPerHour * h.loadPct;
        const QList<qint64> time = demoHallShares(sold.first);
        const QList<qint64> bar = demoSplit(sold.second - noneBar, barWeights);
        for (qsizetype i = 0; i < demoHalls().size(); ++i)
            zones.append(hallRecord(demoHalls()[i], hours, QPair<qint64, qint64>{time[i], bar[i]}));
    } else {
        for (const DemoHall &h : demoHalls())
            zones.append(hallRecord(h, hours, std::nullopt));
    }
    zones.append(QJsonObject{{QStringLiteral("key"), QStringLiteral("none")},
                             {QStringLiteral("name"), S("Зал не известен")},
                             {QStringLiteral("pcCount"), 0},
                             {QStringLiteral("total"), noneBar + noneTime},
                             {QStringLiteral("time"), noneTime},
                             {QStringLiteral("bar"), noneBar},
                             {QStringLiteral("barQty"), noneBar / 650},
                             {QStringLiteral("bonus"), 0},
                             {QStringLiteral("minutes"), 0},
                             {QStringLiteral("money"), QJsonArray{}},
                             {QStringLiteral("moneyCount"), 0},
                             {QStringLiteral("orders"), QJsonArray{}},
                             {QStringLiteral("ordersCount"), 0}});
    return {{QStringLiteral("langameOn"), true}, {QStringLiteral("zones"), zones}, {QStringLiteral("hours"), hours}};
}

} // namespace

void addZonesRoutes(DemoBackend &b)
{
    b.state().insert(QStringLiteral("zonesAsks"), QJsonObject{});

    b.route("GET", QStringLiteral("/api/zones"), [&b](Request &r) {
        if (!topRole(r))
            return Reply::error(403, S("Залы видит только директор"), QStringLiteral("FORBIDDEN"));
        const QString key = r.query.queryItemValue(QStringLiteral("month"));
        const QDate month = QDate::fromString(key + QStringLiteral("-01"), Qt::ISODate);
        if (key.size() != 7 || !month.isValid())
            return Reply::error(400, S("Неверный месяц"));
        QJsonObject asks = b.state().value(QStringLiteral("zonesAsks")).toObject();
        qint64 n = asks.value(key).toInteger() + 1;
        if (r.query.queryItemValue(QStringLiteral("force")) == QLatin1String("1"))
            n = 1; // fetch the month from Langame anew
        asks.insert(key, n);
        b.state().insert(QStringLiteral("zonesAsks"), asks);
        if (n <= 2)
            return Reply::ok(QJsonObject{{QStringLiteral("loading"), true},
                                         {QStringLiteral("progress"), QStringLiteral("%1 из 3 недель").arg(n)}});
        return Reply::ok(monthPayload(b, month));
    });
}
