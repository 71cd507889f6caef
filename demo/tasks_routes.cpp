// The sample club's tasks and per-shift checklist: tasks in every state
// (late, put off, returned, a big one waiting for the check, done,
// cancelled, some given to one person), six checklist items, and twenty
// shifts of history. The running shift's to-do is built from the checklist,
// the tasks that fall on the shift and the marks made on it; a close is
// refused while a required row is unmarked, and the closed shift's to-do
// goes into the history.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include "common.h"
#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Asked for by the routes that create, edit, accept, return or cancel a task and by those that
// change the checklist. Marking rows of the to-do goes by marksShift or by who the task is given
// to instead.
const QString kManage = QStringLiteral("tasks:manage");

// A task kept for a check waits for the director's own acceptance (the
// owner's or the manager's): a right to manage tasks does not pass it.
bool checksTasks(const QJsonObject &me)
{
    // A user without a role reads as an empty string here and is refused. The accept and return
    // routes ask this after the general right to manage tasks has passed, so both conditions must
    // hold.
    const QString role = me.value(QStringLiteral("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");
}
DemoBackend::Reply notYourCheck()
{
    return DemoBackend::Reply::error(403, QString::fromUtf8("Принимает и возвращает задачу с проверкой директор или управляющий"),
                                     QStringLiteral("FORBIDDEN"));
}

// Takes minutes, not seconds, and counts back from the demo clock, so a smaller number is a later
// time: 2 * kDay - 60 falls one hour after 2 * kDay.
QString agoIso(qint64 minutes)
{
    return demo::demoNow().addSecs(-minutes * 60).toString(Qt::ISODateWithMs);
}

// The club's day: five hours ahead of UTC.
QDate clubToday() { return demo::demoNow().addSecs(5 * 3600).date(); }
// The fixed-width form with the year first makes plain string comparison order the days correctly;
// late, onShift and taskRow compare due dates that way, so the format must not change. With the
// demo clock at 20:00 UTC, adding five hours gives 01:00, and the club's today is already the next
// date.
QString dayIso(int fromToday) { return clubToday().addDays(fromToday).toString(QStringLiteral("yyyy-MM-dd")); }

// Builds a task with its starting keys, so the readers find arrays in skips and returns. A null
// assigneeId means the task belongs to whoever is the shift's cashier, and a null dueDate means no
// deadline. The create route uses the same builder as its template and then overwrites the id,
// text, author and time.
QJsonObject task(int id, const char *status, const char *text, int createdMinAgo)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("status"), QLatin1String(status)},
            {QStringLiteral("text"), S(text)},
            {QStringLiteral("note"), QString()},
            {QStringLiteral("needCheck"), false},
            {QStringLiteral("assignee"), S("Кассир смены")},
            {QStringLiteral("assigneeId"), QJsonValue()},
            {QStringLiteral("dueDate"), QJsonValue()},
            {QStringLiteral("createdBy"), S("Айдар Сеитов")},
            {QStringLiteral("createdAt"), agoIso(createdMinAgo)},
            {QStringLiteral("skips"), QJsonArray{}},
            {QStringLiteral("returns"), QJsonArray{}}};
}

// Works on its own copy and returns it, which lets the sample data nest calls; the innermost
// change is applied first, and the result has to be assigned or appended to have an effect.
QJsonObject set(QJsonObject o, const char *key, const QJsonValue &value)
{
    o.insert(QLatin1String(key), value);
    return o;
}

// The number is that of the shift on which the task was put off; onTheirShifts uses it to move the
// time, and demoTasksUndone to drop the entry.
QJsonObject skip(int number, const char *by, int minAgo, const char *reason)
{
    return {{QStringLiteral("number"), number},
            {QStringLiteral("by"), S(by)},
            {QStringLiteral("at"), agoIso(minAgo)},
            {QStringLiteral("reason"), S(reason)}};
}

// In minutes, to match agoIso and the age given to task.
const int kDay = 24 * 60;

// The ids run from 1 to 10, and addTasksRoutes starts taskSeq at 10 to match; a task added here
// needs that counter raised too. The times are provisional: onTheirShifts replaces those tied to a
// closed shift it can find.
QJsonArray sampleTasks()
{
    QJsonArray out;
    out.append(set(set(set(task(1, "OPEN", "Протереть мониторы в VIP-зале", 4 * kDay), "dueDate", dayIso(-2)), "note",
                       S("Спиртовыми салфетками, не водой")),
                   "skips", QJsonArray{skip(40, "Алия Нурланова", 2 * kDay, "не успела, был турнир")}));
    // The second skip repeats the task_2 mark that addTasksRoutes seeds, with the same person, age
    // and reason. The skip is the task's lasting record, while the mark is what makes the row read
    // as skipped on the running shift.
    out.append(set(task(2, "OPEN", "Заменить коврик на ПК 14", 3 * kDay), "skips",
                   QJsonArray{skip(41, "Ержан Абенов", kDay, "нет новых ковриков на складе"),
                              skip(42, "Алия Нурланова", 120, "ковриков всё ещё нет")}));
    // Shaped as the return route leaves a task: open again, without done keys of its own, the
    // rejected work being kept inside the returns entry.
    QJsonObject keyboards = set(task(3, "OPEN", "Почистить все клавиатуры", 5 * kDay), "needCheck", true);
    keyboards = set(keyboards, "returns",
                    QJsonArray{QJsonObject{{QStringLiteral("by"), S("Айдар Сеитов")},
                                           {QStringLiteral("at"), agoIso(kDay + 200)},
                                           {QStringLiteral("reason"), S("на ПК 20–24 клавиатуры всё ещё липкие")},
                                           {QStringLiteral("doneBy"), S("Ержан Абенов")},
                                           {QStringLiteral("doneNote"), S("почистил все 48")}}});
    out.append(keyboards);
    // A task waiting for the check carries doneBy, doneAt and doneShift but no checkedBy, which
    // the accept route adds.
    QJsonObject stock = set(task(4, "CHECK", "Разобрать склад у бара", 2 * kDay), "needCheck", true);
    stock = set(set(set(stock, "doneBy", S("Алия Нурланова")), "doneAt", agoIso(90)), "doneShift", 42);
    stock = set(stock, "doneNote", S("выбросила просрочку, коробки подписала"));
    out.append(stock);
    // Done on shift 39, so onShift leaves it out of the to-do of any other shift, although it
    // stays in the full task list.
    QJsonObject fire = set(task(5, "DONE", "Проверить огнетушители", 6 * kDay), "needCheck", true);
    fire = set(set(set(fire, "doneBy", S("Ержан Абенов")), "doneAt", agoIso(2 * kDay)), "doneShift", 39);
    fire = set(set(set(fire, "doneNote", S("все три заправлены до 2027")), "checkedBy", S("Айдар Сеитов")), "checkedAt",
               agoIso(2 * kDay - 60));
    out.append(fire);
    QJsonObject wall = task(6, "CANCELLED", "Покрасить стену у входа", 8 * kDay);
    wall = set(set(set(wall, "cancelBy", S("Мария Ким")), "cancelAt", agoIso(6 * kDay)), "cancelReason",
               S("перенесли на ремонт в январе"));
    out.append(wall);
    // The assignee's name is stored beside the id, so both must be set together. A non-null id
    // takes the task out of the shift's rows and puts it in that person's own list.
    QJsonObject windows = set(set(task(7, "OPEN", "Обновить Windows на ПК 1–10", kDay), "assigneeId", 5), "assignee",
                              S("Тимур Жаксылыков"));
    out.append(set(windows, "dueDate", dayIso(3)));
    QJsonObject drinks = set(set(task(8, "OPEN", "Позвонить поставщику напитков", 300), "assigneeId", 2), "assignee",
                             S("Мария Ким"));
    out.append(set(drinks, "note", S("Договориться о поставке к пятнице")));
    out.append(task(9, "OPEN", "Проверить гарнитуры на ПК 1–12", 200));
    QJsonObject tables = task(10, "DONE", "Протереть столы в лаунже", 2 * kDay);
    out.append(set(set(set(tables, "doneBy", S("Алия Нурланова")), "doneAt", agoIso(kDay)), "doneShift", 40));
    return out;
}

