/*
 * Loads the sales report of a chosen period and turns it into shares, sorted product lists and
 * written conclusions. salesProvider hands out one provider per period, whose loader fetches
 * obSalesPath and parses the answer with ObSales::fromJson; obSalesReloadAll invalidates the whole
 * family. obSalesView then derives its figures from the parsed report, and obConclusions needs
 * both, with the view built from that same report, because it relies on the order of the view's
 * lists. Percentages go through roundDiv in whole numbers, and an optional value marks a figure
 * that is unknown rather than 0.
 */
#include "core/data/orvobank_sales.h"

#include <QJsonArray>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// Absent or not a number shows "—"; a number is read exactly.
std::optional<qint64> salesOpt(const JsonReader &o, const char *key)
{
    // Tested first because moneyOrZero alone would turn a missing average or profit into a
    // real-looking 0.
    if (!o.object().value(QLatin1String(key)).isDouble())
        return std::nullopt;
    return o.moneyOrZero(key);
}

qint64 salesMoney(const JsonReader &o, const char *key) { return o.moneyOrZero(key); }

// num ÷ den to the nearest whole number, halves away from zero; den > 0.
qint64 roundDiv(qint64 num, qint64 den)
{
    // Integer division cuts toward zero, so half the divisor is added first, with both sides
    // doubled to avoid a fraction: 5 ÷ 2 is (10 + 2) / 4 = 3. Negative values are mirrored, so -5
    // ÷ 2 gives -3. Twice num plus den must fit in qint64.
    if (num >= 0)
        return (2 * num + den) / (2 * den);
    return -((-2 * num + den) / (2 * den));
}

ProviderFamily<QString, ObSales> &salesFamily()
{
    return scopeFamily<QString, ObSales>([](const QString &period) {
        // The period is captured by value since the loader runs after the outer call has returned.
        // A lambda coroutine keeps its captures in the closure and not in its own frame, so period
        // is used only to build the path, before the await can suspend.
        return [period]() -> QCoro::Task<ObSales> {
            co_return ObSales::fromJson(co_await apiProvider().get(obSalesPath(period)));
        };
    });
}

} // namespace

namespace ObSalesPeriod {

const QList<QPair<QString, QString>> &chips()
{
    static const QList<QPair<QString, QString>> list{{today, QStringLiteral("Сегодня")},
                                                     {week, QStringLiteral("7 дней")},
                                                     {month, QStringLiteral("Этот месяц")},
                                                     {prev, QStringLiteral("Прошлый месяц")}};
    return list;
}

} // namespace ObSalesPeriod

ObSales ObSales::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/orvobank/sales"));
    const JsonReader &o = r;
    ObSales s;
    s.total = salesMoney(o, "total");
    s.time = salesMoney(o, "time");
    s.bar = salesMoney(o, "bar");
    s.barCost = salesMoney(o, "barCost");
    s.barNoCost = salesMoney(o, "barNoCost");
    s.label = o.shownText("label");
    s.vs = o.shownText("vs");
    s.shifts = o.shownText("shifts");
    s.prevTotal = salesMoney(o, "prevTotal");
    s.prevTime = salesMoney(o, "prevTime");
    s.prevBar = salesMoney(o, "prevBar");
    s.avg = salesOpt(o, "avg");
    s.closed = salesMoney(o, "closed");
    s.avgDay = salesOpt(o, "avgDay");
    s.avgNight = salesOpt(o, "avgNight");
    for (const JsonReader &z : o.looseObjects("zones"))
        s.zones << ObZone{z.shownText("name"), salesMoney(z, "sum"), z.shownText("n"), salesMoney(z, "pcs"),
                          salesMoney(z, "perPc")};
    for (const JsonReader &g : o.looseObjects("groups"))
        s.groups << ObSalesGroup{g.shownText("key"), salesMoney(g, "sum"), salesMoney(g, "noCost"), salesMoney(g, "cost")};
    for (const JsonReader &c : o.looseObjects("channels"))
        s.channels << ObSalesChannel{c.shownText("key"), salesMoney(c, "sum")};
    // Exactly 24 hours: a short list counts the missing ones as 0.
    const QJsonArray hours = o.object().value(QStringLiteral("hours")).toArray();
    // Reading past the end of a QJsonArray gives an undefined value, which is no double and so
    // becomes 0. Entries after the 24th are ignored, and the index in the list is the hour itself.
    for (int h = 0; h < 24; ++h) {
        const QJsonValue v = hours.at(h);
        s.hours << (v.isDouble() ? JsonReader::moneyOf(v, QStringLiteral("hours[%1]").arg(h)) : 0);
    }
    for (const JsonReader &p : o.looseObjects("products")) {
        // Profit and m stay optional because obSalesView sorts products into lists by whether
        // these are known; a 0 in their place would put the product among the low markups.
        s.products << ObProduct{p.shownText("name"), p.shownText("qty"), salesMoney(p, "sum"), salesOpt(p, "profit"),
                                salesOpt(p, "m"), p.isTrue("hasCost")};
    }
    for (const JsonReader &d : o.looseObjects("dead"))
        s.dead << ObDead{d.shownText("name"), d.shownText("stock"), salesMoney(d, "money")};
    return s;
}

