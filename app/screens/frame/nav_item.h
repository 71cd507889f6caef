#pragma once
// One sidebar entry: icon, title and an optional badge. It lifts on hover
// (bronze wash, a growing bar at the left, the icon tilting), wears the bronze
// pill while selected, and a light band sweeps over the selected entry every
// 6 s. Without motion it only changes colour.

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include "core/navigation.h"
#include "widgets/kit_paint.h"

class NavItem : public QAbstractButton {
    Q_OBJECT
public:
    NavItem(const Section &section, bool selected, QWidget *badge = nullptr, QWidget *parent = nullptr);
    ~NavItem() override;

    const Section &section() const { return _section; }
    bool selected() const { return _selected; }
    void setSelected(bool selected);
    bool hovered() const { return _hovered; }
    // The sweep runs only on the selected entry with motion on.
    bool shimmering() const { return _shimmering; }
    // Its timer: asleep between bands and while the entry cannot be seen.
    bool shimmerAwake() const { return _shimmerTick.isActive(); }
    // Where the band is painted now (empty between bands).
    QRect bandRect() const { return _band; }
    static constexpr int shimmerCycleMs = 6000;
    // The band crosses the entry in 1.8 s, about 120 px a second. A frame
    // costs a wake-up, a paint and a wait on the window system for the last
    // one's flush, whatever its size, so the faint, 90 px wide gradient
    // moves about 18 px a step at under seven frames a second: still a
    // glide across its own width, at a third less idle cost than ten.
    static constexpr int bandFrameMs = 150;
    // Moves the running sweep to cycle value v (0..1) now; tests use it to
    // see a band without waiting for one.
    void setShimmerPhase(qreal v);
    // Re-reads the motion policy (starts or stops the sweep).
    void sync();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }
    // The title's width beside its icon and badge, and its lines there in
    // the entry's own font: a title too long for one line takes two, never
    // a smaller font.
    int titleWidth() const;
    QStringList titleLines() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool hot() const;
    void animateHot();
    void placeBadge();
    // The room the badge takes at the right end (the padding alone without one).
    int badgeRoom() const;
    void paintStill(QPainter &p);
    // fromTimer: paint at once, in the timer's own wake-up.
    void shimmerStep(bool fromTimer = false);
    qreal shimmerValue() const;
    QRectF bandAt(qreal v) const;
    const QImage &bandStrip();
    const QImage &boxMask();

    Section _section;
    bool _selected;
    bool _hovered = false;
    QPointer<QWidget> _badge;
    QVariantAnimation _wash; // 0 → 1 as the entry turns hot (background, bar, title)
    QVariantAnimation _tilt; // 0 → 1 icon grow and turn, with overshoot
    bool _shimmering = false;
    QElapsedTimer _shimmerClock;
    qint64 _shimmerOffsetMs = 0;
    QTimer _shimmerTick;
    qreal _bandValue = 0; // the cycle value the band is painted at
    QRect _band;
    PaintCache _still; // the entry without the band, while nothing else moves
    QImage _bandStrip;
    QImage _bandScratch;
    QImage _boxMask;
};
