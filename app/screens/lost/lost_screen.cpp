#include "screens/lost/lost_screen.h"

#include <QShortcut>
#include <QVBoxLayout>

#include "screens/frame/section_screen.h"
#include "screens/hall/hall_forms.h"
#include "screens/lost/lost_card.h"
#include "screens/lost/lost_forms.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/tl_card.h"

static SectionRegistration registration(QStringLiteral("lost"),
                                        [](const Section &, const QString &, GoFn) { return new LostScreen; });

namespace {

constexpr int kColumns = 3;
constexpr int kCardWidth = 290;
constexpr int kSearchWidth = 240;

QVBoxLayout *slotIn(QWidget *holder)
{
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Tl::Gap::card);
    return layout;
}

void clear(QVBoxLayout *slot)
{
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// Opens a form over the page; the form re-reads the book itself.
QCoro::Task<> openForm(QPointer<QWidget> page, SheetForm *form)
{
    if (!page) {
        delete form;
        co_return;
    }
    try {
        co_await showSheet(page, form);
    } catch (...) {
        // Nothing reaches the event loop; the form showed its own failure.
    }
}

} // namespace

QList<LostScreen::Tile> LostScreen::tiles(const QList<LostItem> &items, const QDateTime &now)
{
    const Lost::Counts c = Lost::counts(items, now);
    return {{QStringLiteral("Хранится сейчас"), QString::number(c.stored),
             c.stored > 0 ? QStringLiteral("самой старой ") + QString::number(c.oldestDays) + QStringLiteral(" дн.")
                          : QStringLiteral("всё выдано")},
            {QStringLiteral("Выдано владельцам"), QString::number(c.given), QString()},
            {QStringLiteral("Утилизировано"), QString::number(c.disposed), QString()}};
}

void LostScreen::reload()
{
    lostProvider().invalidate();
}

LostScreen::LostScreen(QWidget *parent) : KitPage(QStringLiteral("Потерянные вещи"), parent)
{
    setObjectName(QStringLiteral("lostScreen"));

    auto *errorHolder = new QWidget;
    _errorSlot = slotIn(errorHolder);
    addBlock(errorHolder, {.reveal = false, .gapAfter = 0});

    auto *tilesHolder = new QWidget;
    _tilesSlot = slotIn(tilesHolder);
    addBlock(tilesHolder, {.reveal = false, .gapAfter = Tl::Gap::section});

    _tabs = new PageTabs({{Lost::stored, QStringLiteral("Хранятся")},
                          {Lost::given, QStringLiteral("Выданы")},
                          {Lost::disposed, QStringLiteral("Утилизированы")},
                          {Lost::all, QStringLiteral("Все")}},
                         _tab, true);
    _tabs->setObjectName(QStringLiteral("lostTabs"));
    connect(_tabs, &PageTabs::changed, this, &LostScreen::selectTab);
    _search = new FloatingField(QStringLiteral("Что, где, чьё"));
    _search->setObjectName(QStringLiteral("lostSearch"));
    _search->setFixedWidth(kSearchWidth);
    _search->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::TrailingPosition);
    connect(_search, &QLineEdit::textChanged, this, &LostScreen::setQuery);
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    auto *add = new Btn(QStringLiteral("Нашли вещь"), [this] { lostForm(this, {}, [] { reload(); }); }, filled);
    add->setObjectName(QStringLiteral("lostAdd"));
    _head = new HeadRow(_tabs, {_search, add});
    addBlock(_head, {.reveal = false, .gapAfter = Tl::Gap::tabs});

    _skeleton = new PageSkeleton;
    addBlock(_skeleton, {.reveal = false, .gapAfter = 0});

    auto *listHolder = new QWidget;
    _listSlot = slotIn(listHolder);
    addBlock(listHolder, {.reveal = false, .gapAfter = 0});

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [] { reload(); });

    lostProvider().watch(this, [this] { sync(); });
    sync();
}

void LostScreen::sync()
{
    Provider<LostState> &book = lostProvider();
    const auto &value = book.value();
    // A failed first load: the error card; a failed reload keeps the page.
    const bool failed = book.hasError() && !value;
    clear(_errorSlot);
    if (failed) {
        auto *card = new ErrorRetry(book.errorText());
        card->setObjectName(QStringLiteral("lostError"));
        connect(card, &ErrorRetry::retry, this, [] { reload(); });
        _errorSlot->addWidget(card);
    }
    _skeleton->setVisible(!value && !failed);
    if (!value) {
        // No tiles without a book: "всё выдано" would be a guess.
        _shown.reset();
        clear(_tilesSlot);
        clear(_listSlot);
        return;
    }
    if (_shown && *_shown == *value)
        return;
    _shown = *value;
    rebuildTiles();
    rebuildList();
}

void LostScreen::selectTab(const QString &tab)
{
    if (tab == _tab)
        return;
    _tab = tab;
    _tabs->setSelected(tab);
    rebuildList();
}

void LostScreen::setQuery(const QString &query)
{
    if (_search->text() != query)
        _search->setText(query); // comes back through textChanged
    if (_query == query)
        return;
    _query = query;
    rebuildList();
}

void LostScreen::rebuildTiles()
{
    clear(_tilesSlot);
    QList<Stat> stats;
    for (const Tile &t : tiles(_shown->items))
        stats << Stat{t.label, t.value, t.note, std::optional<QColor>(Tl::text), QString()};
    auto *row = new Stats(stats);
    row->setObjectName(QStringLiteral("lostStats"));
    _tilesSlot->addWidget(row);
}

void LostScreen::rebuildList()
{
    clear(_listSlot);
    if (!_shown)
        return;
    const QList<LostItem> items = Lost::shown(_shown->items, _tab, _query);
    if (items.isEmpty()) {
        auto *none = new EmptyNote(_shown->items.isEmpty()
                                       ? QStringLiteral("Потерянных вещей пока нет. Нашли что-то — нажмите «Нашли вещь».")
                                       : QStringLiteral("Под этот фильтр ничего нет"));
        none->setObjectName(QStringLiteral("lostNone"));
        auto *card = new TlCard(none);
        card->setObjectName(QStringLiteral("lostEmpty"));
        _listSlot->addWidget(card);
        return;
    }
    auto *grid = new LazyGrid(kColumns, kCardWidth, CardGrid::gap);
    grid->setObjectName(QStringLiteral("lostGrid"));
    const QPointer<LostScreen> self(this);
    grid->setCards(int(items.size()), [items, self](int i) -> QWidget * {
        return new LostCard(
            items.at(i), [self](const LostItem &item) { if (self) self->give(item); },
            [self](const LostItem &item) { if (self) self->dispose(item); });
    });
    _listSlot->addWidget(grid);
}

void LostScreen::give(const LostItem &item)
{
    openForm(this, new LostGiveForm(item, this));
}

void LostScreen::dispose(const LostItem &item)
{
    openForm(this, new LostDisposeForm(item));
}
