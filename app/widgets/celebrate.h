#pragma once
// Two short overlays that mark a finished action: the success tick (a small
// card with a green circle drawing itself, after a bar sale) and the
// celebration (warm confetti and a large glowing line, for a closed shift or
// a repaid debt). Both cover the window, let every pointer event through,
// remove themselves when done and show nothing with motion off. Each call
// makes its own overlay; several may be on screen at once.

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

// The medium haptic pulse, always; then the tick over context's window.
void successTick(QWidget *context, const QString &text);
// The confetti and the line over context's window. No haptic pulse.
void celebrate(QWidget *context, const QString &text);

// Covers its window and follows its size; ignores the pointer.
class OverlayEffect : public QWidget {
    Q_OBJECT
public:
    explicit OverlayEffect(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The tick: 1300 ms.
class TickOverlay : public OverlayEffect {
    Q_OBJECT
public:
    TickOverlay(QWidget *window, const QString &text);
    QString text() const { return _text; }
    qreal value() const { return _value; }
    static constexpr int durationMs = 1300;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _text;
    qreal _value = 0;
    QVariantAnimation _anim;
};

// The celebration: the burst runs 2200 ms.
class PartyOverlay : public OverlayEffect {
    Q_OBJECT
public:
    PartyOverlay(QWidget *window, const QString &text);

    struct Particle {
        qreal x = 0, y = 0, vx = 0, vy = 0, size = 0;
        bool coin = false;
        QColor color;
        qreal rotation = 0, spin = 0;
    };
    QString text() const { return _text; }
    qreal progress() const { return _progress; }
    const QList<Particle> &particles() const { return _particles; }
    // The burst for a screen W × H: 70 particles under 700 wide, else 130.
    static QList<Particle> burst(QSizeF screen);
    // One frame dt (in 60 fps frames, 0.2 … 3) later.
    static void step(QList<Particle> &particles, qreal dt);
    // dt of a frame from the milliseconds since the previous one.
    static qreal frameStep(qreal elapsedMs) { return qBound(0.2, elapsedMs / 16.667, 3.0); }
    static constexpr int durationMs = 2200;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void tick();
    void paintText(QPainter &p);

    QString _text;
    QList<Particle> _particles;
    QTimer _ticker;
    QElapsedTimer _clock;
    qint64 _previousMs = 0;
    qreal _progress = 0;
};
