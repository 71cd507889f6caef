/*
 * Shows the stock page and keeps it in step with productsProvider(). feedChanged() copies the feed
 * into _shown, and rebuild() refills _body for the tab in _tab; on the stock tab rebuildStock()
 * lays out tiles, notes and filters, and refreshList() fills _listSlot under them. Typing in the
 * search redraws just the list, while a filter change rebuilds the body. The filter chips, the
 * checkbox and the sort chips queue that work, so the sender is not deleted inside its own signal.
 * Editing, creating and syncing are coroutines that may outlast the screen and so hold it by
 * QPointer.
 */
#include "screens/stock/inventory_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/session.h"
#include "screens/section.h"
#include "screens/stock/hoz_view.h"
#include "screens/stock/move_form.h"
#include "screens/stock/moves_view.h"
#include "screens/stock/product_sheet.h"
#include "screens/stock/product_table.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

// Constructed during static initialisation, so the section is registered without a call from
// elsewhere. The factory ignores its arguments and makes a new screen.
static SectionRegistration registration(QStringLiteral("inventory"),
                                        [](const Section &, const QString &, GoFn) { return new InventoryScreen; });

namespace {

// Sort chips of the narrow layout in display order: the first of a pair is the key compared with
// StockSort::key, the second its label.
const QList<QPair<QString, QString>> &sortKeys()
{
    static const QList<QPair<QString, QString>> k{{QStringLiteral("stock"), QStringLiteral("Остаток")},
                                                  {QStringLiteral("minStock"), QStringLiteral("Мин.")},
                                                  {QStringLiteral("cost"), QStringLiteral("Себестоимость")},
                                                  {QStringLiteral("price"), QStringLiteral("Цена")}};
    return k;
}

// A framed box: bronze for the Langame banner, amber for the type note.
QFrame *framed(const QString &key, const QColor &edge, const QColor &fill)
{
    auto *box = new QFrame;
    box->setObjectName(key);
    // The selector names the box by its key because QLabel is itself a QFrame: a bare QFrame rule
    // would draw the border around the labels inside too. The first arg() call fills %1 to %3 in
    // one pass, the second fills %4.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(key, Tl::css(fill), Tl::css(edge))
                           .arg(Tl::noteRadius));
    return box;
}

} // namespace

// Adds up booleans, so a product can count in several tiles. Expired and soon to expire are joined
// by «or» and count once, and a negative stock counts as out. With nothing expiring that tile is
// dropped, which makes the list three long instead of four.
QList<InventoryScreen::Tile> InventoryScreen::tiles(const QList<Product> &products)
{
    int active = 0, low = 0, expiring = 0, out = 0;
    for (const Product &p : products) {
        active += p.active();
        low += p.low;
        expiring += p.expired || p.expiresSoon;
        out += p.stock <= 0;
    }
    QList<Tile> list{{QStringLiteral("Позиций"), QString::number(active), QStringLiteral("активных товаров")},
                     {QStringLiteral("Заканчивается"), QString::number(low), QStringLiteral("ниже минимального остатка")}};
    if (expiring > 0)
        list << Tile{QStringLiteral("Срок годности"), QString::number(expiring),
                     QStringLiteral("истёк или истекает за 7 дней")};
    list << Tile{QStringLiteral("Нет в наличии"), QString::number(out), QStringLiteral("нужна закупка")};
    return list;
}

