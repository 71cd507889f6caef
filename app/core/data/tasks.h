#pragma once
// Tasks of the staff and the per-shift checklist (GET /api/tasks), and the
// running shift's to-do list (GET /api/todo) that the cashier marks. The
// tasks area owns both; the home's shift card reads the to-do's `left`, the
// cash dashboard and the shift close place the to-do block.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"
#include "core/refusal.h"

class JsonReader;
struct Me;

namespace Right {
inline const QString manageTasks = QStringLiteral("tasks:manage");
} // namespace Right

// ---- the shift's to-do ----

namespace TodoState {
inline const QString open = QStringLiteral("open");
inline const QString done = QStringLiteral("done");
inline const QString skipped = QStringLiteral("skipped");
} // namespace TodoState

struct TodoRow {
    QString kind; // opaque, sent back with a mark
    QString id;   // sent back as text
    QString text;
    QString note;
    QString meta;
    QString state;
    bool required = false;
    bool checking = false;
    std::optional<QString> returned;
    QString markBy;
    QDateTime markAt; // club time; null when absent
    QString markReason;

    // A task that waits for the director's check once marked done.
    bool big() const;
    bool open() const { return state == TodoState::open; }
    // "<kind>_<id>": the tail of the row's button keys.
    QString key() const { return kind + QLatin1Char('_') + id; }
    static TodoRow fromJson(const JsonReader &json);
    bool operator==(const TodoRow &) const = default;
};

struct Todo {
    QList<TodoRow> items; // the running shift's: checklist and tasks
    QList<TodoRow> mine;  // given to the signed-in person
    bool open = false;    // a shift is open
    qint64 left = 0;      // rows not marked yet
    QString cashier;

    // Throws TypeError for a malformed answer.
    static Todo fromJson(const QJsonValue &answer);
    bool operator==(const Todo &) const = default;
};

// GET /api/todo; disposed when nobody watches it; read again quietly on
// every read of the shift, and afresh for another sign-in.
Provider<Todo> &todoProvider();

namespace TodoRules {
// The status line under a row, first match wins; empty text: none.
struct Status {
    QString text;
    QColor color;
    bool operator==(const Status &) const = default;
};
Status status(const TodoRow &row);
// Whether the shift's rows are shown without buttons: on the cash dashboard
// for anyone who does not stand at the desk (nobody signed in included).
bool shiftRowsReadOnly(bool onCash, const std::optional<Me> &me);
// Whether the block shows at all for a payload.
bool shows(const Todo &todo, bool onCash);

// A mark as sent.
struct Mark {
    QString kind;
    QString id;
    bool done = false;
    QString text;
};
QJsonObject markBody(const Mark &mark);
// "Напишите причину" below 3 characters (field reason).
std::optional<Refusal> reasonCheck(const QString &reason);
// "Напишите, что сделано" below 3 (note), then "Подтвердите галочкой, что
// задача выполнена полностью" (sure).
std::optional<Refusal> bigCheck(const QString &note, bool sure);
// POST /api/todo, then the to-do is read again.
QCoro::Task<> postMark(Mark mark);
} // namespace TodoRules

// ---- tasks ----

namespace TaskStatus {
inline const QString open = QStringLiteral("OPEN");
inline const QString check = QStringLiteral("CHECK");
inline const QString done = QStringLiteral("DONE");
inline const QString cancelled = QStringLiteral("CANCELLED");
inline const QString all = QStringLiteral("all");
} // namespace TaskStatus

struct TaskSkip {
    QString number; // the shift's
    QString by;
    QDateTime at;
    QString reason;
    bool operator==(const TaskSkip &) const = default;
};

struct TaskReturn {
    QString by;
    QDateTime at;
    QString reason;
    QString doneBy;
    QString doneNote;
    bool operator==(const TaskReturn &) const = default;
};

struct Task {
    QString id;
    QString status;
    QString text;
    QString note;
    bool needCheck = false;
    QString assignee;
    std::optional<qint64> assigneeId; // none: the shift's cashier
    std::optional<QString> dueDate;   // "2025-03-07"; none: the next shift
    QString createdBy;
    QDateTime createdAt;
    bool late = false;
    QList<TaskSkip> skips;
    QList<TaskReturn> returns;
    QString doneBy;
    QDateTime doneAt;
    std::optional<QString> doneShift;
    QString doneNote;
    std::optional<QString> checkedBy;
    QDateTime checkedAt;
    QString cancelBy;
    QDateTime cancelAt;
    QString cancelReason;

