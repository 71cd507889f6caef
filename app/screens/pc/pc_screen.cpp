/*
 * Builds the PC page: a club map beside a column of load, bookings, players and freed PCs, with a
 * second tab for sales. Hall data comes from hallProvider; the floor view calls buildFloor to make
 * the widgets and setData to refresh them. setData, taps and the manage mode lead to syncMarks,
 * which sets the map's marks from the provider's current value and _selected. In manage mode a tap
 * on the map switches a PC on or off through a write; otherwise it opens that PC's sheet. The
 * clock refills the side column between answers.
 */
#include "screens/pc/pc_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QShortcut>

#include <cmath>

#include "core/data/bills.h"
#include "core/data/bookings.h"
#include "core/data/floor_plan.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/pc/map_blocks.h"
#include "screens/pc/pc_sheets.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/on_screen.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

static SectionRegistration registration(QStringLiteral("pc"), [](const Section &, const QString &, GoFn go) {
    return new PcScreen(std::move(go));
});

namespace {

constexpr int kPcs = FloorPlan::pcCount;
constexpr int kMapMaxHeight = 640;
// Page width from which the side column stands beside the map; a width of exactly 900 counts as
// wide.
constexpr int kSideBySide = 900;
// Shared by the map colours and the player lines and passed to the PC sheet, so a change here
// reaches all three. The legend's "≤ 15 мин" is written out separately and must be changed with
// it.
constexpr int kEndingMin = 15;
constexpr int kEndedShown = 8;

QString playerName(const QString &guest) { return guest.isEmpty() ? QStringLiteral("гость") : guest; }

QString playingLabel(const BusyPc &p) { return QStringLiteral("ПК ") + p2(p.pc) + QStringLiteral(" · ") + playerName(p.guest); }

// A balance is named whenever the answer has one, even zero, while bonuses and debt must be above
// zero: a balance of 0, no bonus and a debt of 50 give the packet, the balance and the debt.
QString playingNote(const BusyPc &p)
{
    QString note = p.packet;
    if (p.balance)
        note += QStringLiteral(" · баланс ") + money(*p.balance);
    if (p.bonus.value_or(0) > 0)
        note += QStringLiteral(" · бонусы ") + money(*p.bonus);
    if (p.debt > 0)
        note += QStringLiteral(" · ⚠ долг ") + money(p.debt);
    return note;
}

QColor playingColor(const BusyPc &p) { return leftOr99(p) <= kEndingMin ? Tl::amber : Tl::text; }

QString endedLabel(const EndedPc &e)
{
    return QStringLiteral("ПК ") + QString::number(e.pc) + QStringLiteral(" · ") + playerName(e.guest);
}
QString endedValue(const EndedPc &e) { return QStringLiteral("в ") + e.stopped; }
// The age counts on with the club clock from the answer that gave it.
QString endedNote(const EndedPc &e, const HallState &hall)
{
    return dur(hall.minutesNow(e.minutesAgo)) + QStringLiteral(" назад");
}

} // namespace

// Offline is tested first, so a PC that is both off and played is muted. Of the rest, a PC without
// a player is green, one with 15 minutes left is amber and one with 16 is bronze.
QMap<int, QColor> PcScreen::seatColors(const HallState &hall)
{
    QMap<int, QColor> out;
    for (const MapSeat &s : mapSeats()) {
        const BusyPc *p = hall.player(s.pc);
        if (hall.offline.contains(s.pc))
            out.insert(s.pc, Tl::muted);
        else if (!p)
            out.insert(s.pc, Tl::green);
        else if (leftOr99(*p) <= kEndingMin)
            out.insert(s.pc, Tl::amber);
        else
            out.insert(s.pc, Tl::bronze);
    }
    return out;
}

// Multiplying by 100.0 keeps the fraction for rounding: 7 busy of 48 is 14.58, shown as 15, where
// whole division would give 14.
int PcScreen::busyPercent(int busy) { return int(std::lround(busy * 100.0 / kPcs)); }

int PcScreen::freeCount(const HallState &hall)
{
    // Out of the 48: a PC both off and played must not be taken off twice.
    int free = 0;
    // With 10 played, 3 off and one PC in both lists, 12 are taken and 36 are free; 48 - 10 - 3
    // would give 35.
    for (int pc = 1; pc <= kPcs; ++pc)
        if (!hall.player(pc) && !hall.offline.contains(pc))
            ++free;
    return free;
}

