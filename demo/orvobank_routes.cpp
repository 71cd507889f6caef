// Orvo Bank of the sample club: a month of accounting since the opening
// balances (data/orvobank.json): the shifts' takings as their reports split
// them, Kaspi QR and POS credited to Kaspi ИП with the bank's fee, each
// shift's collection put aside in cash, Freedom's, the sections' payments of the month
// (booked at start from their own records, reports_money_routes.cpp), a
// transfer to the director himself, a reconciliation of Kaspi three days ago; money on
// its way to Kaspi ИП and to the put-aside cash; the put-aside cash never
// reconciled. The drawer is the running shift's expected cash, the debts are
// the credits' (credit_routes.cpp).
//
// Every balance and figure is counted from the entries at each read, so a
// move changes the balances, the wallets' flow and the history at once; a
// reconciliation answers the difference it recorded. The restart and the
// start flip "started"; moves are booked once per clientId; only the
// director's roles see or change anything here.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstdlib>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

// The fees, the analyst, the pay summary, the sales and the takings
// (orvobank_plan_routes.cpp).
void demoObPlanInto(DemoBackend &b, QJsonObject &out);
void addOrvoBankPlanRoutes(DemoBackend &b);

namespace {

const QString kBook = QStringLiteral("orvobank");
constexpr qint64 kClubOffsetSecs = 5 * 3600;
const QString kDirector = S("Айдар Сеитов");

bool topRole(const QJsonObject &me)
{
    const QString role = me.value(QStringLiteral("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("DEVELOPER");
}

Reply forbidden() { return Reply::error(403, S("Orvo Bank видит только директор"), QStringLiteral("FORBIDDEN")); }

QDate clubToday() { return demo::demoNow().addSecs(kClubOffsetSecs).date(); }

// A moment of a club day, as the server sends times (UTC).
QString clubAt(QDate day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), Qt::UTC).addSecs(-kClubOffsetSecs).toString(Qt::ISODate);
}

// A moment of today that has not come yet is taken as a few minutes ago,
// so nothing of the sample is dated ahead of the clock.
QString soFar(QDate day, int hour, int minute)
{
    const QDateTime at = QDateTime(day, QTime(hour, minute), Qt::UTC).addSecs(-kClubOffsetSecs);
    const QDateTime now = demo::demoNow();
    return (at < now ? at : now.addSecs(-60 * (5 + minute % 30))).toString(Qt::ISODate);
}

QString dayOf(const QString &iso)
{
    const QDateTime t = timeOf(iso);
    return t.isValid() ? t.toUTC().addSecs(kClubOffsetSecs).date().toString(Qt::ISODate) : QString();
}

QString walletName(const QString &key) { return demoWalletName(key); }

const QStringList kWallets{QStringLiteral("kaspi"), QStringLiteral("clubcash"), QStringLiteral("personal"),
                           QStringLiteral("freedom"), QStringLiteral("bed")};
const QStringList kClubWallets{QStringLiteral("kaspi"), QStringLiteral("clubcash"), QStringLiteral("freedom")};
const QStringList kChannels{QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("POS"),
                            QStringLiteral("FREEDOM")};

QJsonObject sample()
{
    QFile file(QStringLiteral(":/demo/orvobank.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("demo data orvobank.json is missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject book(DemoBackend &b) { return b.state().value(kBook).toObject(); }
void keep(DemoBackend &b, const QJsonObject &o) { b.state().insert(kBook, o); }

QString nextRef(QJsonObject &o)
{
    const qint64 n = o.value(QStringLiteral("nextRef")).toInteger(1000);
    o.insert(QStringLiteral("nextRef"), n + 1);
    return QStringLiteral("m") + QString::number(n);
}

QJsonObject entry(const QString &at, const QString &kind, const QString &wallet, const QString &what, qint64 amount,
                  const QString &by, const QString &ref = {})
{
    QJsonObject e{{QStringLiteral("day"), dayOf(at)}, {QStringLiteral("at"), at},
                  {QStringLiteral("kind"), kind},     {QStringLiteral("wallet"), wallet},
                  {QStringLiteral("what"), what},     {QStringLiteral("amount"), amount},
                  {QStringLiteral("by"), by}};
    if (!ref.isEmpty())
        e.insert(QStringLiteral("ref"), ref);
    return e;
}

QJsonObject flowRow(const QString &channel, const QString &at, const QString &what, qint64 amount)
{
    return {{QStringLiteral("channel"), channel}, {QStringLiteral("at"), at}, {QStringLiteral("what"), what},
            {QStringLiteral("amount"), amount}, {QStringLiteral("by"), QString()}};
}

// Newest first, as the history shows them.
void sortNewestFirst(QJsonArray &list)
{
    QList<QJsonValue> items(list.begin(), list.end());
    std::stable_sort(items.begin(), items.end(), [](const QJsonValue &a, const QJsonValue &b) {
        return a.toObject().value(QStringLiteral("at")).toString() > b.toObject().value(QStringLiteral("at")).toString();
    });
    list = QJsonArray();
    for (const QJsonValue &v : items)
        list.append(v);
}

// A desk operation that moved cash in or out of the drawer as a decision
// waiting for the director; none for any other operation.
std::optional<QJsonObject> pendingItem(const QJsonObject &op, qint64 number, const QString &key)
{
    const QString type = op.value(QStringLiteral("type")).toString();
    if (op.value(QStringLiteral("cancelled")).toBool())
        return std::nullopt;
    const bool leaves = type == QLatin1String("COLLECTION") || type == QLatin1String("WITHDRAWAL");
    if (!leaves && type != QLatin1String("DEPOSIT"))
        return std::nullopt;
    const QString what = leaves ? op.value(QStringLiteral("label")).toString() + S(" из кассы · смена %1").arg(number)
                              : S("Внесение в кассу · ") + op.value(QStringLiteral("reason")).toString();
    return QJsonObject{{QStringLiteral("key"), key},
                       {QStringLiteral("kind"), leaves ? QStringLiteral("cashout") : QStringLiteral("cashin")},
                       {QStringLiteral("collect"), type == QLatin1String("COLLECTION")},
                       {QStringLiteral("what"), what},
                       {QStringLiteral("by"), op.value(QStringLiteral("by"))},
                       {QStringLiteral("at"), op.value(QStringLiteral("at"))},
                       {QStringLiteral("amount"), num(op.value(QStringLiteral("amount")))}};
}

// The running shift's cash that left or entered the drawer, each a decision
// of the director's: where the money went, or where it came from. The
// desk's own operations, so the figures are the shift's.
QJsonArray pendingOf(DemoBackend &b)
{
    const QJsonObject st = b.store().shiftState();
    const qint64 number = b.store().shiftNumber();
    QJsonArray out;
    if (number < 0)
        return out;
    for (const QJsonValue &v : st.value(QStringLiteral("ops")).toArray())
        if (const auto item = pendingItem(v.toObject(), number, QStringLiteral("p%1").arg(out.size() + 1)))
            out.append(*item);
    return out;
}

// The month of the sample, relative to today.
QJsonObject sampleBook(DemoBackend &b)
{
    const QJsonObject s = sample();
    const QDate today = demoBusinessToday(b);
    const int days = int(s.value(QStringLiteral("sinceDays")).toInteger(30));
    QJsonObject o{{QStringLiteral("started"), s.value(QStringLiteral("started")).toBool()},
                  {QStringLiteral("since"), clubAt(today.addDays(-days), 9)},
                  {QStringLiteral("opening"), s.value(QStringLiteral("opening"))},
                  {QStringLiteral("nextRef"), 1000}};
    const qint64 feePermille = num(s.value(QStringLiteral("daily")).toObject().value(QStringLiteral("posFeePermille")));
    QJsonArray entries, flows;
    // Each closed day: the takings by channel as its shifts' reports split
    // them, the cards' credited the next morning.
    for (int k = days - 1; k >= 1; --k) {
        const QDate d = today.addDays(-k);
        const DemoSplit took = demoDaySplit(b, d);
        const qint64 fee = took.pos * feePermille / 1000;
        const QString closeAt = clubAt(d, 23, 30);
        const QString creditAt = soFar(d.addDays(1), 9, 15);
        flows.append(flowRow(QStringLiteral("BANK"), closeAt, S("Kaspi QR · за день"), took.bank));
        flows.append(flowRow(QStringLiteral("POS"), closeAt, S("POS · за день"), took.pos));
        flows.append(flowRow(QStringLiteral("POS"), creditAt, S("Комиссия банка · POS"), -fee));
        entries.append(entry(creditAt, QStringLiteral("bank"), QStringLiteral("kaspi"), S("Kaspi QR · зачисление"),
                             took.bank, QString()));
        entries.append(entry(creditAt, QStringLiteral("bank"), QStringLiteral("kaspi"),
                             S("POS · зачисление за вычетом комиссии"), took.pos - fee, QString()));
        entries.append(entry(clubAt(d, 18, 30), QStringLiteral("move"), QStringLiteral("clubcash"),
                             S("Расход · хозтовары"), -(2000 + (k * 300) % 3000), kDirector));
        if (took.freedom > 0) {
            flows.append(flowRow(QStringLiteral("FREEDOM"), closeAt, S("Freedom · оплаты картой"), took.freedom));
            entries.append(entry(creditAt, QStringLiteral("bank"), QStringLiteral("freedom"), S("Freedom · зачисление"),
                                 took.freedom, QString()));
        }
        if (k % 2 == 0) {
            QJsonObject out = entry(clubAt(d, 21, 5), k % 4 == 0 ? QStringLiteral("cashout") : QStringLiteral("cashin"),
                                    k % 4 == 0 ? QStringLiteral("bed") : QStringLiteral("clubcash"),
                                    k % 4 == 0 ? S("Взял из кассы · директор") : S("Внесли в кассу · размен"),
                                    k % 4 == 0 ? 10000 : -5000, kDirector);
            out.insert(QStringLiteral("key"), QStringLiteral("c%1").arg(k));
            entries.append(out);
        }
    }
    for (const QJsonValue &v : s.value(QStringLiteral("moves")).toArray()) {
        const QJsonObject m = v.toObject();
        const QString at = clubAt(today.addDays(-m.value(QStringLiteral("days")).toInt()), 14, 20);
        QString ref = nextRef(o);
        entries.append(entry(at, m.value(QStringLiteral("kind")).toString(), m.value(QStringLiteral("wallet")).toString(),
                             m.value(QStringLiteral("what")).toString(), num(m.value(QStringLiteral("amount"))),
                             kDirector, ref));
        if (m.contains(QStringLiteral("to")))
            entries.append(entry(at, QStringLiteral("move"), m.value(QStringLiteral("to")).toString(),
                                 m.value(QStringLiteral("what")).toString(), -num(m.value(QStringLiteral("amount"))),
                                 kDirector, ref));
    }
    for (const QJsonValue &v : s.value(QStringLiteral("transit")).toArray()) {
        const QJsonObject t = v.toObject();
        QJsonObject e = entry(soFar(today, 8, 5), QStringLiteral("bank"), t.value(QStringLiteral("wallet")).toString(),
                              t.value(QStringLiteral("what")).toString(), num(t.value(QStringLiteral("amount"))),
                              QString());
        e.insert(QStringLiteral("inTransit"), true);
        e.insert(QStringLiteral("settle"), clubAt(today.addDays(t.value(QStringLiteral("settleDays")).toInt()), 18));
        entries.append(e);
    }
    // Each past shift's collection as its journal closes it, counted
    // against every line booked above (the director's takings among them).
    QList<WalletMove> booked;
    for (const QJsonValue &v : std::as_const(entries))
        booked << WalletMove::fromJson(v.toObject());
    for (const DemoCollection &c : demoCollections(b, today.addDays(-(days - 1)), booked))
        entries.append(entry(c.at, QStringLiteral("collect"), QStringLiteral("clubcash"),
                             S("Инкассация · смена №%1").arg(c.number), c.amount, c.by));
    // The running shift's cash events wait for the director.
    o.insert(QStringLiteral("pending"), pendingOf(b));
    // Over its target, without one, empty.
    o.insert(QStringLiteral("envelopes"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), S("Аренда")}, {QStringLiteral("target"), 180000}, {QStringLiteral("amount"), 200000}},
                        QJsonObject{{QStringLiteral("name"), S("Налоги")}, {QStringLiteral("target"), 0}, {QStringLiteral("amount"), 45000}},
                        QJsonObject{{QStringLiteral("name"), S("Ремонт ПК")}, {QStringLiteral("target"), 120000}, {QStringLiteral("amount"), 0}}});
    o.insert(QStringLiteral("envMoves"),
             QJsonArray{QJsonObject{{QStringLiteral("env"), S("Аренда")}, {QStringLiteral("amount"), 100000}, {QStringLiteral("at"), clubAt(today.addDays(-2), 12)}, {QStringLiteral("by"), kDirector}},
                        QJsonObject{{QStringLiteral("env"), S("Налоги")}, {QStringLiteral("amount"), 45000}, {QStringLiteral("at"), clubAt(today.addDays(-5), 12)}, {QStringLiteral("by"), kDirector}},
                        QJsonObject{{QStringLiteral("env"), S("Ремонт ПК")}, {QStringLiteral("amount"), -30000}, {QStringLiteral("at"), clubAt(today.addDays(-8), 12)}, {QStringLiteral("note"), S("блок питания")}, {QStringLiteral("by"), kDirector}},
                        QJsonObject{{QStringLiteral("env"), S("Аренда")}, {QStringLiteral("amount"), 100000}, {QStringLiteral("at"), clubAt(today.addDays(-12), 12)}, {QStringLiteral("by"), kDirector}}});
    sortNewestFirst(entries);
    sortNewestFirst(flows);
    o.insert(QStringLiteral("entries"), entries);
    o.insert(QStringLiteral("flowRows"), flows);
    o.insert(QStringLiteral("lastRec"),
             QJsonObject{{QStringLiteral("kaspi"),
                          clubAt(today.addDays(-s.value(QStringLiteral("kaspiReconciledDays")).toInt()), 14, 20)}});
    return o;
}

// The cash of every shift since the club's first, newest first, as the
// shifts' journals hold it.
QJsonObject cashAll(DemoBackend &b)
{
    QJsonArray rows;
    qint64 in = 0, out = 0, moved = 0;
    QHash<QString, QPair<qint64, qint64>> cats; // name → count, sum
    QStringList order;
    QSet<QString> moves;
    const QList<DemoCashEvent> events = demoCashEvents(b);
    for (const DemoCashEvent &e : events) {
        if (!cats.contains(e.cat))
            order << e.cat;
        auto &c = cats[e.cat];
        ++c.first;
        c.second += e.amount;
        if (e.move) {
            moves.insert(e.cat);
            moved -= e.amount;
        }
        (e.amount > 0 ? in : out) += std::abs(e.amount);
        rows.append(QJsonObject{{QStringLiteral("at"), e.at}, {QStringLiteral("what"), e.what}, {QStringLiteral("amount"), e.amount},
                                {QStringLiteral("by"), e.by}, {QStringLiteral("move"), e.move}});
    }
    QJsonArray list;
    for (const QString &c : std::as_const(order))
        list.append(QJsonObject{{QStringLiteral("cat"), c}, {QStringLiteral("n"), cats[c].first},
                                {QStringLiteral("sum"), cats[c].second}, {QStringLiteral("move"), moves.contains(c)}});
    QJsonObject o{{QStringLiteral("in"), in}, {QStringLiteral("out"), out}, {QStringLiteral("moved"), moved},
                  {QStringLiteral("cats"), list}, {QStringLiteral("rows"), rows}};
    if (!demoClosedShifts(b).isEmpty())
        o.insert(QStringLiteral("from"), demoClosedShifts(b).constLast().openedAt);
    return o;
}

// The cash channel day by day from `first` on, newest first, as the days'
// shifts' journals hold it (read afresh, so a decision or a write on a past
// shift shows): what the drawers took in cash, and by kind what left them
// and what else came in. The tile's cash is the drawers and «Отложенный
// нал» together, so what moves between them is no flow: a collection puts
// the drawer's cash aside, change from the safe brings it back.
QJsonArray cashRows(DemoBackend &b, const QDate &first)
{
    const QDate today = demoBusinessToday(b);
    QMap<QDate, QList<QPair<QString, qint64>>> byDay; // kinds in the order met
    for (const DemoCashEvent &e : demoCashEvents(b)) {
        if (e.move || e.cat == S("Внесение") || e.day < first || e.day > today || e.amount == 0)
            continue;
        const QString kind = e.cat == S("Выручка · наличные") ? S("Наличные")
                             : e.cat == S("Расход")           ? S("Расходы из кассы")
                                                              : e.cat;
        QList<QPair<QString, qint64>> &kinds = byDay[e.day];
        const auto it = std::find_if(kinds.begin(), kinds.end(), [&kind](const auto &k) { return k.first == kind; });
        if (it == kinds.end())
            kinds.append({kind, e.amount});
        else
            it->second += e.amount;
    }
    QJsonArray out;
    for (QDate d = today; d >= first; d = d.addDays(-1)) {
        QList<QPair<QString, qint64>> kinds = byDay.value(d);
        // A day before the club's first shift: the earlier system's takings.
        if (!byDay.contains(d))
            if (const qint64 cash = demoDaySplit(b, d).cash; cash != 0)
                kinds.append({S("Наличные"), cash});
        // The takings first, then what left.
        std::stable_sort(kinds.begin(), kinds.end(), [](const auto &x, const auto &y) { return x.second > 0 && y.second <= 0; });
        const QString at = d == today ? DemoBackend::nowIso() : clubAt(d, 23, 30);
        for (const auto &[kind, amount] : std::as_const(kinds))
            if (amount != 0)
                out.append(flowRow(QStringLiteral("CASH"), at, kind + (d == today ? S(" · сегодня") : S(" · за день")), amount));
    }
    return out;
}

// What came into «Отложенный нал» or left it other than from the drawers
// (transfers, payments, expenses, a reconciliation): the cash tile holds
// that wallet, so these are its flow too. A collection, change for the
// drawer and a decided drawer event only move cash within the tile.
QJsonArray putAsideRows(const QJsonObject &o)
{
    static const QStringList withinTheTile{QStringLiteral("collect"), QStringLiteral("cashin"), QStringLiteral("cashout")};
    QJsonArray out;
    for (const QJsonValue &v : o.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("wallet")).toString() != QLatin1String("clubcash") || e.value(QStringLiteral("cancelled")).toBool()
            || e.value(QStringLiteral("inTransit")).toBool() || withinTheTile.contains(e.value(QStringLiteral("kind")).toString()))
            continue;
        out.append(flowRow(QStringLiteral("CASH"), e.value(QStringLiteral("at")).toString(),
                           S("Отложенный нал · ") + e.value(QStringLiteral("what")).toString(), num(e.value(QStringLiteral("amount")))));
    }
    return out;
}

