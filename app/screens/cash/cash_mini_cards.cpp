/*
 * Builds the three small dashboard cards from the hall, open-bills and red-zone providers, with
 * the counting and time rules kept as free functions that need no widget. The base class holds the
 * current card in a one-place slot. The hall card is thrown away and built anew for each changed
 * hall value, while the two bill cards keep one card and let an AsyncView remake only the rows
 * inside it. Those two remember the data they last drew and compare it with the provider's, so a
 * reread that brings nothing new leaves the widgets alone.
 */
#include "screens/cash/cash_mini_cards.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/club_time.h"
#include "core/formats.h"
#include "core/shift.h"
#include "core/theme.h"
#include "core/data/bills.h"
#include "core/data/floor_plan.h"
#include "core/data/redzone.h"
#include "widgets/async_view.h"
#include "widgets/cards.h"
#include "widgets/kit_paint.h"
#include "widgets/money_text.h"
#include "widgets/run_text.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace MiniCards {

// The list is made on the first call and kept for the life of the program, so the returned
// reference stays valid, and a floor plan changed later would not show up here.
const QList<Zone> &seatedZones()
{
    // The PC rooms of the floor plan, in its order.
    static const QList<Zone> zones = [] {
        QList<Zone> out;
        for (const MapZone &z : pcRooms())
            out << Zone{z.key, z.title};
        return out;
    }();
    return zones;
}

QList<int> zonePcs(const QString &key) { return pcsOfZone(key); }

// The 100.0 makes the division a floating one before rounding: 6 busy gives 12.5 and so 13.
// Nothing caps the result, so more than 48 entries would read as over 100.
int busyPercent(int busy) { return int(std::round(busy * 100.0 / clubSize)); }

// A width of 400 gives 2 columns and 800 gives 4. The lower bound matters as well: below 166 the
// floor is 0, and ZoneGrid divides by this number.
int zoneColumns(double width) { return std::clamp(int(std::floor(width / 166)), 1, 4); }

// Counts entries, not distinct PCs: a PC listed twice counts twice, and one outside the given
// numbers is left out.
int busyIn(const QList<int> &pcs, const QList<BusyPc> &busy)
{
    return int(std::count_if(busy.begin(), busy.end(), [&](const BusyPc &b) { return pcs.contains(b.pc); }));
}

// An entry without a known remaining time is dropped here, which is what lets the sort below
// dereference leftMin unchecked. Remaining times of 12, unknown, -3, 16 and 15 come out as -3, 12,
// 15; equal times keep their incoming order.
QList<BusyPc> soonPcs(const QList<BusyPc> &busy)
{
    QList<BusyPc> out;
    for (const BusyPc &b : busy)
        if (b.leftMin && *b.leftMin <= 15)
            out << b;
    std::stable_sort(out.begin(), out.end(), [](const BusyPc &a, const BusyPc &b) { return *a.leftMin < *b.leftMin; });
    return out;
}

// A start later than now gives a negative or zero result, not an error: 90 seconds ahead gives -1
// and 30 seconds ahead gives 0. Callers have to cope with a negative count.
qint64 seatedMinutes(const QString &seatedAt, const QDateTime &nowUtc)
{
    const auto at = clubTime(seatedAt);
    if (!at)
        return 0;
    const QDateTime nowClub = clubClock(nowUtc);
    return at->secsTo(nowClub) / 60; // truncated toward zero
}

// Anything below an hour, negative counts included, is printed as bare minutes, so -5 gives "-5м".
// From an hour on both parts appear without padding: 60 gives "1ч 0м" and 125 gives "2ч 5м".
QString durationText(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("м");
    const qint64 rest = ((minutes % 60) + 60) % 60;
    return QStringLiteral("%1ч %2м").arg(minutes / 60).arg(rest);
}

// The length test comes first because it needs neither time to parse; with an unknown opening it
// is the only rule left. Both limits are strict: exactly 720 minutes, or a start at the very
// moment of opening, does not count as earlier.
bool fromEarlierShift(qint64 minutes, const QString &seatedAt, const QString &openedAt)
{
    if (minutes > 720)
        return true;
    const auto seated = clubTime(seatedAt);
    const auto opened = clubTime(openedAt);
    return seated && opened && *seated < *opened;
}

} // namespace MiniCards

using namespace MiniCards;


