/*
 * Shows the bookings page from one shared provider, along two paths. sync() reads the provider
 * directly and refreshes the counters and tab labels, so it works before the body exists. The
 * async view hands each list to _shown, and rebuild() fills the map card or the lists from it,
 * depending on the tab. Tab, query, multi-select mode and selection belong to the page and are
 * kept when new data arrives. Clock ticks run both paths again, and booking goes through book(),
 * which opens the form and resets the selection.
 */
#include "screens/bookings/bookings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/bookings/booking_card.h"
#include "screens/bookings/booking_form.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/state_banner.h"
#include "widgets/btn.h"
#include "widgets/club_map.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/on_screen.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

// Registers the page through the constructor of a static object; nothing else here refers to it.
// The factory ignores its arguments, as the page needs none of them.
static SectionRegistration registration(QStringLiteral("bookings"),
                                        [](const Section &, const QString &, GoFn) { return new BookingsScreen; });

namespace {

// The header starts _tab with the literal "map", so this key must keep the same value. If they
// differed, the page would open on the list of upcoming bookings with no tab matching.
const QString kMap = QStringLiteral("map");
const QString kNext = QStringLiteral("next");
const QString kHist = QStringLiteral("hist");
constexpr double kMapHeight = 600;

// One entry of the lists: a day's heading or a booking.
struct Entry {
    QString heading;
    // Empty for a heading. The card builder tells the two kinds apart by this field, not by the
    // heading text.
    std::optional<Booking> booking;
};

} // namespace

QList<Stat> BookingsScreen::statsOf(const std::optional<BookingList> &data, const QDateTime &nowUtc)
{
    // Before the first read the tiles are built from a default BookingCounts, so the row already
    // stands in its place. The soon tile lists the start and guest of each booking due, joined by
    // commas, and turns amber once there is one.
    const BookingCounts c = data ? bookingCounts(*data, nowUtc) : BookingCounts{};
    QStringList soon;
    for (const Booking &b : c.soon)
        soon << clubHhmm(b.start) + QLatin1Char(' ') + b.guest;
    return {Stat{QStringLiteral("Броней сегодня"), QString::number(c.today),
                 c.today ? QStringLiteral("ПК: ") + QString::number(c.todayPcs) : QStringLiteral("пока нет"), Tl::text,
                 QString()},
            Stat{QStringLiteral("Скоро придут"), QString::number(c.soon.size()),
                 soon.isEmpty() ? QStringLiteral("в ближайшие 30 мин — никого") : soon.join(QStringLiteral(", ")),
                 c.soon.isEmpty() ? Tl::text : Tl::amber, QString()},
            Stat{QStringLiteral("Опаздывают"), QString::number(c.late),
                 c.late ? QStringLiteral("отметьте «Пришёл» или «Не пришёл»") : QStringLiteral("нет"),
                 c.late ? Tl::red : Tl::text, QString()},
            Stat{QStringLiteral("Всего ждём"), QString::number(c.waiting), QStringLiteral("все предстоящие брони"), Tl::text,
                 QString()}};
}

QList<QPair<QString, QString>> BookingsScreen::tabLabels(const std::optional<BookingList> &data)
{
    // A count of zero leaves the label bare, while 3 waiting bookings give "Предстоящие · 3".
    const int waiting = data ? bookingCounts(*data, clockNow()).waiting : 0;
    return {{kMap, QStringLiteral("Карта клуба")},
            {kNext, QStringLiteral("Предстоящие") + (waiting ? QStringLiteral(" · ") + QString::number(waiting) : QString())},
            {kHist, QStringLiteral("История")}};
}