// The wallets' balances and what is on its way to each, from the entries.
struct Money {
    QHash<QString, qint64> balance, transit;
};

Money count(DemoBackend &b, const QJsonObject &o)
{
    Money m;
    DemoStore store = b.store();
    for (const QString &w : kWallets) {
        m.balance[w] = store.balance(w);
        m.transit[w] = store.transit(w);
    }
    // A collection has left the drawer but waits for the director to say
    // where it went: until then it is on its way to the put-aside cash, so
    // the club's money holds it all along.
    for (const QJsonValue &v : o.value(QStringLiteral("pending")).toArray())
        if (v.toObject().value(QStringLiteral("collect")).toBool())
            m.transit[QStringLiteral("clubcash")] += num(v.toObject().value(QStringLiteral("amount")));
    m.balance[QStringLiteral("cash")] =
        store.shiftOpen() ? num(store.shiftState().value(QStringLiteral("summary")).toObject().value(QStringLiteral("expectedCash")))
                          : 0;
    return m;
}

QJsonObject objectOf(const QHash<QString, qint64> &sums)
{
    QJsonObject o;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QJsonObject answer(DemoBackend &b)
{
    const QJsonObject o = book(b);
    DemoStore store = b.store();
    const Money m = count(b, o);
    const QDate businessDay = demoBusinessToday(b);
    const QString today = businessDay.toString(Qt::ISODate);
    QJsonObject out{{QStringLiteral("started"), o.value(QStringLiteral("started")).toBool()},
                    {QStringLiteral("cashNow"), m.balance.value(QStringLiteral("cash"))},
                    {QStringLiteral("shiftOpen"), store.shiftOpen()},
                    {QStringLiteral("today"), today},
                    {QStringLiteral("debts"), demoCreditDebts(b)}};
    if (!o.value(QStringLiteral("started")).toBool())
        return out;
    out.insert(QStringLiteral("since"), o.value(QStringLiteral("since")));
    QJsonObject balances = objectOf(m.balance);
    balances.insert(QStringLiteral("transit"), objectOf(m.transit));
    out.insert(QStringLiteral("balances"), balances);

    // Today so far: the shifts' takings as they stand, not yet credited.
    QJsonArray flowRows = o.value(QStringLiteral("flowRows")).toArray();
    if (timeOf(o.value(QStringLiteral("since")).toString()) < timeOf(clubAt(businessDay, 0))) {
        const DemoSplit took = demoDaySplit(b, businessDay);
        const QString now = DemoBackend::nowIso();
        for (const auto &[channel, what, amount] :
             {std::tuple{QStringLiteral("BANK"), S("Kaspi QR · сегодня"), took.bank},
              std::tuple{QStringLiteral("POS"), S("POS · сегодня"), took.pos},
              std::tuple{QStringLiteral("FREEDOM"), S("Freedom · сегодня"), took.freedom}})
            if (amount != 0)
                flowRows.prepend(flowRow(channel, now, what, amount));
    }
    // The cash from the first whole day of the books on.
    const QDate sinceDay = timeOf(o.value(QStringLiteral("since")).toString()).toUTC().addSecs(kClubOffsetSecs).date();
    for (const QJsonValue &v : cashRows(b, sinceDay.addDays(1)))
        flowRows.append(v);
    for (const QJsonValue &v : putAsideRows(o))
        flowRows.append(v);
    sortNewestFirst(flowRows);
    QJsonObject flow;
    for (const QString &c : kChannels) {
        qint64 in = 0, outSum = 0, dayAll = 0, dayIn = 0;
        QJsonArray rows;
        for (const QJsonValue &v : std::as_const(flowRows)) {
            const QJsonObject r = v.toObject();
            if (r.value(QStringLiteral("channel")).toString() != c)
                continue;
            const qint64 a = num(r.value(QStringLiteral("amount")));
            (a > 0 ? in : outSum) += a > 0 ? a : -a;
            // Today is the business day on: at night, the evening's and after.
            if (dayOf(r.value(QStringLiteral("at")).toString()) >= today) {
                dayAll += a;
                if (a > 0)
                    dayIn += a;
            }
            QJsonObject row = r;
            row.remove(QStringLiteral("channel"));
            rows.append(row);
        }
        flow.insert(c, QJsonObject{{QStringLiteral("in"), in}, {QStringLiteral("out"), outSum},
                                   {QStringLiteral("today"), dayAll}, {QStringLiteral("todayIn"), dayIn},
                                   {QStringLiteral("rows"), rows}});
    }
    out.insert(QStringLiteral("flow"), flow);

    QJsonObject wallet;
    for (const QString &w : kClubWallets) {
        qint64 in = 0, outSum = 0, day = 0;
        for (const QJsonValue &v : o.value(QStringLiteral("entries")).toArray()) {
            const QJsonObject e = v.toObject();
            if (e.value(QStringLiteral("wallet")).toString() != w || e.value(QStringLiteral("cancelled")).toBool()
                || e.value(QStringLiteral("inTransit")).toBool())
                continue;
            const qint64 a = num(e.value(QStringLiteral("amount")));
            (a > 0 ? in : outSum) += a > 0 ? a : -a;
            if (e.value(QStringLiteral("day")).toString() >= today)
                day += a;
        }
        wallet.insert(w, QJsonObject{{QStringLiteral("in"), in}, {QStringLiteral("out"), outSum},
                                     {QStringLiteral("today"), day}});
    }
    out.insert(QStringLiteral("wallet"), wallet);
    out.insert(QStringLiteral("lastRec"), o.value(QStringLiteral("lastRec")).toObject());
    out.insert(QStringLiteral("pending"), o.value(QStringLiteral("pending")).toArray());
    out.insert(QStringLiteral("envelopes"), o.value(QStringLiteral("envelopes")).toArray());
    out.insert(QStringLiteral("envMoves"), o.value(QStringLiteral("envMoves")).toArray());
    qint64 inEnvelopes = 0;
    for (const QJsonValue &v : o.value(QStringLiteral("envelopes")).toArray())
        inEnvelopes += num(v.toObject().value(QStringLiteral("amount")));
    const QDate d = clubToday();
    // The obligations and the month's payments are the planner's (demoObPlanInto).
    out.insert(QStringLiteral("forecast"),
               QJsonObject{{QStringLiteral("envelopes"), inEnvelopes}, {QStringLiteral("daysLeft"), d.daysInMonth() - d.day()}});
    QJsonArray entries;
    for (const QJsonValue &v : o.value(QStringLiteral("entries")).toArray()) {
        QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("cancelled")).toBool())
            continue;
        entries.append(e);
    }
    out.insert(QStringLiteral("entries"), entries);
    demoObPlanInto(b, out);
    return out;
}

