// Screenshots of the red zone's goods and treat tabs against the demo club,
// and the sheet of a treat deposit (with lines and a reason, and one where
// the guest took nothing), wide and narrow.

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "core/data/redzone.h"
#include "screens/redzone/red_goods.h"
#include "screens/redzone/red_treats.h"
#include "screens/redzone/redzone_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"

// Walks the red zone from its first tab to the goods and then to the treats, taking shots on the
// way, and ends with two deposit sheets. The tabs are switched by clicking the strip, as a user
// would, and a wait follows each click. The sheets come last and take their data from the shared
// provider through deposit.
class TestShotsRedGoods : public QObject {
    Q_OBJECT
private:
    // Looks the deposit up in the provider's current value and returns a copy, so the provider
    // must already hold data. An unknown id gives an empty deposit.
    static TreatDeposit deposit(const QString &id)
    {
        for (const TreatDeposit &t : redzoneProvider().value()->tabTreats)
            if (t.id == id)
                return t;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void goodsAndTreats()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        RedzoneScreen screen;
        screen.show();
        // A known guest's widget shows that the first tab is filled before the strip is used.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("drag_g-san")) != nullptr; }));
        auto *strip = screen.findChild<PageTabs *>(QStringLiteral("redTabs"));
        strip->tab(QStringLiteral("goods"))->click();
        // Being found is not enough, since a tab's widget can exist while hidden; the shot needs
        // it on screen.
        QVERIFY(waitUntil([&] { return screen.findChild<Goods *>() && screen.findChild<Goods *>()->isVisible(); }));
        TL_SHOTS(&screen, "redzone-goods");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "redzone-goods-full", {1280, 1400})) > 0.002);
        strip->tab(QStringLiteral("treat"))->click();
        QVERIFY(waitUntil([&] { return screen.findChild<TreatHistory *>() && screen.findChild<TreatHistory *>()->isVisible(); }));
        TL_SHOTS(&screen, "redzone-treats");
        // The factory captures nothing because deposit is static and reads the provider by itself.
        QVERIFY(Shots::sheetShots(&screen, [] { return TreatHistory::depositSheet(deposit(QStringLiteral("t-15"))); }, "redzone-treat-deposit"));
        QVERIFY(Shots::sheetShots(&screen, [] { return TreatHistory::depositSheet(deposit(QStringLiteral("t-12"))); }, "redzone-treat-nothing"));
    }
};

QTEST_MAIN(TestShotsRedGoods)
#include "tst_shots_red_goods.moc"
