/*
 * Carries the stock section's rules: stock moves, product edits, new products and the list itself.
 * Each write has the same path: a draft of typed texts is checked, turned into a JSON body and
 * posted by a coroutine. The check has to come first, since moveBody() and newProductBody() put
 * defaults in place of figures they can't read. productPatch() does both steps at once and returns
 * either an error or a body of changed fields. The list helpers work on copies and leave the
 * products they are given as they were.
 */
#include "core/data/stock.h"

#include <QRegularExpression>

#include <algorithm>

#include "core/api.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/session.h"

// ---------------------------------------------------------------------------
// Stock moves

QString moveFormTitle(const QString &type)
{
    // An unknown type is shown as its raw code, here and in the journal.
    if (type == MoveType::receive)
        return QStringLiteral("Приход товара");
    if (type == MoveType::writeOff)
        return QStringLiteral("Списание");
    if (type == MoveType::correction)
        return QStringLiteral("Инвентаризация");
    return type;
}

QString moveJournalLabel(const QString &type)
{
    if (type == MoveType::receive)
        return QStringLiteral("Приход");
    if (type == MoveType::writeOff)
        return QStringLiteral("Списание");
    if (type == MoveType::correction)
        return QStringLiteral("Инвентаризация");
    // Sales have a name only here: they appear in the journal, but the form has no title for them.
    if (type == MoveType::sale)
        return QStringLiteral("Продажа");
    return type;
}

QStringList movePresets(const QString &type)
{
    if (type == MoveType::receive)
        return {QStringLiteral("Поставка"), QStringLiteral("Возврат от поставщика"), QStringLiteral("Перемещение")};
    if (type == MoveType::writeOff)
        return {QStringLiteral("Истёк срок годности"), QStringLiteral("Порча / брак"), QStringLiteral("Недостача"),
                QStringLiteral("Для нужд клуба")};
    // A recount, like any other type, offers no ready reasons.
    return {};
}

