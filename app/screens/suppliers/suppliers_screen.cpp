/*
 * Shows the suppliers as cards and keeps them in step with two sources. States of the suppliers
 * provider reach build() or the update callback through the async view, and the products provider
 * announces changes of the product list. Both routes end in rebuildList(), which refills the grid
 * from the last state kept in _shown. Buttons lead to open(), which runs the form; a save calls
 * reload(), so the cards change by way of the provider and are not edited in place.
 */
#include "screens/suppliers/suppliers_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/errors.h"
#include "screens/section.h"
#include "screens/suppliers/supplier_card.h"
#include "screens/suppliers/supplier_sheet.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

// The object is built during static initialization, so the section is known without a call from
// here. The factory ignores its arguments and makes a new page each time it is invoked.
static SectionRegistration registration(QStringLiteral("suppliers"),
                                        [](const Section &, const QString &, GoFn) { return new SuppliersScreen; });

namespace {

constexpr int kColumns = 2;
constexpr int kCardWidth = 300;

// The page's line beside «Новый поставщик»: it asks for its whole length on
// one line, so the head gives it the room there is and it wraps only in less.
class HeadText : public QLabel {
public:
    explicit HeadText(const QString &text) : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setTextStyle(this, Tl::Text::mutedLabel);
    }
    // A wrapping QLabel prefers a narrower, multi-line shape, so the width is measured here as if
    // the text stood on one line, plus a spare pixel: a text 500 wide asks for 501. The height
    // stays the label's own.
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 1, QLabel::sizeHint().height()};
    }
};

// Gives an empty list while the feed has no value, so cards can be made before the products
// arrive; the subscription in the constructor rebuilds them afterwards.
QList<Product> knownProducts()
{
    const auto &feed = productsProvider().value();
    return feed ? feed->products : QList<Product>();
}

} // namespace

void SuppliersScreen::reload() { suppliersProvider().refresh(); }

SuppliersScreen::SuppliersScreen(QWidget *parent) : KitPage(QStringLiteral("Поставщики"), parent)
{
    setObjectName(QStringLiteral("suppliersScreen"));

    // The first callback makes the widget, the second takes a later state into the widget that
    // already stands, which spares the heading and the button a rebuild.
    _view = AsyncView::make<SuppliersState>(
        &suppliersProvider(), [this](const SuppliersState &state) { return build(state); },
        [this](QWidget *, const SuppliersState &state) {
            _shown = state;
            rebuildList();
        });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("supError"));
    _view->setOnRetry([] { reload(); });
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    // The chips take the products' names as soon as they come.
    productsProvider().select(
        this, [](const ProductsFeed &feed) { return feed.products; },
        std::function<void(const QList<Product> &)>([this](const QList<Product> &) { rebuildList(); }));

    readAgainOnF5(this, [] { reload(); });
}

QWidget *SuppliersScreen::build(const SuppliersState &state)
{
    _shown = state;
    auto *list = new QWidget;
    auto *column = plainColumn(list);

    auto *about = new HeadText(QStringLiteral("Поставщик и какие товары у него берёте. Кассир в квитанции выбирает "
                                              "поставщика и товары из списка."));
    about->setObjectName(QStringLiteral("supAbout"));
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    auto *add = new Btn(QStringLiteral("Новый поставщик"), [this] { open(std::nullopt); }, filled);
    add->setObjectName(QStringLiteral("supNew"));
    column->addWidget(new HeadRow(about, {add}));
    column->addSpacing(Tl::Gap::tabs);

    auto *none = new EmptyNote(QStringLiteral("Поставщиков пока нет. Нажмите «Новый поставщик»."));
    none->setObjectName(QStringLiteral("supNone"));
    _empty = new TlCard(none);
    _empty->setObjectName(QStringLiteral("supEmpty"));
    column->addWidget(_empty);
    _grid = new LazyGrid(kColumns, kCardWidth, CardGrid::gap);
    _grid->setObjectName(QStringLiteral("supGrid"));
    column->addWidget(_grid);
    // Set after _empty and _grid exist, because rebuildList() takes a non-null _list as its sign
    // that both may be used.
    _list = list;
    rebuildList();
    return list;
}

void SuppliersScreen::rebuildList()
{
    // The products may come before any supplier state or after the list widget is gone. The
    // QPointer then reads null, while _empty and _grid are raw pointers that must not be touched.
    if (!_list || !_shown)
        return;
    const QList<Supplier> suppliers = _shown->suppliers;
    _empty->setVisible(suppliers.isEmpty());
    _grid->setVisible(!suppliers.isEmpty());
    const QList<Product> products = knownProducts();
    const QPointer<SuppliersScreen> self(this);
    // The maker holds its own copies of both lists, so a card made after this call returns still
    // matches the row count given here.
    _grid->setCards(int(suppliers.size()), [suppliers, products, self](int i) -> QWidget * {
        const Supplier s = suppliers.at(i);
        return new SupplierCard(s, products, [self, s] {
            if (self)
                self->open(s);
        });
    });
}

// The supplier is taken by value because the coroutine outlives the caller's argument once it
// suspends. QCoro tasks start at once, so the buttons may drop the returned task.
QCoro::Task<> SuppliersScreen::open(std::optional<Supplier> supplier)
{
    const QPointer<SuppliersScreen> self(this);
    const bool isNew = !supplier;
    const std::function<QCoro::Task<QList<Product>>()> load = [] { return Sup::formProducts(); };
    const auto make = [supplier](QList<Product> products) -> QWidget * { return new SupplierSheet(supplier, products); };
    // One sheet at a time: a second tap while the products load opens nothing.
    Press press(this, QStringLiteral("supplierSheet"));
    const bool saved = co_await loadForm(this, std::move(press), load, make);
    if (!saved)
        co_return;
    // Static, so it works even if the page was destroyed while the form was open; the toast needs
    // the page and is therefore guarded.
    reload();
    if (self)
        sayOn(self, isNew ? QStringLiteral("Поставщик добавлен") : QStringLiteral("Сохранено"));
}
