// The director's home of the sample club: the day at a glance (GET
// /api/home) read from the same shift state as the cash desk, so the home's
// shift card and news agree with the cash dashboard (the supplier invoices
// are purchasing's routes, the monthly payments the payments routes') and
// the running shift's to-do count (wages and advances are the wages routes').

#include <QDateTime>

#include <cmath>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// The club's wall clock: UTC + 5 h.
QDateTime clubNow() { return demo::demoNow().addSecs(5 * 3600); }

QString weekday(const QDate &d)
{
    static const char *names[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
    return S(names[d.dayOfWeek() - 1]);
}


// The last shifts, oldest first: four days of a day and a night shift each
// (yesterday's two last), their takings and cashiers. A day's takings are
// the bookkeeping's, split as the reports split them (the day shift 45 %),
// so the home, the reports and the shift history name one figure.
QJsonObject recap(DemoBackend &b)
{
    QJsonArray shifts;
    const QDate today = demoBusinessToday(b);
    for (int back = 4; back >= 1; --back) {
        const QDate d = today.addDays(-back);
        const qint64 income = demoDayIncome(d);
        for (const auto &[kind, total] : {QPair<const char *, qint64>{"DAY", income * 45 / 100},
                                          QPair<const char *, qint64>{"NIGHT", income - income * 45 / 100}}) {
            QJsonObject s{{QStringLiteral("total"), total},
                          {QStringLiteral("kind"), QLatin1String(kind)},
                          {QStringLiteral("date"), d.toString(Qt::ISODate)}};
            if (back == 1)
                s.insert(QStringLiteral("yesterday"), true);
            shifts.append(s);
        }
    }
    // Usual: the week before yesterday.
    qint64 week = 0;
    for (int back = 2; back <= 8; ++back)
        week += demoDayIncome(today.addDays(-back));
    const qint64 usual = week / 7;
    const QDate yesterday = today.addDays(-1);
    const qint64 income = demoDayIncome(yesterday);
    const QJsonObject day{
        {QStringLiteral("wd"), weekday(yesterday)},
        {QStringLiteral("date"), yesterday.toString(Qt::ISODate)},
        {QStringLiteral("income"), income},
        {QStringLiteral("usual"), usual},
        {QStringLiteral("vsUsualPct"), std::llround(double(income - usual) * 100.0 / double(usual))},
        {QStringLiteral("ownerTook"), demoDayOwnerTook(b, yesterday)},
        {QStringLiteral("expenses"), demoDayExpenses(b, yesterday)},
    };
    return {{QStringLiteral("yesterday"), day}, {QStringLiteral("shifts"), shifts}};
}

QJsonArray recent(DemoBackend &b)
{
    const QDate today = demoBusinessToday(b);
    QJsonArray out;
    // The last four, newest first as the chips read left to right: the
    // reports' night shifts are Ержан's, the day shifts Алия's.
    for (int back = 1; back <= 2; ++back)
        for (const char *kind : {"NIGHT", "DAY"})
            out.append(QJsonObject{{QStringLiteral("kind"), QLatin1String(kind)},
                                   {QStringLiteral("date"), today.addDays(-back).toString(Qt::ISODate)},
                                   {QStringLiteral("cashier"), qstrcmp(kind, "DAY") == 0 ? S("Алия Нурланова") : S("Ержан Абенов")}});
    return out;
}

} // namespace

QJsonArray demoDebtsPaid(DemoBackend &b)
{
    QJsonArray debt;
    for (const Take &t : b.store().takes())
        if (t.kind == Take::Debt && !t.cancelled)
            debt.append(QJsonObject{{QStringLiteral("amount"), t.amount()}, {QStringLiteral("at"), t.at},
                                    {QStringLiteral("by"), t.by}, {QStringLiteral("guest"), t.guest}});
    return debt;
}

QJsonObject demoHallNews(DemoBackend &b)
{
    const QJsonObject hall = b.state().value(QStringLiteral("hall")).toObject();
    QJsonArray issues;
    for (const QJsonValue &v : hall.value(QStringLiteral("issues")).toArray())
        issues.append(QJsonObject{{QStringLiteral("pc"), v.toObject().value(QStringLiteral("pc"))},
                                  {QStringLiteral("text"), v.toObject().value(QStringLiteral("text"))}});
    const QJsonObject round = hall.value(QStringLiteral("round")).toObject();
    const QJsonArray done = round.value(QStringLiteral("done")).toArray();
    QJsonObject rounds{{QStringLiteral("count"), round.value(QStringLiteral("count")).toInteger()}};
    if (!done.isEmpty())
        rounds.insert(QStringLiteral("last"), QJsonObject{{QStringLiteral("at"), done.last().toObject().value(QStringLiteral("at"))},
                                                          {QStringLiteral("by"), done.last().toObject().value(QStringLiteral("by"))}});
    return {{QStringLiteral("issues"), issues}, {QStringLiteral("rounds"), rounds}};
}

