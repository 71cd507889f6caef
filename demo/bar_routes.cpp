// The bar of the sample club: counter sales and lounge records (they lower
// the stock and, for sales, add to the shift's takings), their cancels, the
// bar's view of the shift built from them with sample Langame states, and
// bar goods put on a guest bill, priced from the products and refused when a
// deposit or treat no longer covers them.

#include <QDateTime>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Reads *r.me, so it may be asked only where a person is signed in.
bool bartender(const Request &r) { return r.me->value(QStringLiteral("role")).toString() == QLatin1String("BARTENDER"); }

bool shiftOpen(DemoBackend &b)
{
    return b.store().shiftOpen();
}

// Returns a copy. A change to it counts only once the caller inserts it back under barShift, as
// seed(), sell(), record() and cancel() do.
QJsonObject barShift(DemoBackend &b) { return b.state().value(QStringLiteral("barShift")).toObject(); }

QString minutesAgo(int minutes)
{
    return demo::demoNow().addSecs(-60 * minutes).toString(Qt::ISODate);
}

// Builds the part that sales and lounge records have in common; callers add method, split, guest
// or lines. ago is in minutes before now, and lg is the Langame state, left out of the row when
// empty.
QJsonObject row(qint64 id, int ago, const char *by, const QJsonArray &items, qint64 total, const QString &lg)
{
    QJsonObject r{{QStringLiteral("id"), id},
                  {QStringLiteral("at"), minutesAgo(ago)},
                  {QStringLiteral("by"), S(by)},
                  {QStringLiteral("items"), items},
                  {QStringLiteral("total"), total},
                  {QStringLiteral("cancelled"), false}};
    if (!lg.isEmpty()) {
        QJsonObject m{{QStringLiteral("status"), lg}};
        // An "ok" row also says when Langame had it: two minutes after the sale, as a clock time
        // moved on by five hours. For ago 240 that is 18000 - 60 × 238 = 3720 seconds added to
        // now.
        if (lg == QLatin1String("ok"))
            m.insert(QStringLiteral("at"), demo::demoNow().addSecs(5 * 3600 - 60 * (ago - 2))
                                               .toString(QStringLiteral("HH:mm")));
        r.insert(QStringLiteral("lg"), m);
    }
    return r;
}

// A productId of 0 means none was given, and the key is left out.
QJsonObject item(const char *name, qint64 qty, qint64 productId = 0)
{
    QJsonObject i{{QStringLiteral("name"), S(name)}, {QStringLiteral("qty"), qty}};
    if (productId)
        i.insert(QStringLiteral("productId"), productId);
    return i;
}

