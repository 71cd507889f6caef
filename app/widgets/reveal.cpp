#include "widgets/reveal.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/motion.h"
#include "core/theme.h"
#include "widgets/kit_paint.h"

Reveal::Reveal(QWidget *child, int index, bool sweep, QWidget *parent)
    : QWidget(parent), _child(child), _index(index), _sweep(sweep)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setSizePolicy(child->sizePolicy());
    // Hidden until the entrance starts.
    _effect = new RevealEffect(sweep, this);
    setGraphicsEffect(_effect);

    _delay.setSingleShot(true);
    connect(&_delay, &QTimer::timeout, this, [this] { _anim.start(); });
    _anim.setStartValue(0.0);
    _anim.setEndValue(1.0);
    _anim.setDuration(durationMs);
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setProgress(v.toReal()); });
    connect(&_anim, &QVariantAnimation::finished, this, [this] { setProgress(1); });
}

void Reveal::showEvent(QShowEvent *)
{
    if (_started)
        return;
    _started = true;
    _animate = Motion::enabled();
    if (!_animate) {
        setProgress(1);
        return;
    }
    pauseChildEffects();
    _delay.setInterval(delay());
    _delay.start();
}

void Reveal::setProgress(qreal t)
{
    _t = t;
    if (t >= 1) {
        // Done: the content draws itself directly again, with its own effects.
        if (_effect) {
            _effect = nullptr;
            setGraphicsEffect(nullptr);
        }
        for (const QPointer<QGraphicsEffect> &inner : std::as_const(_paused))
            if (inner)
                inner->setEnabled(true);
        _paused.clear();
        return;
    }
    if (_effect)
        _effect->setProgress(t);
    pauseChildEffects(); // content may have been added since the last frame
}

void Reveal::pauseChildEffects()
{
    // Qt draws a child's own effect (a tile's lift and glow) at twice its
    // offset inside another effect: children go without theirs while the
    // entrance runs, and get them back when it ends.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (QGraphicsEffect *inner = w->graphicsEffect(); inner && inner->isEnabled()) {
            inner->setEnabled(false);
            _paused << inner;
        }
    }
}

void RevealEffect::setProgress(qreal t)
{
    _t = t;
    update();
}

void RevealEffect::draw(QPainter *painter)
{
    const qreal e = _t * Reveal::durationMs; // elapsed ms
    const qreal dy = (1 - Ease::outCubic(qBound<qreal>(0, e / 240, 1))) * 8;
    const qreal opacity = Ease::out(qBound<qreal>(0, e / 200, 1));
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    if (opacity > 0) {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setOpacity(painter->opacity() * opacity);
        painter->drawPixmap(QPointF(offset) + QPointF(0, dy), pixmap);
        painter->restore();
    }
    if (_sweep && _t > 0 && _t < 1)
        paintLightSweep(*painter, box.translated(0, dy), _t, Tl::cardRadius);
}

void paintLightSweep(QPainter &p, const QRectF &box, qreal t, qreal radius)
{
    const qreal s = t < 0.85 ? 1 : 1 - (t - 0.85) / 0.15;
    if (s <= 0)
        return;
    const qreal c = 1.2 - 1.6 * t;
    // Alignment coordinates (-1..1 across the box) to points.
    auto at = [&](qreal ax, qreal ay) {
        return QPointF(box.center().x() + ax * box.width() / 2, box.center().y() + ay * box.height() / 2);
    };
    QLinearGradient g(at((c - 0.35) * 2 - 1, -0.4), at((c + 0.35) * 2 - 1, 0.4));
    g.setColorAt(0, Tl::clear(Tl::lightBronze));
    g.setColorAt(0.5, withAlphaF(Tl::revealGlint, s));
    g.setColorAt(1, Tl::clear(Tl::lightBronze));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QBrush(g), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}
