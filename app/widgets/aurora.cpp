#include "widgets/aurora.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "core/motion.h"
#include "core/theme.h"
#include "widgets/kit_paint.h"

namespace {
constexpr qreal kRun = 84;    // seconds before the drift starts over
constexpr qreal kPeriod = 44; // one left-right-left drift
// The drift is slow (a few pixels a second): ten frames a second are smooth.
constexpr int kFrameMs = 100;
} // namespace

Aurora::Aurora(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aurora"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _tick.setTimerType(Qt::CoarseTimer);
    _tick.setInterval(kFrameMs);
    connect(&_tick, &QTimer::timeout, this, [this] {
        const QRectF before = blob(width(), _shownTau);
        _shownTau = tau();
        update(before.united(blob(width(), _shownTau)).toAlignedRect().intersected(rect()));
    });
    _clock.start();
    // A change of the motion switch stops or restarts the drift in place.
    if (Motion *motion = Motion::current())
        connect(motion, &Motion::changedTo, this, &Aurora::refresh);
}

void Aurora::refresh()
{
    if (Motion::enabled() && isVisible()) {
        if (!_tick.isActive())
            _tick.start();
    } else {
        _tick.stop();
        _shownTau = 0;
        update();
    }
}

void Aurora::showEvent(QShowEvent *) { refresh(); }
void Aurora::hideEvent(QHideEvent *) { _tick.stop(); }

qreal Aurora::tau() const
{
    if (!_tick.isActive())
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

void Aurora::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF oval = blob(width(), _shownTau);
    QRadialGradient g(oval.center(), oval.height() / 2);
    g.setColorAt(0, Tl::auroraCore);
    g.setColorAt(0.35, Tl::auroraHalo);
    g.setColorAt(0.7, Tl::clear(Tl::markMid));
    g.setColorAt(1, Tl::clear(Tl::markMid));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(oval);
}
