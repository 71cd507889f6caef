#pragma once
// Bookings of the floor's PCs (GET /api/bookings) and what the floor views
// share of them: the club's clock, the PC-list text, the booking line of a PC
// sheet, the booked PCs the maps outline, and the messenger's phone rule,
// which the guest bills, the red zone and the bookings all follow.

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "core/club_time.h"
#include "core/provider.h"

struct HallState;

namespace BookingStatus {
inline const QString booked = QStringLiteral("BOOKED");
inline const QString came = QStringLiteral("CAME");
inline const QString noShow = QStringLiteral("NOSHOW");
inline const QString cancelled = QStringLiteral("CANCELLED");
} // namespace BookingStatus

struct Booking {
    QString id;
    QString status;
    QDateTime start, end; // instants (UTC); invalid when absent
    bool unlim = false;
    qint64 hours = 0;
    QList<int> pcs;
    QString guest;
    QString phone;
    QString comment;
    std::optional<qint64> prepay; // the amount of a prepayment taken
    QString prepayMethod;
    QString by;
    QString closedBy; // who set the final status; empty while waiting
    bool operator==(const Booking &) const = default;
};

struct BookingList {
    QList<Booking> bookings; // in the server's order
    static BookingList fromJson(const QJsonValue &answer);
    bool operator==(const BookingList &) const = default;
};

// GET /api/bookings; polls every 30 s while a page shows it.
Provider<BookingList> &bookingsProvider();

// The club's wall clock now: a UTC date-time whose fields read as club time.
QDateTime clubNow(const QDateTime &nowUtc = clockNow());
// The true instant of a club wall-clock value (its fields read as club time);
// seconds dropped.
QDateTime fromClub(const QDateTime &club);
// "05", "12", "123".
QString p2(qint64 n);
// "ПК 3–5, 9": runs of two or more as first–last.
QString pcsText(QList<int> pcs);
// "Бронь завтра 19:00–22:00 · Арман — время брони идёт"; nothing without a booking on the PC.
std::optional<QString> pcBookingText(const HallState &hall, int pc, const QDateTime &nowUtc = clockNow());
// The PCs the floor maps outline as booked.
QSet<int> bookedPcs(const HallState *hall);
// Club-time "HH:mm" and "dd.MM" of an instant; empty for an invalid one.
QString clubHhmm(const QDateTime &instant);
QString clubDdmm(const QDateTime &instant);

// The digits a messenger link takes: every non-digit dropped; fewer than 10
// digits is no number; 10 digits are a national number and get "7" in front;
// a longer number keeps its length, a leading 8 becoming 7.
std::optional<QString> waPhone(const QString &value);

// One line of the PC map's coming bookings.
struct MapBookLine {
    QString id;
    QString label;  // "19:00–22:00", "с 19:00 · безлимит"
    QString status; // "опаздывает", "время брони идёт", "скоро", "сегодня", "завтра", "dd.MM"
    bool late = false;  // red
    bool soon = false;  // amber
    QString note;
    bool operator==(const MapBookLine &) const = default;
};
// The first 12 waiting bookings that have not ended, by start; the day word
// by the club's date.
QList<MapBookLine> mapBookLines(const BookingList &list, const QDateTime &nowUtc = clockNow());
