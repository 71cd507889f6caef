/*
 * Builds the cash section's working area and keeps it in step with the shift and the signed-in
 * user. The registered factory makes a ShiftScreen, whose followShift view creates a ShiftPage for
 * an open shift and hands later states to setState. New states and session changes both compare
 * contentInputs with _shownInputs and refill only on a difference, while a tab switch goes through
 * showTab and makes the content anew. _shownInputs has to be stored before the tiles are filled,
 * because fillTiles reads the rights from it. Tile taps start coroutines, which check that the
 * page still exists before touching it after a wait.
 */
#include "screens/cash/shift_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>


#include "core/data/roles.h"
#include "core/data/shift_state.h"
#include "core/data/wages.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/cash/bar_count_view.h"
#include "screens/cash/cash_op_sheet.h"
#include "screens/cash/close_shift_form.h"
#include "screens/cash/close_shift_parts.h"
#include "screens/cash/defect_sheet.h"
#include "screens/cash/refund_sheet.h"
#include "screens/cash/open_shift_view.h"
#include "screens/cash/owner_take_sheet.h"
#include "screens/cash/shift_history.h"
#include "screens/cash/shift_journal.h"
#include "screens/section.h"
#include "screens/cash/shift_pages.h"
#include "widgets/async_view.h"
#include "widgets/clear_layout.h"
#include "widgets/kit_paint.h"
#include "widgets/reveal.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {

// Answers false while nobody is signed in, so a right is never assumed from a missing user.
bool can(const QString &permission)
{
    const Session s = sessionController().session();
    return s.me && s.me->can(permission);
}

// The roles that give advances from the drawer.
bool givesAdvances()
{
    // The leading :: names the global function that takes the user, not this wrapper of the same
    // name.
    return ::givesAdvances(sessionController().session().me);
}


} // namespace

// The shift section is the section "cash".
static SectionRegistration registration(QStringLiteral("cash"), [](const Section &, const QString &, GoFn) {
    // Made without a parent, so the caller of the factory has to place it in a widget tree.
    return new ShiftScreen;
});

const PageTabs::Tabs &ShiftScreen::tabs()
{
    // Built once on first use, so the returned reference stays valid. contentInputs and
    // fillContent compare these same keys; a key they don't know would get the operations content.
    static const PageTabs::Tabs table{
        {QStringLiteral("ops"), QStringLiteral("Кассовые операции")},
        {QStringLiteral("history"), QStringLiteral("История смены")},
        {QStringLiteral("count"), QStringLiteral("Пересчёт бара")},
        {QStringLiteral("close"), QStringLiteral("Закрытие смены")},
    };
    return table;
}

QString ShiftScreen::opIcon(const QString &type)
{
    if (type == OpType::withdrawal)
        return QStringLiteral("person_outline");
    if (type == OpType::refund)
        return QStringLiteral("north");
    if (type == OpType::deposit)
        return QStringLiteral("south");
    if (type == OpType::expense)
        return QStringLiteral("remove");
    if (type == OpType::collection)
        return QStringLiteral("account_balance");
    return QStringLiteral("swap_vert");
}

ShiftScreen::ShiftScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShiftScreen"));
    // Lets the screen itself take focus by click or Tab, so that F5 reaches keyPressEvent when no
    // child holds the focus.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _body = followShift<ShiftPage>(
        this,
        [this](const ShiftState &state) {
            // Starts on the remembered tab; the connection below keeps _tab current, since the
            // page itself does not outlast the shift.
            auto *page = new ShiftPage(state, _tab);
            connect(page, &ShiftPage::tabChanged, this, [this](const QString &key) { _tab = key; });
            return page;
        });
    layout->addWidget(_body);
}

void ShiftScreen::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to the base class, which ignores them so that they travel on to the parent
    // widget.
    if (!refreshShiftOnKey(event))
        QWidget::keyPressEvent(event);
}

// ---- the open shift ----