// The sample shift's sales and lounge records, one of each Langame state; the
// lounge records add up to what the bartender is known to have recorded.
void seed(DemoBackend &b)
{
    QJsonObject bs = barShift(b);
    // The presence of the sales key marks the shift as seeded, so even an empty list there stops a
    // second seeding.
    if (bs.contains(QStringLiteral("sales")))
        return;
    QJsonArray sales;
    QJsonObject s1 = row(7001, 240, "Алия Нурланова", {item("Coca-Cola 0,5", 2, 101), item("Snickers", 1, 116)}, 1650, "ok");
    s1.insert(QStringLiteral("method"), QStringLiteral("CASH"));
    QJsonObject s2 = row(7002, 180, "Алия Нурланова", {item("Red Bull 0,25", 2, 105)}, 2400, "ok");
    s2.insert(QStringLiteral("method"), QStringLiteral("BANK"));
    // Together with the lounge record 8003 this is what shiftView() reports as missing from
    // Langame: 2 rows, 1050 + 2700 = 3750.
    QJsonObject s3 = row(7003, 95, "Алия Нурланова", {item("Доширак", 1, 121), item("Вода Bonaqua 0,5", 1, 109)}, 1050,
                         "missing");
    s3.insert(QStringLiteral("method"), QStringLiteral("CASH"));
    QJsonObject s4 = row(7004, 60, "Алия Нурланова", {item("Чипсы Lay's 80 г", 1, 113)}, 800, "dup");
    s4.insert(QStringLiteral("method"), QStringLiteral("POS"));
    // A cancelled sale stays in the list with its reason, but shiftView() leaves its 900 out of
    // the totals.
    QJsonObject s5 = row(7005, 40, "Алия Нурланова", {item("Burn 0,5", 1, 106)}, 900, "ok");
    s5.insert(QStringLiteral("method"), QStringLiteral("CASH"));
    s5.insert(QStringLiteral("cancelled"), true);
    s5.insert(QStringLiteral("cancelReason"), S("гость передумал"));
    QJsonObject s6 = row(7006, 12, "Алия Нурланова", {item("Бургер классический", 1, 122), item("Fanta 0,5", 1, 103)},
                         2400, "pending");
    s6.insert(QStringLiteral("method"), QStringLiteral("MIXED"));
    // The parts must add up to the row's total, as sell() demands of real sales: 1400 + 1000 =
    // 2400.
    s6.insert(QStringLiteral("split"), QJsonObject{{QStringLiteral("CASH"), 1400}, {QStringLiteral("BANK"), 1000}});
    sales << s1 << s2 << s3 << s4 << s5 << s6;
    bs.insert(QStringLiteral("sales"), sales);

    // The other lounge fields are kept as found. setLounge() is not called here, so recorded and
    // diff are not worked out anew; the records below come to 6000 + 3300 + 2700 = 12000, which
    // recorded has to match until the first change recalculates it.
    QJsonObject lounge = bs.value(QStringLiteral("lounge")).toObject();
    QJsonArray records;
    QJsonObject l1 = row(8001, 200, "Дана Омарова", {item("Капучино", 2, 126), item("Молочный коктейль", 3, 130)}, 6000, "ok");
    l1.insert(QStringLiteral("guest"), S("стол 3"));
    QJsonObject l2 = row(8002, 120, "Дана Омарова", {item("Латте", 2, 127), item("Американо", 2, 128)}, 3300, "pending");
    QJsonObject l3 = row(8003, 50, "Дана Омарова", {item("Чай чёрный", 3, 129), item("Двойной эспрессо", 4, 132)}, 2700,
                         "missing");
    l3.insert(QStringLiteral("guest"), S("ПК 14"));
    records << l1 << l2 << l3;
    lounge.insert(QStringLiteral("records"), records);
    bs.insert(QStringLiteral("lounge"), lounge);
    bs.insert(QStringLiteral("langame"), QJsonObject{{QStringLiteral("at"), minutesAgo(3)}});
    // Seeding writes barShift alone: it neither moves stock nor books takings.
    b.state().insert(QStringLiteral("barShift"), bs);
}

// Sales and lounge records share one run of numbers, so the highest id of both lists is sought. It
// starts from 9000, above the seeded 7001 to 8003, which makes the first new row 9001 and the next
// 9002. Cancelled rows stay in the lists and keep their numbers taken.
qint64 nextRowId(const QJsonObject &bs)
{
    qint64 top = 9000;
    for (const QJsonValue &v : bs.value(QStringLiteral("sales")).toArray())
        top = qMax(top, num(v.toObject().value(QStringLiteral("id"))));
    for (const QJsonValue &v : bs.value(QStringLiteral("lounge")).toObject().value(QStringLiteral("records")).toArray())
        top = qMax(top, num(v.toObject().value(QStringLiteral("id"))));
    return top + 1;
}

// The result of price(). Callers must look at error first: when it is set, lines and total may
// hold the items that were read before the bad one.
struct Priced {
    QJsonArray lines; // {productId, name, qty, price, langame}
    qint64 total = 0;
    // Empty when every item was priced.
    QString error;
};