Provider<ObSales> &salesProvider(const QString &period) { return salesFamily().get(period); }

void obSalesReloadAll() { salesFamily().invalidateAll(); }

QString obSalesPath(const QString &period)
{
    // The period is percent-encoded so that a character such as & or = stays inside the p
    // parameter.
    return QStringLiteral("/api/orvobank/sales?p=") + QString::fromLatin1(QUrl::toPercentEncoding(period));
}

qint64 obPct(qint64 part, qint64 whole)
{
    if (whole == 0)
        return 0;
    // roundDiv needs a positive divisor, so both signs are flipped, which leaves the ratio as it
    // was: -30 of -120 becomes 30 of 120, or 25.
    if (whole < 0) {
        whole = -whole;
        part = -part;
    }
    return roundDiv(100 * part, whole);
}

// The second member of the result gives the direction: 1 up, -1 down, 0 when there is nothing to
// compare with.
ObChange obChg(qint64 current, qint64 previous, const QString &vs)
{
    if (previous == 0)
        return {QStringLiteral("не с чем сравнить"), 0};
    // Against a loss the change is counted by its size, so growth stays up.
    const qint64 d = roundDiv(100 * (current - previous), std::abs(previous));
    // The number brings its own minus, while the plus has to be written out. From -200 to -100 the
    // change is 100 over 200, shown as +50%; equal values show +0%.
    if (d < 0)
        return {QStringLiteral("▼ ") + QString::number(d) + QStringLiteral("% · ") + vs, -1};
    return {QStringLiteral("▲ +") + QString::number(d) + QStringLiteral("% · ") + vs, 1};
}

// An unknown key is returned as it is, so a group added on the server still shows up, under its
// raw key.
QString obGroupName(const QString &key)
{
    if (key == QLatin1String("lounge"))
        return QStringLiteral("Лаунж (кофе, чай, шейки)");
    if (key == QLatin1String("drinks"))
        return QStringLiteral("Напитки");
    if (key == QLatin1String("food"))
        return QStringLiteral("Еда");
    if (key == QLatin1String("snacks"))
        return QStringLiteral("Снеки");
    if (key == QLatin1String("other"))
        return QStringLiteral("Прочее");
    return key;
}

QString obChannelName(const QString &key)
{
    if (key == QLatin1String("cash"))
        return QStringLiteral("Наличные на кассе");
    if (key == QLatin1String("pos"))
        return QStringLiteral("POS-терминал");
    if (key == QLatin1String("qr"))
        return QStringLiteral("Kaspi QR на кассе");
    if (key == QLatin1String("online"))
        return QStringLiteral("Kaspi с ПК и телефона");
    if (key == QLatin1String("freedom"))
        return QStringLiteral("Freedom");
    return key;
}

