/*
 * Shows the tasks page from one payload of the tasks provider: tiles and tabs at the head, task
 * cards on the left, checklist and history on the right. The head follows the provider directly,
 * while the columns are built and updated through the async view, and both routes store the
 * payload in _shown. The current tab is the user's pick or, until there is one, a default computed
 * from the tasks. rebuildList() turns the payload and the tab into cards, whose buttons come back
 * here to start a write or open a form.
 */
#include "screens/tasks/tasks_screen.h"

#include <QVBoxLayout>

#include "core/session.h"
#include "core/theme.h"
#include "screens/section.h"
#include "screens/tasks/checklist_blocks.h"
#include "screens/tasks/task_card.h"
#include "screens/tasks/task_sheets.h"
#include "widgets/async_view.h"
#include "widgets/state_banner.h"
#include "widgets/btn.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/write_run.h"

static SectionRegistration registration(QStringLiteral("tasks"),
                                        [](const Section &, const QString &, GoFn) { return new TasksScreen; });

namespace {

constexpr int kCardWidth = 280;

// Each pair joins a status key, which selectTab() later receives, with a label holding its count:
// three tasks under check give «На проверке · 3».
PageTabs::Tabs chips(const Tasks::Counts &c)
{
    const auto label = [](const char *word, int n) { return QString::fromUtf8(word) + QStringLiteral(" · ") + QString::number(n); };
    return {{TaskStatus::check, label("На проверке", c.check)},
            {TaskStatus::open, label("Активные", c.open)},
            {TaskStatus::done, label("Выполненные", c.done)},
            {TaskStatus::cancelled, label("Отменённые", c.cancelled)},
            {TaskStatus::all, label("Все", c.all)}};
}

} // namespace

// Counts tasks from the payload itself but takes the weekly figures as they were sent. The amber
// and red tones appear only above zero, so a quiet day shows no warning colour.
QList<Stat> TasksScreen::tiles(const TasksPayload &payload)
{
    const Tasks::Counts c = Tasks::counts(payload.tasks);
    return {Stat{QStringLiteral("На проверке"), QString::number(c.check),
                 QStringLiteral("крупные задачи — примите или верните"), c.check > 0 ? Tl::amber : Tl::text, {}},
            Stat{QStringLiteral("Активные задачи"), QString::number(c.open), QStringLiteral("ждут выполнения"), Tl::text,
                 {}},
            Stat{QStringLiteral("Просрочено"), QString::number(c.late), QStringLiteral("срок прошёл"),
                 c.late > 0 ? Tl::red : Tl::text, {}},
            Stat{QStringLiteral("Выполнено за 7 дней"), QString::number(payload.doneWeek),
                 QStringLiteral("задач · не выполнено: ") + QString::number(payload.skipsWeek), Tl::text, {}}};
}

void TasksScreen::reload() { tasksProvider().invalidate(); }

TasksScreen::TasksScreen(QWidget *parent) : KitPage(QStringLiteral("Задачи"), parent)
{
    setObjectName(QStringLiteral("tasksScreen"));

    // A failed first read stands where the tiles will; the tiles stand only
    // once the tasks are read, never as zeros meanwhile.
    auto *error = new StateBanner(&tasksProvider(), QStringLiteral("tasksError"));
    error->setGapAfter(Tl::Gap::section);
    addBlock(error, {.reveal = false, .gapAfter = 0});

    // Made from an empty payload, so it holds zeros at first; head() below hides it until the
    // provider has a value.
    _stats = new Stats(tiles({}));
    _stats->setObjectName(QStringLiteral("tasksStats"));
    addBlock(_stats, {.reveal = false, .gapAfter = Tl::Gap::section});

    // _shown is still empty here, so this selects the default for no tasks; syncHead() corrects it
    // when data comes.
    _tabs = new PageTabs(chips({}), tab(), true);
    _tabs->setObjectName(QStringLiteral("tasksTabs"));
    connect(_tabs, &PageTabs::changed, this, &TasksScreen::selectTab);
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    auto *add = new Btn(QStringLiteral("Новая задача"), [this] { openTaskForm(std::nullopt); }, filled);
    add->setObjectName(QStringLiteral("taskAdd"));
    addBlock(new HeadRow(_tabs, {add}), {.reveal = false, .gapAfter = Tl::Gap::tabs});

    _body = AsyncView::make<TasksPayload>(
        &tasksProvider(),
        [this](const TasksPayload &payload) -> QWidget * {
            auto *left = new Block(QStringLiteral("Задачи сотрудникам"));
            left->setObjectName(QStringLiteral("tasksBlock"));
            _none = new EmptyNote(QString());
            _none->setObjectName(QStringLiteral("tasksNone"));
            // Both pointers name one widget: rebuildList() shows or hides it through _empty and
            // sets its text through _none.
            _empty = _none;
            left->addWidget(_none);
            _grid = new LazyGrid(1, kCardWidth, Tl::Gap::line);
            _grid->setObjectName(QStringLiteral("tasksGrid"));
            left->addWidget(_grid);
            auto *right = new QWidget;
            auto *col = plainColumn(right, Tl::Gap::block);
            _checklist = new ChecklistBlock;
            _history = new HistoryBlock;
            col->addWidget(_checklist);
            col->addWidget(_history);
            col->addStretch(1);
            auto *cols = new TwoCols(left, right, {8, 5});
            // Set once the grid and the note exist, and before setData(), whose rebuildList()
            // returns early without it and would leave the new grid without cards.
            _list = cols;
            setData(payload);
            return cols;
        },
        [this](QWidget *, const TasksPayload &payload) { setData(payload); });
    _body->setLook(AsyncView::Look::Block);
    // The banner at the top already tells of a failed read, so the view does not show it a second
    // time.
    _body->setErrorShown(false);
    addBlock(_body, {.reveal = false, .gapAfter = 0});

    // Brings the tiles and tabs up to date without waiting for the view to build or update the
    // columns. Without a value the tiles are hidden and _shown keeps what it had.
    const auto head = [this] {
        const auto &value = tasksProvider().value();
        _stats->setVisible(value.has_value());
        if (value) {
            _shown = *value;
            syncHead();
        }
    };
    tasksProvider().watch(this, head);
    // The direct call settles the first state: it hides the zero tiles or, if the tasks were read
    // earlier, fills the head at once.
    head();

    readAgainOnF5(this, [] { tasksProvider().refresh(); });
}

