#include "core/card_order.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <exception>

#include "core/prefs.h"
#include "core/scope.h"

namespace {

// The orders read or moved in this scope, by list name.
class OrderCache : public QObject {
public:
    QHash<QString, QStringList> orders;
};

OrderCache &cache()
{
    return Scope::current().single<OrderCache>([] { return new OrderCache; });
}

QStringList decode(const std::optional<QString> &stored)
{
    if (!stored)
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QStringList keys;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isString())
            return {}; // anything but a list of texts is no order at all
        keys << v.toString();
    }
    return keys;
}

} // namespace

namespace CardOrder {

QString prefKey(const QString &name)
{
    return QStringLiteral("order.") + name;
}

void load(const QString &name)
{
    OrderCache &c = cache();
    if (c.orders.contains(name))
        return;
    QStringList keys;
    try {
        keys = decode(prefStore().read(prefKey(name)));
    } catch (const std::exception &) {
        // An unreadable store shows the server's order.
    }
    c.orders.insert(name, keys);
}

std::optional<QStringList> saved(const QString &name)
{
    const OrderCache &c = cache();
    const auto it = c.orders.constFind(name);
    if (it == c.orders.cend())
        return std::nullopt;
    return *it;
}

void move(const QString &name, const QStringList &shown, const QString &dragged, const QString &target)
{
    if (dragged == target)
        return;
    QStringList keys = shown;
    const qsizetype from = shown.indexOf(dragged);
    keys.removeOne(dragged);
    const qsizetype at = keys.indexOf(target);
    if (at < 0)
        return;
    const qsizetype targetShown = shown.indexOf(target);
    // Dragged up (it stood after the target): it lands before the target;
    // dragged down: after it.
    keys.insert(from > targetShown ? at : at + 1, dragged);
    cache().orders.insert(name, keys);
    try {
        prefStore().write(prefKey(name), QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys))
                                                               .toJson(QJsonDocument::Compact)));
    } catch (const std::exception &) {
        // Kept for this run; the next start shows the old order.
    }
}

} // namespace CardOrder
