/*
 * Paints placeholder boxes with a light band driven by a looping value from 0 to 1. Each widget
 * owns its sweep but shares the helpers below: showing starts or resumes it, hiding pauses it, and
 * every new value asks the owner to repaint. Painting reads the value back through the animation's
 * state, and both widgets end in the same box painter.
 */
#include "widgets/skeleton.h"

#include <QPainter>

#include "core/platform.h"
#include "core/theme.h"
#include "widgets/on_screen.h"

namespace {
void setUpSweep(QVariantAnimation &sweep, QWidget *owner)
{
    sweep.setDuration(1100);
    sweep.setStartValue(0.0);
    sweep.setEndValue(1.0);
    sweep.setLoopCount(-1);
    QObject::connect(&sweep, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
    // Also paused while the window is minimised.
    OnScreen::pauseWhileUnseen(owner, &sweep);
}

// Started once, the first time the box is shown with motion allowed; paused
// while hidden so an unseen placeholder costs nothing.
void startSweepOnce(QVariantAnimation &sweep)
{
    // A paused sweep goes on from where it stood. Reduced motion is asked about only when starting
    // from stopped, so a box kept still asks again the next time it is shown.
    if (sweep.state() == QAbstractAnimation::Paused)
        sweep.resume();
    else if (sweep.state() == QAbstractAnimation::Stopped && !Platform::system().reducedMotion())
        sweep.start();
}

void pauseSweep(QVariantAnimation &sweep)
{
    if (sweep.state() == QAbstractAnimation::Running)
        sweep.pause();
}

// Stopped gives 0.5, which centres the band, since the start value 0 would put its peak outside
// the box. A paused sweep keeps its last value, so the picture doesn't jump.
qreal sweepValue(const QVariantAnimation &sweep)
{
    return sweep.state() != QAbstractAnimation::Stopped ? sweep.currentValue().toReal() : 0.5;
}
} // namespace

Skeleton::Skeleton(int height, std::optional<int> width, QWidget *parent)
    : QWidget(parent), _height(height), _width(width)
{
    setObjectName(QStringLiteral("skeleton"));
    setUpSweep(_sweep, this);
    if (_width)
        setFixedSize(*_width, height);
    else {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

QSize Skeleton::sizeHint() const { return {_width.value_or(120), _height}; }

bool Skeleton::animating() const { return _sweep.state() == QAbstractAnimation::Running; }

void Skeleton::showEvent(QShowEvent *) { startSweepOnce(_sweep); }
void Skeleton::hideEvent(QHideEvent *) { pauseSweep(_sweep); }

void Skeleton::paintBox(QPainter &p, const QRectF &box, qreal v)
{
    // Alignment x in -1..1 across the box; the band runs from 3v-2.5 to 3v-0.5.
    auto at = [&](qreal align) { return box.left() + (align + 1) / 2 * box.width(); };
    // For a box from x = 0 to 200 the gradient runs from -150 to 50 at v = 0, from 0 to 200 at v =
    // 0.5 and from 150 to 350 at v = 1, so the peak starts and ends outside the box.
    QLinearGradient g(QPointF(at(3 * v - 2.5), 0), QPointF(at(3 * v - 0.5), 0));
    g.setColorAt(0, Tl::surface);
    g.setColorAt(0.5, Tl::skeletonBand);
    g.setColorAt(1, Tl::surface);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, Tl::skeletonRadius, Tl::skeletonRadius);
}

void Skeleton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBox(p, rect(), sweepValue(_sweep));
}

PageSkeleton::PageSkeleton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageSkeleton"));
    setUpSweep(_sweep, this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool PageSkeleton::animating() const { return _sweep.state() == QAbstractAnimation::Running; }

void PageSkeleton::showEvent(QShowEvent *) { startSweepOnce(_sweep); }
void PageSkeleton::hideEvent(QHideEvent *) { pauseSweep(_sweep); }

bool PageSkeleton::pageForm() const { return height() >= 320 && width() >= 260; }

QList<QRectF> PageSkeleton::boxes() const
{
    const qreal w = width(), h = height();
    if (!pageForm()) {
        // One bar: the slot's height less its padding, 16..72.
        const qreal bar = qBound<qreal>(16, h - 24, 72);
        return {QRectF(12, 12, qMax<qreal>(0, w - 24), bar)};
    }
    const qreal pad = width() >= Tl::wideBreakpoint ? Tl::pageMarginWide : Tl::pageMarginNarrow;
    const int k = width() >= 760 ? 4 : 2;
    const qreal inner = w - 2 * pad;
    QList<QRectF> out;
    qreal y = pad;
    out << QRectF(pad, y, inner, 96);
    y += 96 + 14;
    // The tiles and the gaps of 12 between them fill inner exactly: four tiles in 700 are (700 -
    // 36) / 4 = 166 wide, and the last ends at 3 * 178 + 166 = 700.
    const qreal tile = (inner - 12 * (k - 1)) / k;
    for (int i = 0; i < k; ++i)
        out << QRectF(pad + i * (tile + 12), y, tile, 92);
    y += 92 + 14;
    out << QRectF(pad, y, inner, 220);
    return out;
}

void PageSkeleton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    const qreal v = sweepValue(_sweep);
    for (const QRectF &box : boxes())
        Skeleton::paintBox(p, box, v);
}