BookingsScreen::BookingsScreen(QWidget *parent) : KitPage(QStringLiteral("Бронирование ПК"), parent)
{
    setObjectName(QStringLiteral("bookingsScreen"));

    // Only a first read that failed shows here: a card over the counters.
    _errorView = new StateBanner(&bookingsProvider(), QStringLiteral("bkError"));
    _errorView->setGapAfter(Tl::Gap::block);
    addBlock(_errorView, {.reveal = false, .gapAfter = 0});

    _stats = new Stats(statsOf(std::nullopt, clockNow()));
    _stats->setObjectName(QStringLiteral("bkStats"));
    addBlock(_stats, {.reveal = false, .gapAfter = Tl::Gap::section});

    _tabs = new PageTabs(tabLabels(std::nullopt), _tab);
    _tabs->setObjectName(QStringLiteral("bkTabs"));
    connect(_tabs, &PageTabs::changed, this, &BookingsScreen::selectTab);
    _search = headSearch(QStringLiteral("Имя, телефон или ПК"), QStringLiteral("bkSearch"));
    connect(_search, &QLineEdit::textChanged, this, &BookingsScreen::setQuery);
    BtnLook addLook;
    addLook.primary = true;
    addLook.icon = QStringLiteral("add");
    auto *add = new Btn(QStringLiteral("Новая бронь"), [this] { book({}); }, addLook);
    add->setObjectName(QStringLiteral("bkAdd"));
    addBlock(new HeadRow(_tabs, {_search, add}), {.reveal = false, .gapAfter = Tl::Gap::tabs});

    // The first callback creates the body and the second reuses its widgets for later lists. Both
    // store the list in _shown before calling rebuild(), which does nothing without it. The body's
    // widgets are kept in QPointers, so code that runs before they exist or after they are gone
    // finds null.
    _body = AsyncView::make<BookingList>(
        &bookingsProvider(),
        [this](const BookingList &list) -> QWidget * {
            _shown = list;
            auto *body = new QWidget;
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);

            // The map card.
            auto *mapInner = new QWidget;
            auto *mapColumn = new QVBoxLayout(mapInner);
            mapColumn->setContentsMargins(0, 0, 0, 0);
            mapColumn->setSpacing(Tl::Gap::line);
            auto *top = new QWidget;
            auto *topWrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
            top->setLayout(topWrap);
            _mapLine = textLabel(QString(), Tl::Text::bodyStrong, {.wrap = true});
            _mapLine->setObjectName(QStringLiteral("bkMapLine"));
            topWrap->addWidget(_mapLine);
            _multiButton = new Btn(QStringLiteral("Выбрать несколько"), [this] { toggleMulti(); });
            _multiButton->setObjectName(QStringLiteral("bkMulti"));
            topWrap->addWidget(_multiButton);
            BtnLook primary;
            primary.primary = true;
            _bookButton = new Btn(QStringLiteral("Забронировать"), [this] { bookSelection(); }, primary);
            _bookButton->setObjectName(QStringLiteral("bkBookSel"));
            topWrap->addWidget(_bookButton);
            mapColumn->addWidget(top);
            _map = new ClubMap([this](int pc) { tapPc(pc); }, kMapHeight);
            _map->setObjectName(QStringLiteral("bkMapPlan"));
            mapColumn->addWidget(_map);
            mapColumn->addWidget(new MapLegend({{QStringLiteral("свободен"), Tl::green},
                                                {QStringLiteral("есть бронь в ближайшие 12 часов"), Tl::sky},
                                                {QStringLiteral("выбран"), Tl::bronze}}),
                                 0, Qt::AlignHCenter);
            _labels = textLabel(QString(), Tl::Text::mutedCaption, {.wrap = true, .align = Qt::AlignHCenter});
            _labels->setObjectName(QStringLiteral("bkMapLabels"));
            mapColumn->addWidget(_labels);
            _mapCard = new TlCard(mapInner);
            column->addWidget(_mapCard);

            // The lists.
            _listBox = new QWidget;
            auto *listColumn = new QVBoxLayout(_listBox);
            listColumn->setContentsMargins(0, 0, 0, 0);
            listColumn->setSpacing(0);
            _empty = new TlCard;
            listColumn->addWidget(_empty);
            _grid = new LazyGrid(1, 0, Tl::Gap::item);
            _grid->setObjectName(QStringLiteral("bkGrid"));
            listColumn->addWidget(_grid);
            column->addWidget(_listBox);
            rebuild();
            return body;
        },
        [this](QWidget *, const BookingList &list) {
            _shown = list;
            rebuild();
        });
    _body->setLook(AsyncView::Look::Block);
    // The banner at the top follows the same provider and shows its error, so the body does not
    // show it a second time.
    _body->setErrorShown(false);
    addBlock(_body, {.reveal = false, .gapAfter = 0});

    bookingsProvider().watch(this, [this] { sync(); });
    // Called once by hand so that data the provider already holds appears without waiting for a
    // change.
    sync();
    // Late, soon and the map's twelve hours move with the clock, not the data.
    OnScreen::followsClock(this, [this] {
        sync();
        rebuild();
    });

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // The key works while the focus is on this page or inside it. The new data comes back through
    // the watcher and the async view, so nothing is redrawn here.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [] { bookingsProvider().refresh(); });
}