// The items priced from the products on sale.
Priced price(DemoBackend &b, const QJsonValue &itemsV)
{
    // Only productId and qty are taken from the request; name and price come from the product, so
    // a price sent by the client has no effect. The first item that cannot be sold ends the work.
    Priced out;
    const QJsonArray items = itemsV.toArray();
    // Something other than an array reads as an empty one and gets the same message.
    if (items.isEmpty()) {
        out.error = S("Добавьте хотя бы один товар");
        return out;
    }
    const QJsonArray products = b.state().value(QStringLiteral("products")).toArray();
    for (const QJsonValue &v : items) {
        const QJsonObject i = v.toObject();
        const qint64 id = num(i.value(QStringLiteral("productId")));
        const qint64 qty = num(i.value(QStringLiteral("qty")));
        if (qty < 1) {
            out.error = S("Количество — целое число от 1");
            return out;
        }
        // Stays empty when no product has the id, which the check below relies on.
        QJsonObject product;
        for (const QJsonValue &p : products)
            if (num(p.toObject().value(QStringLiteral("id"))) == id)
                product = p.toObject();
        // Stricter than the recount about active, which must be present and true here, and looser
        // about deletedAt: a missing one is fine, since only a text there marks the product as
        // deleted.
        if (product.isEmpty() || product.value(QStringLiteral("active")) != QJsonValue(true)
            || num(product.value(QStringLiteral("price"))) <= 0 || product.value(QStringLiteral("deletedAt")).isString()) {
            out.error = S("Товар не продаётся: ") + (product.isEmpty() ? QString::number(id) : product.value(QStringLiteral("name")).toString());
            return out;
        }
        // The price of this moment is stored in the line, so a later change of the product does
        // not alter what was sold. Two pieces at 1200 add 2400 to the total.
        const qint64 unit = num(product.value(QStringLiteral("price")));
        out.lines.append(QJsonObject{{QStringLiteral("productId"), id},
                                     {QStringLiteral("name"), product.value(QStringLiteral("name"))},
                                     {QStringLiteral("qty"), qty},
                                     {QStringLiteral("price"), unit},
                                     {QStringLiteral("langame"), product.value(QStringLiteral("langame")).toBool()}});
        out.total += qty * unit;
    }
    return out;
}

// Moves the stock of the priced lines (sign -1: sold, +1: given back).
// Lounge drinks and add-ons are made to order: they keep no stock.
void moveStock(DemoBackend &b, const QJsonArray &lines, int sign)
{
    // Works on a copy of the whole list and puts it back once at the end. Because changed products
    // go back into the copy at once, two lines of the same product both count.
    QJsonArray products = b.state().value(QStringLiteral("products")).toArray();
    for (const QJsonValue &l : lines) {
        const qint64 id = num(l.toObject().value(QStringLiteral("productId")));
        const qint64 qty = num(l.toObject().value(QStringLiteral("qty")));
        for (qsizetype i = 0; i < products.size(); ++i) {
            QJsonObject p = products[i].toObject();
            // The type alone decides whether stock is kept: anything but "fridge" is passed over,
            // for sales and for cancels alike, so the two directions stay in balance.
            if (num(p.value(QStringLiteral("id"))) != id || p.value(QStringLiteral("type")).toString() != QLatin1String("fridge"))
                continue;
            const qint64 stock = num(p.value(QStringLiteral("stock"))) + sign * qty;
            p.insert(QStringLiteral("stock"), stock);
            // The low mark is worked out again on each move, so giving goods back can clear it.
            // With minStock 5 a stock of 5 is not low, and selling one piece makes it so. Products
            // without a numeric minStock keep the mark they had.
            if (p.value(QStringLiteral("minStock")).isDouble())
                p.insert(QStringLiteral("low"), stock < num(p.value(QStringLiteral("minStock"))));
            products[i] = p;
        }
    }
    b.state().insert(QStringLiteral("products"), products);
}

