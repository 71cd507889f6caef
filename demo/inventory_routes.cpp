// The sample club's warehouse: the products get their minimums, best-before
// dates and the Langame sync state at start-up (the products sample itself
// stays as the bar keeps it), product edits by right, new own products,
// stock moves booked once per clientId, and the household goods with a month
// of moves.

#include "demo_backend.h"

using namespace demo;

#include <algorithm>

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Counts from demoClubToday(), the same day refreshFlags() measures against, so a seeded offset of
// -1 comes out expired and 3 comes out as expiring soon.
QString isoDay(int fromToday) { return demo::demoClubToday().addDays(fromToday).toString(Qt::ISODate); }

// What the back end derives from a product's figures.
void refreshFlags(QJsonObject &p)
{
    // The flags are stored in the product, not worked out on reading, so whoever changes stock,
    // minStock or expiresAt must call this before putting the product back. A missing or null
    // minStock is not a number and gives low = false. The comparison is strict: stock 5 with a
    // minimum of 5 is not low, stock 4 is.
    const QJsonValue min = p.value(QStringLiteral("minStock"));
    p.insert(QStringLiteral("low"), min.isDouble() && p.value(QStringLiteral("stock")).toInteger() < min.toInteger());
    const QDate date = QDate::fromString(p.value(QStringLiteral("expiresAt")).toString(), Qt::ISODate);
    // The 1000 is only a filler for a missing or unreadable date, as both flags below test
    // isValid() first. With a date, yesterday gives -1 and expired; today gives 0 and 7 days ahead
    // gives 7, both expiring soon; 8 sets neither flag.
    const qint64 left = date.isValid() ? demo::demoClubToday().daysTo(date) : 1000;
    p.insert(QStringLiteral("expired"), date.isValid() && left < 0);
    p.insert(QStringLiteral("expiresSoon"), date.isValid() && left >= 0 && left <= 7);
}

// The label is stored beside the category, so code that changes one must write the other too. An
// unknown or empty category gets the last label.
QString categoryLabel(const QString &category)
{
    if (category == QLatin1String("drinks"))
        return S("Напитки");
    if (category == QLatin1String("food"))
        return S("Еда");
    if (category == QLatin1String("snacks"))
        return S("Шоколад");
    return S("Прочее");
}

// Returns a copy, as Qt's JSON types are values: an edit reaches the state only when the caller
// inserts the whole array back under "products".
QJsonArray products(DemoBackend &b) { return b.state().value(QStringLiteral("products")).toArray(); }

// Used for products and household items alike. Scans from the start and returns the first match,
// or -1, which callers must test before they index the list.
int indexOf(const QJsonArray &list, qint64 id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].toObject().value(QStringLiteral("id")).toInteger() == id)
            return i;
    return -1;
}

QJsonArray newestFirst(const QJsonArray &moves)
{
    QList<QJsonObject> list;
    for (const QJsonValue &v : moves)
        list << v.toObject();
    // Compares the times as text, which gives time order only while all "at" values share one ISO
    // format and offset, as the seeded ones do. The stable sort keeps moves of the same second in
    // the order they were added. Only seeding needs it: later moves are put at the front of a list
    // that is already sorted.
    std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &c) {
        return a.value(QStringLiteral("at")).toString() > c.value(QStringLiteral("at")).toString();
    });
    QJsonArray out;
    for (const QJsonObject &o : list)
        out.append(o);
    return out;
}

QString minutesAgo(int minutes)
{
    // The LL suffix makes the product 64-bit before it reaches addSecs(), so a large number of
    // minutes cannot overflow an int.
    return demo::demoNow().addSecs(-60LL * minutes).toString(Qt::ISODate);
}

