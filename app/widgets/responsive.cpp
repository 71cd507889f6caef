/*
 * Layouts that choose between columns and a stack from the width they receive, and the widgets
 * that install them. In each layout arrange() returns the height its items need at that width and
 * moves them only when apply is set, so measuring and placing share one calculation. Breakpoints
 * and the column rule live in the public widgets, and the layouts read them from there or receive
 * them on construction.
 */
#include "widgets/responsive.h"

#include <cmath>

#include "widgets/arranged_layout.h"
#include "widgets/wrap_layout.h"

namespace {

class GridLayout final : public ArrangedLayout {
public:
    GridLayout(int maxColumns, int minWidth) : _maxColumns(maxColumns), _minWidth(minWidth)
    {
    }

protected:
    int arrange(const QRect &r, bool apply) const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        // Counted afresh from the width on each pass, so nothing has to be remembered between
        // resizes.
        const int k = CardGrid::columnsFor(r.width(), _minWidth, _maxColumns);
        if (k == 1)
            return Arrange::column(items, r, CardGrid::gap, apply);
        int y = 0;
        for (int start = 0; start < items.size(); start += k) {
            if (start > 0)
                y += CardGrid::gap;
            // Only the position and width matter here; the row's height is what Arrange::row
            // returns. The offset y starts at 0 so that the result is a height, independent of
            // r.y().
            const QRect line(r.x(), r.y() + y, r.width(), 0);
            // Passing k rather than the number of cards left keeps the slots of a short last row:
            // 7 cards in 3 columns start rows at 0, 3 and 6, and the last card still gets a third
            // of the width.
            y += Arrange::row(items.mid(start, k), line, CardGrid::gap, {}, k, apply);
        }
        return y;
    }
    int preferredWidth() const override
    {
        const int n = qMin(int(visibleItems().size()), _maxColumns);
        // The exact width for n columns: 3 cards at a minimum of 220 give 3 * 234 - 14 = 688,
        // which columnsFor() turns back into 3. An empty grid asks for one column.
        return qMax(1, n) * (_minWidth + CardGrid::gap) - CardGrid::gap;
    }

private:
    int _maxColumns;
    int _minWidth;
};

// Two views side by side by shares from a breakpoint, stacked below it.
class PairLayout final : public ArrangedLayout {
public:
    PairLayout(int breakpoint, int rowSpacing, int stackGap, QList<int> flexes)
        : _breakpoint(breakpoint), _rowSpacing(rowSpacing), _stackGap(stackGap), _flexes(std::move(flexes))
    {
    }

protected:
    int arrange(const QRect &r, bool apply) const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        // Side by side a hidden view keeps its half (or share) empty;
        // stacked it simply drops out.
        if (r.width() >= _breakpoint)
            return items.isEmpty() ? 0 : Arrange::row(_items, r, _rowSpacing, _flexes, int(_items.size()), apply);
        return Arrange::column(items, r, _stackGap, apply);
    }
    int preferredWidth() const override
    {
        // The wider view alone decides, which is the room the stacked form needs; the pair does
        // not ask for its side-by-side width.
        int w = 0;
        for (QLayoutItem *item : visibleItems())
            w = qMax(w, item->sizeHint().width());
        return w;
    }

private:
    int _breakpoint, _rowSpacing, _stackGap;
    QList<int> _flexes;
};

