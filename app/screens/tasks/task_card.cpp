/*
 * Lays out one task from top to bottom and adds the buttons that fit its status. The card is
 * filled once in the constructor and has no way to take a changed task, so the owner makes a new
 * card instead. Wording comes from the Tasks helpers, while the colours of the notes, skips,
 * returns and state line are chosen here. A press goes out through the callbacks in Actions; the
 * card itself writes nothing.
 */
#include "screens/tasks/task_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/text_style.h"

TaskCard::TaskCard(const Task &task, const Actions &actions, QWidget *parent) : TlCard(nullptr, parent)
{
    setObjectName(QStringLiteral("task_") + task.id);
    setPadding(Tl::Gap::block);
    auto *body = this->body();
    body->setSpacing(Tl::Gap::note);

    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::line);
    const QString title = task.text + (task.needCheck ? QStringLiteral("  · крупная, с проверкой") : QString());
    auto *text = textLabel(title, Tl::Text::bodyBold, {.wrap = true});
    text->setObjectName(QStringLiteral("taskText"));
    head->addWidget(text, 1);
    const Tasks::Label label = Tasks::label(task);
    auto *tag = textLabel(label.text, Tl::Text::noteStrong.withColor(label.color));
    tag->setObjectName(QStringLiteral("taskLabel"));
    head->addWidget(tag, 0, Qt::AlignTop);
    body->addLayout(head);

    // Optional parts make no widget when empty, so the body's spacing leaves no gap for them.
    if (!task.note.isEmpty())
        body->addWidget(textLabel(task.note, Tl::Text::label.withColor(Tl::soft), {.wrap = true}));
    auto *facts = textLabel(Tasks::factsLine(task), Tl::Text::mutedCaption, {.wrap = true});
    facts->setObjectName(QStringLiteral("taskFacts"));
    body->addWidget(facts);
    for (const TaskSkip &s : task.skips)
        body->addWidget(textLabel(Tasks::skipLine(s), Tl::Text::caption.withColor(Tl::red), {.wrap = true}));
    for (const TaskReturn &r : task.returns)
        body->addWidget(textLabel(Tasks::returnLine(r), Tl::Text::caption.withColor(Tl::amber), {.wrap = true}));
    const QString state = Tasks::stateLine(task);
    if (!state.isEmpty()) {
        // Amber marks a task waiting for the check and green a finished one. Other statuses whose
        // state line has text stay muted.
        const QColor tone = task.status == TaskStatus::check  ? Tl::amber
                            : task.status == TaskStatus::done ? Tl::green
                                                              : Tl::muted;
        auto *line = textLabel(state, Tl::Text::note.withColor(tone), {.wrap = true});
        line->setObjectName(QStringLiteral("taskState"));
        body->addWidget(line);
    }

    QList<Btn *> buttons;
    // A task under check can be accepted or returned, an open one edited or cancelled. Any other
    // status leaves the list empty, and so does a check when neither action is given.
    if (task.status == TaskStatus::check) {
        if (actions.accept) {
            // Made without a handler first, because the handler must pass the button itself and
            // the pointer exists only after construction.
            auto *accept = new Btn(QStringLiteral("Принять"), {}, {.primary = true});
            accept->setOnPressed([task, actions, accept] { actions.accept(task, accept); });
            accept->setObjectName(QStringLiteral("taskAccept_") + task.id);
            buttons << accept;
        }
        if (actions.giveBack) {
            // The handlers hold copies of the task and the actions, since the constructor's
            // references may be gone by the time of a press.
            auto *back = new Btn(QStringLiteral("Вернуть"), [task, actions] { actions.giveBack(task); });
            back->setObjectName(QStringLiteral("taskReturn_") + task.id);
            buttons << back;
        }
    } else if (task.status == TaskStatus::open) {
        auto *edit = new Btn(QStringLiteral("Изменить"), [task, actions] { actions.edit(task); });
        edit->setObjectName(QStringLiteral("taskEdit_") + task.id);
        auto *cancel = new Btn(QStringLiteral("Отменить"), [task, actions] { actions.cancel(task); }, {.danger = true});
        cancel->setObjectName(QStringLiteral("taskCancel_") + task.id);
        buttons = {edit, cancel};
    }
    if (!buttons.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, Tl::Gap::tight, 0, 0);
        row->setSpacing(Tl::Gap::item);
        for (Btn *b : buttons)
            row->addWidget(b);
        // The stretch takes the spare width and keeps the buttons at their own size on the left.
        row->addStretch(1);
        body->addLayout(row);
    }
}
