#pragma once
// The order the staff left a list of cards in (open bills "tabs", deposits
// "deps", red-zone groups "red"), kept on this computer under the preference
// "order.<name>" as a JSON array of item keys, first card first.
//
//     CardOrder::load(QStringLiteral("tabs"));             // once, when the list is made
//     rows = CardOrder::apply(QStringLiteral("tabs"), rows, [](const Bill &b) { return QString::number(b.id); });
//     CardOrder::move(QStringLiteral("tabs"), shownKeys, dragged, target); // on a drop, then rebuild
//
// The store is read once per name and scope; afterwards only moves change the
// cached order. A store that cannot be read or holds anything but a list of
// texts is the empty order (the server's order shows); a failed write is
// silent and the cached order stays for this run.

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <algorithm>

#include <optional>

namespace CardOrder {

QString prefKey(const QString &name); // "order.<name>"

// Reads the saved order of the list into the cache, once per name.
void load(const QString &name);
// The cached order; nothing before load.
std::optional<QStringList> saved(const QString &name);

// Known items in the saved order, then the new ones in the order they came.
// Items come back unchanged while nothing is loaded or saved.
template <class T, class KeyFn>
QList<T> apply(const QString &name, const QList<T> &items, KeyFn key)
{
    const auto order = saved(name);
    if (!order || order->isEmpty())
        return items;
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < order->size(); ++i)
        position.insert(order->at(i), i); // a key saved twice: its later place counts
    QList<QPair<qsizetype, qsizetype>> known; // (saved place, index in items)
    QList<qsizetype> fresh;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto it = position.constFind(key(items.at(i)));
        if (it != position.cend())
            known.append({*it, i});
        else
            fresh.append(i);
    }
    std::stable_sort(known.begin(), known.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<T> out;
    out.reserve(items.size());
    for (const auto &[place, index] : known)
        out.append(items.at(index));
    for (qsizetype index : fresh)
        out.append(items.at(index));
    return out;
}

// The dragged card takes the target's place among the shown keys: before it
// when dragged up, after it when dragged down. The result is cached at once
// and then saved. A target not shown changes nothing.
void move(const QString &name, const QStringList &shown, const QString &dragged, const QString &target);

} // namespace CardOrder
