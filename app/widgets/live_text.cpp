#include "widgets/live_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/money_text.h"
#include "widgets/motion.h"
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
    connect(&_anim, &QVariantAnimation::finished, this, [this] { update(); });
    OnScreen::finishWhenUnseen(this, &_anim);
}

std::optional<qint64> LiveText::numberIn(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const bool negative = text.contains(QChar(0x2212)) || text.contains(QLatin1Char('-'));
    return negative ? -n : n;
}

bool LiveText::isMoneyText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[\u2212-]?\\s*\u20B8 [\\d ]+$"));
    return pattern.match(text).hasMatch();
}

void LiveText::setText(const QString &text)
{
    if (text == _text)
        return;
    const QString before = _text;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    const auto oldNumber = numberIn(before);
    const auto newNumber = numberIn(text);
    if (!oldNumber || !newNumber || *oldNumber == *newNumber || !Motion::enabled() || Motion::quiet()
        || !OnScreen::seen(this)) {
        // The new text simply shows; a running change stops.
        _anim.stop();
        _direction = 0;
        update();
        return;
    }
    _direction = *newNumber > *oldNumber ? 1 : -1;
    _old = *oldNumber;
    _new = *newNumber;
    _rolling = isMoneyText(before) && isMoneyText(text);
    _anim.stop();
    _anim.start();
}

void LiveText::setStyle(const TextStyle &style)
{
    _style = style;
    updateGeometry();
    update();
}

void LiveText::setAlignment(Qt::Alignment align)
{
    _align = align;
    update();
}

QString LiveText::shownText() const
{
    if (!animating() || _direction == 0 || !_rolling)
        return _text;
    const qreal v = _anim.currentValue().toReal();
    const qreal k = Ease::outCubic(qBound<qreal>(0, v / 0.23, 1));
    return money(std::round(_old + (_new - _old) * k));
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
    const qreal g = v < 0.3 ? 1 : qBound<qreal>(0, 1 - (v - 0.3) / 0.7, 1);
    const TextStyle shown = _style.withColor(lerpColor(base, tone, g));

    QString text = _text;
    qreal opacity = 1, dy = 0, glow = 0.6 * g;
    int blur = 12;
    if (_rolling) {
        text = shownText();
    } else {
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
        p.drawImage(QPointF(-blur, -blur), blurImage(shape, blur));
    }
    paintMoney(p, QRectF(rect()).translated(0, dy), text, shown, _align);
}
