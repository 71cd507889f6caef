// PC bookings at the desk: which PCs are busy for a chosen time, the form's
// default start, its rules and bodies (a retry keeps its clientId, a change
// gets a fresh one, «Без оплаты» clears a prepayment), soon and late at their
// edges, the search, the reminder's text, the card's buttons and its cancel
// sheet, the form opened from the page's map, and in the demo a booking
// made on the map, changed, reminded and marked came.

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include "core/data/booking_desk.h"
#include "core/formats.h"
#include "core/platform.h"
#include "core/session.h"
#include "screens/bookings/booking_card.h"
#include "screens/bookings/booking_form.h"
#include "screens/bookings/bookings_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/fake_outside.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/club_map.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// 14:10 at the club (UTC + 5).
const QDateTime kNow = QDateTime(QDate(2026, 3, 7), QTime(9, 10), Qt::UTC);

// An instant from a club wall-clock time of kNow's day.
QDateTime club(int h, int m = 0, int dayOffset = 0)
{
    // The UTC tag here only labels a wall-clock value; fromClub turns it into the real instant, so
    // club(18) is 13:00 UTC. The day offset goes on before that step, which makes club(19, 0, 1)
    // seven in the evening of 8 March.
    return fromClub(QDateTime(QDate(2026, 3, 7).addDays(dayOffset), QTime(h, m), Qt::UTC));
}

// Builds a booking in the back end's JSON shape. The end is computed from start and hours so the
// two can't disagree, and unlim stays false; a test that needs a prepayment, a closer or an
// unlimited booking adds it afterwards.
QJsonObject booking(const QString &id, const QString &status, const QDateTime &start, int hours, const QJsonArray &pcs,
                    const QString &guest = "Арман", const QString &phone = "+7 701 234 56 78")
{
    return {{"id", id},
            {"status", status},
            {"start", start.toString(Qt::ISODateWithMs)},
            {"end", start.addSecs(hours * 3600).toString(Qt::ISODateWithMs)},
            {"unlim", false},
            {"hours", hours},
            {"pcs", pcs},
            {"guest", guest},
            {"phone", phone},
            {"by", "Алия"}};
}

// Going through fromJson instead of filling Booking by hand means these tests also rely on the
// parsing of statuses, times and PCs.
BookingList listOf(const QJsonArray &items) { return BookingList::fromJson(QJsonObject{{"bookings", items}}); }

