/*
 * Builds a month's calendar of pay windows and its payment history from one payload, without
 * changing it. payCalendar places each reminder's window on the grid and has tintOf judge how
 * pressing it is; the CalendarMonth methods then answer for single days. Tints are compared by
 * their enum numbers, so reordering PayTint changes which one wins.
 */
#include "core/data/pay_calendar.h"

#include <QDate>

#include <algorithm>

#include "core/data/pay_method.h"
#include "core/day_text.h"
#include "core/json_reader.h"
#include "core/theme.h"

QColor payTintColor(PayTint tint)
{
    switch (tint) {
    case PayTint::Red:
        return Tl::red;
    case PayTint::Yellow:
        return Tl::amber;
    case PayTint::Green:
        return Tl::green;
    case PayTint::Paid:
        break;
    }
    return Tl::muted;
}

namespace {

// The legend's red: at most 3 days left to the last day of the window (0 =
// today), whether the back end calls it due, soon or urgent.
bool lastDaysNear(const ReminderStatus &s, const QString &today)
{
    const auto due = clubDayOf(s.due);
    const auto now = clubDayOf(today);
    if (!due || !now)
        return false;
    const qint64 left = now->daysTo(*due);
    // With today 2026-03-07, a due date of 03-10 leaves 3 days and is near; 03-11 leaves 4 and is
    // not. A due date already past is not near either.
    return left >= 0 && left <= 3;
}

// The order of the tests matters: a full, uncancelled payment for the month outranks even an
// overdue state, and the state itself is consulted only for the reminder's own period.
PayTint tintOf(const Reminder &r, const QString &month, const Payments &payload)
{
    for (const ClubPayment &p : payload.payments)
        if (p.reminderId == r.id && p.period == month && !p.cancelled() && !p.partial)
            return PayTint::Paid;
    // Periods are zero-padded YYYY-MM, so comparing them as text puts them in date order.
    if (month < r.status.period)
        return PayTint::Paid;
    if (month > r.status.period)
        return PayTint::Green;
    if (r.status.state == PayState::overdue || r.status.urgent)
        return PayTint::Red;
    if (r.status.state == PayState::due || r.status.state == PayState::soon)
        return lastDaysNear(r.status, payload.today) ? PayTint::Red : PayTint::Yellow;
    if (r.status.state == PayState::paid)
        return PayTint::Paid;
    return PayTint::Green;
}

} // namespace

QList<CalendarEntry> CalendarMonth::on(int day) const
{
    QList<CalendarEntry> out;
    for (const CalendarEntry &e : entries)
        if (e.from <= day && day <= e.to)
            out << e;
    // A stable sort keeps entries of equal tint in the order of the reminders.
    std::stable_sort(out.begin(), out.end(),
                     [](const CalendarEntry &a, const CalendarEntry &b) { return int(a.tint) > int(b.tint); });
    return out;
}

QList<CalendarEntry> CalendarMonth::endingOn(int day) const
{
    QList<CalendarEntry> out;
    for (const CalendarEntry &e : entries)
        if (e.to == day)
            out << e;
    return out;
}

PayTint CalendarMonth::top(const QList<CalendarEntry> &entries)
{
    PayTint top = PayTint::Paid;
    for (const CalendarEntry &e : entries)
        if (int(e.tint) > int(top))
            top = e.tint;
    return top;
}

QString CalendarMonth::date(int day) const { return month + QStringLiteral("-%1").arg(day, 2, 10, QLatin1Char('0')); }

CalendarMonth payCalendar(const Payments &payload, const QString &month)
{
    CalendarMonth out;
    out.month = month;
    const QDate first(month.left(4).toInt(), month.mid(5, 2).toInt(), 1);
    // A month that does not parse gives an invalid date; the result then has 0 days and no
    // entries, and the clamps below never see an upper bound under 1.
    if (!first.isValid())
        return out;
    out.days = first.daysInMonth();
    // Qt counts Monday as 1 and Sunday as 7, so a month starting on Monday gets 0 blanks and one
    // starting on Sunday gets (7 + 6) % 7 = 6.
    out.blanks = (first.dayOfWeek() + 6) % 7;
    for (const Reminder &r : payload.reminders) {
        if (!r.active || r.createdPeriod > month)
            continue;
        CalendarEntry e;
        // min keeps from no later than to when dayFrom lies after day. In a 30-day month, a window
        // of 28 to 31 becomes 28 to 30.
        e.from = int(std::clamp<qint64>(std::min(r.dayFrom, r.day), 1, out.days));
        e.to = int(std::clamp<qint64>(r.day, 1, out.days));
        e.tint = tintOf(r, month, payload);
        e.reminder = r;
        out.entries << e;
    }
    return out;
}

PayHistoryMonth payHistory(const Payments &payload, const QString &month)
{
    PayHistoryMonth out;
    for (const ClubPayment &p : payload.payments) {
        if (p.period != month)
            continue;
        // Cancelled payments stay in the list but enter neither the total nor the count, so count
        // can be smaller than the list.
        out.payments << p;
        if (!p.cancelled()) {
            out.total = JsonReader::sum(out.total, p.amount, QStringLiteral("payments"));
            ++out.count;
        }
    }
    return out;
}

QString payHistoryLine(const ClubPayment &p)
{
    QString line = payFullDate(p.date) + QStringLiteral(" · ") + payMethodLabel(p.method);
    // The paid-for month is named only when it differs from the month of payment: paid on
    // 2026-03-07 for 2026-02 adds it, for 2026-03 does not.
    if (p.period != p.date.left(7))
        line += QStringLiteral(" · за ") + monthShort(p.period);
    return line + QStringLiteral(" · ") + p.by;
}
