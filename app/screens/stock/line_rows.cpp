/*
 * Paints a list of two-line rows in one widget, with texts on the left and a figure on the right.
 * Rows sit at multiples of rowHeight, so paintEvent() finds the ones to draw by division.
 */
#include "screens/stock/line_rows.h"

#include <QPaintEvent>
#include <QPainter>

#include "core/theme.h"

LineRows::LineRows(QList<Row> rows, QWidget *parent) : QWidget(parent), _rows(std::move(rows))
{
    // Fixed vertically so a layout does not stretch the list past its rows.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineRows::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QFont titleFont = Tl::Text::bodyStrong.font();
    const QFont subFont = Tl::Text::note.font();
    const QFont figureFont = Tl::Text::bodyBold.font();
    const QFontMetrics titleFm(titleFont), subFm(subFont), figureFm(figureFont);
    // Draws just the rows the dirty area touches: if rowHeight were 60, an area from y 130 to 250
    // would give rows 2 to 4. An empty list gives last = -1 and no pass.
    const int first = qMax(0, event->rect().top() / rowHeight);
    const int last = qMin(int(_rows.size()) - 1, event->rect().bottom() / rowHeight);
    for (int i = first; i <= last; ++i) {
        const Row &row = _rows[i];
        const int top = i * rowHeight;
        if (i > 0) {
            p.setPen(Tl::outline);
            p.drawLine(0, top, width(), top);
        }
        // The figure first: the texts on the left take what it leaves.
        p.setFont(figureFont);
        const int figureWidth = qMax(figureFm.horizontalAdvance(row.figure), subFm.horizontalAdvance(row.figureSub));
        p.setPen(row.figureColor);
        p.drawText(QRect(width() - figureWidth, top + 10, figureWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                   row.figure);
        if (!row.figureSub.isEmpty()) {
            p.setFont(subFont);
            p.setPen(Tl::muted);
            p.drawText(QRect(width() - figureWidth, top + 31, figureWidth, 17), Qt::AlignRight | Qt::AlignVCenter,
                       row.figureSub);
        }
        // Keeps 16 px clear of the figure: a width of 400 and a figure of 90 leave 294.
        const int room = qMax(0, width() - figureWidth - 16);
        p.setFont(titleFont);
        p.setPen(Tl::text);
        p.drawText(QRect(0, top + 10, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   titleFm.elidedText(row.title, Qt::ElideRight, room));
        p.setFont(subFont);
        p.setPen(Tl::muted);
        p.drawText(QRect(0, top + 31, room, 17), Qt::AlignLeft | Qt::AlignVCenter,
                   subFm.elidedText(row.sub, Qt::ElideRight, room));
    }
}
