// Orvo Bank of the sample club, what the director plans and reads with: the
// banks' fees and the reserve (stateful; the reserve is the advice's), the
// analyst's figures and a plan of the month's monthly payments and credit
// instalments as their own pages show them, the pay summary of the same
// dues (wages and purchases of every shift as the last 14 days' shifts had
// them; payments of the week marked in full, in part, by 1С and not yet;
// the later ones named), the analyst's thinnest day of that forecast, the
// sales of four periods (today empty, every conclusion reachable over the
// others, and figures that add up: time
// and bar make the revenue, groups and products the bar, zones the time,
// channels and hours the revenue), and the director's takings and treats by
// month, with cash rows, bonuses and empty months. Bonuses book once per
// clientId and cancel by id; marks set and clear.

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

const QString kPlan = QStringLiteral("orvobankPlan");
constexpr qint64 kOffset = 5 * 3600;

bool director(const QJsonObject &me)
{
    const QString role = me.value(QStringLiteral("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("DEVELOPER");
}

Reply refused() { return Reply::error(403, S("Orvo Bank видит только директор"), QStringLiteral("FORBIDDEN")); }

QDate today() { return demo::demoNow().addSecs(kOffset).date(); }

QString at(QDate day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), Qt::UTC).addSecs(-kOffset).toString(Qt::ISODate);
}

QJsonObject plan(DemoBackend &b) { return b.state().value(kPlan).toObject(); }
void keepPlan(DemoBackend &b, const QJsonObject &o) { b.state().insert(kPlan, o); }

QString monthName(QDate d)
{
    static const char *names[] = {"январь", "февраль", "март", "апрель", "май", "июнь",
                                  "июль", "август", "сентябрь", "октябрь", "ноябрь", "декабрь"};
    return S(names[d.month() - 1]);
}

// ---- sales ----

struct Product {
    const char *name;
    const char *group;
    qint64 qty, price, cost; // cost 0: no purchase price
};

