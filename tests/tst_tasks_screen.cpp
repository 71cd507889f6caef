// The tasks page against a scripted back end: the default chip and its
// counts, the cards' labels and buttons, the task form (every key sent,
// nulls included, the date kept when untouched, the key kept across a
// failure for the same values, other values asked about first), accept,
// return and cancel, the checklist and the history; and against the demo
// club, a big task set, marked and accepted.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "core/data/tasks.h"
#include "core/session.h"
#include "screens/tasks/checklist_blocks.h"
#include "screens/tasks/task_sheets.h"
#include "screens/tasks/tasks_screen.h"
#include "screens/tasks/todo_block.h"
#include "screens/tasks/todo_sheets.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "support/page_host.h"
#include "widgets/sheet.h"
#include "widgets/time_pickers.h"
#include "widgets/toast.h"

using OptText = std::optional<QString>;

namespace {

// Has no assigneeId, dueDate or note; tests that need them insert them. The status is the back
// end's own word in capitals, and "late" is a separate flag, so a task can be late in any status.
QJsonObject taskJson(int id, const QString &status, bool late = false)
{
    return {{"id", id}, {"status", status}, {"text", QStringLiteral("Задача %1").arg(id)}, {"assignee", "Кассир смены"},
            {"late", late}, {"skips", QJsonArray{}}, {"returns", QJsonArray{}}, {"createdBy", "Айдар"}};
}

QJsonObject payload(const QJsonArray &tasks)
{
    return {{"tasks", tasks},
            {"stats", QJsonObject{{"doneWeek", 4}, {"skipsWeek", 2}}},
            {"people", QJsonArray{QJsonObject{{"id", 4}, {"name", "Алия"}}, QJsonObject{{"id", 5}, {"name", "Тимур"}}}},
            {"checklist", QJsonArray{QJsonObject{{"id", 1}, {"text", "Вынести мусор"}}}},
            {"shifts", QJsonArray{QJsonObject{{"number", 42}, {"cashier", "Алия"}, {"open", true},
                                              {"todo", QJsonArray{QJsonObject{{"state", "skipped"}, {"text", "Мусор"},
                                                                              {"reason", "нет пакетов"}}}}},
                                  QJsonObject{{"number", 41}}}}};
}

// The whole text must match, not a part of it. isVisibleTo() leaves out labels hidden inside the
// given widget but does not need the widget itself to be on screen.
bool hasLabel(QWidget *in, const QString &text)
{
    const QList<QLabel *> labels = in->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->isVisibleTo(in) && l->text() == text; });
}

void press(QWidget *in, const QString &key)
{
    // Sheets are found through the page too, so a key has to be unique across the page and
    // whatever is open over it.
    auto *b = in->findChild<QAbstractButton *>(key);
    QVERIFY2(b, qPrintable(key));
    b->click();
}


} // namespace

