#include "widgets/reveal.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/motion.h"
#include "core/theme.h"
#include "widgets/kit_paint.h"
#include "widgets/on_screen.h"
#include "widgets/tl_card.h"

Reveal::Reveal(QWidget *child, int index, bool sweep, QWidget *parent)
    : QFrame(parent), _child(child), _index(index), _sweep(sweep)
{
    const QMargins overhang = paintOverhang(child);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(overhang);
    layout->addWidget(child);
    setSizePolicy(child->sizePolicy());
    if (!overhang.isNull())
        setPaintOverhang(this, overhang);
    // Hidden until the entrance starts.
    _effect = new RevealEffect(sweep, overhang, this);
    setGraphicsEffect(_effect);

    _delay.setObjectName(QStringLiteral("revealDelay"));
    _delay.setSingleShot(true);
    connect(&_delay, &QTimer::timeout, this, [this] { _anim.start(); });
    // Without the light the entrance is over once the content has settled.
    const qreal end = sweep ? 1.0 : qreal(settleMs) / durationMs;
    _anim.setStartValue(0.0);
    _anim.setEndValue(end);
    _anim.setDuration(qRound(durationMs * end));
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setProgress(v.toReal()); });
    connect(&_anim, &QVariantAnimation::finished, this, [this] { setProgress(1); });
    // An entrance nobody sees is not played: the content is simply there.
    OnScreen::watch(this, [this](bool seen) {
        if (!seen && _started && !finished()) {
            _delay.stop();
            _anim.stop();
            setProgress(1);
        }
    });
}

void Reveal::resizeEvent(QResizeEvent *)
{
    if (_overlay)
        _overlay->setGeometry(rect().marginsRemoved(paintOverhang(this)));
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
        settle();
        delete _overlay;
        _overlay = nullptr;
        return;
    }
    if (t * durationMs >= settleMs) {
        settle();
        if (_sweep && _animate) {
            if (!_overlay) {
                _overlay = new SweepOverlay(this);
                _overlay->setGeometry(rect().marginsRemoved(paintOverhang(this)));
                _overlay->show();
            }
            _overlay->setProgress(t);
        }
        return;
    }
    if (_effect)
        _effect->setProgress(t);
    pauseChildEffects(); // content may have been added since the last frame
}

// The content stands still: it draws itself directly again, with its own
// effects.
void Reveal::settle()
{
    if (_effect) {
        _effect = nullptr;
        setGraphicsEffect(nullptr);
    }
    for (const QPointer<QGraphicsEffect> &inner : std::as_const(_paused))
        if (inner)
            inner->setEnabled(true);
    _paused.clear();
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
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    // Content of no height is still painted, for the room of the rise;
    // there is nothing to draw, and no picture of it can be taken.
    if (source.isEmpty())
        return;
    const QRectF box = source.marginsRemoved(QMarginsF(_overhang));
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

SweepOverlay::SweepOverlay(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QRegion SweepOverlay::ring(const QRect &box, int radius)
{
    // 1.2 wide, antialiased, 0.5 in: three pixels of each edge hold it, and
    // the corners' squares hold the arcs.
    constexpr int edge = 3;
    const int c = qMin(radius + 1, qMin(box.width(), box.height()) / 2);
    QRegion r;
    r += QRect(box.left(), box.top(), box.width(), edge);
    r += QRect(box.left(), box.bottom() - edge + 1, box.width(), edge);
    r += QRect(box.left(), box.top(), edge, box.height());
    r += QRect(box.right() - edge + 1, box.top(), edge, box.height());
    r += QRect(box.left(), box.top(), c, c);
    r += QRect(box.right() - c + 1, box.top(), c, c);
    r += QRect(box.left(), box.bottom() - c + 1, c, c);
    r += QRect(box.right() - c + 1, box.bottom() - c + 1, c, c);
    return r;
}

void SweepOverlay::setProgress(qreal t)
{
    _t = t;
    update(ring(rect(), Tl::cardRadius));
}

void SweepOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintLightSweep(p, rect(), _t, Tl::cardRadius);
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
