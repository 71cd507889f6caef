#pragma once
// Small painting helpers shared by the kit: the easing
// curves of the app's animations, and soft (blurred) shadows and glows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

#include "core/theme.h"

class QPainter;

namespace Ease {
// Cubic Bézier timing curves from (0,0) to (1,1).
qreal bezier(qreal x1, qreal y1, qreal x2, qreal y2, qreal t);
inline qreal out(qreal t) { return bezier(0, 0, 0.58, 1, t); }
inline qreal outCubic(qreal t) { return bezier(0.215, 0.61, 0.355, 1, t); }
inline qreal outBack(qreal t) { return bezier(0.175, 0.885, 0.32, 1.275, t); }
inline qreal inOutQuad(qreal x) { return x < 0.5 ? 2 * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) / 2; }
} // namespace Ease

QColor lerpColor(const QColor &a, const QColor &b, qreal t);
QColor withAlphaF(QColor c, qreal factor);

// Paints a blurred rounded rectangle (a shadow or a glow) of the given colour.
// blur is the distance over which the edge fades out.
void paintSoftRect(QPainter &p, const QRectF &rect, qreal radius, const QColor &color, qreal blur);

// A blurred copy of an image with transparent margins of blur pixels.
QImage blurImage(const QImage &source, int radius);
