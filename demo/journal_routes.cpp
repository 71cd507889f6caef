// The shift journal of the sample club, assembled from the shift's state the
// way the back end does it: payments, cash operations (cancelled ones
// included), adjustments (the director's takings and treats, defects,
// refunds, exchanges), paid-off old bills and bonuses. And the shift team.

#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// A missing field, or one that is not a string, reads as an empty string. The functions below rely
// on this and test isEmpty instead of checking for the key.
QString str(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); }
qint64 whole(const QJsonObject &o, const char *key) { return num(o.value(QLatin1String(key))); }

// "21:40" in club time (UTC+5).
QString clubHhmm(const QString &iso)
{
    QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
    if (!at.isValid())
        return iso;
    return at.toUTC().addSecs(5 * 3600).toString(QStringLiteral("HH:mm"));
}

// A journal row together with its sort key. The row itself holds just "HH:mm", which cannot order
// a shift that runs past midnight, so the full timestamp travels beside it until sorting is done
// and is then dropped.
struct Line {
    QString at; // ISO, for the order
    QJsonObject row;
};

// Builds the one row shape shared by all the sources. The direction comes from the sign of the
// amount, so callers must pass money leaving the till as negative: -5000 gives "out", while 5000
// and also 0 give "in". A cancelled row keeps its amount and is told apart by its flag.
QJsonObject row(const QString &at, const QString &label, const QString &tone, const QString &text,
                const QString &method, const QString &employee, qint64 amount, const QString &tag,
                bool cancelled = false)
{
    return {
        {QStringLiteral("time"), clubHhmm(at)},
        {QStringLiteral("label"), label},
        {QStringLiteral("tone"), tone},
        {QStringLiteral("text"), text},
        {QStringLiteral("method"), method},
        {QStringLiteral("employee"), employee},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("cancelled"), cancelled},
        {QStringLiteral("tag"), tag},
        {QStringLiteral("kind"), amount < 0 ? QStringLiteral("out") : QStringLiteral("in")},
    };
}

// The label of rows that moved no money. Each row that carries it has amount 0, so adding up the
// amounts is not affected by goods or bonuses.
const char *kNoMoney = "Не деньги";

// The method words of payments, as the back end writes them.
QString methodWords(const QString &method)
{
    if (method == QLatin1String("CASH"))
        return S("Наличные");
    if (method == QLatin1String("BANK"))
        return S("Kaspi QR");
    if (method == QLatin1String("POS"))
        return S("POS-терминал");
    if (method == QLatin1String("FREEDOM"))
        return S("Freedom");
    if (method == QLatin1String("LOUNGE"))
        return S("Лаунж · нал");
    return method;
}

// The shift's money records: bills paid, deposits left, unpaid bills paid
// off, bar sales. A split shows its parts in the method column.
QList<Line> payments(const QList<Take> &takes)
{
    QList<Line> out;
    for (const Take &t : takes) {
        if (t.cancelled)
            continue;
        QStringList methods;
        QJsonObject split;
        // Parts of zero are left out of both the words and the split. CASH 3000, BANK 2000 and POS
        // 0 give "Наличные + Kaspi QR" and a split of two entries, keyed by the raw codes and not
        // by the words shown.
        for (const auto &part : t.parts)
            if (part.second != 0) {
                methods << methodWords(part.first);
                split.insert(part.first, part.second);
            }
        const QString method = methods.join(QStringLiteral(" + "));
        // Every case listed here appends exactly one line, and the split step after the switch
        // depends on that because it edits out.last(). A new kind of take needs a case of its own,
        // or its split would land on the previous row.
        switch (t.kind) {
        case Take::Bill:
            out << Line{t.at, row(t.at, S("Оплата"), QStringLiteral("success"), t.guest, method, t.by, t.amount(),
                                  QStringLiteral("pc"))};
            break;
        case Take::Deposit:
            // A negative deposit is money handed back, so it gets the refund label and its sign
            // makes the row "out". For the others the part flag decides whether the money is
            // called a part payment of the bill or a plain deposit.
            if (t.amount() < 0)
                out << Line{t.at, row(t.at, S("Возврат депозита"), QStringLiteral("danger"),
                                      t.guest + S(" · остаток депозита"), method, t.by, t.amount(), QStringLiteral("pc"))};
            else
                out << Line{t.at, row(t.at, t.part ? S("Оплата части счёта") : S("Депозит гостя"), QStringLiteral("success"), t.guest, method, t.by,
                                      t.amount(), QStringLiteral("pc"))};
            break;
        case Take::Debt:
            out << Line{t.at, row(t.at, S("Оплата неоплаченного счёта"), QStringLiteral("warning"), t.guest, method, t.by, t.amount(),
                                  QStringLiteral("debt"))};
            break;
        case Take::Bar:
        case Take::Lounge:
            out << Line{t.at, row(t.at, S("Бар"), QStringLiteral("success"), t.guest, method, t.by, t.amount(),
                                  QStringLiteral("bar"))};
            break;
        }
        // A filter by method counts only that method's part.
        if (split.size() > 1)
            out.last().row.insert(QStringLiteral("split"), split);
    }
    return out;
}

