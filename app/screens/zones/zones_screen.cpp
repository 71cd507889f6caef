/*
 * Turns one club month of hall figures into a page and keeps its controls in step with the read.
 * The constructor and step() settle _month, then showMonth() puts a fresh AsyncView over that
 * month's provider. The view hands each payload to build(), which chooses a status card, the
 * figures or both, and figures() makes the totals and hall cards. syncHead() runs on provider
 * changes and sets the buttons, the title and the planner's visibility. _totals mirrors what is
 * drawn, so each path that drops the figures clears it as well.
 */
#include "screens/zones/zones_screen.h"

#include <QHBoxLayout>
#include <QLabel>

#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/data/acc.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/section.h"
#include "screens/zones/hall_planner.h"
#include "screens/zones/hall_sheet.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/month_switch.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/wrap_layout.h"

// Constructed before main() runs, as a file-scope static. The page needs none of the three
// arguments, so they stay unnamed.
static SectionRegistration registration(QStringLiteral("zones"),
                                        [](const Section &, const QString &, GoFn) { return new ZonesScreen; });

namespace {

constexpr int kColumns = 3;
constexpr int kCardWidth = 300;
constexpr int kShareBarHeight = 6;

// The loading card: what the back end said of its progress, when it did.
QWidget *loadingCard(const std::optional<QString> &progress)
{
    auto *c = new TlCard;
    c->setObjectName(QStringLiteral("znLoading"));
    QString line = QStringLiteral("Загружаю из Langame");
    // With a progress of "3 из 10" the line reads "Загружаю из Langame: 3 из 10…"; without one the
    // colon is left out too.
    if (progress)
        line += QStringLiteral(": ") + *progress;
    line += QStringLiteral("…");
    auto *l = textLabel(line, Tl::Text::bodyStrong, {.wrap = true});
    l->setObjectName(QStringLiteral("znLoadingLine"));
    c->body()->setSpacing(Tl::Gap::item);
    c->body()->addWidget(l);
    c->body()->addWidget(hintLabel(QStringLiteral("Langame отдаёт все операции клуба за месяц — это 10–30 секунд.")));
    auto *bar = new QProgressBar;
    // Equal minimum and maximum put a QProgressBar in its busy state: it moves without claiming a
    // percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    c->body()->addWidget(bar);
    return c;
}

QWidget *figure(const QString &label, const QString &value, bool big, bool muted)
{
    auto *w = new QWidget;
    auto *col = plainColumn(w, Tl::Gap::tight);
    col->addWidget(textLabel(label, Tl::Text::mutedNote));
    auto *v = textLabel(value, (big ? Tl::Text::figure : Tl::Text::bodyBold).withColor(muted ? Tl::muted : Tl::text));
    v->setObjectName(QStringLiteral("znTotalValue"));
    col->addWidget(v);
    return w;
}

} // namespace

ZoneCard::ZoneCard(const ZoneRecord &z, int place, qint64 best, std::function<void()> onTap, QWidget *parent)
    : TlCard(nullptr, parent), _onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("zone_") + z.key);
    setCursor(Qt::PointingHandCursor);
    auto *head = new QWidget;
    auto *h = plainRow(head, Tl::Gap::item);
    // The place counts from zero, so the card at place 0 is labelled "#1".
    if (!z.none()) {
        auto *rank = textLabel(QStringLiteral("#") + QString::number(place + 1), Tl::Text::bodyBold.withColor(Tl::bronze));
        rank->setObjectName(QStringLiteral("zoneRank"));
        h->addWidget(rank);
    }
    auto *name = textLabel(z.none() ? z.name : z.name + QStringLiteral("  · ") + QString::number(z.pcCount) + QStringLiteral(" ПК"),
                           Tl::Text::bodyBold, {.wrap = true});
    name->setObjectName(QStringLiteral("zoneName"));
    // The name alone has a stretch, so it takes the spare width and keeps the total at the right
    // edge.
    h->addWidget(name, 1);
    auto *total = textLabel(money(z.total), Tl::Text::bodyBold);
    total->setObjectName(QStringLiteral("zoneTotal"));
    h->addWidget(total);
    body()->addWidget(head);
    body()->setSpacing(Tl::Gap::item);
    // Both sums become double before the division, since whole numbers would lose the fraction:
    // 30000 against a best of 120000 fills 0.25 of the bar.
    if (!z.none()) {
        // A hall's share of the best hall's takings.
        auto *share = new ProgressBar(double(z.total) / double(best), Tl::bronze, kShareBarHeight);
        share->setObjectName(QStringLiteral("zoneShare"));
        body()->addWidget(share);
    }
    auto kv = [this](const QString &label, const QString &value) {
        auto *line = new KV(label, value, {}, Tl::text);
        line->setObjectName(QStringLiteral("zoneLine"));
        // A tap anywhere on the card opens its sheet.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        body()->addWidget(line);
    };
    kv(QStringLiteral("Время"), money(z.time));
    // The piece count is added only above zero, so a hall with no bar sales shows the sum alone.
    kv(QStringLiteral("Бар"), money(z.bar) + (z.barQty > 0 ? QStringLiteral(" · ") + QString::number(z.barQty) + QStringLiteral(" шт") : QString()));
    kv(QStringLiteral("Бонусами"), money(z.bonus));
    if (!z.none()) {
        kv(QStringLiteral("Сидели"), Zones::hrs(z.minutes));
        kv(QStringLiteral("Посадок · гостей"), QString::number(z.seats) + QStringLiteral(" · ") + QString::number(z.guests));
        kv(QStringLiteral("Загрузка"), Zones::loadText(z.load));
        kv(QStringLiteral("На 1 ПК"), money(z.perPc));
    }
}

void ZoneCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The rect check lets a user cancel a tap by dragging off the card. An empty _onTap is skipped
    // because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

// ---------------------------------------------------------------------------

ZonesScreen::ZonesScreen(QWidget *parent) : KitPage(QStringLiteral("Залы"), parent), _month(clubMonthNow())
{
    setObjectName(QStringLiteral("zonesScreen"));
    setSubtitle(QStringLiteral("Какой зал сколько приносит — по данным Langame"));

    _switch = new MonthSwitch(QStringLiteral("znPrev"), QStringLiteral("znNext"), QStringLiteral("znMonth"));
    connect(_switch, &MonthSwitch::stepped, this, &ZonesScreen::step);
    _refresh = new Btn(QStringLiteral("Обновить"), [this] { refresh(); }, {.icon = QStringLiteral("refresh")});
    _refresh->setObjectName(QStringLiteral("znRefresh"));
    addBlock(new HeadRow(_switch, {_refresh}), {.reveal = false, .gapAfter = Tl::Gap::section});

    auto *holder = new QWidget;
    _holder = new QVBoxLayout(holder);
    _holder->setContentsMargins(0, 0, 0, 0);
    addBlock(holder, {.reveal = false, .gapAfter = 0});
    _planner = new HallPlanner;
    addBlock(_planner, {.reveal = false, .gapAfter = 0});
    // The planner is made once and outlives the month views. It stays hidden until syncHead()
    // finds the month ready.
    _planner->hide();

    readAgainOnF5(this, [this] { refresh(); });

    // Must come last: showMonth() fills _holder, and the syncHead() it calls uses _switch,
    // _refresh and _planner, which are uninitialised pointers until the lines above have run.
    showMonth();
}

// Read from the clock on each call, so a page left open past the month's end lets the user step
// into the new month.
QDate ZonesScreen::clubMonthNow() const { return clubMonth(clockNow()); }

void ZonesScreen::step(int delta)
{
    // The buttons are disabled while busy, but step() is public and can be called without them.
    if (busy())
        return;
    const QDate next = _month.addMonths(delta);
    // The current month is the upper limit: from it, a delta of 1 changes nothing. Going back has
    // no limit here.
    if (next > clubMonthNow())
        return;
    _month = next;
    showMonth();
}

void ZonesScreen::refresh()
{
    // F5 arrives here without passing through the button, so its disabled state alone would not
    // stop a second fetch during a load.
    if (busy())
        return;
    Zones::refetch(_month);
}

void ZonesScreen::openZone(const ZoneRecord &zone)
{
    openSheet(this, new HallSheet(zone, _month));
}

