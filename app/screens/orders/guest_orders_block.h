#pragma once
// "Заказы гостей": the orders not handed over yet, as compact cards with
// their "Выдано", placed on the hall operator's page and on the cash
// dashboard. Shown only to a user who may sell at the bar and only while an
// order waits; it reads what the orders data holds (the frame's watcher
// refreshes it) and never polls itself.

#include <QPointer>

#include "core/data/orders.h"
#include "widgets/page_blocks.h"

class EmptyNote;
class OrderCard;
class QLabel;
class QVBoxLayout;

class GuestOrdersBlock : public QWidget {
    Q_OBJECT
public:
    // gapBelow: the dashboard's place, 14 under the block.
    explicit GuestOrdersBlock(bool gapBelow, QWidget *parent = nullptr);

    static constexpr int kShown = 12;
    int shownCards() const;

protected:
    bool event(QEvent *e) override;

private:
    void sync();
    // Shown or hidden once it has a parent (a parentless shown widget
    // would be a window of its own).
    void want(bool shown);

    bool _want = false;
    bool _gapBelow;
    QPointer<QObject> _ordersWatch;
    // What the cards show: the answer changes with every read (its sync
    // time), the orders seldom.
    QList<GuestOrder> _shown;
    qsizetype _openCount = -1;
    // The cards by order key: one whose order did not change stays the same
    // widget (a press on its "Выдано" survives another order's arrival).
    QHash<QString, QPointer<OrderCard>> _cardsByKey;
    Block *_block;
    QLabel *_count;
    QWidget *_cards;
    QVBoxLayout *_cardsLayout;
};
