#pragma once
// Orvo Bank: all of the club's money beyond the cash desk, by wallet and by
// payment channel, from the opening balances on (GET /api/orvobank), the
// running shift's payments (GET /api/orvobank/feed), the take-out advice and
// the writes of the section: the opening balances, the restart, and the
// moves (transfers, income, expenses, reconciliations). Only the Orvo Bank
// section reads these.
//
// Figures are read strictly (a fraction, a text or a number past 2^53 is a
// malformed answer); one left out is 0, as the state before the start sends
// none of them. Three are lenient, as the back end documents a non-number
// there as nothing to show: an envelope's `target` (no target), a monthly
// row's `want` (no amount entered yet) and the booked move's reply `amount`
// (no correction to tell; postObMove). A flag is set only by the JSON value
// true: a started state given as "true" or 1 is not started.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/orvobank_plan.h"
#include "core/provider.h"
#include "core/refusal.h"

// The wallet keys of the club's money.
namespace ObWallet {
inline const QString cash = QStringLiteral("cash"); // the shift's drawer, counted from the shifts
inline const QString clubcash = QStringLiteral("clubcash");
inline const QString kaspi = QStringLiteral("kaspi");
inline const QString freedom = QStringLiteral("freedom");
inline const QString bed = QStringLiteral("bed");
inline const QString personal = QStringLiteral("personal");

// "Касса", "Отложенный нал", "Kaspi ИП", "Freedom", "Под кроватью", "На себя";
// the key itself for any other.
QString name(const QString &key);
// The wallet's emoji tag ("💵", "🏢", "🏦", "🛏", "💳"); empty for any other.
QString emoji(const QString &key);
// clubcash, kaspi and freedom hold the club's money; the rest is private.
bool isClub(const QString &key);
// The wallets typed on the start page, in the order they are sent.
const QStringList &typed();
} // namespace ObWallet

// The payment channels of the takings.
namespace ObChannel {
inline const QString cash = QStringLiteral("CASH");
inline const QString bank = QStringLiteral("BANK");
inline const QString pos = QStringLiteral("POS");
inline const QString freedom = QStringLiteral("FREEDOM");
} // namespace ObChannel

// A line of a channel's takings and spending, or of the drawers' cash.
struct ObRow {
    QString what;
    qint64 amount = 0; // signed
    QDateTime at;
    QString by;
    bool move = false; // cash moved to the put-aside cash, not spent
    bool operator==(const ObRow &) const = default;
};

// What a payment channel took and paid out since accounting began.
struct ObFlow {
    qint64 in = 0;
    qint64 out = 0; // positive
    qint64 today = 0;
    qint64 todayIn = 0;
    QList<ObRow> rows;
    bool operator==(const ObFlow &) const = default;
};

// Money earmarked for a purpose; it stays in its wallets.
struct ObEnvelope {
    QString name;
    qint64 target = 0; // 0: none
    qint64 amount = 0;
    bool operator==(const ObEnvelope &) const = default;
};

struct ObEnvMove {
    QString env;
    qint64 amount = 0; // put in above 0
    QDateTime at;
    QString note;
    QString by;
    bool operator==(const ObEnvMove &) const = default;
};

// The back end's forecast of the month.
struct ObObligation {
    qint64 amount = 0;
    bool overdue = false;
    bool operator==(const ObObligation &) const = default;
};
struct ObForecast {
    QList<ObObligation> obligations;
    qint64 envelopes = 0;
    qint64 oblTotal = 0;
    qint64 shifts = 0;
    qint64 perDay = 0;
    qint64 daysLeft = 0;
    qint64 unknown = 0;
    bool operator==(const ObForecast &) const = default;
};

// This month's fixed payments.
struct ObMonthlyPay {
    QString title;
    bool partial = false;
    qint64 amount = 0;
    QString date; // shown as sent
    QString by;
    bool operator==(const ObMonthlyPay &) const = default;
};
struct ObMonthlyRow {
    QString title;
    qint64 want = 0; // 0: no amount entered
    qint64 paid = 0;
    bool done = false;
    bool operator==(const ObMonthlyRow &) const = default;
};
struct ObMonthly {
    qint64 total = 0;
    qint64 paid = 0;
    qint64 left = 0;
    QString period; // year-month as sent
    QList<ObMonthlyPay> pays;
    QList<ObMonthlyRow> rows;
    bool operator==(const ObMonthly &) const = default;
};