void demoKeepLastShift(DemoBackend &b)
{
    QJsonObject st = b.store().shiftState();
    QJsonObject last = st.value(QStringLiteral("lastClosed")).toObject();
    if (last.isEmpty() || last.contains(QStringLiteral("hall")))
        return;
    last.insert(QStringLiteral("hall"), demoHallNews(b));
    st.insert(QStringLiteral("lastClosed"), last);
    b.store().setShiftState(st);
    // A guest given money back for a PC that hung, and an old bill paid
    // off, early in that shift.
    const qint64 number = last.value(QStringLiteral("number")).toInteger();
    for (const DemoPastShift &s : demoClosedShifts(b)) {
        if (s.number != number)
            continue;
        const QDateTime opened = timeOf(s.openedAt);
        const QString by = s.cashier.isEmpty() ? S("Айдар Сеитов") : s.cashier;
        const auto at = [&opened](int minutes) { return opened.addSecs(minutes * 60).toString(Qt::ISODate); };
        const QJsonObject refund{{QStringLiteral("id"), QStringLiteral("past-%1-refund").arg(number)},
                                 {QStringLiteral("type"), QStringLiteral("refund")},
                                 {QStringLiteral("kind"), QStringLiteral("cash")},
                                 {QStringLiteral("amount"), 1500},
                                 {QStringLiteral("at"), at(45)},
                                 {QStringLiteral("by"), by},
                                 {QStringLiteral("guest"), S("Данияр")},
                                 {QStringLiteral("text"), S("Возврат гостю ₸ 1 500 — Данияр")},
                                 {QStringLiteral("note"), S("ПК 12 завис, вернули за неотыгранный час")},
                                 {QStringLiteral("cancelled"), false}};
        const QJsonObject debt{{QStringLiteral("amount"), 3000},
                               {QStringLiteral("at"), at(30)},
                               {QStringLiteral("by"), by},
                               {QStringLiteral("guest"), S("Руслан")}};
        QJsonObject records = b.state().value(QStringLiteral("shiftRecords")).toObject();
        records.insert(QString::number(number), QJsonObject{{QStringLiteral("adjustments"), QJsonArray{refund}},
                                                            {QStringLiteral("debt"), QJsonArray{debt}}});
        b.state().insert(QStringLiteral("shiftRecords"), records);
    }
}

