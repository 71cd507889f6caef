/*
 * Lays out and paints the button from the icon, label and colours that setLook() stores. lines()
 * is the shared step: it splits the label for a given width, heightForWidth() turns the number of
 * lines into a height, and paintEvent() draws the same split, so the height a layout grants
 * matches what is drawn. The font is set in the constructor, because both measuring and painting
 * read it.
 */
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
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Pressable::attach(this);
}

// setText() returns early for an unchanged label, so the update() at the end is what shows a
// change of icon or colour alone.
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

QStringList FieldButton::lines(int width) const
{
    const QFontMetrics fm = fontMetrics();
    const int room = qMax(0, width - Tl::buttonPadding * 2 - kIcon - kGap);
    const QString all = text();
    if (fm.horizontalAdvance(all) <= room)
        return {all};
    // The first line takes whole words while they fit; the rest is cut.
    qsizetype cut = -1;
    // cut ends up at the last space whose text before it fits. For "Add a photo" with room for
    // "Add a" the loop tries 3 and 5, and cut is 5. Going on only while at > 0 ends the search at
    // -1 and also at a leading space, which would make an empty first line.
    for (qsizetype at = all.indexOf(QLatin1Char(' ')); at > 0; at = all.indexOf(QLatin1Char(' '), at + 1)) {
        if (fm.horizontalAdvance(all.left(at)) > room)
            break;
        cut = at;
    }
    if (cut < 0)
        return {fm.elidedText(all, Qt::ElideRight, room)};
    return {all.left(cut), fm.elidedText(all.mid(cut + 1), Qt::ElideRight, room)};
}

int FieldButton::heightForWidth(int width) const
{
    return kHeight + (lines(width).size() - 1) * fontMetrics().lineSpacing();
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
    const QStringList shown = lines(width());
    int widest = 0;
    for (const QString &line : shown)
        widest = qMax(widest, fontMetrics().horizontalAdvance(line));
    const int used = kIcon + kGap + widest;
    // A 300 px button with a 100 px label uses 20 + 10 + 100 = 130 and starts at 85; a label that
    // fills the width starts at the padding instead.
    const qreal left = qMax<qreal>(Tl::buttonPadding, (width() - used) / 2.0);
    const qreal mid = height() / 2.0;
    paintKitIcon(p, QRectF(left, mid - kIcon / 2.0, kIcon, kIcon), _icon, _color);
    p.setPen(_color);
    p.drawText(QRectF(left + kIcon + kGap, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
               shown.join(QLatin1Char('\n')));
}