// The sample's marks on closed shifts fall within them, as the history
// times them: a skip two hours in, a task done three (sooner on a short
// shift), and checked an hour after.
QJsonArray onTheirShifts(DemoBackend &b, QJsonArray list)
{
    // Opening and closing times by shift number, gathered once so that the marks below can be
    // looked up without walking the shifts again.
    QHash<qint64, QPair<QDateTime, QDateTime>> times;
    for (const DemoPastShift &s : demoClosedShifts(b))
        times.insert(s.number, {timeOf(s.openedAt), timeOf(s.closedAt)});
    // Gives nothing when the number is not among the closed shifts or one of its times does not
    // parse; the callers then leave the sample's own time as it was.
    const auto within = [&times](const QJsonValue &number, qint64 minutes) -> std::optional<QDateTime> {
        const auto t = times.constFind(num(number));
        if (t == times.constEnd() || !t->first.isValid() || !t->second.isValid())
            return std::nullopt;
        // The wanted offset is capped at the middle of the shift. On a twelve-hour shift 180
        // minutes stays three hours after opening, since half is six; on a four-hour shift it
        // becomes two hours.
        return std::min(t->first.addSecs(minutes * 60), t->first.addSecs(t->first.secsTo(t->second) / 2));
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject t = list.at(i).toObject();
        QJsonArray skips = t.value(QStringLiteral("skips")).toArray();
        // JSON objects and arrays are copied on reading, so a changed skip has to be put back into
        // the array, the array into the task, and the task into the list.
        for (qsizetype k = 0; k < skips.size(); ++k)
            if (const auto at = within(skips.at(k).toObject().value(QStringLiteral("number")), 120)) {
                QJsonObject skip = skips.at(k).toObject();
                skip.insert(QStringLiteral("at"), at->toString(Qt::ISODateWithMs));
                skips.replace(k, skip);
            }
        t.insert(QStringLiteral("skips"), skips);
        // The completion time follows the shift named in doneShift. An existing checkedAt is moved
        // to an hour after the new doneAt, so that the check does not come before the work; tasks
        // without one do not gain it.
        if (const auto at = within(t.value(QStringLiteral("doneShift")), 180)) {
            t.insert(QStringLiteral("doneAt"), at->toString(Qt::ISODateWithMs));
            if (t.contains(QStringLiteral("checkedAt")))
                t.insert(QStringLiteral("checkedAt"), at->addSecs(3600).toString(Qt::ISODateWithMs));
        }
        list.replace(i, t);
    }
    return list;
}

// Numbers the items from 1 in the order written, ending at 6, which is where addTasksRoutes starts
// checkSeq. The seeded marks check_1 and check_3 refer to these numbers, so reordering the texts
// moves the marks to other items.
QJsonArray sampleChecklist()
{
    const char *texts[] = {"Протереть столы и клавиатуры", "Проверить наушники на ПК 1–12",
                           "Пересчитать напитки в холодильнике", "Обход зала в 18:00", "Проверить кальяны",
                           "Вынести мусор"};
    QJsonArray out;
    int id = 1;
    for (const char *t : texts)
        out.append(QJsonObject{{QStringLiteral("id"), id++}, {QStringLiteral("text"), S(t)}});
    return out;
}

// An empty reason leaves the key out, as runningTodo does, so seeded rows and rows saved at a real
// close have the same shape.
QJsonObject histRow(const char *state, const char *text, const char *reason = "")
{
    QJsonObject o{{QStringLiteral("state"), QLatin1String(state)}, {QStringLiteral("text"), S(text)}};
    if (*reason)
        o.insert(QStringLiteral("reason"), S(reason));
    return o;
}

