/*
 * Shows the operator's live view of the hall: alert cards, the round, PCs to clean, seats about to
 * end, the map and a searchable list of players. Each change in hallProvider() goes to setData(),
 * which stores it in _hall and redraws the blocks, and then to signal(), which may ring. Buttons
 * post through run() or clean(), or open a form or the PC sheet. KeptRows keeps cards whose data
 * did not change, so card builders copy whatever their buttons need later. Callbacks hold a
 * QPointer because sheets and writes can outlast the page.
 */
#include "screens/hall/hall_screen.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/data/bills.h"
#include "core/data/bookings.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/hall/hall_forms.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/state_banner.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/club_map.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/kept_rows.h"
#include "widgets/on_screen.h"
#include "widgets/page_blocks.h"
#include "widgets/ring_toast.h"
#include "widgets/server_photo.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/tone_card.h"
#include "widgets/write_run.h"

// A static object, so the section registers itself as the program loads, with no call from
// elsewhere. The factory makes a new page each time it runs and needs none of its arguments.
static SectionRegistration registration(QStringLiteral("hall"),
                                        [](const Section &, const QString &, GoFn) { return new HallScreen; });

namespace {

constexpr int kContentWidth = 640;
constexpr int kMapHeight = 640;
constexpr int kPhotoSide = 52;
constexpr int kRoundButtonHeight = 48;
// Minutes left from which a seat reads as ending, as the hall's signal says.
constexpr int kEndingMin = 10;

// The badge at the right of a block's title: the number on its tone, or a
// grey one on the field colour below 1.
QLabel *countBadge(const QString &key)
{
    auto *l = new QLabel;
    l->setObjectName(key);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(Tl::Gap::wide);
    l->setFont(Tl::Text::noteStrong.font());
    return l;
}

// Sets the whole style again with the number, so a badge can switch looks on any redraw. With a
// red tone, 0 gives a muted "0" on the field colour and 3 gives a black "3" on red.
void setCount(QLabel *badge, int n, const QColor &tone)
{
    badge->setText(QString::number(n));
    const QColor fill = n < 1 ? Tl::field : tone;
    const QColor fg = n < 1 ? Tl::muted : Tl::black;
    badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:10px;padding:2px 8px;}")
                             .arg(Tl::css(fill), Tl::css(fg)));
}

// Returns the block and hands back its inner layout and badge through the pointers, for the caller
// to keep. rows must point at a variable; badge may be null, as for the seat list, and badgeKey is
// then ignored.
Block *hallBlock(const QString &title, const QString &key, QVBoxLayout **rows, QLabel **badge, const QString &badgeKey)
{
    auto *block = new Block(title);
    block->setObjectName(key);
    if (badge) {
        *badge = countBadge(badgeKey);
        block->setTrailing(*badge);
    }
    // The rows get a holder of their own, so positions in this layout count only what the page
    // puts there.
    auto *holder = new QWidget;
    *rows = new QVBoxLayout(holder);
    (*rows)->setContentsMargins(0, 0, 0, 0);
    (*rows)->setSpacing(Tl::Gap::item);
    block->addWidget(holder);
    return block;
}

// A block that shows only when it has cards, with the gap under it going
// with it.
QWidget *gapped(QWidget *block)
{
    // setData() shows and hides this wrapper through the block's parentWidget(), so the block must
    // stay its direct child. It starts hidden because no cards exist yet.
    auto *wrapper = new QWidget;
    auto *col = new QVBoxLayout(wrapper);
    col->setContentsMargins(0, 0, 0, Tl::Gap::block);
    col->addWidget(block);
    wrapper->hide();
    return wrapper;
}

QWidget *pcBox(int pc) { return ToneCard::lead(QStringLiteral("ПК"), pc2(pc)); }

