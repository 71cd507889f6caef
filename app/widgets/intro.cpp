/*
 * Plays an opening animation over a host widget: a cloud of dots swirls, gathers into a monogram
 * and gives way to the solid mark with a name under it. IntroGate decides whether it plays, once
 * per process unless resetPlayed clears the flag, and keeps the Intro above its host at the same
 * size. Intro runs the clock: each tick steps the IntroCloud, up to a freeze time, and asks for a
 * repaint. step must come before paint, which draws from the positions and the _appear, _gather
 * and _reveal values that step leaves behind.
 */
#include "widgets/intro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/motion.h"
#include "core/theme.h"

namespace {

// Slightly under a full turn, which is enough here because it only scales random angles and
// phases.
constexpr double kTwoPi = 6.283;
bool g_played = false;
// Starts false, so setReady does nothing until arm(true) has been called.
bool g_armed = false;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Both curves expect e in 0..1, so callers clamp first. They map 0, 0.5 and 1 to themselves and
// are flat at both ends, so a phase starts and stops without a jerk.
double smooth(double e) { return e * e * (3 - 2 * e); }
double smoother(double e) { return e * e * e * (e * (6 * e - 15) + 10); }

// The picture's own colours.
const QColor &kBackdrop = Tl::IntroPalette::backdrop;
const QColor &kGlowInner = Tl::IntroPalette::glowInner;
const QColor &kGlowMiddle = Tl::IntroPalette::glowMiddle;
const QColor &kSmoke = Tl::IntroPalette::smoke;
const QColor &kEmber = Tl::IntroPalette::ember;
const QColor &kCore = Tl::IntroPalette::core;
const QColor &kMarkDots = Tl::IntroPalette::markDots;
const QColor &kFlash = Tl::IntroPalette::flash;
const auto &kMarkColours = Tl::IntroPalette::mark;

// Works on a copy, so the shared palette colour keeps its own alpha.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(clamp01(a)));
    return c;
}

} // namespace

const std::vector<QPolygonF> &IntroCloud::markPolygons()
{
    // The monogram of TlMark, laid into the design square.
    static const std::vector<QPolygonF> polygons = [] {
        const std::vector<QPolygonF> small{
            QPolygonF{{{8, 14}, {70, 14}, {62, 31}, {8, 31}}},
            QPolygonF{{{26, 31}, {44, 31}, {44, 88}, {35, 88}, {26, 88}}},
            QPolygonF{{{54, 40}, {71, 40}, {71, 71}, {54, 88}}},
            QPolygonF{{{54, 88}, {71, 71}, {94, 71}, {86, 88}}},
        };
        std::vector<QPolygonF> out;
        for (const QPolygonF &poly : small) {
            QPolygonF big;
            // Maps x 8..94 to 110..403 and y 14..88 to 117..394, which centres the mark on about
            // (256, 256) in a 512 square. The constructor's grid and paint both rely on that
            // square.
            for (const QPointF &pt : poly)
                big << QPointF(110 + (pt.x() - 8) * 293.0 / 86.0, 117 + (pt.y() - 14) * 277.0 / 74.0);
            out.push_back(big);
        }
        return out;
    }();
    return polygons;
}

// Even-odd test: counts the edges crossed by a ray going right from the point. j trails i and
// starts at the last point, which closes the outline. An edge counts only if its ends lie on
// different sides of y, so yj - yi is never zero in the division.
bool IntroCloud::inPolygon(const QPolygonF &poly, qreal x, qreal y)
{
    bool inside = false;
    for (qsizetype i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const qreal xi = poly[i].x(), yi = poly[i].y(), xj = poly[j].x(), yj = poly[j].y();
        if ((yi > y) != (yj > y) && x < xi + (xj - xi) * (y - yi) / (yj - yi))
            inside = !inside;
    }
    return inside;
}

