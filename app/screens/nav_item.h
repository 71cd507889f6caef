#pragma once
// One sidebar entry: icon, title and an optional badge. It lifts on hover
// (bronze wash, a growing bar at the left, the icon tilting), wears the bronze
// pill while selected, and a light band sweeps over the selected entry every
// 6 s. Without motion it only changes colour.

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>

#include <memory>

#include "core/navigation.h"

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
    bool shimmering() const { return _shimmer != nullptr; }
    // Re-reads the motion policy (starts or stops the sweep).
    void sync();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    bool hot() const;
    void animateHot();
    void placeBadge();

    Section _section;
    bool _selected;
    bool _hovered = false;
    QPointer<QWidget> _badge;
    QVariantAnimation _wash; // 0 → 1 as the entry turns hot (background, bar, title)
    QVariantAnimation _tilt; // 0 → 1 icon grow and turn, with overshoot
    std::unique_ptr<QVariantAnimation> _shimmer;
};
