#pragma once
// The bar-orders data (GET /api/orders): the guests' QR orders, the lounge
// records, the bartender's tickets and whether a shift is open. The lounge
// and orders pages keep it read every 10 s while shown, the frame's orders
// watcher every 20 s while none is; the navigation and the ticket queue only
// watch it; every ticket or order action invalidates it.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/provider.h"
#include "core/ring.h"

// A bar ticket's status.
namespace OrderStatus {
inline const QString fresh = QStringLiteral("NEW");
inline const QString ready = QStringLiteral("READY");
inline const QString taken = QStringLiteral("TAKEN");
} // namespace OrderStatus

// One line of what was ordered.
struct OrderItem {
    QString name;
    double qty = 1;
    bool operator==(const OrderItem &) const = default;
};

// When and by whom an order or a ticket was marked.
struct OrderMark {
    QDateTime at;
    QString by;
    bool operator==(const OrderMark &) const = default;
};

// A guest's order from a PC's cabinet or a phone.
struct GuestOrder {
    QString key;          // the order, as text (the card's key)
    QJsonValue keyValue;  // the order as sent, for the requests
    QList<OrderItem> items;
    QList<OrderItem> lounge; // what the bartender makes (coffee, tea, shakes)
    std::optional<OrderMark> ready; // made, waiting to be given out
    std::optional<OrderMark> done;  // given out
    bool fresh = false;             // the back end counts it as new
    qint64 amount = 0;              // paid, whole tenge
    QString guest;
    QString time;   // display text of when it was ordered
    QString pc;     // as sent: PC7, 7, 07
    QString source; // "cabinet" or a phone
    bool operator==(const GuestOrder &) const = default;
};

// A ticket the cashier or the hall operator sent to the bartender.
struct BarTicket {
    qint64 id = 0;
    QString status; // "NEW", "READY", "TAKEN"; anything else is shown nowhere
    QList<OrderItem> items;
    std::optional<qint64> pc;
    QString guest;
    QString note;
    QString by;
    QDateTime at;
    std::optional<OrderMark> ready;
    std::optional<QString> takenBy;
    bool operator==(const BarTicket &) const = default;
};

// What the bartender gave out himself during the shift; the cashier punches
// it into the cash desk.
struct LoungeRecord {
    QString id;
    QString guest;
    QList<OrderItem> items;
    qint64 total = 0;
    QDateTime at;
    QString employee;
    std::optional<OrderMark> paid; // punched
    bool operator==(const LoungeRecord &) const = default;
};

struct BarOrders {
    QList<GuestOrder> orders;
    QList<LoungeRecord> lounge;
    QList<BarTicket> tickets;
    bool canPunch = false;
    // A shift is open (the answer carries `shift`).
    bool shift = false;
    // The club's Langame link: on, when it last read, its last error.
    bool langameOn = false;
    QDateTime syncedAt;
    QString langameError;

    // Absent lists are empty; an order's `ready` or `done` counts as set
    // when it holds anything but null or false.
    static BarOrders fromJson(const QJsonValue &answer);
    bool operator==(const BarOrders &) const = default;
};

// One piece of the bartender's work: a guest's order or a ticket.
struct BarWork {
    enum class Kind { Order, Ticket } kind = Kind::Ticket;
    GuestOrder order;  // for an order
    BarTicket ticket;  // for a ticket
    // The card's key: "t" and the ticket's id, or "q" and the order's key.
    QString key() const;
    bool operator==(const BarWork &) const = default;
};

// The guests' orders and the tickets; nothing without data.
QList<GuestOrder> ordersOf(const std::optional<BarOrders> &data);
QList<BarTicket> ticketsOf(const std::optional<BarOrders> &data);

// The bartender's open work: orders with lounge items neither ready nor
// done, then the tickets still "NEW". Nothing without data.
QList<BarWork> barTodo(const std::optional<BarOrders> &data);
// Work made and waiting to be taken: ready orders not done (lounge items or
// not), then the tickets "READY".
QList<BarWork> barReady(const std::optional<BarOrders> &data);
// Guest orders not done yet (the orders badge); 0 without data.
int openOrders(const std::optional<BarOrders> &data);

// "Кола ×2, Чипсы": the names, each with " ×" and its count above 1.
QString itemsText(const QList<OrderItem> &items);
// The order's PC without its leading non-digits, two digits at least
// ("PC7" → "07"); empty when no digit is left ("VIP").
QString orderPcNum(const GuestOrder &order);
// Where a guest's order came from: "ПК 07" (the PC without its leading
// non-digits, two digits at least), else "компьютер" from a PC's cabinet,
// else "телефон".
QString orderWhere(const GuestOrder &order);

// The lounge records, and the orders not given out and given out.
QList<LoungeRecord> loungeOf(const std::optional<BarOrders> &data);
QList<GuestOrder> openOrdersOf(const std::optional<BarOrders> &data);
QList<GuestOrder> givenOrdersOf(const std::optional<BarOrders> &data);
// The sum of the orders' amounts.
qint64 ordersSum(const QList<GuestOrder> &orders);

// The desk's ring for one payload: new orders not given out, then the
// lounge records not punched (only when the payload says the user may
// punch), three lines at most; the first payload a memory takes is silent.
QStringList ordersRing(RingMemory &memory, const BarOrders &data, QStringList *keys = nullptr);

// The orders watcher's gate: a signed-in seller with an open shift.
bool ordersGateOpen();

// The orders watcher: while its gate is open it keeps the orders provider
// polling on its own 20 s with no page showing them, and rings for what is
// new. While a page shows them they poll on its quicker rhythm: one rhythm
// at a time, kept by the provider alone.
class OrdersRing : public RingWatch {
    Q_OBJECT
public:
    explicit OrdersRing(QObject *parent = nullptr);
    static constexpr int kPeriodMs = 20000;

protected:
    bool gate() const override;
    void watchGate(QObject *context) override;
    void listen(QObject *context) override;
    ProviderBase &source() const override;
    std::optional<QStringList> collect(RingMemory &memory, QStringList *keys) override;
    // An order not given out, a lounge record not punched.
    bool waits(const QString &key) const override;
};

// Handing an order over is bar::postOrderDone (core/data/bar_writes.h).
// POST /api/orders/lounge/<id>/punch: the record is punched; the orders are
// read again.
QCoro::Task<> postLoungePunch(QString id);


// GET /api/orders; polls every 10 s while a page shows it (the lounge, the
// orders), not for the badges that count it; with no page, every 20 s
// (pollMs) while the desk's ring (OrdersRing) listens.
Provider<BarOrders> &ordersProvider();
