/*
 * Builds the month's finance tab and the bank's income table, along with the small text, tile,
 * line and chart widgets they are made of. Each tab hands a provider and its build() to
 * financeLoading() and shows the AsyncView it gets back. A tab with period chips makes a new view
 * at every choice of period, while the month tab makes one in its constructor. The charts and
 * lines hold ready values given at construction. Sums and comparisons come from the report or from
 * Reports, and build() arranges them and adds simple differences.
 */
#include "screens/reports/reports_finance.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/reports/report_views.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

constexpr int kTilesPerRow = 5;
constexpr int kTileWidth = 170;
// Also the y of the base line: bars grow upwards from it and the day numbers start kLabelGap below
// it. A bar taller than this would leave the widget at the top.
constexpr int kBarTop = 121;   // the best day's bar
constexpr int kBarGap = 3;     // between bars
constexpr int kLabelGap = Tl::Gap::tight;
constexpr int kPnlIndent = Tl::Gap::card;
constexpr int kPnlPad = Tl::Gap::note;

const TextStyle &mutStyle() { return Tl::Text::caption; }


} // namespace

// The object name is shared by all such labels, so it marks the kind of text and not one
// particular label.
QLabel *mutedText(const QString &text, bool wrap)
{
    auto *l = textLabel(text, mutStyle().withColor(Tl::muted), {.wrap = wrap});
    l->setObjectName(QStringLiteral("mut"));
    return l;
}

// Reports::delta() decides both the wording and the colour of the comparison; this only puts them
// into a label.
QLabel *deltaText(qint64 current, qint64 previous, const QString &label)
{
    const Reports::Tone t = Reports::delta(current, previous, label);
    auto *l = textLabel(t.text, mutStyle().withColor(t.color), {.wrap = true});
    l->setObjectName(QStringLiteral("delta"));
    return l;
}

// ---------------------------------------------------------------------------

FitText::FitText(const QString &text, const TextStyle &style, QWidget *parent)
    : QWidget(parent), _text(text), _style(style)
{
    setObjectName(QStringLiteral("tileValue"));
    // The width of the text is kept out of the layout, so a long sum cannot push its tile wider.
    // The height is fixed from the full-size font, and figures keep their line even when one of
    // them is painted smaller.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(_style.font()).height());
}

QSize FitText::sizeHint() const { return {QFontMetrics(_style.font()).horizontalAdvance(_text), height()}; }
QSize FitText::minimumSizeHint() const { return {0, height()}; }

void FitText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont f = _style.font();
    // Text that is too wide is shrunk in proportion: 200 pixels of text in a width of 150 turn a
    // 20 pixel font into 15. It never goes below 8, where the text may be cut. The style's font
    // must be sized in pixels, as pixelSize() is -1 for one sized in points and the result would
    // then be 8.
    const int full = QFontMetrics(f).horizontalAdvance(_text);
    if (full > width() && full > 0)
        f.setPixelSize(std::max(8, int(f.pixelSize() * double(width()) / full)));
    p.setFont(f);
    p.setPen(_style.colorOr(Tl::text));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, _text);
}

ReportTile::ReportTile(const QString &label, const QString &value, QWidget *note, QWidget *parent) : TlCard(nullptr, parent)
{
    setObjectName(QStringLiteral("reportTile"));
    setPadding(Tl::cardPadding);
    // The layout's own spacing is 0 because the gaps under the label and under the value differ
    // and are added by hand.
    body()->setSpacing(0);
    body()->addWidget(hintLabel(label));
    body()->addSpacing(Tl::Gap::head);
    body()->addWidget(new FitText(value, Tl::Text::miniFigure));
    body()->addSpacing(Tl::Gap::note);
    // The note is optional; a null one leaves only the gap.
    if (note)
        body()->addWidget(note);
    // Takes up the spare height when the tile is made taller than its content, so the texts stay
    // at the top.
    body()->addStretch(1);
}

