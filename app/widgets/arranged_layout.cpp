/*
 * Holds a layout's items and works out its sizes, while arrange() decides where items go. One
 * routine serves both measuring and placing: heightForWidth() runs it without applying,
 * setGeometry() runs it for real, so the two agree. Arrange::row() and Arrange::column() are
 * building blocks that follow the same apply flag and return the height used.
 */
#include "widgets/arranged_layout.h"

#include <QWidget>
#include <cmath>

#include "widgets/equal_row.h"

ArrangedLayout::ArrangedLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ArrangedLayout::~ArrangedLayout()
{
    // QLayout leaves its items to the subclass. The loop ends when takeAt() returns null on an
    // empty list.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ArrangedLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
    invalidate();
}

// The caller owns the returned item.
QLayoutItem *ArrangedLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    QLayoutItem *item = _items.takeAt(index);
    invalidate();
    return item;
}

QList<QLayoutItem *> ArrangedLayout::visibleItems() const
{
    QList<QLayoutItem *> out;
    for (QLayoutItem *item : _items)
        if (!item->isEmpty())
            out.append(item);
    return out;
}

int ArrangedLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = qMax(0, width - m.left() - m.right());
    return arrange(QRect(0, 0, inner, 0), false) + m.top() + m.bottom();
}

QSize ArrangedLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The hinted height is the one needed at the preferred width, so it is worked out second.
    const int w = preferredWidth() + m.left() + m.right();
    return {w, heightForWidth(w)};
}

QSize ArrangedLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    return {narrowestWidth() + m.left() + m.right(), 0};
}

void ArrangedLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int ArrangedLayout::itemHeight(QLayoutItem *item, int width)
{
    // A hint of 40 with a minimum of 48 gives 48.
    int h = item->hasHeightForWidth() ? item->heightForWidth(width) : -1;
    if (h < 0)
        h = item->sizeHint().height();
    return qBound(item->minimumSize().height(), h, item->maximumSize().height());
}

int ArrangedLayout::itemWidth(QLayoutItem *item, int available)
{
    const int w = qMax(item->sizeHint().width(), item->minimumSize().width());
    // The available width beats even the item's minimum: a minimum of 150 in 100 gives 100.
    return qMax(0, qMin(w, available));
}

namespace Arrange {

int row(const QList<QLayoutItem *> &items, const QRect &r, int spacing, const QList<int> &flexes,
        int slots, bool apply)
{
    // Two items with three slots leave the third slot blank.
    const int n = qMax(slots, int(items.size()));
    if (items.isEmpty())
        return 0;
    const QList<double> widths = equalRowWidths(r.width(), n, spacing, flexes);
    // Edges are rounded from the running sum, so the last slot ends on the
    // row's right edge whatever the fractions.
    QList<int> lefts, rights;
    // Three widths of 33.33 without spacing give edges 0, 33, 67 and 100.
    double x = 0;
    for (int i = 0; i < n; ++i) {
        lefts.append(int(std::lround(x)));
        x += widths[i];
        rights.append(int(std::lround(x)));
        x += spacing;
    }
    // A hidden item keeps its slot empty: the others do not widen into it.
    int tallest = 0;
    for (int i = 0; i < items.size(); ++i)
        if (!items[i]->isEmpty())
            tallest = qMax(tallest, ArrangedLayout::itemHeight(items[i], rights[i] - lefts[i]));
    // Placing waits for the tallest height, which all shown items share.
    if (apply)
        for (int i = 0; i < items.size(); ++i)
            if (!items[i]->isEmpty())
                items[i]->setGeometry(QRect(r.x() + lefts[i], r.y(), rights[i] - lefts[i], tallest));
    return tallest;
}

// Hidden items are not skipped here and would still cost a gap. Heights 20 and 30 with a gap of 8
// return 58.
int column(const QList<QLayoutItem *> &items, const QRect &r, int gap, bool apply)
{
    int y = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            y += gap;
        const int h = ArrangedLayout::itemHeight(items[i], r.width());
        if (apply)
            items[i]->setGeometry(QRect(r.x(), r.y() + y, r.width(), h));
        y += h;
    }
    return y;
}

} // namespace Arrange

int ArrangedLayout::narrowestWidth() const
{
    int w = 0;
    for (QLayoutItem *item : visibleItems())
        w = qMax(w, item->minimumSize().width());
    return w;
}