// The figures of one period (a month or 7 days) from its takings as the
// reports count them: the bar shared over the goods as they usually sell,
// the time over the halls, the channels as the shifts took the money.
// prev: an earlier month (its slow goods are fewer).
QJsonObject salesOf(const DemoTakings &t, bool week, bool prev)
{
    const int scale = week ? 1 : 4;
    const Product all[] = {{"Red Bull 0.25", "drinks", 60, 900, 520},   {"Coca-Cola 0.5", "drinks", 90, 500, 310},
                           {"Вода 0.5", "drinks", 70, 300, 250},        {"Капучино", "lounge", 55, 1200, 380},
                           {"Чай с лимоном", "lounge", 40, 600, 0},     {"Молочный шейк", "lounge", 25, 1500, 0},
                           {"Бургер", "food", 30, 1800, 1100},          {"Хот-дог", "food", 35, 1100, 880},
                           {"Pringles", "snacks", 28, 1300, 1020},      {"Чипсы Lays", "snacks", 45, 700, 430},
                           {"Сникерс", "snacks", 50, 450, 260},         {"Зарядка для телефона", "other", 4, 2500, 0}};
    QList<qint64> weights;
    for (const Product &p : all)
        weights << p.qty * scale * p.price;
    const QList<qint64> sums = demoSplit(t.bar, weights);
    QJsonArray products;
    QHash<QString, QJsonObject> groups;
    QStringList groupOrder;
    qint64 bar = 0, barCost = 0, barNoCost = 0;
    for (qsizetype i = 0; i < sums.size(); ++i) {
        const Product &p = all[i];
        const qint64 sum = sums[i];
        const qint64 qty = (sum + p.price / 2) / p.price;
        bar += sum;
        QJsonObject row{{"name", S(p.name)}, {"qty", qty}, {"sum", sum}, {"hasCost", p.cost > 0}};
        const QString g = QLatin1String(p.group);
        if (!groups.contains(g)) {
            groupOrder << g;
            groups.insert(g, QJsonObject{{"key", g}, {"sum", 0}, {"noCost", 0}, {"cost", 0}});
        }
        QJsonObject &grp = groups[g];
        grp["sum"] = num(grp["sum"]) + sum;
        if (p.cost > 0) {
            // What the goods cost at the price they sold for.
            const qint64 cost = sum * p.cost / p.price;
            barCost += cost;
            row.insert("profit", sum - cost);
            // The markup: profit over the purchase price.
            if (cost > 0)
                row.insert("m", qint64(std::llround(100.0 * double(sum - cost) / double(cost))));
            grp["cost"] = num(grp["cost"]) + cost;
        } else {
            barNoCost += sum;
            grp["noCost"] = num(grp["noCost"]) + sum;
        }
        products.append(row);
    }
    QJsonArray groupList;
    for (const QString &g : groupOrder)
        groupList.append(groups.value(g));
    // The period's time, shared over the club's halls as the halls page shares it.
    const qint64 time = t.time();
    QJsonArray zones;
    const QList<qint64> shares = demoHallShares(time);
    for (qsizetype i = 0; i < shares.size(); ++i) {
        const DemoHall &h = demoHalls()[i];
        const qint64 pcs = h.pcs.size();
        zones.append(QJsonObject{{"name", S(h.name)}, {"sum", shares[i]}, {"n", std::max<qint64>(1, shares[i] / 2500)},
                                 {"pcs", pcs}, {"perPc", shares[i] / pcs}});
    }
    const qint64 total = time + bar;
    // The channels as the shifts took the money (Kaspi's part paid at the
    // desk as the bank's days split it); the hours share it out exactly.
    const qint64 qr = t.split.bank * 64 / 100;
    QJsonArray channels{QJsonObject{{"key", "cash"}, {"sum", t.split.cash}}, QJsonObject{{"key", "pos"}, {"sum", t.split.pos}},
                        QJsonObject{{"key", "qr"}, {"sum", qr}}, QJsonObject{{"key", "online"}, {"sum", t.split.bank - qr}}};
    if (t.split.freedom != 0)
        channels.append(QJsonObject{{"key", "freedom"}, {"sum", t.split.freedom}});
    const int weightsOfHour[24] = {6, 4, 2, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 14, 12, 10, 8};
    qint64 weightSum = 0;
    for (int w : weightsOfHour)
        weightSum += w;
    QJsonArray hours;
    qint64 given = 0;
    for (int h = 0; h < 24; ++h) {
        const qint64 v = h == 23 ? total - given : total * weightsOfHour[h] / weightSum;
        given += v;
        hours.append(v);
    }
    QJsonArray dead;
    const char *lying[] = {"Монстр 0.5", "Орешки", "Жвачка", "Батончик Bounty", "Кофе 3в1", "Наушники"};
    for (int i = 0; i < (prev ? 5 : 6); ++i)
        dead.append(QJsonObject{{"name", S(lying[i])}, {"stock", 3 + i}, {"money", i % 2 ? 0 : (3 + i) * 400}});
    const auto avg = [](qint64 sum, qint64 n) { return n > 0 ? sum / n : 0; };
    return {{"total", total}, {"time", time}, {"bar", bar}, {"barCost", barCost}, {"barNoCost", barNoCost},
            {"avg", avg(t.closedRevenue, t.closed)}, {"closed", t.closed}, {"shifts", t.shifts},
            {"avgDay", avg(t.dayRevenue, t.dayShifts)}, {"avgNight", avg(t.nightRevenue, t.nightShifts)},
            {"zones", zones}, {"groups", groupList}, {"channels", channels}, {"hours", hours},
            {"products", products}, {"dead", dead}};
}

QJsonObject sales(DemoBackend &b, const QString &period)
{
    const bool prev = period == QLatin1String("prev");
    const bool week = period == QLatin1String("week");
    const QString label = period == QLatin1String("today") ? S("сегодня")
                          : week                            ? S("7 дней")
                          : prev                            ? S("прошлый месяц")
                                                            : S("этот месяц");
    // The period and the one it compares with, as the reports count them;
    // today is the business day's, as the home's today.
    const QDate now = today();
    const QDate month(now.year(), now.month(), 1);
    DemoTakings shown, before;
    if (period == QLatin1String("today")) {
        const QDate day = demoBusinessToday(b);
        shown = demoTakingsOver(b, day, day);
        before = demoTakingsOver(b, day.addDays(-1), day.addDays(-1));
        QJsonObject out = salesOf(shown, true, false);
        const QJsonObject earlier = salesOf(before, true, true);
        out.insert("label", label);
        out.insert("vs", S("вчера"));
        for (const char *k : {"Total", "Time", "Bar"})
            out.insert(QLatin1String("prev") + QLatin1String(k), earlier.value(QString::fromLatin1(k).toLower()));
        return out;
    }
    if (week) {
        shown = demoTakingsOver(b, now.addDays(-6), now);
        before = demoTakingsOver(b, now.addDays(-13), now.addDays(-7));
    } else {
        shown = demoMonthTakings(b, prev ? month.addMonths(-1) : month);
        before = demoMonthTakings(b, prev ? month.addMonths(-2) : month.addMonths(-1));
    }
    QJsonObject out = salesOf(shown, week, prev);
    const QJsonObject earlier = salesOf(before, week, true);
    out.insert("label", label);
    out.insert("vs", prev ? S("позапрошлый месяц") : week ? S("прошлые 7 дней") : S("прошлый месяц"));
    for (const char *k : {"Total", "Time", "Bar"}) {
        const QString key = QString::fromLatin1(k).toLower();
        out.insert(QLatin1String("prev") + QLatin1String(k), earlier.value(key));
    }
    return out;
}