// How a club wallet moved since accounting began.
struct ObWalletFlow {
    qint64 in = 0;
    qint64 out = 0;
    qint64 today = 0;
    bool operator==(const ObWalletFlow &) const = default;
};

// Cash taken from or put into the drawer that waits for the director.
struct ObPending {
    QString key;
    QString kind; // "cashout", anything else is cash put in
    QString what;
    QString by;
    QDateTime at;
    qint64 amount = 0;
    bool cashOut() const { return kind == QLatin1String("cashout"); }
    bool operator==(const ObPending &) const = default;
};

// One line of one wallet's history.
struct ObEntry {
    QString day; // year-month-day as sent
    QDateTime at;
    QString kind; // "move", "reconcile", "cashout", "cashin", others
    QString wallet;
    QString what;
    qint64 amount = 0; // into the wallet above 0
    QString by;
    QString ref;
    QString key;
    bool pending = false;
    bool inTransit = false;
    QDateTime settle;
    bool operator==(const ObEntry &) const = default;
};

struct ObState {
    bool started = false;
    qint64 cashNow = 0;
    bool shiftOpen = false;
    QDateTime since; // club wall clock; null when absent
    QString today;
    QMap<QString, qint64> balances; // wallet key → tenge
    QMap<QString, qint64> transit;  // wallet key → tenge on its way there
    QMap<QString, ObFlow> flow;     // channel → its takings
    QMap<QString, ObWalletFlow> wallet;
    QMap<QString, QDateTime> lastRec; // wallet → last reconciliation; absent: never
    qint64 debts = 0;
    QList<ObPending> pending;
    QList<ObEntry> entries;
    qint64 safe = 0; // safe.amount
    ObSafe safeInfo;
    QList<ObPlanRow> plan;
    ObSettings settings;
    ObPaySummary paySummary;
    ObForecast forecast;
    ObMonthly monthly;
    QList<ObEnvelope> envelopes;
    QList<ObEnvMove> envMoves;

    qint64 balance(const QString &key) const { return balances.value(key); }
    qint64 inTransit(const QString &key) const { return transit.value(key); }
    ObFlow channel(const QString &key) const { return flow.value(key); }
    ObWalletFlow walletFlow(const QString &key) const { return wallet.value(key); }

    // Throws TypeError for an answer that is not an object or holds a list
    // or an object where one is expected.
    static ObState fromJson(const QJsonValue &answer);
    bool operator==(const ObState &) const = default;
};

// A payment or move of the running shift.
struct ObFeedItem {
    QDateTime at;
    QString what;
    QString wallet;
    qint64 amount = 0;
    // A payment's method (PayMethod::*); none for a move of the drawer.
    QString method;
    bool operator==(const ObFeedItem &) const = default;
};

struct ObFeed {
    bool closed = false; // only the JSON value false of "open" closes it
    QList<ObFeedItem> list;
    static ObFeed fromJson(const QJsonValue &answer);
    bool operator==(const ObFeed &) const = default;
};

// GET /api/orvobank; read again every 60 s while the page is seen.
Provider<ObState> &orvoBankProvider();
// GET /api/orvobank/feed: read again after every read of the state, so the
// pair is read in order.
Provider<ObFeed> &obFeedProvider();

// After a write of the section: the state, the takings and treats, the
// sales, then the feed.
void obReload();


// Money a page shows: "+₸ 5 000" (the plus right before the sign) above 0,
// money() otherwise.
QString obSigned(qint64 amount);

// ---- The tiles of the channels and wallets ----

// The club's money: the drawer, the put-aside cash with what is on its way
// there, Kaspi ИП and Freedom (money on its way to Kaspi is not in it).
qint64 obTotal(const ObState &state);
// The cash tile: the drawer, the put-aside cash and its transit.
qint64 obCash(const ObState &state);
// What came into a wallet and what went out of it over the entries.
QPair<qint64, qint64> obCameWent(const QList<ObEntry> &entries, const QString &wallet);
// What the envelopes hold together.
qint64 obEnvSum(const QList<ObEnvelope> &envelopes);
// The club's money not yet in an envelope (0 when they hold more).
qint64 obEnvFree(const ObState &state);
// The Freedom tile stands once Freedom holds or moved money.
bool obFreedomShown(const ObState &state);
// "сверено 07.03 · сверить", "ещё не сверяли · сверить".
QString obReconLink(const ObState &state, const QString &wallet);
// "кредиты − ₸ 1 000 →"; empty without debts.
QString obDebtsLink(const ObState &state);

// ---- The opening balances and the restart ----