InventoryScreen::InventoryScreen(QWidget *parent) : KitPage(QStringLiteral("Склад"), parent)
{
    setObjectName(QStringLiteral("inventoryScreen"));
    // The starting value that resizeEvent() compares with to notice a crossing of the breakpoint.
    _wide = wideNow();

    _tabs = new PageTabs({{QStringLiteral("stock"), QStringLiteral("Остатки")},
                          {QStringLiteral("moves"), QStringLiteral("Движения")},
                          {QStringLiteral("hoz"), QStringLiteral("Хоз. часть")}},
                         _tab);
    _tabs->setObjectName(QStringLiteral("inventoryTabs"));
    connect(_tabs, &PageTabs::changed, this, &InventoryScreen::selectTab);
    _search = new FloatingField(QStringLiteral("Поиск товара"));
    _search->setObjectName(QStringLiteral("stockSearch"));
    _search->setFixedWidth(Tl::searchWidth);
    _search->setClearButtonEnabled(true);
    // The field stands in the head, outside _body, so redrawing the list keeps its text and focus.
    // On another tab _listSlot is null and refreshList() returns at once.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text;
        refreshList();
    });
    QList<QWidget *> actions{_search};
    const auto me = sessionController().session().me;
    // The right is read once, at construction. Without it _newButton stays null, which selectTab()
    // has to check.
    if (me && me->can(Right::editPrices)) {
        BtnLook filled;
        filled.primary = true;
        filled.icon = QStringLiteral("add");
        auto *add = new Btn(QStringLiteral("Новый товар"), [this] { newProduct(); }, filled);
        add->setObjectName(QStringLiteral("newProduct"));
        _newButton = add;
        actions << add;
    }
    // The whole page, every tab included, waits for the feed: the head shows
    // with its first value; the body, once made, stays and follows the feed.
    _head = new HeadRow(_tabs, actions);
    // Hidden until feedChanged() runs for the first time.
    _head->hide();
    addBlock(_head, {.reveal = false, .gapAfter = Tl::Gap::tabs});
    auto *bodyHolder = new QWidget;
    _body = plainColumn(bodyHolder, Tl::Gap::section);
    _view = AsyncView::standing(&productsProvider(), bodyHolder, [this] { feedChanged(); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("stockError"));
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    readAgainOnF5(this, [] { productsProvider().refresh(); });
}

bool InventoryScreen::wideNow() const
{
    return window()->width() >= Tl::wideBreakpoint;
}

// Rebuilds when the window crosses the breakpoint and not on other resizes. _wide is updated on
// the other tabs too, so a later return to the stock tab picks the right layout.
void InventoryScreen::resizeEvent(QResizeEvent *event)
{
    KitPage::resizeEvent(event);
    const bool wide = wideNow();
    if (wide == _wide)
        return;
    _wide = wide;
    if (_shown && _tab == QLatin1String("stock"))
        rebuild();
}

// Runs when the feed has a value, which it dereferences unchecked. The head is shown before the
// comparison, so an unchanged feed still leaves it visible.
void InventoryScreen::feedChanged()
{
    _head->show();
    const auto &value = productsProvider().value();
    // An equal feed changes nothing on screen, so the list and its widgets are kept.
    if (_shown && *_shown == *value)
        return;
    const bool first = !_shown;
    _shown = *value;
    // The first value must build whatever tab is chosen, as rebuild() leaves the body empty until
    // _shown is set. Later values leave the other two tabs in place; _shown is already updated and
    // is used when the stock tab is opened again.
    if (first || _tab == QLatin1String("stock"))
        rebuild();
}

// Choosing the current tab again is ignored, so its view is not thrown away. A real switch makes
// the new tab's view afresh, and the search and the new-product button show on the stock tab
// alone.
void InventoryScreen::selectTab(const QString &tab)
{
    if (tab == _tab)
        return;
    _tab = tab;
    _tabs->setSelected(tab);
    _search->setVisible(tab == QLatin1String("stock"));
    if (_newButton)
        _newButton->setVisible(tab == QLatin1String("stock"));
    rebuild();
}

// Rebuilds the whole body so that the chips and the checkbox are drawn from the new _filter. A
// widget inside _body must queue this call, because the rebuild removes it.
void InventoryScreen::setFilter(const QString &filter)
{
    _filter = filter;
    rebuild();
}

void InventoryScreen::rebuild()
{
    clearLayout(_body);
    // Both point into the body just cleared. Resetting them makes refreshList() return early on
    // the other tabs and build a new table on the stock tab.
    _listSlot = nullptr;
    _table = nullptr;
    if (!_shown)
        return;
    _search->setVisible(_tab == QLatin1String("stock"));
    if (_tab == QLatin1String("moves"))
        _body->addWidget(new MovesView);
    else if (_tab == QLatin1String("hoz"))
        _body->addWidget(new HozView);
    else
        rebuildStock(*_shown);
}

