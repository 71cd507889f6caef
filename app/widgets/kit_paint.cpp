#include "widgets/kit_paint.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "core/theme.h"

namespace Ease {
qreal bezier(qreal x1, qreal y1, qreal x2, qreal y2, qreal t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Solve x(u) = t by Newton steps with bisection as a fallback, then y(u).
    auto coord = [](qreal a, qreal b, qreal u) {
        const qreal v = 1 - u;
        return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
    };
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

QColor lerpColor(const QColor &a, const QColor &b, qreal t)
{
    t = qBound<qreal>(0, t, 1);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor withAlphaF(QColor c, qreal factor)
{
    c.setAlphaF(qBound<qreal>(0, c.alphaF() * factor, 1));
    return c;
}

QImage blurImage(const QImage &source, int radius)
{
    const int m = radius;
    QImage img(source.width() + 2 * m, source.height() + 2 * m, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.drawImage(m, m, source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    if (radius <= 0)
        return img;
    // Three box passes approximate a Gaussian.
    const int r = qMax(1, radius / 3);
    const int w = img.width(), h = img.height();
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
            for (int i = -r; i <= r; ++i) {
                const QRgb c = line[qBound(0, i, len - 1)];
                sa += qAlpha(c); sr += qRed(c); sg += qGreen(c); sb += qBlue(c);
            }
            for (int i = 0; i < len; ++i) {
                px(i) = qRgba(sr / win, sg / win, sb / win, sa / win);
                const QRgb add = line[qMin(i + r + 1, len - 1)];
                const QRgb sub = line[qMax(i - r, 0)];
                sa += qAlpha(add) - qAlpha(sub); sr += qRed(add) - qRed(sub);
                sg += qGreen(add) - qGreen(sub); sb += qBlue(add) - qBlue(sub);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return img;
}

void paintSoftRect(QPainter &p, const QRectF &rect, qreal radius, const QColor &color, qreal blur)
{
    if (rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0)
        return;
    // Cached per size, radius, colour and blur: cards repaint often.
    static QCache<QString, QImage> cache(64);
    const int b = qMax(1, qRound(blur));
    const QSize size(qCeil(rect.width()), qCeil(rect.height()));
    const QString key = QStringLiteral("%1x%2/%3/%4/%5").arg(size.width()).arg(size.height())
                            .arg(radius).arg(color.name(QColor::HexArgb)).arg(b);
    QImage *img = cache.object(key);
    if (!img) {
        QImage shape(size, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter sp(&shape);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.setPen(Qt::NoPen);
            sp.setBrush(color);
            sp.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
        }
        img = new QImage(blurImage(shape, b));
        cache.insert(key, img);
    }
    p.drawImage(QPointF(rect.left() - b, rect.top() - b), *img);
}
