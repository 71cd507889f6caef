/*
 * Collects input for three writes: creating or editing a task, giving a reason for an action on a
 * task, and removing a checklist item. Each form hands the base class a submit handler that
 * returns a refusal to show or nothing on success; a failed request leaves as an exception.
 * TaskForm gathers its widgets into a draft, checks it and posts it, and TaskReasonForm does the
 * same with one text and a path chosen by its caller. Values needed after the request are copied
 * to locals first, because the form may not outlive the wait.
 */
#include "screens/tasks/task_sheets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/club_time.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/tasks/todo_sheets.h"
#include "widgets/field_button.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/write_run.h"

namespace {

// A free coroutine with the id by value, so the request depends on neither the form nor the lambda
// that started it.
QCoro::Task<std::optional<Refusal>> removeItem(QString id)
{
    co_await Tasks::postCheckDelete(id);
    co_return std::nullopt;
}

} // namespace

// Takes the date from the club's clock, not the computer's local one: near midnight the two can be
// on different days.
QDate TaskForm::today() { return clubClock(clockNow()).date(); }

TaskForm::TaskForm(const std::optional<Task> &edit, const QList<TaskPerson> &people, QWidget *context, QWidget *parent)
    : SheetForm(edit ? QStringLiteral("Изменить задачу") : QStringLiteral("Новая задача"),
                edit ? QStringLiteral("Сохранить") : QStringLiteral("Поставить задачу"), parent),
      _edit(edit), _context(context), _clientId(newClientId())
{
    setObjectName(QStringLiteral("taskForm"));
    setSubtitle(QStringLiteral("Сотрудник увидит её и отметит «Выполнено» или напишет причину"));
    setSubmitKey(QStringLiteral("taskSubmit"));
    setBusyText(QStringLiteral("Сохраняю…"));

    _text = new FloatingField(QStringLiteral("Что сделать *"));
    _text->setObjectName(QStringLiteral("taskText"));
    _text->setPlaceholderText(QStringLiteral("Например: протереть ПК в BOOT CAMP 2"));
    _text->setMaxLength(Tasks::textMax);
    addField(_text, QStringLiteral("text"));
    _count = textLabel(QString(), Tl::Text::mutedCaption, {.align = Qt::AlignRight});
    _count->setObjectName(QStringLiteral("taskTextCount"));
    // Writes the length against the limit. It is connected to later edits and also called once
    // below, since a new form's field is never set and so sends no signal.
    const auto count = [this] { _count->setText(QStringLiteral("%1/%2").arg(_text->text().size()).arg(Tasks::textMax)); };
    connect(_text, &QLineEdit::textChanged, this, count);
    addField(_count);

    _note = linesField(QStringLiteral("taskNote"), QStringLiteral("Необязательно"), 2);
    addField(labelledField(QStringLiteral("Подробности"), _note));

    _who = new QComboBox;
    _who->setObjectName(QStringLiteral("taskWho"));
    // The width hint follows a minimum of six characters plus the icon, not the longest name, so a
    // long name cannot stretch the form.
    _who->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _who->setMinimumContentsLength(6);
    // The invalid QVariant stands for whoever is on the shift; draft() recognizes this choice by
    // it and leaves the assignee unset.
    _who->addItem(QStringLiteral("Кассир смены (кто будет на смене)"), QVariant());
    for (const TaskPerson &p : people)
        _who->addItem(p.name, p.id);
    addField(labelledField(QStringLiteral("Кто сделает"), _who));

    auto *due = new QWidget;
    auto *dueRow = plainRow(due, Tl::Gap::item);
    _dueButton = new FieldButton;
    _dueButton->setObjectName(QStringLiteral("taskDue"));
    connect(_dueButton, &QAbstractButton::clicked, this, [this] { pickDue(); });
    dueRow->addWidget(_dueButton, 1);
    _noDue = new QToolButton;
    _noDue->setObjectName(QStringLiteral("taskNoDue"));
    _noDue->setIcon(kitIcon(QStringLiteral("close"), Tl::muted));
    _noDue->setToolTip(QStringLiteral("Без срока"));
    _noDue->setAutoRaise(true);
    _noDue->setFixedSize(Tl::smallButton, Tl::smallButton);
    _noDue->setCursor(Qt::PointingHandCursor);
    connect(_noDue, &QToolButton::clicked, this, [this] { setDue(std::nullopt); });
    dueRow->addWidget(_noDue);
    addField(due);
    addField(hintLabel(QStringLiteral("Без срока — в ближайшую смену. С датой — обязательна к отметке в этот день.")));

    _big = new WrapCheck(QStringLiteral("Крупная задача — нужна моя проверка"));
    _big->setObjectName(QStringLiteral("taskBig"));
    addField(_big);
    addField(hintLabel(QStringLiteral("Например «почистить все клавиатуры». Кассир пишет, что сделал, и задача ждёт, "
                                      "пока вы её примете или вернёте.")));

    if (edit) {
        _text->setText(edit->text);
        _note->setPlainText(edit->note);
        if (edit->assigneeId) {
            // findData() gives -1 when the person is not in the list.
            int at = _who->findData(*edit->assigneeId);
            if (at < 0) {
                // Someone no longer listed keeps the task until it is changed.
                _who->addItem(edit->assignee, *edit->assigneeId);
                // The added entry is the last one: with the shift entry and three people at 0 to
                // 3, it lands at 4.
                at = _who->count() - 1;
            }
            _who->setCurrentIndex(at);
        }
        _big->setChecked(edit->needCheck);
    }
    count();
    // Called for a new task too, as this also gives the button its first text and hides the clear
    // button when there is no date.
    setDue(edit ? edit->dueDate : std::nullopt);
    setOnSubmit([this] { return save(); });
}

