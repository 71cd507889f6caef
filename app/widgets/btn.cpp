/*
 * Draws the page button by hand in three looks and sizes it from its label. The constructor wires
 * one click handler that reads _onPressed at click time, so setOnPressed can swap the action
 * without reconnecting. Having an action and being enabled are one state here: setOnPressed
 * derives the enabled flag, the press feedback and the cursor from it. paintEvent first settles
 * the frame and the text colour for the look, then lays out icon and label in one shared pass.
 */
#include "widgets/btn.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

#include "core/theme.h"
#include "widgets/button_styles.h"
#include "widgets/form_steps.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/pressable.h"

namespace {

const TextStyle kLabel = Tl::Text::buttonCompact;
constexpr int kIcon = 18;
constexpr int kIconGap = 8;
// Text buttons: room around the label for the hover fill.
constexpr int kTextPadX = 12;
constexpr int kTextPadY = 8;
constexpr qreal kTextRadius = 8;

} // namespace

Btn::Btn(const QString &label, std::function<void()> onPressed, Look look, QWidget *parent)
    : QAbstractButton(parent), _look(std::move(look))
{
    setText(label);
    setFont(kLabel.font());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    if (_look.primary)
        setGraphicsEffect(new ButtonGlow(this));
    // Has to exist before setOnPressed below, which switches it on or off.
    _press = Pressable::attach(this, false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onPressed)
            _onPressed();
    });
    setOnPressed(std::move(onPressed));
}

void Btn::setOnPressed(std::function<void()> onPressed)
{
    _onPressed = std::move(onPressed);
    const bool on = bool(_onPressed);
    setEnabled(on);
    _press->setEnabled(on);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

bool Btn::hot() const
{
    // isDown covers a press from the keyboard, when the pointer may be elsewhere.
    return isEnabled() && (underMouse() || isDown());
}

QSize Btn::sizeHint() const
{
    const QFontMetrics fm(font());
    if (_look.text)
        return fm.size(Qt::TextShowMnemonic, text()) + QSize(2 * kTextPadX, 2 * kTextPadY);
    // An icon adds 18 + 8 = 26 px to the label and its two paddings.
    int w = fm.horizontalAdvance(text()) + 2 * Tl::buttonPadding;
    if (!_look.icon.isEmpty())
        w += kIcon + kIconGap;
    return {w, Tl::buttonHeight};
}

void Btn::enterEvent(QEnterEvent *e)
{
    QAbstractButton::enterEvent(e);
    update();
}

void Btn::leaveEvent(QEvent *e)
{
    QAbstractButton::leaveEvent(e);
    update();
}

void Btn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fg = Tl::text;

    if (_look.text) {
        fg = _look.color.isValid() ? _look.color : Tl::bronze;
        if (!isEnabled()) {
            fg = withAlphaF(fg, Tl::disabledOpacity);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Tl::pressHighlight);
            p.drawRoundedRect(QRectF(rect()), kTextRadius, kTextRadius);
        }
    } else if (_look.primary) {
        // The opacity stays set on the painter, so the icon and label drawn at the end fade
        // together with the fill.
        if (!isEnabled())
            p.setOpacity(Tl::disabledOpacity);
        p.setPen(Qt::NoPen);
        if (_look.danger)
            p.setBrush(Tl::dangerButton);
        else
            p.setBrush(Tl::bronzeGradient(box));
        p.drawRoundedRect(box, Tl::radius, Tl::radius);
        if (isDown()) {
            p.setBrush(Tl::pressHighlight);
            p.drawRoundedRect(box, Tl::radius, Tl::radius);
        }
    } else {
        // Outlined: plain or red, brighter while hot; disabled keeps the
        // resting frame with muted text.
        QColor fill = Tl::surface, edge = Tl::outline;
        // Tested before danger, so a button with both flags takes the clear look.
        if (_look.clear) {
            // On a card: only a faint fill while hot, and a disabled one
            // fades, frame and text.
            fill = hot() ? Tl::pressHighlight : Tl::transparent;
            if (!isEnabled()) {
                fg = withAlphaF(fg, Tl::disabledOpacity);
                edge = Tl::outlineDisabled;
            }
        } else if (_look.danger) {
            fill = Qt::transparent;
            edge = Tl::dangerEdge;
            fg = Tl::red;
            if (hot()) {
                // Hot danger inverts: the frame melts into a red fill, and the text changes colour
                // to stay readable on it.
                fill = edge = Tl::red;
                fg = Tl::onDanger;
            }
        } else if (hot()) {
            fill = Tl::buttonHot;
            edge = Tl::deepBronze;
        }
        // Comes after the branches because it overrides danger's red text as well. The clear look
        // is left out since it has already faded its own colour.
        if (!isEnabled() && !_look.clear)
            fg = Tl::muted;
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, Tl::radius, Tl::radius);
    }

    const QFontMetrics fm(font());
    // A button a layout made narrower than its label (a long one on a phone)
    // ends its label with an ellipsis instead of cutting it at both sides.
    const int iconW = _look.icon.isEmpty() ? 0 : kIcon + kIconGap;
    const int pad = _look.text ? kTextPadX : Tl::buttonPadding;
    // Compared with the full hint first, so a button at its natural size never gets an ellipsis
    // from rounding. A text button 100 px wide without an icon leaves 100 - 2 * 12 = 76 px for the
    // label; the max keeps a very narrow one from passing a negative width.
    const QString label = width() >= sizeHint().width()
                              ? text()
                              : fm.elidedText(text(), Qt::ElideRight, std::max(0, width() - 2 * pad - iconW));
    const int textW = fm.horizontalAdvance(label);
    const int contentW = textW + iconW;
    // Icon and label are centred as one block: in a 200 px button an 80 px label with an icon
    // makes 106 px, so the icon starts at 47 and the label at 73.
    qreal x = (width() - contentW) / 2.0;
    if (!_look.icon.isEmpty()) {
        paintKitIcon(p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), _look.icon, fg);
        x += kIcon + kIconGap;
    }
    p.setPen(fg);
    p.setFont(font());
    p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

// The leading stretch pushes the button to the right edge. The row is returned without a parent,
// so the caller has to add it to a layout or widget, which then owns it. The key becomes the
// button's object name, not the row's.
QHBoxLayout *refreshRow(const QString &key, std::function<void()> onPressed)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *refresh =
        new Btn(QStringLiteral("Обновить"), std::move(onPressed), {.icon = QStringLiteral("refresh"), .text = true});
    refresh->setObjectName(key);
    row->addWidget(refresh);
    return row;
}
