#include "screens/home/home_screen.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/data/invoices.h"
#include "core/data/payments.h"
#include "core/data/wages.h"
#include "screens/section.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/shift.h"
#include "screens/home/daily_pay.h"
#include "screens/home/home_header.h"
#include "screens/home/monthly.h"
#include "screens/home/news.h"
#include "screens/home/orvo_card.h"
#include "screens/home/recap.h"
#include "widgets/async_view.h"
#include "widgets/cards.h"
#include "widgets/skeleton.h"
#include "widgets/toast.h"

static SectionRegistration registration(QStringLiteral("home"), [](const Section &, const QString &name, GoFn go) {
    return new HomeScreen(std::move(go), name);
});

namespace {

// The news card while the home's answer is on its way.
QWidget *newsPlaceholder()
{
    auto *card = new InfoCard(QStringLiteral("Orvo News"));
    card->addWidget(new Skeleton(20));
    return card;
}

} // namespace

HomeScreen::HomeScreen(GoFn onOpen, QString name, QWidget *parent) : KitPage(QString(), parent), _onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("HomeScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setEdges(Edges::Even);
    const GoFn go = _onOpen;
    // The greeting and today's line stand from the start; the home's answer
    // fills them in.
    _header = new HomeHeader(std::move(name), go);
    addBlock(_header, {.gapAfter = Tl::Gap::block});
    const auto header = [this] { _header->set(homeProvider().value(), clubClock(clockNow())); };
    header();
    homeProvider().watch(this, header);

    // The recap stands where the home's error card would: a failed first
    // read shows the card there, the blocks reading their own data go on.
    Provider<HomeData> *home = &homeProvider();
    _recap = new AsyncView(
        home,
        [home]() -> QWidget * {
            const HomeData &data = *home->value();
            return data.recap.shifts.isEmpty() ? nullptr : new RecapCard(data.recap);
        },
        [home](QWidget *view) {
            auto *card = qobject_cast<RecapCard *>(view);
            return card && card->recap() == home->value()->recap;
        });
    _recap->setLook(AsyncView::Look::Block);
    _recap->setPlaceholder([]() -> QWidget * { return nullptr; });
    _recap->setGapAfter(Tl::Gap::block);
    addBlock(_recap, {.gapAfter = 0});
    addBlock(new OrvoCard(go));
    _news = AsyncView::make<HomeData>(
        home, [go](const HomeData &data) { return new NewsCard(data, go); },
        [](QWidget *view, const HomeData &data) { static_cast<NewsCard *>(view)->setData(data); });
    _news->setLook(AsyncView::Look::Block);
    _news->setPlaceholder([] { return newsPlaceholder(); });
    _news->setErrorShown(false);
    _news->setGapAfter(Tl::Gap::block);
    addBlock(_news, {.gapAfter = 0});
    addBlock(new DailyPay([go] { go(QStringLiteral("invoices")); }), {.reveal = false, .gapAfter = Tl::Gap::card});
    // Both cards take no room while hidden and bring their own gap below.
    for (const PlacedBlockKey key : {PlacedBlockKey::WagesCard, PlacedBlockKey::AdvancesCard})
        if (QWidget *card = placedBlock(key))
            addBlock(card, {.reveal = false, .gapAfter = 0});
    addBlock(new Monthly([go] { go(QStringLiteral("payments")); }), {.reveal = false, .gapAfter = 0});

    // The invoices and the monthly payments have no timer of their own: they
    // are read again after each read of the home, on its beat.
    followHomeReads(invoicesProvider());
    followHomeReads(paymentsProvider());

    // A re-read asked for here that fails keeps the shown shift; say why.
    connect(&shiftController(), &ShiftController::refreshFailed, this, [this](const QString &error) {
        if (isVisible())
            toast(this, error);
    });
}

QCoro::Task<> HomeScreen::refresh()
{
    if (_refreshing)
        co_return;
    _refreshing = true;
    _header->setRefreshing(true);
    QPointer<HomeScreen> self(this);
    homeProvider().refresh();
    invoicesProvider().refresh();
    paymentsProvider().refresh();
    wagesProvider().refresh();
    advancesProvider().refresh();
    co_await shiftController().refresh(false);
    if (!self)
        co_return;
    _refreshing = false;
    _header->setRefreshing(false);
}

void HomeScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        runReported(refresh(), QStringLiteral("F5"));
        return;
    }
    KitPage::keyPressEvent(event);
}