// The short form shown in a row's items. Ids and prices stay in the row's lines, which cancel()
// needs to give the stock back.
QJsonArray namesOf(const QJsonArray &lines)
{
    QJsonArray out;
    for (const QJsonValue &l : lines)
        out.append(QJsonObject{{QStringLiteral("name"), l.toObject().value(QStringLiteral("name"))},
                               {QStringLiteral("qty"), l.toObject().value(QStringLiteral("qty"))}});
    return out;
}

// The money of a sale by method: one method, or the parts of a split.
QList<QPair<QString, qint64>> partsOf(const QJsonObject &sale)
{
    const QString method = sale.value(QStringLiteral("method")).toString();
    // For a split the money comes from split and not from total; sell() has made sure that they
    // agree. The seeded sale 7006 gives CASH 1400 and BANK 1000.
    if (method != QLatin1String("MIXED"))
        return {{method, num(sale.value(QStringLiteral("total")))}};
    QList<QPair<QString, qint64>> out;
    const QJsonObject split = sale.value(QStringLiteral("split")).toObject();
    for (auto it = split.begin(); it != split.end(); ++it)
        out << qMakePair(it.key(), num(it.value()));
    return out;
}

// Adds (sign +1) or takes back (-1) a sale's money in the shift's records.
void book(DemoBackend &b, const QJsonObject &sale, int sign)
{
    DemoStore store = b.store();
    // The id ties the money to the sale: sale 9001 is added as "sale-9001" and cancelled under the
    // same text. Changing this form would cut the link between the two calls.
    const QString id = QStringLiteral("sale-") + QString::number(num(sale.value(QStringLiteral("id"))));
    if (sign < 0) {
        store.cancelTake(id);
    } else {
        QStringList names;
        for (const QJsonValue &i : sale.value(QStringLiteral("items")).toArray())
            names << i.toObject().value(QStringLiteral("name")).toString();
        Take take;
        take.id = id;
        take.kind = Take::Bar;
        take.at = sale.value(QStringLiteral("at")).toString();
        take.by = sale.value(QStringLiteral("by")).toString();
        take.guest = S("Бар: ") + names.join(QStringLiteral(", "));
        take.parts = partsOf(sale);
        // The whole sale is bar money, so the bar's share by method equals all of its parts.
        take.barBy = take.parts;
        store.addTake(take);
    }
    // Run after an adding and after a cancel alike, so that the shift's figures follow the changed
    // takes. Lounge records never pass through book(): they move stock and leave the takings
    // alone.
    store.recompute();
}

// Puts the records into bs and works out the sums that depend on them, so recorded and diff cannot
// drift from the list. Cancelled records do not count. With punched 9000 and records of 12000,
// diff is -3000: more was recorded than punched. The caller still has to write bs back to the
// state.
void setLounge(QJsonObject &bs, const QJsonArray &records)
{
    QJsonObject lounge = bs.value(QStringLiteral("lounge")).toObject();
    qint64 recorded = 0;
    for (const QJsonValue &v : records)
        if (!v.toObject().value(QStringLiteral("cancelled")).toBool())
            recorded += num(v.toObject().value(QStringLiteral("total")));
    lounge.insert(QStringLiteral("records"), records);
    lounge.insert(QStringLiteral("recorded"), recorded);
    lounge.insert(QStringLiteral("diff"), num(lounge.value(QStringLiteral("punched"))) - recorded);
    bs.insert(QStringLiteral("lounge"), lounge);
}

