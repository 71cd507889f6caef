/*
 * Registers the lounge section and builds its page around the shared bar orders provider. An
 * AsyncView turns the loaded orders into a widget through loungeView, which picks a card asking to
 * open a shift or the ticket queue. Newer orders go through a second callback that feeds the
 * existing queue when it can and otherwise reports false.
 */
#include "screens/bar/lounge_screen.h"

#include <QVBoxLayout>

#include "core/data/orders.h"
#include "screens/bar/bar_tickets_view.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/kit_page.h"
#include "widgets/page_blocks.h"
#include "widgets/tl_card.h"

static SectionRegistration registration(QStringLiteral("lounge"), [](const Section &, const QString &, GoFn) {
    return new LoungeScreen;
});

namespace {

QWidget *loungeView(const BarOrders &orders)
{
    if (!orders.shift) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("loungeNoShift"));
        card->setPadding(20);
        card->body()->addWidget(new EmptyNote(QStringLiteral("Откройте смену — заказы бармену появятся здесь")));
        return card;
    }
    auto *tickets = new BarTicketsView(orders);
    tickets->setObjectName(QStringLiteral("loungeTickets"));
    return tickets;
}

} // namespace

LoungeScreen::LoungeScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoungeScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new KitPage(QStringLiteral("Лаунж"), this);
    page->setSubtitle(QStringLiteral("Кофе, чай, милкшейки: заказы бармену и готовые"));
    layout->addWidget(page);

    Provider<BarOrders> &orders = ordersProvider();
    // A poll that keeps the shift open updates the tickets in place.
    _body = new AsyncView(
        &orders, [&orders] { return loungeView(*orders.value()); },
        [&orders](QWidget *view) {
            // The cast gives null while the no-shift card is up. So both a shift opening and a
            // shift closing return false here, and only orders that go from ticket queue to ticket
            // queue are handled in place.
            auto *tickets = qobject_cast<BarTicketsView *>(view);
            if (!tickets || !orders.value()->shift)
                return false;
            tickets->setData(*orders.value());
            return true;
        });
    // Data the navigation already holds is read again as the page shows.
    page->addBlock(_body);
}