// Until a tab is picked, the answer may move with the data; after a pick, new data no longer
// changes it.
QString TasksScreen::tab() const { return _picked.value_or(Tasks::defaultTab(_shown.tasks)); }

void TasksScreen::selectTab(const QString &tab)
{
    // Read before _picked changes, otherwise it would equal the new tab and the list would not be
    // rebuilt. Picking the tab that is already the default fixes the choice but leaves the cards
    // alone.
    const QString before = this->tab();
    _picked = tab;
    _tabs->setSelected(tab);
    if (before != tab)
        rebuildList();
}

// The selection is set again along with the labels, because new tasks can move the default tab.
void TasksScreen::syncHead()
{
    _stats->setItems(tiles(_shown));
    _tabs->setLabels(chips(Tasks::counts(_shown.tasks)));
    _tabs->setSelected(tab());
}

// _shown must be replaced first: both the head and the card list read it and not the argument. The
// checklist and the history get their parts directly and decide for themselves whether anything
// changed.
void TasksScreen::setData(const TasksPayload &payload)
{
    _shown = payload;
    syncHead();
    if (_checklist)
        _checklist->setItems(payload.checklist);
    if (_history)
        _history->setShifts(payload.shifts);
    rebuildList();
}

void TasksScreen::rebuildList()
{
    if (!_list)
        return;
    // The tab is read once, so the filter and the text for an empty list speak of the same one.
    const QString current = tab();
    const QList<Task> tasks = Tasks::shown(_shown.tasks, current);
    _empty->setVisible(tasks.isEmpty());
    _grid->setVisible(!tasks.isEmpty());
    _none->setText(Tasks::emptyText(current));
    // The actions are copied into the cards' handlers, so they hold the page weakly and a press
    // after it is gone does nothing.
    const QPointer<TasksScreen> self(this);
    TaskCard::Actions actions;
    // The check of a big task is the directors'; others see it wait.
    if (Tasks::checks(sessionController().session().me)) {
        actions.accept = [self](const Task &t, QWidget *control) { if (self) self->accept(t, control); };
        actions.giveBack = [self](const Task &t) { if (self) self->giveBack(t); };
    }
    actions.edit = [self](const Task &t) { if (self) self->openTaskForm(t); };
    actions.cancel = [self](const Task &t) { if (self) self->cancel(t); };
    // The tasks and actions are captured by value, so a card made later still matches the count
    // given here, even if _shown has been replaced.
    _grid->setCards(int(tasks.size()), [tasks, actions](int i) -> QWidget * { return new TaskCard(tasks.at(i), actions); });
}

// No value opens a blank form, a task opens it for editing. People come from the last payload, and
// the page is passed as the place for the toast.
void TasksScreen::openTaskForm(const std::optional<Task> &edit)
{
    runForm(this, new TaskForm(edit, _shown.people, this));
}

// Writes at once, without a form. The control is the pressed button, held while the write runs,
// and the request keeps only a copy of the task's id.
void TasksScreen::accept(const Task &task, QWidget *control)
{
    WriteReport report;
    report.done = QStringLiteral("Задача принята");
    startWrite(this, control, [id = task.id] { return Tasks::postAccept(id); }, report);
}

// The empty done text means no toast from the form, and the false at the end tells the check that
// the reason is not compulsory.
void TasksScreen::cancel(const Task &task)
{
    const TaskReasonForm::Ask ask{QStringLiteral("Отменить задачу?"), QStringLiteral("Причина"),
                                  Tasks::taskPath(task.id, QStringLiteral("cancel")), QStringLiteral("Отменить задачу"),
                                  QString(), false};
    runForm(this, new TaskReasonForm(task, ask, this));
}

// Unlike a cancel, this passes true for must, so the check treats the reason as compulsory, and it
// gives a toast text for a successful return.
void TasksScreen::giveBack(const Task &task)
{
    const TaskReasonForm::Ask ask{QStringLiteral("Вернуть на доработку"), QStringLiteral("Что не так *"),
                                  Tasks::taskPath(task.id, QStringLiteral("return")), QStringLiteral("Вернуть"),
                                  QStringLiteral("Задача возвращена — кассир увидит причину"), true};
    runForm(this, new TaskReasonForm(task, ask, this));
}
