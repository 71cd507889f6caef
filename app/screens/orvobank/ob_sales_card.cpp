/*
 * Draws the sales figures of one period and lets the user switch the period or unfold the product
 * table. A chip leads to setPeriod, which stores the period and calls bind; bind replaces the
 * async view with one tied to that period's provider, and the view calls build whenever it needs a
 * body. build turns one answer into figures, conclusions, share bars, the hour strip and the
 * table, and keeps no data in the card. The only state it reads from the card is _showAll, so
 * toggleAll flips that flag and asks the view to build again.
 */
#include "screens/orvobank/ob_sales_card.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/kit_paint.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

constexpr int kKpiMinWidth = 170;
constexpr int kBlockMinWidth = 260;
// Each product row is a separate widget with its own layout, so only these fixed widths keep the
// columns aligned from row to row. The sum and the profit share kSumWidth.
constexpr int kQtyWidth = 30;
constexpr int kSumWidth = 72;
constexpr int kMarkupWidth = 40;
// A markup strictly below this is red: 24 is, 25 is not. The subtitles in build spell the 25% out
// as text, so change them together with this number.
constexpr int kLowMarkup = 25;
// Height kept under the base line for the hour labels: with kHeight 110 the base line lies at 94,
// and a bar of kBarMax 90 ends 4 pixels below the top edge.
constexpr int kHourLabels = 16;

// Only the sign counts: -1 is red, 0 is muted, 1 is green.
QColor toneOf(int tone) { return tone < 0 ? Tl::red : tone > 0 ? Tl::green : Tl::muted; }

// The object name is set only when a key is given, so ordinary captions stay unnamed.
QLabel *greyText(const QString &text, const QString &key = {})
{
    QLabel *l = textLabel(text, Tl::Text::mutedCaption, {.wrap = true});
    if (!key.isEmpty())
        l->setObjectName(key);
    return l;
}

// The layout is installed on w at once, so w must not have a layout yet.
QVBoxLayout *columnIn(QWidget *w, int spacing)
{
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(Tl::Gap::line, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
    c->setSpacing(spacing);
    return c;
}

// A dark section with rounded corners: a bold title, a grey subtitle, rows.
class SalesBlock : public QWidget {
public:
    SalesBlock(const QString &title, const QString &subtitle)
    {
        _column = columnIn(this, Tl::Gap::item);
        _column->addWidget(textLabel(title, Tl::Text::noteStrong, {.wrap = true}));
        if (!subtitle.isEmpty())
            _column->addWidget(greyText(subtitle));
        // Made taller by its row, the block keeps its rows at the top.
        _column->addStretch(1);
    }
    // The stretch must stay the last item, so a new row goes in just before it: with a title, a
    // subtitle and the stretch the count is 3 and the row lands at index 2. Rows therefore keep
    // the order of the calls.
    void add(QWidget *w) { _column->insertWidget(_column->count() - 1, w); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // One pixel is taken off the right and bottom so that the outline stays inside the widget
        // and is not clipped.
        paintRoundedBox(p, rect().adjusted(0, 0, -1, -1), Tl::noteRadius, Tl::field, Tl::outline);
    }

private:
    QVBoxLayout *_column;
};

QWidget *barRow(const QString &name, qint64 sum, qint64 pct, const QString &sub, const QColor &tone)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("salesRow"));
    auto *c = new QVBoxLayout(box);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(Tl::Gap::tight);
    auto *line = new QHBoxLayout;
    line->addWidget(textLabel(name, Tl::Text::label, {.wrap = true}), 1);
    line->addWidget(textLabel(money(sum), Tl::Text::bodyStrong));
    c->addLayout(line);
    // A share too small to see keeps a sliver of colour.
    auto *bar = new ProgressBar(std::clamp(double(pct) / 100.0, 0.02, 1.0), tone);
    bar->setObjectName(QStringLiteral("salesBar"));
    c->addWidget(bar);
    if (!sub.isEmpty())
        c->addWidget(greyText(sub));
    return box;
}