// Sets the scale from the shorter side: a 1000 × 800 window gives _size 240, _rc 228 and _d 360.
// Indices below _ns are smoke and the rest core; steer, step and paint depend on this split or on
// the arrays filled here. The order of the random() calls matters too, since changing it changes
// the picture for a given seed.
IntroCloud::IntroCloud(QSizeF window, quint32 seed) : _random(seed)
{
    const qreal m = std::min(window.width(), window.height());
    const bool small = m < 600;
    _size = small ? m * 0.42 : m * 0.3;
    _rc = 0.95 * _size;
    _d = 1.5 * _size;
    _ns = small ? 5000 : 12000;
    _nc = small ? 1200 : 2600;
    _n = _ns + _nc;
    for (auto *v : {&_x, &_y, &_vx, &_vy, &_tx, &_ty, &_ph, &_home})
        v->assign(_n, 0.f);
    _hasT.assign(_n, 0);

    for (int i = 0; i < _n; ++i) {
        const double theta = kTwoPi * random();
        // Distance from the centre as a share of _rc: 0.25 to 1.05 for smoke, 0 to 0.55 for core.
        // It is also kept in _home, the radius steer pulls the dot back to.
        const double a = i < _ns ? 0.25 + 0.8 * std::pow(random(), 0.7) : 0.55 * std::pow(random(), 0.8);
        _x[i] = float(std::cos(theta) * _rc * a);
        _y[i] = float(std::sin(theta) * _rc * a);
        _home[i] = float(a);
        _ph[i] = float(kTwoPi * random());
    }
    for (int k = 0; k < 6; ++k) {
        // Alternating signs make neighbouring eddies orbit and spin in opposite directions, so the
        // cloud as a whole does not simply rotate one way.
        const double D = k % 2 ? 1 : -1;
        Eddy e;
        e.R = _rc * (0.25 + 0.45 * random());
        e.w = D * (0.12 + 0.18 * random());
        e.phi = kTwoPi * random();
        e.s = D * (0.7 + 0.6 * random());
        e.sigma = _rc * (0.35 + 0.25 * random());
        e.mu = 0.4 + 0.5 * random();
        _eddies.push_back(e);
    }
    // Warm-up: the cloud already swirls at the first frame.
    for (int k = 0; k < 50; ++k) {
        // Runs from -1.7 to about -0.07 s, so the first real step at t near 0 carries on from
        // here. Each round covers 1/30 s, two frames, hence the doubled move; 0.94 and 0.12 are
        // what step uses for dt = 1 before gathering starts.
        const double tau = k / 30.0 - 1.7;
        place(tau);
        for (int i = 0; i < _n; ++i) {
            float ux, uy;
            steer(i, tau, ux, uy);
            _vx[i] = 0.94f * _vx[i] + 0.12f * ux;
            _vy[i] = 0.94f * _vy[i] + 0.12f * uy;
            _x[i] += 2 * _vx[i];
            _y[i] += 2 * _vy[i];
        }
    }
    // Targets: the cells of a 160 × 160 grid that lie in the mark.
    QList<QPointF> cells;
    for (int i = 0; i < 160; ++i) {
        for (int j = 0; j < 160; ++j) {
            const qreal u = (j + 0.5) / 160, v = (i + 0.5) / 160;
            for (const QPolygonF &poly : markPolygons()) {
                if (inPolygon(poly, 512 * u, 512 * v)) {
                    cells << QPointF(u - 0.5, v - 0.5);
                    // A cell is taken once even if two outlines both claim it.
                    break;
                }
            }
        }
    }
    // Shuffles the cells so that dots, which take them in index order, fill the mark evenly and
    // not row by row. random() has to stay below 1, or the index would pass i.
    for (qsizetype i = cells.size() - 1; i > 0; --i)
        std::swap(cells[i], cells[qsizetype(random() * (i + 1))]);
    for (int i = 0; i < _n && !cells.isEmpty(); ++i) {
        // Every second smoke dot gets no target and fades out in paint as the others gather. A
        // small window thus has 2500 smoke and 1200 core dots forming the mark.
        if (i < _ns && i % 2)
            continue;
        const QPointF c = cells[i % cells.size()];
        _hasT[i] = 1;
        // Scales the cell by _d, the same factor paint uses for the solid mark, so dots and
        // outline coincide. The shift of up to 0.6 pixels hides the grid and separates dots that
        // share a cell.
        _tx[i] = float(c.x() * _d + (random() - 0.5) * 1.2);
        _ty[i] = float(c.y() * _d + (random() - 0.5) * 1.2);
    }
}

