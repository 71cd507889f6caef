/*
 * Divides a row's width by flex shares, and works out the reverse: how wide the row must be for
 * its children to fit. A missing flex entry counts as 1 and smaller ones are raised to 1, so the
 * sum of shares is never zero for a row with children. EqualRowLayout passes the placing to
 * Arrange::row, and EqualHeightRow is a widget that owns such a layout and forwards to it.
 */
#include "widgets/equal_row.h"

#include <cmath>

QList<double> equalRowWidths(double width, int count, double spacing, const QList<int> &flexes)
{
    QList<double> out;
    if (count <= 0)
        return out;
    double total = 0;
    for (int i = 0; i < count; ++i)
        total += i < flexes.size() ? qMax(1, flexes[i]) : 1;
    // For width 328, spacing 14, three children and flexes {2, 1}, free is 300 and the shares add
    // up to 4, giving 150, 75 and 75. A row narrower than its gaps makes free negative, and the
    // widths are then held at 0.
    const double free = width - spacing * (count - 1);
    for (int i = 0; i < count; ++i) {
        const double f = i < flexes.size() ? qMax(1, flexes[i]) : 1;
        out.append(qMax(0.0, f * free / total));
    }
    return out;
}

EqualRowLayout::EqualRowLayout(int spacing, QList<int> flexes, QWidget *parent)
    : ArrangedLayout(parent), _spacing(spacing), _flexes(std::move(flexes))
{
}

void EqualRowLayout::setSpacing(int spacing)
{
    if (spacing == _spacing)
        return;
    _spacing = spacing;
    invalidate();
}

void EqualRowLayout::setFlexes(const QList<int> &flexes)
{
    _flexes = flexes;
    invalidate();
}

// Every child keeps its slot, hidden or not, so a hidden card leaves its
// share of the row empty instead of handing it to the others.
int EqualRowLayout::arrange(const QRect &r, bool apply) const
{
    // Slots are kept for hidden children, but a row with none visible takes no height.
    if (visibleItems().isEmpty())
        return 0;
    return Arrange::row(_items, r, _spacing, _flexes, int(_items.size()), apply);
}

// The row width at which every shown child gets at least `need` of it.
int EqualRowLayout::widthFor(const std::function<int(QLayoutItem *)> &need) const
{
    const int n = int(_items.size());
    double total = 0;
    for (int i = 0; i < n; ++i)
        total += i < _flexes.size() ? qMax(1, _flexes[i]) : 1;
    double free = 0;
    for (int i = 0; i < n; ++i) {
        if (_items[i]->isEmpty())
            continue;
        const double f = i < _flexes.size() ? qMax(1, _flexes[i]) : 1;
        // Each child asks for the free width at which its own share covers its need, and the
        // largest wins. Needs of 100 and 100 with flexes {1, 2} ask for 300 and 150; with spacing
        // 14 the row needs 314. Hidden children ask for nothing, yet their shares stay in total.
        free = qMax(free, need(_items[i]) * total / f);
    }
    // Rounded up, since rounding down could leave a child short of its need.
    return int(std::ceil(free)) + _spacing * qMax(0, n - 1);
}

int EqualRowLayout::preferredWidth() const
{
    return widthFor([](QLayoutItem *item) { return item->sizeHint().width(); });
}

int EqualRowLayout::narrowestWidth() const
{
    return widthFor([](QLayoutItem *item) { return item->minimumSize().width(); });
}

EqualHeightRow::EqualHeightRow(int spacing, QList<int> flexes, QWidget *parent)
    : QWidget(parent), _layout(new EqualRowLayout(spacing, std::move(flexes), this))
{
}

EqualHeightRow::EqualHeightRow(const QList<QWidget *> &children, int spacing, QList<int> flexes,
                               QWidget *parent)
    : EqualHeightRow(spacing, std::move(flexes), parent)
{
    for (QWidget *child : children)
        addWidget(child);
}

void EqualHeightRow::addWidget(QWidget *child)
{
    _layout->addWidget(child);
}
