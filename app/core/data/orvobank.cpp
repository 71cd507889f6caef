/*
 * Reads the Orvo Bank answers into plain structs and holds the arithmetic, form checks, request
 * bodies and texts built on them. ObState::fromJson takes in the main answer and tries the larger
 * sums at once, so that figures which cannot be added show up at parse time and not while a page
 * is drawn. A write runs in three steps: a check that returns a Refusal or nothing, a function
 * that builds the body, and a coroutine that posts it. The coroutines do not run the checks, so
 * the caller has to do so first. After a successful post each of them calls obReload, which makes
 * the dependent reads stale.
 */
#include "core/data/orvobank.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

#include <cmath>
#include <limits>

#include "core/api.h"
#include "core/booked.h"
#include "core/data/orvobank_sales.h"
#include "core/data/orvobank_took.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/write_keys.h"

namespace {

// An object inside the state that may be missing or of another type.
JsonReader objectOr(const JsonReader &r, const QString &key)
{
    // A missing or mistyped section becomes an empty object, so the code after it needs no special
    // case: loops over its keys do not run and its fields read as absent. The path grows by the
    // key, so that an error can name the nested place.
    const QJsonValue v = r.object().value(key);
    return JsonReader(v.isObject() ? v.toObject() : QJsonObject(), r.path() + QLatin1Char('.') + key);
}

const QString kState = QStringLiteral("/api/orvobank");

// Serves both the flow rows of the state and the rows of the cash-all answer, so a field renamed
// here changes how both are read.
ObRow rowOf(const JsonReader &r)
{
    return ObRow{r.shownText("what"), r.money("amount"), r.timeOrNone("at"), r.shownText("by"), r.isTrue("move")};
}

} // namespace

namespace ObWallet {

QString name(const QString &key)
{
    if (key == cash)
        return QStringLiteral("Касса");
    if (key == clubcash)
        return QStringLiteral("Отложенный нал");
    if (key == kaspi)
        return QStringLiteral("Kaspi ИП");
    if (key == freedom)
        return QStringLiteral("Freedom");
    if (key == bed)
        return QStringLiteral("Под кроватью");
    if (key == personal)
        return QStringLiteral("На себя");
    // An unknown key is its own label, so a wallet this list does not know still shows as
    // something. emoji() answers the same key with an empty text.
    return key;
}

QString emoji(const QString &key)
{
    if (key == cash)
        return QStringLiteral("💵");
    if (key == clubcash)
        return QStringLiteral("🏢");
    if (key == kaspi || key == freedom)
        return QStringLiteral("🏦");
    if (key == bed)
        return QStringLiteral("🛏");
    if (key == personal)
        return QStringLiteral("💳");
    return {};
}

// The till's `cash` is not in this set, and neither are `bed` and `personal`. obAdviceAsks depends
// on the set to decide when money leaves the club.
bool isClub(const QString &key) { return key == clubcash || key == kaspi || key == freedom; }

const QStringList &typed()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order is also the order in which obStartCheck looks at the fields: with
    // several bad amounts, kaspi is refused first. The till is not in the list, so its balance is
    // never typed in.
    static const QStringList order{kaspi, clubcash, personal, freedom, bed};
    return order;
}

} // namespace ObWallet

