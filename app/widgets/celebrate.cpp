/*
 * Draws two timed overlays as children of the context's window: a card whose ring and check draw
 * themselves, and a burst of particles with a line of text. Once created, each overlay runs on its
 * own, the tick by an animation from 0 to 1, the celebration by a 16 ms timer read against an
 * elapsed clock. Each frame stores its progress and calls update(), and paintEvent draws from
 * that. Both end in close(), which also deletes them.
 */
#include "widgets/celebrate.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

#include "core/motion.h"
#include "core/platform.h"
#include "core/theme.h"
#include "widgets/kit_paint.h"

namespace {

constexpr qreal kPi = 3.14159265358979323846;

// The confetti's warm tones, taken in turn; the two palest are light bronze
// washed towards white.
QColor paletteAt(int i)
{
    switch (i % 5) {
    case 0: return Tl::lightBronze;
    case 1: return Tl::ember;
    case 2: return lerpColor(Tl::lightBronze, Tl::white, 0.35);
    case 3: return Tl::bronze;
    default: return lerpColor(Tl::lightBronze, Tl::white, 0.75);
    }
}

const QColor kTickGreen = Tl::green;
const QColor kTickCard = Tl::ink;
const QColor kTickEdge = Tl::alphaF(Tl::green, 0.35);
const QColor kTickGlow = Tl::alphaF(Tl::green, 0.18);
const QColor kPartyText = lerpColor(Tl::lightBronze, Tl::white, 0.75);
const QColor kPartyGlow = Tl::alphaF(Tl::ember, 0.8);
const QColor kPartyShadow = Tl::alphaF(Tl::black, 0.6);

// An overlay needs a shown window to stand on.
QWidget *overlayOf(QWidget *context)
{
    if (!context)
        return nullptr;
    QWidget *window = context->window();
    return window && window->isVisible() ? window : nullptr;
}

qreal rnd() { return QRandomGenerator::global()->generateDouble(); }

} // namespace

void successTick(QWidget *context, const QString &text)
{
    // The pulse comes before the motion check, so it is given with motion off too.
    Platform::haptics().pulse();
    if (!Motion::enabled())
        return;
    if (QWidget *window = overlayOf(context))
        new TickOverlay(window, text);
}

void celebrate(QWidget *context, const QString &text)
{
    if (!Motion::enabled())
        return;
    if (QWidget *window = overlayOf(context))
        new PartyOverlay(window, text);
}

OverlayEffect::OverlayEffect(QWidget *window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The subclasses only call close() when their run ends; this attribute turns that into
    // deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
    show();
}

bool OverlayEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        // ChildAdded can arrive while the new child is still being constructed, so raise() waits
        // for the event loop. With this as context, the call is dropped if the overlay is gone by
        // then.
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Whatever opens later over the window stays under the effect.
        else if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the tick ----

TickOverlay::TickOverlay(QWidget *window, const QString &text) : OverlayEffect(window), _text(text)
{
    setObjectName(QStringLiteral("successTick"));
    _anim.setStartValue(0.0);
    _anim.setEndValue(1.0);
    _anim.setDuration(durationMs);
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _value = v.toReal();
        update();
    });
    connect(&_anim, &QVariantAnimation::finished, this, &QWidget::close);
    _anim.start();
}