// Start-up: minimums, best-before dates (one past, one within days), two
// Langame products awaiting their place, a sync state and a short journal.
void seedProducts(DemoBackend &b)
{
    QJsonArray list = products(b);
    // Counts the products that qualify for a date: not from Langame, of type "fridge" and with
    // stock left. Products that fail the test don't use up one of the three dates.
    int ownDated = 0;
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject p = list[i].toObject();
        const bool langame = p.value(QStringLiteral("langame")).toBool();
        if (!langame && p.value(QStringLiteral("type")).toString() == QLatin1String("fridge")
            && p.value(QStringLiteral("stock")).toInteger() > 0) {
            // The first own product has passed its date, the second ends soon.
            if (ownDated == 0)
                p.insert(QStringLiteral("expiresAt"), isoDay(-1));
            else if (ownDated == 1)
                p.insert(QStringLiteral("expiresAt"), isoDay(3));
            else if (ownDated == 2)
                p.insert(QStringLiteral("expiresAt"), isoDay(40));
            // Goes on counting past the third, so the fourth and later products keep whatever date
            // the sample gave them.
            ++ownDated;
        }
        // Runs for every product, dated or not, so that each one in the list carries all three
        // flags from the start.
        refreshFlags(p);
        list[i] = p;
    }
    // New ids follow the highest one in the sample, so the products added below can't clash with
    // an existing id.
    qint64 next = 0;
    for (const QJsonValue &v : list)
        next = qMax(next, v.toObject().value(QStringLiteral("id")).toInteger());
    // Takes list and next by reference. The braces are evaluated left to right, so ++next for "id"
    // is done before "langameId" reads next: if the highest id is 20, the first product gets id 21
    // and LG-3021. No minStock is set, so refreshFlags() leaves low false even at stock 0.
    const auto langameNew = [&](const QString &name, qint64 price, qint64 stock, const QString &category) {
        QJsonObject p{{QStringLiteral("id"), ++next}, {QStringLiteral("name"), name},
                      {QStringLiteral("price"), price}, {QStringLiteral("cost"), 0},
                      {QStringLiteral("stock"), stock}, {QStringLiteral("active"), true},
                      {QStringLiteral("category"), category}, {QStringLiteral("categoryLabel"), categoryLabel(category)},
                      {QStringLiteral("type"), QStringLiteral("fridge")}, {QStringLiteral("needsType"), true},
                      {QStringLiteral("langame"), true},
                      {QStringLiteral("langameId"), QStringLiteral("LG-%1").arg(3000 + next)},
                      {QStringLiteral("expiresAt"), QJsonValue::Null}, {QStringLiteral("photoId"), QJsonValue::Null},
                      {QStringLiteral("deletedAt"), QJsonValue::Null}};
        refreshFlags(p);
        list.append(p);
    };
    // The two differ in what patchProduct() lets through: at price 0 the first can still be given
    // a price, while the second, at 850, gets a 409 for it. Both keep needsType until a type is
    // patched in.
    langameNew(S("Monster Energy 0,5"), 0, 12, QStringLiteral("drinks"));
    langameNew(S("Чипсы Cheetos 85 г"), 850, 9, QStringLiteral("snacks"));
    b.state().insert(QStringLiteral("products"), list);
    b.state().insert(QStringLiteral("langameSync"),
                     QJsonObject{{QStringLiteral("at"), minutesAgo(12)}, {QStringLiteral("error"), QJsonValue::Null}});

    QJsonArray moves;
    // Minutes back from now for the next sale. The first product's sale is 300 minutes old, the
    // second's 390 and so on, each with its delivery a full day earlier.
    int minutes = 60 * 5;
    for (const QJsonValue &v : list) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("langame")).toBool() || p.value(QStringLiteral("type")).toString() != QLatin1String("fridge"))
            continue;
        const qint64 stock = p.value(QStringLiteral("stock")).toInteger();
        // The delivery came before the sale: after it the shelf held one more
        // than now. A shelf of less than a box was filled from empty, so no
        // line reads more received than it then held.
        const qint64 received = qMin<qint64>(12, stock + 1);
        // The pair must add up to the present stock. With 3 on the shelf, 4 were received
        // (stockAfter 4) and 1 sold (stockAfter 3); with 20, a box of 12 brought it to 21 and the
        // sale back to 20.
        moves.append(QJsonObject{{QStringLiteral("product"), p.value(QStringLiteral("name"))},
                                 {QStringLiteral("at"), minutesAgo(minutes)},
                                 {QStringLiteral("type"), QStringLiteral("SALE")},
                                 {QStringLiteral("reason"), QJsonValue::Null},
                                 {QStringLiteral("by"), S("Алия Нурланова")},
                                 {QStringLiteral("qty"), -1},
                                 {QStringLiteral("stockAfter"), stock}});
        moves.append(QJsonObject{{QStringLiteral("product"), p.value(QStringLiteral("name"))},
                                 {QStringLiteral("at"), minutesAgo(minutes + 60 * 24)},
                                 {QStringLiteral("type"), QStringLiteral("RECEIVE")},
                                 {QStringLiteral("reason"), S("Поставка · накладная 41")},
                                 {QStringLiteral("by"), S("Мария Ким")},
                                 {QStringLiteral("qty"), received},
                                 {QStringLiteral("stockAfter"), stock + 1}});
        minutes += 90;
    }
    // The loop adds a sale and then its older delivery, product by product, so the times run
    // mixed: the second product's sale (390 minutes ago) is newer than the first one's delivery
    // (1740). Sorting here sets the newest-first order that stockMove() then keeps by prepending.
    b.state().insert(QStringLiteral("stockMoves"), newestFirst(moves));
}

