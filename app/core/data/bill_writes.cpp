/*
 * Checks, shapes and sends the writes on a bill, from opening it and adding deposits and lines to
 * paying it and opening it again. A form runs the check on its draft, then the post function
 * builds the body and awaits the request; bodies read unparsable money as 0, so they rely on the
 * check having passed. Refusals the form can settle with the cashier, an overrun deposit or a
 * duplicate bill, come back as values, while other errors are thrown. For payment, payFigures()
 * works out what is due, and payCheck() and payBody() both build on those figures. Of these writes
 * only postUnpay() also re-reads data.
 */
#include "core/data/bill_writes.h"

#include <QRegularExpression>

#include "core/api.h"
#include "core/booked.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/shift.h"

namespace {

// Any kind other than "white" counts as paid money, an empty or unknown one included.
bool green(const QString &kind) { return kind != QLatin1String("white"); }

const QString kMixed = QStringLiteral("MIXED");

// A line post whose refusal the form answers itself.
QCoro::Task<LineAnswer> postLineOrOver(QString path, QJsonObject body)
{
    // Keeps a copy of the error past the handler, so the answer can be built from it below.
    std::optional<ApiError> over;
    try {
        co_await apiProvider().post(path, body);
    } catch (const ApiError &e) {
        // Just this one code is the form's to answer; any other error goes on to the caller.
        if (e.code() != QStringLiteral("OVER_DEPOSIT"))
            throw;
        over = e;
    }
    // No value means the line was posted.
    if (!over)
        co_return std::nullopt;
    OverDeposit refused;
    refused.message = over->message;
    // Stays false when the error has no body or the body has no true "white".
    refused.treat = over->body && over->body->value(QStringLiteral("white")).toBool(false);
    co_return refused;
}

} // namespace

QJsonValue idValue(const QString &id)
{
    // A number is sent only if it writes back to the same text: "42" becomes 42, but "007" would
    // come back as "7" and stays text. An id too long for 64 bits fails to convert and stays text
    // as well, so no id is altered on the way.
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    if (ok && QString::number(n) == id)
        return n;
    return id;
}

QJsonArray idList(const QStringList &ids)
{
    QJsonArray out;
    for (const QString &id : ids)
        out.append(idValue(id));
    return out;
}

// ---- opening a bill ----

QString normalGuest(const QString &name)
{
    // Runs of blanks inside the name, tabs and line breaks included, become one space, so
    // differently spaced entries of a name are sent alike.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return name.trimmed().replace(blanks, QStringLiteral(" "));
}

QString depositLimits(qint64 min, qint64 max)
{
    // A bound of 0 or less means there is none and is left out; with neither bound the whole text
    // is empty, so no bare label is shown.
    QStringList parts;
    if (min > 0)
        parts << QStringLiteral("от ") + money(min);
    if (max > 0)
        parts << QStringLiteral("до ") + money(max);
    return parts.isEmpty() ? QString() : QStringLiteral("Депозит ") + parts.join(QLatin1Char(' '));
}

