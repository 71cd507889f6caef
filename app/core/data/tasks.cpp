/*
 * Holds two related lists: the to-do of the current shift and the director's tasks, with the
 * history of past shifts. For each, an answer is parsed into plain records, small functions turn
 * the records into labels, colours and lines, and check functions return the first refusal for a
 * form. The post functions do not call those checks, so the caller runs the check before it sends.
 * After a successful write they invalidate the provider of their own list, and the screens get the
 * new state from that read, not from the write's answer.
 */
#include "core/data/tasks.h"

#include <QStringList>

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/data/roles.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/session.h"
#include "core/shift.h"
#include "core/theme.h"

// ---- the shift's to-do ----

bool TodoRow::big() const { return meta.contains(QStringLiteral("крупная")); }

TodoRow TodoRow::fromJson(const JsonReader &r)
{
    TodoRow row;
    row.kind = r.text("kind");
    row.id = r.idText("id");
    row.text = r.text("text");
    row.note = r.text("note");
    row.meta = r.text("meta");
    row.state = r.text("state");
    row.required = r.flag("required");
    row.checking = r.flag("checking");
    // Kept optional because status tests whether a return is present, not what it says.
    row.returned = r.optText("returned");
    const JsonReader mark = r.object("mark");
    row.markBy = mark.text("by");
    row.markAt = mark.time("at");
    row.markReason = mark.text("reason");
    return row;
}

Todo Todo::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/todo"));
    Todo out;
    for (const JsonReader &r : json.objects("items"))
        out.items << TodoRow::fromJson(r);
    for (const JsonReader &r : json.objects("mine"))
        out.mine << TodoRow::fromJson(r);
    out.open = json.flag("open");
    out.left = json.integer("left");
    out.cashier = json.text("cashier");
    return out;
}

Provider<Todo> &todoProvider()
{
    // The provider is shared through clubRead, so postMark's invalidation reaches the same object
    // the screens watch.
    Provider<Todo> &p = clubRead<Todo>(QStringLiteral("/api/todo"));
    // The list follows the shift: every read of it, changed or not.
    followShiftReads(p);
    return p;
}

