// The sample club's bar goods: the products feed the cash desk's pickers,
// the bar and the warehouse read.

#include "demo_backend.h"

void addStockRoutes(DemoBackend &b)
{
    using Reply = DemoBackend::Reply;
    using Request = DemoBackend::Request;
    b.route("GET", QStringLiteral("/api/products"), [&b](Request &r) {
        // The purchase price is for who sets prices, receives stock, reads the
        // expenses or writes off defects at the desk; the bar sees sale prices.
        const QString role = r.me->value(QStringLiteral("role")).toString();
        const bool seesCost = role == QLatin1String("OWNER") || role == QLatin1String("DEVELOPER")
                              || b.can(*r.me, QStringLiteral("bar:edit_prices"))
                              || b.can(*r.me, QStringLiteral("inventory:receive_stock"))
                              || b.can(*r.me, QStringLiteral("finance:view_expenses"))
                              || b.can(*r.me, QStringLiteral("cash:open_shift"));
        QJsonArray products = b.state().value(QStringLiteral("products")).toArray();
        if (!seesCost)
            for (qsizetype i = 0; i < products.size(); ++i) {
                QJsonObject p = products.at(i).toObject();
                p.remove(QStringLiteral("cost"));
                products.replace(i, p);
            }
        QJsonObject feed{{QStringLiteral("products"), products}};
        // Present while the club's products are mirrored from Langame.
        if (b.state().contains(QStringLiteral("langameSync")))
            feed.insert(QStringLiteral("langame"), b.state().value(QStringLiteral("langameSync")));
        return Reply::ok(feed);
    });
}
