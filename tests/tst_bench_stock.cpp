// What the warehouse costs with a big club: a 500-product table and a
// 500-move journal, each laid out again at a new width and painted as the
// page shows them, beside the bare page. ctest runs one iteration; run the
// program alone for figures (one frame is 16 ms).

#include <QPainter>
#include <QTest>

#include "core/data/products.h"
#include "core/data/stock.h"
#include "screens/stock/inventory_screen.h"
#include "support/bench.h"
#include "support/test_scope.h"

namespace {

QJsonObject products(int n)
{
    QJsonArray list;
    for (int i = 1; i <= n; ++i)
        list.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Товар номер %1").arg(i)}, {"price", 300 + i},
                                {"cost", 100 + i % 50}, {"stock", i % 40}, {"minStock", 5}, {"low", i % 40 < 5},
                                {"active", i % 13 != 0}, {"category", i % 2 ? "drinks" : "snacks"},
                                {"categoryLabel", i % 2 ? "Напитки" : "Шоколад"}, {"type", "fridge"},
                                {"langame", i % 3 == 0}, {"expiresSoon", i % 17 == 0}, {"expiresAt", "2026-12-20"}});
    return QJsonObject{{"products", list}};
}

QJsonObject moves(int n)
{
    QJsonArray list;
    for (int i = 1; i <= n; ++i)
        list.append(QJsonObject{{"product", QStringLiteral("Товар номер %1").arg(i)}, {"at", "2026-12-14T15:00:00Z"},
                                {"type", i % 3 ? "SALE" : "RECEIVE"}, {"reason", i % 3 ? QJsonValue() : "Поставка"},
                                {"by", "Мария Ким"}, {"qty", i % 3 ? -1 : 12}, {"stockAfter", i % 40}});
    return QJsonObject{{"moves", list}};
}

} // namespace

class BenchStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void productTable()
    {
        TestScope t;
        t.signIn("MANAGER", {"bar:edit_prices"});
        t.backend.on("GET", "/api/products", 200, products(500));
        InventoryScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("prod_500")) != nullptr; }, 60000));
        benchFrames(screen);
    }

    // The journal as the page shows it: the tab's body in the page's scroll
    // area, the way the manager opens it.
    void movesJournal()
    {
        TestScope t;
        t.signIn("MANAGER");
        t.backend.on("GET", "/api/products", 200, products(10));
        t.backend.on("GET", "/api/stock/moves", 200, moves(500));
        InventoryScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(waitUntil([&] { return productsProvider().hasValue(); }, 60000));
        screen.selectTab(QStringLiteral("moves"));
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("movesList")) != nullptr; }, 60000));
        benchFrames(screen);
    }

    // The same page with no products: what the frame costs without a table.
    void barePage()
    {
        TestScope t;
        t.signIn("MANAGER", {"bar:edit_prices"});
        t.backend.on("GET", "/api/products", 200, products(0));
        InventoryScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(waitUntil([&] { return productsProvider().hasValue(); }, 60000));
        benchFrames(screen);
    }
};

QTEST_MAIN(BenchStock)
#include "tst_bench_stock.moc"