namespace {

// Strict reading of a whole number: " 12 " gives 12, while an empty text, "1.5", "-3" or a number
// beyond 64 bits gives nothing. Callers decide whether nothing is an error or a default.
std::optional<qint64> digitsValue(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

// Every non-digit dropped, then read; nothing when no digit is left.
std::optional<qint64> onlyDigits(const QString &text)
{
    // "12 500" reads as 12500. Signs and points are dropped as well, so text that needs judging
    // has to be checked before it gets here.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

std::optional<QString> moveCheck(const MoveDraft &draft)
{
    // Comes first because an overlong figure would fail digitsValue() too and be answered with the
    // wrong message.
    if (auto refused = tooLongRefusal({draft.qty}))
        return refused;
    const auto qty = digitsValue(draft.qty);
    if (!qty)
        return QStringLiteral("Введите целое количество");
    // A recount may be 0, as the shelf can turn out empty; a delivery or a write-off of nothing is
    // no move.
    if (draft.type != MoveType::correction && *qty == 0)
        return QStringLiteral("Количество должно быть больше нуля");
    // With 5 in stock, 5 passes and 6 is refused. A recount is exempt, since it may find more than
    // the books show.
    if (draft.type == MoveType::writeOff && *qty > draft.product.stock)
        return QStringLiteral("Нельзя списать больше, чем есть (%1 шт)").arg(draft.product.stock);
    if (draft.type != MoveType::receive && draft.comment.trimmed().isEmpty())
        return QStringLiteral("Добавьте комментарий — это попадёт в журнал");
    return std::nullopt;
}

QJsonObject moveBody(const MoveDraft &draft)
{
    // A quantity that can't be read goes out as 0, so the draft must have passed moveCheck().
    QJsonObject body{{QStringLiteral("clientId"), draft.clientId},
                     {QStringLiteral("productId"), draft.product.id},
                     {QStringLiteral("type"), draft.type},
                     {QStringLiteral("qty"), digitsValue(draft.qty).value_or(0)},
                     {QStringLiteral("comment"), draft.comment.trimmed()}};
    // A recount has no reason chips.
    if (draft.preset && draft.type != MoveType::correction)
        body.insert(QStringLiteral("preset"), *draft.preset);
    // An expiry date belongs to goods coming in, and is left out for a langame product even when
    // the draft holds one.
    if (draft.type == MoveType::receive && !draft.product.langame && draft.expiresAt)
        body.insert(QStringLiteral("expiresAt"), *draft.expiresAt);
    return body;
}

QString moveAfterLine(const MoveDraft &draft)
{
    const qint64 qty = digitsValue(draft.qty).value_or(0);
    // No line for a recount, whose quantity is not added to or taken from the stock. Otherwise,
    // with 10 in stock, a delivery of 4 shows 14 and a write-off of 4 shows 6.
    if (qty <= 0 || draft.type == MoveType::correction)
        return {};
    if (draft.type == MoveType::receive)
        return QStringLiteral("После прихода будет: %1 шт").arg(draft.product.stock + qty);
    return QStringLiteral("После списания будет: %1 шт").arg(draft.product.stock - qty);
}

QCoro::Task<void> postMove(QJsonObject body)
{
    co_await apiProvider().post(QStringLiteral("/api/stock/moves"), body);
}

StockMoves StockMoves::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/stock/moves"));
    StockMoves out;
    for (const JsonReader &m : json.objects("moves")) {
        StockMove move;
        move.product = m.text("product");
        move.at = m.text("at");
        move.type = m.text("type");
        move.reason = m.optText("reason");
        move.by = m.text("by");
        move.qty = m.integer("qty");
        move.stockAfter = m.integer("stockAfter");
        out.moves << move;
    }
    return out;
}

namespace {
ProviderFamily<QString, StockMoves> &movesFamily()
{
    // The key is ignored: there is one journal, and the family is used for its invalidateAll().
    return scopeFamily<QString, StockMoves>([](const QString &) {
        return []() -> QCoro::Task<StockMoves> {
            co_return StockMoves::fromJson(co_await apiProvider().get(QStringLiteral("/api/stock/moves")));
        };
    });
}
} // namespace

Provider<StockMoves> &stockMovesProvider()
{
    return movesFamily().get(QString());
}

void reloadStockMovesIfShown()
{
    movesFamily().invalidateAll();
}

// ---------------------------------------------------------------------------
// Product edits

ProductRights currentProductRights()
{
    // With nobody signed in there are no rights to ask about, so the default ones are returned.
    const auto me = sessionController().session().me;
    if (!me)
        return {};
    return {me->can(QStringLiteral("bar:edit_prices")), me->can(QStringLiteral("inventory:edit_stock")),
            me->can(QStringLiteral("inventory:receive_stock"))};
}

QStringList productMoves(const Product &product, const ProductRights &rights)
{
    QStringList out;
    // A langame product takes no manual moves, whatever the rights.
    if (product.langame)
        return out;
    if (rights.receive)
        out << MoveType::receive;
    if (rights.stock)
        out << MoveType::writeOff << MoveType::correction;
    return out;
}

bool productSheetOpens(const Product &product, const ProductRights &rights)
{
    // The right to receive counts only where productMoves() would offer a delivery: with that
    // right alone, the sheet of a langame product stays shut.
    return rights.price || rights.stock || (!product.langame && rights.receive);
}

ProductEdit productEditOf(const Product &product)
{
    ProductEdit e;
    e.name = product.name;
    // A price or cost of 0 becomes an empty field, but a minimum of 0 is shown as "0", because
    // only an absent minimum is unknown.
    e.price = product.price > 0 ? QString::number(product.price) : QString();
    e.cost = product.cost > 0 ? QString::number(product.cost) : QString();
    e.min = product.minStock ? QString::number(*product.minStock) : QString();
    e.category = product.category;
    e.type = product.type;
    e.expiresAt = product.expiresAt;
    e.active = product.active();
    return e;
}

bool priceLocked(const Product &product)
{
    // A langame product without a price yet can still be given one here.
    return product.langame && product.price > 0;
}

// Checks everything first and fills the body only afterwards, so a result with an error has an
// empty body. The body holds just what differs from the product; an untouched form gives an empty
// one, unless the product awaits its type.
ProductPatch productPatch(const Product &product, const ProductEdit &edit, bool canPrice)
{
    ProductPatch out;
    // A figure too long to read is no "no price" and no 0: it is refused.
    if (auto refused = tooLongRefusal({edit.min, canPrice ? edit.price : QString(), canPrice ? edit.cost : QString()})) {
        out.error = *refused;
        return out;
    }
    // Without the price right these fields are neither checked nor sent, so their content can't
    // block a change of the minimum or the expiry date.
    if (canPrice)
        for (const QString &typed : {edit.price, edit.cost})
            if (auto problem = moneyTextProblem(typed)) {
                out.error = *problem;
                return out;
            }
    const auto min = digitsValue(edit.min);
    // Required from everyone: an empty minimum is refused even if the product had none.
    if (!min) {
        out.error = QStringLiteral("Минимум — число");
        return out;
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Inner runs of blanks shrink to one space, so "Cola   Zero " becomes "Cola Zero" and extra
    // blanks alone don't count as a rename.
    const QString name = edit.name.trimmed().replace(blanks, QStringLiteral(" "));
    const auto price = onlyDigits(edit.price);
    // An emptied cost means 0: clearing a cost of 300 sends 0. The price stays optional so that an
    // empty one can be refused below.
    const qint64 cost = onlyDigits(edit.cost).value_or(0);
    const bool lg = product.langame;
    const bool locked = priceLocked(product);
    if (canPrice) {
        if (name.size() < 2) {
            out.error = QStringLiteral("Введите название");
            return out;
        }
        // A locked price is not sent, so it isn't required either.
        if (!locked && (!price || *price < 1)) {
            out.error = QStringLiteral("Введите цену");
            return out;
        }
    }
    QJsonObject &body = out.body;
    if (canPrice) {
        // The name and the active switch of a langame product are never sent, even if the edit
        // holds other values.
        if (!lg && name != product.name)
            body.insert(QStringLiteral("name"), name);
        if (!locked && price && *price != product.price)
            body.insert(QStringLiteral("price"), *price);
        if (cost != product.cost)
            body.insert(QStringLiteral("cost"), cost);
        // A new photo wins over a removal. The removal goes out as an explicit null, since a
        // missing key means no change.
        if (edit.photo)
            body.insert(QStringLiteral("photo"), *edit.photo);
        else if (edit.photoRemoved)
            body.insert(QStringLiteral("photo"), QJsonValue::Null);
        if (!lg && edit.active != product.active())
            body.insert(QStringLiteral("active"), edit.active);
        if (edit.category != product.category)
            body.insert(QStringLiteral("category"), edit.category);
        // Saving a product that awaits its type confirms the type.
        if (edit.type != product.type || product.needsType)
            body.insert(QStringLiteral("type"), edit.type);
    }
    // Compares with the optional itself, so setting 0 on a product without a minimum counts as a
    // change. This and the expiry date don't need the price right.
    if (product.minStock != min)
        body.insert(QStringLiteral("minStock"), *min);
    // A cleared date is sent as null for the same reason as a removed photo.
    if (edit.expiresAt != product.expiresAt)
        body.insert(QStringLiteral("expiresAt"), edit.expiresAt ? QJsonValue(*edit.expiresAt) : QJsonValue::Null);
    return out;
}

QCoro::Task<void> patchProduct(qint64 id, QJsonObject body)
{
    co_await apiProvider().patch(QStringLiteral("/api/products/") + pathSeg(id), body);
}

QCoro::Task<void> setProductType(qint64 id, QString type)
{
    QJsonObject body;
    body.insert(QStringLiteral("type"), type);
    // The list is read again only after the patch has gone through; patchProduct() alone doesn't
    // refresh it.
    co_await patchProduct(id, body);
    productsProvider().invalidate();
}

std::optional<QString> newProductCheck(const NewProductDraft &draft)
{
    if (draft.name.trimmed().size() < 2)
        return QStringLiteral("Напишите название");
    if (auto refused = tooLongRefusal({draft.price, draft.cost, draft.minStock}))
        return refused;
    for (const QString &typed : {draft.price, draft.cost})
        if (auto problem = moneyTextProblem(typed))
            return problem;
    // Prices come from money fields, grouped by three ("12 500").
    const auto price = parseMoney(draft.price);
    // Nothing and 0 are both refused, so newProductBody() never has to fall back to 0 for a
    // checked price.
    if (!price || *price < 1)
        return QStringLiteral("Укажите цену");
    return std::nullopt;
}

QJsonObject newProductBody(const NewProductDraft &draft)
{
    // An empty cost is sent as 0 and an empty minimum as 5.
    QJsonObject body{{QStringLiteral("name"), draft.name.trimmed()},
                       {QStringLiteral("category"), draft.category},
                       {QStringLiteral("type"), draft.type},
                       {QStringLiteral("price"), parseMoney(draft.price).value_or(0)},
                       {QStringLiteral("cost"), parseMoney(draft.cost).value_or(0)},
                       {QStringLiteral("minStock"), digitsValue(draft.minStock).value_or(5)}};
    // Left out when empty rather than sent as an empty text.
    if (!draft.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), draft.clientId);
    return body;
}

QCoro::Task<qint64> createProduct(QJsonObject body)
{
    // Returns the new product's id and leaves refreshing the list to the caller.
    const QJsonValue answer = co_await apiProvider().post(QStringLiteral("/api/stock/products"), body);
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/stock/products"));
    co_return json.integer("id");
}

// ---------------------------------------------------------------------------
// The stock list

QList<Product> filterProducts(const QList<Product> &products, const QString &filter, const QString &query)
{
    const QString q = query.trimmed().toLower();
    QList<Product> out;
    for (const Product &p : products) {
        if (filter == QLatin1String("low") && !p.low)
            continue;
        // "low" and "all" are reserved words of the filter; any other value is taken as a category
        // key and must match exactly.
        if (filter != QLatin1String("low") && filter != QLatin1String("all") && p.category != filter)
            continue;
        if (!q.isEmpty() && !p.name.toLower().contains(q))
            continue;
        out << p;
    }
    return out;
}

StockSort tapSort(const StockSort &sort, const QString &key)
{
    // Taps on one column go round: largest first, then smallest first, then back to the default
    // sort. A tap on another column starts again from largest first.
    if (sort.key != key)
        return {key, true};
    if (sort.down)
        return {key, false};
    return {};
}

double sortValue(const Product &product, const QString &key)
{
    if (key == QLatin1String("stock"))
        return double(product.stock);
    // A missing minimum counts as -1, below a real 0, so such products come last going down and
    // first going up.
    if (key == QLatin1String("minStock"))
        return product.minStock ? double(*product.minStock) : -1;
    if (key == QLatin1String("cost"))
        return double(product.cost);
    if (key == QLatin1String("price"))
        return double(product.price);
    return -1;
}

QList<Product> sortProducts(QList<Product> products, const StockSort &sort)
{
    if (sort.key.isEmpty())
        return products;
    // The stable sort keeps products with equal values in their incoming order. Both comparisons
    // must stay strict, as the sort requires; with >= equal items would each come before the
    // other.
    std::stable_sort(products.begin(), products.end(), [&](const Product &a, const Product &b) {
        const double va = sortValue(a, sort.key), vb = sortValue(b, sort.key);
        return sort.down ? va > vb : va < vb;
    });
    return products;
}

StatusPill statusPill(const Product &product)
{
    // The first match wins, so the order is the priority: a switched-off product is grey even at
    // zero stock, and one that is both out of stock and expired shows "нет".
    if (!product.active())
        return {QStringLiteral("выключен"), StockTone::Grey};
    if (product.stock <= 0)
        return {QStringLiteral("нет"), StockTone::Red};
    if (product.expired)
        return {QStringLiteral("срок истёк"), StockTone::Red};
    if (product.expiresSoon)
        return {QStringLiteral("годен до ") + isoDdmm(product.expiresAt.value_or(QString())), StockTone::Amber};
    if (product.low)
        return {QStringLiteral("заканчивается"), StockTone::Amber};
    return {QStringLiteral("в наличии"), StockTone::Green};
}

QString isoDdmm(const QString &date)
{
    // "2030-05-07" gives "07.05". Text without exactly three parts gives an empty string.
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    return parts[2] + QLatin1Char('.') + parts[1];
}

const QList<QPair<QString, QString>> &productCategories()
{
    // Each pair is the key stored in a product's category and its label. The list is static, so
    // the returned reference stays valid.
    static const QList<QPair<QString, QString>> list{{QStringLiteral("drinks"), QStringLiteral("Напитки")},
                                                     {QStringLiteral("food"), QStringLiteral("Еда")},
                                                     {QStringLiteral("snacks"), QStringLiteral("Шоколад")},
                                                     {QStringLiteral("other"), QStringLiteral("Прочее")}};
    return list;
}
