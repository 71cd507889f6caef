#pragma once
// The wages of the shift's team, sent with the shift close: what the back end
// says about the closing shift (GET /api/wages/close-info), the closer's
// entries (who was paid for each role, their rates and the advances they paid
// back) and the wage list of the close request with its checks.

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

#include "core/data/shift_state.h"
#include "core/provider.h"

// The roles paid at the close, in the order they are listed and checked.
// Bartenders are paid elsewhere.
struct WageRole {
    QString key;   // "cashier", "operator", "cleaner"
    QString label;
    bool bonus;    // gets the share of the shift income
};
const QList<WageRole> &wageRoles();

struct PoolPerson {
    qint64 id = 0;
    QString name;
    bool operator==(const PoolPerson &) const = default;
};

struct BarShortage {
    qint64 amount = 0;
    QString items;
    bool operator==(const BarShortage &) const = default;
};

struct CloseInfo {
    // Only an open close info shows the wage block and sends wages.
    bool open = false;
    // Percentage of the shift income added to the bonus roles' wage.
    double pct = 0;
    qint64 income = 0;
    // Role → who may be picked for it.
    QMap<QString, QList<PoolPerson>> pool;
    // Role → who worked it this shift.
    QMap<QString, qint64> team;
    QHash<qint64, QString> names;
    QHash<qint64, qint64> lastBase;
    // Open advance debt per person.
    QHash<qint64, qint64> advances;
    std::optional<BarShortage> barShort;

    qint64 advOf(qint64 id) const { return advances.value(id, 0); }
    // The display name: names, else the first pool entry with the id, else "—".
    QString name(qint64 id) const;
    // The name up to its first blank.
    QString shortName(qint64 id) const;
    // The share of the income for a role, whole tenge (halves away from zero).
    qint64 bonus(const QString &role) const;
    // pct as the server wrote it: "5", "2.5".
    QString pctText() const;

    // Throws TypeError for a malformed answer.
    static CloseInfo fromJson(const QJsonValue &answer);
    bool operator==(const CloseInfo &) const = default;
};

// What the closer typed and picked. Lives with the close form; survives
// reloads of the close info.
struct WageEntries {
    // Role → the person paid for it; taken once from the first close info.
    QMap<QString, std::optional<qint64>> staff;
    bool staffTaken = false;
    // Person → rate text and advance text (one of each per person, whatever
    // the number of roles they worked).
    QHash<qint64, QString> base;
    QHash<qint64, QString> advance;

    // Takes the team of the first close info seen; later calls change nothing.
    void adopt(const CloseInfo &info);
    std::optional<qint64> person(const QString &role) const { return staff.value(role); }
    // The first role (in table order) the person is paid for; empty for none.
    QString firstRoleOf(qint64 id) const;
    // The person's rate text, made from their last rate on first use.
    QString &baseText(qint64 id, const CloseInfo &info);
    QString &advanceText(qint64 id) { return advance[id]; }
};

// A role's sum for the wage block: the rate and bonus less the advance paid
// back (on the person's first role only); nothing without a rate.
struct WageSum {
    std::optional<qint64> base;
    qint64 bonus = 0;
    qint64 closed = 0;
    std::optional<qint64> total() const
    {
        return base ? std::optional<qint64>(*base + bonus - closed) : std::nullopt;
    }
};
WageSum wageSum(const CloseInfo &info, WageEntries &entries, const QString &role);
// The advance a person paid back (0 without digits or without a debt).
qint64 advanceClosed(const CloseInfo &info, WageEntries &entries, qint64 id);

// The wage entries of the close request, or the first failing check's text.
struct WageList {
    std::optional<QString> refusal;
    QJsonArray entries;
};
WageList wageList(const CloseInfo &info, WageEntries &entries);

// GET /api/wages/close-info; disposed when nobody watches it.
Provider<CloseInfo> &closeInfoProvider();

// Closes the shift with the wage entries of the close info read now; without
// one (or when it finds no open shift) the close goes without wages.
QCoro::Task<ShiftCloseResult> postShiftClose(qint64 countedCash, QString comment, WageEntries &entries);

// What names a shift wherever wages speak of one: its number, its kind and
// when it opened.
struct WageShiftRef {
    qint64 number = 0;
    QString kind;     // "DAY"; anything else is the night shift
    QString openedAt; // as the server wrote it; empty when absent
    bool operator==(const WageShiftRef &) const = default;
};
// "№12 С2 · 03.05"; without an opening time "№7 С1".
QString wageShift(const WageShiftRef &shift);
// The text up to its first blank (a first name); the home's greeting uses
// it too (core/data/home.cpp holds it).
QString firstWord(const QString &name);

// One line of a wage bill: one employee in one role.
struct Wage {
    qint64 id = 0;
    QString name = {};
    QString roleLabel = {};
    qint64 total = 0;
    qint64 base = 0;
    double percent = 0;
    qint64 bonus = 0;
    qint64 deduction = 0;
    std::optional<QString> deductionNote = {};
    qint64 advance = 0; // advance withheld from it
    bool manual = false;
    bool operator==(const Wage &) const = default;
};
// "ставка ₸ 8 000 + 5% ₸ 3 000 · − ₸ 500 · недостача"; the withheld advance
// joins with withAdvance.
QString wageParts(const Wage &wage, bool withAdvance);

