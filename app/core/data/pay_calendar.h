#pragma once
// What the payments page's right column shows of the payload: the month's
// calendar of pay windows, tinted by how pressing each reminder is, and the
// payments recorded for a month. Pure functions of the payload.

#include <QColor>
#include <QList>
#include <QString>

#include "core/data/payments.h"

// A window's tint, by rank: a higher one wins a day.
enum class PayTint { Paid = 0, Green = 1, Yellow = 2, Red = 3 };
QColor payTintColor(PayTint tint);

struct CalendarEntry {
    PayTint tint = PayTint::Paid;
    int from = 1; // first and last day of the window in the month
    int to = 1;
    Reminder reminder;
};

struct CalendarMonth {
    QString month; // YYYY-MM
    int blanks = 0; // cells before day 1, Monday first
    int days = 0;
    QList<CalendarEntry> entries; // in the order of the reminders

    // The entries whose window covers day, the highest tint first (ties in order).
    QList<CalendarEntry> on(int day) const;
    // The entries whose window ends on day.
    QList<CalendarEntry> endingOn(int day) const;
    // The highest tint of entries (Paid for none).
    static PayTint top(const QList<CalendarEntry> &entries);
    // The date of a day of the month, YYYY-MM-DD.
    QString date(int day) const;
};

// The month's grid and its windows: active reminders created no later than
// the month, each window held to the month's days.
CalendarMonth payCalendar(const Payments &payload, const QString &month);

// The payments recorded for a month (by the month they pay for).
struct PayHistoryMonth {
    QList<ClubPayment> payments; // in the order of the list
    qint64 total = 0;            // over those not cancelled
    int count = 0;
};
PayHistoryMonth payHistory(const Payments &payload, const QString &month);
// "07.03.2026 · Kaspi · за февраль · Айдар": the grey line under a payment.
QString payHistoryLine(const ClubPayment &payment);
