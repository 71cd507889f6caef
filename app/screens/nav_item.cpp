/*
 * A sidebar button that paints itself entirely from three inputs: whether it is selected, whether
 * the mouse is over it, and whether motion is enabled. Hover and selection changes go through
 * animateHot, which drives the wash and tilt animations, and their ticks only ask for a repaint.
 * The sweep over a selected entry is a separate endless animation that sync creates and destroys.
 * paintEvent then reads the current animation values, so a state field must be changed before the
 * animations are restarted.
 */
#include "screens/nav_item.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "core/motion.h"
#include "core/theme.h"
#include "screens/nav_icons.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"

namespace {

// Paddings, icon side and the space between icon and title, in pixels. The title starts at 12 + 17
// + 11 = 40.
constexpr int kPadH = 12;
constexpr int kPadV = 11;
constexpr int kIcon = 17;
constexpr int kGap = 11;

// Builds the same kind of curve as a CSS cubic-bezier: it runs from (0, 0) to (1, 1), and the
// arguments are its two control points. A y above 1 is allowed and makes the value overshoot
// before it settles, which the tilt's 1.6 relies on.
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
        // Changing the parent hides a widget, so it must be shown again afterwards. From here on
        // the badge belongs to this entry and dies with it.
        _badge->setParent(this);
        _badge->show();
    }
    _wash.setDuration(280);
    _wash.setEasingCurve(bezierCurve(0.2, 0.8, 0.2, 1.0));
    // These values only prepare the animation; animateHot sets both ends anew before each start.
    // Nothing but the sweep can run straight after construction.
    _wash.setStartValue(0.0);
    _wash.setEndValue(1.0);
    connect(&_wash, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _tilt.setDuration(300);
    _tilt.setEasingCurve(bezierCurve(0.3, 1.6, 0.5, 1.0));
    _tilt.setStartValue(0.0);
    _tilt.setEndValue(1.0);
    connect(&_tilt, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Starts the sweep for an entry that is built already selected, since setSelected would return
    // early for it.
    sync();
}

NavItem::~NavItem() = default;

QSize NavItem::sizeHint() const
{
    // The taller of icon and text decides the height: with a 16 px font it is 17 + 2 * 11 = 39.
    const int h = qMax(kIcon, fontMetrics().height()) + 2 * kPadV;
    return {Tl::sidebarWidth - 28, h};
}

void NavItem::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    // The new state is stored first because both sync and hot(), called from animateHot, read it.
    _selected = selected;
    sync();
    animateHot();
    update();
}

// May be called repeatedly: it acts only when the wanted state and the existing animation
// disagree. Having the animation object at all is what marks the entry as shimmering, and
// paintEvent tests the same pointer.
void NavItem::sync()
{
    const bool want = _selected && Motion::enabled();
    if (want && !_shimmer) {
        _shimmer = std::make_unique<QVariantAnimation>();
        _shimmer->setDuration(6000);
        _shimmer->setStartValue(0.0);
        _shimmer->setEndValue(1.0);
        _shimmer->setLoopCount(-1);
        connect(_shimmer.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            // Only the last 30 % of each cycle draws anything.
            if (v.toReal() >= 0.68)
                update();
        });
        _shimmer->start();
    } else if (!want && _shimmer) {
        _shimmer.reset();
        update();
    }
}

// False whenever motion is off, so the plain hover without motion has a branch of its own in
// paintEvent.
bool NavItem::hot() const { return Motion::enabled() && _hovered && !_selected; }

void NavItem::animateHot()
{
    const bool on = hot();
    for (QVariantAnimation *a : {&_wash, &_tilt}) {
        // An animation caught midway turns round from where it is: leaving at a wash of 0.6 fades
        // from 0.6 to 0 with no jump. One at rest starts from the opposite end. The value has to
        // be read before stop(), after which the state is no longer Running.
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

void NavItem::placeBadge()
{
    if (!_badge)
        return;
    // Right-aligned inside the padding and centred in height. A 20 by 16 badge in a 200 by 39
    // entry lands at x = 200 - 12 - 20 = 168 and y = 11.
    const QSize s = _badge->sizeHint();
    _badge->setGeometry(width() - kPadH - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void NavItem::paintEvent(QPaintEvent *)
{
    // ┃ [icon] title ................ (badge)
    // the bar at the left edge grows while hot; the pill fills while selected
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a 1 px outline on pixel centres, so it stays sharp and is not cut
    // off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool motion = Motion::enabled();
    // A resting animation is ignored and the value taken from hot(), so the picture at rest
    // depends on the state alone and not on where the last run ended.
    const qreal wash = _wash.state() == QAbstractAnimation::Running ? _wash.currentValue().toReal()
                                                                     : (hot() ? 1.0 : 0.0);
    const qreal tilt = _tilt.state() == QAbstractAnimation::Running ? _tilt.currentValue().toReal()
                                                                     : (hot() ? 1.0 : 0.0);

    // The backgrounds exclude one another, and selection wins: a wash still fading when the entry
    // becomes selected is no longer seen.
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
        // Height and glow both follow the wash, and the bar stays centred: at 0.5 in a 39 px entry
        // it is 11 px high and starts at y = 14.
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
    // The origin moves to the icon's centre first, so scaling and turning happen about the middle.
    // In the reverse order the icon would swing away from its place.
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
    const int right = _badge ? _badge->sizeHint().width() + kPadH + 6 : kPadH;
    QRectF textBox(kPadH + kIcon + kGap, 0, width() - (kPadH + kIcon + kGap) - right, height());
    textBox.translate(textBox.width() * 0.02 * qBound(0.0, wash, 1.0), 0);
    QFont f = font();
    const int full = QFontMetrics(f).horizontalAdvance(text());
    // Shrinks in proportion, rounded down: a 14 px title that needs 140 in a box of 122 gets 12
    // px. Below 9 px it stops shrinking. The font must be sized in pixels, because pixelSize() is
    // -1 for one sized in points.
    if (full > textBox.width() && textBox.width() > 0)
        f.setPixelSize(qMax(9, int(f.pixelSize() * textBox.width() / full))); // scale down to fit
    p.setFont(f);
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());

    // The light band over the selected entry in the last 30 % of each cycle.
    if (_shimmer) {
        const qreal v = _shimmer->currentValue().toReal();
        if (v >= 0.7) {
            const qreal t = (v - 0.7) / 0.3;
            const qreal bandW = width() * 0.45;
            const qreal align = -1.9 + 3.8 * t; // −1.9 … +1.9 as an alignment
            // In an entry 200 wide the band is 90 wide, and x travels from -49.5 at t = 0 to 159.5
            // at t = 1.
            const qreal x = (width() - bandW) / 2.0 * (1 + align);
            QLinearGradient g(QPointF(x, 0), QPointF(x + bandW, height()));
            g.setColorAt(0, Qt::transparent);
            g.setColorAt(0.5, Tl::navShimmer);
            g.setColorAt(1, Qt::transparent);
            // Keeps the band inside the pill's rounded corners. The clip stays on the painter, so
            // anything drawn later in this method would be cut by it as well.
            QPainterPath clip;
            clip.addRoundedRect(box, Tl::navItemRadius, Tl::navItemRadius);
            p.setClipPath(clip);
            p.fillRect(QRectF(x, 0, bandW, height()), g);
        }
    }
}
