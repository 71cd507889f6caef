#pragma once
// The bartender's ticket queue, shown on the lounge page: what is to be
// made, what is ready and what was taken this shift, with the buttons that
// move tickets and guests' QR orders along. The bartender gets the making
// layout; everyone else (the cashier, the hall operator) the taking one with
// "+ Заказ бармену". The view keeps nothing of its own: it is rebuilt from
// the orders data it is given.

#include <QWidget>

#include <optional>

#include "core/data/orders.h"

class QVBoxLayout;

class BarTicketsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTakenShown = 30;

    explicit BarTicketsView(std::optional<BarOrders> data = std::nullopt, QWidget *parent = nullptr);
    // Rebuilds the cards when the data changed.
    void setData(std::optional<BarOrders> data);
    const std::optional<BarOrders> &data() const { return _data; }

    // Where a ticket goes: "ПК 07", else the guest, else "на кассу".
    static QString where(const BarTicket &ticket);
    // The tickets taken this shift, the first kTakenShown of them.
    static QList<BarTicket> taken(const std::optional<BarOrders> &data);

private:
    void rebuild();
    bool bartender() const;

    std::optional<BarOrders> _data;
    QVBoxLayout *_column;
    bool _shownBartender = false;
    bool _built = false;
};
