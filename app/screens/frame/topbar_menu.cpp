/*
 * Shows a drop-down menu as a child widget of the anchor's window. The caller adds headings, views
 * and rows first and then calls popup(), which starts an application-wide event filter, places the
 * panel and shows it. A chosen row, Esc, an outside press or a change of the window all end in
 * dismiss(), which works once and deletes the menu later. The widget is larger than the visible
 * panel by the room for its shadow, so the layout margins, place(), paintEvent() and the press
 * test must agree on the same insets.
 */
#include "screens/frame/topbar_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/sheet.h"

namespace {

// The menu panel.
const QColor &kMenuFill = Tl::menuFill;
const QColor kMenuEdge = Tl::alphaF(Tl::bronze, 0.32);
const QColor kMenuShadow = Tl::alpha(Tl::black, 0xCC);
// The shadow takes kShadow at the sides and below but half of it above, so the panel begins 9 px
// under the widget's top.
constexpr int kMenuRadius = 16, kMenuPad = 8, kShadow = 18, kBelow = 10;
// Rows.
const QColor kRowCurrent = Tl::alphaF(Tl::deepBronze, 0.16);
const QColor kRowHot = Tl::alphaF(Tl::bronze, 0.09);
const QColor kRowCurrentEdge = Tl::alphaF(Tl::deepBronze, 0.55);
const QColor kIconBox = Tl::alphaF(Tl::bronze, 0.10);
const QColor kIconBoxEdge = Tl::alphaF(Tl::bronze, 0.18);
constexpr int kRowRadius = 11;
// Headings.
const QColor kHeadLine = Tl::alphaF(Tl::bronze, 0.40);

class MenuHeading : public QWidget {
public:
    explicit MenuHeading(const QString &title) : _title(title.toUpper())
    {
        _font = QFont(Tl::fontFamily);
        _font.setPixelSize(11);
        _font.setWeight(QFont::ExtraBold);
        _font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        // The fixed height is the two vertical margins plus Tl::Gap::card, which leaves exactly
        // that strip for the text.
        setContentsMargins(Tl::Gap::head, Tl::Gap::head, Tl::Gap::note, Tl::Gap::note);
        setFixedHeight(Tl::Gap::head + Tl::Gap::card + Tl::Gap::note);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setFont(_font);
        p.setPen(Tl::lightBronze);
        const int tw = QFontMetrics(_font).horizontalAdvance(_title);
        p.drawText(QRect(r.left(), r.top(), tw + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, _title);
        const qreal lx = r.left() + tw + 10;
        // A title that fills the row leaves no room, and the line is dropped.
        if (lx < r.right()) {
            QLinearGradient g(QPointF(lx, 0), QPointF(r.right(), 0));
            g.setColorAt(0, kHeadLine);
            g.setColorAt(1, Qt::transparent);
            p.fillRect(QRectF(lx, r.center().y() + 0.5, r.right() - lx, 1), g);
        }
    }

private:
    QString _title;
    QFont _font;
};

} // namespace

// ---- TopbarMenuRow

TopbarMenuRow::TopbarMenuRow(const QString &label, const QString &icon, const Look &look, QWidget *parent)
    : QAbstractButton(parent), _icon(icon), _look(look)
{
    setText(label);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Rows can be reached with Tab as well, which is why paintEvent() highlights a focused row
    // like a hovered one.
    setFocusPolicy(Qt::StrongFocus);
    QFont f(Tl::fontFamily);
    if (look.rich) {
        f.setPixelSize(14); // 13.5 on the design, whole pixels here
        f.setWeight(look.current ? QFont::Bold : QFont::Medium);
    } else {
        f.setPixelSize(13);
    }
    setFont(f);
    if (look.trailing) {
        look.trailing->setParent(this);
        // setParent() hides a widget, so it has to be shown again explicitly.
        look.trailing->show();
    }
}

QSize TopbarMenuRow::sizeHint() const
{
    const int label = fontMetrics().horizontalAdvance(text());
    const int trail = _look.trailing ? _look.trailing->sizeHint().width() + 10 : 0;
    // Padding, icon box, gap, label, trailing view, padding. A 200 px label alone needs 10 + 30 +
    // 12 + 200 + 10 = 262 and gets the minimum of 264; a 20 px trailing view makes it 292.
    if (_look.rich)
        return {qMax(264, 10 + 30 + 12 + label + trail + 10), 46};
    return {qMax(220, 12 + 16 + 12 + label + trail + 12), 40};
}

void TopbarMenuRow::resizeEvent(QResizeEvent *)
{
    if (!_look.trailing)
        return;
    const QSize s = _look.trailing->sizeHint();
    // The same right padding as in sizeHint() and in the text box of paintEvent().
    const int pad = _look.rich ? 10 : 12;
    _look.trailing->setGeometry(width() - pad - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void TopbarMenuRow::paintEvent(QPaintEvent *)
{
    // [■ icon]  label ..................... (trailing)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Qt::transparent;
    // Being current outranks hover and focus; a press then tints whichever fill was chosen.
    if (_look.current)
        fill = kRowCurrent;
    else if (underMouse() || hasFocus())
        fill = kRowHot;
    if (isDown())
        fill = lerpColor(fill, Tl::bronze, 0.08);
    p.setPen(_look.rich && _look.current ? QPen(kRowCurrentEdge, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, kRowRadius, kRowRadius);

    const QColor labelInk = _look.color.value_or(Tl::text);
    int x;
    if (_look.rich) {
        const QRectF iconBox(10, (height() - 30) / 2.0, 30, 30);
        if (_look.current) {
            Tl::paintPill(p, iconBox, 9, false);
        } else {
            p.setPen(QPen(kIconBoxEdge, 1));
            p.setBrush(kIconBox);
            p.drawRoundedRect(iconBox.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        }
        paintKitIcon(p, iconBox.adjusted(7, 7, -7, -7), _icon, _look.current ? Tl::text : Tl::lightBronze);
        x = 10 + 30 + 12;
    } else {
        paintKitIcon(p, QRectF(12, (height() - 16) / 2.0, 16, 16), _icon, _look.color.value_or(Tl::muted));
        x = 12 + 16 + 12;
    }
    // A trailing view that was hidden gives its room back to the label. isHidden() tells whether
    // the view itself was hidden, not whether its parents are on screen.
    const int trail = _look.trailing && !_look.trailing->isHidden() ? _look.trailing->width() + 10 : 0;
    const QRect textBox(x, 0, width() - x - trail - (_look.rich ? 10 : 12), height());
    p.setFont(font());
    p.setPen(labelInk);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

// ---- TopbarMenu

TopbarMenu::TopbarMenu(QWidget *anchor) : QWidget(anchor->window()), _anchor(anchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    _column = new QVBoxLayout(this);
    // Shadow room plus padding, so the rows lie inside the panel that paintEvent() draws.
    _column->setContentsMargins(kShadow + kMenuPad, kShadow / 2 + kMenuPad, kShadow + kMenuPad, kShadow + kMenuPad);
    _column->setSpacing(Tl::Gap::hair);
    hide();
}

// Covers a menu destroyed along with its window while open; after dismiss() the second removal has
// no effect.
TopbarMenu::~TopbarMenu() { qApp->removeEventFilter(this); }

void TopbarMenu::addHeading(const QString &title) { _column->addWidget(new MenuHeading(title)); }

void TopbarMenu::addView(QWidget *view) { _column->addWidget(view); }

void TopbarMenu::addDivider(int height)
{
    auto *gap = new QWidget;
    gap->setFixedHeight(height);
    _column->addWidget(gap);
}

TopbarMenuRow *TopbarMenu::addRow(const QString &key, const QString &label, const QString &icon,
                                  std::function<void()> onTap, const TopbarMenuRow::Look &look)
{
    auto *row = new TopbarMenuRow(label, icon, look);
    if (!key.isEmpty())
        row->setObjectName(key);
    connect(row, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
        // Deletion is only scheduled here, so this handler and its onTap still exist for the call
        // below.
        dismiss();
        // After the menu is gone: the action may replace the whole frame.
        if (onTap)
            onTap();
    });
    _column->addWidget(row);
    return row;
}

void TopbarMenu::popup()
{
    // Installed on the application because presses outside the menu go to other widgets, which the
    // menu would not hear of. Placing comes before showing, so the panel doesn't appear elsewhere
    // first.
    qApp->installEventFilter(this);
    place();
    show();
    raise();
}

void TopbarMenu::place()
{
    // The anchor may have been destroyed since the menu was built; the menu then keeps its present
    // geometry.
    if (!_anchor || !parentWidget())
        return;
    adjustSize();
    const QSize s = sizeHint();
    const QPoint anchorAt = _anchor->mapTo(parentWidget(), QPoint(_anchor->width(), _anchor->height()));
    // The panel's right edge under the anchor's, kept inside the window.
    int x = anchorAt.x() - s.width() + kShadow;
    // The shadow may hang over the window's edge, the panel may not. With the anchor's corner at
    // (800, 50), a 300 px menu and a 1000 px window, x is 800 - 300 + 18 = 518, within -18 to 718,
    // and the panel ends at 800. y is 50 + 10 - 9 = 51, which puts the panel's top at 60.
    x = qBound(-kShadow, x, parentWidget()->width() - s.width() + kShadow);
    const int y = anchorAt.y() + kBelow - kShadow / 2;
    setGeometry(x, y, s.width(), s.height());
}

void TopbarMenu::dismiss()
{
    // A handler of closed() that calls dismiss() again ends here, so the signal goes out once.
    if (_closing)
        return;
    _closing = true;
    qApp->removeEventFilter(this);
    hide();
    Q_EMIT closed();
    // Not a direct delete: the call can come from a row's click or from eventFilter(), which are
    // still running on these objects.
    deleteLater();
}

void TopbarMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(kShadow, kShadow / 2.0, -kShadow, -kShadow);
    paintSoftRect(p, panel.translated(0, 6), kMenuRadius, kMenuShadow, kShadow);
    p.setPen(QPen(kMenuEdge, 1));
    p.setBrush(kMenuFill);
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), kMenuRadius, kMenuRadius);
}

bool TopbarMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (escapePressed(event)) {
        dismiss();
        return true;
    }
    switch (event->type()) {
    // A quick second press arrives as a double click, so both types must count as a press.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *w = qobject_cast<QWidget *>(watched);
        // The application filter also sees events sent to window objects that are not widgets.
        // They pass, and the press is judged when it reaches a widget.
        if (!w)
            break;
        // The event's own position is relative to the watched widget, so the global one is
        // converted to the menu's coordinates.
        const QPoint at = mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        const QRect panel = rect().adjusted(kShadow, kShadow / 2, -kShadow, -kShadow);
        const bool mine = w == this || isAncestorOf(w);
        // The shadow's margin belongs to this widget but not to the panel, so a press there closes
        // the menu too.
        if (!mine || !panel.contains(at)) {
            dismiss();
            return true;
        }
        break;
    }
    case QEvent::Resize:
    case QEvent::WindowDeactivate:
        // The place was worked out once in popup() and would no longer fit a resized window.
        // Resizes of other widgets are ignored.
        if (watched == parentWidget())
            dismiss();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
