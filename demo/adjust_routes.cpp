// The cash desk's adjustments of the sample club: the director's takings and
// treats, defects, refunds and exchanges. Each is checked like the real back
// end checks it, recorded once per clientId, kept in the shift's list
// "adjustments" for the journal, and moves the shift's figures so the
// dashboard follows.

#include <cmath>
#include <optional>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;


// Shorthand for a 400 refusal. The checkers below hand it back through std::optional<Reply>, where
// a value means "refused, send this" and nullopt means the entry may be recorded.
Reply bad(const char *message, const char *code = "BAD_REQUEST")
{
    return Reply::error(400, S(message), QLatin1String(code));
}

// A whole number sent as a JSON number (never text or a fraction).
std::optional<qint64> whole(const QJsonValue &v)
{
    // A missing key, null, text and true/false all end here, so the caller can't tell "absent"
    // from "wrong type". Where a field is optional, look at the raw value too, as owner() does
    // with pcId.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Beyond 2^53 - 1 a double no longer holds every whole number, and a cast of a value too big
    // for qint64 is undefined, so the limit is tested before the cast. 1.5 fails on floor; -3
    // passes, so the sign is for the caller to check.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740991.0)
        return std::nullopt;
    return qint64(d);
}


// Adds to the numbers of a nested object of the summary ({"nonMoney",
// "owner"}), making the objects on the way.
void bump(QJsonObject &object, QStringList path, const QList<QPair<QString, qint64>> &adds)
{
    // The path is used up, so this is the object to add to. With amount 1000 and count 2 in it,
    // adds of 500 and 1 leave 1500 and 3; other keys stay as they were.
    if (path.isEmpty()) {
        for (const auto &[key, add] : adds)
            object.insert(key, num(object.value(key)) + add);
        return;
    }
    const QString head = path.takeFirst();
    // value() gives a copy, so the changed inner object has to be inserted again below or the sums
    // would be lost. A missing key reads as an empty object, which is how the path gets built.
    QJsonObject inner = object.value(head).toObject();
    bump(inner, path, adds);
    object.insert(head, inner);
}

// An unknown id and goods that are switched off or deleted both give nullopt, so the callers
// answer "not found" for either.
std::optional<QJsonObject> productOf(DemoBackend &b, qint64 id)
{
    for (const QJsonValue &v : b.state().value(QStringLiteral("products")).toArray()) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("id")).toInteger() != id)
            continue;
        // Switched off or deleted goods cannot leave the bar on paper.
        if (p.value(QStringLiteral("active")) == QJsonValue(false) || p.value(QStringLiteral("deletedAt")).isString())
            return std::nullopt;
        return p;
    }
    return std::nullopt;
}

// Goods named by {productId, qty} lines, priced from the product list.
struct Goods {
    // Sum of quantity times selling price over the lines; cost is the same sum over the purchase
    // side.
    qint64 price = 0;
    qint64 cost = 0;
    QStringList lines; // "Coca-Cola 0,5 ×2"
};

// Checks the lines and adds them up in out: 2 at 500 and 1 at 300 give a price of 1300 and two
// texts. It adds to what out holds, so pass a fresh Goods, and drop it after a refusal, since
// earlier lines may already be counted. The same product on two lines counts twice.
std::optional<Reply> readGoods(DemoBackend &b, const QJsonValue &value, Goods &out, const char *empty)
{
    const QJsonArray items = value.toArray();
    // Each caller words the "nothing chosen" message itself through the parameter empty.
    if (!value.isArray() || items.isEmpty())
        return bad(empty, "NO_ITEMS");
    for (const QJsonValue &v : items) {
        const QJsonObject line = v.toObject();
        const auto id = whole(line.value(QStringLiteral("productId")));
        const auto qty = whole(line.value(QStringLiteral("qty")));
        if (!id)
            return bad("Выберите товар", "NO_ITEMS");
        if (!qty || *qty < 1 || *qty > 999)
            return bad("Количество товара — от 1 до 999", "BAD_QTY");
        // Only the id and the quantity are taken from the request; price, cost and name come from
        // the product list.
        const auto product = productOf(b, *id);
        if (!product)
            return Reply::error(400, S("Товар не найден: %1").arg(*id), QStringLiteral("NO_PRODUCT"));
        out.price += *qty * num(product->value(QStringLiteral("price")));
        out.cost += *qty * num(product->value(QStringLiteral("cost")));
        out.lines << product->value(QStringLiteral("name")).toString() + S(" ×") + QString::number(*qty);
    }
    return std::nullopt;
}