// The one place that changes _due, so the button's text and the clear button always agree with it.
// No value means the nearest shift.
void TaskForm::setDue(std::optional<QString> day)
{
    _due = std::move(day);
    const QString label = _due ? QStringLiteral("Срок: ") + Tasks::ymd(_due) : QStringLiteral("Срок: ближайшая смена");
    _dueButton->setLook(QStringLiteral("calendar_today"), label, Tl::text, Tl::outline);
    _noDue->setVisible(_due.has_value());
}

// Not a coroutine itself: it passes on the picker's task. Both bounds come from one reading of
// today(), so they cannot fall on different sides of midnight.
QCoro::Task<> TaskForm::pickDue()
{
    const QDate first = today();
    return pickDateInto(this, QStringLiteral("Срок"), first, {first, first.addYears(1)},
                        [this](QDate d) { setDue(Tasks::isoDay(d)); });
}

// Reads the widgets afresh on each call and changes nothing. The same clientId goes into every
// draft of this form, so a second try after a failure carries the first one's id.
Tasks::Draft TaskForm::draft() const
{
    Tasks::Draft d;
    d.clientId = _clientId;
    d.text = _text->text();
    d.note = _note->toPlainText();
    const QVariant who = _who->currentData();
    if (who.isValid())
        d.assigneeId = who.toLongLong();
    d.dueDate = _due;
    d.needCheck = _big->isChecked();
    return d;
}

QCoro::Task<std::optional<Refusal>> TaskForm::save()
{
    const Tasks::Draft d = draft();
    // A refused draft ends here, before anything is sent.
    if (auto refused = Tasks::draftCheck(d))
        co_return refused;
    // The id, the flag and the context are copied before the wait, and no member is read after it.
    // The context is a QPointer, since the page may close meanwhile too.
    const std::optional<QString> editId = _edit ? std::optional<QString>(_edit->id) : std::nullopt;
    const bool isNew = !_edit;
    const QPointer<QWidget> context = _context;
    // Throws on failure: the form keeps its input and its clientId.
    co_await Tasks::postDraft(d, editId);
    sayOn(context, isNew ? QStringLiteral("Задача поставлена") : QStringLiteral("Задача изменена"));
    co_return std::nullopt;
}

TaskReasonForm::TaskReasonForm(const Task &task, const Ask &ask, QWidget *context, QWidget *parent)
    : SheetForm(ask.title, ask.submit, parent), _ask(ask), _context(context)
{
    setObjectName(QStringLiteral("taskReasonForm"));
    setSubtitle(task.text);
    setDanger(true);
    setBusyText(QStringLiteral("Сохраняю…"));
    // When the worker left a note on completing the task, it is quoted above the reason, so the
    // decision is made with it in view.
    if (!task.doneNote.isEmpty()) {
        auto *note = textLabel(QStringLiteral("«") + task.doneNote + QStringLiteral("»"), Tl::Text::body, {.wrap = true});
        note->setObjectName(QStringLiteral("taskDoneNote"));
        addField(note);
    }
    _reason = linesField(QStringLiteral("taskReason"), QString(), 2);
    addField(labelledField(ask.label, _reason));
    bindField(QStringLiteral("reason"), _reason);
    setOnSubmit([this] { return save(); });
}

// Passes the text and the must flag to the check, which decides whether this reason will do; a
// refusal stops the request. The same code serves a cancel and a return, which differ only in the
// Ask.
QCoro::Task<std::optional<Refusal>> TaskReasonForm::save()
{
    const QString reason = _reason->toPlainText();
    if (auto refused = Tasks::returnCheck(reason, _ask.must))
        co_return refused;
    const QString done = _ask.done;
    const QString path = _ask.path;
    const QPointer<QWidget> context = _context;
    co_await Tasks::postReason(path, reason);
    // An empty text means the caller wants no toast.
    if (!done.isEmpty())
        sayOn(context, done);
    co_return std::nullopt;
}

CheckDeleteForm::CheckDeleteForm(const ChecklistItem &item, QWidget *parent)
    : SheetForm(QStringLiteral("Убрать пункт из чек-листа?"), QStringLiteral("Убрать"), parent), _item(item)
{
    setObjectName(QStringLiteral("checkDeleteForm"));
    setSubtitle(item.text);
    setDanger(true);
    setBusyText(QStringLiteral("Убираю…"));
    addField(hintLabel(QStringLiteral("Со следующих отметок пункт пропадёт. Отметки прошлых смен останутся в отчётах.")));
    // The handler keeps just the id and calls removeItem(), which takes its own copy, so the
    // handler may be destroyed while the request runs.
    const QString id = item.id;
    setOnSubmit([id] { return removeItem(id); });
}
