/*
 * Reads the household goods answer and carries each form from its typed text to the request. A
 * form goes through its check, which returns the first refusal to show or nullopt, then through
 * its body builder, then to one of the coroutines at the end. The builders do not refuse anything:
 * a number they cannot read or an id not chosen becomes 0, so the check has to come first. The
 * coroutines only send; they ask for no reload of hozProvider().
 */
#include "core/data/hoz.h"

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

HozPayload HozPayload::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/hoz"));
    HozPayload out;
    for (const JsonReader &i : json.objects("items")) {
        HozItem item;
        item.id = i.integer("id");
        item.name = i.text("name");
        item.unit = i.text("unit");
        item.stock = i.integer("stock");
        item.minStock = i.integer("minStock");
        item.price = i.requiredInteger("price"); // always sent; 0 or less is "no price"
        item.low = i.flag("low");
        out.items << item;
    }
    for (const JsonReader &m : json.objects("moves")) {
        HozMove move;
        move.type = m.text("type");
        move.item = m.text("item");
        move.to = m.optText("to");
        move.qty = m.integer("qty");
        move.unit = m.text("unit");
        move.at = m.text("at");
        move.reason = m.optText("reason");
        move.by = m.text("by");
        out.moves << move;
    }
    // The month's issues are always sent: a missing sum is no ₸ 0 to show.
    const JsonReader month = json.requiredObject("month");
    out.monthCount = month.integer("count");
    out.monthSum = month.requiredInteger("sum");
    // Staff and units are optional, and their lists stay empty without the key. Units are read
    // through plain Qt JSON: a value that is no array adds nothing, and an element that is no
    // string becomes an empty text.
    if (json.has("staff"))
        for (const JsonReader &s : json.objects("staff"))
            out.staff << HozStaff{s.integer("id"), s.text("name")};
    if (json.has("units"))
        for (const QJsonValue &u : json.object().value(QStringLiteral("units")).toArray())
            out.units << u.toString();
    out.canIssue = json.flag("canIssue");
    out.canEdit = json.flag("canEdit");
    return out;
}

Provider<HozPayload> &hozProvider()
{
    return clubRead<HozPayload>(QStringLiteral("/api/hoz"));
}

// Spaces around the number are allowed, spaces inside it are not: " 12 " is 12, but "12 500" is 0.
// A number too large for qint64 is 0 as well.
qint64 hozNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

std::optional<QString> hozIssueCheck(const HozIssue &issue, const QList<HozItem> &items)
{
    // Points into the caller's list, so it is good only while items lives. An id no longer among
    // the offered items is answered like no choice at all.
    const HozItem *item = nullptr;
    for (const HozItem &i : items)
        if (issue.itemId && i.id == *issue.itemId)
            item = &i;
    if (!item)
        return QStringLiteral("Выберите товар");
    // Comes before the parsing, since hozNumber() would turn an overflowing number into 0 and the
    // user would be told to enter a quantity that is already there.
    if (auto refused = tooLongRefusal({issue.qty}))
        return refused;
    const qint64 qty = hozNumber(issue.qty);
    if (qty < 1)
        return QStringLiteral("Укажите количество");
    // The whole stock may be issued: with 5 left, 5 passes and 6 is refused. The stock is the one
    // in the offered list, as of its last read.
    if (qty > item->stock)
        return QStringLiteral("Столько нет: на складе %1 %2").arg(item->stock).arg(unitFor(item->stock, item->unit));
    if (!issue.toId)
        return QStringLiteral("Выберите, кому выдали");
    if (issue.reason.trimmed().size() < 3)
        return QStringLiteral("Напишите, зачем");
    return std::nullopt;
}

QJsonObject hozIssueBody(const HozIssue &issue)
{
    return QJsonObject{{QStringLiteral("clientId"), issue.clientId},
                       {QStringLiteral("itemId"), issue.itemId.value_or(0)},
                       {QStringLiteral("type"), QStringLiteral("OUT")},
                       {QStringLiteral("qty"), hozNumber(issue.qty)},
                       {QStringLiteral("toId"), issue.toId.value_or(0)},
                       {QStringLiteral("reason"), issue.reason.trimmed()}};
}

std::optional<QString> hozReceiptCheck(const HozReceipt &receipt)
{
    if (!receipt.itemId)
        return QStringLiteral("Выберите товар");
    if (auto refused = tooLongRefusal({receipt.qty, receipt.price}))
        return refused;
    // The price is looked at before the quantity, so with both wrong the user sees the price's
    // problem first. It is not required here; the body leaves out a price of 0.
    if (auto problem = moneyTextProblem(receipt.price))
        return problem;
    if (hozNumber(receipt.qty) < 1)
        return QStringLiteral("Укажите количество");
    return std::nullopt;
}

