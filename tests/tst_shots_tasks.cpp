// Screenshots of the tasks against the demo club, wide and narrow: the
// to-do block as the cashier and as the manager see it on the dashboard,
// the block in the shift close, the whole dashboard, the tasks page and
// every sheet.

#include <QScrollArea>
#include <QTest>

#include "core/data/tasks.h"
#include "core/shift.h"
#include "screens/cash/cash_screen.h"
#include "screens/cash/close_shift_form.h"
#include "screens/cash/close_shift_screen.h"
#include "screens/tasks/task_sheets.h"
#include "screens/tasks/tasks_screen.h"
#include "screens/tasks/todo_block.h"
#include "screens/tasks/todo_sheets.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"

namespace {

// Signs in to the demo club as different employees and shoots the to-do block, the shift close,
// the dashboard, the tasks page and their sheets. A test waits until a named block exists or a
// provider has its data, as the pages fill in only after they are shown. The sheet tests then copy
// rows, tasks and a checklist item out of the providers, found by key or id through rowOf and
// taskOf, and build the forms from those copies. Keys such as task_3 and check_1 are therefore
// fixed points that the demo data has to keep.
const TodoRow *rowOf(const QString &key)
{
    const auto &todo = todoProvider().value();
    if (!todo)
        return nullptr;
    // Items are searched before mine, so a key present in both gives the row from items. The
    // result points into the provider's list, and callers copy the row at once.
    for (const QList<TodoRow> *list : {&todo->items, &todo->mine})
        for (const TodoRow &r : *list)
            if (r.key() == key)
                return &r;
    return nullptr;
}

// Does not check for a missing value as rowOf does: call it only once tasksProvider() has one. An
// unknown id gives null.
const Task *taskOf(const QString &id)
{
    for (const Task &t : tasksProvider().value()->tasks)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace

class TestShotsTasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void dashboardBlock_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("name");
        // The employee number decides whose view is shown, and the name keeps the two sets of
        // shots apart.
        QTest::newRow("cashier") << 4 << "todo-cashier";
        QTest::newRow("manager") << 2 << "todo-manager";
    }
    void dashboardBlock()
    {
        QFETCH(int, who);
        QFETCH(QString, name);
        DemoScope demo;
        QVERIFY(demo.signIn(who));
        KitPage page(QStringLiteral("Касса"));
        page.addBlock(new TodoBlock(true, [] {}), {.reveal = false});
        page.show();
        QVERIFY(waitUntil([&] { return page.findChild<QWidget *>("todoCard") != nullptr; }));
        TL_SHOTS(&page, name);
    }

    void dashboardInPlace()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        CashScreen screen([](const QString &) {});
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("todoCard") != nullptr; }));
        // Much taller than a usual window, so that the dashboard fits without scrolling. The
        // narrow shot gets still more height, since the same blocks take more room at 400 across.
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "todo-cash-full", {1280, 1500})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "todo-cash-full-narrow", {400, 2600})) > 0.002);
    }

    void closeFormBlock()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        QWidget window;
        // Only a starting point inside the window: the page opened from it covers the whole
        // window, which is why its size is compared with the window's below.
        auto *dashboard = new QWidget(&window);
        window.show();
        CloseShiftScreen *page = openCloseShiftScreen(dashboard);
        QVERIFY(waitUntil([&] { return page->findChild<QWidget *>("todoCard") != nullptr; }));
        for (const auto &[suffix, size] : {std::pair{"-wide", Shots::wide}, std::pair{"-narrow", Shots::narrow}}) {
            window.resize(size);
            // The page follows the window's new size only as events are handled. Scrolling earlier
            // would go by the old layout and could leave the card out of the shot.
            QVERIFY(waitUntil([&] { return page->size() == size; }));
            QCoreApplication::processEvents();
            // The margins are 0 across and 40 pixels down, which keeps the card off the edge of
            // the view.
            page->scroll()->ensureWidgetVisible(page->findChild<QWidget *>("todoCard"), 0, 40);
            const QImage shot = Shots::take(&window, QStringLiteral("todo-close") + QLatin1String(suffix), size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
        }
    }

    void todoSheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        KitPage page(QStringLiteral("Касса"));
        page.addBlock(new TodoBlock(true), {.reveal = false});
        page.show();
        // Only two of the three rows are awaited; check_2 is taken to arrive in the same list as
        // check_1.
        QVERIFY(waitUntil([&] { return rowOf(QStringLiteral("task_3")) && rowOf(QStringLiteral("check_1")); }));
        // Copies, because the forms are built later, inside the callbacks, when the provider's
        // list may have been replaced.
        const TodoRow big = *rowOf(QStringLiteral("task_3"));
        const TodoRow done = *rowOf(QStringLiteral("check_1"));
        const TodoRow open = *rowOf(QStringLiteral("check_2"));
        QVERIFY(Shots::sheetShots(&page, [&] { return new TodoReasonForm(open, false); }, "todo-reason"));
        QVERIFY(Shots::sheetShots(&page, [&] { return new TodoReasonForm(done, true); }, "todo-change"));
        QVERIFY(Shots::sheetShots(&page, [&] { return new TodoBigForm(big, &page); }, "todo-big"));
    }

    void tasksPage()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        TasksScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("checklistBlock") != nullptr; }));
        TL_SHOTS(&screen, "tasks-check");
        screen.selectTab(TaskStatus::all);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "tasks-all-full", {1280, 2400})) > 0.002);
        // All tasks in one narrow column need far more height than the wide page: 5000 against
        // 2400.
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "tasks-all-full-narrow", {400, 5000})) > 0.002);
    }

    void taskSheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        TasksScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return tasksProvider().hasValue(); }));
        const QList<TaskPerson> people = tasksProvider().value()->people;
        const Task edited = *taskOf(QStringLiteral("1"));
        const Task check = *taskOf(QStringLiteral("4"));
        const ChecklistItem item = tasksProvider().value()->checklist.first();
        QVERIFY(Shots::sheetShots(&screen, [&] { return new TaskForm(std::nullopt, people, &screen); }, "task-new"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new TaskForm(edited, people, &screen); }, "task-edit"));
        // The star in the label goes with the true at the end; the cancel form below has neither.
        // The path is only handed over, as nothing here submits the form.
        const TaskReasonForm::Ask giveBack{QStringLiteral("Вернуть на доработку"), QStringLiteral("Что не так *"),
                                           Tasks::taskPath(check.id, QStringLiteral("return")), QStringLiteral("Вернуть"),
                                           QString(), true};
        QVERIFY(Shots::sheetShots(&screen, [&] { return new TaskReasonForm(check, giveBack, &screen); }, "task-return"));
        const TaskReasonForm::Ask cancel{QStringLiteral("Отменить задачу?"), QStringLiteral("Причина"),
                                         Tasks::taskPath(edited.id, QStringLiteral("cancel")),
                                         QStringLiteral("Отменить задачу"), QString(), false};
        QVERIFY(Shots::sheetShots(&screen, [&] { return new TaskReasonForm(edited, cancel, &screen); }, "task-cancel"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new CheckDeleteForm(item); }, "check-delete"));
    }
};

QTEST_MAIN(TestShotsTasks)
#include "tst_shots_tasks.moc"
