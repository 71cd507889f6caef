/*
 * Turns the draft a sheet holds into requests about one supplier invoice. For paying, shift cash
 * and cancelling, a check returns the first broken rule, a body function builds the JSON and a
 * coroutine posts it. The coroutines do not run the checks themselves, so a caller checks first.
 * Typed amounts stay text in the draft and are parsed again at each use. A post that throws skips
 * the reloadPage after it, so the page is read again only once the server has accepted the change.
 */
#include "core/data/invoice_writes.h"

#include <QJsonArray>

#include <algorithm>

#include "core/api.h"
#include "core/data/wage_writes.h"
#include "core/errors.h"
#include "core/figures.h"
#include "core/formats.h"

namespace {

// The verb is appended as it stands, without pathSeg, so it has to be a fixed word such as "pay"
// or "cash".
QString invPath(const QString &id, const QString &verb)
{
    return QStringLiteral("/api/invoices/") + pathSeg(id) + QLatin1Char('/') + verb;
}

// Rows count from zero: the first row's refusals carry the key "part0".
QString partKey(int i) { return QStringLiteral("part%1").arg(i); }

} // namespace

namespace Inv {

// ---- paying ----

PayDraft payStart(const QList<PayFromWallet> &payFrom)
{
    // The draft already starts from Kaspi, so only an offer list that lacks Kaspi changes it. An
    // empty list leaves Kaspi in place as well.
    PayDraft draft;
    const bool kaspi = std::any_of(payFrom.cbegin(), payFrom.cend(),
                                   [](const PayFromWallet &w) { return w.key == InvWallet::kaspi; });
    if (!kaspi && !payFrom.isEmpty())
        draft.from = payFrom.first().key;
    return draft;
}

QString walletLabel(const QList<PayFromWallet> &payFrom, const QString &key)
{
    for (const PayFromWallet &w : payFrom)
        if (w.key == key)
            return w.label;
    return key;
}

std::optional<qint64> partsSum(const PayDraft &draft)
{
    QStringList figures;
    for (const PayPart &p : draft.parts)
        figures << p.amount;
    return previewSum(figures);
}

// With 10 000 due and rows "6000" and "", the sum is 6000, the second row reads as 0 and becomes 0
// + 4000. With "6000" and "5000" no row is free, so the last one becomes 5000 + (10 000 - 11 000)
// = 4000: the difference is added to what the row holds, which also corrects an overshoot.
int takeRest(PayDraft &draft, qint64 amount)
{
    const auto sum = partsSum(draft);
    // Without a sum there is no difference to hand out, and without rows the index below would be
    // -1.
    if (draft.parts.isEmpty() || !sum)
        return -1;
    int at = int(draft.parts.size()) - 1;
    for (int i = 0; i < draft.parts.size(); ++i)
        if (amountOf(draft.parts.at(i).amount) == 0) {
            at = i;
            break;
        }
    const qint64 now = amountOf(draft.parts.at(at).amount);
    draft.parts[at].amount = QString::number(now + (amount - *sum));
    return at;
}

void addPart(PayDraft &draft, const QList<PayFromWallet> &payFrom)
{
    if (draft.parts.size() >= mostParts)
        return;
    // Stays in force when every offered wallet already has a row. It is not tested for use itself,
    // so a second outside row can appear, which payCheck then refuses as a duplicate.
    QString key = InvWallet::outside;
    for (const PayFromWallet &w : payFrom) {
        const bool used = std::any_of(draft.parts.cbegin(), draft.parts.cend(),
                                      [&w](const PayPart &p) { return p.from == w.key; });
        if (!used) {
            key = w.key;
            break;
        }
    }
    draft.parts << PayPart{key, {}};
}

// An absent sum never equals an amount, so a refused figure also makes this false.
bool partsComplete(const PayDraft &draft, qint64 amount) { return partsSum(draft) == amount; }

// Of 10 000 due, rows adding up to 7000 give 3000 left and rows adding up to 12 000 give 2000 too
// much. The subtraction is turned round in the second case so that money() is never handed a
// negative figure.
QString partsLine(const PayDraft &draft, qint64 amount)
{
    const auto typed = partsSum(draft);
    if (!typed)
        return {};
    const qint64 sum = *typed;
    if (sum == amount)
        return QStringLiteral("✓ Набрано ") + money(amount);
    QString line = QStringLiteral("Набрано ") + money(sum) + QStringLiteral(" из ") + money(amount) + QStringLiteral(" · ");
    if (sum < amount)
        return line + QStringLiteral("осталось ") + money(amount - sum);
    return line + QStringLiteral("лишнее ") + money(sum - amount);
}

// The receipt rule holds in both modes and comes first; the remaining rules concern only the
// split. They run from single rows to pairs to the total, so the total is compared only after each
// row has a readable amount of at least 1 and a wallet of its own.
std::optional<Refusal> payCheck(const PayDraft &draft, qint64 amount)
{
    if (!draft.later && draft.receipts.isEmpty())
        return Refusal(QStringLiteral("Загрузите чек оплаты или отметьте «Чек добавлю позже»"), QStringLiteral("receipt"));
    if (draft.mode != InvPayMode::mix)
        return std::nullopt;
    for (int i = 0; i < draft.parts.size(); ++i) {
        // A refused figure (kopecks, a sign, letters) is never read as its digits.
        if (auto r = moneyRefusal(draft.parts.at(i).amount, partKey(i)))
            return r;
        if (amountOf(draft.parts.at(i).amount) < 1)
            return Refusal(QStringLiteral("Впишите сумму каждого способа (или уберите лишний)"), partKey(i));
    }
    // Each row is compared with the rows above it, so of two equal wallets the lower row is the
    // one marked.
    for (int i = 0; i < draft.parts.size(); ++i)
        for (int k = 0; k < i; ++k)
            if (draft.parts.at(i).from == draft.parts.at(k).from)
                return Refusal(QStringLiteral("Один и тот же кошелёк выбран дважды"), partKey(i));
    // No single row is at fault here, so this refusal names no field.
    if (const qint64 sum = partsSum(draft).value_or(0); sum != amount)
        return Refusal(QStringLiteral("Набрано ") + money(sum) + QStringLiteral(", а квитанция — ") + money(amount));
    return std::nullopt;
}

QJsonObject payBody(const PayDraft &draft)
{
    const bool mix = draft.mode == InvPayMode::mix;
    QJsonObject body;
    // A split still fills "from", with its first row's wallet; the wallet picked for the single
    // mode is then ignored.
    body.insert(QStringLiteral("from"), mix && !draft.parts.isEmpty() ? draft.parts.first().from : draft.from);
    if (mix) {
        QJsonArray parts;
        for (const PayPart &p : draft.parts) {
            const auto sum = typedMoney(p.amount);
            // A figure that does not parse goes out as JSON null, not as 0, so it cannot pass for
            // a typed zero.
            parts.append(QJsonObject{{QStringLiteral("from"), p.from},
                                     {QStringLiteral("amount"), sum ? QJsonValue(*sum) : QJsonValue()}});
        }
        body.insert(QStringLiteral("parts"), parts);
    }
    body.insert(QStringLiteral("later"), draft.later);
    // Picked receipts stay in the sheet while later is ticked, unsent.
    if (!draft.later && !draft.receipts.isEmpty()) {
        body.insert(QStringLiteral("file"), draft.receipts.first().b64);
        body.insert(QStringLiteral("fileName"), draft.receipts.first().name);
    }
    body.insert(QStringLiteral("comment"), draft.comment.trimmed());
    if (!draft.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), draft.clientId);
    return body;
}