    static Task fromJson(const JsonReader &json);
    bool operator==(const Task &) const = default;
};

struct TaskPerson {
    qint64 id = 0;
    QString name;
    bool operator==(const TaskPerson &) const = default;
};

struct ChecklistItem {
    QString id;
    QString text;
    bool operator==(const ChecklistItem &) const = default;
};

struct HistoryRow {
    QString state;
    QString text;
    QString reason;
    bool operator==(const HistoryRow &) const = default;
};

struct ShiftTodoRecord {
    QString number;
    QString cashier;
    QDateTime openedAt;
    QDateTime closedAt;
    bool open = false;
    std::optional<QList<HistoryRow>> todo; // none: closed before there were tasks
    bool operator==(const ShiftTodoRecord &) const = default;
};

struct TasksPayload {
    QList<Task> tasks;
    qint64 doneWeek = 0;
    qint64 skipsWeek = 0;
    QList<TaskPerson> people;
    QList<ChecklistItem> checklist;
    QList<ShiftTodoRecord> shifts;

    // Throws TypeError for a malformed answer.
    static TasksPayload fromJson(const QJsonValue &answer);
    bool operator==(const TasksPayload &) const = default;
};

// GET /api/tasks; no poll: read again after every write of the page.
Provider<TasksPayload> &tasksProvider();

namespace Tasks {

// A big task waiting for its check is accepted or returned by the directors
// alone: the right to manage tasks does not pass it.
bool checks(const std::optional<Me> &me);

// "2025-03-07" → "07.03.2025"; "" for none.
QString ymd(const std::optional<QString> &date);
QString isoDay(QDate day);

// The card's label, first match wins.
struct Label {
    QString text;
    QColor color;
    bool operator==(const Label &) const = default;
};
Label label(const Task &task);

struct Counts {
    int check = 0;
    int open = 0;
    int late = 0; // open ones past their day
    int done = 0;
    int cancelled = 0;
    int all = 0;
    bool operator==(const Counts &) const = default;
};
Counts counts(const QList<Task> &tasks);
// Until a chip is picked: CHECK while any waits, else OPEN.
QString defaultTab(const QList<Task> &tasks);
// The tasks of a tab, late ones first (otherwise in the back end's order).
QList<Task> shown(const QList<Task> &tasks, const QString &tab);
// What an empty tab says.
QString emptyText(const QString &tab);

// The lines of a card.
QString factsLine(const Task &task);
QString skipLine(const TaskSkip &skip);
QString returnLine(const TaskReturn &ret);
// The line of its state (CHECK, DONE, CANCELLED); "" for the others.
QString stateLine(const Task &task);

// The task form as typed.
struct Draft {
    QString clientId; // one per opened form
    QString text;
    QString note;
    std::optional<qint64> assigneeId;
    std::optional<QString> dueDate;
    bool needCheck = false;
};
Draft draftOf(const Task &task, const QString &clientId);
// "Напишите, что сделать" below 3 characters (field text).
std::optional<Refusal> draftCheck(const Draft &draft);
// Every key, nulls included.
QJsonObject draftBody(const Draft &draft);
// POST /api/tasks, or PATCH /api/tasks/<id> for an edit; then re-read.
QCoro::Task<> postDraft(Draft draft, std::optional<QString> editId);

// "/api/tasks/<id>/<verb>".
QString taskPath(const QString &id, const QString &verb);
// "Напишите, что не так" below 3 when a reason is required (field reason).
std::optional<Refusal> returnCheck(const QString &reason, bool required);
QCoro::Task<> postAccept(QString id);
// The cancel and return: reason trimmed, possibly empty.
QCoro::Task<> postReason(QString path, QString reason);

// The checklist.
inline constexpr int checkMax = 80;
inline constexpr int textMax = 140;
// "Напишите пункт" below 3 characters.
std::optional<Refusal> checkItemCheck(const QString &text);
// key: the clientId, so a repeat after a lost answer adds the item once.
QCoro::Task<> postCheckItem(QString text, QString key);
QCoro::Task<> postCheckDelete(QString id);

// The history: "Смена №12 · Алия · 07.03 09:00 – сейчас".
QString historyHead(const ShiftTodoRecord &shift);
struct HistoryLine {
    QString text;
    QColor color;
    bool operator==(const HistoryLine &) const = default;
};
// One per row, or the grey line of a shift without tasks.
QList<HistoryLine> historyLines(const ShiftTodoRecord &shift);

} // namespace Tasks