ShiftPage::ShiftPage(const ShiftState &state, const QString &tab, QWidget *parent)
    : KitPage(QString(), parent), _state(state), _tab(tab)
{
    setObjectName(QStringLiteral("shiftPage"));
    setEdges(Edges::Even);
    _tabs = new PageTabs(ShiftScreen::tabs(), _tab);
    connect(_tabs, &PageTabs::changed, this, &ShiftPage::selectTab);
    addBlock(_tabs, {.reveal = false, .gapAfter = Tl::Gap::tabs});
    // The tab's content plays its own entrance on every switch.
    auto *slot = new QWidget;
    _slot = new QVBoxLayout(slot);
    _slot->setContentsMargins(0, 0, 0, 0);
    addBlock(slot, {.reveal = false, .gapAfter = 0});

    // Fills _shownInputs before the session watch below is set up, so its comparison has something
    // real to compare with.
    showTab();
    // The close tab and the owner's tiles depend on who is signed in.
    sessionProvider().watch(this, [this] {
        if (contentInputs() != _shownInputs)
            fillContent();
    });
}

void ShiftPage::setState(const ShiftState &state)
{
    // Stored before the comparison, because contentInputs and fillTiles both read the allowed
    // operations from _state.
    _state = state;
    // A poll that changed nothing this tab shows leaves it alone: no
    // rebuilt tiles, no replayed entrance.
    if (contentInputs() != _shownInputs)
        fillContent();
}

void ShiftPage::selectTab(const QString &key)
{
    if (key == _tab)
        return;
    // Set before the strip and the content, so a repeated call with this key stops at the check
    // above and showTab builds the right tab.
    _tab = key;
    _tabs->setSelected(key);
    showTab();
    Q_EMIT tabChanged(key);
}

// Lists only what the shown tab really uses. On the close tab a poll with new operations yields
// the same value as before, so a half-typed close form survives it; losing the right to close
// changes mayClose and swaps the form out.
ShiftPage::Inputs ShiftPage::contentInputs() const
{
    if (_tab == QLatin1String("close"))
        return {.mayClose = can(Right::closeShift), .ops = {}, .advance = false};
    // Default inputs compare equal every time, so neither a poll nor a session change refills
    // these two tabs from here.
    if (_tab == QLatin1String("history") || _tab == QLatin1String("count"))
        return {};
    return {.mayClose = false, .mayWork = can(Right::openShift), .ops = _state.allowedOps,
            .advance = givesAdvances()};
}

void ShiftPage::showTab()
{
    // A new entrance per tab switch: the content is made afresh, so a form
    // left half filled starts over when its tab is chosen again.
    if (_reveal) {
        _slot->removeWidget(_reveal);
        // Deletion waits for the event loop, and a widget taken out of its layout is still a child
        // of the slot; unhidden, it could show over the new content until then.
        _reveal->hide();
        _reveal->deleteLater();
    }
    // Reset by hand, as the QPointer clears only at the deferred deletion. Going from operations
    // to another tab and back before that would otherwise fill the old tiles and leave the new
    // content empty.
    _tiles = nullptr; // went with the old content
    _content = new QWidget;
    _content->setObjectName(_tab);
    _contentLayout = plainColumn(_content);
    fillContent();
    _reveal = new Reveal(_content, 0, false);
    _slot->addWidget(_reveal);
}

void ShiftPage::fillContent()
{
    const Inputs inputs = contentInputs();
    // The operations tab keeps its journal (filters, rows) when only its
    // tiles change.
    if (_tab == QLatin1String("ops") && _tiles) {
        // fillTiles reads mayWork and advance from here, so the new inputs must be in place first.
        _shownInputs = inputs;
        fillTiles();
        return;
    }
    clearLayout(_contentLayout);
    _shownInputs = inputs;
    if (_tab == QLatin1String("close")) {
        if (QWidget *w = closeView())
            _contentLayout->addWidget(w);
        return;
    }
    if (_tab == QLatin1String("history")) {
        _contentLayout->addWidget(new ShiftHistoryView);
        return;
    }
    if (_tab == QLatin1String("count")) {
        _contentLayout->addWidget(new BarCountView);
        return;
    }
    _contentLayout->addWidget(opsView());
}

QWidget *ShiftPage::opsView()
{
    auto *box = new QWidget;
    auto *col = plainColumn(box);
    _tiles = new QWidget;
    _tiles->setObjectName(QStringLiteral("opsTiles"));
    // Gives the box the layout that fillTiles fetches with _tiles->layout().
    plainColumn(_tiles);
    col->addWidget(_tiles);
    fillTiles();
    col->addWidget(new ShiftJournal);
    return box;
}

