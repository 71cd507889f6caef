// The cash desk of the sample club: opening a shift, cash operations and
// their cancelling, with their effect on the expected cash; and what the cash
// dashboard's mini cards read of the floor, open bills and unpaid bills.

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;
} // namespace

// The sample data writes times as "now-<minutes>m" so that durations and
// "opened at" look alive whenever the demo runs.
QJsonValue resolveTimes(const QJsonValue &v, const QDateTime &now)
{
    static const QRegularExpression rel(QStringLiteral("^now([-+])(\\d+)m$"));
    if (v.isString()) {
        const auto m = rel.match(v.toString());
        if (m.hasMatch())
            return now.addSecs((m.captured(1) == QLatin1String("-") ? -60 : 60) * m.captured(2).toLongLong())
                .toString(Qt::ISODate);
        return v;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = resolveTimes(it.value(), now);
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (auto it = a.begin(); it != a.end(); ++it)
            *it = resolveTimes(*it, now);
        return a;
    }
    return v;
}

namespace {

// Which way an operation moves the drawer.
int sign(const QString &type)
{
    if (type == QLatin1String("EXPENSE") || type == QLatin1String("COLLECTION")
        || type == QLatin1String("WITHDRAWAL"))
        return -1;
    return 1;
}

// Money as the client writes it: "₸ 12 345".
QString money(qint64 amount)
{
    QString digits = QString::number(qAbs(amount));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return (amount < 0 ? QStringLiteral("− ") : QString()) + QStringLiteral("₸ ") + digits;
}

// Cash in the drawer: the opening count, cash takings (an exchange's extra
// paid in cash among them), the operations that stand, less cash refunds
// (an exchange's difference given back among them) and cash the owner took.
void recompute(QJsonObject &st)
{
    const QJsonObject shift = st.value(QStringLiteral("shift")).toObject();
    QJsonObject summary = st.value(QStringLiteral("summary")).toObject();
    qint64 cash = num(shift.value(QStringLiteral("openingCash")))
                  + num(summary.value(QStringLiteral("byMethod")).toObject().value(QStringLiteral("CASH")));
    qint64 in = 0, out = 0;
    for (const QJsonValue &v : st.value(QStringLiteral("ops")).toArray()) {
        const QJsonObject op = v.toObject();
        if (op.value(QStringLiteral("cancelled")).toBool())
            continue;
        const qint64 amount = num(op.value(QStringLiteral("amount")));
        (sign(op.value(QStringLiteral("type")).toString()) > 0 ? in : out) += amount;
    }
    cash += in - out;
    cash -= num(summary.value(QStringLiteral("adjustments")).toObject().value(QStringLiteral("refund"))
                    .toObject().value(QStringLiteral("amount")));
    cash -= num(summary.value(QStringLiteral("nonMoney")).toObject().value(QStringLiteral("owner"))
                    .toObject().value(QStringLiteral("cash")));
    summary.insert(QStringLiteral("expectedCash"), cash);
    summary.insert(QStringLiteral("cashIn"), in);
    summary.insert(QStringLiteral("cashOut"), out);
    st.insert(QStringLiteral("summary"), summary);
}

// A club-time hour decides a day or a night shift (08:00–19:59 is day).
QString shiftKind(const QDateTime &nowUtc)
{
    const int hour = nowUtc.addSecs(5 * 3600).time().hour();
    return hour >= 8 && hour < 20 ? QStringLiteral("DAY") : QStringLiteral("NIGHT");
}

qint64 nextOpId(const QJsonArray &ops)
{
    qint64 top = 500;
    for (const QJsonValue &v : ops)
        top = std::max(top, v.toObject().value(QStringLiteral("id")).toInteger());
    return top + 1;
}

struct Op {
    const char *type, *label;
    bool reason;
    const char *permission;
};

// The cash operations of an open shift and the permission each asks of the
// person: money in and expenses for whoever works the drawer, collections and
// corrections for those who close shifts, withdrawals for those who see the
// profit (the owner passes every check).
const Op kOps[] = {
    {"DEPOSIT", "Внесение", false, "cash:open_shift"},
    {"EXPENSE", "Расход", true, "cash:open_shift"},
    {"COLLECTION", "Инкассация", false, "cash:close_shift"},
    {"CORRECTION", "Корректировка", true, "cash:close_shift"},
    {"WITHDRAWAL", "Изъятие", true, "finance:view_profit"},
};

bool knownOp(const QString &type)
{
    for (const Op &op : kOps)
        if (type == QLatin1String(op.type))
            return true;
    return false;
}

void settleLastClose(DemoBackend &b)
{
    // The last close is the night shift's before the sample's day (21:00 to
    // 09:00): at 09:00, or before the sample shift opened when that was
    // earlier, but not within its first hour (the reports say the same).
    QJsonObject st = b.store().shiftState();
    QJsonObject last = st.value(QStringLiteral("lastClosed")).toObject();
    const auto shift = b.store().shift();
    const QDateTime opened = shift ? timeOf(shift->openedAt) : QDateTime();
    const QDate today = opened.isValid() ? std::min(opened.toUTC().addSecs(5 * 3600).date(), demo::demoClubToday()) : demo::demoClubToday();
    const QDateTime morning = QDateTime(today, QTime(9, 0), Qt::UTC).addSecs(-5 * 3600);
    const QDateTime firstHour = QDateTime(today.addDays(-1), QTime(22, 0), Qt::UTC).addSecs(-5 * 3600);
    const QDateTime closed = std::max(std::min(timeOf(last.value(QStringLiteral("closedAt")).toString()), morning), firstHour);
    last.insert(QStringLiteral("closedAt"), closed.toString(Qt::ISODate));
    st.insert(QStringLiteral("lastClosed"), last);
    b.store().setShiftState(st);
}

} // namespace

