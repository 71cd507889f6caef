/*
 * Turns the credits answer into structs, and the credits section's forms into checks, request
 * bodies and writes. Data comes in through one shared provider. A draft built from a credit is
 * checked, turned into a body and posted, and the provider is then invalidated so the figures are
 * read again. Drafts hold amounts as typed text, and the checks and bodies parse it with the same
 * helpers. The checks are not called by the writes, so a caller runs them first. A draft's
 * clientId must survive a retry, so a draft is built once per opened form.
 */
#include "core/data/credits.h"

#include <algorithm>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/write_keys.h"

namespace {

const QString kPath = QStringLiteral("/api/credits");

// A whole number typed in a text field; nothing for any other text.
std::optional<int> wholeOf(const QString &text)
{
    // Blank text and "12.5" both fail to parse and give nothing, so callers that allow a blank
    // field must test for it themselves.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Text that parseMoney cannot read counts as 0, which lets the checks below refuse blank,
// unreadable and zero amounts with a single "< 1" test.
qint64 amountOf(const QString &text) { return parseMoney(text).value_or(0); }

} // namespace

CreditPayment CreditPayment::fromJson(const JsonReader &p)
{
    CreditPayment out;
    out.id = p.idText("id");
    out.at = p.time("at");
    out.amount = p.moneyOrZero("amount");
    out.wallet = p.text("wallet");
    out.by = p.text("by");
    // Presence of the object is what marks a payment cancelled; without it cancelReason stays
    // unset and the payment counts as live.
    if (const auto cancelled = p.optObject("cancelled"))
        out.cancelReason = cancelled->text("reason");
    return out;
}

int Credit::livePayments() const
{
    int n = 0;
    // The flag adds 1 or 0: three payments with one cancelled give 2.
    for (const CreditPayment &p : payments)
        n += !p.cancelled();
    return n;
}

Credit Credit::fromJson(const JsonReader &c)
{
    Credit out;
    out.id = c.idText("id");
    out.name = c.text("name");
    out.type = c.text("type");
    out.total = c.moneyOrZero("total");
    out.paid = c.moneyOrZero("paid");
    // Read by hand so that a missing or non-numeric share becomes 0 instead of failing the whole
    // answer; fractions are kept.
    const QJsonValue pct = c.object().value(QStringLiteral("pct"));
    out.pct = pct.isDouble() ? pct.toDouble() : 0;
    // Payments are checked against it: never read a malformed one as nothing left.
    out.left = c.requiredMoney("left");
    out.monthly = c.moneyOrZero("monthly");
    out.day = c.optInteger("day");
    out.daily = c.moneyOrZero("daily");
    out.from = c.text("from");
    out.hour = c.optInteger("hour");
    out.end = c.time("end");
    out.wallet = c.text("wallet");
    out.note = c.text("note");
    out.manual = c.moneyOrZero("manual");
    out.closed = c.has("closed");
    const JsonReader bank = c.object("auto");
    out.autoCount = bank.moneyOrZero("count");
    out.autoTotal = bank.moneyOrZero("total");
    // Without a status object the optional stays empty, which sends creditPayOffer to the credit's
    // own terms.
    if (const auto s = c.optObject("status")) {
        CreditStatus st;
        st.toPay = s->moneyOrZero("toPay");
        st.paidToday = s->isTrue("paidToday");
        st.missed = s->isTrue("missed");
        st.bankAt = s->time("bankAt");
        st.bankWillTake = s->moneyOrZero("bankWillTake");
        st.daily = s->moneyOrZero("daily");
        out.status = st;
    }
    for (const JsonReader &p : c.objects("payments"))
        out.payments << CreditPayment::fromJson(p);
    return out;
}

Credits Credits::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, kPath);
    Credits out;
    for (const JsonReader &c : json.objects("credits"))
        out.credits << Credit::fromJson(c);
    out.debts = json.moneyOrZero("debts");
    out.bankStarted = json.isTrue("bankStarted");
    return out;
}

Provider<Credits> &creditsProvider()
{
    // Every call asks the family for the same key, so an invalidate after a write reaches the
    // entry that the other callers read.
    return scopeFamily<QString, Credits>([](const QString &) {
               return []() -> QCoro::Task<Credits> {
                   co_return Credits::fromJson(co_await apiProvider().get(kPath));
               };
           }).get(QString());
}

const QList<QPair<QString, QString>> &creditWallets()
{
    static const QList<QPair<QString, QString>> wallets{
        {CreditWallet::kaspi, QStringLiteral("Kaspi ИП")},
        {CreditWallet::clubcash, QStringLiteral("Отложенный нал")},
        {CreditWallet::freedom, QStringLiteral("Freedom")},
        {CreditWallet::bed, QStringLiteral("Под кроватью")},
        {CreditWallet::personal, QStringLiteral("На себя")},
    };
    return wallets;
}

