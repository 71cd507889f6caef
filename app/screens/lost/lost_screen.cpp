/*
 * Shows the found-items book as count tiles, tabs, a search field and a grid of cards, and opens
 * the forms that change it. Two async views read the same provider, one feeding the tiles and one
 * the grid, and both store the state they receive in _shown. Changing the tab or the query filters
 * that stored state through rebuildList() without a new read, while reload() asks the provider to
 * refresh.
 */
#include "screens/lost/lost_screen.h"

#include <QVBoxLayout>

#include "screens/lost/lost_add_form.h"
#include "screens/lost/lost_card.h"
#include "screens/lost/lost_forms.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/card_list.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/tl_card.h"
#include "widgets/write_run.h"

// Registers the page under the key "lost" during static initialisation. The factory ignores its
// arguments and returns a new page without a parent.
static SectionRegistration registration(QStringLiteral("lost"),
                                        [](const Section &, const QString &, GoFn) { return new LostScreen; });

namespace {

constexpr int kColumns = 3;
constexpr int kCardWidth = 290;

} // namespace

QList<LostScreen::Tile> LostScreen::tiles(const QList<LostItem> &items, const QDateTime &now)
{
    const Lost::Counts c = Lost::counts(items, now);
    // The oldest age is shown only when something is stored: 4 items with the oldest at 12 days
    // give "4" and "самой старой 12 дн.". At zero the note is "всё выдано", also for a book that
    // has no items.
    return {{QStringLiteral("Хранится сейчас"), QString::number(c.stored),
             c.stored > 0 ? QStringLiteral("самой старой ") + QString::number(c.oldestDays) + QStringLiteral(" дн.")
                          : QStringLiteral("всё выдано")},
            {QStringLiteral("Выдано владельцам"), QString::number(c.given), QString()},
            {QStringLiteral("Утилизировано"), QString::number(c.disposed), QString()}};
}

// Must stay static: the callbacks below call it without capturing the page, so a form that
// finishes after the page is closed can still refresh the book.
void LostScreen::reload()
{
    lostProvider().refresh();
}

LostScreen::LostScreen(QWidget *parent) : KitPage(QStringLiteral("Потерянные вещи"), parent)
{
    setObjectName(QStringLiteral("lostScreen"));

    // The tiles stand over the tabs once the book is there; a failed first
    // read shows its card in their place.
    _tilesView = AsyncView::make<LostState>(
        &lostProvider(),
        [this](const LostState &book) -> QWidget * {
            // _stats has to be assigned before setData(), which fills the tiles through this
            // pointer. Later states take the second callback and reuse the same widget.
            _stats = new Stats({});
            _stats->setObjectName(QStringLiteral("lostStats"));
            setData(book);
            return _stats;
        },
        [this](QWidget *, const LostState &book) { setData(book); });
    _tilesView->setLook(AsyncView::Look::Block);
    _tilesView->setErrorKey(QStringLiteral("lostError"));
    _tilesView->setPlaceholder([]() -> QWidget * { return nullptr; });
    addBlock(_tilesView, {.reveal = false, .gapAfter = Tl::Gap::section});

    _tabs = new PageTabs({{Lost::stored, QStringLiteral("Хранятся")},
                          {Lost::given, QStringLiteral("Выданы")},
                          {Lost::disposed, QStringLiteral("Утилизированы")},
                          {Lost::all, QStringLiteral("Все")}},
                         _tab, true);
    _tabs->setObjectName(QStringLiteral("lostTabs"));
    connect(_tabs, &PageTabs::changed, this, &LostScreen::selectTab);
    _search = headSearch(QStringLiteral("Что, где, чьё"), QStringLiteral("lostSearch"));
    connect(_search, &QLineEdit::textChanged, this, &LostScreen::setQuery);
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    // No PC is passed, so the form asks for the place. The page serves as the context for its
    // toast.
    auto *add = new Btn(QStringLiteral("Нашли вещь"), [this] { lostForm(this, {}, [] { reload(); }); }, filled);
    add->setObjectName(QStringLiteral("lostAdd"));
    _head = new HeadRow(_tabs, {_search, add});
    addBlock(_head, {.reveal = false, .gapAfter = Tl::Gap::tabs});

    // The grid under the tabs: the placeholder while the book loads; its
    // failure is told once, above.
    _listView = cardListView<LostState>(
        &lostProvider(), [this]() -> CardList * {
            // Until this builder has run _list is null, and a tab or query chosen meanwhile is
            // only remembered; the first state then applies it.
            return _list = new CardList(QStringLiteral("lost"), kColumns, kCardWidth, CardGrid::gap);
        },
        [this](const LostState &book) {
            // Stored here as well as in setData(), so the grid does not depend on which of the two
            // views hears of a new state first.
            _shown = book;
            rebuildList();
        });
    addBlock(_listView, {.reveal = false, .gapAfter = 0});

    readAgainOnF5(this, [] { reload(); });
}

void LostScreen::setData(const LostState &book)
{
    _shown = book;
    QList<Stat> stats;
    for (const Tile &t : tiles(book.items))
        stats << Stat{t.label, t.value, t.note, std::optional<QColor>(Tl::text), QString()};
    _stats->setItems(stats);
}

void LostScreen::selectTab(const QString &tab)
{
    // _tab is updated before setSelected(), so if the tabs report that selection back, the second
    // call ends here instead of looping.
    if (tab == _tab)
        return;
    _tab = tab;
    _tabs->setSelected(tab);
    rebuildList();
}

void LostScreen::setQuery(const QString &query)
{
    // takeQuery gets _query to update, and the grid is rebuilt only when it returns true.
    if (takeQuery(_search, _query, query))
        rebuildList();
}

void LostScreen::rebuildList()
{
    // Both are needed: the widget to fill and a state to filter.
    if (!_list || !_shown)
        return;
    const QList<LostItem> items = Lost::shown(_shown->items, _tab, _query);
    if (items.isEmpty()) {
        // Two cases look alike after filtering: a book with no items invites adding one, while
        // five stored items viewed under "Выданы" get the note about the filter.
        _list->setEmptyNote(_shown->items.isEmpty()
                                ? QStringLiteral("Потерянных вещей пока нет. Нашли что-то — нажмите «Нашли вещь».")
                                : QStringLiteral("Под этот фильтр ничего нет"));
        // The builder can be empty because there is no index to build.
        _list->setCards(0, {});
        return;
    }
    // The builder owns a copy of the filtered list, so its indexes stay valid if _shown changes
    // before a card is made. The QPointer keeps a card's button from calling into a destroyed
    // page.
    const QPointer<LostScreen> self(this);
    _list->setCards(int(items.size()), [items, self](int i) -> QWidget * {
        return new LostCard(
            items.at(i), [self](const LostItem &item) { if (self) self->give(item); },
            [self](const LostItem &item) { if (self) self->dispose(item); });
    });
}

void LostScreen::give(const LostItem &item)
{
    // The page is passed twice: to open the form over it and as the target of the form's toast.
    // The disposal form takes no such context.
    runForm(this, new LostGiveForm(item, this));
}

void LostScreen::dispose(const LostItem &item)
{
    runForm(this, new LostDisposeForm(item));
}