ObState ObState::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, kState);
    ObState s;
    s.started = r.isTrue("started");
    s.cashNow = r.money("cashNow");
    s.shiftOpen = r.isTrue("shiftOpen");
    s.since = r.timeOrNone("since");
    s.today = r.shownText("today");
    const JsonReader balances = objectOr(r, QStringLiteral("balances"));
    for (const QString &key : balances.keys()) {
        // `transit` sits among the balances but is an object of amounts, not an amount. It is
        // skipped here and read on its own below.
        if (key == QLatin1String("transit"))
            continue;
        s.balances.insert(key, balances.money(key));
    }
    const JsonReader transit = objectOr(balances, QStringLiteral("transit"));
    for (const QString &key : transit.keys())
        s.transit.insert(key, transit.money(key));
    const JsonReader flow = objectOr(r, QStringLiteral("flow"));
    for (const QString &key : flow.keys()) {
        const JsonReader c = objectOr(flow, key);
        ObFlow f{c.money("in"), c.money("out"), c.money("today"), c.money("todayIn"), {}};
        for (const JsonReader &row : c.objects("rows"))
            f.rows << rowOf(row);
        s.flow.insert(key, f);
    }
    const JsonReader wallet = objectOr(r, QStringLiteral("wallet"));
    for (const QString &key : wallet.keys()) {
        const JsonReader w = objectOr(wallet, key);
        s.wallet.insert(key, ObWalletFlow{w.money("in"), w.money("out"), w.money("today")});
    }
    const JsonReader lastRec = objectOr(r, QStringLiteral("lastRec"));
    for (const QString &key : lastRec.keys()) {
        const QJsonValue v = lastRec.object().value(key);
        // Being in the map means "was reconciled". A text that is no time is therefore still
        // inserted, with an invalid QDateTime, while null or an empty text leaves the wallet out;
        // obReconLink tells the two apart.
        if (v.isString() && !v.toString().isEmpty())
            s.lastRec.insert(key, clubTime(v.toString()).value_or(QDateTime()));
    }
    s.debts = r.money("debts");
    for (const JsonReader &p : r.objects("pending"))
        s.pending << ObPending{p.shownText("key"), p.shownText("kind"), p.shownText("what"),
                               p.shownText("by"), p.timeOrNone("at"), p.money("amount")};
    for (const JsonReader &e : r.objects("entries")) {
        ObEntry entry;
        entry.day = e.shownText("day");
        entry.at = e.timeOrNone("at");
        entry.kind = e.shownText("kind");
        entry.wallet = e.shownText("wallet");
        entry.what = e.shownText("what");
        entry.amount = e.money("amount");
        entry.by = e.shownText("by");
        entry.ref = e.shownText("ref");
        entry.key = e.shownText("key");
        entry.pending = e.isTrue("pending");
        entry.inTransit = e.isTrue("inTransit");
        entry.settle = e.timeOrNone("settle");
        s.entries << entry;
    }
    // obCameWent and obGroups later add up parts of this list, so the amounts are tried here
    // first.
    JsonReader::checkSummable(s.entries, [](const ObEntry &e) { return e.amount; }, QStringLiteral("entries"));
    s.safeInfo = ObSafe::read(r.object().value(QStringLiteral("safe")));
    s.safe = s.safeInfo.amount;
    s.plan = obReadPlan(r.object().value(QStringLiteral("plan")));
    s.settings = ObSettings::read(r.object().value(QStringLiteral("settings")));
    s.paySummary = ObPaySummary::read(r.object().value(QStringLiteral("paySummary")));
    const JsonReader f = objectOr(r, QStringLiteral("forecast"));
    for (const JsonReader &o : f.objects("obligations"))
        s.forecast.obligations << ObObligation{o.money("amount"), o.isTrue("overdue")};
    JsonReader::checkSummable(s.forecast.obligations, [](const ObObligation &o) { return o.amount; },
                              QStringLiteral("forecast.obligations"));
    // The result is dropped on purpose: the call is made for its range check. obStats later forms
    // the same product, also with a negative perDay taken as 0.
    JsonReader::product(std::max<qint64>(0, f.money("perDay")), f.integer("daysLeft"), QStringLiteral("forecast"));
    s.forecast.envelopes = f.money("envelopes");
    s.forecast.oblTotal = f.money("oblTotal");
    s.forecast.shifts = f.integer("shifts");
    s.forecast.perDay = f.money("perDay");
    s.forecast.daysLeft = f.integer("daysLeft");
    s.forecast.unknown = f.integer("unknown");
    const JsonReader m = objectOr(r, QStringLiteral("monthly"));
    s.monthly.total = m.money("total");
    s.monthly.paid = m.money("paid");
    s.monthly.left = m.money("left");
    s.monthly.period = m.shownText("period");
    for (const JsonReader &p : m.objects("pays"))
        s.monthly.pays << ObMonthlyPay{p.shownText("title"), p.isTrue("partial"), p.money("amount"),
                                       p.shownText("date"), p.shownText("by")};
    for (const JsonReader &row : m.objects("rows"))
        s.monthly.rows << ObMonthlyRow{row.shownText("title"), row.moneyOrZero("want"), row.money("paid"),
                                       row.isTrue("done")};
    for (const JsonReader &e : r.objects("envelopes"))
        s.envelopes << ObEnvelope{e.shownText("name"), e.moneyOrZero("target"), e.money("amount")};
    // The page adds the wallets into the club's money, and the envelopes
    // into what is set aside, then one from the other.
    JsonReader::checkSummable(QList<qint64>{s.balance(ObWallet::cash), s.balance(ObWallet::clubcash),
                                            s.inTransit(ObWallet::clubcash), s.balance(ObWallet::kaspi),
                                            s.balance(ObWallet::freedom)},
                              QStringLiteral("balances"));
    JsonReader::checkSummable(s.envelopes, [](const ObEnvelope &e) { return e.amount; }, QStringLiteral("envelopes"));
    // Again only the check matters. obEnvFree repeats this subtraction and does its own cut at 0
    // when the envelopes hold more than the total.
    JsonReader::sum(obTotal(s), -obEnvSum(s.envelopes), QStringLiteral("envelopes"));
    for (const JsonReader &e : r.objects("envMoves"))
        s.envMoves << ObEnvMove{e.shownText("env"), e.money("amount"), e.timeOrNone("at"), e.shownText("note"),
                                e.shownText("by")};
    return s;
}

ObFeed ObFeed::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/orvobank/feed"));
    ObFeed f;
    const QJsonValue open = r.object().value(QStringLiteral("open"));
    // Only an explicit false closes the feed; a missing `open`, or one of another type, leaves it
    // open.
    f.closed = open.isBool() && !open.toBool();
    for (const JsonReader &i : r.objects("list"))
        f.list << ObFeedItem{i.timeOrNone("at"), i.shownText("what"), i.shownText("wallet"), i.money("amount"),
                             i.text("method")};
    return f;
}

