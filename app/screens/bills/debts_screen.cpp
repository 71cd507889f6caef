/*
 * Shows open bills, deposits and the recent history on one page, all drawn from a single
 * BillsState feed. The head with its buttons and tabs exists from the start, while makeBody
 * creates the rest when data arrives and setData refreshes it. From there syncGrids fills the two
 * card grids in their saved order and syncHistory fills the history rows. The chosen tab, history
 * chip and search text live in the screen, so they outlast a rebuilt body. Bill actions report
 * back through changed, which asks the providers for new data.
 */
#include "screens/bills/debts_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "core/card_order.h"
#include "core/club_time.h"
#include "core/data/products.h"
#include "core/formats.h"
#include "core/shift.h"
#include "screens/bills/history_row.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/tab_card.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/drag_card.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

static SectionRegistration registration(QStringLiteral("debts"),
                                        [](const Section &, const QString &, GoFn) { return new DebtsScreen; });

namespace {

// These name the two saved card orders. Loading, moving and applying must use the same name, or a
// dragged order would not come back for its list.
const QString kTabs = QStringLiteral("tabs");
const QString kDeps = QStringLiteral("deps");

// The page's tabs, counting the bills and deposits once the feed is there.
PageTabs::Tabs stripTabs(const BillsState *feed)
{
    // Deposits are whatever is open and not counted as a bill: with 5 open entries and 3 bills,
    // the labels end in 3 and 2. A null feed counts as zero for both.
    const int bills = feed ? openBillCount(feed->open) : 0;
    const int deps = feed ? int(feed->open.size()) - bills : 0;
    const auto withCount = [](const QString &label, int n) {
        // Zero leaves the label bare, so the tabs read the same before the feed arrives and when
        // nothing is open.
        return n > 0 ? label + QStringLiteral(" · ") + QString::number(n) : label;
    };
    return {{QStringLiteral("open"), withCount(QStringLiteral("Открытые счета"), bills)},
            {QStringLiteral("dep"), withCount(QStringLiteral("Депозиты"), deps)},
            {QStringLiteral("hist"), QStringLiteral("История")}};
}

QWidget *emptyCard(const QString &title, const QString &text, const QString &key)
{
    auto *card = new TlCard(new EmptyNote(text, title));
    card->setObjectName(key);
    return card;
}

} // namespace

// Works out the four figures from its arguments alone, with the time passed in, so the same feed
// and moment give the same tiles. Open bills and deposits feed the first three, the history feeds
// the last.
QList<DebtsScreen::Tile> DebtsScreen::tiles(const BillsState &feed, const QDateTime &nowUtc)
{
    QList<Tile> out;
    const QList<Tab> &open = feed.open;
    QStringList places;
    for (const Tab &t : open) {
        // Deposits have their own tab: the tile counts what the bills' tab counts.
        if (!isDep(t))
            places << (t.pcId.isEmpty() ? QStringLiteral("без ПК") : QStringLiteral("#") + t.pcId);
    }
    // A treat adds nothing to what is owed, whatever its due says: bills due 500 and 300 plus a
    // treat due 200 give 800.
    const qint64 due = sumOfTabs(open, [](const Tab &t) { return t.isTreat() ? 0 : t.due; });
    const qint64 onHand = sumOfTabs(open, [](const Tab &t) { return t.deposit; });
    const int bills = openBillCount(open);
    out << Tile{QStringLiteral("Открытых счетов"), QString::number(bills),
                bills == 0 ? QStringLiteral("все расплатились") : QStringLiteral("ПК ") + places.join(QStringLiteral(", "))};
    out << Tile{QStringLiteral("Должны сейчас"), money(due),
                onHand > 0 ? QStringLiteral("депозитов на руках ") + money(onHand)
                           : QStringLiteral("время считается до оплаты")};
    // On an empty list max_element returns the end iterator, which must not be read, so that case
    // gets a dash instead.
    if (open.isEmpty()) {
        out << Tile{QStringLiteral("Дольше всех"), QStringLiteral("—"), QString()};
    } else {
        // The first of the longest stays, in feed order.
        const auto longest = std::max_element(open.begin(), open.end(),
                                              [](const Tab &a, const Tab &b) { return a.minutes < b.minutes; });
        out << Tile{QStringLiteral("Дольше всех"), dur(longest->minutes),
                    pcName(*longest) + QStringLiteral(" · ") + longest->guest};
    }
    // The count and the sum come from the same filtered list, so the tile's number and its note
    // speak of the same closed entries.
    const QList<Tab> today = closedToday(feed.history, nowUtc);
    const qint64 sum = sumOfTabs(today, [](const Tab &t) { return t.total; });
    out << Tile{QStringLiteral("Закрыто сегодня"), QString::number(today.size()),
                money(sum) + QStringLiteral(" · история →")};
    return out;
}

