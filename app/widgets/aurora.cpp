#include "widgets/aurora.h"

#include <QtMath>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "core/motion.h"
#include "core/theme.h"
#include "widgets/kit_paint.h"
#include "widgets/on_screen.h"

namespace {
constexpr qreal kRun = 84;    // seconds before the drift starts over
constexpr qreal kPeriod = 44; // one left-right-left drift
constexpr qreal kFade = 0.7;  // the gradient is transparent from here on
// Looking ahead for the next visible step: fine enough to catch the fastest
// part of the drift, far enough to see past the turns.
constexpr qreal kLookStep = 0.05, kLookMax = 10;
} // namespace

Aurora::Aurora(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aurora"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _tick.setObjectName(QStringLiteral("glowStep"));
    _tick.setSingleShot(true);
    connect(&_tick, &QTimer::timeout, this, [this] { frame(true); });
    _clock.start();
    // A change of the motion switch stops or restarts the drift in place.
    if (Motion *motion = Motion::current())
        connect(motion, &Motion::changedTo, this, &Aurora::refresh);
    // Minimised or hidden: no repaints; back on screen: the glow catches up.
    OnScreen::watch(this, [this](bool) { refresh(); });
}

void Aurora::refresh()
{
    const bool drift = Motion::enabled() && OnScreen::seen(this);
    if (drift == _drifting)
        return;
    _drifting = drift;
    _seenAt.invalidate();
    frame();
}

// Moves the glow to now and sleeps until it has moved a visible step.
void Aurora::frame(bool fromTimer)
{
    const qreal now = tau();
    if (!qFuzzyCompare(now + 1, _shownTau + 1)) {
        const QRectF before = glowBox(width(), _shownTau);
        _shownTau = now;
        const QRect dirty =
            before.united(glowBox(width(), now)).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect());
        // A step of the timer paints at once, in its own wake-up. When
        // none of the step reached the screen (the widgets above cover it),
        // the glow sleeps until a paint event shows that some of it can be
        // seen again (see paintEvent).
        if (fromTimer && !dirty.isEmpty()) {
            _painted = false;
            repaint(dirty);
            if (!_painted) {
                _tick.stop();
                return;
            }
        } else {
            update(dirty);
        }
    }
    // Under an opaque page the glow cannot be seen: no steps until a paint
    // event shows that some of it can (see paintEvent).
    if (!_drifting || !seenLately()) {
        _tick.stop();
        return;
    }
    _tick.start(qMax(50, qCeil(nextStep(width(), now) * 1000)));
}

bool Aurora::seenLately()
{
    if (_seenAt.isValid() && _seenAt.elapsed() < 1000)
        return true;
    if (!seenSomewhere()) {
        _seenAt.invalidate();
        return false;
    }
    _seenAt.start();
    return true;
}

bool Aurora::seenSomewhere() const
{
    // The strip the glow reaches over its whole drift (widest at full drift).
    const QRect reach(0, 0, width(), qCeil(glowBox(width(), kPeriod / 2).bottom()) + 2);
    QRegion open = visibleRegion().intersected(reach);
    // Qt's visible region leaves out the opaque widgets inside the siblings
    // above (a scroll area's content fills itself): take those off too.
    bool above = false;
    for (QObject *o : parentWidget() ? parentWidget()->children() : QObjectList()) {
        auto *sibling = qobject_cast<QWidget *>(o);
        if (sibling == this)
            above = true;
        if (!above || !sibling || sibling == this || !sibling->isVisible())
            continue;
        for (QWidget *w : sibling->findChildren<QWidget *>()) {
            if (open.isEmpty())
                return false;
            const bool opaque = w->testAttribute(Qt::WA_OpaquePaintEvent)
                                || (w->autoFillBackground() && w->palette().color(w->backgroundRole()).alpha() == 255);
            if (opaque && w->isVisible())
                open -= w->visibleRegion().translated(w->mapTo(parentWidget(), QPoint()) - pos());
        }
    }
    return !open.isEmpty();
}

qreal Aurora::tau() const
{
    if (!_drifting)
        return 0;
    return std::fmod(_clock.elapsed() / 1000.0, kRun);
}

qreal Aurora::drift(qreal tau)
{
    qreal x = std::fmod(tau, kPeriod) / (kPeriod / 2);
    if (x > 1)
        x = 2 - x;
    return Ease::inOutQuad(x);
}

QRectF Aurora::blob(qreal width, qreal tau)
{
    const qreal u = width / 100, a = drift(tau);
    const QRectF box(4 * u + 22 * u * a, -15 * u, 50 * u, 26 * u);
    const qreal k = 1 + 0.12 * a;
    QRectF oval(0, 0, box.width() * k, box.height() * k);
    oval.moveCenter(box.center());
    return oval;
}

QRectF Aurora::glowBox(qreal width, qreal tau)
{
    const QRectF oval = blob(width, tau);
    const qreal r = oval.height() / 2 * kFade;
    return {oval.center().x() - r, oval.center().y() - r, 2 * r, 2 * r};
}

qreal Aurora::nextStep(qreal width, qreal tau)
{
    const QRectF from = glowBox(width, tau);
    for (qreal dt = kLookStep; dt < kLookMax; dt += kLookStep) {
        const QRectF to = glowBox(width, std::fmod(tau + dt, kRun));
        if (qAbs(to.center().x() - from.center().x()) >= stepPx || qAbs(to.width() - from.width()) >= stepPx)
            return dt;
    }
    return kLookMax;
}

// The glow as a pixmap, drawn once per whole radius: the radial gradient is
// the costly part of a frame and changes far more slowly than it moves.
const QPixmap &Aurora::glow(int radius)
{
    if (radius == _glowRadius)
        return _glow;
    _glowRadius = radius;
    const int edge = qCeil(radius * kFade) + 1;
    QImage img(2 * edge, 2 * edge, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(edge, edge), radius);
        g.setColorAt(0, Tl::auroraCore);
        g.setColorAt(0.35, Tl::auroraHalo);
        g.setColorAt(kFade, Tl::clear(Tl::markMid));
        g.setColorAt(1, Tl::clear(Tl::markMid));
        p.fillRect(img.rect(), g);
    }
    _glow = QPixmap::fromImage(img);
    return _glow;
}

void Aurora::paintEvent(QPaintEvent *)
{
    // Something over the glow changed and uncovered part of it: drifting
    // resumes (a check only, while covered it was asleep).
    _painted = true;
    if (_drifting && !_tick.isActive())
        _tick.start(0);
    QPainter p(this);
    const QRectF oval = blob(width(), _shownTau);
    const QPixmap &pm = glow(qRound(oval.height() / 2));
    const QPointF centre = oval.center();
    p.drawPixmap(QPointF(std::round(centre.x() - pm.width() / 2.0), std::round(centre.y() - pm.height() / 2.0)), pm);
}