namespace {

// One zone: its label and busy/total, over a thin bronze bar.
class ZoneBar final : public QWidget {
public:
    // The label and the numbers are painted, not held in child labels, so the accessible name
    // carries the count for screen readers. The values are fixed at construction; new figures mean
    // a new bar.
    ZoneBar(const QString &label, int busy, int total, QWidget *parent = nullptr)
        : QWidget(parent), _label(label), _busy(busy), _total(total)
    {
        setObjectName(QStringLiteral("zone_") + label);
        setAccessibleName(QStringLiteral("%1 / %2").arg(busy).arg(total));
    }
    QSize sizeHint() const override { return {150, 30}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF top(0, 0, width(), 20);
        p.setFont(Tl::Text::note.font());
        p.setPen(Tl::muted);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, _label);
        p.setFont(Tl::Text::noteStrong.font());
        p.setPen(Tl::text);
        p.drawText(top, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(_busy).arg(_total));
        // A zone without PCs draws an empty bar instead of dividing by zero. The cast keeps the
        // fraction, since 3 / 10 in whole numbers would be 0.
        paintProgress(p, QRectF(0, 24, width(), Tl::progressHeight), _total > 0 ? qreal(_busy) / _total : 0,
                      Tl::bronze);
    }

private:
    QString _label;
    int _busy, _total;
};

// The zone bars in ⌊W ÷ 166⌋ columns (1…4), 16 apart, rows 8 apart.
class ZoneGrid final : public QWidget {
public:
    explicit ZoneGrid(QWidget *parent = nullptr) : QWidget(parent)
    {
        // The height depends on how many columns fit, and a parent layout asks heightForWidth only
        // when the size policy carries this flag.
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    // The grid becomes the bar's owner and places it by hand, with no layout. A child added to a
    // widget that is already visible stays hidden until shown, so bars are to be added before the
    // grid appears.
    void add(ZoneBar *bar) { bar->setParent(this); _bars << bar; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(w, false); }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Measuring and placing share this one routine, so the height promised to the layout matches
    // where the bars end up. At a width of 400 there are 2 columns of 192, the second starting at
    // 208; five bars then take 3 rows, 3 × 30 + 2 × 8 = 106 high.
    int place(int w, bool apply) const
    {
        // Without this an empty grid would have 0 rows and a height of -8.
        if (_bars.isEmpty())
            return 0;
        const int cols = zoneColumns(w);
        const double cell = (w - (cols - 1) * 16.0) / cols;
        const int rowH = 30;
        // With apply false the loop ends at once, so a height query moves nothing.
        for (int i = 0; apply && i < _bars.size(); ++i) {
            const int c = i % cols, r = i / cols;
            _bars[i]->setGeometry(int(c * (cell + 16)), r * (rowH + 8), int(cell), rowH);
        }
        const int rows = int((_bars.size() + cols - 1) / cols);
        return rows * rowH + (rows - 1) * 8;
    }
    QList<ZoneBar *> _bars;
};

// A PC whose time runs out: "ПК 07 · 5 мин" over the guest and the package.
class SoonPc final : public QAbstractButton {
public:
    SoonPc(const BusyPc &entry, std::function<void()> onTap, QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        const int pc = entry.pc;
        setObjectName(QStringLiteral("soon_%1").arg(pc));
        setCursor(Qt::PointingHandCursor);
        // An entry without a remaining time would read as run out; soonPcs lets none of those
        // through.
        const double left = entry.leftMin.value_or(0);
        _head = QStringLiteral("ПК ") + QStringLiteral("%1").arg(pc, 2, 10, QLatin1Char('0')) + QStringLiteral(" · ");
        _left = left <= 0 ? QStringLiteral("время вышло") : QString::number(left) + QStringLiteral(" мин");
        const QString guest = entry.guest.isEmpty() ? QStringLiteral("гость") : entry.guest;
        _sub = guest + QStringLiteral(" · ") + entry.packet;
        setText(_head + _left); // painted below; the text is for readers and tests
        setAccessibleDescription(_sub);
        // The callback is captured by copy, so it outlives the constructor's argument; an empty
        // one makes the tap do nothing.
        connect(this, &QAbstractButton::clicked, this, [onTap] {
            if (onTap)
                onTap();
        });
    }
    QString headline() const { return _head + _left; }
    QSize sizeHint() const override
    {
        const QFontMetrics a(Tl::Text::labelStrong.font()), b(Tl::Text::caption.font());
        // The 24 is the 12 of inset on either side that paintEvent leaves; change the two together
        // or the headline gets cut.
        const int w = qMax(a.horizontalAdvance(_head + _left), b.horizontalAdvance(_sub)) + 24;
        return {qMax(110, w), 48};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Tl::amber, 1));
        p.setBrush(underMouse() ? Tl::buttonHot : Tl::field);
        // The half-pixel inset keeps the one-pixel outline wholly inside the widget, as a pen is
        // centred on the path it draws.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::radius, Tl::radius);
        const QFont head = Tl::Text::labelStrong.font();
        p.setFont(head);
        p.setPen(Tl::text);
        const QRectF line1(12, 6, width() - 24, 20);
        p.drawText(line1, Qt::AlignLeft | Qt::AlignVCenter, _head);
        p.setPen(Tl::amber);
        // The remaining time starts where the headline ends, measured in the same font, so the two
        // colours read as one line.
        p.drawText(line1.adjusted(QFontMetrics(head).horizontalAdvance(_head), 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, _left);
        p.setFont(Tl::Text::caption.font());
        p.setPen(Tl::muted);
        // The second line is shortened with an ellipsis because a layout may give the button less
        // than its size hint.
        p.drawText(QRectF(12, 26, width() - 24, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(Tl::Text::caption.font()).elidedText(_sub, Qt::ElideRight, width() - 24));
    }

private:
    QString _head, _left, _sub;
};

// The amber-outlined mark of a bill seated before this shift.
QLabel *earlierMark()
{
    // The label has no parent yet; the layout it is added to takes care of that. Both %1 marks in
    // the style are filled by the single arg call, so the text and the border share one colour.
    auto *l = new QLabel(QStringLiteral("с прошлой смены"));
    l->setFont(Tl::Text::captionStrong.font());
    l->setStyleSheet(QStringLiteral("color:%1;border:1px solid %1;border-radius:6px;padding:1px 6px;background:transparent;")
                         .arg(Tl::css(Tl::amber)));
    return l;
}

} // namespace

