#pragma once
// The red zone seen from the bar and from the club's purse: which products
// guests took without paying (summed over the open bills, with what is still
// to be written off in Langame) and what the club gave away (forgiven debts
// and treat deposits, newest first). Pure functions over the feed.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "core/data/redzone.h"

// One bar product summed over the open bills.
struct RedProduct {
    QString name;
    qint64 amount = 0; // money of its lines
    qint64 qty = 0;
    qint64 notOff = 0; // the part of qty not yet written off in Langame
    // Guest label ("Санжар", "Санжар ✓" when written off) → quantity, first seen first.
    QList<QPair<QString, qint64>> who;
    bool operator==(const RedProduct &) const = default;
};

struct RedGoods {
    // Largest quantity first; equal quantities keep the order first met.
    QList<RedProduct> products;
    qint64 totalQty = 0;
    qint64 totalAmount = 0;
    // Lines that are no product: time, services, whole-bill lines.
    qint64 other = 0;

    // Reads the lines of the given bills; a bill without lines adds nothing.
    static RedGoods of(const QList<Debt> &open);
    // A product line's name and quantity; nothing for any other label.
    static std::optional<QPair<QString, int>> productLine(const QString &label);
    // The products whose name or one of whose takers holds the search.
    QList<RedProduct> shown(const QString &search) const;
    bool operator==(const RedGoods &) const = default;
};

// One row of the treat history: a forgiven debt or a treat deposit, by its
// place in the list it came from.
struct TreatRow {
    bool forgiven = false;
    qsizetype index = 0;
    QString at; // the sort key as sent
    bool operator==(const TreatRow &) const = default;
};

namespace Red {

// Forgiven debts first, then treat deposits, then newest first by the time
// text; equal times keep that order.
QList<TreatRow> treatRows(const QList<Debt> &forgiven, const QList<TreatDeposit> &deposits);
// The deposits whose guest and phone hold the search; all for an empty one.
QList<TreatDeposit> depositsMatching(const QList<TreatDeposit> &deposits, const QString &search);

} // namespace Red
