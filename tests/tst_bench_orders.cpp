// What the orders page costs with a busy shift: 300 guest orders laid out
// at 1280×720 and painted once, which should fit in one 16 ms frame (the
// cards are made as the page scrolls). The same page with no orders is
// measured beside it. ctest runs one iteration; run the program alone for
// figures.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <vector>

#include "core/data/orders.h"
#include "screens/orders/orders_screen.h"
#include "support/test_scope.h"
#include "widgets/lazy_grid.h"

namespace {

QJsonObject orders(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list << QJsonObject{{"key", QStringLiteral("QR-%1").arg(i)},
                            {"pc", QStringLiteral("PC%1").arg(1 + i % 48)},
                            {"source", i % 4 ? "cabinet" : "phone"},
                            {"guest", QStringLiteral("Гость %1").arg(i)},
                            {"items", QJsonArray{QJsonObject{{"name", "Coca-Cola 0,5"}, {"qty", 2}},
                                                 QJsonObject{{"name", "Lay's сметана"}, {"qty", 1}}}},
                            {"amount", 1900},
                            {"fresh", i % 5 == 0},
                            {"time", "14:05"}};
    return {{"orders", list}, {"lounge", QJsonArray()}, {"shift", QJsonObject{{"id", 1}}}, {"langameOn", true}};
}

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class BenchOrders : public QObject {
    Q_OBJECT
private:
    void open(int count)
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("GET", "/api/orders", 200, orders(count));
        QObject keep;
        ordersProvider().hold(&keep);
        QVERIFY(waitUntil([] { return ordersProvider().hasValue(); }, 60000));
        std::vector<std::unique_ptr<OrdersScreen>> pages;
        QPixmap canvas(1280, 720);
        QBENCHMARK {
            auto page = std::make_unique<OrdersScreen>();
            page->resize(1280, 720);
            page->show();
            settle();
            page->render(&canvas);
            pages.push_back(std::move(page));
        }
        QTRY_VERIFY(pages.back()->grid());
        QCOMPARE(pages.back()->grid()->count(), count);
    }

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void barePage() { open(0); }
    void orders300() { open(300); }
};

QTEST_MAIN(BenchOrders)
#include "tst_bench_orders.moc"
