/*
 * Draws the recap card from a Recap value: a half for yesterday when that day is present, a bar
 * chart of the last shifts and a legend. RecapCard copies the Recap and builds its children once,
 * in its constructor, and RevenueChart likewise fixes its shifts, scale and highlighted bar at
 * construction, so new data needs a new card. Inside the chart, painting goes through barRect and
 * barHeight, and hovering goes through event and tipFor. The static helpers hold the arithmetic
 * and the wording and need no widget.
 */
#include "screens/home/recap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

#include "core/data/shift_state.h"
#include "core/formats.h"
#include "widgets/money_text.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

constexpr int kLabelRow = 16; // the label over a bar and the day under it
// The style is copied on the first call, not while static objects are being set up, so the theme's
// styles are not read too early.
const TextStyle &grey() { static const TextStyle s = Tl::Text::mutedLabel; return s; }

// A title at the left and a note at the right, wrapping when short.
QWidget *headLine(QLabel *left, QLabel *right)
{
    auto *w = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::head, Tl::Gap::hair, WrapLayout::Align::SpaceBetween, w);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(left);
    if (right)
        wrap->addWidget(right);
    return w;
}

// A small figure under its label; a figure of exactly 0 is grey.
QWidget *kpi(const QString &label, qint64 amount, const QColor &color, const QString &key)
{
    auto *w = new QWidget;
    w->setObjectName(key);
    auto *col = plainColumn(w, Tl::Gap::hair);
    col->addWidget(textLabel(label, Tl::Text::mutedNote));
    auto *figure = new MoneyText(amount, Tl::Text::kpiFigure.withColor(amount == 0 ? Tl::muted : color));
    figure->setObjectName(key + QStringLiteral("Figure"));
    col->addWidget(figure);
    return w;
}