PcScreen::PcScreen(std::function<void(const QString &)> go, QWidget *parent)
    : KitPage(QStringLiteral("ПК"), parent), _go(std::move(go))
{
    setObjectName(QStringLiteral("pcScreen"));
    // The open bills stay loaded while the map is shown.
    tabsProvider().hold(this);

    addAction(new MapLegend({{QStringLiteral("Свободен"), Tl::green},
                             {QStringLiteral("Играет"), Tl::bronze},
                             {QStringLiteral("≤ 15 мин"), Tl::amber},
                             {QStringLiteral("Офлайн"), Tl::muted},
                             {QStringLiteral("Бронь"), Tl::sky},
                             {QStringLiteral("• открыт счёт"), Tl::lightBronze}}));
    BtnLook power;
    power.icon = QStringLiteral("power_settings_new");
    _manageBtn = new Btn(QStringLiteral("Онлайн / офлайн"), [this] { setManage(true); }, power);
    _manageBtn->setObjectName(QStringLiteral("pcManage"));
    _allOnlineBtn = new Btn(QStringLiteral("Все онлайн"), [this] { allOnline(); });
    _allOnlineBtn->setObjectName(QStringLiteral("pcAllOnline"));
    BtnLook filled;
    filled.primary = true;
    _doneBtn = new Btn(QStringLiteral("Готово"), [this] { setManage(false); }, filled);
    _doneBtn->setObjectName(QStringLiteral("pcManageDone"));
    for (Btn *b : {_manageBtn, _allOnlineBtn, _doneBtn})
        addAction(b);

    _tabs = new PageTabs({{QStringLiteral("map"), QStringLiteral("Карта клуба")},
                          {QStringLiteral("history"), QStringLiteral("История")}},
                         _tab);
    _tabs->setObjectName(QStringLiteral("pcTabs"));
    connect(_tabs, &PageTabs::changed, this, &PcScreen::selectTab);
    addBlock(_tabs, {.reveal = false, .gapAfter = Tl::Gap::tabs});

    _notice = textLabel(QString(), Tl::Text::label.withColor(Tl::amber), {.wrap = true});
    _notice->setObjectName(QStringLiteral("pcManageNotice"));
    _notice->setAutoFillBackground(false);
    _notice->setContentsMargins(Tl::Gap::line, Tl::Gap::head, Tl::Gap::line, Tl::Gap::head);
    {
        QPalette pal = _notice->palette();
        pal.setColor(QPalette::Window, Tl::alphaF(Tl::amber, 0.10));
        _notice->setPalette(pal);
        _notice->setAutoFillBackground(true);
    }
    addBlock(_notice, {.reveal = false, .gapAfter = Tl::Gap::block});

    // The first function makes the floor for a hall; the second carries a hall into the widgets
    // already made and ignores the view it is given, since setData works on the members.
    _floorView = AsyncView::make<HallState>(
        &hallProvider(), [this](const HallState &hall) { return buildFloor(hall); },
        [this](QWidget *, const HallState &hall) { setData(hall); });
    _floorView->setLook(AsyncView::Look::Block);
    _floorView->setErrorKey(QStringLiteral("pcError"));
    addBlock(_floorView, {.reveal = false, .gapAfter = 0});

    // An empty holder keeps the place of the sales tab in the page; selectTab puts the view in it
    // when the tab is first opened.
    _salesHolder = new QWidget;
    _salesHolder->setObjectName(QStringLiteral("pcSalesHolder"));
    auto *salesLayout = new QVBoxLayout(_salesHolder);
    salesLayout->setContentsMargins(0, 0, 0, 0);
    addBlock(_salesHolder, {.reveal = false, .gapAfter = 0});

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [] { hallProvider().refresh(); });
    // Each freed PC's age turns on its own minute (its row follows the clock);
    // a jump of the clock reaches the side here too.
    OnScreen::followsClock(this, [this] {
        if (const auto &hall = hallProvider().value())
            fillSide(*hall);
    });
    setManage(false);
    selectTab(_tab);
}

void PcScreen::selectTab(const QString &tab)
{
    _tab = tab;
    _tabs->setSelected(tab);
    const bool map = tab == QLatin1String("map");
    // The sales are read only once their tab is opened.
    if (!map && !_sales) {
        _sales = new TimeSalesView;
        _salesHolder->layout()->addWidget(_sales);
    }
    _floorView->setVisible(map);
    // The notice needs both the map tab and manage mode; setManage applies the same test, so
    // either may change first.
    _notice->setVisible(map && _manage);
    _salesHolder->setVisible(!map);
}

