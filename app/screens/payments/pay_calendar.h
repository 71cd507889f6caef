#pragma once
// "Календарь оплат": one month as a Monday-first grid, each day in an active
// reminder's pay window tinted by its most pressing one, the windows' last
// days marked with a count, the legend, and the reminders that can be paid
// on the selected day. The shown month and the selected day are the
// screen's: the block tells it when the user steps or taps.

#include <QWidget>

#include "core/data/pay_calendar.h"
#include "widgets/page_blocks.h"

class MonthSwitch;
class QLabel;
class QVBoxLayout;

// The painted grid of one month (weekday names, blanks, day cells).
class PayCalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit PayCalendarGrid(QWidget *parent = nullptr);
    void setMonth(const CalendarMonth &month, const QString &today, const QString &selected);
    const CalendarMonth &month() const { return _month; }
    // The cell of a day (1-based), in the grid's coordinates.
    QRect cellRect(int day) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void picked(const QString &date);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect cell(int index, int width) const; // index counts from the first cell after the head row
    int cellHeight(int width) const;

    CalendarMonth _month;
    QString _today, _selected;
};

class PayCalendar : public Block {
    Q_OBJECT
public:
    explicit PayCalendar(QWidget *parent = nullptr);
    void setData(const Payments &payload, const QString &month, const QString &selected);
    PayCalendarGrid *grid() const { return _grid; }
    QString caption() const;

Q_SIGNALS:
    void monthStepped(int delta);
    void dayPicked(const QString &date);

private:
    MonthSwitch *_switch;
    PayCalendarGrid *_grid;
    QLabel *_caption;
    QWidget *_list;
    QVBoxLayout *_listColumn;
};
