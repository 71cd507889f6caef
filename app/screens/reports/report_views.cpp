/*
 * Turns one shift's report into widgets: lists of figures, blocks of labelled bars and lines of
 * goods. Each of the three page builders first makes a Stats from its figures and then adds its
 * blocks, reading the report and changing nothing in it. Sorting is done on local copies, and
 * BarList keeps the rows in the order it gets them. The profit figures appear only when the
 * report's canProfit is set. BarList paints its rows itself, and both its painting and its height
 * rest on rowHeight(), so the two must change together.
 */
#include "screens/reports/report_views.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

constexpr int kBarHeight = 6;
constexpr int kBarRadius = 4;
constexpr int kBarGap = Tl::Gap::tight;  // a line and its bar
constexpr int kRowGap = Tl::Gap::head;   // under each row
constexpr int kShortTop = 6;
constexpr int kFullTop = 50;

const TextStyle &labelStyle() { return Tl::Text::label; }
// The bold style of the amounts also sets the line height of a row, in rowHeight() and in
// paintEvent() alike.
TextStyle shownStyle() { return Tl::Text::label.withWeight(QFont::Bold); }

QWidget *emptyCard(const QString &text)
{
    auto *card = new TlCard(new EmptyNote(text));
    card->setPadding(Tl::cardPadding);
    return card;
}

QLabel *grey(const QString &text) { return hintLabel(text); }

QString joinParts(const QStringList &parts) { return parts.join(QStringLiteral(" · ")); }

} // namespace

// ---------------------------------------------------------------------------