void TickOverlay::paintEvent(QPaintEvent *)
{
    const qreal v = _value;
    // Over the 1300 ms run the card fades in until 0.12 (156 ms), stands until 0.82 (1066 ms) and
    // fades out in the last 234 ms. At v = 0.91, fade is 0.5.
    const qreal a = qBound(0.0, v / 0.12, 1.0);
    const qreal fade = v <= 0.82 ? 1 : 1 - (v - 0.82) / 0.18;
    const qreal opacity = qBound(0.0, a * fade, 1.0);
    const qreal scale = 0.92 + 0.08 * Ease::outCubic(a);
    if (opacity <= 0)
        return;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    const QFont font = Tl::font(15, QFont::Bold);
    const QFontMetricsF fm(font);
    const qreal w = 60;
    const qreal textW = fm.horizontalAdvance(_text);
    const QSizeF card(qMax(w, textW) + 2 * 28, 24 + w + 12 + fm.height() + 22);
    const QPointF centre = rect().center();
    // With the origin at the centre, the scale grows the card evenly and box is laid out around
    // (0, 0).
    p.translate(centre);
    p.scale(scale, scale);
    const QRectF box(-card.width() / 2, -card.height() / 2, card.width(), card.height());
    paintSoftRect(p, box, 20, kTickGlow, 24);
    p.setPen(QPen(kTickEdge, 1));
    p.setBrush(kTickCard);
    p.drawRoundedRect(box, 20, 20);

    // The circle draws itself from the top, clockwise; the check follows.
    const qreal prog = qBound(0.0, v / 0.42, 1.0);
    const QRectF tick(-w / 2, box.top() + 24, w, w);
    QPen pen(kTickGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // prog reaches 1 at v = 0.42 (546 ms). The ring closes at prog 0.6, about 328 ms, and the
    // check starts at 0.55, about 300 ms, so the two overlap briefly.
    const qreal sweep = Ease::outCubic(qBound(0.0, prog / 0.6, 1.0)) * 360;
    const QRectF ring = tick.adjusted(2, 2, -2, -2);
    // drawArc counts sixteenths of a degree counter-clockwise from three o'clock, so 90 * 16 is
    // the top and a negative span runs clockwise.
    p.drawArc(ring, 90 * 16, int(-sweep * 16));
    const qreal q = qBound(0.0, (prog - 0.55) / 0.45, 1.0);
    if (q > 0) {
        auto at = [&](qreal x, qreal y) { return tick.topLeft() + QPointF(x * w, y * w); };
        const QPointF p1 = at(0.30, 0.52), p2 = at(0.45, 0.66), p3 = at(0.72, 0.36);
        QPainterPath path(p1);
        // The short leg takes the first 0.4 of q and the long leg the rest: at q = 0.7 the long
        // leg is half drawn.
        const qreal first = qBound(0.0, q / 0.4, 1.0);
        path.lineTo(p1 + (p2 - p1) * first);
        if (q > 0.4)
            path.lineTo(p2 + (p3 - p2) * qBound(0.0, (q - 0.4) / 0.6, 1.0));
        p.drawPath(path);
    }
    p.setFont(font);
    p.setPen(Tl::text);
    p.drawText(QRectF(box.left(), tick.bottom() + 12, box.width(), fm.height()), Qt::AlignCenter, _text);
}

// ---- the celebration ----

QList<PartyOverlay::Particle> PartyOverlay::burst(QSizeF screen)
{
    const bool small = screen.width() < 700;
    const int count = small ? 70 : 130;
    QList<Particle> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.coin = i % 3 == 0;
        // Screen y grows downwards, so -kPi / 2 is straight up; the spread is 0.8 radians, about
        // 46 degrees, to either side.
        const qreal angle = (rnd() - 0.5) * 1.6 - kPi / 2;
        const qreal speed = (small ? 9 : 12) + 9 * rnd();
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.x = screen.width() / 2 + (rnd() - 0.5) * 80;
        p.y = 0.62 * screen.height();
        p.size = p.coin ? 6 + 4 * rnd() : 2 + 2 * rnd();
        p.color = paletteAt(i);
        p.rotation = 6 * rnd();
        p.spin = (rnd() - 0.5) * 0.4;
        out << p;
    }
    return out;
}

void PartyOverlay::step(QList<Particle> &particles, qreal dt)
{
    // Raising the drag to dt makes it independent of the frame rate: one step of 2 gives 0.9801,
    // the same as two steps of 1. Only the sideways speed is damped.
    const qreal drag = std::pow(0.99, dt);
    for (Particle &p : particles) {
        p.vy += 0.38 * dt;
        p.vx *= drag;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.rotation += p.spin * dt;
    }
}

PartyOverlay::PartyOverlay(QWidget *window, const QString &text) : OverlayEffect(window), _text(text)
{
    setObjectName(QStringLiteral("celebration"));
    // The base constructor has already sized the overlay to the window, so size() is valid here. A
    // later resize does not lay the burst out again.
    _particles = burst(size());
    _ticker.setObjectName(QStringLiteral("celebrationFrame"));
    _ticker.setInterval(16);
    _ticker.setTimerType(Qt::PreciseTimer);
    connect(&_ticker, &QTimer::timeout, this, &PartyOverlay::tick);
    _clock.start();
    _ticker.start();
}

