#include "widgets/tl_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/kit_paint.h"

namespace {
constexpr qreal kShadowOffset = 12, kShadowBlur = 24, kShadowSpread = -12;
}

TlCard::TlCard(QWidget *child, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(Tl::cardPadding, Tl::cardPadding, Tl::cardPadding, Tl::cardPadding);
    _body->setSpacing(10);
    if (child)
        _body->addWidget(child);
    setGraphicsEffect(new CardShadowEffect(Tl::cardRadius, this));
}

void TlCard::setHighlight(bool on)
{
    if (_highlight == on)
        return;
    _highlight = on;
    update();
}

void TlCard::setPadding(const QMargins &padding)
{
    _body->setContentsMargins(padding);
}

void TlCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_highlight ? Tl::cardHighlightBorder : Tl::cardBorder, 1));
    p.setBrush(_highlight ? Tl::cardHighlight : Tl::surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::cardRadius, Tl::cardRadius);
}

CardShadowEffect::CardShadowEffect(qreal radius, QObject *parent) : ScaleEffect(parent), _radius(radius) {}

QRectF CardShadowEffect::boundingRectFor(const QRectF &rect) const
{
    const qreal grow = kShadowBlur + kShadowSpread;
    return rect.united(rect.adjusted(-grow, -grow + kShadowOffset, grow, grow + kShadowOffset));
}

void CardShadowEffect::drawUnder(QPainter *painter, const QRectF &box)
{
    const QRectF shadow = box.adjusted(-kShadowSpread, -kShadowSpread, kShadowSpread, kShadowSpread)
                              .translated(0, kShadowOffset);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintSoftRect(*painter, shadow, _radius, Tl::cardShadow, kShadowBlur / 2);
    painter->restore();
}
