// The demo club keeps one set of books: every write of any section that pays
// money moves the wallet it pays from, once, and the money section's
// balances and history are counted from those moves. Checked over the
// demo's own answers at the start and after a director's day of writes made
// through the routes the app calls; and what the books refuse.

#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/plan_dues.h"

namespace {

const QStringList kWallets{"kaspi", "clubcash", "freedom", "bed", "personal"};

const QJsonObject bank(Api &api) { return call(api, "GET", "/api/orvobank").body.toObject(); }

// The books' lines as the reports count them: the current books' and those
// of the books a restart closed, which the journal keeps; none cancelled.
QJsonArray entriesEver(DemoScope &demo)
{
    QJsonArray all = bank(*demo.api)["entries"].toArray();
    for (const WalletMove &m : demo.backend.store().pastMoves())
        if (!m.cancelled)
            all.append(m.toJson());
    return all;
}

QHash<QString, qint64> balancesOf(const QJsonObject &ob)
{
    QHash<QString, qint64> out;
    for (const QString &w : kWallets)
        out.insert(w, ob["balances"][w].toInteger());
    return out;
}

QString today() { return demo::demoNow().addSecs(5 * 3600).date().toString(Qt::ISODate); }

// A cross-page rule of the books; empty when it holds, else what differs.
using Invariant = QString (*)(DemoScope &);

// Every wallet is its opening plus its settled lines in the history, and
// its flow (in less out) is those lines.
QString walletsAddUp(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    const QHash<QString, qint64> opening = demo.backend.store().opening();
    for (const QString &w : kWallets) {
        qint64 moves = 0;
        for (const QJsonValue &v : ob["entries"].toArray())
            if (v["wallet"].toString() == w && !v["inTransit"].toBool())
                moves += v["amount"].toInteger();
        const qint64 shown = ob["balances"][w].toInteger();
        if (shown != opening.value(w) + moves)
            return QStringLiteral("%1: balance %2, opening %3 + moves %4").arg(w).arg(shown).arg(opening.value(w)).arg(moves);
        const QJsonObject flow = ob["wallet"][w].toObject();
        if (!flow.isEmpty() && flow["in"].toInteger() - flow["out"].toInteger() != moves)
            return QStringLiteral("%1: flow %2 − %3, moves %4").arg(w).arg(flow["in"].toInteger()).arg(flow["out"].toInteger()).arg(moves);
    }
    return {};
}

// What the club owes on its credits reads the same in both sections.
QString debtsAgree(DemoScope &demo)
{
    const qint64 bankDebts = bank(*demo.api)["debts"].toInteger();
    const qint64 credits = call(*demo.api, "GET", "/api/credits").body["debts"].toInteger();
    return bankDebts == credits ? QString() : QStringLiteral("money section %1, credits %2").arg(bankDebts).arg(credits);
}

// The director's takings tile counts every transfer to himself the
// history shows this month.
QString takingsInHistory(DemoScope &demo)
{
    const QJsonObject took = call(*demo.api, "GET", "/api/orvobank/took?kind=owner").body.toObject();
    const QString month = today().left(7);
    qint64 tookMoves = 0, history = 0;
    for (const QJsonValue &v : took["rows"].toArray())
        if (v["name"].toString().startsWith(QStringLiteral("Перевод себе")))
            tookMoves += v["amount"].toInteger();
    const QJsonArray entries = entriesEver(demo);
    QSet<QString> fromClub;
    for (const QJsonValue &v : entries)
        if (v["amount"].toInteger() < 0 && QStringList{"kaspi", "clubcash", "freedom"}.contains(v["wallet"].toString()))
            fromClub.insert(v["ref"].toString());
    for (const QJsonValue &v : entries)
        if (v["wallet"].toString() == QLatin1String("personal") && v["amount"].toInteger() > 0
            && v["day"].toString().startsWith(month) && fromClub.contains(v["ref"].toString()))
            history += v["amount"].toInteger();
    return tookMoves == history ? QString() : QStringLiteral("tile %1, history %2").arg(tookMoves).arg(history);
}

// Nothing in the books is dated ahead of the club's clock.
QString nothingAhead(DemoScope &demo)
{
    const QDateTime now = demo::demoNow().addSecs(60);
    const QJsonObject ob = bank(*demo.api);
    QJsonArray all = ob["entries"].toArray();
    for (const QJsonValue &v : ob["pending"].toArray())
        all.append(v);
    for (const char *channel : {"CASH", "BANK", "POS", "FREEDOM"})
        for (const QJsonValue &v : ob["flow"][channel]["rows"].toArray())
            all.append(v);
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/orvobank/feed").body["list"].toArray())
        all.append(v);
    for (const QJsonValue &v : all)
        if (QDateTime::fromString(v["at"].toString(), Qt::ISODateWithMs) > now)
            return QStringLiteral("«%1» at %2").arg(v["what"].toString(), v["at"].toString());
    return {};
}

// The month's revenue is one figure in the money section's sales, the
// reports' month and «1С».
QString monthRevenueAgrees(DemoScope &demo)
{
    const QString month = today().left(7);
    const qint64 reports = call(*demo.api, "GET", "/api/reports/month?period=" + month).body["month"]["revenue"].toInteger();
    const qint64 acc = call(*demo.api, "GET", "/api/acc?period=" + month).body["month"]["income"]["total"].toInteger();
    const qint64 money = call(*demo.api, "GET", "/api/orvobank/sales?p=month").body["total"].toInteger();
    return reports == acc && reports == money && reports > 0
               ? QString()
               : QStringLiteral("reports %1, 1С %2, money section %3").arg(reports).arg(acc).arg(money);
}

// Yesterday's takings: the home page's recap, its shifts and the reports'
// shift list of that day name one figure.
QString yesterdayAgrees(DemoScope &demo)
{
    const QJsonObject recap = call(*demo.api, "GET", "/api/home").body["recap"].toObject();
    const QString day = recap["yesterday"]["date"].toString();
    const qint64 home = recap["yesterday"]["income"].toInteger();
    qint64 chips = 0, reports = 0;
    for (const QJsonValue &v : recap["shifts"].toArray())
        if (v["yesterday"].toBool())
            chips += v["total"].toInteger();
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + day.left(7)).body["shifts"].toArray())
        if (v["date"].toString() == day)
            reports += v["income"].toInteger();
    return home == chips && home == reports && home > 0
               ? QString()
               : QStringLiteral("home %1, its shifts %2, reports %3").arg(home).arg(chips).arg(reports);
}

// The halls page, the PC map's answers, the tariffs and the money section's
// time by zone name one list of halls and PCs; the running month's halls
// share out exactly the money section's time and takings.
QString hallsOneList(DemoScope &demo)
{
    const QString month = today().left(7);
    QJsonObject zones;
    for (int ask = 0; ask < 3 && (zones.isEmpty() || zones["loading"].toBool()); ++ask)
        zones = call(*demo.api, "GET", "/api/zones?month=" + month).body.toObject();
    if (zones["loading"].toBool())
        return QStringLiteral("the halls still load after three asks");
    QList<int> pcs;
    QStringList names;
    QList<qint64> hallPcs, hallTime;
    qint64 zonesTime = 0, zonesTotal = 0;
    for (const QJsonValue &z : zones["zones"].toArray()) {
        zonesTime += z["time"].toInteger();
        zonesTotal += z["total"].toInteger();
        if (z["key"].toString() == QLatin1String("none"))
            continue;
        const QJsonArray list = z["pcs"].toArray();
        if (z["pcCount"].toInteger() != list.size())
            return QStringLiteral("%1: pcCount %2, %3 PCs listed").arg(z["name"].toString()).arg(z["pcCount"].toInteger()).arg(list.size());
        qint64 time = 0;
        for (const QJsonValue &p : list) {
            pcs << p["n"].toInt();
            time += p["time"].toInteger();
        }
        if (time != z["time"].toInteger())
            return QStringLiteral("%1: PCs' time %2, hall %3").arg(z["name"].toString()).arg(time).arg(z["time"].toInteger());
        names << z["name"].toString();
        hallPcs << list.size();
        hallTime << z["time"].toInteger();
    }
    std::sort(pcs.begin(), pcs.end());
    const qint64 count = call(*demo.api, "GET", "/api/settings").body["pcCount"].toInteger();
    QList<int> wanted;
    for (int n = 1; n <= count; ++n)
        wanted << n;
    if (pcs != wanted)
        return QStringLiteral("the halls seat %1 PCs, the club has %2, or a number repeats").arg(pcs.size()).arg(count);
    const QJsonObject tariffs = call(*demo.api, "GET", "/api/tariffs").body.toObject();
    if (tariffs["pcCount"].toInteger() != count)
        return QStringLiteral("tariffs count %1 PCs").arg(tariffs["pcCount"].toInteger());
    QList<int> seen;
    for (const QJsonValue &t : tariffs["tariffs"].toArray())
        for (const QJsonValue &p : t["pcIds"].toArray())
            seen << p.toInt();
    for (const QJsonValue &p : tariffs["without"].toArray())
        seen << p.toInt();
    const QJsonObject hall = call(*demo.api, "GET", "/api/hall").body.toObject();
    for (const QJsonObject &byPc : {hall["live"]["busy"].toObject(), hall["offline"].toObject()})
        for (const QString &key : byPc.keys())
            seen << key.toInt();
    for (int pc : seen)
        if (!pcs.contains(pc))
            return QStringLiteral("PC %1 is on no hall").arg(pc);
    const QJsonObject sales = call(*demo.api, "GET", "/api/orvobank/sales?p=month").body.toObject();
    QStringList salesNames;
    QList<qint64> salesPcs, salesTime;
    for (const QJsonValue &z : sales["zones"].toArray()) {
        salesNames << z["name"].toString();
        salesPcs << z["pcs"].toInteger();
        salesTime << z["sum"].toInteger();
    }
    if (salesNames != names || salesPcs != hallPcs)
        return QStringLiteral("time by zone names %1, the halls %2").arg(salesNames.join(", "), names.join(", "));
    if (salesTime != hallTime || zonesTime != sales["time"].toInteger() || zonesTotal != sales["total"].toInteger())
        return QStringLiteral("halls' time %1 and takings %2, the money section's %3 and %4")
            .arg(zonesTime).arg(zonesTotal).arg(sales["time"].toInteger()).arg(sales["total"].toInteger());
    return {};
}

// Every payment the sections booked this month is once among the expenses
// of its day, the days' expenses add up to the month's, and every expense
// names how it was paid.
QString paymentsOncePerDay(DemoScope &demo)
{
    const QString month = today().left(7);
    const auto expenses = [&demo](const QString &from, const QString &to) {
        return call(*demo.api, "GET", "/api/reports/period?kind=expense&from=" + from + "&to=" + to).body.toObject();
    };
    QHash<QString, QStringList> booked; // day → its payments
    for (const QJsonValue &v : entriesEver(demo))
        if (!v["spend"].toString().isEmpty() && !v["cancelled"].toBool() && v["day"].toString().startsWith(month))
            booked[v["day"].toString()] << QStringLiteral("%1 %2 %3").arg(v["spend"].toString(), v["what"].toString()).arg(-v["amount"].toInteger());
    qint64 days = 0;
    const QDate first = QDate::fromString(month + "-01", Qt::ISODate);
    const QDate last = QDate::fromString(today(), Qt::ISODate);
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const QString day = d.toString(Qt::ISODate);
        const QJsonObject report = expenses(day, day);
        days += report["total"].toInteger();
        QStringList rows;
        for (const QJsonValue &r : report["rows"].toArray()) {
            if (r["date"].toString() != day)
                return QStringLiteral("the report of %1 lists a row of %2").arg(day, r["date"].toString());
            rows << QStringLiteral("%1 %2 %3").arg(r["kind"].toString(), r["what"].toString()).arg(r["amount"].toInteger());
        }
        for (const QString &p : booked.value(day))
            if (rows.count(p) != booked.value(day).count(p))
                return QStringLiteral("%1: «%2» booked %3 times, in the report %4").arg(day, p).arg(booked.value(day).count(p)).arg(rows.count(p));
    }
    const qint64 whole = expenses(first.toString(Qt::ISODate), today())["total"].toInteger();
    qint64 spend = 0;
    for (const QJsonValue &r : call(*demo.api, "GET", "/api/reports/spend?period=" + month).body["rows"].toArray()) {
        if (!r["method"].isString())
            return QStringLiteral("«%1» of %2 names no way it was paid").arg(r["what"].toString(), r["date"].toString());
        spend += r["amount"].toInteger();
    }
    return days == whole && whole == spend ? QString()
                                           : QStringLiteral("days %1, the month %2, «Расходы» %3").arg(days).arg(whole).arg(spend);
}

// Each decision waiting in the money section is a cash event of the shift
// (running, or just closed) as its report lists it: the same amount at the
// same time, not cancelled.
QString pendingAreTheShifts(DemoScope &demo)
{
    const QJsonArray pending = bank(*demo.api)["pending"].toArray();
    // The shift's own, or the one closed before it: a decision waits for the
    // director past the close.
    const QJsonObject report = call(*demo.api, "GET", "/api/reports/shift").body.toObject();
    QJsonArray ops = report["ops"].toArray();
    for (const QJsonValue &op : call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(report["shift"]["number"].toInteger() - 1))
                                    .body["ops"].toArray())
        ops.append(op);
    for (const QJsonValue &p : pending) {
        const bool out = p["kind"].toString() == QLatin1String("cashout");
        bool found = false;
        for (const QJsonValue &op : ops) {
            const bool opOut = QStringList{"Инкассация", "Изъятие"}.contains(op["label"].toString());
            const bool opIn = op["label"].toString() == QStringLiteral("Внесение");
            found = found
                    || (!op["cancelled"].toBool() && (out ? opOut : opIn) && op["amount"].toInteger() == p["amount"].toInteger()
                        && QDateTime::fromString(op["at"].toString(), Qt::ISODateWithMs)
                               == QDateTime::fromString(p["at"].toString(), Qt::ISODateWithMs));
        }
        if (!found)
            return QStringLiteral("«%1» %2 at %3 is no cash event of the shift").arg(p["what"].toString()).arg(p["amount"].toInteger()).arg(p["at"].toString());
    }
    return {};
}

// A shift is one shift on every page: the wages' bills (to pay and paid)
// and the last close name the number the reports give the same kind and
// cashier.
QString shiftsNumberedAlike(DemoScope &demo)
{
    struct Named {
        QString kind, cashier;
    };
    QHash<qint64, Named> reports;
    const QDate today = QDate::fromString(::today(), Qt::ISODate);
    for (const QDate &month : {today.addMonths(-1), today})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month.toString("yyyy-MM")).body["shifts"].toArray())
            reports.insert(v["number"].toInteger(), {v["kind"].toString(), v["cashier"].toString()});
    const auto differs = [&reports](const QString &page, qint64 number, const QString &kind, const QString &cashier) -> QString {
        if (!reports.contains(number))
            return QStringLiteral("%1 names shift №%2, the reports have none").arg(page).arg(number);
        const Named r = reports.value(number);
        if ((!kind.isEmpty() && r.kind != kind) || r.cashier != cashier)
            return QStringLiteral("№%1: %2 %3 %4, the reports %5 %6").arg(number).arg(page, kind, cashier, r.kind, r.cashier);
        return {};
    };
    const QJsonObject wages = call(*demo.api, "GET", "/api/wages").body.toObject();
    int bills = 0;
    for (const char *list : {"bills", "paid"})
        for (const QJsonValue &b : wages[list].toArray()) {
            QString cashier;
            for (const QJsonValue &l : b["list"].toArray())
                if (l["role"].toString() == QLatin1String("cashier") && cashier.isEmpty())
                    cashier = l["name"].toString();
            if (cashier.isEmpty())
                continue; // a close with no cashier's wage names nobody
            ++bills;
            if (const QString d = differs(QStringLiteral("wages"), b["number"].toInteger(), b["kind"].toString(), cashier); !d.isEmpty())
                return d;
        }
    if (bills < 4)
        return QStringLiteral("only %1 wage bills name a cashier").arg(bills);
    const QJsonObject last = call(*demo.api, "GET", "/api/shift/current").body["lastClosed"].toObject();
    if (!last.isEmpty())
        return differs(QStringLiteral("the last close"), last["number"].toInteger(), last["kind"].toString(),
                       last["cashier"]["name"].toString());
    return {};
}

// A day's payments in the reports are the books' lines of that day and
// nothing made up beside them: every invoice, monthly payment and wage the
// expense report lists was booked, or paid from the drawer of a shift of
// that day as the purchasing and wages sections record it, and every
// collection is the books'.
QString expensesAreTheBooks(DemoScope &demo)
{
    const QString month = today().left(7);
    QHash<qint64, QString> dayOfShift;
    for (const QString &m : {QDate::fromString(today(), Qt::ISODate).addMonths(-1).toString("yyyy-MM"), month})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + m).body["shifts"].toArray())
            dayOfShift.insert(v["number"].toInteger(), v["date"].toString());
    // A collection counts on its shift's day (a night's after midnight is
    // the evening's): the shift its line names.
    static const QRegularExpression shiftNamed(QStringLiteral("смена №?(\\d+)"));
    QHash<QString, QStringList> booked; // day → its payments and collections
    for (const QJsonValue &v : entriesEver(demo)) {
        if (v["cancelled"].toBool() || v["inTransit"].toBool())
            continue;
        const bool collected = v["amount"].toInteger() > 0
                               && (v["kind"].toString() == QLatin1String("collect")
                                   || (v["kind"].toString() == QLatin1String("cashout") && v["wallet"].toString() == QLatin1String("clubcash")));
        const QString shiftDay = dayOfShift.value(shiftNamed.match(v["what"].toString()).captured(1).toLongLong());
        const QString day = collected && !shiftDay.isEmpty() ? shiftDay : v["day"].toString();
        if (!day.startsWith(month))
            continue;
        if (!v["spend"].toString().isEmpty() && v["amount"].toInteger() < 0)
            booked[day] << QStringLiteral("%1 %2 %3").arg(v["spend"].toString(), v["what"].toString()).arg(-v["amount"].toInteger());
        else if (collected)
            booked[day] << QStringLiteral("collection %1 %2").arg(v["what"].toString()).arg(v["amount"].toInteger());
    }
    const auto fromDrawer = [&](qint64 shift, const QString &line) {
        if (const QString day = dayOfShift.value(shift); day.startsWith(month) && day <= today())
            booked[day] << line;
    };
    for (const QJsonValue &i : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray())
        if (i["status"].toString() == QLatin1String("PAID") && i["paid"]["fromCash"].toBool())
            fromDrawer(i["paidShift"].toInteger(),
                       QStringLiteral("invoice Квитанция №%1 · %2 %3").arg(i["id"].toInteger()).arg(i["supplier"].toString())
                           .arg(i["paid"].toObject().contains("split") ? i["paid"]["split"]["cash"].toInteger() : i["amount"].toInteger()));
    for (const QJsonValue &w : call(*demo.api, "GET", "/api/wages").body["paid"].toArray())
        if (w["paid"]["fromCash"].toBool())
            fromDrawer(w["paid"]["cashShift"].toInteger(),
                       QStringLiteral("wage ЗП за смену №%1 %2").arg(w["number"].toInteger()).arg(w["total"].toInteger()));
    // What the sections paid that no wallet holds: before the first books
    // began, or with money not the club's.
    QDateTime since = QDateTime::fromString(bank(*demo.api)["since"].toString(), Qt::ISODateWithMs);
    for (const QJsonValue &old : demo.backend.state().value("orvobank").toObject().value("journal").toArray())
        if (const QDateTime began = QDateTime::fromString(old["since"].toString(), Qt::ISODateWithMs); !since.isValid() || began < since)
            since = began;
    const auto beside = [&](const QString &day, const QString &line) {
        if (day.startsWith(month) && day <= today())
            booked[day] << line;
    };
    for (const QJsonValue &p : call(*demo.api, "GET", "/api/payments").body["payments"].toArray()) {
        const QDateTime noon(QDate::fromString(p["date"].toString(), Qt::ISODate), QTime(7, 0), Qt::UTC);
        if (!p["cancelled"].isObject() && (!QStringList{"BANK", "CASH"}.contains(p["method"].toString()) || noon < since))
            beside(p["date"].toString(), QStringLiteral("monthly %1 %2").arg(p["title"].toString()).arg(p["amount"].toInteger()));
    }
    const QStringList wallets{QStringLiteral("Kaspi ИП"), QStringLiteral("Отложенный нал"), QStringLiteral("Под кроватью"), QStringLiteral("Freedom")};
    for (const QJsonValue &i : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray()) {
        const QJsonObject paid = i["paid"].toObject();
        if (i["status"].toString() != QLatin1String("PAID"))
            continue;
        const bool before = QDateTime::fromString(paid["at"].toString(), Qt::ISODateWithMs) < since;
        const QString day = planClubDay(paid["at"].toString()).toString(Qt::ISODate);
        const auto part = [&](const QString &label, qint64 amount) {
            if (amount > 0 && (before || !wallets.contains(label)))
                beside(day, QStringLiteral("invoice Квитанция №%1 · %2 %3").arg(i["id"].toInteger()).arg(i["supplier"].toString()).arg(amount));
        };
        if (paid["fromCash"].toBool())
            part(QStringLiteral("Kaspi ИП"), paid.contains("split") ? i["amount"].toInteger() - paid["split"]["cash"].toInteger()
                                             : paid["method"].toString() == QStringLiteral("Kaspi ИП") ? i["amount"].toInteger() : 0);
        else if (paid["parts"].isArray())
            for (const QJsonValue &v : paid["parts"].toArray())
                part(v["label"].toString(), v["amount"].toInteger());
        else
            part(paid["method"].toString(), i["amount"].toInteger());
    }
    const QJsonArray rows = call(*demo.api, "GET", "/api/reports/period?kind=expense&from=" + month + "-01&to=" + today()).body["rows"].toArray();
    QHash<QString, QStringList> listed;
    for (const QJsonValue &r : rows)
        if (QStringList{"invoice", "monthly", "wage", "collection"}.contains(r["kind"].toString()))
            listed[r["date"].toString()] << QStringLiteral("%1 %2 %3").arg(r["kind"].toString(), r["what"].toString()).arg(r["amount"].toInteger());
    for (auto *side : {&booked, &listed})
        for (QStringList &l : *side)
            l.sort();
    QStringList days = booked.keys() + listed.keys();
    days.removeDuplicates();
    for (const QString &day : days)
        if (booked.value(day) != listed.value(day))
            return QStringLiteral("%1: books [%2], report [%3]").arg(day, booked.value(day).join("; "), listed.value(day).join("; "));
    return booked.isEmpty() ? QStringLiteral("the books hold no payment this month") : QString();
}