LazyGrid *BookingsScreen::grid() const { return _grid; }
ClubMap *BookingsScreen::map() const { return _map; }

void BookingsScreen::sync()
{
    const auto &data = bookingsProvider().value();
    _stats->setItems(statsOf(data, clockNow()));
    _tabs->setLabels(tabLabels(data));
}

void BookingsScreen::selectTab(const QString &tab)
{
    if (tab == _tab)
        return;
    _tab = tab;
    _tabs->setSelected(tab);
    rebuild();
}

void BookingsScreen::setQuery(const QString &query)
{
    if (query == _query)
        return;
    // Stored before the field is changed, because setText() emits textChanged and calls this
    // method again; that nested call then finds the same query and returns at once. When the call
    // came from typing, the field already matches and is left alone.
    _query = query;
    if (_search->text() != query)
        _search->setText(query);
    // The query does not affect the map. It is still remembered, and selectTab() applies it
    // through rebuild() when a list is opened.
    if (_tab != kMap)
        rebuild();
}

void BookingsScreen::tapPc(int pc)
{
    // Outside multi-select a tap opens the form for that one PC straight away. In multi-select it
    // toggles: from {4}, tapping 7 gives {4, 7}, and tapping 4 again leaves {7}.
    if (!_multi) {
        book({pc});
        return;
    }
    if (!_selection.remove(pc))
        _selection.insert(pc);
    syncMapCard();
}

void BookingsScreen::toggleMulti()
{
    _multi = !_multi;
    // Cleared in both directions, so «Отмена» drops what was picked and a new round starts empty.
    _selection.clear();
    syncMapCard();
}

void BookingsScreen::bookSelection()
{
    if (!_selection.isEmpty())
        book(_selection);
}

void BookingsScreen::book(const QSet<int> &pcs)
{
    // The form must be built before the selection is cleared: bookSelection() passes _selection
    // itself by reference, so clearing it first would empty pcs too and open the form with no PCs.
    auto *form = new BookingForm(_shown.value_or(BookingList{}), std::nullopt, pcs);
    _selection.clear();
    _multi = false;
    syncMapCard();
    runForm(this, form);
}