void InventoryScreen::rebuildStock(const ProductsFeed &feed)
{
    QList<Stat> stats;
    for (const Tile &t : tiles(feed.products))
        stats << Stat{t.label, t.value, t.hint, std::optional<QColor>(Tl::text), QString()};
    auto *row = new Stats(stats);
    row->setObjectName(QStringLiteral("stockStats"));
    _body->addWidget(row);

    if (feed.langame)
        _body->addWidget(banner(*feed.langame));

    QList<Product> waiting;
    for (const Product &p : feed.products)
        if (p.needsType)
            waiting << p;
    if (!waiting.isEmpty())
        _body->addWidget(typeNote(waiting));

    // «low» has no chip of its own, so the chips show «Все» while the checkbox carries that state.
    // One _filter holds either a category or «low»: ticking the box drops the category, and
    // unticking goes back to «all».
    const QString selected = _filter == QLatin1String("low") ? QStringLiteral("all") : _filter;
    auto *chips = new PageTabs(QList<QPair<QString, QString>>{{QStringLiteral("all"), QStringLiteral("Все")}}
                                   + productCategories(),
                               selected, true);
    chips->setObjectName(QStringLiteral("stockFilter"));
    connect(chips, &PageTabs::changed, this, [this](const QString &key) {
        // After the tap returns: the chips go with the rebuild.
        QMetaObject::invokeMethod(this, [self = QPointer<InventoryScreen>(this), key] {
            if (self)
                self->setFilter(key);
        }, Qt::QueuedConnection);
    });
    auto *lowBox = new QWidget;
    auto *lowRow = plainRow(lowBox, Tl::Gap::item);
    lowRow->addWidget(textLabel(QStringLiteral("Только заканчивающиеся"), Tl::Text::mutedLabel));
    auto *low = new QCheckBox;
    low->setObjectName(QStringLiteral("lowOnly"));
    low->setCursor(Qt::PointingHandCursor);
    // Set before the connection below. In the other order, drawing the «low» filter would itself
    // fire toggled, queue setFilter() and rebuild without end.
    low->setChecked(_filter == QLatin1String("low"));
    connect(low, &QCheckBox::toggled, this, [this](bool on) {
        // Queued for the same reason as the chips: the checkbox lies in the body that setFilter()
        // clears.
        QMetaObject::invokeMethod(this, [self = QPointer<InventoryScreen>(this), on] {
            if (self)
                self->setFilter(on ? QStringLiteral("low") : QStringLiteral("all"));
        }, Qt::QueuedConnection);
    });
    lowRow->addWidget(low);
    _body->addWidget(new HeadRow(chips, {lowBox}));

    auto *listHolder = new QWidget;
    _listSlot = plainColumn(listHolder, 8);
    _body->addWidget(listHolder);
    refreshList();
}

// Draws the products that pass _filter and _query into _listSlot: an empty note, the table when
// _wide, or sort chips and tiles when narrow.
void InventoryScreen::refreshList()
{
    if (!_listSlot || !_shown)
        return;
    const QList<Product> shown = filterProducts(_shown->products, _filter, _query);
    if (shown.isEmpty()) {
        clearLayout(_listSlot);
        // Cleared here so that the next match builds a new table and does not fill one that has
        // left the slot.
        _table = nullptr;
        auto *none = new EmptyNote(QStringLiteral("Ничего не найдено"));
        none->setObjectName(QStringLiteral("stockNone"));
        _listSlot->addWidget(none);
        return;
    }
    const auto onRow = [this](const Product &p) { edit(p); };
    if (_wide) {
        // The table keeps its sort while the filter or the search changes.
        if (_table) {
            // rebuild() resets _table, so a table is found here when refreshList() runs by itself,
            // as it does on typing in the search.
            _table->setCostShown(_shown->costs);
            _table->setProducts(shown);
            return;
        }
        clearLayout(_listSlot);
        _table = new ProductTable(shown, onRow);
        _table->setCostShown(_shown->costs);
        _listSlot->addWidget(new TlCard(_table));
        return;
    }
    clearLayout(_listSlot);
    auto *sortRow = new QWidget;
    auto *sorts = new WrapLayout(8, 8, WrapLayout::Align::Start, sortRow);
    for (const auto &[key, label] : sortKeys()) {
        // Without costs in the feed there is no chip to sort by them, just as the table is told
        // not to show them.
        if (key == QLatin1String("cost") && !_shown->costs)
            continue;
        const bool on = _sort.key == key;
        auto *chip = new Chip(on ? label + (_sort.down ? QStringLiteral(" ↓") : QStringLiteral(" ↑")) : label,
                              Chip::Kind::Filter);
        chip->setObjectName(QStringLiteral("msort_") + key);
        chip->setSelected(on);
        connect(chip, &QAbstractButton::clicked, this, [this, key = key] {
            // The sort is changed at once, but the redraw is queued because this chip lies in the
            // _listSlot that refreshList() clears.
            _sort = tapSort(_sort, key);
            QMetaObject::invokeMethod(this, [self = QPointer<InventoryScreen>(this)] {
                if (self)
                    self->refreshList();
            }, Qt::QueuedConnection);
        });
        sorts->addWidget(chip);
    }
    _listSlot->addWidget(sortRow);
    for (const Product &p : sortProducts(shown, _sort)) {
        auto *tile = new StockTile(p);
        // The product is captured by value, since the sorted list is a temporary that ends with
        // the loop.
        connect(tile, &QAbstractButton::clicked, this, [this, p] { edit(p); });
        _listSlot->addWidget(tile);
    }
}