// One figure: grey title, the value large, a grey line and an optional extra one.
class SalesKpi : public QWidget {
public:
    SalesKpi(const QString &title, const QString &value, const QString &sub, const QString &extra, const QColor &extraColor)
    {
        setObjectName(QStringLiteral("salesKpi"));
        QVBoxLayout *c = columnIn(this, Tl::Gap::tight);
        c->addWidget(greyText(title));
        QLabel *v = textLabel(value, Tl::Text::figure);
        v->setObjectName(QStringLiteral("salesKpiValue"));
        c->addWidget(v);
        c->addWidget(greyText(sub));
        if (!extra.isEmpty()) {
            QLabel *e = textLabel(extra, Tl::Text::caption.withColor(extraColor), {.wrap = true});
            e->setObjectName(QStringLiteral("salesKpiExtra"));
            c->addWidget(e);
        }
        // Cards in a row may differ in height; the stretch takes the spare room so that the title
        // and value stay at the top.
        c->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintRoundedBox(p, rect().adjusted(0, 0, -1, -1), Tl::noteRadius, Tl::field, Tl::outline);
    }
};

// A missing value and a zero differ: no value gives the dash, while 0 is printed as money.
QString orDash(const std::optional<qint64> &v) { return v ? money(*v) : QStringLiteral("—"); }

QWidget *productRow(const ObProduct &p)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("salesProduct"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, Tl::Gap::tight, 0, Tl::Gap::tight);
    line->setSpacing(Tl::Gap::tight);
    line->addWidget(textLabel(p.name, Tl::Text::label, {.wrap = true}), 1);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QLabel *qty = textLabel(p.qty, Tl::Text::mutedCaption, {.align = right});
    qty->setFixedWidth(kQtyWidth);
    line->addWidget(qty);
    QLabel *sum = textLabel(money(p.sum), Tl::Text::label, {.align = right});
    sum->setFixedWidth(kSumWidth);
    line->addWidget(sum);
    QLabel *profit = textLabel(orDash(p.profit), Tl::Text::labelStrong, {.align = right});
    profit->setFixedWidth(kSumWidth);
    line->addWidget(profit);
    // Without a markup the cell shows a dash and stays muted; an unknown markup must not count as
    // low.
    const bool low = p.m && *p.m < kLowMarkup;
    QLabel *m = textLabel(p.m ? QString::number(*p.m) + QLatin1Char('%') : QStringLiteral("—"),
                          Tl::Text::caption.withColor(low ? Tl::red : Tl::muted), {.align = right});
    m->setObjectName(QStringLiteral("salesMarkup"));
    m->setFixedWidth(kMarkupWidth);
    line->addWidget(m);
    return row;
}

} // namespace

// ---- the hours ----

ObHoursStrip::ObHoursStrip(const QList<qint64> &hours, QWidget *parent) : QWidget(parent), _hours(hours)
{
    setObjectName(QStringLiteral("salesHours"));
    // Short or empty input is padded with zeros, so hours 0 to 23 always exist. Entries past the
    // 24th are not drawn, though the loop below counts them towards the top.
    while (_hours.size() < 24)
        _hours << 0;
    // _top starts at 1, so it stays positive even when all hours are zero and can serve as the
    // scale of the bars.
    for (qint64 h : _hours)
        _top = std::max(_top, h);
    setFixedHeight(kHeight);
    setMouseTracking(true);
}

QSize ObHoursStrip::sizeHint() const { return {24 * 10, kHeight}; }

//  ┌──────────────── kHeight ────────────────┐
//  │ bars stand on the base line; up to 90   │
//  ├─ base line ─────────────────────────────┤
//  │ 0        3        6   …   hour labels   │
//  └─────────────────────────────────────────┘
QRectF ObHoursStrip::bar(int hour) const
{
    const double slot = double(width()) / 24.0;
    const double base = kHeight - kHourLabels;
    const double h = obHourBar(_hours.value(hour), _top, kBarMax);
    // Each bar leaves one pixel free on both sides of its slot. At width 240 a slot is 10 pixels,
    // so hour 3 starts at 31 and is 8 wide; on a very narrow strip the width stops at 1 instead of
    // turning negative.
    return QRectF(hour * slot + 1, base - h, std::max(1.0, slot - 2), h);
}

