#pragma once
// The section "tasks", the page "Задачи": four tiles, the status chips with
// "Новая задача", the tasks of the picked chip (late ones first) and, beside
// them, the per-shift checklist and how each shift marked its to-do.
//
// The payload is read when the page is built and again after every write
// of the page, a retry or F5; it does not poll. Until a chip is picked the
// page shows what waits for a check, else the open tasks.

#include <QPointer>

#include <optional>

#include "core/data/tasks.h"
#include "widgets/kit_page.h"
#include "widgets/page_blocks.h"

class AsyncView;
class ChecklistBlock;
class EmptyNote;
class HistoryBlock;
class LazyGrid;
class PageTabs;
class Stats;

class TasksScreen : public KitPage {
    Q_OBJECT
public:
    explicit TasksScreen(QWidget *parent = nullptr);

    // The chip shown: the picked one, else the default of the payload.
    QString tab() const;
    void selectTab(const QString &tab);
    static void reload();

    void openTaskForm(const std::optional<Task> &edit);
    void accept(const Task &task, QWidget *control);
    void cancel(const Task &task);
    void giveBack(const Task &task);

    // The tiles as shown over a list of tasks.
    static QList<Stat> tiles(const TasksPayload &payload);

private:
    void setData(const TasksPayload &payload);
    void syncHead();
    void rebuildList();

    std::optional<QString> _picked;
    TasksPayload _shown;

    Stats *_stats;
    PageTabs *_tabs;
    AsyncView *_body;
    QPointer<QWidget> _list;
    EmptyNote *_none = nullptr;
    QWidget *_empty = nullptr;
    LazyGrid *_grid = nullptr;
    ChecklistBlock *_checklist = nullptr;
    HistoryBlock *_history = nullptr;
};
