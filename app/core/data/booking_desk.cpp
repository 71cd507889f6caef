/*
 * Turns the booking list into what the booking desk shows and turns the form back into requests.
 * Reading functions take the list and the current UTC instant, convert instants to club time, and
 * filter by status, so bookings that are no longer waiting drop out of counters, map and busy PCs.
 * The form lives in a BookingDraft: it is made blank or from a booking, checked by bookingCheck,
 * serialised by bookingBody and sent by postBooking. Posting the booking or a status change ends
 * by invalidating the shared bookings provider, which is how the views learn of the change.
 */
#include "core/data/booking_desk.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>

#include "core/api.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/scope.h"
#include "core/theme.h"

QString bookingStatusLabel(const QString &status)
{
    if (status == BookingStatus::booked)
        return QStringLiteral("Ждём");
    if (status == BookingStatus::came)
        return QStringLiteral("Пришёл");
    if (status == BookingStatus::noShow)
        return QStringLiteral("Не пришёл");
    if (status == BookingStatus::cancelled)
        return QStringLiteral("Отменена");
    return {};
}

// Cancelled bookings and statuses outside the known set share the muted colour, so this gives a
// usable colour even where bookingStatusLabel gives an empty text.
QColor bookingStatusColor(const QString &status)
{
    if (status == BookingStatus::booked)
        return Tl::bronze;
    if (status == BookingStatus::came)
        return Tl::green;
    if (status == BookingStatus::noShow)
        return Tl::red;
    return Tl::muted;
}

namespace PrepayMethod {
const QList<QPair<QString, QString>> &all()
{
    // Built once on first call and handed out by reference. The order of the entries is the order
    // of the chips, so moving one here moves it in the form.
    static const QList<QPair<QString, QString>> methods{{none, QStringLiteral("Без оплаты")},
                                                        {PayMethod::cash, QStringLiteral("Наличные")},
                                                        {PayMethod::bank, QStringLiteral("Kaspi")},
                                                        {PayMethod::pos, QStringLiteral("POS")},
                                                        {PayMethod::freedom, QStringLiteral("Freedom")}};
    return methods;
}

QString label(const QString &method)
{
    for (const auto &m : all())
        if (m.first == method)
            return m.second;
    return {};
}
} // namespace PrepayMethod

QString bookingTimeText(const Booking &b)
{
    return b.unlim ? QStringLiteral("с ") + clubHhmm(b.start) + QStringLiteral(" · безлимит")
                   : clubHhmm(b.start) + QStringLiteral("–") + clubHhmm(b.end);
}

// Because the division cuts toward zero, a start 30 min 59 s ahead still counts as 30 and is soon,
// and one 14 min 59 s past counts as -14 and stays soon.
bool bookingSoon(const Booking &b, const QDateTime &nowUtc)
{
    if (b.status != BookingStatus::booked || !b.start.isValid())
        return false;
    // Whole minutes, cut toward zero.
    const qint64 ahead = nowUtc.secsTo(b.start) / 60;
    return ahead <= 30 && ahead > -15;
}

bool bookingLate(const Booking &b, const QDateTime &nowUtc)
{
    if (b.status != BookingStatus::booked || !b.start.isValid())
        return false;
    // The remainder is dropped before comparing, so 15 min 59 s after the start is still 15 and
    // not late; lateness begins at 16 full minutes. mapBookLines uses the same limit, and the two
    // should change together or the counter and the map will disagree.
    return b.start.secsTo(nowUtc) / 60 > 15;
}

bool bookingMatches(const Booking &b, const QString &query)
{
    // Both sides are lowercased for the name test. An empty or blank query matches every booking,
    // which is how bookingGroups shows the unsearched list.
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    if (b.guest.toLower().contains(q))
        return true;
    // Digits are taken from both the query and the stored phone, so spaces, brackets and a plus
    // sign in either do not prevent a match. Fewer than three digits are not tried on the phone,
    // since they would hit nearly every number.
    const QString d = digitsOf(q);
    if (d.size() >= 3 && digitsOf(b.phone).contains(d))
        return true;
    // The comparison d == q demands a query made of digits alone. "12" finds bookings holding PC
    // 12 exactly, not PC 112; "777" is tried on the phone first and then as a PC.
    if (q.size() <= 3 && d == q)
        return b.pcs.contains(q.toInt());
    return false;
}