// The running shift's payments, newest first.
QJsonObject feed(DemoBackend &b)
{
    DemoStore store = b.store();
    QJsonArray list;
    // The newest eight payments by time (the store keeps them as they were
    // recorded, not as they happened) and the shift's own cash operations.
    QList<Take> takes = store.takes();
    std::stable_sort(takes.begin(), takes.end(), [](const Take &x, const Take &y) { return timeOf(x.at) < timeOf(y.at); });
    for (auto it = takes.crbegin(); it != takes.crend() && list.size() < 8; ++it) {
        if (it->cancelled || !it->nonMoney.isEmpty())
            continue;
        for (const auto &[method, amount] : it->parts) {
            const QString wallet = method == QLatin1String("CASH")      ? QStringLiteral("cash")
                                   : method == QLatin1String("FREEDOM") ? QStringLiteral("freedom")
                                                                        : QStringLiteral("kaspi");
            list.append(QJsonObject{{QStringLiteral("at"), it->at}, {QStringLiteral("what"), it->guest},
                                    {QStringLiteral("wallet"), wallet}, {QStringLiteral("amount"), amount},
                                    {QStringLiteral("method"), method}});
        }
    }
    // The shift's own cash operations beside its payments, as its journal
    // has them: money into the drawer and out of it.
    for (const QJsonValue &v : store.shiftState().value(QStringLiteral("ops")).toArray()) {
        const QJsonObject op = v.toObject();
        if (!store.shiftOpen() || op.value(QStringLiteral("cancelled")).toBool())
            continue;
        const qint64 amount = num(op.value(QStringLiteral("amount")));
        const bool in = op.value(QStringLiteral("type")).toString() == QLatin1String("DEPOSIT");
        const QString reason = op.value(QStringLiteral("reason")).toString();
        list.append(QJsonObject{{QStringLiteral("at"), op.value(QStringLiteral("at"))},
                                {QStringLiteral("what"), op.value(QStringLiteral("label")).toString()
                                                             + (reason.isEmpty() ? QString() : QStringLiteral(" · ") + reason)},
                                {QStringLiteral("wallet"), QStringLiteral("cash")},
                                {QStringLiteral("amount"), in ? amount : -amount}});
    }
    sortNewestFirst(list);
    return {{QStringLiteral("open"), store.shiftOpen()}, {QStringLiteral("list"), list}};
}