// All checks come before the first write, so a refused sale leaves the list, the stock and the
// takings untouched. After that the row is saved, the stock lowered and the money booked.
Reply sell(DemoBackend &b, const Request &r)
{
    if (!shiftOpen(b))
        return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
    const Priced priced = price(b, r.body.value(QStringLiteral("items")));
    if (!priced.error.isEmpty())
        return Reply::error(400, priced.error);
    const QString method = r.body.value(QStringLiteral("method")).toString();
    // MIXED is not in this list, so it is handled on its own and cannot appear as a part of a
    // split.
    static const QStringList methods{"CASH", "BANK", "POS", "FREEDOM"};
    // The id and the seller are placeholders: the id is filled in once the payment has passed, and
    // the name is a QString, which row() does not take. An ago of 0 stamps the row with the
    // present time.
    QJsonObject sale = row(0, 0, "", namesOf(priced.lines), priced.total, QStringLiteral("pending"));
    if (method == QLatin1String("MIXED")) {
        const QJsonObject split = r.body.value(QStringLiteral("split")).toObject();
        qint64 sum = 0;
        // Each part needs a known method and an amount above zero, so a negative part cannot be
        // used to make the sum come out.
        for (auto it = split.begin(); it != split.end(); ++it) {
            if (!methods.contains(it.key()) || num(it.value()) <= 0)
                return Reply::error(400, S("Неверная раздельная оплата"));
            sum += num(it.value());
        }
        // A split has at least two methods and meets the total exactly: for 2400, 1400 + 1000
        // passes and 1400 + 900 is refused. A full payment by one method has to be sent as that
        // method.
        if (split.size() < 2 || sum != priced.total)
            return Reply::error(400, S("Части оплаты не сходятся с суммой: ") + moneyText(priced.total));
        sale.insert(QStringLiteral("split"), split);
    } else if (!methods.contains(method)) {
        return Reply::error(400, S("Выберите способ оплаты"));
    }
    QJsonObject bs = barShift(b);
    sale.insert(QStringLiteral("id"), nextRowId(bs));
    sale.insert(QStringLiteral("by"), r.me->value(QStringLiteral("name")));
    sale.insert(QStringLiteral("method"), method);
    // The priced lines are kept with the sale for cancel(), which gives back exactly these
    // quantities; shiftView() removes them before the reply.
    sale.insert(QStringLiteral("lines"), priced.lines);
    QJsonArray sales = bs.value(QStringLiteral("sales")).toArray();
    sales.append(sale);
    bs.insert(QStringLiteral("sales"), sales);
    b.state().insert(QStringLiteral("barShift"), bs);
    moveStock(b, priced.lines, -1);
    book(b, sale, 1);
    return Reply::ok(QJsonObject{{QStringLiteral("id"), sale.value(QStringLiteral("id"))}});
}

// Runs like sell() but without a payment: there is no method to check and nothing goes to book().
Reply record(DemoBackend &b, const Request &r)
{
    if (!shiftOpen(b))
        return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
    const Priced priced = price(b, r.body.value(QStringLiteral("items")));
    if (!priced.error.isEmpty())
        return Reply::error(400, priced.error);
    QJsonObject bs = barShift(b);
    QJsonObject rec = row(nextRowId(bs), 0, "", namesOf(priced.lines), priced.total, QStringLiteral("pending"));
    rec.insert(QStringLiteral("by"), r.me->value(QStringLiteral("name")));
    rec.insert(QStringLiteral("lines"), priced.lines);
    const QString guest = r.body.value(QStringLiteral("guest")).toString().trimmed();
    if (!guest.isEmpty())
        rec.insert(QStringLiteral("guest"), guest);
    QJsonArray records = bs.value(QStringLiteral("lounge")).toObject().value(QStringLiteral("records")).toArray();
    records.append(rec);
    // Goes through setLounge() rather than a plain insert so that recorded and diff take in the
    // new record before bs is saved.
    setLounge(bs, records);
    b.state().insert(QStringLiteral("barShift"), bs);
    moveStock(b, priced.lines, -1);
    return Reply::ok(QJsonObject{{QStringLiteral("id"), rec.value(QStringLiteral("id"))}});
}

