#pragma once
// The narrow layout's navigation: the bottom bar of the role's phone tabs
// plus "Ещё", and the strip at the left edge that goes back on a swipe.

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/navigation.h"
#include "core/theme.h"

class QHBoxLayout;

// One destination of the bottom bar.
class PhoneTab : public QAbstractButton {
    Q_OBJECT
public:
    PhoneTab(const QString &key, const QString &title, const QString &icon, QWidget *parent = nullptr);
    void setSelected(bool on);
    bool selected() const { return _selected; }
    QString key() const { return _key; }
    // A count shown at the icon's top right while above 0 ("99+" from 100).
    void setBadge(qint64 count, const QColor &color = Tl::amber);
    qint64 badge() const { return _badge; }
    QColor badgeColor() const { return _badgeColor; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _key;
    QString _icon;
    bool _selected = false;
    qint64 _badge = 0;
    QColor _badgeColor = Tl::amber;
};

class PhoneTabs : public QWidget {
    Q_OBJECT
public:
    explicit PhoneTabs(QWidget *parent = nullptr);

    // Rebuilds the destinations when the tab keys change; index tabs.size()
    // selects "Ещё", whose badge sums the counts of the sections behind it.
    void setTabs(const QList<Section> &tabs, int selected, const QList<Section> &more = {});
    int selected() const { return _selected; }
    QList<PhoneTab *> tabs() const { return _tabs; }

Q_SIGNALS:
    void tabChosen(const QString &key);
    void moreChosen();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // The counts of the tabs that have one, from the data on hand.
    void syncBadges();

    QHBoxLayout *_row;
    QObject *_badgeFeed = nullptr; // watches the counts' data for the tabs shown
    QStringList _keys;
    QStringList _moreKeys;
    QList<PhoneTab *> _tabs;
    int _selected = -1;
};

// Stacks its content and, while enabled, a 24 px strip over the left edge: a
// drag of more than 60 px to the right, or a flick faster than 500 px/s,
// runs onBack. A tap on the strip reaches the content beneath.
class EdgeSwipeBack : public QWidget {
    Q_OBJECT
public:
    EdgeSwipeBack(std::function<void()> onBack, QWidget *parent = nullptr);
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    void setEnabledBack(bool on);
    bool backEnabled() const { return _enabled; }

    // The drag itself, exposed for tests: start, moves, end with a speed.
    void dragStart();
    void dragUpdate(qreal dx);
    void dragEnd(qreal speed);

protected:
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void passTap(QPointF globalPos);

    // Horizontal movement before a press counts as a swipe, not a tap.
    static constexpr qreal kSlop = 8;

    std::function<void()> _onBack;
    QPointer<QWidget> _content;
    QWidget *_strip;
    bool _enabled = false;
    qreal _dragDx = 0;
    qreal _lastX = 0;
    qreal _speed = 0;
    QPointF _pressAt;
    bool _dragging = false;
    bool _pressed = false;
    quint64 _lastAt = 0; // the last event's timestamp, ms
};
