/*
 * Reads the bookings answer into records, offers it through a shared polling provider, and holds
 * the club-time and PC-number helpers the booking views build their texts with. Instants stay
 * instants in the records and become club wall time only when a text or a date comparison needs
 * it; fromClub goes the other way for the form. The map's texts come from two sources:
 * pcBookingText and bookedPcs read the hall state's own bookings, while mapBookLines works from
 * the full booking list.
 */
#include "core/data/bookings.h"

#include <limits>

#include <QJsonArray>

#include <algorithm>
#include <cmath>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/data/hall.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

// Reduces a phone to bare digits in international form. Ten digits are taken as lacking the
// country code and get a leading 7; in longer ones a leading 8 is replaced by 7. Fewer than ten
// digits give no number at all.
std::optional<QString> waPhone(const QString &value)
{
    QString digits = digitsOf(value);
    if (digits.size() < 10)
        return std::nullopt;
    if (digits.size() == 10)
        return QStringLiteral("7") + digits;
    if (digits.startsWith(QLatin1Char('8')))
        digits[0] = QLatin1Char('7');
    return digits;
}

BookingList BookingList::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/bookings"));
    BookingList list;
    for (const JsonReader &r : json.objects("bookings")) {
        Booking b;
        b.id = r.idText("id");
        b.status = r.text("status");
        b.start = r.instant("start");
        b.end = r.instant("end");
        b.unlim = r.flag("unlim");
        b.hours = r.integer("hours");
        // A missing or non-array value gives an empty array and so a booking without PCs. Each
        // element is read as a whole number from 1 up, with its index in the path so that an error
        // can name the exact element.
        const QJsonArray pcs = r.object().value(QStringLiteral("pcs")).toArray();
        for (qsizetype i = 0; i < pcs.size(); ++i)
            b.pcs << JsonReader::wholeOf(pcs[i], r.path() + QStringLiteral(".pcs[") + QString::number(i) + u']', 1,
                                         std::numeric_limits<int>::max());
        b.guest = r.text("guest");
        b.phone = r.text("phone");
        b.comment = r.text("comment");
        // Without the object prepay stays unset, which differs from a prepayment of 0: the edit
        // form and the map note both test for its presence.
        if (const auto prepay = r.optObject("prepay")) {
            b.prepay = prepay->money("amount");
            b.prepayMethod = prepay->text("method");
        }
        b.by = r.text("by");
        b.closedBy = r.text("closedBy");
        list.bookings << b;
    }
    return list;
}

Provider<BookingList> &bookingsProvider()
{
    // Re-read every 30 s while «Бронирование ПК» or the map's block is seen;
    // a failed re-read keeps the shown list.
    return clubRead<BookingList>(QStringLiteral("/api/bookings"),
                                 {.keepValueOnQuietFailure = true, .pollMs = 30000, .pollWhileShown = true});
}

QDateTime clubNow(const QDateTime &nowUtc) { return clubClock(nowUtc); }

QDateTime fromClub(const QDateTime &club)
{
    // Takes the fields as plain digits, dropping seconds and the input's own zone, then shifts
    // them by the club's fixed UTC+5. Club 02:00 on the 8th becomes 21:00 UTC on the 7th.
    const QDateTime fields(club.date(), QTime(club.time().hour(), club.time().minute()), Qt::UTC);
    return fields.addSecs(-5 * 3600);
}

