#pragma once
// The intro: once per process, when the session is first known and motion
// is on, a 7.55 s animation over the whole window: a glowing cloud of
// particles swirls, gathers into the app's mark, the mark turns solid, the
// name fades in, and the picture fades out to the app. It takes all input
// while it plays.

#include <QElapsedTimer>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// The particle cloud, in logical pixels around its centre (y downwards).
class IntroCloud {
public:
    IntroCloud(QSizeF window, quint32 seed = 0);

    int count() const { return _n; }
    int shellCount() const { return _ns; }
    qreal size() const { return _size; }
    qreal radius() const { return _rc; }
    qreal appear() const { return _appear; }
    qreal gather() const { return _gather; }
    qreal reveal() const { return _reveal; }
    QPointF position(int i) const { return {_x[i], _y[i]}; }
    bool hasTarget(int i) const { return _hasT[i]; }
    QPointF target(int i) const { return {_tx[i], _ty[i]}; }

    void step(double t, double dt);
    // One frame into a window-sized painter at time t.
    void paint(QPainter &p, QSizeF window, double t) const;

    // The mark's four polygons in its 512 × 512 design square.
    static const std::vector<QPolygonF> &markPolygons();
    // Even-odd rule: a ray to the right crosses the outline an odd number of times.
    static bool inPolygon(const QPolygonF &polygon, qreal x, qreal y);

private:
    double random() { return _random.generateDouble(); }
    void place(double tau);
    void steer(int i, double tau, float &ux, float &uy) const;

    QRandomGenerator _random;
    qreal _size = 0, _rc = 0, _d = 0;
    int _ns = 0, _nc = 0, _n = 0;
    std::vector<float> _x, _y, _vx, _vy, _tx, _ty, _ph, _home;
    std::vector<quint8> _hasT;
    struct Eddy {
        double R, w, phi, s, sigma, mu;
        double ex = 0, ey = 0;
    };
    std::vector<Eddy> _eddies;
    qreal _appear = 0, _gather = 0, _reveal = 0;
};

// The clock and the picture: over the whole parent, eating input.
class Intro : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFreeze = 6.6;
    static constexpr double kEnd = 7.55;

    explicit Intro(QWidget *parent = nullptr);
    ~Intro() override;
    double time() const { return _t; }
    qreal overallOpacity() const;
    // Jumps the clock (screenshots of one moment); the ticker stops.
    void showMoment(double t);

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void frame();

    QTimer _ticker;
    QElapsedTimer _clock;
    double _t = 0;
    double _previous = 0;
    std::unique_ptr<IntroCloud> _cloud;
};

// Decides once per process whether the intro plays (the first time the
// session is known, and only with motion on) and lays it over its parent.
class IntroGate : public QObject {
    Q_OBJECT
public:
    // host: the widget the intro covers.
    explicit IntroGate(QWidget *host);
    // The session has a value (or not yet).
    void setReady(bool ready);
    bool showing() const { return _intro != nullptr; }
    Intro *intro() const { return _intro; }

    static bool played();
    // The app's entry arms the intro; roots built without it (tests, probes)
    // never play it.
    static void arm(bool armed = true);
    // Tests start each case as a fresh process would.
    static void resetPlayed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_host;
    QPointer<Intro> _intro;
};
