// What the tasks page costs with a long past: 500 tasks under «Все» and 200
// shifts of history, laid out again at a new width and painted, beside a
// bare page of the same size. ctest runs one iteration; run the program
// alone for figures (one frame is 16 ms).

#include <QJsonArray>
#include <QTest>

#include "core/data/tasks.h"
#include "screens/tasks/task_card.h"
#include "screens/tasks/tasks_screen.h"
#include "support/bench.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"

namespace {

QJsonObject payload(int tasks, int shifts)
{
    QJsonArray list;
    const char *states[] = {"OPEN", "CHECK", "DONE", "CANCELLED"};
    for (int i = 1; i <= tasks; ++i)
        list.append(QJsonObject{
            {"id", i}, {"status", states[i % 4]}, {"text", QStringLiteral("Протереть ПК %1 и проверить гарнитуру").arg(i)},
            {"note", i % 3 ? "" : "Спиртовыми салфетками"}, {"needCheck", i % 5 == 0}, {"assignee", "Кассир смены"},
            {"createdBy", "Айдар Сеитов"}, {"createdAt", "2026-05-03T03:00:00Z"}, {"late", i % 7 == 0},
            {"doneBy", "Алия"}, {"doneAt", "2026-05-04T03:00:00Z"}, {"cancelBy", "Мария"},
            {"skips", i % 6 ? QJsonArray{} : QJsonArray{QJsonObject{{"number", 40}, {"by", "Алия"}, {"reason", "не успела"}}}},
            {"returns", QJsonArray{}}});
    QJsonArray history;
    for (int n = shifts; n >= 1; --n)
        history.append(QJsonObject{{"number", n}, {"cashier", "Алия Нурланова"}, {"openedAt", "2026-05-03T03:00:00Z"},
                                   {"closedAt", "2026-05-03T15:00:00Z"},
                                   {"todo", QJsonArray{QJsonObject{{"state", "done"}, {"text", "Вынести мусор"}},
                                                       QJsonObject{{"state", "skipped"}, {"text", "Обход зала"},
                                                                   {"reason", "турнир"}},
                                                       QJsonObject{{"state", "open"}, {"text", "Проверить кальяны"}}}}});
    return {{"tasks", list}, {"shifts", history},
            {"checklist", QJsonArray{QJsonObject{{"id", 1}, {"text", "Вынести мусор"}}}}};
}

} // namespace

class BenchTasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void allTasksAndHistory()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/tasks", 200, payload(500, 200));
        TasksScreen screen;
        screen.selectTab(TaskStatus::all);
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<TaskCard *>() != nullptr; }, 60000));
        benchFrames(screen);
    }

    // A bare page of the same size: what the frame costs without the lists.
    void barePage()
    {
        TestScope t;
        t.signIn("OWNER");
        KitPage page(QStringLiteral("Задачи"));
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        benchFrames(page);
    }
};

QTEST_MAIN(BenchTasks)
#include "tst_bench_tasks.moc"