Reply patchProduct(DemoBackend &b, Request &r)
{
    // Works on copies and stores them at the very end, so a request refused at any check leaves
    // the product as it was, with no half-applied keys.
    QJsonArray list = products(b);
    const int at = indexOf(list, r.param(0).toLongLong());
    if (at < 0)
        return Reply::error(404, S("Товар не найден"));
    // Together these two lists name all the keys a patch may carry. A key in neither, such as
    // "stock" or "id", has no right to match and is refused, so stock can't be changed past the
    // journal that stockMove() writes. A new editable field must be added to one of them.
    static const QStringList stockKeys{QStringLiteral("minStock"), QStringLiteral("expiresAt")};
    static const QStringList priceKeys{QStringLiteral("name"),     QStringLiteral("price"),  QStringLiteral("cost"),
                                       QStringLiteral("photo"),    QStringLiteral("active"), QStringLiteral("category"),
                                       QStringLiteral("type")};
    // Checks every key before any is applied. A body with minStock and price needs both rights;
    // holding just one of them refuses the whole patch.
    for (auto it = r.body.begin(); it != r.body.end(); ++it) {
        const QString &key = it.key();
        const QString right = stockKeys.contains(key) ? QStringLiteral("inventory:edit_stock")
                              : priceKeys.contains(key) ? QStringLiteral("bar:edit_prices")
                                                        : QString();
        if (right.isEmpty() || !b.can(*r.me, right))
            return Reply::error(403, S("Недостаточно прав, чтобы менять товар"), QStringLiteral("FORBIDDEN"));
    }
    QJsonObject p = list[at].toObject();
    // For a Langame product the name and the active flag are locked, and the price too once it is
    // above zero. Cost, category, type, photo and the stock keys stay editable here.
    const bool langame = p.value(QStringLiteral("langame")).toBool();
    if (langame && (r.body.contains(QStringLiteral("name")) || r.body.contains(QStringLiteral("active"))
                    || (r.body.contains(QStringLiteral("price")) && p.value(QStringLiteral("price")).toInteger() > 0)))
        return Reply::error(409, S("Это меняется в Langame"));
    for (auto it = r.body.begin(); it != r.body.end(); ++it) {
        if (it.key() == QLatin1String("photo")) {
            // The picture itself is not kept: any value but null just sets a fixed photoId, and
            // null clears it. The continue stops "photo" from being copied into the product by the
            // general insert below.
            p.insert(QStringLiteral("photoId"), it.value().isNull() ? QJsonValue::Null : QJsonValue(1));
            continue;
        }
        p.insert(it.key(), it.value());
        // Choosing a type is what settles a product that was waiting for its place, so the mark
        // goes with it.
        if (it.key() == QLatin1String("type"))
            p.insert(QStringLiteral("needsType"), false);
        if (it.key() == QLatin1String("category"))
            p.insert(QStringLiteral("categoryLabel"), categoryLabel(it.value().toString()));
    }
    // Called once after the loop, so the flags rest on the final minStock and expiresAt whatever
    // order the keys came in.
    refreshFlags(p);
    list[at] = p;
    b.state().insert(QStringLiteral("products"), list);
    return Reply::ok();
}

