#pragma once
// The sales of a period on the Orvo Bank page (GET /api/orvobank/sales?p=):
// revenue from time and the bar, the bar's profit, zones, product groups,
// payment channels, the hours of the day, the products and the goods lying
// unsold; and the plain-language conclusions the card draws from them. Only
// the Orvo Bank section reads these.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"

namespace ObSalesPeriod {
inline const QString today = QStringLiteral("today");
inline const QString week = QStringLiteral("week");
inline const QString month = QStringLiteral("month");
inline const QString prev = QStringLiteral("prev");
// The chips in order: key and label.
const QList<QPair<QString, QString>> &chips();
} // namespace ObSalesPeriod

struct ObZone {
    QString name;
    qint64 sum = 0;
    QString n; // top-ups, as sent
    qint64 pcs = 0;
    qint64 perPc = 0;
    bool operator==(const ObZone &) const = default;
};

struct ObSalesGroup {
    QString key;
    qint64 sum = 0;
    qint64 noCost = 0;
    qint64 cost = 0;
    bool operator==(const ObSalesGroup &) const = default;
};

struct ObSalesChannel {
    QString key;
    qint64 sum = 0;
    bool operator==(const ObSalesChannel &) const = default;
};

struct ObProduct {
    QString name;
    QString qty; // as sent
    qint64 sum = 0;
    std::optional<qint64> profit;
    std::optional<qint64> m; // markup, whole per cent
    bool hasCost = false;
    bool operator==(const ObProduct &) const = default;
};

struct ObDead {
    QString name;
    QString stock; // pieces, as sent
    qint64 money = 0;
    bool operator==(const ObDead &) const = default;
};

struct ObSales {
    qint64 total = 0;
    qint64 time = 0;
    qint64 bar = 0;
    qint64 barCost = 0;
    qint64 barNoCost = 0;
    QString label;
    QString vs;
    QString shifts;
    qint64 prevTotal = 0;
    qint64 prevTime = 0;
    qint64 prevBar = 0;
    std::optional<qint64> avg;
    qint64 closed = 0;
    std::optional<qint64> avgDay;
    std::optional<qint64> avgNight;
    QList<ObZone> zones;
    QList<ObSalesGroup> groups;
    QList<ObSalesChannel> channels;
    QList<qint64> hours; // always 24: a missing hour counts 0
    QList<ObProduct> products;
    QList<ObDead> dead;
    static ObSales fromJson(const QJsonValue &answer);
    bool operator==(const ObSales &) const = default;
};

Provider<ObSales> &salesProvider(const QString &period);
// Every period read so far reads again (after a write of the section).
void obSalesReloadAll();
// "/api/orvobank/sales?p=month".
QString obSalesPath(const QString &period);

// 100 × part ÷ whole to the nearest whole number (halves away from zero);
// 0 when whole is 0.
qint64 obPct(qint64 part, qint64 whole);

// A change line: grey "не с чем сравнить" against 0, red "▼ -12% · vs",
// green "▲ +5% · vs"; a negative base counts by its size.
struct ObChange {
    QString text;
    int tone = 0; // −1 red, 0 grey, 1 green
    bool operator==(const ObChange &) const = default;
};
ObChange obChg(qint64 current, qint64 previous, const QString &vs);

// "Лаунж (кофе, чай, шейки)" …; any other key unchanged.
QString obGroupName(const QString &key);
// "Наличные на кассе" …; any other key unchanged.
QString obChannelName(const QString &key);

// What the card derives from a period.
struct ObSalesView {
    qint64 timeShare = 0;
    qint64 barShare = 0;
    qint64 barProfit = 0;
    std::optional<qint64> barMarkup;
    QList<ObProduct> profitList; // by profit, largest first
    QList<ObProduct> lowList;    // markup below 25, smallest first
    QList<ObProduct> noCostList; // without a purchase price, by revenue
    QList<ObProduct> tableList;  // profitList then noCostList
    qint64 bestPerPc = 1;
    qint64 topHour = 1;
};
ObSalesView obSalesView(const ObSales &sales);
// The conclusions that apply, in order, each without its bullet.
QStringList obConclusions(const ObSales &sales, const ObSalesView &view);
// The markup of a group: none without goods that have a price.
std::optional<qint64> obGroupMarkup(const ObSalesGroup &group);
// Share of a part in a whole, 0 for a whole of 0 (zones, channels).
qint64 obShare(qint64 part, qint64 whole);
// The height of an hour's bar out of full: never below 0.
double obHourBar(qint64 revenue, qint64 topHour, double full);
// "▼ Все товары (12)" / "▲ Свернуть".
QString obProductsToggle(int rows, bool all);
constexpr int kObProductsFirst = 3;
