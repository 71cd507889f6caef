// The shift close of the sample club: the bar recount it reads, what the
// wages need (the team, the pools, last rates, open advances), and the close
// itself, which checks the request, ends the shift, records the wages and
// takes the advances paid back off the debts. A shift opened afterwards
// starts from fresh figures.

#include <QDateTime>
#include <QHash>

#include <cmath>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

QJsonValue key(const char *k, const QJsonObject &o) { return o.value(QLatin1String(k)); }

bool wholeAtLeastZero(const QJsonValue &v)
{
    return v.isDouble() && v.toDouble() >= 0 && v.toDouble() == std::floor(v.toDouble())
           && v.toDouble() <= 9007199254740991.0;
}

// Who may be paid for each wage role: the active staff of these roles.
const QList<QPair<QString, QStringList>> &poolRoles()
{
    static const QList<QPair<QString, QStringList>> roles{
        {QStringLiteral("cashier"), {QStringLiteral("CASHIER"), QStringLiteral("SENIOR_ADMIN")}},
        {QStringLiteral("operator"), {QStringLiteral("OPERATOR"), QStringLiteral("CASHIER")}},
        {QStringLiteral("cleaner"), {QStringLiteral("CLEANER")}},
    };
    return roles;
}

bool active(const QJsonObject &e)
{
    return !e.value(QStringLiteral("fired")).toBool()
           && e.value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE")) == QLatin1String("ACTIVE");
}

// The wage team: who holds each paid place of the shift's team, each
// person once (the first place they hold).
QJsonObject wageTeam(DemoBackend &b)
{
    const auto shift = b.store().shift();
    QJsonObject out;
    QList<qint64> placed;
    for (const auto &role : poolRoles()) {
        if (!shift || !shift->team.contains(role.first))
            continue;
        const qint64 id = shift->at(role.first).id;
        if (placed.contains(id))
            continue;
        placed << id;
        out.insert(role.first, id);
    }
    return out;
}

QJsonObject closeInfo(DemoBackend &b)
{
    const QJsonObject st = b.store().shiftState();
    const bool open = st.value(QStringLiteral("shift")).isObject();
    QJsonObject pool, names;
    for (const auto &[role, codes] : poolRoles()) {
        QJsonArray people;
        for (const QJsonValue &v : b.staff()) {
            const QJsonObject e = v.toObject();
            if (active(e) && codes.contains(e.value(QStringLiteral("role")).toString()))
                people.append(QJsonObject{{QStringLiteral("id"), e.value(QStringLiteral("id"))},
                                          {QStringLiteral("name"), e.value(QStringLiteral("name"))}});
        }
        pool.insert(role, people);
    }
    for (const QJsonValue &v : b.staff()) {
        const QJsonObject e = v.toObject();
        names.insert(QString::number(e.value(QStringLiteral("id")).toInteger()), e.value(QStringLiteral("name")));
    }
    QJsonObject info{
        {QStringLiteral("open"), open},
        {QStringLiteral("pct"), 5},
        {QStringLiteral("income"), st.value(QStringLiteral("summary")).toObject().value(QStringLiteral("allMoney"))
                                       .toInteger()},
        {QStringLiteral("pool"), pool},
        {QStringLiteral("team"), wageTeam(b)},
        {QStringLiteral("names"), names},
        {QStringLiteral("lastBase"), b.state().value(QStringLiteral("lastBase")).toObject()},
        {QStringLiteral("advances"), b.state().value(QStringLiteral("advances")).toObject()},
    };
    const QJsonObject last = b.state().value(QStringLiteral("barCount")).toObject()
                                 .value(QStringLiteral("last")).toObject();
    // Only a recount of this shift.
    const QDateTime opened = demo::timeOf(b.store().openedAt());
    if (key("shortage", last).toDouble() > 0 && open
        && !(opened.isValid() && demo::timeOf(key("at", last).toString()) < opened))
        info.insert(QStringLiteral("barShort"), QJsonObject{{QStringLiteral("amount"), key("shortage", last)},
                                                            {QStringLiteral("items"), key("items", last)}});
    return info;
}

// The advance each person paid back. A person in two roles has an entry per
// role, each carrying the same advance: it is taken once.
QHash<qint64, qint64> advancesPaid(const QJsonValue &wages)
{
    QHash<qint64, qint64> out;
    for (const QJsonValue &v : wages.toArray()) {
        const QJsonObject w = v.toObject();
        const qint64 id = w.value(QStringLiteral("employeeId")).toInteger();
        if (!out.contains(id))
            out.insert(id, w.value(QStringLiteral("advance")).toInteger());
    }
    return out;
}