Provider<ObState> &orvoBankProvider()
{
    // One fixed key is used, so all callers in a scope share a single provider. The inner lambda
    // is a coroutine and captures nothing: captures live in the lambda object, not in the
    // coroutine's frame, and could be gone when it resumes.
    return scopeFamily<QString, ObState>([](const QString &) {
               return []() -> QCoro::Task<ObState> { co_return ObState::fromJson(co_await apiProvider().get(kState)); };
           }, {.pollMs = 60000, .pollWhileShown = true}).get(QString());
}

Provider<ObFeed> &obFeedProvider()
{
    auto &feed = scopeFamily<QString, ObFeed>([](const QString &) {
                     return []() -> QCoro::Task<ObFeed> {
                         co_return ObFeed::fromJson(co_await apiProvider().get(QStringLiteral("/api/orvobank/feed")));
                     };
                 }).get(QString());
    // The property marks a provider that is already linked. Without it each call of this function
    // would link the feed to the state once more.
    if (!feed.property("followsState").toBool()) {
        feed.setProperty("followsState", true);
        feed.followReads(&orvoBankProvider());
    }
    return feed;
}

// The posts in this file rely on this one list of reads. A new cached read that depends on
// bookings has to be added here, or it would keep its old figures after a move.
void obReload()
{
    orvoBankProvider().invalidate();
    obTookReloadAll();
    obSalesReloadAll();
    obFeedProvider().invalidate();
}

// Only an amount above zero gets a plus; zero and negative amounts are left to money() as they
// are.
QString obSigned(qint64 amount)
{
    return amount > 0 ? QStringLiteral("+") + money(amount) : money(amount);
}

// The club's money: everything in obCash plus the two bank wallets; `bed` and `personal` stay out.
// With cash 100, clubcash 50, 20 in transit to it, kaspi 300 and freedom 0, obCash gives 170 and
// the total is 470. fromJson tries the same five figures, so a wallet added here belongs in that
// check too.
qint64 obTotal(const ObState &s)
{
    const QString name = QStringLiteral("balances");
    return JsonReader::sum(JsonReader::sum(obCash(s), s.balance(ObWallet::kaspi), name), s.balance(ObWallet::freedom),
                           name);
}

// Money on its way to clubcash has its own figure outside the balance, so it is added separately.
qint64 obCash(const ObState &s)
{
    const QString name = QStringLiteral("balances");
    return JsonReader::sum(JsonReader::sum(s.balance(ObWallet::cash), s.balance(ObWallet::clubcash), name),
                           s.inTransit(ObWallet::clubcash), name);
}

QPair<qint64, qint64> obCameWent(const QList<ObEntry> &entries, const QString &wallet)
{
    const QString name = QStringLiteral("entries");
    qint64 came = 0, went = 0;
    for (const ObEntry &e : entries)
        if (e.wallet == wallet) {
            // Both results are magnitudes: amounts of 500, -200 and -50 give came 500 and went
            // 250. A zero takes the second branch and changes nothing.
            if (e.amount > 0)
                came = JsonReader::sum(came, e.amount, name);
            else
                went = JsonReader::sum(went, -e.amount, name);
        }
    return {came, went};
}

qint64 obEnvSum(const QList<ObEnvelope> &envelopes)
{
    return JsonReader::sumOf(envelopes, [](const ObEnvelope &e) { return e.amount; }, QStringLiteral("envelopes"));
}

qint64 obEnvFree(const ObState &s)
{
    // Envelopes of 500 against a total of 300 give 0 free, not -200.
    return std::max<qint64>(0, JsonReader::sum(obTotal(s), -obEnvSum(s.envelopes), QStringLiteral("envelopes")));
}

bool obFreedomShown(const ObState &s)
{
    const ObFlow f = s.channel(ObChannel::freedom);
    // A wallet that is now empty stays visible as long as its flow shows money that came or went.
    return s.balance(ObWallet::freedom) != 0 || f.in != 0 || f.out != 0;
}

QString obReconLink(const ObState &s, const QString &wallet)
{
    const QString tail = QStringLiteral(" · сверить");
    // The wording depends on whether the wallet is in the map, not on whether its time is valid,
    // which matches how ObState::fromJson fills it.
    const auto it = s.lastRec.constFind(wallet);
    if (it == s.lastRec.constEnd())
        return QStringLiteral("ещё не сверяли") + tail;
    // A time that does not read leaves the day out, never the link.
    const QString day = it->isValid() ? it->toString(QStringLiteral("dd.MM")) : QString();
    return QStringLiteral("сверено ") + day + tail;
}

QString obDebtsLink(const ObState &s)
{
    if (s.debts <= 0)
        return {};
    return QStringLiteral("кредиты − ") + money(s.debts) + QStringLiteral(" →");
}

// Keeps the digits 0 to 9 and passes over everything else, so "1 500" gives 1500. Signs and
// separators are ignored too, which is why obStartCheck has to see the text before this does.
qint64 obDigits(const QString &text)
{
    qint64 out = 0;
    bool any = false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        any = true;
        const int d = c.unicode() - '0';
        // Tested before multiplying, because signed overflow is undefined. With 922337203685477580
        // so far, a 7 still fits and gives exactly the largest qint64, while an 8 makes the limit
        // one smaller and the function returns 0.
        if (out > (std::numeric_limits<qint64>::max() - d) / 10)
            return 0;
        out = out * 10 + d;
    }
    return any ? out : 0;
}