std::optional<Refusal> newTabCheck(const NewTabDraft &d)
{
    // The checks follow one another and the first failure is returned, so their order decides
    // which field is marked. The length is taken from the cleaned name, the same one newTabBody()
    // sends.
    if (normalGuest(d.guest).size() < 2)
        return Refusal(QStringLiteral("Введите имя клиента"), QStringLiteral("guest"));
    if (digitsOf(d.phone).size() < 11)
        return Refusal(QStringLiteral("Введите телефон гостя: +7 XXX XXX XX XX — без телефона счёт не открыть"),
                       QStringLiteral("phone"));
    const QString pc = d.pc.trimmed();
    if (!pc.isEmpty()) {
        // At most three digits, so toInt() below cannot overflow; the pattern still lets "0" and
        // "000" through, and the comparison with 1 catches those. The result is 1 to 999, or no PC
        // at all.
        static const QRegularExpression whole(QStringLiteral("^[0-9]{1,3}$"));
        if (!whole.match(pc).hasMatch() || pc.toInt() < 1)
            return Refusal(QStringLiteral("Номер ПК — число (или оставьте пустым)"), QStringLiteral("pc"));
    }
    // Both texts go into one arg() call, so a guest name that itself contains %1 or %2 is not
    // filled in again.
    if (d.busy && !d.freeOld)
        return Refusal(QStringLiteral("На ПК %1 открыт счёт %2 — отметьте, что гость отошёл, или укажите другой ПК")
                           .arg(pc, d.busy->guest),
                       QStringLiteral("freeOld"));
    // Without a deposit the amount, limits and reason are not looked at, whatever was left in
    // those fields.
    if (!d.deposit)
        return std::nullopt;
    const QString amountKey = QStringLiteral("amount");
    // Unreadable text is refused here, so a 0 below means an empty or zero amount and gets its own
    // message.
    if (auto refused = moneyRefusal(d.amount, amountKey))
        return refused;
    const qint64 amount = parseMoney(d.amount).value_or(0);
    const bool isGreen = green(d.kind);
    if (amount == 0)
        return Refusal(isGreen ? QStringLiteral("Укажите сумму депозита") : QStringLiteral("Укажите, на сколько угощаем"),
                       amountKey);
    // The limits hold for paid deposits only, and a limit of 0 is no limit. A treat has none, but
    // needs a written reason.
    if (isGreen && d.depositMin > 0 && amount < d.depositMin)
        return Refusal(QStringLiteral("Депозит — от ") + money(d.depositMin), amountKey);
    if (isGreen && d.depositMax > 0 && amount > d.depositMax)
        return Refusal(QStringLiteral("Депозит — не больше ") + money(d.depositMax), amountKey);
    if (!isGreen && d.reason.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите, за что угощаем"), QStringLiteral("reason"));
    return std::nullopt;
}

QJsonObject newTabBody(const NewTabDraft &d, bool dupOk)
{
    // The guest's name goes out cleaned, the phone as it was typed.
    QJsonObject body{{QStringLiteral("clientId"), d.clientId},
                     {QStringLiteral("guest"), normalGuest(d.guest)},
                     {QStringLiteral("phone"), d.phone}};
    if (!d.pc.trimmed().isEmpty())
        body.insert(QStringLiteral("pcId"), d.pc.trimmed().toInt());
    // Always true when the PC is busy: newTabCheck() does not let such a draft through unless
    // freeOld is ticked.
    if (d.busy)
        body.insert(QStringLiteral("freeOld"), true);
    if (d.deposit) {
        const qint64 amount = parseMoney(d.amount).value_or(0);
        // Paid money goes as a deposit object with its method; a treat goes as a bare amount with
        // a reason, since no payment is taken for it.
        if (green(d.kind)) {
            body.insert(QStringLiteral("deposit"), QJsonObject{{QStringLiteral("amount"), amount},
                                                               {QStringLiteral("method"), d.method}});
        } else {
            body.insert(QStringLiteral("white"), amount);
            body.insert(QStringLiteral("reason"), d.reason.trimmed());
        }
    }
    if (dupOk)
        body.insert(QStringLiteral("dupOk"), true);
    return body;
}

QCoro::Task<NewTabAnswer> postNewTab(NewTabDraft draft, bool dupOk)
{
    const QJsonObject body = newTabBody(draft, dupOk);
    NewTabAnswer answer;
    try {
        co_await apiProvider().post(QStringLiteral("/api/tabs"), body);
    } catch (const ApiError &e) {
        // A duplicate is handed back as the server's message instead of an error, so the form can
        // ask and send the same draft again with dupOk.
        if (e.code() != QStringLiteral("DUP_TAB"))
            throw;
        answer.duplicate = e.message;
    }
    co_return answer;
}

// ---- money in ----

std::optional<Refusal> tabDepositCheck(const TabDeposit &deposit)
{
    if (auto refused = moneyRefusal(deposit.amount, QStringLiteral("amount")))
        return refused;
    // An empty field is no money error for the line above, so the minimum of 1 is tested
    // separately.
    if (parseMoney(deposit.amount).value_or(0) < 1)
        return Refusal(QStringLiteral("Укажите сумму"), QStringLiteral("amount"));
    return std::nullopt;
}

QJsonObject tabDepositBody(const TabDeposit &deposit)
{
    return {{QStringLiteral("clientId"), deposit.clientId},
            {QStringLiteral("amount"), parseMoney(deposit.amount).value_or(0)},
            {QStringLiteral("method"), deposit.method},
            {QStringLiteral("part"), deposit.part}};
}

QCoro::Task<> postTabDeposit(QString tabId, TabDeposit deposit)
{
    const QJsonObject body = tabDepositBody(deposit);
    co_await apiProvider().post(tabPath(tabId, QStringLiteral("deposit")), body);
}

// ---- new lines ----

std::optional<Refusal> tabTimeCheck(const TabTime &time)
{
    if (auto refused = moneyRefusal(time.amount, QStringLiteral("amount")))
        return refused;
    if (parseMoney(time.amount).value_or(0) < 1)
        return Refusal(time.topup ? QStringLiteral("Укажите сумму пополнения") : QStringLiteral("Укажите цену пакета"),
                       QStringLiteral("amount"));
    // A package has to be named, while a top-up is described by its amount alone.
    if (!time.topup && time.name.trimmed().isEmpty())
        return Refusal(QStringLiteral("Выберите пакет"), QStringLiteral("name"));
    return std::nullopt;
}

QJsonObject tabTimeBody(const TabTime &time, const QString &clientId)
{
    return {{QStringLiteral("clientId"), clientId},
            {QStringLiteral("amount"), parseMoney(time.amount).value_or(0)},
            {QStringLiteral("label"), time.label}};
}

QCoro::Task<LineAnswer> postTabTime(QString tabId, TabTime time, QString clientId)
{
    // A refusal over the deposit comes back as the answer here and is not thrown.
    co_return co_await postLineOrOver(tabPath(tabId, QStringLiteral("time")), tabTimeBody(time, clientId));
}

std::optional<Refusal> tabItemsCheck(const PickedGoods &cart)
{
    if (cart.isEmpty())
        return Refusal(QStringLiteral("Выберите хотя бы один товар"), QStringLiteral("goods"));
    return std::nullopt;
}

QJsonObject tabItemsBody(const PickedGoods &cart, const QString &clientId)
{
    return {{QStringLiteral("clientId"), clientId}, {QStringLiteral("items"), cart.items()}};
}

QCoro::Task<LineAnswer> postTabItems(QString tabId, PickedGoods cart, QString clientId)
{
    co_return co_await postLineOrOver(tabPath(tabId, QStringLiteral("items")), tabItemsBody(cart, clientId));
}

QCoro::Task<QString> postSpill(QString tabId, QString spillKey)
{
    const QString path = tabPath(tabId, QStringLiteral("spill"));
    // The key goes out as the clientId, so it belongs to this one spill and not to the line that
    // is posted to the new bill afterwards.
    const QJsonObject body{{QStringLiteral("clientId"), spillKey}};
    const QJsonValue made = co_await apiProvider().post(path, body);
    // Without the new bill's id the line has nowhere to go: an error, not a
    // silent success.
    const QString newId = made.isObject() ? JsonReader::answer(made, path).idText("id") : QString();
    if (newId.isEmpty())
        throw TypeError(path + QStringLiteral(": нет id нового счёта"));
    co_return newId;
}

// ---- lines out ----

QJsonObject lineRemovalBody(const LineRemoval &removal)
{
    QJsonObject body{{QStringLiteral("clientId"), removal.clientId}};
    // Goods take precedence if both are set. They are named by product and price together, with a
    // count; a time line is named by its own id and removed whole.
    if (removal.item) {
        body.insert(QStringLiteral("productId"), idValue(removal.item->productId));
        body.insert(QStringLiteral("price"), removal.item->price);
        body.insert(QStringLiteral("qty"), removal.count);
    } else if (removal.time) {
        body.insert(QStringLiteral("lineId"), idValue(removal.time->id));
    }
    return body;
}

QCoro::Task<> postLineRemoval(QString tabId, LineRemoval removal)
{
    const QJsonObject body = lineRemovalBody(removal);
    co_await apiProvider().post(tabPath(tabId, QStringLiteral("remove")), body);
}

// ---- deposits and treats ----

PrepayFigures prepayFigures(const Tab &tab)
{
    PrepayFigures f;
    f.treat = tab.isTreat();
    f.total = tab.total;
    f.woSum = tab.woSum;
    f.toWriteOff = toWriteOff(tab);
    // A deposit above 0 is used first and the treat amount only without one; the two are never
    // added up.
    f.prepay = tab.deposit > 0 ? tab.deposit : tab.white;
    // May fall below 0: 5000 prepaid against a total of 6200 leaves -1200.
    f.left = f.prepay - f.total;
    return f;
}

std::optional<Refusal> writeoffCheck(const PrepayFigures &figures)
{
    // This refusal names no field, as there is no input to mark.
    if (figures.toWriteOff <= 0)
        return Refusal(QStringLiteral("Списывать нечего — гость ничего не брал"));
    return std::nullopt;
}

std::optional<WriteoffAnswer> WriteoffAnswer::fromJson(const QJsonValue &answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("writeoff"));
    // An object with neither figure is an answer with nothing to report, not a malformed one.
    if (!r.has("amount") && !r.has("left"))
        return std::nullopt;
    // Both figures or none: a toast never shows a missing one as ₸ 0.
    return WriteoffAnswer{r.requiredMoney("amount"), r.requiredMoney("left")};
}

