#include "widgets/aurora.h"

#include <QtMath>
#include <QPainter>
#include <QRadialGradient>
#include <climits>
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
// How long after a paint by something above the sleeping glow it looks
// whether it can be seen again.
constexpr int kRecheckMs = 300;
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
    _openAt.invalidate();
    frame();
}

void Aurora::setTau(qreal tau)
{
    _clock.restart();
    _clockOffsetMs = qRound64(tau * 1000);
    if (_drifting)
        frame(true);
}

// Moves the glow to now and sleeps until it has moved a visible step.
void Aurora::frame(bool fromTimer)
{
    const qreal now = tau();
    if (!qFuzzyCompare(now + 1, _shownTau + 1)) {
        if (fromTimer) {
            // A step repaints only the glow's pixels it changes where they
            // can be seen, each repaint drawing every translucent block
            // above: under a page that leaves only the faint fringe open, a
            // step usually changes nothing and costs no paint. What stays
            // covered is drawn at the new place whenever it is uncovered.
            const QRect dirty = changedBetween(_shownTau, now, openLately());
            _shownTau = now;
            // Painted at once, in the step's own wake-up. When none of it
            // reached the screen (the widgets above cover it), the glow
            // sleeps until a paint event shows that some of it can be seen
            // again (see paintEvent).
            if (!dirty.isEmpty()) {
                _painted = false;
                _stepping = true;
                repaint(dirty.adjusted(-1, -1, 1, 1).intersected(rect()));
                _stepping = false;
                if (!_painted) {
                    _tick.stop();
                    return;
                }
            }
        } else {
            const QRectF before = glowBox(width(), _shownTau);
            _shownTau = now;
            update(before.united(glowBox(width(), now)).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect()));
        }
    }
    // Under an opaque page the glow cannot be seen: no steps until a paint
    // event shows that some of it can (see paintEvent).
    if (!_drifting || openLately().isEmpty()) {
        _tick.stop();
        return;
    }
    _tick.start(qMax(50, qCeil(nextStep(width(), now) * 1000)));
}

const QRegion &Aurora::openLately()
{
    if (!_openAt.isValid() || _openAt.elapsed() >= 1000) {
        _open = openRegion();
        _openAt.start();
    }
    return _open;
}

QRegion Aurora::openRegion() const
{
    // Where the glow reaches over its whole drift: its discs, a little
    // wider so that the steps between the samples leave no gap.
    if (_reachWidth != width()) {
        _reachWidth = width();
        _reach = QRegion();
        for (qreal t = 0; t <= kPeriod / 2; t += 0.5)
            _reach += QRegion(glowBox(width(), t).toAlignedRect().adjusted(-3, -3, 3, 3), QRegion::Ellipse);
    }
    QRegion open = visibleRegion().intersected(_reach);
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
                return open;
            const bool opaque = w->testAttribute(Qt::WA_OpaquePaintEvent)
                                || (w->autoFillBackground() && w->palette().color(w->backgroundRole()).alpha() == 255);
            if (opaque && w->isVisible())
                open -= w->visibleRegion().translated(w->mapTo(parentWidget(), QPoint()) - pos());
        }
    }
    return open;
}

QPoint Aurora::glowAt(qreal tau, int *radius) const
{
    const QRectF oval = blob(width(), tau);
    *radius = qRound(oval.height() / 2);
    const int edge = qCeil(*radius * kFade) + 1;
    const QPointF centre = oval.center();
    return {int(std::round(centre.x() - edge)), int(std::round(centre.y() - edge))};
}

QRect Aurora::changedBetween(qreal from, qreal to, const QRegion &open)
{
    int radiusA = 0, radiusB = 0;
    const QPoint atA = glowAt(from, &radiusA), atB = glowAt(to, &radiusB);
    // Copies (shared, not deep): the second look-up may replace a cached one.
    const QImage a = glow(radiusA), b = glow(radiusB);
    const QRect boxA(atA, a.size()), boxB(atB, b.size());
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (const QRect &r : open.intersected(QRegion(boxA) + QRegion(boxB))) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto *rowA = y >= boxA.top() && y <= boxA.bottom()
                                   ? reinterpret_cast<const QRgb *>(a.constScanLine(y - atA.y())) : nullptr;
            const auto *rowB = y >= boxB.top() && y <= boxB.bottom()
                                   ? reinterpret_cast<const QRgb *>(b.constScanLine(y - atB.y())) : nullptr;
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb pa = rowA && x >= boxA.left() && x <= boxA.right() ? rowA[x - atA.x()] : 0;
                const QRgb pb = rowB && x >= boxB.left() && x <= boxB.right() ? rowB[x - atB.x()] : 0;
                if (pa != pb) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
            }
        }
    }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

qreal Aurora::tau() const
{
    if (!_drifting)
        return 0;
    return std::fmod((_clock.elapsed() + _clockOffsetMs) / 1000.0, kRun);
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

// The glow as an image, drawn once per whole radius: the radial gradient is
// the costly part of a frame and changes far more slowly than it moves.
const QImage &Aurora::glow(int radius)
{
    for (int i = 0; i < 2; ++i)
        if (_glows[i].radius == radius) {
            _lastGlow = i;
            return _glows[i].image;
        }
    _lastGlow = 1 - _lastGlow;
    Glow &g = _glows[_lastGlow];
    g.radius = radius;
    const int edge = qCeil(radius * kFade) + 1;
    QImage img(2 * edge, 2 * edge, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(QPointF(edge, edge), radius);
        gradient.setColorAt(0, Tl::auroraCore);
        gradient.setColorAt(0.35, Tl::auroraHalo);
        gradient.setColorAt(kFade, Tl::clear(Tl::markMid));
        gradient.setColorAt(1, Tl::clear(Tl::markMid));
        p.fillRect(img.rect(), gradient);
    }
    g.image = img;
    return g.image;
}

void Aurora::paintEvent(QPaintEvent *event)
{
    // Something over the glow changed and uncovered part of it: drifting
    // resumes (a check only, while covered it was asleep), and what is open
    // is read afresh. A paint below the glow's reach (a toast, a figure)
    // cannot uncover it; a fade over it paints it every frame, and its
    // frames share one check a moment later, not a wake and a walk of the
    // page each.
    _painted = true;
    if (!_stepping)
        _openAt.invalidate();
    const bool inReach = _reachWidth != width() || event->region().intersects(_reach);
    if (_drifting && !_tick.isActive() && inReach)
        _tick.start(kRecheckMs);
    QPainter p(this);
    int radius = 0;
    const QPoint at = glowAt(_shownTau, &radius);
    p.drawImage(at, glow(radius));
}
