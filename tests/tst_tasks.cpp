// The tasks' and the to-do's typed answers and rules: the strict readers,
// the to-do's status line and who marks the shift's rows, the marks' bodies
// and checks, the task card's label, the tiles' counts and the default chip,
// the task form's body, dates, the checklist's check and the history lines.

#include <QTest>

#include "core/data/roles.h"
#include "core/data/tasks.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/theme.h"

using OptText = std::optional<QString>;
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(TodoRow)
Q_DECLARE_METATYPE(Task)

namespace {

// An accepted input becomes an empty optional, not an empty string, so one comparison tells both
// whether a check refused and with which words.
OptText textOf(const std::optional<Refusal> &refused) { return refused ? OptText(refused->text) : OptText(); }

// The mark is filled in whatever the state, even for an open row, so the status tests prove that
// the state decides what is shown and not the mere presence of a mark. The mark's time is stored
// as 14:05 and the status lines expect 14:05: printing must not shift it.
TodoRow row(const QString &state)
{
    TodoRow r;
    r.kind = QStringLiteral("task");
    r.id = QStringLiteral("17");
    r.text = QStringLiteral("Протереть столы");
    r.state = state;
    r.markBy = QStringLiteral("Алия");
    r.markAt = QDateTime(QDate(2026, 3, 7), QTime(14, 5), Qt::UTC);
    r.markReason = QStringLiteral("нет ключа");
    return r;
}

// Lateness and skips are set independently of the status, so a test can build a task that is both
// late and waiting for a check. The skips are identical records, enough where only their presence
// matters. The id is "1" until a test overwrites it.
Task task(const QString &status, bool late = false, int skips = 0)
{
    Task t;
    t.id = QStringLiteral("1");
    t.status = status;
    t.late = late;
    for (int i = 0; i < skips; ++i)
        t.skips << TaskSkip{QStringLiteral("41"), QStringLiteral("Алия"), {}, QStringLiteral("не успела")};
    return t;
}

// Wrapped in an optional because the role rule takes one: nobody signed in is passed as nullopt,
// not as a Me with an empty role.
std::optional<Me> me(const QString &role)
{
    Me m;
    m.role = role;
    return m;
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. The class has no fields,
// so no test depends on what another left behind.
class TestTasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the to-do ----

    void todoReadsItsDefaultsAndRows()
    {
        // Strict reading still allows missing keys: an empty object is a valid answer and gives no
        // rows, a closed to-do and zero left. Only a value of the wrong type is refused, as the
        // malformed answers below show.
        const Todo empty = Todo::fromJson(QJsonObject{});
        QVERIFY(empty.items.isEmpty() && empty.mine.isEmpty());
        QVERIFY(!empty.open);
        QCOMPARE(empty.left, qint64(0));

        // The two rows carry ids of different JSON types, the number 17 and the text "a-5",
        // because the reader must accept both and keep them as text.
        const QJsonObject answer{
            {"open", true},
            {"left", 3},
            {"cashier", "Алия"},
            {"items", QJsonArray{QJsonObject{{"kind", "check"}, {"id", 17}, {"text", "Вынести мусор"},
                                             {"state", "skipped"}, {"required", true},
                                             {"mark", QJsonObject{{"by", "Алия"}, {"at", "2026-03-07T09:05:00Z"},
                                                                  {"reason", "нет пакетов"}}}}}},
            {"mine", QJsonArray{QJsonObject{{"kind", "task"}, {"id", "a-5"}, {"meta", "крупная, с проверкой"},
                                            {"state", "open"}, {"returned", "липкие"}}}}};
        const Todo todo = Todo::fromJson(answer);
        QCOMPARE(todo.left, qint64(3));
        QCOMPARE(todo.items.first().id, QStringLiteral("17"));
        // The key joins kind and id, so a check and a task that both have id 17 still get
        // different keys.
        QCOMPARE(todo.items.first().key(), QStringLiteral("check_17"));
        QCOMPARE(todo.items.first().markReason, QStringLiteral("нет пакетов"));
        // The answer says 09:05 UTC and the row shows 14:05, five hours on.
        QCOMPARE(hhmm(todo.items.first().markAt), QStringLiteral("14:05")); // club time
        QVERIFY(!todo.items.first().big());
        QVERIFY(todo.mine.first().big());
        QCOMPARE(todo.mine.first().returned, OptText(QStringLiteral("липкие")));
    }

    // Each row pairs a bad answer with the name its error must mention. When the answer as a whole
    // has the wrong shape there is no field to blame, so the path is named instead. Values are not
    // coerced: "3" is no number and "yes" is no boolean, also inside a list's row.
    void todoRefusesMalformedAnswers_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("field");
        QTest::newRow("a list") << QJsonValue(QJsonArray{}) << "/api/todo";
        QTest::newRow("left as text") << QJsonValue(QJsonObject{{"left", "3"}}) << "left";
        QTest::newRow("items not a list") << QJsonValue(QJsonObject{{"items", 1}}) << "items";
        QTest::newRow("required as text")
            << QJsonValue(QJsonObject{{"items", QJsonArray{QJsonObject{{"required", "yes"}}}}}) << "required";
    }
    void todoRefusesMalformedAnswers()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QString, field);
        // Caught by hand because the message matters too, not just the type: it must name the
        // offending field. An exception of another type is not caught here and fails the test.
        try {
            Todo::fromJson(answer);
            QFAIL("read a malformed answer");
        } catch (const TypeError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(field), e.what());
        }
    }

    void statusLineByPrecedence_data()
    {
        QTest::addColumn<TodoRow>("r");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("color");
        // This row satisfies three rules at once: it is done, under check and was returned. Only
        // the order of the rules decides, and the check must win. Without the checking flag the
        // same row reads as done, and only the open row shows the return.
        TodoRow checking = row(TodoState::done);
        checking.checking = true;
        checking.returned = QStringLiteral("липкие");
        QTest::newRow("checking wins over a return") << checking << "На проверке у директора · Алия 14:05" << Tl::amber;
        TodoRow returned = row(TodoState::open);
        returned.returned = QStringLiteral("липкие");
        QTest::newRow("returned while open") << returned << "Директор вернул: липкие" << Tl::red;
        TodoRow doneReturned = row(TodoState::done);
        doneReturned.returned = QStringLiteral("липкие");
        QTest::newRow("a done mark hides the return") << doneReturned << "✓ Выполнено · Алия 14:05" << Tl::green;
        QTest::newRow("skipped") << row(TodoState::skipped) << "Не выполнено: нет ключа" << Tl::red;
        QTest::newRow("open: none") << row(TodoState::open) << "" << QColor();
        QTest::newRow("another state: none") << row(QStringLiteral("later")) << "" << QColor();
    }
    void statusLineByPrecedence()
    {
        QFETCH(TodoRow, r);
        QFETCH(QString, line);
        QFETCH(QColor, color);
        const TodoRules::Status s = TodoRules::status(r);
        QCOMPARE(s.text, line);
        // Without a line there is nothing to paint, so the colour then is left unchecked and the
        // table's QColor() is just a filler.
        if (!line.isEmpty())
            QCOMPARE(s.color, color);
    }

    void shiftRowsReadOnlyByRoleAndPlace_data()
    {
        QTest::addColumn<bool>("onCash");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("readOnly");
        // On the dashboard these three roles may mark the shift's rows; the roles of the next
        // loop, and nobody at all, can only look. The close form lifts the limit for each role
        // tried, and even when there is no user.
        for (const QString &r : {Role::cashier, Role::seniorAdmin, Role::hallOperator})
            QTest::addRow("dashboard, %s", qPrintable(r)) << true << r << false;
        for (const QString &r : {Role::owner, Role::developer, Role::manager, Role::bartender, Role::cleaner})
            QTest::addRow("dashboard, %s", qPrintable(r)) << true << r << true;
        QTest::newRow("dashboard, nobody") << true << QString() << true;
        for (const QString &r : {Role::manager, Role::bartender, Role::cashier})
            QTest::addRow("close form, %s", qPrintable(r)) << false << r << false;
        QTest::newRow("close form, nobody") << false << QString() << false;
    }
    void shiftRowsReadOnlyByRoleAndPlace()
    {
        QFETCH(bool, onCash);
        QFETCH(QString, role);
        QFETCH(bool, readOnly);
        // An empty role in the table stands for no signed-in user, hence nullopt.
        QCOMPARE(TodoRules::shiftRowsReadOnly(onCash, role.isEmpty() ? std::nullopt : me(role)), readOnly);
    }

    void emptyPayloadsShowOnlyOnAnOpenDashboard()
    {
        // With no rows, only an open shift on the dashboard shows the block. One row of one's own
        // is enough to show it in both places, even though open is still false in that payload.
        Todo none;
        QVERIFY(!TodoRules::shows(none, true));  // no shift
        QVERIFY(!TodoRules::shows(none, false));
        Todo open;
        open.open = true;
        QVERIFY(TodoRules::shows(open, true));
        QVERIFY(!TodoRules::shows(open, false)); // the close form shows nothing
        Todo mine;
        mine.mine << row(TodoState::open);
        QVERIFY(TodoRules::shows(mine, true));
        QVERIFY(TodoRules::shows(mine, false));
    }

    void marksAndTheirChecks()
    {
        // The id goes out as text even when it is all digits, and the text key is sent even when
        // empty.
        const QJsonObject body = TodoRules::markBody({QStringLiteral("task"), QStringLiteral("17"), true, QString()});
        QCOMPARE(body, (QJsonObject{{"kind", "task"}, {"id", "17"}, {"done", true}, {"text", ""}}));
        QVERIFY(body.value("id").isString());

        // Length is counted after trimming: "  ab  " leaves two characters and is refused, " abc "
        // leaves three and passes.
        QCOMPARE(textOf(TodoRules::reasonCheck(QStringLiteral("  ab  "))), OptText(QStringLiteral("Напишите причину")));
        QCOMPARE(textOf(TodoRules::reasonCheck(QStringLiteral(" abc "))), OptText());
        // The two conditions are tested apart: first a text too short with the box ticked, then a
        // sufficient text with the box unticked. Each has its own message, and both must hold to
        // pass.
        QCOMPARE(textOf(TodoRules::bigCheck(QStringLiteral(" ok "), true)), OptText(QStringLiteral("Напишите, что сделано")));
        QCOMPARE(textOf(TodoRules::bigCheck(QStringLiteral("all 48"), false)),
                 OptText(QStringLiteral("Подтвердите галочкой, что задача выполнена полностью")));
        QCOMPARE(textOf(TodoRules::bigCheck(QStringLiteral("all 48"), true)), OptText());
    }

    // ---- tasks ----

    void labelByPrecedence_data()
    {
        // Lateness only changes the label of an open task: a late one that waits for its check or
        // is done keeps the label of its status. Among open tasks, late comes before skipped, so
        // late with two skips reads as overdue, not as moved.
        QTest::addColumn<Task>("t");
        QTest::addColumn<QString>("label");
        QTest::newRow("check, late") << task(TaskStatus::check, true) << "Ждёт проверки";
        QTest::newRow("done, late") << task(TaskStatus::done, true) << "Выполнено";
        QTest::newRow("cancelled") << task(TaskStatus::cancelled, true, 1) << "Отменена";
        QTest::newRow("open, late and skipped") << task(TaskStatus::open, true, 2) << "Просрочена";
        QTest::newRow("open, skipped") << task(TaskStatus::open, false, 1) << "Перенесена";
        QTest::newRow("open") << task(TaskStatus::open) << "Активна";
    }
    void labelByPrecedence()
    {
        QFETCH(Task, t);
        QFETCH(QString, label);
        QCOMPARE(Tasks::label(t).text, label);
    }

    void countsAndTheDefaultChip()
    {
        // Two of the five are late, but one of them waits for its check, so late is 1. The open
        // count of 2 includes the late open one, and all counts the cancelled one too.
        const QList<Task> some{task(TaskStatus::open, true), task(TaskStatus::check, true), task(TaskStatus::open),
                               task(TaskStatus::done), task(TaskStatus::cancelled)};
        const Tasks::Counts c = Tasks::counts(some);
        QCOMPARE(c.check, 1);
        QCOMPARE(c.open, 2);
        QCOMPARE(c.late, 1); // the late one in CHECK is not counted
        QCOMPARE(c.all, 5);
        // One task waiting for its check is enough to choose that tab. Otherwise it is the open
        // tab, also for an empty list.
        QCOMPARE(Tasks::defaultTab(some), TaskStatus::check);
        QCOMPARE(Tasks::defaultTab({task(TaskStatus::open), task(TaskStatus::done)}), TaskStatus::open);
        QCOMPARE(Tasks::defaultTab({}), TaskStatus::open);
    }

    void lateOnesFirstOtherwiseInOrder()
    {
        QList<Task> list;
        // Tasks 1 and 3 are late. They move to the front but keep their order, and so do the rest,
        // giving 1, 3, 0, 2, 4: the sort has to be stable.
        for (int i = 0; i < 5; ++i) {
            Task t = task(TaskStatus::open, i == 1 || i == 3);
            t.id = QString::number(i);
            list << t;
        }
        // It keeps the id "1" from the helper, so if it slipped into the open tab it would show up
        // as a second "1".
        list << task(TaskStatus::done);
        QStringList ids;
        for (const Task &t : Tasks::shown(list, TaskStatus::open))
            ids << t.id;
        QCOMPARE(ids, (QStringList{"1", "3", "0", "2", "4"}));
        QCOMPARE(Tasks::shown(list, TaskStatus::all).size(), 6);
    }

    void datesBothWays()
    {
        QCOMPARE(Tasks::ymd(QStringLiteral("2025-03-07")), QStringLiteral("07.03.2025"));
        // No due date gives an empty string, not a placeholder.
        QCOMPARE(Tasks::ymd(std::nullopt), QString());
        QCOMPARE(Tasks::isoDay(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
    }

    void formBodyCarriesEveryKey()
    {
        Tasks::Draft d;
        d.clientId = QStringLiteral("0123456789abcdef");
        d.text = QStringLiteral("  Протереть ПК  ");
        d.note = QStringLiteral("   ");
        const QJsonObject body = Tasks::draftBody(d);
        // The number of keys is fixed: unset fields are still sent.
        QCOMPARE(body.keys().size(), 6);
        QCOMPARE(body.value("text").toString(), QStringLiteral("Протереть ПК"));
        QCOMPARE(body.value("note").toString(), QString());
        // QJsonObject gives Undefined for a missing key, and isNull() is false for that, so this
        // passes only if an explicit null is sent.
        QVERIFY(body.value("assigneeId").isNull());
        QVERIFY(body.value("dueDate").isNull());
        QCOMPARE(body.value("needCheck"), QJsonValue(false));
        d.assigneeId = 5;
        d.dueDate = QStringLiteral("2025-03-07");
        d.needCheck = true;
        const QJsonObject full = Tasks::draftBody(d);
        QCOMPARE(full.value("assigneeId").toInteger(), 5);
        QCOMPARE(full.value("dueDate").toString(), QStringLiteral("2025-03-07"));
        QCOMPARE(textOf(Tasks::draftCheck(Tasks::Draft{{}, QStringLiteral(" ab "), {}, {}, {}, false})),
                 OptText(QStringLiteral("Напишите, что сделать")));
        // With true as the second argument a text of at least three trimmed characters is wanted;
        // with false even an empty one passes.
        QCOMPARE(textOf(Tasks::returnCheck(QStringLiteral(" ab "), true)), OptText(QStringLiteral("Напишите, что не так")));
        QCOMPARE(textOf(Tasks::returnCheck(QString(), false)), OptText());
        QCOMPARE(textOf(Tasks::checkItemCheck(QStringLiteral("  ab  "))), OptText(QStringLiteral("Напишите пункт")));
        QCOMPARE(textOf(Tasks::checkItemCheck(QStringLiteral("  abc  "))), OptText());
    }

    void pathsKeepIdsInOneSegment()
    {
        // The slash inside the id is percent-encoded; left as it is, it would split the id into
        // two path segments and address something else.
        QCOMPARE(Tasks::taskPath(QStringLiteral("a/b"), QStringLiteral("accept")), QStringLiteral("/api/tasks/a%2Fb/accept"));
    }

    void cardLines()
    {
        Task t = task(TaskStatus::check);
        t.assignee = QStringLiteral("Алия");
        t.createdBy = QStringLiteral("Айдар");
        t.dueDate = QStringLiteral("2025-03-07");
        t.createdAt = QDateTime(QDate(2025, 3, 1), QTime(15, 30), Qt::UTC); // read as club time already
        QCOMPARE(Tasks::factsLine(t), QStringLiteral("Кто: Алия · срок: 07.03.2025 · поставил Айдар 01.03 15:30"));
        // Without a due date the line names the nearest shift instead of leaving the term out.
        t.dueDate.reset();
        QVERIFY(Tasks::factsLine(t).contains(QStringLiteral("срок: ближайшая смена")));
        t.doneBy = QStringLiteral("Алия");
        t.doneShift = QStringLiteral("42");
        t.doneNote = QStringLiteral("все 48");
        // Only the tail is compared, as the test sets no time for the completion. The note stands
        // in quotes on a line of its own.
        QVERIFY(Tasks::stateLine(t).endsWith(QStringLiteral(" · смена №42\n«все 48»")));
        // The return has no time, so two spaces remain between the dot and the dash, and the
        // missing name of who marked it becomes a dash.
        QCOMPARE(Tasks::returnLine({QStringLiteral("Айдар"), {}, QStringLiteral("липкие"), {}, {}}),
                 QStringLiteral("Вернул Айдар ·  — липкие (отмечал —)"));
    }

    void historyLines()
    {
        ShiftTodoRecord s;
        s.number = QStringLiteral("42");
        s.cashier = QStringLiteral("Алия");
        s.openedAt = QDateTime(QDate(2026, 3, 7), QTime(9, 0), Qt::UTC);
        s.open = true;
        QCOMPARE(Tasks::historyHead(s), QStringLiteral("Смена №42 · Алия · 07.03 09:00 – сейчас"));
        // An unset list and an empty one mean different things: unset is a shift with no record of
        // tasks, empty is a shift that had none. The line depends on the list alone, since the
        // shift here is still open.
        QCOMPARE(Tasks::historyLines(s).first().text, QStringLiteral("закрыта до появления задач"));
        s.todo = QList<HistoryRow>{};
        QCOMPARE(Tasks::historyLines(s).first().text, QStringLiteral("задач не было"));
        // The third row has a reason that must not be printed: a reason belongs to a skipped row
        // only, so the open one shows just its text.
        s.todo = QList<HistoryRow>{{TodoState::done, QStringLiteral("A"), {}},
                                   {TodoState::skipped, QStringLiteral("B"), QStringLiteral("нет")},
                                   {QStringLiteral("open"), QStringLiteral("C"), QStringLiteral("скрыто")}};
        const QList<Tasks::HistoryLine> lines = Tasks::historyLines(s);
        QCOMPARE(lines.at(0), (Tasks::HistoryLine{QStringLiteral("✓ A"), Tl::green}));
        QCOMPARE(lines.at(1), (Tasks::HistoryLine{QStringLiteral("✗ B — нет"), Tl::red}));
        QCOMPARE(lines.at(2), (Tasks::HistoryLine{QStringLiteral("○ C"), Tl::muted}));
        s.cashier.clear();
        s.open = false;
        // A shift without a cashier gets a dash in the name's place. The end of the line is not
        // compared, because no closing time is set.
        QVERIFY(Tasks::historyHead(s).startsWith(QStringLiteral("Смена №42 · — · ")));
    }

    void payloadReader()
    {
        // Ids and shift numbers arrive as numbers and are kept as text, while a null assignee
        // reads as none. The first shift lacks its list and the second has an empty one, and the
        // reader must keep them apart for the history lines.
        const QJsonObject answer{
            {"tasks", QJsonArray{QJsonObject{{"id", 7}, {"status", "OPEN"}, {"assigneeId", QJsonValue()},
                                             {"dueDate", "2025-03-07"}, {"skips", QJsonArray{QJsonObject{{"number", 41}}}},
                                             {"returns", QJsonArray{}}, {"doneShift", 42}}}},
            {"people", QJsonArray{QJsonObject{{"id", 4}, {"name", "Алия"}}}},
            {"shifts", QJsonArray{QJsonObject{{"number", 40}}, QJsonObject{{"number", 41}, {"todo", QJsonArray{}}}}}};
        const TasksPayload p = TasksPayload::fromJson(answer);
        QCOMPARE(p.tasks.first().id, QStringLiteral("7"));
        QVERIFY(!p.tasks.first().assigneeId);
        QCOMPARE(p.tasks.first().dueDate, OptText(QStringLiteral("2025-03-07")));
        QCOMPARE(p.tasks.first().skips.first().number, QStringLiteral("41"));
        QCOMPARE(p.tasks.first().doneShift, OptText(QStringLiteral("42")));
        // The answer has no stats at all, which reads as zero.
        QCOMPARE(p.doneWeek, qint64(0));
        QVERIFY(!p.shifts.at(0).todo);
        QVERIFY(p.shifts.at(1).todo && p.shifts.at(1).todo->isEmpty());
        // A fraction is refused, not rounded. The person below fails for a different reason: an
        // empty object is no valid person, though it is a valid to-do.
        QVERIFY_THROWS_EXCEPTION(TypeError, TasksPayload::fromJson(QJsonObject{{"stats", QJsonObject{{"doneWeek", 1.5}}}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, TasksPayload::fromJson(QJsonObject{{"people", QJsonArray{QJsonObject{}}}}));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestTasks)
#include "tst_tasks.moc"