// Moves the eddy centres to their positions at tau. It must run before steer for the same moment,
// because steer reads ex and ey.
void IntroCloud::place(double tau)
{
    for (Eddy &e : _eddies) {
        const double a = e.phi + e.w * tau, w = e.mu * tau;
        e.ex = std::cos(a) * e.R * (1 + 0.25 * std::sin(w));
        e.ey = std::sin(a) * e.R * (1 + 0.25 * std::cos(1.3 * w));
    }
}

// Gives the velocity dot i is driven towards and changes no state. Three parts add up: the spin
// around each eddy, fading with distance; a slow wave that differs by position and phase; and a
// pull to the dot's home radius.
void IntroCloud::steer(int i, double tau, float &ux, float &uy) const
{
    const double x = _x[i], y = _y[i], ph = _ph[i];
    double sx = 0, sy = 0;
    for (const Eddy &e : _eddies) {
        const double dx = x - e.ex, dy = y - e.ey;
        const double k = e.s * std::exp(-(dx * dx + dy * dy) / (e.sigma * e.sigma));
        sx += -dy * k * 0.022;
        sy += dx * k * 0.022;
    }
    sx += 0.5 * std::sin(0.018 * y + 0.6 * tau + 0.6 * ph) + 0.18 * std::sin(0.8 * tau + 3 * ph);
    sy += 0.5 * std::cos(0.016 * x - 0.5 * tau + 0.6 * ph) + 0.18 * std::cos(2 * ph + 0.7 * tau);
    double r = std::hypot(x, y);
    // A dot exactly at the centre has no direction to be pulled in; 1 avoids dividing by zero and
    // leaves the pull at zero.
    if (r == 0)
        r = 1;
    const double rho = _home[i] * _rc * (0.9 + 0.12 * std::sin(ph + 0.7 * tau));
    // Negative inside the home radius, which pushes the dot outwards. With _rc 200, rho 90 and r
    // 250 the pull is 0.64, plus 0.6 for being 20 beyond the 230 limit.
    double pull = 0.004 * (r - rho);
    if (r > 1.15 * _rc)
        pull += 0.03 * (r - 1.15 * _rc);
    sx -= x / r * pull;
    sy -= y / r * pull;
    ux = float(sx);
    uy = float(sy);
}

// t is in seconds, dt in frames of 1/60 s. The phases overlap: appearing takes 0 to 0.9 s,
// gathering 3 to 5.2 s and revealing 4.5 to 5.6 s.
void IntroCloud::step(double t, double dt)
{
    _appear = smooth(clamp01(t / 0.9));
    _gather = smoother(clamp01((t - 3) / 2.2));
    _reveal = smooth(clamp01((t - 4.5) / 1.1));
    // Powers of dt make one long step damp as much as several short ones: 0.94 for one frame,
    // 0.8836 for two. Drive shrinks to zero as _gather reaches 1, so the swirl no longer pushes
    // dots off their targets.
    const float l = float(std::pow(0.94, dt));
    const float drive = float(2 * (1 - l) * (1 - _gather));
    // When fully gathered, a dot covers 9% of its remaining distance per frame.
    const float q = float(std::pow(1 - 0.09 * _gather, dt));
    place(t);
    for (int i = 0; i < _n; ++i) {
        float ux, uy;
        steer(i, t, ux, uy);
        _vx[i] = _vx[i] * l + ux * drive;
        _vy[i] = _vy[i] * l + uy * drive;
        _x[i] += _vx[i] * float(dt);
        _y[i] += _vy[i] * float(dt);
        if (_gather > 0 && _hasT[i]) {
            _x[i] += (_tx[i] - _x[i]) * (1 - q);
            _y[i] += (_ty[i] - _y[i]) * (1 - q);
        }
    }
}