std::optional<Refusal> obStartCheck(const QMap<QString, QString> &fields)
{
    for (const QString &key : ObWallet::typed())
        if (auto refused = moneyRefusal(fields.value(key), key))
            return refused;
    return std::nullopt;
}

QJsonObject obStartBody(const QMap<QString, QString> &fields)
{
    QJsonObject balances;
    // Each typed wallet is sent, even when its field is blank or missing from the map: without
    // digits it goes out as 0.
    for (const QString &key : ObWallet::typed())
        balances.insert(key, obDigits(fields.value(key)));
    return {{QStringLiteral("balances"), balances}};
}

QCoro::Task<> postObStart(QMap<QString, QString> fields)
{
    const QJsonObject body = obStartBody(fields);
    // A start whose answer was lost may have been booked: whatever the
    // outcome, the state is read again, so the page shows what the back end
    // holds rather than inviting a second start.
    try {
        co_await apiProvider().post(QStringLiteral("/api/orvobank/start"), body);
    } catch (...) {
        // This works in a handler because obReload() is a plain call; co_await is not allowed
        // inside a catch block. The bare throw then passes the original error on to the caller.
        obReload();
        throw;
    }
    obReload();
}

std::optional<Refusal> obResetCheck(const QString &word)
{
    // Spaces around the word and its letter case are forgiven in the comparison. obResetBody trims
    // the word as well but sends it in the case it was typed.
    if (word.trimmed().toLower() != QStringLiteral("заново"))
        return Refusal(QStringLiteral("Напишите слово «заново»"), QStringLiteral("word"));
    return std::nullopt;
}

QJsonObject obResetBody(const QString &word) { return {{QStringLiteral("confirm"), word.trimmed()}}; }

QCoro::Task<> postObReset(QString word)
{
    const QJsonObject body = obResetBody(word);
    co_await apiProvider().post(QStringLiteral("/api/orvobank/reset"), body);
    obReload();
}

ObMove ObMove::opened(const QString &kind, const QString &wallet)
{
    ObMove m;
    m.kind = kind;
    m.to = kind == ObMoveKind::income ? ObWallet::kaspi : ObWallet::personal;
    // Without a wallet from the caller the struct's own default stays.
    if (!wallet.isEmpty())
        m.wallet = wallet;
    // The id is made when the form opens, not when it is sent. obMoveBody only copies it, so a
    // second try from the same form carries the same id and can be told from a second move.
    m.clientId = newClientId();
    return m;
}

// Text that does not read as money gives 0, the same as a typed 0. A caller that must tell them
// apart has to look at amountText.
qint64 ObMove::amount() const { return typedMoney(amountText).value_or(0); }

QString obMoveTitle(const QString &kind)
{
    if (kind == ObMoveKind::transfer)
        return QStringLiteral("⇄ Перевод");
    if (kind == ObMoveKind::income)
        return QStringLiteral("＋ Внесение");
    if (kind == ObMoveKind::expense)
        return QStringLiteral("− Расход");
    if (kind == ObMoveKind::reconcile)
        return QStringLiteral("✓ Сверка");
    return {};
}

QStringList obMoveWallets(const QString &kind, const QString &field)
{
    using namespace ObWallet;
    const QStringList all{kaspi, clubcash, personal, freedom, bed};
    // Only the target of an income is narrowed, and it still holds kaspi, the target that
    // ObMove::opened picks for that kind. All other fields offer the five wallets.
    if (field == QLatin1String("to") && kind == ObMoveKind::income)
        return {kaspi, clubcash, personal};
    return all;
}

std::optional<Refusal> obMoveCheck(const ObMove &m)
{
    const QString amount = QStringLiteral("amount");
    // The text is judged before amount() is used: amount() would turn unreadable text into 0, and
    // for a reconcile 0 is a valid answer.
    if (auto refused = moneyRefusal(m.amountText, amount))
        return refused;
    if (m.kind == ObMoveKind::reconcile) {
        // A reconcile accepts a typed 0 but not a blank field; for the other kinds both fail the
        // test for at least 1 below.
        if (m.amountText.trimmed().isEmpty())
            return Refusal(QStringLiteral("Впишите, сколько на самом деле"), amount);
        return std::nullopt;
    }
    if (m.amount() < 1)
        return Refusal(QStringLiteral("Впишите сумму"), amount);
    if (m.kind == ObMoveKind::expense && m.note.trimmed().isEmpty())
        return Refusal(QStringLiteral("Напишите, на что"), QStringLiteral("note"));
    if (m.kind == ObMoveKind::transfer && m.from == m.to)
        return Refusal(QStringLiteral("Выберите разные кошельки"), QStringLiteral("to"));
    return std::nullopt;
}