void BookingsScreen::syncMapCard()
{
    // The map is created in the same callback as the line, buttons and labels around it, so this
    // one check stands for the whole card. It matters because book() can be called before the
    // first list has arrived.
    if (!_map)
        return;
    const BookingMapWindow window = bookingMapWindow(_shown.value_or(BookingList{}), clockNow());
    ClubMap::Marks marks;
    marks.picked = _selection;
    marks.booked = window.booked;
    _map->setMarks(marks);
    QList<int> selection(_selection.begin(), _selection.end());
    // Three states: outside multi-select a hint to tap, in multi-select with nothing picked a hint
    // to mark PCs, and otherwise the picked PCs. With {4, 7} the button reads "Забронировать · 2
    // ПК".
    _mapLine->setText(!_multi                ? QStringLiteral("Нажмите на ПК — забронировать его")
                      : _selection.isEmpty() ? QStringLiteral("Отметьте ПК на карте")
                                             : QStringLiteral("Выбрано: ") + pcsText(selection));
    _multiButton->setText(_multi ? QStringLiteral("Отмена") : QStringLiteral("Выбрать несколько"));
    _bookButton->setVisible(_multi);
    // With nothing picked the button gets an empty handler. It has to be set on each pass, since
    // the selection changes between them.
    _bookButton->setOnPressed(_selection.isEmpty() ? std::function<void()>() : [this] { bookSelection(); });
    _bookButton->setText(_selection.isEmpty() ? QStringLiteral("Забронировать")
                                              : QStringLiteral("Забронировать · ") + QString::number(_selection.size())
                                                    + QStringLiteral(" ПК"));
    QStringList labels;
    for (auto it = window.labels.constBegin(); it != window.labels.constEnd(); ++it)
        labels << QStringLiteral("ПК ") + QString::number(it.key()) + QStringLiteral(": ") + it.value();
    _labels->setText(labels.join(QStringLiteral("   ·   ")));
    _labels->setVisible(!labels.isEmpty());
}

void BookingsScreen::rebuild()
{
    // Tab changes and clock ticks can arrive before the body is built. Nothing is lost by
    // returning, as the build callback calls this method itself at the end.
    if (!_grid || !_shown)
        return;
    const bool onMap = _tab == kMap;
    _mapCard->setVisible(onMap);
    _listBox->setVisible(!onMap);
    // Only the visible side is refreshed, so the lists are not regrouped while the map is shown.
    // Switching tabs therefore has to come through here.
    if (onMap) {
        syncMapCard();
        return;
    }
    // Taken once, so the grouping and the badges of the cards are judged at the same moment,
    // including cards the grid asks for later. The next tick brings a new time.
    const QDateTime now = clockNow();
    const bool history = _tab == kHist;
    QList<Entry> entries;
    // Groups are flattened into one run for the grid: groups of two and one bookings become five
    // entries, each heading followed by its own bookings.
    for (const BookingGroup &g : bookingGroups(*_shown, history, _query, now)) {
        entries << Entry{g.heading, std::nullopt};
        for (const Booking &b : g.bookings)
            entries << Entry{QString(), b};
    }
    _empty->setVisible(entries.isEmpty());
    _grid->setVisible(!entries.isEmpty());
    if (entries.isEmpty()) {
        // The wording depends on the query and the tab, so the note is made anew each time. The
        // old one is deleted first, or notes would pile up in the card; on the first pass the
        // pointer is null and the delete does nothing.
        delete _none;
        // _empty is declared as a plain QWidget. The cast holds because the build callback puts a
        // TlCard there, so the two must change together.
        auto *card = static_cast<TlCard *>(_empty.data());
        // A query takes precedence over the tab's own text, and one made of spaces counts as none.
        _none = !_query.trimmed().isEmpty() ? new EmptyNote(QStringLiteral("Ничего не найдено"))
                : history                   ? new EmptyNote(QStringLiteral("Закрытых броней пока нет"))
                                            : new EmptyNote(QStringLiteral("«Новая бронь» — когда гость звонит или пишет, "
                                                                           "чтобы занять ПК на время."),
                                                            QStringLiteral("Броней нет"));
        _none->setObjectName(QStringLiteral("bkNone"));
        card->body()->addWidget(_none);
    }
    const BookingList all = *_shown;
    // Everything is captured by value because the grid may call this after rebuild() has returned
    // and its locals are gone.
    _grid->setCards(int(entries.size()), [entries, all, now, history](int i) -> QWidget * {
        const Entry &e = entries.at(i);
        if (!e.booking)
            return textLabel(e.heading, Tl::Text::labelStrong.withColor(Tl::muted));
        const Booking &b = *e.booking;
        // In the history both flags are false, so a closed booking is never marked soon or late,
        // whatever its start time.
        return new BookingCard(b, !history && bookingSoon(b, now), !history && bookingLate(b, now), all);
    });
}