// The to-do of nineteen closed shifts before the running one, newest first,
// by shift number: the oldest closed before there were tasks, one had
// nothing to do. Their cashiers and times are the club's history's.
QJsonArray sampleHistory()
{
    QJsonArray out;
    // Counts down so the array starts with the newest shift; demoTodoShiftClosed prepends to keep
    // that order.
    for (int n = 41; n >= 23; --n) {
        QJsonObject s{{QStringLiteral("number"), n}};
        if (n == 23) {
            out.append(s); // before tasks: no to-do at all
            continue;
        }
        // Shift 30 keeps this array empty, meaning there was nothing to do, which differs from
        // shift 23, where the key is absent. closedEntries passes that difference on.
        QJsonArray todo;
        if (n != 30) {
            todo.append(histRow("done", "Протереть столы и клавиатуры"));
            // Gives the history some variety: the headset check is skipped on shifts 39, 36, 33,
            // 27 and 24, and the round below is left open on 40, 36, 32, 28 and 24.
            todo.append(n % 3 == 0 ? histRow("skipped", "Проверить наушники на ПК 1–12", "не хватило времени")
                                   : histRow("done", "Проверить наушники на ПК 1–12"));
            todo.append(histRow("done", "Пересчитать напитки в холодильнике"));
            todo.append(n % 4 == 0 ? histRow("open", "Обход зала в 18:00") : histRow("done", "Обход зала в 18:00"));
            if (n == 41)
                todo.append(histRow("skipped", "Заменить коврик на ПК 14", "нет новых ковриков на складе"));
        }
        s.insert(QStringLiteral("todo"), todo);
        out.append(s);
    }
    return out;
}

// Empty when no shift is running, so callers need no check of their own before asking.
QString cashierOf(DemoBackend &b)
{
    const auto shift = b.store().shift();
    return shift ? shift->at(QStringLiteral("cashier")).name : QString();
}

// Marks are keyed by check_ or task_ followed by the id, which keeps checklist item 3 apart from
// task 3. They belong to the running shift and are emptied when it closes. This returns a copy, so
// a change counts once it is inserted back into the state.
QJsonObject marks(DemoBackend &b) { return b.state().value(QStringLiteral("todoMarks")).toObject(); }

// Also a copy: the writers change the list and insert it back under the same key, as putTask does.
QJsonArray tasks(DemoBackend &b) { return b.state().value(QStringLiteral("tasks")).toArray(); }

// Only an open task can be late, and the comparison is strict: one due today is not late yet,
// while sample task 1, due two days ago, is. A null due date reads as an empty string and is ruled
// out before the comparison.
bool late(const QJsonObject &t)
{
    const QString due = t.value(QStringLiteral("dueDate")).toString();
    return t.value(QStringLiteral("status")).toString() == QLatin1String("OPEN") && !due.isEmpty()
           && due < dayIso(0);
}

// A checklist row is required on whatever shift is running. Without a mark it is open; with one it
// takes the mark's state, done or skipped, and either of those lets the shift close.
QJsonObject checkRow(const QJsonObject &item, const QJsonObject &marks)
{
    const QString id = idText(item.value(QStringLiteral("id")));
    const QJsonObject mark = marks.value(QStringLiteral("check_") + id).toObject();
    QJsonObject row{{QStringLiteral("kind"), QStringLiteral("check")},
                    {QStringLiteral("id"), item.value(QStringLiteral("id"))},
                    {QStringLiteral("text"), item.value(QStringLiteral("text"))},
                    {QStringLiteral("meta"), S("чек-лист смены")},
                    {QStringLiteral("required"), true},
                    {QStringLiteral("state"), mark.isEmpty() ? QStringLiteral("open") : mark.value(QStringLiteral("state"))}};
    if (!mark.isEmpty())
        row.insert(QStringLiteral("mark"), mark);
    return row;
}

// The task's own status outranks the shift's mark when the state is chosen, so a mark decides the
// row only while the task is open.
QJsonObject taskRow(const QJsonObject &t, const QJsonObject &marks)
{
    const QString id = idText(t.value(QStringLiteral("id")));
    const QString status = t.value(QStringLiteral("status")).toString();
    const bool big = t.value(QStringLiteral("needCheck")).toBool();
    const QString due = t.value(QStringLiteral("dueDate")).toString();
    QString meta = S("поставил ") + t.value(QStringLiteral("createdBy")).toString();
    if (big)
        meta += S(" · крупная, с проверкой");
    // Cuts the day and month out of the fixed date form: 2030-04-09 is shown as 09.04.
    if (!due.isEmpty())
        meta += S(" · срок ") + due.mid(8, 2) + QLatin1Char('.') + due.mid(5, 2);
    if (late(t))
        meta += S(" · просрочена");
    // A task is required once its due date is today or past. One without a date is shown but does
    // not hold up the close.
    QJsonObject row{{QStringLiteral("kind"), QStringLiteral("task")},
                    {QStringLiteral("id"), t.value(QStringLiteral("id"))},
                    {QStringLiteral("text"), t.value(QStringLiteral("text"))},
                    {QStringLiteral("note"), t.value(QStringLiteral("note"))},
                    {QStringLiteral("meta"), meta},
                    {QStringLiteral("required"), !due.isEmpty() && due <= dayIso(0)},
                    {QStringLiteral("checking"), status == QLatin1String("CHECK")}};
    const QJsonObject mark = marks.value(QStringLiteral("task_") + id).toObject();
    // Work waiting for the check already counts as done for the shift, because the cashier has
    // nothing more to do. The row's mark is made from doneBy and doneAt, since the to-do route
    // stores no mark for a finished task.
    if (status == QLatin1String("CHECK") || status == QLatin1String("DONE")) {
        row.insert(QStringLiteral("state"), QStringLiteral("done"));
        row.insert(QStringLiteral("mark"), QJsonObject{{QStringLiteral("by"), t.value(QStringLiteral("doneBy"))},
                                                       {QStringLiteral("at"), t.value(QStringLiteral("doneAt"))}});
    } else if (!mark.isEmpty()) {
        row.insert(QStringLiteral("state"), mark.value(QStringLiteral("state")));
        row.insert(QStringLiteral("mark"), mark);
    } else {
        row.insert(QStringLiteral("state"), QStringLiteral("open"));
    }
    // Only the latest reason is shown. It stays on the row after the task is done again, as
    // returns is not cleared.
    const QJsonArray returns = t.value(QStringLiteral("returns")).toArray();
    if (!returns.isEmpty())
        row.insert(QStringLiteral("returned"), returns.last().toObject().value(QStringLiteral("reason")));
    return row;
}