BarList::BarList(const QList<Row> &rows, const QString &emptyText, QWidget *parent)
    : QWidget(parent), _rows(rows), _empty(emptyText)
{
    setObjectName(QStringLiteral("barList"));
    // The maximum starts from 0, so an empty list or one with no positive value leaves it at 0,
    // which fill() takes as "no bars" instead of dividing by it.
    for (const Row &r : _rows)
        _max = std::max(_max, r.value);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The share of the largest value: with rows of 300 and 150 the first bar fills 1.0 and the second
// 0.5. A row out of range gives 0, and the clamp turns a negative value into an empty bar.
double BarList::fill(int row) const
{
    if (row < 0 || row >= _rows.size() || _max <= 0)
        return 0;
    return std::clamp(double(_rows.at(row).value) / double(_max), 0.0, 1.0);
}

// The distance from the top of one row to the top of the next: a text line, the small gap, the bar
// and the space below. paintEvent() multiplies by it to place a row and divides by it to find one.
int BarList::rowHeight() const
{
    const QFontMetrics fm(shownStyle().font());
    return fm.height() + kBarGap + kBarHeight + kRowGap;
}

// The width plays no part, since a long label is elided and never wrapped. The last row has no
// neighbour below, so its gap is taken off: three rows need three steps less one kRowGap. An empty
// list needs just the line of its note.
int BarList::heightForWidth(int) const
{
    if (_rows.isEmpty())
        return QFontMetrics(Tl::Text::note.font()).height();
    return int(_rows.size()) * rowHeight() - kRowGap;
}

// 240 and 80 are only the preferred and the least width; the height is the same for both.
QSize BarList::sizeHint() const { return {240, heightForWidth(240)}; }
QSize BarList::minimumSizeHint() const { return {80, heightForWidth(80)}; }

void BarList::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (_rows.isEmpty()) {
        p.setFont(Tl::Text::note.font());
        p.setPen(Tl::muted);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, _empty);
        return;
    }
    const QFont labelFont = labelStyle().font();
    const QFont shownFont = shownStyle().font();
    const QFontMetrics lm(labelFont), sm(shownFont);
    // Both texts of a row are centred in a line of the bold font's height, which keeps label and
    // amount level though their fonts differ.
    const int line = sm.height();
    const int step = rowHeight();
    const int w = width();
    // Only the rows the repaint touches.
    const int first = std::max(0, event->rect().top() / step);
    // With a step of 40, a repaint from y 45 to 90 covers rows 1 and 2. The upper bound stops at
    // the last row; a repaint wholly below it gives first > last, and the loop does not run.
    const int last = std::min(int(_rows.size()) - 1, event->rect().bottom() / step);
    for (int i = first; i <= last; ++i) {
        const Row &r = _rows.at(i);
        const int y = i * step;
        // The amount takes the width it needs and the label is elided into what is left, less a
        // gap. When the amount alone fills the row, the room for the label is 0, not negative.
        const int shownWidth = sm.horizontalAdvance(r.shown);
        p.setFont(shownFont);
        p.setPen(Tl::text);
        p.drawText(QRect(w - shownWidth, y, shownWidth, line), Qt::AlignRight | Qt::AlignVCenter, r.shown);
        const int labelRoom = std::max(0, w - shownWidth - Tl::Gap::line);
        p.setFont(labelFont);
        p.drawText(QRect(0, y, labelRoom, line), Qt::AlignLeft | Qt::AlignVCenter,
                   lm.elidedText(r.label, Qt::ElideRight, labelRoom));
        //  label ............ shown
        //  [████████░░░░░░░░░░░░░░]  6 high, filled to value ÷ max
        const QRectF track(0, y + line + kBarGap, w, kBarHeight);
        // Smoothing is on for the rounded bars only and is switched off at the end of the row, so
        // every row starts with the same painter state.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::field);
        p.drawRoundedRect(track, kBarRadius, kBarRadius);
        const double f = fill(i);
        // A row without a positive share shows the bare track.
        if (f > 0) {
            p.setBrush(Tl::bronze);
            p.drawRoundedRect(QRectF(track.x(), track.y(), track.width() * f, kBarHeight), kBarRadius, kBarRadius);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
}

// ---------------------------------------------------------------------------

QList<Stat> overviewStats(const ShiftReport &r)
{
    // What was taken out of the cash, as the note under the cash figure. Only positive amounts are
    // named, with the minus written in the text; if none is left, the note says that all the cash
    // is the shift's.
    QStringList out;
    if (r.expensesTotal > 0)
        out << QStringLiteral("расходы −") + money(r.expensesTotal);
    if (r.wagesCash > 0)
        out << QStringLiteral("зарплата −") + money(r.wagesCash);
    if (r.ownerCash > 0)
        out << QStringLiteral("взял директор −") + money(r.ownerCash);
    // These five figures are shown to everybody. The ones on profit are appended after them, so
    // the order here is the order on the page.
    QList<Stat> stats{
        {QStringLiteral("Общая выручка"), money(r.income), QStringLiteral("нал + Kaspi + POS + Freedom"), {},
         QStringLiteral("bar_chart")},
        {QStringLiteral("Наличные"), money(r.cashNet), out.isEmpty() ? QStringLiteral("все наличные смены") : joinParts(out),
         {}, QStringLiteral("payments")},
        {QStringLiteral("Kaspi"), money(r.bank),
         QStringLiteral("приложение ") + money(r.kaspiApp) + QStringLiteral(" · с ПК ") + money(r.kaspiPc), {},
         QStringLiteral("account_balance")},
        {QStringLiteral("POS-терминал"), money(r.pos), QStringLiteral("безнал на кассе"), {},
         QStringLiteral("account_balance")},
        {QStringLiteral("Freedom"), money(r.freedom), QStringLiteral("Freedom Bank"), {}, QStringLiteral("account_balance")},
    };
    // Without the right to see profit the list ends here, before the split is even computed.
    if (!r.canProfit)
        return stats;
    const Reports::Split s = Reports::split(r);
    QString fridgeNote = QStringLiteral("продано ") + money(s.fridgeRev);
    // The goods sold without a purchase price are counted in the note, to tell the reader that the
    // profit does not rest on full costs.
    if (s.noCostCount > 0)
        fridgeNote += QStringLiteral(" · без закупочной цены: ") + QString::number(s.noCostCount);
    stats << Stat{QStringLiteral("Прибыль бара · холодильник"), money(s.fridgeProfit()), fridgeNote, {},
                  QStringLiteral("north")};
    // With known costs the figure is a profit over the costed part of the sales only, and the rest
    // is named in the note. Sales of 10 000, of which 8 000 have a cost of 3 000 in all, show 5
    // 000 and "без себестоимости 2 000". Otherwise the figure is plain revenue, and the note has
    // to say so.
    if (s.loungeKnown) {
        QString note = QStringLiteral("прибыль ≈ · продано ") + money(s.loungeRev);
        if (s.loungeRev - s.loungeKnownRev > 0)
            note += QStringLiteral(" · без себестоимости ") + money(s.loungeRev - s.loungeKnownRev);
        stats << Stat{QStringLiteral("Лаунж"), money(s.loungeKnownRev - s.loungeCost), note, {}, QStringLiteral("local_cafe")};
    } else {
        stats << Stat{QStringLiteral("Лаунж"), money(s.loungeRev), QStringLiteral("продано · себестоимость не считается"),
                      {}, QStringLiteral("local_cafe")};
    }
    return stats;
}

// The widgets are made without a parent, so whoever takes the list must place or delete them. The
// flag changes only how many products are listed.
QList<QWidget *> reportOverview(const ShiftReport &r, bool full)
{
    auto *stats = new Stats(overviewStats(r));
    stats->setObjectName(QStringLiteral("overviewStats"));

    auto *expenses = new Block(QStringLiteral("Расходы смены"));
    expenses->setObjectName(QStringLiteral("shiftExpenses"));
    expenses->setTrailing(textLabel(money(r.expensesTotal), Tl::Text::bodyStrong.withWeight(QFont::ExtraBold)));
    QList<BarList::Row> rows;
    // The bar and the percentage have different bases: the bar is scaled to the largest expense,
    // the percentage is of the total. Expenses of 6 000 and 2 000 give bars of 1 and a third, with
    // 75% and 25% beside them.
    for (const ReportExpense &e : r.expenses)
        rows << BarList::Row{e.label, e.amount,
                             money(e.amount) + QStringLiteral(" · ") + Reports::pct(e.amount, r.expensesTotal) + QLatin1Char('%')};
    expenses->addWidget(new BarList(rows, QStringLiteral("Расходов пока нет")));
    // Withdrawals and collections stay out of the bars and have a line of their own. It appears
    // when their sum is positive and then names both, even if one is 0.
    if (r.withdrawals + r.collections > 0) {
        auto *apart = grey(QStringLiteral("Отдельно: изъятия ") + money(r.withdrawals) + QStringLiteral(", инкассация ")
                           + money(r.collections));
        apart->setObjectName(QStringLiteral("expensesApart"));
        expenses->addWidget(apart);
    }

    // The report is const, so a copy is sorted. The stable sort keeps products of equal quantity
    // in the report's order, and mid() simply returns them all when there are fewer than the
    // limit.
    QList<ReportProduct> byQty = r.products;
    std::stable_sort(byQty.begin(), byQty.end(), [](const ReportProduct &a, const ReportProduct &b) { return a.qty > b.qty; });
    byQty = byQty.mid(0, full ? kFullTop : kShortTop);
    QList<BarList::Row> top;
    for (const ReportProduct &p : byQty)
        top << BarList::Row{p.name, p.qty, QString::number(p.qty) + QStringLiteral(" шт · ") + money(p.revenue)};
    auto *products = new Block(QStringLiteral("Топ товаров бара"), QStringLiteral("по количеству"));
    products->setObjectName(QStringLiteral("topProducts"));
    products->addWidget(new BarList(top, QStringLiteral("Продаж пока нет")));

    return {stats, new Wrap2(expenses, products)};
}

QList<Stat> barStats(const ShiftReport &r)
{
    // Units are summed over all the products, not only over those with a known cost.
    qint64 qty = 0;
    for (const ReportProduct &p : r.products)
        qty += p.qty;
    QList<Stat> stats{{QStringLiteral("Чеков"), QString::number(r.barCount), {}, {Tl::text}, {}},
                      {QStringLiteral("Средний чек"), money(Reports::roundDiv(r.barTotal, r.barCount)), {}, {}, {}},
                      {QStringLiteral("Товаров продано"), QString::number(qty) + QStringLiteral(" шт"), {}, {Tl::text}, {}}};
    if (!r.canProfit)
        return stats;
    const Reports::Split s = Reports::split(r);
    // The margin is taken from the revenue of goods whose cost is known, while the note's
    // "продано" names the whole fridge revenue. The percentage therefore cannot be worked out
    // again from the two amounts shown.
    stats << Stat{QStringLiteral("Прибыль · холодильник"), money(s.fridgeProfit()),
                  QStringLiteral("маржа ") + Reports::pct(s.fridgeProfit(), s.fridgeCostedRev())
                      + QStringLiteral("% · продано ") + money(s.fridgeRev),
                  {}, {}};
    // The same choice as in overviewStats(): profit over the costed sales if the lounge's costs
    // are known, revenue if not. Change both together, or the two tabs will disagree.
    stats << Stat{QStringLiteral("Лаунж"), money(s.loungeKnown ? s.loungeKnownRev - s.loungeCost : s.loungeRev),
                  s.loungeKnown ? QStringLiteral("прибыль ≈ · продано ") + money(s.loungeRev)
                                : QStringLiteral("продано · себестоимость не считается"),
                  {}, {}};
    return stats;
}

ProductLine productLine(const ReportProduct &p, const ShiftReport &r)
{
    ProductLine line;
    line.label = p.name + (p.noCost ? QStringLiteral(" · нет закупочной цены") : QString());
    line.value = money(p.revenue);
    line.note = QString::number(p.qty) + QStringLiteral(" шт");
    // The profit text depends on the lounge percentage and on the right to see profit. When it
    // comes back empty, the note keeps the quantity alone, without a trailing dot.
    const QString profit = Reports::profitPart(p, r.loungePct, r.canProfit);
    if (!profit.isEmpty())
        line.note += QStringLiteral(" · ") + profit;
    return line;
}

QList<QWidget *> reportBar(const ShiftReport &r)
{
    auto *stats = new Stats(barStats(r));
    stats->setObjectName(QStringLiteral("barStats"));
    QList<QWidget *> out{stats};
    // With no sales the page ends after the figures and the empty card; the groups and the total
    // are left out.
    if (r.products.isEmpty()) {
        out << emptyCard(QStringLiteral("Продаж пока нет"));
        return out;
    }
    // Ordered by revenue here, unlike the overview, which ranks by quantity. One sort serves all
    // the groups, as each picks its own products from this list in order.
    QList<ReportProduct> byRevenue = r.products;
    std::stable_sort(byRevenue.begin(), byRevenue.end(),
                     [](const ReportProduct &a, const ReportProduct &b) { return a.revenue > b.revenue; });
    // The order of the blocks on the page. A product whose type is not listed gets no line, so a
    // new kind has to be added here.
    const QList<QPair<QString, QString>> groups{{ProductType::fridge, QStringLiteral("Холодильник — готовые товары")},
                                                {ProductType::lounge, QStringLiteral("Лаунж — напитки")},
                                                {ProductType::addon, QStringLiteral("Лаунж — добавки")}};
    for (const auto &[type, title] : groups) {
        Block *group = nullptr;
        for (const ReportProduct &p : byRevenue) {
            if (p.type != type)
                continue;
            // The block is made at its first product, so a kind without sales leaves no empty
            // heading.
            if (!group) {
                group = new Block(title);
                group->setObjectName(QStringLiteral("barGroup_") + type);
            }
            const ProductLine line = productLine(p, r);
            group->addWidget(new KV(line.label, line.value, line.note, Tl::text));
        }
        if (group)
            out << group;
    }
    const auto [qty, revenue, cost, noCost] = Reports::productTotals(r.products);
    QString note = QString::number(qty) + QStringLiteral(" шт");
    // Revenue without a known cost is left out of the profit: 10 000 sold, of which 1 000 without
    // a cost, and costs of 6 000 make 3 000.
    if (r.canProfit)
        note += QStringLiteral(" · себест. ") + money(cost) + QStringLiteral(" · прибыль ")
                + money(revenue - noCost - cost);
    auto *total = new TlCard(new KV(QStringLiteral("Итого"), money(revenue), note, Tl::text));
    total->setObjectName(QStringLiteral("barTotal"));
    total->setPadding(QMargins(Tl::cardPadding, Tl::Gap::line, Tl::cardPadding, Tl::Gap::line));
    out << total;
    return out;
}

QList<QWidget *> reportPc(const ShiftReport &r)
{
    auto *stats = new Stats({{QStringLiteral("Пополнений"), QString::number(r.topupCount), QStringLiteral("на кассе Tillora"),
                              {Tl::text}, {}},
                             {QStringLiteral("Сумма"), money(r.topupTotal), {}, {}, {}},
                             {QStringLiteral("Средний чек"), money(Reports::roundDiv(r.topupTotal, r.topupCount)), {}, {}, {}},
                             {QStringLiteral("Время в Langame"), money(r.pcTotal), QStringLiteral("всё время за смену"), {}, {}}});
    stats->setObjectName(QStringLiteral("pcStats"));
    QList<BarList::Row> rows;
    // The rows are taken in the report's order and neither sorted nor cut here, so the heading's
    // "топ-10 по сумме" relies on topupsByPc being ranked and limited beforehand.
    for (const auto &[pc, amount] : r.topupsByPc)
        rows << BarList::Row{QStringLiteral("ПК ") + pc, amount, money(amount)};
    auto *block = new Block(QStringLiteral("Пополнения по ПК"), QStringLiteral("топ-10 по сумме"));
    block->setObjectName(QStringLiteral("pcTopups"));
    block->addWidget(new BarList(rows, QStringLiteral("Пополнений пока нет")));
    return {stats, block};
}