// The month's view replaces the last one: the old month's provider goes with
// its view, and with it any re-ask still pending for it.
void ZonesScreen::showMonth()
{
    // deleteLater() frees the view only once control is back in the event loop. Until then it
    // would still be drawn, so it is hidden and taken out of the layout first.
    if (_view) {
        _view->hide();
        _holder->removeWidget(_view);
        _view->deleteLater();
    }
    _totals.clear();
    // provider() looks up by _month, so a caller must set the month before coming here.
    _view = AsyncView::make<ZonesPayload>(&provider(), [this](const ZonesPayload &p) { return build(p); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("znError"));
    _view->setErrorHint(QStringLiteral(". Нажмите «Обновить» через минуту."));
    // The figures of a month whose read failed do not stand beside the failure.
    _view->setFailureFirst(true);
    _view->setGapAfter(Tl::Gap::block);
    _view->setPlaceholder([] { return loadingCard({}); });
    _holder->addWidget(_view);
    provider().watch(_view, [this] { syncHead(); });
    // Called directly as well, so the title and buttons fit the new month without waiting for its
    // provider to change.
    syncHead();
}

void ZonesScreen::syncHead()
{
    const bool isBusy = busy();
    _switch->setTitle(monthTitle(_month));
    _switch->setPrevEnabled(!isBusy);
    _switch->setNextEnabled(!isBusy && _month < clubMonthNow());
    _refresh->setEnabled(!isBusy);
    const bool shows = ready();
    _planner->setVisible(shows);
    // totals() must not report figures that are no longer on the page.
    if (!shows)
        _totals.clear();
}

QWidget *ZonesScreen::build(const ZonesPayload &p)
{
    _totals.clear();
    // Stays null when there is nothing to report besides the figures. The order of the checks
    // matters: Langame being off hides an error, and an error hides the loading card.
    QWidget *status = nullptr;
    if (p.langameOff) {
        auto *c = new TlCard(new EmptyNote(QStringLiteral("Langame не подключён на этом сервере")));
        c->setObjectName(QStringLiteral("znLangameOff"));
        status = c;
    } else if (!p.error.isEmpty()) {
        // The back end's own failure for the month reads as a failed read does.
        auto *c = new ErrorRetry(p.error + QStringLiteral(". Нажмите «Обновить» через минуту."));
        c->tellOnly();
        c->setObjectName(QStringLiteral("znError"));
        status = c;
    } else if (p.loading || !p.hasZones) {
        status = loadingCard(p.progress);
    }
    // Each condition here has already set a status above, so the result is not null. Past this
    // point a status can only be the "not connected" note, which then stands over figures the
    // payload still carries.
    if (!p.error.isEmpty() || p.loading || !p.hasZones)
        return status;
    // Only payloads whose figures are shown reach the planner; the early return leaves its earlier
    // data alone.
    _planner->setData(p);
    if (!status)
        return figures(p);
    auto *both = new QWidget;
    auto *column = plainColumn(both, Tl::Gap::block);
    column->addWidget(status);
    column->addWidget(figures(p));
    return both;
}

QWidget *ZonesScreen::figures(const ZonesPayload &p)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("znFigures"));
    auto *col = plainColumn(w, Tl::Gap::block);

    // The sums run over every record, including the one for no known hall, so the totals cover
    // takings that no ranked card shows.
    const qint64 total = Zones::sumOf(p.zones, &ZoneRecord::total);
    const qint64 time = Zones::sumOf(p.zones, &ZoneRecord::time);
    const qint64 bar = Zones::sumOf(p.zones, &ZoneRecord::bar);
    const qint64 bonus = Zones::sumOf(p.zones, &ZoneRecord::bonus);
    // Minutes are added up as they are and formatted once, so any rounding in the text does not
    // build up hall by hall.
    double minutes = 0;
    for (const ZoneRecord &z : p.zones)
        minutes += z.minutes;
    _totals = {{QStringLiteral("Всего принесли залы")
                    + (_month == clubMonthNow() ? QStringLiteral(" (месяц идёт)") : QString()),
                money(total)},
               {QStringLiteral("Время (с баланса)"), money(time)},
               {QStringLiteral("Бар"), money(bar)},
               {QStringLiteral("Бонусами оплатили"), money(bonus)},
               {QStringLiteral("Сидели"), Zones::hrs(minutes)}};
    auto *totalsCard = new TlCard;
    totalsCard->setObjectName(QStringLiteral("znTotals"));
    totalsCard->setHighlight(true);
    auto *row = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::wide, Tl::Gap::line);
    row->setLayout(wrap);
    // Styles go by position: index 0, the grand total, is large and index 3, the bonuses, is
    // muted. A new entry placed before either one means changing these numbers.
    for (qsizetype i = 0; i < _totals.size(); ++i)
        wrap->addWidget(figure(_totals.at(i).first, _totals.at(i).second, i == 0, i == 3));
    totalsCard->body()->addWidget(row);
    col->addWidget(totalsCard);

    // With no halls the totals card still appears, but the grid is left out.
    if (!p.zones.isEmpty()) {
        auto *grid = new CardGrid(kColumns, kCardWidth);
        grid->setObjectName(QStringLiteral("znGrid"));
        const qint64 best = Zones::bestTotal(p.zones);
        const QPointer<ZonesScreen> self(this);
        for (qsizetype i = 0; i < p.zones.size(); ++i) {
            // Copied because the tap handler outlives this call and must not refer into the
            // payload. The QPointer likewise turns a tap after the page is gone into nothing.
            const ZoneRecord z = p.zones.at(i);
            // The loop index becomes the rank, so the numbering follows the payload's order;
            // nothing is sorted here.
            grid->addCard(new ZoneCard(z, int(i), best, [self, z] { if (self) self->openZone(z); }));
        }
        col->addWidget(grid);
    }
    col->addWidget(hintLabel(QStringLiteral("Время — списания с баланса гостей (пакеты и поминутно) по ПК, где прошла оплата. Бонусы — "
                       "отдельно. Бар — продажи Langame гостю: зал, где он сидел; продажи на кассе без гостя — в «Зал "
                       "не известен». Загрузка — сколько часов были заняты ПК зала из всех часов месяца. Нажмите на "
                       "зал — гости, заказы, посадки и ПК.")));
    return w;
}
