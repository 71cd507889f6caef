// Screenshots of the monthly payments section against the demo club, wide
// and narrow: the page (and its whole length), the pay sheet for a month
// paid in part, for a variable bill and for a one-off expense, the reminder
// form new and edited, and the removal's question.

#include <QTest>

#include "core/data/payments.h"
#include "screens/payments/pay_calendar.h"
#include "screens/payments/pay_history.h"
#include "screens/payments/pay_sheet.h"
#include "screens/payments/receipt_sheets.h"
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

    // The right column: this month, a leap February, a day of another
    // month, the history a month back; and the three sheets it opens.
    void calendarAndHistory()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        PaymentsScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ReminderRow *>("rem_rent") != nullptr; }));
        // The whole page, as tall as its content: a shot of the column alone
        // would squeeze it into the window's height.
        const auto shoot = [&](const QString &name) {
            QVERIFY(Shots::inkRatio(Shots::take(&screen, name + "-wide", {1280, 2000})) > 0.002);
            QVERIFY(Shots::inkRatio(Shots::take(&screen, name + "-narrow", {400, 4600})) > 0.002);
        };
        shoot("payments-calendar");
        const QString now = screen.calendarMonth();
        int toLeap = 0;
        for (QString m = now; !(m.mid(5, 2) == QLatin1String("02") && QDate::isLeapYear(m.left(4).toInt())); m = addMonths(m, 1))
            ++toLeap;
        screen.stepCalendar(toLeap);
        screen.selectDay(screen.calendarMonth() + QStringLiteral("-29"));
        shoot("payments-calendar-leap");
        screen.stepCalendar(1);
        screen.stepHistory(-1);
        shoot("payments-calendar-other-month");

        const Payments p = *paymentsProvider().value();
        const ClubPayment first = p.payments.last();
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PayReceiptSheet(&screen, first); }, "payments-receipt"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PeriodDocSheet(&screen, reminderOf("rent"), p.currentMonth()); },
                                  "payments-doc"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new PayCancelSheet(first); }, "payments-cancel"));
    }
};

QTEST_MAIN(TestPaymentsShots)
#include "tst_shots_payments.moc"
