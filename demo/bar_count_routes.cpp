// The bar recount of the sample club: the rows are the bar's Langame
// products in the back end's products (what should be on the shelf is their
// stock), the shift's cashier bears the shortage, and a save replaces the
// shift's last recount.

#include "demo_backend.h"

using namespace demo;

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Empty while no shift is open, so callers test the result before they read the team from it.
std::optional<DemoShift> openShift(DemoBackend &b) { return b.store().shift(); }

// Bottled goods that Langame keeps, in use: what a recount looks at.
QList<QJsonObject> barProducts(DemoBackend &b)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : b.state().value(QStringLiteral("products")).toArray()) {
        const QJsonObject p = v.toObject();
        const QString type = p.value(QStringLiteral("type")).toString();
        // The product must carry deletedAt as an explicit null: a missing key is Undefined, for
        // which isNull() is false, and the product is left out. A missing active, on the other
        // hand, counts as in use, since only a plain false excludes it.
        if (!p.value(QStringLiteral("langame")).toBool() || !p.value(QStringLiteral("deletedAt")).isNull()
            || p.value(QStringLiteral("active")) == QJsonValue(false)
            || type == QLatin1String("lounge") || type == QLatin1String("addon"))
            continue;
        out << p;
    }
    return out;
}

// unpunched maps a product id written as text to the pieces still on bills (tabs) and in bar sales
// (sales). A product or part that is not there counts as 0. With stock 0, tabs 1 and sales 1 the
// row is still shown, because 1 + 1 > 0; with all three at 0 it is sent with show false.
QJsonObject countRow(const QJsonObject &product, const QJsonObject &unpunched)
{
    const QString id = QString::number(product.value(QStringLiteral("id")).toInteger());
    const QJsonObject open = unpunched.value(id).toObject();
    const qint64 expected = product.value(QStringLiteral("stock")).toInteger();
    const qint64 tabs = open.value(QStringLiteral("tabs")).toInteger();
    const qint64 sales = open.value(QStringLiteral("sales")).toInteger();
    return {{QStringLiteral("id"), product.value(QStringLiteral("id"))},
            {QStringLiteral("name"), product.value(QStringLiteral("name"))},
            {QStringLiteral("expected"), expected},
            {QStringLiteral("tabs"), tabs},
            {QStringLiteral("sales"), sales},
            {QStringLiteral("price"), product.value(QStringLiteral("price"))},
            // Only what is on the shelf or owed to it is listed at first.
            {QStringLiteral("show"), expected > 0 || tabs + sales > 0}};
}

} // namespace

