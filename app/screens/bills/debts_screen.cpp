#include "screens/bills/debts_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "core/card_order.h"
#include "core/data/products.h"
#include "core/formats.h"
#include "core/shift.h"
#include "screens/bills/history_row.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/tab_card.h"
#include "screens/frame/section_screen.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/drag_card.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/skeleton.h"
#include "widgets/text_style.h"

static SectionRegistration registration(QStringLiteral("debts"),
                                        [](const Section &, const QString &, GoFn) { return new DebtsScreen; });

namespace {

const QString kTabs = QStringLiteral("tabs");
const QString kDeps = QStringLiteral("deps");

QVBoxLayout *slotIn(QWidget *holder)
{
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Tl::Gap::card);
    return layout;
}

QWidget *emptyCard(const QString &title, const QString &text, const QString &key)
{
    auto *card = new TlCard(new EmptyNote(text, title));
    card->setObjectName(key);
    return card;
}

} // namespace

QList<DebtsScreen::Tile> DebtsScreen::tiles(const BillsState &feed, const QDateTime &nowUtc)
{
    QList<Tile> out;
    const QList<Tab> &open = feed.open;
    QStringList places;
    qint64 due = 0, onHand = 0;
    for (const Tab &t : open) {
        places << (t.pcId.isEmpty() ? QStringLiteral("без ПК") : QStringLiteral("#") + t.pcId);
        if (!t.isTreat())
            due += t.due;
        onHand += t.deposit;
    }
    out << Tile{QStringLiteral("Открытых счетов"), QString::number(open.size()),
                open.isEmpty() ? QStringLiteral("все расплатились") : QStringLiteral("ПК ") + places.join(QStringLiteral(", "))};
    out << Tile{QStringLiteral("Должны сейчас"), money(due),
                onHand > 0 ? QStringLiteral("депозитов на руках ") + money(onHand)
                           : QStringLiteral("время считается до оплаты")};
    if (open.isEmpty()) {
        out << Tile{QStringLiteral("Дольше всех"), QStringLiteral("—"), QString()};
    } else {
        // The first of the longest stays, in feed order.
        const auto longest = std::max_element(open.begin(), open.end(),
                                              [](const Tab &a, const Tab &b) { return a.minutes < b.minutes; });
        out << Tile{QStringLiteral("Дольше всех"), dur(longest->minutes),
                    pcName(*longest) + QStringLiteral(" · ") + longest->guest};
    }
    const QList<Tab> today = closedToday(feed.history, nowUtc);
    qint64 sum = 0;
    for (const Tab &t : today)
        sum += t.total;
    out << Tile{QStringLiteral("Закрыто сегодня"), QString::number(today.size()),
                money(sum) + QStringLiteral(" · история →")};
    return out;
}

DebtsScreen::DebtsScreen(QWidget *parent) : KitPage(QStringLiteral("Открытые счета"), parent)
{
    setObjectName(QStringLiteral("debtsScreen"));
    _actions = new TabActions(this, [this] { changed(); }, this);

    _shiftLine = textLabel(QStringLiteral("Смена закрыта — откройте смену в разделе «Касса»"),
                           Tl::Text::label.withColor(Tl::amber), {.wrap = true});
    _shiftLine->setObjectName(QStringLiteral("shiftClosedLine"));
    _shiftLine->hide();
    addBlock(_shiftLine, {.reveal = false, .gapAfter = Tl::Gap::line});

    auto *errorHolder = new QWidget;
    _errorSlot = slotIn(errorHolder);
    addBlock(errorHolder, {.reveal = false, .gapAfter = 0});

    // The strip is made again when its counts change; the row and its
    // buttons stay.
    auto *stripHolder = new QWidget;
    _headSlot = slotIn(stripHolder);
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    BtnLook outlined;
    outlined.icon = QStringLiteral("payments");
    auto *newTab = new Btn(QStringLiteral("Новый счёт"), [this] {
        selectTab(QStringLiteral("open"));
        _actions->newTab(false);
    }, filled);
    newTab->setObjectName(QStringLiteral("newTab"));
    auto *newDep = new Btn(QStringLiteral("Депозит"), [this] {
        selectTab(QStringLiteral("dep"));
        _actions->newTab(true);
    }, outlined);
    newDep->setObjectName(QStringLiteral("newDeposit"));
    addBlock(new HeadRow(stripHolder, {newTab, newDep}), {.reveal = false, .gapAfter = Tl::Gap::section});

    auto *statsHolder = new QWidget;
    _statsSlot = slotIn(statsHolder);
    addBlock(statsHolder, {.reveal = false, .gapAfter = Tl::Gap::section});

    _skeleton = new PageSkeleton;
    addBlock(_skeleton, {.reveal = false, .gapAfter = 0});

    _openBody = new QWidget;
    _openSlot = slotIn(_openBody);
    addBlock(_openBody, {.reveal = false, .gapAfter = 0});
    _depBody = new QWidget;
    _depSlot = slotIn(_depBody);
    addBlock(_depBody, {.reveal = false, .gapAfter = 0});

    _histBody = new QWidget;
    auto *hist = slotIn(_histBody);
    auto *chipsHolder = new QWidget;
    _histChipsSlot = slotIn(chipsHolder);
    hist->addWidget(chipsHolder);
    _search = new FloatingField(QStringLiteral("Имя, телефон или ПК"));
    _search->setObjectName(QStringLiteral("histSearch"));
    _search->setClearButtonEnabled(true);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text;
        rebuildHistory();
    });
    hist->addWidget(_search);
    auto *listHolder = new QWidget;
    _histSlot = slotIn(listHolder);
    hist->addWidget(listHolder);
    addBlock(_histBody, {.reveal = false, .gapAfter = 0});

    CardOrder::load(kTabs);
    CardOrder::load(kDeps);

    // A poll every 30 s while the page is shown.
    _timer.setInterval(30000);
    connect(&_timer, &QTimer::timeout, this, [] { tabsProvider().invalidate(); });

    tabsProvider().watch(this, [this] { sync(); });
    sync();
}

