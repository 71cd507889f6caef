#include "widgets/app_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "core/theme.h"
#include "widgets/tl_card.h"

namespace Tl {

QString styleSheet()
{
    // Only what Qt's palette cannot say: radii, borders and paddings. Text
    // colours come from the palette (a sheet colour would override every
    // label's own palette and force a sheet onto each coloured label).
    return QStringLiteral(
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
// Fusion, and the layout cells of frames that paint past them (a card and
// its shadow, see setPaintOverhang).
class KitStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_FrameLayoutItem) {
            if (const QMargins room = paintOverhang(widget); !room.isNull())
                return option->rect.marginsRemoved(room);
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

} // namespace

void applyTheme(QApplication &app)
{
    loadFonts();
    // One style everywhere, so screens and screenshots look the same on every machine.
    app.setStyle(new KitStyle(QStyleFactory::create(QStringLiteral("Fusion"))));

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