Reply createProduct(DemoBackend &b, Request &r)
{
    if (!b.can(*r.me, QStringLiteral("bar:edit_prices")))
        return Reply::error(403, S("Новый товар может завести управляющий"), QStringLiteral("FORBIDDEN"));
    // Trimmed before the length test, so spaces don't count: " A " is one character and refused.
    const QString name = r.body.value(QStringLiteral("name")).toString().trimmed();
    if (name.size() < 2)
        return Reply::error(400, S("Напишите название"));
    QJsonArray list = products(b);
    // Takes the highest id plus one; an empty list gives 1. This doesn't reuse ids as long as
    // products stay in the array, and the handlers here don't remove them.
    qint64 id = 0;
    for (const QJsonValue &v : list)
        id = qMax(id, v.toObject().value(QStringLiteral("id")).toInteger());
    ++id;
    const QString category = r.body.value(QStringLiteral("category")).toString();
    // Stock starts at 0 whatever the body says; goods come in through stockMove(), which journals
    // them. Without a minStock in the body the minimum is 5, so refreshFlags() marks the new
    // product low at once (0 < 5).
    QJsonObject p{{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                  {QStringLiteral("price"), r.body.value(QStringLiteral("price")).toInteger()},
                  {QStringLiteral("cost"), r.body.value(QStringLiteral("cost")).toInteger()},
                  {QStringLiteral("stock"), 0},
                  {QStringLiteral("minStock"), r.body.value(QStringLiteral("minStock")).toInteger(5)},
                  {QStringLiteral("active"), true}, {QStringLiteral("category"), category},
                  {QStringLiteral("categoryLabel"), categoryLabel(category)},
                  {QStringLiteral("type"), r.body.value(QStringLiteral("type")).toString(QStringLiteral("fridge"))},
                  {QStringLiteral("needsType"), false}, {QStringLiteral("langame"), false},
                  {QStringLiteral("expiresAt"), QJsonValue::Null}, {QStringLiteral("photoId"), QJsonValue::Null},
                  {QStringLiteral("deletedAt"), QJsonValue::Null}};
    refreshFlags(p);
    list.append(p);
    b.state().insert(QStringLiteral("products"), list);
    return Reply::ok(QJsonObject{{QStringLiteral("id"), id}});
}

Reply stockMove(DemoBackend &b, Request &r)
{
    const QString type = r.body.value(QStringLiteral("type")).toString();
    const bool receive = type == QLatin1String("RECEIVE");
    // The type is settled before the rights, because the right to ask for depends on it: receiving
    // has its own, while write-offs and corrections share the one for editing stock.
    if (!receive && type != QLatin1String("WRITE_OFF") && type != QLatin1String("CORRECTION"))
        return Reply::error(400, S("Неизвестная операция"));
    if (!b.can(*r.me, receive ? QStringLiteral("inventory:receive_stock") : QStringLiteral("inventory:edit_stock")))
        return Reply::error(403, receive ? S("Нет права принимать товар") : S("Нет права списывать и пересчитывать"),
                            QStringLiteral("FORBIDDEN"));
    QJsonArray list = products(b);
    const int at = indexOf(list, r.body.value(QStringLiteral("productId")).toInteger());
    if (at < 0)
        return Reply::error(404, S("Товар не найден"));
    QJsonObject p = list[at].toObject();
    // Stock of these products is not kept here, so all three operations are refused, corrections
    // included.
    if (p.value(QStringLiteral("langame")).toBool())
        return Reply::error(409, S("Остаток этого товара ведёт Langame"));
    // The default of -1 makes a missing or non-integer qty fail the check below. Read as 0 it
    // would pass for a CORRECTION and empty the shelf. A 0 that was really sent is valid there, as
    // a count can find nothing, but not for the other two types.
    const qint64 qty = r.body.value(QStringLiteral("qty")).toInteger(-1);
    const qint64 stock = p.value(QStringLiteral("stock")).toInteger();
    if (qty < 0 || (type != QLatin1String("CORRECTION") && qty == 0))
        return Reply::error(400, S("Количество должно быть больше нуля"));
    if (type == QLatin1String("WRITE_OFF") && qty > stock)
        return Reply::error(409, S("Нельзя списать больше, чем есть (%1 шт)").arg(stock));
    // What qty means depends on the type: an amount to add, an amount to take, or the counted
    // total. From stock 10 and qty 4, RECEIVE gives 14, WRITE_OFF 6 and CORRECTION 4.
    const qint64 after = receive ? stock + qty : type == QLatin1String("WRITE_OFF") ? stock - qty : qty;
    p.insert(QStringLiteral("stock"), after);
    // A product holds a single date, so the one sent with a delivery replaces the old one for the
    // whole shelf. A delivery without a date leaves it as it is.
    if (receive && r.body.value(QStringLiteral("expiresAt")).isString())
        p.insert(QStringLiteral("expiresAt"), r.body.value(QStringLiteral("expiresAt")));
    refreshFlags(p);
    list[at] = p;
    b.state().insert(QStringLiteral("products"), list);

    // Preset and comment are both optional: two are joined with a dot, one stands alone, and none
    // gives null, as in the seeded sales.
    QStringList reason;
    if (r.body.value(QStringLiteral("preset")).isString())
        reason << r.body.value(QStringLiteral("preset")).toString();
    if (const QString c = r.body.value(QStringLiteral("comment")).toString(); !c.isEmpty())
        reason << c;
    QJsonArray moves = b.state().value(QStringLiteral("stockMoves")).toArray();
    // "qty" is the signed change, not the number sent: correcting 10 to 4 is booked as -6, with
    // stockAfter 4. The product goes in by name, so older lines keep the old name after a rename.
    // Prepending keeps the list newest first without sorting.
    moves.prepend(QJsonObject{{QStringLiteral("product"), p.value(QStringLiteral("name"))},
                              {QStringLiteral("at"), DemoBackend::nowIso()},
                              {QStringLiteral("type"), type},
                              {QStringLiteral("reason"), reason.isEmpty() ? QJsonValue::Null
                                                                          : QJsonValue(reason.join(QStringLiteral(" · ")))},
                              {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                              {QStringLiteral("qty"), after - stock},
                              {QStringLiteral("stockAfter"), after}});
    b.state().insert(QStringLiteral("stockMoves"), moves);
    return Reply::ok();
}

// ---------------------------------------------------------------------------
// Household goods

QJsonObject hoz(DemoBackend &b) { return b.state().value(QStringLiteral("hoz")).toObject(); }

// All household data sits in one object under "hoz": the items, the moves and the next free id.
// The handlers below take a copy of it, change it and store it whole.
void seedHoz(DemoBackend &b)
{
    const auto item = [](qint64 id, const QString &name, const QString &unit, qint64 stock, qint64 min, qint64 price) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("unit"), unit},
                           {QStringLiteral("stock"), stock}, {QStringLiteral("minStock"), min},
                           {QStringLiteral("price"), price}};
    };
    // Chosen to show both sides of the low test: paper at 3 of 8 and antiseptic at 0 of 2 are low,
    // while glass cleaner at 2 of 2 is not, because only stock under the minimum counts.
    QJsonArray items{item(1, S("Салфетки влажные"), S("уп"), 14, 5, 450),
                     item(2, S("Туалетная бумага"), S("рулон"), 3, 8, 120),
                     item(3, S("Средство для стёкол"), S("шт"), 2, 2, 1350),
                     item(4, S("Пакеты для мусора 60 л"), S("уп"), 9, 3, 700),
                     item(5, S("Антисептик для рук"), S("л"), 0, 2, 2400),
                     item(6, S("Губки"), S("шт"), 20, 6, 0)};
    const auto move = [](const QString &type, const QString &itemName, const QJsonValue &to, qint64 qty,
                         const QString &unit, int daysAgo, const QJsonValue &reason, const QString &by,
                         qint64 sum = 0) {
        // The remainder term shifts the hour so the moves don't all fall at the same time of day:
        // 7 days ago becomes 7 days and 2 hours. "sum" stays 0 unless given, and only issues give
        // it.
        return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("item"), itemName},
                           {QStringLiteral("to"), to}, {QStringLiteral("qty"), qty}, {QStringLiteral("unit"), unit},
                           {QStringLiteral("at"), demo::demoNow().addDays(-daysAgo).addSecs(-3600 * (daysAgo % 5)).toString(Qt::ISODate)},
                           {QStringLiteral("reason"), reason}, {QStringLiteral("by"), by},
                           {QStringLiteral("sum"), sum}};
    };
    QJsonArray moves;
    const QString manager = S("Мария Ким"), cashier = S("Алия Нурланова");
    // Days 1, 4, ... 28 make ten issues of wipes, and the odd ones among them five of paper. The
    // sums follow from the prices above: 2 × 450 = 900 and 4 × 120 = 480. All lie within
    // hozPayload()'s 30 days, so right after start-up the month shows 15 issues for 11400.
    for (int day = 1; day <= 28; day += 3) {
        moves.append(move(QStringLiteral("OUT"), S("Салфетки влажные"), S("Гульнара Исаева"), -2, S("уп"), day,
                          S("уборка зала"), cashier, 900));
        if (day % 2 == 1)
            moves.append(move(QStringLiteral("OUT"), S("Туалетная бумага"), S("Гульнара Исаева"), -4, S("рулон"), day,
                              S("туалет"), cashier, 480));
    }
    // These three are added out of time order, so the list has to go through newestFirst() before
    // it is stored. For a delivery "to" holds the supplier, as in hozMove().
    moves.append(move(QStringLiteral("IN"), S("Салфетки влажные"), S("Магнум"), 20, S("уп"), 20, QJsonValue::Null, manager));
    moves.append(move(QStringLiteral("IN"), S("Пакеты для мусора 60 л"), QJsonValue::Null, 10, S("уп"), 12, QJsonValue::Null, manager));
    moves.append(move(QStringLiteral("FIX"), S("Губки"), QJsonValue::Null, -3, S("шт"), 7, S("порвались"), manager));
    // "next" must stay above every id ever given out; the items above end at 6.
    b.state().insert(QStringLiteral("hoz"), QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("moves"), newestFirst(moves)},
                                                       {QStringLiteral("next"), 7}});
}

