/*
 * Shows the shift's bar orders as totals, tabs with a status line, and a list of cards. All three
 * read the one orders provider: the totals and the list through their views, the tab labels and
 * status through sync. The list view stores each payload in _shown, and rebuildList turns it into
 * cards for the chosen tab. A tab change or a new session also ends in rebuildList, where
 * showing() stops it from remaking cards that would come out the same.
 */
#include "screens/orders/orders_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/orders/order_card.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/card_list.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/write_run.h"

// Registers the page's factory under its section key during static initialisation; the page needs
// none of the arguments it is offered.
static SectionRegistration registration(QStringLiteral("orders"),
                                        [](const Section &, const QString &, GoFn) { return new OrdersScreen; });

namespace {

// Tab keys, compared in selectTab and rebuildList and passed to PageTabs with their labels. They
// are never shown to the user.
const QString kOpen = QStringLiteral("open");
const QString kDone = QStringLiteral("done");
const QString kAll = QStringLiteral("all");
const QString kLounge = QStringLiteral("lounge");

bool maySell()
{
    const Session s = sessionProvider().valueOr(Session{});
    return s.me && s.me->can(Right::sellProducts);
}

// Counts lounge records without a paid mark; each unpaid one adds true, which is 1.
int unpunched(const std::optional<BarOrders> &data)
{
    int n = 0;
    for (const LoungeRecord &l : loungeOf(data))
        n += !l.paid;
    return n;
}

QList<Stat> statsOf(const BarOrders &d)
{
    const QList<GuestOrder> open = openOrdersOf(d), given = givenOrdersOf(d);
    // The first tile turns amber only while something waits. The last sums the whole list, given
    // out or not.
    return {Stat{QStringLiteral("Не выдано"), QString::number(open.size()), money(ordersSum(open)),
                 open.isEmpty() ? Tl::text : Tl::amber, QString()},
            Stat{QStringLiteral("Выдано за смену"), QString::number(given.size()), money(ordersSum(given)), Tl::text,
                 QString()},
            Stat{QStringLiteral("Всего заказов"), QString::number(d.orders.size()),
                 money(ordersSum(d.orders)) + QStringLiteral(" · оплачено Kaspi QR"), Tl::text, QString()}};
}

} // namespace

// The checks run from the most general to the most specific: no data yet, no open shift, the
// lounge tab, then the Langame link. The lounge tab is answered before Langame because its text
// depends only on who may punch.
QString OrdersScreen::statusLine(const std::optional<BarOrders> &data, const QString &tab)
{
    if (!data)
        return QStringLiteral("загрузка…");
    if (!data->shift)
        return QStringLiteral("смена не открыта");
    if (tab == kLounge)
        return data->canPunch ? QStringLiteral("бармен выдал сам — пробейте оплату")
                              : QStringLiteral("оплату пробивает кассир");
    if (data->langameOn) {
        QString out = QStringLiteral("обновляется само из Langame");
        // Time and error are added independently, so after a failed read the line can show both,
        // such as "обновляется само из Langame · 14:05 · " and then the error text.
        if (data->syncedAt.isValid())
            out += QStringLiteral(" · ") + hhmm(data->syncedAt);
        if (!data->langameError.isEmpty())
            out += QStringLiteral(" · ") + data->langameError;
        return out;
    }
    return QStringLiteral("Langame не подключён");
}

// A count is appended only when it is not zero, so an empty tab reads plain "Не выдано" and one
// with three orders "Не выдано · 3". Without data the labels stand bare, which lets the
// constructor use them before the first answer.
QList<QPair<QString, QString>> OrdersScreen::tabLabels(const std::optional<BarOrders> &data)
{
    const qsizetype open = openOrdersOf(data).size();
    const int lounge = unpunched(data);
    return {{kOpen, QStringLiteral("Не выдано") + (open ? QStringLiteral(" · ") + QString::number(open) : QString())},
            {kDone, QStringLiteral("Выдано")},
            {kAll, QStringLiteral("Все")},
            {kLounge, QStringLiteral("Бармен выдал сам") + (lounge ? QStringLiteral(" · ") + QString::number(lounge) : QString())}};
}

