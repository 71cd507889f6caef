#pragma once
// The club's monthly payments (GET /api/payments), owned by the payments
// calendar: the home's monthly block reads the reminders that need attention
// (`alerts`, in their order) and each reminder's title and status, and labels
// the status the way the calendar does.

#include <QColor>
#include <QList>
#include <QString>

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
} // namespace PayState

struct ReminderStatus {
    QString state; // upcoming, soon, due, overdue, paid, paused
    QString from, due; // YYYY-MM-DD
    qint64 days = 0;
    bool urgent = false;
    qint64 left = 0;
    struct Payment {
        qint64 amount = 0;
        QString date;
        bool operator==(const Payment &) const = default;
    };
    std::optional<Payment> payment;
    bool operator==(const ReminderStatus &) const = default;
};

struct Reminder {
    QString id;
    QString title;
    ReminderStatus status;
    bool operator==(const Reminder &) const = default;
};

struct Payments {
    QList<QString> alerts; // reminder ids
    QList<Reminder> reminders;

    // The reminders named by alerts, in the alerts' order.
    QList<Reminder> due() const;

    // Throws TypeError for a malformed answer.
    static Payments fromJson(const QJsonValue &answer);
    bool operator==(const Payments &) const = default;
};

// GET /api/payments; disposed when nobody watches it; polls every 60 s
// while a page shows it.
Provider<Payments> &paymentsProvider();

// "день", "дня" or "дней" agreeing with n.
QString daysWord(qint64 n);

// A reminder's status line and its colour.
struct ReminderLabel {
    QString text;
    QColor color;
    bool operator==(const ReminderLabel &) const = default;
};
ReminderLabel reminderLabel(const ReminderStatus &status);
