#pragma once
// The demo back end: a sample club served from JSON files, with simple state
// kept in memory. Like a real back end it checks the bearer token, refuses
// what the signed-in role may not do (403) and answers a repeated clientId
// with its first answer: every write whose body carries one is booked once,
// a repeat with the same body gets the first success answer whatever
// happened since, and the key sent again with another body is refused (422).
//
// Each area of the app adds its routes in a file of its own (add...Routes).

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QThread>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

#include "http_host.h"
#include "store.h"

class DemoBackend : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString path;
        QStringList params; // values of the ":name" parts of the pattern, decoded
        QUrlQuery query;
        QJsonObject body;
        QJsonValue rawBody;
        QString token;
        // The signed-in employee, when the token is valid.
        std::optional<QJsonObject> me;
        QString param(int i) const { return params.value(i); }
    };
    struct Reply {
        int status = 200;
        QJsonValue body;
        // A file instead of JSON (a picture, a PDF), sent with its media type.
        QByteArray raw;
        QByteArray contentType;
        static Reply ok(QJsonValue body = QJsonObject{}) { return {200, body, {}, {}}; }
        static Reply file(QByteArray bytes, QByteArray mime) { return {200, {}, std::move(bytes), std::move(mime)}; }
        static Reply error(int status, const QString &message, const QString &code = {});
    };
    using Route = std::function<Reply(Request &)>;

    explicit DemoBackend(QObject *parent = nullptr);
    ~DemoBackend() override;

    quint16 listen(quint16 port = 0);
    QString base() const;
    // Answers from another thread from now on (a probe measuring the app
    // alone); nothing else may touch the back end after this.
    void serveFrom(QThread *thread);

    // A pattern is a path whose ":name" segments match any one segment.
    // Routes marked open need no token.
    void route(const QByteArray &method, const QString &pattern, Route handler, bool open = false);
    // The patterns routed for a method, in the order they were added.
    QStringList patterns(const QByteArray &method) const;

    // The club's state, as loaded from data/ and changed by the routes.
    QJsonObject &state() { return _state; }
    // The shared records, typed.
    DemoStore store() { return DemoStore(*this); }
    // The day begins with the last shift closed: nothing of the sample
    // shift's own (money, operations, recount, tickets) is left to show.
    void startWithoutShift();
    // The sample club's people: what every route of the club lists and
    // changes. Clubs signed up since keep theirs apart (otherStaff), so no
    // picker or list of this club ever offers another club's person.
    QJsonArray staff() const { return _state.value(QStringLiteral("staff")).toArray(); }
    QJsonArray otherStaff() const { return _state.value(QStringLiteral("otherStaff")).toArray(); }
    // The first person of another club (its director), with a new id.
    qint64 addOtherStaff(QJsonObject person);
    // Whether anybody of any club signs in with this login.
    bool loginTaken(const QString &login) const;
    // Anyone of any club: tokens and sign-ins find people here. The
    // developer is nobody's employee: he exists while his access is on.
    std::optional<QJsonObject> employee(qint64 id) const;
    static constexpr qint64 developerId = 900;
    // The developer when his access is on and login and password are his.
    std::optional<QJsonObject> developer(const QString &login, const QString &password) const;
    // A person who may work now: not dismissed, not suspended.
    static bool mayEnter(const QJsonObject &employee);
    // The clubs served: the sample club first, then those signed up since.
    QJsonArray clubs() const;
    std::optional<QJsonObject> club(const QString &code) const;
    // The code of the club an employee works for (staff of the sample club
    // carry none).
    QString clubOf(const QJsonObject &employee) const;
    // The club's staff, signed-up clubs' included in staff().
    QJsonArray staffOf(const QString &code) const;
    // The employee as GET /api/auth/me shows it (no PIN or password).
    QJsonObject meJson(const QJsonObject &employee) const;
    bool can(const QJsonObject &employee, const QString &permission) const;

    // Issues a new token for the employee.
    QString signIn(qint64 employeeId);
    void signOut(const QString &token, bool everywhere);
    // Every token of an employee goes (a dismissal, a suspension).
    void signOutEmployee(qint64 employeeId);

    // Runs a write; the clientId replay is handle()'s, for every route.
    Reply once(const Request &request, const std::function<Reply()> &write);
    // Tests: the writes it picks are booked, then their connection closes
    // unanswered (an answer lost on its way back).
    void setAnswerDrop(std::function<bool(const Request &)> drop) { _drop = std::move(drop); }
    // Tests: how many keyed writes to path were booked (replays aside).
    int booked(const QString &path) const { return _booked.value(path); }

    // Milliseconds since the epoch in ISO form, for "now" in answers.
    static QString nowIso();

