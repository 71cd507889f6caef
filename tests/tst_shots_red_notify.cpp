// Screenshots of reminding a debtor (a guest with a phone and one without)
// and of the debt entered by hand, over the red zone of the demo club, wide
// and narrow.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/data/redzone.h"
#include "screens/redzone/red_add_form.h"
#include "screens/redzone/red_notify.h"
#include "screens/redzone/redzone_screen.h"
#include "support/demo_scope.h"
#include "support/red_groups.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"

// Builds the reminder and manual-debt forms over a signed-in red zone screen and photographs them
// as sheets. The reminder forms take a guest's open bills from openGroupOf, so the test first
// waits for the red zone data and then checks both groups.
class TestShotsRedNotify : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void forms()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        RedzoneScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return redzoneProvider().hasValue(); }));
        // Both groups must hold bills, otherwise the reminder sheets would be drawn for nobody.
        QVERIFY(!openGroupOf("g-aig").isEmpty() && !openGroupOf("g-ily").isEmpty());
        QVERIFY(Shots::sheetShots(&screen, [] { return new RedNotifyForm(openGroupOf("g-aig")); }, "red-notify-phone"));
        QVERIFY(Shots::sheetShots(&screen, [] { return new RedNotifyForm(openGroupOf("g-ily")); }, "red-notify-nophone"));
        QVERIFY(Shots::sheetShots(&screen, [] { return new RedAddForm; }, "red-add"));
        // The form is filled and submitted inside the factory, before it is handed over as a
        // sheet, so the shot shows it after the attempt.
        QVERIFY(Shots::sheetShots(&screen, [] {
            auto *form = new RedAddForm;
            form->findChild<QLineEdit *>(QStringLiteral("redGuest"))->setText(QStringLiteral("А"));
            // A fixed day keeps the date in the picture the same from run to run.
            form->setDay(QDate(2025, 3, 15));
            form->submit();
            return form;
        }, "red-add-refused"));
    }
};

QTEST_MAIN(TestShotsRedNotify)
#include "tst_shots_red_notify.moc"