// Also called with the mode unchanged: buildFloor uses it to set up a fresh map, and setData to
// renew the count in the notice. It must therefore stay repeatable.
void PcScreen::setManage(bool on)
{
    _manage = on;
    // A tap on the map in this mode switches a PC instead of opening its sheet, so no PC stays
    // highlighted.
    if (on)
        _selected.reset();
    _manageBtn->setVisible(!on);
    _allOnlineBtn->setVisible(on);
    _doneBtn->setVisible(on);
    _notice->setVisible(on && _tab == QLatin1String("map"));
    if (const auto &hall = hallProvider().value())
        _notice->setText(QStringLiteral("Нажмите на компьютер, чтобы включить или выключить его. Онлайн: ") +
                         QString::number(kPcs - hall->offline.size()) + QStringLiteral(" из ") +
                         QString::number(kPcs));
    else
        _notice->setText(QStringLiteral("Нажмите на компьютер, чтобы включить или выключить его."));
    // The empty function takes openZone off the map while PCs are being switched. Its explicit
    // type lets the other arm's lambda convert, as the two arms need one type.
    if (_map)
        _map->setOnZone(on ? std::function<void(const QString &)>() : [this](const QString &z) { openZone(z); });
    syncMarks();
}

// Makes a new set of widgets and points the members at them, then fills them through setManage and
// setData. The order matters: _books must exist before buildSide places it, and the whole floor
// before the two calls at the end.
QWidget *PcScreen::buildFloor(const HallState &hall)
{
    auto *floor = new QWidget;
    floor->setObjectName(QStringLiteral("pcFloor"));
    auto *split = new QBoxLayout(QBoxLayout::TopToBottom, floor);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(Tl::Gap::card);
    _split = split;

    auto *card = new TlCard;
    card->setObjectName(QStringLiteral("pcMapCard"));
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::line);
    _count = textLabel(QString(), Tl::Text::bodyBold);
    _count->setObjectName(QStringLiteral("pcCount"));
    _status = textLabel(QString(), Tl::Text::mutedNote, {.wrap = true, .align = Qt::AlignRight | Qt::AlignVCenter});
    _status->setObjectName(QStringLiteral("pcStatus"));
    head->addWidget(_count);
    head->addWidget(_status, 1);
    card->body()->addLayout(head);
    card->body()->addSpacing(Tl::Gap::line);
    _map = new ClubMap([this](int pc) { tapPc(pc); }, kMapMaxHeight);
    card->body()->addWidget(_map);
    split->addWidget(card, 3, Qt::AlignTop);

    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("pcSide"));
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(Tl::Gap::card);
    _books = new MapBooks([this] {
        if (_go)
            _go(QStringLiteral("bookings"));
    });
    buildSide(sideLayout);
    split->addWidget(side, 2, Qt::AlignTop);
    // A resize need not follow a rebuild, so the direction is set here as well as in resizeEvent.
    split->setDirection(width() >= kSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);

    // The mode outlives the floor: a map rebuilt while manage mode is on must get the zone handler
    // of that mode.
    setManage(_manage);
    setData(hall);
    return floor;
}

void PcScreen::setData(const HallState &hall)
{
    if (!_map)
        return;
    const int n = int(hall.busy.size());
    // Without live data the count is blank, not zero; with it, 12 busy PCs read "Играют 12 из 48 ·
    // 25%".
    _count->setText(hall.liveOk ? QStringLiteral("Играют %1 из %2 · %3%").arg(n).arg(kPcs).arg(busyPercent(n)) : QString());
    QString status;
    if (hall.liveOk) {
        status = QStringLiteral("Langame · обновлено ") + hhmm(hall.liveAt);
        // Live data can come with an error too; it is then added after the time, while without
        // live data the error replaces the whole status.
        if (!hall.liveError.isEmpty())
            status += QStringLiteral(" · ") + hall.liveError;
    } else {
        status = hall.liveError.isEmpty() ? QStringLiteral("Langame недоступен") : hall.liveError;
    }
    _status->setText(status);
    if (_manage)
        setManage(true); // the notice counts the PCs online
    syncMarks();
    fillSide(hall);
    if (_books)
        _books->refreshClock();
}

// Builds the marks afresh from the provider and _selected, so callers change _selected first and
// then call it. With no hall value yet, just the highlight is set.
void PcScreen::syncMarks()
{
    if (!_map)
        return;
    const auto &value = hallProvider().value();
    ClubMap::Marks marks;
    if (value) {
        marks.colors = seatColors(*value);
        for (auto it = value->tabs.constBegin(); it != value->tabs.constEnd(); ++it)
            marks.dots.insert(it.key());
        marks.booked = bookedPcs(&*value);
    }
    marks.highlight = _selected;
    _map->setMarks(marks);
}