void DebtsScreen::showEvent(QShowEvent *event)
{
    KitPage::showEvent(event);
    _timer.start();
}

void DebtsScreen::hideEvent(QHideEvent *event)
{
    KitPage::hideEvent(event);
    _timer.stop();
}

void DebtsScreen::changed()
{
    tabsProvider().invalidate();
    productsProvider().invalidate(); // bar lines took goods off the shelf
    shiftController().refresh();
}

void DebtsScreen::clear(QVBoxLayout *slot)
{
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void DebtsScreen::sync()
{
    Provider<BillsState> &feed = tabsProvider();
    const auto &value = feed.value();
    // A failed first load: the error card; a failed reload keeps the page.
    const bool failed = feed.hasError() && !value;
    if (failed != (_errorSlot->count() > 0)) {
        clear(_errorSlot);
        if (failed) {
            auto *card = new ErrorRetry(feed.errorText());
            card->setObjectName(QStringLiteral("debtsError"));
            connect(card, &ErrorRetry::retry, this, [] { tabsProvider().invalidate(); });
            _errorSlot->addWidget(card);
        }
    } else if (failed) {
        // The error text may have changed with a retry.
        clear(_errorSlot);
        auto *card = new ErrorRetry(feed.errorText());
        card->setObjectName(QStringLiteral("debtsError"));
        connect(card, &ErrorRetry::retry, this, [] { tabsProvider().invalidate(); });
        _errorSlot->addWidget(card);
    }
    _skeleton->setVisible(!value && !failed);
    if (!value) {
        if (_headSlot->count() == 0)
            rebuildHead(nullptr);
        if (_statsSlot->count() == 0) {
            _statsSlot->addWidget(new Stats(QList<Stat>{}));
        }
        _openBody->hide();
        _depBody->hide();
        _histBody->hide();
        return;
    }
    if (_shown && *_shown == *value)
        return;
    _shown = *value;
    rebuild();
}

void DebtsScreen::rebuild()
{
    const BillsState &feed = *_shown;
    _shiftLine->setVisible(!feed.shiftOpen);
    rebuildHead(&feed);
    clear(_statsSlot);
    QList<Stat> stats;
    for (const Tile &t : tiles(feed, QDateTime::currentDateTimeUtc()))
        stats << Stat{t.label, t.value, t.note, std::optional<QColor>(Tl::text), QString()};
    auto *row = new Stats(stats);
    row->setObjectName(QStringLiteral("debtsStats"));
    _statsSlot->addWidget(row);
    rebuildGrids();
    rebuildHistory();
    selectTab(_tab);
}

void DebtsScreen::rebuildHead(const BillsState *feed)
{
    int bills = 0, deps = 0;
    if (feed)
        for (const Tab &t : feed->open)
            ++(isDep(t) ? deps : bills);
    const auto withCount = [](const QString &label, int n) {
        return n > 0 ? label + QStringLiteral(" · ") + QString::number(n) : label;
    };
    const PageTabs::Tabs tabs{{QStringLiteral("open"), withCount(QStringLiteral("Открытые счета"), bills)},
                              {QStringLiteral("dep"), withCount(QStringLiteral("Депозиты"), deps)},
                              {QStringLiteral("hist"), QStringLiteral("История")}};
    QStringList labels;
    for (const auto &t : tabs)
        labels << t.second;
    if (_headSlot->count() > 0 && labels == _headLabels)
        return;
    _headLabels = labels;
    clear(_headSlot);
    auto *strip = new PageTabs(tabs, _tab);
    strip->setObjectName(QStringLiteral("debtsTabs"));
    connect(strip, &PageTabs::changed, this, &DebtsScreen::selectTab);
    _headSlot->addWidget(strip);
}

void DebtsScreen::selectTab(const QString &tab)
{
    _tab = tab;
    if (auto *strip = findChild<PageTabs *>(QStringLiteral("debtsTabs")))
        strip->setSelected(tab);
    const bool loaded = _shown.has_value();
    _openBody->setVisible(loaded && tab == QLatin1String("open"));
    _depBody->setVisible(loaded && tab == QLatin1String("dep"));
    _histBody->setVisible(loaded && tab == QLatin1String("hist"));
}

QWidget *DebtsScreen::grid(const QList<Tab> &list, const QString &listName)
{
    auto *cards = new LazyGrid(2, 300, CardGrid::gap);
    cards->setObjectName(listName == kTabs ? QStringLiteral("openGrid") : QStringLiteral("depGrid"));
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
    return cards;
}

void DebtsScreen::moved(const QString &listName, const QStringList &shown, const QString &dragged,
                        const QString &target)
{
    CardOrder::move(listName, shown, dragged, target);
    // The drop's own card goes with the rebuild: after the drop returns.
    QMetaObject::invokeMethod(this, [self = QPointer<DebtsScreen>(this)] {
        if (self)
            self->rebuildGrids();
    }, Qt::QueuedConnection);
}

void DebtsScreen::rebuildGrids()
{
    if (!_shown)
        return;
    QList<Tab> bills, deps;
    for (const Tab &t : _shown->open)
        (isDep(t) ? deps : bills) << t;
    const auto key = [](const Tab &t) { return t.id; };
    bills = CardOrder::apply(kTabs, bills, key);
    deps = CardOrder::apply(kDeps, deps, key);
    clear(_openSlot);
    if (bills.isEmpty())
        _openSlot->addWidget(emptyCard(QStringLiteral("Все расплатились ✓"),
                                       QStringLiteral("Открытых счетов нет. «Новый счёт» — когда гость садится без оплаты."),
                                       QStringLiteral("openEmpty")));
    _openSlot->addWidget(grid(bills, kTabs));
    clear(_depSlot);
    if (deps.isEmpty())
        _depSlot->addWidget(emptyCard(QStringLiteral("Депозитов нет"),
                                      QStringLiteral("Депозитов нет. Кнопка «Депозит» вверху — когда гость оставляет деньги вперёд."),
                                      QStringLiteral("depEmpty")));
    _depSlot->addWidget(grid(deps, kDeps));
}

void DebtsScreen::rebuildHistory()
{
    if (!_shown)
        return;
    int bills = 0, deps = 0;
    for (const Tab &t : _shown->history)
        ++(isDep(t) ? deps : bills);
    clear(_histChipsSlot);
    auto *chips = new PageTabs({{QStringLiteral("hTabs"), QStringLiteral("Открытые счета · ") + QString::number(bills)},
                                {QStringLiteral("hDep"), QStringLiteral("Депозиты · ") + QString::number(deps)}},
                               _histTab, true);
    chips->setObjectName(QStringLiteral("histTabs"));
    connect(chips, &PageTabs::changed, this, [this](const QString &key) {
        _histTab = key;
        QMetaObject::invokeMethod(this, [self = QPointer<DebtsScreen>(this)] {
            if (self)
                self->rebuildHistory();
        }, Qt::QueuedConnection);
    });
    _histChipsSlot->addWidget(chips);

    const bool depTab = _histTab == QLatin1String("hDep");
    auto *block = new Block(depTab ? QStringLiteral("История депозитов") : QStringLiteral("История счетов"),
                            QStringLiteral("Закрытые за 7 дней · нажмите — полный чек"));
    block->setObjectName(QStringLiteral("histBlock"));
    QList<Tab> rows;
    for (const Tab &t : _shown->history)
        if (isDep(t) == depTab && historyMatch(t, _query))
            rows << t;
    if (!rows.isEmpty()) {
        // A week of bills is hundreds of rows: they are made as the page
        // scrolls to them.
        auto *list = new LazyGrid(1, 0, 0);
        list->setObjectName(QStringLiteral("histRows"));
        TabActions *actions = _actions;
        list->setCards(int(rows.size()),
                       [rows, actions](int i) -> QWidget * { return historyRow(rows.at(i), actions); });
        block->addWidget(list);
    }
    if (rows.isEmpty())
        block->addWidget(new EmptyNote(depTab ? QStringLiteral("Закрытых депозитов нет")
                                              : QStringLiteral("Закрытых счетов нет")));
    clear(_histSlot);
    _histSlot->addWidget(block);
}
