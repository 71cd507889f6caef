#pragma once
// What the desk does with bookings (core/data/bookings.h holds the record):
// the statuses' words and colours, who is due soon or late, the search, the
// lists grouped by the club's date, the map window of the next 12 hours,
// the booking form's draft with its busy PCs, check and body, the status
// and cancel writes, and the messenger reminder.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTime>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/bookings.h"
#include "core/refusal.h"

// "Ждём", "Пришёл", "Не пришёл", "Отменена"; empty for another status.
QString bookingStatusLabel(const QString &status);
QColor bookingStatusColor(const QString &status);

namespace PrepayMethod {
inline const QString none = QStringLiteral("NONE");
// The chips' order: NONE, CASH, BANK, POS, FREEDOM with their labels.
const QList<QPair<QString, QString>> &all();
// The method's label; empty for a method outside the list.
QString label(const QString &method);
} // namespace PrepayMethod

// "с 18:00 · безлимит" or "18:00–21:00" (club time).
QString bookingTimeText(const Booking &b);

// Waiting (BOOKED) and its start at most 30 whole minutes ahead, and not
// more than 15 behind; late from 16 whole minutes after the start.
bool bookingSoon(const Booking &b, const QDateTime &nowUtc);
bool bookingLate(const Booking &b, const QDateTime &nowUtc);
// The search of the lists: the name in any case, three or more digits of
// the phone, or a PC of one to three digits.
bool bookingMatches(const Booking &b, const QString &query);

// "Сегодня · 07.03.2026", "Завтра · …", "Вчера · …", or the date alone.
QString bookingDayText(const QDateTime &start, const QDateTime &nowUtc);

struct BookingGroup {
    QString heading; // "Сегодня · 07.03.2026 · броней: 2"
    QList<Booking> bookings;
};
// The tab "next" (waiting, earliest first) or "hist" (closed, latest first),
// searched, grouped by the club's date of the start.
QList<BookingGroup> bookingGroups(const BookingList &list, bool history, const QString &query, const QDateTime &nowUtc);

// The four counters of the bookings page.
struct BookingCounts {
    int today = 0;
    int todayPcs = 0;
    QList<Booking> soon;
    int late = 0;
    int waiting = 0;
};
BookingCounts bookingCounts(const BookingList &list, const QDateTime &nowUtc);

// The map of the bookings page: the PCs of waiting bookings that run within
// the next 12 hours and their label "19:00 · Арман" (a later booking of the
// list wins a PC).
struct BookingMapWindow {
    QSet<int> booked;
    QMap<int, QString> labels;
};
BookingMapWindow bookingMapWindow(const BookingList &list, const QDateTime &nowUtc);

// ---- The booking form

struct BookingDraft {
    std::optional<QString> editId; // the booking being changed
    QString clientId;              // one per opened form
    QDate day;                     // club date
    QTime time;                    // club time of day
    QString hours = QStringLiteral("3"); // a number or "unlim"
    QSet<int> pcs;
    QString guest;
    QString phone = QStringLiteral("+7 ");
    QString comment;
    QString method = PrepayMethod::none;
    QString amount;
};

inline const QString kUnlimHours = QStringLiteral("unlim");

// The next half hour at or after the club's clock, plus an hour (club wall clock).
QDateTime defaultBookingStart(const QDateTime &nowUtc);
BookingDraft newBookingDraft(const QSet<int> &pcs, const QDateTime &nowUtc);
BookingDraft editBookingDraft(const Booking &b, const QSet<int> &pcs);
// 12 for "unlim".
int bookingHours(const BookingDraft &d);
// The chosen start as an instant.
QDateTime bookingStart(const BookingDraft &d);
// PCs other waiting bookings of the list hold during the chosen time.
QSet<int> busyPcs(const BookingList &list, const BookingDraft &d);
// The zone chip: all the zone's free PCs join, or leave when all are in.
QSet<int> toggleZone(const QSet<int> &selection, const QList<int> &zonePcs, const QSet<int> &busy);

// The first broken rule: the name (guest), a new booking more than 15
// minutes in the past (time), no PC (pcs), a prepayment without a sum (amount).
std::optional<Refusal> bookingCheck(const BookingDraft &d, const QDateTime &nowUtc);
QJsonObject bookingBody(const BookingDraft &d);
// POST /api/bookings or PATCH /api/bookings/<id>; the bookings are read
// again. Gives the toast.
QCoro::Task<QString> postBooking(BookingDraft d);

// POST /api/bookings/<id>/status; the bookings are read again. Gives the
// toast "Арман: пришёл".
QCoro::Task<QString> postBookingStatus(Booking b, QString status);
// The cancellation: status CANCELLED, no toast.
QCoro::Task<> postBookingCancel(QString id);
// POST /api/bookings/<id>/remind.
QCoro::Task<> postBookingRemind(QString id);

// The reminder's text, naming the signed-in club.
QString bookingReminder(const Booking &b, const QString &clubName);