Reply notStarted() { return Reply::error(409, S("Orvo Bank ещё не начат — впишите остатки")); }

Reply move(DemoBackend &b, const Request &r)
{
    QJsonObject o = book(b);
    if (!o.value(QStringLiteral("started")).toBool())
        return notStarted();
    const QJsonObject &body = r.body;
    const QString kind = body.value(QStringLiteral("kind")).toString();
    const QString note = body.value(QStringLiteral("note")).toString().trimmed();
    const QString by = r.me->value(QStringLiteral("name")).toString();
    const QString at = DemoBackend::nowIso();
    const qint64 amount = num(body.value(QStringLiteral("amount")));
    const QString from = body.value(QStringLiteral("from")).toString();
    const QString to = body.value(QStringLiteral("to")).toString();
    DemoStore store = b.store();
    const auto line = [&](const QString &wallet, const QString &what, qint64 sum, const QString &k = QStringLiteral("move")) {
        WalletMove m;
        m.kind = k;
        m.wallet = wallet;
        m.what = what;
        m.amount = sum;
        m.by = by;
        m.at = at;
        return m;
    };
    // The wallets' own moves go into the books; a refusal books nothing.
    const auto booked = [&](const QList<WalletMove> &lines, QJsonObject answer) {
        const DemoStore::Booked done = store.book(lines);
        if (!done.refusal.isEmpty())
            return Reply::error(400, done.refusal, QStringLiteral("NOT_ENOUGH"));
        answer.insert(QStringLiteral("ok"), true);
        if (!done.ref.isEmpty())
            answer.insert(QStringLiteral("ref"), done.ref);
        return Reply::ok(answer);
    };
    const auto withNote = [&note](const QString &what) { return note.isEmpty() ? what : what + QStringLiteral(" · ") + note; };
    if (kind == QLatin1String("transfer")) {
        if (amount < 1)
            return Reply::error(400, S("Впишите сумму"));
        if (!kWallets.contains(from) || !kWallets.contains(to))
            return Reply::error(400, S("Неизвестный кошелёк"));
        if (from == to)
            return Reply::error(400, S("Выберите разные кошельки"));
        // Newest first: the line of the wallet it left stands on top.
        return booked({line(from, withNote(S("Перевод → ") + walletName(to)), -amount),
                       line(to, withNote(S("Перевод ← ") + walletName(from)), amount)},
                      {});
    }
    if (kind == QLatin1String("income")) {
        if (amount < 1)
            return Reply::error(400, S("Впишите сумму"));
        if (!kWallets.contains(to))
            return Reply::error(400, S("Неизвестный кошелёк"));
        return booked({line(to, withNote(S("Внесение")), amount)}, {});
    }
    if (kind == QLatin1String("expense")) {
        if (amount < 1)
            return Reply::error(400, S("Впишите сумму"));
        if (note.isEmpty())
            return Reply::error(400, S("Напишите, на что"));
        if (!kWallets.contains(from))
            return Reply::error(400, S("Неизвестный кошелёк"));
        return booked({line(from, S("Расход · ") + note, -amount)}, {});
    }
    if (kind == QLatin1String("reconcile")) {
        const QString wallet = body.value(QStringLiteral("wallet")).toString();
        if (!kWallets.contains(wallet))
            return Reply::error(400, S("Неизвестный кошелёк"));
        const qint64 actual = num(body.value(QStringLiteral("actual")));
        if (!body.value(QStringLiteral("actual")).isDouble() || actual < 0 || actual > kDemoMaxMoney)
            return Reply::error(400, S("Впишите, сколько на самом деле"));
        const qint64 diff = actual - store.balance(wallet);
        QJsonObject lastRec = o.value(QStringLiteral("lastRec")).toObject();
        lastRec.insert(wallet, at);
        o.insert(QStringLiteral("lastRec"), lastRec);
        keep(b, o);
        if (diff == 0)
            return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("amount"), 0}});
        return booked({line(wallet, withNote(S("Сверка · разница")), diff, QStringLiteral("reconcile"))},
                      {{QStringLiteral("amount"), diff}});
    }
    QJsonArray entries = o.value(QStringLiteral("entries")).toArray();
    const QString ref = nextRef(o);
    Reply reply = Reply::ok(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("ref"), ref}});
    if (kind == QLatin1String("env")) {
        const QString name = body.value(QStringLiteral("env")).toString().trimmed();
        if (name.size() < 2)
            return Reply::error(400, S("Напишите название"));
        QJsonArray envs = o.value(QStringLiteral("envelopes")).toArray();
        qsizetype idx = -1;
        for (qsizetype i = 0; i < envs.size(); ++i)
            if (envs.at(i).toObject().value(QStringLiteral("name")).toString().toLower() == name.toLower())
                idx = i;
        const bool fresh = idx < 0;
        if (fresh && body.contains(QStringLiteral("target")) == false && amount < 1)
            return Reply::error(400, S("Впишите цель или сумму"));
        QJsonObject env = fresh ? QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("target"), 0}, {QStringLiteral("amount"), 0}}
                                : envs.at(idx).toObject();
        if (fresh && body.contains(QStringLiteral("target")))
            env.insert(QStringLiteral("target"), num(body.value(QStringLiteral("target"))));
        const qint64 now = num(env.value(QStringLiteral("amount"))) + amount;
        if (now < 0)
            return Reply::error(409, S("В конверте столько нет"));
        if (amount > 0) {
            // A put marks the club's money as taken: never more than is free,
            // the wallets as the page adds them less what the envelopes hold.
            const Money m = count(b, o);
            qint64 free = m.balance.value(QStringLiteral("cash")) + m.balance.value(QStringLiteral("clubcash"))
                          + m.transit.value(QStringLiteral("clubcash")) + m.balance.value(QStringLiteral("kaspi"))
                          + m.balance.value(QStringLiteral("freedom"));
            for (const QJsonValue &v : envs)
                free -= num(v.toObject().value(QStringLiteral("amount")));
            if (amount > free)
                return Reply::error(409, S("Свободно только %1 — больше не отложить").arg(moneyText(qMax<qint64>(0, free))),
                                    QStringLiteral("NOT_ENOUGH"));
        }
        env.insert(QStringLiteral("amount"), now);
        if (fresh)
            envs.append(env);
        else
            envs.replace(idx, env);
        o.insert(QStringLiteral("envelopes"), envs);
        if (amount != 0) {
            QJsonArray moves = o.value(QStringLiteral("envMoves")).toArray();
            moves.prepend(QJsonObject{{QStringLiteral("env"), env.value(QStringLiteral("name"))}, {QStringLiteral("amount"), amount},
                                      {QStringLiteral("at"), at}, {QStringLiteral("by"), by}});
            o.insert(QStringLiteral("envMoves"), moves);
        }
    } else if (kind == QLatin1String("assign")) {
        const QString key = body.value(QStringLiteral("key")).toString();
        if (!QStringList{QStringLiteral("clubcash"), QStringLiteral("bed"), QStringLiteral("kassa"), QStringLiteral("none")}.contains(to))
            return Reply::error(400, S("Неизвестно, куда"));
        const QString wallet = to == QLatin1String("bed") ? QStringLiteral("bed") : QStringLiteral("clubcash");
        QJsonArray pending = o.value(QStringLiteral("pending")).toArray();
        bool found = false;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            const QJsonObject p = pending.at(i).toObject();
            if (p.value(QStringLiteral("key")).toString() != key)
                continue;
            found = true;
            pending.removeAt(i);
            const bool out = p.value(QStringLiteral("kind")).toString() == QLatin1String("cashout");
            const qint64 sum = num(p.value(QStringLiteral("amount")));
            if (to != QLatin1String("kassa") && to != QLatin1String("none")) {
                QJsonObject e = entry(at, out ? QStringLiteral("cashout") : QStringLiteral("cashin"), wallet,
                                      p.value(QStringLiteral("what")).toString(), out ? sum : -sum, by, ref);
                e.insert(QStringLiteral("key"), key);
                entries.prepend(e);
            }
            break;
        }
        if (!found) {
            // A decided event moved to the other side.
            for (qsizetype i = 0; i < entries.size(); ++i) {
                QJsonObject e = entries.at(i).toObject();
                if (e.value(QStringLiteral("key")).toString() != key)
                    continue;
                found = true;
                e.insert(QStringLiteral("wallet"), wallet);
                entries.replace(i, e);
            }
        }
        if (!found)
            return Reply::error(404, S("Такого движения нет"));
        o.insert(QStringLiteral("pending"), pending);
    } else {
        return Reply::error(400, S("Неизвестный вид движения"));
    }
    o.insert(QStringLiteral("entries"), entries);
    keep(b, o);
    return reply;
}

