/*
 * Draws a whole row by hand in paintEvent, from the highlight at the bottom up to the chevron or
 * switch at the right edge. The constructor hands the title and the accessible description to the
 * button base, which also holds the pressed and checked state that painting reads. The setters
 * only store a flag and ask for a repaint, while the height depends on whether there is a
 * subtitle.
 */
#include "widgets/list_row.h"

#include <QPainter>

#include "core/theme.h"
#include "widgets/icons.h"

namespace {

constexpr int kRowHeight = 56;
constexpr int kRowHeightTwoLines = 64;
constexpr int kIconLeft = 18;
constexpr int kTextLeft = 56;

} // namespace

ListRow::ListRow(const QString &key, const QString &icon, const QString &title, const QString &subtitle,
                 QWidget *parent)
    : QAbstractButton(parent), _icon(icon), _subtitle(subtitle)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setObjectName(key);
    setText(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFont(Tl::Text::bodyStrong.font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ListRow::setDivider(bool on)
{
    _divider = on;
    update();
}

void ListRow::setRoundedHover(bool on)
{
    _roundedHover = on;
    update();
}

QSize ListRow::sizeHint() const { return {240, _subtitle.isEmpty() ? kRowHeight : kRowHeightTwoLines}; }

void ListRow::paintEvent(QPaintEvent *)
{
    //  [icon]  Title ....................... >  (or the switch)
    //          subtitle
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::pressHighlight);
        if (_roundedHover)
            p.drawRoundedRect(rect(), Tl::cardRadius, Tl::cardRadius);
        else
            p.drawRect(rect());
    }
    if (_divider) {
        p.setPen(QPen(Tl::outline, 1));
        // At y 0.5 a one-pixel antialiased pen covers exactly the top pixel row; at 0 it would
        // smear over two.
        p.drawLine(QPointF(kTextLeft, 0.5), QPointF(width(), 0.5));
    }
    const qreal mid = height() / 2.0;
    paintKitIcon(p, QRectF(kIconLeft, mid - 11, 22, 22), _icon, Tl::bronze);

    // Room kept free at the right: the switch starts 58 px from the edge and the chevron 36, which
    // leaves gaps of 6 and 8 px. A 240 px row with a switch has 240 - 56 - 64 = 120 px for text.
    const int trailing = isCheckable() ? 64 : 44;
    const qreal textWidth = width() - kTextLeft - trailing;
    const QFontMetrics titleMetrics(font());
    const QFont small = Tl::Text::note.font();
    const QFontMetrics smallMetrics(small);
    // Title and subtitle are centred as one block with 2 px between them, so a row without a
    // subtitle has its title on the icon's middle line.
    const qreal block = _subtitle.isEmpty() ? titleMetrics.height() : titleMetrics.height() + 2 + smallMetrics.height();
    const qreal top = mid - block / 2;
    p.setPen(Tl::text);
    p.setFont(font());
    p.drawText(QRectF(kTextLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(text(), Qt::ElideRight, int(textWidth)));
    if (!_subtitle.isEmpty()) {
        p.setPen(Tl::muted);
        p.setFont(small);
        p.drawText(QRectF(kTextLeft, top + titleMetrics.height() + 2, textWidth, smallMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(_subtitle, Qt::ElideRight, int(textWidth)));
    }

    if (!isCheckable()) {
        paintKitIcon(p, QRectF(width() - 36, mid - 9, 18, 18), QStringLiteral("chevron_right"), Tl::muted);
        return;
    }
    // The switch: a 40 × 22 track, the knob on the right when on.
    const QRectF track(width() - 18 - 40, mid - 11, 40, 22);
    p.setPen(isChecked() ? Qt::NoPen : QPen(Tl::outline, 1));
    p.setBrush(isChecked() ? QBrush(Tl::bronzeGradient(track)) : QBrush(Tl::field));
    p.drawRoundedRect(track, 11, 11);
    const qreal knob = 16;
    // The 3 px side gap equals the one above and below the knob, (22 - 16) / 2.
    const qreal x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? Tl::text : Tl::muted);
    p.drawEllipse(QRectF(x, mid - knob / 2, knob, knob));
}