QString paidToast(const Invoice &invoice, const PayDraft &draft, const std::optional<QString> &receiptFailure)
{
    // The failure comes first because the money is already recorded by then: the text has to say
    // so, or the user might pay again. The receipt count is added only from two up.
    if (receiptFailure)
        return QStringLiteral("Оплата записана, но не все чеки загрузились: ") + *receiptFailure
               + QStringLiteral(" — добавьте кнопкой «+ Ещё чек»");
    if (draft.later)
        return QStringLiteral("Оплачено. Чек — в «Чек в обработке», не забудьте добавить");
    const qsizetype n = draft.receipts.size();
    return QStringLiteral("Оплачено") + (n >= 2 ? QStringLiteral(" · чеков: %1").arg(n) : QString()) + QStringLiteral(" — ")
           + invoice.createdBy + QStringLiteral(" увидит чек");
}

// The payment and the extra receipts are separate requests, so they can end differently. A throw
// from the first post leaves the coroutine at once; a throw from the receipts is caught and
// becomes text for the toast, and the page is still read again.
QCoro::Task<QString> payInvoice(Invoice invoice, PayDraft draft)
{
    const QJsonObject body = payBody(draft);
    const QString path = invPath(invoice.id, QStringLiteral("pay"));
    co_await apiProvider().post(path, QJsonValue(body));
    std::optional<QString> failure;
    if (!draft.later && draft.receipts.size() >= 2) {
        // The first went with the payment.
        auto rest = std::make_shared<QList<PickedDoc>>(draft.receipts.mid(1));
        try {
            co_await sendReceipts(invoice.id, rest);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
    }
    reloadPage();
    co_return paidToast(invoice, draft, failure);
}

// ---- receipts ----

int receiptLimit(const Invoice &invoice)
{
    const int existing = int(receiptsOf(invoice.paid).size());
    // With 2 held the result is 5, since 8 exceeds the sheet's own limit; with 7 held it is 3.
    // With 10 or more held the lower bound still gives 1.
    return std::clamp(mostReceipts - existing, 1, mostPayReceipts);
}

QJsonObject receiptBody(const PickedDoc &doc)
{
    return {{QStringLiteral("file"), doc.b64}, {QStringLiteral("fileName"), doc.name}};
}

// The list is shared with the caller, who after a throw finds in it what is still to be sent and
// can call again with the same list. An empty list sends nothing.
QCoro::Task<> sendReceipts(QString id, std::shared_ptr<QList<PickedDoc>> list)
{
    const QString path = invPath(id, QStringLiteral("receipt"));
    // One at a time: a failure leaves exactly the ones not recorded.
    while (!list->isEmpty()) {
        const QJsonObject body = receiptBody(list->first());
        co_await apiProvider().post(path, QJsonValue(body));
        // Removed only after the post returns: taken off earlier, a receipt whose upload failed
        // would be lost from the list.
        list->removeFirst();
    }
}

QCoro::Task<> addReceipts(QString id, std::shared_ptr<QList<PickedDoc>> list)
{
    co_await sendReceipts(id, list);
    reloadPage();
}

// ---- paying from the shift's cash ----

CashDraft cashStart(const Invoice &invoice)
{
    CashDraft draft;
    draft.cash = QString::number(invoice.amount);
    return draft;
}

std::optional<qint64> kaspiForCash(qint64 amount, qint64 cash)
{
    if (cash < amount)
        return amount - cash;
    return std::nullopt;
}

// With 10 000 due, 3000 by Kaspi leaves 7000 in cash, and 12 000 by Kaspi leaves 0 instead of
// -2000. The inner max keeps the upper bound from falling below 0, since std::clamp is undefined
// when its bounds are reversed.
qint64 cashForKaspi(qint64 amount, qint64 kaspi) { return std::clamp<qint64>(amount - kaspi, 0, std::max<qint64>(amount, 0)); }

// Both figures must be readable before they are added. The parts have to match the amount exactly,
// and proof is asked only for a part above zero: 10 000 all in cash needs the photo but no Kaspi
// receipt.
std::optional<Refusal> cashCheck(const CashDraft &draft, qint64 amount)
{
    if (auto r = moneyRefusal(draft.cash, QStringLiteral("cash")))
        return r;
    if (auto r = moneyRefusal(draft.kaspi, QStringLiteral("kaspi")))
        return r;
    const qint64 cash = amountOf(draft.cash), kaspi = amountOf(draft.kaspi);
    if (cash + kaspi != amount)
        return Refusal(QStringLiteral("Наличные + Kaspi должно быть ") + money(amount) + QStringLiteral(" (сейчас ")
                           + money(cash + kaspi) + QLatin1Char(')'),
                       QStringLiteral("cash"));
    if (cash > 0 && !draft.photo)
        return Refusal(QStringLiteral("Сфотографируйте, что наличные выданы"), QStringLiteral("photo"));
    if (kaspi > 0 && !draft.kaspiFile)
        return Refusal(QStringLiteral("Приложите чек Kaspi"), QStringLiteral("kaspiFile"));
    return std::nullopt;
}

QJsonObject cashBody(const CashDraft &draft)
{
    const qint64 cash = amountOf(draft.cash), kaspi = amountOf(draft.kaspi);
    // Both parts are sent even when one is 0; only the documents depend on their part being at
    // least 1.
    QJsonObject body{{QStringLiteral("cash"), cash}, {QStringLiteral("kaspi"), kaspi}};
    if (!draft.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), draft.clientId);
    if (cash >= 1 && draft.photo)
        body.insert(QStringLiteral("file"), draft.photo->b64);
    if (kaspi >= 1 && draft.kaspiFile)
        body.insert(QStringLiteral("kaspiFile"), draft.kaspiFile->b64);
    body.insert(QStringLiteral("comment"), draft.comment.trimmed());
    return body;
}