// What the sections say they paid since the books began is in the books,
// once each: the monthly payments page's payments by Kaspi or cash, the
// paid invoices' wallet parts and the credits' payments.
QString sectionsPaidIntoTheBooks(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    const QDateTime since = QDateTime::fromString(ob["since"].toString(), Qt::ISODateWithMs);
    QHash<QString, qint64> lines; // what · day → money out
    for (const QJsonValue &v : ob["entries"].toArray())
        if (v["amount"].toInteger() < 0)
            lines[v["what"].toString() + " · " + v["day"].toString()] -= v["amount"].toInteger();
    const auto club = [](const QDateTime &t) { return t.toUTC().addSecs(5 * 3600).date().toString(Qt::ISODate); };
    QHash<QString, qint64> want;
    for (const QJsonValue &p : call(*demo.api, "GET", "/api/payments").body["payments"].toArray()) {
        const QDate date = QDate::fromString(p["date"].toString(), Qt::ISODate);
        if (p["cancelled"].isObject() || !QStringList{"BANK", "CASH"}.contains(p["method"].toString())
            || QDateTime(date, QTime(23, 59), Qt::UTC).addSecs(-5 * 3600) < since)
            continue;
        want[p["title"].toString() + " · " + p["date"].toString()] += p["amount"].toInteger();
    }
    for (const QJsonValue &c : call(*demo.api, "GET", "/api/credits").body["credits"].toArray())
        for (const QJsonValue &p : c["payments"].toArray()) {
            const QDateTime at = QDateTime::fromString(p["at"].toString(), Qt::ISODateWithMs);
            if (!p.toObject().contains("cancelled") && at >= since)
                want["Платёж по кредиту · " + c["name"].toString() + " · " + club(at)] += p["amount"].toInteger();
        }
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        if (lines.value(it.key()) != it.value())
            return QStringLiteral("«%1»: the section %2, the books %3").arg(it.key()).arg(it.value()).arg(lines.value(it.key()));
    return want.isEmpty() ? QStringLiteral("no section paid anything since the books began") : QString();
}

// The purchases report of the month is the purchasing section's invoices.
QString purchasesAreInvoices(DemoScope &demo)
{
    const QString month = today().left(7);
    qint64 total = 0, count = 0;
    for (const QJsonValue &i : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray()) {
        const QDateTime at = QDateTime::fromString(i["createdAt"].toString(), Qt::ISODateWithMs).toUTC().addSecs(5 * 3600);
        if (i["status"].toString() != QLatin1String("CANCELLED") && at.date().toString("yyyy-MM") == month) {
            total += i["amount"].toInteger();
            ++count;
        }
    }
    const QJsonObject report = call(*demo.api, "GET", "/api/reports/period?kind=purchase&from=" + month + "-01&to=" + today()).body.toObject();
    return report["total"].toInteger() == total && report["count"].toInteger() == count && count > 0
               ? QString()
               : QStringLiteral("report %1 in %2, invoices %3 in %4").arg(report["total"].toInteger()).arg(report["count"].toInteger()).arg(total).arg(count);
}

// The pay summary, the analyst's notes and the month's tiles are the
// payments and credits pages' dues: every one still to pay is a row of the
// week or a later one, those without an amount are named as the payments
// page shows them, and the thinnest day is today or a day something falls due.
QString summaryIsTheDues(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    const QList<PlanDue> dues = duesOnPages(*demo.api);
    QStringList open, summed;
    QSet<QDate> dueDays{QDate::fromString(today(), Qt::ISODate)};
    qint64 left = 0;
    for (const PlanDue &d : dues)
        if (!d.paid) {
            open << d.title;
            left += d.amount - d.have;
            dueDays.insert(std::max(d.due, QDate::fromString(today(), Qt::ISODate)));
        }
    for (const QJsonValue &r : ob["paySummary"]["rows"].toArray())
        if (r["group"].toString() == QLatin1String("month"))
            summed << r["title"].toString();
    for (const QJsonValue &r : ob["paySummary"]["later"].toArray())
        summed << r["title"].toString();
    open.sort();
    summed.sort();
    if (open != summed)
        return QStringLiteral("pages' dues [%1], the summary's [%2]").arg(open.join(", "), summed.join(", "));
    if (ob["forecast"]["oblTotal"].toInteger() != left)
        return QStringLiteral("still to pay %1 on the tile, %2 on the pages").arg(ob["forecast"]["oblTotal"].toInteger()).arg(left);
    QStringList noAmount;
    for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
        if (r["active"].toBool(true) && r["usual"].toInteger() <= 0)
            noAmount << r["title"].toString();
    QStringList named;
    for (const QJsonValue &t : ob["safe"]["unknown"].toArray())
        named << t.toString();
    if (named != noAmount || ob["paySummary"]["unknown"].toInteger() != noAmount.size())
        return QStringLiteral("without an amount: the analyst [%1], the summary %2, the payments page [%3]")
            .arg(named.join(", ")).arg(ob["paySummary"]["unknown"].toInteger()).arg(noAmount.join(", "));
    const QDate thinnest = planClubDay(ob["safe"]["minAt"].toString());
    if (!dueDays.contains(thinnest))
        return QStringLiteral("the thinnest day %1 is no day a payment falls due").arg(thinnest.toString(Qt::ISODate));
    return {};
}

// The analyst's safe amount keeps whole every payment of the coming 35 days
// that the payments and credits pages show (this month's still to pay, the
// next month's falling in the window), the reserve and the envelopes; the
// advice on an amount says the same, and names a payment short exactly when
// the wallets less the amount no longer cover those payments.
QString safeKeepsTheDuesAhead(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    QHash<QString, QJsonObject> reminders, credits;
    for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
        reminders.insert(r["title"].toString(), r.toObject());
    for (const QJsonValue &c : call(*demo.api, "GET", "/api/credits").body["credits"].toArray())
        credits.insert(c["name"].toString(), c.toObject());
    qint64 ahead = 0;
    for (const PlanDue &d : duesOnPages(*demo.api)) {
        if (!d.paid)
            ahead += d.amount - d.have;
        QDate nextDue;
        qint64 next = 0;
        // Last month's bill paid late: this month's is a due of its own.
        const bool paidLate = d.paid && d.due < QDate(now.year(), now.month(), 1);
        if (reminders.contains(d.title) && !paidLate) {
            const QJsonObject r = reminders.value(d.title);
            const QDate after = d.due.addMonths(1);
            nextDue = planDayIn(QDate(after.year(), after.month(), 1), r["day"].toInteger());
            next = r["usual"].toInteger();
        } else if (credits.contains(d.title)) {
            const QJsonObject c = credits.value(d.title);
            nextDue = planDayIn(QDate(now.year(), now.month(), 1).addMonths(1), c["day"].toInteger());
            next = std::max<qint64>(0, std::min(c["monthly"].toInteger(), c["left"].toInteger() - (d.amount - d.have)));
        }
        if (next > 0 && nextDue >= now && nextDue <= now.addDays(35))
            ahead += next;
    }
    if (ahead <= 0)
        return QStringLiteral("no payment is due in the coming 35 days");
    const QJsonObject balances = ob["balances"].toObject();
    const qint64 club = balances["kaspi"].toInteger() + balances["clubcash"].toInteger() + balances["freedom"].toInteger();
    const qint64 want = std::max<qint64>(0, club - ahead - ob["safe"]["reserve"].toInteger() - ob["forecast"]["envelopes"].toInteger());
    if (ob["safe"]["amount"].toInteger() != want)
        return QStringLiteral("safe %1, the wallets %2 less the dues ahead %3, the reserve and the envelopes: %4")
            .arg(ob["safe"]["amount"].toInteger()).arg(club).arg(ahead).arg(want);
    if (ob["safe"].toObject().contains("shortage") != (club < ahead))
        return QStringLiteral("the wallets %1, the dues ahead %2, a shortage named: %3").arg(club).arg(ahead).arg(ob["safe"].toObject().contains("shortage"));
    const auto advice = [&demo](qint64 amount) {
        return call(*demo.api, "GET", QStringLiteral("/api/orvobank/advice?amount=%1").arg(amount)).body.toObject();
    };
    for (const qint64 amount : {club - ahead, club - ahead + 1}) {
        if (amount < 1)
            continue;
        const QJsonObject a = advice(amount);
        if (a["safe"].toInteger() != want)
            return QStringLiteral("advice says safe %1, the page %2").arg(a["safe"].toInteger()).arg(want);
        if (a.contains("shortage") != (amount > club - ahead))
            return QStringLiteral("taking %1 of %2 with %3 due: a shortage named %4").arg(amount).arg(club).arg(ahead).arg(a.contains("shortage"));
    }
    return {};
}

// What left a past day's drawers is one figure on every page that names it:
// its shifts' reports (expenses, the director's withdrawals, wages paid from
// the drawer), the expenses of its day in the reports (the desk's, the
// director's cash, invoices and wages beyond the books' own lines), «1С»'s
// split of the day, the home's yesterday and the money section's cash
// flow and the director's takings. Over the last twelve days, which hold an
// invoice and a wage paid from a drawer and a withdrawal.
QString drawersAgree(DemoScope &demo)
{
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    const QJsonObject ob = bank(*demo.api);
    const QJsonObject home = call(*demo.api, "GET", "/api/home").body["recap"]["yesterday"].toObject();
    QHash<QString, QJsonObject> shiftsOf, accOf; // month → its answer
    QHash<QString, QJsonObject> tookOf;
    qint64 invoices = 0, wages = 0, withdrawals = 0;
    for (QDate d = now.addDays(-12); d < now; d = d.addDays(1)) {
        const QString day = d.toString(Qt::ISODate), month = day.left(7);
        if (!shiftsOf.contains(month)) {
            shiftsOf.insert(month, call(*demo.api, "GET", "/api/reports/shifts?month=" + month).body.toObject());
            accOf.insert(month, call(*demo.api, "GET", "/api/acc?period=" + month).body.toObject());
            tookOf.insert(month, call(*demo.api, "GET", QStringLiteral("/api/orvobank/took?kind=owner&back=%1").arg(month == today().left(7) ? 0 : 1))
                                     .body.toObject());
        }
        // The shifts' reports.
        qint64 shiftExp = 0, shiftOut = 0, shiftWages = 0;
        for (const QJsonValue &v : shiftsOf.value(month)["shifts"].toArray()) {
            if (v["date"].toString() != day)
                continue;
            const QJsonObject r = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(v["number"].toInteger())).body.toObject();
            shiftExp += r["summary"]["expensesTotal"].toInteger();
            shiftOut += r["summary"]["withdrawals"].toInteger();
            shiftWages += r["summary"]["wagesCash"].toInteger();
        }
        // The reports' expenses of the day, less what the books paid.
        QHash<QString, qint64> byKind;
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/reports/period?kind=expense&from=" + day + "&to=" + day).body["rows"].toArray())
            byKind[r["kind"].toString()] += r["amount"].toInteger();
        for (const QJsonValue &v : ob["entries"].toArray())
            if (v["day"].toString() == day && !v["cancelled"].toBool() && v["amount"].toInteger() < 0)
                byKind[v["spend"].toString()] += v["amount"].toInteger();
        if (shiftExp != byKind["cashExp"] + byKind["invoice"] || shiftOut != byKind["fromCash"] || shiftWages != byKind["wage"])
            return QStringLiteral("%1: shifts' expenses %2, withdrawals %3, wages %4; the reports' desk %5 + drawer invoices %6, director %7, drawer wages %8")
                .arg(day).arg(shiftExp).arg(shiftOut).arg(shiftWages).arg(byKind["cashExp"]).arg(byKind["invoice"]).arg(byKind["fromCash"]).arg(byKind["wage"]);
        invoices += byKind["invoice"];
        wages += byKind["wage"];
        withdrawals += shiftOut;
        // «1С»'s split of the day.
        for (const QJsonValue &v : accOf.value(month)["days"].toArray())
            if (v["date"].toString() == day && v["rec"].isObject()
                && (v["rec"]["expenses"].toInteger() != byKind["cashExp"] || v["rec"]["ownerTaken"].toInteger() != byKind["fromCash"]))
                return QStringLiteral("%1: «1С» expenses %2, taken %3; the reports %4, %5")
                    .arg(day).arg(v["rec"]["expenses"].toInteger()).arg(v["rec"]["ownerTaken"].toInteger()).arg(byKind["cashExp"]).arg(byKind["fromCash"]);
        if (day == home["date"].toString()
            && (home["expenses"].toInteger() != byKind["cashExp"] || home["ownerTook"].toInteger() != byKind["fromCash"]))
            return QStringLiteral("yesterday on the home: expenses %1, taken %2; the reports %3, %4")
                .arg(home["expenses"].toInteger()).arg(home["ownerTook"].toInteger()).arg(byKind["cashExp"]).arg(byKind["fromCash"]);
        // The money section: its cash flow's expenses from the drawers (the
        // shifts' own, invoices paid from them among them) and the
        // director's takings.
        for (const QJsonValue &v : ob["flow"]["CASH"]["rows"].toArray())
            if (v["what"].toString() == QStringLiteral("Расходы из кассы · за день") && planClubDay(v["at"].toString()) == d
                && -v["amount"].toInteger() != shiftExp)
                return QStringLiteral("%1: the money section's drawer expenses %2, the shifts' reports %3").arg(day).arg(-v["amount"].toInteger()).arg(shiftExp);
        qint64 took = 0;
        for (const QJsonValue &v : tookOf.value(month)["rows"].toArray())
            if (v["day"].toString() == day && v["name"].toString() == QStringLiteral("Наличные из кассы"))
                took += v["amount"].toInteger();
        if (took != byKind["fromCash"])
            return QStringLiteral("%1: the director's takings tile %2, the shifts %3").arg(day).arg(took).arg(byKind["fromCash"]);
    }
    if (invoices <= 0 || wages <= 0 || withdrawals <= 0)
        return QStringLiteral("no invoice (%1), wage (%2) or withdrawal (%3) from a drawer in twelve days").arg(invoices).arg(wages).arg(withdrawals);
    return {};
}

// «1С»'s group of the monthly payments: those paid in the month, one-offs
// among them ("2026-12" gives «Платежи в декабре · с разовыми»).
QString accPaymentsGroup(const QString &month)
{
    static const char *const in[]{"январе", "феврале", "марте",    "апреле",  "мае",    "июне",
                                  "июле",   "августе", "сентябре", "октябре", "ноябре", "декабре"};
    return QStringLiteral("Платежи в ") + QString::fromUtf8(in[month.mid(5, 2).toInt() - 1]) + QStringLiteral(" · с разовыми");
}

// The month's costs are one set of figures in the reports' money, Reports ›
// Месяц and «1С»: the purchases are the invoices paid, the monthly payments
// and the wages those paid, the desk's expenses the drawers'; the
// director's goods and transfers in «1С» are his takings tile's; what the
// month still has to pay is the payments page's.
QString monthCostsAgree(DemoScope &demo)
{
    const QString month = today().left(7);
    const QJsonObject what = call(*demo.api, "GET", "/api/reports/money?from=" + month + "-01&to=" + today()).body["what"].toObject();
    const auto total = [&what](const char *kind) {
        qint64 sum = 0;
        for (const QJsonValue &v : what[kind].toObject())
            sum += v.toInteger();
        return sum;
    };
    const qint64 invoices = total("invoices"), monthly = total("monthly"), wages = total("wages"), desk = total("expenses");
    const QJsonObject pnl = call(*demo.api, "GET", "/api/reports/month?period=" + month).body.toObject();
    const QJsonObject m = pnl["month"].toObject();
    qint64 cats = 0;
    for (const QJsonValue &v : m["cats"].toObject())
        cats += v.toInteger();
    if (m["barCost"].toInteger() != invoices || m["fixed"].toInteger() != monthly + wages || cats != m["fixed"].toInteger()
        || m["cats"]["Зарплата"].toInteger() != wages || m["shiftExpenses"].toInteger() != desk)
        return QStringLiteral("the month: purchases %1, fixed %2 (cats %3, wages %4), desk %5; the reports' money: invoices %6, monthly %7, wages %8, desk %9")
            .arg(m["barCost"].toInteger()).arg(m["fixed"].toInteger()).arg(cats).arg(m["cats"]["Зарплата"].toInteger()).arg(m["shiftExpenses"].toInteger())
            .arg(invoices).arg(monthly).arg(wages).arg(desk);
    const QJsonObject acc = call(*demo.api, "GET", "/api/acc?period=" + month).body["month"].toObject();
    QHash<QString, qint64> groups;
    for (const QJsonValue &e : acc["expenses"].toArray())
        groups[e["group"].toString()] += e["amount"].toInteger();
    if (groups.value("Поставщики бара") != invoices || groups.value(accPaymentsGroup(month)) != monthly || groups.value("Зарплата") != wages
        || groups.value("Касса") != desk)
        return QStringLiteral("«1С»: suppliers %1, payments %2, wages %3, desk %4; the reports' money: %5, %6, %7, %8")
            .arg(groups.value("Поставщики бара")).arg(groups.value(accPaymentsGroup(month))).arg(groups.value("Зарплата")).arg(groups.value("Касса"))
            .arg(invoices).arg(monthly).arg(wages).arg(desk);
    // The director's goods and transfers to himself, as his takings tile lists them.
    qint64 goods = 0, transfers = 0;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/orvobank/took?kind=owner").body["rows"].toArray()) {
        if (v["name"].toString().startsWith(QStringLiteral("Перевод себе")))
            transfers += v["amount"].toInteger();
        else if (v["name"].toString() != QStringLiteral("Наличные из кассы"))
            goods += v["amount"].toInteger();
    }
    if (acc["owner"]["goods"].toInteger() != goods || acc["owner"]["toSelf"].toInteger() != transfers)
        return QStringLiteral("«1С»: the director's goods %1, transfers %2; his tile %3, %4")
            .arg(acc["owner"]["goods"].toInteger()).arg(acc["owner"]["toSelf"].toInteger()).arg(goods).arg(transfers);
    QSet<QString> reminders;
    for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
        reminders.insert(r["title"].toString());
    qint64 left = 0, unpaid = 0;
    for (const PlanDue &d : duesOnPages(*demo.api))
        if (reminders.contains(d.title) && !d.paid)
            left += d.amount - d.have;
    for (const QJsonValue &u : pnl["unpaid"].toArray())
        unpaid += u["amount"].toInteger();
    return unpaid == left ? QString() : QStringLiteral("still to pay: the month %1, the payments page %2").arg(unpaid).arg(left);
}

