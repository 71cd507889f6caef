// Screenshots of the bar orders against the demo club, wide and narrow: the
// orders page on its tabs, the guest-orders block and the lounge dots.

#include <QHBoxLayout>
#include <QTest>

#include "core/data/orders.h"
#include "screens/orders/guest_orders_block.h"
#include "screens/orders/orders_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"
#include "widgets/lazy_grid.h"
#include "widgets/lounge_dots.h"

// Shows the orders page, then a page holding the guest-orders block and a row of lounge dots, and
// photographs both from demo data. Each test signs in through its own DemoScope, declared before
// the widgets so that they are destroyed first, and polls for loaded content before the first
// shot. A failed QVERIFY leaves the test at once, so the shots after it are not taken.
class TestShotsOrders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void orders()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        OrdersScreen screen;
        screen.show();
        // The grid pointer is tested before its count because there may be no grid yet while the
        // orders load.
        QVERIFY(waitUntil([&] { return screen.grid() && screen.grid()->count() > 0; }));
        TL_SHOTS(&screen, "orders-open");
        screen.selectTab(QStringLiteral("all"));
        TL_SHOTS(&screen, "orders-all");
        screen.selectTab(QStringLiteral("lounge"));
        // Switching tabs is not enough here: the shot waits for the widget of one known lounge
        // order.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("loungePunch_501"); }));
        TL_SHOTS(&screen, "orders-lounge");
    }

    void guestOrdersAndDots()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        KitPage page(QStringLiteral("Касса"));
        auto *block = new GuestOrdersBlock(false);
        page.addBlock(block, {.reveal = false});
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        auto *both = new LoungeDots;
        // One widget has both counts above zero, the other has a zero first count, so the picture
        // compares the two cases side by side.
        both->setCounts(3, 1);
        auto *ready = new LoungeDots;
        ready->setCounts(0, 2);
        line->addWidget(both);
        line->addWidget(ready);
        // The stretch takes the spare width, keeping the dots together at the left edge.
        line->addStretch();
        page.addBlock(row, {.reveal = false});
        page.show();
        QVERIFY(waitUntil([&] { return block->isVisible() && block->shownCards() > 0; }));
        TL_SHOTS(&page, "guest-orders");
    }
};

QTEST_MAIN(TestShotsOrders)
#include "tst_shots_orders.moc"