QWidget *InventoryScreen::banner(const LangameSync &state)
{
    auto *box = framed(QStringLiteral("langameBanner"), Tl::alphaF(Tl::bronze, 0.55), Tl::noteFill);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(Tl::Gap::card, Tl::Gap::head, Tl::Gap::head, Tl::Gap::head);
    row->setSpacing(Tl::Gap::line);
    auto *icon = new QLabel;
    icon->setPixmap(kitIcon(QStringLiteral("desktop_windows"), Tl::bronze).pixmap(20, 20));
    row->addWidget(icon, 0, Qt::AlignTop);
    // An error takes the place of the time of the last update.
    const QString when = state.error ? QStringLiteral("ошибка: ") + *state.error
                                     : QStringLiteral("обновлено ") + hhmm(state.at);
    auto *text = textLabel(QStringLiteral("Товары, цены и остатки приходят из Langame · ") + when
                               + QStringLiteral(". Приход и списание делайте в Langame — здесь остатки обновятся сами."),
                           Tl::Text::label.withColor(Tl::soft), {.wrap = true});
    text->setObjectName(QStringLiteral("langameText"));
    row->addWidget(text, 1);
    BtnLook look;
    look.text = true;
    look.icon = QStringLiteral("refresh");
    // A rebuild during a sync makes a new button, so its label and handler are taken from
    // _syncing; while that is set the handler is empty.
    _syncButton = new Btn(_syncing ? QStringLiteral("Обновляю…") : QStringLiteral("Обновить"),
                          _syncing ? std::function<void()>() : [this] { sync(); }, look);
    _syncButton->setObjectName(QStringLiteral("langameSync"));
    row->addWidget(_syncButton, 0, Qt::AlignVCenter);
    return box;
}

QWidget *InventoryScreen::typeNote(const QList<Product> &waiting)
{
    auto *box = framed(QStringLiteral("typeNote"), Tl::alphaF(Tl::amber, 0.6), Tl::alphaF(Tl::amber, 0.05));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(Tl::Gap::block, Tl::Gap::card, Tl::Gap::block, Tl::Gap::card);
    col->setSpacing(Tl::Gap::head);
    col->addWidget(textLabel(QStringLiteral("Новые товары из Langame — укажите, где продаются"),
                             Tl::Text::title.withColor(Tl::amber), {.wrap = true}));
    static const QList<QPair<QString, QString>> types{{QStringLiteral("fridge"), QStringLiteral("Холодильник")},
                                                      {QStringLiteral("lounge"), QStringLiteral("Лаунж — напиток")},
                                                      {QStringLiteral("addon"), QStringLiteral("Лаунж — добавка")}};
    for (const Product &p : waiting) {
        // The three choices stand beside the name when there is room and
        // wrap under it on a narrow window.
        QList<QWidget *> buttons;
        for (const auto &[type, label] : types) {
            BtnLook look;
            look.clear = true;
            // The id and the type are copied into the handler, which outlives the list of waiting
            // products passed in.
            auto *b = new Btn(label, [this, id = p.id, type = type] { setType(id, type); }, look);
            b->setObjectName(QStringLiteral("type_%1_%2").arg(p.id).arg(type));
            buttons << b;
        }
        col->addWidget(new HeadRow(textLabel(p.name, Tl::Text::bodyStrong, {.wrap = true}), buttons));
    }
    return box;
}

