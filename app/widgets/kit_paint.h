#pragma once
// Small painting helpers shared by the kit: the easing
// curves of the app's animations, and soft (blurred) shadows and glows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRectF>

#include <functional>
#include <optional>

#include "core/theme.h"

class QPainter;
class QWidget;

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
// hollow: the caller covers the flat middle with something opaque, so it is
// not filled (a card's shadow under the card).
void paintSoftRect(QPainter &p, const QRectF &rect, qreal radius, const QColor &color, qreal blur,
                   bool hollow = false);

// An opaque rounded box with a one-pixel edge, as an antialiased
// drawRoundedRect of box inset by half a pixel draws it, but from cached
// corners and flat fills: a big card costs what a small one costs.
void paintRoundedBox(QPainter &p, const QRect &box, int radius, const QColor &fill, const QColor &edge);

// A blurred copy of an image with transparent margins of blur pixels.
QImage blurImage(const QImage &source, int radius);

// A still drawing kept as a pixmap of its widget's size: painted again only
// when the size, the screen's pixel ratio or the caller's state key change.
// For the parts of a widget that cost more to draw than to copy (text laid
// out in lines, gradients, glows) and that do not move.
class PaintCache {
public:
    void draw(QPainter &p, const QWidget *w, quint64 state, const std::function<void(QPainter &)> &paint);
    void clear() { _pixmap = QPixmap(); }
    // How often the drawing was made (tests).
    int paints() const { return _paints; }

private:
    QPixmap _pixmap;
    quint64 _state = 0;
    int _paints = 0;
};
