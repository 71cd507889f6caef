// Screenshots of the top bar with its menus open, the badges on the sidebar,
// the phone tabs and the "Ещё" page, and the lounge page, against the demo
// club, wide and narrow.

#include <QTest>

#include "core/data/nav_counts.h"
#include "core/data/orders.h"
#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/frame_topbar.h"
#include "screens/frame/home_shell.h"
#include "screens/frame/topbar_menu.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/nav_badge.h"

class TestShotsTopbar : public QObject {
    Q_OBJECT
private:
    static HomeShell *frameOf(TilloraApp &app) { return app.findChild<HomeShell *>(); }

    static bool settled(TilloraApp &app)
    {
        return frameOf(app) && shiftProvider().hasValue() && settingsProvider().hasValue()
               && navCountsProvider().hasValue();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    // The director's frame: the badges in the sidebar, then each menu open.
    void menus()
    {
        DemoScope demo;
        demo.onDevice(1);
        TilloraApp app;
        app.resize(Shots::wide);
        app.show();
        QVERIFY(waitUntil([&] { return settled(app); }));
        QVERIFY(waitUntil([&] { return app.findChild<CountPill *>("adminSum") != nullptr; }));
        const QImage badges = Shots::take(&app, QStringLiteral("topbar-badges-wide"), Shots::wide);
        QVERIFY(Shots::inkRatio(badges) > 0.002);

        auto *bar = app.findChild<FrameTopbar *>();
        QVERIFY(bar);
        bar->toggleAdminMenu();
        QVERIFY(bar->adminMenu());
        QVERIFY(waitUntil([&] { return bar->adminMenu()->findChild<CountPill *>("navBadge_debts"); }));
        const QImage admin = Shots::take(&app, QStringLiteral("topbar-admin-menu-wide"), Shots::wide);
        QVERIFY(Shots::inkRatio(admin) > 0.002);
        QVERIFY(bar->adminMenu());

        bar->toggleAccountMenu();
        QVERIFY(bar->accountMenu() && !bar->adminMenu());
        const QImage account = Shots::take(&app, QStringLiteral("topbar-account-menu-wide"), Shots::wide);
        QVERIFY(Shots::inkRatio(account) > 0.002);
        bar->toggleAccountMenu();

        // Narrow: the phone tabs and the "Ещё" page with their counts.
        const QImage narrow = Shots::take(&app, QStringLiteral("topbar-badges-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(narrow) > 0.002);
        frameOf(app)->openMore();
        const QImage more = Shots::take(&app, QStringLiteral("topbar-more-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(more) > 0.002);
    }

    // The bartender lands on the lounge page.
    void lounge()
    {
        DemoScope demo;
        demo.onDevice(6);
        TilloraApp app;
        app.resize(Shots::wide);
        app.show();
        QVERIFY(waitUntil([&] { return frameOf(app) && ordersProvider().hasValue(); }));
        QCOMPARE(frameOf(app)->shown(), QStringLiteral("lounge"));
        TL_SHOTS(&app, "lounge");
    }
};

QTEST_MAIN(TestShotsTopbar)
#include "tst_shots_topbar.moc"
