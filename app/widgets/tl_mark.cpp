/*
 * Draws the monogram from fixed polygons on a 100 by 100 grid, scaled to the square it is given.
 * The widget only fixes its size and passes that square to the static paint(), which other
 * painters can call without a widget.
 */
#include "widgets/tl_mark.h"

#include <QPainter>
#include <QPolygonF>

#include "core/theme.h"

namespace {
// On a 100 by 100 grid:
//   ┌──────────┐          T: a bar with a slanted right end and its stem;
//   └──┐  ┌────┘  ┃       L: an upright and a foot with a slanted tip.
//      │  │       ┃
//      │  │       ┗━━━┓
const QPolygonF kBar{{{8, 14}, {70, 14}, {62, 31}, {8, 31}}};
// Starts at y 31, where the bar ends, so the two touch without overlapping.
const QPolygonF kStem{{{26, 31}, {44, 31}, {44, 88}, {26, 88}}};
const QPolygonF kUpright{{{54, 40}, {71, 40}, {71, 71}, {54, 88}}};
// Shares the slanted edge from (54, 88) to (71, 71) with the upright.
const QPolygonF kFoot{{{54, 88}, {71, 71}, {94, 71}, {86, 88}}};
} // namespace

TlMark::TlMark(int size, QWidget *parent) : QWidget(parent), _size(size)
{
    setFixedSize(size, size);
    setObjectName(QStringLiteral("tlMark"));
    setAccessibleName(QStringLiteral("Tillora"));
}

void TlMark::paint(QPainter &p, const QRectF &square)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(square.topLeft());
    // Only the width sets the scale: at 64 wide k is 0.64, and the bar's left edge at 8 lands at
    // 5.12.
    const qreal k = square.width() / 100.0;
    p.scale(k, k);
    // Given in grid units, since the painter's scale applies to the brush too; it spans the mark
    // at any size.
    QLinearGradient g(QPointF(0, 0), QPointF(100, 100));
    g.setColorAt(0, Tl::markLight);
    g.setColorAt(0.5, Tl::markMid);
    g.setColorAt(1, Tl::markDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(kBar);
    p.setBrush(Tl::markDark);
    p.drawPolygon(kStem);
    p.setBrush(g);
    p.drawPolygon(kUpright);
    p.drawPolygon(kFoot);
    p.restore();
}

void TlMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, _size, _size));
}
