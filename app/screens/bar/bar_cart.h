#pragma once
// What the bar screen holds while it is shown: the chosen tab and search,
// the cart, the way of payment, the lounge guest and the cart's clientId.
// The wide panel and the narrow cart sheet edit the same one and redraw on
// changed().

#include <QObject>
#include <QString>

#include "core/data/pay_method.h"
#include "core/data/products.h"
#include "core/split.h"

class BarCart : public QObject {
    Q_OBJECT
public:
    explicit BarCart(bool lounge, QObject *parent = nullptr);

    bool lounge() const { return _lounge; }
    const PickedGoods &cart() const { return _cart; }
    const QString &method() const { return _method; }
    const SplitParts &split() const { return _split; }
    const QString &guest() const { return _guest; }
    const QString &clientId() const { return _clientId; }
    bool busy() const { return _busy; }
    // The offered products the panel and the totals price the cart by.
    const QList<Product> &offered() const { return _offered; }
    // Nothing when the cart's sum cannot be held: shown as «—», never sold.
    std::optional<qint64> total() const { return _cart.priceSum(_offered); }

    // A change of quantity; a line at 0 leaves the cart.
    void add(qint64 id, int delta);
    void clear();
    // Choosing the split from another method starts it empty.
    void setMethod(const QString &method);
    void setSplit(const SplitParts &split);
    void setGuest(const QString &guest);
    void setBusy(bool busy);
    // New products: returns the names of the cart's lines that left the
    // offer (they are dropped, so every total counts the same lines).
    QStringList setOffered(const QList<Product> &offered);
    // After a booked sale: a fresh cart and key; a split falls back to cash.
    void renew();

Q_SIGNALS:
    void changed();

private:
    bool _lounge;
    PickedGoods _cart;
    QString _method = PayMethod::cash;
    SplitParts _split;
    QString _guest;
    QString _clientId;
    bool _busy = false;
    QList<Product> _offered;
};