// ---- took ----

QJsonObject treatRow(QDate d, int h, const char *shift, const QString &guest, const QString &what, qint64 amount,
                     const QString &who, bool bonus = false, const QString &id = {})
{
    QJsonObject o{{"day", d.toString(Qt::ISODate)}, {"time", QTime(h, 40).toString("HH:mm")}, {"shift", S(shift)},
                  {"guest", guest}, {"what", what}, {"amount", amount}, {"who", who}, {"bonus", bonus}};
    if (!id.isEmpty())
        o.insert("id", id);
    return o;
}

// A row of the director's records at a moment, in the club's time.
QJsonObject rowAt(const QString &at, QJsonObject row)
{
    const QDateTime t = timeOf(at).toUTC().addSecs(kOffset);
    row.insert("day", t.date().toString(Qt::ISODate));
    row.insert("time", t.time().toString("HH:mm"));
    row.insert("shift", t.time().hour() < 20 && t.time().hour() >= 8 ? S("С1") : S("С2"));
    return row;
}

QJsonArray byTime(QList<QJsonValue> out)
{
    std::stable_sort(out.begin(), out.end(), [](const QJsonValue &a, const QJsonValue &c) {
        return a.toObject()["day"].toString() + a.toObject()["time"].toString()
               < c.toObject()["day"].toString() + c.toObject()["time"].toString();
    });
    QJsonArray sorted;
    for (const QJsonValue &v : out)
        sorted.append(v);
    return sorted;
}

// What the director took in the month from first: the goods and the cash
// the shifts recorded (from their drawers), and the transfers the books
// show from the club's wallets to his own, by time.
QJsonArray ownerMoves(DemoBackend &b, QDate first)
{
    QList<QJsonValue> out;
    for (const DemoShiftRecord &r : demoOwnerTakes(b, first, first.addMonths(1).addDays(-1)))
        out.append(rowAt(r.at, {{"name", r.cash ? S("Наличные из кассы") : r.what}, {"qty", 1}, {"amount", r.amount},
                                {"note", QString()}}));
    const QList<WalletMove> moves = b.store().movesEver();
    QHash<QString, QString> fromOf; // ref → the club's wallet the transfer left
    for (const WalletMove &m : moves)
        if (!m.ref.isEmpty() && m.amount < 0 && (m.wallet == "kaspi" || m.wallet == "clubcash" || m.wallet == "freedom"))
            fromOf.insert(m.ref, m.wallet);
    for (const WalletMove &m : moves) {
        if (m.cancelled || m.inTransit || m.amount <= 0)
            continue;
        const QDateTime t = timeOf(m.at).toUTC().addSecs(kOffset);
        if (t.date() < first || t.date() >= first.addMonths(1))
            continue;
        if ((m.kind == QLatin1String("move") || m.kind == QLatin1String("took"))
            && (m.wallet == "personal" || m.wallet == "bed") && fromOf.contains(m.ref))
            out.append(rowAt(m.at, {{"name", S("Перевод себе · ") + demoWalletName(fromOf.value(m.ref))}, {"qty", 1},
                                    {"amount", m.amount}, {"note", QString()}}));
    }
    return byTime(out);
}

} // namespace

