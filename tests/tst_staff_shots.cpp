// Screenshots of the staff page over the demo club, wide and narrow: the
// table and the card rows, the employee sheet (new, existing, the owner's
// record as a manager sees it), the PIN removal question, the roles tab as
// the director and a manager see it, the audit log and the own password
// form.

#include <QTest>

#include "core/data/employees.h"
#include "screens/frame/change_password.h"
#include "screens/staff/employee_sheet.h"
#include "screens/staff/staff_log.h"
#include "screens/staff/staff_roles.h"
#include "screens/staff/staff_people.h"
#include "screens/staff/staff_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/confirm_dialog.h"

namespace {

// Searches the list the staff provider holds at the moment of the call, so a test has to wait for
// that list before it asks. An unknown id gives nullopt, the same value that opens the sheet for a
// new employee.
std::optional<Employee> employeeOf(qint64 id)
{
    for (const Employee &e : *staffProvider().value())
        if (e.id == id)
            return e;
    return std::nullopt;
}

} // namespace

// Each test signs in to its own DemoScope, so one test's screen and session do not carry over to
// the next. Qt Test runs the private slots, with initTestCase before the rest.
class TestStaffShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void peoplePage()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffScreen screen;
        screen.resize(Shots::wide);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<StaffTableRow *>("staffRow_2") != nullptr; }));
        const QImage wide = Shots::take(&screen, "staff-table-wide", Shots::wide);
        // An ink ratio of 0.002 or less fails, so a picture with next to nothing drawn on it does
        // not pass as a screenshot.
        QVERIFY(Shots::inkRatio(wide) > 0.002);
        // The resize is part of the condition and is asked for again on each try, until the cards
        // have replaced the table rows.
        QVERIFY(waitUntil([&] {
            screen.resize(Shots::narrow);
            return screen.findChild<StaffCardRow *>("staffCard_2") != nullptr;
        }));
        const QImage narrow = Shots::take(&screen, "staff-cards-narrow", Shots::narrow);
        QVERIFY(Shots::inkRatio(narrow) > 0.002);
        screen.people()->setArchive(true);
        Shots::take(&screen, "staff-archive-narrow", Shots::narrow);
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffScreen screen;
        screen.resize(Shots::wide);
        screen.show();
        // The factories below look employees up with employeeOf, which reads the loaded list.
        // sheetShots gets a factory instead of a finished sheet and builds the sheet itself.
        QVERIFY(waitUntil([&] { return staffProvider().value().has_value(); }));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new EmployeeSheet(std::nullopt, &screen); }, "staff-sheet-new"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new EmployeeSheet(employeeOf(2), &screen); }, "staff-sheet-existing"));
        ConfirmAsk ask;
        ask.title = QStringLiteral("Удалить PIN у Алии Нурлановой?");
        ask.text = QStringLiteral("Сотрудник пропадёт из списка входа по PIN и будет входить логином и паролем.");
        ask.yes = QStringLiteral("Удалить PIN");
        ask.danger = true;
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ConfirmDialog(ask); }, "staff-remove-pin"));
    }

    void ownerSheetForAManager()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        StaffScreen screen;
        screen.resize(Shots::wide);
        screen.show();
        QVERIFY(waitUntil([&] { return staffProvider().value().has_value(); }));
        // The viewer is employee 2 and the record is employee 1; that pairing is what sets this
        // picture apart from the existing sheet above.
        QVERIFY(Shots::sheetShots(&screen, [&] { return new EmployeeSheet(employeeOf(1), &screen); }, "staff-sheet-owner"));
    }

    void rolesTab_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("name");
        QTest::newRow("director") << 1 << "staff-roles-director";
        QTest::newRow("manager") << 2 << "staff-roles-manager";
    }
    void rolesTab()
    {
        QFETCH(int, who);
        QFETCH(QString, name);
        DemoScope demo;
        QVERIFY(demo.signIn(who));
        StaffScreen screen;
        // The tab is chosen before the screen is shown, so the wait below is for the switches of
        // the roles tab.
        screen.selectTab(QStringLiteral("roles"));
        screen.resize(Shots::wide);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<RightSwitch *>() != nullptr; }));
        TL_SHOTS(&screen, name);
    }

    void logTab()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffScreen screen;
        screen.selectTab(QStringLiteral("log"));
        screen.resize(Shots::wide);
        screen.show();
        // The three conditions are tested in this order because the log and its lines may not
        // exist yet. Without the last one the picture could catch a log that is still empty.
        QVERIFY(waitUntil([&] {
            auto *log = screen.findChild<StaffLog *>();
            return log && log->lines() && !log->lines()->entries().isEmpty();
        }));
        TL_SHOTS(&screen, "staff-log");
    }

    void passwordForm()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        StaffScreen screen;
        screen.resize(Shots::wide);
        screen.show();
        // The form is built from the screen alone, so this test does not wait for the staff list.
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ChangePasswordForm(&screen); }, "staff-password"));
    }
};

QTEST_MAIN(TestStaffShots)
#include "tst_staff_shots.moc"
