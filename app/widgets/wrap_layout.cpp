/*
 * Breaks the visible items greedily into lines, then works out each line's widths, heights and
 * positions. lines() does the breaking for both lineCount() and arrange(), so they agree on where
 * lines end. arrange() returns the total height either way and moves items only when apply is set.
 */
#include "widgets/wrap_layout.h"

WrapLayout::WrapLayout(int spacing, int runSpacing, Align align, QWidget *parent)
    : ArrangedLayout(parent), _spacing(spacing), _runSpacing(runSpacing), _align(align)
{
}

void WrapLayout::setSpacing(int spacing)
{
    _spacing = spacing;
    invalidate();
}

QList<WrapLayout::Line> WrapLayout::lines(int width) const
{
    QList<Line> out;
    for (QLayoutItem *item : visibleItems()) {
        const int w = itemWidth(item, width);
        // With width 100 and spacing 10, items of 60 and 30 fill a line exactly; a second item of
        // 31 starts a new one.
        if (out.isEmpty() || out.last().used + _spacing + w > width)
            out.append(Line{});
        Line &line = out.last();
        if (!line.items.isEmpty())
            line.used += _spacing;
        line.items.append(item);
        line.widths.append(w);
        line.used += w;
    }
    return out;
}

int WrapLayout::lineCount(int width) const
{
    return int(lines(width).size());
}

int WrapLayout::arrange(const QRect &r, bool apply) const
{
    int y = 0;
    QList<Line> all = lines(r.width());
    for (int l = 0; l < all.size(); ++l) {
        Line &line = all[l];
        if (_growFirst && line.items.size() > 1) {
            // Growing comes after the breaking, so no item changes line, and before the heights,
            // which depend on the final width. With 100 free and the first item 70 below its
            // maximum, it gains 70.
            const int room = qMin(qMax(0, r.width() - line.used),
                                  qMax(0, line.items[0]->maximumSize().width() - line.widths[0]));
            line.widths[0] += room;
            line.used += room;
        }
        if (l > 0)
            y += _runSpacing;
        QList<int> heights;
        int tallest = 0;
        for (int i = 0; i < line.items.size(); ++i) {
            heights.append(itemHeight(line.items[i], line.widths[i]));
            tallest = qMax(tallest, heights.last());
        }
        if (apply) {
            const int n = int(line.items.size());
            const int free = qMax(0, r.width() - line.used);
            int x = _align == Align::End ? free : 0;
            // Integer division drops a remainder: 10 free over 3 gaps adds 3 to each and leaves 1,
            // which goes into the last gap.
            const int between = _align == Align::SpaceBetween && n > 1 ? _spacing + free / (n - 1) : _spacing;
            for (int i = 0; i < n; ++i) {
                // The last item of a spread line ends exactly on the right edge.
                if (_align == Align::SpaceBetween && n > 1 && i == n - 1)
                    x = r.width() - line.widths[i];
                line.items[i]->setGeometry(
                    QRect(r.x() + x, r.y() + y + (tallest - heights[i]) / 2, line.widths[i], heights[i]));
                x += line.widths[i] + between;
            }
        }
        y += tallest;
    }
    return y;
}

int WrapLayout::preferredWidth() const
{
    int w = 0;
    const QList<QLayoutItem *> items = visibleItems();
    for (QLayoutItem *item : items)
        w += qMax(item->sizeHint().width(), item->minimumSize().width());
    // The width of everything on a single line; qMax keeps an empty layout from counting a
    // negative gap.
    return w + _spacing * qMax(0, int(items.size()) - 1);
}