QString creditWalletLabel(const QString &key)
{
    for (const auto &[k, label] : creditWallets())
        if (k == key)
            return label;
    // The fallback is whichever wallet is listed first, so reordering creditWallets changes the
    // label shown for unknown keys.
    return creditWallets().first().second;
}

QString creditDay(const QString &ymd)
{
    // The text is not checked as a date: one without a dash, or an empty one, comes back
    // unchanged.
    QStringList parts = ymd.split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

// The sign is dropped, so -500 fills the field with the same digits as 500.
QString creditFieldText(qint64 amount) { return amount == 0 ? QString() : fieldDigits(qAbs(amount)); }

QDate creditClubToday(const QDateTime &now) { return clubClock(now).date(); }

QString creditPath(const QString &id, const QString &verb)
{
    // Only the id is encoded here. The verb is appended as it stands, so an id placed inside a
    // verb must be encoded by the caller.
    QString path = kPath + QLatin1Char('/') + pathSeg(id);
    if (!verb.isEmpty())
        path += QLatin1Char('/') + verb;
    return path;
}

// ---- the credit form ----

CreditDraft creditDraftOf(const std::optional<Credit> &credit, QDate clubToday)
{
    CreditDraft d;
    // Each call makes a new clientId, so rebuilding the draft between two tries would make the
    // second look like a different write.
    d.clientId = newClientId();
    d.from = clubToday;
    if (!credit)
        return d;
    const Credit &c = *credit;
    d.id = c.id;
    d.name = c.name;
    // An empty type, wallet or start date that cannot be read keeps the draft's default, while a
    // missing day leaves its field blank.
    if (!c.type.isEmpty())
        d.type = c.type;
    d.total = creditFieldText(c.total);
    d.monthly = creditFieldText(c.monthly);
    d.daily = creditFieldText(c.daily);
    d.day = c.day ? QString::number(*c.day) : QString();
    // The optional is tested, not its value, so midnight (0) is kept and only an absent hour falls
    // back to the default.
    if (c.hour)
        d.hour = QString::number(*c.hour);
    d.note = c.note;
    if (!c.wallet.isEmpty())
        d.wallet = c.wallet;
    const QDate from = QDate::fromString(c.from, Qt::ISODate);
    if (from.isValid())
        d.from = from;
    return d;
}

std::optional<Refusal> creditCheck(const CreditDraft &d)
{
    // Length is taken after trimming, so " A " is refused. Only the first broken rule is returned,
    // so the order of these tests decides which field is named.
    if (d.name.trimmed().size() < 2)
        return Refusal(QStringLiteral("Напишите название"), QStringLiteral("name"));
    if (amountOf(d.total) < 1)
        return Refusal(QStringLiteral("Впишите, сколько вернуть всего"), QStringLiteral("total"));
    // A monthly credit may have no day, and a blank passes. Typed text must be whole and in range:
    // "31" passes, "32" and "1.5" do not.
    if (d.type == CreditType::monthly && !d.day.trimmed().isEmpty()) {
        const std::optional<int> day = wholeOf(d.day);
        if (!day || *day < 1 || *day > 31)
            return Refusal(QStringLiteral("Число месяца — от 1 до 31"), QStringLiteral("day"));
    }
    if (d.everyDay()) {
        if (amountOf(d.daily) < 1)
            return Refusal(QStringLiteral("Впишите сумму в день"), QStringLiteral("daily"));
        // Unreadable text becomes -1, so the one range test below refuses it together with hours
        // out of range; 0 is valid.
        const int hour = wholeOf(d.hour).value_or(-1);
        if (hour < 0 || hour > 23)
            return Refusal(QStringLiteral("Час — от 0 до 23"), QStringLiteral("hour"));
    }
    return std::nullopt;
}

QJsonObject creditBody(const CreditDraft &d)
{
    QJsonObject body{{QStringLiteral("clientId"), d.clientId},
                     {QStringLiteral("name"), d.name.trimmed()},
                     {QStringLiteral("type"), d.type},
                     {QStringLiteral("total"), amountOf(d.total)},
                     {QStringLiteral("note"), d.note.trimmed()}};
    // Only the fields of the chosen type are sent. Text typed before the type was switched stays
    // in the draft but does not reach the body.
    if (d.type == CreditType::monthly) {
        body.insert(QStringLiteral("monthly"), amountOf(d.monthly));
        if (const auto day = wholeOf(d.day))
            body.insert(QStringLiteral("day"), *day);
    }
    if (d.everyDay()) {
        body.insert(QStringLiteral("daily"), amountOf(d.daily));
        body.insert(QStringLiteral("from"), d.from.toString(Qt::ISODate));
        // creditCheck refuses an hour that does not parse, so -1 goes out only for a draft that
        // was not checked.
        body.insert(QStringLiteral("hour"), wholeOf(d.hour).value_or(-1));
        body.insert(QStringLiteral("wallet"), d.wallet);
    }
    // Money received is sent only when creating a credit and only if above 0; the wallet goes with
    // it or not at all.
    if (d.isNew() && amountOf(d.got) > 0) {
        body.insert(QStringLiteral("got"), amountOf(d.got));
        body.insert(QStringLiteral("gotWallet"), d.gotWallet);
    }
    return body;
}

QCoro::Task<> postCredit(CreditDraft draft)
{
    // The draft is taken by value because the coroutine can outlive the caller's copy. If the
    // request throws, the invalidate at the end is not reached.
    const QJsonObject body = creditBody(draft);
    if (draft.isNew()) {
        co_await apiProvider().post(kPath, body);
    } else {
        const QString path = creditPath(*draft.id);
        co_await apiProvider().patch(path, body);
    }
    creditsProvider().invalidate();
}

// ---- a payment ----

qint64 creditPayOffer(const Credit &c)
{
    const qint64 left = c.left;
    if (c.status) {
        if (c.status->toPay > 0)
            return c.status->toPay;
        // With nothing due today the status's daily amount is offered, cut to what is left: 5 000
        // a day with 3 000 left gives 3 000.
        return qMin(c.status->daily, left);
    }
    // Monthly terms win over daily ones, and with neither the whole rest is offered. A monthly 40
    // 000 with 25 000 left gives 25 000.
    const qint64 instalment = c.monthly > 0 ? c.monthly : c.daily > 0 ? c.daily : left;
    return qMin(left, instalment);
}

CreditPayDraft creditPayStart(const Credit &c)
{
    CreditPayDraft d;
    d.creditId = c.id;
    // A snapshot: creditPayCheck and creditPaidToast compare against this figure, not against
    // credits read later.
    d.left = c.left;
    d.amount = creditFieldText(creditPayOffer(c));
    d.wallet = c.wallet.isEmpty() ? CreditWallet::kaspi : c.wallet;
    d.clientId = newClientId();
    return d;
}

std::optional<Refusal> creditPayCheck(const CreditPayDraft &d)
{
    const qint64 amount = amountOf(d.amount);
    if (amount < 1)
        return Refusal(QStringLiteral("Впишите сумму"), QStringLiteral("amount"));
    // Paying exactly what is left is allowed: with 25 000 left, 25 000 passes and 25 001 is
    // refused.
    if (amount > d.left)
        return Refusal(QStringLiteral("Больше, чем осталось вернуть (") + money(d.left) + QLatin1Char(')'),
                       QStringLiteral("amount"));
    return std::nullopt;
}

QJsonObject creditPayBody(const CreditPayDraft &d)
{
    return {{QStringLiteral("clientId"), d.clientId},
            {QStringLiteral("amount"), amountOf(d.amount)},
            {QStringLiteral("wallet"), d.wallet}};
}

QString creditPaidToast(const CreditPayDraft &d)
{
    QString text = QStringLiteral("Платёж записан");
    // Uses what was left when the draft was built, so the re-read after the payment does not
    // change the answer.
    if (amountOf(d.amount) == d.left)
        text += QStringLiteral(" — кредит выплачен полностью");
    return text;
}

QCoro::Task<> postCreditPay(CreditPayDraft draft)
{
    const QJsonObject body = creditPayBody(draft);
    const QString path = creditPath(draft.creditId, QStringLiteral("pay"));
    co_await apiProvider().post(path, body);
    creditsProvider().invalidate();
}

// ---- cancelling, closing ----

std::optional<Refusal> creditCancelCheck(const CreditCancelDraft &d)
{
    if (d.reason.trimmed().isEmpty())
        return Refusal(QStringLiteral("Напишите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

QJsonObject creditCancelBody(const CreditCancelDraft &d) { return {{QStringLiteral("reason"), d.reason.trimmed()}}; }

QCoro::Task<> postCreditCancel(CreditCancelDraft draft)
{
    const QJsonObject body = creditCancelBody(draft);
    // The payment id is encoded on its own because creditPath leaves the verb alone, and the
    // slashes around it must remain separators.
    const QString path = creditPath(draft.creditId, QStringLiteral("payments/") + pathSeg(draft.paymentId)
                                                        + QStringLiteral("/cancel"));
    co_await apiProvider().post(path, body);
    creditsProvider().invalidate();
}

QCoro::Task<> postCreditClose(QString id)
{
    // The close key stays with its credit until booked: a close pressed again
    // after an answer that never came is answered as the first rather than
    // refused as already closed.
    const QString kind = QStringLiteral("creditClose");
    const QString path = creditPath(id, QStringLiteral("close"));
    const QString key = WriteKeys::of(kind, id);
    const QJsonObject body{{QStringLiteral("clientId"), key}};
    co_await apiProvider().post(path, body);
    // Must stay after the awaited post: if that throws, the key is not marked booked and the next
    // press can send it again.
    WriteKeys::booked(kind, id, key);
    creditsProvider().invalidate();
}