// The old accounting goes to the journal whole: the wallets start afresh,
// while the reports keep counting the payments, wages and takings its
// lines hold (DemoStore::movesEver).
void closeBook(QJsonObject &o)
{
    QJsonArray journal = o.value(QStringLiteral("journal")).toArray();
    journal.append(QJsonObject{{QStringLiteral("since"), o.value(QStringLiteral("since"))},
                               {QStringLiteral("entries"), o.value(QStringLiteral("entries"))},
                               {QStringLiteral("resetAt"), DemoBackend::nowIso()}});
    o.insert(QStringLiteral("journal"), journal);
    o.insert(QStringLiteral("entries"), QJsonArray{});
}

// How much may be taken: the club's wallets less the payments ahead and the
// untouchable reserve; up to the reserve the payments are still covered.
QJsonObject advice(DemoBackend &b, qint64 amount)
{
    // The same safe amount as the page's, from the same dues ahead.
    const QJsonObject page = answer(b);
    const QJsonObject safe = page.value(QStringLiteral("safe")).toObject();
    qint64 club = 0;
    for (const QString &w : kClubWallets)
        club += num(page.value(QStringLiteral("balances")).toObject().value(w));
    QJsonObject out{{QStringLiteral("ok"), amount <= num(safe.value(QStringLiteral("amount")))},
                    {QStringLiteral("safe"), num(safe.value(QStringLiteral("amount")))},
                    {QStringLiteral("unknown"), qint64(demoMonthlyWithoutAmount(b).size())}};
    if (const auto gap = demoFirstShort(b, club - amount))
        out.insert(QStringLiteral("shortage"),
                   QJsonObject{{QStringLiteral("at"), clubAt(gap->on, 12)}, {QStringLiteral("gap"), gap->amount},
                               {QStringLiteral("title"), gap->title}});
    return out;
}

} // namespace

