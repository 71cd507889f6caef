#include "screens/frame/nav_item.h"

#include <QtMath>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextLayout>

#include "core/motion.h"
#include "core/theme.h"
#include "screens/frame/nav_icons.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/on_screen.h"

namespace {

constexpr int kPadH = 12;
constexpr int kPadV = 11;
constexpr int kIcon = 17;
constexpr int kGap = 11;
constexpr qreal kBandFrom = 0.7; // the band shows in the last 30 % of a cycle

QEasingCurve bezierCurve(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

} // namespace

NavItem::NavItem(const Section &section, bool selected, QWidget *badge, QWidget *parent)
    : QAbstractButton(parent), _section(section), _selected(selected), _badge(badge)
{
    setObjectName(QStringLiteral("nav_") + section.key);
    setText(section.title);
    setToolTip(section.title);
    setCursor(Qt::PointingHandCursor);
    setFont(Tl::Text::labelMedium.font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    if (_badge) {
        _badge->setParent(this);
        _badge->show();
        // A count badge comes and goes and changes its width on its own.
        _badge->installEventFilter(this);
    }
    _wash.setDuration(280);
    _wash.setEasingCurve(bezierCurve(0.2, 0.8, 0.2, 1.0));
    _wash.setStartValue(0.0);
    _wash.setEndValue(1.0);
    connect(&_wash, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _tilt.setDuration(300);
    _tilt.setEasingCurve(bezierCurve(0.3, 1.6, 0.5, 1.0));
    _tilt.setStartValue(0.0);
    _tilt.setEndValue(1.0);
    connect(&_tilt, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The entry paints the sidebar's background itself, so a frame of the
    // band repaints this entry alone, not the sidebar and scroll area under
    // it (set again after every polish, see event()).
    setAttribute(Qt::WA_OpaquePaintEvent);
    _shimmerTick.setObjectName(QStringLiteral("shimmerStep"));
    _shimmerTick.setSingleShot(true);
    connect(&_shimmerTick, &QTimer::timeout, this, [this] { shimmerStep(true); });
    OnScreen::watch(this, [this](bool) { shimmerStep(); });
    sync();
}

NavItem::~NavItem() = default;

QSize NavItem::sizeHint() const
{
    const int h = qMax(kIcon, fontMetrics().height()) + 2 * kPadV;
    return {Tl::sidebarWidth - 28, h};
}

void NavItem::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    sync();
    animateHot();
    update();
}

void NavItem::sync()
{
    const bool want = _selected && Motion::enabled();
    if (want == _shimmering)
        return;
    _shimmering = want;
    if (want) {
        _shimmerClock.start();
        _shimmerOffsetMs = 0;
    }
    shimmerStep();
}

void NavItem::setShimmerPhase(qreal v)
{
    if (!_shimmering)
        return;
    _shimmerClock = QElapsedTimer();
    _shimmerClock.start();
    // QElapsedTimer cannot be set back: keep the offset in the start instead.
    _shimmerOffsetMs = qRound(qBound<qreal>(0, v, 1) * shimmerCycleMs);
    shimmerStep();
}

qreal NavItem::shimmerValue() const
{
    if (!_shimmering)
        return 0;
    return ((_shimmerClock.elapsed() + _shimmerOffsetMs) % shimmerCycleMs) / qreal(shimmerCycleMs);
}

// The band's box at cycle value v: 45 % of the width, its alignment running
// from −1.9 to +1.9 over the last 30 % of the cycle; empty before that.
QRectF NavItem::bandAt(qreal v) const
{
    if (v < kBandFrom)
        return {};
    const qreal t = (v - kBandFrom) / (1 - kBandFrom);
    const qreal bandW = width() * 0.45;
    const qreal align = -1.9 + 3.8 * t;
    const qreal x = (width() - bandW) / 2.0 * (1 + align);
    return QRectF(x, 0, bandW, height());
}

// One frame of the band, then the wait for the next one: a frame every
// bandFrameMs while the band crosses, one long sleep until the next band
// otherwise, and no timer at all while off or unseen.
void NavItem::shimmerStep(bool fromTimer)
{
    const bool live = _shimmering && OnScreen::seen(this);
    const qreal v = live ? shimmerValue() : 0;
    const QRect band = bandAt(v).toAlignedRect().intersected(rect());
    if (band != _band || (!band.isEmpty() && v != _bandValue)) {
        const QRect dirty = band.united(_band);
        _band = band;
        _bandValue = v;
        // Painted now, from the timer's own wake-up, rather than on a second
        // one for a posted update.
        if (fromTimer)
            repaint(dirty);
        else
            update(dirty);
    }
    if (!live) {
        _shimmerTick.stop();
        return;
    }
    if (v < kBandFrom) {
        _shimmerTick.setTimerType(Qt::PreciseTimer);
        _shimmerTick.start(qCeil((kBandFrom - v) * shimmerCycleMs));
    } else {
        _shimmerTick.setTimerType(Qt::CoarseTimer);
        _shimmerTick.start(bandFrameMs);
    }
}

bool NavItem::hot() const { return Motion::enabled() && _hovered && !_selected; }

void NavItem::animateHot()
{
    const bool on = hot();
    for (QVariantAnimation *a : {&_wash, &_tilt}) {
        const qreal now = a->state() == QAbstractAnimation::Running ? a->currentValue().toReal()
                                                                     : (on ? 0.0 : 1.0);
        a->stop();
        a->setStartValue(now);
        a->setEndValue(on ? 1.0 : 0.0);
        if (!Motion::enabled())
            a->setDuration(0);
        a->start();
    }
}

bool NavItem::event(QEvent *e)
{
    const bool done = QAbstractButton::event(e);
    // The app's style sheet clears the attribute whenever it polishes a
    // widget.
    if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
}

void NavItem::enterEvent(QEnterEvent *)
{
    _hovered = true;
    animateHot();
    update();
}

void NavItem::leaveEvent(QEvent *)
{
    _hovered = false;
    animateHot();
    update();
}

void NavItem::resizeEvent(QResizeEvent *e)
{
    QAbstractButton::resizeEvent(e);
    placeBadge();
}

bool NavItem::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == _badge.data()
        && (e->type() == QEvent::Show || e->type() == QEvent::Hide || e->type() == QEvent::LayoutRequest)) {
        placeBadge();
        update();
    }
    return QAbstractButton::eventFilter(watched, e);
}

int NavItem::badgeRoom() const
{
    return _badge && !_badge->isHidden() ? _badge->sizeHint().width() + kPadH + 6 : kPadH;
}

void NavItem::placeBadge()
{
    if (!_badge)
        return;
    const QSize s = _badge->sizeHint();
    _badge->setGeometry(width() - kPadH - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void NavItem::paintStill(QPainter &p)
{
    // ┃ [icon] title ................ (badge)
    // the bar at the left edge grows while hot; the pill fills while selected
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool motion = Motion::enabled();
    p.fillRect(rect(), Tl::sidebar);
    const qreal wash = _wash.state() == QAbstractAnimation::Running ? _wash.currentValue().toReal()
                                                                     : (hot() ? 1.0 : 0.0);
    const qreal tilt = _tilt.state() == QAbstractAnimation::Running ? _tilt.currentValue().toReal()
                                                                     : (hot() ? 1.0 : 0.0);

    if (_selected) {
        Tl::paintPill(p, box, Tl::navItemRadius, true);
    } else if (wash > 0.001) {
        p.save();
        p.setOpacity(qBound(0.0, wash, 1.0));
        paintSoftRect(p, box.translated(0, 6).adjusted(10, 10, -10, -10), Tl::navItemRadius, Tl::navHotShadow, 22);
        QLinearGradient g(box.topLeft(), box.topRight());
        g.setColorAt(0, Tl::navHotFrom);
        g.setColorAt(1, Tl::navHotTo);
        p.setBrush(g);
        p.setPen(QPen(Tl::navHotBorder, 1));
        p.drawRoundedRect(box, Tl::navItemRadius, Tl::navItemRadius);
        p.restore();
    } else if (!motion && _hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::chipHover);
        p.drawRoundedRect(box, Tl::navItemRadius, Tl::navItemRadius);
    }

    // The bar at the left edge.
    if (motion && !_selected && wash > 0.001) {
        const qreal h = 22 * wash;
        const QRectF bar(0, (height() - h) / 2, 3, h);
        paintSoftRect(p, bar, 3, Tl::navBarGlow, 10 * wash);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, Tl::lightBronze);
        g.setColorAt(1, Tl::markMid);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(bar, 1.5, 1.5);
    }

    const bool lit = _selected || hot();
    const QColor ink = lit ? Tl::text : Tl::muted;
    const QColor iconInk = hot() ? lerpColor(Tl::text, Tl::lightBronze, qBound(0.0, wash, 1.0)) : ink;

    // Icon: grows by 18 % and turns by −8° while hot.
    const QRectF iconBox(kPadH, (height() - kIcon) / 2.0, kIcon, kIcon);
    p.save();
    p.translate(iconBox.center());
    p.scale(1 + 0.18 * tilt, 1 + 0.18 * tilt);
    p.rotate(-8 * tilt);
    const QRectF local(-kIcon / 2.0, -kIcon / 2.0, kIcon, kIcon);
    if (hot())
        paintSoftRect(p, local.adjusted(3, 3, -3, -3), kIcon / 2.0, withAlphaF(Tl::navIconGlow, 0.5 * wash), 6);
    paintKitIcon(p, local, _section.icon, iconInk);
    p.restore();

    // Title, slid right by 2 % of its width while hot.
    QRectF textBox(kPadH + kIcon + kGap, 0, titleWidth(), height());
    textBox.translate(textBox.width() * 0.02 * qBound(0.0, wash, 1.0), 0);
    p.setFont(font());
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, titleLines().join(QLatin1Char('\n')));
}