ObSalesView obSalesView(const ObSales &s)
{
    ObSalesView v;
    // The two shares are rounded apart and need not add up to 100: 125 and 875 of 1000 give 13 and
    // 88.
    v.timeShare = obPct(s.time, s.total);
    v.barShare = obPct(s.bar, s.total);
    // Sales without a purchase price are taken out first, otherwise their whole revenue would pass
    // for profit. With bar 1000, barNoCost 200 and barCost 480, 800 remains, the profit is 320 and
    // the markup 67.
    const qint64 withCost = s.bar - s.barNoCost;
    v.barProfit = withCost - s.barCost;
    // «Наценка» is the profit over the purchase price, as each product's `m`
    // is: 40 % of the price kept is a 67 % markup, never a 40 % one.
    if (withCost != 0 && s.barCost != 0)
        v.barMarkup = obPct(v.barProfit, s.barCost);
    // The three tests are independent, so one product may land in several lists, for example among
    // both the profitable and the low ones.
    for (const ObProduct &p : s.products) {
        if (p.profit)
            v.profitList << p;
        if (p.m && *p.m < 25)
            v.lowList << p;
        if (!p.hasCost)
            v.noCostList << p;
    }
    // The comparators may dereference because only products with that value entered the list. The
    // stable sort keeps the received order among equals.
    std::stable_sort(v.profitList.begin(), v.profitList.end(),
                     [](const ObProduct &a, const ObProduct &b) { return *a.profit > *b.profit; });
    std::stable_sort(v.lowList.begin(), v.lowList.end(), [](const ObProduct &a, const ObProduct &b) { return *a.m < *b.m; });
    std::stable_sort(v.noCostList.begin(), v.noCostList.end(),
                     [](const ObProduct &a, const ObProduct &b) { return a.sum > b.sum; });
    // Joined after the sorting, so the table shows products by falling profit, then those without
    // a purchase price by falling sales.
    v.tableList = v.profitList + v.noCostList;
    for (const ObZone &z : s.zones)
        v.bestPerPc = std::max(v.bestPerPc, z.perPc);
    for (qint64 h : s.hours)
        v.topHour = std::max(v.topHour, h);
    return v;
}