QJsonArray demoTreatRows(DemoBackend &b, const QDate &first, const QDate &last)
{
    QList<QJsonValue> out;
    for (const DemoShiftRecord &r : demoShiftTreats(b, first, last))
        out.append(rowAt(r.at, {{"guest", r.guest}, {"what", r.bonus ? S("бонусы") : r.what}, {"amount", r.amount},
                                {"who", r.by}, {"bonus", r.bonus}}));
    for (const QJsonValue &v : plan(b).value("bonuses").toArray()) {
        const QJsonObject bn = v.toObject();
        const QDate day = QDate::fromString(bn["day"].toString(), Qt::ISODate);
        if (bn["cancelled"].toBool() || day < first || day > last)
            continue;
        const QString note = bn["note"].toString();
        out.append(treatRow(day, bn["hour"].toInt(), "С1", bn["guest"].toString(), note.isEmpty() ? S("бонусы") : S("бонусы · ") + note,
                            num(bn["amount"]), bn["who"].toString(), true, bn["id"].toString()));
    }
    return byTime(out);
}

namespace {

QJsonObject took(DemoBackend &b, const QString &kind, int back)
{
    const QDate now = today();
    const QDate first = QDate(now.year(), now.month(), 1).addMonths(-back);
    QJsonObject out{{"month", monthName(first) + QLatin1Char(' ') + QString::number(first.year())}};
    QJsonArray rows;
    if (kind == QLatin1String("owner")) {
        // The shifts' records and the books' transfers, so the tile, the
        // history, the home and «1С» agree.
        rows = ownerMoves(b, first);
        qint64 total = 0, todayPart = 0;
        QHash<QString, QJsonObject> items;
        QStringList order;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            total += num(r["amount"]);
            if (r["day"].toString() == now.toString(Qt::ISODate) && back == 0)
                todayPart += num(r["amount"]);
            const QString name = r["name"].toString();
            if (!items.contains(name)) {
                order << name;
                items.insert(name, QJsonObject{{"name", name}, {"qty", 0}, {"amount", 0}});
            }
            QJsonObject &i = items[name];
            i["qty"] = num(i["qty"]) + num(r["qty"]);
            i["amount"] = num(i["amount"]) + num(r["amount"]);
        }
        QJsonArray list;
        for (const QString &n : order)
            list.append(items.value(n));
        out.insert("total", total);
        out.insert("today", todayPart);
        out.insert("items", list);
        out.insert("rows", rows);
        return out;
    }
    const QJsonArray list = demoTreatRows(b, first, first.addMonths(1).addDays(-1));
    const QList<QJsonValue> sorted(list.begin(), list.end());
    qint64 total = 0, todayPart = 0, bonus = 0;
    QHash<QString, QJsonObject> guests;
    QStringList order;
    for (const QJsonValue &v : sorted) {
        const QJsonObject r = v.toObject();
        total += num(r["amount"]);
        if (r["bonus"].toBool())
            bonus += num(r["amount"]);
        if (back == 0 && r["day"].toString() == now.toString(Qt::ISODate))
            todayPart += num(r["amount"]);
        const QString g = r["guest"].toString();
        if (!guests.contains(g)) {
            order << g;
            guests.insert(g, QJsonObject{{"name", g}, {"n", 0}, {"amount", 0}});
        }
        QJsonObject &o = guests[g];
        o["n"] = num(o["n"]) + 1;
        o["amount"] = num(o["amount"]) + num(r["amount"]);
    }
    QJsonArray guestList;
    for (const QString &g : order)
        guestList.append(guests.value(g));
    out.insert("total", total);
    out.insert("today", todayPart);
    out.insert("bonus", bonus);
    out.insert("guests", guestList);
    out.insert("rows", list);
    return out;
}

// ---- the state's parts ----

QJsonObject initialPlan()
{
    const QDate now = today();
    return {{"settings", QJsonObject{{"POS", QJsonObject{{"pct", 1.5}, {"days", 1}}},
                                     {"BANK", QJsonObject{{"pct", 0.0}, {"days", 1}}},
                                     {"FREEDOM", QJsonObject{{"pct", 1.0}, {"days", 2}}},
                                     {"reserve", 150000}}},
            // Set on the week's payments once the sections have seeded theirs.
            {"marks", QJsonObject{}},
            {"auto", QJsonObject{}},
            {"bonuses", QJsonArray{QJsonObject{{"id", "b1"}, {"day", now.addDays(-1).toString(Qt::ISODate)}, {"hour", 18},
                                               {"guest", S("Асхат")}, {"amount", 2000}, {"note", S("за турнир")},
                                               {"who", S("Айдар Сеитов")}}}},
            {"nextBonus", 2}};
}

