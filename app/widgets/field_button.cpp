#include "widgets/field_button.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/pressable.h"

namespace {
constexpr int kHeight = 46; // a touch target, a little over the page button
constexpr int kIcon = 20;
constexpr int kGap = 10;
} // namespace

FieldButton::FieldButton(QWidget *parent) : QAbstractButton(parent), _color(Tl::muted), _edge(Tl::outline)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setCursor(Qt::PointingHandCursor);
    setFont(Tl::Text::buttonCompact.font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Pressable::attach(this);
}

void FieldButton::setLook(const QString &icon, const QString &label, const QColor &color, const QColor &edge)
{
    _icon = icon;
    _color = color;
    _edge = edge;
    setText(label);
    setToolTip(label);
    update();
}

QSize FieldButton::sizeHint() const
{
    return {Tl::buttonPadding * 2 + kIcon + kGap + fontMetrics().horizontalAdvance(text()), kHeight};
}

QSize FieldButton::minimumSizeHint() const
{
    return {Tl::buttonPadding * 2 + kIcon + kGap + fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4,
            kHeight};
}

void FieldButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (underMouse() || isDown())
        p.setBrush(Tl::buttonHot);
    p.setPen(QPen(_edge, 1));
    p.drawRoundedRect(box, Tl::radius, Tl::radius);

    // [pad][icon][gap][label …]   centred as a whole when it fits
    const int room = width() - Tl::buttonPadding * 2 - kIcon - kGap;
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, room));
    const int used = kIcon + kGap + fontMetrics().horizontalAdvance(shown);
    const qreal left = qMax<qreal>(Tl::buttonPadding, (width() - used) / 2.0);
    const qreal mid = height() / 2.0;
    paintKitIcon(p, QRectF(left, mid - kIcon / 2.0, kIcon, kIcon), _icon, _color);
    p.setPen(_color);
    p.drawText(QRectF(left + kIcon + kGap, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}