// A coloured square and its label.
class LegendMark : public QWidget {
public:
    LegendMark(const QColor &color, const QString &label) : _color(color), _label(label)
    {
        _font = Tl::Text::note.font();
        // The font must be set before this call, because sizeHint measures the label with it.
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        // Width is the 10 px square, the gap, the text and 2 px to spare. paintEvent starts the
        // text at the same 10 + gap, so the two must change together.
        return {10 + Tl::Gap::item + QFontMetrics(_font).horizontalAdvance(_label) + 2, QFontMetrics(_font).height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawRoundedRect(QRectF(0, (height() - 10) / 2.0, 10, 10), 2, 2);
        p.setFont(_font);
        p.setPen(Tl::soft);
        p.drawText(rect().adjusted(10 + Tl::Gap::item, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, _label);
    }

private:
    QColor _color;
    QString _label;
    QFont _font;
};

} // namespace

// ---- chart ----

RevenueChart::RevenueChart(const QList<RecapShift> &shifts, QWidget *parent)
    : QWidget(parent), _shifts(shifts), _scale(scaleOf(shifts))
{
    setObjectName(QStringLiteral("recapChart"));
    setMinimumHeight(Tl::homeChartHeight);
    setMaximumHeight(Tl::homeChartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only the first shift that reaches the scale is marked: totals 50, 90, 90 give index 1. When
    // no total reaches 1 the scale is still 1, nothing equals it, and _top stays -1, so no bar is
    // highlighted.
    for (int i = 0; i < _shifts.size(); ++i)
        if (_shifts[i].total == _scale && _top < 0)
            _top = i;
    setMouseTracking(true);
}

// Starting from 1 keeps the scale above zero for an empty list or for shifts that took nothing, so
// it can be divided by.
qint64 RevenueChart::scaleOf(const QList<RecapShift> &shifts)
{
    qint64 top = 1;
    for (const RecapShift &s : shifts)
        top = qMax(top, s.total);
    return top;
}

// With totals of 30 000 and 120 000 the scale is 120 000, and the first bar gets a quarter of
// homeBarMax: 27.5 of 110. A total of 0 or below still gets homeBarMin, so its bar can be seen.
// The scale is held to 1 again here because callers may pass any number.
qreal RevenueChart::barHeight(qint64 total, qint64 scale)
{
    return qBound<qreal>(Tl::homeBarMin, double(total) / double(qMax<qint64>(1, scale)) * Tl::homeBarMax,
                         Tl::homeBarMax);
}

// Reads the date as text whose first ten characters are the calendar day and whose characters 8
// and 9 are the day of month. Two shifts on the 14th and one on the 15th give "14", "", "15". The
// list is always as long as shifts, which lets paintEvent index it by bar.
QStringList RevenueChart::dayLabels(const QList<RecapShift> &shifts)
{
    QStringList out;
    for (int i = 0; i < shifts.size(); ++i)
        out << (i > 0 && shifts[i].date.left(10) == shifts[i - 1].date.left(10) ? QString() : shifts[i].date.mid(8, 2));
    return out;
}

QString RevenueChart::tipFor(const RecapShift &shift)
{
    return shiftBadge(shift.kind) + QStringLiteral(" · ") + dayMonth(shift.date) + QLatin1Char('\n') + money(shift.total);
}

QSize RevenueChart::sizeHint() const { return {320, Tl::homeChartHeight}; }

// Each shift gets an equal slot and its bar is centred there, taking 62% of the slot but at most
// 36 px. At a width of 320 with 8 shifts the slot is 40, the bar 24.8, and bar 1 starts at 40 +
// 7.6 = 47.6. With 4 shifts the slot is 80 and the bar stops at 36.
QRectF RevenueChart::barRect(int index) const
{
    const int n = qMax(1, int(_shifts.size()));
    const qreal slot = qreal(width()) / n;
    const qreal w = qMin<qreal>(36, slot * 0.62);
    const qreal h = barHeight(_shifts.value(index).total, _scale);
    // Bars stand above the row kept for the day labels, with a small gap between.
    const qreal bottom = height() - kLabelRow - Tl::Gap::tight;
    return {slot * index + (slot - w) / 2, bottom - h, w, h};
}

void RevenueChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList days = dayLabels(_shifts);
    const QFont labelFont = Tl::Text::chartLabel.font();
    const qreal slot = qreal(width()) / qMax(1, int(_shifts.size()));
    p.setFont(labelFont);
    for (int i = 0; i < _shifts.size(); ++i) {
        const RecapShift &s = _shifts[i];
        const QRectF bar = barRect(i);
        // Night colours are the default. The largest bar is tested first, so its own colours win
        // over those of its shift kind.
        QColor from = Tl::nightBar, to = Tl::nightBarLight;
        if (i == _top) {
            from = Tl::burntBronze;
            to = Tl::lightBronze;
        } else if (s.kind == ShiftKind::day) {
            from = Tl::gradientEnd;
            to = Tl::bronze;
        }
        QLinearGradient g(bar.bottomLeft(), bar.topLeft());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        // The border marks yesterday and does not depend on the fill, so the largest bar can carry
        // it too.
        p.setPen(s.yesterday ? QPen(Tl::lightBronze, 1.5) : QPen(Qt::NoPen));
        p.setBrush(g);
        p.drawRoundedRect(bar, 4, 4);
        // Text is drawn with the pen, which is absent after a bar without a border, so it has to
        // be set again for the labels.
        p.setPen(Tl::muted);
        const QRectF column(slot * i, 0, slot, height());
        // The amount follows the top of its bar, ending 2 px above it, while the day below stays
        // on the bottom row. Both are centred in the whole slot, so they may be wider than the
        // bar.
        p.drawText(QRectF(column.left(), bar.top() - kLabelRow - 2, column.width(), kLabelRow),
                   Qt::AlignHCenter | Qt::AlignBottom, shortAmount(s.total));
        p.drawText(QRectF(column.left(), height() - kLabelRow, column.width(), kLabelRow), Qt::AlignCenter, days[i]);
    }
}

bool RevenueChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const qreal slot = qreal(width()) / qMax(1, int(_shifts.size()));
        // The pointer is matched to a slot, not to the painted bar, so the tip also shows above a
        // short bar and in the gaps beside it. With slots of 40 px, x = 95 gives shift 2.
        const int i = int(help->pos().x() / slot);
        if (i >= 0 && i < _shifts.size())
            QToolTip::showText(help->globalPos(), tipFor(_shifts[i]), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---- card ----

QString RecapCard::versusText(double pct)
{
    // The 'g' format drops trailing zeros: 12.0 gives "12" and 12.5 gives "12.5". A negative
    // number brings its own minus, so only the upward text adds a sign.
    const QString number = QString::number(pct, 'g', 15);
    return pct >= 0 ? QStringLiteral("▲ +") + number + QLatin1Char('%') : QStringLiteral("▼ ") + number + QLatin1Char('%');
}

RecapCard::RecapCard(const Recap &recap, QWidget *parent) : TlCard(nullptr, parent), _recap(recap)
{
    setObjectName(QStringLiteral("recap"));
    setPadding(Tl::cardPadding);
    body()->setSpacing(Tl::Gap::tabs);
    // Without yesterday the chart takes the full width. chartHalf reads _recap, which the
    // initialiser list has already filled.
    if (recap.yesterday)
        body()->addWidget(new Wrap2(yesterdayHalf(*recap.yesterday), chartHalf()));
    else
        body()->addWidget(chartHalf());
    body()->addWidget(legend());
}

QWidget *RecapCard::yesterdayHalf(const RecapDay &day)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("recapYesterday"));
    auto *col = plainColumn(w, Tl::Gap::note);
    QLabel *versus = nullptr;
    // The percentage and the usual sum are separate optionals, each tested before it is read, so
    // either may be missing without the other.
    if (day.vsUsualPct) {
        versus = textLabel(versusText(*day.vsUsualPct),
                           Tl::Text::noteStrong.withColor(*day.vsUsualPct >= 0 ? Tl::green : Tl::red));
        versus->setObjectName(QStringLiteral("recapVersus"));
    }
    col->addWidget(headLine(textLabel(QStringLiteral("Итог за вчера · ") + day.wd + QStringLiteral(", ") + dayMonth(day.date),
                                      grey()),
                            versus));
    auto *income = new CountUp(double(day.income), Tl::Text::recapFigure);
    income->setObjectName(QStringLiteral("recapIncome"));
    col->addWidget(income);
    col->addWidget(textLabel(day.usual ? QStringLiteral("обычно ") + onWeekday(day.wd) + QStringLiteral(" — ") + money(*day.usual)
                                       : QStringLiteral("пришло за сутки С1 + С2"),
                             Tl::Text::mutedNote, {.wrap = true}));
    col->addSpacing(Tl::Gap::tight);
    auto *kpis = new QHBoxLayout;
    kpis->setSpacing(Tl::Gap::wide);
    kpis->addWidget(kpi(QStringLiteral("Взяли себе"), day.ownerTook, Tl::lightBronze, QStringLiteral("recapOwner")));
    kpis->addWidget(kpi(QStringLiteral("Расходы"), day.expenses, Tl::amber, QStringLiteral("recapExpenses")));
    kpis->addStretch(1);
    col->addLayout(kpis);
    col->addStretch(1);
    return w;
}

