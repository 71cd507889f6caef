/*
 * Paints soft shadows, rounded boxes and whole widget pictures cheaply by drawing a costly picture
 * once and reusing it, and adds small helpers for easing and colour. A soft rectangle is drawn as
 * a shape, blurred, and then either cut into nine pieces laid out at the wanted size or, when too
 * small for that, kept whole per size. Rounded boxes follow the same nine-piece scheme without a
 * blur. The free functions share static caches that have no lock and partly hold pixmaps, so
 * painting belongs on the GUI thread.
 */
#include "widgets/kit_paint.h"

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QtMath>

#include "core/theme.h"

namespace Ease {
qreal bezier(qreal x1, qreal y1, qreal x2, qreal y2, qreal t)
{
    // The ends are returned exactly, so an animation starts at 0 and lands on 1 without the
    // search's small error.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Solve x(u) = t by Newton steps with bisection as a fallback, then y(u).
    auto coord = [](qreal a, qreal b, qreal u) {
        const qreal v = 1 - u;
        return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
    };
    // With x1 and x2 within 0..1, x(u) never falls as u grows, so halving the interval closes in
    // on t. For x1 = x2 = 0.25 and t = 0.5, u = 0.5 gives x = 0.3125, too small, so u becomes
    // 0.75; that gives 0.5625, too large, so u becomes 0.625.
    qreal lo = 0, hi = 1, u = t;
    for (int i = 0; i < 30; ++i) {
        const qreal x = coord(x1, x2, u);
        if (qAbs(x - t) < 1e-6)
            break;
        if (x < t)
            lo = u;
        else
            hi = u;
        u = (lo + hi) / 2;
    }
    return coord(y1, y2, u);
}
} // namespace Ease