QJsonObject obMoveBody(const ObMove &m)
{
    QJsonObject body{{QStringLiteral("clientId"), m.clientId},
                     {QStringLiteral("kind"), m.kind},
                     {QStringLiteral("note"), m.note.trimmed()}};
    // The kind decides which fields go out: a reconcile sends `wallet` and `actual`, an income
    // `amount` and `to`, an expense `amount` and `from`, a transfer `amount` with both ends.
    // Wallets the draft holds but the kind does not use are left out.
    if (m.kind == ObMoveKind::reconcile) {
        body.insert(QStringLiteral("wallet"), m.wallet);
        body.insert(QStringLiteral("actual"), m.amount()); // 0 is a real balance
        return body;
    }
    body.insert(QStringLiteral("amount"), m.amount());
    if (m.kind != ObMoveKind::income)
        body.insert(QStringLiteral("from"), m.from);
    if (m.kind != ObMoveKind::expense)
        body.insert(QStringLiteral("to"), m.to);
    return body;
}

QCoro::Task<std::optional<qint64>> postObMove(ObMove move)
{
    const QJsonObject body = obMoveBody(move);
    const QJsonValue answer = co_await apiProvider().post(QStringLiteral("/api/orvobank/moves"), body);
    // Reloading comes before the answer is read, so trouble with the answer cannot leave the old
    // balances on the page after a booked move.
    obReload();
    // The move is booked: an amount that is no whole number leaves the
    // difference untold rather than shown cut to one.
    const auto amount = [](const QJsonValue &a) { return std::optional(JsonReader(a.toObject()).moneyOrZero("amount")); };
    co_return readBooked<std::optional<qint64>>(answer, amount, QStringLiteral("/api/orvobank/moves"));
}

QString obMoveDone(const QString &kind, std::optional<qint64> difference)
{
    if (kind != ObMoveKind::reconcile || !difference)
        return QStringLiteral("Записано");
    if (*difference == 0)
        return QStringLiteral("Сверка: сходится");
    return QStringLiteral("Сверка: разница ") + obSigned(*difference);
}

QString obTransferPreview(const ObState &state, const ObMove &m)
{
    // With 1000 in the source, 200 in the target and an amount of 300, the text foresees 700 and
    // 500. While no amount is typed only the present balances show. The source may be foreseen
    // below zero here; obMoveShort supplies the warning for that.
    const qint64 amount = m.amount();
    const qint64 from = state.balance(m.from);
    const qint64 to = state.balance(m.to);
    QString out = ObWallet::name(m.from) + QStringLiteral(": ") + money(from);
    if (amount >= 1)
        out += QStringLiteral(" → станет ") + money(from - amount);
    out += QStringLiteral(" · ") + ObWallet::name(m.to) + QStringLiteral(": ") + money(to);
    if (amount >= 1)
        out += QStringLiteral(" → станет ") + money(to + amount);
    return out;
}

std::optional<QString> obMoveShort(const ObState &state, const ObMove &m)
{
    if (m.kind != ObMoveKind::transfer && m.kind != ObMoveKind::expense)
        return std::nullopt;
    const qint64 holds = state.balance(m.from);
    // Taking the whole balance is fine: with 500 held, an amount of 500 gives no notice and 501
    // does.
    if (m.amount() < 1 || m.amount() <= holds)
        return std::nullopt;
    // A balance already below zero is shown as 0, since nothing can be taken from it.
    return QStringLiteral("В «") + ObWallet::name(m.from) + QStringLiteral("» только ") + money(std::max<qint64>(0, holds))
           + QStringLiteral(" — столько не взять");
}

ObAdvice ObAdvice::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/orvobank/advice"));
    ObAdvice a;
    a.ok = r.isTrue("ok");
    a.safe = r.money("safe");
    a.unknown = r.integer("unknown");
    const QJsonValue s = r.object().value(QStringLiteral("shortage"));
    // Without a shortage object the optional stays empty. obAdviceText reads that, when `ok` is
    // false, as a case of its own: the payments are covered but reserves are touched.
    if (s.isObject()) {
        const JsonReader sr(s.toObject(), QStringLiteral("shortage"));
        a.shortage = ObShortage{sr.shownText("at"), sr.money("gap"), sr.shownText("title")};
    }
    return a;
}

bool obAdviceAsks(const ObMove &m)
{
    if (m.amount() <= 0)
        return false;
    // A transfer matters only when it leaves the club: kaspi to personal asks for advice, kaspi to
    // freedom does not. An expense asks whenever a club wallet pays it.
    if (m.kind == ObMoveKind::transfer)
        return ObWallet::isClub(m.from) && !ObWallet::isClub(m.to);
    if (m.kind == ObMoveKind::expense)
        return ObWallet::isClub(m.from);
    return false;
}