namespace TodoRules {

Status status(const TodoRow &row)
{
    const QString time = hhmm(row.markAt);
    // Trimming removes the joining space when the name or the time is empty.
    const QString byTime = (row.markBy + QLatin1Char(' ') + time).trimmed();
    // The order decides which state wins. A row under check shows amber even if its state is done,
    // and a return is shown while the row is open, so once it is marked again the old reason gives
    // way to the new mark. An open row with neither gets an empty status.
    if (row.checking)
        return {QStringLiteral("На проверке у директора · ") + byTime, Tl::amber};
    if (row.returned && row.state == TodoState::open)
        return {QStringLiteral("Директор вернул: ") + *row.returned, Tl::red};
    if (row.state == TodoState::done)
        return {QStringLiteral("✓ Выполнено · ") + byTime, Tl::green};
    if (row.state == TodoState::skipped)
        return {QStringLiteral("Не выполнено: ") + row.markReason, Tl::red};
    return {};
}

bool shiftRowsReadOnly(bool onCash, const std::optional<Me> &me)
{
    // The limit applies at the cash desk alone. There an unknown user may not mark, so the rows
    // stay locked until the user is known, and then the three roles below can mark them.
    if (!onCash)
        return false;
    if (!me)
        return true;
    return me->role != Role::cashier && me->role != Role::seniorAdmin && me->role != Role::hallOperator;
}

bool shows(const Todo &todo, bool onCash)
{
    // At the cash desk an open shift shows the block even with nothing in it; elsewhere at least
    // one row is needed.
    return !todo.items.isEmpty() || !todo.mine.isEmpty() || (onCash && todo.open);
}

QJsonObject markBody(const Mark &mark)
{
    return {{QStringLiteral("kind"), mark.kind},
            {QStringLiteral("id"), mark.id},
            {QStringLiteral("done"), mark.done},
            {QStringLiteral("text"), mark.text}};
}

std::optional<Refusal> reasonCheck(const QString &reason)
{
    // Spaces at the ends do not count: " ок " has two characters and is refused, "нет" has three
    // and passes.
    if (reason.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

std::optional<Refusal> bigCheck(const QString &note, bool sure)
{
    // The note is checked before the tick, so a form lacking both is told about the note first.
    if (note.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите, что сделано"), QStringLiteral("note"));
    if (!sure)
        return Refusal(QStringLiteral("Подтвердите галочкой, что задача выполнена полностью"), QStringLiteral("sure"));
    return std::nullopt;
}

QCoro::Task<> postMark(Mark mark)
{
    // The mark's text goes out exactly as given; the checks above trim it only to count its
    // length.
    const QJsonObject body = markBody(mark);
    co_await apiProvider().post(QStringLiteral("/api/todo"), body);
    todoProvider().invalidate();
}

} // namespace TodoRules

// ---- tasks ----

Task Task::fromJson(const JsonReader &r)
{
    Task t;
    t.id = r.idText("id");
    t.status = r.text("status");
    t.text = r.text("text");
    t.note = r.text("note");
    t.needCheck = r.flag("needCheck");
    t.assignee = r.text("assignee");
    t.assigneeId = r.optInteger("assigneeId");
    t.dueDate = r.optText("dueDate");
    t.createdBy = r.text("createdBy");
    t.createdAt = r.time("createdAt");
    t.late = r.flag("late");
    for (const JsonReader &s : r.objects("skips"))
        t.skips << TaskSkip{s.idText("number"), s.text("by"), s.time("at"), s.text("reason")};
    for (const JsonReader &s : r.objects("returns"))
        t.returns << TaskReturn{s.text("by"), s.time("at"), s.text("reason"), s.text("doneBy"), s.text("doneNote")};
    t.doneBy = r.text("doneBy");
    t.doneAt = r.time("doneAt");
    // Filled only when the key is there, because stateLine adds the shift number whenever this
    // optional holds a value.
    if (r.has("doneShift"))
        t.doneShift = r.idText("doneShift");
    t.doneNote = r.text("doneNote");
    t.checkedBy = r.optText("checkedBy");
    t.checkedAt = r.time("checkedAt");
    t.cancelBy = r.text("cancelBy");
    t.cancelAt = r.time("cancelAt");
    t.cancelReason = r.text("cancelReason");
    return t;
}

TasksPayload TasksPayload::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/tasks"));
    TasksPayload out;
    for (const JsonReader &r : json.objects("tasks"))
        out.tasks << Task::fromJson(r);
    const JsonReader stats = json.object("stats");
    out.doneWeek = stats.integer("doneWeek");
    out.skipsWeek = stats.integer("skipsWeek");
    for (const JsonReader &r : json.objects("people"))
        out.people << TaskPerson{r.requiredInteger("id"), r.text("name")};
    for (const JsonReader &r : json.objects("checklist"))
        out.checklist << ChecklistItem{r.idText("id"), r.text("text")};
    for (const JsonReader &r : json.objects("shifts")) {
        ShiftTodoRecord s;
        s.number = r.idText("number");
        s.cashier = r.text("cashier");
        s.openedAt = r.time("openedAt");
        s.closedAt = r.time("closedAt");
        s.open = r.flag("open");
        // An absent list and an empty one mean different things: historyLines says the shift
        // closed before tasks existed for the first and that there were no tasks for the second.
        // Reading both as an empty list would lose that.
        if (r.has("todo")) {
            QList<HistoryRow> rows;
            for (const JsonReader &t : r.objects("todo"))
                rows << HistoryRow{t.text("state"), t.text("text"), t.text("reason")};
            s.todo = rows;
        }
        out.shifts << s;
    }
    return out;
}

Provider<TasksPayload> &tasksProvider()
{
    return clubRead<TasksPayload>(QStringLiteral("/api/tasks"));
}

namespace Tasks {

bool checks(const std::optional<Me> &me) { return isDirector(me); }

QString ymd(const std::optional<QString> &date)
{
    if (!date)
        return {};
    // "2025-03-07" becomes "07.03.2025". Text without a dash is a single part and comes back
    // unchanged.
    QStringList parts = date->split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

QString isoDay(QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

Label label(const Task &t)
{
    // The three settled statuses come first, so a finished task is not called overdue even if its
    // late flag is set. Among the rest late beats skipped: an overdue task that was also carried
    // over shows red. Any other status text is labelled like an open task.
    if (t.status == TaskStatus::check)
        return {QStringLiteral("Ждёт проверки"), Tl::amber};
    if (t.status == TaskStatus::done)
        return {QStringLiteral("Выполнено"), Tl::green};
    if (t.status == TaskStatus::cancelled)
        return {QStringLiteral("Отменена"), Tl::muted};
    if (t.late)
        return {QStringLiteral("Просрочена"), Tl::red};
    if (!t.skips.isEmpty())
        return {QStringLiteral("Перенесена"), Tl::amber};
    return {QStringLiteral("Активна"), Tl::bronze};
}

Counts counts(const QList<Task> &tasks)
{
    Counts c;
    for (const Task &t : tasks) {
        // A status not known here adds to the total alone, so the separate counts may sum to less
        // than it.
        ++c.all;
        if (t.status == TaskStatus::check)
            ++c.check;
        else if (t.status == TaskStatus::open) {
            ++c.open;
            // The flag adds 0 or 1, and only for open tasks. Two open tasks, one of them late, and
            // one done give all 3, open 2, late 1, done 1.
            c.late += t.late;
        } else if (t.status == TaskStatus::done)
            ++c.done;
        else if (t.status == TaskStatus::cancelled)
            ++c.cancelled;
    }
    return c;
}

// Tasks waiting for a check open first; with none, the list starts on the open ones.
QString defaultTab(const QList<Task> &tasks) { return counts(tasks).check > 0 ? TaskStatus::check : TaskStatus::open; }

QList<Task> shown(const QList<Task> &tasks, const QString &tab)
{
    QList<Task> out;
    // The tab names are the status texts themselves, apart from the one for all tasks, which lets
    // every status through.
    for (const Task &t : tasks)
        if (tab == TaskStatus::all || t.status == tab)
            out << t;
    // Late tasks move to the front and the stable sort keeps the order within both groups: a, b
    // late, c, d late becomes b, d, a, c. Status is not looked at, so on the tab of all tasks a
    // finished one with the flag moves up too.
    std::stable_sort(out.begin(), out.end(), [](const Task &a, const Task &b) { return a.late && !b.late; });
    return out;
}

QString emptyText(const QString &tab)
{
    if (tab == TaskStatus::open)
        return QStringLiteral("Активных задач нет. Нажмите «Новая задача».");
    if (tab == TaskStatus::check)
        return QStringLiteral("Проверять нечего");
    return QStringLiteral("Здесь пока пусто");
}

QString factsLine(const Task &t)
{
    // A task without a date is due at the nearest shift, and the line says so instead of leaving a
    // gap.
    const QString due = t.dueDate ? ymd(t.dueDate) : QStringLiteral("ближайшая смена");
    return QStringLiteral("Кто: ") + t.assignee + QStringLiteral(" · срок: ") + due + QStringLiteral(" · поставил ")
           + t.createdBy + QLatin1Char(' ') + ddmmHhmm(t.createdAt);
}

QString skipLine(const TaskSkip &s)
{
    return QStringLiteral("Смена №") + s.number + QStringLiteral(" · ") + s.by + QStringLiteral(" · ") + ddmmHhmm(s.at)
           + QStringLiteral(" — не выполнено: ") + s.reason;
}

QString returnLine(const TaskReturn &r)
{
    // The bracket opened here is closed in the last line, after the optional note, as in "(отмечал
    // Имя: «готово»)". A dash stands in for an unknown name.
    QString line = QStringLiteral("Вернул ") + r.by + QStringLiteral(" · ") + ddmmHhmm(r.at) + QStringLiteral(" — ")
                   + r.reason + QStringLiteral(" (отмечал ") + (r.doneBy.isEmpty() ? QStringLiteral("—") : r.doneBy);
    if (!r.doneNote.isEmpty())
        line += QStringLiteral(": «") + r.doneNote + QStringLiteral("»");
    return line + QLatin1Char(')');
}

QString stateLine(const Task &t)
{
    // A task under check puts the doer's note on a line of its own, while a done task keeps
    // everything on one line and adds who accepted it, if anyone did. Open tasks, and statuses not
    // listed here, give an empty text.
    if (t.status == TaskStatus::check) {
        QString line = QStringLiteral("Сделал ") + t.doneBy + QStringLiteral(" · ") + ddmmHhmm(t.doneAt);
        if (t.doneShift)
            line += QStringLiteral(" · смена №") + *t.doneShift;
        if (!t.doneNote.isEmpty())
            line += QStringLiteral("\n«") + t.doneNote + QStringLiteral("»");
        return line;
    }
    if (t.status == TaskStatus::done) {
        QString line = QStringLiteral("Выполнено · ") + t.doneBy + QStringLiteral(" · ") + ddmmHhmm(t.doneAt);
        if (!t.doneNote.isEmpty())
            line += QStringLiteral(" · «") + t.doneNote + QStringLiteral("»");
        if (t.checkedBy)
            line += QStringLiteral(" · принял ") + *t.checkedBy + QLatin1Char(' ') + ddmmHhmm(t.checkedAt);
        return line;
    }
    if (t.status == TaskStatus::cancelled) {
        QString line = QStringLiteral("Отменил ") + t.cancelBy + QStringLiteral(" · ") + ddmmHhmm(t.cancelAt);
        if (!t.cancelReason.isEmpty())
            line += QStringLiteral(" — ") + t.cancelReason;
        return line;
    }
    return {};
}

Draft draftOf(const Task &t, const QString &clientId)
{
    // The values fill Draft by position, so their order has to follow its fields. The clientId
    // comes from the caller, since a task read from the server carries none.
    return {clientId, t.text, t.note, t.assigneeId, t.dueDate, t.needCheck};
}

std::optional<Refusal> draftCheck(const Draft &d)
{
    // The text is the one field with a rule; the note, assignee and date may stay empty.
    if (d.text.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите, что сделать"), QStringLiteral("text"));
    return std::nullopt;
}

QJsonObject draftBody(const Draft &d)
{
    // An unset assignee or date is sent as null and not left out, so an edit that clears one tells
    // the server about it.
    return {{QStringLiteral("clientId"), d.clientId},
            {QStringLiteral("text"), d.text.trimmed()},
            {QStringLiteral("note"), d.note.trimmed()},
            {QStringLiteral("assigneeId"), d.assigneeId ? QJsonValue(*d.assigneeId) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("dueDate"), d.dueDate ? QJsonValue(*d.dueDate) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("needCheck"), d.needCheck}};
}

QCoro::Task<> postDraft(Draft draft, std::optional<QString> editId)
{
    // Both parameters are copies held by the coroutine, so the form may close while the request
    // runs. If the request throws, the list is not invalidated.
    const QJsonObject body = draftBody(draft);
    if (editId) {
        const QString path = QStringLiteral("/api/tasks/") + pathSeg(*editId);
        co_await apiProvider().patch(path, body);
    } else {
        co_await apiProvider().post(QStringLiteral("/api/tasks"), body);
    }
    tasksProvider().invalidate();
}

QString taskPath(const QString &id, const QString &verb)
{
    // The id "15" with the verb "accept" gives "/api/tasks/15/accept". The id goes through
    // pathSeg, the verb is joined as it is and must already fit a path.
    return QStringLiteral("/api/tasks/") + pathSeg(id) + QLatin1Char('/') + verb;
}

std::optional<Refusal> returnCheck(const QString &reason, bool required)
{
    // Where a reason is not required, even an empty or very short one passes.
    if (required && reason.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите, что не так"), QStringLiteral("reason"));
    return std::nullopt;
}

QCoro::Task<> postAccept(QString id)
{
    const QString path = taskPath(id, QStringLiteral("accept"));
    // Accepting sends an empty JSON object, unlike postCheckDelete, which passes no body at all.
    const QJsonObject empty;
    co_await apiProvider().post(path, empty);
    tasksProvider().invalidate();
}

QCoro::Task<> postReason(QString path, QString reason)
{
    // The path arrives complete, for example from taskPath, so one function serves each action
    // that takes a reason. It must not be escaped again here.
    const QJsonObject body{{QStringLiteral("reason"), reason.trimmed()}};
    co_await apiProvider().post(path, body);
    tasksProvider().invalidate();
}

std::optional<Refusal> checkItemCheck(const QString &text)
{
    if (text.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите пункт"), QStringLiteral("checkText"));
    return std::nullopt;
}

QCoro::Task<> postCheckItem(QString text, QString key)
{
    // The key comes from the caller, so a repeated attempt carries the same clientId if the caller
    // kept it.
    const QJsonObject body{{QStringLiteral("text"), text.trimmed()}, {QStringLiteral("clientId"), key}};
    co_await apiProvider().post(QStringLiteral("/api/tasks/checklist"), body);
    tasksProvider().invalidate();
}

QCoro::Task<> postCheckDelete(QString id)
{
    const QString path = QStringLiteral("/api/tasks/checklist/") + pathSeg(id) + QStringLiteral("/delete");
    co_await apiProvider().post(path);
    tasksProvider().invalidate();
}

QString historyHead(const ShiftTodoRecord &s)
{
    // For a shift still open the end reads "сейчас" and closedAt is not used. An empty cashier
    // shows as a dash.
    return QStringLiteral("Смена №") + s.number + QStringLiteral(" · ")
           + (s.cashier.isEmpty() ? QStringLiteral("—") : s.cashier) + QStringLiteral(" · ") + ddmmHhmm(s.openedAt)
           + QStringLiteral(" – ") + (s.open ? QStringLiteral("сейчас") : ddmmHhmm(s.closedAt));
}

QList<HistoryLine> historyLines(const ShiftTodoRecord &s)
{
    // The optional has to be tested before it is dereferenced below. Each of the two early answers
    // is a single muted line, so the history shows some text even without tasks.
    if (!s.todo)
        return {{QStringLiteral("закрыта до появления задач"), Tl::muted}};
    if (s.todo->isEmpty())
        return {{QStringLiteral("задач не было"), Tl::muted}};
    QList<HistoryLine> out;
    for (const HistoryRow &r : *s.todo) {
        // Any state other than done or skipped, an unknown one included, falls to the hollow
        // circle and counts as not marked. The reason is shown for skipped rows alone.
        if (r.state == TodoState::done)
            out << HistoryLine{QStringLiteral("✓ ") + r.text, Tl::green};
        else if (r.state == TodoState::skipped)
            out << HistoryLine{QStringLiteral("✗ ") + r.text + QStringLiteral(" — ") + r.reason, Tl::red};
        else
            out << HistoryLine{QStringLiteral("○ ") + r.text, Tl::muted};
    }
    return out;
}

} // namespace Tasks
