/*
 * Pure rules over lists and carts: offered() narrows the product feed, and showcase() filters that
 * result by tab and search text through passesTab(). The picked cart is then measured by pieces(),
 * compared with the current offer by gone(), and turned into a request by saleBody() or
 * loungeBody(). No state is kept here and nothing is sent, so every result depends on the
 * arguments alone.
 */
#include "core/data/bar_sale.h"

namespace bar {

QList<Product> offered(const QList<Product> &products)
{
    QList<Product> out;
    for (const Product &p : products)
        if (p.active() && p.price > 0)
            out << p;
    return out;
}

QList<QPair<QString, QString>> categoryTabs()
{
    return {{QStringLiteral("all"), QStringLiteral("Все")},         {QStringLiteral("drinks"), QStringLiteral("Напитки")},
            {QStringLiteral("snacks"), QStringLiteral("Шоколад")},  {QStringLiteral("food"), QStringLiteral("Еда")},
            {QStringLiteral("lounge"), QStringLiteral("Лаунж")},    {QStringLiteral("addon"), QStringLiteral("Добавки")},
            {QStringLiteral("other"), QStringLiteral("Прочее")}};
}

bool passesTab(const Product &p, const QString &tab)
{
    // Lounge drinks and add-ons are where they are made, not what they are.
    if (tab == QLatin1String("lounge") || tab == QLatin1String("addon"))
        return p.type == tab;
    if (tab == QLatin1String("all"))
        return true;
    return p.category == tab;
}

QList<Product> showcase(const QList<Product> &offered, const QString &tab, const QString &query)
{
    // An empty needle skips the name test, so a blank query lists the whole tab.
    const QString needle = query.trimmed().toLower();
    // Two lists instead of a sort: each keeps the order it was filled in, and joining them puts
    // sold-out goods last without hiding them.
    QList<Product> inStock, out;
    for (const Product &p : offered) {
        if (!passesTab(p, tab) || (!needle.isEmpty() && !p.name.toLower().contains(needle)))
            continue;
        (p.stock > 0 ? inStock : out) << p;
    }
    return inStock + out;
}

QList<qint64> gone(const PickedGoods &cart, const QList<Product> &offered)
{
    QList<qint64> out;
    for (const auto &line : cart.lines()) {
        const bool found = std::any_of(offered.begin(), offered.end(),
                                       [&](const Product &p) { return p.id == line.first; });
        if (!found)
            out << line.first;
    }
    return out;
}

qint64 pieces(const PickedGoods &cart)
{
    qint64 n = 0;
    for (const auto &line : cart.lines())
        n += line.second;
    return n;
}

QJsonObject saleBody(const QString &clientId, const PickedGoods &cart, const QString &method, const SplitParts &split)
{
    QJsonObject body{{QStringLiteral("clientId"), clientId}, {QStringLiteral("items"), cart.items()}};
    if (method == QLatin1String("MIXED")) {
        // splitResult() picks the method to post, which need not be MIXED; the split is added only
        // when the result still holds one.
        const SplitResult r = splitResult(split);
        body.insert(QStringLiteral("method"), r.method);
        if (r.split)
            body.insert(QStringLiteral("split"), r.splitJson());
    } else {
        body.insert(QStringLiteral("method"), method);
    }
    return body;
}

QJsonObject loungeBody(const QString &clientId, const PickedGoods &cart, const QString &guest)
{
    QJsonObject body{{QStringLiteral("clientId"), clientId}, {QStringLiteral("items"), cart.items()}};
    if (const QString g = guest.trimmed(); !g.isEmpty())
        body.insert(QStringLiteral("guest"), g);
    return body;
}

bool canSubmit(const PickedGoods &cart, bool busy, bool lounge, const QString &method, const SplitParts &split,
               std::optional<qint64> total)
{
    // A missing total must be turned away first, because *total is read below.
    if (cart.isEmpty() || busy || !total)
        return false;
    // A lounge record carries no payment, so the method and split are not looked at for it.
    return lounge || method != QLatin1String("MIXED") || splitOk(split, *total);
}

} // namespace bar
