#pragma once
// The sample club's shared records, typed: the running shift, the money it
// took (one record per movement, from which every figure of the shift is
// counted), and the guests' bills. Areas change them only through here, so
// the dashboard, the journal, the red zone and the close read one truth.

#include <QJsonArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "common.h"

class DemoBackend;

using MethodSums = QList<QPair<QString, qint64>>;

// Someone the shift's record names: who opened it, who holds a place.
struct DemoPerson {
    qint64 id = 0;
    QString name;
    QJsonObject toJson() const;
    static DemoPerson fromJson(const QJsonValue &v);
};

// The running shift as the store keeps it. Its JSON is the record the app
// reads whole, so toJson() gives back exactly what fromJson() read.
struct DemoShift {
    qint64 id = 0, number = 0;
    QString kind, openedAt;
    std::optional<qint64> openingCash;
    DemoPerson openedBy;
    QMap<QString, DemoPerson> team; // place ("cashier", "operator" …) → who

    // Who holds a place; empty name when nobody does.
    DemoPerson at(const QString &place) const { return team.value(place); }
    QJsonObject teamJson() const;
    QJsonObject toJson() const;
    static DemoShift fromJson(const QJsonObject &o);
};

// One movement of money in the running shift.
struct Take {
    enum Kind { Bill, Deposit, Debt, Bar, Lounge };
    QString id; // what a cancel names
    Kind kind = Bill;
    QString at, guest, by;
    MethodSums parts; // money in by method; negative went back to the guest
    MethodSums pcBy, barBy; // what of it (and of deposits spent) is takings for time and for the bar
    bool cancelled = false;
    // Marked as not money of the shift (comp, owner, later, paid): listed,
    // never counted.
    QString nonMoney;
    // A deposit that is a part payment of the bill, not a deposit.
    bool part = false;

    qint64 amount() const;
    QJsonObject toJson() const;
    static Take fromJson(const QJsonObject &o);
};

// One line of the club's books: money into (positive) or out of (negative)
// one wallet. Every section that pays books its lines here, and Orvo Bank's
// balances, flow and history are counted from them.
struct WalletMove {
    QString ref; // the write it belongs to: its lines cancel together
    QString at, kind, wallet, what, by;
    qint64 amount = 0;
    QString key; // a drawer event that a decision may re-assign
    bool inTransit = false;
    QString settle;
    bool cancelled = false;
    QString cancelReason;
    // The reports' kind of expense a payment is (invoice, monthly, wage);
    // empty: no expense (a move, a credit repaid).
    QString spend;
    // The business day it was booked in: after midnight, while the evening's
    // day still runs, the evening's. Empty: the calendar day of `at`.
    QString bookedDay;

    // The day of the line: the one the tile, the history and the reports
    // count it in.
    QString day() const;
    QJsonObject toJson() const;
    static WalletMove fromJson(const QJsonObject &o);
    // A payment of another section out of a wallet, and money into one.
    static WalletMove paid(const QString &wallet, qint64 amount, const QString &what, const QString &by,
                           const QString &spend = {});
    static WalletMove received(const QString &wallet, qint64 amount, const QString &what, const QString &by);
};

// The wallets the books keep (the drawer is counted from the shift).
const QStringList &demoWallets();
QString demoWalletName(const QString &key);
// The biggest figure the app's money fields take (twelve digits).
inline constexpr qint64 kDemoMaxMoney = 999'999'999'999;

// One hall of the club and its PCs, as the app's floor plan seats them:
// the halls page, the sales' time by zone and the tariffs name these and
// no other PCs.
struct DemoHall {
    const char *key;
    const char *name;
    QList<int> pcs;
    qint64 pricePerHour; // time sold per occupied hour
    qint64 barPerHour;
    int loadPct;
};
const QList<DemoHall> &demoHalls();
// The club's time money shared over the halls (in their order) as each
// hall's PCs, price and load earn it.
QList<qint64> demoHallShares(qint64 time);
// Every PC of the club, ascending, and whether a number is one of them.
QList<int> demoPcs();
bool demoIsPc(qint64 pc);
// A whole amount shared out by weights exactly: the parts sum to it.
QList<qint64> demoSplit(qint64 total, const QList<qint64> &weights);