// The wage entries as sent, checked against the staff and the debts; the
// first fault is the answer.
std::optional<Reply> badWages(DemoBackend &b, const QJsonValue &wages)
{
    if (wages.isUndefined())
        return std::nullopt;
    if (!wages.isArray())
        return Reply::error(400, S("Зарплата: ожидался список"), QStringLiteral("BAD_WAGES"));
    const QJsonObject debts = b.state().value(QStringLiteral("advances")).toObject();
    for (const QJsonValue &v : wages.toArray()) {
        const QJsonObject w = v.toObject();
        const QJsonValue id = w.value(QStringLiteral("employeeId"));
        const QString role = w.value(QStringLiteral("role")).toString();
        if (!wholeAtLeastZero(id) || !b.employee(id.toInteger()))
            return Reply::error(400, S("Зарплата: нет такого сотрудника"), QStringLiteral("BAD_WAGES"));
        bool known = false;
        for (const auto &r : poolRoles())
            known = known || r.first == role;
        if (!known)
            return Reply::error(400, S("Зарплата: неизвестная роль"), QStringLiteral("BAD_WAGES"));
        if (!wholeAtLeastZero(w.value(QStringLiteral("base"))))
            return Reply::error(400, S("Впишите ЗП"), QStringLiteral("BAD_WAGES"));
        const QJsonValue advance = w.value(QStringLiteral("advance"));
        if (!advance.isUndefined() && !wholeAtLeastZero(advance))
            return Reply::error(400, S("Зарплата: неверный аванс"), QStringLiteral("BAD_WAGES"));
    }
    const QHash<qint64, qint64> closed = advancesPaid(wages);
    // Every entry of a person carries the one advance they paid back.
    for (const QJsonValue &v : wages.toArray()) {
        const QJsonObject w = v.toObject();
        if (w.value(QStringLiteral("advance")).toInteger() != closed.value(w.value(QStringLiteral("employeeId")).toInteger()))
            return Reply::error(400, S("Зарплата: разный аванс в записях одного сотрудника"), QStringLiteral("BAD_ADVANCE"));
    }
    for (auto it = closed.constBegin(); it != closed.constEnd(); ++it)
        if (*it > debts.value(QString::number(it.key())).toInteger())
            return Reply::error(400, S("Закрыто аванса больше, чем должен"), QStringLiteral("BAD_ADVANCE"));
    return std::nullopt;
}

} // namespace