// Serves both lists; lounge chooses which one is searched, how it is written back and whether
// money is taken back. The row is marked and kept, not removed.
Reply cancel(DemoBackend &b, const Request &r, bool lounge)
{
    if (bartender(r))
        return Reply::error(403, S("Отменить может только кассир или управляющий"), QStringLiteral("FORBIDDEN"));
    if (!shiftOpen(b))
        return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
    // A reason made of spaces alone is trimmed to nothing and refused.
    const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
    if (reason.isEmpty())
        return Reply::error(400, S("Напишите причину отмены"));
    QJsonObject bs = barShift(b);
    QJsonArray rows = lounge ? bs.value(QStringLiteral("lounge")).toObject().value(QStringLiteral("records")).toArray()
                             : bs.value(QStringLiteral("sales")).toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject o = rows[i].toObject();
        // The ids are compared as text, so the path must hold the plain decimal form: "7001"
        // matches and "07001" does not.
        if (QString::number(num(o.value(QStringLiteral("id")))) != r.param(0))
            continue;
        // Without this stop a repeated cancel would give the stock and the money back a second
        // time.
        if (o.value(QStringLiteral("cancelled")).toBool())
            return Reply::error(409, S("Уже отменено"), QStringLiteral("CANCELLED"));
        o.insert(QStringLiteral("cancelled"), true);
        o.insert(QStringLiteral("cancelReason"), reason);
        rows[i] = o;
        // Lounge sums have to be worked out again without this record. A sale needs its money
        // taken back instead, under the id that book() builds from the row.
        if (lounge) {
            setLounge(bs, rows);
        } else {
            bs.insert(QStringLiteral("sales"), rows);
            book(b, o, -1);
        }
        b.state().insert(QStringLiteral("barShift"), bs);
        // Uses the lines stored with the row and not today's products or prices, so what returns
        // is what was taken.
        moveStock(b, o.value(QStringLiteral("lines")).toArray(), 1);
        return Reply::ok(QJsonObject{});
    }
    return Reply::error(404, lounge ? S("Запись не найдена") : S("Продажа не найдена"));
}

// The shift view: totals of the sales that stand, what Langame still lacks.
Reply shiftView(DemoBackend &b)
{
    QJsonObject bs = barShift(b);
    QJsonObject out{{QStringLiteral("lounge"), bs.value(QStringLiteral("lounge"))}};
    // With no shift open the reply has a null shift and the lounge part, without sales, totals or
    // the langame state.
    if (!b.store().shiftOpen()) {
        out.insert(QStringLiteral("shift"), QJsonValue::Null);
        return Reply::ok(out);
    }
    out.insert(QStringLiteral("shift"), QJsonObject{{QStringLiteral("number"), b.store().shiftNumber()}});
    // The totals count sales alone, while the two missing counters take in lounge records as well.
    // For the seeded data the five sales that stand give count 5, 10 pieces and a total of 8300;
    // the cancelled one of 900 is not in it.
    qint64 count = 0, pieces = 0, total = 0, missing = 0, missingTotal = 0;
    QJsonArray sales;
    for (const QJsonValue &v : bs.value(QStringLiteral("sales")).toArray()) {
        QJsonObject s = v.toObject();
        // lines serve the cancels and are not for the client. The row is appended before the
        // cancelled test, so cancelled sales are still listed.
        s.remove(QStringLiteral("lines"));
        sales.append(s);
        if (s.value(QStringLiteral("cancelled")).toBool())
            continue;
        ++count;
        total += num(s.value(QStringLiteral("total")));
        for (const QJsonValue &i : s.value(QStringLiteral("items")).toArray())
            pieces += num(i.toObject().value(QStringLiteral("qty")));
        if (s.value(QStringLiteral("lg")).toObject().value(QStringLiteral("status")).toString() == QLatin1String("missing")) {
            ++missing;
            missingTotal += num(s.value(QStringLiteral("total")));
        }
    }
    QJsonObject lounge = bs.value(QStringLiteral("lounge")).toObject();
    QJsonArray records;
    for (const QJsonValue &v : lounge.value(QStringLiteral("records")).toArray()) {
        QJsonObject rec = v.toObject();
        rec.remove(QStringLiteral("lines"));
        records.append(rec);
        // Lounge records are listed whether cancelled or not, but a cancelled one is no longer
        // reported as lacking in Langame.
        if (!rec.value(QStringLiteral("cancelled")).toBool()
            && rec.value(QStringLiteral("lg")).toObject().value(QStringLiteral("status")).toString() == QLatin1String("missing")) {
            ++missing;
            missingTotal += num(rec.value(QStringLiteral("total")));
        }
    }
    lounge.insert(QStringLiteral("records"), records);
    out.insert(QStringLiteral("lounge"), lounge);
    out.insert(QStringLiteral("sales"), sales);
    out.insert(QStringLiteral("totals"), QJsonObject{{QStringLiteral("count"), count},
                                                     {QStringLiteral("items"), pieces},
                                                     {QStringLiteral("total"), total}});
    QJsonObject lg = bs.value(QStringLiteral("langame")).toObject();
    // The missing key is there only when something is lacking, so the client can go by its
    // presence.
    if (missing > 0)
        lg.insert(QStringLiteral("missing"), QJsonObject{{QStringLiteral("count"), missing}, {QStringLiteral("total"), missingTotal}});
    if (!lg.isEmpty())
        out.insert(QStringLiteral("langame"), lg);
    return Reply::ok(out);
}