QWidget *RecapCard::chartHalf()
{
    auto *w = new QWidget;
    auto *col = plainColumn(w, Tl::Gap::line);
    const qint64 sum = recapSum(_recap.shifts);
    // An empty list gives 0 instead of a division by zero. Otherwise the mean is rounded to the
    // nearest whole, halves away from zero: a sum of 5 over 2 shifts gives 3.
    const qint64 mean = _recap.shifts.isEmpty() ? 0 : std::llround(double(sum) / double(_recap.shifts.size()));
    auto *meanLabel = textLabel(QStringLiteral("средняя ") + money(mean), Tl::Text::mutedNote);
    meanLabel->setObjectName(QStringLiteral("recapMean"));
    col->addWidget(headLine(textLabel(QStringLiteral("Выручка последних смен"), grey()), meanLabel));
    col->addWidget(new RevenueChart(_recap.shifts));
    return w;
}

QWidget *RecapCard::legend()
{
    auto *w = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::card, Tl::Gap::tight, WrapLayout::Align::Start, w);
    wrap->setContentsMargins(0, 0, 0, 0);
    // The marks use the colours at the top of the day and night gradients in paintEvent, so a
    // change there belongs here too.
    wrap->addWidget(new LegendMark(Tl::bronze, QStringLiteral("день С1")));
    wrap->addWidget(new LegendMark(Tl::nightBarLight, QStringLiteral("ночь С2")));
    wrap->addWidget(textLabel(QStringLiteral("рамка — вчера · наведите на столбик — сумма смены"),
                              Tl::Text::note.withColor(Tl::dimmed)));
    return w;
}