// What one adjustment adds to the shift's list.
struct Entry {
    // Set by owner() alone; for the other types it stays false and kind stays null.
    bool treat = false;
    QJsonValue kind = QJsonValue::Null;
    // Signed: an exchange stores the difference here, below zero when the guest got money back.
    qint64 amount = 0;
    qint64 cost = 0;
    QString text;
    QString note;
    QJsonValue guest = QJsonValue::Null;
    QJsonValue who = QJsonValue::Undefined; // the director named, for the owner's records
};

// Reads the summary inside st, which stays as it was before this entry while the checkers change
// their own copy.
qint64 drawer(const QJsonObject &st)
{
    return num(st.value(QStringLiteral("summary")).toObject().value(QStringLiteral("expectedCash")));
}

// Taking the drawer down to exactly zero is allowed: with 5000 in it, 5000 passes and 5001 is
// refused.
std::optional<Reply> overDrawer(const QJsonObject &st, qint64 amount)
{
    if (amount <= drawer(st))
        return std::nullopt;
    return Reply::error(400, S("В кассе нет столько наличных: сейчас %1").arg(moneyText(drawer(st))),
                        QStringLiteral("OVER_CASH"));
}

QString guestPart(const QString &guest) { return guest.isEmpty() ? QString() : S(" — ") + guest; }

