#pragma once
// The views of a shift's report: the overview (figures, the shift's
// expenses and the bar's best sellers), the bar's goods by kind and the PC
// top-ups; and BarList, the labelled bars every report of the section uses.
// The views only read the report they are given.

#include <QList>
#include <QString>
#include <QWidget>

#include "core/data/reports.h"
#include "widgets/page_blocks.h"

// Labelled horizontal bars scaled to the largest value, painted as one
// widget: a label with its shown text in bold at the right, a thin copper
// bar under it. No rows: the grey empty text.
class BarList : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString label;
        qint64 value = 0;
        QString shown;
        bool operator==(const Row &) const = default;
    };
    BarList(const QList<Row> &rows, const QString &emptyText, QWidget *parent = nullptr);

    const QList<Row> &rows() const { return _rows; }
    // How much of its track a row's bar fills (0 … 1); all 0 for rows of 0.
    double fill(int row) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int rowHeight() const;
    QList<Row> _rows;
    QString _empty;
    qint64 _max = 0;
};

// The figures and the two blocks of the overview; full: up to 50 products
// instead of 6 (the shift's detail page).
QList<QWidget *> reportOverview(const ShiftReport &report, bool full = false);
// The bar's tab: its figures, the goods by kind and the total.
QList<QWidget *> reportBar(const ShiftReport &report);
// The PC top-ups taken at the desk.
QList<QWidget *> reportPc(const ShiftReport &report);

// The parts of the overview as shown, for tests and the detail page.
QList<Stat> overviewStats(const ShiftReport &report);
QList<Stat> barStats(const ShiftReport &report);
// A product line of the bar's tab: label, value, note.
struct ProductLine {
    QString label, value, note;
    bool operator==(const ProductLine &) const = default;
};
ProductLine productLine(const ReportProduct &product, const ShiftReport &report);