// «Прямо сейчас» lists the shift's cash operations as its report does:
// each one, with its amount and time, and none it does not hold.
QString feedIsTheJournal(DemoScope &demo)
{
    const QJsonObject now = call(*demo.api, "GET", "/api/orvobank/feed").body.toObject();
    if (!now["open"].toBool())
        return {}; // no shift runs: nothing of it is happening now
    const QJsonArray ops = call(*demo.api, "GET", "/api/reports/shift").body["ops"].toArray();
    QStringList journal, feed;
    for (const QJsonValue &op : ops)
        if (!op["cancelled"].toBool())
            journal << QStringLiteral("%1 %2 %3").arg(op["label"].toString()).arg(op["amount"].toInteger()).arg(op["at"].toString());
    for (const QJsonValue &v : now["list"].toArray()) {
        const QString label = v["what"].toString().section(QStringLiteral(" · "), 0, 0);
        if (QStringList{"Внесение", "Расход", "Инкассация", "Изъятие", "Зарплата", "Аванс", "Оплата поставщику"}.contains(label))
            feed << QStringLiteral("%1 %2 %3").arg(label).arg(std::abs(v["amount"].toInteger())).arg(v["at"].toString());
    }
    journal.sort();
    feed.sort();
    return journal == feed ? QString() : QStringLiteral("journal [%1], «Прямо сейчас» [%2]").arg(journal.join("; "), feed.join("; "));
}

// Деньги: the kinds of the month's money out add up to its channels' total
// and to the «Расходы» tab's rows.
QString moneyOutAddsUp(DemoScope &demo)
{
    const QString month = today().left(7);
    const QJsonObject money = call(*demo.api, "GET", "/api/reports/money?from=" + month + "-01&to=" + today()).body.toObject();
    qint64 channels = 0, kinds = 0, spend = 0;
    for (const QJsonValue &v : money["out"].toObject())
        channels += v.toInteger();
    for (const QJsonValue &k : money["what"].toObject())
        for (const QJsonValue &v : k.toObject())
            kinds += v.toInteger();
    for (const QJsonValue &r : call(*demo.api, "GET", "/api/reports/spend?period=" + month).body["rows"].toArray())
        spend += r["amount"].toInteger();
    return channels == kinds && kinds == spend && spend > 0
               ? QString()
               : QStringLiteral("channels %1, kinds %2, «Расходы» %3").arg(channels).arg(kinds).arg(spend);
}

// A closed day in the books: its takings by channel are its shifts' reports
// summed, and each shift's collection reached the put-aside cash at its
// close, of the amount its report says; the drawer closed at its float.
QString shiftsIntoTheBooks(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    const QDateTime since = QDateTime::fromString(ob["since"].toString(), Qt::ISODateWithMs);
    // The days closed are those before the books' business day.
    const QDate now = QDate::fromString(ob["today"].toString(), Qt::ISODate);
    QHash<QString, QJsonObject> shiftsOf; // month → its answer
    int days = 0;
    for (QDate d = since.addSecs(5 * 3600).date().addDays(1); d < now; d = d.addDays(1)) {
        const QString day = d.toString(Qt::ISODate), month = day.left(7);
        if (!shiftsOf.contains(month))
            shiftsOf.insert(month, call(*demo.api, "GET", "/api/reports/shifts?month=" + month).body.toObject());
        QHash<QString, qint64> reports, books;
        for (const QJsonValue &v : shiftsOf.value(month)["shifts"].toArray()) {
            if (v["date"].toString() != day)
                continue;
            const QJsonObject r = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(v["number"].toInteger())).body.toObject();
            const QJsonObject shift = r["shift"].toObject();
            for (const char *c : {"CASH", "BANK", "POS", "FREEDOM"})
                reports[c] += r["summary"]["byMethod"][c].toInteger();
            const QDateTime opened = QDateTime::fromString(shift["openedAt"].toString(), Qt::ISODateWithMs);
            const QDateTime closed = QDateTime::fromString(shift["closedAt"].toString(), Qt::ISODateWithMs);
            qint64 collected = 0;
            for (const QJsonValue &e : ob["entries"].toArray()) {
                const QDateTime at = QDateTime::fromString(e["at"].toString(), Qt::ISODateWithMs);
                if (e["kind"].toString() == QLatin1String("collect") && at >= opened && at <= std::min(closed, demo::demoNow())
                    && e["what"].toString() == QStringLiteral("Инкассация · смена №%1").arg(v["number"].toInteger()))
                    collected += e["amount"].toInteger();
            }
            if (collected != r["summary"]["collections"].toInteger()
                || (collected > 0 && shift["expectedCash"].toInteger() != shift["openingCash"].toInteger()))
                return QStringLiteral("shift №%1: collected %2 in the books, %3 in its report; the drawer expected %4 over a float of %5")
                    .arg(v["number"].toInteger()).arg(collected).arg(r["summary"]["collections"].toInteger())
                    .arg(shift["expectedCash"].toInteger()).arg(shift["openingCash"].toInteger());
        }
        // The takings' lines of the day: the cash channel's other lines are
        // what left the drawers.
        for (const char *c : {"CASH", "BANK", "POS", "FREEDOM"})
            for (const QJsonValue &row : ob["flow"][c]["rows"].toArray())
                if ((row["what"].toString().endsWith(QStringLiteral(" · за день"))
                     && (QLatin1String(c) != QLatin1String("CASH") || row["what"].toString() == QStringLiteral("Наличные · за день")))
                    || row["what"].toString().startsWith(QStringLiteral("Freedom · оплаты")))
                    if (QDateTime::fromString(row["at"].toString(), Qt::ISODateWithMs).addSecs(5 * 3600).date() == d && row["amount"].toInteger() > 0)
                        books[c] += row["amount"].toInteger();
        if (reports != books)
            return QStringLiteral("%1: the reports' takings %2/%3/%4/%5, the books' %6/%7/%8/%9").arg(day)
                .arg(reports["CASH"]).arg(reports["BANK"]).arg(reports["POS"]).arg(reports["FREEDOM"])
                .arg(books["CASH"]).arg(books["BANK"]).arg(books["POS"]).arg(books["FREEDOM"]);
        ++days;
    }
    return days > 0 ? QString() : QStringLiteral("no closed day in the books");
}

// The money section's all-time cash is the shifts' journals: each past
// shift's cash takings and collection, as its report gives them.
QString cashAllIsTheJournals(DemoScope &demo)
{
    const QJsonObject all = call(*demo.api, "GET", "/api/orvobank/cash-all").body.toObject();
    const QJsonArray rows = all["rows"].toArray();
    const QString month = today().left(7);
    int checked = 0;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month).body["shifts"].toArray()) {
        if (v["open"].toBool() || v["date"].toString() == today())
            continue;
        const qint64 number = v["number"].toInteger();
        const QJsonObject r = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body.toObject();
        qint64 took = 0, moved = 0; // a shift that took no cash has no line of it
        for (const QJsonValue &row : rows) {
            if (row["what"].toString() == QStringLiteral("Выручка · наличные · смена №%1").arg(number))
                took = row["amount"].toInteger();
            else if (row["move"].toBool() && row["what"].toString().startsWith(QStringLiteral("Инкассация · смена №%1 ").arg(number)))
                moved -= row["amount"].toInteger();
        }
        if (took != r["summary"]["byMethod"]["CASH"].toInteger() || moved != r["summary"]["collections"].toInteger())
            return QStringLiteral("shift №%1: cash %2 and collected %3 in the all-time cash, %4 and %5 in its report").arg(number)
                .arg(took).arg(moved).arg(r["summary"]["byMethod"]["CASH"].toInteger()).arg(r["summary"]["collections"].toInteger());
        ++checked;
    }
    return checked > 0 || QDate::fromString(today(), Qt::ISODate).day() == 1 ? QString() : QStringLiteral("no past shift checked");
}

// The home's invoice card is the invoices page: those waiting, and those
// paid on the club's today.
QString homeInvoicesAreThePage(DemoScope &demo)
{
    const QJsonObject card = call(*demo.api, "GET", "/api/home").body["invoices"].toObject();
    qint64 waiting = 0, waitingTotal = 0, paid = 0, paidTotal = 0;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray()) {
        if (v["status"].toString() == QLatin1String("WAITING")) {
            ++waiting;
            waitingTotal += v["amount"].toInteger();
        } else if (v["status"].toString() == QLatin1String("PAID")
                   && QDateTime::fromString(v["paid"]["at"].toString(), Qt::ISODateWithMs).addSecs(5 * 3600).toUTC().date().toString(Qt::ISODate)
                          == today()) {
            ++paid;
            paidTotal += v["amount"].toInteger();
        }
    }
    const qint64 cardPaid = card["paidToday"]["total"].toInteger(), cardCount = card["paidToday"]["count"].toInteger();
    if (card["waiting"].toInteger() != waiting || card["waitingTotal"].toInteger() != waitingTotal || cardPaid != paidTotal
        || cardCount != paid)
        return QStringLiteral("home: waiting %1 · %2, paid today %3 · %4; the invoices page %5 · %6, %7 · %8")
            .arg(card["waiting"].toInteger()).arg(card["waitingTotal"].toInteger()).arg(cardPaid).arg(cardCount)
            .arg(waiting).arg(waitingTotal).arg(paidTotal).arg(paid);
    return {};
}

// The home's news tiles of refunds and of the director's takings are the
// shift's journal: its refunds in money, and what he took for himself
// (a treat for a guest is not his).
QString homeNewsIsTheJournal(DemoScope &demo)
{
    const QJsonObject news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
    if (!news["open"].toBool())
        return {}; // the journal is the running shift's
    const auto sum = [](const QJsonArray &list) {
        qint64 s = 0;
        for (const QJsonValue &v : list)
            s += std::abs(v["amount"].toInteger());
        return s;
    };
    qint64 refunds = 0, owner = 0;
    const QJsonArray rows = call(*demo.api, "GET", "/api/cash/journal").body["rows"].toArray();
    for (const QJsonValue &r : rows) {
        if (r["cancelled"].toBool())
            continue;
        if (r["tag"].toString() == QLatin1String("refund"))
            refunds -= r["amount"].toInteger();
        else if (r["tag"].toString() == QLatin1String("owner"))
            ++owner;
    }
    if (sum(news["refund"].toArray()) != refunds)
        return QStringLiteral("home refunds %1, the journal %2").arg(sum(news["refund"].toArray())).arg(refunds);
    if (news["owner"].toArray().size() != owner)
        return QStringLiteral("home: the director took %1 times, the journal %2").arg(news["owner"].toArray().size()).arg(owner);
    return {};
}

// With no shift open the home's news is the last closed shift's, as its
// report holds it: its expenses, collections and withdrawals.
QString homeNewsIsTheLastShift(DemoScope &demo)
{
    const QJsonObject home = call(*demo.api, "GET", "/api/home").body.toObject();
    const QJsonObject news = home["news"].toObject();
    if (news["open"].toBool())
        return {};
    const qint64 number = call(*demo.api, "GET", "/api/shift/current").body["lastClosed"]["number"].toInteger();
    const QJsonObject s =
        call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body["summary"].toObject();
    const auto sum = [](const QJsonArray &list) {
        qint64 out = 0;
        for (const QJsonValue &v : list)
            out += std::abs(v["amount"].toInteger());
        return out;
    };
    const qint64 exp = sum(news["exp"].toArray()), coll = sum(news["coll"].toArray());
    const qint64 out = s["collections"].toInteger() + s["withdrawals"].toInteger();
    return exp == s["expensesTotal"].toInteger() && coll == out
               ? QString()
               : QStringLiteral("№%1: home expenses %2, collections %3; report %4, %5")
                     .arg(number).arg(exp).arg(coll).arg(s["expensesTotal"].toInteger()).arg(out);
}

// The running month and the one before it, as YYYY-MM.
QStringList twoMonths()
{
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    return {now.toString("yyyy-MM"), now.addMonths(-1).toString("yyyy-MM")};
}

QJsonObject monthOf(DemoScope &demo, const QString &month)
{
    return call(*demo.api, "GET", "/api/reports/month?period=" + month).body.toObject();
}

QString lastDayOf(const QString &month)
{
    const QDate first = QDate::fromString(month + "-01", Qt::ISODate);
    return std::min(first.addDays(first.daysInMonth() - 1), QDate::fromString(today(), Qt::ISODate)).toString(Qt::ISODate);
}

// The money section's sales card of this month and of the last is Reports ›
// Месяц of that month: the revenue, the bar, the shifts (those closed no
// more), the channels as the shifts took the money, and the month it
// compares with.
QString salesCardIsTheMonth(DemoScope &demo)
{
    for (const auto &[period, back] : {QPair<QString, int>{"month", 0}, QPair<QString, int>{"prev", 1}}) {
        const QString month = twoMonths()[back];
        const QJsonObject sales = call(*demo.api, "GET", "/api/orvobank/sales?p=" + period).body.toObject();
        const QJsonObject m = monthOf(demo, month)["month"].toObject();
        const QDate before = QDate::fromString(month + "-01", Qt::ISODate).addMonths(-1);
        const qint64 prev = monthOf(demo, before.toString("yyyy-MM"))["month"].toObject()["revenue"].toInteger();
        QHash<QString, qint64> ch;
        for (const QJsonValue &c : sales["channels"].toArray())
            ch[c["key"].toString()] += c["sum"].toInteger();
        const qint64 shifts = sales["shifts"].toString().isEmpty() ? sales["shifts"].toInteger() : sales["shifts"].toString().toLongLong();
        const QString got = QStringLiteral("%1: total %2 bar %3 shifts %4 closed %5 cash %6 pos %7 Kaspi %8 Freedom %9 before %10")
                                .arg(month).arg(sales["total"].toInteger()).arg(sales["bar"].toInteger()).arg(shifts)
                                .arg(sales["closed"].toInteger()).arg(ch["cash"]).arg(ch["pos"]).arg(ch["qr"] + ch["online"])
                                .arg(ch["freedom"]).arg(sales["prevTotal"].toInteger());
        const QString want = QStringLiteral("%1: total %2 bar %3 shifts %4 closed %5 cash %6 pos %7 Kaspi %8 Freedom %9 before %10")
                                 .arg(month).arg(m["revenue"].toInteger()).arg(m["bar"].toInteger()).arg(m["shifts"].toInteger())
                                 .arg(sales["closed"].toInteger()).arg(m["CASH"].toInteger()).arg(m["POS"].toInteger())
                                 .arg(m["BANK"].toInteger()).arg(m["FREEDOM"].toInteger()).arg(prev);
        if (got != want)
            return QStringLiteral("sales card %1; Месяц %2").arg(got, want);
        if (sales["closed"].toInteger() > shifts || sales["closed"].toInteger() < shifts - 1)
            return QStringLiteral("%1: %2 shifts, %3 closed").arg(month).arg(shifts).arg(sales["closed"].toInteger());
        if (sales["time"].toInteger() + sales["bar"].toInteger() != sales["total"].toInteger())
            return QStringLiteral("%1: time and bar do not make the total").arg(month);
    }
    return {};
}

// This month and the last: Reports › Месяц's channels are the shifts' as
// «Сверка с банком» counts them by day and as «1С» splits the month; its
// comparison is the same days of the month before as that month's own
// days give them; the bar and the time are one figure in Месяц, «1С» and
// По периодам.
QString monthsByChannelAgree(DemoScope &demo)
{
    for (const QString &month : twoMonths()) {
        const QJsonObject report = monthOf(demo, month);
        const QJsonObject m = report["month"].toObject();
        QHash<QString, qint64> bank;
        for (const QJsonValue &d : call(*demo.api, "GET", "/api/reports/bank?from=" + month + "-01&to=" + lastDayOf(month)).body["days"].toArray()) {
            for (const char *c : {"CASH", "POS", "FREEDOM"})
                bank[c] += d[c].toInteger();
            bank["BANK"] += d["app"].toInteger() + d["pc"].toInteger();
        }
        const QJsonObject acc = call(*demo.api, "GET", "/api/acc?period=" + month).body["month"]["income"].toObject();
        for (const char *c : {"CASH", "BANK", "POS", "FREEDOM"}) {
            if (m[c].toInteger() != acc["byMethod"][c].toInteger())
                return QStringLiteral("%1 %2: Месяц %3, «1С» %4").arg(month, c).arg(m[c].toInteger()).arg(acc["byMethod"][c].toInteger());
            if (m[c].toInteger() != bank[c])
                return QStringLiteral("%1 %2: Месяц %3, Сверка с банком %4").arg(month, c).arg(m[c].toInteger()).arg(bank[c]);
        }
        const QString first = month + "-01", last = lastDayOf(month);
        const qint64 bar = call(*demo.api, "GET", "/api/reports/period?kind=bar&from=" + first + "&to=" + last).body["total"].toInteger();
        const qint64 time = call(*demo.api, "GET", "/api/reports/period?kind=time&from=" + first + "&to=" + last).body["total"].toInteger();
        const qint64 revenue = m["revenue"].toInteger();
        if (m["bar"].toInteger() != bar || acc["bar"].toInteger() != bar || revenue - bar != time || acc["time"].toInteger() != time)
            return QStringLiteral("%1: bar / time Месяц %2 / %3, «1С» %4 / %5, По периодам %6 / %7").arg(month)
                .arg(m["bar"].toInteger()).arg(revenue - m["bar"].toInteger()).arg(acc["bar"].toInteger())
                .arg(acc["time"].toInteger()).arg(bar).arg(time);
        if (report["current"].toBool()) {
            const QJsonObject prev = monthOf(demo, report["prev"].toString());
            qint64 sameDays = 0;
            for (const QJsonValue &d : prev["byDay"].toArray())
                if (d["day"].toInteger() <= report["dayNow"].toInteger())
                    sameDays += d["revenue"].toInteger();
            if (report["before"]["revenue"].toInteger() != sameDays)
                return QStringLiteral("%1 compares with %2, its month's same days make %3").arg(month)
                    .arg(report["before"]["revenue"].toInteger()).arg(sameDays);
        }
    }
    return {};
}

// Reports › Деньги of this month and the last: what came in is the
// shifts' takings by channel as Месяц has them, and the totals are their
// rows.
QString moneyTabIsItsRows(DemoScope &demo)
{
    for (const QString &month : twoMonths()) {
        const QJsonObject money = call(*demo.api, "GET", "/api/reports/money?from=" + month + "-01&to=" + lastDayOf(month)).body.toObject();
        const QJsonObject m = monthOf(demo, month)["month"].toObject();
        for (const char *side : {"inc", "out"}) {
            qint64 all = 0, rows = 0;
            const QJsonObject channels = money[side].toObject();
            for (auto it = channels.begin(); it != channels.end(); ++it) {
                all += it.value().toInteger();
                // What the sections paid with money not the club's has no
                // row of its own, yet went out: «Итого» holds it.
                if (QStringList{"CASH", "BANK", "POS", "FREEDOM"}.contains(it.key()) || (QLatin1String(side) == "out" && it.key() == "OUTSIDE"))
                    rows += it.value().toInteger();
            }
            if (all != rows)
                return QStringLiteral("%1 %2: Итого %3, its rows %4").arg(month, side).arg(all).arg(rows);
        }
        for (const char *c : {"CASH", "BANK", "POS", "FREEDOM"})
            if (money["inc"][c].toInteger() != m[c].toInteger())
                return QStringLiteral("%1 %2 came in %3, Месяц %4").arg(month, c).arg(money["inc"][c].toInteger()).arg(m[c].toInteger());
    }
    return {};
}

// The director's takings of this month and the last are one figure in the
// money section's tile and «1С», the cash of them the drawers' as the
// shifts recorded it; the home's yesterday and the running shift's
// takings are on the tile as the home and the journal show them.
QString takingsOneFigure(DemoScope &demo)
{
    const QJsonObject home = call(*demo.api, "GET", "/api/home").body.toObject();
    for (int back = 0; back < 2; ++back) {
        const QString month = twoMonths()[back];
        const QJsonObject took = call(*demo.api, "GET", QStringLiteral("/api/orvobank/took?kind=owner&back=%1").arg(back)).body.toObject();
        const QJsonObject acc = call(*demo.api, "GET", "/api/acc?period=" + month).body["month"]["owner"].toObject();
        qint64 rows = 0, cash = 0, yesterday = 0;
        QList<qint64> todays;
        for (const QJsonValue &r : took["rows"].toArray()) {
            rows += r["amount"].toInteger();
            if (r["name"].toString() == QStringLiteral("Наличные из кассы")) {
                cash += r["amount"].toInteger();
                if (r["day"].toString() == home["recap"]["yesterday"]["date"].toString())
                    yesterday += r["amount"].toInteger();
            }
            if (r["day"].toString() == today())
                todays << r["amount"].toInteger();
        }
        if (rows != took["total"].toInteger() || rows != acc["self"].toInteger() || cash != acc["fromShifts"].toInteger())
            return QStringLiteral("%1: tile %2, its rows %3 (cash %4); «1С» %5 (cash %6)").arg(month).arg(took["total"].toInteger())
                .arg(rows).arg(cash).arg(acc["self"].toInteger()).arg(acc["fromShifts"].toInteger());
        if (home["recap"]["yesterday"]["date"].toString().startsWith(month) && yesterday != home["recap"]["yesterday"]["ownerTook"].toInteger())
            return QStringLiteral("yesterday's cash: home %1, the tile %2").arg(home["recap"]["yesterday"]["ownerTook"].toInteger()).arg(yesterday);
        if (back == 0 && home["shift"].isObject())
            for (const QJsonValue &e : home["news"]["owner"].toArray())
                if (QDateTime::fromString(e["at"].toString(), Qt::ISODateWithMs).addSecs(5 * 3600).toUTC().date().toString(Qt::ISODate) == today()
                    && !todays.removeOne(std::abs(e["amount"].toInteger())))
                    return QStringLiteral("«%1» on the home is not on the tile").arg(e["text"].toString());
    }
    return {};
}