QString bookingDayText(const QDateTime &start, const QDateTime &nowUtc)
{
    // Both instants become club dates before they are compared, so the word follows the club's
    // midnight and not UTC's. Days further than one away get the bare date.
    const QDate day = clubClock(start).date();
    const qint64 diff = clubClock(nowUtc).date().daysTo(day);
    const QString prefix = diff == 0    ? QStringLiteral("Сегодня · ")
                           : diff == 1  ? QStringLiteral("Завтра · ")
                           : diff == -1 ? QStringLiteral("Вчера · ")
                                        : QString();
    return prefix + p2(day.day()) + QLatin1Char('.') + p2(day.month()) + QLatin1Char('.') + QString::number(day.year());
}

QList<BookingGroup> bookingGroups(const BookingList &list, bool history, const QString &query, const QDateTime &nowUtc)
{
    QList<Booking> picked;
    // The inequality works as a switch: with history false only waiting bookings pass, with
    // history true only those in another status.
    for (const Booking &b : list.bookings)
        if ((b.status == BookingStatus::booked) != history && bookingMatches(b, query))
            picked << b;
    // A stable sort keeps bookings with the same start in the order the list had them, so rows do
    // not swap places between re-reads of an unchanged list.
    std::stable_sort(picked.begin(), picked.end(),
                     [history](const Booking &a, const Booking &b) { return history ? a.start > b.start : a.start < b.start; });
    QList<BookingGroup> groups;
    // Runs parallel to groups: days[i] is the club date of groups[i]. Both must be appended
    // together, or the index found here would point at the wrong group.
    QList<QDate> days;
    for (const Booking &b : picked) {
        const QDate day = clubClock(b.start).date();
        qsizetype at = days.indexOf(day);
        if (at < 0) {
            days << day;
            groups << BookingGroup{bookingDayText(b.start, nowUtc), {}};
            at = days.size() - 1;
        }
        groups[at].bookings << b;
    }
    // The count can be added only now, when each group has received its last booking.
    for (BookingGroup &g : groups)
        g.heading += QStringLiteral(" · броней: ") + QString::number(g.bookings.size());
    return groups;
}

BookingCounts bookingCounts(const BookingList &list, const QDateTime &nowUtc)
{
    BookingCounts c;
    const QDate today = clubClock(nowUtc).date();
    for (const Booking &b : list.bookings) {
        if (b.status != BookingStatus::booked)
            continue;
        ++c.waiting;
        // Today's figures go by the club date alone, so a booking that is already late still
        // counts. A PC held by two bookings today adds two to todayPcs.
        if (b.start.isValid() && clubClock(b.start).date() == today) {
            ++c.today;
            c.todayPcs += int(b.pcs.size());
        }
        // Being soon does not depend on the date: at 23:50 a booking for 00:10 is listed here
        // although it is not among today's.
        if (bookingSoon(b, nowUtc))
            c.soon << b;
        if (bookingLate(b, nowUtc))
            ++c.late;
    }
    return c;
}

BookingMapWindow bookingMapWindow(const BookingList &list, const QDateTime &nowUtc)
{
    BookingMapWindow w;
    // The window is open at both ends: a booking already running is included until its end, while
    // one starting exactly 12 hours from now is not.
    const QDateTime horizon = nowUtc.addSecs(12 * 3600);
    for (const Booking &b : list.bookings) {
        if (b.status != BookingStatus::booked || !(b.start < horizon) || !(b.end > nowUtc))
            continue;
        for (int pc : b.pcs) {
            // A PC with several bookings in the window is stored once, and inserting its label
            // again replaces the earlier one, so the order of the list decides which label
            // remains.
            w.booked.insert(pc);
            w.labels.insert(pc, clubHhmm(b.start) + QStringLiteral(" · ") + b.guest);
        }
    }
    return w;
}

// ---- The booking form

QDateTime defaultBookingStart(const QDateTime &nowUtc)
{
    // The result is a wall clock carried in a UTC-labelled value, not an instant. Its date and
    // time go straight into the draft, and bookingStart later converts them with fromClub.
    const QDateTime club = clubNow(nowUtc);
    const QDateTime midnight(club.date(), QTime(0, 0), Qt::UTC);
    const qint64 secs = midnight.secsTo(club);
    const qint64 half = 30 * 60;
    // A clock already on a half hour stays; milliseconds count as past it.
    const bool onHalf = secs % half == 0 && club.time().msec() == 0;
    // Rounds up to a half hour counted from club midnight. At 14:10 secs is 51000, which holds 28
    // whole halves, so up is 29 × 1800 = 52200, or 14:30, and the added hour gives 15:30. At 23:40
    // the result is 01:00 on the next day, which is why callers must take the date from it too.
    const qint64 up = onHalf ? secs : (secs / half + 1) * half;
    return midnight.addSecs(up + 3600);
}