DebtsScreen::DebtsScreen(QWidget *parent) : KitPage(QStringLiteral("Открытые счета"), parent)
{
    setObjectName(QStringLiteral("debtsScreen"));
    // The callback runs changed, so an action taken from a card, a history row or the head buttons
    // refreshes the page without knowing about it.
    _actions = new TabActions(this, [this] { changed(); }, this);

    _shiftLine = textLabel(QStringLiteral("Смена закрыта — откройте смену в разделе «Касса»"),
                           Tl::Text::label.withColor(Tl::amber), {.wrap = true});
    _shiftLine->setObjectName(QStringLiteral("shiftClosedLine"));
    _shiftLine->hide();
    addBlock(_shiftLine, {.reveal = false, .gapAfter = Tl::Gap::line});

    // The tabs and the buttons stand from the start; the tabs count the
    // bills once the feed is there.
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    BtnLook outlined;
    outlined.icon = QStringLiteral("payments");
    auto *newTab = new Btn(QStringLiteral("Новый счёт"), [this] {
        // The tab changes first, so the list that matches the button is already showing behind the
        // new entry's form. The deposit button does the same with its own tab.
        selectTab(QStringLiteral("open"));
        _actions->newTab(false);
    }, filled);
    newTab->setObjectName(QStringLiteral("newTab"));
    auto *newDep = new Btn(QStringLiteral("Депозит"), [this] {
        selectTab(QStringLiteral("dep"));
        _actions->newTab(true);
    }, outlined);
    newDep->setObjectName(QStringLiteral("newDeposit"));
    // Made with no feed, so the labels start without counts; setData puts the counts in later.
    _strip = new PageTabs(stripTabs(nullptr), _tab);
    _strip->setObjectName(QStringLiteral("debtsTabs"));
    connect(_strip, &PageTabs::changed, this, &DebtsScreen::selectTab);
    addBlock(new HeadRow(plainStack({_strip}), {newTab, newDep}), {.reveal = false, .gapAfter = Tl::Gap::section});

    // Loaded before the body exists, because making the body already ends in syncGrids, which
    // applies both orders.
    CardOrder::load(kTabs);
    CardOrder::load(kDeps);

    // The first callback makes the body and the second updates it. Both pass through setData, so a
    // fresh body and a refreshed one are filled by the same code.
    _body = AsyncView::make<BillsState>(
        &tabsProvider(), [this](const BillsState &feed) { return makeBody(feed); },
        [this](QWidget *, const BillsState &feed) { setData(feed); });
    _body->setLook(AsyncView::Look::Block);
    _body->setErrorKey(QStringLiteral("debtsError"));
    addBlock(_body, {.reveal = false, .gapAfter = 0});
}

void DebtsScreen::changed()
{
    tabsProvider().invalidate();
    productsProvider().invalidate(); // bar lines took goods off the shelf
    shiftController().refresh();
}