int NavItem::titleWidth() const
{
    return qMax(0, width() - (kPadH + kIcon + kGap) - badgeRoom());
}

QStringList NavItem::titleLines() const
{
    const QFontMetrics fm(font());
    const int room = titleWidth();
    if (fm.horizontalAdvance(text()) <= room || room <= 0)
        return {text()};
    // Two lines at most, broken between words; what still does not fit ends
    // in an ellipsis (the entry's tooltip holds the whole title).
    QTextLayout layout(text(), font());
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        if (lines.size() == 1) {
            lines << fm.elidedText(text().mid(line.textStart()), Qt::ElideRight, room);
            break;
        }
        lines << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void NavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool settled = _wash.state() != QAbstractAnimation::Running && _tilt.state() != QAbstractAnimation::Running;
    if (settled && _shimmering) {
        // Under the band the entry is a still picture: its frames copy it.
        const quint64 state = quint64(_selected) | quint64(hot()) << 1 | quint64(_hovered) << 2
                              | quint64(Motion::enabled()) << 3 | quint64(badgeRoom()) << 8;
        _still.draw(p, this, state, [this](QPainter &pp) { paintStill(pp); });
    } else {
        _still.clear();
        paintStill(p);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    // The light band over the selected entry in the last 30 % of each cycle.
    if (!_band.isEmpty()) {
        const QRectF band = bandAt(_bandValue);
        const QImage &strip = bandStrip();
        const qreal r = Tl::navItemRadius;
        if (band.left() >= box.left() + r && band.right() <= box.right() - r) {
            // Between the rounded ends the entry is a plain box.
            p.drawImage(QPoint(qRound(band.left()), 0), strip, QRect(width(), 0, qCeil(band.width()), height()));
        } else {
            // A corner cuts the band: the band's part inside the entry, cut
            // by the rounded box's mask. Plain image copies only: an
            // antialiased path here costs more than the whole frame, as Qt
            // spreads a fill with that many spans over its worker threads.
            const QRect in = band.toAlignedRect().intersected(rect());
            if (in.isEmpty())
                return;
            if (_bandScratch.size() != in.size())
                _bandScratch = QImage(in.size(), QImage::Format_ARGB32_Premultiplied);
            QPainter sp(&_bandScratch);
            sp.setCompositionMode(QPainter::CompositionMode_Source);
            sp.drawImage(QPoint(0, 0), strip, in.translated(qRound(width() - band.left()), 0));
            sp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            sp.drawImage(QPoint(0, 0), boxMask(), in);
            sp.end();
            p.drawImage(in.topLeft(), _bandScratch);
        }
    }
}

// The band moves but does not change: its gradient is drawn once per size,
// in a transparent strip wide enough that, shifted to any place of the band,
// it covers the whole entry (the band sits at x = width).
const QImage &NavItem::bandStrip()
{
    const QRectF band = bandAt(1);
    const QSize size(qCeil(2 * width() + band.width()), height());
    if (_bandStrip.size() != size) {
        _bandStrip = QImage(size, QImage::Format_ARGB32_Premultiplied);
        _bandStrip.fill(Qt::transparent);
        QPainter p(&_bandStrip);
        const QRectF box(width(), 0, band.width(), band.height());
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.5, Tl::navShimmer);
        g.setColorAt(1, Qt::transparent);
        p.fillRect(box, g);
    }
    return _bandStrip;
}

// The entry's rounded box as an alpha mask, for the band's frames at the
// rounded ends.
const QImage &NavItem::boxMask()
{
    if (_boxMask.size() != size()) {
        _boxMask = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        _boxMask.fill(Qt::transparent);
        QPainter p(&_boxMask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, Tl::navItemRadius, Tl::navItemRadius);
    }
    return _boxMask;
}