void PcScreen::buildSide(QVBoxLayout *side)
{
    _load = new Block(QStringLiteral("Загрузка клуба"));
    _load->setObjectName(QStringLiteral("pcLoad"));
    _loadTiles = new MiniStats(loadItems(HallState{}));
    _loadTiles->setObjectName(QStringLiteral("pcLoadTiles"));
    _load->addWidget(_loadTiles);
    // The lines of an earlier floor are not reused, so their pointers must go before the new rooms
    // are put in.
    _rooms.clear();
    for (const MapZone &z : pcRooms()) {
        // The handler keeps its own copy of the key; z is a loop reference and is gone when the
        // line is pressed.
        const QString key = z.key;
        auto *line = new KV(z.title, QString(), {}, Tl::text, [this, key] { openZone(key); });
        line->setObjectName(QStringLiteral("room_") + z.key);
        _load->addWidget(line);
        _rooms.insert(z.key, line);
    }
    side->addWidget(_load);
    side->addWidget(_books);

    auto *playing = new Block(QStringLiteral("Сейчас играют"), QStringLiteral("Нажмите — подробности ПК"));
    playing->setObjectName(QStringLiteral("pcPlaying"));
    _nobody = new EmptyNote(QString());
    _nobody->setObjectName(QStringLiteral("pcPlayingNone"));
    playing->addWidget(_nobody);
    // Rows kept by id at the foot of each block.
    auto *playingRows = new QWidget;
    playing->addWidget(playingRows);
    _playing = KeptRows<BusyPc>(plainColumn(playingRows));
    side->addWidget(playing);

    _endedBlock = new Block(QStringLiteral("Встали недавно"), QStringLiteral("ПК освободился — убрать место"));
    _endedBlock->setObjectName(QStringLiteral("pcEnded"));
    auto *endedRows = new QWidget;
    _endedBlock->addWidget(endedRows);
    _ended = KeptRows<EndedPc>(plainColumn(endedRows));
    side->addWidget(_endedBlock);
}

QList<MiniStats::Item> PcScreen::loadItems(const HallState &hall)
{
    return {{QString::number(hall.busy.size()), QStringLiteral("занято"), Tl::bronze},
            {QString::number(freeCount(hall)), QStringLiteral("свободно"), Tl::green},
            {QString::number(hall.offline.size()), QStringLiteral("выключено"), Tl::text}};
}

// Called by setData and by the page's clock handler, which may run before a floor exists, hence
// the test of _load.
void PcScreen::fillSide(const HallState &hall)
{
    if (!_load)
        return;
    // Every line is kept by its PC and room and follows the hall in place.
    _load->setSubtitle(QString::number(busyPercent(int(hall.busy.size()))) + QStringLiteral("% компьютеров занято"));
    _loadTiles->setItems(loadItems(hall));
    for (const MapZone &z : pcRooms()) {
        const QList<int> pcs = pcsOfZone(z.key);
        // player() gives a pointer, and a null one counts as not played: a room of 5 PCs with 2
        // players reads "2 / 5".
        const int busy = int(std::count_if(pcs.begin(), pcs.end(), [&](int pc) { return hall.player(pc); }));
        if (KV *line = _rooms.value(z.key))
            // One piece: a narrow value column never breaks "0 / 5" in two.
            line->setValue(QStringLiteral("%1\u00A0/\u00A0%2").arg(busy).arg(pcs.size()));
    }

    _nobody->setText(hall.liveOk ? QStringLiteral("Никто не играет") : QStringLiteral("Langame недоступен"));
    _nobody->setVisible(hall.busy.isEmpty());
    const QPointer<PcScreen> self(this);
    const auto pcId = [](const auto &p) { return QString::number(p.pc); };
    _playing.show(
        hall.busy, pcId,
        [self](const BusyPc &p) -> QWidget * {
            const int pc = p.pc;
            auto *line = new KV(playingLabel(p), leftText(p), playingNote(p), playingColor(p), [self, pc] {
                if (!self)
                    return;
                // A tap on a line opens the sheet, in manage mode too.
                const bool manage = self->_manage;
                // tapPc reads the flag at its start, so it is lowered just for the call. The field
                // is set directly, as setManage would also change the buttons, the notice and the
                // marks.
                self->_manage = false;
                self->tapPc(pc);
                self->_manage = manage;
            });
            line->setObjectName(QStringLiteral("playing_") + QString::number(pc));
            return line;
        },
        [](QWidget *row, const BusyPc &p) {
            static_cast<KV *>(row)->setLine(playingLabel(p), leftText(p), playingNote(p), playingColor(p));
        });

    _endedBlock->setVisible(!hall.ended.isEmpty());
    const auto endedLine = [&hall](QWidget *row, const EndedPc &e) {
        static_cast<KV *>(row)->setLine(endedLabel(e), endedValue(e), endedNote(e, hall), Tl::text);
    };
    _ended.show(
        hall.ended.mid(0, kEndedShown), pcId,
        [&hall](const EndedPc &e) -> QWidget * {
            auto *line = new KV(endedLabel(e), endedValue(e), endedNote(e, hall), Tl::text);
            line->setObjectName(QStringLiteral("ended_") + QString::number(e.pc));
            // "25 мин назад" moves with the clock, not with the data: a
            // minute after the stand-up, not on the wall clock's minute.
            OnScreen::followsClock(line, [line, e] {
                // This handler outlives the call, so it copies e and asks the provider for the
                // hall instead of keeping the reference.
                if (const auto &now = hallProvider().value())
                    line->setLine(endedLabel(e), endedValue(e), endedNote(e, *now), Tl::text);
            }, ClubTime::minuteMs, hall.countedFrom(e.minutesAgo));
            return line;
        },
        endedLine);
    // Rows kept unchanged still take the age of now, counted from this answer.
    _ended.refresh([&hall, endedLine](QWidget *row, const EndedPc &e) {
        endedLine(row, e);
        // A kept row's minute was set from an earlier answer, so it is moved to the age given by
        // this one.
        ClubTime::get().setFrom(row, hall.countedFrom(e.minutesAgo));
    });
}

