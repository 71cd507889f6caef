// Screenshots of the warehouse against the demo club, wide and narrow: the
// stock list (a manager's, with the Langame banner and the type note, and a
// bartender's, without purchase prices), the
// product sheet of an own and of a Langame product, the move form, the
// journal and the household tab.

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "core/data/products.h"
#include "core/data/stock.h"
#include "screens/stock/inventory_screen.h"
#include "screens/stock/move_form.h"
#include "screens/stock/product_sheet.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"

class TestShotsStock : public QObject {
    Q_OBJECT
private:
    static std::optional<Product> find(bool langameProduct)
    {
        for (const Product &p : productsProvider().value()->products)
            if (p.langame == langameProduct && p.stock > 0 && (langameProduct || p.expiresAt))
                return p;
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    // The manager's list, and the bartender's, who is not sent the purchase
    // prices and sees no column of them.
    void stockList_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("name");
        QTest::newRow("manager") << qint64(2) << "stock-list";
        QTest::newRow("bartender") << qint64(6) << "stock-list-bartender";
    }
    void stockList()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, name);
        DemoScope demo;
        QVERIFY(demo.signIn(employee));
        InventoryScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return productsProvider().hasValue(); }));
        TL_SHOTS(&screen, name);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, name + QStringLiteral("-full"), {1280, 2400})) > 0.002);
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        InventoryScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return productsProvider().hasValue(); }));
        const auto ownProduct = find(false);
        const auto lgProduct = find(true);
        QVERIFY(ownProduct && lgProduct);
        const ProductRights all{true, true, true};
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ProductSheet(*ownProduct, all); }, QStringLiteral("stock-sheet-own")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ProductSheet(*lgProduct, all); }, QStringLiteral("stock-sheet-langame")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new MoveForm(*ownProduct, MoveType::receive); },
                   QStringLiteral("stock-move-receive")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new MoveForm(*ownProduct, MoveType::writeOff); },
                   QStringLiteral("stock-move-writeoff")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new NewProductForm; }, QStringLiteral("stock-new-product")));
    }

    void journalAndHousehold()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        InventoryScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return productsProvider().hasValue(); }));
        screen.selectTab(QStringLiteral("moves"));
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("movesList")) != nullptr; }));
        TL_SHOTS(&screen, "stock-journal");
        screen.selectTab(QStringLiteral("hoz"));
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("hozItems")) != nullptr; }));
        TL_SHOTS(&screen, "stock-household");
    }
};

QTEST_MAIN(TestShotsStock)
#include "tst_shots_stock.moc"