namespace {

// The shift's events as the home lists them, from the cash desk's records;
// with no shift open, the last closed one's as its report's journal holds
// them.
QJsonObject news(DemoBackend &b)
{
    const QJsonObject st = b.store().shiftState();
    const auto shift = b.store().shift();
    const bool open = shift.has_value();
    const QJsonObject last = st.value(QStringLiteral("lastClosed")).toObject();
    const qint64 number = last.value(QStringLiteral("number")).toInteger();
    const QJsonArray ops = open ? st.value(QStringLiteral("ops")).toArray() : demoShiftOps(b, number);
    QJsonArray coll, exp, owner;
    for (const QJsonValue &v : ops) {
        const QJsonObject op = v.toObject();
        if (op.value(QStringLiteral("cancelled")).toBool())
            continue;
        // A past shift's journal names its operations by their labels only.
        QString type = op.value(QStringLiteral("type")).toString();
        if (type.isEmpty()) {
            const QString label = op.value(QStringLiteral("label")).toString();
            type = label == S("Инкассация") ? QStringLiteral("COLLECTION")
                   : label == S("Изъятие")  ? QStringLiteral("WITHDRAWAL")
                   : label == S("Расход")   ? QStringLiteral("EXPENSE")
                                             : QString();
        }
        QJsonObject e{{QStringLiteral("amount"), op.value(QStringLiteral("amount"))},
                      {QStringLiteral("at"), op.value(QStringLiteral("at"))},
                      {QStringLiteral("by"), op.value(QStringLiteral("by"))}};
        if (op.value(QStringLiteral("reason")).isString())
            e.insert(QStringLiteral("reason"), op.value(QStringLiteral("reason")));
        if (type == QLatin1String("COLLECTION") || type == QLatin1String("WITHDRAWAL")) {
            e.insert(QStringLiteral("type"), type);
            coll.append(e);
        } else if (type == QLatin1String("EXPENSE")) {
            exp.append(e);
        }
    }
    // What the director took for himself (a treat for a guest is no take)
    // and the money given back to guests from the drawer.
    QJsonArray refund;
    const QJsonObject own = open || last.contains(QStringLiteral("adjustments")) ? last : demoShiftRecords(b, number);
    const QJsonArray adjustments = (open ? st : own).value(QStringLiteral("adjustments")).toArray();
    for (const QJsonValue &v : adjustments) {
        const QJsonObject a = v.toObject();
        if (a.value(QStringLiteral("cancelled")).toBool())
            continue;
        const QString type = a.value(QStringLiteral("type")).toString();
        const QJsonObject e{{QStringLiteral("amount"), a.value(QStringLiteral("amount"))},
                            {QStringLiteral("at"), a.value(QStringLiteral("at"))},
                            {QStringLiteral("by"), a.value(QStringLiteral("by"))},
                            {QStringLiteral("guest"), a.value(QStringLiteral("guest"))},
                            {QStringLiteral("text"), a.value(QStringLiteral("text"))}};
        if (type == QLatin1String("owner") && !a.value(QStringLiteral("treat")).toBool())
            owner.append(e);
        else if (type == QLatin1String("refund") && a.value(QStringLiteral("kind")).toString() != QLatin1String("bonus"))
            refund.append(e);
    }
    // The debts paid: the same records as the summary's debtTotal (a closed
    // shift keeps its own).
    const QJsonArray debt = open ? demoDebtsPaid(b) : own.value(QStringLiteral("debt")).toArray();
    // The hall's broken PCs and rounds: the hall's own while a shift runs,
    // else what the last one's close saw.
    const QJsonObject hall = open || !last.value(QStringLiteral("hall")).isObject() ? demoHallNews(b)
                                                                                    : last.value(QStringLiteral("hall")).toObject();
    const QJsonObject round = b.state().value(QStringLiteral("hall")).toObject().value(QStringLiteral("round")).toObject();
    return {
        {QStringLiteral("open"), open},
        {QStringLiteral("openedAt"), open ? QJsonValue(shift->openedAt) : last.value(QStringLiteral("closedAt"))},
        {QStringLiteral("coll"), coll},
        {QStringLiteral("exp"), exp},
        {QStringLiteral("owner"), owner},
        {QStringLiteral("debt"), debt},
        {QStringLiteral("refund"), refund},
        {QStringLiteral("issues"), hall.value(QStringLiteral("issues"))},
        {QStringLiteral("rounds"), hall.value(QStringLiteral("rounds"))},
        {QStringLiteral("roundLate"), open && timeOf(round.value(QStringLiteral("next")).toString()).isValid()
                                          && timeOf(round.value(QStringLiteral("next")).toString()) <= demo::demoNow()},
    };
}

QJsonObject home(DemoBackend &b)
{
    const QJsonObject st = b.store().shiftState();
    QJsonObject out{{QStringLiteral("recent"), recent(b)}, {QStringLiteral("recap"), recap(b)}, {QStringLiteral("news"), news(b)}};
    if (const auto s = b.store().shift()) {
        QJsonObject team, ids;
        for (auto it = s->team.cbegin(); it != s->team.cend(); ++it) {
            team.insert(it.key(), it.value().name);
            ids.insert(it.key(), it.value().id);
        }
        out.insert(QStringLiteral("shift"), QJsonObject{{QStringLiteral("openedAt"), s->openedAt},
                                                        {QStringLiteral("kind"), s->kind},
                                                        {QStringLiteral("team"), team},
                                                        {QStringLiteral("teamIds"), ids}});
    } else {
        out.insert(QStringLiteral("shift"), QJsonValue::Null);
    }
    out.insert(QStringLiteral("lastClosedAt"), st.value(QStringLiteral("lastClosed")).toObject().value(QStringLiteral("closedAt")));
    // The invoices waiting, and those paid on the club's today, as the
    // invoices page lists them.
    qint64 waiting = 0, waitingTotal = 0, paidCount = 0, paidTotal = 0;
    const QDate today = clubNow().date();
    for (const QJsonValue &v : b.state().value(QStringLiteral("invoices")).toArray()) {
        const QJsonObject inv = v.toObject();
        const QString status = inv.value(QStringLiteral("status")).toString();
        if (status == QLatin1String("WAITING")) {
            ++waiting;
            waitingTotal += inv.value(QStringLiteral("amount")).toInteger();
        } else if (status == QLatin1String("PAID")) {
            const QDateTime at = timeOf(inv.value(QStringLiteral("paid"))[QStringLiteral("at")].toString());
            if (at.isValid() && at.toUTC().addSecs(5 * 3600).date() == today) {
                ++paidCount;
                paidTotal += inv.value(QStringLiteral("amount")).toInteger();
            }
        }
    }
    out.insert(QStringLiteral("invoices"),
               QJsonObject{{QStringLiteral("waiting"), waiting},
                           {QStringLiteral("waitingTotal"), waitingTotal},
                           {QStringLiteral("paidToday"), QJsonObject{{QStringLiteral("total"), paidTotal}, {QStringLiteral("count"), paidCount}}}});
    return out;
}

} // namespace

void addHomeRoutes(DemoBackend &b)
{
    // The day's money goes to whom the running shift's money goes.
    b.route("GET", QStringLiteral("/api/home"), [&b](Request &r) {
        if (!r.me || !seesShiftMoney(b, *r.me))
            return Reply::error(403, S("Нет права видеть деньги клуба"), QStringLiteral("FORBIDDEN"));
        return Reply::ok(home(b));
    });
}