void ShiftPage::fillTiles()
{
    QLayout *slot = _tiles->layout();
    // Takes out the earlier grid together with the spacing under it, so refills don't add up.
    clearLayout(slot);
    auto *grid = new ActionGrid(118, 7);
    grid->setObjectName(QStringLiteral("opsGrid"));
    int tiles = 0;
    for (const AllowedOp &op : _state.allowedOps) {
        const QString type = op.type;
        const QString label = op.label;
        const QString icon = ShiftScreen::opIcon(type);
        // The operation is captured by value, since the next poll replaces the list it came from.
        auto *tile = new ActionTile(label, icon, [this, op] { openOp(op); });
        tile->setObjectName(QStringLiteral("op_") + type);
        tile->setAccessibleName(label);
        tile->setProperty("icon", icon);
        grid->addTile(tile);
        ++tiles;
    }
    // The desk's own records, for whoever works the drawer.
    if (_shownInputs.mayWork) {
        // Capturing by reference is fine here because the helper is used only within this call;
        // the tap handlers it passes on capture the page alone.
        const auto fixed = [&](const QString &label, const QString &icon, const QString &key,
                               std::function<void()> onTap) {
            auto *tile = new ActionTile(label, icon, std::move(onTap));
            tile->setObjectName(key);
            tile->setAccessibleName(label);
            tile->setProperty("icon", icon);
            grid->addTile(tile);
            ++tiles;
        };
        fixed(QStringLiteral("Возврат гостю"), QStringLiteral("north"), QStringLiteral("op_refund"),
              [this] { showRefund(this); });
        fixed(QStringLiteral("Брак"), QStringLiteral("report_problem"), QStringLiteral("op_defect"),
              [this] { showDefect(this); });
        fixed(QStringLiteral("Взял директор"), QStringLiteral("person_outline"), QStringLiteral("op_owner"),
              [this] { showOwnerTake(this, false); });
        fixed(QStringLiteral("Угостил директор"), QStringLiteral("card_giftcard"), QStringLiteral("op_treat"),
              [this] { showOwnerTake(this, true); });
    }
    if (_shownInputs.advance) {
        auto *advance = new ActionTile(QStringLiteral("Выдать аванс"), QStringLiteral("savings"),
                                       [this] { giveAdvance(); });
        advance->setObjectName(QStringLiteral("op_advance"));
        advance->setAccessibleName(QStringLiteral("Выдать аванс"));
        advance->setProperty("icon", QStringLiteral("savings"));
        grid->addTile(advance);
        ++tiles;
    }
    // Two allowed operations with both rights give 2 + 4 + 1 = 7 tiles. With none, the grid has no
    // parent yet and must be deleted here, and no gap is left above the journal.
    if (tiles == 0) {
        delete grid;
        return;
    }
    // The journal stands 20 below the tiles.
    auto *tilesBox = static_cast<QVBoxLayout *>(slot);
    tilesBox->addWidget(grid);
    tilesBox->addSpacing(Tl::Gap::tabs);
}

QWidget *ShiftPage::closeView()
{
    // Without the right a note stands in for the form; when the session changes the right,
    // mayClose differs and this runs again.
    if (!can(Right::closeShift))
        return new LaterNote;
    // Made afresh on every visit of the tab: marks, ticks and typed amounts
    // start over.
    auto *place = new QWidget;
    place->setObjectName(QStringLiteral("closeTab"));
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CloseShiftForm(false));
    return place;
}

QCoro::Task<> ShiftPage::giveAdvance()
{
    // The page and the provider may both go while the read is awaited, so each is watched by a
    // guarded pointer and checked before use.
    QPointer<ShiftPage> self(this);
    QPointer<Provider<Advances>> advances(&advancesProvider());
    advances->hold(this);
    // A provider made just now is reading already; one held from an earlier
    // tap reads again.
    const bool read = co_await advances->readAndWait();
    if (!self || !advances)
        co_return;
    // A failed read and a read that left no value both end in the error message; the advance
    // action starts only with data at hand.
    if (!read || !advances->value())
        toast(this, advances->errorText());
    else
        runPlacedAction(PlacedActionKey::GiveAdvance, this);
}

// Takes the operation by value, so the coroutine keeps its own copy while the sheet is open and
// the tiles are rebuilt.
QCoro::Task<> ShiftPage::openOp(AllowedOp op)
{
    QPointer<ShiftPage> self(this);
    std::optional<QString> failed;
    try {
        co_await showOpSheet(this, op);
    } catch (const std::exception &e) {
        // Only the text is kept here; it is shown after the handler, and only if the page outlived
        // the sheet.
        failed = errorText(e);
    }
    if (failed && self)
        toast(this, *failed);
}
