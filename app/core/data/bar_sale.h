#pragma once
// The counter sale's rules kept apart from its screen: which products the
// bar offers, the category tabs, the showcase's search and order, the cart's
// total and the bodies of POST /api/bar/sales and /api/bar/lounge.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "core/data/products.h"
#include "core/split.h"

namespace bar {

// On sale (an explicit true) and priced above 0, in the feed's order.
QList<Product> offered(const QList<Product> &products);

// Key and label of the category tabs, in display order.
QList<QPair<QString, QString>> categoryTabs();
bool passesTab(const Product &product, const QString &tab);

// The showcase: the offered products of the tab whose name holds the
// trimmed, lower-cased query; those in stock first, each group in feed order.
QList<Product> showcase(const QList<Product> &offered, const QString &tab, const QString &query);

// Cart lines whose product is no longer offered (the cart drops them).
QList<qint64> gone(const PickedGoods &cart, const QList<Product> &offered);
// Pieces in the cart.
qint64 pieces(const PickedGoods &cart);

// The sale as posted: a split becomes one method when only one part is above
// 0; any other method goes as it is, without a split.
QJsonObject saleBody(const QString &clientId, const PickedGoods &cart, const QString &method,
                     const SplitParts &split);
// A lounge record: the guest only when something is left after trimming.
QJsonObject loungeBody(const QString &clientId, const PickedGoods &cart, const QString &guest);

// The submit is allowed: a cart whose total can be held (PickedGoods::priceSum),
// nothing running and, for a split, parts that add up to a positive total.
bool canSubmit(const PickedGoods &cart, bool busy, bool lounge, const QString &method, const SplitParts &split,
               std::optional<qint64> total);

} // namespace bar
