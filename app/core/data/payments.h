#pragma once
// The club's own monthly payments (GET /api/payments): rent, internet and
// utilities kept as reminders with a monthly pay window, the payments
// recorded against them and the one-off expenses. The back end computes
// every state, sum and count; the payments section groups, orders, labels
// and colours them. The home's monthly block reads the reminders that need
// attention (`alerts`, in their order) and labels their status the same way.
// The section's writes live in core/data/payment_writes.h.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/provider.h"

// A reminder's state.
namespace PayState {
inline const QString upcoming = QStringLiteral("upcoming");
inline const QString soon = QStringLiteral("soon");
inline const QString due = QStringLiteral("due");
inline const QString overdue = QStringLiteral("overdue");
inline const QString paid = QStringLiteral("paid");
inline const QString paused = QStringLiteral("paused");
// Overdue, due or soon: the states that ask for money now.
bool open(const QString &state);
// Open or upcoming: the period still waits for money.
bool unpaid(const QString &state);
} // namespace PayState

// The ways money goes out, as the pay sheet knows them.
namespace PayWay {
inline const QString cash = QStringLiteral("cash");
inline const QString kaspi = QStringLiteral("kaspi");
} // namespace PayWay

struct ReminderStatus {
    QString state; // PayState::*
    QString period; // YYYY-MM
    QString from, due; // YYYY-MM-DD
    qint64 days = 0;
    bool urgent = false;
    qint64 left = 0;
    struct Payment {
        qint64 amount = 0;
        QString date;
        QString period;
        qint64 parts = 0;
        QString method;
        bool operator==(const Payment &) const = default;
    };
    std::optional<Payment> payment;
    bool operator==(const ReminderStatus &) const = default;
};

// The average of a bill whose amount changes from month to month.
struct ReminderStats {
    qint64 count = 0;
    qint64 avg = 0;
    qint64 last = 0;
    bool operator==(const ReminderStats &) const = default;
};

// A month's document of a reminder (the supplier's bill or act).
struct ReminderDoc {
    QString period; // YYYY-MM
    qint64 fileId = 0;
    bool operator==(const ReminderDoc &) const = default;
};

struct Reminder {
    QString id;
    QString title;
    QString category;
    qint64 amount = 0;
    bool variable = false;
    qint64 dayFrom = 0;
    qint64 day = 0;
    bool active = true;
    qint64 usual = 0;
    qint64 partialSum = 0; // paid in parts towards the status period
    std::optional<ReminderStats> stats; // a variable bill only
    std::optional<qint64> last;
    QString win;
    QString createdPeriod; // YYYY-MM
    QList<ReminderDoc> docs;
    QList<qint64> pending; // payment ids waiting for a receipt
    ReminderStatus status;

    // The month the row speaks of: the paying payment's for a paid one, else the status's.
    QString rowPeriod() const;
    QList<ReminderDoc> docsOf(const QString &period) const;
    bool operator==(const Reminder &) const = default;
};

// A recorded payment of a reminder or a one-off expense.
struct ClubPayment {
    qint64 id = 0;
    std::optional<QString> reminderId; // none for a one-off expense
    QString title;
    qint64 amount = 0;
    QString date;   // YYYY-MM-DD
    QString period; // YYYY-MM
    QString method;
    bool partial = false;
    std::optional<QString> cancelReason; // set once cancelled
    QList<qint64> fileIds;
    QString by;
    QString comment;

    bool cancelled() const { return cancelReason.has_value(); }
    bool operator==(const ClubPayment &) const = default;
};

struct PayWayOption {
    QString key;
    QString label;
    bool operator==(const PayWayOption &) const = default;
};

struct Payments {
    QString today; // the club's business date, YYYY-MM-DD
    QList<Reminder> reminders;
    QList<ClubPayment> payments;
    qint64 paidMonth = 0;
    qint64 paidCount = 0;
    QList<qint64> oneOffPending;
    QStringList categories;
    QList<PayWayOption> ways;
    QList<QString> alerts; // reminder ids, for the home

    // The reminders named by alerts, in the alerts' order.
    QList<Reminder> due() const;
    // The first seven characters of today (empty while today is shorter).
    QString currentMonth() const;
    std::optional<ClubPayment> payment(qint64 id) const;
    std::optional<Reminder> reminder(const QString &id) const;

    // Throws TypeError for a malformed answer.
    static Payments fromJson(const QJsonValue &answer);
    bool operator==(const Payments &) const = default;
};

// GET /api/payments; disposed when nobody watches it; no timer: read when
// first watched and again after every write.
Provider<Payments> &paymentsProvider();
// Reads the payments again; every write of the section ends with it.
void reloadPayments();

// "день", "дня" or "дней" agreeing with n.
QString daysWord(qint64 n);
// "Март 2025" of "2025-03"; "март" alone.
QString monthName(const QString &month);
QString monthShort(const QString &month);
// The month n months later ("2025-12" + 1 = "2026-01").
QString addMonths(const QString &month, int n);
// "2025-03-07" (or a time stamp, core/day_text.h) as "07.03" and as
// "07.03.2025"; empty for anything else.
QString payShortDate(const QString &date);
QString payFullDate(const QString &date);

// A reminder's status line and its colour.
struct ReminderLabel {
    QString text;
    QColor color;
    bool operator==(const ReminderLabel &) const = default;
};
ReminderLabel reminderLabel(const ReminderStatus &status);

// ---- how the section shows the payload ----

// 0 overdue, 1 urgent, 2 due, 3 soon, 9 anything else.
int payRank(const ReminderStatus &status);

struct PayGroups {
    QList<Reminder> toPay;     // «Нужно оплатить», ranked
    qint64 toPayTotal = 0;     // what is still expected of them
    QList<Reminder> pending;   // paid, a receipt awaited (server order)
    QList<ClubPayment> oneOffs; // one-off payments awaiting a receipt
    QList<Reminder> paid;      // «Оплачено»
    qint64 paidTotal = 0;
    QList<Reminder> later;     // «Позже», by the window's first day
    QList<Reminder> paused;    // «Выключены»
    int pendingCount() const { return int(pending.size() + oneOffs.size()); }
};
PayGroups payGroups(const Payments &payload);

// The four tiles over the list.
struct PayTile {
    QString label;
    QString value;
    QString note;
    std::optional<QColor> color;
    QString icon;
    bool operator==(const PayTile &) const = default;
};
QList<PayTile> payTiles(const Payments &payload);

// What a reminder's row says.
struct ReminderRowText {
    ReminderLabel label;
    QString period;  // " · за март" or empty
    QString amount;  // big figure at the right
    QString small;   // the note under it
    bool operator==(const ReminderRowText &) const = default;
};
ReminderRowText reminderRowText(const Reminder &reminder, const Payments &payload);