// The right to view stock is enough to issue, take in and add household goods; changing or
// deleting an item needs the right to edit stock. hozPayload() sends both answers to the client,
// so its flags and the handlers' checks can't drift apart.
bool canIssueHoz(const DemoBackend &b, const QJsonObject &me) { return b.can(me, QStringLiteral("inventory:view_stock")); }
bool canEditHoz(const DemoBackend &b, const QJsonObject &me) { return b.can(me, QStringLiteral("inventory:edit_stock")); }

Reply hozPayload(DemoBackend &b, Request &r)
{
    const QJsonObject h = hoz(b);
    QJsonArray items;
    for (const QJsonValue &v : h.value(QStringLiteral("items")).toArray()) {
        QJsonObject i = v.toObject();
        // Worked out on each read and never stored, so the handlers that change household stock
        // have no flag to refresh, unlike those for products.
        i.insert(QStringLiteral("low"), i.value(QStringLiteral("stock")).toInteger() < i.value(QStringLiteral("minStock")).toInteger());
        items.append(i);
    }
    qint64 count = 0, sum = 0;
    // Limits only the month's totals; the moves themselves are sent whatever their age. Deliveries
    // and corrections don't count towards the totals.
    const QDateTime monthAgo = demo::demoNow().addDays(-30);
    QJsonArray moves;
    for (const QJsonValue &v : h.value(QStringLiteral("moves")).toArray()) {
        QJsonObject m = v.toObject();
        if (m.value(QStringLiteral("type")).toString() == QLatin1String("OUT")
            && QDateTime::fromString(m.value(QStringLiteral("at")).toString(), Qt::ISODate) >= monthAgo) {
            ++count;
            sum += m.value(QStringLiteral("sum")).toInteger();
        }
        // The cost of a single move stays out of the answer; it shows only within the month's sum.
        // It has to be removed after the addition above has read it.
        m.remove(QStringLiteral("sum"));
        moves.append(m);
    }
    QJsonArray staff;
    // Offered as recipients for an issue, so people marked as fired are left out, and only id and
    // name are passed on.
    for (const QJsonValue &v : b.staff()) {
        const QJsonObject e = v.toObject();
        if (!e.value(QStringLiteral("fired")).toBool())
            staff.append(QJsonObject{{QStringLiteral("id"), e.value(QStringLiteral("id"))},
                                     {QStringLiteral("name"), e.value(QStringLiteral("name"))}});
    }
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("moves"), moves},
                                 {QStringLiteral("month"), QJsonObject{{QStringLiteral("count"), count},
                                                                       {QStringLiteral("sum"), sum}}},
                                 {QStringLiteral("staff"), staff},
                                 {QStringLiteral("units"), QJsonArray{S("шт"), S("уп"), S("рулон"), S("л"), S("кг")}},
                                 {QStringLiteral("canIssue"), canIssueHoz(b, *r.me)},
                                 {QStringLiteral("canEdit"), canEditHoz(b, *r.me)}});
}