// The draft keeps the club's wall clock, not an instant, so callers pass a value that is already
// converted. Inside, the parameter hides the club() helper. Guest, PCs, method and clientId keep
// their defaults until a test sets them.
BookingDraft draftAt(const QDateTime &club, const QString &hours)
{
    BookingDraft d;
    d.day = club.date();
    d.time = club.time();
    d.hours = hours;
    return d;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestBookings : public QObject {
    Q_OBJECT

    FakeOutside _out;

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }
    // Runs before each test and again before each row of a table, unlike initTestCase, which runs
    // once.
    void init()
    {
        // Clears the clipboard text, the opened links and the opens flag. Without it, the opens =
        // false set in cardButtonsAndCancel would reach later tests, and their link counts would
        // start above zero.
        _out = {};
        _out.install();
    }

    // A waiting booking of PC 5 from 18:00 to 21:00.
    void busy_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("busy");
        // The end of a booking is exclusive: 15:00 plus 3 hours is 18:00, the very minute PC 5 is
        // taken, and that is no clash.
        QTest::newRow("15 + 3 ends as it starts") << 15 << "3" << false;
        QTest::newRow("15 + 4 overlaps") << 15 << "4" << true;
        QTest::newRow("from 21 starts as it ends") << 21 << "3" << false;
        // Unlimited is measured as 12 hours, so 10:00 runs to 22:00 and covers the whole of
        // 18:00–21:00.
        QTest::newRow("unlimited from 10 is 12 hours") << 10 << "unlim" << true;
        QTest::newRow("6 + 12 ends as it starts") << 6 << "12" << false;
        QTest::newRow("7 + 12 overlaps") << 7 << "12" << true;
    }
    void busy()
    {
        QFETCH(int, hour);
        QFETCH(QString, hours);
        QFETCH(bool, busy);
        // b2 and b3 span 15:00–21:00, so in the 15:00 rows they overlap the draft by time. Only
        // their closed status keeps PCs 6 and 7 free there.
        const BookingList list = listOf({booking("b1", "BOOKED", club(18), 3, {5}),
                                         booking("b2", "CAME", club(15), 6, {6}), booking("b3", "CANCELLED", club(15), 6, {7})});
        // club() gives an instant and clubClock turns it back into the wall clock that the draft
        // stores.
        BookingDraft d = draftAt(clubClock(club(hour)), hours);
        QCOMPARE(busyPcs(list, d).contains(5), busy);
        // Closed bookings never hold a PC; a booking never holds its own.
        QVERIFY(!busyPcs(list, d).contains(6) && !busyPcs(list, d).contains(7));
        // With b1 as the booking being changed, its own PC 5 must be free again, or a change could
        // never keep its PC.
        d.editId = "b1";
        QVERIFY(busyPcs(list, d).isEmpty());
    }

    // The expected starts fit one hour ahead, rounded up to the next half hour: 14:10 gives 15:10
    // and then 15:30, while 14:00 gives 15:00 with nothing to round.
    void defaultStart_data()
    {
        QTest::addColumn<QTime>("clock");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("14:10 → 15:30") << QTime(14, 10) << QDateTime(QDate(2026, 3, 7), QTime(15, 30), Qt::UTC);
        QTest::newRow("14:00 → 15:00") << QTime(14, 0) << QDateTime(QDate(2026, 3, 7), QTime(15, 0), Qt::UTC);
        // A single second past the half-hour mark is enough to move to the next one, so seconds
        // must not be dropped before rounding.
        QTest::newRow("14:00:01 → 15:30") << QTime(14, 0, 1) << QDateTime(QDate(2026, 3, 7), QTime(15, 30), Qt::UTC);
        QTest::newRow("23:40 → 01:00 next day") << QTime(23, 40) << QDateTime(QDate(2026, 3, 8), QTime(1, 0), Qt::UTC);
    }
    void defaultStart()
    {
        QFETCH(QTime, clock);
        QFETCH(QDateTime, start);
        // The added seconds matter only to the 14:00:01 row, as the others add zero. That row
        // needs no more than an instant just after 14:00.
        const QDateTime now = fromClub(QDateTime(QDate(2026, 3, 7), clock, Qt::UTC)).addSecs(clock.second());
        QCOMPARE(defaultBookingStart(now), start);
        const BookingDraft d = newBookingDraft({3}, now);
        // Day and time are joined before comparing, so the 23:40 row also proves that the day
        // moves on to 8 March.
        QCOMPARE(QDateTime(d.day, d.time, Qt::UTC), start);
        QCOMPARE(d.hours, QStringLiteral("3"));
        QCOMPARE(d.clientId.size(), 16);
    }

    // A negative minutesAgo is a start in the future, so -60 means in an hour. An empty refusal
    // means the draft must pass.
    void rules_data()
    {
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        // Two spaces count as no name, so the guest is trimmed before the check.
        QTest::newRow("no name") << -60 << false << "  " << "NONE" << "" << "Впишите имя гостя";
        QTest::newRow("10 minutes ago is fine") << 10 << false << "Арман" << "NONE" << "" << "";
        QTest::newRow("16 minutes ago is past") << 16 << false << "Арман" << "NONE" << "" << "Это время уже прошло";
        // The limit on past starts holds for new bookings only; a change may keep a start that has
        // already gone by.
        QTest::newRow("a change an hour ago is fine") << 60 << true << "Арман" << "NONE" << "" << "";
        QTest::newRow("Kaspi without a sum") << -60 << false << "Арман" << "BANK" << "" << "Впишите сумму предоплаты или выберите «Без оплаты»";
        QTest::newRow("Kaspi with 0") << -60 << false << "Арман" << "BANK" << "0" << "Впишите сумму предоплаты или выберите «Без оплаты»";
        // The sum is typed with a space between thousands and must still be read as a number.
        QTest::newRow("Kaspi with a sum") << -60 << false << "Арман" << "BANK" << "2 000" << "";
    }
    void rules()
    {
        QFETCH(int, minutesAgo);
        QFETCH(bool, change);
        QFETCH(QString, guest);
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        BookingDraft d = draftAt(clubClock(now.addSecs(-60 * minutesAgo)), "3");
        // Drops the seconds, which can put the start up to a minute further back. The 10-minute
        // row is then still less than 11 minutes in the past.
        d.time = QTime(d.time.hour(), d.time.minute());
        d.guest = guest;
        d.pcs = {4};
        d.method = method;
        d.amount = amount;
        if (change)
            d.editId = "b1";
        // The refused row gets another 59 seconds on its clock, so its start lies between 16:59
        // and 17:59 back and the result doesn't hang on the second at which the test runs.
        const auto r = bookingCheck(d, now.addSecs(minutesAgo == 16 ? 59 : 0));
        QCOMPARE(r ? r->text : QString(), refusal);
        d.pcs.clear();
        // Asked only of rows that passed before: with the PCs gone, nothing else is wrong, so this
        // message must be the one returned. A row with another mistake could report that one
        // first.
        if (refusal.isEmpty())
            QCOMPARE(bookingCheck(d, now)->text, QStringLiteral("Выберите хотя бы один ПК"));
    }

    void bodies()
    {
        BookingDraft d = draftAt(QDateTime(QDate(2026, 3, 7), QTime(18, 0), Qt::UTC), kUnlimHours);
        d.clientId = "abc";
        d.guest = "  Арман ";
        d.phone = "+7 ";
        d.pcs = {12, 3, 4};
        d.comment = " др ";
        QJsonObject body = bookingBody(d);
        // The body carries a UTC instant, not the club's clock: 18:00 at UTC + 5 is 13:00Z.
        QCOMPARE(body.value("start").toString(), QStringLiteral("2026-03-07T13:00:00.000Z"));
        // Unlimited is sent as two fields, a length of 12 hours and the flag, since the hours
        // alone would look like an ordinary 12-hour booking.
        QCOMPARE(body.value("hours").toInt(), 12);
        QCOMPARE(body.value("unlim").toBool(), true);
        // The draft holds PCs as a set with no order of its own; the body lists them in ascending
        // order.
        QCOMPARE(body.value("pcs").toArray(), (QJsonArray{3, 4, 12}));
        QCOMPARE(body.value("guest").toString(), QStringLiteral("Арман"));
        QCOMPARE(body.value("phone").toString(), QStringLiteral("+7"));
        QCOMPARE(body.value("comment").toString(), QStringLiteral("др"));
        QCOMPARE(body.value("clientId").toString(), QStringLiteral("abc"));
        // «Без оплаты» on a new booking sends no prepayment.
        QVERIFY(!body.contains("prepay") && !body.contains("prepayMethod"));
        d.method = "CASH";
        d.amount = "1 500";
        body = bookingBody(d);
        // The typed text "1 500" becomes the number 1500, with the space removed.
        QCOMPARE(body.value("prepay").toInteger(), 1500);
        QCOMPARE(body.value("prepayMethod").toString(), QStringLiteral("CASH"));
        // A change to «Без оплаты» clears the old prepayment.
        d.editId = "b1";
        d.method = "NONE";
        // The draft still holds the amount "1 500", so the method decides. A change sends 0 and
        // NONE outright where a new booking leaves both fields out.
        body = bookingBody(d);
        QCOMPARE(body.value("prepay").toInteger(), 0);
        QCOMPARE(body.value("prepayMethod").toString(), QStringLiteral("NONE"));
        // Every opened change gets a key of its own.
        const Booking b = listOf({booking("b1", "BOOKED", club(18), 3, {5})}).bookings.first();
        // Two drafts opened from the same booking must differ in key, so that a second change
        // isn't taken for a repeat of the first.
        QVERIFY(editBookingDraft(b, {}).clientId != editBookingDraft(b, {}).clientId);
        QVERIFY(!editBookingDraft(b, {}).clientId.startsWith("edit-"));
    }

    // The edges fit a count in whole minutes with the seconds dropped: 30:59 ahead counts as 30
    // and is soon, 15:59 after counts as 15 and is neither, and 16:00 after is late.
    void soonLate_data()
    {
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<bool>("soon");
        QTest::addColumn<bool>("late");
        QTest::newRow("in 30:59") << 30 * 60 + 59 << true << false;
        QTest::newRow("in 31:00") << 31 * 60 << false << false;
        QTest::newRow("15:59 after") << -(15 * 60 + 59) << false << false;
        QTest::newRow("16:00 after") << -16 * 60 << false << true;
        // Soon goes on past the start itself, so a guest who is under 15 minutes behind isn't
        // marked late yet.
        QTest::newRow("14:59 after") << -(14 * 60 + 59) << true << false;
    }
    void soonLate()
    {
        QFETCH(int, secondsAhead);
        QFETCH(bool, soon);
        QFETCH(bool, late);
        Booking b = listOf({booking("b1", "BOOKED", kNow.addSecs(secondsAhead), 3, {5})}).bookings.first();
        QCOMPARE(bookingSoon(b, kNow), soon);
        QCOMPARE(bookingLate(b, kNow), late);
        // Only a waiting booking can be soon or late; once the guest came, the time no longer
        // matters.
        b.status = BookingStatus::came;
        QVERIFY(!bookingSoon(b, kNow) && !bookingLate(b, kNow));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("12: PC 12 and a name with 12") << "12" << QStringList{"pc12", "name12"};
        // Three digits are enough to look into phones, while the two digits of the next row match
        // nothing, though "70" does occur in this phone.
        QTest::newRow("701: the phone too") << "701" << QStringList{"phone701"};
        QTest::newRow("70: not phones") << "70" << QStringList{};
        QTest::newRow("capitals") << "АРМАН" << QStringList{"pc12", "phone701"};
        // A query of blanks is trimmed to nothing and lets every booking through.
        QTest::newRow("empty") << " " << QStringList{"pc12", "name12", "phone701"};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        // Start, length and status are the same in all three, so only PCs, name and phone can tell
        // them apart. The first and the last share a name in different case.
        const BookingList list = listOf({booking("pc12", "BOOKED", kNow, 3, {12, 13}, "Арман", "+7 777 000 00 00"),
                                         booking("name12", "BOOKED", kNow, 3, {1}, "Команда 12", ""),
                                         booking("phone701", "BOOKED", kNow, 3, {2}, "арман", "+7 701 555 44 33")});
        QStringList got;
        for (const Booking &b : list.bookings)
            if (bookingMatches(b, query))
                got << b.id;
        QCOMPARE(got, found);
    }

    void groupsAndTexts()
    {
        const BookingList list = listOf({booking("b1", "BOOKED", club(20), 3, {5}), booking("b2", "BOOKED", club(19, 0, 1), 3, {3, 4, 5, 9}),
                                         booking("b3", "BOOKED", club(18), 3, {6}), booking("b4", "CAME", club(12), 3, {7}),
                                         booking("b5", "NOSHOW", club(12, 0, -1), 3, {8})});
        const QList<BookingGroup> next = bookingGroups(list, false, {}, kNow);
        // b4 and b5 are closed and stay out of the coming list. That leaves b3 and b1 today and b2
        // tomorrow.
        QCOMPARE(next.size(), 2);
        QCOMPARE(next[0].heading, QStringLiteral("Сегодня · 07.03.2026 · броней: 2"));
        // b3 at 18:00 comes before b1 at 20:00 although the list names b1 first, so a day is
        // sorted by start.
        QCOMPARE(next[0].bookings[0].id, QStringLiteral("b3"));
        QCOMPARE(next[1].heading, QStringLiteral("Завтра · 08.03.2026 · броней: 1"));
        // History takes the closed bookings and puts the latest day first: b4 of today, then b5 of
        // yesterday.
        const QList<BookingGroup> hist = bookingGroups(list, true, {}, kNow);
        QCOMPARE(hist[0].bookings[0].id, QStringLiteral("b4"));
        QCOMPARE(hist[1].heading, QStringLiteral("Вчера · 06.03.2026 · броней: 1"));
        // A run of neighbouring numbers folds into a range, so 3, 4, 5, 9 reads as 3–5, 9.
        QCOMPARE(pcsText(list.bookings[1].pcs), QStringLiteral("ПК 3–5, 9"));

        Booking b = list.bookings[2];
        QCOMPARE(bookingTimeText(b), QStringLiteral("18:00–21:00"));
        QCOMPARE(bookingReminder(b, "Zelmor"),
                 QStringLiteral("Здравствуйте, Арман! Напоминаем о брони в клубе Zelmor: 07.03 в 18:00, ПК 6, 3 ч. Ждём вас!"));
        // The booking still has its 21:00 end, but once it is unlimited neither text may show an
        // end or a number of hours.
        b.unlim = true;
        b.hours = 12;
        QCOMPARE(bookingTimeText(b), QStringLiteral("с 18:00 · безлимит"));
        QCOMPARE(bookingReminder(b, "Tillora Demo Club"),
                 QStringLiteral("Здравствуйте, Арман! Напоминаем о брони в клубе Tillora Demo Club: 07.03 в 18:00, ПК 6, безлимит. Ждём вас!"));

        // The map window: running now or starting within 12 hours.
        const BookingList window = listOf({booking("now", "BOOKED", kNow.addSecs(-3600), 3, {1}),
                                           booking("ended", "BOOKED", kNow.addSecs(-4 * 3600), 3, {2}),
                                           booking("far", "BOOKED", kNow.addSecs(12 * 3600), 3, {3}),
                                           booking("near", "BOOKED", kNow.addSecs(12 * 3600 - 60), 3, {4})});
        // PC 1 began an hour ago and has two hours left. PC 2 ended an hour ago. PC 3 starts in
        // exactly 12 hours and is out, while PC 4, a minute sooner, is in.
        QCOMPARE(bookingMapWindow(window, kNow).booked, (QSet<int>{1, 4}));
    }

    // A new booking retried after a refusal sends the same clientId.
    void retryKeepsClientId()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/bookings", 200, QJsonObject{{"bookings", QJsonArray{}}});
        t.backend.on("POST", "/api/bookings", 409, QJsonObject{{"message", "ПК 5 уже забронирован на это время"}});
        SheetPage page;
        auto *form = new BookingForm(BookingList{}, std::nullopt, {5});
        openSheet(&page.host, form);
        QTRY_VERIFY(page.sheet<BookingForm>());
        form->findChild<QLineEdit *>("bkGuest")->setText("Арман");
        form->submit();
        // The answer arrives through the event loop, so the test waits for it. The form must show
        // the back end's own message and stay open for another try.
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("ПК 5 уже забронирован на это время"));
        // Takes the place of the 409 for the same path, so the second submit of the same form
        // succeeds.
        t.backend.on("POST", "/api/bookings", 200, QJsonObject{{"id", "b1"}});
        form->submit();
        QTRY_VERIFY(page.noSheet());
        const auto posts = t.backend.sent("POST", "/api/bookings");
        QCOMPARE(posts.size(), 2);
        // With an equal key the back end can recognise a retry whose first answer was lost,
        // instead of booking twice.
        QCOMPARE(posts[0].json().toObject().value("clientId"), posts[1].json().toObject().value("clientId"));
        QCOMPARE(posts[0].json().toObject().value("pcs").toArray(), QJsonArray{5});
    }

    // Busy PCs leave the selection as the hours grow, and come back free.
    void formDropsBusyPcs()
    {
        TestScope t;
        t.signIn("CASHIER");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The form is given no time, so this draft works out the default start that it is expected
        // to pick.
        const BookingDraft probe = newBookingDraft({}, now);
        const QDateTime start = bookingStart(probe);
        // PC 5 is taken from four hours after that start: free for the default 3 hours, busy for
        // 12. The spare hour also covers a default start that slips by half an hour between the
        // two readings of the clock.
        const BookingList list = listOf({booking("b1", "BOOKED", start.addSecs(4 * 3600), 3, {5})});
        BookingForm form(list, std::nullopt, {5, 6});
        QCOMPARE(form.draft().pcs, (QSet<int>{5, 6}));
        form.setHours("12");
        QCOMPARE(form.draft().pcs, QSet<int>{6});
        QVERIFY(form.busy().contains(5));
        // A tap on a busy PC does nothing, so the selection stays at 6.
        form.tapPc(5);
        QCOMPARE(form.draft().pcs, QSet<int>{6});
        // Shorter hours free PC 5 but don't select it again; the cashier has to tap it.
        form.setHours("3");
        QVERIFY(!form.busy().contains(5));
        QCOMPARE(form.draft().pcs, QSet<int>{6});
        form.tapZone("arena");
        QVERIFY(form.draft().pcs.contains(4) && form.draft().pcs.contains(13));
        // The second tap on a fully selected zone clears it, and PC 6, chosen before the zone,
        // goes with it.
        form.tapZone("arena");
        QCOMPARE(form.draft().pcs, QSet<int>{});
        form.setMethod("BANK");
        // The form is never shown, so isVisible() would be false for every child. isVisibleTo asks
        // whether the field would be seen if the form were.
        QVERIFY(form.findChild<QLineEdit *>("bkPrepay")->isVisibleTo(&form));
        form.setMethod("NONE");
        QVERIFY(!form.findChild<QLineEdit *>("bkPrepay")->isVisibleTo(&form));
    }

    // «Пришёл» and «Не пришёл», pressed twice in one turn of the event loop
    // or one after the other, send one status.
    void statusOncePerDoublePress_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Пришёл twice") << "bkCame_b/1" << "bkCame_b/1";
        QTest::newRow("Не пришёл twice") << "bkNoshow_b/1" << "bkNoshow_b/1";
        QTest::newRow("Пришёл, then Не пришёл") << "bkCame_b/1" << "bkNoshow_b/1";
    }
    void statusOncePerDoublePress()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/bookings", 200, QJsonObject{{"bookings", QJsonArray{}}});
        // The id holds a slash, which must be sent as %2F; left as it is, it would split the path
        // into one more segment.
        t.backend.on("POST", "/api/bookings/b%2F1/status", 200, QJsonObject{});
        const BookingList list = listOf({booking("b/1", "BOOKED", club(18), 3, {3}, "Арман", "8 (707) 555-66-77")});
        SheetPage page;
        auto *card = new BookingCard(list.bookings[0], false, false, list, &page.host);
        card->show();
        // click() runs its handlers before it returns, and no event loop turns between the two
        // presses. The first press must therefore block the second before any answer has arrived.
        card->findChild<QAbstractButton *>(first)->click();
        card->findChild<QAbstractButton *>(second)->click();
        // The toast shows that the press was dealt with to its end, so the count below is taken
        // after the request went out.
        QTRY_VERIFY(!toastText(&page.host).isEmpty());
        QCOMPARE(t.backend.count("POST", "/api/bookings/b%2F1/status"), 1);
    }

    void cardButtonsAndCancel()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/bookings", 200, QJsonObject{{"bookings", QJsonArray{}}});
        t.backend.on("POST", "/api/bookings/b%2F1/status", 200, QJsonObject{});
        QJsonObject withPrepay = booking("b/1", "BOOKED", club(18), 3, {3, 4, 5, 9}, "Арман", "8 (707) 555-66-77");
        // A booking read from the back end has its prepayment as a nested object, while the body
        // that is sent uses the flat prepay and prepayMethod.
        withPrepay.insert("prepay", QJsonObject{{"amount", 3000}, {"method", "CASH"}});
        const BookingList list = listOf({withPrepay, booking("b2", "CANCELLED", club(18), 3, {1}, "Ислам", "123")});
        QJsonObject closed = booking("b3", "CANCELLED", club(18), 3, {1});
        closed.insert("closedBy", "Мария");
        SheetPage page;
        auto *card = new BookingCard(list.bookings[0], false, false, list, &page.host);
        card->show();
        for (const char *key : {"bkCame_b/1", "bkNoshow_b/1", "bkEdit_b/1", "bkCancel_b/1", "bkRemind_b/1"})
            QVERIFY2(card->findChild<QWidget *>(key), key);
        BookingCard noPhone(list.bookings[1], false, false, list);
        QVERIFY(!noPhone.findChild<QWidget *>("bkCame_b2"));
        QVERIFY(!noPhone.findChild<QWidget *>("bkRemind_b2"));
        // This one has a usable phone, so it is the closed status, not the number, that leaves the
        // card without buttons.
        BookingCard closedCard(listOf({closed}).bookings[0], false, false, list);
        QVERIFY(closedCard.findChildren<QAbstractButton *>().isEmpty());
        QCOMPARE(BookingCard::badgeOf(list.bookings[0], true, false).first, QStringLiteral("Скоро"));
        QCOMPARE(BookingCard::badgeOf(list.bookings[0], false, true).first, QStringLiteral("Опаздывает"));

        // The reminder: clipboard, the chat link, the back end told.
        t.backend.on("POST", "/api/bookings/b%2F1/remind", 500, QJsonObject{{"message", "сбой"}});
        // The back end answers this post with 500, yet the toast expected below is the ordinary
        // one: a reminder that couldn't be recorded doesn't spoil the one being sent.
        card->findChild<QAbstractButton *>("bkRemind_b/1")->click();
        // Checked without waiting, so the text must be on the clipboard by the time the click
        // returns.
        QVERIFY(_out.clipboard.startsWith("Здравствуйте, Арман! Напоминаем о брони в клубе "));
        QCOMPARE(_out.opened.size(), 1);
        // The phone 8 (707) 555-66-77 is reduced to digits and its leading 8 becomes 7, which
        // gives 77075556677.
        QVERIFY(_out.opened[0].toString(QUrl::FullyEncoded).contains("/77075556677?text="));
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Открываю WhatsApp — текст напоминания уже вписан"));
        QTRY_COMPARE(t.backend.count("POST", "/api/bookings/b%2F1/remind"), 1);
        // Now the link fails to open, and the copied text is what the cashier has left to send.
        _out.opens = false;
        card->findChild<QAbstractButton *>("bkRemind_b/1")->click();
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("WhatsApp не открылся — текст скопирован, отправьте его гостю"));

        // Cancel: the sheet opens from the card, tells of the prepayment, posts, closes.
        card->findChild<QAbstractButton *>("bkCancel_b/1")->click();
        QTRY_VERIFY(page.sheet<BookingCancelSheet>());
        auto *sheet = page.sheet<BookingCancelSheet>();
        QVERIFY(sheet->findChild<QWidget *>("bkCancelPrepay"));
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        const auto sent = t.backend.sent("POST", "/api/bookings/b%2F1/status");
        // Exactly one post: opening the sheet sends nothing, only its submit does, and reminders
        // go to a path of their own.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].json().toObject(), (QJsonObject{{"status", "CANCELLED"}}));

        // "Пришёл" toasts the guest with the status.
        card->findChild<QAbstractButton *>("bkCame_b/1")->click();
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Арман: пришёл"));
    }

    // In the demo: a booking made on the map, changed, reminded and marked came.
    void demoWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        BookingsScreen screen;
        screen.resize(1280, 900);
        screen.show();
        QTRY_VERIFY(screen.map());
        // A past booking of PC 18 is not on the map; b1 (soon) is.
        QTRY_VERIFY(screen.map()->marks().booked.contains(24));
        QVERIFY(!screen.map()->marks().booked.contains(18));
        // A tap on the page's map opens the form with that PC already selected.
        screen.tapPc(40);
        QTRY_VERIFY(openSheetOver<BookingForm>(&screen));
        auto *form = openSheetOver<BookingForm>(&screen);
        QCOMPARE(form->draft().pcs, QSet<int>{40});
        form->findChild<QLineEdit *>("bkGuest")->setText("Тимур");
        form->findChild<QLineEdit *>("bkPhone")->setText("+7 702 111 22 33");
        form->submit();
        QTRY_VERIFY(noSheetOver(&screen));
        // Only the beginning is compared, as the rest depends on the start, which follows the real
        // clock.
        QTRY_VERIFY(toastText(&screen).startsWith("Забронировано: ПК 40 на "));
        // The lambda is called anew at each try, so it sees the list once the provider has loaded
        // the new booking.
        QTRY_VERIFY([&] {
            for (const Booking &b : bookingsProvider().value()->bookings)
                if (b.guest == "Тимур")
                    return true;
            return false;
        }());
        // A copy, because the provider's list is replaced as it reloads; the later steps need the
        // id given by the back end.
        Booking made;
        for (const Booking &b : bookingsProvider().value()->bookings)
            if (b.guest == "Тимур")
                made = b;

        screen.selectTab("next");
        QTRY_VERIFY(screen.grid() && screen.grid()->count() > 0);
        screen.setQuery("Тимур");
        QTRY_COMPARE(screen.grid()->count(), 2);
        // Cards appear some time after the filter changes, so the button is awaited before the
        // click.
        QTRY_VERIFY(screen.findChild<QAbstractButton *>("bkEdit_" + made.id));
        screen.findChild<QAbstractButton *>("bkEdit_" + made.id)->click();
        QTRY_VERIFY(openSheetOver<BookingForm>(&screen));
        form = openSheetOver<BookingForm>(&screen);
        // Adds PC 41 to the 40 already in the booking.
        form->tapPc(41);
        form->submit();
        QTRY_VERIFY(noSheetOver(&screen));
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Бронь изменена"));
        QTRY_VERIFY([&] {
            for (const Booking &b : bookingsProvider().value()->bookings)
                if (b.id == made.id)
                    return b.pcs.contains(41);
            return false;
        }());

        // Looked up again by name, as the card may have been rebuilt after the change.
        QTRY_VERIFY(screen.findChild<QAbstractButton *>("bkRemind_" + made.id));
        screen.findChild<QAbstractButton *>("bkRemind_" + made.id)->click();
        QVERIFY(_out.clipboard.contains("Tillora Demo Club"));
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Открываю WhatsApp — текст напоминания уже вписан"));

        screen.findChild<QAbstractButton *>("bkCame_" + made.id)->click();
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Тимур: пришёл"));
        // Once the guest came, the booking is closed: its button goes from this tab and its card
        // turns up in the history.
        QTRY_VERIFY(!screen.findChild<QAbstractButton *>("bkCame_" + made.id));
        screen.selectTab("hist");
        QTRY_VERIFY(screen.findChild<QWidget *>("bk_" + made.id));

        // The same PC at an overlapping time is refused by the back end, and
        // a repeated clientId gets its first answer.
        BookingDraft d = newBookingDraft({24}, QDateTime::currentDateTimeUtc());
        d.guest = "Гость";
        // PC 24 was seen booked on the map above, and the default start with its 3 hours runs into
        // that booking.
        const Answer clash = call(*demo.api, "POST", "/api/bookings", bookingBody(d));
        QCOMPARE(clash.status, 409);
        // Only the PC changes and the clientId stays, so a refused request must not use up its
        // key.
        d.pcs = {47};
        const Answer first = call(*demo.api, "POST", "/api/bookings", bookingBody(d));
        // Without the key this would clash with the booking just made on PC 47; instead it returns
        // the same id.
        const Answer again = call(*demo.api, "POST", "/api/bookings", bookingBody(d));
        QCOMPARE(first.status, 200);
        QCOMPARE(again.body.toObject().value("id"), first.body.toObject().value("id"));
    }
};

// The class with Q_OBJECT lives in this .cpp, so its generated moc code has to be included below,
// after the class is complete.
QTEST_MAIN(TestBookings)
#include "tst_bookings.moc"