// ---- base ----

MiniCardBase::MiniCardBase(std::function<void()> action, QWidget *parent)
    : QWidget(parent), _action(std::move(action))
{
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
}

// Takes over the new card and retires the old one, which is hidden at once and deleted only when
// control returns to the event loop, so a handler still running on it can finish. The card must be
// a fresh one: passing the card already held would schedule it for deletion. Null hides the whole
// widget, so an absent card takes no room.
void MiniCardBase::setCard(InfoCard *card)
{
    if (_card) {
        _slot->removeWidget(_card);
        _card->hide();
        _card->deleteLater();
    }
    _card = card;
    if (card)
        _slot->addWidget(card);
    if (!card) {
        hide();
    } else if (parentWidget()) {
        // Undoes the hide() left by an earlier null card.
        show();
    } else {
        // Not placed yet (built before its row): showing it now would open
        // it as a window of its own and lay it out at a size it never has.
        // No longer hidden on purpose, it shows with the parent it gets.
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
    updateGeometry();
}

// The returned view has no parent until the caller adds it to a card. Both callbacks are kept and
// run later, so whatever they capture must live as long as the view. The rows may be made right
// away when the data is already read, so that callback must not rely on the caller having stored
// the returned pointer.
AsyncView *MiniCardBase::follow(ProviderBase *provider, std::function<QWidget *()> rows, std::function<bool()> changed)
{
    auto *body = new AsyncView(provider, std::move(rows), {}, std::move(changed));
    body->setLook(AsyncView::Look::Line);
    body->setPlaceholder([] {
        auto *line = new Skeleton(20);
        line->setObjectName(QStringLiteral("miniPending"));
        return line;
    });
    body->setPolls(false);
    return body;
}

// ---- club now ----

ClubNowCard::ClubNowCard(std::function<void()> action, QWidget *parent) : MiniCardBase(std::move(action), parent)
{
    setObjectName(QStringLiteral("clubNow"));
    rebuild();
    // Only a new hall rebuilds the card: the 30 s poll of an unchanged hall
    // and the provider's loading states leave it alone.
    hallProvider().select(this, [](const HallState &h) { return h; }, [this](const HallState &) { rebuild(); });
}

// Ends in one of three ways: no card, a card with only a notice, or the full card. It never edits
// the card in place, so nothing may keep a pointer to its inner widgets across a rebuild.
void ClubNowCard::rebuild()
{
    const auto &value = hallProvider().value();
    if (!value) {
        setCard(nullptr); // absent until the hall has a value
        return;
    }
    auto *card = new InfoCard(QStringLiteral("Сейчас в клубе"));
    card->setLink(QStringLiteral("карта →"), _action);
    // Stops before any figure is drawn, since an empty busy list would otherwise read as an empty
    // club.
    if (!value->liveOk) {
        card->addWidget(textLabel(QStringLiteral("Langame недоступен — занятость не показана"),
                                  Tl::Text::mutedLabel));
        setCard(card);
        return;
    }
    const QList<BusyPc> &busy = value->busy;
    const int busyCount = int(busy.size());

    auto *head = new QWidget;
    auto *headRow = plainRow(head, Tl::Gap::head);
    auto *count = textLabel(QString::number(busyCount), Tl::Text::busyCount);
    count->setObjectName(QStringLiteral("clubBusy"));
    headRow->addWidget(count, 0, Qt::AlignBottom);
    // The percent sign after %2 is no placeholder and is printed as it is: 12 busy gives "из 48 ПК
    // занято · 25%".
    auto *line = textLabel(QStringLiteral("из %1 ПК занято · %2% · обновлено %3")
                               .arg(clubSize).arg(busyPercent(busyCount)).arg(hhmm(value->liveAt)),
                           Tl::Text::mutedLabel, {.wrap = true});
    line->setObjectName(QStringLiteral("clubBusyLine"));
    headRow->addWidget(line, 1, Qt::AlignBottom);
    card->addWidget(head);

    card->body()->insertSpacing(card->body()->count() - 1, Tl::Gap::line);
    auto *grid = new ZoneGrid;
    // A bar's total comes from the floor plan, while the headline uses the fixed clubSize, so the
    // two add up only while the plan's PC rooms hold that many PCs.
    for (const Zone &z : seatedZones()) {
        const QList<int> pcs = zonePcs(z.key);
        grid->add(new ZoneBar(z.label, busyIn(pcs, busy), int(pcs.size())));
    }
    card->addWidget(grid);

    const auto soon = soonPcs(busy);
    if (!soon.isEmpty()) {
        card->body()->insertSpacing(card->body()->count() - 1, Tl::Gap::card);
        card->addWidget(textLabel(QStringLiteral("СКОРО ВСТАНУТ (≤ 15 МИН) — ПРЕДЛОЖИТЕ ПРОДЛЕНИЕ"),
                                  Tl::Text::captionStrong.withColor(Tl::muted)));
        card->body()->insertSpacing(card->body()->count() - 1, Tl::Gap::item);
        auto *chips = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, chips);
        for (const BusyPc &entry : soon)
            wrap->addWidget(new SoonPc(entry, _action));
        card->addWidget(chips);
    }
    setCard(card);
}