// Item 0 the leading view, item 1 the actions' wrap.
class HeadLayout final : public ArrangedLayout {
public:
    static constexpr int rowGap = 12;
    static constexpr int stackGap = 10;

protected:
    int arrange(const QRect &r, bool apply) const override
    {
        // value() yields null for a missing index, so the layout can be measured before both items
        // have been added.
        QLayoutItem *leading = _items.value(0);
        QLayoutItem *actions = _items.value(1);
        if (!leading)
            return 0;
        // The actions widget exists even without buttons, so its inner layout is counted;
        // otherwise an empty one would still cost a gap. Item 1 must therefore be a widget that
        // already has a layout.
        const bool hasActions = actions && !actions->isEmpty() && actions->widget()->layout()->count() > 0;
        if (r.width() >= HeadRow::breakpoint) {
            const int actionsW = hasActions ? itemWidth(actions, r.width()) : 0;
            // The actions are measured first and the leading view gets the rest: at 900 with
            // actions 200 wide, free is 688 and the actions start at 700. Actions wider than the
            // row leave 0, not a negative width.
            const int free = qMax(0, r.width() - (hasActions ? actionsW + rowGap : 0));
            const int leadW = itemWidth(leading, free);
            const int leadH = itemHeight(leading, leadW);
            const int actH = hasActions ? itemHeight(actions, actionsW) : 0;
            // The taller side sets the height and the other is centred in it: 40 against 32 moves
            // the lower one down by 4.
            const int h = qMax(leadH, actH);
            if (apply) {
                leading->setGeometry(QRect(r.x(), r.y() + (h - leadH) / 2, leadW, leadH));
                if (hasActions)
                    actions->setGeometry(QRect(r.x() + free + rowGap, r.y() + (h - actH) / 2, actionsW, actH));
                else if (actions)
                    actions->setGeometry(QRect(r.x() + r.width(), r.y(), 0, 0));
            }
            return h;
        }
        const int leadW = itemWidth(leading, r.width());
        const int leadH = itemHeight(leading, leadW);
        int h = leadH;
        if (apply)
            leading->setGeometry(QRect(r.x(), r.y(), leadW, leadH));
        if (hasActions) {
            // Stacked, the actions get the full width, and their height is taken at that width
            // because the buttons may wrap onto more lines.
            const int actH = itemHeight(actions, r.width());
            if (apply)
                actions->setGeometry(QRect(r.x(), r.y() + h + stackGap, r.width(), actH));
            h += stackGap + actH;
        } else if (actions && apply) {
            // Collapsed to nothing, so that an emptied wrap does not keep the rectangle of an
            // earlier pass.
            actions->setGeometry(QRect(r.x(), r.y() + h, 0, 0));
        }
        return h;
    }
    int preferredWidth() const override
    {
        int w = 0;
        for (QLayoutItem *item : _items)
            w += item->sizeHint().width();
        return w + rowGap;
    }
    int narrowestWidth() const override
    {
        // The stacked form needs only the wider of the two minimums, so the row can shrink below
        // the sum of both.
        int w = 0;
        for (QLayoutItem *item : _items)
            w = qMax(w, item->minimumSize().width());
        return w;
    }
};

} // namespace

CardGrid::CardGrid(int maxColumns, int minWidth, QWidget *parent)
    : QWidget(parent), _maxColumns(qMax(1, maxColumns)), _minWidth(minWidth)
{
    setLayout(new GridLayout(_maxColumns, _minWidth));
}

void CardGrid::addCard(QWidget *card)
{
    layout()->addWidget(card);
}

int CardGrid::columnsFor(double width, int minWidth, int maxColumns)
{
    // n columns need n * minWidth + (n - 1) * gap; adding one gap to both sides makes it a plain
    // division. Width 700 with a minimum of 220 gives 714 / 234, about 3.05, so 3 columns.
    const int k = int(std::floor((width + gap) / (minWidth + gap)));
    // A width below one card still gives 1 column, and a maximum under 1 counts as 1, keeping the
    // bounds in order.
    return qBound(1, k, qMax(1, maxColumns));
}

Wrap2::Wrap2(QWidget *first, QWidget *second, QWidget *parent) : QWidget(parent)
{
    auto *l = new PairLayout(breakpoint, 14, 10, {});
    setLayout(l);
    l->addWidget(first);
    l->addWidget(second);
}

TwoCols::TwoCols(QWidget *left, QWidget *right, QPair<int, int> flex, QWidget *parent) : QWidget(parent)
{
    auto *l = new PairLayout(breakpoint, 16, 16, {flex.first, flex.second});
    setLayout(l);
    l->addWidget(left);
    l->addWidget(right);
}

HeadRow::HeadRow(QWidget *leading, const QList<QWidget *> &actions, QWidget *parent) : QWidget(parent)
{
    auto *l = new HeadLayout;
    setLayout(l);
    // The order of adding matters: HeadLayout takes the leading view as item 0 and the actions as
    // item 1.
    l->addWidget(leading);
    _actions = new QWidget(this);
    _actionsLayout = new WrapLayout(10, 8, WrapLayout::Align::Start, _actions);
    l->addWidget(_actions);
    for (QWidget *action : actions)
        addAction(action);
}

void HeadRow::addAction(QWidget *action)
{
    _actionsLayout->addWidget(action);
    // The button went into the inner layout, but the outer one must be measured again too: the
    // first button brings in the gap and the actions' width.
    layout()->invalidate();
}
