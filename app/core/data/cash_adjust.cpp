/*
 * Checks the cash desk's adjustment forms, turns their drafts into request fields and sends them
 * through the shift controller. A form calls its check first, because the field builders don't
 * refuse: an unreadable amount or a missing product simply becomes 0. The postAdjust() overloads
 * build the fields from a draft and pass them to the one coroutine that sends them. Checks stop at
 * the first broken rule and name the field to point at. Exchanges value returned goods through
 * ReturnLine, whose credit() feeds both the total and the request, so the two agree.
 */
#include "core/data/cash_adjust.h"

#include <climits>

#include "core/formats.h"
#include "core/json_reader.h"
#include "core/shift.h"

// Rounds by comparing twice the remainder with the quantity: 1000 / 3 leaves 1 and stays 333, 500
// / 3 leaves 2 and becomes 167.
qint64 unitPrice(qint64 amount, qint64 qty)
{
    if (qty <= 0)
        return 0;
    const qint64 whole = amount / qty;
    const qint64 rest = amount % qty; // same sign as amount
    // The direction comes from amount, not from whole, which may be 0 and has then lost the sign:
    // -1 / 2 gives whole 0 and the result -1. Likewise -5 / 2 becomes -3.
    if (2 * (rest < 0 ? -rest : rest) >= qty)
        return whole + (amount < 0 ? -1 : 1);
    return whole;
}

// clientId and fields are held by value in the coroutine, so they outlive the caller's copies
// while the request runs.
QCoro::Task<AdjustResult> postAdjust(QString clientId, QJsonObject fields)
{
    co_return co_await shiftController().adjust(clientId, fields);
}

// Not coroutines: the draft is read before the call returns.
QCoro::Task<AdjustResult> postAdjust(QString clientId, const RefundDraft &draft)
{
    // A coroutine taking the draft by reference would keep only the reference, which could dangle
    // once it suspends. Here the fields are finished first, and the form may change or drop its
    // draft while the request is under way.
    return postAdjust(std::move(clientId), refundFields(draft));
}

QCoro::Task<AdjustResult> postAdjust(QString clientId, const DefectDraft &draft)
{
    return postAdjust(std::move(clientId), defectFields(draft));
}

QCoro::Task<AdjustResult> postAdjust(QString clientId, const ExchangeDraft &draft)
{
    return postAdjust(std::move(clientId), exchangeFields(draft));
}

QCoro::Task<AdjustResult> postAdjust(QString clientId, const OwnerTake &take)
{
    return postAdjust(std::move(clientId), ownerTakeFields(take));
}

// ---- a refund in cash ----

std::optional<Refusal> refundCheck(const RefundDraft &draft)
{
    // Unreadable text counts as 0, so it gets the same refusal as a zero or negative amount.
    if (parseMoney(draft.amount).value_or(0) < 1)
        return Refusal(QStringLiteral("Укажите сумму возврата"), QStringLiteral("amount"));
    // The length is taken after trimming, so blanks can't stand for a reason; refundFields() sends
    // the same trimmed text.
    if (draft.why.trimmed().size() < 3)
        return Refusal(QStringLiteral("Укажите причину — это попадёт в отчёт директора"), QStringLiteral("why"));
    return std::nullopt;
}

QJsonObject refundFields(const RefundDraft &draft)
{
    return {{QStringLiteral("type"), QStringLiteral("refund")},
            {QStringLiteral("amount"), parseMoney(draft.amount).value_or(0)},
            {QStringLiteral("part"), draft.part},
            {QStringLiteral("guest"), draft.guest.trimmed()},
            {QStringLiteral("note"), draft.why.trimmed()}};
}

std::optional<QString> refundHint(const RefundDraft &draft)
{
    // Only a refund of time touches the guest's balance; a bar refund needs no reminder.
    if (draft.part != QLatin1String("time"))
        return std::nullopt;
    return QStringLiteral("Спишите ") + money(parseMoney(draft.amount).value_or(0))
           + QStringLiteral(" с баланса гостя в Langame");
}