class DemoStore {
public:
    explicit DemoStore(DemoBackend &b) : _b(b) {}

    // The whole record of the desk: the running shift, its summary, cash
    // operations and adjustments, the last close.
    QJsonObject shiftState() const;
    void setShiftState(const QJsonObject &st);
    bool shiftOpen() const;
    // The running shift; none without one.
    std::optional<DemoShift> shift() const;
    // Writes the running shift back (a new one, or its team changed).
    void setShift(const DemoShift &shift);
    qint64 shiftNumber() const; // -1 without an open shift
    QString openedAt() const;

    // This shift's money, oldest first.
    QList<Take> takes() const;
    // A take without an id gets the next free one.
    void addTake(Take take);
    // Writes back a take of the same id; false when there is none.
    bool replaceTake(const Take &take);
    // Money a guest left on a bill: in the drawer, held until spent (part:
    // a part payment of the bill, not a deposit).
    void takeDeposit(const QString &guest, const QString &by, const QString &method, qint64 amount, bool part = false);
    // false when there is no such movement or it was taken back already.
    bool cancelTake(const QString &id);
    // A new shift (or none) starts with no money taken.
    void clearTakes();

    // Every figure of the summary that follows from the records: the money by
    // method, the takings for time and the bar, debts paid, deposits held and
    // the cash in the drawer.
    void recompute();

    // Money for unpaid bills taken in this shift: the total and the payments.
    QPair<qint64, qint64> debtsPaid() const;
    // Money guests left on open bills, not yet spent.
    qint64 depositHeld() const;

    // The books: whether they are kept (the opening balances were typed),
    // the opening balances and every line, newest first.
    bool booksKept() const;
    QHash<QString, qint64> opening() const;
    QList<WalletMove> moves() const;
    void setMoves(const QList<WalletMove> &moves);
    // The lines of the books a restart closed, kept in the journal, and
    // those with the current ones: the month's payments stay paid in the
    // reports whatever the wallets were restarted at.
    QList<WalletMove> pastMoves() const;
    QList<WalletMove> movesEver() const;
    // A wallet's money: its opening plus its settled, not cancelled lines;
    // and what is on its way into it.
    qint64 balance(const QString &wallet) const;
    qint64 transit(const QString &wallet) const;
    // Books the lines of one write under one new ref (at now, unless a line
    // has its own time). A line of a wallet the books do not keep (money
    // not the club's) is left out; nothing is booked while the books are
    // not kept. Refused, with the message, when a wallet would give more
    // than it holds; then nothing is booked.
    struct Booked {
        QString ref; // empty when nothing was booked
        QString refusal;
    };
    Booked book(QList<WalletMove> lines);
    // The message of a refusal book() would give, booking nothing.
    QString refusalOf(const QList<WalletMove> &lines) const;
    // Takes back every line of a write; false when none was there.
    bool cancelMoves(const QString &ref, const QString &reason);

private:
    DemoBackend &_b;
};

// Sums of a bill's lines and of what its guest left on it.
qint64 pcSum(const QJsonObject &tab);
qint64 barSum(const QJsonObject &tab);
qint64 depositOf(const QJsonObject &tab);

// The guests' bills as one object, written back whole after a change.
struct Tabs {
    DemoBackend &b;
    QJsonObject all;
    QJsonArray open;
    QJsonArray history;
    explicit Tabs(DemoBackend &backend);
    qsizetype openAt(const QString &id) const;
    qsizetype closedAt(const QString &id) const;
    qint64 nextId() const;
    qint64 nextLineId() const;
    void save();
};
