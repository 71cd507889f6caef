#pragma once
// Yesterday's takings beside the revenue of the last shifts: the income
// counting up with the usual day, what the owners took and the expenses; a
// bar chart of the last shifts with their mean; and the chart's legend.

#include <QList>
#include <QWidget>

#include "core/data/home.h"
#include "widgets/tl_card.h"

// The bars of the last shifts, left to right, with their short labels over
// them and the day of month under them; a bar tells its shift and sum on
// hover.
class RevenueChart : public QWidget {
    Q_OBJECT
public:
    explicit RevenueChart(const QList<RecapShift> &shifts, QWidget *parent = nullptr);

    // The largest total, but not below 1.
    static qint64 scaleOf(const QList<RecapShift> &shifts);
    // total ÷ scale × 110, kept within 4 … 110.
    static qreal barHeight(qint64 total, qint64 scale);
    // The day under each bar: empty where the date repeats the previous bar's.
    static QStringList dayLabels(const QList<RecapShift> &shifts);
    // "С1 · 14.12\n₸ 120 000".
    static QString tipFor(const RecapShift &shift);
    // The bar's box in the widget.
    QRectF barRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *event) override;

private:
    QList<RecapShift> _shifts;
    qint64 _scale;
    int _top = -1; // the first bar with the largest total
};

class RecapCard : public TlCard {
    Q_OBJECT
public:
    explicit RecapCard(const Recap &recap, QWidget *parent = nullptr);
    const Recap &recap() const { return _recap; }

    // "▲ +12%" or "▼ -12%": up for 0 and above.
    static QString versusText(double pct);

private:
    QWidget *yesterdayHalf(const RecapDay &day);
    QWidget *chartHalf();
    QWidget *legend();

    Recap _recap;
};
