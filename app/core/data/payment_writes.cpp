/*
 * Takes the forms of the payments section from typed text to a booked write. A draft is filled, a
 * check returns its first refusal, a body function turns it into JSON, and a post sends that and
 * then calls reloadPayments, so the shown payments follow the booking. The posts do not run the
 * checks themselves, so the caller has to do it first. Typed sums stay text in the draft and are
 * parsed anew on each use, so the total, the remainder, the summary and the body follow the same
 * current text.
 */
#include "core/data/payment_writes.h"

#include <QJsonArray>

#include <algorithm>

#include "core/api.h"
#include "core/data/wage_writes.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"

namespace {

const QString kPayPath = QStringLiteral("/api/payments/pay");
const QString kRemindersPath = QStringLiteral("/api/payments/reminders");

// A whole number typed into a day field; nothing when it is none.
std::optional<int> dayOf(const QString &text)
{
    // Empty text fails here like letters do, and each caller picks its own fallback: 0 for the
    // last day, the last day itself for the first one.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// ---- paying ----

QStringList monthPayPeriods(const QString &currentMonth, const QString &period)
{
    QStringList out;
    // For January this gives November and December of the year before, then January and February;
    // addMonths carries the year.
    for (int n = -2; n <= 1; ++n)
        out << addMonths(currentMonth, n);
    // A reminder may wait for a month outside the window; without this the draft's period would be
    // missing from its own choices.
    if (!period.isEmpty() && !out.contains(period))
        out.prepend(period);
    return out;
}

// Builds the draft in dependency order: the period before the list that must contain it, the sums
// before the prefill, and the amounts before the paid-in-full box is derived from them.
MonthPayDraft monthPayStart(const Payments &payload, const std::optional<Reminder> &reminder)
{
    MonthPayDraft d;
    d.date = payload.today;
    const QString current = payload.today.left(7);
    // A reminder pays the month its status names, which may differ from the current one; an empty
    // period falls back to the current month.
    d.period = reminder && !reminder->status.period.isEmpty() ? reminder->status.period : current;
    d.periods = monthPayPeriods(current, d.period);
    d.clientId = newClientId();
    if (reminder) {
        d.reminderId = reminder->id;
        d.name = reminder->title;
        d.usual = reminder->usual;
        d.already = reminder->partialSum;
    }
    // With a usual 50000 and 20000 already paid, 30000 is prefilled. When the parts reach or pass
    // the usual amount this is 0 or less and the field stays empty.
    const qint64 stillDue = d.usual - d.already;
    for (const PayWayOption &w : payload.ways) {
        // Kaspi starts with what is still due; a one-off starts empty.
        const bool prefill = reminder && w.key == PayWay::kaspi && stillDue > 0;
        d.amounts << qMakePair(w.key, prefill ? QString::number(stillDue) : QString());
    }
    monthPayFollowTotal(d);
    return d;
}

// Does not filter by sign as monthPayParts does; a way that the draft does not list gives 0.
qint64 monthPayAmount(const MonthPayDraft &d, const QString &way)
{
    for (const auto &[key, text] : d.amounts)
        if (key == way)
            return amountOf(text);
    return 0;
}

// The total, the cash and Kaspi tests and the body are all built on this list, so they agree on
// which ways count. Empty rows drop out here.
QList<QPair<QString, qint64>> monthPayParts(const MonthPayDraft &d)
{
    QList<QPair<QString, qint64>> out;
    for (const auto &[key, text] : d.amounts)
        if (const qint64 amount = amountOf(text); amount > 0)
            out << qMakePair(key, amount);
    return out;
}

// A refused figure counts as 0 in the total, so code that draws conclusions from the total asks
// this as well.
bool monthPayRefused(const MonthPayDraft &d)
{
    return std::any_of(d.amounts.cbegin(), d.amounts.cend(), [](const auto &a) { return !previewMoney(a.second); });
}

qint64 monthPayTotal(const MonthPayDraft &d)
{
    qint64 total = 0;
    for (const auto &part : monthPayParts(d))
        total += part.second;
    return total;
}

bool monthPayAnyKaspi(const MonthPayDraft &d)
{
    const auto parts = monthPayParts(d);
    return std::any_of(parts.begin(), parts.end(), [](const auto &p) { return p.first == PayWay::kaspi; });
}

bool monthPayAllCash(const MonthPayDraft &d)
{
    const auto parts = monthPayParts(d);
    // all_of is true for an empty list. Without the first test a draft with no amounts would pass
    // for a cash payment and monthPayBody would leave out its files.
    return !parts.isEmpty()
           && std::all_of(parts.begin(), parts.end(), [](const auto &p) { return p.first == PayWay::cash; });
}

qint64 monthPayRemainder(const MonthPayDraft &d)
{
    if (d.oneOff() || d.usual <= 0)
        return 0;
    // With a usual 50000, 20000 already paid and 10000 typed, 20000 remains; typing 40000 would
    // give -10000, which becomes 0. The test above also keeps the upper bound positive, as clamp
    // requires.
    return std::clamp<qint64>(d.usual - d.already - monthPayTotal(d), 0, d.usual);
}

// Has to run after each change of an amount; once touched is set it leaves the user's choice
// alone.
void monthPayFollowTotal(MonthPayDraft &d)
{
    // A refused figure moves nothing: the box waits for a whole one.
    if (d.oneOff() || d.usual <= 0 || d.touched || monthPayRefused(d))
        return;
    const qint64 total = monthPayTotal(d);
    // Nothing typed counts as paying in full, the box's default. With a usual 50000 and 20000
    // already paid, 10000 clears the box and 30000 sets it.
    d.full = total == 0 || d.already + total >= d.usual;
}

QString monthPaySummary(const MonthPayDraft &d)
{
    const qint64 total = monthPayTotal(d);
    if (total <= 0 || monthPayRefused(d))
        return {};
    // The total is worth a line only when two or more ways add up to it. With 10000 and 5000 typed
    // towards 50000 and the box clear, both halves appear: 15000 in total, 35000 remaining.
    QString line;
    if (monthPayParts(d).size() >= 2)
        line = QStringLiteral("Итого ") + money(total);
    const qint64 rest = monthPayRemainder(d);
    if (!d.oneOff() && d.usual > 0 && rest > 0 && !d.full)
        line += (line.isEmpty() ? QString() : QStringLiteral(" · ")) + QStringLiteral("останется ") + money(rest);
    return line;
}

// The figures are checked before the total: a refused one counts as 0, so the other order would
// ask for a sum the user has already typed.
std::optional<Refusal> monthPayCheck(const MonthPayDraft &d)
{
    if (d.oneOff() && d.title.trimmed().size() < 2)
        return Refusal(QStringLiteral("Напишите, за что платёж"), QStringLiteral("title"));
    for (const auto &[way, text] : d.amounts)
        if (auto refused = moneyRefusal(text, QStringLiteral("amounts")))
            return refused;
    if (monthPayTotal(d) == 0)
        return Refusal(QStringLiteral("Впишите сумму хотя бы в одну строку"), QStringLiteral("amounts"));
    return std::nullopt;
}

QJsonObject monthPayBody(const MonthPayDraft &d)
{
    QJsonArray parts;
    for (const auto &[way, amount] : monthPayParts(d))
        parts.append(QJsonObject{{QStringLiteral("way"), way}, {QStringLiteral("amount"), amount}});
    QJsonArray files;
    // Cash alone needs no receipt: files picked before are not sent.
    if (!monthPayAllCash(d))
        for (const PickedDoc &f : d.files)
            files.append(f.b64);
    // A one-off sends a null reminderId and is full whatever the box holds, since it has no usual
    // amount to fall short of. It then adds a title and a category, where a reminder adds its
    // period.
    QJsonObject body{{QStringLiteral("clientId"), d.clientId},
                     {QStringLiteral("reminderId"), d.reminderId ? QJsonValue(*d.reminderId) : QJsonValue()},
                     {QStringLiteral("parts"), parts},
                     {QStringLiteral("date"), d.date},
                     {QStringLiteral("full"), d.oneOff() ? true : d.full},
                     {QStringLiteral("comment"), d.comment.trimmed()},
                     {QStringLiteral("files"), files}};
    if (d.oneOff()) {
        body.insert(QStringLiteral("title"), d.title.trimmed());
        body.insert(QStringLiteral("category"), d.category);
    } else {
        body.insert(QStringLiteral("period"), d.period);
    }
    return body;
}

// The draft is taken by value because the coroutine outlives the call expression: a reference
// could dangle once co_await suspends. If the post throws, neither the reload nor the answer is
// reached.
QCoro::Task<MonthPayAnswer> postMonthPay(MonthPayDraft draft)
{
    const QJsonObject body = monthPayBody(draft);
    const QJsonValue answer = co_await apiProvider().post(kPayPath, body);
    reloadPayments();
    MonthPayAnswer out;
    // Only the toast reads the answer: an unreadable one changes nothing booked.
    if (answer.isObject()) {
        const QJsonObject o = answer.toObject();
        // Only an explicit false means the month is still open; a missing or non-boolean value
        // keeps the default true. noReceipt works the other way round and needs an explicit true.
        out.closes = !(o.value(QStringLiteral("closes")).isBool() && !o.value(QStringLiteral("closes")).toBool());
        out.noReceipt = o.value(QStringLiteral("noReceipt")).toBool(false);
    }
    co_return out;
}

QString monthPayToast(const MonthPayDraft &d, const MonthPayAnswer &answer)
{
    // A one-off has no reminder title in name, so the toast takes the typed one, trimmed as it was
    // sent.
    const QString name = d.oneOff() ? d.title.trimmed() : d.name;
    const QString total = money(monthPayTotal(d));
    QString text = answer.closes ? QStringLiteral("Оплачено: ") + name + QStringLiteral(" — ") + total
                                 : QStringLiteral("Внесено ") + total + QStringLiteral(" — «") + name
                                       + QStringLiteral("» ждёт доплаты");
    if (answer.noReceipt)
        text += QStringLiteral(". Не забудьте загрузить чек!");
    return text;
}

// ---- the reminder form ----

ReminderDraft reminderDraftOf(const std::optional<Reminder> &r)
{
    ReminderDraft d;
    d.clientId = newClientId();
    // A new reminder keeps the defaults of the struct and gets only its clientId.
    if (!r)
        return d;
    d.id = r->id;
    d.title = r->title;
    d.from = QString::number(r->dayFrom);
    d.day = QString::number(r->day);
    // An amount of 0 means none was set, so the field opens empty instead of showing a zero.
    d.amount = r->amount > 0 ? QString::number(r->amount) : QString();
    d.category = r->category;
    d.variable = r->variable;
    d.active = r->active;
    return d;
}

std::optional<Refusal> reminderCheck(const ReminderDraft &d)
{
    // Unreadable text becomes 0 and so fails the range test below. An unreadable or empty first
    // day takes the last day, which makes a window of one day.
    const int day = dayOf(d.day).value_or(0);
    const int from = dayOf(d.from).value_or(day);
    if (d.title.trimmed().isEmpty())
        return Refusal(QStringLiteral("Напишите название"), QStringLiteral("title"));
    if (day < 1 || day > 31)
        return Refusal(QStringLiteral("Число — от 1 до 31"), QStringLiteral("day"));
    if (from > day)
        return Refusal(QStringLiteral("«С» не может быть позже «по»"), QStringLiteral("from"));
    return std::nullopt;
}

// Uses the same fallbacks as reminderCheck, so what was checked is what is sent: day 5 with an
// empty first day goes out as 5 and 5.
QJsonObject reminderBody(const ReminderDraft &d)
{
    const int day = dayOf(d.day).value_or(0);
    return {{QStringLiteral("clientId"), d.clientId},
            {QStringLiteral("title"), d.title.trimmed()},
            {QStringLiteral("category"), d.category},
            {QStringLiteral("amount"), amountOf(d.amount)},
            {QStringLiteral("variable"), d.variable},
            {QStringLiteral("dayFrom"), dayOf(d.from).value_or(day)},
            {QStringLiteral("day"), day},
            {QStringLiteral("active"), d.isNew() ? true : d.active}};
}

QCoro::Task<> postReminder(ReminderDraft draft)
{
    const QJsonObject body = reminderBody(draft);
    // isNew is the absence of an id, so the id can be dereferenced in the other branch.
    if (draft.isNew()) {
        co_await apiProvider().post(kRemindersPath, body);
    } else {
        const QString path = kRemindersPath + QLatin1Char('/') + pathSeg(*draft.id);
        co_await apiProvider().patch(path, body);
    }
    reloadPayments();
}

QCoro::Task<> postReminderDelete(QString id)
{
    const QString path = kRemindersPath + QLatin1Char('/') + pathSeg(id) + QStringLiteral("/delete");
    co_await apiProvider().post(path);
    reloadPayments();
}

// ---- receipts, a month's document, cancelling ----

ReceiptDraft receiptDraftOf(const ClubPayment &payment)
{
    ReceiptDraft d;
    d.paymentId = payment.id;
    // A payment with one file has room for two more; one that already holds more than three gives
    // 0, not a negative count.
    d.room = std::max(0, 3 - int(payment.fileIds.size()));
    return d;
}

std::optional<Refusal> receiptCheck(const ReceiptDraft &d)
{
    if (d.files.isEmpty())
        return Refusal(QStringLiteral("Выберите фото чека"), QStringLiteral("files"));
    return std::nullopt;
}

QJsonObject receiptBody(const ReceiptDraft &d)
{
    QJsonArray files;
    for (const PickedDoc &f : d.files)
        files.append(f.b64);
    return {{QStringLiteral("files"), files}};
}

QCoro::Task<> postReceipt(ReceiptDraft draft)
{
    const QJsonObject body = receiptBody(draft);
    const QString path = QStringLiteral("/api/payments/") + pathSeg(draft.paymentId) + QStringLiteral("/receipt");
    co_await apiProvider().post(path, body);
    reloadPayments();
}

QString receiptToast(const ReceiptDraft &d)
{
    return d.files.size() > 1 ? QStringLiteral("Чеки прикреплены") : QStringLiteral("Чек прикреплён");
}

std::optional<Refusal> periodDocCheck(const PeriodDocDraft &d)
{
    if (!d.file)
        return Refusal(QStringLiteral("Выберите документ"), QStringLiteral("file"));
    return std::nullopt;
}

QJsonObject periodDocBody(const PeriodDocDraft &d)
{
    // The body can be built without a file too: the optional is tested before it is read, and
    // empty texts are sent in its place.
    return {{QStringLiteral("period"), d.period},
            {QStringLiteral("file"), d.file ? d.file->b64 : QString()},
            {QStringLiteral("fileName"), d.file ? d.file->name : QString()}};
}

QCoro::Task<> postPeriodDoc(PeriodDocDraft draft)
{
    const QJsonObject body = periodDocBody(draft);
    const QString path = kRemindersPath + QLatin1Char('/') + pathSeg(draft.reminderId) + QStringLiteral("/doc");
    co_await apiProvider().post(path, body);
    reloadPayments();
}

std::optional<Refusal> payCancelCheck(const PayCancelDraft &d)
{
    // A reason of spaces alone is refused, because payCancelBody trims it and would send an empty
    // one.
    if (d.reason.trimmed().isEmpty())
        return Refusal(QStringLiteral("Укажите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

QJsonObject payCancelBody(const PayCancelDraft &d) { return {{QStringLiteral("reason"), d.reason.trimmed()}}; }

QCoro::Task<> postPayCancel(PayCancelDraft draft)
{
    const QJsonObject body = payCancelBody(draft);
    const QString path = QStringLiteral("/api/payments/") + pathSeg(draft.paymentId) + QStringLiteral("/cancel");
    co_await apiProvider().post(path, body);
    reloadPayments();
}
