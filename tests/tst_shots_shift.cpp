// Screenshots of the shift section against the demo club as the cashier: the
// operations tab of the open shift, the close tab, and the section in the
// main frame.

#include <QTest>

#include "core/session.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "screens/cash/shift_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/tiles.h"

class TestShotsShift : public QObject {
    Q_OBJECT
private:

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill(); // still frames
    }

    void opsTab()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        screen.show();
        // Four operations, then the director's take and treat.
        QVERIFY(waitUntil([&] { return screen.findChildren<ActionTile *>().size() == 6; }));
        TL_SHOTS(&screen, "shift-ops");
    }

    void closeTabOfOperator()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(5));
        ShiftScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return qobject_cast<ShiftPage *>(screen.body()->view()) != nullptr; }));
        qobject_cast<ShiftPage *>(screen.body()->view())->selectTab("close");
        TL_SHOTS(&screen, "shift-close-operator");
    }

    void inTheFrame()
    {
        DemoScope demo;
        demo.onDevice(4);
        TilloraApp app;
        QVERIFY(waitUntil([] { return sessionController().session().me.has_value(); }));
        QVERIFY(waitUntil([&] { return app.findChild<HomeShell *>() != nullptr; }));
        app.findChild<HomeShell *>()->go("cash");
        QVERIFY(waitUntil([&] { return app.findChildren<ActionTile *>().size() >= 4; }));
        TL_SHOTS(&app, "shift-in-frame");
    }
};

QTEST_MAIN(TestShotsShift)
#include "tst_shots_shift.moc"
