// Screenshots of the red zone against the demo club: the unpaid bills (a
// table when wide, cards when narrow), the paid ones, the sheet of one bill
// and of one guest's bills, and the payment form, wide and narrow.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/data/redzone.h"
#include "screens/redzone/red_actions.h"
#include "screens/redzone/red_pay_form.h"
#include "screens/redzone/redzone_screen.h"
#include "support/demo_scope.h"
#include "support/red_groups.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"

// Photographs the red zone in two passes. The first signs in as account 4 and goes through the
// open list, a search and the paid tab; the second signs in as account 1 and draws the sheets and
// forms built from guests' open bills. The passes share no state, as each makes its own DemoScope
// and screen.
class TestShotsRedzone : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tabs()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        RedzoneScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("drag_g-san")) != nullptr; }));
        TL_SHOTS(&screen, "redzone-open");
        // A taller window takes in more of the list than the usual sizes; the ratio check fails
        // the test if the picture is almost blank.
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "redzone-open-full", {1280, 1500})) > 0.002);
        // The search gets a lower-case piece of a name, not the whole of it.
        screen.findChild<QLineEdit *>(QStringLiteral("redSearch"))->setText(QStringLiteral("айг"));
        TL_SHOTS(&screen, "redzone-search");
        // The search is emptied before the tab changes, so the paid shot does not start from a
        // filtered page.
        screen.findChild<QLineEdit *>(QStringLiteral("redSearch"))->clear();
        screen.findChild<PageTabs *>(QStringLiteral("redTabs"))->tab(QStringLiteral("paid"))->click();
        // Runs the work queued by the click before the shot.
        QCoreApplication::processEvents();
        TL_SHOTS(&screen, "redzone-paid");
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1)); // the owner sees the delete button too
        RedzoneScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return redzoneProvider().hasValue(); }));
        RedActions *actions = screen.actions();
        // The detail sheet takes one bill, so the guest's group must not be empty; the group sheet
        // below takes the whole list.
        QVERIFY(Shots::sheetShots(&screen, [&] { return actions->detailSheet(openGroupOf("g-nik").first()); }, "redzone-detail"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return actions->groupSheet(openGroupOf("g-aig")); }, "redzone-group"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new RedPayForm(openGroupOf("g-aig"), &screen); }, "redzone-pay-all"));
        QVERIFY(Shots::sheetShots(&screen, [&] {
            // The method is set before the form is returned, so the sheet is already in its mixed
            // state when photographed.
            auto *form = new RedPayForm(openGroupOf("g-san"), &screen);
            form->setMethod(QStringLiteral("MIXED"));
            return form;
        }, "redzone-pay-split"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return actions->treatForm(openGroupOf("g-san")); }, "redzone-treat"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return actions->lgForm(openGroupOf("g-nik").first()); }, "redzone-lg"));
    }
};

QTEST_MAIN(TestShotsRedzone)
#include "tst_shots_redzone.moc"