// Finds the value by the object name that FitText gives itself. The result is not checked for
// null, so the two names must stay the same.
QString ReportTile::value() const { return findChild<FitText *>(QStringLiteral("tileValue"))->text(); }

// The kind sets the looks: Sub is indented with a muted label, Total is bold on both sides, Plain
// is neither. A given colour applies to the value only.
PnlLine::PnlLine(const QString &label, const QString &value, Kind kind, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
{
    const bool sub = kind == Kind::Sub, total = kind == Kind::Total;
    setObjectName(QStringLiteral("pnl"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sub ? kPnlIndent : 0, kPnlPad, 0, kPnlPad);
    row->setSpacing(Tl::Gap::line);
    const QFont::Weight weight = total ? QFont::Bold : QFont::Normal;
    _label = textLabel(label, Tl::Text::label.withWeight(weight).withColor(sub ? Tl::muted : Tl::text), {.wrap = true});
    _value = textLabel(value, Tl::Text::label.withWeight(weight).withColor(color.value_or(Tl::text)),
                       {.align = Qt::AlignRight | Qt::AlignVCenter});
    // The label takes the free width and wraps in it, while the value keeps its natural width at
    // the right edge.
    row->addWidget(_label, 1);
    row->addWidget(_value, 0);
}

QString PnlLine::label() const { return _label->text(); }
QString PnlLine::value() const { return _value->text(); }
// Reads the colour back from the label's palette, so it holds only while the text is coloured
// through the palette and not by a style sheet.
QColor PnlLine::valueColor() const { return _value->palette().color(QPalette::WindowText); }

// ---------------------------------------------------------------------------

DayChart::DayChart(const QList<MonthDay> &days, QWidget *parent)
    : QWidget(parent), _days(days), _max(Reports::dayMax(days))
{
    // The days and their maximum are taken once, at construction; another month needs a new chart.
    setObjectName(QStringLiteral("dayChart"));
    setFixedHeight(chartHeight);
    setMouseTracking(true);
}

QRect DayChart::barRect(int i) const
{
    //  ▮ ▮ ▮ ▮   bars of equal width on one base line, kBarTop at most
    //  1     6   the day under its bar, 4 below the base
    const int n = int(_days.size());
    if (i < 0 || i >= n)
        return {};
    // Each edge is rounded from the exact slot, so the rounding never adds up along the chart.
    // With 8 days in 100 pixels a slot is 12.5: the bars start at 0, 12 and 25 and are 9 and 10
    // wide after the gap of 3.
    const double slot = double(width()) / n;
    const int x = int(i * slot);
    // In slots of 6 pixels or less the gap is dropped, as it would eat half of the bar or more. A
    // bar is at least one pixel wide.
    const int w = std::max(1, int((i + 1) * slot) - x - (slot > kBarGap * 2 ? kBarGap : 0));
    const int h = Reports::dayBarHeight(_days.at(i).revenue, _max);
    return QRect(x, kBarTop - h, w, h);
}

QString DayChart::label(int i) const
{
    if (i < 0 || i >= _days.size())
        return {};
    const qint64 day = _days.at(i).day;
    // Whether a day is numbered depends on the day and on how many days there are; an empty string
    // means no number.
    return Reports::dayLabelled(day, int(_days.size())) ? QString::number(day) : QString();
}

QString DayChart::tip(int i) const
{
    if (i < 0 || i >= _days.size())
        return {};
    const MonthDay &d = _days.at(i);
    QString out = QString::number(d.day) + QStringLiteral(" · ") + money(d.revenue);
    // The bar's share is named only when there is one.
    if (d.bar > 0)
        out += QStringLiteral(" · бар ") + money(d.bar);
    return out;
}

// The whole slot counts as the day, with its gap and the space above the bar, so low days are as
// easy to hit as high ones. With 8 days in 100 pixels x = 30 gives 2.4, which is day index 2; x =
// 100 gives 8 and so -1.
int DayChart::barAt(const QPoint &pos) const
{
    if (_days.isEmpty() || width() <= 0)
        return -1;
    const int i = int(double(pos.x()) * _days.size() / width());
    return i >= 0 && i < _days.size() ? i : -1;
}

void DayChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    const QFont font = Tl::Text::chartLabel.font();
    const int labelHeight = QFontMetrics(font).height();
    for (int i = 0; i < _days.size(); ++i) {
        // The day marked open has its own colour, which sets the unfinished sum apart from the
        // complete ones.
        p.fillRect(barRect(i), _days.at(i).open ? Tl::gradientEnd : Tl::bronze);
    }
    p.setFont(font);
    p.setPen(Tl::muted);
    for (int i = 0; i < _days.size(); ++i) {
        const QString text = label(i);
        if (text.isEmpty())
            continue;
        const QRect bar = barRect(i);
        // The box is 40 wide whatever the width of the bar, so a two-digit number is not cut over
        // a narrow bar and stays centred on it.
        const QRect box(bar.center().x() - 20, kBarTop + kLabelGap, 40, labelHeight);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

// The tip depends on the day under the cursor, so a fixed toolTip() would not do and the event is
// answered here. The rectangle of the bar, in this widget's coordinates, lets Qt hide the tip once
// the cursor leaves it. Where there is no day, a tip still on show is removed. Returning true
// keeps QWidget from handling the event as well.
bool DayChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = barAt(help->pos());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), tip(i), this, barRect(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------

MonthTab::MonthTab(const QString &month, QWidget *parent) : QWidget(parent), _month(month)
{
    setObjectName(QStringLiteral("monthTab"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The builder captures this tab. That holds because the view becomes the tab's child through
    // the layout and goes away with it.
    _view = financeLoading<MonthReport>(&monthReportProvider(month),
                                        [this](const MonthReport &r) { return build(r); });
    _view->setErrorKey(QStringLiteral("monthError"));
    v->addWidget(_view);
}

QWidget *MonthTab::build(const MonthReport &r)
{
    const MonthFigures &m = r.month;
    const QString compare = Reports::comparisonLabel(r);
    const qint64 unpaid = r.unpaidSum();
    // Whether something is unpaid is decided by the list and not by its sum, and the tile, the
    // forecast and the amber note all follow this one answer.
    const bool hasUnpaid = !r.unpaid.isEmpty();

    auto *tiles = new CardGrid(kTilesPerRow, kTileWidth);
    tiles->setObjectName(QStringLiteral("monthTiles"));
    tiles->addCard(new ReportTile(QStringLiteral("Выручка"), money(m.revenue), deltaText(m.revenue, r.beforeRevenue, compare)));
    tiles->addCard(new ReportTile(QStringLiteral("Постоянные платежи"), money(m.fixed),
                                  mutedText(hasUnpaid ? QStringLiteral("ещё к оплате ") + money(unpaid)
                                                      : QStringLiteral("все оплачены"))));
    tiles->addCard(new ReportTile(QStringLiteral("Себестоимость и расходы"), money(m.barCost + m.shiftExpenses),
                                  mutedText(QStringLiteral("бар + расходы смен"))));
    // The running month shows a forecast, the profit less what is still to be paid: 500 000 with
    // 120 000 unpaid gives 380 000. A month that is not current is compared with the profit before
    // it instead.
    QWidget *profitNote = nullptr;
    if (r.current)
        profitNote = mutedText(hasUnpaid ? QStringLiteral("прогноз на месяц ") + money(m.profit - unpaid)
                                         : QStringLiteral("все платежи учтены"));
    else
        profitNote = deltaText(m.profit, r.beforeProfit, compare);
    tiles->addCard(new ReportTile(QStringLiteral("Чистая прибыль"), money(m.profit), profitNote));
    tiles->addCard(new ReportTile(QStringLiteral("Средняя выручка смены"), money(Reports::roundDiv(m.revenue, m.shifts)),
                                  mutedText(QStringLiteral("смен: ") + QString::number(m.shifts))));

    auto *days = new InfoCard(QStringLiteral("Выручка по дням"));
    days->setObjectName(QStringLiteral("monthDays"));
    days->setTrailing(mutedText(r.current ? QStringLiteral("сегодня — смена ещё идёт") : QString(), false));
    days->addWidget(new DayChart(r.byDay));

    auto *pnl = new InfoCard(QStringLiteral("Прибыль и убытки"));
    pnl->setObjectName(QStringLiteral("monthPnl"));
    // The PC revenue is what remains of the revenue after the bar, so the two indented lines
    // always add up to the total under them.
    pnl->addWidget(new PnlLine(QStringLiteral("Выручка ПК"), money(m.revenue - m.bar), PnlLine::Kind::Sub));
    pnl->addWidget(new PnlLine(QStringLiteral("Выручка бара"), money(m.bar), PnlLine::Kind::Sub));
    pnl->addWidget(new PnlLine(QStringLiteral("Выручка"), money(m.revenue), PnlLine::Kind::Total));
    // Costs are kept as positive amounts and negated for display, which makes the column read as a
    // subtraction down to the profit.
    pnl->addWidget(new PnlLine(QStringLiteral("Себестоимость бара"), signedMoney(-m.barCost), PnlLine::Kind::Plain));
    pnl->addWidget(new PnlLine(QStringLiteral("Расходы смен (касса)"), signedMoney(-m.shiftExpenses), PnlLine::Kind::Plain));
    pnl->addWidget(new PnlLine(QStringLiteral("Постоянные платежи"), signedMoney(-m.fixed), PnlLine::Kind::Plain));
    // The categories break down the fixed payments of the line above. They are shown without a
    // minus and indented, since they are not subtracted a second time.
    for (const auto &[name, amount] : m.cats)
        pnl->addWidget(new PnlLine(name, money(amount), PnlLine::Kind::Sub));
    pnl->addWidget(hRule());
    // A profit of exactly 0 counts as green; only a loss is red.
    pnl->addWidget(new PnlLine(QStringLiteral("Чистая прибыль · рентабельность ") + Reports::pct(m.profit, m.revenue)
                                   + QLatin1Char('%'),
                               money(m.profit), PnlLine::Kind::Total, m.profit >= 0 ? Tl::green : Tl::red));
    // The net profit above does not yet contain these payments, so the note names them and gives
    // the profit that would be left after them.
    if (hasUnpaid) {
        QStringList titles;
        for (const auto &u : r.unpaid)
            titles << u.first;
        auto *amber = textLabel(QStringLiteral("Ещё не оплачено: ") + money(unpaid) + QStringLiteral(" — ")
                                    + titles.join(QStringLiteral(", "))
                                    + QStringLiteral(". С учётом этих платежей прибыль месяца будет ")
                                    + money(m.profit - unpaid) + QLatin1Char('.'),
                                Tl::Text::note.withColor(Tl::amber), {.wrap = true});
        amber->setObjectName(QStringLiteral("unpaidNote"));
        amber->setContentsMargins(0, Tl::Gap::item, 0, 0);
        pnl->addWidget(amber);
    }

    QList<BarList::Row> catRows;
    // The percentages are shares of all the fixed payments, while the bars are scaled to the
    // largest category.
    for (const auto &[name, amount] : m.cats)
        catRows << BarList::Row{name, amount, money(amount) + QStringLiteral(" · ") + Reports::pct(amount, m.fixed) + QLatin1Char('%')};
    auto *cats = new InfoCard(QStringLiteral("Постоянные платежи по категориям"));
    cats->setObjectName(QStringLiteral("monthCats"));
    cats->addWidget(new BarList(catRows, QStringLiteral("Платежей в этом месяце ещё нет")));

    const QList<QPair<QString, qint64>> channels{{QStringLiteral("Наличные"), m.cash},
                                                 {QStringLiteral("Kaspi"), m.bank},
                                                 {QStringLiteral("POS-терминал"), m.pos},
                                                 {QStringLiteral("Freedom"), m.freedom},
                                                 {QStringLiteral("Langame"), m.langame}};
    QList<BarList::Row> channelRows;
    // Ways of payment with nothing received are skipped. The percentages are of the whole revenue,
    // so leaving a row out does not change the others.
    for (const auto &[label, amount] : channels)
        if (amount > 0)
            channelRows << BarList::Row{label, amount,
                                        money(amount) + QStringLiteral(" · ") + Reports::pct(amount, m.revenue) + QLatin1Char('%')};
    auto *ways = new InfoCard(QStringLiteral("Способы оплаты"));
    ways->setObjectName(QStringLiteral("monthChannels"));
    ways->addWidget(new BarList(channelRows, QStringLiteral("Нет данных")));

    return plainStack({tiles, days, new Wrap2(pnl, plainStack({cats, ways}, Tl::Gap::card))}, Tl::Gap::card);
}

// ---------------------------------------------------------------------------

PageTabs *reportChips(const QList<QPair<QString, QString>> &options, const QString &selected, const QString &prefix)
{
    auto *chips = new PageTabs(PageTabs::Tabs(options.begin(), options.end()), selected, true);
    chips->setObjectName(prefix + QStringLiteral("Chips"));
    // Each chip gets a name from the prefix and its key: "bp" and "7" make "bp_7". A key for which
    // the tabs have no button is passed over.
    for (const auto &o : options)
        if (QAbstractButton *chip = chips->tab(o.first))
            chip->setObjectName(prefix + QLatin1Char('_') + o.first);
    return chips;
}

// A zero becomes a muted dash, so the days with income stand out in the table.
QLabel *bankCell(qint64 amount, bool bold)
{
    const TextStyle style = Tl::Text::label.withWeight(bold ? QFont::Bold : QFont::Normal);
    return textLabel(amount == 0 ? QStringLiteral("—") : money(amount), amount == 0 ? style.withColor(Tl::muted) : style,
                     {.align = Qt::AlignRight | Qt::AlignVCenter});
}

// The period's content is not made here, because a virtual periodView() called from the base
// constructor would not reach the subclass. The subclass has to call setPeriod() at the end of its
// own constructor, or the space under the chips stays empty.
PeriodChipsTab::PeriodChipsTab(const QString &key, const QList<QPair<QString, QString>> &periods,
                               const QString &period, const QString &prefix, QWidget *parent)
    : QWidget(parent), _period(period)
{
    setObjectName(key);
    auto *v = plainColumn(this, Tl::Gap::line);
    _chips = reportChips(periods, _period, prefix);
    connect(_chips, &PageTabs::changed, this, &PeriodChipsTab::setPeriod);
    v->addWidget(_chips);
    // The content has a holder of its own, so a change of period can clear it without touching the
    // chips.
    _holder = new QWidget;
    plainColumn(_holder);
    v->addWidget(_holder);
}

void PeriodChipsTab::setPeriod(const QString &key)
{
    // The key is stored first because periodView() reads it through period(). The old view is
    // cleared before the new one is added, so the holder has one at a time. Choosing the same
    // period again also builds a new view.
    _period = key;
    _chips->setSelected(key);
    clearLayout(_holder->layout());
    _holder->layout()->addWidget(periodView());
}

BankTab::BankTab(QWidget *parent)
    : PeriodChipsTab(QStringLiteral("bankTab"), Reports::bankPeriods(), QStringLiteral("7"), QStringLiteral("bp"),
                     parent)
{
    // By now the object is a BankTab, so the call reaches its periodView() and shows the starting
    // period.
    setPeriod(period());
}

AsyncView *BankTab::periodView()
{
    // The range is counted from the clock at the moment of the choice, not from when the tab was
    // opened.
    const auto [from, to] = Reports::bankRange(period(), clockNow());
    auto *view = financeLoading<BankReport>(&bankReportProvider(from, to), [this](const BankReport &r) { return build(r); });
    view->setErrorKey(QStringLiteral("bankError"));
    return view;
}

QWidget *BankTab::build(const BankReport &r)
{
    auto *card = new InfoCard(QStringLiteral("Приход по календарным дням"));
    card->setObjectName(QStringLiteral("bankCard"));
    card->setTrailing(mutedText(QStringLiteral("сутки 00:00–23:59 — как в выписке банка"), false));
    card->addWidget(mutedText(QStringLiteral("Смены у нас 08–20 и 20–08, поэтому в одних сутках — конец ночной смены, "
                                             "дневная смена и начало следующей ночной. Отчёты по сменам — во вкладке "
                                             "«История смен».")));
    auto *table = new QWidget;
    table->setObjectName(QStringLiteral("bankGrid"));
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, Tl::Gap::head, 0, 0);
    grid->setHorizontalSpacing(Tl::Gap::wide);
    grid->setVerticalSpacing(Tl::Gap::item);
    const QStringList heads{QStringLiteral("Дата"), QStringLiteral("Kaspi QR · приложение"), QStringLiteral("Kaspi QR · с ПК"),
                            QStringLiteral("POS-терминал"), QStringLiteral("Freedom"), QStringLiteral("Безнал всего"),
                            QStringLiteral("Наличные")};
    // The headings fill row 0 and are aligned like the cells below: the date to the left, the
    // amounts to the right.
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(textLabel(heads.at(c), Tl::Text::mutedNote,
                                  {.align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter}),
                        0, c);
    // The amounts must stand in the order of the headings, one column further right because the
    // date comes first. Index 4 is the non-cash total and is bold in every row; the other cells
    // are bold only in the closing row.
    auto addRow = [grid](int row, QLabel *first, const BankDay &d, bool bold) {
        grid->addWidget(first, row, 0);
        const QList<qint64> amounts{d.app, d.pc, d.pos, d.freedom, d.noncash, d.cash};
        for (int c = 0; c < amounts.size(); ++c)
            grid->addWidget(bankCell(amounts.at(c), bold || c == 4), row, c + 1);
    };
    int row = 1;
    for (const BankDay &d : r.days) {
        // The ISO text is parsed only to find the weekday; the date itself is written from the
        // text.
        const QDate day = QDate::fromString(d.date, Qt::ISODate);
        addRow(row++, textLabel(Reports::date(d.date) + QLatin1Char(' ') + Reports::weekday(day), Tl::Text::label), d, false);
    }
    // The row counter has moved past the last day, so the total closes the table. With no days it
    // stands right under the headings.
    addRow(row, textLabel(QStringLiteral("Итого"), Tl::Text::label.withWeight(QFont::Bold)), r.total, true);
    // Spare width goes to the date column, which keeps the amounts together at the right.
    grid->setColumnStretch(0, 1);

    // Seven columns do not fit a phone: the table scrolls sideways.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bankTable"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    // A resizable scroll area fits its widget to the viewport, and this minimum keeps the columns
    // from being squeezed, so that the sideways bar appears. It has to be measured after all the
    // rows are in.
    table->setMinimumWidth(table->sizeHint().width());
    scroll->setWidget(table);
    // The card's surface shows through (a scroll area fills its widget).
    table->setAutoFillBackground(false);
    // The vertical bar is switched off, so the area must be as tall as the whole table. The extra
    // gap leaves room for the horizontal bar, which would otherwise cover the total row.
    scroll->setMinimumHeight(table->sizeHint().height() + Tl::Gap::block);
    card->addWidget(scroll);
    return card;
}