// The guests the director treated are one list in the money section and
// Reports › «Угостил гостя», this month and the last, holding the treats
// of the running shift's journal.
QString treatsOneList(DemoScope &demo)
{
    for (int back = 0; back < 2; ++back) {
        const QString month = twoMonths()[back];
        const QJsonObject took = call(*demo.api, "GET", QStringLiteral("/api/orvobank/took?kind=treat&back=%1").arg(back)).body.toObject();
        const QJsonObject report =
            call(*demo.api, "GET", "/api/reports/period?kind=treat&from=" + month + "-01&to=" + lastDayOf(month)).body.toObject();
        QStringList section, reports;
        for (const QJsonValue &r : took["rows"].toArray())
            section << QStringLiteral("%1 %2 %3").arg(r["day"].toString(), r["guest"].toString()).arg(r["amount"].toInteger());
        for (const QJsonValue &r : report["rows"].toArray())
            reports << QStringLiteral("%1 %2 %3").arg(r["date"].toString(), r["guest"].toString()).arg(r["amount"].toInteger());
        std::sort(section.begin(), section.end());
        std::sort(reports.begin(), reports.end());
        if (section != reports || took["total"].toInteger() != report["total"].toInteger())
            return QStringLiteral("%1: money section %2, reports %3").arg(month, section.join(", "), reports.join(", "));
        if (back == 0)
            for (const QJsonValue &j : call(*demo.api, "GET", "/api/cash/journal").body["rows"].toArray())
                if (j["tag"].toString() == QLatin1String("treat") && !j["cancelled"].toBool()) {
                    bool found = false;
                    for (const QString &row : section)
                        found = found || j["text"].toString().contains(row.section(' ', 1, -2));
                    if (!found)
                        return QStringLiteral("the journal's «%1» is not among the treats").arg(j["text"].toString());
                }
    }
    return {};
}

// The monthly payments: the money section's tile is its own sheet (what it
// says was paid is the payments it lists, each row's paid part of them)
// and the payments page's dues; the payments page's month is its history
// of the month.
QString monthlyTileIsItsSheet(DemoScope &demo)
{
    const QJsonObject m = bank(*demo.api)["monthly"].toObject();
    qint64 pays = 0, rowsWant = 0, rowsPaid = 0;
    QHash<QString, qint64> byTitle;
    for (const QJsonValue &p : m["pays"].toArray()) {
        pays += p["amount"].toInteger();
        byTitle[p["title"].toString()] += p["amount"].toInteger();
    }
    QHash<QString, qint64> rowPaid;
    for (const QJsonValue &r : m["rows"].toArray()) {
        rowsWant += r["want"].toInteger();
        rowsPaid += r["paid"].toInteger();
        rowPaid[r["title"].toString()] += r["paid"].toInteger();
        if (r["done"].toBool() && r["paid"].toInteger() < r["want"].toInteger())
            return QStringLiteral("«%1» done with %2 of %3").arg(r["title"].toString()).arg(r["paid"].toInteger()).arg(r["want"].toInteger());
    }
    if (pays != m["paid"].toInteger() || rowsPaid != m["paid"].toInteger() || rowsWant != m["total"].toInteger()
        || m["left"].toInteger() != m["total"].toInteger() - m["paid"].toInteger())
        return QStringLiteral("tile paid %1 of %2, its payments %3, its rows %4 of %5").arg(m["paid"].toInteger())
            .arg(m["total"].toInteger()).arg(pays).arg(rowsPaid).arg(rowsWant);
    for (auto it = byTitle.cbegin(); it != byTitle.cend(); ++it)
        if (rowPaid.value(it.key()) != it.value())
            return QStringLiteral("«%1»: paid %2 on the sheet, its row %3").arg(it.key()).arg(it.value()).arg(rowPaid.value(it.key()));
    const QJsonObject page = call(*demo.api, "GET", "/api/payments").body.toObject();
    qint64 history = 0, count = 0;
    for (const QJsonValue &p : page["payments"].toArray())
        if (!p["cancelled"].isObject() && p["period"].toString() == today().left(7))
            history += p["amount"].toInteger(), ++count;
    if (page["stats"]["paidMonth"].toInteger() != history || page["stats"]["paidCount"].toInteger() != count)
        return QStringLiteral("payments page: the month %1 · %2, its history %3 · %4").arg(page["stats"]["paidMonth"].toInteger())
            .arg(page["stats"]["paidCount"].toInteger()).arg(history).arg(count);
    return {};
}

// A credit's bank debits (what the bank took by itself, as the credits page
// counts them) are lines of the paying wallet's history, each once.
QString creditDebitsInTheBooks(DemoScope &demo)
{
    const QJsonArray entries = bank(*demo.api)["entries"].toArray();
    qint64 debited = 0;
    for (const QJsonValue &c : call(*demo.api, "GET", "/api/credits").body["credits"].toArray()) {
        qint64 lines = 0, count = 0;
        for (const QJsonValue &v : entries) {
            if (v["what"].toString() != QStringLiteral("Списание банком · ") + c["name"].toString() || v["cancelled"].toBool())
                continue;
            if (v["wallet"].toString() != c["wallet"].toString())
                return QStringLiteral("«%1» debited %2, it pays from %3").arg(c["name"].toString(), v["wallet"].toString(), c["wallet"].toString());
            lines -= v["amount"].toInteger();
            ++count;
        }
        if (lines != c["auto"]["total"].toInteger() || count != c["auto"]["count"].toInteger())
            return QStringLiteral("«%1»: the credits page %2 in %3 debits, the books %4 in %5").arg(c["name"].toString())
                .arg(c["auto"]["total"].toInteger()).arg(c["auto"]["count"].toInteger()).arg(lines).arg(count);
        debited += lines;
    }
    return debited > 0 ? QString() : QStringLiteral("no bank debited a credit");
}

// «Зарплата поступила» tells each one of their own lines of the wage bills
// paid, under the shift's number and date as the reports give them.
QString wageNoticeIsTheirs(DemoScope &demo)
{
    QHash<qint64, QString> dayOf;
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    for (const QDate &month : {now.addMonths(-1), now})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month.toString("yyyy-MM")).body["shifts"].toArray())
            dayOf.insert(v["number"].toInteger(), QDate::fromString(v["date"].toString(), Qt::ISODate).toString("dd.MM"));
    QHash<qint64, QStringList> paid; // employee → what they were paid
    for (const QJsonValue &b : call(*demo.api, "GET", "/api/wages").body["paid"].toArray())
        for (const QJsonValue &l : b["list"].toArray())
            if (l["total"].toInteger() > 0)
                paid[l["employeeId"].toInteger()] << QStringLiteral("№%1, %2 %3").arg(b["number"].toInteger()).arg(dayOf.value(b["number"].toInteger())).arg(l["total"].toInteger());
    QString broken;
    int asked = 0;
    for (const qint64 who : {1, 3, 4, 5, 7, 8}) {
        demo.api->setToken(demo.backend.signIn(who));
        const Answer mine = call(*demo.api, "GET", "/api/wages/mine-paid");
        if (mine.status != 200)
            continue; // one who left signs in no more
        ++asked;
        QStringList told;
        for (const QJsonValue &w : mine.body["wages"].toArray())
            told << QStringLiteral("%1 %2").arg(w["shift"].toString()).arg(w["total"].toInteger());
        QStringList want = paid.value(who);
        told.sort();
        want.sort();
        if (told != want && broken.isEmpty())
            broken = QStringLiteral("employee %1 is told [%2], the wages paid [%3]").arg(who).arg(told.join("; "), want.join("; "));
    }
    demo.api->setToken(demo.backend.signIn(1));
    return broken.isEmpty() && (paid.isEmpty() || asked < 4) ? QStringLiteral("no wage paid, or only %1 asked").arg(asked) : broken;
}

// The home's news names the hall's broken PCs and its last round, as the
// hall page lists them.
// The hall's broken PCs (sorted) and its last round as the hall page
// lists them: one line each to compare.
QStringList hallFigures(const QJsonObject &hall)
{
    QStringList out;
    for (const QJsonValue &v : hall["issues"].toArray())
        out << QStringLiteral("ПК %1 %2").arg(v["pc"].toInteger()).arg(v["text"].toString());
    out.sort();
    const QJsonArray done = hall["round"]["done"].toArray();
    out << QStringLiteral("round %1 · %2 · %3").arg(done.isEmpty() ? QString() : done.last()["at"].toString(),
                                                   done.isEmpty() ? QString() : done.last()["by"].toString())
                                               .arg(hall["round"]["count"].toInteger());
    return out;
}

// The same lines of the home's news.
QStringList newsHallFigures(const QJsonObject &news)
{
    QStringList out;
    for (const QJsonValue &v : news["issues"].toArray())
        out << QStringLiteral("ПК %1 %2").arg(v["pc"].toInteger()).arg(v["text"].toString());
    out.sort();
    out << QStringLiteral("round %1 · %2 · %3").arg(news["rounds"]["last"]["at"].toString(), news["rounds"]["last"]["by"].toString())
               .arg(news["rounds"]["count"].toInteger());
    return out;
}

// While a shift runs the home's news names the hall's broken PCs and its
// last round, as the hall page lists them.
QString homeNewsIsTheHall(DemoScope &demo)
{
    const QJsonObject news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
    if (!news["open"].toBool())
        return {}; // the last close's: noShiftNewsIsTheLastClose
    const QStringList home = newsHallFigures(news), floor = hallFigures(call(*demo.api, "GET", "/api/hall").body.toObject());
    return home == floor ? QString()
                         : QStringLiteral("the home [%1], the hall [%2]").arg(home.join(", "), floor.join(", "));
}

// With no shift open the home's news is the last shift's own: the hall's
// broken PCs and round as its close recorded them at the desk, the money
// given back to guests as its report's journal lists it, and the old bills
// paid off in it as its report sums them.
QString noShiftNewsIsTheLastClose(DemoScope &demo)
{
    const QJsonObject news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
    if (news["open"].toBool())
        return {};
    const QJsonObject last = call(*demo.api, "GET", "/api/shift/current").body["lastClosed"].toObject();
    const qint64 number = last["number"].toInteger();
    const QStringList home = newsHallFigures(news), closed = newsHallFigures(last["hall"].toObject());
    if (!last["hall"].isObject() || home != closed)
        return QStringLiteral("№%1: the home [%2], its close [%3]").arg(number).arg(home.join(", "), closed.join(", "));
    const QJsonObject r = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body.toObject();
    qint64 refunds = 0, homeRefunds = 0, homeDebts = 0;
    for (const QJsonValue &op : r["ops"].toArray())
        if (op["label"].toString() == QStringLiteral("Возврат гостю") && !op["cancelled"].toBool())
            refunds += op["amount"].toInteger();
    for (const QJsonValue &v : news["refund"].toArray())
        homeRefunds += std::abs(v["amount"].toInteger());
    for (const QJsonValue &v : news["debt"].toArray())
        homeDebts += std::abs(v["amount"].toInteger());
    if (homeRefunds != refunds || homeDebts != r["summary"]["debtTotal"].toInteger())
        return QStringLiteral("№%1: the home's refunds %2 and debts paid %3; its report %4 and %5").arg(number)
            .arg(homeRefunds).arg(homeDebts).arg(refunds).arg(r["summary"]["debtTotal"].toInteger());
    return {};
}

// The tasks page's past shifts are the history's newest closed ones, in
// its order: each one's cashier (the director for one he ran himself) and
// its opening and close as its report gives them; a task skipped or done on
// one of them was marked while it ran.
QString tasksPastShiftsAreTheHistory(DemoScope &demo)
{
    const auto time = [](const QJsonValue &v) { return QDateTime::fromString(v.toString(), Qt::ISODateWithMs); };
    QList<qint64> closed;
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    for (const QDate &month : {now.addMonths(-1), now})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month.toString("yyyy-MM")).body["shifts"].toArray())
            if (!v["open"].toBool())
                closed << v["number"].toInteger();
    std::sort(closed.begin(), closed.end(), std::greater<>());
    QList<qint64> listed;
    QHash<qint64, QPair<QDateTime, QDateTime>> ran;
    const QJsonObject page = call(*demo.api, "GET", "/api/tasks").body.toObject();
    for (const QJsonValue &v : page["shifts"].toArray()) {
        if (v["open"].toBool())
            continue;
        const qint64 number = v["number"].toInteger();
        listed << number;
        const QJsonObject s = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body["shift"].toObject();
        ran.insert(number, {time(s["openedAt"]), time(s["closedAt"])});
        const QString cashier = s["cashier"].isString() ? s["cashier"].toString() : s["openedBy"].toString();
        if (v["cashier"].toString() != cashier || time(v["openedAt"]) != time(s["openedAt"]) || time(v["closedAt"]) != time(s["closedAt"])
            || !time(v["closedAt"]).isValid())
            return QStringLiteral("№%1: %2, %3 – %4 on the tasks page; %5, %6 – %7 in its report").arg(number)
                .arg(v["cashier"].toString(), v["openedAt"].toString(), v["closedAt"].toString(), cashier, s["openedAt"].toString(),
                     s["closedAt"].toString());
    }
    if (listed.isEmpty() || listed != closed.mid(0, listed.size())) {
        QStringList a, b;
        for (const qint64 n : listed)
            a << QString::number(n);
        for (const qint64 n : closed.mid(0, listed.size()))
            b << QString::number(n);
        return QStringLiteral("the tasks page's past shifts [%1], the history's newest closed [%2]").arg(a.join(", "), b.join(", "));
    }
    for (const QJsonValue &t : page["tasks"].toArray()) {
        QList<QPair<qint64, QJsonValue>> marks;
        for (const QJsonValue &k : t["skips"].toArray())
            marks << qMakePair(k["number"].toInteger(), k["at"]);
        if (t["doneShift"].isDouble())
            marks << qMakePair(t["doneShift"].toInteger(), t["doneAt"]);
        for (const auto &[number, at] : marks)
            if (ran.contains(number) && (time(at) < ran.value(number).first || time(at) > ran.value(number).second))
                return QStringLiteral("«%1» marked on №%2 at %3, which ran %4 – %5").arg(t["text"].toString()).arg(number)
                    .arg(at.toString(), ran.value(number).first.toString(Qt::ISODate), ran.value(number).second.toString(Qt::ISODate));
    }
    return {};
}

// A shift's report, the running one's and the past twelve days': the
// «Наличные» card is the cash taken less every out its note names, and the
// history's line of the running shift holds its bar as its report does.
QString shiftCashCards(DemoScope &demo)
{
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    QList<qint64> numbers;
    for (const QDate &month : {now.addMonths(-1), now})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month.toString("yyyy-MM")).body["shifts"].toArray()) {
            if (QDate::fromString(v["date"].toString(), Qt::ISODate) >= now.addDays(-12))
                numbers << v["number"].toInteger();
            if (v["open"].toBool()) {
                const qint64 bar = call(*demo.api, "GET", "/api/reports/shift").body["summary"]["barTotal"].toInteger();
                if (v["bar"].toInteger() != bar)
                    return QStringLiteral("the running shift №%1: bar %2 in the history, %3 in its report").arg(v["number"].toInteger())
                        .arg(v["bar"].toInteger()).arg(bar);
            }
        }
    for (const qint64 number : numbers) {
        const QJsonObject r = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body.toObject();
        const QJsonObject s = r["summary"].toObject();
        const qint64 want = s["byMethod"]["CASH"].toInteger() - s["expensesTotal"].toInteger() - s["wagesCash"].toInteger()
                            - s["ownerCash"].toInteger();
        if (r["cashNet"].toInteger() != want)
            return QStringLiteral("shift №%1: «Наличные» %2, its cash %3 less expenses %4, wages %5 and the director's %6")
                .arg(number).arg(r["cashNet"].toInteger()).arg(s["byMethod"]["CASH"].toInteger()).arg(s["expensesTotal"].toInteger())
                .arg(s["wagesCash"].toInteger()).arg(s["ownerCash"].toInteger());
    }
    return numbers.isEmpty() ? QStringLiteral("no shift in twelve days") : QString();
}

// Деньги «Сейчас»: the unpaid bills are the red zone's open ones, its sum
// and its guests.
QString moneyNowIsTheRedZone(DemoScope &demo)
{
    const QJsonObject red = call(*demo.api, "GET", "/api/reports/money?from=" + today() + "&to=" + today()).body["now"]["red"].toObject();
    qint64 left = 0;
    QSet<QString> guests;
    for (const QJsonValue &d : call(*demo.api, "GET", "/api/redzone").body["debts"].toArray())
        if (d["status"].toString() == QLatin1String("OPEN")) {
            left += d["left"].toInteger();
            guests.insert(d["group"].toString());
        }
    return red["total"].toInteger() == left && red["count"].toInteger() == guests.size() && left > 0
               ? QString()
               : QStringLiteral("«Сейчас» %1 · %2, the red zone %3 · %4").arg(red["total"].toInteger()).arg(red["count"].toInteger())
                     .arg(left).arg(guests.size());
}

// The last close is one moment at the cash desk and in its report, not
// ahead of the clock.
QString lastCloseAgrees(DemoScope &demo)
{
    const QJsonObject current = call(*demo.api, "GET", "/api/shift/current").body.toObject();
    const QJsonObject last = current["lastClosed"].toObject();
    if (last.isEmpty())
        return {};
    const QJsonObject report = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(last["number"].toInteger()))
                                   .body["shift"].toObject();
    const QDateTime desk = QDateTime::fromString(last["closedAt"].toString(), Qt::ISODateWithMs);
    const QDateTime reported = QDateTime::fromString(report["closedAt"].toString(), Qt::ISODateWithMs);
    if (!desk.isValid() || desk != reported || reported > demo::demoNow())
        return QStringLiteral("№%1 closed at %2 at the desk, %3 in its report")
            .arg(last["number"].toInteger()).arg(last["closedAt"].toString(), report["closedAt"].toString());
    return {};
}