// Bar goods on a bill: a deposit or treat covers them only while its money
// lasts.
Reply addItems(DemoBackend &b, const Request &r)
{
    Tabs tabs(b);
    // A reference into tabs: the changes below are made in its list, and tabs.save() is called
    // once the bill is complete.
    QJsonArray &open = tabs.open;
    for (qsizetype i = 0; i < open.size(); ++i) {
        QJsonObject t = open[i].toObject();
        if (QString::number(num(t.value(QStringLiteral("id")))) != r.param(0))
            continue;
        // Priced after the bill has been found, so an unknown bill gets the 404 whatever the items
        // are.
        const Priced priced = price(b, r.body.value(QStringLiteral("items")));
        if (!priced.error.isEmpty())
            return Reply::error(400, priced.error);
        const QString kind = t.value(QStringLiteral("kind")).toString();
        // Bills of other kinds have no limit here and skip straight to adding the goods.
        if (kind == QLatin1String("deposit") || kind == QLatin1String("white")) {
            // used is what the bill has taken up so far: the amounts of its time lines plus
            // quantity times price of its goods. cover is the money behind it: the one white sum
            // of a treat, or all deposits added up.
            qint64 used = 0, cover = 0;
            for (const QJsonValue &l : t.value(QStringLiteral("time")).toArray())
                used += num(l.toObject().value(QStringLiteral("amount")));
            for (const QJsonValue &l : t.value(QStringLiteral("items")).toArray())
                used += num(l.toObject().value(QStringLiteral("qty"))) * num(l.toObject().value(QStringLiteral("price")));
            if (kind == QLatin1String("white")) {
                cover = num(t.value(QStringLiteral("white")));
            } else {
                for (const QJsonValue &d : t.value(QStringLiteral("deposits")).toArray())
                    cover += num(d.toObject().value(QStringLiteral("amount")));
            }
            // With cover 5000, used 3500 and goods for 2400 the sum is 5900, so the request is
            // refused and the message says that 1500 is left. Goods for exactly 1500 still pass.
            // The qMax keeps a bill that is already over its cover from showing a negative rest.
            if (used + priced.total > cover) {
                const bool treat = kind == QLatin1String("white");
                // Built by hand and not with Reply::error() because the body carries the extra
                // white field, which tells a treat from a deposit.
                return Reply{409,
                             QJsonObject{{QStringLiteral("message"),
                                          (treat ? S("Угощения осталось ") : S("Депозита осталось "))
                                              + moneyText(qMax<qint64>(0, cover - used)) + S(", а товаров на ")
                                              + moneyText(priced.total)},
                                         {QStringLiteral("code"), QStringLiteral("OVER_DEPOSIT")},
                                         {QStringLiteral("white"), treat}},
                             {},
                             {}};
            }
        }
        const QString by = r.me->value(QStringLiteral("name")).toString();
        // Taken once, so that all goods of one request carry the same time.
        const QString at = DemoBackend::nowIso();
        QJsonArray items = t.value(QStringLiteral("items")).toArray();
        for (const QJsonValue &v : priced.lines) {
            const QJsonObject line = v.toObject();
            // One entry of the line's history: who added how many pieces and when. The quantities
            // of the entries explain how the qty of a merged line came about.
            const QJsonObject add{{QStringLiteral("by"), by}, {QStringLiteral("at"), at}, {QStringLiteral("qty"), line.value(QStringLiteral("qty"))}};
            bool merged = false;
            for (qsizetype k = 0; k < items.size() && !merged; ++k) {
                QJsonObject old = items[k].toObject();
                // Lines are joined only when both product and price agree. After a price change
                // the goods start a new line, so pieces added earlier keep the price they were
                // added at.
                if (num(old.value(QStringLiteral("productId"))) != num(line.value(QStringLiteral("productId")))
                    || num(old.value(QStringLiteral("price"))) != num(line.value(QStringLiteral("price"))))
                    continue;
                // Two pieces on the bill and one more give a single line of 3 with a further entry
                // in adds; the line's other fields, lgPunched among them, stay as they are.
                old.insert(QStringLiteral("qty"), num(old.value(QStringLiteral("qty"))) + num(line.value(QStringLiteral("qty"))));
                QJsonArray adds = old.value(QStringLiteral("adds")).toArray();
                adds.append(add);
                old.insert(QStringLiteral("adds"), adds);
                items[k] = old;
                merged = true;
            }
            if (!merged) {
                QJsonObject fresh = line;
                // None of a new line's pieces have been punched in Langame yet, so the count
                // starts at 0.
                fresh.insert(QStringLiteral("lgPunched"), 0);
                fresh.insert(QStringLiteral("adds"), QJsonArray{add});
                items.append(fresh);
            }
        }
        t.insert(QStringLiteral("items"), items);
        open[i] = t;
        tabs.save();
        // The stock falls when goods go on the bill. No money is booked here, unlike in sell().
        moveStock(b, priced.lines, -1);
        return Reply::ok(QJsonObject{});
    }
    return Reply::error(404, S("Счёт не найден"));
}

} // namespace