void IntroCloud::paint(QPainter &p, QSizeF window, double t) const
{
    const QPointF c(window.width() / 2, window.height() / 2 - 0.04 * _size);
    p.setRenderHint(QPainter::Antialiasing, false);

    const double b = _appear * 0.34 * (1 - 0.6 * _gather) * (1 - _reveal);
    if (b > 0.005) {
        const QPointF at = c + QPointF(0.12 * _rc * std::sin(0.45 * t), 0.1 * _rc * std::cos(0.38 * t) + 0.08 * _rc);
        QRadialGradient g(at, 0.95 * _rc);
        g.setColorAt(0, withAlpha(kGlowInner, b));
        g.setColorAt(0.5, withAlpha(kGlowMiddle, 0.4 * b));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(at, 0.95 * _rc, 0.95 * _rc);
    }

    // Four layers (core, smoke, ember, mark) of eight brightness levels; each
    // batch is one drawPoints call.
    enum { Core, Smoke, Ember, Mark };
    // Kept between calls, so each batch has to be emptied first or the previous frame's dots would
    // be drawn again.
    static thread_local QPolygonF batches[4][8];
    for (auto &layer : batches)
        for (QPolygonF &batch : layer)
            batch.clear();
    const double sinMark = 0.35, ember = 0.35 * _rc, emberBelow = 0.15 * _rc, emberReach = 0.95 * _rc;
    for (int i = 0; i < _n; ++i) {
        const double x = _x[i], y = _y[i], ph = _ph[i];
        int layer;
        double value;
        // From this point a dot with a target leaves its smoke or core look. Its brightness starts
        // at the 0.1 floor, grows with _gather and fades as the solid mark takes over.
        if (_gather > sinMark && _hasT[i]) {
            layer = Mark;
            value = std::clamp((_gather - 0.35) / 0.65 + 0.15 * std::sin(ph + 2 * t), 0.1, 1.0) * (1 - _reveal);
        } else if (i < _ns) {
            const double dist = std::hypot(x, y);
            // y grows downwards, so the warm colour fills the middle and the lower part of the
            // cloud.
            layer = dist < ember || (y > emberBelow && dist < emberReach) ? Ember : Smoke;
            value = _appear * (0.45 + 0.4 * std::sin(0.7 * ph + 0.9 * t)) * (_hasT[i] ? 1 : 1 - _gather);
        } else {
            layer = Core;
            value = _appear * (0.55 + 0.45 * std::sin(ph + 1.6 * t));
        }
        if (value <= 0.03)
            continue;
        // Rounds up to a level from 1 to 8: a value of 0.3 gives 2.4, so level 3, stored at index
        // 2.
        const int level = std::clamp(int(std::ceil(8 * value)), 1, 8);
        batches[layer][level - 1] << QPointF(c.x() + x, c.y() + y);
    }
    struct Look {
        QColor colour;
        double base, gain, size;
        bool additive;
    };
    // Indexed by the layer enum, so the rows must keep its order. Alpha is base + gain * level /
    // 8: smoke at level 4 gets 0.41.
    const Look looks[4] = {{kCore, 0, 0.3, 1.8, true},
                           {kSmoke, 0.06, 0.7, 1.4, false},
                           {kEmber, 0.06, 0.7, 1.4, false},
                           {kMarkDots, 0.25, 0.75, 2.2, true}};
    for (int layer : {Core, Smoke, Ember, Mark}) {
        const Look &look = looks[layer];
        p.setCompositionMode(look.additive ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_SourceOver);
        for (int j = 1; j <= 8; ++j) {
            const QPolygonF &batch = batches[layer][j - 1];
            if (batch.isEmpty())
                continue;
            QPen pen(withAlpha(look.colour, look.base + look.gain * j / 8.0), look.size);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            p.drawPoints(batch);
        }
    }
    // The mark layer leaves the painter in Plus mode, which would tint everything drawn after it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    if (t > 4 && t < 5.8) {
        // Half a sine wave peaking at 4.9 s. _reveal is about 0.3 by then, so the flash reaches an
        // alpha of roughly 0.14, not 0.2.
        const double s = std::sin(std::numbers::pi * clamp01((t - 4) / 1.8));
        QRadialGradient g(c, 0.9 * _size);
        g.setColorAt(0, withAlpha(kFlash, 0.2 * s * (1 - _reveal)));
        g.setColorAt(1, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, 0.9 * _size, 0.9 * _size);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    if (_reveal > 0) {
        p.setRenderHint(QPainter::Antialiasing, true);
        // Pixels per design unit; the mark starts 3% too large and settles to exactly _d as
        // _reveal reaches 1.
        const double k = _d * (1 + 0.03 * (1 - _reveal)) / 512;
        const auto &polys = markPolygons();
        for (size_t n = 0; n < polys.size(); ++n) {
            QPolygonF mapped;
            for (const QPointF &pt : polys[n])
                mapped << c + QPointF((pt.x() - 256) * k, (pt.y() - 256) * k);
            // Colours are matched to outlines by position, so kMarkColours needs an entry for each
            // polygon.
            const QColor colour = withAlpha(kMarkColours[n], _reveal);
            QPen pen(colour, std::max(1.2 * k, 0.6));
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            p.setBrush(colour);
            p.drawPolygon(mapped);
        }
    }
}