// Types not named here, including unknown ones, fall through to "danger". They are also the ones
// cashOps counts as money going out, apart from COLLECTION, which goes out with a "warning" tone.
QString opTone(const QString &type)
{
    if (type == QLatin1String("DEPOSIT"))
        return QStringLiteral("success");
    if (type == QLatin1String("COLLECTION"))
        return QStringLiteral("warning");
    if (type == QLatin1String("CORRECTION"))
        return QStringLiteral("bronze");
    return QStringLiteral("danger");
}

QList<Line> cashOps(const QJsonArray &ops)
{
    QList<Line> out;
    for (const QJsonValue &v : ops) {
        const QJsonObject op = v.toObject();
        const QString type = str(op, "type");
        // Sets the sign used for the amount below. DEPOSIT and CORRECTION keep the recorded sign
        // and other types are negated: a COLLECTION of 5000 becomes -5000, and a CORRECTION
        // recorded as -200 stays -200 and so reads as "out".
        const bool in = type == QLatin1String("DEPOSIT") || type == QLatin1String("CORRECTION");
        QString text = str(op, "reason");
        // The cancellation is added to the reason, and the dash and the colon appear only when
        // there is text for them to separate. Reason "такси" with cancel reason "ошибка" gives
        // "такси — отменено: ошибка"; with both empty the text is just "отменено".
        if (op.value(QStringLiteral("cancelled")).toBool()) {
            const QString why = str(op, "cancelReason");
            text += (text.isEmpty() ? QString() : QStringLiteral(" — ")) + S("отменено")
                    + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        }
        QJsonObject r = row(str(op, "at"), str(op, "label"), opTone(type), text, S("Наличные"), str(op, "by"),
                            (in ? 1 : -1) * whole(op, "amount"), type.toLower(),
                            op.value(QStringLiteral("cancelled")).toBool());
        // Ties the row to its stored operation. Rows from the other sources carry no such id.
        r.insert(QStringLiteral("opId"), op.value(QStringLiteral("id")));
        out << Line{str(op, "at"), r};
    }
    return out;
}

