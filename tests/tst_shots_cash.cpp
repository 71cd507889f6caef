// Screenshots of the cash desk against the demo club: the dashboard with and
// without an open shift, and the cash operation sheet as a dialog and as a
// bottom sheet.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/session.h"
#include "root.h"
#include "core/shift.h"
#include "screens/cash/cash_mini_cards.h"
#include "screens/cash/cash_op_sheet.h"
#include "screens/cash/cash_screen.h"
#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/hall.h"
#include "core/data/redzone.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/cards.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

// Renders the cash desk to images against a demo backend, as several employees see it. The tests
// prepare the backend, sign an employee in, show the screen, let settle() wait for the shared
// providers and then take the frames. The order matters: the state is edited before the sign-in so
// that data loaded afterwards already has it, and a frame taken too early could catch a page still
// loading. Frames taken directly through Shots::take must have an ink ratio above 0.002, so a
// blank picture fails.
class TestShotsCash : public QObject {
    Q_OBJECT
private:
    static void noShift(DemoScope &demo)
    {
        // toObject() returns a copy, so changes to st reach the backend only when it is written
        // back whole; the other keys of shiftState survive.
        QJsonObject st = demo.backend.state()["shiftState"].toObject();
        st["shift"] = QJsonValue::Null;
        demo.backend.state()["shiftState"] = st;
    }
    // The dashboard once the shift and the cards' data are in.
    static void settle(bool open)
    {
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        // Without an open shift only the shift itself is awaited; the four providers behind the
        // cards matter just for the open dashboard.
        if (open)
            QVERIFY(waitUntil([] {
                return hallProvider().hasValue() && tabsProvider().hasValue() && redzoneProvider().hasValue()
                       && barShiftProvider().hasValue();
            }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill(); // still frames
    }

    void dashboardWithoutShift()
    {
        DemoScope demo;
        noShift(demo);
        QVERIFY(demo.signIn(4));
        CashScreen screen([](const QString &) {});
        screen.show();
        settle(false);
        TL_SHOTS(&screen, "cash-no-shift");
    }

    void dashboardWithoutTheRight()
    {
        DemoScope demo;
        noShift(demo);
        QVERIFY(demo.signIn(5)); // operator
        CashScreen screen([](const QString &) {});
        screen.show();
        settle(false);
        TL_SHOTS(&screen, "cash-no-shift-operator");
    }

    void dashboardCashier()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        CashScreen screen([](const QString &) {});
        screen.show();
        settle(true);
        TL_SHOTS(&screen, "cash-open-cashier");
    }

    void dashboardOwner()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        CashScreen screen([](const QString &) {});
        screen.show();
        settle(true);
        TL_SHOTS(&screen, "cash-open-owner");
        // The whole page at once, below the fold included.
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "cash-open-owner-full", {1280, 1900})) > 0.002);
        // At 400 px wide the blocks stack higher, so this frame gets 3000 px of height against
        // 1900 for the wide one.
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "cash-open-owner-full-narrow", {400, 3000})) > 0.002);
    }

    // The dashboard as the cashier meets it: the main frame opens on it.
    void inTheFrame()
    {
        DemoScope demo;
        // There is no signIn() here: the app is built after onDevice(), and the wait below lasts
        // until its session knows who "me" is.
        demo.onDevice(4);
        TilloraApp app;
        QVERIFY(waitUntil([] { return sessionController().session().me.has_value(); }));
        settle(true);
        QVERIFY(waitUntil([&] { return app.findChild<CashScreen *>() != nullptr; }));
        TL_SHOTS(&app, "cash-in-frame");
    }

    void opSheet()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        CashScreen screen([](const QString &) {});
        screen.show();
        settle(true);
        const AllowedOp expense{"EXPENSE", "Расход", true};
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            screen.resize(size);
            // Runs the events the resize left pending, so the sheet opens over a screen already at
            // its new size.
            QCoreApplication::processEvents();
            auto *sheet = new OpSheet(expense, &screen);
            SheetHost *host = openSheet(&screen, sheet);
            // The cash operation rises from the bottom on every width.
            QCOMPARE(host->kind(), SheetHost::Kind::BottomSheet);
            // Real key events pass through the field's own input handling, as typing would. With
            // the amount filled in, the reason is what remains missing.
            QTest::keyClicks(sheet->amountField(), "3500");
            sheet->submit(); // the reason is missing: the sheet says so
            const QImage shot = Shots::take(&screen, QStringLiteral("cash-op-sheet-") + suffix, size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            // QPointer turns null when the host is destroyed, so the loop can wait for the real
            // end of this sheet before the narrow round opens another over the same screen.
            QPointer<SheetHost> gone(host);
            host->dismiss();
            QVERIFY(waitUntil([&] { return gone.isNull(); }));
        }
    }

    // The cash tile's payment history over the dashboard.
    void methodHistory()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        CashScreen screen([](const QString &) {});
        screen.resize(Shots::wide);
        screen.show();
        settle(true);
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("stat_CASH") != nullptr; }));
        QTest::mouseClick(screen.findChild<QWidget *>("stat_CASH"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !SheetHost::openOver(&screen).isEmpty(); }));
        // first() needs a non-empty list, which the wait above has established. Three amounts must
        // be there before the picture is taken, so an empty or loading sheet does not pass.
        QVERIFY(waitUntil([&] {
            return SheetHost::openOver(&screen).first()->findChildren<QLabel *>("lineAmount").size() >= 3;
        }));
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "cash-method-history-wide", Shots::wide)) > 0.002);
    }
};

QTEST_MAIN(TestShotsCash)
#include "tst_shots_cash.moc"