// The digits of a field as a whole number: 0 when there are none or they go
// past 64 bits.
qint64 obDigits(const QString &text);
// The first typed field the start would not send as typed (a fraction, a
// sign, letters, too many digits), naming its wallet; an empty field is 0.
std::optional<Refusal> obStartCheck(const QMap<QString, QString> &fields);
// {"balances": {kaspi, clubcash, personal, freedom, bed}} of the typed fields
// (wallet key → text); a field not given is 0.
QJsonObject obStartBody(const QMap<QString, QString> &fields);
// POST /api/orvobank/start, then the section reads again.
QCoro::Task<> postObStart(QMap<QString, QString> fields);

// "Напишите слово «заново»" unless the word, trimmed, is «заново» in any case.
std::optional<Refusal> obResetCheck(const QString &word);
// {"confirm": the word trimmed, its letters as typed}.
QJsonObject obResetBody(const QString &word);
QCoro::Task<> postObReset(QString word);

// ---- The moves ----

namespace ObMoveKind {
inline const QString transfer = QStringLiteral("transfer");
inline const QString income = QStringLiteral("income");
inline const QString expense = QStringLiteral("expense");
inline const QString reconcile = QStringLiteral("reconcile");
inline const QString env = QStringLiteral("env");
inline const QString assign = QStringLiteral("assign");
} // namespace ObMoveKind

// The moves sheet as typed: one per opened sheet.
struct ObMove {
    QString kind;
    QString from = ObWallet::kaspi;
    QString to;
    QString wallet = ObWallet::kaspi; // the reconciled one
    QString amountText;
    QString note;
    QString clientId; // one per opened sheet, renewed after a booked move

    // A sheet of a kind as it opens (the reconciled wallet when given).
    static ObMove opened(const QString &kind, const QString &wallet = {});
    // The typed amount; 0 while empty or refused by its field.
    qint64 amount() const;
    bool operator==(const ObMove &) const = default;
};

// "⇄ Перевод", "＋ Внесение", "− Расход", "✓ Сверка".
QString obMoveTitle(const QString &kind);
// The wallets a drop-down offers: "from", "to" or "wallet".
QStringList obMoveWallets(const QString &kind, const QString &field);
// The first broken rule, in the sheet's order: "Впишите, сколько на самом
// деле" (amount), "Впишите сумму" (amount), "Напишите, на что" (note),
// "Выберите разные кошельки" (to).
std::optional<Refusal> obMoveCheck(const ObMove &move);
QJsonObject obMoveBody(const ObMove &move);
// POST /api/orvobank/moves; the section reads again. The answer's amount
// (the correction a reconciliation recorded; 0 when absent or not a number,
// none when it is a number but no whole one).
QCoro::Task<std::optional<qint64>> postObMove(ObMove move);
// "Записано"; for a reconciliation "Сверка: сходится" or "Сверка: разница +₸ 500".
QString obMoveDone(const QString &kind, std::optional<qint64> difference);
// The transfer's line under the amount: both balances and, with an amount,
// what each becomes.
QString obTransferPreview(const ObState &state, const ObMove &move);
// A transfer or an expense that takes more than its wallet holds, in the
// words the back end refuses it with: "В «Kaspi» только ₸ 1 500 000 —
// столько не взять"; nothing otherwise.
std::optional<QString> obMoveShort(const ObState &state, const ObMove &move);

// ---- The take-out advice ----

struct ObShortage {
    QString at; // when the payment falls due, as sent
    qint64 gap = 0;
    QString title;
    bool operator==(const ObShortage &) const = default;
};

struct ObAdvice {
    bool ok = false;
    qint64 safe = 0;
    qint64 unknown = 0;
    std::optional<ObShortage> shortage;
    // A key missing or of another type takes its default; an answer that is
    // not an object throws.
    static ObAdvice fromJson(const QJsonValue &answer);
    bool operator==(const ObAdvice &) const = default;
};

// Money leaves the club: a transfer from a club wallet to a private one or
// an expense from a club wallet, of at least 1.
bool obAdviceAsks(const ObMove &move);
// The text of the advice box for an amount and an answer. Taken from a
// wallet holding `holds`, the safe amount offered never passes what it holds.
QString obAdviceText(qint64 amount, const ObAdvice &advice, std::optional<qint64> holds = std::nullopt);
// GET /api/orvobank/advice?amount=N.
QCoro::Task<ObAdvice> loadObAdvice(qint64 amount);

// ---- The history, the sheets of the tiles and the cash of all time ----