// Each test scripts the answers before it shows the page and drives it through object names of the
// form action_id. Reads and writes finish later, so a test waits for a widget, a count or a closed
// sheet before it compares anything that depends on an answer.
class TestTasksScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void defaultChipFollowsTheCheck()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // Nothing is in CHECK here, so the page has to open on the open tasks.
        t.backend.on("GET", "/api/tasks", 200,
                     payload({taskJson(1, "OPEN"), taskJson(2, "OPEN", true), taskJson(3, "DONE")}));
        ShownPage<TasksScreen> p({1200, 900});
        QVERIFY(waitUntil([&] { return p.find("task_2") != nullptr; }));
        QCOMPARE(p.host.tab(), TaskStatus::open);
        // Late ones first.
        auto *grid = p.host.findChild<LazyGrid *>("tasksGrid");
        // Task 2 was sent after task 1 but carries the late flag, so it has to come first in the
        // grid.
        QCOMPARE(grid->card(0)->objectName(), QStringLiteral("task_2"));
        QVERIFY(p.find("taskEdit_1") && p.find("taskCancel_1"));

        // One task in CHECK, late too: the page opens on it, counted once.
        t.backend.on("GET", "/api/tasks", 200,
                     payload({taskJson(1, "OPEN"), taskJson(4, "CHECK", true), taskJson(3, "DONE")}));
        // No chip has been picked yet, so the default is worked out again from the new answer, and
        // the page moves from the open tasks to the check by itself.
        TasksScreen::reload();
        QVERIFY(waitUntil([&] { return p.find("task_4") != nullptr; }));
        QCOMPARE(p.host.tab(), TaskStatus::check);
        auto *tabs = p.host.findChild<PageTabs *>("tasksTabs");
        // Three tasks, one in each of three statuses: the late one in CHECK adds one to this chip
        // and one to «Все», giving 1 and 3, and is not counted again for being late.
        QCOMPARE(tabs->tab(TaskStatus::check)->text(), QStringLiteral("На проверке · 1"));
        QCOMPARE(tabs->tab(TaskStatus::all)->text(), QStringLiteral("Все · 3"));
        QVERIFY(hasLabel(p.find("task_4"), QStringLiteral("Ждёт проверки")));
        // A task waiting for the check gets accept and return instead of the edit and cancel
        // buttons of an open one.
        QVERIFY(p.find("taskAccept_4") && p.find("taskReturn_4") && !p.find("taskEdit_4"));
        // The tiles are worked out from the answer alone, so they can be checked without looking
        // for their widgets. The provider surely has a value here, as task 4 is already on the
        // page.
        const QList<Stat> tiles = TasksScreen::tiles(*tasksProvider().value());
        QCOMPARE(tiles.at(0).value, QStringLiteral("1"));
        QCOMPARE(tiles.at(2).value, QStringLiteral("0")); // the late one waits for the check
        // The 2 is skipsWeek from the payload's stats, not something counted from the three tasks.
        QCOMPARE(tiles.at(3).note, QStringLiteral("задач · не выполнено: 2"));

        // A picked chip stays whatever comes next.
        tabs->tab(TaskStatus::done)->click();
        QVERIFY(waitUntil([&] { return p.find("task_3") != nullptr; }));
        QCOMPARE(tabs->selected(), TaskStatus::done);
        // The chips' own flags are checked besides the tabs' selection, so that the old chip can't
        // stay lit next to the new one.
        QVERIFY(static_cast<Chip *>(tabs->tab(TaskStatus::done))->selected());
        QVERIFY(!static_cast<Chip *>(tabs->tab(TaskStatus::check))->selected());
        QVERIFY(!p.find("taskAccept_3"));
        // Task 4 is still in CHECK in this answer, which moved the page before. Once a chip has
        // been picked by hand it must no longer do so.
        TasksScreen::reload();
        QVERIFY(waitUntil([&] { return !tasksProvider().isLoading(); }));
        QCOMPARE(p.host.tab(), TaskStatus::done);
        tabs->tab(TaskStatus::cancelled)->click();
        QVERIFY(waitUntil([&] { return hasLabel(&p.host, QStringLiteral("Здесь пока пусто")); }));
    }

    void newTaskSendsEveryKey()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/tasks", 200, payload({}));
        // A 500 leaves it unknown whether the task was saved. That is the case the repeated key is
        // for.
        t.backend.on("POST", "/api/tasks", 500, QJsonObject{{"message", "Сервер занят"}});
        ShownPage<TasksScreen> p({1200, 900});
        QVERIFY(waitUntil([&] { return p.find("checklistBlock") != nullptr; }));
        // The empty open list has its own text that points to the button; the other empty list
        // checked above says only «Здесь пока пусто».
        QVERIFY(waitUntil([&] { return hasLabel(&p.host, QStringLiteral("Активных задач нет. Нажмите «Новая задача».")); }));
        press(&p.host, "taskAdd");
        QVERIFY(waitUntil([&] { return openSheetOver<TaskForm>(&p.host) != nullptr; }));
        TaskForm *form = openSheetOver<TaskForm>(&p.host);
        auto *who = form->findChild<QComboBox *>("taskWho");
        // The shift's cashier comes first, followed by the two people of the payload in their
        // order.
        QCOMPARE(who->count(), 3);
        QCOMPARE(who->itemText(0), QStringLiteral("Кассир смены (кто будет на смене)"));
        auto *text = form->findChild<QLineEdit *>("taskText");
        QCOMPARE(text->maxLength(), 140);
        // Two letters after trimming, so the form refuses it on the spot, with no wait for an
        // answer.
        text->setText(QStringLiteral(" ab "));
        form->submit();
        QCOMPARE(form->error(), OptText(QStringLiteral("Напишите, что сделать")));
        text->setText(QStringLiteral("  Протереть ПК  "));
        form->submit();
        // Waiting for the form to stop being busy matters as much as the error: the retry below
        // has to start after the first post has ended.
        QVERIFY(waitUntil([&] { return form->error() == OptText(QStringLiteral("Сервер занят")) && !form->busy(); }));
        const QJsonObject first = t.backend.sent("POST", "/api/tasks").last().json().toObject();
        QCOMPARE(first.value("text").toString(), QStringLiteral("Протереть ПК"));
        // isNull() is false for a key that isn't there, so this proves that both keys were sent
        // and sent as null.
        QVERIFY(first.value("assigneeId").isNull() && first.value("dueDate").isNull());
        QCOMPARE(first.value("note").toString(), QString());
        // Compared as a JSON value, so a missing key or a null would not pass for false.
        QCOMPARE(first.value("needCheck"), QJsonValue(false));
        QCOMPARE(first.value("clientId").toString().size(), 16);

        // A retry of the same values carries the same key.
        form->submit();
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/tasks") == 2 && !form->busy(); }));
        // The whole body is compared, clientId included. The same key lets the back end see a
        // repeat of one write rather than a second task.
        QCOMPARE(t.backend.sent("POST", "/api/tasks").last().json().toObject(), first);

        // Other values while the last answer is unknown (a 5xx) are not sent
        // unasked; on yes they go as another write, under a fresh key.
        t.backend.on("POST", "/api/tasks", 200, QJsonObject{});
        // Index 2 is Тимур: 0 is the shift's cashier, 1 is Алия with id 4, 2 is Тимур with id 5.
        // Hence the assigneeId of 5 in the body below.
        who->setCurrentIndex(2);
        form->setDue(QStringLiteral("2025-03-07"));
        form->findChild<WrapCheck *>("taskBig")->setChecked(true);
        form->submit();
        QVERIFY(waitUntil([&] { return openSheetOver<ConfirmDialog>(&p.host) != nullptr; }));
        // Still two posts: the question stands between submitting and sending.
        QCOMPARE(t.backend.count("POST", "/api/tasks"), 2);
        auto *yes = openSheetOver<ConfirmDialog>(&p.host)->findChild<QAbstractButton *>("anewYes");
        QVERIFY(yes);
        yes->click();
        // Both the question and the form have to be closed, since either one would count as a
        // sheet over the page.
        QVERIFY(waitUntil([&] { return noSheetOver(&p.host); }));
        QCOMPARE(t.backend.count("POST", "/api/tasks"), 3);
        const QJsonObject second = t.backend.sent("POST", "/api/tasks").last().json().toObject();
        QCOMPARE(second.value("clientId").toString().size(), 16);
        // With the old key the changed values could be taken for a repeat of the first write, and
        // the changes would be lost.
        QVERIFY(second.value("clientId") != first.value("clientId"));
        QCOMPARE(second.value("text").toString(), QStringLiteral("Протереть ПК"));
        QCOMPARE(second.value("assigneeId").toInteger(), 5);
        QCOMPARE(second.value("dueDate").toString(), QStringLiteral("2025-03-07"));
        QCOMPARE(second.value("needCheck"), QJsonValue(true));
        QVERIFY(Toast::current(&p.host));
        QCOMPARE(Toast::current(&p.host)->text(), QStringLiteral("Задача поставлена"));
    }

    void editKeepsAnUntouchedDate()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QJsonObject dated = taskJson(7, "OPEN");
        dated.insert("dueDate", "2025-03-07");
        // The id says Алия while the "assignee" text still says the shift's cashier. The card
        // shows the text, and the form finds the person by id, so the two checks below expect
        // different names.
        dated.insert("assigneeId", 4);
        dated.insert("note", "в обед");
        t.backend.on("GET", "/api/tasks", 200, payload({dated}));
        t.backend.on("PATCH", "/api/tasks/7", 200, QJsonObject{});
        ShownPage<TasksScreen> p({1200, 900});
        QVERIFY(waitUntil([&] { return p.find("taskEdit_7") != nullptr; }));
        // The date is kept as 2025-03-07 and shown as 07.03.2025; the form has to send back the
        // first of these.
        QVERIFY(hasLabel(p.find("task_7"), QStringLiteral("Кто: Кассир смены · срок: 07.03.2025 · поставил Айдар ")));
        press(&p.host, "taskEdit_7");
        QVERIFY(waitUntil([&] { return openSheetOver<TaskForm>(&p.host) != nullptr; }));
        TaskForm *form = openSheetOver<TaskForm>(&p.host);
        QCOMPARE(form->findChild<QComboBox *>("taskWho")->currentText(), QStringLiteral("Алия"));
        // The button that clears the date is there only while a date is set.
        QVERIFY(form->findChild<QToolButton *>("taskNoDue")->isVisibleTo(form));
        // Submitted with nothing touched: the body must still carry the date, note and person, as
        // an edit sends them all and not only what changed.
        form->submit();
        QVERIFY(waitUntil([&] { return noSheetOver(&p.host); }));
        QJsonObject body = t.backend.sent("PATCH", "/api/tasks/7").last().json().toObject();
        QCOMPARE(body.value("dueDate").toString(), QStringLiteral("2025-03-07"));
        QCOMPARE(body.value("note").toString(), QStringLiteral("в обед"));
        QCOMPARE(body.value("assigneeId").toInteger(), 4);

        // «Без срока» sends null.
        press(&p.host, "taskEdit_7");
        QVERIFY(waitUntil([&] { return openSheetOver<TaskForm>(&p.host) != nullptr; }));
        form = openSheetOver<TaskForm>(&p.host);
        // Clearing the date hides this button, and the lookup on the next line still finds it
        // because findChild() sees hidden widgets too.
        qobject_cast<QAbstractButton *>(form->findChild<QToolButton *>("taskNoDue"))->click();
        QVERIFY(!form->findChild<QToolButton *>("taskNoDue")->isVisibleTo(form));
        form->submit();
        QVERIFY(waitUntil([&] { return noSheetOver(&p.host); }));
        body = t.backend.sent("PATCH", "/api/tasks/7").last().json().toObject();
        // Null and not a missing key: this is how the form says that the date is to be taken off.
        QVERIFY(body.value("dueDate").isNull());
        QVERIFY(Toast::current(&p.host));
        QCOMPARE(Toast::current(&p.host)->text(), QStringLiteral("Задача изменена"));
    }

    // A big task's check is the directors' (the back end refuses anyone
    // else), so only they are offered «Принять» and «Вернуть»; whoever
    // manages tasks may still edit and cancel the open ones.
    void checkIsOfferedToDirectors_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("check");
        QTest::newRow("owner") << "OWNER" << true;
        QTest::newRow("manager") << "MANAGER" << true;
        QTest::newRow("senior admin") << "SENIOR_ADMIN" << false;
    }
    void checkIsOfferedToDirectors()
    {
        QFETCH(QString, role);
        QFETCH(bool, check);
        TestScope t;
        // All three roles get the same right, so what differs between the rows can come only from
        // the role.
        t.signIn(role, {QStringLiteral("tasks:manage")});
        // The task in CHECK makes the page open on that chip, so the open one has to be reached by
        // a click further down.
        t.backend.on("GET", "/api/tasks", 200, payload({taskJson(4, "CHECK"), taskJson(1, "OPEN")}));
        ShownPage<TasksScreen> p({1200, 900});
        QVERIFY(waitUntil([&] { return p.find("task_4") != nullptr; }));
        QVERIFY(hasLabel(p.find("task_4"), QStringLiteral("Ждёт проверки")));
        // A role that may not check still sees the card and its «Ждёт проверки» label; only the
        // two buttons are left out.
        QCOMPARE(p.find("taskAccept_4") != nullptr, check);
        QCOMPARE(p.find("taskReturn_4") != nullptr, check);
        p.host.findChild<PageTabs *>("tasksTabs")->tab(TaskStatus::open)->click();
        QVERIFY(waitUntil([&] { return p.find("task_1") != nullptr; }));
        QVERIFY(p.find("taskEdit_1") && p.find("taskCancel_1"));
    }

    void acceptReturnAndCancel()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QJsonObject check = taskJson(4, "CHECK");
        // What the person wrote when marking the task done. The return sheet quotes it, so the
        // director can see what is being sent back.
        check.insert("doneNote", "все 48");
        t.backend.on("GET", "/api/tasks", 200, payload({check, taskJson(1, "OPEN")}));
        t.backend.on("POST", "/api/tasks/4/accept", 200, QJsonObject{});
        t.backend.on("POST", "/api/tasks/4/return", 200, QJsonObject{});
        t.backend.on("POST", "/api/tasks/1/cancel", 200, QJsonObject{});
        ShownPage<TasksScreen> p({1200, 900});
        QVERIFY(waitUntil([&] { return p.find("taskAccept_4") != nullptr; }));
        // Accepting has no sheet in between: the press itself sends the post.
        press(&p.host, "taskAccept_4");
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/tasks/4/accept") == 1; }));
        // The body is an empty object, not an empty request.
        QCOMPARE(t.backend.sent("POST", "/api/tasks/4/accept").last().json(), QJsonValue(QJsonObject{}));
        QVERIFY(waitUntil([&] { return Toast::current(&p.host) != nullptr; }));
        QCOMPARE(Toast::current(&p.host)->text(), QStringLiteral("Задача принята"));

        // The scripted list does not change after the accept, so task 4 is still in CHECK and can
        // be returned in the same test.
        press(&p.host, "taskReturn_4");
        QVERIFY(waitUntil([&] { return openSheetOver<TaskReasonForm>(&p.host) != nullptr; }));
        TaskReasonForm *back = openSheetOver<TaskReasonForm>(&p.host);
        QVERIFY(waitUntil([&] { return hasLabel(back, QStringLiteral("«все 48»")); }));
        // Trimmed to two letters and refused. The return needs a reason, while the cancel further
        // down, which uses the same form type, does not.
        back->findChild<QPlainTextEdit *>("taskReason")->setPlainText(QStringLiteral(" ab "));
        back->submit();
        QCOMPARE(back->error(), OptText(QStringLiteral("Напишите, что не так")));
        back->findChild<QPlainTextEdit *>("taskReason")->setPlainText(QStringLiteral(" липкие "));
        back->submit();
        QVERIFY(waitUntil([&] { return noSheetOver(&p.host); }));
        QCOMPARE(t.backend.sent("POST", "/api/tasks/4/return").last().json().toObject(), (QJsonObject{{"reason", "липкие"}}));

        // The page opened on the check because of task 4, and the cancel button is on the open
        // tasks.
        p.host.selectTab(TaskStatus::open);
        QVERIFY(waitUntil([&] { return p.find("taskCancel_1") != nullptr; }));
        press(&p.host, "taskCancel_1");
        QVERIFY(waitUntil([&] { return openSheetOver<TaskReasonForm>(&p.host) != nullptr; }));
        openSheetOver<TaskReasonForm>(&p.host)->submit(); // an empty reason is allowed
        QVERIFY(waitUntil([&] { return noSheetOver(&p.host); }));
        // An empty reason is sent as an empty string; the key is not dropped.
        QCOMPARE(t.backend.sent("POST", "/api/tasks/1/cancel").last().json().toObject(), (QJsonObject{{"reason", ""}}));
    }

    void checklistAndHistory()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/tasks", 200, payload({}));
        t.backend.on("POST", "/api/tasks/checklist", 200, QJsonObject{});
        // Deleting is a post with the item's id in the path. It is scripted to fail so that the
        // sheet's error can be checked.
        t.backend.on("POST", "/api/tasks/checklist/1/delete", 500, QJsonObject{{"message", "Не вышло"}});
        ShownPage<TasksScreen> p({1200, 900});
        QVERIFY(waitUntil([&] { return p.find("checkDel_1") != nullptr; }));
        auto *field = p.host.findChild<QLineEdit *>("checkText");
        QCOMPARE(field->maxLength(), 80);
        field->setText(QStringLiteral("  ab  "));
        press(&p.host, "checkAdd");
        // The refusal comes at once, before anything is sent. The text stays in the field as
        // typed, spaces included, so that it can be put right.
        QVERIFY(Toast::current(&p.host));
        QCOMPARE(Toast::current(&p.host)->text(), QStringLiteral("Напишите пункт"));
        QCOMPARE(field->text(), QStringLiteral("  ab  "));
        QCOMPARE(t.backend.count("POST", "/api/tasks/checklist"), 0);
        field->setText(QStringLiteral("  abc  "));
        press(&p.host, "checkAdd");
        // The field is emptied once the item has been added, so an empty field also tells the test
        // that the post has been made.
        QVERIFY(waitUntil([&] { return field->text().isEmpty(); }));
        // The post carries its own key so that a repeat is not added twice.
        QJsonObject added = t.backend.sent("POST", "/api/tasks/checklist").last().json().toObject();
        QVERIFY(!added.value("clientId").toString().isEmpty());
        // The key's value can't be known beforehand, so it is checked for being there and then
        // taken out, which lets the rest of the body be compared as a whole.
        added.remove("clientId");
        QCOMPARE(added, (QJsonObject{{"text", "abc"}}));

        press(&p.host, "checkDel_1");
        QVERIFY(waitUntil([&] { return openSheetOver<CheckDeleteForm>(&p.host) != nullptr; }));
        CheckDeleteForm *del = openSheetOver<CheckDeleteForm>(&p.host);
        del->submit();
        // A failed delete leaves the sheet open with the back end's own message, ready for another
        // try.
        QVERIFY(waitUntil([&] { return del->error() == OptText(QStringLiteral("Не вышло")) && !del->busy(); }));
        QVERIFY(!noSheetOver(&p.host));

        auto *history = p.host.findChild<HistoryBlock *>("historyBlock");
        // Put together from the skipped row of shift 42: the mark for its state, then its text,
        // then its reason.
        QVERIFY(waitUntil([&] { return hasLabel(history, QStringLiteral("✗ Мусор — нет пакетов")); }));
        QVERIFY(hasLabel(history, QStringLiteral("закрыта до появления задач")));
    }

    void failedFirstReadShowsTheCardAndZeros()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The very first read fails, so there is no earlier answer to fall back on: the counts go
        // to 0 and the blocks that need data are not built.
        t.backend.on("GET", "/api/tasks", 500, QJsonObject{{"message", "Сервер занят"}});
        ShownPage<TasksScreen> p({1200, 900});
        QVERIFY(waitUntil([&] { return p.find("tasksError") != nullptr; }));
        QCOMPARE(p.host.findChild<PageTabs *>("tasksTabs")->tab(TaskStatus::all)->text(), QStringLiteral("Все · 0"));
        QVERIFY(!p.find("checklistBlock"));
        // «Новая задача» still opens, with the shift's cashier alone.
        press(&p.host, "taskAdd");
        QVERIFY(waitUntil([&] { return openSheetOver<TaskForm>(&p.host) != nullptr; }));
        // The people come with the tasks, so after a failed read only the fixed first choice, the
        // shift's cashier, is left.
        QCOMPARE(openSheetOver<TaskForm>(&p.host)->findChild<QComboBox *>("taskWho")->count(), 1);
    }

    // The demo: the director sets a big task, the cashier marks it and the
    // checklist on the dashboard's block, the director accepts it.
    void demoBigTaskRoundTrip()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        {
            // The inner braces close the page before the token changes, so the director's page is
            // not still reading when the cashier signs in.
            ShownPage<TasksScreen> p({1200, 900});
            QVERIFY(waitUntil([&] { return p.find("checklistBlock") != nullptr; }));
            press(&p.host, "taskAdd");
            QVERIFY(waitUntil([&] { return openSheetOver<TaskForm>(&p.host) != nullptr; }));
            TaskForm *form = openSheetOver<TaskForm>(&p.host);
            form->findChild<QLineEdit *>("taskText")->setText(QStringLiteral("Протереть все наушники"));
            // This is what sends the task through the check; the later steps rely on it, first for
            // the sheet with the note and then for the accept button.
            form->findChild<WrapCheck *>("taskBig")->setChecked(true);
            form->submit();
            QVERIFY(waitUntil([&] { return noSheetOver(&p.host); }));
        }
        // The id the demo back end has to give the new task. The keys below are built from it, so
        // if the demo club's own tasks change, this number may have to change with them.
        const QString id = QStringLiteral("11");
        // The cashier marks it and the checklist: the back end hears the
        // cashier's token; the session here stays the director's, so the
        // block stands as in the close form, where every row has buttons.
        demo.api->setToken(demo.backend.signIn(4));
        {
            QWidget window;
            auto *l = new QVBoxLayout(&window);
            l->addWidget(new TodoBlock(false));
            window.resize(900, 900);
            window.show();
            // The provider is shared and may hold an answer from before the token changed.
            // Dropping it makes the block read the list as the cashier.
            todoProvider().invalidate();
            QVERIFY(waitUntil([&] { return window.findChild<QWidget *>("todoDone_task_" + id) != nullptr; }));
            press(&window, "todoDone_task_" + id);
            QVERIFY(waitUntil([&] { return openSheetOver<TodoBigForm>(&window) != nullptr; }));
            TodoBigForm *big = openSheetOver<TodoBigForm>(&window);
            // Both the note and the tick are needed, as the form refuses to send without either.
            big->findChild<QPlainTextEdit *>("todoNote")->setPlainText(QStringLiteral("протёр все 48"));
            big->findChild<WrapCheck *>("todoSure")->setChecked(true);
            big->submit();
            QVERIFY(waitUntil([&] { return noSheetOver(&window); }));
            // The demo back end keeps what it is told, so the row coming back with an "undo"
            // button shows that the mark was saved and read again.
            QVERIFY(waitUntil([&] { return window.findChild<QWidget *>("todoUndo_task_" + id) != nullptr; }));
            // A checklist row has no sheet: the press marks it straight away.
            press(&window, "todoDone_check_2");
            QVERIFY(waitUntil([&] { return window.findChild<QWidget *>("todoUndo_check_2") != nullptr; }));
        }
        demo.api->setToken(demo.backend.signIn(1));
        {
            // The marks went through the to-do block, so the task list may still be the one read
            // before them. It is dropped before the new page asks for it.
            tasksProvider().invalidate();
            ShownPage<TasksScreen> p({1200, 900});
            QVERIFY(waitUntil([&] { return p.find("taskAccept_" + id) != nullptr; }));
            // A new page has no picked chip, so it opens on the check because the big task is now
            // waiting there.
            QCOMPARE(p.host.tab(), TaskStatus::check);
            press(&p.host, "taskAccept_" + id);
            // The provider is asked instead of the page, because an accepted task leaves the chip
            // that is open. The value is tested first, as there may be none at the moment of
            // asking.
            QVERIFY(waitUntil([&] {
                const auto &v = tasksProvider().value();
                return v && std::any_of(v->tasks.begin(), v->tasks.end(),
                                        [&](const Task &t) { return t.id == id && t.status == TaskStatus::done; });
            }));
        }
    }
};

// This is a test program of its own with its own main, so it shares no state with the to-do
// block's tests.
QTEST_MAIN(TestTasksScreen)
#include "tst_tasks_screen.moc"