// A taking may be goods or cash, a treat goods or bonuses. Each branch touches the summary only
// after its last check, and all of them count under nonMoney/owner.
std::optional<Reply> owner(DemoBackend &b, const QJsonObject &body, const QJsonObject &st, QJsonObject &summary,
                           Entry &e)
{
    const QJsonValue treatV = body.value(QStringLiteral("treat"));
    // toBool() would read a missing flag as false and so record a taking, hence the demand for a
    // real true or false.
    if (!treatV.isBool())
        return bad("Не указано, взял директор или угостил");
    e.treat = treatV.toBool();
    const QString kind = body.value(QStringLiteral("kind")).toString();
    // "goods" fits both cases; the second allowed kind depends on treat, so "cash" with treat set
    // is refused.
    if (kind != QLatin1String("goods") && kind != QLatin1String(e.treat ? "bonus" : "cash"))
        return bad(e.treat ? "Угостить можно товаром с бара или бонусами" : "Взять можно товар или наличные из кассы",
                   "BAD_KIND");
    e.kind = kind;

    const QJsonValue whoV = body.value(QStringLiteral("whoId"));
    // Naming a person is optional: with null or no whoId, e.who stays undefined. A given id must
    // belong to an OWNER or MANAGER who is not fired; a record without a status counts as ACTIVE.
    if (!whoV.isNull() && !whoV.isUndefined()) {
        const auto id = whole(whoV);
        const auto person = id ? b.employee(*id) : std::nullopt;
        const QString role = person ? person->value(QStringLiteral("role")).toString() : QString();
        if (!person || (role != QLatin1String("OWNER") && role != QLatin1String("MANAGER"))
            || person->value(QStringLiteral("fired")).toBool()
            || person->value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE")) != QLatin1String("ACTIVE"))
            return bad("Выберите директора или управляющего", "BAD_WHO");
        e.who = person->value(QStringLiteral("name"));
    }

    e.note = body.value(QStringLiteral("note")).toString().trimmed();
    // The note is measured after trimming, so spaces alone don't pass. A treat may go without one,
    // since it must name the guest instead.
    if (!e.treat && e.note.size() < 3)
        return bad("Напишите, зачем взяли — это увидит хозяин", "NO_NOTE");
    const QString guest = body.value(QStringLiteral("guest")).toString().trimmed();
    if (e.treat) {
        if (guest.size() < 2)
            return bad("Напишите имя гостя, которого угостили", "NO_GUEST");
        e.guest = guest;
    }
    const QString head = e.treat ? S("Угостил директор: ") : S("Взял директор: ");

    if (kind == QLatin1String("goods")) {
        Goods goods;
        if (auto refused = readGoods(b, body.value(QStringLiteral("items")), goods,
                                     e.treat ? "Выберите, чем угостил" : "Выберите товар"))
            return refused;
        e.amount = goods.price;
        e.cost = goods.cost;
        e.text = head + goods.lines.join(S(", ")) + guestPart(e.treat ? guest : QString());
        // Goods leave the bar but no money leaves the drawer, so there is a cost and no "cash"
        // key. count grows by one per entry, whatever the number of items.
        bump(summary, {QStringLiteral("nonMoney"), QStringLiteral("owner")},
             {{QStringLiteral("amount"), goods.price}, {QStringLiteral("count"), 1}, {QStringLiteral("cost"), goods.cost}});
        return std::nullopt;
    }

    const auto amount = whole(body.value(QStringLiteral("amount")));
    if (!amount || *amount < 1)
        return bad(e.treat ? "Укажите, сколько бонусов начислил" : "Укажите сумму", "BAD_AMOUNT");
    const QJsonValue pcV = body.value(QStringLiteral("pcId"));
    const auto pc = whole(pcV);
    // whole() returns nullopt for an absent pcId as well as for a bad one, so absence is asked of
    // the raw value. A JSON null is not absent and is refused.
    if (!pcV.isUndefined() && (!pc || *pc < 1))
        return bad("Номер ПК — целое число больше нуля", "BAD_PC");
    e.amount = *amount;
    if (e.treat) {
        e.text = head + S("бонусы ") + moneyText(*amount) + guestPart(guest)
                 + (pc ? S(", ПК ") + QString::number(*pc) : QString());
        // Bonuses are not drawer money: no drawer check comes before this and no "cash" is added.
        bump(summary, {QStringLiteral("nonMoney"), QStringLiteral("owner")},
             {{QStringLiteral("amount"), *amount}, {QStringLiteral("count"), 1}});
        return std::nullopt;
    }
    // Must stay ahead of the bump, while st and the summary still agree on what is in the drawer.
    if (auto refused = overDrawer(st, *amount))
        return refused;
    e.text = head + S("наличные ") + moneyText(*amount);
    // The same sum goes in twice: amount is the total of the director's entries, cash the part of
    // it that left the drawer.
    bump(summary, {QStringLiteral("nonMoney"), QStringLiteral("owner")},
         {{QStringLiteral("amount"), *amount}, {QStringLiteral("count"), 1}, {QStringLiteral("cash"), *amount}});
    return std::nullopt;
}

// The request must send one of these texts exactly. defect() also compares with the last one
// literally to demand a note, so change the two together.
const char *const kDefectReasons[] = {"Просрочен", "Испорчен / повреждён", "Гостю попался брак — заменили", "Другое"};

// One product per entry, with its own limit of 99 instead of the 999 of readGoods(). It gets no
// shift state because no cash moves.
std::optional<Reply> defect(DemoBackend &b, const QJsonObject &body, QJsonObject &summary, Entry &e)
{
    const auto id = whole(body.value(QStringLiteral("productId")));
    if (!id)
        return bad("Выберите товар", "NO_PRODUCT");
    const auto product = productOf(b, *id);
    if (!product)
        return Reply::error(400, S("Товар не найден: %1").arg(*id), QStringLiteral("NO_PRODUCT"));
    const auto qty = whole(body.value(QStringLiteral("qty")));
    if (!qty || *qty < 1 || *qty > 99)
        return bad("Количество брака — от 1 до 99", "BAD_QTY");
    const QString why = body.value(QStringLiteral("why")).toString();
    bool known = false;
    for (const char *reason : kDefectReasons)
        known = known || why == S(reason);
    if (!known)
        return bad("Выберите причину брака", "BAD_WHY");
    e.note = body.value(QStringLiteral("note")).toString().trimmed();
    // The listed reasons explain themselves; only "Другое" needs words of at least three
    // characters.
    if (why == S("Другое") && e.note.size() < 3)
        return bad("Напишите, что случилось", "NO_NOTE");
    const QJsonValue file = body.value(QStringLiteral("file"));
    // The picture is optional, but once the key is there, even as null, it must be a readable file
    // with a name.
    if (!file.isUndefined()) {
        // Without the abort flag Qt skips characters that are not base64 and decodes the rest, so
        // a damaged file would pass.
        const auto decoded = QByteArray::fromBase64Encoding(file.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!file.isString() || !decoded || decoded.decoded.isEmpty())
            return bad("Файл брака не читается", "BAD_FILE");
        // The limit is on the decoded bytes; 4 MB arrive as about 5.6 million base64 characters.
        // Exactly 4 MB still passes.
        if (decoded.decoded.size() > 4 * 1024 * 1024)
            return bad("Файл брака больше 4 МБ", "BAD_FILE");
        if (body.value(QStringLiteral("fileName")).toString().trimmed().isEmpty())
            return bad("У файла брака нет имени", "BAD_FILE");
    }
    e.amount = *qty * num(product->value(QStringLiteral("price")));
    e.cost = *qty * num(product->value(QStringLiteral("cost")));
    e.text = S("Брак: ") + product->value(QStringLiteral("name")).toString() + S(" ×") + QString::number(*qty)
             + S(" (") + why + S(")");
    bump(summary, {QStringLiteral("nonMoney"), QStringLiteral("defect")},
         {{QStringLiteral("amount"), e.amount}, {QStringLiteral("count"), 1}, {QStringLiteral("cost"), e.cost}});
    return std::nullopt;
}

// Money handed back in cash, so the amount is held against the drawer before anything is added to
// the summary.
std::optional<Reply> refund(const QJsonObject &body, const QJsonObject &st, QJsonObject &summary, Entry &e)
{
    const auto amount = whole(body.value(QStringLiteral("amount")));
    if (!amount || *amount < 1)
        return bad("Укажите сумму возврата", "BAD_AMOUNT");
    const QString part = body.value(QStringLiteral("part")).toString();
    if (part != QLatin1String("time") && part != QLatin1String("bar"))
        return bad("Укажите, что возвращаем: время или товар бара", "BAD_PART");
    e.note = body.value(QStringLiteral("note")).toString().trimmed();
    if (e.note.size() < 3)
        return bad("Укажите причину — это попадёт в отчёт директора", "NO_NOTE");
    if (auto refused = overDrawer(st, *amount))
        return refused;
    const QString guest = body.value(QStringLiteral("guest")).toString().trimmed();
    if (!guest.isEmpty())
        e.guest = guest;
    e.amount = *amount;
    e.text = S("Возврат гостю ") + moneyText(*amount) + guestPart(guest);
    // This "adjustments" is an object inside the summary, not the shift's list of the same name.
    // Money returned in an exchange is added to the same place.
    bump(summary, {QStringLiteral("adjustments"), QStringLiteral("refund")},
         {{QStringLiteral("amount"), *amount}, {QStringLiteral("count"), 1}});
    return std::nullopt;
}

// Anything unknown would read as Freedom; exchange() checks the method against its list of four
// before calling this.
QString methodLabel(const QString &method)
{
    if (method == QLatin1String("CASH"))
        return S("наличными");
    if (method == QLatin1String("BANK"))
        return S("Kaspi");
    if (method == QLatin1String("POS"))
        return S("POS");
    return S("Freedom");
}

// Sets the returned goods, at the prices the request gives, against the taken ones, at list
// prices. With 1000 returned, taking 1300 makes the guest pay 300, taking 800 gives back 200 from
// the drawer, and taking 1000 moves no money.
std::optional<Reply> exchange(DemoBackend &b, const QJsonObject &body, const QJsonObject &st,
                              QJsonObject &summary, Entry &e)
{
    const QJsonArray returned = body.value(QStringLiteral("returned")).toArray();
    if (returned.isEmpty())
        return bad("Отметьте, что гость вернул", "NO_RETURNED");
    qint64 back = 0;
    QStringList backLines;
    for (const QJsonValue &v : returned) {
        const QJsonObject line = v.toObject();
        const QString name = line.value(QStringLiteral("name")).toString().trimmed();
        const auto qty = whole(line.value(QStringLiteral("qty")));
        const auto price = whole(line.value(QStringLiteral("price")));
        if (name.isEmpty() || !qty || *qty < 1 || !price || *price < 0)
            return bad("Строка возврата без названия, количества или цены", "BAD_RETURNED");
        // A whole line given back credits what was paid for it, which the
        // rounded unit price may miss by a tenge.
        const auto credit = whole(line.value(QStringLiteral("amount")));
        // Three bought for 1000 have a unit price rounded to 333, which would credit 999; the
        // line's own amount credits 1000. If that amount is missing, negative or not whole,
        // quantity times price is used.
        back += credit && *credit >= 0 ? *credit : *qty * *price;
        backLines << name + S(" ×") + QString::number(*qty);
    }
    Goods taken;
    if (auto refused = readGoods(b, body.value(QStringLiteral("items")), taken,
                                 "Выберите, что гость берёт взамен (полный возврат денег — отдельной операцией «Возврат»)"))
        return refused;
    const QString method = body.value(QStringLiteral("method")).toString();
    static const QStringList methods{QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("POS"),
                                     QStringLiteral("FREEDOM")};
    // Required even when the guest pays nothing or gets cash back, though only a surcharge uses
    // it.
    if (!methods.contains(method))
        return bad("Выберите способ доплаты", "BAD_METHOD");
    if (!body.value(QStringLiteral("ref")).isObject())
        return bad("Не указан чек, по которому обмен", "NO_REF");
    e.note = body.value(QStringLiteral("note")).toString().trimmed();

    const qint64 diff = taken.price - back;
    e.amount = diff;
    e.cost = taken.cost;
    e.text = S("Обмен: вернули ") + backLines.join(S(", ")) + S(", взяли ") + taken.lines.join(S(", "));
    if (diff > 0) {
        // The guest pays the difference: a bar sale by that method.
        e.text += S(" · доплата ") + moneyText(diff) + S(" ") + methodLabel(method);
        // The whole difference counts as bar money, so the split by method and the bar's split are
        // the same single part.
        Take take;
        take.kind = Take::Bar;
        take.at = DemoBackend::nowIso();
        take.guest = e.text;
        take.parts = {{method, diff}};
        take.barBy = take.parts;
        // This goes to the store at once, while the other branches only change local copies, so it
        // has to come after the last check that can refuse.
        b.store().addTake(take);
    } else if (diff < 0) {
        // The guest gets the difference back in cash from the drawer.
        if (auto refused = overDrawer(st, -diff))
            return refused;
        e.text += S(" · вернули гостю ") + moneyText(-diff);
        // diff is negative here; the refund figures hold positive sums, hence the minus.
        bump(summary, {QStringLiteral("adjustments"), QStringLiteral("refund")},
             {{QStringLiteral("amount"), -diff}, {QStringLiteral("count"), 1}});
    } else {
        e.text += S(" · без доплаты");
    }
    return std::nullopt;
}

// One above the highest id in the list, and 901 for an empty one: 901 and 905 give 906. Gaps are
// not filled.
qint64 nextAdjustId(const QJsonArray &list)
{
    qint64 top = 900;
    for (const QJsonValue &v : list)
        top = std::max(top, v.toObject().value(QStringLiteral("id")).toInteger());
    return top + 1;
}

} // namespace