QString obAdviceText(qint64 amount, const ObAdvice &a, std::optional<qint64> holds)
{
    // The figure shown is never more than the wallet holds: with `safe` at 500, holding 300 shows
    // 300 and holding -50 shows 0. Without `holds` the 500 stands.
    const QString safe = money(holds ? std::min(std::max<qint64>(*holds, 0), a.safe) : a.safe);
    const QString tail = a.unknown > 0
                             ? QStringLiteral("\nУ ") + QString::number(a.unknown)
                                   + QStringLiteral(" ежемесячных платежей нет суммы — впишите в «Ежемесячных», "
                                                    "иначе расчёт неполный.")
                             : QString();
    if (a.ok)
        return QStringLiteral("✓ Можно. На все платежи ближайших 35 дней хватит. Безопасно взять до ") + safe
               + QLatin1Char('.') + tail;
    if (!a.shortage)
        return QStringLiteral("⚠ Больше безопасного (") + safe
               + QStringLiteral("): платежи покроются, но тронете запас и отложенное в конверты.") + tail;
    return QStringLiteral("⚠ Если взять ") + money(amount) + QStringLiteral(", то ") + ddmm(QJsonValue(a.shortage->at))
           + QStringLiteral(" не хватит ") + money(a.shortage->gap) + QStringLiteral(" на платёж «") + a.shortage->title
           + QStringLiteral("». Безопасно — до ") + safe + QLatin1Char('.') + tail;
}

QCoro::Task<ObAdvice> loadObAdvice(qint64 amount)
{
    const QString path = QStringLiteral("/api/orvobank/advice?amount=") + QString::number(amount);
    co_return ObAdvice::fromJson(co_await apiProvider().get(path));
}

QString obPosition(const QString &what)
{
    // Cuts at the first separator, so "A · B · C" gives "A". The spaces are part of the separator:
    // "A·B" stays whole.
    const qsizetype at = what.indexOf(QStringLiteral(" · "));
    return at < 0 ? what : what.left(at);
}

QList<ObGroup> obGroups(const QList<ObEntry> &entries)
{
    QList<ObGroup> out;
    // Maps a position to its place in `out`. Places stay right while the list grows; pointers to
    // its elements would not, because appending may move them.
    QHash<QString, qsizetype> index;
    for (const ObEntry &e : entries) {
        const QString position = obPosition(e.what);
        auto it = index.constFind(position);
        if (it == index.constEnd()) {
            index.insert(position, out.size());
            out << ObGroup{position, 1, e.amount};
        } else {
            ObGroup &g = out[*it];
            ++g.count;
            g.sum = JsonReader::sum(g.sum, e.amount, QStringLiteral("entries"));
        }
    }
    // Sorted by size without the sign, so a group of -900 stands before one of 500. Groups of
    // equal size keep the order in which they first appeared.
    std::stable_sort(out.begin(), out.end(),
                     [](const ObGroup &a, const ObGroup &b) { return std::abs(a.sum) > std::abs(b.sum); });
    return out;
}

QString obComment(const QDateTime &at, const QString &by)
{
    const QString time = ddmmHhmm(at);
    return by.isEmpty() ? time : time + QStringLiteral(" · ") + by;
}

QString obDayHeading(const QString &day, const QString &today)
{
    // A missing `today` must not match an entry whose day is missing as well, so it is tested
    // first.
    if (!today.isEmpty() && day == today)
        return QStringLiteral("Сегодня");
    // Characters 9 and 10, then 6 and 7: only when the text holds them.
    if (day.size() < 10)
        return {};
    // "YYYY-04-07" becomes "07.04"; anything after the tenth character is ignored.
    return day.mid(8, 2) + QLatin1Char('.') + day.mid(5, 2);
}

QString obMonthOf(const QString &period)
{
    if (period.size() < 7)
        return {};
    // "YYYY-04" becomes "04.YYYY". The first part is taken to the end of the text, so the period
    // has to stop at the month.
    return period.mid(5) + QLatin1Char('.') + period.left(4);
}

QList<ObHistLink> obHistLinks(const ObEntry &e)
{
    using namespace ObWallet;
    // A cancel names its entry by ref: a row without one (the daily supplier
    // and household rows) has nothing to cancel by.
    if (e.kind == QLatin1String("move") || e.kind == QLatin1String("reconcile"))
        return e.ref.isEmpty() ? QList<ObHistLink>{}
                               : QList<ObHistLink>{{QStringLiteral("отменить"),
                                                    QStringLiteral("obCancel_") + e.ref + QLatin1Char('_') + e.wallet, {}}};
    // Comes after the test for moves and reconciles, so a pending one of those can still be
    // cancelled, while other pending entries offer no link.
    if (e.pending)
        return {};
    // The link always offers the other side: an entry under `bed` can go to clubcash, any other to
    // `bed`. The last field of the link carries that target wallet, which a cancel link leaves
    // empty.
    const bool fromBed = e.wallet == bed;
    const QString key = QStringLiteral("obReassign_") + e.key + QLatin1Char('_') + e.wallet;
    if (e.kind == QLatin1String("cashout"))
        return {{fromBed ? QStringLiteral("вернуть клубу") : QStringLiteral("перенести себе"), key,
                 fromBed ? clubcash : bed}};
    if (e.kind == QLatin1String("cashin"))
        return {{fromBed ? QStringLiteral("было из наличных клуба") : QStringLiteral("было из-под кровати"), key,
                 fromBed ? clubcash : bed}};
    return {};
}