// One adjustment: money rows for what moved cash, "Не деньги" rows for goods,
// bonuses and exchanges. The text is the whole entry as it was recorded.
QList<Line> adjustments(const QJsonArray &list)
{
    QList<Line> out;
    for (const QJsonValue &v : list) {
        const QJsonObject a = v.toObject();
        const QString type = str(a, "type"), kind = str(a, "kind"), at = str(a, "at"), by = str(a, "by");
        const bool cancelled = a.value(QStringLiteral("cancelled")).toBool();
        const qint64 amount = whole(a, "amount");
        QString text = str(a, "text");
        if (!str(a, "note").isEmpty())
            text += S(" · ") + str(a, "note");
        QJsonObject r;
        // The treat test has to come before the plain owner branch, since both have type "owner".
        // In the other order a treat would be shown as goods or cash taken by the director.
        if (type == QLatin1String("owner") && a.value(QStringLiteral("treat")).toBool()) {
            r = row(at, S(kNoMoney), QStringLiteral("bronze"), text, S("без оплаты"), by, 0, QStringLiteral("treat"),
                    cancelled);
        } else if (type == QLatin1String("owner")) {
            // Cash taken is a real outflow, so the amount is negated. Goods leave the till
            // unchanged: the row amount is 0 and the cost price is only mentioned in the text.
            if (kind == QLatin1String("cash"))
                r = row(at, S("Взял директор"), QStringLiteral("warning"), text, S("Наличные из кассы"), by, -amount,
                        QStringLiteral("owner"), cancelled);
            else
                r = row(at, S(kNoMoney), QStringLiteral("bronze"),
                        text + S(" · себестоимость ₸ ") + QString::number(whole(a, "cost")), S("товар"), by, 0,
                        QStringLiteral("owner"), cancelled);
        } else if (type == QLatin1String("defect")) {
            // Three outcomes of a defect: "cash" is money out, "bonus" is compensation in bonuses,
            // and any other kind is treated as a replacement of the goods. Only the first one has
            // a non-zero amount.
            if (kind == QLatin1String("cash"))
                r = row(at, S("Брак"), QStringLiteral("danger"), text + S(" — вернули деньги"), S("Наличные"), by,
                        -amount, QStringLiteral("defect"), cancelled);
            else
                r = row(at, S(kNoMoney), QStringLiteral("danger"),
                        text + (kind == QLatin1String("bonus") ? S(" — бонусами") : S(" — заменили")),
                        kind == QLatin1String("bonus") ? S("бонусы") : S("товар"), by, 0, QStringLiteral("defect"),
                        cancelled);
        } else if (type == QLatin1String("refund")) {
            if (kind == QLatin1String("bonus"))
                r = row(at, S(kNoMoney), QStringLiteral("danger"), text, S("бонусы"), by, 0, QStringLiteral("refund"),
                        cancelled);
            else
                r = row(at, S("Возврат гостю"), QStringLiteral("danger"), text, S("Наличные"), by, -amount,
                        QStringLiteral("refund"), cancelled);
        } else {
            r = row(at, S(kNoMoney), QString(), text, S("товар"), by, 0, QStringLiteral("exchange"), cancelled);
        }
        out << Line{at, r};
    }
    return out;
}

// The bonus sum goes into the text while the row amount stays 0, because bonuses are not money in
// the till. An entry of 500 reads "Бонусы ₸ 500 · " followed by the guest.
QList<Line> bonuses(const QJsonArray &items)
{
    QList<Line> out;
    for (const QJsonValue &v : items) {
        const QJsonObject b = v.toObject();
        out << Line{str(b, "at"), row(str(b, "at"), S(kNoMoney), QString(),
                                      S("Бонусы ₸ ") + QString::number(whole(b, "amount")) + S(" · ") + str(b, "guest"),
                                      S("бонусы"), str(b, "by"), 0, QStringLiteral("bonus"))};
    }
    return out;
}

// One row of the team table: the field name in the request, the key under which the person is
// stored in the shift's team, and the roles allowed to stand there.
struct Place {
    const char *key, *place;
    QStringList roles;
};

// The table is static, so it is built once and lives until the program ends. The team route keeps
// a pointer to one of its entries after its search loop, which would dangle if the list were
// returned by value. Cashier and operator share the same set of desk roles.
const QList<Place> &places()
{
    static const QStringList desk{QStringLiteral("CASHIER"), QStringLiteral("SENIOR_ADMIN"),
                                  QStringLiteral("OPERATOR"), QStringLiteral("MANAGER")};
    static const QList<Place> table{
        {"cashierId", "cashier", desk},
        {"operatorId", "operator", desk},
        {"bartenderId", "bartender", {QStringLiteral("BARTENDER")}},
        {"cleanerId", "cleaner", {QStringLiteral("CLEANER")}},
    };
    return table;
}

} // namespace

