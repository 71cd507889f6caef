#include "widgets/pressable.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "widgets/kit_paint.h"

Pressable *Pressable::attach(QWidget *w, bool enabled)
{
    return new Pressable(w, enabled);
}

Pressable::Pressable(QWidget *w, bool enabled) : QObject(w), _widget(w), _enabled(enabled)
{
    setObjectName(QStringLiteral("pressable"));
    w->installEventFilter(this);
    _anim.setDuration(110);
    _anim.setEasingCurve(QEasingCurve::BezierSpline);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    _anim.setEasingCurve(curve);
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { applyScale(v.toReal()); });
}

void Pressable::setEnabled(bool on)
{
    _enabled = on;
    if (!on)
        setPressed(false);
}

bool Pressable::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        if (_enabled && _widget && _widget->isEnabled())
            setPressed(true);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Leave:
    case QEvent::Hide:
        setPressed(false);
        break;
    default:
        break;
    }
    return false;
}

void Pressable::setPressed(bool on)
{
    if (on == _pressed || !_widget)
        return;
    _pressed = on;
    const qreal target = on ? Tl::pressScale : 1.0;
    _anim.stop();
    if (!_widget->isVisible()) {
        applyScale(target);
        return;
    }
    _anim.setStartValue(_scale);
    _anim.setEndValue(target);
    _anim.start();
}

void Pressable::applyScale(qreal s)
{
    _scale = s;
    if (!_widget)
        return;
    auto *effect = qobject_cast<ScaleEffect *>(_widget->graphicsEffect());
    if (qFuzzyCompare(s, 1.0)) {
        // At rest the widget draws itself directly again.
        if (effect && _ownEffect) {
            _ownEffect = false;
            _widget->setGraphicsEffect(nullptr);
        } else if (effect) {
            effect->setScale(1.0);
        }
        return;
    }
    if (!effect) {
        if (_widget->graphicsEffect())
            return; // an effect that cannot scale: leave it alone
        effect = new ScaleEffect(_widget);
        _ownEffect = true;
        _widget->setGraphicsEffect(effect);
    }
    effect->setScale(s);
}

void ScaleEffect::setScale(qreal s)
{
    if (qFuzzyCompare(s, _scale))
        return;
    _scale = s;
    update();
}

void ScaleEffect::setOpacity(qreal o)
{
    if (qFuzzyCompare(o, _opacity))
        return;
    _opacity = o;
    update();
}

namespace {

bool hasEffect(const QWidget *w)
{
    return w->graphicsEffect() && w->graphicsEffect()->isEnabled();
}

// Whether the widget's effect shares its painting with another effect, above
// it or below it. Qt draws an effect straight onto the device (drawSource)
// only when it is alone: an effect inside one drawn that way starts a second
// painter on the same device, which fails ("A paint device can only be
// painted by one painter at a time") and leaves that part unpainted, and an
// effect drawn that way inside one that paints through a picture lands at
// twice its offset. Nested, every one of them paints through its picture.
bool nested(const QWidget *w)
{
    for (const QWidget *up = w->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
        if (hasEffect(up))
            return true;
    const auto below = w->findChildren<QWidget *>();
    return std::any_of(below.begin(), below.end(),
                       [w](const QWidget *c) { return hasEffect(c) && c->isVisibleTo(w); });
}

} // namespace

void ScaleEffect::draw(QPainter *painter)
{
    if (_opacity <= 0)
        return;
    // A widget not laid out yet (a view that just replaced a placeholder
    // inside a rising sheet) has nothing to draw, and a picture of it would
    // be a null pixmap the painter refuses.
    if (sourceBoundingRect(Qt::LogicalCoordinates).isEmpty())
        return;
    const auto *owner = qobject_cast<const QWidget *>(parent());
    if (qFuzzyCompare(_scale, 1.0) && qFuzzyCompare(_opacity, 1.0) && !(owner && nested(owner))) {
        drawUnder(painter, sourceBoundingRect(Qt::LogicalCoordinates));
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF box(offset, pixmap.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * _opacity);
    painter->translate(box.center());
    painter->scale(_scale, _scale);
    painter->translate(-box.center());
    drawUnder(painter, sourceBoundingRect(Qt::LogicalCoordinates));
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