QList<ObEntry> obHistory(const QList<ObEntry> &entries, const QString &wallet)
{
    if (wallet == QLatin1String("all"))
        return entries;
    QList<ObEntry> out;
    for (const ObEntry &e : entries)
        if (e.wallet == wallet)
            out << e;
    return out;
}

ObCashAll ObCashAll::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/orvobank/cash-all"));
    ObCashAll c;
    c.from = r.timeOrNone("from");
    c.in = r.money("in");
    c.out = r.money("out");
    c.moved = r.money("moved");
    for (const JsonReader &cat : r.objects("cats"))
        c.cats << ObCashCat{cat.shownText("cat"), cat.integer("n"), cat.money("sum"), cat.isTrue("move")};
    for (const JsonReader &row : r.objects("rows"))
        c.rows << rowOf(row);
    return c;
}

QCoro::Task<ObCashAll> loadObCashAll()
{
    co_return ObCashAll::fromJson(co_await apiProvider().get(QStringLiteral("/api/orvobank/cash-all")));
}

qint64 obCashScale(const QList<ObCashCat> &cats)
{
    // Starts at 1, so an empty list or one of zeros still gives a scale that can be divided by.
    qint64 scale = 1;
    for (const ObCashCat &c : cats)
        scale = std::max(scale, std::abs(c.sum));
    return scale;
}

double obBarShare(qint64 sum, qint64 scale)
{
    // The sign is dropped and the share kept between 0.02 and 1: -250 on a scale of 1000 gives
    // 0.25, while 5 would give 0.005 and is raised to 0.02, so a small sum still has a visible
    // bar.
    return std::clamp(double(std::abs(sum)) / double(std::max<qint64>(1, scale)), 0.02, 1.0);
}

ObCashGroups obCashGroups(const QList<ObCashCat> &cats)
{
    ObCashGroups g;
    for (const ObCashCat &c : cats) {
        // The three tests are independent, not a chain: a category marked as a move whose sum is
        // above zero goes into both `moved` and `came`. One with a zero sum that is no move goes
        // nowhere.
        if (c.sum < 0 && !c.move)
            g.spent << c;
        if (c.move)
            g.moved << c;
        if (c.sum > 0)
            g.came << c;
    }
    // Spent sums are negative, so ascending order puts the largest expense first: -900 before
    // -100. `came` needs the opposite direction for the same effect, and `moved` keeps the
    // answer's order.
    std::stable_sort(g.spent.begin(), g.spent.end(), [](const ObCashCat &a, const ObCashCat &b) { return a.sum < b.sum; });
    std::stable_sort(g.came.begin(), g.came.end(), [](const ObCashCat &a, const ObCashCat &b) { return a.sum > b.sum; });
    return g;
}

QJsonObject obAssignBody(const QString &clientId, const QString &key, const QString &to)
{
    return {{QStringLiteral("clientId"), clientId}, {QStringLiteral("kind"), ObMoveKind::assign},
            {QStringLiteral("key"), key}, {QStringLiteral("to"), to}};
}

namespace {
// The id of a decision is looked up, taken and closed under this name together with the entry's
// key, so all three calls must use the same one.
const QString kDecision = QStringLiteral("obDecision");
} // namespace

QString obDecisionId(const QString &key) { return WriteKeys::kept(kDecision, key); }

QCoro::Task<> postObAssign(QString key, QString to)
{
    // The id belongs to the entry, not to this call. If the post throws, booked() below is not
    // reached and the decision is not marked as done.
    const QString clientId = WriteKeys::of(kDecision, key);
    const QJsonObject body = obAssignBody(clientId, key, to);
    co_await apiProvider().post(QStringLiteral("/api/orvobank/moves"), body);
    WriteKeys::booked(kDecision, key, clientId);
    obReload();
}

