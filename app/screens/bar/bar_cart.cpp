/*
 * Holds one unsent order and announces edits through a signal that carries nothing, so listeners
 * read the new state back from the getters. The split, guest and busy setters stay silent when
 * nothing changed, which lets a listener write back during a redraw without looping.
 */
#include "screens/bar/bar_cart.h"

#include "core/data/bar_sale.h"
#include "core/data/pay_method.h"
#include "core/formats.h"

BarCart::BarCart(bool lounge, QObject *parent) : QObject(parent), _lounge(lounge), _clientId(newClientId()) {}

void BarCart::add(qint64 id, int delta)
{
    if (delta == 0)
        return;
    // The sign picks the loop: 3 adds three pieces and skips the second loop, -2 skips the first
    // and takes two.
    for (int i = 0; i < delta; ++i)
        _cart.add(id);
    for (int i = 0; i < -delta; ++i)
        _cart.take(id);
    Q_EMIT changed();
}

void BarCart::clear()
{
    _cart = {};
    Q_EMIT changed();
}

void BarCart::setMethod(const QString &method)
{
    if (method == PayMethod::mixed && _method != PayMethod::mixed)
        _split.clear();
    _method = method;
    Q_EMIT changed();
}

void BarCart::setSplit(const SplitParts &split)
{
    if (split == _split)
        return;
    _split = split;
    Q_EMIT changed();
}

void BarCart::setGuest(const QString &guest)
{
    if (guest == _guest)
        return;
    _guest = guest;
    Q_EMIT changed();
}

void BarCart::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    Q_EMIT changed();
}

QStringList BarCart::setOffered(const QList<Product> &offered)
{
    QStringList names;
    // The last known name of a line that left, for the message.
    for (const qint64 id : bar::gone(_cart, offered)) {
        QString name = QStringLiteral("товар");
        for (const Product &p : std::as_const(_offered))
            if (p.id == id)
                name = QStringLiteral("«") + p.name + QStringLiteral("»");
        names << name;
        while (_cart.count(id) > 0)
            _cart.take(id);
    }
    // Replaced only after the loop, which looks up names in the old offer; the new one no longer
    // has those products.
    _offered = offered;
    Q_EMIT changed();
    return names;
}

void BarCart::renew()
{
    _cart = {};
    _guest.clear();
    _split.clear();
    if (_method == PayMethod::mixed)
        _method = PayMethod::cash;
    _clientId = newClientId();
    Q_EMIT changed();
}
