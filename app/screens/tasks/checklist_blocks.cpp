/*
 * Fills two blocks: an editable checklist with a field for a new item, and a history with one
 * entry per shift. Data enters through setItems() and setShifts(), which skip the rebuild when the
 * same list comes again, so a repeated read does not disturb the rows. A new item goes from add()
 * through a check, a press guard and an idempotency key to addItem(), which sends it. The
 * checklist rows are not changed by that write; they change when setItems() is next called with a
 * different list.
 */
#include "screens/tasks/checklist_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/tasks/task_sheets.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/lazy_grid.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

constexpr int kEntryWidth = 200;

// Sends one item and returns whether it was written. The block and the field are QPointers because
// either may be destroyed during the write; the text and the key are copies for the same reason.
QCoro::Task<bool> addItem(QPointer<ChecklistBlock> block, Press press, QPointer<QLineEdit> field, QString text,
                          QString key)
{
    WriteReport report;
    const auto sending = [text, key] { return Tasks::postCheckItem(text, key); };
    const bool added = co_await runWrite(block, std::move(press), sending, report);
    // Cleared after a failure too: its toast told what went wrong.
    if (field)
        field->clear();
    co_return added;
}

} // namespace

ChecklistBlock::ChecklistBlock(QWidget *parent)
    : Block(QStringLiteral("Чек-лист каждой смены"),
            QStringLiteral("Одинаковый для дневной и ночной смены. Кассир отмечает каждый пункт или пишет причину — "
                           "иначе смену не закрыть."),
            parent)
{
    setObjectName(QStringLiteral("checklistBlock"));
    auto *holder = new QWidget;
    _column = plainColumn(holder);
    addWidget(holder);

    auto *line = new QWidget;
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, Tl::Gap::line, 0, 0);
    h->setSpacing(Tl::Gap::item);
    _text = new QLineEdit;
    _text->setObjectName(QStringLiteral("checkText"));
    _text->setPlaceholderText(QStringLiteral("Новый пункт, например: проверить кальяны"));
    _text->setMaxLength(Tasks::checkMax);
    h->addWidget(_text, 1);
    _add = new Btn(QStringLiteral("Добавить"), [this] { this->add(); });
    _add->setObjectName(QStringLiteral("checkAdd"));
    h->addWidget(_add);
    connect(_text, &QLineEdit::returnPressed, this, &ChecklistBlock::add);
    addWidget(line);
    // Builds the empty-state row at once, so the block is complete before the first data arrives.
    setItems({});
}

void ChecklistBlock::setItems(const QList<ChecklistItem> &items)
{
    // The test of _rows matters on the first call: _items is empty then and equals an empty
    // argument, so without it the row for an empty checklist would not be made.
    if (_rows && items == _items)
        return;
    _items = items;
    // Deleting the holder also deletes its labels and buttons and takes it out of _column. On the
    // first call the pointer is null and delete does nothing.
    delete _rows;
    _rows = new QWidget;
    auto *col = plainColumn(_rows, Tl::Gap::tight);
    if (items.isEmpty()) {
        auto *none = textLabel(QStringLiteral("Пунктов нет"), Tl::Text::mutedLabel);
        none->setObjectName(QStringLiteral("checkNone"));
        col->addWidget(none);
    }
    for (const ChecklistItem &item : items) {
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::item);
        row->addWidget(textLabel(item.text, Tl::Text::body, {.wrap = true}), 1);
        auto *x = new QToolButton;
        x->setObjectName(QStringLiteral("checkDel_") + item.id);
        x->setIcon(kitIcon(QStringLiteral("close"), Tl::muted));
        x->setToolTip(QStringLiteral("Убрать пункт"));
        x->setAutoRaise(true);
        x->setFixedSize(Tl::smallButton, Tl::smallButton);
        x->setCursor(Qt::PointingHandCursor);
        const QPointer<ChecklistBlock> self(this);
        connect(x, &QToolButton::clicked, this, [self, item] { runForm(self.data(), new CheckDeleteForm(item)); });
        row->addWidget(x, 0, Qt::AlignTop);
        col->addLayout(row);
    }
    _column->addWidget(_rows);
}

// Runs from the button and from Enter. A refused text is told by a toast and stays in the field,
// with no press taken and no key made.
void ChecklistBlock::add()
{
    const QString text = _text->text();
    if (auto refused = Tasks::checkItemCheck(text)) {
        toast(this, refused->text);
        return;
    }
    // Enter in the field is a press of the button: one item per gesture.
    Press press(_add);
    if (!press)
        return;
    // The key survives a failed write and is reused while the trimmed text is the same: «мыть пол
    // » after «мыть пол» keeps the key, «мыть окна» gets a new one.
    if (_key.isEmpty() || _keyText != text.trimmed()) {
        _key = newClientId();
        _keyText = text.trimmed();
    }
    const QPointer<ChecklistBlock> self(this);
    // The lambda captures nothing and takes its values as parameters. A coroutine copies its
    // parameters into its frame, but captures would live in the temporary closure, which is gone
    // once this statement ends.
    runReported(
        [](QPointer<ChecklistBlock> self, Press press, QPointer<QLineEdit> field, QString text,
           QString key) -> QCoro::Task<> {
            // The key is dropped after a success, so typing the same text again later makes a
            // second item instead of repeating the first.
            if (co_await addItem(self, std::move(press), field, text, key) && self)
                self->_key.clear();
        }(self, std::move(press), _text, text, _key),
        QStringLiteral("чек-лист"));
}

HistoryBlock::HistoryBlock(QWidget *parent) : Block(QStringLiteral("Как выполняли по сменам"), {}, parent)
{
    setObjectName(QStringLiteral("historyBlock"));
    _none = textLabel(QStringLiteral("Смен пока нет"), Tl::Text::mutedLabel);
    _none->setObjectName(QStringLiteral("historyNone"));
    addWidget(_none);
    _grid = new LazyGrid(1, kEntryWidth, Tl::Gap::line);
    _grid->setObjectName(QStringLiteral("historyGrid"));
    addWidget(_grid);
    setShifts({});
}

void HistoryBlock::setShifts(const QList<ShiftTodoRecord> &shifts)
{
    // An empty grid never takes this shortcut, so the constructor's call with no shifts goes on to
    // show the note and hide the grid, although _shifts already equals the argument.
    if (_grid->count() > 0 && shifts == _shifts)
        return;
    _shifts = shifts;
    _none->setVisible(shifts.isEmpty());
    _grid->setVisible(!shifts.isEmpty());
    // The list is captured by value, so entries made later do not depend on the caller's list or
    // on _shifts.
    _grid->setCards(int(shifts.size()), [shifts](int i) -> QWidget * { return new ShiftTodoEntry(shifts.at(i)); });
}

// The head and the lines come ready from Tasks; each line brings its own colour, so this widget
// decides nothing about how a mark is shown.
ShiftTodoEntry::ShiftTodoEntry(const ShiftTodoRecord &shift, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("history_") + shift.number);
    auto *col = plainColumn(this, Tl::Gap::hair);
    auto *head = textLabel(Tasks::historyHead(shift), Tl::Text::labelStrong, {.wrap = true});
    head->setObjectName(QStringLiteral("historyHead"));
    col->addWidget(head);
    for (const Tasks::HistoryLine &line : Tasks::historyLines(shift))
        col->addWidget(textLabel(line.text, Tl::Text::note.withColor(line.color), {.wrap = true}));
}