QJsonObject hozReceiptBody(const HozReceipt &receipt)
{
    // Price and source are added below only when they say something. The price needs parseMoney(),
    // because hozNumber() reads a grouped "12 500" as 0.
    QJsonObject body{{QStringLiteral("clientId"), receipt.clientId},
                     {QStringLiteral("itemId"), receipt.itemId.value_or(0)},
                     {QStringLiteral("type"), QStringLiteral("IN")},
                     {QStringLiteral("qty"), hozNumber(receipt.qty)}};
    // The price comes from a money field, grouped by three ("12 500").
    if (const qint64 price = parseMoney(receipt.price).value_or(0); price > 0)
        body.insert(QStringLiteral("price"), price);
    if (const QString from = receipt.from.trimmed(); !from.isEmpty())
        body.insert(QStringLiteral("from"), from);
    return body;
}

// Only the name has a minimum here. A blank stock or minimum passes and is sent as 0 by
// hozNewBody().
std::optional<QString> hozNewCheck(const HozNewItem &item)
{
    if (item.name.trimmed().size() < 2)
        return QStringLiteral("Напишите название");
    return tooLongRefusal({item.stock, item.minStock});
}

QJsonObject hozNewBody(const HozNewItem &item)
{
    QJsonObject body{{QStringLiteral("name"), item.name.trimmed()},
                     {QStringLiteral("unit"), item.unit},
                     {QStringLiteral("stock"), hozNumber(item.stock)},
                     {QStringLiteral("minStock"), hozNumber(item.minStock)}};
    if (!item.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), item.clientId);
    return body;
}

HozEdit hozEditOf(const HozItem &item)
{
    // Filled by position as name, min, fact, why, all texts, so a swap would compile unnoticed.
    // The fact starts at the current stock, so an untouched form counts as no change and needs no
    // reason.
    return {item.name, QString::number(item.minStock), QString::number(item.stock), QString()};
}

namespace {
// The counted stock: the field's number, the current stock when it has none.
qint64 counted(const HozItem &item, const HozEdit &edit)
{
    // Unlike hozNumber(), keeps a typed "0" apart from a blank field: the first recounts the stock
    // to zero, the second leaves it alone.
    bool ok = false;
    const qint64 v = edit.fact.trimmed().toLongLong(&ok);
    return ok ? v : item.stock;
}
} // namespace

std::optional<QString> hozEditCheck(const HozItem &item, const HozEdit &edit)
{
    if (auto refused = tooLongRefusal({edit.fact, edit.min}))
        return refused;
    // With 10 in stock, a count of 12 gives "+2" and 7 gives "-3"; the minus comes with the
    // number, so only the plus is added by hand. A difference of 0 needs no reason.
    const qint64 diff = counted(item, edit) - item.stock;
    if (diff != 0 && edit.why.trimmed().size() < 3)
        return QStringLiteral("Остаток меняется на ") + (diff > 0 ? QStringLiteral("+") : QString())
               + QString::number(diff) + QStringLiteral(" — напишите, почему");
    return std::nullopt;
}

QJsonObject hozEditBody(const HozItem &item, const HozEdit &edit)
{
    // The minimum is sent with every edit, changed or not, and a blank field sends 0.
    QJsonObject body{{QStringLiteral("minStock"), hozNumber(edit.min)}};
    // A name shortened below two letters is kept as it was.
    if (const QString name = edit.name.trimmed(); name.size() >= 2)
        body.insert(QStringLiteral("name"), name);
    // Uses the same counted() as hozEditCheck(), so a recount goes out exactly when that check
    // demanded a reason. An unchanged stock sends neither field.
    if (const qint64 fact = counted(item, edit); fact != item.stock) {
        body.insert(QStringLiteral("fact"), fact);
        body.insert(QStringLiteral("why"), edit.why.trimmed());
    }
    return body;
}

// Serves both issues and receipts, told apart by the type in the body. The body is taken by value
// so that the coroutine's frame owns it while the request is awaited; a reference could outlive
// the caller's object.
QCoro::Task<void> postHozMove(QJsonObject body)
{
    co_await apiProvider().post(QStringLiteral("/api/hoz/moves"), body);
}

QCoro::Task<void> postHozItem(QJsonObject body)
{
    co_await apiProvider().post(QStringLiteral("/api/hoz/items"), body);
}

QCoro::Task<void> patchHozItem(qint64 id, QJsonObject body)
{
    co_await apiProvider().patch(QStringLiteral("/api/hoz/items/") + pathSeg(id), body);
}

QCoro::Task<void> deleteHozItem(qint64 id)
{
    // Deleting is a POST to the item's own "/delete" path, without a body.
    co_await apiProvider().post(QStringLiteral("/api/hoz/items/") + pathSeg(id) + QStringLiteral("/delete"));
}
