// Screenshots of the bar: the recount tab with a few lines counted, the
// ticket queue as the bartender and as a cashier see it on the lounge page;
// wide and narrow, from the sample club.

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "screens/cash/bar_count_view.h"
#include "screens/bar/bar_tickets_view.h"
#include "screens/bar/ticket_sheet.h"
#include "screens/cash/shift_screen.h"
#include "screens/frame/section_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/sheet.h"

// Pictures the bar's two working views from the demo club: the recount tab with some lines
// changed, and the ticket queue for two employees. The recount is reached through the shift page
// and its tab, the queue through the lounge section, so both are drawn inside their real
// surroundings.
class TestShotsCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void countTab()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        screen.resize(Shots::wide);
        screen.show();
        // The body's view is replaced as loading ends, so the cast gives null until the real
        // ShiftPage stands there.
        QVERIFY(waitUntil([&] { return qobject_cast<ShiftPage *>(screen.body()->view()) != nullptr; }));
        qobject_cast<ShiftPage *>(screen.body()->view())->selectTab("count");
        QVERIFY(waitUntil([&] {
            auto *view = screen.findChild<BarCountView *>();
            return view && view->body()->state() == AsyncView::State::Data && screen.findChild<QWidget *>("bcSave");
        }));
        // Looks the button up by name on every press, so no pointer is kept across a click that
        // may rebuild the rows.
        auto press = [&](const char *key) { screen.findChild<QAbstractButton *>(key)->click(); };
        press("bcMinus_105");
        press("bcMinus_105");
        press("bcPlus_101");
        TL_SHOTS(&screen, "bar-count");
    }

    void tickets_data()
    {
        QTest::addColumn<qint64>("who");
        QTest::addColumn<QString>("name");
        // The cast is needed: the value's type must match the qint64 column exactly, and a plain 6
        // is an int.
        QTest::newRow("bartender") << qint64(6) << "bar-tickets-bartender";
        QTest::newRow("cashier") << qint64(4) << "bar-tickets-cashier";
    }
    void tickets()
    {
        QFETCH(qint64, who);
        QFETCH(QString, name);
        DemoScope demo;
        QVERIFY(demo.signIn(who));
        // The pointer owns the page and is declared after demo, so the page is destroyed while the
        // demo backend still exists.
        std::unique_ptr<QWidget> page(sectionScreen(sectionByKey("lounge"), "Дана", [](const QString &) {}));
        page->resize(Shots::wide);
        page->show();
        QVERIFY(waitUntil([&] { return page->findChild<BarTicketsView *>() != nullptr; }));
        TL_SHOTS(page.get(), name);
    }
};

QTEST_MAIN(TestShotsCount)
#include "tst_shots_count.moc"