// Whether a task stands in the running shift's to-do: given to the shift's
// cashier, due by today, not finished before this shift.
bool onShift(const QJsonObject &t, qint64 number)
{
    // Null and absent both mean the shift's cashier. A task given to a named person is left to
    // mineOf, so it does not appear twice.
    if (!t.value(QStringLiteral("assigneeId")).isNull() && !t.value(QStringLiteral("assigneeId")).isUndefined())
        return false;
    const QString due = t.value(QStringLiteral("dueDate")).toString();
    // A task with a later due date waits and enters the to-do on that day; one without a date is
    // there at once.
    if (!due.isEmpty() && due > dayIso(0))
        return false;
    const QString status = t.value(QStringLiteral("status")).toString();
    // A task waiting for the check stays on the to-do of later shifts too, until it is accepted or
    // returned.
    if (status == QLatin1String("OPEN") || status == QLatin1String("CHECK"))
        return true;
    // Finished work stays visible on the shift that did it and is gone from the next: sample task
    // 10, done on shift 40, is not a row of shift 42.
    return status == QLatin1String("DONE") && num(t.value(QStringLiteral("doneShift"))) == number;
}

// Unlike onShift, this ignores the due date, so a person sees a task due in three days already
// today. A null assigneeId is ruled out explicitly, whatever num makes of it.
bool mineOf(const QJsonObject &t, qint64 me, qint64 number)
{
    if (num(t.value(QStringLiteral("assigneeId"))) != me || t.value(QStringLiteral("assigneeId")).isNull())
        return false;
    const QString status = t.value(QStringLiteral("status")).toString();
    return status == QLatin1String("OPEN") || status == QLatin1String("CHECK")
           || (status == QLatin1String("DONE") && num(t.value(QStringLiteral("doneShift"))) == number);
}

// The one source of the running shift's rows: the page, both counters and the saved history are
// built from it, so a rule changed here changes them all. With no shift open it is empty, and the
// counters give zero.
QJsonArray shiftItems(DemoBackend &b)
{
    QJsonArray items;
    if (!b.store().shiftOpen())
        return items;
    const QJsonObject m = marks(b);
    for (const QJsonValue &v : b.state().value(QStringLiteral("checklist")).toArray())
        items.append(checkRow(v.toObject(), m));
    const qint64 number = b.store().shiftNumber();
    for (const QJsonValue &v : tasks(b))
        if (onShift(v.toObject(), number))
            items.append(taskRow(v.toObject(), m));
    return items;
}

// The personal list is built even with no shift open, because an assignee may mark a task at any
// time; items is then empty and the cashier key absent. The count in left covers the shift's rows,
// not the personal ones, and includes rows that are not required.
QJsonObject todoOf(DemoBackend &b, const QJsonObject &me)
{
    const QJsonArray items = shiftItems(b);
    const qint64 left = demoTodoLeft(b);
    QJsonArray mine;
    const qint64 number = b.store().shiftNumber();
    const qint64 myId = num(me.value(QStringLiteral("id")));
    for (const QJsonValue &v : tasks(b))
        if (mineOf(v.toObject(), myId, number))
            mine.append(taskRow(v.toObject(), marks(b)));
    QJsonObject out{{QStringLiteral("items"), items},
                    {QStringLiteral("mine"), mine},
                    {QStringLiteral("open"), b.store().shiftOpen()},
                    {QStringLiteral("left"), left}};
    if (b.store().shiftOpen())
        out.insert(QStringLiteral("cashier"), cashierOf(b));
    return out;
}

// The running shift's to-do as its rows stand.
QJsonArray runningTodo(DemoBackend &b)
{
    // Copies the state, text and reason out of the rows, so later edits to a task or the checklist
    // do not alter a shift already saved. The reason is empty on done marks and is then left out.
    QJsonArray todo;
    for (const QJsonValue &v : shiftItems(b)) {
        const QJsonObject row = v.toObject();
        QJsonObject h{{QStringLiteral("state"), row.value(QStringLiteral("state"))},
                      {QStringLiteral("text"), row.value(QStringLiteral("text"))}};
        const QString reason = row.value(QStringLiteral("mark")).toObject().value(QStringLiteral("reason")).toString();
        if (!reason.isEmpty())
            h.insert(QStringLiteral("reason"), reason);
        todo.append(h);
    }
    return todo;
}

// The running shift as a history entry.
QJsonObject runningEntry(DemoBackend &b)
{
    // The shift is used without a check, so a caller must first make sure one is open, as payload
    // does.
    const auto shift = b.store().shift();
    return {{QStringLiteral("number"), shift->number},
            {QStringLiteral("cashier"), cashierOf(b)},
            {QStringLiteral("openedAt"), resolveTimes(shift->openedAt, demo::demoNow())},
            {QStringLiteral("open"), true},
            {QStringLiteral("todo"), runningTodo(b)}};
}

// The closed shifts whose to-do the club keeps, newest first: numbered,
// staffed and timed as the history has them (a shift the director ran
// himself names him).
QJsonArray closedEntries(DemoBackend &b)
{
    // Joins two sources by number: the kept to-dos from the state, and the order, cashiers and
    // times from demoClosedShifts. A shift found in only one of them is not listed.
    QHash<qint64, QJsonObject> todoOf;
    for (const QJsonValue &v : b.state().value(QStringLiteral("taskShifts")).toArray())
        todoOf.insert(num(v.toObject().value(QStringLiteral("number"))), v.toObject());
    QString director;
    // Takes the first owner in the staff list; the name stands in below for a shift recorded
    // without a cashier.
    for (const QJsonValue &v : b.staff())
        if (v.toObject().value(QStringLiteral("role")).toString() == QLatin1String("OWNER") && director.isEmpty())
            director = v.toObject().value(QStringLiteral("name")).toString();
    QJsonArray out;
    for (const DemoPastShift &s : demoClosedShifts(b)) {
        const auto kept = todoOf.constFind(s.number);
        if (kept == todoOf.constEnd())
            continue;
        QJsonObject e{{QStringLiteral("number"), s.number},
                      {QStringLiteral("cashier"), s.cashier.isEmpty() ? director : s.cashier},
                      {QStringLiteral("openedAt"), s.openedAt},
                      {QStringLiteral("closedAt"), s.closedAt},
                      {QStringLiteral("open"), false}};
        // A missing to-do stays missing instead of becoming an empty list, which would say that
        // the shift had nothing to do.
        if (kept->contains(QStringLiteral("todo")))
            e.insert(QStringLiteral("todo"), kept->value(QStringLiteral("todo")));
        out.append(e);
    }
    return out;
}