// The running shift is one opening on every page: the cash desk's, the
// tasks page's, the home's, its report's and the technical page's time, the
// journal's one «Открыта смена» line of it at that time; and one day in the
// history, its report and the home's «Сегодня». No shift, none names one.
QString runningShiftOneOpening(DemoScope &demo)
{
    const auto time = [](const QJsonValue &v) { return QDateTime::fromString(v.toString(), Qt::ISODateWithMs); };
    const QJsonObject desk = call(*demo.api, "GET", "/api/shift/current").body["shift"].toObject();
    const QJsonObject home = call(*demo.api, "GET", "/api/home").body.toObject();
    const QJsonObject tech = call(*demo.api, "GET", "/api/tech").body.toObject();
    const QJsonObject report = call(*demo.api, "GET", "/api/reports/shift").body["shift"].toObject();
    QJsonObject tasks, listed;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/tasks").body["shifts"].toArray())
        if (v["open"].toBool())
            tasks = v.toObject();
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    for (const QDate &month : {now.addMonths(-1), now})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month.toString("yyyy-MM")).body["shifts"].toArray())
            if (v["open"].toBool()) {
                if (!listed.isEmpty())
                    return QStringLiteral("the history runs №%1 and №%2").arg(listed["number"].toInteger()).arg(v["number"].toInteger());
                listed = v.toObject();
            }
    if (desk.isEmpty())
        return tasks.isEmpty() && home["shift"].isNull() && listed.isEmpty() && !tech["state"]["shift"].isObject()
                   ? QString()
                   : QStringLiteral("no shift at the desk, yet the tasks page, the home, the history or the technical page runs one");
    const qint64 number = desk["number"].toInteger();
    const QDateTime opened = time(desk["openedAt"]);
    if (!opened.isValid() || opened > demo::demoNow())
        return QStringLiteral("№%1 opened at «%2» at the desk").arg(number).arg(desk["openedAt"].toString());
    const QList<std::tuple<const char *, qint64, QDateTime>> pages{
        {"the tasks page", tasks["number"].toInteger(), time(tasks["openedAt"])},
        {"the home", number, time(home["shift"]["openedAt"])},
        {"its report", report["number"].toInteger(), time(report["openedAt"])},
        {"the technical page", tech["state"]["shift"]["number"].toInteger(), time(tech["state"]["shift"]["openedAt"])},
    };
    for (const auto &[page, n, at] : pages)
        if (n != number || at != opened)
            return QStringLiteral("№%1 opened at %2 at the desk, №%3 at %4 on %5")
                .arg(number).arg(opened.toString(Qt::ISODate)).arg(n).arg(at.toString(Qt::ISODate), QString::fromUtf8(page));
    // The journal's lines of its opening: one, at that moment.
    QList<QDateTime> journal;
    for (const QJsonValue &v : tech["log"].toArray())
        if (v["text"].toString().startsWith(QStringLiteral("Открыта смена №%1 ").arg(number)))
            journal << time(v["at"]);
    if (journal != QList<QDateTime>{opened})
        return QStringLiteral("№%1 opened at %2; the technical journal has %3 line(s) of its opening, the first at %4")
            .arg(number).arg(opened.toString(Qt::ISODate)).arg(journal.size())
            .arg(journal.isEmpty() ? QString() : journal.first().toString(Qt::ISODate));
    // Its day is the books' and «1С»'s today, in the history and its
    // report alike: the day it opened on, or the evening's for a shift
    // opened before 08:00 in the night of a day begun the evening before.
    const QString books = bank(*demo.api)["today"].toString();
    const QDateTime club = opened.addSecs(5 * 3600);
    const bool itsDay = club.date().toString(Qt::ISODate) == books
                        || (club.time().hour() < 8 && club.date().addDays(-1).toString(Qt::ISODate) == books);
    const QString acc = call(*demo.api, "GET", "/api/acc?period=" + books.left(7)).body["today"]["date"].toString();
    if (!itsDay || listed["number"].toInteger() != number || listed["date"].toString() != books
        || report["date"].toString() != books || acc != books)
        return QStringLiteral("№%1 opened %2: №%3 of %4 in the history, of %5 in its report, the books' today %6, «1С»'s %7")
            .arg(number).arg(club.toString("dd.MM HH:mm")).arg(listed["number"].toInteger())
            .arg(listed["date"].toString(), report["date"].toString(), books, acc);
    return {};
}

// What a shift's journal says moved its drawer's cash in or out of the
// club's cash: the cash taken and corrections in; expenses, wages paid from
// the drawer, the director's cash (taken at the desk or withdrawn), cash
// refunds (the desk's, for the shift it runs or closed last) and what the
// close found short out. Collections and change put in only move cash
// between the drawer and «Отложенный нал».
qint64 drawerFlow(DemoScope &demo, qint64 number, const QJsonObject &desk)
{
    const QJsonObject r = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body.toObject();
    const QJsonObject s = r["summary"].toObject();
    qint64 flow = s["byMethod"]["CASH"].toInteger() - s["expensesTotal"].toInteger() - s["wagesCash"].toInteger()
                  - s["ownerCash"].toInteger() - s["withdrawals"].toInteger();
    for (const QJsonValue &op : r["ops"].toArray())
        if (!op["cancelled"].toBool() && op["label"].toString() == QStringLiteral("Корректировка"))
            flow += op["amount"].toInteger();
    if (!r["shift"]["open"].toBool())
        flow += r["shift"]["diff"].toInteger();
    const QJsonObject held = desk["shift"]["number"].toInteger() == number        ? desk
                             : desk["lastClosed"]["number"].toInteger() == number ? desk["lastClosed"].toObject()
                                                                                  : QJsonObject();
    // Refunds as the desk holds them, or as the report's journal lists them
    // for a shift the desk no longer holds (the sample's last one).
    qint64 refunds = held["summary"]["adjustments"]["refund"]["amount"].toInteger();
    if (refunds == 0)
        for (const QJsonValue &op : r["ops"].toArray())
            if (!op["cancelled"].toBool() && op["label"].toString() == QStringLiteral("Возврат гостю"))
                refunds += op["amount"].toInteger();
    return flow - refunds;
}

// What came into «Отложенный нал» or left it other than from or to a
// drawer: a transfer, a payment, an expense, a reconciliation.
bool putAsideOwn(const QJsonValue &entry)
{
    return entry["wallet"].toString() == QLatin1String("clubcash") && !entry["cancelled"].toBool() && !entry["inTransit"].toBool()
           && !QStringList{"collect", "cashin", "cashout"}.contains(entry["kind"].toString());
}

// The money section's cash tile and its sheet are the drawers' journals and
// the put-aside cash's own moves: today's figure is today's, and each past
// day of the books over the last twelve sums to that day's.
QString cashTileIsTheJournals(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    const QJsonObject cash = ob["flow"]["CASH"].toObject();
    const QJsonObject desk = call(*demo.api, "GET", "/api/shift/current").body.toObject();
    // Today is the books' business day: at night, the evening's.
    const QDate now = QDate::fromString(ob["today"].toString(), Qt::ISODate);
    const QDate first = std::max(planClubDay(ob["since"].toString()).addDays(1), now.addDays(-12));
    QMap<QDate, qint64> journals, sheet;
    for (const QDate &month : {now.addMonths(-1), now})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month.toString("yyyy-MM")).body["shifts"].toArray())
            if (const QDate d = QDate::fromString(v["date"].toString(), Qt::ISODate); d >= first)
                journals[d] += drawerFlow(demo, v["number"].toInteger(), desk);
    // After midnight the running day is still the evening's.
    for (const QJsonValue &e : ob["entries"].toArray())
        if (const QDate d = std::min(planClubDay(e["at"].toString()), now); putAsideOwn(e) && d >= first)
            journals[d] += e["amount"].toInteger();
    for (const QJsonValue &row : cash["rows"].toArray())
        sheet[row["what"].toString().endsWith(QStringLiteral(" · сегодня")) ? now : std::min(planClubDay(row["at"].toString()), now)]
            += row["amount"].toInteger();
    if (cash["today"].toInteger() != journals.value(now))
        return QStringLiteral("tile today %1 (in %2, out %3), today's journals %4")
            .arg(cash["today"].toInteger()).arg(cash["in"].toInteger()).arg(cash["out"].toInteger()).arg(journals.value(now));
    for (auto it = journals.cbegin(); it != journals.cend(); ++it)
        if (sheet.value(it.key()) != it.value())
            return QStringLiteral("%1: the cash sheet %2, the journals %3").arg(it.key().toString(Qt::ISODate)).arg(sheet.value(it.key())).arg(it.value());
    return journals.size() > 1 ? QString() : QStringLiteral("no past day of the books checked");
}

// A wallet's «сегодня» on its tile is its history's lines of the day the
// history heads «Сегодня»: one day rule for both, at night too.
QString walletTodayIsItsLines(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    const QString day = ob["today"].toString();
    for (const char *w : {"kaspi", "clubcash", "freedom"}) {
        const QJsonObject flow = ob["wallet"][QLatin1String(w)].toObject();
        if (flow.isEmpty())
            continue;
        qint64 lines = 0;
        for (const QJsonValue &v : ob["entries"].toArray())
            if (v["wallet"].toString() == QLatin1String(w) && !v["inTransit"].toBool() && v["day"].toString() == day)
                lines += v["amount"].toInteger();
        if (flow["today"].toInteger() != lines)
            return QStringLiteral("%1: tile today %2, the history's lines of %3 %4").arg(QLatin1String(w)).arg(flow["today"].toInteger()).arg(day).arg(lines);
        for (const QJsonValue &v : ob["entries"].toArray())
            if (v["day"].toString() > day)
                return QStringLiteral("«%1» at %2 dated %3, after the books' today %4")
                    .arg(v["what"].toString(), v["at"].toString(), v["day"].toString(), day);
    }
    return {};
}

// Деньги over this month: the totals of one kind of payment.
QHash<QString, qint64> moneyKinds(DemoScope &demo, const QString &from, const QString &to)
{
    QHash<QString, qint64> out;
    const QJsonObject what = call(*demo.api, "GET", "/api/reports/money?from=" + from + "&to=" + to).body["what"].toObject();
    for (const QString &kind : what.keys())
        for (const QJsonValue &v : what[kind].toObject())
            out[kind] += v.toInteger();
    return out;
}

// Деньги's purchases this month are the invoices page's paid this month,
// whatever they were paid from: a wallet, the drawer or both.
QString moneyPurchasesAreTheInvoicesPaid(DemoScope &demo)
{
    const QString month = today().left(7);
    const qint64 money = moneyKinds(demo, month + "-01", today()).value("invoices");
    qint64 page = 0;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray())
        if (v["status"].toString() == QLatin1String("PAID")
            && planClubDay(v["paid"]["at"].toString()).toString(Qt::ISODate).startsWith(month))
            page += v["amount"].toInteger();
    return money == page ? QString() : QStringLiteral("Деньги's purchases %1, the invoices paid this month %2").arg(money).arg(page);
}

// Деньги's monthly payments this month are the payments' history paid in
// those days, one-offs included.
QString moneyMonthlyIsThePaymentsPaid(DemoScope &demo)
{
    const QString month = today().left(7);
    const qint64 money = moneyKinds(demo, month + "-01", today()).value("monthly");
    qint64 history = 0;
    for (const QJsonValue &p : call(*demo.api, "GET", "/api/payments").body["payments"].toArray())
        if (!p["cancelled"].isObject() && p["date"].toString().startsWith(month) && p["date"].toString() <= today())
            history += p["amount"].toInteger();
    return money == history ? QString() : QStringLiteral("Деньги's monthly %1, the payments paid this month %2").arg(money).arg(history);
}

// A wage or an advance paid from the drawer, and an invoice paid from it,
// are «Зарплата» and purchases in every report, not the desk's expenses.
QString drawerPaymentsKeepTheirKind(DemoScope &demo)
{
    const QString month = today().left(7);
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/spend?period=" + month).body["rows"].toArray())
        if (v["kind"].toString() == QLatin1String("cashExp")
            && (v["what"].toString().startsWith(QStringLiteral("ЗП за смену")) || v["what"].toString().startsWith(QStringLiteral("Аванс"))
                || v["what"].toString().startsWith(QStringLiteral("Квитанция"))))
            return QStringLiteral("«%1» %2 on %3 is a desk's expense").arg(v["what"].toString()).arg(v["amount"].toInteger()).arg(v["date"].toString());
    return {};
}

// With no shift running, or by day, the home's yesterday is Деньги's
// «Вчера» (the calendar's yesterday): the same day and takings. A night
// shift still running keeps the evening's day on the home.
[[maybe_unused]] QString homeYesterdayIsTheMoneyTab(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    if (ob["shiftOpen"].toBool() && ob["today"].toString() != today())
        return {};
    const QString day = QDate::fromString(today(), Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    const QJsonObject recap = call(*demo.api, "GET", "/api/home").body["recap"]["yesterday"].toObject();
    qint64 money = 0;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/money?from=" + day + "&to=" + day).body["inc"].toObject())
        money += v.toInteger();
    return recap["date"].toString() == day && recap["income"].toInteger() == money
               ? QString()
               : QStringLiteral("the home's yesterday %1 %2, Деньги's «Вчера» %3 %4").arg(recap["date"].toString()).arg(recap["income"].toInteger()).arg(day).arg(money);
}

// The running shift in «1С»'s today is the desk's: С2 for a night shift,
// С1 for a day's.
QString accNamesTheRunningShift(DemoScope &demo)
{
    const QJsonObject desk = call(*demo.api, "GET", "/api/shift/current").body["shift"].toObject();
    if (desk.isEmpty() || !desk["open"].toBool(true))
        return {};
    const QString want = desk["kind"].toString() == QLatin1String("NIGHT") ? QStringLiteral("С2") : QStringLiteral("С1");
    const QString day = bank(*demo.api)["today"].toString();
    for (const QJsonValue &d : call(*demo.api, "GET", "/api/acc?period=" + day.left(7)).body["days"].toArray())
        if (d["date"].toString() == day)
            for (const QJsonValue &s : d["shifts"].toArray())
                if (!s["closed"].toBool() && s["name"].toString() != want)
                    return QStringLiteral("«1С» names the running %1 shift %2").arg(desk["kind"].toString(), s["name"].toString());
    return {};
}

// An invoice names the shift it was uploaded in: the shift ran then.
QString invoicesNameOpenShifts(DemoScope &demo)
{
    int checked = 0;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray()) {
        if (!v["shift"].isDouble())
            continue;
        const QJsonObject s = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(v["shift"].toInteger())).body["shift"].toObject();
        if (s.isEmpty())
            continue; // before the history
        ++checked;
        const QDateTime at = QDateTime::fromString(v["createdAt"].toString(), Qt::ISODate);
        const QDateTime opened = QDateTime::fromString(s["openedAt"].toString(), Qt::ISODate);
        const QDateTime closed = QDateTime::fromString(s["closedAt"].toString(), Qt::ISODate);
        if (at < opened || (!s["open"].toBool() && at > closed))
            return QStringLiteral("invoice №%1 uploaded %2 names shift №%3 of %4 – %5")
                .arg(v["id"].toInteger()).arg(v["createdAt"].toString()).arg(v["shift"].toInteger()).arg(s["openedAt"].toString(), s["closedAt"].toString());
    }
    return checked > 0 ? QString() : QStringLiteral("no invoice names a shift of the history");
}

// The history's shifts sell their own bar: no three in a row alike, and a
// past shift's bar is the goods its report lists.
QString barIsEachShifts(DemoScope &demo)
{
    const QDate now = QDate::fromString(today(), Qt::ISODate);
    QMap<qint64, qint64> bar; // number → bar
    for (const QDate &month : {now.addMonths(-1), now})
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + month.toString("yyyy-MM")).body["shifts"].toArray())
            bar.insert(v["number"].toInteger(), v["bar"].toInteger());
    int run = 0;
    qint64 before = -1;
    for (auto it = bar.cbegin(); it != bar.cend(); ++it) {
        run = it.value() == before ? run + 1 : 1;
        before = it.value();
        if (run >= 3 && it.value() > 0)
            return QStringLiteral("shifts №%1 to №%2 all sold ₸%3 at the bar").arg(it.key() - run + 1).arg(it.key()).arg(it.value());
    }
    int checked = 0;
    const QList<qint64> numbers = bar.keys();
    for (auto n = numbers.crbegin(); n != numbers.crend() && checked < 4; ++n) {
        const QJsonObject r = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(*n)).body.toObject();
        if (r["shift"]["open"].toBool())
            continue;
        ++checked;
        qint64 goods = 0;
        for (const QJsonValue &p : r["products"].toArray())
            goods += p["revenue"].toInteger();
        // The newest two may be the desk's own, closed with what it counted.
        if (r["summary"]["barTotal"].toInteger() != bar.value(*n) || (*n < bar.lastKey() - 1 && goods != bar.value(*n)))
            return QStringLiteral("shift №%1: the history's bar %2, its report %3, its goods %4").arg(*n).arg(bar.value(*n))
                .arg(r["summary"]["barTotal"].toInteger()).arg(goods);
    }
    return bar.size() >= 3 ? QString() : QStringLiteral("fewer than three shifts in the history");
}

// «1С»'s split of today gathers for the rent and the instalment by the
// dates the payments and credits pages give them.
QString accDuesAreThePages(DemoScope &demo)
{
    const QList<PlanDue> pages = duesOnPages(*demo.api);
    const QJsonArray lines = call(*demo.api, "GET", "/api/acc?period=" + today().left(7)).body["today"]["preview"]["lines"].toArray();
    int checked = 0;
    for (const QJsonValue &l : lines) {
        const QString title = l["title"].toString();
        if (title != QStringLiteral("Аренда") && title != QStringLiteral("Рассрочка на ПК"))
            continue;
        const QDate due = QDate::fromString(l["due"].toString(), Qt::ISODate);
        for (const PlanDue &d : pages) {
            if (!d.title.startsWith(title))
                continue;
            ++checked;
            if (due.day() != d.due.day() || (!d.paid && (due != d.due || l["overdue"].toBool() != d.overdue)))
                return QStringLiteral("«1С»: %1 due %2%3, its page %4%5")
                    .arg(title, due.toString(Qt::ISODate), l["overdue"].toBool() ? QStringLiteral(" overdue") : QString(),
                         d.due.toString(Qt::ISODate), d.overdue ? QStringLiteral(" overdue") : QString());
        }
    }
    return checked == 2 ? QString() : QStringLiteral("%1 of the rent and the instalment found on the pages").arg(checked);
}

// The sales card's «Сегодня» is the business day's takings and shifts, as
// the history lists them.
QString salesTodayIsTheDay(DemoScope &demo)
{
    const QString day = bank(*demo.api)["today"].toString();
    qint64 income = 0, shifts = 0;
    for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + day.left(7)).body["shifts"].toArray())
        if (v["date"].toString() == day)
            income += v["income"].toInteger(), ++shifts;
    const QJsonObject card = call(*demo.api, "GET", "/api/orvobank/sales?p=today").body.toObject();
    return card["total"].toInteger() == income && card["shifts"].toInteger() == shifts
               ? QString()
               : QStringLiteral("the sales card's today %1 · %2 shifts, the history's %3 %4 · %5")
                     .arg(card["total"].toInteger()).arg(card["shifts"].toInteger()).arg(day).arg(income).arg(shifts);
}

// Last month in Деньги and Месяц paid the monthly payments the payments
// page shows paid in it, those before the books began too; and Месяц's
// «still to pay» of it names each of its bills still overdue.
QString lastMonthPaidThePayments(DemoScope &demo)
{
    const QDate first = QDate::fromString(today(), Qt::ISODate).addMonths(-1);
    const QDate from(first.year(), first.month(), 1), to(first.year(), first.month(), first.daysInMonth());
    const QString month = from.toString("yyyy-MM");
    const QJsonObject page = call(*demo.api, "GET", "/api/payments").body.toObject();
    qint64 history = 0;
    for (const QJsonValue &p : page["payments"].toArray())
        if (!p["cancelled"].isObject() && p["date"].toString().startsWith(month))
            history += p["amount"].toInteger();
    const qint64 money = moneyKinds(demo, from.toString(Qt::ISODate), to.toString(Qt::ISODate)).value("monthly");
    if (money != history)
        return QStringLiteral("%1: Деньги's monthly %2, the payments paid in it %3").arg(month).arg(money).arg(history);
    const QJsonObject pnl = monthOf(demo, month);
    qint64 cats = 0;
    const QJsonObject byCat = pnl["month"]["cats"].toObject();
    for (auto it = byCat.begin(); it != byCat.end(); ++it)
        if (it.key() != QStringLiteral("Зарплата") && it.key() != QStringLiteral("Ремонт зала"))
            cats += it.value().toInteger();
    if (cats != history)
        return QStringLiteral("%1: Месяц's monthly payments %2, the payments paid in it %3").arg(month).arg(cats).arg(history);
    QStringList overdue, unpaid;
    for (const QJsonValue &r : page["reminders"].toArray())
        if (r["status"]["state"].toString() == QLatin1String("overdue") && r["status"]["period"].toString() == month)
            overdue << r["title"].toString();
    for (const QJsonValue &u : pnl["unpaid"].toArray())
        unpaid << u["title"].toString();
    overdue.sort();
    unpaid.sort();
    return overdue == unpaid ? QString()
                             : QStringLiteral("%1: Месяц still to pay [%2], overdue on the payments page [%3]").arg(month, unpaid.join(", "), overdue.join(", "));
}

