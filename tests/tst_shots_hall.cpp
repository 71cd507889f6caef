// Screenshots of the hall operator's page against the demo club, wide and
// narrow: with the floor's data and before any (a back end that never
// answers), its PC sheet opened from the map, and the breakdown, round and
// found-item forms opened from the page.

#include <QAbstractButton>
#include <QTest>

#include "core/data/hall.h"
#include "screens/hall/hall_forms.h"
#include "screens/hall/hall_screen.h"
#include "screens/pc/pc_sheets.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/club_map.h"
#include "widgets/server_photo.h"
#include "widgets/sheet.h"

namespace {

} // namespace

class TestShotsHall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void hall()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(5));
        HallScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("hallClean_7"); }));
        // A breakdown with a photo shows it in each shot, not the empty
        // square of a photo still on its way.
        const auto photoOf = [&]() -> ServerPhoto * {
            QWidget *card = screen.findChild<QWidget *>(QStringLiteral("hallIssueCard_31"));
            return card ? card->findChild<ServerPhoto *>() : nullptr;
        };
        // The breakdowns come by a read of their own, after the seats.
        QVERIFY(waitUntil([&] { return photoOf() != nullptr; }));
        for (const auto &[name, size] : {std::pair{"hall-wide", Shots::wide}, std::pair{"hall-narrow", Shots::narrow},
                                         std::pair{"hall-full", QSize(1280, 3400)}}) {
            const QImage shot = Shots::take(&screen, QString::fromLatin1(name), size);
            QVERIFY2(Shots::inkRatio(shot) > 0.002, name);
            QVERIFY2(photoOf() && photoOf()->loaded(), name);
        }
    }

    void hallNone()
    {
        TestScope t;
        t.signIn("OPERATOR");
        t.backend.never("GET", "/api/hall");
        t.backend.never("GET", "/api/tabs");
        HallScreen screen;
        screen.show();
        TL_SHOTS(&screen, "hall-none");
    }

    void sheetAndForms()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(5));
        HallScreen screen;
        screen.resize(Shots::wide);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("hallClean_7"); }));
        // The sheet opens from the map the way the operator opens it.
        QTest::mouseClick(screen.map(), Qt::LeftButton, {}, screen.map()->seatRect(7).center().toPoint());
        QVERIFY(waitUntil([&] { return !noSheetOver(&screen); }));
        QCOMPARE(screen.highlighted(), std::optional<int>(7));
        SheetHost::closeAllOver(screen.window());
        QVERIFY(waitUntil([&] { return noSheetOver(&screen) && !screen.highlighted(); }));

        const HallState hall = *hallProvider().value();
        // The sheet as the hall opens it: its floor actions and "✓ Убрал".
        PcSheet::Options floor;
        floor.found = [](int, QString) {};
        floor.issue = [](int) {};
        floor.clean = [](CleanPc) -> QCoro::Task<bool> { co_return true; };
        floor.endingMin = 10;
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PcSheet(7, hall, floor); }, QStringLiteral("hall-pc-clean")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PcSheet(12, hall, floor); }, QStringLiteral("hall-pc-guest")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new IssueForm(&screen, {}, std::nullopt); },
                                  QStringLiteral("hall-issue")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new RoundForm(&screen, hall.round.list, {}); },
                                  QStringLiteral("hall-round")));
        // The page's own buttons open the forms.
        screen.findChild<QAbstractButton *>("hallRound")->click();
        QVERIFY(waitUntil([&] { return !noSheetOver(&screen); }));
        SheetHost::closeAllOver(screen.window());
        QVERIFY(waitUntil([&] { return noSheetOver(&screen); }));
        screen.findChild<QAbstractButton *>("hallFound")->click();
        QVERIFY(waitUntil([&] { return !noSheetOver(&screen); }));
        SheetHost::closeAllOver(screen.window());
        QVERIFY(waitUntil([&] { return noSheetOver(&screen); }));
    }
};

QTEST_MAIN(TestShotsHall)
#include "tst_shots_hall.moc"
