// The sample club's bar goods: the products feed the cash desk's pickers,
// the bar and the warehouse read.

#include "demo_backend.h"

void addStockRoutes(DemoBackend &b)
{
    using Reply = DemoBackend::Reply;
    using Request = DemoBackend::Request;
    b.route("GET", QStringLiteral("/api/products"), [&b](Request &) {
        QJsonObject feed{{QStringLiteral("products"), b.state().value(QStringLiteral("products"))}};
        // Present while the club's products are mirrored from Langame.
        if (b.state().contains(QStringLiteral("langameSync")))
            feed.insert(QStringLiteral("langame"), b.state().value(QStringLiteral("langameSync")));
        return Reply::ok(feed);
    });
}