// «Прямо сейчас» shows the running shift's newest payments by time, however
// the desk recorded them: each payment newer than the oldest it shows is
// there.
QString feedIsTheNewestTakes(DemoScope &demo)
{
    const QJsonObject feed = call(*demo.api, "GET", "/api/orvobank/feed").body.toObject();
    QList<Take> takes;
    for (const Take &t : demo.backend.store().takes())
        if (!t.cancelled && t.nonMoney.isEmpty() && !t.parts.isEmpty())
            takes << t;
    if (!feed["open"].toBool() || takes.isEmpty())
        return {};
    QStringList shown;
    QDateTime oldest;
    for (const QJsonValue &v : feed["list"].toArray()) {
        if (!v["method"].isString())
            continue; // the shift's cash operations name no way of paying
        shown << QStringLiteral("%1 %2 %3").arg(v["at"].toString(), v["what"].toString()).arg(v["amount"].toInteger());
        const QDateTime at = QDateTime::fromString(v["at"].toString(), Qt::ISODateWithMs);
        if (!oldest.isValid() || at < oldest)
            oldest = at;
    }
    if (shown.isEmpty())
        return QStringLiteral("the shift took %1 payments, «Прямо сейчас» shows none").arg(takes.size());
    for (const Take &t : takes) {
        if (QDateTime::fromString(t.at, Qt::ISODateWithMs) <= oldest)
            continue;
        for (const auto &[method, amount] : t.parts)
            if (!shown.contains(QStringLiteral("%1 %2 %3").arg(t.at, t.guest).arg(amount)))
                return QStringLiteral("%1 «%2» %3 %4 is newer than «Прямо сейчас»'s oldest, %5, but not there")
                    .arg(t.at, t.guest, method).arg(amount).arg(oldest.toString(Qt::ISODate));
    }
    return {};
}

// A collection waiting for the director's decision has left the drawer for
// no wallet yet: it is on its way to «Отложенный нал», so the cash tile and
// the club's total hold it.
QString waitingCollectionOnItsWay(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    qint64 waiting = 0, lines = 0;
    for (const QJsonValue &p : ob["pending"].toArray())
        if (p["kind"].toString() == QLatin1String("cashout") && p["what"].toString().startsWith(QStringLiteral("Инкассация")))
            waiting += p["amount"].toInteger();
    for (const QJsonValue &e : ob["entries"].toArray())
        if (e["wallet"].toString() == QLatin1String("clubcash") && e["inTransit"].toBool())
            lines += e["amount"].toInteger();
    const qint64 onWay = ob["balances"]["transit"]["clubcash"].toInteger();
    return onWay == lines + waiting ? QString()
                                    : QStringLiteral("on the way to the put-aside cash %1; its lines %2 and collections waiting %3")
                                          .arg(onWay).arg(lines).arg(waiting);
}

// Деньги «Сейчас» is the pages it sums up: the suppliers' debts are the
// invoices page's «Оплатить позже»; the open bills, what they owe and the
// guests' deposits are the bills page's.
QString moneyNowIsThePages(DemoScope &demo)
{
    const QJsonObject now = call(*demo.api, "GET", "/api/reports/money?from=" + today() + "&to=" + today()).body["now"].toObject();
    qint64 later = 0, laterCount = 0;
    for (const QJsonValue &i : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray())
        if (i["status"].toString() == QLatin1String("LATER")) {
            later += i["amount"].toInteger();
            ++laterCount;
        }
    if (now["later"]["total"].toInteger() != later || now["later"]["count"].toInteger() != laterCount)
        return QStringLiteral("suppliers: «Сейчас» %1 · %2, «Оплатить позже» %3 · %4")
            .arg(now["later"]["total"].toInteger()).arg(now["later"]["count"].toInteger()).arg(later).arg(laterCount);
    qint64 deposits = 0, due = 0, bills = 0;
    for (const QJsonValue &t : call(*demo.api, "GET", "/api/tabs").body["open"].toArray()) {
        const QString kind = t["kind"].toString();
        deposits += t["deposit"].toInteger();
        if (kind != QLatin1String("deposit") && kind != QLatin1String("white"))
            ++bills;
        if (kind != QLatin1String("white"))
            due += t["due"].toInteger();
    }
    if (now["deposits"].toInteger() != deposits)
        return QStringLiteral("deposits: «Сейчас» %1, the bills page %2").arg(now["deposits"].toInteger()).arg(deposits);
    if (now["tabs"]["total"].toInteger() != due || now["tabs"]["count"].toInteger() != bills)
        return QStringLiteral("open bills: «Сейчас» %1 · %2, «Открытые счета» %3 · %4")
            .arg(now["tabs"]["total"].toInteger()).arg(now["tabs"]["count"].toInteger()).arg(due).arg(bills);
    return {};
}

// Each refund the home names for the running shift is among Деньги's money
// out of its day and of its month, as «Возвраты гостям».
QString refundsInTheDay(DemoScope &demo)
{
    const QJsonObject news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
    if (!news["open"].toBool())
        return {};
    const QString day = bank(*demo.api)["today"].toString();
    for (const QString &from : {day, day.left(7) + "-01"}) {
        QStringList rows;
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/reports/period?kind=expense&from=" + from + "&to=" + day).body["rows"].toArray())
            if (r["kind"].toString() == QLatin1String("refund"))
                rows << QStringLiteral("%1 %2").arg(r["what"].toString()).arg(r["amount"].toInteger());
        for (const QJsonValue &n : news["refund"].toArray())
            if (!rows.removeOne(QStringLiteral("%1 %2").arg(n["text"].toString()).arg(std::abs(n["amount"].toInteger()))))
                return QStringLiteral("the home's refund «%1» %2 is not among the refunds from %3 to %4")
                    .arg(n["text"].toString()).arg(std::abs(n["amount"].toInteger())).arg(from, day);
    }
    return {};
}

// Every move of «Отложенный нал» of its own is a line of the cash tile's
// sheet, so in its in or out: the tile holds that wallet.
QString cashFlowHoldsThePutAside(DemoScope &demo)
{
    const QJsonObject ob = bank(*demo.api);
    QStringList rows;
    for (const QJsonValue &r : ob["flow"]["CASH"]["rows"].toArray())
        rows << QStringLiteral("%1 %2").arg(r["at"].toString()).arg(r["amount"].toInteger());
    for (const QJsonValue &e : ob["entries"].toArray())
        if (putAsideOwn(e) && !rows.removeOne(QStringLiteral("%1 %2").arg(e["at"].toString()).arg(e["amount"].toInteger())))
            return QStringLiteral("«%1» %2 at %3 of the put-aside cash is not on the cash sheet")
                .arg(e["what"].toString()).arg(e["amount"].toInteger()).arg(e["at"].toString());
    return {};
}

const QList<QPair<const char *, Invariant>> kRules{
    {"every wallet is its opening plus its moves", walletsAddUp},
    {"credits' debts equal in both sections", debtsAgree},
    {"director's transfers to himself on his tile", takingsInHistory},
    {"nothing dated ahead of the clock", nothingAhead},
    {"month revenue in the money section, the reports and «1С»", monthRevenueAgrees},
    {"yesterday on the home page and in the reports", yesterdayAgrees},
    {"halls and PCs one list", hallsOneList},
    {"each payment once in its day's report", paymentsOncePerDay},
    {"decisions waiting are the cash events of the shift or the one before", pendingAreTheShifts},
    {"a shift's number, kind and cashier alike in wages, reports and the close", shiftsNumberedAlike},
    {"the planner is the month's dues of the payments and credits pages", [](DemoScope &demo) { return planMatchesPages(*demo.api); }},
    {"a day's payments in the reports are the books' and nothing else", expensesAreTheBooks},
    {"what the sections paid since the books began is booked once", sectionsPaidIntoTheBooks},
    {"the purchases report is the invoices", purchasesAreInvoices},
    {"the pay summary and the analyst are the pages' dues", summaryIsTheDues},
    {"«Прямо сейчас» is the shift's journal", feedIsTheJournal},
    {"the safe amount keeps the pages' dues of the coming 35 days", safeKeepsTheDuesAhead},
    {"a past day's drawers one figure on every page", drawersAgree},
    {"the month's costs one figure in the reports, the month and «1С»", monthCostsAgree},
    {"the month's money out adds up by kind, channel and «Расходы»", moneyOutAddsUp},
    {"a closed day's takings and collections are its shifts' reports", shiftsIntoTheBooks},
    {"the all-time cash is the shifts' journals", cashAllIsTheJournals},
    {"the home's invoice card is the invoices page", homeInvoicesAreThePage},
    {"the home's refunds and director's takings are the shift's journal", homeNewsIsTheJournal},
    {"the monthly payments' tile is its sheet, the payments page its history", monthlyTileIsItsSheet},
    {"the sales card is Месяц, this month and the last", salesCardIsTheMonth},
    {"Месяц's channels, bar and time are the shifts', «1С»'s and По периодам's", monthsByChannelAgree},
    {"Деньги's totals are its rows and its income Месяц's", moneyTabIsItsRows},
    {"the director's takings one figure on the tile, «1С» and the home", takingsOneFigure},
    {"the director's treats one list in the money section and the reports", treatsOneList},
    {"a credit's bank debits are in its wallet's history", creditDebitsInTheBooks},
    {"the wage notice is one's own paid lines", wageNoticeIsTheirs},
    {"the home's broken PCs and round are the hall's", homeNewsIsTheHall},
    {"a shift's cash card and bar as its own figures", shiftCashCards},
    {"«Сейчас» unpaid bills are the red zone's", moneyNowIsTheRedZone},
    {"the last close one moment at the desk and in its report", lastCloseAgrees},
    {"the running shift one opening on every page", runningShiftOneOpening},
    {"the money section's cash tile is the drawers' journals, today and past days", cashTileIsTheJournals},
    {"with no shift open the home's news is the last shift's report", homeNewsIsTheLastShift},
    {"the tasks page's past shifts are the history's", tasksPastShiftsAreTheHistory},
    {"with no shift open the home's broken PCs, round, refunds and debts paid are the last close's", noShiftNewsIsTheLastClose},
    {"a wallet's today on its tile is its history's lines of that day", walletTodayIsItsLines},
    {"Деньги's monthly payments are the payments paid this month", moneyMonthlyIsThePaymentsPaid},
    {"Деньги's purchases are the invoices paid this month, from a wallet or the drawer", moneyPurchasesAreTheInvoicesPaid},
    {"wages, advances and invoices paid from the drawer keep their kind in the reports", drawerPaymentsKeepTheirKind},
    {"«1С» names the running shift as the desk does", accNamesTheRunningShift},
    {"an invoice names a shift that ran when it was uploaded", invoicesNameOpenShifts},
    {"the history's shifts each sell their own bar", barIsEachShifts},
    {"«1С»'s rent and instalment are due as their pages say", accDuesAreThePages},
    {"the sales card's today is the day's takings", salesTodayIsTheDay},
    {"last month's monthly payments and its bills still due are the payments page's", lastMonthPaidThePayments},
    {"«Прямо сейчас» is the shift's newest payments", feedIsTheNewestTakes},
    {"a collection waiting is on its way to the put-aside cash", waitingCollectionOnItsWay},
    {"«Сейчас» is the invoices and bills pages", moneyNowIsThePages},
    {"the running shift's refunds in Деньги's day and month", refundsInTheDay},
    {"the cash tile's sheet holds the put-aside cash's own moves", cashFlowHoldsThePutAside},
};

// One write of the director's day and what it moves in the books.
struct Step {
    const char *name;
    qint64 employee;
    QString path;
    QJsonObject body;
    QHash<QString, qint64> moves; // wallet → change; unnamed wallets stay
};

QJsonObject keyed(QJsonObject body, const char *key)
{
    body.insert("clientId", QString::fromLatin1(key));
    return body;
}

QList<Step> directorsDay(Api &api)
{
    const QJsonObject wages = call(api, "GET", "/api/wages").body.toObject();
    const QJsonObject bill = wages["bills"].toArray().first().toObject();
    const qint64 wage = bill["total"].toInteger();
    const QJsonValue reminder = call(api, "GET", "/api/payments").body["reminders"][0]["id"];
    QJsonObject overdue; // last month's bill still to pay
    for (const QJsonValue &r : call(api, "GET", "/api/payments").body["reminders"].toArray())
        if (r["status"]["state"].toString() == QLatin1String("overdue") && !r["status"]["period"].toString().startsWith(today().left(7))
            && overdue.isEmpty())
            overdue = r.toObject();
    const QString month = today().left(7);
    const QString receipt = QString::fromLatin1(QByteArray("receipt").toBase64());
    QJsonObject cashOut; // the drawer's cash the director decides about
    for (const QJsonValue &p : call(api, "GET", "/api/orvobank").body["pending"].toArray())
        if (p["kind"].toString() == QLatin1String("cashout") && cashOut.isEmpty())
            cashOut = p.toObject();
    return {
        {"an invoice paid from the put-aside cash", 1, "/api/invoices/304/pay",
         {{"from", "clubcash"}, {"later", true}}, {{"clubcash", -14700}}},
        {"an invoice split between Kaspi and the put-aside cash", 1, "/api/invoices/302/pay",
         {{"parts", QJsonArray{QJsonObject{{"from", "kaspi"}, {"amount", 30000}},
                               QJsonObject{{"from", "clubcash"}, {"amount", 6000}},
                               QJsonObject{{"from", "outside"}, {"amount", 200}}}},
          {"later", true}},
         {{"kaspi", -30000}, {"clubcash", -6000}}},
        {"a monthly payment by Kaspi and cash", 1, "/api/payments/pay",
         {{"reminderId", reminder}, {"period", month}, {"date", today()}, {"full", false},
          {"parts", QJsonArray{QJsonObject{{"way", "kaspi"}, {"amount", 25000}}, QJsonObject{{"way", "cash"}, {"amount", 5000}}}},
          {"files", QJsonArray{}}},
         {{"kaspi", -25000}, {"clubcash", -5000}}},
        {"last month's bill paid late by Kaspi", 1, "/api/payments/pay",
         {{"reminderId", overdue["id"]}, {"period", overdue["status"].toObject()["period"]}, {"date", today()}, {"full", true},
          {"parts", QJsonArray{QJsonObject{{"way", "kaspi"}, {"amount", overdue["usual"]}}}}, {"files", QJsonArray{receipt}}},
         {{"kaspi", -overdue["usual"].toInteger()}}},
        {"a shift's wages paid by Kaspi", 1, "/api/wages/pay",
         {{"shiftId", bill["shiftId"]}, {"method", "BANK"}, {"date", today()}, {"files", QJsonArray{receipt}}},
         {{"kaspi", -wage}}},
        {"an advance in cash, not from the drawer", 1, "/api/advances",
         keyed({{"employeeId", 4}, {"amount", 5000}, {"method", "CASH"}, {"note", ""}}, "ledger-advance"),
         {{"clubcash", -5000}}},
        {"a credit payment", 1, "/api/credits/1/pay", keyed({{"amount", 10000}, {"wallet", "kaspi"}}, "ledger-credit"),
         {{"kaspi", -10000}}},
        {"a credit received", 1, "/api/credits",
         keyed({{"name", "Кредит на ремонт"}, {"type", "monthly"}, {"total", 300000}, {"monthly", 30000}, {"note", ""},
                {"got", 250000}, {"gotWallet", "kaspi"}},
               "ledger-got"),
         {{"kaspi", 250000}}},
        {"a transfer between wallets", 1, "/api/orvobank/moves",
         keyed({{"kind", "transfer"}, {"amount", 20000}, {"from", "kaspi"}, {"to", "clubcash"}, {"note", ""}}, "ledger-move"),
         {{"kaspi", -20000}, {"clubcash", 20000}}},
        {"money put in an envelope moves no wallet", 1, "/api/orvobank/moves",
         keyed({{"kind", "env"}, {"env", "Аренда"}, {"amount", 10000}}, "ledger-env"), {}},
        {"the director's cash taken at the desk moves no wallet", 1, "/api/cash/adjust",
         keyed({{"type", "owner"}, {"treat", false}, {"kind", "cash"}, {"amount", 7000}, {"note", "на такси"}}, "ledger-desk-took"), {}},
        {"the director's takings by Kaspi", 1, "/api/reports/owner-outs",
         keyed({{"amount", 15000}, {"method", "BANK"}, {"note", "на бензин"}, {"date", today()}}, "ledger-took"),
         {{"kaspi", -15000}, {"personal", 15000}}},
        {"cash taken from the drawer put aside", 1, "/api/orvobank/moves",
         keyed({{"kind", "assign"}, {"key", cashOut["key"]}, {"to", "clubcash"}}, "ledger-assign"),
         {{"clubcash", cashOut["amount"].toInteger()}}},
    };
}

// For one run the demo's clock stands at a time of the club's day (the
// nearest such moment to now, so the sample stays about today).
class ClubTimeOfDay {
public:
    explicit ClubTimeOfDay(QTime at)
    {
        constexpr qint64 day = 24 * 3600 * 1000;
        const QDateTime club = QDateTime::currentDateTimeUtc().addSecs(5 * 3600);
        qint64 shift = club.msecsTo(QDateTime(club.date(), at, Qt::UTC));
        if (shift > day / 2)
            shift -= day;
        else if (shift < -day / 2)
            shift += day;
        demo::demoClockShiftMs() = shift;
    }
    // A moment of the club's calendar, days away (the sample moves with it).
    ClubTimeOfDay(QDate day, QTime at)
    {
        const QDateTime club = QDateTime::currentDateTimeUtc().addSecs(5 * 3600);
        demo::demoClockShiftMs() = club.msecsTo(QDateTime(day, at, Qt::UTC));
    }
    ~ClubTimeOfDay() { demo::demoClockShiftMs() = 0; }
    Q_DISABLE_COPY_MOVE(ClubTimeOfDay)
};

} // namespace

Q_DECLARE_METATYPE(Invariant)

