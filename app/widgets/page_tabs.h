#pragma once
// The tab strip of section pages: a gliding strip whose bronze pill slides to
// the selected tab, or a wrap of filter chips. Each tab is "tab_" + its key.
// A tap hushes rolling figures and reports the key; the strip changes its
// selection only when its owner calls setSelected.

#include <QPair>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class Chip;
class QAbstractButton;
class QScrollArea;

class PageTabs : public QWidget {
    Q_OBJECT
public:
    using Tabs = QList<QPair<QString, QString>>; // key, label in display order

    PageTabs(const Tabs &tabs, const QString &selected, bool chips = false, QWidget *parent = nullptr);

    QString selected() const { return _selected; }
    void setSelected(const QString &key);
    // New labels for the same keys (a count that changed), in place.
    void setLabels(const Tabs &tabs);
    bool chips() const { return _chips; }
    QAbstractButton *tab(const QString &key) const;
    // Where the pill stands (strip only); nothing until first measured.
    std::optional<QRectF> pillRect() const { return _pill; }
    bool gliding() const { return _glide.state() == QAbstractAnimation::Running; }
    // How far a strip wider than its place is scrolled (0 … maximum).
    int scrollOffset() const;
    int scrollRange() const;
    // Whether the strip fades out at its left or right edge (more to scroll to).
    bool fadesLeft() const;
    bool fadesRight() const;
    // A strip asks for all its tabs' width (a scroll area caps its own wish
    // at a few hundred pixels, which cut the strip on a wide page).
    QSize sizeHint() const override;

Q_SIGNALS:
    void changed(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *) override;

private:
    void buildStrip();
    void buildChips();
    void measure();
    void applyWindowSize();
    // Pressing on the strip and dragging sideways scrolls it (touch screens
    // and mice alike); a drag is no tap on the tab where it began.
    bool dragScroll(QEvent *event);

    Tabs _tabs;
    QString _selected;
    bool _chips;
    QList<QAbstractButton *> _buttons;
    QWidget *_row = nullptr;
    QScrollArea *_scroll = nullptr;
    std::function<void()> _syncEdges;
    std::optional<QRectF> _pill;    // shown now (may be mid-glide)
    std::optional<QRectF> _target;  // the measured rectangle
    bool _first = true;
    std::optional<QPoint> _pressAt;
    int _pressOffset = 0;
    bool _dragging = false;
    QVariantAnimation _glide;
    QPointer<QWidget> _window;
};