// A task card tinted with its tone: lead, bold title over a grey line.
ToneCard *alert(const QString &key, const QColor &tone, QWidget *lead, const QString &title, const QString &sub)
{
    auto *card = new ToneCard(tone);
    card->setObjectName(key);
    card->setLead(lead);
    card->middle()->addWidget(textLabel(title, Tl::Text::bodyBold, {.wrap = true}));
    QLabel *subLine = textLabel(sub, Tl::Text::mutedCaption, {.wrap = true});
    // The code that updates ages looks this line up by name. With another name the lookup finds
    // nothing and the ages on the clean cards stand still, with no error.
    subLine->setObjectName(QStringLiteral("alertSub"));
    card->middle()->addWidget(subLine);
    return card;
}

// Who stood up and how long ago, counted on with the club clock.
QString cleanSub(const CleanPc &c, const HallState &hall)
{
    // The stored age belongs to the moment of the reading; minutesNow() brings it up to the
    // present. Below one minute the text is "только что" instead of a length of time.
    const double ago = hall.minutesNow(c.minutesAgo);
    return guestOr(c.guest) + QStringLiteral(" · ")
           + (ago < 1 ? QStringLiteral("только что") : dur(ago) + QStringLiteral(" назад"));
}

QPushButton *greenButton(const QString &label, const QString &key)
{
    auto *b = new QPushButton(label);
    b->setObjectName(key);
    applyInlineSolid(b, Tl::green, Tl::black);
    return b;
}

} // namespace

// Serves the PC sheet, which waits for the answer. If the page is already gone, nothing is posted
// and the answer is false. The entry comes by value because the coroutine may outlive the caller's
// copy.
QCoro::Task<bool> HallScreen::cleanFrom(QPointer<HallScreen> self, CleanPc entry)
{
    if (!self)
        co_return false;
    // The sheet's form holds its own submit; the page takes one clean of it at a time.
    const bool booked = co_await self->clean(entry, Press(self.data(), Press::Look::Kept));
    co_return booked;
}

// Serves the button on a clean card. The press moves on into the write, and the result is dropped
// because nobody waits for it here.
QCoro::Task<> HallScreen::cleanTap(QPointer<HallScreen> self, CleanPc entry, Press press)
{
    if (self)
        co_await self->clean(entry, std::move(press));
}

// Tells three cases apart: nothing read yet, live data, and live data that failed. A failure shows
// its own text, or a general one if it has none, and then warns that the figures stand still. An
// error text can also follow the time in the live case.
QString HallScreen::subtitleOf(const std::optional<HallState> &hall)
{
    if (!hall)
        return QStringLiteral("Langame: загрузка…");
    if (hall->liveOk)
        return QStringLiteral("Играют %1 из %2 · Langame обновлено ").arg(hall->busy.size()).arg(kHallPcs)
               + hhmm(hall->liveAt)
               + (hall->liveError.isEmpty() ? QString() : QStringLiteral(" · ") + hall->liveError);
    return (hall->liveError.isEmpty() ? QStringLiteral("Langame недоступен") : hall->liveError)
           + QStringLiteral(" — данные не обновляются");
}

// These colours match the MapLegend entries in the constructor, so change both together. The
// legend's sky colour for bookings is not a look; syncMarks() passes bookings separately. Free
// leaves the switch and takes the green at the end.
QColor HallScreen::lookColor(PcLook look)
{
    switch (look) {
    case PcLook::Offline:
        return Tl::muted;
    case PcLook::Clean:
        return Tl::red;
    case PcLook::Soon:
        return Tl::amber;
    case PcLook::Busy:
        return Tl::bronze;
    case PcLook::Free:
        break;
    }
    return Tl::green;
}

void HallScreen::reload() { reloadHall(); }

QString HallScreen::pendingText() const
{
    // A first read that failed is told by its card, never as still loading.
    return _hallView->state() == AsyncView::State::Error ? QStringLiteral("Не загрузилось") : QStringLiteral("Загрузка…");
}

