#include "widgets/app_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QWheelEvent>

#include <cstdlib>
#include <QFontDatabase>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "core/theme.h"
#include "widgets/sheet.h"
#include "widgets/tl_card.h"

namespace Tl {

// Only what Qt's palette cannot say: radii, borders and paddings. Text
// colours come from the palette (a sheet colour would override every label's
// own palette and force a sheet onto each coloured label).
QString fieldSheet()
{
    return QStringLiteral(
               "QLineEdit,QPlainTextEdit,QTextEdit,QSpinBox,QComboBox{background:%1;border:1px solid %2;"
               "border-radius:%3px;padding:%4px;selection-background-color:%5;}"
               "QLineEdit:focus,QPlainTextEdit:focus,QTextEdit:focus,QSpinBox:focus,QComboBox:focus{border:1.2px solid %5;}")
        .arg(css(field), css(outline))
        .arg(radius)
        .arg(fieldPadding)
        .arg(css(deepBronze));
}

QString scrollBarSheet()
{
    return QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:0;}"
                          "QScrollBar::handle:vertical{background:%1;border-radius:4px;min-height:24px;}"
                          "QScrollBar::add-line,QScrollBar::sub-line{height:0;width:0;}"
                          "QScrollBar:horizontal{background:transparent;height:8px;margin:0;}"
                          "QScrollBar::handle:horizontal{background:%1;border-radius:4px;min-width:24px;}")
        .arg(css(outline));
}

QString menuSheet()
{
    return QStringLiteral("QMenu{background:%1;border:1px solid %2;}QMenu::item:selected{background:%3;}")
        .arg(css(surface), css(outline), css(chipSelected));
}

QString toolTipSheet()
{
    return QStringLiteral("QToolTip{background:%1;color:%2;border:1px solid %3;}")
        .arg(css(surface), css(text), css(outline));
}

QString checkBoxSheet()
{
    return QStringLiteral("QCheckBox::indicator{width:16px;height:16px;border:1.4px solid %1;border-radius:4px;"
                          "background:transparent;}"
                          "QCheckBox::indicator:checked{background:%2;border-color:%2;}")
        .arg(css(muted), css(deepBronze));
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

// The few kinds of widget the palette cannot dress get their rules as a
// sheet of their own, when Qt polishes them. An application-wide sheet would
// put every widget under the style sheet style: each reparenting then
// restyles the whole moved tree and each polish reads a dozen properties,
// which made opening a page over a third dearer.
// Marks a widget that wears the theme's sheet.
constexpr const char *kDressed = "_tl_sheet";

class KitSheets : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            dress(w);
            keepWheelOff(w);
            clearSheetScrollFill(w);
        } else if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            QWidget *box = boxOf(w);
            if (!box)
                return false;
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (!box->hasFocus()) {
                // Not this box's wheel: the page around it scrolls as if the
                // box were not there, handed on here rather than left to Qt's
                // passing on, which an event sent by code never gets.
                if (QAbstractScrollArea *area = scrollAreaAround(box)) {
                    const QPoint d = wheel->angleDelta();
                    QScrollBar *bar = std::abs(d.x()) > std::abs(d.y()) ? area->horizontalScrollBar()
                                                                          : area->verticalScrollBar();
                    QCoreApplication::sendEvent(bar, event);
                }
                event->accept();
                return true;
            }
            // Focused: the box turns, also when the wheel landed on its editor.
            if (box != w) {
                QCoreApplication::sendEvent(box, event);
                return true;
            }
        }
        return false;
    }

private:
    // QScrollArea fills its viewport and its content (setWidget turns the
    // fill on) with the page's colour. Inside a sheet that hides the sheet's
    // surface, and an opaque content is moved by blitting the window's
    // pixels past the sheet's effect: the page underneath showed through as
    // ghost tiles and rows appeared only where the pointer passed. Polished
    // on first show, when the sheet already holds it.
    static void clearSheetScrollFill(QWidget *w)
    {
        QWidget *parent = w->parentWidget();
        if (!parent)
            return;
        auto *area = qobject_cast<QScrollArea *>(parent);
        if (area && area->viewport() == w) {
            if (SheetHost::of(w))
                w->setAutoFillBackground(false);
            return;
        }
        area = qobject_cast<QScrollArea *>(parent->parentWidget());
        if (area && area->widget() == w && SheetHost::of(w))
            w->setAutoFillBackground(false);
    }
    // A value the wheel can turn: scrolling a form past it changed what was
    // paid without a word. Scroll bars are the wheel's own.
    static bool turnedByWheel(const QWidget *w)
    {
        return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || (qobject_cast<const QAbstractSlider *>(w) && !qobject_cast<const QScrollBar *>(w));
    }
    // The box the wheel landed in: itself, or the one whose editor it is.
    static QWidget *boxOf(QWidget *w)
    {
        if (turnedByWheel(w))
            return w;
        QWidget *parent = w->parentWidget();
        if (parent && qobject_cast<QLineEdit *>(w) && turnedByWheel(parent))
            return parent;
        return nullptr;
    }
    // The nearest scroll area whose page holds w.
    static QAbstractScrollArea *scrollAreaAround(QWidget *w)
    {
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QAbstractScrollArea *>(p); area && area->viewport()->isAncestorOf(w))
                return area;
        return nullptr;
    }
    // Qt gives the wheel focus to these by default, so the first turn over
    // one would focus it and then turn it.
    static void keepWheelOff(QWidget *w)
    {
        if (turnedByWheel(w) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    }
    static void dress(QWidget *w)
    {
        const QString rules = rulesFor(w);
        if (rules.isEmpty() || w->property(kDressed).toBool())
            return;
        w->setProperty(kDressed, true);
        // Before the widget's own rules, which win as they did over the
        // application's.
        w->setStyleSheet(rules + w->styleSheet());
    }

    static QString rulesFor(const QWidget *w)
    {
        if (qobject_cast<const QScrollBar *>(w))
            return scrollBarSheet();
        if (qobject_cast<const QLineEdit *>(w)) {
            // The editor inside a spin box or combo box is drawn by its box.
            const QWidget *box = w->parentWidget();
            if (qobject_cast<const QAbstractSpinBox *>(box) || qobject_cast<const QComboBox *>(box))
                return {};
            return fieldSheet();
        }
        if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QSpinBox *>(w) || qobject_cast<const QComboBox *>(w))
            return fieldSheet();
        if (qobject_cast<const QCheckBox *>(w))
            return checkBoxSheet();
        if (qobject_cast<const QMenu *>(w))
            return menuSheet();
        if (w->inherits("QTipLabel"))
            return toolTipSheet();
        return {};
    }

};

} // namespace

bool dressedBySheet(const QWidget *w)
{
    return w->property(kDressed).toBool();
}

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
    static KitSheets *sheets = nullptr;
    if (!sheets) {
        sheets = new KitSheets(&app);
        app.installEventFilter(sheets);
    }
}

} // namespace Tl