// Time zero is the construction, not the first paint. The filter goes on the whole application
// because input for other widgets of the window would not pass through this one.
Intro::Intro(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("intro"));
    setFocusPolicy(Qt::StrongFocus);
    _ticker.setObjectName(QStringLiteral("introFrame"));
    _ticker.setTimerType(Qt::PreciseTimer);
    _ticker.setInterval(16);
    connect(&_ticker, &QTimer::timeout, this, &Intro::frame);
    _clock.start();
    _ticker.start();
    qApp->installEventFilter(this);
}

Intro::~Intro()
{
    qApp->removeEventFilter(this);
}

// Half a second after kFreeze, for example, gives about 0.44; the host shows through as the value
// falls.
qreal Intro::overallOpacity() const
{
    return _t < kFreeze ? 1.0 : clamp01(1 - (_t - kFreeze) / 0.9);
}

// Jumps to moment t and holds it there; the ticker stops so that frame cannot overwrite _t. The
// fixed seed applies only if no cloud exists yet; one made by resizeEvent is stepped on from its
// current state.
void Intro::showMoment(double t)
{
    _ticker.stop();
    if (!_cloud && !size().isEmpty())
        _cloud = std::make_unique<IntroCloud>(QSizeF(size()), 7);
    // Steps of one frame each, as the clock would have made them.
    for (double at = 1 / 60.0; at <= std::min(t, kFreeze) && _cloud; at += 1 / 60.0)
        _cloud->step(at, 1.0);
    _t = t;
    update();
}

void Intro::frame()
{
    const double elapsed = _clock.nsecsElapsed() / 1e9;
    // A stall of 200 ms would count as 12 frames; the limit of 3 prevents a leap in the motion. _t
    // still follows the real clock, so the phases stay on schedule.
    const double dt = std::clamp((elapsed - _previous) / 0.016667, 0.2, 3.0);
    _previous = elapsed;
    _t = elapsed;
    if (_t < kFreeze && _cloud)
        _cloud->step(_t, dt);
    if (_t > kEnd) {
        _ticker.stop();
        Q_EMIT finished();
        return;
    }
    update();
}