BookingDraft newBookingDraft(const QSet<int> &pcs, const QDateTime &nowUtc)
{
    BookingDraft d;
    d.clientId = newClientId();
    const QDateTime start = defaultBookingStart(nowUtc);
    d.day = start.date();
    d.time = start.time();
    d.pcs = pcs;
    return d;
}

BookingDraft editBookingDraft(const Booking &b, const QSet<int> &pcs)
{
    BookingDraft d;
    d.editId = b.id;
    // A fresh key for every opened form: a second change is not the first one.
    d.clientId = newClientId();
    const QDateTime start = clubClock(b.start);
    d.day = start.date();
    // Seconds are cut off because fromClub drops them as well; the draft then holds exactly the
    // time that will be sent.
    d.time = QTime(start.time().hour(), start.time().minute());
    d.hours = b.unlim ? kUnlimHours : QString::number(b.hours);
    for (int pc : b.pcs)
        d.pcs.insert(pc);
    // PCs passed in by the opener are added to those the booking already holds; none of the
    // booking's own are removed.
    d.pcs.unite(pcs);
    d.guest = b.guest;
    d.phone = b.phone.isEmpty() ? QStringLiteral("+7 ") : b.phone;
    d.comment = b.comment;
    // Without a prepayment the draft keeps its defaults, no payment and an empty sum.
    if (b.prepay) {
        d.method = b.prepayMethod.isEmpty() ? PrepayMethod::none : b.prepayMethod;
        d.amount = QString::number(*b.prepay);
    }
    return d;
}

// An unlimited booking needs a length for the overlap test and the request, so it counts as 12
// hours. Other values are parsed as text, and text that is not a number gives 0.
int bookingHours(const BookingDraft &d) { return d.hours == kUnlimHours ? 12 : d.hours.toInt(); }

QDateTime bookingStart(const BookingDraft &d) { return fromClub(QDateTime(d.day, d.time, Qt::UTC)); }

QSet<int> busyPcs(const BookingList &list, const BookingDraft &d)
{
    const QDateTime s = bookingStart(d);
    // The end is derived from the chosen hours, so an unlimited draft blocks against everything in
    // the following 12 hours.
    const QDateTime e = s.addSecs(qint64(bookingHours(d)) * 3600);
    QSet<int> out;
    for (const Booking &b : list.bookings) {
        // The booking being edited is left out, otherwise its own PCs would show as taken in its
        // own form. Bookings in any status but waiting hold nothing.
        if (b.status != BookingStatus::booked || (d.editId && b.id == *d.editId))
            continue;
        // Intervals that only touch do not overlap.
        if (!(b.start < e) || !(b.end > s))
            continue;
        for (int pc : b.pcs)
            out.insert(pc);
    }
    return out;
}

QSet<int> toggleZone(const QSet<int> &selection, const QList<int> &zonePcs, const QSet<int> &busy)
{
    // Only free PCs of the zone are ever added or removed; a busy one already in the selection
    // stays there. With zone 1–4 and PC 2 busy, a selection of {1} grows to {1, 3, 4}, and the
    // next click takes those three out.
    QSet<int> free;
    for (int pc : zonePcs)
        if (!busy.contains(pc))
            free.insert(pc);
    if (free.isEmpty())
        return selection;
    QSet<int> out = selection;
    if (selection.contains(free))
        out.subtract(free);
    else
        out.unite(free);
    return out;
}

namespace {
// The sum that counts for both the check and the body. Text that does not parse as money becomes
// 0, so bookingCheck refuses it when a method is chosen.
qint64 prepayAmount(const BookingDraft &d)
{
    if (d.method == PrepayMethod::none)
        return 0;
    return parseMoney(d.amount).value_or(0);
}
} // namespace

std::optional<Refusal> bookingCheck(const BookingDraft &d, const QDateTime &nowUtc)
{
    if (d.guest.trimmed().isEmpty())
        return Refusal(QStringLiteral("Впишите имя гостя"), QStringLiteral("guest"));
    // Exactly 15 minutes in the past is still accepted. The rule is skipped for a change, since a
    // booking already under way must stay editable.
    if (!d.editId && bookingStart(d).secsTo(nowUtc) > 900)
        return Refusal(QStringLiteral("Это время уже прошло"), QStringLiteral("time"));
    if (d.pcs.isEmpty())
        return Refusal(QStringLiteral("Выберите хотя бы один ПК"), QStringLiteral("pcs"));
    if (d.method != PrepayMethod::none && prepayAmount(d) < 1)
        return Refusal(QStringLiteral("Впишите сумму предоплаты или выберите «Без оплаты»"), QStringLiteral("amount"));
    return std::nullopt;
}