// Puts the sample data into the state before it registers the routes. Both inserts replace what is
// under their keys, so calling this again would overwrite a recount saved meanwhile. If no shift
// is open at this moment, barCount is not written here.
void addBarCountRoutes(DemoBackend &b)
{
    // A recount saved earlier in the sample shift with a small shortage;
    // a few pieces are on guests' bills and bar sales that Langame has not
    // had yet.
    if (openShift(b))
        b.state().insert(QStringLiteral("barCount"),
                         QJsonObject{{QStringLiteral("last"),
                                      QJsonObject{{QStringLiteral("shortage"), 1200},
                                                  {QStringLiteral("items"), S("Red Bull 0,25 × 1")},
                                                  {QStringLiteral("at"), DemoBackend::nowIso()},
                                                  {QStringLiteral("by"), S("Алия Нурланова")}}}});
    // The keys are product ids in the decimal text form that countRow() looks up. Product 105 has
    // no sales part and so reads as tabs 2, sales 0.
    b.state().insert(QStringLiteral("barUnpunched"),
                     QJsonObject{{QStringLiteral("105"), QJsonObject{{QStringLiteral("tabs"), 2}}},
                                 {QStringLiteral("101"), QJsonObject{{QStringLiteral("tabs"), 1},
                                                                      {QStringLiteral("sales"), 1}}}});

    // Answers with the rows even when the shift is closed; open tells the client whether a save
    // would be accepted.
    b.route("GET", QStringLiteral("/api/bar/count"), [&b](Request &) {
        const auto shift = openShift(b);
        const QJsonObject unpunched = b.state().value(QStringLiteral("barUnpunched")).toObject();
        QJsonArray rows;
        for (const QJsonObject &p : barProducts(b))
            rows << countRow(p, unpunched);
        const QJsonObject saved = b.state().value(QStringLiteral("barCount")).toObject();
        // A shift may have nobody in the cashier's place, so contains() is asked before at();
        // without a shift or a cashier the field is null.
        const QJsonValue cashier = shift && shift->team.contains(QStringLiteral("cashier"))
                                       ? QJsonValue(shift->at(QStringLiteral("cashier")).name)
                                       : QJsonValue();
        return Reply::ok(QJsonObject{
            {QStringLiteral("open"), shift.has_value()},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("last"), saved.contains(QStringLiteral("last")) ? saved.value(QStringLiteral("last"))
                                                                             : QJsonValue()},
            {QStringLiteral("cashier"), cashier},
        });
    });

    b.route("POST", QStringLiteral("/api/bar/count"), [&b](Request &r) {
        // The right is tested outside once(), so a refused person never reaches the guarded part;
        // the other checks and the save run inside it.
        if (!b.can(*r.me, QStringLiteral("cash:open_shift")))
            return Reply::error(403, S("Пересчёт бара делает кассир смены"), QStringLiteral("FORBIDDEN"));
        return b.once(r, [&b, &r]() -> Reply {
            if (!openShift(b))
                return Reply::error(409, S("Смена закрыта — пересчёт бара делается в открытой смене"),
                                    QStringLiteral("NO_SHIFT"));
            // diffs maps a product id as text to the signed difference from the stock: {"105": -2}
            // means two pieces short. An empty object is accepted and saves a count with shortage
            // 0 and no items.
            const QJsonValue diffs = r.body.value(QStringLiteral("diffs"));
            if (!diffs.isObject())
                return Reply::error(400, S("Пересчёт: ожидались расхождения"), QStringLiteral("BAD_COUNT"));
            // Built from the same barProducts() list that the GET shows, so a difference for a
            // lounge drink, a deleted product or an unknown id is refused as a wrong row.
            QHash<QString, QJsonObject> byId;
            for (const QJsonObject &p : barProducts(b))
                byId.insert(QString::number(p.value(QStringLiteral("id")).toInteger()), p);
            qint64 shortage = 0;
            QStringList missing;
            const QJsonObject map = diffs.toObject();
            // The first bad row ends the request. The state is written after the loop, so a
            // refused count leaves the previous one as it was.
            for (auto it = map.begin(); it != map.end(); ++it) {
                const QJsonValue d = it.value();
                // Numbers must be whole: for -1.5 toInteger() falls back to 0, which differs from
                // -1.5, and the row is refused. Zero is refused too, since a row that agrees with
                // the stock is no difference.
                if (!byId.contains(it.key()) || !d.isDouble() || d.toDouble() != double(d.toInteger())
                    || d.toInteger() == 0)
                    return Reply::error(400, S("Пересчёт: неверная строка ") + it.key(), QStringLiteral("BAD_COUNT"));
                const QJsonObject p = byId.value(it.key());
                // With a stock of 3 a difference of -3 passes and leaves 0, while -4 is refused.
                if (p.value(QStringLiteral("stock")).toInteger() + d.toInteger() < 0)
                    return Reply::error(400, S("На полке не может быть меньше нуля: ")
                                                 + p.value(QStringLiteral("name")).toString(),
                                        QStringLiteral("BAD_COUNT"));
                // Surpluses are accepted but not set off against the shortage. A difference of -2
                // at a price of 1200 adds 2400 and the text "name × 2"; +1 on another product
                // changes neither.
                if (d.toInteger() < 0) {
                    shortage += -d.toInteger() * p.value(QStringLiteral("price")).toInteger();
                    missing << p.value(QStringLiteral("name")).toString() + S(" × ")
                                   + QString::number(-d.toInteger());
                }
            }
            // A new count of the shift replaces the last one.
            b.state().insert(QStringLiteral("barCount"),
                             QJsonObject{{QStringLiteral("last"),
                                          QJsonObject{{QStringLiteral("shortage"), shortage},
                                                      {QStringLiteral("items"), missing.join(QStringLiteral(", "))},
                                                      {QStringLiteral("at"), DemoBackend::nowIso()},
                                                      {QStringLiteral("by"), r.me->value(QStringLiteral("name"))}}}});
            // The save records the shortage only; the products keep the stock they had.
            return Reply::ok(QJsonObject{{QStringLiteral("shortage"), shortage}});
        });
    });
}