// The first non-empty size fixes the cloud's scale and dot count; paint only recentres it
// afterwards.
void Intro::resizeEvent(QResizeEvent *)
{
    // Made at the first layout; a later resize keeps it.
    if (!_cloud && !size().isEmpty())
        _cloud = std::make_unique<IntroCloud>(QSizeF(size()), QRandomGenerator::global()->generate());
}

void Intro::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setOpacity(overallOpacity());
    p.fillRect(rect(), kBackdrop);
    if (!_cloud)
        return;
    _cloud->paint(p, QSizeF(size()), _t);

    // The name under the mark: white "Till", bronze "ora", rising into place.
    if (_t > 5) {
        const double e = smooth(clamp01((_t - 5) / 1.2));
        QFont f = Tl::font(34, QFont::Medium);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
        const QFontMetricsF fm(f);
        const QString a = QStringLiteral("Till"), b = QStringLiteral("ora");
        const qreal w = fm.horizontalAdvance(a) + fm.horizontalAdvance(b);
        // The name starts 0.3 of its line height too low and rises as e grows: at 5.6 s, e is 0.5,
        // so it is half opaque with 0.15 still to go.
        const qreal top = height() / 2.0 + 0.62 * _cloud->size() + (1 - e) * 0.3 * fm.height();
        const qreal x = (width() - w) / 2;
        p.setOpacity(overallOpacity() * e);
        p.setFont(f);
        p.setPen(Tl::text);
        p.drawText(QPointF(x, top + fm.ascent()), a);
        p.setPen(Tl::ember);
        p.drawText(QPointF(x + fm.horizontalAdvance(a), top + fm.ascent()), b);
    }
}

// Nothing reaches the app while the intro plays, and a click does not end it.
void Intro::mousePressEvent(QMouseEvent *e) { e->accept(); }
// Accepting ends the event here, where QWidget's default would offer it to the parent.
void Intro::mouseReleaseEvent(QMouseEvent *e) { e->accept(); }
void Intro::mouseDoubleClickEvent(QMouseEvent *e) { e->accept(); }
void Intro::wheelEvent(QWheelEvent *e) { e->accept(); }

bool Intro::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        auto *w = qobject_cast<QWidget *>(watched);
        // Swallows input only for widgets of the same window outside the intro. Other windows, the
        // intro itself, its children and objects that are not widgets still get theirs.
        if (w && w != this && w->window() == window() && !isAncestorOf(w))
            return true;
        break;
    }
    default:
        break;
    }
    return false;
}

IntroGate::IntroGate(QWidget *host) : QObject(host), _host(host)
{
    host->installEventFilter(this);
}

// A call that comes before arm(true) is dropped and not remembered, so it has to be repeated after
// arming.
void IntroGate::setReady(bool ready)
{
    if (!ready || g_played || !g_armed)
        return;
    // Set before the motion check, so with motion off the intro counts as played and does not
    // appear later if motion is turned on.
    g_played = true;
    if (!Motion::enabled())
        return;
    _intro = new Intro(_host);
    _intro->setGeometry(_host->rect());
    _intro->raise();
    _intro->show();
    // Deletion waits for the event loop because finished is emitted from inside Intro::frame.
    // After that _intro must read as null, since eventFilter tests it.
    connect(_intro, &Intro::finished, _intro, &QObject::deleteLater);
}

bool IntroGate::played()
{
    return g_played;
}

void IntroGate::arm(bool armed)
{
    g_armed = armed;
}

// Leaves g_armed as it is, so if still armed, the next setReady(true) plays the intro again.
void IntroGate::resetPlayed()
{
    g_played = false;
}

// A child added to the host later would be stacked above the intro, so the intro is raised again.
// Returning false lets the host handle its events as usual.
bool IntroGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && _intro) {
        if (event->type() == QEvent::Resize)
            _intro->setGeometry(_host->rect());
        else if (event->type() == QEvent::ChildAdded)
            _intro->raise();
    }
    return false;
}
