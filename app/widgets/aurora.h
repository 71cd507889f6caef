#pragma once
// The warm glow behind the main frame: a soft bronze blob over the top edge
// that drifts left and right once per 44 s and swells by up to 12 %. A still
// frame with motion off. It ignores the pointer.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class Aurora : public QWidget {
    Q_OBJECT
public:
    explicit Aurora(QWidget *parent = nullptr);

    // Re-reads the motion policy: runs or stops the drift.
    void refresh();
    bool running() const { return _tick.isActive(); }
    // Seconds into the 84-second run (0 when still).
    qreal tau() const;
    // The glowing oval at time tau, for a width.
    static QRectF blob(qreal width, qreal tau);
    static qreal drift(qreal tau);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer _tick;
    QElapsedTimer _clock;
    qreal _shownTau = 0;
};