// The month's monthly payments and credit instalments, with their amounts and
// dates as those pages show them; a paid one is all in hand, nothing to set
// aside. The rest spreads over the days left, an overdue one is due today.
QJsonArray planRows(DemoBackend &b)
{
    const QDate now = today();
    QList<DemoDue> dues = demoMonthlyDues(b) + demoCreditDues(b);
    std::stable_sort(dues.begin(), dues.end(), [](const DemoDue &x, const DemoDue &y) { return x.due < y.due; });
    QJsonArray out;
    for (const DemoDue &d : dues) {
        const qint64 days = std::max<qint64>(0, now.daysTo(d.due));
        const qint64 left = d.closed ? 0 : d.amount - d.paid;
        const qint64 part = d.overdue ? left : (left + days) / (days + 1);
        out.append(QJsonObject{{"title", d.title}, {"due", at(d.due, 12)}, {"overdue", d.overdue},
                               {"amount", d.amount}, {"have", d.closed ? d.amount : d.paid}, {"days", days},
                               {"today", part}, {"put", 0}});
    }
    return out;
}

// What the last 14 days' closed shifts tell: how many, their takings, and
// what each of them needs for wages and the bar's purchases.
struct Averages {
    qint64 n = 0, income = 0, wage = 0, purchase = 0;
    // What a day leaves in the club's wallets after its wages and purchases.
    qint64 perDay() const { return n > 0 ? std::max<qint64>(0, (income - wage - purchase) * n / 14) : 0; }
};

Averages averages(DemoBackend &b)
{
    const QDateTime since = demo::demoNow().addDays(-14);
    Averages a;
    qint64 income = 0;
    for (const DemoPastShift &s : demoClosedShifts(b))
        if (timeOf(s.closedAt) >= since) {
            ++a.n;
            income += s.income;
        }
    if (a.n == 0)
        return a;
    a.income = income / a.n;
    a.wage = demoAverageWage(b);
    a.purchase = (demoInvoicedSince(b, since) + a.n - 1) / a.n;
    return a;
}

// The month's payments still to pay: credits first, then by due date.
QList<DemoDue> openDues(DemoBackend &b)
{
    QList<DemoDue> credits = demoCreditDues(b), monthly = demoMonthlyDues(b);
    const auto byDue = [](const DemoDue &x, const DemoDue &y) { return x.due < y.due; };
    std::stable_sort(credits.begin(), credits.end(), byDue);
    std::stable_sort(monthly.begin(), monthly.end(), byDue);
    QList<DemoDue> out;
    for (const DemoDue &d : credits + monthly)
        if (!d.closed && d.amount > d.paid)
            out << d;
    return out;
}

// Of every shift until its due date (two a day), what a payment needs; an
// overdue one needs the whole of what is left now.
qint64 perShift(const DemoDue &d)
{
    const qint64 left = d.amount - d.paid;
    const qint64 shifts = d.overdue ? 1 : std::max<qint64>(1, 2 * today().daysTo(d.due));
    return (left + shifts - 1) / shifts;
}

// The pay summary of the payments and credits pages' dues: every shift's
// wages and purchases as the last 14 days' shifts had them, the payments due
// within 7 days shared over the shifts left, the later ones named.
QJsonObject paySummary(DemoBackend &b, const QJsonObject &p)
{
    const QJsonObject marks = p.value("marks").toObject(), autoSet = p.value("auto").toObject();
    const QDate now = today();
    const Averages avg = averages(b);
    QJsonArray list, later;
    qint64 total = 0;
    if (avg.n > 0) {
        list.append(QJsonObject{{"group", "shift"}, {"title", S("Зарплата персоналу")},
                                {"sub", S("средняя ведомость смены за 14 дней")}, {"per", avg.wage}});
        list.append(QJsonObject{{"group", "shift"}, {"title", S("Закуп бара")},
                                {"sub", S("накладные за 14 дней на %1 смен").arg(avg.n)}, {"per", avg.purchase}});
        total += avg.wage + avg.purchase;
    }
    for (const DemoDue &d : openDues(b)) {
        if (now.daysTo(d.due) > 7) {
            later.append(QJsonObject{{"title", d.title}, {"due", at(d.due, 12)}});
            continue;
        }
        const qint64 per = perShift(d);
        QJsonObject o{{"group", "month"}, {"title", d.title},
                      {"sub", d.paid > 0 ? S("осталось %1 из %2").arg(moneyText(d.amount - d.paid), moneyText(d.amount))
                                         : S("%1 к сроку").arg(moneyText(d.amount))},
                      {"per", per}, {"overdue", d.overdue}, {"due", at(d.due, 12)},
                      {"auto", num(autoSet.value(d.title))}};
        if (marks.contains(d.title) && !marks.value(d.title).isNull())
            o.insert("mark", marks.value(d.title));
        total += per;
        list.append(o);
    }
    // The next one first.
    QList<QJsonValue> sorted(later.begin(), later.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue &x, const QJsonValue &y) {
        return x.toObject()["due"].toString() < y.toObject()["due"].toString();
    });
    later = QJsonArray();
    for (const QJsonValue &v : sorted)
        later.append(v);
    return {{"total", total}, {"income", avg.income}, {"n", avg.n}, {"left", avg.income - total},
            {"unknown", qint64(demoMonthlyWithoutAmount(b).size())}, {"rows", list}, {"later", later}};
}

