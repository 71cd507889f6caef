// Screenshots of the owner's money pages against the demo club, wide and
// narrow: the «1С» month and a day's sheet, and «Залы» while Langame loads,
// with its figures, a hall's sheet and the planner.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/data/acc.h"
#include "core/data/zones.h"
#include "screens/acc/acc_dist.h"
#include "screens/acc/acc_screen.h"
#include "screens/zones/hall_planner.h"
#include "screens/zones/hall_sheet.h"
#include "screens/zones/zones_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"

// Each slot keeps one screen alive and shoots it in stages: first the page itself, then the sheets
// opened over it. The sheets are built from a copy of the data the screen has loaded, so the waits
// for that data must come first. Tall sizes such as 1280 by 2600 get more of a long page into one
// image, while the planner is scrolled into view at ordinary sizes.
class TestShotsBooks : public QObject {
    Q_OBJECT
private:
    static void scrollTo(KitPage *page, QWidget *target)
    {
        // Pending layout has to be done before scrolling, or the position would be worked out from
        // the old size. The second round lets the scroll take effect before the shot.
        QCoreApplication::processEvents();
        page->list()->ensureWidgetVisible(target, 0, 0);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void acc()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        AccScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<AccBody *>() != nullptr && screen.filled(); }));
        TL_SHOTS(&screen, "acc-month");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "acc-month-full", {1280, 2600})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "acc-month-narrow-full", {400, 5200})) > 0.002);
        const AccMonth month = *accProvider(screen.period()).value();
        std::optional<AccDay> done, waiting, running;
        // Picks one day of each kind, and a later day replaces an earlier one, so the last match
        // is used. A day counts as running only if it is neither done nor waiting and is also
        // incomplete.
        for (const AccDay &d : month.days) {
            if (d.status == Acc::done)
                done = d;
            else if (d.status == Acc::waiting)
                waiting = d;
            else if (!d.complete)
                running = d;
        }
        // A done day is required. The other two kinds are shot only if the month has them.
        QVERIFY(done);
        // The sheet is passed as a function that makes it, so a new one can be built whenever a
        // shot needs it.
        QVERIFY(Shots::sheetShots(&screen, [&] { return new AccDaySheet(*done, screen.period(), &screen); },
                                  QStringLiteral("acc-day")));
        if (waiting)
            QVERIFY(Shots::sheetShots(&screen, [&] { return new AccDaySheet(*waiting, screen.period(), &screen); },
                                      QStringLiteral("acc-day-waiting")));
        if (running)
            QVERIFY(Shots::sheetShots(&screen, [&] { return new AccDaySheet(*running, screen.period(), &screen); },
                                      QStringLiteral("acc-day-running")));
    }

    void zones()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ZonesScreen screen;
        screen.show();
        // The loading state is brief, so it has to be caught and shot before the wait for ready().
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("znLoading")) != nullptr; }));
        TL_SHOTS(&screen, "zones-loading");
        QVERIFY(waitUntil([&] { return screen.ready(); }));
        TL_SHOTS(&screen, "zones-figures");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "zones-full", {1280, 3000})) > 0.002);
        // Back to the ordinary size after the tall shot, so that scrolling to the planner works on
        // the layout about to be shot.
        screen.resize(Shots::wide);
        scrollTo(&screen, screen.planner());
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "zones-planner-wide", Shots::wide)) > 0.002);
        // The planner is filled in after the wide shot, so the wide image shows it untouched and
        // the narrow ones show it with a hall added and an investment of 2 000 000.
        screen.planner()->add(QStringLiteral("empty"));
        screen.planner()->setInvestment(QStringLiteral("2 000 000"));
        screen.resize(Shots::narrow);
        scrollTo(&screen, screen.planner());
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "zones-planner-narrow", Shots::narrow)) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "zones-planner-narrow-full", {400, 6000})) > 0.002);
        const ZonesPayload payload = *screen.last();
        // With two halls or more, first() and last() below are different entries.
        QVERIFY(payload.zones.size() >= 2);
        QVERIFY(Shots::sheetShots(&screen, [&] { return new HallSheet(payload.zones.first(), screen.month()); },
                                  QStringLiteral("zone-sheet")));
        QVERIFY(Shots::sheetShots(&screen,
                                  [&] {
                                      auto *s = new HallSheet(payload.zones.first(), screen.month());
                                      // The tab is chosen while the sheet is being made, so every
                                      // sheet built here already shows the orders.
                                      s->selectTab(QStringLiteral("orders"));
                                      return s;
                                  },
                                  QStringLiteral("zone-sheet-orders")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new HallSheet(payload.zones.last(), screen.month()); },
                                  QStringLiteral("zone-sheet-none")));
    }
};

QTEST_MAIN(TestShotsBooks)
#include "tst_shots_books.moc"