// Mixes straight, not premultiplied, channels: opaque white towards Qt::transparent, which is
// black with alpha 0, is a mid grey at half alpha when t is 0.5. To fade without darkening, pass
// the same colour with alpha 0.
QColor lerpColor(const QColor &a, const QColor &b, qreal t)
{
    t = qBound<qreal>(0, t, 1);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Scales the alpha the colour already has instead of replacing it: alpha 0.5 with factor 0.4 gives
// 0.2.
QColor withAlphaF(QColor c, qreal factor)
{
    c.setAlphaF(qBound<qreal>(0, c.alphaF() * factor, 1));
    return c;
}

// The result is larger than source by radius on each side, so callers must draw it that much
// further up and left to keep the shape in place.
QImage blurImage(const QImage &source, int radius)
{
    const int m = radius;
    QImage img(source.width() + 2 * m, source.height() + 2 * m, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the passes write to the image's scan lines
        // directly.
        QPainter p(&img);
        p.drawImage(m, m, source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    if (radius <= 0)
        return img;
    // Three box passes approximate a Gaussian.
    const int r = qMax(1, radius / 3);
    const int w = img.width(), h = img.height();
    // Each row or column is copied here first, because the pass overwrites it in place while the
    // running sums still need the old pixels.
    std::vector<quint32> line(qMax(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, len = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto px = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(img.scanLine(o))[i]
                                  : reinterpret_cast<QRgb *>(img.scanLine(i))[o];
            };
            for (int i = 0; i < len; ++i)
                line[i] = px(i);
            int sa = 0, sr = 0, sg = 0, sb = 0;
            const int win = 2 * r + 1;
            // The first window is centred on pixel 0; positions outside the line repeat its end
            // pixel, and the sliding step below clamps the same way, so the sums match the window
            // throughout.
            for (int i = -r; i <= r; ++i) {
                const QRgb c = line[qBound(0, i, len - 1)];
                sa += qAlpha(c); sr += qRed(c); sg += qGreen(c); sb += qBlue(c);
            }
            for (int i = 0; i < len; ++i) {
                // The averages are taken on premultiplied values: no channel sum exceeds the alpha
                // sum, so the rounded-down results remain valid premultiplied pixels and clear
                // pixels add no dark fringe.
                px(i) = qRgba(sr / win, sg / win, sb / win, sa / win);
                // One pixel enters and one leaves per step, so the cost per pixel does not grow
                // with the radius.
                const QRgb add = line[qMin(i + r + 1, len - 1)];
                const QRgb sub = line[qMax(i - r, 0)];
                sa += qAlpha(add) - qAlpha(sub); sr += qRed(add) - qRed(sub);
                sg += qGreen(add) - qGreen(sub); sb += qBlue(add) - qBlue(sub);
            }
        }
    };
    // Each round spreads the shape by r both ways. A radius of 12 gives r = 4, and three rounds
    // reach 12 pixels, just the margin added above.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return img;
}

namespace {

QImage softShape(const QSize &size, qreal radius, const QColor &color, int blur)
{
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter sp(&shape);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        sp.setBrush(color);
        sp.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    }
    return blurImage(shape, blur);
}

// A soft rectangle as nine pieces: blurred once for a radius, colour and
// blur, then laid out at any size. Corners are copied, edges stretched from
// a line that does not change along them, the middle filled flat.
//
//   ┌──┬────────┬──┐
//   │c │  edge  │c │   c = radius + 2·blur (+ blur of margin)
//   ├──┼────────┼──┤
//   │e │  flat  │e │
//   ├──┼────────┼──┤
//   │c │  edge  │c │
//   └──┴────────┴──┘
struct NinePatch {
    QPixmap pixmap;
    int corner = 0; // edge of a corner piece, margin included
};

// The reference points into the cache, so it holds only until a later call inserts or clears; use
// it before asking for another patch.
const NinePatch &ninePatch(qreal radius, const QColor &color, int blur)
{
    static QHash<quint64, NinePatch> cache;
    // Colour fills the upper 32 bits, the radius in quarter pixels starts at bit 12 and blur takes
    // the lowest 12, so blur must stay below 4096. Radii 8 and 8.1 both round to 32 quarters and
    // share a patch.
    const quint64 key = (quint64(color.rgba()) << 32) | (quint64(qRound(radius * 4)) << 12) | quint64(blur);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    if (cache.size() >= 64) // an animated colour must not grow it for ever
        cache.clear();
    const int c = qCeil(radius) + 2 * blur;
    NinePatch patch;
    // The single middle pixel is the line the edges are stretched from. Radius 10 and blur 6 give
    // c = 22, a shape of 45, an image of 57 and a corner of 28: 28 + 1 + 28 = 57.
    patch.pixmap = QPixmap::fromImage(softShape(QSize(2 * c + 1, 2 * c + 1), radius, color, blur));
    patch.corner = c + blur;
    return *cache.insert(key, patch);
}

} // namespace

void paintSoftRect(QPainter &p, const QRectF &rect, qreal radius, const QColor &color, qreal blur, bool hollow)
{
    if (rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0)
        return;
    const int b = qMax(1, qRound(blur));
    const int c = qCeil(radius) + 2 * b;
    const QSize size(qCeil(rect.width()), qCeil(rect.height()));
    // Past this size the stretched part, w - 2k, equals size.width() - 2c and is at least 2
    // pixels, so corners never overlap. With radius 10 and blur 6, a side of 45 is still drawn
    // whole and 46 goes in pieces.
    if (size.width() > 2 * c + 1 && size.height() > 2 * c + 1) {
        const NinePatch &n = ninePatch(radius, color, b);
        const int k = n.corner, mid = k; // the middle line of the prototype
        const QPointF o(rect.left() - b, rect.top() - b);
        const int w = size.width() + 2 * b, h = size.height() + 2 * b;
        const QPixmap &pm = n.pixmap;
        p.save();
        p.translate(o);
        // Smoothing would blend neighbouring pixels into the one-pixel strips as they stretch and
        // could show at the joins.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Corners.
        p.drawPixmap(QRect(0, 0, k, k), pm, QRect(0, 0, k, k));
        p.drawPixmap(QRect(w - k, 0, k, k), pm, QRect(pm.width() - k, 0, k, k));
        p.drawPixmap(QRect(0, h - k, k, k), pm, QRect(0, pm.height() - k, k, k));
        p.drawPixmap(QRect(w - k, h - k, k, k), pm, QRect(pm.width() - k, pm.height() - k, k, k));
        // Edges.
        p.drawPixmap(QRect(k, 0, w - 2 * k, k), pm, QRect(mid, 0, 1, k));
        p.drawPixmap(QRect(k, h - k, w - 2 * k, k), pm, QRect(mid, pm.height() - k, 1, k));
        p.drawPixmap(QRect(0, k, k, h - 2 * k), pm, QRect(0, mid, k, 1));
        p.drawPixmap(QRect(w - k, k, k, h - 2 * k), pm, QRect(pm.width() - k, mid, k, 1));
        // The flat middle.
        if (!hollow)
            p.fillRect(QRect(k, k, w - 2 * k, h - 2 * k), color);
        p.restore();
        return;
    }
    // Too small for nine pieces: blurred whole, cached per size.
    static QCache<QString, QImage> cache(64);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5").arg(size.width()).arg(size.height())
                            .arg(radius).arg(color.name(QColor::HexArgb)).arg(b);
    QImage *img = cache.object(key);
    if (!img) {
        img = new QImage(softShape(size, radius, color, b));
        // The cache now owns the image. Its default cost of 1 fits the limit of 64, so img stays
        // valid for the draw below.
        cache.insert(key, img);
    }
    p.drawImage(QPointF(rect.left() - b, rect.top() - b), *img);
}

void paintRoundedBox(QPainter &p, const QRect &box, int radius, const QColor &fill, const QColor &edge)
{
    const int r = qMax(0, radius);
    // Radius 8 gives k = 9 and a smallest box of 19; a narrower or lower one has no middle line to
    // stretch and is drawn directly.
    const int k = r + 1; // a corner piece, its edge pixel included
    if (box.width() < 2 * k + 1 || box.height() < 2 * k + 1) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        // The half-pixel inset puts the centre of the one-pixel pen on pixel centres, keeping the
        // edge crisp and inside the box.
        p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        p.restore();
        return;
    }
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The prototype: the box at its smallest, drawn once per look and scale.
    static QHash<QString, QPixmap> cache;
    // The scale is part of the key because the prototype is drawn in device pixels: a side of 19
    // at 1.5 takes 29 of them.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(r).arg(fill.rgba()).arg(edge.rgba()).arg(dpr);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= 32)
            cache.clear();
        const int side = 2 * k + 1;
        QPixmap proto(QSize(qCeil(side * dpr), qCeil(side * dpr)));
        proto.setDevicePixelRatio(dpr);
        proto.fill(Qt::transparent);
        {
            QPainter pp(&proto);
            pp.setRenderHint(QPainter::Antialiasing);
            pp.setPen(QPen(edge, 1));
            pp.setBrush(fill);
            pp.drawRoundedRect(QRectF(0, 0, side, side).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        }
        it = cache.insert(key, proto);
    }
    const QPixmap &pm = *it;
    const int side = 2 * k + 1;
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The target is in logical units but a pixmap's source rectangle is in its own device pixels,
    // hence the scaling of from alone.
    const auto piece = [&](const QRect &to, const QRect &from) { p.drawPixmap(QRectF(to), pm, QRectF(from.x() * dpr, from.y() * dpr, from.width() * dpr, from.height() * dpr)); };
    // Corners.
    piece(QRect(x, y, k, k), QRect(0, 0, k, k));
    piece(QRect(x + w - k, y, k, k), QRect(side - k, 0, k, k));
    piece(QRect(x, y + h - k, k, k), QRect(0, side - k, k, k));
    piece(QRect(x + w - k, y + h - k, k, k), QRect(side - k, side - k, k, k));
    // Edges, stretched from the prototype's middle line.
    piece(QRect(x + k, y, w - 2 * k, k), QRect(k, 0, 1, k));
    piece(QRect(x + k, y + h - k, w - 2 * k, k), QRect(k, side - k, 1, k));
    piece(QRect(x, y + k, k, h - 2 * k), QRect(0, k, k, 1));
    piece(QRect(x + w - k, y + k, k, h - 2 * k), QRect(side - k, k, k, 1));
    // The flat middle.
    p.fillRect(QRect(x + k, y + k, w - 2 * k, h - 2 * k), fill);
    p.restore();
}

// Only size and scale are checked here, so state must change with anything else paint depends on,
// or the old picture stays.
void PaintCache::draw(QPainter &p, const QWidget *w, quint64 state, const std::function<void(QPainter &)> &paint)
{
    const qreal dpr = w->devicePixelRatioF();
    const QSize px = w->size() * dpr;
    if (_pixmap.isNull() || _pixmap.size() != px || !qFuzzyCompare(_pixmap.devicePixelRatio(), dpr)
        || state != _state) {
        _pixmap = QPixmap(px);
        _pixmap.setDevicePixelRatio(dpr);
        // A new pixmap's content is undefined, so it is cleared before paint, which may leave
        // parts uncovered.
        _pixmap.fill(Qt::transparent);
        QPainter pp(&_pixmap);
        pp.setRenderHint(QPainter::Antialiasing);
        paint(pp);
        _state = state;
        ++_paints;
    }
    p.drawPixmap(0, 0, _pixmap);
}
