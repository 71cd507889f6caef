// Screenshots of the club floor against the demo club, wide and narrow: the
// PC map, its manage mode and its time sales; the PC sheet of a known guest,
// a free PC's and a room's sheet; the guest's balance history; the tariffs
// and the tariff form. The PC sheet and the zone sheet are opened from the
// page the way the cashier opens them.

#include <QAbstractButton>
#include <QTest>

#include "core/data/bookings.h"
#include "core/data/hall.h"
#include "core/data/tariffs.h"
#include "core/data/time_sales.h"
#include "screens/pc/pc_guest.h"
#include "screens/pc/pc_screen.h"
#include "screens/pc/pc_sheets.h"
#include "screens/pc/tariffs_sheet.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/club_map.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"

namespace {

} // namespace

class TestShotsFloor : public QObject {
    Q_OBJECT
private:
    static bool mapReady(PcScreen &screen)
    {
        return waitUntil([&] {
            return screen.map() && screen.findChild<QWidget *>("playing_12") && bookingsProvider().hasValue();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void map()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        PcScreen screen([](const QString &) {});
        screen.show();
        QVERIFY(mapReady(screen));
        TL_SHOTS(&screen, "pc-map");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "pc-map-full", {1280, 1900})) > 0.002);
        screen.setManage(true);
        TL_SHOTS(&screen, "pc-manage");
        screen.setManage(false);
        screen.selectTab(QStringLiteral("history"));
        QVERIFY(waitUntil([] { return timeSalesProvider().hasValue(); }));
        TL_SHOTS(&screen, "pc-sales");
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        PcScreen screen([](const QString &) {});
        screen.resize(Shots::wide);
        screen.show();
        QVERIFY(mapReady(screen));
        // The sheets open from the page: a tap on a seat, a tap on a room.
        QTest::mouseClick(screen.map(), Qt::LeftButton, {}, screen.map()->seatRect(1).center().toPoint());
        QVERIFY(waitUntil([&] { return !noSheetOver(&screen); }));
        SheetHost::closeAllOver(screen.window());
        QVERIFY(waitUntil([&] { return noSheetOver(&screen); }));

        const HallState hall = *hallProvider().value();
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PcSheet(1, hall, {}); }, QStringLiteral("pc-sheet-guest")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PcSheet(12, hall, {}); }, QStringLiteral("pc-sheet-bill")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PcSheet(27, hall, {}); }, QStringLiteral("pc-sheet-off")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ZoneSheet(QStringLiteral("arena"), hall); },
                                  QStringLiteral("pc-zone")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new GuestHistorySheet(QStringLiteral("lg-1001"), QStringLiteral("Артём")); },
                                  QStringLiteral("pc-guest-history")));
    }

    void tariffs()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QWidget page;
        page.resize(Shots::wide);
        page.show();
        QVERIFY(Shots::sheetShots(&page, [] { return new TariffsSheet; }, QStringLiteral("tariffs")));
        QVERIFY(waitUntil([] { return tariffsProvider().hasValue(); }));
        const TariffsState state = *tariffsProvider().value();
        QVERIFY(state.canEdit);
        QVERIFY(Shots::sheetShots(&page, [&] { return new TariffForm(state, state.tariffs.last()); },
                                  QStringLiteral("tariff-form")));
        QVERIFY(Shots::sheetShots(&page, [&] { return new TariffForm(state, std::nullopt); },
                                  QStringLiteral("tariff-new")));
    }
};

QTEST_MAIN(TestShotsFloor)
#include "tst_shots_floor.moc"