QJsonObject bookingBody(const BookingDraft &d)
{
    // A QSet has no fixed order, so the numbers are sorted to make the same draft give the same
    // body.
    QList<int> pcs(d.pcs.begin(), d.pcs.end());
    std::sort(pcs.begin(), pcs.end());
    QJsonArray pcsJson;
    for (int pc : pcs)
        pcsJson << pc;
    QJsonObject body{{QStringLiteral("clientId"), d.clientId},
                     {QStringLiteral("guest"), d.guest.trimmed()},
                     {QStringLiteral("phone"), d.phone.trimmed()},
                     {QStringLiteral("start"), bookingStart(d).toUTC().toString(Qt::ISODateWithMs)},
                     {QStringLiteral("hours"), bookingHours(d)},
                     {QStringLiteral("unlim"), d.hours == kUnlimHours},
                     {QStringLiteral("pcs"), pcsJson},
                     {QStringLiteral("comment"), d.comment.trimmed()}};
    const qint64 amount = prepayAmount(d);
    // Three outcomes: a positive sum is sent with its method, a change without one sends an
    // explicit zero, and a new booking without one leaves both keys out.
    if (amount > 0) {
        body.insert(QStringLiteral("prepay"), amount);
        body.insert(QStringLiteral("prepayMethod"), d.method);
    } else if (d.editId) {
        // A change to «Без оплаты» clears the prepayment the booking had.
        body.insert(QStringLiteral("prepay"), 0);
        body.insert(QStringLiteral("prepayMethod"), PrepayMethod::none);
    }
    return body;
}

// The draft is taken by value because the coroutine uses it after suspending, when a caller's
// reference might be gone. The same holds for the other writes below.
QCoro::Task<QString> postBooking(BookingDraft d)
{
    const QJsonObject body = bookingBody(d);
    const QString path = d.editId ? QStringLiteral("/api/bookings/") + pathSeg(*d.editId) : QStringLiteral("/api/bookings");
    if (d.editId)
        co_await apiProvider().patch(path, body);
    else
        co_await apiProvider().post(path, body);
    // Reached only once the request has succeeded; an exception from the awaited call leaves the
    // coroutine before the re-read and the toast.
    bookingsProvider().invalidate();
    if (d.editId)
        co_return QStringLiteral("Бронь изменена");
    QList<int> pcs(d.pcs.begin(), d.pcs.end());
    co_return QStringLiteral("Забронировано: ") + pcsText(pcs) + QStringLiteral(" на ") + p2(d.day.day()) + QLatin1Char('.')
        + p2(d.day.month()) + QLatin1Char(' ') + QLocale::system().toString(d.time, QLocale::ShortFormat);
}

QCoro::Task<QString> postBookingStatus(Booking b, QString status)
{
    const QJsonObject body{{QStringLiteral("status"), status}};
    const QString path = QStringLiteral("/api/bookings/") + pathSeg(b.id) + QStringLiteral("/status");
    co_await apiProvider().post(path, body);
    bookingsProvider().invalidate();
    co_return b.guest + QStringLiteral(": ") + bookingStatusLabel(status).toLower();
}

QCoro::Task<> postBookingCancel(QString id)
{
    const QJsonObject body{{QStringLiteral("status"), BookingStatus::cancelled}};
    const QString path = QStringLiteral("/api/bookings/") + pathSeg(id) + QStringLiteral("/status");
    co_await apiProvider().post(path, body);
    bookingsProvider().invalidate();
}

// Changes nothing in the list shown here, so unlike the other writes it does not invalidate the
// provider.
QCoro::Task<> postBookingRemind(QString id)
{
    const QJsonObject body;
    const QString path = QStringLiteral("/api/bookings/") + pathSeg(id) + QStringLiteral("/remind");
    co_await apiProvider().post(path, body);
}

QString bookingReminder(const Booking &b, const QString &clubName)
{
    // Date and time are both in club time, so the guest reads the club's clock whatever zone the
    // desk computer is set to.
    const QDateTime start = clubClock(b.start);
    return QStringLiteral("Здравствуйте, ") + b.guest + QStringLiteral("! Напоминаем о брони в клубе ") + clubName
           + QStringLiteral(": ") + p2(start.date().day()) + QLatin1Char('.') + p2(start.date().month())
           + QStringLiteral(" в ") + clubHhmm(b.start) + QStringLiteral(", ") + pcsText(b.pcs) + QStringLiteral(", ")
           + (b.unlim ? QStringLiteral("безлимит") : QString::number(b.hours) + QStringLiteral(" ч"))
           + QStringLiteral(". Ждём вас!");
}
