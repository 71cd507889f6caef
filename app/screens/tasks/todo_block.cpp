#include "screens/tasks/todo_block.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "core/session.h"
#include "core/theme.h"
#include "screens/section.h"
#include "screens/tasks/todo_sheets.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

// The cash dashboard places the block with its link to the tasks, the shift
// close without one.
static const bool todoPlaced = [] {
    registerPlacedBlock(PlacedBlockKey::TodoBlock, [] { return new TodoBlock(false); });
    registerPlacedLinkBlock(PlacedLinkKey::TodoBlock, [](GoFn go) {
        // The card receives a callback here even if go is empty, so its link can still appear; the
        // check keeps such a click from calling an empty function.
        return new TodoBlock(true, [go] {
            if (go)
                go(QStringLiteral("tasks"));
        });
    });
    return true;
}();

namespace {

// The result is a reference, so the empty fallback has to be static. A missing session and a
// session without a person look the same to callers.
const std::optional<Me> &signedIn()
{
    static const std::optional<Me> nobody;
    const auto &session = sessionProvider().value();
    return session ? session->me : nobody;
}

} // namespace

TodoBlock::TodoBlock(bool onCash, std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), _onCash(onCash)
{
    setObjectName(QStringLiteral("todoBlock"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Provider<Todo> *todo = &todoProvider();
    // Both callbacks below dereference the provider's value unchecked, so they may run only while
    // it holds one.
    _view = new AsyncView(
        todo,
        [this, todo, onCash, onChanged]() -> QWidget * {
            const Todo &t = *todo->value();
            return TodoRules::shows(t, onCash) ? new TodoCard(t, onCash, onChanged, this) : nullptr;
        },
        [todo, onCash](QWidget *view) {
            // False means nothing was updated: the view is not a card, or the new to-do is not to
            // be shown, for which the builder above gives nullptr.
            auto *card = qobject_cast<TodoCard *>(view);
            if (!card || !TodoRules::shows(*todo->value(), onCash))
                return false;
            card->setData(*todo->value());
            return true;
        });
    _view->setLook(AsyncView::Look::Line);
    // Loading or failed: no room taken, no error card.
    _view->setPlaceholder([]() -> QWidget * { return nullptr; });
    _view->setErrorShown(false);
    _view->setPolls(false);
    layout->addWidget(_view);

    todo->watch(this, [this] { syncShown(); });
    // Who marks the shift's rows, and the link, follow the signed-in person.
    sessionProvider().watch(this, [this] { _view->rebuildView(); });
    // The watch covers later values; this call sets the visibility for what the provider holds
    // right now.
    syncShown();
}

// Hides the whole block and not just its view, so that an absent or unwanted to-do leaves no empty
// widget in the page's layout.
void TodoBlock::syncShown()
{
    const auto &todo = todoProvider().value();
    setVisible(todo && TodoRules::shows(*todo, _onCash));
}

TodoCard::TodoCard(const Todo &todo, bool onCash, std::function<void()> onChanged, QWidget *context, QWidget *parent)
    : Block(QStringLiteral("Требует внимания"), {}, parent), _onCash(onCash), _context(context)
{
    setObjectName(QStringLiteral("todoCard"));
    auto *head = new QWidget;
    auto *h = plainRow(head, Tl::Gap::line);
    _left = textLabel(QString(), Tl::Text::labelStrong.withColor(Tl::amber));
    _left->setObjectName(QStringLiteral("todoLeft"));
    h->addWidget(_left);
    const auto &me = signedIn();
    // The link is decided once, at construction, and setData never revisits it. That is why a
    // change of session has to rebuild the card instead of updating it.
    if (onChanged && me && me->can(Right::manageTasks)) {
        BtnLook link;
        link.text = true;
        auto *all = new Btn(QStringLiteral("все задачи →"), onChanged, link);
        all->setObjectName(QStringLiteral("todoAll"));
        h->addWidget(all);
    }
    setTrailing(head);
    setData(todo);
}

void TodoCard::setData(const Todo &todo)
{
    // Every read of the shift reads the to-do again: an equal one changes nothing.
    const bool readOnly = TodoRules::shiftRowsReadOnly(_onCash, signedIn());
    if (_rows && _shown == todo && _shownReadOnly == readOnly)
        return;
    _shown = todo;
    _shownReadOnly = readOnly;
    setHighlight(todo.left > 0);
    _left->setText(QString::number(todo.left) + QStringLiteral(" не отмечено"));
    _left->setVisible(todo.left > 0);

    // Deleting the old container takes its rows and buttons with it, and Qt drops a deleted widget
    // from its layout, so the new container added at the end takes its place. Pointers to rows
    // must not be kept across this call.
    delete _rows;
    _rows = new QWidget;
    auto *column = plainColumn(_rows);
    if (readOnly && !todo.items.isEmpty()) {
        auto *who = textLabel(QStringLiteral("Отмечает кассир смены · ")
                                  + (todo.cashier.isEmpty() ? QStringLiteral("—") : todo.cashier),
                              Tl::Text::mutedLabel, {.wrap = true});
        who->setObjectName(QStringLiteral("todoCashier"));
        column->addWidget(who);
    }
    if (todo.items.isEmpty() && todo.mine.isEmpty()) {
        auto *none = textLabel(QStringLiteral("Задач на смену нет"), Tl::Text::mutedLabel);
        none->setObjectName(QStringLiteral("todoNone"));
        column->addWidget(none);
    }
    for (const TodoRow &row : todo.items)
        column->addWidget(new TodoRowView(row, readOnly, _context));
    if (!todo.mine.isEmpty()) {
        auto *mine = textLabel(QStringLiteral("Ваши задачи"), Tl::Text::noteStrong.withColor(Tl::muted));
        mine->setObjectName(QStringLiteral("todoMine"));
        mine->setContentsMargins(0, Tl::Gap::line, 0, 0);
        column->addWidget(mine);
        // Read-only applies to the shift's rows alone. With readOnly set, three shift items and
        // one own task give three rows without buttons and a fourth that can still be marked.
        for (const TodoRow &row : todo.mine)
            column->addWidget(new TodoRowView(row, false, _context));
    }
    addWidget(_rows);
}

TodoRowView::TodoRowView(const TodoRow &row, bool readOnly, QWidget *context, QWidget *parent)
    : QWidget(parent), _row(row), _context(context)
{
    setObjectName(QStringLiteral("todoRow_") + row.key());
    // Its width comes from the card: the buttons beside the text never
    // widen a narrow page (they go under the text there).
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stacked until the row is known to be wide: a row asking for the
    // room of its buttons beside the text would widen a narrow page.
    _box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    // The extra ruleWidth at the bottom keeps the contents clear of the line that paintEvent draws
    // there.
    _box->setContentsMargins(0, Tl::Gap::row, 0, Tl::Gap::row + Tl::ruleWidth);
    _box->setSpacing(Tl::Gap::line);

    auto *text = new QWidget;
    auto *col = plainColumn(text, Tl::Gap::tight);
    auto *title = new QHBoxLayout;
    title->setSpacing(Tl::Gap::item);
    if (row.open() && row.required) {
        auto *dot = textLabel(QStringLiteral("●"), Tl::Text::caption.withColor(Tl::amber));
        dot->setObjectName(QStringLiteral("todoDot"));
        title->addWidget(dot, 0, Qt::AlignTop);
    }
    auto *what = textLabel(row.text, Tl::Text::bodyStrong, {.wrap = true});
    what->setObjectName(QStringLiteral("todoText"));
    title->addWidget(what, 1);
    col->addLayout(title);
    if (!row.note.isEmpty())
        col->addWidget(textLabel(row.note, Tl::Text::label.withColor(Tl::soft), {.wrap = true}));
    if (!row.meta.isEmpty())
        col->addWidget(textLabel(row.meta, Tl::Text::mutedCaption, {.wrap = true}));
    const TodoRules::Status status = TodoRules::status(row);
    if (!status.text.isEmpty()) {
        auto *line = textLabel(status.text, Tl::Text::note.withColor(status.color), {.wrap = true});
        line->setObjectName(QStringLiteral("todoStatus"));
        col->addWidget(line);
    }
    _box->addWidget(text, 1);

    // A read-only row ends here with _buttons empty, so nothing on it leads to a mark.
    if (readOnly)
        return;
    auto *buttons = new QWidget;
    auto *bl = plainRow(buttons, Tl::Gap::item);
    if (row.open()) {
        auto *done = new Btn(QStringLiteral("Выполнено"), [this] { markDone(); }, {.primary = true});
        done->setObjectName(QStringLiteral("todoDone_") + row.key());
        auto *skip = new Btn(QStringLiteral("Не выполнено"), [this] { askReason(false); });
        skip->setObjectName(QStringLiteral("todoSkip_") + row.key());
        bl->addWidget(done);
        bl->addWidget(skip);
        // The order counts: markDone hands the first entry to startWrite as the control of the
        // write, so "Выполнено" has to stay in front.
        _buttons = {done, skip};
    } else {
        auto *undo = new Btn(QStringLiteral("Изменить"), [this] { askReason(true); });
        undo->setObjectName(QStringLiteral("todoUndo_") + row.key());
        bl->addWidget(undo);
        _buttons = {undo};
    }
    bl->addStretch(1);
    _box->addWidget(buttons, 0, Qt::AlignTop);
}

// An ordinary row is posted at once with an empty text. A big one needs a note and a confirmation
// first, so it goes to its sheet and nothing is sent from here.
void TodoRowView::markDone()
{
    if (_row.big()) {
        confirmBig();
        return;
    }
    // The mark is copied into the lambda, so the write does not depend on this row, which a new
    // to-do may delete meanwhile.
    const TodoRules::Mark mark{_row.kind, _row.id, true, QString()};
    WriteReport report;
    report.done = QStringLiteral("Отмечено: ") + _row.text;
    startWrite(_context ? _context : this, _buttons.value(0), [mark] { return TodoRules::postMark(mark); }, report);
}

// Opens the same form for both buttons: change is false for a first "Не выполнено" and true when
// an existing mark is edited.
void TodoRowView::askReason(bool change)
{
    openSheet(_context ? _context : this, new TodoReasonForm(_row, change));
}

void TodoRowView::confirmBig()
{
    QWidget *context = _context ? _context : this;
    // The context serves twice: the sheet opens on it, and the form later shows its message there.
    openSheet(context, new TodoBigForm(_row, context));
}

// Picks the layout from the width actually given: at 460 the buttons stand beside the text, at 459
// below it. The direction is set only when it differs, and updateGeometry tells the parent that
// the height needed has changed. The ignored horizontal size policy keeps the flip from asking for
// another width.
void TodoRowView::resizeEvent(QResizeEvent *event)
{
    const auto direction = width() >= besideFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_box->direction() != direction) {
        _box->setDirection(direction);
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}

void TodoRowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - Tl::ruleWidth, width(), Tl::ruleWidth), Tl::outline);
}
