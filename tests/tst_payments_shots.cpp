// Screenshots of the monthly payments section against the demo club, wide
// and narrow: the page (and its whole length), the pay sheet for a month
// paid in part, for a variable bill and for a one-off expense, the reminder
// form new and edited, and the removal's question.

#include <QTest>

#include "core/data/payments.h"
#include "screens/payments/pay_sheet.h"
#include "screens/payments/payments_screen.h"
#include "screens/payments/reminder_form.h"
#include "screens/payments/reminder_row.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

namespace {

Reminder reminderOf(const QString &id) { return *paymentsProvider().value()->reminder(id); }

} // namespace

class TestPaymentsShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void page()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        PaymentsScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ReminderRow *>("rem_rent") != nullptr; }));
        TL_SHOTS(&screen, "payments-page");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "payments-page-full", {1280, 2000})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "payments-page-narrow-full", {400, 3600})) > 0.002);
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        PaymentsScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ReminderRow *>("rem_rent") != nullptr; }));
        const Payments p = *paymentsProvider().value();
        QVERIFY(Shots::sheetShots(&screen, [&] { return new MonthPaySheet(&screen, p, reminderOf("security")); },
                                  "payments-pay-part"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new MonthPaySheet(&screen, p, reminderOf("power")); },
                                  "payments-pay-variable"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new MonthPaySheet(&screen, p, std::nullopt); }, "payments-pay-oneoff"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ReminderForm(&screen, p, std::nullopt); }, "payments-reminder-new"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ReminderForm(&screen, p, reminderOf("rent")); },
                                  "payments-reminder-edit"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ReminderDeleteSheet(&screen, reminderOf("rent")); },
                                  "payments-reminder-delete"));
    }
};

QTEST_MAIN(TestPaymentsShots)
#include "tst_payments_shots.moc"
