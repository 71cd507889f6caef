#include "widgets/equal_row.h"

QList<double> equalRowWidths(double width, int count, double spacing, const QList<int> &flexes)
{
    QList<double> out;
    if (count <= 0)
        return out;
    double total = 0;
    for (int i = 0; i < count; ++i)
        total += i < flexes.size() ? qMax(1, flexes[i]) : 1;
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

int EqualRowLayout::arrange(const QRect &r, bool apply) const
{
    const QList<QLayoutItem *> items = visibleItems();
    return Arrange::row(items, r, _spacing, _flexes, int(items.size()), apply);
}

int EqualRowLayout::preferredWidth() const
{
    const QList<QLayoutItem *> items = visibleItems();
    int w = 0;
    for (QLayoutItem *item : items)
        w += item->sizeHint().width();
    return w + _spacing * qMax(0, int(items.size()) - 1);
}

int EqualRowLayout::narrowestWidth() const
{
    const QList<QLayoutItem *> items = visibleItems();
    int w = 0;
    for (QLayoutItem *item : items)
        w += item->minimumSize().width();
    return w + _spacing * qMax(0, int(items.size()) - 1);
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