// The day of the coming 35 whose forecast balance is lowest: the club's
// wallets, plus what a day leaves, less each payment still due on its day.
QDate thinnestDay(DemoBackend &b, qint64 club)
{
    const QDate now = today();
    const qint64 perDay = averages(b).perDay();
    QHash<QDate, qint64> due;
    for (const DemoDue &d : openDues(b))
        due[std::max(d.due, now)] += d.amount - d.paid;
    qint64 balance = club, lowest = 0;
    QDate at = now;
    for (int i = 0; i <= 35; ++i) {
        const QDate d = now.addDays(i);
        balance += (i > 0 ? perDay : 0) - due.value(d);
        if (i == 0 || balance < lowest) {
            lowest = balance;
            at = d;
        }
    }
    return at;
}

} // namespace

QPair<qint64, qint64> demoOwnerGoodsAndTransfers(DemoBackend &b, const QDate &month)
{
    const QDate now = today();
    const int back = (now.year() - month.year()) * 12 + now.month() - month.month();
    qint64 goods = 0, transfers = 0;
    for (const QJsonValue &v : took(b, QStringLiteral("owner"), back).value("rows").toArray()) {
        const QString name = v.toObject().value("name").toString();
        if (name.startsWith(S("Перевод себе")))
            transfers += num(v.toObject().value("amount"));
        else if (name != S("Наличные из кассы"))
            goods += num(v.toObject().value("amount"));
    }
    return {goods, transfers};
}

QList<DemoDueAhead> demoDuesAhead(DemoBackend &b)
{
    const QDate now = today(), end = now.addDays(35);
    // By due date first, so the overdue ones (all due today) keep their order.
    QList<DemoDue> dues = demoMonthlyDues(b) + demoCreditDues(b);
    std::stable_sort(dues.begin(), dues.end(), [](const DemoDue &x, const DemoDue &y) { return x.due < y.due; });
    QList<DemoDueAhead> out;
    for (const DemoDue &d : dues) {
        if (!d.closed && d.amount > d.paid)
            out << DemoDueAhead{std::max(d.due, now), d.title, d.amount - d.paid};
        if (d.next > 0 && d.nextDue >= now && d.nextDue <= end)
            out << DemoDueAhead{d.nextDue, d.title, d.next};
    }
    std::stable_sort(out.begin(), out.end(), [](const DemoDueAhead &x, const DemoDueAhead &y) { return x.on < y.on; });
    return out;
}

std::optional<DemoDueAhead> demoFirstShort(DemoBackend &b, qint64 available)
{
    qint64 due = 0;
    for (const DemoDueAhead &d : demoDuesAhead(b)) {
        due += d.amount;
        if (due > available)
            return DemoDueAhead{d.on, d.title, std::min(d.amount, due - available)};
    }
    return std::nullopt;
}

QPair<qint64, qint64> demoMonthTimeBar(DemoBackend &b)
{
    const QDate now = today();
    const DemoTakings t = demoMonthTakings(b, QDate(now.year(), now.month(), 1));
    return {t.time(), t.bar};
}