void recomputeCash(QJsonObject &shiftState) { recompute(shiftState); }

QString moneyText(qint64 amount) { return money(amount); }

QJsonArray cashOpsFor(const DemoBackend &b, const QJsonObject &me)
{
    QJsonArray out;
    for (const Op &op : kOps)
        if (b.can(me, QLatin1String(op.permission)))
            out.append(QJsonObject{{QStringLiteral("type"), QLatin1String(op.type)},
                                   {QStringLiteral("label"), S(op.label)},
                                   {QStringLiteral("reason"), op.reason}});
    return out;
}

void addCashRoutes(DemoBackend &b)
{
    // Resolve the relative times of the sample once, at start.
    const QDateTime now = demo::demoNow();
    for (const char *key : {"shiftState", "methodHistory", "bonusHistory"})
        b.state().insert(QLatin1String(key), resolveTimes(b.state().value(QLatin1String(key)), now));
    settleLastClose(b);
    // The sample shift opened a few hours before the start: a day or a night
    // shift by the hour it opened, as a shift opened here would be.
    if (auto shift = b.store().shift()) {
        shift->kind = shiftKind(timeOf(shift->openedAt));
        b.store().setShift(*shift);
        // Its day is the one it opened on, the evening's at night.
        demoSetBusinessDay(b, timeOf(shift->openedAt).toUTC().addSecs(5 * 3600).date());
    }
    // The sample shift's payments become its money records; the figures
    // follow from them from now on.
    {
        DemoStore store = b.store();
        store.clearTakes();
        const QJsonObject history = b.state().take(QStringLiteral("methodHistory")).toObject();
        int n = 0;
        for (auto it = history.begin(); it != history.end(); ++it)
            for (const QJsonValue &v : it.value().toArray()) {
                const QJsonObject p = v.toObject();
                Take t;
                t.id = QStringLiteral("s-%1").arg(++n);
                t.at = p.value(QStringLiteral("at")).toString();
                t.guest = p.value(QStringLiteral("guest")).toString();
                t.by = p.value(QStringLiteral("by")).toString();
                const qint64 amount = num(p.value(QStringLiteral("amount")));
                t.parts = {{it.key(), amount}};
                if (it.key() == QLatin1String("LOUNGE"))
                    t.kind = Take::Lounge;
                else if (t.guest.startsWith(S("Бар")))
                    t.kind = Take::Bar, t.barBy = t.parts;
                else
                    t.kind = Take::Bill, t.pcBy = t.parts;
                store.addTake(t);
            }
        store.recompute();
    }

    b.route("POST", QStringLiteral("/api/shift/open"), [&b](Request &r) {
        if (!b.can(*r.me, QStringLiteral("cash:open_shift")))
            return Reply::error(403, S("Открыть смену может кассир или оператор"), QStringLiteral("FORBIDDEN"));
        QJsonObject st = b.store().shiftState();
        if (st.value(QStringLiteral("shift")).isObject())
            return Reply::error(409, S("Смена уже открыта"), QStringLiteral("SHIFT_OPEN"));
        const QJsonValue cash = r.body.value(QStringLiteral("openingCash"));
        if (!cash.isDouble() || cash.toDouble() < 0 || cash.toDouble() != std::floor(cash.toDouble()))
            return Reply::error(400, S("Пересчитайте наличные в ящике и введите сумму"));
        const QJsonObject last = st.value(QStringLiteral("lastClosed")).toObject();
        const qint64 number = last.value(QStringLiteral("number")).toInteger() + 1;
        const QDateTime at = demo::demoNow();
        DemoShift shift;
        shift.id = shift.number = number;
        shift.kind = shiftKind(at);
        shift.openedAt = at.toString(Qt::ISODate);
        shift.openingCash = cash.toInteger();
        shift.openedBy = DemoPerson{r.me->value(QStringLiteral("id")).toInteger(), r.me->value(QStringLiteral("name")).toString()};
        shift.team.insert(QStringLiteral("cashier"), shift.openedBy);
        // Its business day: the calendar's, but a shift opened before 08:00
        // is the night of a day begun the evening before.
        const QDateTime club = at.toUTC().addSecs(5 * 3600);
        const QDate before = demoBusinessToday(b);
        demoSetBusinessDay(b, club.time().hour() < 8 && before == club.date().addDays(-1) ? before : club.date());
        st.insert(QStringLiteral("shift"), shift.toJson());
        st.insert(QStringLiteral("summary"), QJsonObject{});
        st.insert(QStringLiteral("ops"), QJsonArray{});
        st.insert(QStringLiteral("adjustments"), QJsonArray{});
        b.store().setShiftState(st);
        demoTechShiftOpened(b, shift);
        // A new shift has taken nothing yet: no payments, bonuses or lounge.
        DemoStore store = b.store();
        store.clearTakes();
        b.state().insert(QStringLiteral("bonusHistory"), QJsonObject{{QStringLiteral("items"), QJsonArray{}}});
        b.state().insert(QStringLiteral("barShift"),
                         QJsonObject{{QStringLiteral("sales"), QJsonArray{}},
                                     {QStringLiteral("lounge"), QJsonObject{{QStringLiteral("punched"), 0},
                                                                           {QStringLiteral("recorded"), 0},
                                                                           {QStringLiteral("diff"), 0},
                                                                           {QStringLiteral("records"), QJsonArray{}}}}});
        demoFreshShiftRecords(b);
        // Its to-do starts unmarked.
        b.state().insert(QStringLiteral("todoMarks"), QJsonObject{});
        store.recompute();
        return Reply::ok(store.shiftState().value(QStringLiteral("shift")));
    });

    b.route("POST", QStringLiteral("/api/cash/ops"), [&b](Request &r) {
        if (!b.can(*r.me, QStringLiteral("cash:open_shift")))
            return Reply::error(403, S("Нет права на кассовые операции"), QStringLiteral("FORBIDDEN"));
        return b.once(r, [&b, &r] {
            QJsonObject st = b.store().shiftState();
            if (!st.value(QStringLiteral("shift")).isObject())
                return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
            const QString type = r.body.value(QStringLiteral("type")).toString();
            if (!knownOp(type))
                return Reply::error(400, S("Такая операция недоступна"), QStringLiteral("BAD_TYPE"));
            QJsonObject allowed;
            for (const QJsonValue &v : cashOpsFor(b, *r.me))
                if (v.toObject().value(QStringLiteral("type")).toString() == type)
                    allowed = v.toObject();
            if (allowed.isEmpty())
                return Reply::error(403, S("Эта операция вам недоступна"), QStringLiteral("FORBIDDEN"));
            const QJsonValue amountV = r.body.value(QStringLiteral("amount"));
            const double amount = amountV.toDouble();
            if (!amountV.isDouble() || amount < 1 || amount != std::floor(amount))
                return Reply::error(400, S("Введите сумму"), QStringLiteral("BAD_AMOUNT"));
            const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
            if (allowed.value(QStringLiteral("reason")).toBool() && reason.isEmpty())
                return Reply::error(400, S("Напишите, за что расход"), QStringLiteral("NO_REASON"));
            const qint64 drawer = num(st.value(QStringLiteral("summary")).toObject()
                                          .value(QStringLiteral("expectedCash")));
            if (sign(type) < 0 && amount > drawer)
                return Reply::error(400, S("В кассе нет столько наличных: сейчас %1").arg(money(drawer)),
                                    QStringLiteral("OVER_CASH"));
            QJsonArray ops = st.value(QStringLiteral("ops")).toArray();
            QJsonObject op{
                {QStringLiteral("id"), nextOpId(ops)},
                {QStringLiteral("type"), type},
                {QStringLiteral("label"), allowed.value(QStringLiteral("label"))},
                {QStringLiteral("amount"), qint64(amount)},
                {QStringLiteral("at"), DemoBackend::nowIso()},
                {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                {QStringLiteral("cancelled"), false},
            };
            if (!reason.isEmpty())
                op.insert(QStringLiteral("reason"), reason);
            ops.append(op);
            st.insert(QStringLiteral("ops"), ops);
            recompute(st);
            b.store().setShiftState(st);
            demoPendCashOp(b, op);
            return Reply::ok(op);
        });
    });

    b.route("POST", QStringLiteral("/api/cash/ops/:id/cancel"), [&b](Request &r) {
        if (!b.can(*r.me, QStringLiteral("cash:open_shift")))
            return Reply::error(403, S("Нет права на кассовые операции"), QStringLiteral("FORBIDDEN"));
        QJsonObject st = b.store().shiftState();
        if (!st.value(QStringLiteral("shift")).isObject())
            return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
        bool ok = false;
        const qint64 id = r.param(0).toLongLong(&ok);
        QJsonArray ops = st.value(QStringLiteral("ops")).toArray();
        for (qsizetype i = 0; ok && i < ops.size(); ++i) {
            QJsonObject op = ops[i].toObject();
            if (op.value(QStringLiteral("id")).toInteger() != id)
                continue;
            if (op.value(QStringLiteral("cancelled")).toBool())
                return Reply::error(409, S("Операция уже отменена"), QStringLiteral("CANCELLED"));
            op.insert(QStringLiteral("cancelled"), true);
            op.insert(QStringLiteral("cancelReason"), r.body.value(QStringLiteral("reason")).toString().trimmed());
            op.insert(QStringLiteral("cancelledBy"), r.me->value(QStringLiteral("name")));
            ops[i] = op;
            st.insert(QStringLiteral("ops"), ops);
            recompute(st);
            b.store().setShiftState(st);
            demoUnpendCashOp(b, id);
            return Reply::ok(op);
        }
        return Reply::error(404, S("Операция не найдена"));
    });
}