std::optional<Refusal> obCancelCheck(const QString &reason)
{
    if (reason.trimmed().isEmpty())
        return Refusal(QStringLiteral("Напишите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

QString obCancelPath(const QString &ref)
{
    return QStringLiteral("/api/orvobank/moves/") + pathSeg(ref) + QStringLiteral("/cancel");
}

// Both texts are taken by value, because the coroutine goes on after the caller's own strings may
// be gone.
QCoro::Task<> postObCancel(QString ref, QString reason)
{
    const QJsonObject body{{QStringLiteral("reason"), reason.trimmed()}};
    co_await apiProvider().post(obCancelPath(ref), body);
    obReload();
}

std::optional<Refusal> obEnvCheck(const ObEnvDraft &d, const QList<ObEnvelope> &envelopes, qint64 free)
{
    // A new envelope uses the typed name, trimmed; an existing one uses the name it was given,
    // untouched. obEnvBody picks the name in the same way, so what is checked is what is sent.
    const QString name = d.isNew() ? d.name.trimmed() : d.given;
    if (auto refused = moneyRefusal(d.amount, QStringLiteral("amount")))
        return refused;
    if (auto refused = moneyRefusal(d.target, QStringLiteral("target")))
        return refused;
    const qint64 amount = parseMoney(d.amount).value_or(0);
    if (name.size() < 2)
        return Refusal(QStringLiteral("Напишите название"), QStringLiteral("name"));
    // Letter case does not make a name different. The test is for new envelopes only, since an
    // existing one would always match itself.
    if (d.isNew())
        for (const ObEnvelope &e : envelopes)
            if (e.name.toLower() == name.toLower())
                return Refusal(QStringLiteral("Такой конверт уже есть"), QStringLiteral("name"));
    // Moving money needs an amount, but a new envelope may start with just a target, so the two
    // cases are tested separately.
    if (!d.isNew() && amount < 1)
        return Refusal(QStringLiteral("Впишите сумму"), QStringLiteral("amount"));
    if (d.isNew() && amount < 1 && parseMoney(d.target).value_or(0) < 1)
        return Refusal(QStringLiteral("Впишите цель или сумму"), QStringLiteral("amount"));
    // A put marks money the club has as taken: never more than is still free.
    if (d.direction > 0 && amount > free)
        return Refusal(QStringLiteral("Свободно только ") + money(free) + QStringLiteral(" — больше не отложить"),
                       QStringLiteral("amount"));
    return std::nullopt;
}

QJsonObject obEnvBody(const ObEnvDraft &d)
{
    const qint64 amount = parseMoney(d.amount).value_or(0);
    // The draft holds a plain amount and the direction gives its sign: taking 500 is sent as -500.
    QJsonObject body{{QStringLiteral("clientId"), d.clientId},
                     {QStringLiteral("kind"), ObMoveKind::env},
                     {QStringLiteral("env"), d.isNew() ? d.name.trimmed() : d.given},
                     {QStringLiteral("amount"), d.direction < 0 ? -amount : amount}};
    // A target goes out only with a new envelope, and only when something was typed; otherwise the
    // field is absent, not 0.
    if (d.isNew() && !d.target.trimmed().isEmpty())
        body.insert(QStringLiteral("target"), parseMoney(d.target).value_or(0));
    return body;
}

QCoro::Task<> postObEnv(ObEnvDraft draft)
{
    const QJsonObject body = obEnvBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/orvobank/moves"), body);
    obReload();
}

QString obEnvTitle(const ObEnvDraft &d)
{
    if (d.isNew())
        return QStringLiteral("＋ Новый конверт");
    if (d.direction < 0)
        return QStringLiteral("− Взять из «") + d.given + QStringLiteral("»");
    return QStringLiteral("＋ Положить в «") + d.given + QStringLiteral("»");
}

QList<ObStat> obStats(const ObState &s)
{
    const ObForecast &f = s.forecast;
    qint64 overdue = 0;
    for (const ObObligation &o : f.obligations)
        if (o.overdue)
            overdue = JsonReader::sum(overdue, o.amount, QStringLiteral("forecast.obligations"));
    // What the envelopes do not cover: 900 due with 300 set aside leaves 600. When they hold more
    // than is due this is 0, and the note below leaves the phrase out.
    const qint64 need = std::max<qint64>(0, f.oblTotal - f.envelopes);
    // A perDay of 20000 with 10 days left gives 200000. It only reaches the note when `shifts` is
    // above zero.
    const qint64 expected = JsonReader::product(std::max<qint64>(0, f.perDay), f.daysLeft, QStringLiteral("forecast"));
    QList<ObStat> out;
    QString safeNote;
    // Overdue payments are named as the reason only when nothing can be taken; with a positive
    // `safe` they are not mentioned on this card.
    if (s.safe > 0)
        safeNote = QStringLiteral("без потери денег: хватит на все платежи 35 дней, конверты не тронуты");
    else if (overdue > 0)
        safeNote = QStringLiteral("сейчас нельзя: сначала просроченные платежи ") + money(overdue);
    else
        safeNote = QStringLiteral("сейчас нельзя: впритык к ближайшим платежам");
    out << ObStat{QStringLiteral("Можно взять"), s.safe, safeNote, s.safe > 0};
    out << ObStat{QStringLiteral("Отложено в конвертах ›"), f.envelopes,
                  f.envelopes > 0 ? QStringLiteral("нажмите — история") : QStringLiteral("конвертов пока нет"), false};
    out << ObStat{QStringLiteral("Общая сумма ежемесячных платежей ›"), s.monthly.left,
                  s.monthly.total > 0 ? QStringLiteral("осталось оплатить · оплачено ") + money(s.monthly.paid)
                                            + QStringLiteral(" из ") + money(s.monthly.total)
                                      : QStringLiteral("платежей нет"),
                  false};
    QString note = QString::number(f.obligations.size()) + QStringLiteral(" шт. · в конвертах ") + money(f.envelopes);
    if (need > 0)
        note += QStringLiteral(" · нужно ещё ") + money(need);
    if (f.shifts > 0)
        note += QStringLiteral(" · ожидается приход ≈ ") + money(expected);
    if (f.unknown > 0)
        note += QStringLiteral(" · у ") + QString::number(f.unknown) + QStringLiteral(" сумма неизвестна");
    out << ObStat{QStringLiteral("Ещё оплатить до конца месяца"), f.oblTotal, note, false};
    return out;
}