// Builds the widgets empty and lets setData fill them at the end. The member pointers are set anew
// on each call, so they refer to the latest body and not to one made earlier.
QWidget *DebtsScreen::makeBody(const BillsState &feed)
{
    auto *root = new QWidget;
    auto *column = plainColumn(root);

    _stats = new Stats({});
    _stats->setObjectName(QStringLiteral("debtsStats"));
    column->addWidget(_stats);
    column->addSpacing(Tl::Gap::section);

    // Makes one tab's body: the empty card and the grid share a column, and syncGrids later
    // decides whether the card shows. The widgets come back through references to the members.
    const auto listBody = [&](QWidget *&body, QWidget *&empty, LazyGrid *&grid, const QString &title,
                              const QString &text, const QString &emptyKey, const QString &gridKey) {
        body = new QWidget;
        QVBoxLayout *slot = plainColumn(body, Tl::Gap::card);
        empty = emptyCard(title, text, emptyKey);
        slot->addWidget(empty);
        grid = new LazyGrid(2, 300, CardGrid::gap);
        grid->setObjectName(gridKey);
        slot->addWidget(grid);
        column->addWidget(body);
    };
    listBody(_openBody, _openEmpty, _openGrid, QStringLiteral("Все расплатились ✓"),
             QStringLiteral("Открытых счетов нет. «Новый счёт» — когда гость садится без оплаты."),
             QStringLiteral("openEmpty"), QStringLiteral("openGrid"));
    listBody(_depBody, _depEmpty, _depGrid, QStringLiteral("Депозитов нет"),
             QStringLiteral("Депозитов нет. Кнопка «Депозит» вверху — когда гость оставляет деньги вперёд."),
             QStringLiteral("depEmpty"), QStringLiteral("depGrid"));

    _histBody = new QWidget;
    auto *hist = plainColumn(_histBody, Tl::Gap::card);
    _histChips = new PageTabs({{QStringLiteral("hTabs"), QStringLiteral("Открытые счета · 0")},
                               {QStringLiteral("hDep"), QStringLiteral("Депозиты · 0")}},
                              _histTab, true);
    _histChips->setObjectName(QStringLiteral("histTabs"));
    // The key is stored before the queued call runs, and rebuildHistoryBlock reads it from there.
    // Several quick taps therefore end on the last chip chosen.
    connect(_histChips, &PageTabs::changed, this, [this](const QString &key) {
        _histTab = key;
        _histChips->setSelected(key);
        // After the tap returns: the block goes with the rebuild.
        QMetaObject::invokeMethod(this, [self = QPointer<DebtsScreen>(this)] {
            if (self && self->_view)
                self->rebuildHistoryBlock();
        }, Qt::QueuedConnection);
    });
    hist->addWidget(_histChips);
    _search = new FloatingField(QStringLiteral("Имя, телефон или ПК"));
    _search->setObjectName(QStringLiteral("histSearch"));
    _search->setClearButtonEnabled(true);
    // The text is restored before the signal is connected. Otherwise a kept query would run
    // syncHistory while the body is still half built.
    _search->setText(_query);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text;
        syncHistory();
    });
    hist->addWidget(_search);
    auto *listHolder = new QWidget;
    _histSlot = plainColumn(listHolder, Tl::Gap::card);
    hist->addWidget(listHolder);
    column->addWidget(_histBody);

    // The order matters. syncGrids and syncHistory do nothing without _view, so it comes before
    // setData. _histBlock is cleared because an earlier block belongs to the former body, and
    // _shown is reset because setData would otherwise skip a feed equal to the last one and leave
    // the new widgets empty.
    _view = root;
    _histBlock = nullptr;
    _shown.reset();
    setData(feed);
    selectTab(_tab);
    return root;
}

void DebtsScreen::setData(const BillsState &feed)
{
    // An unchanged feed stops here, so a poll that brings nothing new does not make the cards and
    // rows again. After this point _shown is set, which the two sync methods rely on.
    if (_shown && *_shown == feed)
        return;
    _shown = feed;
    _shiftLine->setVisible(!feed.shiftOpen);
    // The counts change the labels in place (the strip's width follows them).
    _strip->setLabels(stripTabs(&feed));
    QList<Stat> stats;
    for (const Tile &t : tiles(feed, clockNow()))
        stats << Stat{t.label, t.value, t.note, std::optional<QColor>(Tl::text), QString()};
    _stats->setItems(stats);
    syncGrids();
    syncHistory();
}

// Works before there is a body too: the choice is then just remembered and marked on the strip,
// and makeBody calls this again to show the matching part.
void DebtsScreen::selectTab(const QString &tab)
{
    _tab = tab;
    _strip->setSelected(tab);
    if (!_view)
        return;
    _openBody->setVisible(tab == QLatin1String("open"));
    _depBody->setVisible(tab == QLatin1String("dep"));
    _histBody->setVisible(tab == QLatin1String("hist"));
}

void DebtsScreen::fillGrid(LazyGrid *cards, const QList<Tab> &list, const QString &listName)
{
    // The ids in the order now on screen. A drop is described by two ids, and this list tells
    // CardOrder where they stood among the others.
    QStringList shown;
    for (const Tab &t : list)
        shown << t.id;
    const QList<Tab> open = _shown ? _shown->open : QList<Tab>{};
    // Cards are made as the page scrolls to them: a long list stays cheap.
    cards->setCards(int(list.size()), [this, list, open, listName, shown](int i) -> QWidget * {
        const Tab &t = list.at(i);
        auto *drag = new DragCard(t.id, new TabCard(t, _actions, ::linkedOf(open, t)));
        drag->setObjectName(QStringLiteral("drag_") + t.id);
        connect(drag, &DragCard::moved, this,
                [this, listName, shown](const QString &dragged, const QString &target) {
                    moved(listName, shown, dragged, target);
                });
        return drag;
    });
}