QCoro::Task<> postCashPay(QString id, CashDraft draft)
{
    const QJsonObject body = cashBody(draft);
    const QString path = invPath(id, QStringLiteral("cash"));
    co_await apiProvider().post(path, QJsonValue(body));
    reloadPage();
}

// ---- postponing ----

QList<LaterOffer> laterOffers(QDate today)
{
    // The offers need not be in date order: on 30 January three days on is 2 February, while the
    // month's end is 31 January. On a month's last day the final offer is today itself.
    return {{QStringLiteral("Через 3 дня"), today.addDays(3)},
            {QStringLiteral("Через неделю"), today.addDays(7)},
            {QStringLiteral("Через 2 недели"), today.addDays(14)},
            {QStringLiteral("Конец месяца"), QDate(today.year(), today.month(), today.daysInMonth())}};
}

QDate laterStart(QDate today) { return today.addDays(7); }

QDate laterLast(QDate today)
{
    // Counted from the month's first day, so a day the next year's month
    // lacks rolls into the month after it.
    return QDate(today.year() + 1, today.month(), 1).addDays(today.day() - 1);
}

QCoro::Task<> postLater(QString id, QDate due, QString comment)
{
    // postponeInvoice only posts, so the page is reloaded here. It also sends the comment as
    // given, hence the trim.
    co_await postponeInvoice(id, ymd(due), comment.trimmed());
    reloadPage();
}

// ---- cancelling ----

std::optional<Refusal> cancelCheck(const QString &reason)
{
    // Measured after trimming, so spaces cannot make up the three characters; cancelBody sends the
    // same trimmed text.
    if (reason.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

QJsonObject cancelBody(const QString &reason) { return {{QStringLiteral("reason"), reason.trimmed()}}; }

QCoro::Task<> postCancel(QString id, QString reason)
{
    const QJsonObject body = cancelBody(reason);
    const QString path = invPath(id, QStringLiteral("cancel"));
    co_await apiProvider().post(path, QJsonValue(body));
    reloadPage();
}

} // namespace Inv