QString ObHoursStrip::tip(int hour) const
{
    // The end is simply the next hour, so the last one reads 23:00–24:00.
    return QStringLiteral("%1:00–%2:00 — ").arg(hour).arg(hour + 1) + money(_hours.value(hour));
}

void ObHoursStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int h = 0; h < 24; ++h) {
        const QRectF r = bar(h);
        if (r.height() <= 0)
            continue;
        // Hours that tie for the highest sum all get the brighter tone.
        p.setBrush(_hours.value(h) == _top ? Tl::bronze : Tl::deepBronze);
        p.drawRoundedRect(r, 2, 2);
    }
    const double base = kHeight - kHourLabels;
    p.fillRect(QRectF(0, base, width(), Tl::ruleWidth), Tl::outline);
    p.setFont(Tl::Text::caption.font());
    p.setPen(Tl::muted);
    const double slot = double(width()) / 24.0;
    // Labels stand at 0, 3, 6 and so on up to 21. Each may use two slots while the next is three
    // slots away, so they do not run into each other: at width 240 the text box is 20 pixels wide
    // and the step is 30.
    for (int h = 0; h < 24; h += 3)
        p.drawText(QRectF(h * slot, base + 2, slot * 2, kHourLabels - 2), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(h));
}

bool ObHoursStrip::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        // The same slot width as in bar() turns the cursor position into an hour: at width 240, x
        // = 57 gives 5.7 and so hour 5. A position at the right edge gives 24 and hides the
        // tooltip.
        const int hour = int(help->pos().x() / (double(width()) / 24.0));
        if (hour >= 0 && hour < 24)
            QToolTip::showText(help->globalPos(), tip(hour), this);
        else
            QToolTip::hideText();
        // The event is reported as handled so that the base class does not show a tooltip of its
        // own.
        return true;
    }
    return QWidget::event(e);
}

// ---- the card ----

ObSalesCard::ObSalesCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("obSalesBlock"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _card = new InfoCard(QStringLiteral("Продажи"));
    _card->setObjectName(QStringLiteral("obSales"));
    PageTabs::Tabs tabs;
    for (const auto &[key, label] : ObSalesPeriod::chips())
        tabs.append({key, label});
    _chips = new PageTabs(tabs, _period, true);
    _chips->setObjectName(QStringLiteral("salesChips"));
    connect(_chips, &PageTabs::changed, this, &ObSalesCard::setPeriod);
    _card->addWidget(_chips);
    // The view gets a holder of its own, so bind can replace it without disturbing the title or
    // the chips.
    auto *holder = new QWidget;
    _holder = new QVBoxLayout(holder);
    _holder->setContentsMargins(0, 0, 0, 0);
    _card->addWidget(holder);
    outer->addWidget(_card);
    // Must come last: bind adds the view to _holder and reads _period, which starts as the month.
    bind();
}

void ObSalesCard::setPeriod(const QString &period)
{
    // The chip is moved before the comparison, so a period set from code shows on the chips as
    // well. Asking for the current period stops at the check below and keeps the present view.
    // _showAll is not reset, so an unfolded table stays unfolded in the next period.
    _chips->setSelected(period);
    if (period == _period)
        return;
    _period = period;
    bind();
}

void ObSalesCard::toggleAll()
{
    // The flag is read only while a body is being built, so the view has to rebuild for the table
    // to change. With no view the flag is still kept for the next build.
    _showAll = !_showAll;
    if (_view)
        _view->rebuildView();
}

void ObSalesCard::bind()
{
    // Deleting the old view also takes it out of the holder's layout and clears the QPointer, so
    // one view at a time stands there. On the first call the pointer is null and the delete does
    // nothing.
    delete _view;
    Provider<ObSales> *provider = &salesProvider(_period);
    // Typed, so a failed re-read (the same value) keeps the shown figures
    // under the mark instead of building them again.
    _view = AsyncView::make<ObSales>(provider, [this](const ObSales &sales) { return build(sales); });
    _view->setObjectName(QStringLiteral("salesView"));
    _view->setLook(AsyncView::Look::Block);
    _view->setPlaceholder([] { return new PageSkeleton; });
    _view->setErrorKey(QStringLiteral("salesError"));
    _holder->addWidget(_view);
}