// ---- a spoiled product ----

const QStringList &defectReasons()
{
    // The order matters: a new draft starts with the first entry, and defectCheck() takes the last
    // one as the reason that needs a note. Add new reasons before "Другое".
    static const QStringList list{QStringLiteral("Просрочен"), QStringLiteral("Испорчен / повреждён"),
                                  QStringLiteral("Гостю попался брак — заменили"), QStringLiteral("Другое")};
    return list;
}

std::optional<Refusal> defectCheck(const DefectDraft &draft)
{
    if (!draft.product)
        return Refusal(QStringLiteral("Выберите товар"), QStringLiteral("product"));
    // The reason is matched by its text, so why must hold an entry of defectReasons() exactly.
    // With the other reasons the note may stay empty.
    if (draft.why == defectReasons().last() && draft.note.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите, что случилось"), QStringLiteral("note"));
    return std::nullopt;
}

QJsonObject defectFields(const DefectDraft &draft)
{
    QJsonObject fields{{QStringLiteral("type"), QStringLiteral("defect")},
                       {QStringLiteral("productId"), draft.product ? draft.product->id : 0},
                       {QStringLiteral("qty"), draft.qty},
                       {QStringLiteral("why"), draft.why},
                       {QStringLiteral("note"), draft.note.trimmed()}};
    // The file's content and its name go together or not at all.
    if (draft.doc) {
        fields.insert(QStringLiteral("file"), draft.doc->b64);
        fields.insert(QStringLiteral("fileName"), draft.doc->name);
    }
    return fields;
}

std::optional<QString> defectHint(const DefectDraft &draft)
{
    // A product that isn't kept in Langame has nothing to write off there.
    if (!draft.product || !draft.product->inLangame())
        return std::nullopt;
    return QStringLiteral("Спишите ") + draft.product->name + QStringLiteral(" ×") + QString::number(draft.qty)
           + QStringLiteral(" и в Langame");
}

// ---- an exchange of bar goods ----

ReturnLine ReturnLine::of(const ExchangeRow::Line &line)
{
    ReturnLine out;
    out.name = line.name;
    // Clamped before the cast, as a quantity beyond int would not survive it; a negative one
    // becomes 0, and nothing can be given back by count. The unit price still uses the line's own
    // quantity.
    out.max = int(qBound(qint64(0), line.qty, qint64(INT_MAX)));
    out.unit = unitPrice(line.amount, line.qty);
    out.amount = line.amount;
    return out;
}

qint64 ReturnLine::credit() const
{
    // For 3 units paid 1000 the unit is 333: two are worth 666, but all three 1000, not 999. The
    // max > 0 test keeps a line without quantity from crediting its full amount at a count of 0.
    if (max > 0 && count >= max)
        return amount;
    return JsonReader::product(count, unit, QStringLiteral("lines"));
}

qint64 backSum(const QList<ReturnLine> &back)
{
    return JsonReader::sumOf(back, [](const ReturnLine &l) { return l.credit(); }, QStringLiteral("lines"));
}

std::optional<Refusal> exchangeCheck(const ExchangeDraft &draft)
{
    bool anyBack = false;
    for (const ReturnLine &line : draft.back)
        anyBack = anyBack || line.count > 0;
    if (!anyBack)
        return Refusal(QStringLiteral("Отметьте, что гость вернул"), QStringLiteral("back"));
    // Goods must be taken in return, since giving back money alone is recorded as a refund.
    if (draft.picked.isEmpty())
        return Refusal(QStringLiteral("Выберите, что гость берёт взамен (полный возврат денег — отдельной операцией «Возврат»)"),
                       QStringLiteral("goods"));
    return std::nullopt;
}

QJsonObject exchangeFields(const ExchangeDraft &draft)
{
    // Lines with nothing given back are left out, so the request lists just what the guest
    // returned.
    QJsonArray returned;
    for (const ReturnLine &line : draft.back) {
        if (line.count <= 0)
            continue;
        // price stays the unit price; amount is what this entry credits
        // (for a whole line, the line's own amount).
        returned.append(QJsonObject{{QStringLiteral("name"), line.name},
                                    {QStringLiteral("qty"), line.count},
                                    {QStringLiteral("price"), line.unit},
                                    {QStringLiteral("amount"), line.credit()}});
    }
    // ExchangeRow carries no payment id, so ref describes the exchanged payment by its shown time,
    // text and amount.
    return {{QStringLiteral("type"), QStringLiteral("exchange")},
            {QStringLiteral("returned"), returned},
            {QStringLiteral("items"), draft.picked.items()},
            {QStringLiteral("method"), draft.method},
            {QStringLiteral("note"), draft.note.trimmed()},
            {QStringLiteral("ref"), QJsonObject{{QStringLiteral("time"), draft.row.time},
                                                {QStringLiteral("what"), draft.row.what},
                                                {QStringLiteral("amount"), draft.row.amount}}}};
}

QString exchangeHint() { return QStringLiteral("Проведите этот обмен и в Langame: возврат + продажа"); }

// ---- the owner's takings and treats ----

std::optional<Refusal> ownerTakeCheck(const OwnerTake &t)
{
    // A treat has to name its guest, a taking has to give its purpose; only then are the goods or
    // the amount looked at. A treat may go without a note.
    if (t.treat && t.guest.trimmed().size() < 2)
        return Refusal(QStringLiteral("Напишите имя гостя, которого угостили"), QStringLiteral("guest"));
    if (!t.treat && t.note.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите, зачем взяли — это увидит хозяин"), QStringLiteral("note"));
    if (t.kind == QLatin1String("goods")) {
        if (t.items.isEmpty())
            return Refusal(t.treat ? QStringLiteral("Выберите, чем угостил") : QStringLiteral("Выберите товар"),
                           QStringLiteral("goods"));
    } else if (parseMoney(t.amountText).value_or(0) < 1) {
        return Refusal(t.treat ? QStringLiteral("Укажите, сколько бонусов начислил") : QStringLiteral("Укажите сумму"),
                       QStringLiteral("amount"));
    }
    return std::nullopt;
}

QJsonObject ownerTakeFields(const OwnerTake &t)
{
    // An unchosen person is sent as an explicit null, so whoId is present in every request.
    QJsonObject f{
        {QStringLiteral("type"), QStringLiteral("owner")},
        {QStringLiteral("treat"), t.treat},
        {QStringLiteral("kind"), t.kind},
        {QStringLiteral("whoId"), t.whoId ? QJsonValue(*t.whoId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("note"), t.note.trimmed()},
    };
    if (t.kind == QLatin1String("goods")) {
        f.insert(QStringLiteral("items"), t.items);
    } else {
        f.insert(QStringLiteral("amount"), parseMoney(t.amountText).value_or(0));
        bool isNumber = false;
        // Text that isn't a whole number leaves pcId out instead of sending 0: " 12 " gives 12,
        // "VIP" gives no field. For goods the PC text isn't read.
        const qint64 pc = t.pcText.trimmed().toLongLong(&isNumber);
        if (isNumber)
            f.insert(QStringLiteral("pcId"), pc);
    }
    // A guest name left in the form after switching from a treat to a taking is not sent.
    if (t.treat)
        f.insert(QStringLiteral("guest"), t.guest.trimmed());
    return f;
}

std::optional<QString> ownerTakeHint(bool treat, const QString &kind)
{
    // Goods need the write-off whether taken or treated, so treat isn't asked here. Bonuses need a
    // reminder only as a treat, and cash has none.
    if (kind == QLatin1String("goods"))
        return QStringLiteral("Спишите этот товар и в Langame");
    if (treat && kind == QLatin1String("bonus"))
        return QStringLiteral("Начислите гостю бонусы в Langame");
    return std::nullopt;
}