// Adds the late flag to copies at the time of asking, as it changes with the day; it is not stored
// in the state.
QJsonObject payload(DemoBackend &b)
{
    QJsonArray list;
    int doneWeek = 0, skipsWeek = 0;
    const QDateTime weekAgo = demo::demoNow().addDays(-7);
    for (const QJsonValue &v : tasks(b)) {
        QJsonObject t = v.toObject();
        t.insert(QStringLiteral("late"), late(t));
        // Counts by the time the work was done, not when it was accepted, and leaves out tasks
        // still waiting for the check.
        if (t.value(QStringLiteral("status")).toString() == QLatin1String("DONE")
            && timeOf(t.value(QStringLiteral("doneAt")).toString()) > weekAgo)
            ++doneWeek;
        // Each skip counts by itself, whatever state its task is in now: a task put off twice
        // within the week adds two.
        for (const QJsonValue &s : t.value(QStringLiteral("skips")).toArray())
            skipsWeek += timeOf(s.toObject().value(QStringLiteral("at")).toString()) > weekAgo;
        list.append(t);
    }
    QJsonArray people;
    for (const QJsonValue &v : b.staff()) {
        const QJsonObject e = v.toObject();
        // A staff record without a status is taken as active, but the fired flag still removes it.
        if (e.value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE")) == QLatin1String("ACTIVE")
            && !e.value(QStringLiteral("fired")).toBool())
            people.append(QJsonObject{{QStringLiteral("id"), e.value(QStringLiteral("id"))},
                                      {QStringLiteral("name"), e.value(QStringLiteral("name"))}});
    }
    // The running shift goes first, which keeps the whole list newest first.
    QJsonArray shifts;
    if (b.store().shiftOpen())
        shifts.append(runningEntry(b));
    for (const QJsonValue &v : closedEntries(b))
        shifts.append(v);
    return {{QStringLiteral("tasks"), list},
            {QStringLiteral("stats"), QJsonObject{{QStringLiteral("doneWeek"), doneWeek},
                                                  {QStringLiteral("skipsWeek"), skipsWeek}}},
            {QStringLiteral("people"), people},
            {QStringLiteral("checklist"), b.state().value(QStringLiteral("checklist"))},
            {QStringLiteral("shifts"), shifts}};
}

// Ids are compared as text because they arrive as text from the address or the body. The task
// returned is a copy: change it, then give it to putTask with the index stored through at. The
// index holds only while the list is unchanged, and at is not written when nothing is found.
std::optional<QJsonObject> findTask(DemoBackend &b, const QString &id, qsizetype *at = nullptr)
{
    const QJsonArray list = tasks(b);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (idText(list[i].toObject().value(QStringLiteral("id"))) == id) {
            if (at)
                *at = i;
            return list[i].toObject();
        }
    return std::nullopt;
}

// Replaces the whole task, and expects an index just obtained from findTask.
void putTask(DemoBackend &b, qsizetype at, const QJsonObject &t)
{
    QJsonArray list = tasks(b);
    list[at] = t;
    b.state().insert(QStringLiteral("tasks"), list);
}

Reply notFound() { return Reply::error(404, S("Задача не найдена"), QStringLiteral("NOT_FOUND")); }

// The task form's keys, checked; the first fault is the answer.
std::optional<Reply> badDraft(DemoBackend &b, const QJsonObject &body, QJsonObject &into)
{
    // Each value is checked before anything is written to into, so a refused draft leaves it
    // untouched. The length is taken after trimming, and both 3 and 140 characters pass.
    const QString text = body.value(QStringLiteral("text")).toString().trimmed();
    if (text.size() < 3)
        return Reply::error(400, S("Напишите, что сделать"), QStringLiteral("BAD_TEXT"));
    if (text.size() > 140)
        return Reply::error(400, S("Слишком длинная задача"), QStringLiteral("BAD_TEXT"));
    const QJsonValue who = body.value(QStringLiteral("assigneeId"));
    QString assignee = S("Кассир смены");
    if (!who.isNull() && !who.isUndefined()) {
        // The id must be a JSON number of a known employee; the text "5" is refused. The name is
        // taken from the staff record, not from the request.
        const auto e = b.employee(num(who));
        if (!who.isDouble() || !e)
            return Reply::error(400, S("Нет такого сотрудника"), QStringLiteral("BAD_ASSIGNEE"));
        assignee = e->value(QStringLiteral("name")).toString();
    }
    const QJsonValue due = body.value(QStringLiteral("dueDate"));
    if (!due.isNull() && !due.isUndefined()) {
        // A value that is not text reads as an empty string and fails as an invalid date. Past
        // days are accepted, which lets an overdue task be edited without moving its deadline.
        const QDate day = QDate::fromString(due.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid() || day > clubToday().addYears(1))
            return Reply::error(400, S("Неверный срок"), QStringLiteral("BAD_DUE"));
    }
    // All six keys are written, so an edit replaces the whole form: a key left out of the request
    // clears the note, the assignee, the date or the check flag instead of keeping the old value.
    into.insert(QStringLiteral("text"), text);
    into.insert(QStringLiteral("note"), body.value(QStringLiteral("note")).toString().trimmed());
    into.insert(QStringLiteral("assigneeId"), who.isUndefined() ? QJsonValue() : who);
    into.insert(QStringLiteral("assignee"), assignee);
    into.insert(QStringLiteral("dueDate"), due.isUndefined() ? QJsonValue() : due);
    into.insert(QStringLiteral("needCheck"), body.value(QStringLiteral("needCheck")).toBool());
    return std::nullopt;
}

