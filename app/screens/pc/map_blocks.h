#pragma once
// The blocks the PC map places, each watching its own data: the coming
// bookings beside the map, the shift's time sales on the "История" tab, and
// the tariffs of a PC room at the foot of the zone sheet.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/data/bookings.h"
#include "core/data/tariffs.h"
#include "core/data/time_sales.h"
#include "widgets/kept_rows.h"
#include "widgets/page_blocks.h"

class AsyncView;

// "Брони": the first 12 waiting bookings with how soon or late each guest is.
class MapBooks : public Block {
    Q_OBJECT
public:
    explicit MapBooks(std::function<void()> allBookings, QWidget *parent = nullptr);
    // The statuses move with the clock: the map calls this as it re-reads.
    void refreshClock();

private:
    void fill(QWidget *view, const BookingList &list);
    AsyncView *_view;
    // The view the rows stand in, to start afresh in a new one.
    QPointer<QWidget> _filled;
    QPointer<EmptyNote> _none;
    KeptRows<MapBookLine> _rows;
};

// The sale rows as one painted table: 500 rows cost one widget.
class SalesTable : public QWidget {
    Q_OBJECT
public:
    explicit SalesTable(QWidget *parent = nullptr);
    void setRows(const QList<TimeSale> &rows);
    int rowCount() const { return int(_rows.size()); }
    // Below this width a sale takes two lines.
    static constexpr int twoLinesBelow = 560;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int rowHeight(int width) const;
    QList<TimeSale> _rows;
};

// The "История" tab: six money tiles over the table of the shift's time sales.
class TimeSalesView : public QWidget {
    Q_OBJECT
public:
    explicit TimeSalesView(QWidget *parent = nullptr);

    QString tileValue(int index) const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void setData(const TimeSales &sales);
    void placeHead();
    QPointer<Stats> _stats;
    QPointer<SalesTable> _table;
    QPointer<QWidget> _empty;
    QPointer<QWidget> _head;
};

// The tariffs that cover a room's PCs.
class ZoneTariffs : public QWidget {
    Q_OBJECT
public:
    explicit ZoneTariffs(const QList<int> &pcs, QWidget *parent = nullptr);

private:
    QList<int> _pcs;
};
