// The bookings of the sample club (the list itself and its GET are the
// floor's, floor_routes.cpp): a new booking and a change, each once per
// clientId and refused with 409 when a PC is taken at that time, the final
// statuses and the reminder's note. A few closed bookings join the history.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "common.h"
#include "demo_backend.h"

using namespace demo;

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Keeps bookings as one JSON array in the back end's state, which the routes copy, change and
// insert back whole. Creating and changing share fillBooking(), which checks the form, asks
// takenPc() about clashes and only then writes into the record. BOOKED is the one status that
// holds a PC and can still be edited or closed; the other statuses are final here.
// addBookingsRoutes() first appends the sample history and sets the id counter, then registers the
// routes that rely on both.
QString isoIn(int minutes) { return demo::demoNow().addSecs(60 * minutes).toString(Qt::ISODateWithMs); }

// Gives a copy, so a change reaches the state only when the caller inserts the array back under
// "bookings".
QJsonArray demoBookings(DemoBackend &b) { return b.state().value(K("bookings")).toArray(); }

QList<int> pcsOfJson(const QJsonValue &v)
{
    // A missing value or one that isn't an array gives an empty list, which fillBooking() refuses.
    QList<int> out;
    for (const QJsonValue &x : v.toArray())
        out << int(num(x));
    return out;
}

// The first PC another waiting booking holds in [start, end), or 0.
int takenPc(DemoBackend &b, const QString &self, const QList<int> &pcs, const QDateTime &start, const QDateTime &end)
{
    for (const QJsonValue &v : demoBookings(b)) {
        const QJsonObject other = v.toObject();
        // Closed bookings no longer hold their PCs. Skipping self lets a booking be changed
        // without clashing with its own stored times.
        if (other.value(K("status")).toString() != QLatin1String("BOOKED") || other.value(K("id")).toString() == self)
            continue;
        const QDateTime s = timeOf(other.value(K("start")).toString()), e = timeOf(other.value(K("end")).toString());
        // Touching ends don't clash: with 18:00 to 20:00 stored, a request for 20:00 to 22:00
        // fails e > start and is let through, while 19:00 to 21:00 goes on to the PC check.
        if (!(s < end) || !(e > start))
            continue;
        for (int pc : pcsOfJson(other.value(K("pcs"))))
            if (pcs.contains(pc))
                return pc;
    }
    return 0;
}

// Reads the form's body into the record; an error reply when it does not hold.
std::optional<Reply> fillBooking(DemoBackend &b, const Request &r, QJsonObject &bk)
{
    const QString guest = r.body.value(K("guest")).toString().trimmed();
    const QList<int> pcs = pcsOfJson(r.body.value(K("pcs")));
    const QDateTime start = timeOf(r.body.value(K("start")).toString());
    const qint64 hours = num(r.body.value(K("hours")));
    if (guest.isEmpty())
        return Reply::error(400, S("Впишите имя гостя"));
    if (pcs.isEmpty())
        return Reply::error(400, S("Выберите хотя бы один ПК"));
    for (int pc : pcs)
        if (!demoIsPc(pc))
            return Reply::error(400, S("Нет такого ПК"), K("BAD_PC"));
    // An unreadable start is caught here, before the end is derived from it and compared with
    // other bookings.
    if (!start.isValid() || hours < 1 || hours > 24)
        return Reply::error(400, S("Неверное время брони"));
    // The end always follows from start and hours; an end sent in the body isn't read. A start at
    // 22:00 with 3 hours ends at 01:00 the next day.
    const QDateTime end = start.addSecs(hours * 3600);
    // The record must already have its id, as both callers see to, since that id is what excludes
    // it from the search. A result of 0 means free and skips the refusal.
    if (const int pc = takenPc(b, bk.value(K("id")).toString(), pcs, start, end))
        return Reply::error(409, S("ПК ") + QString::number(pc) + S(" уже забронирован на это время"), K("OVERLAP"));
    QJsonArray pcsJson;
    for (int pc : pcs)
        pcsJson << pc;
    // Writing starts only after the last check, so a refused form leaves the record as it was. A
    // change needs the full form: a body without phone or comment stores them as empty.
    bk.insert(K("guest"), guest);
    bk.insert(K("phone"), r.body.value(K("phone")).toString().trimmed());
    bk.insert(K("comment"), r.body.value(K("comment")).toString().trimmed());
    // Stored in UTC, whatever offset the form's time came with.
    bk.insert(K("start"), start.toUTC().toString(Qt::ISODateWithMs));
    bk.insert(K("end"), end.toUTC().toString(Qt::ISODateWithMs));
    bk.insert(K("hours"), hours);
    bk.insert(K("unlim"), r.body.value(K("unlim")).toBool());
    bk.insert(K("pcs"), pcsJson);
    // Three cases: no prepay key keeps the recorded prepayment, a positive amount replaces it
    // together with its method, and zero or less removes it.
    if (r.body.contains(K("prepay"))) {
        const qint64 amount = num(r.body.value(K("prepay")));
        if (amount > 0)
            bk.insert(K("prepay"), QJsonObject{{K("amount"), amount}, {K("method"), r.body.value(K("prepayMethod"))}});
        else
            bk.remove(K("prepay"));
    }
    return std::nullopt;
}

