#include "widgets/tl_card.h"

#include <QHash>
#include <QtMath>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/kit_paint.h"

namespace {
constexpr qreal kShadowOffset = 12, kShadowSpread = -12;

// The style asks every frame (every label too) for its overhang on each
// restyle: a lookup by address, not a property read by name, which walks
// the class's whole property table first.
QHash<const QObject *, QMargins> &overhangs()
{
    static QHash<const QObject *, QMargins> map;
    return map;
}
} // namespace

void setPaintOverhang(QFrame *w, const QMargins &room)
{
    QHash<const QObject *, QMargins> &map = overhangs();
    if (!map.contains(w))
        QObject::connect(w, &QObject::destroyed, [w] { overhangs().remove(w); });
    map.insert(w, room);
    // QFrame asks the style for its layout margins when its frame changes.
    w->setFrameStyle(w->frameStyle());
}

QMargins paintOverhang(const QWidget *w)
{
    return w ? overhangs().value(w) : QMargins();
}

QRectF TlCard::shadowRect(const QRectF &box)
{
    return box.adjusted(-kShadowSpread, -kShadowSpread, kShadowSpread, kShadowSpread).translated(0, kShadowOffset);
}

QMargins TlCard::shadowRoom()
{
    // Below the box: the offset plus what the blur reaches past the spread.
    // The tails at the sides stay under the card's own width: a frame that
    // reaches past its parent's left edge is moved back inside by Qt, and
    // what they add beside the card is a few colour steps at most.
    return {0, 0, 0, int(kShadowOffset) + qCeil(shadowBlur + kShadowSpread)};
}

TlCard::TlCard(QWidget *child, QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    _body = new QVBoxLayout(this);
    _body->setSpacing(10);
    setPadding(Tl::cardPadding);
    if (child)
        _body->addWidget(child);
    setPaintOverhang(this, shadowRoom());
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
    _body->setContentsMargins(padding + shadowRoom());
}

void TlCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is opaque: the shadow's middle under it is never seen.
    paintSoftRect(p, shadowRect(box()), Tl::cardRadius, Tl::cardShadow, shadowBlur, true);
    paintRoundedBox(p, box(), Tl::cardRadius, _highlight ? Tl::cardHighlight : Tl::surface,
                    _highlight ? Tl::cardHighlightBorder : Tl::cardBorder);
}

CardShadowEffect::CardShadowEffect(qreal radius, QObject *parent) : ScaleEffect(parent), _radius(radius) {}

QRectF CardShadowEffect::boundingRectFor(const QRectF &rect) const
{
    return rect.marginsAdded(QMarginsF(TlCard::shadowRoom()));
}

void CardShadowEffect::drawUnder(QPainter *painter, const QRectF &box)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintSoftRect(*painter, TlCard::shadowRect(box), _radius, Tl::cardShadow, TlCard::shadowBlur);
    painter->restore();
}