// Three roles may mark rows by themselves; others need the right to close a shift. Whether a shift
// is open is checked separately by the route.
bool marksShift(DemoBackend &b, const QJsonObject &me)
{
    const QString role = me.value(QStringLiteral("role")).toString();
    return role == QLatin1String("CASHIER") || role == QLatin1String("SENIOR_ADMIN")
           || role == QLatin1String("OPERATOR") || b.can(me, QStringLiteral("cash:close_shift"));
}

} // namespace

// Counts open rows, required or not; a skipped row does not count. With shift 42 running, the
// sample gives 7: four unmarked checklist items and tasks 1, 3 and 9.
qint64 demoTodoLeft(DemoBackend &b)
{
    qint64 left = 0;
    for (const QJsonValue &v : shiftItems(b))
        left += v.toObject().value(QStringLiteral("state")).toString() == QLatin1String("open");
    return left;
}

// The narrower count, of rows that must be marked before a close. The same sample gives 5: the
// four checklist items and task 1, which is overdue; tasks 3 and 9 have no date.
qint64 demoTodoRequiredLeft(DemoBackend &b)
{
    qint64 left = 0;
    for (const QJsonValue &v : shiftItems(b)) {
        const QJsonObject row = v.toObject();
        left += row.value(QStringLiteral("required")).toBool()
                && row.value(QStringLiteral("state")).toString() == QLatin1String("open");
    }
    return left;
}

void demoTodoShiftClosed(DemoBackend &b)
{
    // Must be called while the shift is still open in the store, because its number and rows are
    // read from there; after the close this returns without saving anything.
    if (!b.store().shiftOpen())
        return;
    QJsonArray history = b.state().value(QStringLiteral("taskShifts")).toArray();
    history.prepend(QJsonObject{{QStringLiteral("number"), b.store().shiftNumber()}, {QStringLiteral("todo"), runningTodo(b)}});
    b.state().insert(QStringLiteral("taskShifts"), history);
    // Cleared after runningTodo has read the marks. The next shift then starts with an unmarked
    // checklist, and a task that was put off is open again.
    b.state().insert(QStringLiteral("todoMarks"), QJsonObject{});
}

void demoTasksUndone(DemoBackend &b, qint64 number)
{
    // Takes back what was recorded on the shift with this number: the skips made on it, and the
    // completion of tasks done on it.
    QJsonArray list = tasks(b);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject t = list.at(i).toObject();
        // Nor was anything put off on it.
        QJsonArray skips;
        for (const QJsonValue &k : t.value(QStringLiteral("skips")).toArray())
            if (num(k.toObject().value(QStringLiteral("number"))) != number)
                skips.append(k);
        t.insert(QStringLiteral("skips"), skips);
        // Stored before the test below, so that the removed skips are kept for tasks that were not
        // done on this shift.
        list.replace(i, t);
        if (num(t.value(QStringLiteral("doneShift"))) != number)
            continue;
        // Applies to accepted tasks as well: an acceptance makes no sense without the work, so the
        // check's keys go together with the done ones.
        t.insert(QStringLiteral("status"), QStringLiteral("OPEN"));
        for (const char *key : {"doneBy", "doneAt", "doneShift", "doneNote", "checkedBy", "checkedAt"})
            t.remove(QLatin1String(key));
        list.replace(i, t);
    }
    b.state().insert(QStringLiteral("tasks"), list);
}