// The parts of GET /api/orvobank this file keeps: settings, safe, plan, paySummary.
void demoObPlanInto(DemoBackend &b, QJsonObject &out)
{
    const QJsonObject p = plan(b);
    out.insert("settings", p.value("settings"));
    QJsonObject safe = out.value("safe").toObject();
    safe.insert("reserve", num(p.value("settings").toObject().value("reserve")));
    qint64 savings = 0;
    for (const QJsonValue &v : out.value("envelopes").toArray())
        if (v.toObject().value("name").toString() == S("Налоги"))
            savings += num(v.toObject().value("amount"));
    safe.insert("savings", savings);
    const QJsonObject balances = out.value("balances").toObject();
    const qint64 club = num(balances.value("kaspi")) + num(balances.value("clubcash")) + num(balances.value("freedom"));
    // What can be taken: the club's wallets less every payment of the
    // coming 35 days, the reserve and the envelopes.
    qint64 ahead = 0;
    for (const DemoDueAhead &d : demoDuesAhead(b))
        ahead += d.amount;
    const qint64 reserve = num(p.value("settings").toObject().value("reserve"));
    safe.insert("amount", std::max<qint64>(0, club - ahead - reserve - num(out.value("forecast").toObject().value("envelopes"))));
    safe.insert("ahead", ahead);
    if (const auto gap = demoFirstShort(b, club))
        safe.insert("shortage", QJsonObject{{"at", at(gap->on, 12)}, {"gap", gap->amount}, {"title", gap->title}});
    safe.insert("minAt", at(thinnestDay(b, club), 12));
    safe.insert("unknown", QJsonArray::fromStringList(demoMonthlyWithoutAmount(b)));
    safe.insert("shifts", averages(b).n);
    out.insert("safe", safe);
    out.insert("plan", planRows(b));
    out.insert("paySummary", paySummary(b, p));
    // The month's tiles: the payments and credits pages' dues still to pay,
    // and the monthly payments page's month.
    const Averages avg = averages(b);
    const QStringList unknown = demoMonthlyWithoutAmount(b);
    QJsonArray obligations;
    qint64 oblTotal = 0;
    for (const DemoDue &d : openDues(b)) {
        obligations.append(QJsonObject{{"amount", d.amount - d.paid}, {"overdue", d.overdue}});
        oblTotal += d.amount - d.paid;
    }
    QJsonObject forecast = out.value("forecast").toObject();
    forecast.insert("obligations", obligations);
    forecast.insert("oblTotal", oblTotal);
    forecast.insert("shifts", avg.n);
    forecast.insert("perDay", avg.income * avg.n / 14);
    forecast.insert("unknown", qint64(unknown.size()));
    out.insert("forecast", forecast);
    qint64 total = 0, paid = 0;
    QJsonArray rows;
    for (const DemoDue &d : demoMonthlyDues(b)) {
        total += d.amount;
        paid += d.paid;
        rows.append(QJsonObject{{"title", d.title}, {"want", d.amount}, {"paid", d.paid}, {"done", d.closed}});
    }
    for (const QString &t : unknown)
        rows.append(QJsonObject{{"title", t}, {"want", 0}, {"paid", 0}, {"done", false}});
    out.insert("monthly", QJsonObject{{"total", total}, {"paid", paid}, {"left", total - paid},
                                      {"period", today().toString("yyyy-MM")}, {"pays", demoMonthPays(b)}, {"rows", rows}});
}

// The week's payments of the sample: the first marked set aside in full, the
// second in part, the third set aside by 1С, the rest not yet.
void demoSeedPayMarks(DemoBackend &b)
{
    QJsonObject p = plan(b);
    QJsonObject marks, autoSet;
    int n = 0;
    for (const QJsonValue &v : paySummary(b, p).value("rows").toArray()) {
        const QJsonObject r = v.toObject();
        if (r.value("group").toString() != QLatin1String("month"))
            continue;
        const qint64 per = num(r.value("per"));
        if (n == 0)
            marks.insert(r.value("title").toString(), per);
        else if (n == 1)
            marks.insert(r.value("title").toString(), per / 2);
        else if (n == 2)
            autoSet.insert(r.value("title").toString(), per);
        ++n;
    }
    p.insert("marks", marks);
    p.insert("auto", autoSet);
    keepPlan(b, p);
}