private:
    void handle(const HttpRequestInfo &info, QHttpServerResponder &&responder);
    // The clientId replay around a route's handler.
    Reply keyed(Request &request, const Route &handler);

    struct Entry {
        QByteArray method;
        QStringList parts;
        Route handler;
        bool open;
    };
    std::unique_ptr<HttpHost> _host;
    quint16 _port = 0;
    QJsonObject _state;
    std::vector<Entry> _routes;
    QHash<QString, qint64> _tokens;
    struct Keyed {
        QByteArray print; // method, path and body without the key
        Reply reply;
    };
    QHash<QString, Keyed> _done;
    std::function<bool(const Request &)> _drop;
    QHash<QString, int> _booked;
};

// Route sets, one file each.
void addAuthRoutes(DemoBackend &backend);
void addClubRoutes(DemoBackend &backend);
void addCashRoutes(DemoBackend &backend);
void addFileRoutes(DemoBackend &backend);
void addStockRoutes(DemoBackend &backend);
void addStaffRoutes(DemoBackend &backend);
void addAdjustRoutes(DemoBackend &backend);
void addCloseRoutes(DemoBackend &backend);
void addJournalRoutes(DemoBackend &backend);
void addSignupRoutes(DemoBackend &backend);
void addFrameRoutes(DemoBackend &backend);
void addHomeRoutes(DemoBackend &backend);
void addBillsRoutes(DemoBackend &backend);
void addFeedRoutes(DemoBackend &backend);
void addRedzoneRoutes(DemoBackend &backend);
void addLinksRoutes(DemoBackend &backend);
// Marks which closed bills the signed-in employee may reopen (canUnpay, canUntreat).
void markReopenable(QJsonObject &tabs, const QJsonObject &me);
void addPayRoutes(DemoBackend &backend);
void addBarCountRoutes(DemoBackend &backend);
void addOrdersRoutes(DemoBackend &backend);
void addBarRoutes(DemoBackend &backend);
void addInventoryRoutes(DemoBackend &backend);
void addLostRoutes(DemoBackend &backend);
void addAccRoutes(DemoBackend &backend);
void addZonesRoutes(DemoBackend &backend);
// After the close routes: it keeps their debts the advances' sum.
void addWagesRoutes(DemoBackend &backend);
void addCreditRoutes(DemoBackend &backend);
// What the club still owes on its credits, and whether Orvo Bank keeps the
// money the credits move (the credits' notice follows it).
qint64 demoCreditDebts(DemoBackend &backend);
void demoSetBankStarted(DemoBackend &backend, bool started);
void addPurchasingRoutes(DemoBackend &backend);
// The directory of suppliers and the transfer from the previous generation.
void addSuppliersRoutes(DemoBackend &backend);
// The directory as GET /api/suppliers lists it (seeded on first use): what
// the invoices payload and the upload read.
QJsonArray demoSuppliers(DemoBackend &backend);
// Tasks, the checklist and the running shift's to-do.
void addTasksRoutes(DemoBackend &backend);
// Required rows of the running shift's to-do not marked yet (the close
// waits for them), and the close itself putting the to-do into the history.
// The running shift's to-do rows not yet marked, as «N не отмечено» shows them.
qint64 demoTodoLeft(DemoBackend &backend);
qint64 demoTodoRequiredLeft(DemoBackend &backend);
void demoTodoShiftClosed(DemoBackend &backend);
// The tasks a shift that never ran marked done are to do again; it put none off.
void demoTasksUndone(DemoBackend &backend, qint64 number);
void addMoneyRoutes(DemoBackend &backend);
// A shift that opens (or a day begun without one) holds nothing of the
// sample shift's own: its payments beside the bills, their marks, the
// guests' credit and Langame's differences.
void demoFreshShiftRecords(DemoBackend &backend);
// After the credits and the shift: Orvo Bank counts their money.
void addOrvoBankRoutes(DemoBackend &backend);
// The club's monthly payments: reminders, payments, receipts and documents.
void addPaymentsRoutes(DemoBackend &backend);
// Guests' calls, the call key and the open call page.
void addCallsRoutes(DemoBackend &backend);
// Bookings made, changed, closed and reminded (after the floor's list).
void addBookingsRoutes(DemoBackend &backend);
// Shift and month reports (reports_routes.cpp).
void addReportsRoutes(DemoBackend &backend);
// The club's settings, their copy, the Langame check and the operator's
// club requests (settings_routes.cpp).
void addSettingsRoutes(DemoBackend &backend);
// Money, the director's collections, expenses and period reports.
void addReportsMoneyRoutes(DemoBackend &backend);
// The technical page, its data viewer and the owner's shadow check.
void addTechRoutes(DemoBackend &backend);
// A line of the technical journal (dev: the developer's own, kept out of
// the staff's audit).
void addTechNote(DemoBackend &backend, const char *type, const QString &text, bool dev);
// The technical journal's line of a shift's opening, at the time it opened;
// and a shift that never ran taken out of it.
void demoTechShiftOpened(DemoBackend &backend, const DemoShift &shift);
void demoTechShiftUndone(DemoBackend &backend, qint64 number);
// The service centre's repair masters.
void addServiceRoutes(DemoBackend &backend);
// A past day's takings as the bookkeeping counts them.
qint64 demoDayIncome(const QDate &day);
// Takings by method as the club's usually fall: 45 % cash, 35 % Kaspi,
// 12 % POS, the rest Freedom.
struct DemoSplit {
    qint64 cash = 0, bank = 0, pos = 0, freedom = 0;
    qint64 total() const { return cash + bank + pos + freedom; }
};
DemoSplit demoSplitOf(qint64 income);
// A day's takings by method: its shifts' as their reports split them (the
// running one's as it took them); before the first shift, the earlier
// system's.
DemoSplit demoDaySplit(DemoBackend &b, const QDate &day);
// What a past shift put aside at its close: the drawer's cash over its
// float (none when the drawer paid out more than it took).
struct DemoCollection {
    qint64 number = 0;
    QString at, by;
    qint64 amount = 0;
};
// The collections of the shifts closed on the days from `from` to yesterday,
// their drawers' outs counted against `moves` (the books as they stand).
QList<DemoCollection> demoCollections(DemoBackend &b, const QDate &from, const QList<WalletMove> &moves);
// Every cash event of the club's drawers since its first shift, newest
// first: each shift's cash takings, its journal (today's shifts' director's
// cash and cash refunds among it) and what its count found. `cat` groups
// them; a collection is a move into the put-aside cash; `day` is the
// business day of its shift.
struct DemoCashEvent {
    QString at, cat, what, by;
    qint64 amount = 0; // signed: into the drawer above 0
    bool move = false;
    QDate day = {};
};
QList<DemoCashEvent> demoCashEvents(DemoBackend &b);
// What left a day's drawers, as the journals of its shifts hold it: the
// desk's expenses ("cashExp"), the director's cash ("fromCash"), invoices
// ("invoice") and wages ("wage") paid from the drawer; who spent it.
struct DemoDeskOut {
    QString kind;
    qint64 amount = 0;
    QString what, who;
    QString at = {}; // when it left (the director's cash)
};
QList<DemoDeskOut> demoDeskOuts(DemoBackend &b, const QDate &day);
qint64 demoDeskSum(const QList<DemoDeskOut> &outs, const QString &kind);
// Everything paid out over the days (cut at today), as the reports'
// expenses list it: the books' payments by kind ("monthly", "invoice",
// "wage", …), the collections and the drawers' outs.
QList<DemoDeskOut> demoSpentOver(DemoBackend &b, const QDate &from, const QDate &to);
// What the director took in a month as the money section's takings tile
// shows it: bar goods, and transfers from the club's wallets to his own.
QPair<qint64, qint64> demoOwnerGoodsAndTransfers(DemoBackend &b, const QDate &month);
// What the shifts of the days recorded of the director: the goods he took
// from the bar and the cash he took from the drawer (cash: true), and the
// guests he treated; each when it was recorded.
struct DemoShiftRecord {
    QString at, what, guest, by;
    qint64 amount = 0;
    bool cash = false, bonus = false;
};
QList<DemoShiftRecord> demoOwnerTakes(DemoBackend &b, const QDate &from, const QDate &to);
QList<DemoShiftRecord> demoShiftTreats(DemoBackend &b, const QDate &from, const QDate &to);
// The guests the director treated over the days, by time: the treats the
// shifts recorded and the bonuses he gave from the money section (the
// money section's rows: day, time, guest, what, amount, who, bonus).
QJsonArray demoTreatRows(DemoBackend &b, const QDate &first, const QDate &last);
// The guests' open bills as their page counts them: the bills (deposits and
// treats aside), what they owe, and the money guests left on them.
struct DemoTabsNow {
    qint64 bills = 0, due = 0, deposits = 0;
};
DemoTabsNow demoTabsNow(DemoBackend &b);
// The business day of each moment: that of the shift that ran then (the
// newest opened by then), else the calendar day.
QList<QDate> demoShiftDaysAt(DemoBackend &b, const QStringList &moments);
// A day's desk expenses, and the director's cash taken from its drawers.
qint64 demoDayExpenses(DemoBackend &b, const QDate &day);
qint64 demoDayOwnerTook(DemoBackend &b, const QDate &day);
// Today's takings as the reports list them: the running shift's, or the
// one closed today.
qint64 demoTodayIncome(DemoBackend &b);
// The club's business day: the running shift's (a night shift opened
// before midnight keeps the evening's), else the calendar day.
QDate demoBusinessToday(DemoBackend &b);
void demoSetBusinessDay(DemoBackend &b, const QDate &day);
// A cash event recorded at the desk (a collection, a withdrawal, cash put
// in) waits for the director's decision in the money section until he
// decides it or the desk cancels it.
void demoPendCashOp(DemoBackend &b, const QJsonObject &op);
void demoUnpendCashOp(DemoBackend &b, qint64 id);
// The month's revenue as the reports count it, the running shift's included.
qint64 demoMonthRevenue(DemoBackend &b, const QDate &month);
// The takings of the days from `from` to `to` (cut at the club's today) as
// every page counts them: the shifts' own (the running one's so far), by
// channel as they took them, the bar a share of each day's; the shifts
// that ran, those closed, and the day and night ones.
struct DemoTakings {
    qint64 revenue = 0, bar = 0;
    DemoSplit split;
    qint64 shifts = 0, closed = 0, closedRevenue = 0;
    qint64 dayShifts = 0, dayRevenue = 0, nightShifts = 0, nightRevenue = 0;
    qint64 time() const { return revenue - bar; }
};
DemoTakings demoTakingsOver(DemoBackend &b, const QDate &from, const QDate &to);
// A whole month's (the running one up to today).
DemoTakings demoMonthTakings(DemoBackend &b, const QDate &month);
// A closed shift as the reports list it: its number, kind, cashier (empty:
// the director ran it), when it opened and closed, and what it took.
struct DemoPastShift {
    qint64 number = 0;
    QString kind, cashier, openedAt, closedAt;
    qint64 income = 0;
};
// The club's closed shifts, newest first: the pages that name a past shift
// (wages, the reports, the last close) number them from here.
QList<DemoPastShift> demoClosedShifts(DemoBackend &b);
// A shift's cash operations as its report's journal lists them (label,
// reason, amount, at, by, cancelled); empty for a shift the club never ran.
QJsonArray demoShiftOps(DemoBackend &b, qint64 number);
// The running shift's unpaid bills paid off, as the home lists them.
QJsonArray demoDebtsPaid(DemoBackend &b);
// A past shift's own records the history keeps no other way: its refunds
// ("adjustments", as the desk writes them) and the unpaid bills paid off in
// it ("debt", as the home lists them); empty for most.
QJsonObject demoShiftRecords(DemoBackend &b, qint64 number);
// The hall's broken PCs and rounds as the home's news names them.
QJsonObject demoHallNews(DemoBackend &b);
// The sample's last closed shift keeps what it left: the hall as the demo
// starts, a refund and an old bill paid off.
void demoKeepLastShift(DemoBackend &b);
// The running month's takings for time and for the bar, as the money
// section's sales count them (the halls page shares them over the halls).
QPair<qint64, qint64> demoMonthTimeBar(DemoBackend &b);
// A payment due in the club's running month, as the monthly payments page
// (a reminder's status) or the credits page (a monthly instalment on its
// day) shows it: the money section's planner lists these and nothing else.
struct DemoDue {
    QString title;
    QDate due;
    qint64 amount = 0;
    qint64 paid = 0; // what went to it for this due, at most amount
    bool closed = false, overdue = false;
    // The one after it, a month on (0: none comes).
    QDate nextDue;
    qint64 next = 0;
};
QList<DemoDue> demoMonthlyDues(DemoBackend &b);
QList<DemoDue> demoCreditDues(DemoBackend &b);
// The payments of the pages' dues that fall in the coming 35 days (an
// overdue one today), by date: the analyst's safe amount keeps them whole.
struct DemoDueAhead {
    QDate on;
    QString title;
    qint64 amount = 0;
};
QList<DemoDueAhead> demoDuesAhead(DemoBackend &b);
// With this much in the club's wallets, the first of them that falls short
// (its amount: how much it lacks); none when all are covered.
std::optional<DemoDueAhead> demoFirstShort(DemoBackend &b, qint64 available);
// The average wage bill of a closed shift (to pay and paid).
qint64 demoAverageWage(DemoBackend &b);
// What the invoices uploaded since a moment come to (a cancelled one aside).
qint64 demoInvoicedSince(DemoBackend &b, const QDateTime &since);
// Each invoice names the shift that ran when it was uploaded, as the
// shifts now stand; none when it came between two.
void demoInvoicesNameTheirShifts(DemoBackend &b);
// The payments of the running month made for a monthly payment, as the
// money section's obligations sheet lists them.
QJsonArray demoMonthPays(DemoBackend &b);
// The active monthly payments with no amount entered, as the payments page
// shows them.
QStringList demoMonthlyWithoutAmount(DemoBackend &b);
// Once every section has seeded its records: their payments made since the
// books began are booked into the wallets, and the pay summary's sample
// marks set on the week's payments (reports_money_routes.cpp,
// orvobank_plan_routes.cpp).
void demoBookPastPayments(DemoBackend &b);
void demoSeedPayMarks(DemoBackend &b);
// The news feed: something happens every everyMs (0: never, as in tests),
// or one piece of news now.
void setDemoNews(DemoBackend &backend, int everyMs);
void addDemoNews(DemoBackend &backend, const QString &title, const QJsonValue &body);
// The shift's money is the desk's, the expenses' and the top roles': anybody
// else learns that a shift runs and who works it, never a sum.
bool seesShiftMoney(const DemoBackend &backend, const QJsonObject &employee);
// The cash operations an open shift allows this employee.
QJsonArray cashOpsFor(const DemoBackend &backend, const QJsonObject &employee);
// Derives the shift's expected cash (and the cash in and out) from its
// figures; the one place that does.
void recomputeCash(QJsonObject &shiftState);
// The sample's "now-<minutes>m" times as real ones.
QJsonValue resolveTimes(const QJsonValue &v, const QDateTime &now);
// Money as the client writes it: "₸ 12 345".
QString moneyText(qint64 amount);