void addTasksRoutes(DemoBackend &b)
{
    // The shift times are read once, while the routes are being registered; later changes to the
    // history do not move these marks.
    b.state().insert(QStringLiteral("tasks"), onTheirShifts(b, sampleTasks()));
    // The last id given out, not the next: the first task created gets 11, and by the same rule
    // the first new checklist item gets 7.
    b.state().insert(QStringLiteral("taskSeq"), 10);
    b.state().insert(QStringLiteral("checklist"), sampleChecklist());
    b.state().insert(QStringLiteral("checkSeq"), 6);
    b.state().insert(QStringLiteral("taskShifts"), sampleHistory());
    // What the running shift has marked so far.
    b.state().insert(QStringLiteral("todoMarks"),
                     QJsonObject{{QStringLiteral("check_1"),
                                  QJsonObject{{QStringLiteral("state"), QStringLiteral("done")},
                                              {QStringLiteral("by"), S("Алия Нурланова")},
                                              {QStringLiteral("at"), agoIso(240)}}},
                                 {QStringLiteral("check_3"),
                                  QJsonObject{{QStringLiteral("state"), QStringLiteral("done")},
                                              {QStringLiteral("by"), S("Алия Нурланова")},
                                              {QStringLiteral("at"), agoIso(150)}}},
                                 {QStringLiteral("task_2"),
                                  QJsonObject{{QStringLiteral("state"), QStringLiteral("skipped")},
                                              {QStringLiteral("by"), S("Алия Нурланова")},
                                              {QStringLiteral("at"), agoIso(120)},
                                              {QStringLiteral("reason"), S("ковриков всё ещё нет")}}}});

    b.route("GET", QStringLiteral("/api/todo"), [&b](Request &r) { return Reply::ok(todoOf(b, *r.me)); });

    // Marks one row as done or as put off with a reason. The changes are made on copies and stored
    // after the checks have passed, so a refused request leaves both tasks and marks as they were.
    b.route("POST", QStringLiteral("/api/todo"), [&b](Request &r) {
        const QString kind = r.body.value(QStringLiteral("kind")).toString();
        const QJsonValue idValue = r.body.value(QStringLiteral("id"));
        // The id must be sent as text, even though it is stored as a number, because the lookups
        // below compare text.
        if (!idValue.isString())
            return Reply::error(400, S("id: ожидался текст"), QStringLiteral("BAD_ID"));
        const QString id = idValue.toString();
        const bool done = r.body.value(QStringLiteral("done")).toBool();
        const QString text = r.body.value(QStringLiteral("text")).toString().trimmed();
        const QString by = r.me->value(QStringLiteral("name")).toString();
        // Putting a row off needs a reason of at least three characters. Done needs no text at
        // this point; a task kept for a check asks for it further down.
        if (!done && text.size() < 3)
            return Reply::error(400, S("Напишите причину"), QStringLiteral("NO_REASON"));
        QJsonObject m = marks(b);
        const QJsonObject mark{{QStringLiteral("state"), done ? QStringLiteral("done") : QStringLiteral("skipped")},
                               {QStringLiteral("by"), by},
                               {QStringLiteral("at"), DemoBackend::nowIso()},
                               {QStringLiteral("reason"), done ? QString() : text}};
        if (kind == QLatin1String("check")) {
            if (!b.store().shiftOpen())
                return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
            if (!marksShift(b, *r.me))
                return Reply::error(403, S("Чек-лист отмечает кассир смены"), QStringLiteral("FORBIDDEN"));
            bool known = false;
            for (const QJsonValue &v : b.state().value(QStringLiteral("checklist")).toArray())
                known = known || idText(v.toObject().value(QStringLiteral("id"))) == id;
            if (!known)
                return Reply::error(404, S("Пункта нет в чек-листе"), QStringLiteral("NOT_FOUND"));
            // Replaces any earlier mark, so an item can go from done to skipped and back during
            // the shift.
            m.insert(QStringLiteral("check_") + id, mark);
            b.state().insert(QStringLiteral("todoMarks"), m);
            return Reply::ok();
        }
        if (kind != QLatin1String("task"))
            return Reply::error(400, S("Неизвестная строка"), QStringLiteral("BAD_KIND"));
        qsizetype at = 0;
        auto t = findTask(b, id, &at);
        if (!t)
            return notFound();
        // The assignee may mark the task with no shift running. Anyone else needs both the right
        // to mark and an open shift.
        const bool mine = num(t->value(QStringLiteral("assigneeId"))) == num(r.me->value(QStringLiteral("id")));
        if (!mine && !(marksShift(b, *r.me) && b.store().shiftOpen()))
            return Reply::error(403, S("Задачу отмечает кассир смены"), QStringLiteral("FORBIDDEN"));
        const QString status = t->value(QStringLiteral("status")).toString();
        if (status == QLatin1String("CANCELLED"))
            return Reply::error(409, S("Задача отменена"), QStringLiteral("CANCELLED"));
        const qint64 number = b.store().shiftNumber();
        if (done) {
            // A second done on the same task is refused, so the first person and time are kept.
            if (status != QLatin1String("OPEN"))
                return Reply::error(409, S("Задача уже отмечена"), QStringLiteral("NOT_OPEN"));
            const bool big = t->value(QStringLiteral("needCheck")).toBool();
            if (big && text.size() < 3)
                return Reply::error(400, S("Напишите, что сделано"), QStringLiteral("NO_NOTE"));
            // A task kept for a check goes to the director first and must say what was done;
            // another is finished at once, and its note may be empty.
            t->insert(QStringLiteral("status"), big ? QStringLiteral("CHECK") : QStringLiteral("DONE"));
            t->insert(QStringLiteral("doneBy"), by);
            t->insert(QStringLiteral("doneAt"), DemoBackend::nowIso());
            t->insert(QStringLiteral("doneNote"), text);
            // A number of zero or less means no shift, and then no doneShift is written.
            if (number > 0)
                t->insert(QStringLiteral("doneShift"), number);
            // Drops a skip made earlier on this shift. Otherwise a task returned from the check
            // during the same shift would read as skipped instead of open.
            m.remove(QStringLiteral("task_") + id);
        } else {
            // Not done: back to open with one more skip; a big one waiting
            // for the check comes back too.
            QJsonArray skips = t->value(QStringLiteral("skips")).toArray();
            // The number is null when no shift is running, so the skip is kept but tied to no
            // shift.
            skips.append(QJsonObject{{QStringLiteral("number"), number > 0 ? QJsonValue(number) : QJsonValue()},
                                     {QStringLiteral("by"), by},
                                     {QStringLiteral("at"), DemoBackend::nowIso()},
                                     {QStringLiteral("reason"), text}});
            t->insert(QStringLiteral("skips"), skips);
            t->insert(QStringLiteral("status"), QStringLiteral("OPEN"));
            // The task may have been done or waiting for the check, so the traces of that work go
            // before it counts as open.
            for (const char *k : {"doneBy", "doneAt", "doneNote", "doneShift"})
                t->remove(QLatin1String(k));
            // The task itself stays open for later shifts, while this mark makes its row skipped
            // on the running one, so it no longer holds up the close.
            m.insert(QStringLiteral("task_") + id, mark);
        }
        putTask(b, at, *t);
        b.state().insert(QStringLiteral("todoMarks"), m);
        return Reply::ok();
    });

    b.route("GET", QStringLiteral("/api/tasks"), [&b](Request &) { return Reply::ok(payload(b)); });

    b.route("POST", QStringLiteral("/api/tasks"), [&b](Request &r) {
        if (!b.can(*r.me, kManage))
            return Reply::error(403, S("Ставить задачи может директор или управляющий"), QStringLiteral("FORBIDDEN"));
        return b.once(r, [&b, &r] {
            // The request supplies only the form's keys; the status, skips and returns come from
            // the template.
            QJsonObject t = task(0, "OPEN", "", 0);
            if (auto bad = badDraft(b, r.body, t))
                return *bad;
            // The number is taken after the draft has passed, so a refused one does not use it up.
            const qint64 id = num(b.state().value(QStringLiteral("taskSeq"))) + 1;
            b.state().insert(QStringLiteral("taskSeq"), id);
            t.insert(QStringLiteral("id"), id);
            t.insert(QStringLiteral("createdBy"), r.me->value(QStringLiteral("name")));
            t.insert(QStringLiteral("createdAt"), DemoBackend::nowIso());
            QJsonArray list = tasks(b);
            list.prepend(t);
            b.state().insert(QStringLiteral("tasks"), list);
            return Reply::ok(t);
        });
    });

    b.route("PATCH", QStringLiteral("/api/tasks/:id"), [&b](Request &r) {
        if (!b.can(*r.me, kManage))
            return Reply::error(403, S("Менять задачи может директор или управляющий"), QStringLiteral("FORBIDDEN"));
        qsizetype at = 0;
        auto t = findTask(b, r.param(0), &at);
        if (!t)
            return notFound();
        // Once work is waiting for the check, done or cancelled, its wording and deadline are
        // fixed; a returned task is open and can be edited again.
        if (t->value(QStringLiteral("status")).toString() != QLatin1String("OPEN"))
            return Reply::error(409, S("Изменить можно только активную задачу"), QStringLiteral("NOT_OPEN"));
        if (auto bad = badDraft(b, r.body, *t))
            return *bad;
        putTask(b, at, *t);
        return Reply::ok(*t);
    });

    // Builds the handler shared by accept, return and cancel: it checks the right, finds the task,
    // requires the from status, then runs apply on a copy. A reply from apply ends the request
    // before putTask, so nothing it changed is stored. The from pointer is kept, not its text, so
    // it must outlive the route, as a string literal does.
    const auto verb = [&b](const char *from, std::function<std::optional<Reply>(Request &, QJsonObject &)> apply) {
        return [&b, from, apply](Request &r) {
            if (!b.can(*r.me, kManage))
                return Reply::error(403, S("Это может директор или управляющий"), QStringLiteral("FORBIDDEN"));
            qsizetype at = 0;
            auto t = findTask(b, r.param(0), &at);
            if (!t)
                return notFound();
            if (t->value(QStringLiteral("status")).toString() != QLatin1String(from))
                return Reply::error(409, S("Задача уже в другом состоянии"), QStringLiteral("WRONG_STATUS"));
            if (auto bad = apply(r, *t))
                return *bad;
            putTask(b, at, *t);
            return Reply::ok(*t);
        };
    };

    b.route("POST", QStringLiteral("/api/tasks/:id/accept"), verb("CHECK", [](Request &r, QJsonObject &t) -> std::optional<Reply> {
        if (!checksTasks(*r.me))
            return notYourCheck();
        // Leaves doneAt and doneShift alone, so the task still counts for the week and the shift
        // in which the work was done.
        t.insert(QStringLiteral("status"), QStringLiteral("DONE"));
        t.insert(QStringLiteral("checkedBy"), r.me->value(QStringLiteral("name")));
        t.insert(QStringLiteral("checkedAt"), DemoBackend::nowIso());
        return std::nullopt;
    }));

    b.route("POST", QStringLiteral("/api/tasks/:id/return"), verb("CHECK", [](Request &r, QJsonObject &t) -> std::optional<Reply> {
        if (!checksTasks(*r.me))
            return notYourCheck();
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        if (reason.size() < 3)
            return Reply::error(400, S("Напишите, что не так"), QStringLiteral("NO_REASON"));
        QJsonArray returns = t.value(QStringLiteral("returns")).toArray();
        // The worker's name and note are copied here before the loop below removes them from the
        // task; in the other order the entry would lose them.
        returns.append(QJsonObject{{QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                                   {QStringLiteral("at"), DemoBackend::nowIso()},
                                   {QStringLiteral("reason"), reason},
                                   {QStringLiteral("doneBy"), t.value(QStringLiteral("doneBy"))},
                                   {QStringLiteral("doneNote"), t.value(QStringLiteral("doneNote"))}});
        t.insert(QStringLiteral("returns"), returns);
        t.insert(QStringLiteral("status"), QStringLiteral("OPEN"));
        for (const char *k : {"doneBy", "doneAt", "doneNote", "doneShift"})
            t.remove(QLatin1String(k));
        return std::nullopt;
    }));

    // Starts from open only, so a task waiting for the check must be returned before it can be
    // cancelled. The reason may be empty. The task stays in the full list but leaves the to-do.
    b.route("POST", QStringLiteral("/api/tasks/:id/cancel"), verb("OPEN", [](Request &r, QJsonObject &t) -> std::optional<Reply> {
        t.insert(QStringLiteral("status"), QStringLiteral("CANCELLED"));
        t.insert(QStringLiteral("cancelBy"), r.me->value(QStringLiteral("name")));
        t.insert(QStringLiteral("cancelAt"), DemoBackend::nowIso());
        t.insert(QStringLiteral("cancelReason"), r.body.value(QStringLiteral("reason")).toString().trimmed());
        return std::nullopt;
    }));

    b.route("POST", QStringLiteral("/api/tasks/checklist"), [&b](Request &r) {
        if (!b.can(*r.me, kManage))
            return Reply::error(403, S("Чек-лист меняет директор или управляющий"), QStringLiteral("FORBIDDEN"));
        const QString text = r.body.value(QStringLiteral("text")).toString().trimmed();
        if (text.size() < 3 || text.size() > 80)
            return Reply::error(400, S("Напишите пункт"), QStringLiteral("BAD_TEXT"));
        // The counter only grows, so a deleted item's id is not used again, and a mark left from
        // that item cannot attach to a new one.
        const qint64 id = num(b.state().value(QStringLiteral("checkSeq"))) + 1;
        b.state().insert(QStringLiteral("checkSeq"), id);
        QJsonArray list = b.state().value(QStringLiteral("checklist")).toArray();
        const QJsonObject item{{QStringLiteral("id"), id}, {QStringLiteral("text"), text}};
        // The running shift's rows are built on each request, so a new item appears there at once,
        // open and required.
        list.append(item);
        b.state().insert(QStringLiteral("checklist"), list);
        return Reply::ok(item);
    });

    b.route("POST", QStringLiteral("/api/tasks/checklist/:id/delete"), [&b](Request &r) {
        if (!b.can(*r.me, kManage))
            return Reply::error(403, S("Чек-лист меняет директор или управляющий"), QStringLiteral("FORBIDDEN"));
        QJsonArray list = b.state().value(QStringLiteral("checklist")).toArray();
        for (qsizetype i = 0; i < list.size(); ++i)
            if (idText(list[i].toObject().value(QStringLiteral("id"))) == r.param(0)) {
                // The row leaves the running to-do at once, even if it was marked, while closed
                // shifts keep their copied text. Returning straight after the removal means the
                // shifted indexes do not matter.
                list.removeAt(i);
                b.state().insert(QStringLiteral("checklist"), list);
                return Reply::ok();
            }
        return Reply::error(404, S("Пункта нет в чек-листе"), QStringLiteral("NOT_FOUND"));
    });
}