OrdersScreen::OrdersScreen(QWidget *parent) : KitPage(QStringLiteral("Заказы"), parent)
{
    setObjectName(QStringLiteral("ordersScreen"));

    // The first function builds the tiles and keeps a pointer to them; the second puts new numbers
    // into the same widget.
    _statsView = AsyncView::make<BarOrders>(
        &ordersProvider(),
        [this](const BarOrders &d) -> QWidget * {
            _stats = new Stats(statsOf(d));
            _stats->setObjectName(QStringLiteral("ordersStats"));
            return _stats;
        },
        [this](QWidget *, const BarOrders &d) {
            if (_stats)
                _stats->setItems(statsOf(d));
        });
    _statsView->setLook(AsyncView::Look::Block);
    _statsView->setErrorKey(QStringLiteral("ordersError"));
    _statsView->setPolls(false);
    _statsView->setPlaceholder([]() -> QWidget * { return nullptr; });
    addBlock(_statsView, {.reveal = false, .gapAfter = Tl::Gap::section});

    _tabs = new PageTabs(tabLabels(std::nullopt), _tab, true);
    _tabs->setObjectName(QStringLiteral("ordersTabs"));
    connect(_tabs, &PageTabs::changed, this, &OrdersScreen::selectTab);
    _status = textLabel(statusLine(std::nullopt, _tab), Tl::Text::mutedLabel, {.wrap = true});
    _status->setObjectName(QStringLiteral("ordersStatus"));
    addBlock(new HeadRow(_tabs, {_status}), {.reveal = false, .gapAfter = Tl::Gap::tabs});

    // The first function remembers each new CardList in _list, and the second keeps a copy of the
    // payload. rebuildList needs both, and the copy lets a tab change redraw without another read.
    _listView = cardListView<BarOrders>(
        &ordersProvider(), [this]() -> CardList * { return _list = new CardList(QStringLiteral("orders")); },
        [this](const BarOrders &d) {
            _shown = d;
            rebuildList();
        });
    addBlock(_listView, {.reveal = false, .gapAfter = 0});

    ordersProvider().watch(this, [this] { sync(); });
    // The right to sell decides whether cards get their button, and it can change while the orders
    // stay the same.
    sessionProvider().watch(this, [this] { rebuildList(); });
    sync();

    readAgainOnF5(this, [] { ordersProvider().refresh(); });
}

LazyGrid *OrdersScreen::grid() const { return _list ? _list->grid() : nullptr; }

// Refreshes the labels and the status line only. The cards are left to the list view and
// rebuildList.
void OrdersScreen::sync()
{
    const auto &data = ordersProvider().value();
    _tabs->setLabels(tabLabels(data));
    _status->setText(statusLine(data, _tab));
}

void OrdersScreen::selectTab(const QString &tab)
{
    if (tab == _tab)
        return;
    // Stored before the calls below because sync reads it for the status text. Should setSelected
    // report the change back, the test above ends the round trip.
    _tab = tab;
    sync();
    _tabs->setSelected(tab);
    rebuildList();
}

void OrdersScreen::punch(const LoungeRecord &record, QWidget *control)
{
    WriteReport report;
    report.done = QStringLiteral("Отмечено: пробито");
    // Only the id is copied into the write, which does not depend on the record reference staying
    // alive.
    startWrite(this, control, [id = record.id] { return postLoungePunch(id); }, report);
}

// Compares what is about to be drawn with what was drawn last and remembers it if it differs. True
// means the caller must set the cards. Whatever affects a card's look has to be part of the
// compared value, or a change in it would leave old cards standing.
bool OrdersScreen::showing(ListShown next)
{
    if (next == _listShown)
        return false;
    _listShown = std::move(next);
    return true;
}

void OrdersScreen::rebuildList()
{
    // A session change may come before the list or its data exists; there is nothing to draw then.
    if (!_list || !_shown)
        return;
    const BarOrders &d = *_shown;
    const bool closed = !d.shift;
    if (_tab == kLounge) {
        QList<LoungeRecord> records;
        // Two passes put unpaid records first and keep the given order within each group: a paid,
        // b, c paid, d becomes b, d, a, c.
        for (const LoungeRecord &l : d.lounge)
            if (!l.paid)
                records << l;
        for (const LoungeRecord &l : d.lounge)
            if (l.paid)
                records << l;
        _list->setEmptyNote(QStringLiteral("Бармен за смену ничего не выдавал сам"));
        const QPointer<OrdersScreen> self(this);
        const bool mayPunch = d.canPunch;
        // The grid is part of the comparison, so a newly built list gets its cards even when the
        // data has not changed.
        if (!showing({_list->grid(), _tab, mayPunch, closed, {}, records}))
            return;
        // The function owns copies of the records and the flag, so it can make a card by index
        // after this method has returned. The guarded pointer covers a press that comes after the
        // page is gone.
        _list->setCards(int(records.size()), [records, self, mayPunch](int i) -> QWidget * {
            const LoungeRecord r = records.at(i);
            return new LoungeCard(r, mayPunch, [self, r](QWidget *control) {
                if (self)
                    self->punch(r, control);
            });
        });
        return;
    }
    // A tab that is neither open nor done falls through to the full list, which is how "all"
    // works.
    const QList<GuestOrder> orders = _tab == kOpen ? openOrdersOf(d) : _tab == kDone ? givenOrdersOf(d) : d.orders;
    // A closed shift takes priority over the tab's own empty text.
    _list->setEmptyNote(closed          ? QStringLiteral("Откройте смену — заказы гостей появятся здесь сами")
                   : _tab == kOpen ? QStringLiteral("Все заказы выданы")
                                   : QStringLiteral("Заказов за смену пока нет"));
    const bool mayGive = maySell();
    // The selling right is compared along with the orders, so gaining or losing it remakes the
    // cards with or without their button.
    if (!showing({_list->grid(), _tab, mayGive, closed, orders, {}}))
        return;
    _list->setCards(int(orders.size()),
                    [orders, mayGive](int i) -> QWidget * { return new OrderCard(orders.at(i), false, mayGive); });
}