// ---- open bills ----

namespace {

// What the open-bills card shows of the bills: a running minute or a new
// line does not redraw it.
QStringList billRows(const BillsState &b)
{
    // The raw seating time goes in, not the elapsed minutes, which is why a passing minute changes
    // nothing. The control character between fields keeps neighbours apart: without it "1" and
    // "23" would equal "12" and "3".
    QStringList rows;
    for (const OpenBill &t : b.open)
        rows << QStringList{t.id, t.pcId, t.guest, t.seatedAt, QString::number(t.total)}.join(QChar(0x1F));
    return rows;
}

} // namespace

// The comparison passed to follow dereferences the provider's value, so it may be asked only once
// there is one. The shift's opening is not part of what is compared, hence the separate
// subscription that forces a rebuild when it changes.
TabsMini::TabsMini(std::function<void()> action, QWidget *parent) : MiniCardBase(std::move(action), parent)
{
    setObjectName(QStringLiteral("tabsMini"));
    auto *card = new InfoCard(QStringLiteral("Открытые счета"));
    card->setLink(QStringLiteral("все →"), _action);
    Provider<BillsState> *provider = &tabsProvider();
    _body = follow(provider, [this] { return rows(); }, [this, provider] { return billRows(*provider->value()) != _shown; });
    _body->setErrorKey(QStringLiteral("tabsMiniError"));
    card->addWidget(_body);
    setCard(card);
    // The marks of bills seated before the shift follow its opening.
    shiftProvider().select(this, [](const ShiftState &s) { return s.shift ? s.shift->openedAt : QString(); },
                           [this](const QString &) { _body->rebuildView(); });
}

