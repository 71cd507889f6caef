/*
 * Shows the guests' calls as two tiles, three tabs and a list of cards, all fed by
 * callsProvider(). The list view stores each payload in _shown, and rebuildList() filters it by
 * _tab, so changing the tab needs no new read. The tab labels follow the provider through sync(),
 * while the tiles are refilled by their own view. A clock callback recounts what depends on the
 * current day even when no new data comes. The filters, tiles and labels are static functions of
 * the data and a given time, so they work without a page.
 */
#include "screens/calls/calls_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/calls/call_card.h"
#include "screens/calls/call_shortcut.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/card_list.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/on_screen.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

// A file-level object whose constructor registers the section during static initialisation;
// nothing else refers to it. The factory ignores its arguments, so the page opens on the default
// tab.
static SectionRegistration registration(QStringLiteral("calls"),
                                        [](const Section &, const QString &, GoFn) { return new CallsScreen; });

namespace {

const QString kOpen = QStringLiteral("open");
const QString kToday = QStringLiteral("today");
const QString kAll = QStringLiteral("all");

} // namespace

QList<Call> CallsScreen::callsOf(const CallList &data, const QString &tab, const QDateTime &nowUtc)
{
    // A tab key other than "open" and "today" falls through to the whole list.
    if (tab == kOpen)
        return openCalls(data.calls);
    if (tab == kToday)
        return todayCalls(data.calls, nowUtc);
    return data.calls;
}

QList<Stat> CallsScreen::statsOf(const CallList &data, const QDateTime &nowUtc)
{
    // One number drives the figure, the note and the colour, so the three cannot disagree: 0 gives
    // the calm note in the normal colour, 2 gives the request in amber.
    const qsizetype waiting = openCalls(data.calls).size();
    return {Stat{QStringLiteral("Ждут"), QString::number(waiting),
                 waiting ? QStringLiteral("подойдите к компьютеру") : QStringLiteral("никто не ждёт"),
                 waiting ? Tl::amber : Tl::text, QString()},
            Stat{QStringLiteral("Сегодня"), QString::number(todayCalls(data.calls, nowUtc).size()),
                 QStringLiteral("вызовов за день"), Tl::text, QString()}};
}

QList<QPair<QString, QString>> CallsScreen::tabLabels(const std::optional<CallList> &data)
{
    // No data yet counts as 0, and 0 leaves the number out: three open calls read "Ждут · 3", none
    // reads just "Ждут".
    const qsizetype open = data ? openCalls(data->calls).size() : 0;
    return {{kOpen, QStringLiteral("Ждут") + (open ? QStringLiteral(" · ") + QString::number(open) : QString())},
            {kToday, QStringLiteral("Сегодня")},
            {kAll, QStringLiteral("Все")}};
}

CallsScreen::CallsScreen(QWidget *parent) : KitPage(QStringLiteral("Вызовы"), parent)
{
    setObjectName(QStringLiteral("callsScreen"));

    _statsView = AsyncView::make<CallList>(
        &callsProvider(),
        [this](const CallList &d) -> QWidget * {
            // _stats is remembered for the clock callback below, which can run before the tiles
            // are built and so checks it.
            _stats = new Stats(statsOf(d));
            _stats->setObjectName(QStringLiteral("callsStats"));
            return _stats;
        },
        [this](QWidget *, const CallList &d) {
            if (_stats)
                _stats->setItems(statsOf(d));
        });
    _statsView->setLook(AsyncView::Look::Block);
    _statsView->setErrorKey(QStringLiteral("callsError"));
    _statsView->setPlaceholder([]() -> QWidget * { return nullptr; });
    addBlock(_statsView, {.reveal = false, .gapAfter = Tl::Gap::section});

    // The tabs are made before any data is looked at, so they start without a count; sync() adds
    // it.
    _tabs = new PageTabs(tabLabels(std::nullopt), _tab, true);
    _tabs->setObjectName(QStringLiteral("callsTabs"));
    connect(_tabs, &PageTabs::changed, this, &CallsScreen::selectTab);
    auto *hint = textLabel(QStringLiteral("гость нажал «Позвать оператора» на компьютере"),
                           Tl::Text::mutedLabel, {.wrap = true});
    addBlock(new HeadRow(_tabs, {hint}), {.reveal = false, .gapAfter = Tl::Gap::tabs});

    _listView = cardListView<CallList>(
        &callsProvider(), [this]() -> CardList * { return _list = new CardList(QStringLiteral("calls")); },
        [this](const CallList &d) {
            // The payload is kept whole, not filtered, because selectTab() and the clock rebuild
            // the list from it later.
            _shown = d;
            rebuildList();
        });
    // Both views read the same provider, so this one leaves the polling to the tiles' view.
    _listView->setPolls(false);
    addBlock(_listView, {.reveal = false, .gapAfter = Tl::Gap::block});

    // A role test, not a right: only the club's owner hands out the key.
    if (isOwner(sessionProvider().valueOr(Session{}).me))
        addBlock(new CallShortcutBlock, {.reveal = false, .gapAfter = 0});

    callsProvider().watch(this, [this] { sync(); });
    // The provider may already hold calls from an earlier visit, so the labels are set once
    // without waiting for a change.
    sync();
    // "Сегодня" ends at midnight whatever the data says.
    OnScreen::followsClock(this, [this] {
        const auto &data = callsProvider().value();
        if (_stats && data)
            _stats->setItems(statsOf(*data));
        // Of the three tabs only this one is filtered by time; the others would come out the same.
        if (_tab == kToday)
            rebuildList();
    });

    readAgainOnF5(this, [] { callsProvider().refresh(); });
}

LazyGrid *CallsScreen::grid() const { return _list ? _list->grid() : nullptr; }

void CallsScreen::sync() { _tabs->setLabels(tabLabels(callsProvider().value())); }

void CallsScreen::selectTab(const QString &tab)
{
    if (tab == _tab)
        return;
    // Stored before the calls below: rebuildList() reads _tab, and a repeated signal for the same
    // tab ends at the check above.
    _tab = tab;
    _tabs->setSelected(tab);
    rebuildList();
}

void CallsScreen::rebuildList()
{
    // Either may be missing: the list widget is made by its view, and the payload comes with the
    // first data.
    if (!_list || !_shown)
        return;
    // Filtered first and cut afterwards, so a call of today that stands 250th in the payload still
    // shows under "Сегодня" as long as it is among the first 200 of that day.
    const QList<Call> calls = callsOf(*_shown, _tab).mid(0, kMostCards);
    _list->setEmptyNote(_tab == kOpen ? QStringLiteral("Никто не ждёт") : QStringLiteral("Вызовов пока не было"));
    // The callback owns a copy of the calls, so index i keeps its meaning if a card is made after
    // this function returns.
    _list->setCards(int(calls.size()), [calls](int i) -> QWidget * { return new CallCard(calls.at(i)); });
}
