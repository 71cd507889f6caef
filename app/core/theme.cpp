/*
 * Turns the theme's constants into things Qt can draw with: fonts, the bronze gradient, the
 * painted pill and style sheet text. paintPill() fills its body through bronzeGradient(), and
 * solid() writes its colours through css(). Nothing is cached, so each call builds its result
 * afresh.
 */
#include "core/theme.h"

#include <QPainter>
#include <QPainterPath>

QFont TextStyle::font() const
{
    QFont f(Tl::fontFamily);
    // A pixel size must be whole, so 12.5 px becomes 9.375 points, counted at 96 dpi.
    if (qFuzzyCompare(size, qRound(size)))
        f.setPixelSize(qRound(size));
    else
        f.setPointSizeF(size * 72.0 / 96.0); // fractional pixel sizes go through points
    f.setWeight(weight);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

namespace Tl {

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f(fontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QLinearGradient bronzeGradient(const QRectF &rect)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, deepBronze);
    g.setColorAt(1, gradientEnd);
    return g;
}

void paintPill(QPainter &painter, const QRectF &rect, qreal r, bool withGlow)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (withGlow) {
        // A soft halo: a few widening translucent rings stand in for a blur of 18.
        for (int i = 6; i >= 1; --i) {
            // The widest ring comes first and faintest: i = 6 reaches 9 px out at 0.03 of the
            // glow's alpha, i = 1 reaches 1.5 px at 0.18. The fills overlap, so the halo thickens
            // towards the pill.
            QColor c = glow;
            c.setAlphaF(glow.alphaF() * 0.18 * (7 - i) / 6.0);
            painter.setBrush(c);
            painter.drawRoundedRect(rect.adjusted(-i * 1.5, -i * 1.5, i * 1.5, i * 1.5), r + i, r + i);
        }
    }
    painter.setBrush(bronzeGradient(rect));
    painter.drawRoundedRect(rect, r, r);
    painter.restore();
}

QString css(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QString solid(const QColor &fill, const QColor &fg)
{
    QColor disabled = fill;
    // This replaces the fill's own alpha instead of scaling it.
    disabled.setAlphaF(disabledOpacity);
    QColor disabledFg = fg;
    disabledFg.setAlphaF(disabledOpacity);
    // Each arg() call fills the lowest markers left, so the order of the chain must follow %1 to
    // %5.
    return QStringLiteral(
               "QPushButton{background:%1;color:%2;border:none;border-radius:%3px;padding:8px 14px;}"
               "QPushButton:disabled{background:%4;color:%5;}")
        .arg(css(fill), css(fg)).arg(radius).arg(css(disabled), css(disabledFg));
}

} // namespace Tl