HallScreen::HallScreen(QWidget *parent) : KitPage(QStringLiteral("Зал оператора"), parent)
{
    setObjectName(QStringLiteral("hallScreen"));
    setMaxWidth(kContentWidth);
    // Guard for the callbacks below: a form, sheet or write may call back after the page is
    // deleted, and self then reads as null.
    QPointer<HallScreen> self(this);
    auto *found = new Btn(QStringLiteral("🎒 Нашёл вещь"), [self] {
        if (self)
            openFoundForm(self, std::nullopt, QString());
    });
    found->setObjectName(QStringLiteral("hallFound"));
    addAction(found);
    auto *issue = new Btn(QStringLiteral("🔧 Поломка"), [self] {
        if (self)
            issueForm(self, [] { reload(); });
    });
    issue->setObjectName(QStringLiteral("hallIssue"));
    addAction(issue);

    // The hall's state as every view tells it: a first read that failed is
    // its card (which reads again), a failed re-read marks the page.
    _hallView = new StateBanner(&hallProvider(), QStringLiteral("hallError"));
    _hallView->setOnRetry([] { reload(); });
    _hallView->setGapAfter(Tl::Gap::block);
    addBlock(_hallView, {.reveal = false, .gapAfter = 0});

    _debts = hallBlock(QStringLiteral("⚠️ Гости с неоплаченными счетами в зале"), QStringLiteral("hallDebts"), &_debtsRows,
                       &_debtsCount, QStringLiteral("hallDebtsCount"));
    // The wrapper brings the gap, so the page adds none. A gap added here would stay on screen
    // while the block is hidden.
    addBlock(gapped(_debts), {.reveal = false, .gapAfter = 0});
    _moves = hallBlock(QStringLiteral("Гость пересел — перенесите счёт"), QStringLiteral("hallMoves"), &_movesRows,
                       &_movesCount, QStringLiteral("hallMovesCount"));
    addBlock(gapped(_moves), {.reveal = false, .gapAfter = 0});
    _issues = hallBlock(QStringLiteral("🔧 Поломки"), QStringLiteral("hallIssues"), &_issuesRows, &_issuesCount,
                        QStringLiteral("hallIssuesCount"));
    addBlock(gapped(_issues), {.reveal = false, .gapAfter = 0});
    // These take the layout pointers by value, so they must be made after hallBlock() has filled
    // them in.
    _debtCards = KeptRows<DebtLook>(_debtsRows);
    _moveCards = KeptRows<HallMove>(_movesRows);
    _issueCards = KeptRows<HallIssue>(_issuesRows);
    _round = hallBlock(QStringLiteral("🚶 Обход зала"), QStringLiteral("hallRoundBlock"), &_roundRows, &_roundCount,
                       QStringLiteral("hallRoundCount"));
    addBlock(_round, {.reveal = false});
    _roundStart = new QPushButton(QStringLiteral("Начать обход"));
    _roundStart->setObjectName(QStringLiteral("hallRound"));
    _roundStart->hide();
    connect(_roundStart, &QPushButton::clicked, this, [self] {
        // The checklist comes with the hall state, so without one there is no form to open.
        if (self && self->_hall)
            roundForm(self, self->_hall->round.list, [] { reload(); });
    });
    _roundRows->addWidget(_roundStart);
    // The 1 keeps the start button, already in the layout, ahead of the lines. The clean and soon
    // blocks do the same for their notes, and the seat list passes 2 for its search field and
    // note. Adding another fixed widget means raising the number.
    _roundLines = KeptRows<RoundDone>(_roundRows, 1);
    _clean = hallBlock(QStringLiteral("Убрать ПК"), QStringLiteral("hallCleanBlock"), &_cleanRows, &_cleanCount,
                       QStringLiteral("hallCleanCount"));
    addBlock(_clean, {.reveal = false});
    _cleanNone = mutedLine(QString(), QStringLiteral("hallCleanNone"));
    _cleanRows->addWidget(_cleanNone);
    _cleanCards = KeptRows<CleanPc>(_cleanRows, 1);
    // The guests' orders bring their own gap, which goes when they hide.
    if (QWidget *orders = placedBlock(PlacedBlockKey::GuestOrdersGap))
        addBlock(orders, {.reveal = false, .gapAfter = 0});
    _soon = hallBlock(QStringLiteral("Скоро встанут"), QStringLiteral("hallSoonBlock"), &_soonRows, &_soonCount,
                      QStringLiteral("hallSoonCount"));
    addBlock(_soon, {.reveal = false});
    _soonNone = mutedLine(QStringLiteral("Ни у кого не заканчивается время в ближайшие 10 минут"), QStringLiteral("hallSoonNone"));
    _soonRows->addWidget(_soonNone);
    _soonCards = KeptRows<BusyPc>(_soonRows, 1);

    auto *mapBlock = new Block(QStringLiteral("Карта клуба"));
    mapBlock->setObjectName(QStringLiteral("hallMap"));
    _map = new ClubMap([this](int pc) { pcSheet(pc); }, kMapHeight);
    mapBlock->addWidget(_map);
    mapBlock->addWidget(new MapLegend({{QStringLiteral("Свободен"), Tl::green},
                                       {QStringLiteral("Играет"), Tl::bronze},
                                       {QStringLiteral("≤ 10 мин"), Tl::amber},
                                       {QStringLiteral("Убрать"), Tl::red},
                                       {QStringLiteral("Офлайн"), Tl::muted},
                                       {QStringLiteral("Бронь"), Tl::sky}}));
    addBlock(mapBlock, {.reveal = false});

    _seats = hallBlock(QStringLiteral("Кто где сидит"), QStringLiteral("hallSeats"), &_seatRows, nullptr, {});
    _search = new FloatingField(QStringLiteral("Номер ПК или имя гостя"));
    _search->setObjectName(QStringLiteral("hallSearch"));
    _search->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::LeadingPosition);
    // Typing filters the state already held and reads nothing from the server. fillSeats() uses
    // the note and the rows created further down, so the field's text must not be set before they
    // exist.
    connect(_search, &QLineEdit::textChanged, this, [this] { fillSeats(); });
    _seatRows->insertWidget(0, _search);
    _seatsNone = mutedLine(QString(), QStringLiteral("hallSeatsNone"));
    _seatRows->addWidget(_seatsNone);
    _seatLines = KeptRows<BusyPc>(_seatRows, 2);
    addBlock(_seats, {.reveal = false, .gapAfter = 0});

    // Every opening reads the hall afresh and the page keeps its quicker
    // rhythm while seen (its state view shows the hall); the open bills stay
    // loaded beside it.
    tabsProvider().hold(this);
    // The redraw comes first, then the ring. An empty value is drawn as well, but it cannot ring
    // because signal() needs a real state.
    hallProvider().watch(this, [this] {
        const auto &value = hallProvider().value();
        setData(value);
        if (value)
            signal(*value);
    });
    // Draws at once what the provider already holds. With nothing held the call still matters: it
    // puts in the loading texts and hides the start button. It must follow the building of the
    // blocks, since setData() touches them all.
    setData(hallProvider().value());
    if (hallProvider().value())
        signal(*hallProvider().value());
    // A round still due alarms again after ten minutes, new data or not.
    // The ages of the freed PCs follow the clock card by card, on their own
    // minute; a jump of the clock reaches them here too.
    OnScreen::followsClock(this, [this] {
        if (!_hall)
            return;
        signal(*_hall);
        // One copy serves the whole pass, so the cards are all counted from the same reading. Only
        // the age text is rewritten; the cards and their buttons stay.
        const HallState hall = *_hall;
        _cleanCards.refresh([hall](QWidget *card, const CleanPc &c) {
            if (auto *sub = card->findChild<QLabel *>(QStringLiteral("alertSub")))
                sub->setText(cleanSub(c, hall));
        });
    });

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works while the focus is on this page or inside it, so pressing it elsewhere does not
    // read the hall again.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [] { reload(); });
}

