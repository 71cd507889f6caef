#pragma once
// The cards of the orders page and the guest-orders block: a guest's bar
// order (OrderCard) and what the bartender gave out himself (LoungeCard).
// They keep no state: their buttons post, the orders are read again and the
// next payload redraws them. The buttons have no busy state.

#include <functional>

#include "core/data/orders.h"
#include "widgets/tone_card.h"

class OrderCard : public ToneCard {
    Q_OBJECT
public:
    // compact: the guest-orders block's card, the amount in its grey line.
    // mayGive: the user may sell at the bar ("Выдано").
    OrderCard(const GuestOrder &order, bool compact, bool mayGive, QWidget *parent = nullptr);

    // Amber for a fresh order not given out, bronze for another one not
    // given out, dark once given out.
    static QColor toneOf(const GuestOrder &order);
    // "ПК" over the PC, or "тел." for a phone without one; "—" without a PC.
    static QString leadLabel(const GuestOrder &order);
};

class LoungeCard : public ToneCard {
    Q_OBJECT
public:
    // punch is given the button, held while its write runs.
    LoungeCard(const LoungeRecord &record, bool mayPunch, std::function<void(QWidget *)> punch, QWidget *parent = nullptr);
};