// Records the compared form from the same value it draws, so the next comparison is against what
// is on screen. One reading of the clock serves every row, and the elapsed times stand still until
// the rows are made again.
QWidget *TabsMini::rows()
{
    auto *box = new QWidget;
    auto *column = plainColumn(box);
    const BillsState &bills = *tabsProvider().value();
    _shown = billRows(bills);
    const QList<OpenBill> &open = bills.open;
    const auto &st = shiftProvider().value();
    const QString openedAt = st && st->shift ? st->shift->openedAt : QString();
    const QDateTime now = clockNow();
    if (open.isEmpty())
        column->addWidget(textLabel(QStringLiteral("Открытых счетов нет"), Tl::Text::mutedLabel));
    for (const OpenBill &bill : open) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("tabMini_") + bill.id);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, Tl::Gap::note, 0, Tl::Gap::note);
        h->setSpacing(Tl::Gap::item);
        const QString place = bill.pcId.isEmpty() ? QStringLiteral("Без ПК") : QStringLiteral("ПК #") + bill.pcId;
        const QString guest = bill.guest.isEmpty() ? QStringLiteral("без имени") : bill.guest;
        const qint64 minutes = seatedMinutes(bill.seatedAt, now);
        // One flag drives both the amber time and the mark beside it, so they cannot disagree.
        const bool old = fromEarlierShift(minutes, bill.seatedAt, openedAt);
        const QFont font = Tl::Text::label.font();
        QFont bold = font;
        bold.setWeight(QFont::Bold);
        auto *text = new RunText({{place + QStringLiteral(" · ") + guest, bold, Tl::text},
                                  {QStringLiteral(" "), font, Tl::text},
                                  {QStringLiteral("· ") + durationText(minutes), font, old ? Tl::amber : Tl::muted}});
        text->setObjectName(QStringLiteral("tabMiniText"));
        h->addWidget(text, 1);
        if (old)
            h->addWidget(earlierMark(), 0, Qt::AlignVCenter);
        auto *sum = new MoneyText(bill.total, Tl::Text::bodyBold);
        sum->setTengeSign(TengeSign::Plain);
        sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(sum, 0, Qt::AlignVCenter);
        column->addWidget(row);
    }
    return box;
}

// ---- unpaid bills ----

RedMini::RedMini(std::function<void()> action, QWidget *parent) : MiniCardBase(std::move(action), parent)
{
    setObjectName(QStringLiteral("redMini"));
    auto *card = new InfoCard(QStringLiteral("Неоплаченные счета"));
    card->setLink(QStringLiteral("все →"), _action);
    card->setAccent(Tl::red);
    // Placed first: rows made at once (data already read) set its sum.
    setCard(card);
    Provider<RedzoneState> *provider = &redzoneProvider();
    // Both callbacks share this one copy of the last drawn state. It starts empty, so the first
    // value read differs from it and counts as a change.
    auto shown = std::make_shared<std::optional<RedzoneState>>();
    _body = follow(
        provider,
        [this, provider, shown] {
            *shown = *provider->value();
            return rows();
        },
        [provider, shown] { return !(*shown == provider->value()); });
    _body->setErrorKey(QStringLiteral("redMiniError"));
    card->addWidget(_body);
}

// Fills the rows and also keeps the sum in the card's title, which lives outside the rebuilt box.
// The sum label is made once and then only hidden or shown, so a list that empties and fills again
// reuses it.
QWidget *RedMini::rows()
{
    auto *box = new QWidget;
    auto *column = plainColumn(box);
    const QList<Debt> debts = redzoneProvider().value()->open();
    if (_sum)
        _sum->setVisible(!debts.isEmpty());
    if (debts.isEmpty()) {
        column->addWidget(textLabel(QStringLiteral("Красная зона пуста"), Tl::Text::mutedLabel));
        return box;
    }
    // The sum beside the title, made with the first debt.
    if (!_sum) {
        _sum = new QLabel;
        _sum->setObjectName(QStringLiteral("redSum"));
        _sum->setTextFormat(Qt::PlainText);
        setTextStyle(_sum, Tl::Text::cardTitle.withColor(Tl::red));
        card()->setTrailing(_sum);
    }
    // The sum covers all the open debts, not just the five listed below.
    _sum->setText(QStringLiteral("· ") + money(RedzoneState::owed(debts)));
    // The rows keep the order open() gives. With 7 debts, five rows are followed by "и ещё 2";
    // with exactly 5 there is no closing line.
    for (int i = 0; i < debts.size() && i < 5; ++i) {
        const Debt &d = debts[i];
        // Keeps what stands before the first space, so the row shows no time of day.
        const QString date = ddmmHhmm(d.at).section(QLatin1Char(' '), 0, 0);
        column->addWidget(new InfoRow(d.guest + QStringLiteral(" · с ") + date, money(d.left), {}, Tl::red));
    }
    if (debts.size() > 5)
        column->addWidget(new InfoRow(QStringLiteral("и ещё %1").arg(debts.size() - 5), QString()));
    return box;
}