// Runs on new data and on clock ticks. _signals lives on between the calls, while the hall and the
// time are current each time. An empty text means there is nothing to ring about.
void HallScreen::signal(const HallState &hall)
{
    const QString text = hallSignal(_signals, hall, clockNow());
    if (!text.isEmpty())
        ringToast(this, text);
}

// Starts the write and returns without waiting; done is the text for success. Moves and repairs go
// this way, while cleaning has its own path because the PC sheet waits for a result.
void HallScreen::run(QWidget *control, std::function<QCoro::Task<>()> write, const QString &done)
{
    WriteReport report;
    report.done = done;
    startWrite(this, control, std::move(write), report);
}

// The card's button and the PC sheet both end up here, so a clean is posted and reported alike
// from either. The post holds its own copy of the entry, which a new reading during the wait
// cannot change.
QCoro::Task<bool> HallScreen::clean(CleanPc entry, Press press)
{
    WriteReport report;
    report.done = QStringLiteral("ПК ") + pc2(entry.pc) + QStringLiteral(" — убран");
    const auto sending = [entry] { return postHallClean(entry); };
    const bool booked = co_await runWrite(this, std::move(press), sending, report);
    co_return booked;
}

// Redraws the page from one reading. _hall is stored first because syncMarks() and fillSeats(),
// called at the end, read it and not the parameter.
void HallScreen::setData(const std::optional<HallState> &value)
{
    _hall = value;
    // Without a reading, a default state lets the blocks run their usual path and come out empty.
    // loaded keeps the difference between "not read" and "read and empty" for the texts below.
    const HallState hall = value.value_or(HallState{});
    const bool loaded = value.has_value();
    setSubtitle(subtitleOf(value));
    QPointer<HallScreen> self(this);

    // Unpaid bills: a card changes only with what it shows, not with the
    // minutes its guest has played.
    const QList<BusyPc> debtors = hallDebtors(hall);
    _debts->parentWidget()->setVisible(!debtors.isEmpty());
    setCount(_debtsCount, int(debtors.size()), Tl::red);
    QList<DebtLook> debts;
    for (const BusyPc &d : debtors)
        debts << DebtLook{d.pc, d.guest, d.debt, d.debtSince};
    // A debtor's card is found again by PC number; a new guest, sum or date on that PC gets a new
    // card.
    _debtCards.show(debts, [](const DebtLook &d) { return QString::number(d.pc); }, [self](const DebtLook &d) {
        QString sub = QStringLiteral("не оплачен счёт");
        // The date is optional. A debt since 5 March reads "не оплачен счёт с 05.03 · подойти…";
        // without a valid date that part is left out.
        if (d.since.isValid())
            sub += QStringLiteral(" с ") + d.since.toString(QStringLiteral("dd.MM"));
        sub += QStringLiteral(" · подойти, напомнить об оплате");
        auto *card = alert(QStringLiteral("hallDebt_%1").arg(d.pc), Tl::red, pcBox(d.pc), guestOr(d.guest), sub);
        card->addTrailing(textLabel(money(d.debt), Tl::Text::bodyBold.withColor(Tl::red)));
        const int pc = d.pc;
        card->setOnTap([self, pc] {
            if (self)
                self->pcSheet(pc);
        });
        return card;
    });

    // Moves.
    _moves->parentWidget()->setVisible(!hall.moves.isEmpty());
    setCount(_movesCount, int(hall.moves.size()), Tl::amber);
    // Keyed by the bill and not by the PC, so two bills left on one PC keep separate cards. A
    // guest who went from PC 3 to PC 8 gets a card led by 3 and a button for 8.
    _moveCards.show(hall.moves, [](const HallMove &m) { return m.tabId; }, [self](const HallMove &m) {
        auto *card = alert(QStringLiteral("hallMoveCard_") + m.tabId, Tl::amber, pcBox(m.from),
                           m.guest + QStringLiteral(" теперь за ПК ") + pc2(m.to),
                           QStringLiteral("счёт ещё на ПК ") + pc2(m.from) + QStringLiteral(" — туда может сесть другой гость"));
        const QString tabId = m.tabId;
        const int to = m.to;
        auto *move = new Btn(QStringLiteral("→ ПК ") + pc2(m.to), {}, {.primary = true});
        // The handler is set after the button is made because it passes the button itself to
        // run(). The bill id and the target are copied above, since m is gone by the time of a
        // press.
        move->setOnPressed([self, tabId, to, move] {
            if (self)
                self->run(move, [tabId, to] { return postBillMove(tabId, to); },
                          QStringLiteral("Счёт перенесён на ПК ") + pc2(to));
        });
        move->setObjectName(QStringLiteral("hallMove_") + m.tabId);
        card->addTrailing(move);
        return card;
    });

    // Breakdowns: a read that changes the floor but not a breakdown keeps
    // its card, so its photo is not fetched (and blank) again.
    _issues->parentWidget()->setVisible(!hall.issues.isEmpty());
    setCount(_issuesCount, int(hall.issues.size()), Tl::muted);
    _issueCards.show(hall.issues, [](const HallIssue &i) { return i.id; }, [self](const HallIssue &i) {
        // A photo takes the place of the PC box; the title names the PC either way, so the number
        // is not lost.
        QWidget *lead = i.photoId.isEmpty() ? pcBox(i.pc) : new ServerPhoto(i.photoId.toLongLong(), std::optional<int>(kPhotoSide));
        auto *card = alert(QStringLiteral("hallIssueCard_") + i.id, Tl::muted, lead,
                           QStringLiteral("ПК ") + pc2(i.pc) + QStringLiteral(" — ") + i.text,
                           i.by + QStringLiteral(" · ") + ddmmHhmm(i.at));
        auto *fixed = greenButton(QStringLiteral("✓ Починили"), QStringLiteral("hallFixed_") + i.id);
        const QString id = i.id;
        const int pc = i.pc;
        // With the card as context, Qt drops this connection when the card is deleted.
        QObject::connect(fixed, &QPushButton::clicked, card, [self, id, pc, fixed] {
            if (self)
                self->run(fixed, [id] { return postIssueFixed(id); },
                          QStringLiteral("ПК ") + pc2(pc) + QStringLiteral(" — починили"));
        });
        card->addTrailing(fixed);
        return card;
    });

    // The round.
    const HallRound &round = hall.round;
    setCount(_roundCount, round.count, Tl::green);
    _round->setHighlight(round.due);
    // The closed shift is tested first, so it wins over a due round: with open false and due true
    // the line says "Смена не открыта" and asks for nothing.
    if (!round.open)
        _round->setSubtitle(QStringLiteral("Смена не открыта"));
    else if (round.due)
        _round->setSubtitle(round.last.isValid() ? QStringLiteral("Пора обойти зал — последний обход в ") + hhmm(round.last)
                                                 : QStringLiteral("Пора обойти зал — обхода ещё не было"));
    else
        _round->setSubtitle(QStringLiteral("Следующий обход в ") + hhmm(round.next));
    _roundStart->setVisible(round.open);
    // The look is applied again on each redraw because a round can become due, or stop being due,
    // between readings. The minimum height below is set for both looks, so the button keeps its
    // size when they switch.
    if (round.due)
        applyFilledButton(_roundStart, kRoundButtonHeight);
    else
        applyInlineSolid(_roundStart, Tl::graphite, Tl::text);
    _roundStart->setMinimumHeight(kRoundButtonHeight);
    // A closed shift passes an empty list, which takes the earlier lines away. The key joins time
    // and author, so two people's rounds at the same time stay apart.
    _roundLines.show(round.open ? round.done : QList<RoundDone>{},
                     [](const RoundDone &d) { return d.at.toString(Qt::ISODate) + QLatin1Char(' ') + d.by; },
                     [](const RoundDone &d) {
                         // With missed at 0 the line ends in "✓ всё"; with 2 it ends in "✗ не
                         // сделано: 2". A note, if there is one, follows after a dash.
                         QString line = hhmm(d.at) + QStringLiteral(" · ") + d.by + QStringLiteral(" · ")
                                        + (d.missed == 0 ? QStringLiteral("✓ всё")
                                                         : QStringLiteral("✗ не сделано: ") + QString::number(d.missed));
                         if (!d.note.isEmpty())
                             line += QStringLiteral(" — ") + d.note;
                         return textLabel(line, Tl::Text::mutedCaption, {.wrap = true});
                     });

    // PCs to clean.
    setCount(_cleanCount, int(hall.clean.size()), Tl::red);
    _cleanNone->setVisible(hall.clean.isEmpty());
    // loaded must be tested first: the default state used before the first reading would otherwise
    // be described as a tidy hall or a Langame failure.
    _cleanNone->setText(!loaded      ? pendingText()
                        : hall.liveOk ? QStringLiteral("Все ПК убраны")
                                      : QStringLiteral("Langame недоступен"));
    // hall is borrowed by reference and ends with setData(), so this builder may use it only
    // during the call. Handlers that run later take copies or go through self.
    _cleanCards.show(hall.clean, [](const CleanPc &c) { return QString::number(c.pc); }, [self, &hall](const CleanPc &c) {
        auto *card = alert(QStringLiteral("hallCleanCard_%1").arg(c.pc), Tl::red, pcBox(c.pc),
                           QStringLiteral("Встал в ") + c.stopped, cleanSub(c, hall));
        // Its age turns a minute after the stand-up, not on the wall clock's minute.
        if (auto *sub = card->findChild<QLabel *>(QStringLiteral("alertSub")))
            OnScreen::followsClock(sub, [self, sub, c] {
                // Reads the state held at the moment of the tick, not the one the card was built
                // from.
                if (self && self->_hall)
                    sub->setText(cleanSub(c, *self->_hall));
            }, ClubTime::minuteMs, hall.countedFrom(c.minutesAgo));
        auto *bag = new QPushButton(QStringLiteral("🎒"));
        bag->setObjectName(QStringLiteral("hallCleanFound_%1").arg(c.pc));
        bag->setToolTip(QStringLiteral("Нашёл вещь"));
        bag->setFlat(true);
        bag->setCursor(Qt::PointingHandCursor);
        const int pc = c.pc;
        const QString guest = c.guest;
        QObject::connect(bag, &QPushButton::clicked, card, [self, pc, guest] {
            if (self)
                openFoundForm(self, pc, guest);
        });
        auto *done = greenButton(QStringLiteral("✓ Убрал"), QStringLiteral("hallClean_%1").arg(c.pc));
        // The whole entry is copied, not just the PC number, because the entry is what gets
        // posted.
        const CleanPc entry = c;
        QObject::connect(done, &QPushButton::clicked, card, [self, entry, done] {
            // A click handler cannot wait for a coroutine, so runReported takes it over. The
            // button goes along as the press that the write holds.
            runReported(cleanTap(self, entry, done), QStringLiteral("убрал"));
        });
        auto *buttons = new QWidget;
        auto *row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Tl::Gap::item);
        row->addWidget(bag);
        row->addWidget(done);
        card->addTrailing(buttons);
        return card;
    });
    // A kept card counts from the answer just read.
    _cleanCards.refresh([&hall](QWidget *card, const CleanPc &c) {
        // A kept card does not pass through the builder again, so its text and its minute would
        // still follow the older reading. Both are reset here; setFrom() moves the start from
        // which the line's minutes are counted.
        if (auto *sub = card->findChild<QLabel *>(QStringLiteral("alertSub"))) {
            sub->setText(cleanSub(c, hall));
            ClubTime::get().setFrom(sub, hall.countedFrom(c.minutesAgo));
        }
    });

    // Ending soon.
    const QList<BusyPc> soon = hallSoon(hall);
    setCount(_soonCount, int(soon.size()), Tl::amber);
    _soonNone->setVisible(soon.isEmpty());
    _soonCards.show(soon, [](const BusyPc &b) { return QString::number(b.pc); }, [self](const BusyPc &b) {
        // Without an end time the line is the packet alone, with no dangling "до".
        const QString sub = b.endsAt.isEmpty() ? b.packet : b.packet + QStringLiteral(" · до ") + b.endsAt;
        auto *card = alert(QStringLiteral("hallSoon_%1").arg(b.pc), Tl::amber, pcBox(b.pc), guestOr(b.guest), sub);
        // Relies on hallSoon() returning only seats whose time left is known, since an empty
        // leftMin must not be dereferenced. 7 minutes on a per-minute seat read "≈ 7 мин", on
        // another seat "7 мин"; 0 or less reads "время вышло". The cast drops a fraction instead
        // of rounding it.
        const QString left = *b.leftMin <= 0 ? QStringLiteral("время вышло")
                                             : (b.perMinute ? QStringLiteral("≈ ") : QString())
                                                   + QString::number(qint64(*b.leftMin)) + QStringLiteral(" мин");
        card->addTrailing(textLabel(left, Tl::Text::bodyBold.withColor(Tl::amber)));
        const int pc = b.pc;
        card->setOnTap([self, pc] {
            if (self)
                self->pcSheet(pc);
        });
        return card;
    });

    syncMarks();
    fillSeats();
}