Reply hozMove(DemoBackend &b, Request &r)
{
    if (!canIssueHoz(b, *r.me))
        return Reply::error(403, S("Нет права выдавать хоз. товары"), QStringLiteral("FORBIDDEN"));
    QJsonObject h = hoz(b);
    QJsonArray items = h.value(QStringLiteral("items")).toArray();
    const int at = indexOf(items, r.body.value(QStringLiteral("itemId")).toInteger());
    if (at < 0)
        return Reply::error(404, S("Товар не найден"));
    QJsonObject item = items[at].toObject();
    const QString type = r.body.value(QStringLiteral("type")).toString();
    const qint64 qty = r.body.value(QStringLiteral("qty")).toInteger();
    const qint64 stock = item.value(QStringLiteral("stock")).toInteger();
    // A missing qty reads as 0 and is refused here too. Setting a counted stock is not a move of
    // this kind; that goes through "fact" in hozEditItem().
    if (qty < 1)
        return Reply::error(400, S("Укажите количество"));
    // Holds the fields both directions share; the branches add the rest. It is a local until the
    // end, so an unknown type or a missing recipient leaves neither a journal line nor a changed
    // stock.
    QJsonObject move{{QStringLiteral("type"), type}, {QStringLiteral("item"), item.value(QStringLiteral("name"))},
                     {QStringLiteral("unit"), item.value(QStringLiteral("unit"))}, {QStringLiteral("at"), DemoBackend::nowIso()},
                     {QStringLiteral("by"), r.me->value(QStringLiteral("name"))}};
    if (type == QLatin1String("OUT")) {
        if (qty > stock)
            return Reply::error(409, S("Столько нет: на складе %1 ").arg(stock) + item.value(QStringLiteral("unit")).toString());
        const auto to = b.employee(r.body.value(QStringLiteral("toId")).toInteger());
        if (!to)
            return Reply::error(400, S("Выберите, кому выдали"));
        item.insert(QStringLiteral("stock"), stock - qty);
        move.insert(QStringLiteral("qty"), -qty);
        move.insert(QStringLiteral("to"), to->value(QStringLiteral("name")));
        // If the body has no reason, the value is Undefined, and inserting that into a QJsonObject
        // leaves the key out.
        move.insert(QStringLiteral("reason"), r.body.value(QStringLiteral("reason")));
        // Fixes the cost at the price of the moment: 3 packs at 450 are booked as 1350, and a
        // later delivery at another price doesn't alter the month's past issues. An item still at
        // price 0 adds nothing to the sum.
        move.insert(QStringLiteral("sum"), qty * item.value(QStringLiteral("price")).toInteger());
    } else if (type == QLatin1String("IN")) {
        item.insert(QStringLiteral("stock"), stock + qty);
        // The item keeps one price, that of the last delivery that named one. A missing or zero
        // price leaves the old one in force.
        if (r.body.value(QStringLiteral("price")).toInteger() > 0)
            item.insert(QStringLiteral("price"), r.body.value(QStringLiteral("price")));
        move.insert(QStringLiteral("qty"), qty);
        if (r.body.value(QStringLiteral("from")).isString())
            move.insert(QStringLiteral("to"), r.body.value(QStringLiteral("from")));
    } else {
        return Reply::error(400, S("Неизвестная операция"));
    }
    // Stock and journal line go back in the same object with a single insert, so the state never
    // holds one without the other.
    items[at] = item;
    QJsonArray moves = h.value(QStringLiteral("moves")).toArray();
    moves.prepend(move);
    h.insert(QStringLiteral("items"), items);
    h.insert(QStringLiteral("moves"), moves);
    b.state().insert(QStringLiteral("hoz"), h);
    return Reply::ok();
}

