/*
 * Every setter goes through display(), which stores the new value and decides whether it shows at
 * once or starts the animation. While that runs, each step repaints the widget, and paintEvent
 * derives the figure, slide, tint and glow from the animation's value alone. The size always comes
 * from the final text, so layouts are not disturbed by the frames in between.
 */
#include "widgets/live_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include "core/formats.h"
#include "core/motion.h"
#include "core/theme.h"
#include "widgets/money_text.h"
#include "widgets/on_screen.h"

LiveText::LiveText(const QString &text, const TextStyle &style, QWidget *parent)
    : QWidget(parent), _text(text), _style(style)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _anim.setStartValue(0.0);
    _anim.setEndValue(1.0);
    _anim.setDuration(1500);
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // One more repaint once animating() is false, so that the plain style replaces the last
    // animated frame.
    connect(&_anim, &QVariantAnimation::finished, this, [this] { update(); });
    OnScreen::finishWhenUnseen(this, &_anim);
}

void LiveText::setText(const QString &text) { display(text, std::nullopt, false); }

void LiveText::setAmount(qint64 amount) { display(money(amount), amount, true); }

void LiveText::setNumber(qint64 value, const QString &text) { display(text, value, false); }

void LiveText::display(const QString &text, std::optional<qint64> number, bool amount)
{
    if (text == _text && number == _number && amount == _amount)
        return;
    const std::optional<qint64> before = _number;
    const bool wasAmount = _amount;
    _text = text;
    _number = number;
    _amount = amount;
    setAccessibleName(text);
    updateGeometry();
    if (!before || !number || *before == *number || !Motion::enabled() || Motion::quiet()
        || !OnScreen::seen(this)) {
        // The new value simply shows; a running change stops.
        _anim.stop();
        _direction = 0;
        update();
        return;
    }
    _direction = *number > *before ? 1 : -1;
    _old = *before;
    _new = *number;
    // Counting needs a money amount on both sides; otherwise the new text slides in.
    _rolling = wasAmount && amount;
    _anim.stop();
    _anim.start();
}

void LiveText::setStyle(const TextStyle &style)
{
    if (style == _style)
        return;
    _style = style;
    updateGeometry();
    update();
}

void LiveText::setAlignment(Qt::Alignment align)
{
    if (align == _align)
        return;
    _align = align;
    update();
}

QString LiveText::shownText() const
{
    if (!animating() || _direction == 0 || !_rolling)
        return _text;
    const qreal v = _anim.currentValue().toReal();
    // The count takes the first 23% of the run, 345 of 1500 ms, and then stands at the new value
    // while the tint fades.
    const qreal k = Ease::outCubic(qBound<qreal>(0, v / 0.23, 1));
    return money(qint64(std::llround(double(_old) + double(_new - _old) * k)));
}

QSize LiveText::sizeHint() const
{
    const QFontMetricsF fm(_style.font());
    return {qCeil(moneyTextWidth(_text, _style)) + 1, qCeil(fm.height())};
}

void LiveText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!animating() || _direction == 0) {
        paintMoney(p, rect(), _text, _style, _align);
        return;
    }
    const qreal v = _anim.currentValue().toReal();
    const QColor tone = _direction < 0 ? Tl::liveFall : Tl::liveRise;
    const QColor base = _style.colorOr(Tl::text);
    // Full tint up to 0.3 of the run, then a linear fade: at v = 0.65 g is 0.5, at the end 0.
    const qreal g = v < 0.3 ? 1 : qBound<qreal>(0, 1 - (v - 0.3) / 0.7, 1);
    const TextStyle shown = _style.withColor(lerpColor(base, tone, g));

    QString text = _text;
    qreal opacity = 1, dy = 0, glow = 0.6 * g;
    int blur = 12;
    if (_rolling) {
        text = shownText();
    } else {
        // outBack runs past 1 before settling, so the opacity is clamped while dy briefly changes
        // sign and the text overshoots its place. A rise starts 0.6 of the font size below, a fall
        // as far above.
        const qreal q = Ease::outBack(qBound<qreal>(0, v / 0.33, 1));
        opacity = qBound<qreal>(0, q, 1);
        dy = (1 - q) * _style.size * 0.6 * _direction;
        glow = 0.7 * g;
        blur = 14;
    }
    p.setClipRect(rect());
    p.setOpacity(opacity);
    if (glow > 0.01) {
        // The glow: the text in the tone, blurred, under the figure.
        QImage shape(size(), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter sp(&shape);
            paintMoney(sp, QRectF(rect()).translated(0, dy), text, _style.withColor(withAlphaF(tone, glow)), _align);
        }
        // blurImage adds blur pixels of margin on each side; the negative offset puts the glow
        // back under its text.
        p.drawImage(QPointF(-blur, -blur), blurImage(shape, blur));
    }
    paintMoney(p, QRectF(rect()).translated(0, dy), text, shown, _align);
}