void addCloseRoutes(DemoBackend &b)
{
    // The sample shift: the cashier also covered the hall and owes an
    // advance (the bar recount is the bar count routes').
    b.state().insert(QStringLiteral("lastBase"), QJsonObject{{QStringLiteral("4"), 8000},
                                                             {QStringLiteral("3"), 9000},
                                                             {QStringLiteral("5"), 7000},
                                                             {QStringLiteral("7"), 5000}});
    b.state().insert(QStringLiteral("advances"), QJsonObject{{QStringLiteral("4"), 10000}});

    b.route("GET", QStringLiteral("/api/wages/close-info"), [&b](Request &) { return Reply::ok(closeInfo(b)); });

    b.route("POST", QStringLiteral("/api/shift/close"), [&b](Request &r) {
        if (!b.can(*r.me, QStringLiteral("cash:close_shift")))
            return Reply::error(403, S("Закрыть смену может кассир или управляющий"), QStringLiteral("FORBIDDEN"));
        QJsonObject st = b.store().shiftState();
        const auto shift = b.store().shift();
        if (!shift)
            return Reply::error(409, S("Смена уже закрыта"), QStringLiteral("NO_SHIFT"));
        const QJsonValue counted = r.body.value(QStringLiteral("countedCash"));
        if (!wholeAtLeastZero(counted))
            return Reply::error(400, S("Пересчитайте наличные и введите сумму"), QStringLiteral("BAD_COUNT"));
        const qint64 expected = st.value(QStringLiteral("summary")).toObject()
                                    .value(QStringLiteral("expectedCash")).toInteger();
        const qint64 diff = counted.toInteger() - expected;
        const QString comment = r.body.value(QStringLiteral("comment")).toString().trimmed();
        if (diff != 0 && comment.isEmpty())
            return Reply::error(400, S("Касса не сходится — напишите почему"), QStringLiteral("NO_COMMENT"));
        const QJsonValue wages = r.body.value(QStringLiteral("wages"));
        if (auto bad = badWages(b, wages))
            return *bad;
        // The checklist and the shift's tasks: each marked, or not done with a reason.
        // The count told is the page's «N не отмечено»; the required ones are
        // what holds the close.
        if (const qint64 required = demoTodoRequiredLeft(b); required > 0) {
            const qint64 left = demoTodoLeft(b);
            QString text = S("Отметьте чек-лист и задачи смены — не отмечено: ") + QString::number(left);
            if (required < left)
                text += S(" (обязательных — ") + QString::number(required) + QLatin1Char(')');
            return Reply::error(409, text, QStringLiteral("TODO_LEFT"));
        }

        // The figures the close showed beside the rates: the bill is booked
        // from them, not from whatever the shift holds by the time it is read.
        const QJsonObject shown = closeInfo(b);
        // Advances paid back come off the debts.
        QJsonObject debts = b.state().value(QStringLiteral("advances")).toObject();
        const QHash<qint64, qint64> closed = advancesPaid(wages);
        for (auto it = closed.constBegin(); it != closed.constEnd(); ++it) {
            const QString id = QString::number(it.key());
            const qint64 left = debts.value(id).toInteger() - it.value();
            if (left > 0)
                debts.insert(id, left);
            else
                debts.remove(id);
        }
        b.state().insert(QStringLiteral("advances"), debts);
        QJsonObject lastBase = b.state().value(QStringLiteral("lastBase")).toObject();
        for (const QJsonValue &v : wages.toArray()) {
            const QJsonObject w = v.toObject();
            lastBase.insert(QString::number(w.value(QStringLiteral("employeeId")).toInteger()),
                            w.value(QStringLiteral("base")));
        }
        b.state().insert(QStringLiteral("lastBase"), lastBase);
        QJsonArray paid = b.state().value(QStringLiteral("shiftWages")).toArray();
        paid.append(QJsonObject{{QStringLiteral("shift"), shift->number},
                                {QStringLiteral("kind"), shift->kind},
                                {QStringLiteral("openedAt"), shift->openedAt},
                                {QStringLiteral("wages"), wages.isArray() ? wages : QJsonArray{}},
                                {QStringLiteral("team"), shift->teamJson()},
                                {QStringLiteral("pct"), shown.value(QStringLiteral("pct"))},
                                {QStringLiteral("income"), shown.value(QStringLiteral("income"))},
                                {QStringLiteral("shortage"), shown.value(QStringLiteral("barShort")).toObject()
                                                                 .value(QStringLiteral("amount"))}});
        b.state().insert(QStringLiteral("shiftWages"), paid);

        const QJsonObject cashier = shift->team.contains(QStringLiteral("cashier"))
                                        ? shift->at(QStringLiteral("cashier")).toJson()
                                        : QJsonObject{};
        st.insert(QStringLiteral("lastClosed"), QJsonObject{
            {QStringLiteral("id"), shift->id},
            {QStringLiteral("number"), shift->number},
            {QStringLiteral("closedAt"), DemoBackend::nowIso()},
            {QStringLiteral("countedCash"), counted.toInteger()},
            {QStringLiteral("cashier"), cashier},
            // What the reports list of it until the next shift opens.
            {QStringLiteral("kind"), shift->kind},
            {QStringLiteral("income"), shown.value(QStringLiteral("income"))},
            {QStringLiteral("bar"), st.value(QStringLiteral("summary")).toObject().value(QStringLiteral("barTotal"))},
            {QStringLiteral("diff"), diff},
            {QStringLiteral("comment"), comment},
            {QStringLiteral("openedAt"), shift->openedAt},
            // Its business day, which it keeps in the history.
            {QStringLiteral("day"), demoBusinessToday(b).toString(Qt::ISODate)},
            {QStringLiteral("openingCash"), shift->openingCash ? QJsonValue(*shift->openingCash) : QJsonValue(QJsonValue::Undefined)},
            {QStringLiteral("expectedCash"), expected},
            {QStringLiteral("summary"), st.value(QStringLiteral("summary"))},
            {QStringLiteral("ops"), st.value(QStringLiteral("ops"))},
            {QStringLiteral("adjustments"), st.value(QStringLiteral("adjustments"))},
            {QStringLiteral("debt"), demoDebtsPaid(b)},
            // The hall as the close saw it: the home names it until the next shift.
            {QStringLiteral("hall"), demoHallNews(b)},
        });
        demoTodoShiftClosed(b);
        st.remove(QStringLiteral("shift"));
        st.insert(QStringLiteral("summary"), QJsonObject{});
        st.insert(QStringLiteral("ops"), QJsonArray{});
        b.store().setShiftState(st);
        b.store().clearTakes();

        // The next shift starts fresh: a bar that matches the recount this
        // shift ended with.
        QJsonObject bar = b.state().value(QStringLiteral("barCount")).toObject();
        bar.insert(QStringLiteral("last"), QJsonObject{{QStringLiteral("shortage"), 0},
                                                       {QStringLiteral("at"), DemoBackend::nowIso()}});
        b.state().insert(QStringLiteral("barCount"), bar);

        return Reply::ok(QJsonObject{{QStringLiteral("diff"), diff},
                                     {QStringLiteral("number"), shift->number}});
    });
}