qsizetype bookingIndex(const QJsonArray &list, const QString &id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].toObject().value(K("id")).toString() == id)
            return i;
    // Callers turn -1 into a 404 before they index the list.
    return -1;
}

} // namespace

void addBookingsRoutes(DemoBackend &b)
{
    QJsonArray list = demoBookings(b);
    // Times are relative to the start of the demo, so the history stays recent. Each span agrees
    // with its hours: from 26 to 23 hours ago is 3. Neither entry is BOOKED, so they never block a
    // PC.
    list << QJsonObject{{K("id"), K("b8")},          {K("status"), K("NOSHOW")},    {K("start"), isoIn(-26 * 60)},
                        {K("end"), isoIn(-23 * 60)}, {K("unlim"), false},           {K("hours"), 3},
                        {K("pcs"), QJsonArray{7, 8}}, {K("guest"), S("Нурлан")},     {K("phone"), S("+7 701 555 12 70")},
                        {K("by"), S("Мария Ким")},    {K("closedBy"), S("Алия Нурланова")}}
         << QJsonObject{{K("id"), K("b9")},
                        {K("status"), K("CANCELLED")},
                        {K("start"), isoIn(-50 * 60)},
                        {K("end"), isoIn(-38 * 60)},
                        {K("unlim"), true},
                        {K("hours"), 12},
                        {K("pcs"), QJsonArray{1}},
                        {K("guest"), S("Айгерим")},
                        {K("phone"), S("87051112233")},
                        {K("comment"), S("день рождения, 5 человек")},
                        {K("prepay"), QJsonObject{{K("amount"), 5000}, {K("method"), K("BANK")}}},
                        {K("by"), S("Алия Нурланова")},
                        {K("closedBy"), S("Мария Ким")}};
    b.state().insert(K("bookings"), list);
    // Follows the sample's last id, b9: the first booking created becomes b10.
    b.state().insert(K("nextBookingId"), 10);

    b.route("POST", K("/api/bookings"), [&b](Request &r) {
        return b.once(r, [&b, &r] {
            // Only read here and raised after fillBooking() accepts, so a refused form doesn't use
            // up a number.
            const qint64 id = num(b.state().value(K("nextBookingId")));
            QJsonObject bk{{K("id"), K("b") + QString::number(id)}, {K("status"), K("BOOKED")}, {K("by"), r.me->value(K("name"))}};
            if (const auto refused = fillBooking(b, r, bk))
                return *refused;
            b.state().insert(K("nextBookingId"), id + 1);
            QJsonArray all = demoBookings(b);
            all << bk;
            b.state().insert(K("bookings"), all);
            return Reply::ok(bk);
        });
    });

    b.route("PATCH", K("/api/bookings/:id"), [&b](Request &r) {
        return b.once(r, [&b, &r] {
            QJsonArray all = demoBookings(b);
            const qsizetype at = bookingIndex(all, r.param(0));
            if (at < 0)
                return Reply::error(404, S("Бронь не найдена"));
            QJsonObject bk = all[at].toObject();
            // A closed booking stays as history: its times and PCs can't be edited any more.
            if (bk.value(K("status")).toString() != QLatin1String("BOOKED"))
                return Reply::error(409, S("Бронь уже закрыта"));
            if (const auto refused = fillBooking(b, r, bk))
                return *refused;
            // bk is a copy of the element, so it has to go back into the array and the array into
            // the state.
            all[at] = bk;
            b.state().insert(K("bookings"), all);
            return Reply::ok(bk);
        });
    });

    b.route("POST", K("/api/bookings/:id/status"), [&b](Request &r) {
        const QString status = r.body.value(K("status")).toString();
        // BOOKED isn't in the set, so this route can't reopen a booking.
        if (!QSet<QString>{K("CAME"), K("NOSHOW"), K("CANCELLED")}.contains(status))
            return Reply::error(400, S("Неверный статус"));
        QJsonArray all = demoBookings(b);
        const qsizetype at = bookingIndex(all, r.param(0));
        if (at < 0)
            return Reply::error(404, S("Бронь не найдена"));
        QJsonObject bk = all[at].toObject();
        // The first final status stands: a second call, even with the same status, gets a 409 and
        // closedBy keeps the first name. Leaving BOOKED also frees the PCs, as takenPc() then
        // skips the record.
        if (bk.value(K("status")).toString() != QLatin1String("BOOKED"))
            return Reply::error(409, S("Бронь уже закрыта"));
        bk.insert(K("status"), status);
        bk.insert(K("closedBy"), r.me->value(K("name")));
        all[at] = bk;
        b.state().insert(K("bookings"), all);
        return Reply::ok(bk);
    });

    b.route("POST", K("/api/bookings/:id/remind"), [&b](Request &r) {
        QJsonArray all = demoBookings(b);
        const qsizetype at = bookingIndex(all, r.param(0));
        if (at < 0)
            return Reply::error(404, S("Бронь не найдена"));
        QJsonObject bk = all[at].toObject();
        // Holds just the latest reminder, as a repeated call overwrites the time. The status isn't
        // checked or changed.
        bk.insert(K("remindedAt"), DemoBackend::nowIso());
        all[at] = bk;
        b.state().insert(K("bookings"), all);
        return Reply::ok(QJsonObject{});
    });
}
