#include "core/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyleFactory>

QFont TextStyle::font() const
{
    QFont f(Tl::fontFamily);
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
    disabled.setAlphaF(disabledOpacity);
    QColor disabledFg = fg;
    disabledFg.setAlphaF(disabledOpacity);
    return QStringLiteral(
               "QPushButton{background:%1;color:%2;border:none;border-radius:%3px;padding:8px 14px;}"
               "QPushButton:disabled{background:%4;color:%5;}")
        .arg(css(fill), css(fg)).arg(radius).arg(css(disabled), css(disabledFg));
}

QString styleSheet()
{
    // Only what Qt's palette cannot say: radii, borders and paddings.
    return QStringLiteral(
               "QWidget{color:%1;}"
               "QLineEdit,QPlainTextEdit,QTextEdit,QSpinBox,QComboBox{background:%2;border:1px solid %3;"
               "border-radius:%4px;padding:%5px;selection-background-color:%6;}"
               "QLineEdit:focus,QPlainTextEdit:focus,QTextEdit:focus,QSpinBox:focus,QComboBox:focus{border:1.2px solid %6;}"
               "QToolTip{background:%7;color:%1;border:1px solid %3;}"
               "QMenu{background:%7;border:1px solid %3;}"
               "QMenu::item:selected{background:%8;}"
               "QScrollBar:vertical{background:transparent;width:8px;margin:0;}"
               "QScrollBar::handle:vertical{background:%3;border-radius:4px;min-height:24px;}"
               "QScrollBar::add-line,QScrollBar::sub-line{height:0;width:0;}"
               "QScrollBar:horizontal{background:transparent;height:8px;margin:0;}"
               "QScrollBar::handle:horizontal{background:%3;border-radius:4px;min-width:24px;}"
               "QCheckBox::indicator{width:16px;height:16px;border:1.4px solid %9;border-radius:4px;background:transparent;}"
               "QCheckBox::indicator:checked{background:%6;border-color:%6;}")
        .arg(css(text), css(field), css(outline))
        .arg(radius)
        .arg(fieldPadding)
        .arg(css(deepBronze), css(surface), css(chipSelected), css(muted));
}

namespace {
void loadFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const char *name : {"Regular", "Medium", "SemiBold", "Bold", "ExtraBold"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Manrope-%1.ttf").arg(QLatin1String(name)));
}
} // namespace

void applyTheme(QApplication &app)
{
    loadFonts();
    // One style everywhere, so screens and screenshots look the same on every machine.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QPalette p;
    p.setColor(QPalette::Window, page);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, field);
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, deepBronze);
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, bronze);
    p.setColor(QPalette::BrightText, red);
    p.setColor(QPalette::Light, outline);
    p.setColor(QPalette::Mid, outline);
    p.setColor(QPalette::Dark, page);
    p.setColor(QPalette::Shadow, page);
    QColor disabledText = text;
    disabledText.setAlphaF(disabledOpacity);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    app.setPalette(p);

    app.setFont(font(14));
    app.setStyleSheet(styleSheet());
}

} // namespace Tl