// Seeds the shift before the routes can be asked for it. The handlers keep b by reference, so the
// back end must outlive them.
void addBarRoutes(DemoBackend &b)
{
    seed(b);
    b.route("GET", QStringLiteral("/api/bar/shift"), [&b](Request &) { return shiftView(b); });
    b.route("POST", QStringLiteral("/api/bar/sales"), [&b](Request &r) {
        // The role is tested before once(), so a bartender's request never enters it. Lounge
        // records go by the right bar:sell_products instead of the role.
        if (bartender(r))
            return Reply::error(403, S("Продаёт кассир — бармен записывает лаунж"), QStringLiteral("FORBIDDEN"));
        return b.once(r, [&b, &r] { return sell(b, r); });
    });
    b.route("POST", QStringLiteral("/api/bar/lounge"), [&b](Request &r) {
        if (!b.can(*r.me, QStringLiteral("bar:sell_products")))
            return Reply::error(403, S("Нет права на бар"), QStringLiteral("FORBIDDEN"));
        return b.once(r, [&b, &r] { return record(b, r); });
    });
    // The cancels go without once(): a repeat finds the row already cancelled and is answered with
    // 409, moving nothing.
    b.route("POST", QStringLiteral("/api/bar/sales/:id/cancel"), [&b](Request &r) { return cancel(b, r, false); });
    b.route("POST", QStringLiteral("/api/bar/lounge/:id/cancel"), [&b](Request &r) { return cancel(b, r, true); });
    b.route("POST", QStringLiteral("/api/tabs/:id/items"), [&b](Request &r) {
        return b.once(r, [&b, &r] { return addItems(b, r); });
    });
}