void PartyOverlay::tick()
{
    const qint64 now = _clock.elapsed();
    // Progress follows the real clock, but the motion step is capped: after a 200 ms stall the
    // particles move 3 frames, not 12.
    step(_particles, frameStep(qreal(now - _previousMs)));
    _previousMs = now;
    // At progress 1 (2000 ms) the particles have faded out; the run goes on to 1.1 (2200 ms) so
    // the text can finish.
    _progress = qreal(now) / 2000.0;
    update();
    if (_progress >= 1.1) {
        _ticker.stop();
        close();
    }
}

void PartyOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal alpha = qBound(0.0, 1 - qMax(0.0, _progress - 0.6) / 0.4, 1.0);
    p.setPen(Qt::NoPen);
    for (const Particle &q : _particles) {
        if (q.coin) {
            // The width follows |cos|, so the coin seems to turn; the added 0.6 keeps a thin edge
            // when it is side-on. The highlight is offset by the signed cos and so changes sides.
            const qreal turn = std::abs(std::cos(q.rotation));
            p.setOpacity(alpha);
            p.setBrush(q.color);
            p.drawEllipse(QPointF(q.x, q.y), turn * q.size + 0.6, q.size);
            p.setOpacity(0.45 * alpha);
            p.setBrush(Tl::white);
            p.drawEllipse(QPointF(q.x - 0.25 * q.size * std::cos(q.rotation), q.y - 0.3 * q.size),
                          turn * 0.6 * q.size / 2, 0.6 * q.size / 2);
        } else {
            // A soft glow under the spark: a radial fade stands in for the blur.
            QRadialGradient glow(QPointF(q.x, q.y), 2.2 * q.size + 4);
            glow.setColorAt(0, Tl::alphaF(q.color, 0.35));
            glow.setColorAt(1, Tl::clear(q.color));
            p.setOpacity(alpha);
            p.setBrush(glow);
            p.drawEllipse(QPointF(q.x, q.y), 2.2 * q.size + 4, 2.2 * q.size + 4);
            p.setBrush(q.color);
            p.drawEllipse(QPointF(q.x, q.y), q.size, q.size);
        }
    }
    paintText(p);
}

void PartyOverlay::paintText(QPainter &p)
{
    const qreal u = qBound(0.0, _progress * 2000 / 2200, 1.0);
    qreal opacity = 1, scale = 1, shift = 0;
    // The line grows from 0.7 to 1.06 while rising 20 pixels until u = 0.15 (330 ms), settles to 1
    // by 0.25 (550 ms), and from 0.8 (1760 ms) fades while drifting up 14.
    if (u < 0.15) {
        opacity = u / 0.15;
        scale = 0.7 + 0.36 * (u / 0.15);
        shift = (1 - u / 0.15) * 20;
    } else if (u < 0.25) {
        scale = 1.06 - 0.06 * (u - 0.15) / 0.1;
    }
    if (u > 0.8) {
        opacity = 1 - (u - 0.8) / 0.2;
        shift = -14 * (u - 0.8) / 0.2;
    }
    if (opacity <= 0)
        return;
    const qreal W = width(), H = height();
    const int px = int(qBound(22.0, 0.04 * W, 40.0));
    QFont font = Tl::font(px, QFont::DemiBold);
    const QFontMetricsF fm(font);
    const QRectF line(0, 0.38 * H + shift, W, fm.height() * 1.4);
    p.save();
    p.setOpacity(opacity);
    p.translate(line.center());
    p.scale(scale, scale);
    p.translate(-line.center());
    p.setFont(font);
    // A warm halo: the text's outline stroked wide and faint, then a thin
    // dark shadow, then the text.
    QPainterPath path;
    const qreal textW = fm.horizontalAdvance(_text);
    // addText takes the baseline. The box is 1.4 line heights tall, so 0.2 above the ascent
    // centres the text in it.
    path.addText(QPointF((W - textW) / 2, line.top() + fm.ascent() + fm.height() * 0.2), font, _text);
    // Half of each stroke falls outside the outline (9, 5 and 2.5 pixels), and the strokes
    // overlap, so the halo is strongest next to the letters.
    for (const qreal width : {18.0, 10.0, 5.0}) {
        p.setPen(QPen(Tl::alphaF(kPartyGlow, 0.12), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kPartyShadow);
    p.drawPath(path.translated(0, 2));
    p.setBrush(kPartyText);
    p.drawPath(path);
    p.restore();
}