QString p2(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Works on its own copy, so callers may pass numbers in any order. Neighbouring numbers collapse
// into runs: {5, 1, 2, 3} gives "ПК 1–3, 5".
QString pcsText(QList<int> pcs)
{
    std::sort(pcs.begin(), pcs.end());
    QStringList runs;
    for (qsizetype i = 0; i < pcs.size();) {
        qsizetype j = i;
        // Extends j to the end of the run that starts at i; the next run then begins at j + 1, so
        // every number lands in exactly one run.
        while (j + 1 < pcs.size() && pcs[j + 1] == pcs[j] + 1)
            ++j;
        runs << (j == i ? QString::number(pcs[i]) : QString::number(pcs[i]) + QStringLiteral("–") + QString::number(pcs[j]));
        i = j + 1;
    }
    return QStringLiteral("ПК ") + runs.join(QStringLiteral(", "));
}

QString clubHhmm(const QDateTime &instant)
{
    return instant.isValid() ? clubClock(instant).toString(QStringLiteral("HH:mm")) : QString();
}

QString clubDdmm(const QDateTime &instant)
{
    return instant.isValid() ? clubClock(instant).toString(QStringLiteral("dd.MM")) : QString();
}

std::optional<QString> pcBookingText(const HallState &hall, int pc, const QDateTime &nowUtc)
{
    const auto it = hall.book.constFind(pc);
    if (it == hall.book.constEnd())
        return std::nullopt;
    const PcBooking &b = *it;
    // Club dates, not the computer's: a booking after midnight is tomorrow's.
    const QDate today = clubNow(nowUtc).date();
    // A start that is not valid is treated as today, which keeps a date word out of the text.
    const QDate day = b.start.isValid() ? clubClock(b.start).date() : today;
    QString word;
    // Today gets no word, tomorrow gets its own, and any other day gets dd.MM. That includes
    // yesterday, for a booking that runs on past midnight.
    if (day == today.addDays(1))
        word = QStringLiteral("завтра ");
    else if (day != today)
        word = clubDdmm(b.start) + QLatin1Char(' ');
    const QString time = b.unlim ? QStringLiteral("с ") + clubHhmm(b.start) + QStringLiteral(" безлимит")
                                 : clubHhmm(b.start) + QStringLiteral("–") + clubHhmm(b.end);
    return QStringLiteral("Бронь ") + word + time + QStringLiteral(" · ") + b.guest +
           (b.going ? QStringLiteral(" — время брони идёт") : QString());
}

// Accepts null for a hall that is not there and then gives an empty set.
QSet<int> bookedPcs(const HallState *hall)
{
    QSet<int> out;
    if (!hall)
        return out;
    for (auto it = hall->book.constBegin(); it != hall->book.constEnd(); ++it)
        out.insert(it.key());
    return out;
}

QList<MapBookLine> mapBookLines(const BookingList &list, const QDateTime &nowUtc)
{
    QList<Booking> waiting;
    for (const Booking &b : list.bookings)
        if (b.status == BookingStatus::booked && b.end.isValid() && b.end > nowUtc)
            waiting << b;
    // Sorting must come before the cut to 12 below, so that the lines kept are the earliest starts
    // and not the first ones in the answer.
    std::stable_sort(waiting.begin(), waiting.end(), [](const Booking &a, const Booking &b) { return a.start < b.start; });
    QList<MapBookLine> out;
    const QDate today = clubNow(nowUtc).date();
    for (const Booking &b : waiting.mid(0, 12)) {
        MapBookLine l;
        l.id = b.id;
        l.label = b.unlim ? QStringLiteral("с ") + clubHhmm(b.start) + QStringLiteral(" · безлимит")
                          : clubHhmm(b.start) + QStringLiteral("–") + clubHhmm(b.end);
        // Whole minutes, cut toward zero.
        const qint64 after = b.start.secsTo(nowUtc) / 60;
        const qint64 ahead = nowUtc.secsTo(b.start) / 60;
        // The order of the tests matters: a late booking has also started, so lateness must be
        // tried first. For an 18:00 start, 18:10 is running and 18:16 is late; 17:29:30 is 30
        // whole minutes ahead and already soon, while 17:29:00 is 31 and gets a day word.
        if (after > 15) {
            l.status = QStringLiteral("опаздывает");
            l.late = true;
        } else if (b.start <= nowUtc) {
            l.status = QStringLiteral("время брони идёт");
            l.soon = true;
        } else if (ahead <= 30) {
            l.status = QStringLiteral("скоро");
            l.soon = true;
        } else {
            const QDate day = clubClock(b.start).date();
            l.status = day == today ? QStringLiteral("сегодня")
                       : day == today.addDays(1) ? QStringLiteral("завтра")
                                                 : clubDdmm(b.start);
        }
        // The record is const here, so a copy is sorted. The numbers are listed one by one, not as
        // the runs pcsText makes.
        QList<int> pcs = b.pcs;
        std::sort(pcs.begin(), pcs.end());
        QStringList numbers;
        for (int pc : pcs)
            numbers << QString::number(pc);
        l.note = QStringLiteral("ПК ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" · ") + b.guest;
        if (!b.phone.isEmpty())
            l.note += QStringLiteral(" · ") + b.phone;
        if (b.prepay)
            l.note += QStringLiteral(" · предоплата ") + money(*b.prepay);
        out << l;
    }
    return out;
}