// Parameters are taken by value because the coroutine runs on after the click that started it. The
// press is keyed by product id, so changes to different products do not block one another.
QCoro::Task<> InventoryScreen::setType(qint64 id, QString type)
{
    const WriteReport report;
    // One type change per product at a time.
    const auto sending = [id, type] { return setProductType(id, type); };
    co_await runWrite(this, Press(this, QString::number(id)), sending, report);
}

// Two guards come before the work: _syncing, which also drives the button, and a Press under the
// key «sync».
QCoro::Task<> InventoryScreen::sync()
{
    if (_syncing)
        co_return;
    QPointer<InventoryScreen> self(this);
    Press press(this, QStringLiteral("sync"));
    if (!press)
        co_return;
    // Used before and after the wait, so it checks that the screen still exists. The button is
    // looked up through _syncButton at each call, because a rebuild during the sync may have
    // replaced it.
    const auto busy = [self](bool on) {
        if (!self)
            return;
        self->_syncing = on;
        if (self->_syncButton) {
            self->_syncButton->setText(on ? QStringLiteral("Обновляю…") : QStringLiteral("Обновить"));
            self->_syncButton->setOnPressed(on ? std::function<void()>() : std::function<void()>([self] {
                if (self)
                    self->sync();
            }));
        }
    };
    busy(true);
    WriteReport report;
    report.after = [] { productsProvider().invalidate(); };
    const auto sending = [] { return syncProducts(); };
    // The press moves into runWrite(), which holds it from here on; busy(false) then restores the
    // button once the write is over.
    co_await runWrite(this, std::move(press), sending, report);
    busy(false);
}

// Opens the product sheet if the rights allow and acts on the kind of its result: a bool means the
// feed must be read again, while a string names a stock move to ask for next.
QCoro::Task<> InventoryScreen::edit(Product product)
{
    const ProductRights rights = currentProductRights();
    if (!productSheetOpens(product, rights))
        co_return;
    QPointer<InventoryScreen> self(this);
    const auto result = co_await showSheet(this, new ProductSheet(product, rights));
    if (!result)
        co_return;
    if (result->typeId() == QMetaType::Bool) {
        productsProvider().invalidate();
        co_return;
    }
    const QString type = result->toString();
    // An empty type asks for no move, and the form needs a visible screen to open over.
    if (self && self->isVisible() && !type.isEmpty())
        co_await showMoveForm(self, product, type);
}

// Creates a product and, for a user who may receive stock, goes straight on to the receipt form.
// The form's result is the new id; a missing, invalid or bool result ends here.
QCoro::Task<> InventoryScreen::newProduct()
{
    QPointer<InventoryScreen> self(this);
    const auto result = co_await showSheet(this, new NewProductForm);
    if (!result || !result->isValid() || result->typeId() == QMetaType::Bool || !self)
        co_return;
    const qint64 id = result->toLongLong();
    const auto me = sessionController().session().me;
    // Without the right to receive there is no next form, so reloading the feed is enough.
    if (!me || !me->can(Right::receiveStock)) {
        productsProvider().invalidate();
        co_return;
    }
    // Wait for the feed that holds the new product, then ask what arrived.
    Provider<ProductsFeed> &feed = productsProvider();
    const bool loaded = co_await feed.invalidateAndWait();
    if (!self || !loaded || !feed.value())
        co_return;
    // The move form takes a whole Product and just the id is known, so it is looked up in the
    // reloaded feed. If the id is not there, the coroutine ends without a form.
    for (const Product &p : feed.value()->products)
        if (p.id == id) {
            if (self->isVisible())
                co_await showMoveForm(self, p, MoveType::receive, true);
            co_return;
        }
}