// The position of a line: its text before the first " · ", all of it without one.
QString obPosition(const QString &what);
struct ObGroup {
    QString position;
    int count = 0;
    qint64 sum = 0;
    bool operator==(const ObGroup &) const = default;
};
// Lines grouped by position, the largest sum (either sign) first; groups of
// equal size keep the order they were first met.
QList<ObGroup> obGroups(const QList<ObEntry> &entries);
// "07.03 21:40 · Айдар", or the time alone without anyone.
QString obComment(const QDateTime &at, const QString &by);
// "Сегодня" for today's day, else "07.03" from a year-month-day text; a day
// too short to read gives an empty heading, never a read past its end.
QString obDayHeading(const QString &day, const QString &today);
// "03.2025" of "2025-03"; empty for a text that is no year and month.
QString obMonthOf(const QString &period);

// The links of a history line.
struct ObHistLink {
    QString label;
    QString key;    // the link's objectName
    QString to;     // a re-assignment's target; empty: the cancel
    bool operator==(const ObHistLink &) const = default;
};
QList<ObHistLink> obHistLinks(const ObEntry &entry);
// The history of a wallet ("all": every one).
QList<ObEntry> obHistory(const QList<ObEntry> &entries, const QString &wallet);

// GET /api/orvobank/cash-all: the cash of every shift.
struct ObCashCat {
    QString cat;
    qint64 n = 0;
    qint64 sum = 0;
    bool move = false;
    bool operator==(const ObCashCat &) const = default;
};
struct ObCashAll {
    QDateTime from; // null when absent
    qint64 in = 0;
    qint64 out = 0;
    qint64 moved = 0;
    QList<ObCashCat> cats;
    QList<ObRow> rows;
    static ObCashAll fromJson(const QJsonValue &answer);
    bool operator==(const ObCashAll &) const = default;
};
QCoro::Task<ObCashAll> loadObCashAll();
// The largest |sum| of the categories, at least 1.
qint64 obCashScale(const QList<ObCashCat> &cats);
// A bar's filled share: |sum| / scale within 0.02 … 1.
double obBarShare(qint64 sum, qint64 scale);
// Spent (sum below 0, not a move; largest spending first), moved (in the
// order sent) and came (sum above 0, largest first).
struct ObCashGroups {
    QList<ObCashCat> spent, moved, came;
};
ObCashGroups obCashGroups(const QList<ObCashCat> &cats);

// ---- The decisions, the cancels and the envelopes ----

// POST /api/orvobank/moves {clientId, kind "assign", key, to}.
QJsonObject obAssignBody(const QString &clientId, const QString &key, const QString &to);
// A decision on pending cash (or a re-assignment) under a clientId kept per
// item until booked; the client binds it to the target sent, so another
// target after a lost answer stops in doubt rather than booking twice.
QCoro::Task<> postObAssign(QString key, QString to);
// The clientId kept for the item's decision, empty when none waits.
QString obDecisionId(const QString &key);
// "Напишите причину" for a reason that is blank.
std::optional<Refusal> obCancelCheck(const QString &reason);
// "/api/orvobank/moves/<ref>/cancel", the ref inside one path segment.
QString obCancelPath(const QString &ref);
QCoro::Task<> postObCancel(QString ref, QString reason);

// The envelope sheet as typed: given is the envelope put into or taken
// from (empty: a new one); direction +1 puts, −1 takes.
struct ObEnvDraft {
    QString given;
    int direction = 1;
    QString name;
    QString target;
    QString amount;
    QString clientId; // one per opened sheet, renewed after a booked move
    bool isNew() const { return given.isEmpty(); }
    bool operator==(const ObEnvDraft &) const = default;
};
// "Напишите название" (name), "Такой конверт уже есть" (name), "Впишите
// сумму" (amount), "Впишите цель или сумму" (amount), "Свободно только ₸ …"
// (amount) for a put past free, the club's money not yet in an envelope.
std::optional<Refusal> obEnvCheck(const ObEnvDraft &draft, const QList<ObEnvelope> &envelopes, qint64 free);
QJsonObject obEnvBody(const ObEnvDraft &draft);
QCoro::Task<> postObEnv(ObEnvDraft draft);
// "＋ Новый конверт", "− Взять из «…»", "＋ Положить в «…»".
QString obEnvTitle(const ObEnvDraft &draft);

// ---- The stats grid ----

struct ObStat {
    QString label;
    qint64 value = 0;
    QString note;
    bool total = false;
    bool operator==(const ObStat &) const = default;
};
QList<ObStat> obStats(const ObState &state);