QCoro::Task<std::optional<WriteoffAnswer>> postWriteoff(QString tabId, QString clientId)
{
    const QJsonObject body{{QStringLiteral("clientId"), clientId}};
    const QJsonValue answer = co_await apiProvider().post(tabPath(tabId, QStringLiteral("writeoff")), body);
    // The write-off is booked by the time the answer is read, so the answer goes through
    // readBooked() like the other booked writes.
    co_return readBooked<std::optional<WriteoffAnswer>>(answer, &WriteoffAnswer::fromJson, QStringLiteral("writeoff"));
}

QJsonObject treatCloseBody(const TreatClose &close)
{
    return {{QStringLiteral("reason"), close.comment.trimmed()}, {QStringLiteral("keep"), close.keep}};
}

QCoro::Task<> postTreatClose(QString tabId, TreatClose close)
{
    const QJsonObject body = treatCloseBody(close);
    co_await apiProvider().post(tabPath(tabId, QStringLiteral("treat")), body);
}

// ---- paying ----

const QStringList &splitKeys()
{
    // The order is fixed by two uses: part i of PayChoice::split belongs to key i, and the change
    // is taken from index 0, which has to stay cash.
    static const QStringList keys{QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("POS"),
                                  QStringLiteral("FREEDOM")};
    return keys;
}

