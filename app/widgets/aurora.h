#pragma once
// The warm glow behind the main frame: a soft bronze blob over the top edge
// that drifts left and right once per 44 s and swells by up to 12 %. A still
// frame with motion off. It ignores the pointer.
//
// The drift is slow and the glow faint: it steps only when it has moved
// far enough to change a pixel's colour by a step, repaints only the pixels
// of the glow that a step changes where they can be seen (none at all when
// the widgets above leave only its unchanging fringe open), and does not
// step while it cannot be seen (minimised, hidden, or covered by an opaque
// page).

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class Aurora : public QWidget {
    Q_OBJECT
public:
    explicit Aurora(QWidget *parent = nullptr);

    // Re-reads the motion policy: runs or stops the drift.
    void refresh();
    // Drifting: motion on and the glow can be seen.
    bool running() const { return _drifting; }
    // A repaint is scheduled (false between runs, while unseen and while an
    // opaque page covers the glow).
    bool awake() const { return _tick.isActive(); }
    // Seconds into the 84-second run (0 when still).
    qreal tau() const;
    // The glowing oval at time tau, for a width.
    static QRectF blob(qreal width, qreal tau);
    // The box of the visible glow: the gradient fades out at 70 % of half
    // the oval's height, so it is round and smaller than the oval.
    static QRectF glowBox(qreal width, qreal tau);
    static qreal drift(qreal tau);
    // How far the glow must move before a repaint: at its steepest the
    // gradient changes by about one colour step over four pixels, but each
    // repaint redraws every translucent block over the glow and wakes the
    // app, so it waits for three steps of a glow too faint to show a jump.
    static constexpr qreal stepPx = 12;
    // The drift's top speed in a 1280 px window, in pixels a second (it
    // grows with the width: 2 % of it a second).
    static constexpr qreal fastestPxPerSecond = 21;
    // When, after tau, the glow has moved by stepPx (in seconds from tau).
    static qreal nextStep(qreal width, qreal tau);
    // Moves the drift to tau now (tests use it to reach a step without
    // waiting for one).
    void setTau(qreal tau);
    // The part of the glow the widgets above leave open (its own
    // coordinates): opaque widgets cover it.
    QRegion openRegion() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Moves the glow to now; fromTimer: paints at once.
    void frame(bool fromTimer = false);
    // openRegion() within the glow's reach, kept for a second: the walk over
    // the page costs as much as the step itself.
    const QRegion &openLately();
    // Where the glow's image for tau goes, and its radius.
    QPoint glowAt(qreal tau, int *radius) const;
    // The box of the pixels that differ between the glow at tau `from` and at
    // `to`, within `open` (empty when none does).
    QRect changedBetween(qreal from, qreal to, const QRegion &open);
    const QImage &glow(int radius);

    QTimer _tick;
    QElapsedTimer _clock;
    qint64 _clockOffsetMs = 0;
    QElapsedTimer _openAt;
    QRegion _open;
    mutable QRegion _reach; // the glow's discs over its drift, for a width
    mutable int _reachWidth = -1;
    bool _drifting = false;
    bool _painted = false;  // a paint event came since the step began
    bool _stepping = false; // the paint is the step's own
    qreal _shownTau = 0;
    // The glow drawn once per whole radius; two kept, the one shown and the
    // next step's, which a step compares.
    struct Glow {
        int radius = -1;
        QImage image;
    };
    Glow _glows[2];
    int _lastGlow = 0;
};
