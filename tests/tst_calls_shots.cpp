// Screenshots of «Вызовы» against the demo club, wide and narrow: the owner
// with the shortcut block at the foot, the cashier without it, and the
// tabs of today and of all calls.

#include <QTest>

#include "core/data/calls.h"
#include "screens/calls/call_shortcut.h"
#include "screens/calls/calls_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"
#include "widgets/lazy_grid.h"

class TestCallsShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
        // The owner's block writes nothing during the shots.
        CallShortcut::setDownloadsFolder(QString());
    }

    void owner()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        CallsScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.grid() && screen.grid()->count() > 0; }));
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("callLink"); }));
        TL_SHOTS(&screen, "calls-owner");
        // The block at the foot of the page, on a page of its own.
        KitPage page(QStringLiteral("Вызовы"));
        auto *block = new CallShortcutBlock;
        page.addBlock(block, {.reveal = false});
        page.show();
        QVERIFY(waitUntil([&] { return block->findChild<QWidget *>("callLink"); }));
        TL_SHOTS(&page, "calls-shortcut");
    }

    void cashier()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        CallsScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.grid() && screen.grid()->count() > 0; }));
        QVERIFY(!screen.findChild<QWidget *>("callShortcut"));
        TL_SHOTS(&screen, "calls-cashier");
        screen.selectTab(QStringLiteral("all"));
        QVERIFY(waitUntil([&] { return screen.grid()->count() == 5; }));
        TL_SHOTS(&screen, "calls-all");
    }
};

QTEST_MAIN(TestCallsShots)
#include "tst_calls_shots.moc"