void addOrvoBankPlanRoutes(DemoBackend &b)
{
    keepPlan(b, initialPlan());

    b.route("PUT", QStringLiteral("/api/orvobank/settings"), [&b](Request &r) {
        if (!director(*r.me))
            return refused();
        QJsonObject settings;
        for (const char *code : {"POS", "BANK", "FREEDOM"}) {
            const QJsonObject c = r.body.value(QLatin1String(code)).toObject();
            const double pct = c.value("pct").toDouble(-1);
            const qint64 days = num(c.value("days"));
            if (!c.value("pct").isDouble() || pct < 0 || pct > 20)
                return Reply::error(400, S("Комиссия — от 0 до 20 %"));
            if (!c.value("days").isDouble() || days < 0 || days > 10)
                return Reply::error(400, S("Дни — целое число от 0 до 10"));
            settings.insert(QLatin1String(code), QJsonObject{{"pct", pct}, {"days", days}});
        }
        const qint64 reserve = num(r.body.value("reserve"));
        if (reserve < 0)
            return Reply::error(400, S("Запас не может быть меньше нуля"));
        settings.insert("reserve", reserve);
        QJsonObject p = plan(b);
        p.insert("settings", settings);
        keepPlan(b, p);
        return Reply::ok(QJsonObject{{"ok", true}});
    });

    b.route("POST", QStringLiteral("/api/orvobank/pay-summary/mark"), [&b](Request &r) {
        if (!director(*r.me))
            return refused();
        const QString title = r.body.value("title").toString();
        if (title.isEmpty())
            return Reply::error(400, S("Какой платёж?"));
        const QJsonValue amount = r.body.value("amount");
        if (!amount.isNull() && (!amount.isDouble() || amount.toDouble() < 0))
            return Reply::error(400, S("Впишите сумму"));
        QJsonObject p = plan(b);
        QJsonObject marks = p.value("marks").toObject();
        // A removed mark stays as null, so a mark of the sample does not come back.
        marks.insert(title, amount.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(num(amount)));
        p.insert("marks", marks);
        keepPlan(b, p);
        return Reply::ok(QJsonObject{{"ok", true}});
    });

    b.route("GET", QStringLiteral("/api/orvobank/sales"), [&b](Request &r) {
        if (!director(*r.me))
            return refused();
        const QString period = r.query.queryItemValue("p");
        if (!QStringList{"today", "week", "month", "prev"}.contains(period))
            return Reply::error(400, S("Неизвестный период"));
        return Reply::ok(sales(b, period));
    });

    b.route("GET", QStringLiteral("/api/orvobank/took"), [&b](Request &r) {
        if (!director(*r.me))
            return refused();
        const QString kind = r.query.queryItemValue("kind");
        if (kind != QLatin1String("owner") && kind != QLatin1String("treat"))
            return Reply::error(400, S("Неизвестный вид"));
        const int back = std::max(0, r.query.queryItemValue("back").toInt());
        return Reply::ok(took(b, kind, back));
    });

    b.route("POST", QStringLiteral("/api/orvobank/bonus"), [&b](Request &r) {
        if (!director(*r.me))
            return refused();
        return b.once(r, [&b, &r]() -> Reply {
            const QString guest = r.body.value("guest").toString().trimmed();
            const qint64 amount = num(r.body.value("amount"));
            if (guest.isEmpty())
                return Reply::error(400, S("Впишите гостя"));
            if (amount <= 0)
                return Reply::error(400, S("Впишите, сколько бонусов"));
            QJsonObject p = plan(b);
            const qint64 n = num(p.value("nextBonus"));
            p.insert("nextBonus", n + 1);
            QJsonArray list = p.value("bonuses").toArray();
            const QDateTime now = demo::demoNow().addSecs(kOffset);
            list.append(QJsonObject{{"id", QStringLiteral("b%1").arg(n)}, {"day", now.date().toString(Qt::ISODate)},
                                    {"hour", now.time().hour()}, {"guest", guest}, {"amount", amount},
                                    {"note", r.body.value("note").toString().trimmed()},
                                    {"who", r.me->value("name").toString()}});
            p.insert("bonuses", list);
            keepPlan(b, p);
            return Reply::ok(QJsonObject{{"ok", true}});
        });
    });

    b.route("POST", QStringLiteral("/api/orvobank/bonus/:id/cancel"), [&b](Request &r) {
        if (!director(*r.me))
            return refused();
        QJsonObject p = plan(b);
        QJsonArray list = p.value("bonuses").toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject bn = list.at(i).toObject();
            if (bn.value("id").toString() != r.param(0) || bn.value("cancelled").toBool())
                continue;
            bn.insert("cancelled", true);
            list.replace(i, bn);
            p.insert("bonuses", list);
            keepPlan(b, p);
            return Reply::ok(QJsonObject{{"ok", true}});
        }
        return Reply::error(404, S("Бонусы не найдены или уже удалены"));
    });
}