void DebtsScreen::moved(const QString &listName, const QStringList &shown, const QString &dragged,
                        const QString &target)
{
    // The new order is recorded at once, while the grids are refilled from it afterwards. The feed
    // itself does not change, so setData would not do this.
    CardOrder::move(listName, shown, dragged, target);
    // The drop's own card goes with the new order: after the drop returns.
    QMetaObject::invokeMethod(this, [self = QPointer<DebtsScreen>(this)] {
        if (self)
            self->syncGrids();
    }, Qt::QueuedConnection);
}

void DebtsScreen::syncGrids()
{
    // Either part may be missing: no feed has come yet, or no body has been made.
    if (!_shown || !_view)
        return;
    QList<Tab> bills, deps;
    // Splits the feed by isDep, so an entry lands in exactly one of the two lists. The saved order
    // is then applied to each list apart, and a drag among bills cannot move a deposit.
    for (const Tab &t : _shown->open)
        (isDep(t) ? deps : bills) << t;
    const auto key = [](const Tab &t) { return t.id; };
    bills = CardOrder::apply(kTabs, bills, key);
    deps = CardOrder::apply(kDeps, deps, key);
    _openEmpty->setVisible(bills.isEmpty());
    fillGrid(_openGrid, bills, kTabs);
    _depEmpty->setVisible(deps.isEmpty());
    fillGrid(_depGrid, deps, kDeps);
}

void DebtsScreen::syncHistory()
{
    if (!_shown || !_view)
        return;
    int bills = 0, deps = 0;
    // The chips count the whole history, before the search is applied, so typing narrows the rows
    // but leaves these numbers alone.
    for (const Tab &t : _shown->history)
        ++(isDep(t) ? deps : bills);
    _histChips->setLabels({{QStringLiteral("hTabs"), QStringLiteral("Открытые счета · ") + QString::number(bills)},
                           {QStringLiteral("hDep"), QStringLiteral("Депозиты · ") + QString::number(deps)}});
    // The two history methods call each other. With no block yet, rebuildHistoryBlock makes one,
    // sets _histBlock and calls back here, and that second pass goes on to the rows, so it ends
    // after one turn.
    if (!_histBlock) {
        rebuildHistoryBlock();
        return;
    }
    // A row has to belong to the chosen chip and match the search. With the deposits chip chosen,
    // a closed bill stays out even if the guest's name matches.
    const bool depTab = _histTab == QLatin1String("hDep");
    QList<Tab> rows;
    for (const Tab &t : _shown->history)
        if (isDep(t) == depTab && historyMatch(t, _query))
            rows << t;
    // A week of bills is hundreds of rows: they are made as the page
    // scrolls to them.
    TabActions *actions = _actions;
    _histList->setCards(int(rows.size()), [rows, actions](int i) -> QWidget * { return historyRow(rows.at(i), actions); });
    _histList->setVisible(!rows.isEmpty());
    _histNone->setVisible(rows.isEmpty());
}

void DebtsScreen::rebuildHistoryBlock()
{
    // The block's title follows the chosen chip: a new block for a new chip.
    if (_histBlock) {
        // Taken out of the layout and hidden right away because deleteLater only acts once control
        // is back in the event loop. Without that the old and new blocks would both hold a place
        // for a moment.
        _histSlot->removeWidget(_histBlock);
        _histBlock->hide();
        _histBlock->deleteLater();
    }
    const bool depTab = _histTab == QLatin1String("hDep");
    auto *block = new Block(depTab ? QStringLiteral("История депозитов") : QStringLiteral("История счетов"),
                            QStringLiteral("Закрытые за 7 дней · нажмите — полный чек"));
    block->setObjectName(QStringLiteral("histBlock"));
    _histList = new LazyGrid(1, 0, 0);
    _histList->setObjectName(QStringLiteral("histRows"));
    block->addWidget(_histList);
    _histNone = new EmptyNote(depTab ? QStringLiteral("Закрытых депозитов нет") : QStringLiteral("Закрытых счетов нет"));
    block->addWidget(_histNone);
    // Must be set before syncHistory below, which would otherwise find no block and come straight
    // back here.
    _histBlock = block;
    _histSlot->addWidget(block);
    syncHistory();
}
