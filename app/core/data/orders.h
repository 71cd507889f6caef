#pragma once
// The bar-orders data (GET /api/orders) as far as the lounge page, the
// lounge dots and the orders badge read it: the guests' orders, the lounge
// records, the bartender's tickets and whether a shift is open. The lounge
// page reloads it every 10 s while shown; the navigation only watches it.

#include <QList>
#include <QString>

#include "core/provider.h"

// A guest's order from a PC or a phone.
struct GuestOrder {
    QString id;
    // Lounge items in it (coffee, tea, milkshakes) for the bartender.
    int loungeItems = 0;
    bool ready = false; // made, waiting to be given out
    bool done = false;  // given out or closed
    bool operator==(const GuestOrder &) const = default;
};

// A ticket the cashier sent to the bartender.
struct BarTicket {
    QString id;
    QString status; // "NEW", "READY", …
    bool operator==(const BarTicket &) const = default;
};

struct BarOrders {
    QList<GuestOrder> orders;
    int loungeRecords = 0;
    QList<BarTicket> tickets;
    bool canPunch = false;
    // A shift is open (the answer carries `shift`).
    bool shift = false;

    // Absent lists are empty; an order's `ready` or `done` counts as set
    // when it holds anything but null or false.
    static BarOrders fromJson(const QJsonValue &answer);
    bool operator==(const BarOrders &) const = default;
};

// One piece of the bartender's work: an order or a ticket, by id.
struct BarWork {
    enum class Kind { Order, Ticket } kind;
    QString id;
    bool operator==(const BarWork &) const = default;
};

// The bartender's open work: orders with lounge items neither ready nor
// done, then the tickets still "NEW". Nothing without data.
QList<BarWork> barTodo(const std::optional<BarOrders> &data);
// Work made and waiting to be taken: ready orders not done, then the
// tickets "READY".
QList<BarWork> barReady(const std::optional<BarOrders> &data);
// Guest orders not done yet (the orders badge); 0 without data.
int openOrders(const std::optional<BarOrders> &data);

Provider<BarOrders> &ordersProvider();
