#include "screens/home/home_screen.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/data/invoices.h"
#include "core/data/payments.h"
#include "core/data/wages.h"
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
#include "widgets/toast.h"

static SectionRegistration registration(QStringLiteral("home"), [](const Section &, const QString &name, GoFn go) {
    return new HomeScreen(std::move(go), name);
});

namespace {

// A place on the page whose block comes and goes with the data; it carries
// the gap under the block itself, so an empty place leaves no gap.
QWidget *slot(QVBoxLayout *&layout)
{
    auto *w = new QWidget;
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return w;
}

void place(QVBoxLayout *layout, QWidget *block)
{
    layout->setContentsMargins(0, 0, 0, block ? Tl::Gap::block : 0);
    if (block)
        layout->addWidget(block);
}

} // namespace

HomeScreen::HomeScreen(GoFn onOpen, QString name, QWidget *parent) : KitPage(QString(), parent), _onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("HomeScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setEdges(Edges::Even);
    const GoFn go = _onOpen;
    _header = new HomeHeader(std::move(name), go);
    addBlock(_header, {.gapAfter = Tl::Gap::block});
    addBlock(slot(_errorSlot), {.reveal = false, .gapAfter = 0});
    addBlock(slot(_recapSlot), {.gapAfter = 0});
    addBlock(new OrvoCard(go));
    addBlock(slot(_newsSlot), {.gapAfter = 0});
    addBlock(new DailyPay([go] { go(QStringLiteral("invoices")); }), {.reveal = false});
    addBlock(new Monthly([go] { go(QStringLiteral("payments")); }), {.reveal = false, .gapAfter = 0});

    // A child too, so it can be found by its name.
    _tick.setParent(this);
    _tick.setObjectName(QStringLiteral("homeTick"));
    _tick.setInterval(tickMs);
    connect(&_tick, &QTimer::timeout, this, &HomeScreen::tick);

    sync();
    homeProvider().watch(this, [this] { sync(); });
    // A re-read asked for here that fails keeps the shown shift; say why.
    connect(&shiftController(), &ShiftController::refreshFailed, this, [this](const QString &error) {
        if (isVisible())
            toast(this, error);
    });
}

void HomeScreen::sync()
{
    const Provider<HomeData> &provider = homeProvider();
    const std::optional<HomeData> &data = provider.value();
    _header->set(data, clubClock(QDateTime::currentDateTimeUtc()));

    // The error card only while nothing was ever loaded.
    const bool failed = provider.hasError() && !data;
    if (failed && (!_error || _error->text() != provider.errorText() + QStringLiteral(" — повторить"))) {
        delete _error;
        _error = new ErrorRetry(provider.errorText());
        connect(_error, &ErrorRetry::retry, this, [] { homeProvider().invalidate(); });
        place(_errorSlot, _error);
    } else if (!failed && _error) {
        delete _error;
        place(_errorSlot, nullptr);
    }

    const bool recap = data && !data->recap.shifts.isEmpty();
    if (recap && (!_recap || !(_recap->recap() == data->recap))) {
        delete _recap;
        _recap = new RecapCard(data->recap);
        place(_recapSlot, _recap);
    } else if (!recap && _recap) {
        delete _recap;
        place(_recapSlot, nullptr);
    }

    if (data && !_news) {
        _news = new NewsCard(*data, _onOpen);
        place(_newsSlot, _news);
    } else if (data) {
        _news->setData(*data);
    }
}

void HomeScreen::tick()
{
    homeProvider().invalidate();
    invoicesProvider().invalidate();
    paymentsProvider().invalidate();
    wagesProvider().invalidate();
    reloadAdvances();
}

QCoro::Task<> HomeScreen::refresh()
{
    if (_refreshing)
        co_return;
    _refreshing = true;
    _header->setRefreshing(true);
    QPointer<HomeScreen> self(this);
    homeProvider().invalidate();
    invoicesProvider().invalidate();
    paymentsProvider().invalidate();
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

void HomeScreen::showEvent(QShowEvent *event)
{
    KitPage::showEvent(event);
    // A fresh 60 s from each showing; nothing ticks while the page is hidden.
    _tick.start();
}

void HomeScreen::hideEvent(QHideEvent *event)
{
    KitPage::hideEvent(event);
    _tick.stop();
}