void PcScreen::resizeEvent(QResizeEvent *e)
{
    KitPage::resizeEvent(e);
    if (_split)
        _split->setDirection(width() >= kSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void PcScreen::tapPc(int pc)
{
    if (_manage) {
        switchPc(pc);
        return;
    }
    // The highlight lasts as long as the sheet: set here, cleared when the sheet closes. The hall
    // is copied below, and an empty one stands in if nothing has loaded.
    _selected = pc;
    syncMarks();
    const HallState hall = hallProvider().value().value_or(HallState{});
    QPointer<PcScreen> self(this);
    PcSheet::Options options;
    options.openZone = [self](QString zone) {
        if (self)
            self->openZone(zone);
    };
    options.endingMin = kEndingMin;
    openSheet(this, new PcSheet(pc, hall, options), [self](std::optional<QVariant>) {
        if (self) {
            self->_selected.reset();
            self->syncMarks();
        }
    });
}

// Reached from the map, the room lines and the PC sheet, so it takes just the key and reads the
// hall itself.
void PcScreen::openZone(const QString &zone)
{
    const HallState hall = hallProvider().value().value_or(HallState{});
    openSheet(this, new ZoneSheet(zone, hall));
}

void PcScreen::switchPc(int pc)
{
    const auto &value = hallProvider().value();
    const HallState hall = value.value_or(HallState{});
    // The state asked for, the reverse of the present one: a PC in the offline list gets false and
    // is put online. It is fixed at the tap, so a refresh during the write does not turn it round.
    const bool off = !hall.offline.contains(pc);
    WriteReport report;
    // Switching off a PC that carries an open bill reminds of the bill.
    const auto bill = hall.tabs.constFind(pc);
    if (off && bill != hall.tabs.constEnd())
        report.done = QStringLiteral("На ПК #%1 открыт счёт (%2) — не забудьте его закрыть").arg(pc).arg(bill->guest);
    // Each PC of the plan takes one switch at a time.
    startWrite(this, Press(this, QString::number(pc)), [pc, off] { return postOffline({pc}, off); }, report);
}

void PcScreen::allOnline()
{
    const auto &value = hallProvider().value();
    if (!value || value->offline.isEmpty()) {
        toast(this, QStringLiteral("Все компьютеры уже онлайн"));
        return;
    }
    WriteReport report;
    report.done = QStringLiteral("Все компьютеры онлайн");
    // The keys are copied into the task, as the hall may change before it runs. It sends the
    // offline PCs alone: with 5 and 9 off, postOffline gets those two and false.
    startWrite(this, _allOnlineBtn, [pcs = value->offline.keys()] { return postOffline(pcs, false); }, report);
}