void addJournalRoutes(DemoBackend &b)
{
    b.route("GET", QStringLiteral("/api/cash/journal"), [&b](Request &) {
        const QJsonObject st = b.store().shiftState();
        // Without an open shift the answer is a successful, empty journal and not an error.
        if (!st.value(QStringLiteral("shift")).isObject())
            return Reply::ok(QJsonObject{{QStringLiteral("rows"), QJsonArray{}}});
        DemoStore store = b.store();
        QList<Line> lines = payments(store.takes());
        lines << cashOps(st.value(QStringLiteral("ops")).toArray());
        lines << adjustments(st.value(QStringLiteral("adjustments")).toArray());
        lines << bonuses(b.state().value(QStringLiteral("bonusHistory")).toObject()
                             .value(QStringLiteral("items")).toArray());
        // Only what happened in this shift.
        const QDateTime opened = timeOf(store.openedAt());
        // The bonus history is read from the general state and not from the shift, so it can reach
        // further back than the opening. If the opening time does not parse, nothing is filtered
        // out. A line stamped exactly at the opening stays.
        lines.removeIf([&](const Line &l) { return opened.isValid() && timeOf(l.at) < opened; });
        // Newest first.
        std::stable_sort(lines.begin(), lines.end(), [](const Line &x, const Line &y) {
            return QDateTime::fromString(x.at, Qt::ISODate) > QDateTime::fromString(y.at, Qt::ISODate);
        });
        QJsonArray rows;
        for (const Line &l : lines)
            rows.append(l.row);
        return Reply::ok(QJsonObject{{QStringLiteral("rows"), rows}});
    });

    // One place of the team per request: {"<place>Id": id or null}.
    b.route("POST", QStringLiteral("/api/shift/team"), [&b](Request &r) {
        if (!b.can(*r.me, QStringLiteral("cash:open_shift")))
            return Reply::error(403, S("Команду смены меняет кассир или оператор"), QStringLiteral("FORBIDDEN"));
        DemoStore store = b.store();
        auto shift = store.shift();
        if (!shift)
            return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
        // The body must hold exactly one field and it must be a known one. Two places at once, an
        // empty body or an unknown key all leave the pointer null and are refused.
        const Place *place = nullptr;
        for (const Place &p : places())
            if (r.body.size() == 1 && r.body.contains(QLatin1String(p.key)))
                place = &p;
        if (!place)
            return Reply::error(400, S("Укажите одно место смены"), QStringLiteral("BAD_PLACE"));
        const QJsonValue value = r.body.value(QLatin1String(place->key));
        // An explicit null clears the place, and clearing one that is already empty succeeds too.
        // No employee check is needed on this path.
        if (value.isNull()) {
            shift->team.remove(QLatin1String(place->place));
        } else {
            const double id = value.toDouble(-1);
            // JSON numbers are doubles, so a fraction such as 5.5 is rejected before the cast
            // could turn it into employee 5. A string "5" is rejected as well, and both end in the
            // same "not found" reply.
            const auto e = value.isDouble() && id == std::floor(id) ? b.employee(qint64(id)) : std::nullopt;
            if (!e)
                return Reply::error(404, S("Сотрудник не найден"), QStringLiteral("NO_EMPLOYEE"));
            // A missing status counts as ACTIVE, so an employee record without that field can
            // still be placed unless it is marked as fired.
            const bool active = !e->value(QStringLiteral("fired")).toBool()
                                && e->value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE"))
                                       == QLatin1String("ACTIVE");
            if (!active)
                return Reply::error(400, S("Сотрудник не работает"), QStringLiteral("NOT_ACTIVE"));
            if (!place->roles.contains(e->value(QStringLiteral("role")).toString()))
                return Reply::error(400, S("Эта роль не встаёт на это место"), QStringLiteral("BAD_ROLE"));
            shift->team.insert(QLatin1String(place->place),
                               DemoPerson{e->value(QStringLiteral("id")).toInteger(), e->value(QStringLiteral("name")).toString()});
        }
        // Each refusal above returns before this call, so the shift is stored only after a
        // complete change. The reply carries the whole team, not just the place that changed.
        store.setShift(*shift);
        return Reply::ok(QJsonObject{{QStringLiteral("team"), shift->teamJson()}});
    });
}
