/*
 * Keeps a short column of cards in step with the orders still waiting. Session and order changes
 * both lead to sync, which checks the right to sell, takes the first open orders and reuses the
 * card of each unchanged one. Visibility goes through want, which only remembers the wish until
 * the block has a parent.
 */
#include "screens/orders/guest_orders_block.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/orders/order_card.h"
#include "screens/section.h"
#include "widgets/clear_layout.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

// A missing session or one without a user counts as having no right.
bool maySell()
{
    const Session s = sessionProvider().valueOr(Session{});
    return s.me && s.me->can(Right::sellProducts);
}

// The constant exists for its side effect: during static initialisation it registers one factory
// for each place, and the two differ only in the gap below.
const bool placed = [] {
    registerPlacedBlock(PlacedBlockKey::GuestOrders, [] { return new GuestOrdersBlock(false); });
    registerPlacedBlock(PlacedBlockKey::GuestOrdersGap, [] { return new GuestOrdersBlock(true); });
    return true;
}();

} // namespace

GuestOrdersBlock::GuestOrdersBlock(bool gapBelow, QWidget *parent) : QWidget(parent), _gapBelow(gapBelow)
{
    Q_UNUSED(placed);
    setObjectName(QStringLiteral("guestOrders"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, gapBelow ? Tl::Gap::card : 0);
    col->setSpacing(0);
    _block = new Block(QStringLiteral("Заказы гостей"));
    _block->setHighlight(true);
    _count = textLabel(QString(), Tl::Text::title.withColor(Tl::amber));
    _count->setObjectName(QStringLiteral("guestOrdersCount"));
    _block->setTrailing(_count);
    _cards = new QWidget;
    _cardsLayout = plainColumn(_cards, Tl::Gap::item);
    _block->addWidget(_cards);
    col->addWidget(_block);
    hide();
    sessionProvider().watch(this, [this] { sync(); });
    sync();
}

int GuestOrdersBlock::shownCards() const { return _cardsLayout->count(); }

void GuestOrdersBlock::sync()
{
    // A user without the right starts no read of the orders.
    if (!maySell()) {
        // The QPointer turns null with the delete, so a user who gains the right later gets a new
        // watcher below.
        delete _ordersWatch;
        want(false);
        return;
    }
    if (!_ordersWatch) {
        _ordersWatch = new QObject(this);
        ordersProvider().watch(_ordersWatch, [this] { sync(); });
    }
    const QList<GuestOrder> open = openOrdersOf(ordersProvider().value());
    // Returns before the cards are touched: the hidden ones stay until the next non-empty list
    // sorts them out.
    if (open.isEmpty()) {
        want(false);
        return;
    }
    const QList<GuestOrder> shown = open.mid(0, kShown);
    // Both are compared because the count covers orders beyond the shown ones. Going from 12 open
    // to 13 leaves the cards alone but changes the label. The initial -1 makes the first pass go
    // through.
    if (shown != _shown || open.size() != _openCount) {
        _count->setText(QString::number(open.size()) + QStringLiteral(" не выдано"));
        QHash<QString, QPointer<OrderCard>> kept;
        for (int i = 0; i < shown.size(); ++i) {
            const GuestOrder &o = shown.at(i);
            // Looks for an equal order, not just an equal key, so a changed one finds no card to
            // reuse. Taking a card out of the map leaves only outdated ones behind: going from A,
            // B to B, C moves B to place 0, makes C, and drops A.
            const qsizetype was = _shown.indexOf(o);
            OrderCard *card = was >= 0 ? _cardsByKey.take(o.key).data() : nullptr;
            if (card)
                _cardsLayout->removeWidget(card);
            else
                card = new OrderCard(o, true, true);
            _cardsLayout->insertWidget(i, card);
            kept.insert(o.key, card);
        }
        // A changed order's card is made again: the card keeps no state.
        for (const QPointer<OrderCard> &gone : std::as_const(_cardsByKey))
            dropLater(gone);
        _cardsByKey = kept;
        _shown = shown;
        _openCount = open.size();
    }
    want(true);
}

void GuestOrdersBlock::want(bool shown)
{
    _want = shown;
    if (parentWidget())
        setVisible(shown);
}

bool GuestOrdersBlock::event(QEvent *e)
{
    // Reparenting hides a widget, so the remembered wish is applied as soon as a parent exists.
    if (e->type() == QEvent::ParentChange && parentWidget())
        setVisible(_want);
    return QWidget::event(e);
}
