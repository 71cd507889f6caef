#pragma once
// The small actions under a bill card: a rounded chip in its colour (the
// colour faint as fill, stronger as border) and the "Ещё" chip with the
// card's menu.

#include <QAbstractButton>
#include <QColor>

#include <functional>

#include "core/data/bills.h"

class QMenu;
class TabActions;

class TabChip : public QAbstractButton {
    Q_OBJECT
public:
    TabChip(const QString &label, const QString &icon, std::function<void()> onTap, const QColor &color = Qt::white,
            QWidget *parent = nullptr);
    QColor color() const { return _color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    QColor _color;
};

// "Ещё" and the card's menu: reseat, away, the seating time, unlink, the red
// zone, cancel. Items carry keys ("moveItem", …) as their objectName.
class TabMore : public TabChip {
    Q_OBJECT
public:
    TabMore(const Tab &tab, TabActions *actions, bool hasMates, QWidget *parent = nullptr);
    QMenu *menu() const { return _menu; }
    // The menu's entries that act, in order.
    QStringList itemTexts() const;

private:
    QMenu *_menu;
};