// Builds the marks from nothing each time, so a dot, booking or highlight that has ended needs no
// clearing. pcSheet() calls it too, when only the highlight changes.
void HallScreen::syncMarks()
{
    const HallState hall = _hall.value_or(HallState{});
    ClubMap::Marks marks;
    // PC numbers start at 1 and include kHallPcs itself. Each gets a colour, even before the first
    // reading.
    for (int pc = 1; pc <= kHallPcs; ++pc)
        marks.colors.insert(pc, lookColor(hallLook(hall, pc)));
    // Having an entry in tabs is enough for a dot, whatever colour the PC has.
    for (auto it = hall.tabs.cbegin(); it != hall.tabs.cend(); ++it)
        marks.dots.insert(it.key());
    marks.booked = bookedPcs(&hall);
    marks.highlight = _highlight;
    _map->setMarks(marks);
}

// Runs after each reading and on each change of the search text, always from _hall, so a filter
// already typed survives new data.
void HallScreen::fillSeats()
{
    const HallState hall = _hall.value_or(HallState{});
    const QString search = _search->text();
    const QList<int> seats = hallSeats(hall, search);
    // The search field and the note stand first.
    _seatsNone->setVisible(seats.isEmpty());
    // The search is tested first, so a typed filter with no match says so even while the hall is
    // still loading. Spaces alone do not count as a search.
    _seatsNone->setText(!search.trimmed().isEmpty() ? QStringLiteral("Никого не найдено")
                        : !_hall                    ? pendingText()
                                                    : QStringLiteral("Никто не играет"));
    // hallSeats() gives PC numbers and the rows need the players. The dereference relies on each
    // of those numbers having a player in the same state.
    QList<BusyPc> players;
    for (int pc : seats)
        players << *hall.player(pc);
    QPointer<HallScreen> self(this);
    _seatLines.show(players, [](const BusyPc &p) { return QString::number(p.pc); }, [self](const BusyPc &p) {
        const int pc = p.pc;
        // A debt above 0 adds the word to the title. The colour uses the same limit as the PC
        // sheet: 10 minutes left is already amber, 11 has the normal text colour.
        auto *line = new KV(QStringLiteral("ПК ") + pc2(pc) + QStringLiteral(" · ") + guestOr(p.guest)
                                + (p.debt > 0 ? QStringLiteral(" · ДОЛГ") : QString()),
                            leftText(p), p.packet + QStringLiteral(" · с ") + p.since,
                            leftOr99(p) <= kEndingMin ? std::optional<QColor>(Tl::amber) : std::optional<QColor>(Tl::text),
                            [self, pc] {
                                if (self)
                                    self->pcSheet(pc);
                            });
        line->setObjectName(QStringLiteral("hallGuest_%1").arg(pc));
        return line;
    });
}

// Opened from the map, the debt and soon cards and the seat list. The PC is marked on the map
// before the sheet opens and stays marked until it closes.
void HallScreen::pcSheet(int pc)
{
    _highlight = pc;
    syncMarks();
    // The sheet is given the hall as it stands at the tap, or an empty state if nothing has been
    // read.
    const HallState hall = _hall.value_or(HallState{});
    QPointer<HallScreen> self(this);
    PcSheetOptions options;
    options.found = [self](int n, QString guest) {
        if (self)
            openFoundForm(self, n, guest);
    };
    // Passing n fixes the PC in the form, unlike the page's own breakdown button, which leaves the
    // number to be typed.
    options.issue = [self](int n) {
        if (self)
            issueForm(self, [] { reload(); }, n);
    };
    options.clean = [self](CleanPc entry) { return cleanFrom(self, entry); };
    options.endingMin = kEndingMin;
    // The last argument runs on closing and takes the mark off the map. The page may be gone by
    // then, hence the check.
    openPcSheet(this, pc, hall, options, [self] {
        if (self) {
            self->_highlight.reset();
            self->syncMarks();
        }
    });
}