void demoPendCashOp(DemoBackend &b, const QJsonObject &op)
{
    const auto item = pendingItem(op, b.store().shiftNumber(), QStringLiteral("o%1").arg(num(op.value(QStringLiteral("id")))));
    if (!item)
        return;
    QJsonObject o = book(b);
    QJsonArray pending = o.value(QStringLiteral("pending")).toArray();
    pending.prepend(*item);
    o.insert(QStringLiteral("pending"), pending);
    keep(b, o);
}

void demoUnpendCashOp(DemoBackend &b, qint64 id)
{
    QJsonObject o = book(b);
    QJsonArray pending = o.value(QStringLiteral("pending")).toArray();
    for (qsizetype i = 0; i < pending.size(); ++i)
        if (pending.at(i).toObject().value(QStringLiteral("key")).toString() == QStringLiteral("o%1").arg(id))
            pending.removeAt(i--);
    o.insert(QStringLiteral("pending"), pending);
    keep(b, o);
}

void addOrvoBankRoutes(DemoBackend &b)
{
    // The credits keep their own flag of whether the books are kept: it
    // follows this sample, then every start and restart here.
    keep(b, sampleBook(b));
    demoSetBankStarted(b, book(b).value(QStringLiteral("started")).toBool());

    b.route("GET", QStringLiteral("/api/orvobank"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return Reply::ok(answer(b));
    });

    b.route("GET", QStringLiteral("/api/orvobank/feed"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return Reply::ok(feed(b));
    });

    b.route("GET", QStringLiteral("/api/orvobank/advice"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        bool ok = false;
        const qint64 amount = r.query.queryItemValue(QStringLiteral("amount")).toLongLong(&ok);
        if (!ok || amount < 1)
            return Reply::error(400, S("Впишите сумму"));
        return Reply::ok(advice(b, amount));
    });

    b.route("POST", QStringLiteral("/api/orvobank/start"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return b.once(r, [&b, &r]() -> Reply {
            QJsonObject o = book(b);
            if (o.value(QStringLiteral("started")).toBool())
                return Reply::error(409, S("Учёт уже начат"));
            const QJsonObject typed = r.body.value(QStringLiteral("balances")).toObject();
            QJsonObject opening;
            for (const QString &w : kWallets) {
                const qint64 v = num(typed.value(w));
                if (v < 0)
                    return Reply::error(400, S("Остаток не может быть меньше нуля"));
                opening.insert(w, v);
            }
            // Lines of books never restarted still stand in the reports.
            if (!o.value(QStringLiteral("entries")).toArray().isEmpty())
                closeBook(o);
            o.insert(QStringLiteral("started"), true);
            o.insert(QStringLiteral("since"), DemoBackend::nowIso());
            o.insert(QStringLiteral("opening"), opening);
            o.insert(QStringLiteral("flowRows"), QJsonArray{});
            o.insert(QStringLiteral("lastRec"), QJsonObject{});
            keep(b, o);
            demoSetBankStarted(b, true);
            return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
        });
    });

    b.route("POST", QStringLiteral("/api/orvobank/reset"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        const QString word = r.body.value(QStringLiteral("confirm")).toString().trimmed();
        if (word.toLower() != S("заново"))
            return Reply::error(400, S("Напишите слово «заново»"));
        QJsonObject o = book(b);
        closeBook(o);
        o.insert(QStringLiteral("started"), false);
        keep(b, o);
        demoSetBankStarted(b, false);
        return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });

    b.route("GET", QStringLiteral("/api/orvobank/cash-all"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return Reply::ok(cashAll(b));
    });

    b.route("POST", QStringLiteral("/api/orvobank/moves/:ref/cancel"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        if (reason.isEmpty())
            return Reply::error(400, S("Напишите причину"));
        // An empty ref names nothing: it must never match the rows that have none.
        const QString ref = r.param(0);
        if (ref.isEmpty())
            return Reply::error(400, S("Не указана запись"));
        // Only the moves made here cancel here; a payment of another
        // section is taken back where it was made.
        DemoStore store = b.store();
        bool own = false;
        for (const WalletMove &m : store.moves())
            if (m.ref == ref && !m.cancelled && (m.kind == QLatin1String("move") || m.kind == QLatin1String("reconcile")))
                own = true;
        if (!own || !store.cancelMoves(ref, reason))
            return Reply::error(404, S("Запись не найдена или уже отменена"));
        return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });

    b.route("POST", QStringLiteral("/api/orvobank/moves"), [&b](Request &r) {
        if (!topRole(*r.me))
            return forbidden();
        return b.once(r, [&b, &r] { return move(b, r); });
    });

    addOrvoBankPlanRoutes(b);
}