// Unreadable text counts as 0 here, so sums can be shown while the cashier types; payCheck()
// refuses such text before these sums are relied on.
qint64 PayChoice::parseOr0(const QString &text) { return previewMoney(text).value_or(0); }

qint64 PayChoice::typed() const
{
    qint64 sum = 0;
    for (const QString &s : split)
        sum += parseOr0(s);
    return sum;
}

namespace {
// A split above what is due gives the rest back from its cash part (the
// first of splitKeys()), never out of a card: 0 when the cards alone pass
// what is due, or when nothing is over.
qint64 splitChange(const PayChoice &c, qint64 due)
{
    // With 5000 due, 3000 cash and 2500 by card are 500 over, and the cash covers it: change 500.
    // With 300 cash and 5200 by card the same 500 is more than the cash, so the result is 0.
    // value(0) also gives an empty text, hence 0, for a list without parts.
    const qint64 over = c.typed() - due;
    return over > 0 && PayChoice::parseOr0(c.split.value(0)) >= over ? over : 0;
}
} // namespace

PayFigures payFigures(const Tab &tab, const QList<Tab> &mates)
{
    PayFigures f;
    // The mates do not include the bill itself, hence the one added.
    f.bills = int(mates.size()) + 1;
    f.depositBill = isDep(tab);
    f.total = tab.total;
    f.deposits = tab.deposit;
    const QString open = QStringLiteral("open");
    for (const Tab &m : mates) {
        f.total = JsonReader::sum(f.total, m.total, open);
        f.deposits = JsonReader::sum(f.deposits, m.deposit, open);
    }
    // Deposits are pooled across the bills and used only up to the total. Totals of 4000 and 3000
    // with deposits of 5000 give cover 5000, due 2000, rest 0; with deposits of 9000 the cover is
    // 7000, due 0 and rest 2000. So at most one of due and rest is above 0.
    f.cover = qMin(f.deposits, f.total);
    f.due = f.total - f.cover;
    f.rest = f.deposits - f.cover;
    return f;
}

std::optional<Refusal> payCheck(const PayFigures &f, const PayChoice &c)
{
    // The deposits cover it all, so the method and the typed amounts do not matter.
    if (f.due <= 0)
        return std::nullopt;
    if (c.method == QLatin1String("CASH"))
        if (auto refused = moneyRefusal(c.received, QStringLiteral("received")))
            return refused;
    // Each part is tested before the sums below, because typed() would quietly count an unreadable
    // part as 0.
    if (c.method == kMixed)
        for (const QString &part : c.split)
            if (auto refused = moneyRefusal(part, QStringLiteral("split")))
                return refused;
    const qint64 received = c.receivedAmount();
    // A received amount of 0 means the cashier entered none and is let through; only a real amount
    // below what is due is refused.
    if (c.method == QLatin1String("CASH") && received > 0 && received < f.due)
        return Refusal(QStringLiteral("Гость дал меньше суммы к оплате"), QStringLiteral("received"));
    // More than due with no change possible means the card parts alone pass it. The test needs
    // both halves, as splitChange() also gives 0 when nothing is over.
    if (c.method == kMixed && c.typed() > f.due && splitChange(c, f.due) == 0)
        return Refusal(QStringLiteral("Сдача — только наличными: безналичные части больше итога ") + money(f.due),
                       QStringLiteral("split"));
    if (c.method == kMixed && c.typed() < f.due)
        return Refusal(QStringLiteral("Сумма частей (%1) не совпадает с итогом %2").arg(money(c.typed()), money(f.due)),
                       QStringLiteral("split"));
    return std::nullopt;
}

