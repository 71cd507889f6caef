// Screenshots of «Бронирование ПК» against the demo club, wide and narrow:
// the three tabs, the booking form new and changing a booking, and the
// cancel sheet.

#include <QTest>

#include "core/data/booking_desk.h"
#include "screens/bookings/booking_card.h"
#include "screens/bookings/booking_form.h"
#include "screens/bookings/bookings_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/club_map.h"
#include "widgets/lazy_grid.h"

// One slot walks a single screen through its tabs in order, so every shot depends on the state the
// step before it left.
class TestBookingsShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tabsAndSheets()
    {
        // Declared before the screen, so the demo club is destroyed after it.
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        BookingsScreen screen;
        screen.show();
        // The map needs its booked marks before the first shot; without this wait the picture
        // could show an empty club.
        QVERIFY(waitUntil([&] { return screen.map() && !screen.map()->marks().booked.isEmpty(); }));
        TL_SHOTS(&screen, "bookings-map");
        screen.toggleMulti();
        screen.tapPc(40);
        screen.tapPc(41);
        TL_SHOTS(&screen, "bookings-map-multi");
        // Leaves multi-selection before the tabs change.
        screen.toggleMulti();
        screen.selectTab(QStringLiteral("next"));
        QVERIFY(waitUntil([&] { return screen.grid() && screen.grid()->count() > 0; }));
        TL_SHOTS(&screen, "bookings-next");
        screen.selectTab(QStringLiteral("hist"));
        // A count above zero may still belong to the previous tab, so the wait also asks for a
        // card by name.
        QVERIFY(waitUntil([&] { return screen.grid()->count() > 0 && screen.findChild<QWidget *>("bk_b9"); }));
        TL_SHOTS(&screen, "bookings-hist");

        // A copy, which the sheet builders below capture by reference.
        const BookingList list = *bookingsProvider().value();
        Booking withPrepay;
        for (const Booking &b : list.bookings)
            if (b.id == QLatin1String("b1"))
                withPrepay = b;
        // No booking and two PCs open a new booking; the next line passes a booking and no PCs to
        // change one.
        QVERIFY(Shots::sheetShots(&screen, [&] { return new BookingForm(list, std::nullopt, {40, 41}); }, "booking-form-new"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new BookingForm(list, withPrepay, {}); }, "booking-form-change"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new BookingCancelSheet(withPrepay); }, "booking-cancel"));
    }
};

QTEST_MAIN(TestBookingsShots)
#include "tst_bookings_shots.moc"