Reply hozNewItem(DemoBackend &b, Request &r)
{
    if (!canIssueHoz(b, *r.me))
        return Reply::error(403, S("Нет права заводить хоз. товары"), QStringLiteral("FORBIDDEN"));
    QJsonObject h = hoz(b);
    // Uses a stored counter instead of the highest id plus one, because hozEditItem() can remove
    // items. After deleting item 6 the next one is still 7, so an old id can't come to mean a new
    // item.
    const qint64 id = h.value(QStringLiteral("next")).toInteger();
    QJsonArray items = h.value(QStringLiteral("items")).toArray();
    // The price is 0 until a delivery brings one, so issues before that are booked with sum 0. The
    // opening stock is set directly and leaves no line in the moves.
    items.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), r.body.value(QStringLiteral("name"))},
                             {QStringLiteral("unit"), r.body.value(QStringLiteral("unit"))},
                             {QStringLiteral("stock"), r.body.value(QStringLiteral("stock")).toInteger()},
                             {QStringLiteral("minStock"), r.body.value(QStringLiteral("minStock")).toInteger()},
                             {QStringLiteral("price"), 0}});
    h.insert(QStringLiteral("items"), items);
    h.insert(QStringLiteral("next"), id + 1);
    b.state().insert(QStringLiteral("hoz"), h);
    return Reply::ok(QJsonObject{{QStringLiteral("id"), id}});
}