QStringList obConclusions(const ObSales &s, const ObSalesView &v)
{
    QStringList out;
    // On a tie, time is named as the main income.
    if (s.time >= s.bar)
        out << QStringLiteral("Главный доход — время: ") + QString::number(v.timeShare) + QStringLiteral("% выручки, бар — ")
                   + QString::number(v.barShare) + QStringLiteral("%.");
    else
        out << QStringLiteral("Главный доход — бар: ") + QString::number(v.barShare) + QStringLiteral("% выручки.");

    // Zones without PCs have no meaningful figure per PC and are left out, and a comparison needs
    // at least two others. The copy is sorted downward, so its ends are the best and the worst
    // while s.zones keeps its order.
    QList<ObZone> withPcs;
    for (const ObZone &z : s.zones)
        if (z.pcs > 0)
            withPcs << z;
    if (withPcs.size() >= 2) {
        std::stable_sort(withPcs.begin(), withPcs.end(), [](const ObZone &a, const ObZone &b) { return a.perPc > b.perPc; });
        out << QStringLiteral("Больше всего денег на 1 ПК — ") + withPcs.first().name + QStringLiteral(" (")
                   + money(withPcs.first().perPc) + QStringLiteral("), меньше всего — ") + withPcs.last().name
                   + QStringLiteral(" (") + money(withPcs.last().perPc) + QStringLiteral(").");
    }

    if (!v.profitList.isEmpty()) {
        QStringList names;
        // The first three are the most profitable only because obSalesView has already sorted this
        // list; the low list below counts on its rising order likewise.
        for (const ObProduct &p : v.profitList.mid(0, 3))
            names << p.name + QStringLiteral(" (") + money(*p.profit) + QLatin1Char(')');
        out << QStringLiteral("Больше всего прибыли в баре: ") + names.join(QStringLiteral(", ")) + QLatin1Char('.');
    }

    if (!v.lowList.isEmpty()) {
        QStringList names;
        for (const ObProduct &p : v.lowList.mid(0, 4))
            names << p.name + QStringLiteral(" — ") + QString::number(*p.m) + QLatin1Char('%');
        out << QStringLiteral("Мало зарабатываем (наценка ниже 25%): ") + names.join(QStringLiteral(", "))
                   + QStringLiteral(". Стоит поднять цену или найти закупку дешевле.");
    }

    if (!v.noCostList.isEmpty())
        out << QStringLiteral("У ") + QString::number(v.noCostList.size())
                   + QStringLiteral(" товаров нет закупочной цены — прибыль по ним не посчитать (") + money(s.barNoCost)
                   + QStringLiteral(" продаж). Её подтягивает Langame из приходов товара.");

    if (!s.dead.isEmpty()) {
        QStringList names;
        for (const ObDead &d : s.dead.mid(0, 5))
            names << d.name + QStringLiteral(" (") + d.stock + QStringLiteral(" шт")
                         + (d.money > 0 ? QStringLiteral(", ") + money(d.money) : QString()) + QLatin1Char(')');
        QString line = QStringLiteral("Лежат без продаж за ") + s.label + QStringLiteral(": ") + names.join(QStringLiteral(", "));
        // At most five names are written and the rest are counted: seven items end with 2 more.
        if (s.dead.size() > 5)
            line += QStringLiteral(" и ещё ") + QString::number(s.dead.size() - 5);
        out << line + QStringLiteral(" — деньги заморожены на полке.");
    }

    int top = -1, quiet = -1, busy = 0;
    for (int h = 0; h < s.hours.size(); ++h) {
        const qint64 r = s.hours.at(h);
        // Hours without revenue are skipped, so the quietest hour is the weakest that earned
        // something. Strict comparisons keep the earliest hour on a tie: with 500 at 10, 200 at 14
        // and 15, and 900 at 20, top is 20 and quiet is 14.
        if (r <= 0)
            continue;
        ++busy;
        if (top < 0 || r > s.hours.at(top))
            top = h;
        if (quiet < 0 || r < s.hours.at(quiet))
            quiet = h;
    }
    // At least four earning hours are needed before the extremes are named. Each arg fills the
    // lowest marker left, so the calls must follow the order of the markers.
    if (busy > 3)
        out << QStringLiteral("Самый денежный час — %1:00–%2:00, самый тихий — %3:00–%4:00 (время для акций).")
                   .arg(top).arg(top + 1).arg(quiet).arg(quiet + 1);

    // Needs both averages, as the line compares them; equal ones are listed without naming a
    // stronger shift.
    if (s.avgDay && s.avgNight) {
        QString line = QStringLiteral("Средняя смена: С1 (день) — ") + money(*s.avgDay) + QStringLiteral(", С2 (ночь) — ")
                       + money(*s.avgNight);
        if (*s.avgDay != *s.avgNight)
            line += QStringLiteral("; сильнее ") + (*s.avgDay > *s.avgNight ? QStringLiteral("дневная") : QStringLiteral("ночная"));
        out << line + QLatin1Char('.');
    }
    return out;
}

// Follows the same rule as the bar markup in obSalesView. A sum of 1000 with 100 lacking a price
// and a cost of 600 leaves a profit of 300, or 50. Nothing is returned when no markup can be
// formed, which differs from a markup of 0.
std::optional<qint64> obGroupMarkup(const ObSalesGroup &g)
{
    const qint64 withCost = g.sum - g.noCost;
    if (withCost == 0 || g.cost == 0)
        return std::nullopt;
    return obPct(withCost - g.cost, g.cost);
}

qint64 obShare(qint64 part, qint64 whole) { return obPct(part, whole); }

double obHourBar(qint64 revenue, qint64 topHour, double full)
{
    if (revenue <= 0 || topHour <= 0)
        return 0;
    // The division is done in doubles, since whole numbers would give 0 for each hour below the
    // top. Revenue 300 against 1200 with full at 80 gives 20, and the cap stops a bar from
    // outgrowing full.
    return full * std::min(1.0, double(revenue) / double(topHour));
}

// The row count appears only on the collapsed label, where it tells how many rows expanding will
// show.
QString obProductsToggle(int rows, bool all)
{
    return all ? QStringLiteral("▲ Свернуть") : QStringLiteral("▼ Все товары (") + QString::number(rows) + QLatin1Char(')');
}