// One route serves all four types. It checks the right and the clientId, lets the type's checker
// fill an Entry and a copy of the summary, then writes list, summary and state back together. The
// handler keeps a reference to b, so the backend must outlive its routes.
void addAdjustRoutes(DemoBackend &b)
{
    b.route("POST", QStringLiteral("/api/cash/adjust"), [&b](Request &r) {
        // The forms are offered to whoever works the drawer; the director
        // passes every check.
        if (!b.can(*r.me, QStringLiteral("cash:open_shift")))
            return Reply::error(403, S("Нет права на записи кассы"), QStringLiteral("FORBIDDEN"));
        if (r.body.value(QStringLiteral("clientId")).toString().isEmpty())
            return bad("Нет clientId: запись не защищена от повтора", "NO_CLIENT_ID");
        return b.once(r, [&b, &r] {
            // A working copy: changes to it count only once setShiftState() stores it at the end.
            QJsonObject st = b.store().shiftState();
            if (!st.value(QStringLiteral("shift")).isObject())
                return Reply::error(403, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
            // A second copy, apart from st, so overDrawer() goes on seeing the drawer as it was
            // before this entry.
            QJsonObject summary = st.value(QStringLiteral("summary")).toObject();
            const QString type = r.body.value(QStringLiteral("type")).toString();
            Entry e;
            std::optional<Reply> refused;
            if (type == QLatin1String("owner"))
                refused = owner(b, r.body, st, summary, e);
            else if (type == QLatin1String("defect"))
                refused = defect(b, r.body, summary, e);
            else if (type == QLatin1String("refund"))
                refused = refund(r.body, st, summary, e);
            else if (type == QLatin1String("exchange"))
                refused = exchange(b, r.body, st, summary, e);
            else
                refused = bad("Неизвестный вид записи", "BAD_TYPE");
            // Leaving here drops both copies, so a refused entry leaves no half-made sums in the
            // shift.
            if (refused)
                return *refused;

            QJsonArray list = st.value(QStringLiteral("adjustments")).toArray();
            const qint64 id = nextAdjustId(list);
            QJsonObject entry{
                {QStringLiteral("id"), id},
                {QStringLiteral("type"), type},
                {QStringLiteral("treat"), e.treat},
                {QStringLiteral("kind"), e.kind},
                {QStringLiteral("amount"), e.amount},
                {QStringLiteral("cost"), e.cost},
                {QStringLiteral("text"), e.text},
                {QStringLiteral("note"), e.note},
                {QStringLiteral("guest"), e.guest},
                {QStringLiteral("at"), DemoBackend::nowIso()},
                {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                {QStringLiteral("cancelled"), false},
            };
            // Leaves the key out altogether when no director was named, instead of storing a null.
            if (!e.who.isUndefined())
                entry.insert(QStringLiteral("who"), e.who);
            list.append(entry);
            st.insert(QStringLiteral("adjustments"), list);
            st.insert(QStringLiteral("summary"), summary);
            // Works on st, so the new summary must be in it by now, and the result must be there
            // before the state is stored; the store's own recompute follows once it has that
            // state.
            recomputeCash(st);
            b.store().setShiftState(st);
            b.store().recompute();
            return Reply::ok(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("text"), e.text}});
        });
    });
}