// Serves both the edit and the delete route, which share the right, the lookup and the final
// store; only the middle differs.
Reply hozEditItem(DemoBackend &b, Request &r, bool remove)
{
    if (!canEditHoz(b, *r.me))
        return Reply::error(403, S("Нет права менять хоз. товары"), QStringLiteral("FORBIDDEN"));
    QJsonObject h = hoz(b);
    QJsonArray items = h.value(QStringLiteral("items")).toArray();
    const int at = indexOf(items, r.param(0).toLongLong());
    if (at < 0)
        return Reply::error(404, S("Товар не найден"));
    if (remove) {
        // The item's moves stay in the journal and in the month's totals: they carry its name and
        // unit themselves and don't refer to the id.
        items.removeAt(at);
    } else {
        QJsonObject item = items[at].toObject();
        if (r.body.value(QStringLiteral("name")).isString())
            item.insert(QStringLiteral("name"), r.body.value(QStringLiteral("name")));
        // Written on every edit, unlike the name: a body without minStock stores 0, so a caller
        // that wants to keep the minimum has to send it.
        item.insert(QStringLiteral("minStock"), r.body.value(QStringLiteral("minStock")).toInteger());
        // "fact" is the counted stock, and without the key the stock stays untouched. The
        // difference must be taken before the stock is overwritten: counting 17 where 20 were
        // booked gives a FIX line of -3. A count that agrees is journalled as well, with 0. A name
        // changed in the same request is already on the line.
        if (r.body.contains(QStringLiteral("fact"))) {
            const qint64 fact = r.body.value(QStringLiteral("fact")).toInteger();
            const qint64 diff = fact - item.value(QStringLiteral("stock")).toInteger();
            item.insert(QStringLiteral("stock"), fact);
            QJsonArray moves = h.value(QStringLiteral("moves")).toArray();
            moves.prepend(QJsonObject{{QStringLiteral("type"), QStringLiteral("FIX")},
                                      {QStringLiteral("item"), item.value(QStringLiteral("name"))},
                                      {QStringLiteral("qty"), diff}, {QStringLiteral("unit"), item.value(QStringLiteral("unit"))},
                                      {QStringLiteral("at"), DemoBackend::nowIso()},
                                      {QStringLiteral("reason"), r.body.value(QStringLiteral("why"))},
                                      {QStringLiteral("by"), r.me->value(QStringLiteral("name"))}});
            h.insert(QStringLiteral("moves"), moves);
        }
        items[at] = item;
    }
    h.insert(QStringLiteral("items"), items);
    b.state().insert(QStringLiteral("hoz"), h);
    return Reply::ok();
}

} // namespace

void addInventoryRoutes(DemoBackend &b)
{
    // Seeding reads the products already in the state, so the sample has to be loaded before this
    // call. The routes hold b by reference and use it on each request.
    seedProducts(b);
    seedHoz(b);
    b.route("PATCH", QStringLiteral("/api/products/:id"), [&b](Request &r) { return patchProduct(b, r); });
    // Only stamps the time and clears the error; no product changes.
    b.route("POST", QStringLiteral("/api/products/sync"), [&b](Request &) {
        b.state().insert(QStringLiteral("langameSync"), QJsonObject{{QStringLiteral("at"), DemoBackend::nowIso()},
                                                                    {QStringLiteral("error"), QJsonValue::Null}});
        return Reply::ok();
    });
    // Wrapped in once(), as a second run would create a second product under a new id.
    b.route("POST", QStringLiteral("/api/stock/products"),
            [&b](Request &r) { return b.once(r, [&b, &r] { return createProduct(b, r); }); });
    // A repeat matters most here: RECEIVE 4 on a stock of 10, run twice, would end at 18 instead
    // of 14.
    b.route("POST", QStringLiteral("/api/stock/moves"),
            [&b](Request &r) { return b.once(r, [&b, &r] { return stockMove(b, r); }); });
    // Sent as stored, since seeding and stockMove() already keep the newest first.
    b.route("GET", QStringLiteral("/api/stock/moves"), [&b](Request &) {
        return Reply::ok(QJsonObject{{QStringLiteral("moves"), b.state().value(QStringLiteral("stockMoves"))}});
    });
    b.route("GET", QStringLiteral("/api/hoz"), [&b](Request &r) { return hozPayload(b, r); });
    b.route("POST", QStringLiteral("/api/hoz/moves"),
            [&b](Request &r) { return b.once(r, [&b, &r] { return hozMove(b, r); }); });
    b.route("POST", QStringLiteral("/api/hoz/items"),
            [&b](Request &r) { return b.once(r, [&b, &r] { return hozNewItem(b, r); }); });
    // Neither route needs once(): the same edit sent again sets the same values and at most adds a
    // FIX line of 0, and a second delete finds no item and answers 404.
    b.route("PATCH", QStringLiteral("/api/hoz/items/:id"), [&b](Request &r) { return hozEditItem(b, r, false); });
    b.route("POST", QStringLiteral("/api/hoz/items/:id/delete"), [&b](Request &r) { return hozEditItem(b, r, true); });
}