class TestDemoLedger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // Long: the entries tst_demo_ledger_start_1 and _2 each take every
    // other rule (TILLORA_LEDGER_START), the plain run skips it.
    void atStart_data()
    {
        QTest::addColumn<Invariant>("rule");
        const int part = qEnvironmentVariableIntValue("TILLORA_LEDGER_START");
        for (qsizetype i = 0; i < kRules.size(); ++i)
            if (part <= 0 || i % 2 == part - 1)
                QTest::newRow(kRules.at(i).first) << kRules.at(i).second;
    }
    void atStart()
    {
        if (qEnvironmentVariableIsEmpty("TILLORA_LEDGER_START"))
            QSKIP("long: the tst_demo_ledger_start_* entries run it");
        QFETCH(Invariant, rule);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const QString broken = rule(demo);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    // The rules hold whatever the hour: the night shift's hours, the
    // club's midnight and the bank's morning debits among them. Long: the
    // test entries tst_demo_ledger_hours_0 … _11 run it, each over every
    // twelfth hour (TILLORA_LEDGER_HOURS), the plain run skips it.
    void atHour_data()
    {
        QTest::addColumn<QTime>("at");
        bool ok = false;
        const int part = qEnvironmentVariableIntValue("TILLORA_LEDGER_HOURS", &ok);
        QList<QTime> times;
        for (int h = ok ? part : 0; h < 24; h += ok ? 12 : 1)
            times << QTime(h, 20);
        if (!ok || part == 0)
            times << QTime(0, 2);
        if (!ok || part == 11)
            times << QTime(23, 58);
        std::sort(times.begin(), times.end());
        for (const QTime &t : times)
            QTest::newRow(qPrintable(t.toString("HH:mm"))) << t;
    }
    void atHour()
    {
        if (qEnvironmentVariableIsEmpty("TILLORA_LEDGER_HOURS"))
            QSKIP("the hours run in the tst_demo_ledger_hours_* entries");
        QFETCH(QTime, at);
        const ClubTimeOfDay clock(at);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QCOMPARE(demo::demoNow().addSecs(5 * 3600).time().hour(), at.hour());
        QStringList broken;
        for (const auto &[name, rule] : kRules)
            if (const QString b = rule(demo); !b.isEmpty())
                broken << QString::fromUtf8(name) + QStringLiteral(": ") + b;
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    // The moments the hours leave out: the month's last evening and the
    // next month's first morning, and a night before the day's first shift.
    // The desk pays a wage and an invoice from its drawer and the director
    // pays from Kaspi first, so the drawer's and the night's payments are
    // there to count. Long: a test entry a row (tst_demo_ledger_moment_*).
    void atMoment_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("withoutShift");
        const QDate now = QDateTime::currentDateTimeUtc().addSecs(5 * 3600).date();
        const QDate last(now.year(), now.month(), now.daysInMonth());
        QTest::newRow("the month's last evening") << last << QTime(23, 40) << false;
        QTest::newRow("the month's first morning") << last.addDays(1) << QTime(10, 0) << false;
        QTest::newRow("a night before the day's first shift") << now << QTime(2, 30) << true;
    }
    void atMoment()
    {
        if (qEnvironmentVariableIsEmpty("TILLORA_LEDGER_MOMENTS"))
            QSKIP("long: the tst_demo_ledger_moment_* entries run it, a row each");
        QFETCH(QDate, day);
        QFETCH(QTime, at);
        QFETCH(bool, withoutShift);
        const ClubTimeOfDay clock(day, at);
        DemoScope demo;
        if (withoutShift)
            demo.backend.startWithoutShift();
        QVERIFY(demo.signIn(1));
        QCOMPARE(demo::demoNow().addSecs(5 * 3600).date(), day);
        const Answer spent = call(*demo.api, "POST", "/api/orvobank/moves",
                                  {{"clientId", "ledger-moment-kaspi"}, {"kind", "expense"}, {"amount", 4500}, {"from", "kaspi"}, {"note", "лампы"}});
        QVERIFY2(spent.status == 200, qPrintable(spent.message));
        if (!withoutShift) {
            const QJsonObject bill = call(*demo.api, "GET", "/api/wages").body["bills"][0].toObject();
            const Answer wage = call(*demo.api, "POST", "/api/wages/pay", {{"shiftId", bill["shiftId"]}, {"method", "DRAWER"}});
            QVERIFY2(wage.status == 200, qPrintable(wage.message));
            QJsonObject invoice;
            for (const QJsonValue &v : call(*demo.api, "GET", "/api/invoices").body["invoices"].toArray())
                if (v["status"].toString() != QLatin1String("PAID") && v["status"].toString() != QLatin1String("CANCELLED")
                    && v["amount"].toInteger() > 2000 && invoice.isEmpty())
                    invoice = v.toObject();
            QVERIFY(!invoice.isEmpty());
            const qint64 amount = invoice["amount"].toInteger();
            const QString photo = QString::fromLatin1(QByteArray("photo").toBase64());
            demo.api->setToken(demo.backend.signIn(4));
            const Answer paid = call(*demo.api, "POST", QStringLiteral("/api/invoices/%1/cash").arg(invoice["id"].toInteger()),
                                     {{"cash", 2000}, {"kaspi", amount - 2000}, {"file", photo}, {"kaspiFile", photo}});
            QVERIFY2(paid.status == 200, qPrintable(paid.message));
            demo.api->setToken(demo.backend.signIn(1));
        }
        QStringList broken;
        for (const auto &[name, rule] : kRules)
            if (const QString b = rule(demo); !b.isEmpty())
                broken << QString::fromUtf8(name) + QStringLiteral(": ") + b;
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    // Each write moves its wallets once, a repeat of a keyed write moves
    // nothing more, and every rule still holds when the day is done (the
    // day is walked once: each rule names itself when it breaks).
    void afterTheDay()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        for (const Step &step : directorsDay(*demo.api)) {
            demo.api->setToken(demo.backend.signIn(step.employee));
            QHash<QString, qint64> want = balancesOf(bank(*demo.api));
            const int lines = bank(*demo.api)["entries"].toArray().size();
            const Answer a = call(*demo.api, "POST", step.path, step.body);
            QVERIFY2(a.status == 200, qPrintable(QStringLiteral("%1: %2 %3").arg(step.name).arg(a.status).arg(a.message)));
            if (step.body.contains("clientId"))
                QCOMPARE(call(*demo.api, "POST", step.path, step.body).status, 200);
            demo.api->setToken(demo.backend.signIn(1));
            for (auto it = step.moves.cbegin(); it != step.moves.cend(); ++it)
                want[it.key()] += it.value();
            const QJsonObject after = bank(*demo.api);
            QVERIFY2(balancesOf(after) == want, step.name);
            QVERIFY2(after["entries"].toArray().size() == lines + step.moves.size(), step.name);
        }
        // The cashier's end of the day: a guest's bill paid, the shift
        // closed. The drawer is no wallet of the books: they stay as they are.
        const QHash<QString, qint64> kept = balancesOf(bank(*demo.api));
        demo.api->setToken(demo.backend.signIn(4));
        const Answer paid = call(*demo.api, "POST", "/api/tabs/201/pay", {{"method", "CASH"}});
        QVERIFY2(paid.status == 200, qPrintable(paid.message));
        markShiftTodo(*demo.api);
        const qint64 counted = call(*demo.api, "GET", "/api/shift/current").body["summary"]["expectedCash"].toInteger();
        demo.api->setToken(demo.backend.signIn(1));
        const QJsonObject running = call(*demo.api, "GET", "/api/reports/shift").body.toObject();
        demo.api->setToken(demo.backend.signIn(4));
        const Answer closed = call(*demo.api, "POST", "/api/shift/close", {{"countedCash", counted}, {"wages", QJsonArray{}}});
        QVERIFY2(closed.status == 200, qPrintable(closed.message));
        demo.api->setToken(demo.backend.signIn(1));
        QCOMPARE(balancesOf(bank(*demo.api)), kept);
        // The shift just closed is today's in the reports, with what it took
        // and when it closed; no other shift takes its number.
        const qint64 number = closed.body["number"].toInteger();
        const QJsonObject report = call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body.toObject();
        QCOMPARE(report["income"].toInteger(), running["income"].toInteger());
        QCOMPARE(report["summary"]["barTotal"].toInteger(), running["summary"]["barTotal"].toInteger());
        QCOMPARE(report["shift"]["open"].toBool(), false);
        QCOMPARE(report["shift"]["countedCash"].toInteger(), counted);
        QVERIFY(QDateTime::fromString(report["shift"]["closedAt"].toString(), Qt::ISODateWithMs)
                <= demo::demoNow().addSecs(60));
        QCOMPARE(call(*demo.api, "GET", "/api/reports/shift").body["shift"]["number"].toInteger(), number);
        QList<qint64> numbers;
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + today().left(7)).body["shifts"].toArray()) {
            if (v["number"].toInteger() == number) {
                QCOMPARE(v["date"].toString(), today());
                QCOMPARE(v["income"].toInteger(), running["income"].toInteger());
            }
            numbers << v["number"].toInteger();
        }
        QVERIFY(numbers.contains(number));
        QCOMPARE(QSet<qint64>(numbers.begin(), numbers.end()).size(), numbers.size());
        for (const auto &[name, rule] : kRules) {
            const QString broken = rule(demo);
            QVERIFY2(broken.isEmpty(), qPrintable(QString::fromUtf8(name) + QStringLiteral(": ") + broken));
        }
    }

    // A shift's business day is the one it opened on, and a night's that
    // began the evening before: the sample's night shift, or one opened
    // after midnight on a day begun without one, keeps the evening's date
    // while it runs, after its close and for the next shift opened before
    // 08:00, and every rule holds meanwhile. By day nothing differs.
    void shiftKeepsItsDay_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("withoutShift");
        QTest::newRow("night, the sample shift") << QTime(2, 20) << false;
        QTest::newRow("night, a day begun without one") << QTime(2, 20) << true;
        QTest::newRow("day, the sample shift") << QTime(13, 20) << false;
    }
    void shiftKeepsItsDay()
    {
        if (qEnvironmentVariableIsEmpty("TILLORA_LEDGER_DAYS"))
            QSKIP("long: the tst_demo_ledger_day_* entries run it, a row each");
        QFETCH(QTime, at);
        QFETCH(bool, withoutShift);
        const ClubTimeOfDay clock(at);
        DemoScope demo;
        if (withoutShift)
            demo.backend.startWithoutShift();
        QVERIFY(demo.signIn(1));
        const auto rulesHold = [&demo](const char *when) {
            QStringList broken;
            for (const auto &[name, rule] : kRules)
                if (const QString b = rule(demo); !b.isEmpty())
                    broken << QString::fromUtf8(name) + QStringLiteral(": ") + b;
            return broken.isEmpty() ? QString() : QString::fromUtf8(when) + QStringLiteral(": ") + broken.join(QLatin1Char('\n'));
        };
        const auto dayOf = [&demo](qint64 number) {
            const QString month = today().left(7), before = QDate::fromString(today(), Qt::ISODate).addMonths(-1).toString("yyyy-MM");
            for (const QString &m : {month, before})
                for (const QJsonValue &v : call(*demo.api, "GET", "/api/reports/shifts?month=" + m).body["shifts"].toArray())
                    if (v["number"].toInteger() == number)
                        return v["date"].toString();
            return QString();
        };
        const QDate calendar = demo::demoNow().addSecs(5 * 3600).date();
        const QString day = (at.hour() < 8 ? calendar.addDays(-1) : calendar).toString(Qt::ISODate);
        demo.api->setToken(demo.backend.signIn(4));
        if (withoutShift) {
            const Answer opened = call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 20000}});
            QVERIFY2(opened.status == 200, qPrintable(opened.message));
        }
        const QJsonObject running = call(*demo.api, "GET", "/api/shift/current").body["shift"].toObject();
        const qint64 number = running["number"].toInteger();
        demo.api->setToken(demo.backend.signIn(1));
        QCOMPARE(dayOf(number), day);
        QString broken = rulesHold("running");
        QVERIFY2(broken.isEmpty(), qPrintable(broken));

        demo.api->setToken(demo.backend.signIn(4));
        markShiftTodo(*demo.api);
        const qint64 counted = call(*demo.api, "GET", "/api/shift/current").body["summary"]["expectedCash"].toInteger();
        const Answer closed = call(*demo.api, "POST", "/api/shift/close", {{"countedCash", counted}, {"wages", QJsonArray{}}});
        QVERIFY2(closed.status == 200, qPrintable(closed.message));
        demo.api->setToken(demo.backend.signIn(1));
        QCOMPARE(dayOf(number), day);
        QCOMPARE(bank(*demo.api)["today"].toString(), day);
        const qint64 closedIncome =
            call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body["income"].toInteger();
        broken = rulesHold("closed");
        QVERIFY2(broken.isEmpty(), qPrintable(broken));

        demo.api->setToken(demo.backend.signIn(4));
        const Answer next = call(*demo.api, "POST", "/api/shift/open", {{"openingCash", counted}});
        QVERIFY2(next.status == 200, qPrintable(next.message));
        const QJsonObject nextShift = call(*demo.api, "GET", "/api/shift/current").body["shift"].toObject();
        demo.api->setToken(demo.backend.signIn(1));
        QCOMPARE(dayOf(nextShift["number"].toInteger()), day);
        QCOMPARE(bank(*demo.api)["today"].toString(), day);
        // The shift closed keeps its day and its own figures beside it.
        QCOMPARE(dayOf(number), day);
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/reports/shift?number=%1").arg(number)).body["income"].toInteger(),
                 closedIncome);
        broken = rulesHold("the next one open");
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    // Cash the desk takes out of the drawer or puts in waits for the
    // director's decision; decided, it lands in the wallet he named, and a
    // cancel at the desk takes it off the list.
    void deskCashWaitsForTheDirector()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const auto op = [&demo](qint64 employee, const char *type, qint64 amount, const char *reason) {
            demo.api->setToken(demo.backend.signIn(employee));
            const Answer a = call(*demo.api, "POST", "/api/cash/ops",
                                  {{"clientId", QStringLiteral("ledger-wait-%1").arg(type)}, {"type", type}, {"amount", amount}, {"reason", reason}});
            demo.api->setToken(demo.backend.signIn(1));
            return a.body.toObject();
        };
        const auto waiting = [&demo](const QJsonObject &made, const char *kind) {
            for (const QJsonValue &p : bank(*demo.api)["pending"].toArray())
                if (p["kind"].toString() == QLatin1String(kind) && p["amount"].toInteger() == made["amount"].toInteger()
                    && p["at"].toString() == made["at"].toString())
                    return p.toObject();
            return QJsonObject();
        };
        const QJsonObject collected = op(1, "COLLECTION", 5000, "");
        const QJsonObject put = op(4, "DEPOSIT", 4000, "Размен из сейфа");
        const QJsonObject expense = op(4, "EXPENSE", 2000, "Лампочки");
        const QJsonObject out = waiting(collected, "cashout");
        QVERIFY(!out.isEmpty());
        QVERIFY(!waiting(put, "cashin").isEmpty());
        QVERIFY(waiting(expense, "cashout").isEmpty());

        const qint64 before = balancesOf(bank(*demo.api)).value("clubcash");
        const Answer decided = call(*demo.api, "POST", "/api/orvobank/moves",
                                    {{"clientId", "ledger-wait-assign"}, {"kind", "assign"}, {"key", out["key"]}, {"to", "clubcash"}});
        QVERIFY2(decided.status == 200, qPrintable(decided.message));
        QCOMPARE(balancesOf(bank(*demo.api)).value("clubcash"), before + 5000);
        QVERIFY(waiting(collected, "cashout").isEmpty());

        demo.api->setToken(demo.backend.signIn(4));
        const Answer cancelled = call(*demo.api, "POST", QStringLiteral("/api/cash/ops/%1/cancel").arg(put["id"].toInteger()), {{"reason", "ошиблись"}});
        QVERIFY2(cancelled.status == 200, qPrintable(cancelled.message));
        demo.api->setToken(demo.backend.signIn(1));
        QVERIFY(waiting(put, "cashin").isEmpty());
        for (const auto &[name, rule] : kRules) {
            const QString broken = rule(demo);
            QVERIFY2(broken.isEmpty(), qPrintable(QString::fromUtf8(name) + QStringLiteral(": ") + broken));
        }
    }

    // A collection the desk records waits for the director, yet the club's
    // money holds it all along: on its way to «Отложенный нал», then in it
    // once decided. Деньги's day lists the decided collection and the
    // desk's refund beside it.
    void waitingCollectionStaysCounted()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const auto total = [&demo] {
            const QJsonObject b = bank(*demo.api)["balances"].toObject();
            return b["cash"].toInteger() + b["clubcash"].toInteger() + b["transit"]["clubcash"].toInteger()
                   + b["kaspi"].toInteger() + b["freedom"].toInteger();
        };
        demo.api->setToken(demo.backend.signIn(4));
        const Answer refund = call(*demo.api, "POST", "/api/cash/adjust",
                                   {{"clientId", "ledger-waits-refund"}, {"type", "refund"}, {"amount", 1200}, {"part", "time"},
                                    {"note", "ПК не запустился"}});
        QVERIFY2(refund.status == 200, qPrintable(refund.message));
        demo.api->setToken(demo.backend.signIn(1));
        const qint64 before = total();
        const qint64 onWay = bank(*demo.api)["balances"]["transit"]["clubcash"].toInteger();
        const Answer made = call(*demo.api, "POST", "/api/cash/ops",
                                 {{"clientId", "ledger-waits-collect"}, {"type", "COLLECTION"}, {"amount", 10000}, {"reason", ""}});
        QVERIFY2(made.status == 200, qPrintable(made.message));
        QCOMPARE(total(), before);
        QCOMPARE(bank(*demo.api)["balances"]["transit"]["clubcash"].toInteger(), onWay + 10000);
        QString key;
        for (const QJsonValue &p : bank(*demo.api)["pending"].toArray())
            if (p["amount"].toInteger() == 10000 && p["at"].toString() == made.body["at"].toString())
                key = p["key"].toString();
        QVERIFY(!key.isEmpty());
        const Answer decided = call(*demo.api, "POST", "/api/orvobank/moves",
                                    {{"clientId", "ledger-waits-assign"}, {"kind", "assign"}, {"key", key}, {"to", "clubcash"}});
        QVERIFY2(decided.status == 200, qPrintable(decided.message));
        QCOMPARE(total(), before);
        QCOMPARE(bank(*demo.api)["balances"]["transit"]["clubcash"].toInteger(), onWay);
        const QString day = bank(*demo.api)["today"].toString();
        QStringList rows;
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/reports/period?kind=expense&from=" + day + "&to=" + day).body["rows"].toArray())
            rows << QStringLiteral("%1 %2").arg(r["kind"].toString()).arg(r["amount"].toInteger());
        QVERIFY2(rows.contains("collection 10000"), qPrintable(rows.join("; ")));
        QVERIFY2(rows.contains("refund 1200"), qPrintable(rows.join("; ")));
        for (const auto &[name, rule] : kRules) {
            const QString broken = rule(demo);
            QVERIFY2(broken.isEmpty(), qPrintable(QString::fromUtf8(name) + QStringLiteral(": ") + broken));
        }
    }

    // «Начать учёт заново» sets the wallets afresh; the month's payments,
    // wages, purchases and the director's takings stay in every report,
    // between the restart and the start and after, and the rules of the
    // reports hold over the old books kept in the journal.
    void restartKeepsTheMonth()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const QString month = today().left(7);
        const auto figures = [&demo, &month] {
            const QJsonObject acc = call(*demo.api, "GET", "/api/acc?period=" + month).body["month"].toObject();
            const QJsonObject m = call(*demo.api, "GET", "/api/reports/month?period=" + month).body["month"].toObject();
            return QJsonObject{
                {"Деньги", call(*demo.api, "GET", "/api/reports/money?from=" + month + "-01&to=" + today()).body["what"]},
                {"«1С» расходы", acc["expenses"]},
                {"«1С» на себя", acc["owner"]},
                {"Месяц", QJsonObject{{"fixed", m["fixed"]}, {"cats", m["cats"]}, {"barCost", m["barCost"]}, {"desk", m["shiftExpenses"]}}},
                {"На себя", call(*demo.api, "GET", "/api/orvobank/took?kind=owner").body["total"]},
            };
        };
        const QJsonObject before = figures();
        QVERIFY(before["«1С» расходы"].toArray().size() > 2);
        const Answer reset = call(*demo.api, "POST", "/api/orvobank/reset", {{"confirm", "заново"}});
        QVERIFY2(reset.status == 200, qPrintable(reset.message));
        QVERIFY(!bank(*demo.api)["started"].toBool());
        QCOMPARE(figures(), before);
        const QJsonObject typed{{"kaspi", 100000}, {"clubcash", 40000}, {"personal", 0}, {"freedom", 0}, {"bed", 0}};
        const Answer started = call(*demo.api, "POST", "/api/orvobank/start", {{"clientId", "ledger-restart"}, {"balances", typed}});
        QVERIFY2(started.status == 200, qPrintable(started.message));
        const QJsonObject ob = bank(*demo.api);
        QVERIFY(ob["started"].toBool());
        QCOMPARE(ob["balances"]["kaspi"].toInteger(), 100000);
        QCOMPARE(ob["balances"]["clubcash"].toInteger(), 40000);
        QCOMPARE(figures(), before);
        // The rules of the reports over the books, the old ones with the new
        // (those that look for past days in the new books alone, which hold
        // none yet, aside).
        static const QList<QByteArray> reports{"every wallet is its opening plus its moves",
                                               "director's transfers to himself on his tile",
                                               "each payment once in its day's report",
                                               "a day's payments in the reports are the books' and nothing else",
                                               "the month's costs one figure in the reports, the month and «1С»",
                                               "the month's money out adds up by kind, channel and «Расходы»",
                                               "Деньги's totals are its rows and its income Месяц's",
                                               "the director's takings one figure on the tile, «1С» and the home",
                                               "a collection waiting is on its way to the put-aside cash",
                                               "«Сейчас» is the invoices and bills pages",
                                               "the running shift's refunds in Деньги's day and month"};
        QStringList broken;
        for (const auto &[name, rule] : kRules) {
            if (!reports.contains(QByteArray(name)))
                continue;
            if (const QString b = rule(demo); !b.isEmpty())
                broken << QString::fromUtf8(name) + QStringLiteral(": ") + b;
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    // The cash tile holds «Отложенный нал»: what moves that wallet of its
    // own moves the tile's in and out as it moves the other wallet's.
    void putAsideMovesCountInCash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<qint64>("out");
        QTest::addColumn<QString>("other"); // the other wallet and its side
        const auto move = [](const char *from, const char *to) {
            return QJsonObject{{"clientId", "ledger-putaside"}, {"kind", "transfer"}, {"amount", 10000}, {"from", from}, {"to", to}, {"note", ""}};
        };
        QTest::newRow("a transfer to Kaspi ИП") << "/api/orvobank/moves" << move("clubcash", "kaspi") << qint64(0) << qint64(10000) << "kaspi in";
        QTest::newRow("a transfer from Kaspi ИП") << "/api/orvobank/moves" << move("kaspi", "clubcash") << qint64(10000) << qint64(0) << "kaspi out";
        QTest::newRow("an expense") << "/api/orvobank/moves"
                                    << QJsonObject{{"clientId", "ledger-putaside"}, {"kind", "expense"}, {"amount", 3000}, {"from", "clubcash"}, {"note", "вода"}}
                                    << qint64(0) << qint64(3000) << "";
        QTest::newRow("an invoice paid") << "/api/invoices/304/pay" << QJsonObject{{"from", "clubcash"}, {"later", true}} << qint64(0)
                                         << qint64(14700) << "";
    }
    void putAsideMovesCountInCash()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(qint64, in);
        QFETCH(qint64, out);
        QFETCH(QString, other);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const QJsonObject before = bank(*demo.api);
        const Answer a = call(*demo.api, "POST", path, body);
        QVERIFY2(a.status == 200, qPrintable(a.message));
        const QJsonObject after = bank(*demo.api);
        const auto moved = [&](const char *key) {
            return after["flow"]["CASH"][key].toInteger() - before["flow"]["CASH"][key].toInteger();
        };
        QCOMPARE(moved("in"), in);
        QCOMPARE(moved("out"), out);
        QCOMPARE(moved("today"), in - out);
        if (!other.isEmpty()) {
            const QString wallet = other.section(' ', 0, 0), side = other.section(' ', 1);
            QCOMPARE(after["wallet"][wallet][side].toInteger() - before["wallet"][wallet][side].toInteger(), qint64(10000));
        }
        QCOMPARE(after["balances"]["clubcash"].toInteger() - before["balances"]["clubcash"].toInteger(), in - out);
        for (const Invariant rule : std::initializer_list<Invariant>{cashTileIsTheJournals, cashFlowHoldsThePutAside}) {
            const QString broken = rule(demo);
            QVERIFY2(broken.isEmpty(), qPrintable(broken));
        }
    }

    // A shift opened on a day begun without one holds nothing from before
    // it: no payments or Langame differences, its to-do unmarked, nothing
    // of it on the home's news.
    void freshShiftStartsEmpty()
    {
        DemoScope demo;
        demo.backend.startWithoutShift();
        QVERIFY(demo.signIn(4));
        const Answer opened = call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 20000}});
        QVERIFY2(opened.status == 200, qPrintable(opened.message));
        const QJsonObject history = call(*demo.api, "GET", "/api/cash/history").body.toObject();
        QCOMPARE(history["rows"].toArray().size(), 0);
        QCOMPARE(history["tiles"]["nonMoney"].toInteger(), 0);
        const QJsonObject recon = call(*demo.api, "GET", "/api/recon").body.toObject();
        QCOMPARE(recon["diff"].toInteger(), 0);
        for (const char *side : {"lg", "orvo"})
            QCOMPARE(recon[side]["total"].toInteger(), 0);
        QCOMPARE(recon["lg"]["CASH"].toInteger(), 0);
        for (const QJsonValue &row : recon["rows"].toArray())
            QVERIFY2(row["items"].toArray().isEmpty(), qPrintable(row["title"].toString()));
        for (const char *method : {"CASH", "BANK"}) {
            const QJsonObject m = call(*demo.api, "GET", QStringLiteral("/api/cash/method?m=%1").arg(method)).body.toObject();
            QVERIFY2(m["rows"].toArray().isEmpty() && m["credit"].toArray().isEmpty() && m["total"].toInteger() == 0, method);
        }
        const QJsonArray todo = call(*demo.api, "GET", "/api/todo").body["items"].toArray();
        QVERIFY(!todo.isEmpty());
        for (const QJsonValue &row : todo)
            QVERIFY2(row["state"].toString() == QLatin1String("open"), qPrintable(row["text"].toString()));
        demo.api->setToken(demo.backend.signIn(1));
        const QJsonObject news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
        QVERIFY(news["open"].toBool());
        for (const char *list : {"coll", "exp", "owner", "debt"})
            QVERIFY2(news[list].toArray().isEmpty(), list);
        // Nor does the money section wait on the sample shift's cash events.
        QCOMPARE(bank(*demo.api)["pending"].toArray().size(), 0);
    }

    // A day begun without a shift: the home's news is the last closed
    // shift's own, which spent from its drawer, gave a guest money back and
    // took an old bill; the hall as it left it, whatever breaks after. A
    // shift opened shows the hall's own; closed, what the hall was then.
    void noShiftNewsIsTheLastShift()
    {
        const auto holds = [](DemoScope &demo) {
            QStringList broken;
            // The rules of the home and the tasks page.
            for (const auto &[name, rule] : kRules) {
                const QByteArray named(name);
                if (!named.contains("home") && !named.contains("tasks page"))
                    continue;
                if (const QString b = rule(demo); !b.isEmpty())
                    broken << QString::fromUtf8(name) + QStringLiteral(": ") + b;
            }
            return broken.join(QLatin1Char('\n'));
        };
        const auto breakPc = [](DemoScope &demo, int pc, const char *text) {
            const Answer a = call(*demo.api, "POST", "/api/hall/issues", {{"pc", pc}, {"text", QString::fromUtf8(text)}, {"off", false}});
            return a.status == 200 ? QString() : a.message;
        };
        DemoScope demo;
        demo.backend.startWithoutShift();
        QVERIFY(demo.signIn(1));
        const QStringList atStart = hallFigures(call(*demo.api, "GET", "/api/hall").body.toObject());
        QJsonObject news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
        QVERIFY(!news["open"].toBool());
        QVERIFY(!news["exp"].toArray().isEmpty());
        QCOMPARE(news["refund"].toArray().size(), 1);
        QCOMPARE(news["debt"].toArray().size(), 1);
        QCOMPARE(newsHallFigures(news), atStart);
        QString broken = holds(demo);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        // A PC breaks before anyone opens a shift: the last shift never saw it.
        QVERIFY2(breakPc(demo, 3, "не включается").isEmpty(), "a PC broken");
        QCOMPARE(newsHallFigures(call(*demo.api, "GET", "/api/home").body["news"].toObject()), atStart);
        QVERIFY(hallFigures(call(*demo.api, "GET", "/api/hall").body.toObject()) != atStart);

        // A shift runs: the hall's own, a round and a breakdown as they come.
        demo.api->setToken(demo.backend.signIn(4));
        const Answer opened = call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 20000}});
        QVERIFY2(opened.status == 200, qPrintable(opened.message));
        const Answer round = call(*demo.api, "POST", "/api/hall/rounds", {{"clientId", "ledger-round"}, {"items", QJsonArray{}}});
        QVERIFY2(round.status == 200, qPrintable(round.message));
        QVERIFY2(breakPc(demo, 7, "залипает пробел").isEmpty(), "a PC broken on the shift");
        const Answer refund = call(*demo.api, "POST", "/api/cash/adjust",
                                   {{"clientId", "ledger-refund"}, {"type", "refund"}, {"part", "time"}, {"amount", 700},
                                    {"note", "не запустилась игра"}, {"guest", "Аян"}});
        QVERIFY2(refund.status == 200, qPrintable(refund.message));
        demo.api->setToken(demo.backend.signIn(1));
        news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
        QVERIFY(news["open"].toBool());
        broken = holds(demo);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));

        // Closed: the hall as it was then, whatever breaks after.
        demo.api->setToken(demo.backend.signIn(4));
        markShiftTodo(*demo.api);
        const qint64 counted = call(*demo.api, "GET", "/api/shift/current").body["summary"]["expectedCash"].toInteger();
        const QStringList atClose = hallFigures(call(*demo.api, "GET", "/api/hall").body.toObject());
        const Answer closed = call(*demo.api, "POST", "/api/shift/close", {{"countedCash", counted}, {"wages", QJsonArray{}}});
        QVERIFY2(closed.status == 200, qPrintable(closed.message));
        demo.api->setToken(demo.backend.signIn(1));
        QVERIFY2(breakPc(demo, 9, "нет звука").isEmpty(), "a PC broken after the close");
        news = call(*demo.api, "GET", "/api/home").body["news"].toObject();
        QVERIFY(!news["open"].toBool());
        QCOMPARE(newsHallFigures(news), atClose);
        QVERIFY(atClose.contains(QStringLiteral("ПК 7 залипает пробел")));
        QCOMPARE(news["refund"].toArray().size(), 1);
        QCOMPARE(news["refund"][0]["amount"].toInteger(), 700);
        broken = holds(demo);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        // The tasks page's newest past shift is the one just closed.
        const QJsonObject first = call(*demo.api, "GET", "/api/tasks").body["shifts"][0].toObject();
        QCOMPARE(first["number"].toInteger(), closed.body["number"].toInteger());
        QVERIFY(!first["open"].toBool());
        QVERIFY(!first["todo"].toArray().isEmpty());
    }

    // The money section's cash tile moves with the drawers' cash that came
    // into the club or left it, by exactly that: not with what only moves
    // between the drawer and «Отложенный нал» (a collection, change from
    // the safe), both of which are in its cash.
    void cashTileMoves_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<qint64>("in"); // besides what the desk took in cash
        QTest::addColumn<qint64>("out");
        const auto op = [](const char *type, qint64 amount, const char *reason) {
            return QJsonObject{{"clientId", QStringLiteral("ledger-tile-%1").arg(type)}, {"type", type}, {"amount", amount}, {"reason", reason}};
        };
        QTest::newRow("an expense from the drawer") << qint64(4) << "/api/cash/ops" << op("EXPENSE", 2000, "Лампочки") << qint64(0) << qint64(2000);
        QTest::newRow("a guest's bill paid in cash") << qint64(4) << "/api/tabs/201/pay" << QJsonObject{{"method", "CASH"}} << qint64(0) << qint64(0);
        QTest::newRow("a collection into the put-aside cash") << qint64(1) << "/api/cash/ops" << op("COLLECTION", 5000, "") << qint64(0) << qint64(0);
        QTest::newRow("change put in from the safe") << qint64(4) << "/api/cash/ops" << op("DEPOSIT", 4000, "Размен из сейфа") << qint64(0) << qint64(0);
        QTest::newRow("the director's cash taken at the desk")
            << qint64(1) << "/api/cash/adjust"
            << QJsonObject{{"clientId", "ledger-tile-owner"}, {"type", "owner"}, {"treat", false}, {"kind", "cash"}, {"amount", 3000}, {"note", "на бензин"}}
            << qint64(0) << qint64(3000);
        QTest::newRow("a withdrawal from the drawer") << qint64(1) << "/api/cash/ops" << op("WITHDRAWAL", 1500, "Взял директор") << qint64(0) << qint64(1500);
        QTest::newRow("a cash refund to a guest")
            << qint64(4) << "/api/cash/adjust"
            << QJsonObject{{"clientId", "ledger-tile-refund"}, {"type", "refund"}, {"amount", 1200}, {"part", "time"}, {"note", "ПК не запустился"}}
            << qint64(0) << qint64(1200);
        QTest::newRow("a correction of the drawer") << qint64(1) << "/api/cash/ops" << op("CORRECTION", 700, "Пересчитали") << qint64(700) << qint64(0);
    }
    void cashTileMoves()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(qint64, in);
        QFETCH(qint64, out);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const auto deskCash = [&demo] {
            return call(*demo.api, "GET", "/api/shift/current").body["summary"]["byMethod"]["CASH"].toInteger();
        };
        const QJsonObject before = bank(*demo.api)["flow"]["CASH"].toObject();
        const qint64 took = deskCash();
        demo.api->setToken(demo.backend.signIn(employee));
        const Answer a = call(*demo.api, "POST", path, body);
        QVERIFY2(a.status == 200, qPrintable(a.message));
        demo.api->setToken(demo.backend.signIn(1));
        const QJsonObject after = bank(*demo.api)["flow"]["CASH"].toObject();
        in += deskCash() - took;
        QVERIFY2(!path.contains("/tabs/") || in > 0, "the bill took no cash at the desk");
        QCOMPARE(after["in"].toInteger() - before["in"].toInteger(), in);
        QCOMPARE(after["out"].toInteger() - before["out"].toInteger(), out);
        QCOMPARE(after["today"].toInteger() - before["today"].toInteger(), in - out);
        const QString broken = cashTileIsTheJournals(demo);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    // «Зарплата поступила» tells of each payment after the last one seen,
    // whatever shift it pays: an older shift paid after a newer one too.
    void wageNoticeFollowsThePayments()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QMap<qint64, QJsonObject> bills; // number → bill to pay
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/wages").body["bills"].toArray())
            bills.insert(v["number"].toInteger(), v.toObject());
        QVERIFY(bills.size() >= 2);
        const QJsonObject older = bills.first(), newer = bills.last();
        qint64 who = 0;
        for (const QJsonValue &a : older["list"].toArray())
            for (const QJsonValue &c : newer["list"].toArray())
                if (a["employeeId"] == c["employeeId"] && a["total"].toInteger() > 0 && c["total"].toInteger() > 0 && who == 0
                    && demo.backend.signIn(a["employeeId"].toInteger()).size() > 0)
                    who = a["employeeId"].toInteger();
        QVERIFY2(who > 0, "no one worked both shifts");
        const auto newest = [&demo, who] {
            demo.api->setToken(demo.backend.signIn(who));
            qint64 top = 0;
            for (const QJsonValue &w : call(*demo.api, "GET", "/api/wages/mine-paid").body["wages"].toArray())
                top = std::max(top, w["id"].toInteger());
            demo.api->setToken(demo.backend.signIn(1));
            return top;
        };
        const auto pay = [&demo](const QJsonObject &bill) {
            return call(*demo.api, "POST", "/api/wages/pay",
                        {{"shiftId", bill["shiftId"]}, {"method", "BANK"}, {"date", today()},
                         {"files", QJsonArray{QString::fromLatin1(QByteArray("receipt").toBase64())}}});
        };
        const qint64 before = newest();
        const Answer first = pay(newer);
        QVERIFY2(first.status == 200, qPrintable(first.message));
        const qint64 seen = newest();
        QVERIFY(seen > before);
        const Answer second = pay(older);
        QVERIFY2(second.status == 200, qPrintable(second.message));
        QVERIFY2(newest() > seen, "the older shift's wage is no news after the newer one's");
        const QString broken = wageNoticeIsTheirs(demo);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    // A part payment of a bill is booked in the shift's journal as what it
    // is, not as a guest's deposit; a deposit stays one.
    void partPaymentIsNoDeposit()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        QString tab;
        for (const QJsonValue &t : call(*demo.api, "GET", "/api/tabs").body["open"].toArray())
            if (t["kind"].toString().isEmpty() && tab.isEmpty())
                tab = t["id"].isString() ? t["id"].toString() : QString::number(t["id"].toInteger());
        QVERIFY(!tab.isEmpty());
        const auto labelOf = [&demo](qint64 amount) {
            for (const QJsonValue &row : call(*demo.api, "GET", "/api/cash/journal").body["rows"].toArray())
                if (row["amount"].toInteger() == amount)
                    return row["label"].toString();
            return QString();
        };
        for (const auto &[amount, part] : {std::pair{qint64(1300), true}, std::pair{qint64(1700), false}}) {
            const Answer a = call(*demo.api, "POST", QStringLiteral("/api/tabs/%1/deposit").arg(tab),
                                  {{"clientId", QStringLiteral("ledger-part-%1").arg(amount)}, {"amount", amount}, {"method", "CASH"}, {"part", part}});
            QVERIFY2(a.status == 200, qPrintable(a.message));
        }
        QCOMPARE(labelOf(1700), QStringLiteral("Депозит гостя"));
        QVERIFY(!labelOf(1300).isEmpty());
        QVERIFY2(!labelOf(1300).contains(QStringLiteral("Депозит")), qPrintable(labelOf(1300)));
    }

    // A payment taken back gives its wallet the money back.
    void cancelGivesBack()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const qint64 before = bank(*demo.api)["balances"]["kaspi"].toInteger();
        const Answer paid = call(*demo.api, "POST", "/api/credits/1/pay",
                                 {{"clientId", "ledger-back"}, {"amount", 7000}, {"wallet", "kaspi"}});
        QCOMPARE(paid.status, 200);
        QCOMPARE(bank(*demo.api)["balances"]["kaspi"].toInteger(), before - 7000);
        qint64 id = 0;
        for (const QJsonValue &c : call(*demo.api, "GET", "/api/credits").body["credits"].toArray())
            if (c["id"].toInteger() == 1)
                for (const QJsonValue &p : c["payments"].toArray())
                    id = std::max(id, p["id"].toInteger());
        QVERIFY(id > 0);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/credits/1/payments/%1/cancel").arg(id), {{"reason", "ошибка"}}).status,
                 200);
        QCOMPARE(bank(*demo.api)["balances"]["kaspi"].toInteger(), before);
        // Another section's payment is not cancelled from the money section.
        QString ref;
        for (const QJsonValue &v : bank(*demo.api)["entries"].toArray())
            if (v["kind"].toString() == QLatin1String("payment") && ref.isEmpty())
                ref = v["ref"].toString();
        if (!ref.isEmpty())
            QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves/" + ref + "/cancel", {{"reason", "не то"}}).status, 404);
    }

    // A monthly payment made in full by two ways, one of them taken back:
    // the month is open again for what was taken back, on the payments page
    // and on the money section's tile.
    void cancelLeavesTheRestDue()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QJsonObject bill;
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
            if (r["status"]["period"].toString() == today().left(7) && r["status"]["state"].toString() != QLatin1String("paid")
                && r["partial"]["sum"].toInteger() == 0 && r["usual"].toInteger() > 10000 && bill.isEmpty())
                bill = r.toObject();
        QVERIFY(!bill.isEmpty());
        const qint64 amount = bill["usual"].toInteger();
        const Answer paid = call(*demo.api, "POST", "/api/payments/pay",
                                 {{"reminderId", bill["id"]}, {"period", today().left(7)}, {"date", today()}, {"full", true},
                                  {"parts", QJsonArray{QJsonObject{{"way", "kaspi"}, {"amount", amount - 10000}},
                                                       QJsonObject{{"way", "cash"}, {"amount", 10000}}}},
                                  {"files", QJsonArray{QString::fromLatin1(QByteArray("receipt").toBase64())}}});
        QVERIFY2(paid.status == 200, qPrintable(paid.message));
        qint64 cashPart = 0;
        for (const QJsonValue &p : call(*demo.api, "GET", "/api/payments").body["payments"].toArray())
            if (p["reminderId"] == bill["id"] && p["amount"].toInteger() == 10000 && p["method"].toString() == QLatin1String("CASH")
                && !p["cancelled"].isObject())
                cashPart = p["id"].toInteger();
        QVERIFY(cashPart > 0);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/payments/%1/cancel").arg(cashPart), {{"reason", "ошибка"}}).status, 200);
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
            if (r["id"] == bill["id"]) {
                QVERIFY(r["status"]["state"].toString() != QLatin1String("paid"));
                QCOMPARE(r["status"]["period"].toString(), today().left(7));
                QCOMPARE(r["partial"]["sum"].toInteger(), amount - 10000);
            }
        bool row = false;
        for (const QJsonValue &r : bank(*demo.api)["monthly"]["rows"].toArray())
            if (r["title"] == bill["title"]) {
                row = true;
                QCOMPARE(r["want"].toInteger() - r["paid"].toInteger(), 10000);
                QVERIFY(!r["done"].toBool());
            }
        QVERIFY(row);
        const QString broken = monthlyTileIsItsSheet(demo);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    // What a back end must refuse, and that a refusal moves nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        const auto transfer = [](QJsonValue amount) {
            return QJsonObject{{"kind", "transfer"}, {"amount", amount}, {"from", "kaspi"}, {"to", "personal"}, {"note", ""}};
        };
        QTest::newRow("a transfer of more than the wallet holds") << "/api/orvobank/moves" << transfer(123456789012.0) << 400;
        QTest::newRow("a twenty-digit amount") << "/api/orvobank/moves" << transfer(12345678901234567890.0) << 400;
        QTest::newRow("an expense past the wallet")
            << "/api/orvobank/moves"
            << QJsonObject{{"kind", "expense"}, {"amount", 900000000.0}, {"from", "bed"}, {"note", "машина"}} << 400;
        QTest::newRow("a credit payment from no wallet")
            << "/api/credits/1/pay" << QJsonObject{{"amount", 1}, {"wallet", "nowhere"}} << 400;
        QTest::newRow("an invoice paid from a wallet short of it")
            << "/api/invoices/301/pay" << QJsonObject{{"from", "bed"}, {"later", true}} << 400;
        QTest::newRow("an owner's takings past the limit")
            << "/api/reports/owner-outs"
            << QJsonObject{{"amount", 1e15}, {"method", "BANK"}, {"note", "на бензин"}, {"date", today()}} << 400;
        QTest::newRow("a reconciliation past the limit")
            << "/api/orvobank/moves" << QJsonObject{{"kind", "reconcile"}, {"wallet", "kaspi"}, {"actual", 1e13}} << 400;
    }
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        if (path.contains("301")) {
            // Spend the money under the bed first, so the invoice is more than it holds.
            const qint64 has = bank(*demo.api)["balances"]["bed"].toInteger();
            QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves",
                          {{"kind", "expense"}, {"amount", has - 1000}, {"from", "bed"}, {"note", "ремонт"}})
                         .status,
                     200);
        }
        const QJsonObject before = bank(*demo.api);
        const Answer a = call(*demo.api, "POST", path, body);
        QCOMPARE(a.status, status);
        QVERIFY(!a.message.isEmpty());
        const QJsonObject after = bank(*demo.api);
        QCOMPARE(balancesOf(after), balancesOf(before));
        QCOMPARE(after["entries"].toArray().size(), before["entries"].toArray().size());
    }
};

QTEST_MAIN(TestDemoLedger)
#include "tst_demo_ledger.moc"
