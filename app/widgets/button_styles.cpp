/*
 * Turns push buttons into filled ones: each apply function sets a style sheet, font, minimum
 * height and cursor, then attachFeedback adds the glow and the press. Style sheets can't draw
 * outside a button's box, so the glow is a graphics effect, ButtonGlow, that widens the painted
 * area and follows the button's hover, focus and enabled state through an event filter. The
 * pressed colours are mixed beforehand by pressedFill, because a sheet replaces its background and
 * can't lay a highlight over it.
 */
#include "widgets/button_styles.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "widgets/kit_paint.h"

namespace {

// Hover shows as the glow alone; a press lays the white highlight over the
// gradient.
QString gradientButton(int minHeight, int hpad)
{
    const QColor a = Tl::deepBronze, b = Tl::gradientEnd;
    const QColor da = withAlphaF(a, Tl::disabledOpacity), db = withAlphaF(b, Tl::disabledOpacity);
    const auto gradient = [](const QColor &from, const QColor &to) {
        return QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 %2)").arg(Tl::css(from), Tl::css(to));
    };
    // The single args fill %1 to %4 in turn; the last call fills %5 to %8 at once: resting
    // gradient, pressed gradient, disabled text, disabled gradient. Moving an argument shifts the
    // ones after it.
    return QStringLiteral("QPushButton{border:none;border-radius:%1px;color:%2;min-height:%3px;padding:0 %4px;background:%5;}"
                          "QPushButton:pressed{background:%6;}"
                          "QPushButton:disabled{color:%7;background:%8;}")
        .arg(Tl::radius)
        .arg(Tl::css(Tl::text))
        .arg(minHeight)
        .arg(hpad)
        .arg(gradient(a, b), gradient(pressedFill(a), pressedFill(b)),
             Tl::css(withAlphaF(Tl::text, Tl::disabledOpacity)), gradient(da, db));
}

// One glow and one press per button, however often a look is applied.
void attachFeedback(QPushButton *button)
{
    // ButtonGlow has no Q_OBJECT, so qobject_cast couldn't recognise it. Setting an effect deletes
    // the one the button had, of whatever kind.
    if (!dynamic_cast<ButtonGlow *>(button->graphicsEffect()))
        button->setGraphicsEffect(new ButtonGlow(button));
    // Direct children only: a press that belongs to a widget nested deeper doesn't count as this
    // button's.
    if (!button->findChild<Pressable *>(QString(), Qt::FindDirectChildrenOnly))
        Pressable::attach(button);
}

} // namespace

QColor pressedFill(const QColor &fill)
{
    // The highlight's alpha serves as the mixing weight, so the colour itself is made opaque
    // first. With white at 6 %, a channel of 100 becomes about 100 + 155 * 0.06 = 109. The fill's
    // own alpha is put back at the end, so a translucent fill stays equally translucent.
    QColor top = Tl::pressHighlight;
    top.setAlpha(255);
    QColor out = lerpColor(fill, top, Tl::pressHighlight.alphaF());
    out.setAlpha(fill.alpha());
    return out;
}

QString filledButtonStyle(int minHeight) { return gradientButton(minHeight, 16); }

void applyFilledButton(QPushButton *button, int minHeight)
{
    button->setStyleSheet(filledButtonStyle(minHeight));
    button->setFont(Tl::Text::button.font());
    button->setMinimumHeight(minHeight);
    button->setCursor(Qt::PointingHandCursor);
    attachFeedback(button);
}

void applyInlineSolid(QPushButton *button, const QColor &fill, const QColor &fg)
{
    // The args bind to the appended literal alone, not to the text from Tl::solid. The pressed
    // rule needs the fill mixed anew for each colour.
    button->setStyleSheet(Tl::solid(fill, fg) + QStringLiteral("QPushButton{min-height:%1px;padding:0 %2px;}"
                                                               "QPushButton:pressed{background:%3;}")
                                                    .arg(Tl::buttonHeight)
                                                    .arg(Tl::buttonPadding)
                                                    .arg(Tl::css(pressedFill(fill))));
    button->setFont(Tl::Text::buttonCompact.font());
    button->setMinimumHeight(Tl::buttonHeight);
    button->setCursor(Qt::PointingHandCursor);
    attachFeedback(button);
}

void applySolidButton(QPushButton *button, const QColor &fill)
{
    button->setStyleSheet(Tl::solid(fill) + QStringLiteral("QPushButton{min-height:%1px;padding:0 16px;}"
                                                           "QPushButton:pressed{background:%2;}")
                                                .arg(Tl::filledButtonHeight)
                                                .arg(Tl::css(pressedFill(fill))));
    button->setFont(Tl::Text::button.font());
    button->setMinimumHeight(Tl::filledButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    attachFeedback(button);
}

// ---- ButtonGlow

ButtonGlow::ButtonGlow(QAbstractButton *button) : ScaleEffect(button), _button(button)
{
    // Without this attribute Qt sends no HoverEnter and HoverLeave events, which the filter
    // listens for.
    button->setAttribute(Qt::WA_Hover);
    button->installEventFilter(this);
}

bool ButtonGlow::glowing() const
{
    return _button->isEnabled() && (_button->underMouse() || _button->hasFocus());
}

QRectF ButtonGlow::boundingRectFor(const QRectF &rect) const
{
    // Grown by the blur on all four sides, or Qt would clip the glow at the button's edge: a 100
    // px wide box needs 100 + 2b.
    const qreal b = Tl::buttonGlowBlur;
    return rect.adjusted(-b, -b, b, b);
}

void ButtonGlow::drawUnder(QPainter *p, const QRectF &box)
{
    if (!glowing())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    paintSoftRect(*p, box, Tl::radius, Tl::glow, Tl::buttonGlowBlur);
    p->restore();
}

bool ButtonGlow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
        // These events change what glowing() answers, so the effect must be redrawn. The event is
        // then passed on, not swallowed here.
        update();
        break;
    default:
        break;
    }
    return ScaleEffect::eventFilter(watched, event);
}