QWidget *ObSalesCard::build(const ObSales &s)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("salesBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tl::Gap::card);
    // A total of exactly zero ends here with a single line of text; the figures and blocks below
    // are built only for a non-zero total.
    if (s.total == 0) {
        column->addWidget(greyText(QStringLiteral("За ") + s.label
                                       + QStringLiteral(" продаж пока нет — они появятся после сверки с Langame."),
                                   QStringLiteral("salesEmpty")));
        return body;
    }
    const ObSalesView v = obSalesView(s);
    column->addWidget(greyText(QStringLiteral("на чём клуб зарабатывает · по оплатам Langame · компенсации, «взял "
                                              "директор» и «угостил» не считаются")));

    auto *kpis = new CardGrid(2, kKpiMinWidth);
    kpis->setObjectName(QStringLiteral("salesKpis"));
    // Total, time and bar are each compared with their own previous value; s.vs is passed along
    // for the wording. The tone of the result picks the colour of the extra line.
    const ObChange totalChg = obChg(s.total, s.prevTotal, s.vs);
    const ObChange timeChg = obChg(s.time, s.prevTime, s.vs);
    const ObChange barChg = obChg(s.bar, s.prevBar, s.vs);
    kpis->addCard(new SalesKpi(QStringLiteral("Выручка · ") + s.label, money(s.total), QStringLiteral("смен: ") + s.shifts,
                               totalChg.text, toneOf(totalChg.tone)));
    kpis->addCard(new SalesKpi(QStringLiteral("⏱ Время (пополнения)"), money(s.time),
                               QString::number(v.timeShare) + QStringLiteral("% выручки"), timeChg.text, toneOf(timeChg.tone)));
    kpis->addCard(new SalesKpi(QStringLiteral("🍔 Бар"), money(s.bar), QString::number(v.barShare) + QStringLiteral("% выручки"),
                               barChg.text, toneOf(barChg.tone)));
    // The second line depends on whether a markup could be worked out; without one it says that
    // purchase prices are missing. Sales without a purchase price are added as an extra line only
    // when their sum is above zero.
    kpis->addCard(new SalesKpi(
        QStringLiteral("💰 Прибыль бара"), money(v.barProfit),
        v.barMarkup ? QStringLiteral("наценка ") + QString::number(*v.barMarkup) + QStringLiteral("% · закупка ") + money(s.barCost)
                    : QStringLiteral("нет закупочных цен"),
        s.barNoCost > 0 ? QStringLiteral("без закупочной цены ещё ") + money(s.barNoCost) + QStringLiteral(" продаж") : QString(),
        Tl::muted));
    // The average and both shift averages may be missing and then show as dashes. The extra line
    // is never empty, so this card always has it.
    kpis->addCard(new SalesKpi(QStringLiteral("📊 Средняя смена"), orDash(s.avg),
                               s.closed > 0 ? QStringLiteral("сколько в среднем приносит одна смена · закрытых: ")
                                                  + QString::number(s.closed)
                                            : QStringLiteral("ещё нет закрытых смен за период"),
                               QStringLiteral("С1 (день) ") + orDash(s.avgDay) + QStringLiteral(" · С2 (ночь) ") + orDash(s.avgNight),
                               Tl::muted));
    column->addWidget(kpis);

    auto *findings = new SalesBlock(QStringLiteral("Выводы"), QString());
    findings->setObjectName(QStringLiteral("salesFindings"));
    for (const QString &c : obConclusions(s, v)) {
        QLabel *l = textLabel(QStringLiteral("• ") + c, Tl::Text::label, {.wrap = true});
        l->setObjectName(QStringLiteral("salesConclusion"));
        findings->add(l);
    }
    column->addWidget(findings);

    auto *blocks = new CardGrid(2, kBlockMinWidth);
    auto *zones = new SalesBlock(QStringLiteral("Время по зонам"),
                                 QStringLiteral("где сидят те, кто платит · зелёным — больше всего денег на 1 ПК"));
    for (const ObZone &z : s.zones) {
        // The share is taken of the time revenue, not of the total, and the same number fills the
        // bar and opens its caption.
        const qint64 share = obShare(z.sum, s.time);
        QString sub = QString::number(share) + QStringLiteral("% времени · пополнений ") + z.n;
        // A zone with no PCs leaves out the per-PC part instead of showing a figure that means
        // nothing.
        if (z.pcs > 0)
            sub += QStringLiteral(" · на 1 ПК ") + money(z.perPc) + QStringLiteral(" (") + QString::number(z.pcs) + QStringLiteral(" ПК)");
        // Zones that tie for the best sum per PC all turn green. The check for a positive value
        // keeps zones that earned nothing from matching a best value of zero.
        const bool best = z.perPc > 0 && z.perPc == v.bestPerPc;
        zones->add(barRow(z.name, z.sum, share, sub, best ? Tl::green : Tl::bronze));
    }
    blocks->addCard(zones);
    auto *groups = new SalesBlock(QStringLiteral("Бар по группам"), QStringLiteral("выручка и наценка · красным — наценка ниже 25%"));
    for (const ObSalesGroup &g : s.groups) {
        const qint64 share = obPct(g.sum, s.bar);
        const std::optional<qint64> markup = obGroupMarkup(g);
        const QString sub = QString::number(share) + QStringLiteral("% бара")
                            + (markup ? QStringLiteral(" · наценка ") + QString::number(*markup) + QLatin1Char('%')
                                      : QStringLiteral(" · нет закупочных цен"));
        // A group without a markup keeps the normal tone, as in the product rows; red needs a
        // known markup under the limit.
        groups->add(barRow(obGroupName(g.key), g.sum, share, sub, markup && *markup < kLowMarkup ? Tl::red : Tl::bronze));
    }
    blocks->addCard(groups);
    auto *channels = new SalesBlock(QStringLiteral("Как платят"), QStringLiteral("куда приходят деньги"));
    for (const ObSalesChannel &c : s.channels) {
        // Channels are measured against the whole revenue, unlike zones and groups, which use the
        // time and the bar.
        const qint64 share = obShare(c.sum, s.total);
        channels->add(barRow(obChannelName(c.key), c.sum, share, QString::number(share) + QLatin1Char('%'), Tl::bronze));
    }
    blocks->addCard(channels);
    column->addWidget(blocks);

    auto *hours = new SalesBlock(QStringLiteral("Выручка по часам"), QStringLiteral("когда клуб зарабатывает"));
    hours->add(new ObHoursStrip(s.hours));
    column->addWidget(hours);

    auto *table = new SalesBlock(QStringLiteral("Выручка и продажи"),
                                 QStringLiteral("по прибыли (выручка минус закупка) · красным — наценка ниже 25% · «—» — нет "
                                                "закупочной цены"));
    table->setObjectName(QStringLiteral("salesTable"));
    // mid returns the whole list when it is shorter than kObProductsFirst, so a short table needs
    // no case of its own.
    const QList<ObProduct> rows = _showAll ? v.tableList : v.tableList.mid(0, kObProductsFirst);
    auto *grid = new LazyGrid(1, 0, 0);
    grid->setObjectName(QStringLiteral("salesProducts"));
    // The maker holds its own copy of the rows, because v is local to this call and the grid keeps
    // the function after build returns.
    grid->setCards(int(rows.size()), [rows](int i) { return productRow(rows.at(i)); });
    table->add(grid);
    // The toggle appears only if something can be hidden: a list of exactly kObProductsFirst
    // products gets no button. The test uses the full list, so the button remains when the table
    // is unfolded and can fold it again.
    if (v.tableList.size() > kObProductsFirst) {
        BtnLook text;
        text.text = true;
        // The guarded pointer makes the tap do nothing once the card is gone.
        const QPointer<ObSalesCard> self(this);
        auto *all = new Btn(obProductsToggle(int(v.tableList.size()), _showAll), [self] { if (self) self->toggleAll(); }, text);
        all->setObjectName(QStringLiteral("salesAll"));
        table->add(all);
    }
    column->addWidget(table);
    return body;
}
