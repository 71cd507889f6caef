#include "widgets/lazy_grid.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "widgets/arranged_layout.h"
#include "widgets/clear_layout.h"
#include "widgets/responsive.h"

// The made cards in rows of k, then room for the rows not made yet at the
// made rows' average height.
class LazyGridLayout final : public ArrangedLayout {
public:
    LazyGridLayout(int maxColumns, int minWidth, int gap) : _maxColumns(maxColumns), _minWidth(minWidth), _gap(gap)
    {
    }

    int total = 0;

    int columnsAt(int width) const { return CardGrid::columnsFor(width, _minWidth, _maxColumns); }

    // Height of the made rows at an inner width.
    int madeHeight(int width) const
    {
        int rows = 0;
        return madeRows(QRect(0, 0, width, 0), false, &rows);
    }

protected:
    int arrange(const QRect &r, bool apply) const override
    {
        int rows = 0;
        int y = madeRows(r, apply, &rows);
        const int k = columnsAt(r.width());
        const int allRows = (total + k - 1) / k;
        const int left = allRows - rows;
        if (left > 0) {
            const int each = rows > 0 ? (y - (rows - 1) * _gap) / rows : 160;
            y += left * (each + _gap) - (rows > 0 ? 0 : _gap);
        }
        return y;
    }
    int preferredWidth() const override
    {
        const int n = qMin(qMax(1, total), _maxColumns);
        return n * (_minWidth + _gap) - _gap;
    }

private:
    int madeRows(const QRect &r, bool apply, int *rows) const
    {
        const int k = columnsAt(r.width());
        int y = 0;
        *rows = 0;
        for (int start = 0; start < _items.size(); start += k) {
            if (start > 0)
                y += _gap;
            const QRect line(r.x(), r.y() + y, r.width(), 0);
            const QList<QLayoutItem *> row = _items.mid(start, k);
            y += k == 1 ? Arrange::column(row, line, _gap, apply) : Arrange::row(row, line, _gap, {}, k, apply);
            ++*rows;
        }
        return y;
    }

    int _maxColumns;
    int _minWidth;
    int _gap;
};

LazyGrid::LazyGrid(int maxColumns, int minWidth, int gap, QWidget *parent)
    : QWidget(parent), _layout(new LazyGridLayout(qMax(1, maxColumns), minWidth, gap))
{
    setLayout(_layout);
}

int LazyGrid::made() const
{
    return _layout->count();
}

QWidget *LazyGrid::card(int index) const
{
    QLayoutItem *item = _layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

void LazyGrid::setCards(int count, Make make)
{
    const int before = made();
    clearLayout(_layout);
    _make = std::move(make);
    _count = qMax(0, count);
    _layout->total = _count;
    makeNext(_count <= eagerUpTo ? _count : qMax(before, eagerUpTo / 2));
    _layout->invalidate();
    // A grid given fewer cards grows shorter in the page around it too.
    updateGeometry();
    scheduleTopUp();
}

void LazyGrid::makeUpTo(int index)
{
    makeNext(index + 1 - made());
}

void LazyGrid::makeNext(int n)
{
    const int upTo = qMin(_count, made() + qMax(0, n));
    if (made() >= upTo)
        return;
    // Each card shown into a shown grid would lay out the grid and every
    // page around it again (wrapped labels and all): the grid's layout
    // waits, and runs once for all of them.
    _layout->setEnabled(false);
    for (int i = made(); i < upTo; ++i) {
        QWidget *card = _make(i);
        _layout->addWidget(card);
        // A child added to a shown parent would only show on a later turn.
        if (isVisible())
            card->show();
    }
    _layout->setEnabled(true);
    _layout->invalidate();
}

void LazyGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScroll();
    scheduleTopUp();
}

void LazyGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleTopUp();
}

void LazyGrid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    scheduleTopUp();
}

void LazyGrid::scheduleTopUp()
{
    if (_pending || made() >= _count)
        return;
    _pending = true;
    QMetaObject::invokeMethod(this, [this] {
        _pending = false;
        topUp();
    }, Qt::QueuedConnection);
}

QAbstractScrollArea *scrollAreaAround(const QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p))
            return area;
    return nullptr;
}

QWidget *followScroll(QWidget *w, std::function<void()> moved)
{
    QAbstractScrollArea *area = scrollAreaAround(w);
    if (!area)
        return nullptr;
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, w, std::move(moved));
    return area->viewport();
}

void LazyGrid::watchScroll()
{
    if (!_viewport)
        _viewport = followScroll(this, [this] { topUp(); });
}

void LazyGrid::topUp()
{
    if (made() >= _count || !isVisible())
        return;
    watchScroll();
    // Cards are made until they reach a screen past the bottom of the view.
    int reach;
    if (_viewport) {
        const int top = mapFrom(_viewport, QPoint(0, 0)).y();
        reach = top + 2 * _viewport->height();
    } else {
        reach = window()->height();
    }
    if (reach <= 0)
        return;
    const QMargins m = _layout->contentsMargins();
    const int inner = qMax(0, width() - m.left() - m.right());
    const int k = _layout->columnsAt(inner);
    bool grew = false;
    while (made() < _count && _layout->madeHeight(inner) < reach) {
        makeNext(k);
        grew = true;
    }
    if (grew)
        _layout->invalidate();
}
