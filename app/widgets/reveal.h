#pragma once
// The entrance of a card or block: it rises 8 units and fades in, one after
// another by index (30 ms apart, at most 8 steps), and optionally a light runs
// once along its border. With motion off the content shows at once.
//
// The content moves only in the first 240 ms: after that it draws itself
// directly again, and the light (when asked for) is painted over it by a thin
// overlay that repaints the border alone. Nothing runs while it cannot be seen.

#include <QFrame>
#include <QGraphicsEffect>
#include <QTimer>
#include <QVariantAnimation>
#include <QPointer>
#include <QWidget>

class RevealEffect;
class SweepOverlay;

// A child whose painting overhangs its layout cell (a card's shadow) keeps
// doing so inside the entrance, which overhangs the same way.
class Reveal : public QFrame {
    Q_OBJECT
public:
    Reveal(QWidget *child, int index, bool sweep = false, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    // The wait before the entrance starts.
    static int delayFor(int index) { return qBound(0, index, 8) * 30; }
    int delay() const { return delayFor(_index); }
    // Decided once, when first shown.
    bool animates() const { return _animate; }
    bool started() const { return _started; }
    qreal progress() const { return _t; }
    bool finished() const { return _t >= 1; }

    static constexpr int durationMs = 1400;
    // When the content stops moving (the slide; the fade ends at 200 ms).
    static constexpr int settleMs = 240;
    // The entrance's effect is on (the content is drawn moved and faded).
    bool moving() const { return _effect != nullptr; }

protected:
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void setProgress(qreal t);
    void settle();
    void pauseChildEffects();

    QWidget *_child;
    int _index;
    bool _sweep;
    bool _animate = true;
    bool _started = false;
    qreal _t = 0;
    RevealEffect *_effect = nullptr;
    SweepOverlay *_overlay = nullptr;
    // Effects of children switched off while the entrance runs.
    QList<QPointer<QGraphicsEffect>> _paused;
    QTimer _delay;
    QVariantAnimation _anim;
};

// Paints the revealed content moved and faded by the progress, with the
// light sweep over its border.
class RevealEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    RevealEffect(bool sweep, const QMargins &overhang, QObject *parent = nullptr)
        : QGraphicsEffect(parent), _sweep(sweep), _overhang(overhang)
    {
    }
    void setProgress(qreal t);
    QRectF boundingRectFor(const QRectF &rect) const override { return rect.adjusted(0, 0, 0, 8); }

protected:
    void draw(QPainter *painter) override;

private:
    bool _sweep;
    QMargins _overhang; // around the content's box: the light runs on the box
    qreal _t = 0;
};

// The light sweep over a settled content: it repaints the border ring only.
class SweepOverlay : public QWidget {
    Q_OBJECT
public:
    explicit SweepOverlay(QWidget *parent);
    void setProgress(qreal t);
    // The pixels the light can touch: the border and its rounded corners.
    static QRegion ring(const QRect &box, int radius);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal _t = 0;
};

// The light sweep: a band of light bronze travelling right to left along a
// rounded border, fading out over the last 15 % (t from 0 to 1).
void paintLightSweep(QPainter &p, const QRectF &box, qreal t, qreal radius = 18);