qint64 splitChange(const PayFigures &f, const PayChoice &c)
{
    // Adds up the parts payBody() would really send, so the change shown and the amounts booked
    // cannot drift apart. With 5000 due and 5500 typed, 5000 is booked and 500 is the change.
    // While the booked parts do not meet what is due, the split is not payable yet and the result
    // is 0.
    qint64 booked = 0;
    for (const QJsonValue &part : payBody(f, c).value(QStringLiteral("split")).toObject())
        booked += part.toInteger();
    return booked == f.due ? c.typed() - booked : 0;
}

QJsonObject payBody(const PayFigures &f, const PayChoice &c)
{
    // Nothing due: no method was offered.
    const QString method = f.due < 1 ? QStringLiteral("CASH") : c.method;
    QJsonObject body{{QStringLiteral("method"), method}, {QStringLiteral("keepDeposit"), c.keepDeposit}};
    // An empty id is left out instead of being sent as an empty text.
    if (!c.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), c.clientId);
    if (method == kMixed) {
        // The parts as booked: the change handed back leaves the cash part.
        const qint64 change = splitChange(c, f.due);
        QJsonObject split;
        // Only the first part, cash, is reduced by the change, and parts below 1 are dropped. With
        // 5000 due, 500 cash and 5000 by POS, the cash falls to 0 and the split holds just POS
        // 5000. Parts beyond the end of the list read as 0.
        for (qsizetype i = 0; i < splitKeys().size(); ++i)
            if (const qint64 part = PayChoice::parseOr0(c.split.value(i)) - (i == 0 ? change : 0); part >= 1)
                split.insert(splitKeys().at(i), part);
        body.insert(QStringLiteral("split"), split);
    }
    // Left out when nothing was entered, which payCheck() also accepts.
    if (method == QLatin1String("CASH") && c.receivedAmount() > 0)
        body.insert(QStringLiteral("received"), c.receivedAmount());
    return body;
}

QCoro::Task<PayAnswer> postPay(QString tabId, PayFigures f, PayChoice c)
{
    const QJsonObject body = payBody(f, c);
    const QJsonValue answer = co_await apiProvider().post(tabPath(tabId, QStringLiteral("pay")), body);
    co_return readBooked<PayAnswer>(answer, &PayAnswer::fromJson, QStringLiteral("pay"));
}

// ---- closed bills back to open ----

std::optional<Refusal> unpayCheck(const Unpay &unpay, qint64 total)
{
    if (auto refused = moneyRefusal(unpay.amount, QStringLiteral("amount")))
        return refused;
    // The amount has to stay below the bill's total: of 5000, 4999 passes and 5000 does not. An
    // amount of 0 passes too.
    if (parseMoney(unpay.amount).value_or(0) >= total)
        return Refusal(QStringLiteral("Это вся сумма счёта — возвращать не нужно"), QStringLiteral("amount"));
    return std::nullopt;
}

QJsonObject unpayBody(const Unpay &unpay)
{
    return {{QStringLiteral("amount"), parseMoney(unpay.amount).value_or(0)}, {QStringLiteral("method"), unpay.method}};
}

QCoro::Task<> postUnpay(QString tabId, Unpay unpay)
{
    const QJsonObject body = unpayBody(unpay);
    co_await apiProvider().post(tabPath(tabId, QStringLiteral("unpay")), body);
    // Comes before the shift's refresh, so the list of bills is renewed even when that refresh
    // fails. A failed post throws before this point and leaves both alone.
    tabsProvider().invalidate();
    try {
        co_await shiftController().refresh();
    } catch (...) {
        // The bill is open again whatever the shift's re-read says.
    }
}

QCoro::Task<> postUntreat(QString tabId) { co_await apiProvider().post(tabPath(tabId, QStringLiteral("untreat")), QJsonObject{}); }