// How a paid bill was paid.
struct WagePaid {
    QString at = {}; // kept as sent: the correction names the payment by it
    QString by = {};
    QString method = {}; // "CASH"; anything else is Kaspi
    bool fromCash = false;
    std::optional<qint64> cashShift = {};
    std::optional<QString> wallet = {};
    QList<qint64> fileIds = {};
    std::optional<QString> fixedReason = {}; // present after a correction to Kaspi
    bool operator==(const WagePaid &) const = default;
};
// "Оплачено 03.05 21:40 · наличными из кассы смены №41 · Kaspi ИП · Мария".
QString paidText(const WagePaid &paid);

// One closed shift's wages.
struct WageBill {
    qint64 shiftId = 0;
    WageShiftRef shift = {};
    qint64 total = 0;
    QList<Wage> list = {};
    std::optional<WagePaid> paid = {}; // only in the paid list
    bool canFix = false;
    bool operator==(const WageBill &) const = default;
};

// The open shift's drawer: its number and the cash in it now.
struct WageDrawer {
    qint64 number = 0;
    qint64 inCash = 0;
    bool operator==(const WageDrawer &) const = default;
};

// One person who worked a shift and the place they held ("cashier",
// "operator", "cleaner", "bartender").
struct WageHand {
    qint64 employeeId = 0;
    QString role;
    bool operator==(const WageHand &) const = default;
};

struct WageShiftOption {
    qint64 id = 0;
    WageShiftRef shift;
    QList<WageHand> team; // who worked it; empty when the answer does not say
    bool operator==(const WageShiftOption &) const = default;
};

struct WageStaff {
    qint64 id = 0;
    QString name;
    bool active = true;
    QString role = {}; // the place the person usually holds; empty when none
    bool operator==(const WageStaff &) const = default;
};

// The Orvo Bank wallets a wage payment may be booked against, in the order
// the sheets list them.
const QList<QPair<QString, QString>> &wageWallets();
// A wallet's label; a key outside the list reads as itself.
QString walletLabel(const QString &key);

// Wages of closed shifts (GET /api/wages).
// What wage bills of one answer come to together.
qint64 wageBillsSum(const QList<WageBill> &bills);

struct Wages {
    bool canPay = false;
    QList<WageBill> bills;
    QList<WageBill> paid;
    std::optional<WageDrawer> drawer;
    QList<WageShiftOption> shifts; // offered for a manual wage
    QList<WageStaff> staff;        // offered for a manual wage
    qint64 billsTotal() const { return wageBillsSum(bills); }

    // Throws TypeError for a malformed answer.
    static Wages fromJson(const QJsonValue &answer);
    bool operator==(const Wages &) const = default;
};
// GET /api/wages; disposed when nobody watches it; polls every 60 s while
// a page shows it.
Provider<Wages> &wagesProvider();

// An unpaid wage line an advance can be written off from.
struct AdvanceWage {
    qint64 id = 0;
    qint64 total = 0;
    WageShiftRef shift;
    bool operator==(const AdvanceWage &) const = default;
};

// One employee's advance debt.
struct OpenAdvance {
    qint64 employeeId = 0;
    QString name;
    bool onShift = false;
    qint64 count = 0;
    QDateTime since; // club time; null when absent
    bool autoHold = true; // deducted from the wage at shift close
    qint64 left = 0;
    QList<AdvanceWage> wages;
    bool operator==(const OpenAdvance &) const = default;
};

struct AdvanceWriteOff {
    qint64 amount = 0;
    QDateTime at; // club time
    QString how; // "RETURNED", else from a wage
    bool manual = false;
    std::optional<QString> by;
    QString note;
    qint64 number = 0; // the wage's shift
    QString kind;
    bool operator==(const AdvanceWriteOff &) const = default;
};

struct AdvanceCancel {
    QString by;
    QDateTime at; // club time
    QString reason;
    bool operator==(const AdvanceCancel &) const = default;
};

// One advance given.
struct Advance {
    qint64 id = 0;
    QString name;
    qint64 amount = 0;
    QDateTime at; // club time
    QString method; // DRAWER, CASH, BANK
    QString by;
    QString note;
    qint64 left = 0;
    std::optional<AdvanceCancel> cancelled;
    QList<AdvanceWriteOff> history;
    // Nothing written off and not cancelled: it may still be cancelled.
    bool cancellable() const { return !cancelled && left == amount; }
    bool operator==(const Advance &) const = default;
};
// "из кассы", "наличными не из кассы", "Kaspi"; another method as sent.
QString advanceMethodLabel(const QString &method);
// The grey line of one write-off in the history.
QString writeOffText(const AdvanceWriteOff &w);

struct AdvanceStaff {
    qint64 id = 0;
    QString name;
    bool operator==(const AdvanceStaff &) const = default;
};

// Advances to staff (GET /api/advances).
struct Advances {
    bool can = false;  // the user may give and manage advances
    QList<OpenAdvance> open;
    qint64 total = 0;  // not yet returned, over all employees
    QList<Advance> history;
    QList<AdvanceStaff> staff;
    std::optional<WageDrawer> drawer;
    // Someone who owes is on the open shift.
    bool debtorOnShift() const;

    // Throws TypeError for a malformed answer.
    static Advances fromJson(const QJsonValue &answer);
    bool operator==(const Advances &) const = default;
};
// GET /api/advances; disposed when nobody watches it.
Provider<Advances> &advancesProvider();
// Reloads the advances where something watches them; starts no load otherwise.
void reloadAdvances();
