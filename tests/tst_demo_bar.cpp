// The sample club's bar: a sale books once per key, lowers the stock and
// adds to the takings; a bartender may record but not sell or cancel; a
// cancel stands and gives the money back; the shift view counts what stands;
// bill lines are priced from the products and refused past a deposit.

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/data/bar.h"
#include "core/data/cash_history.h"
#include "core/data/products.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

void as(DemoScope &demo, qint64 employee) { demo.api->setToken(demo.backend.signIn(employee)); }

qint64 stockOf(DemoScope &demo, qint64 id)
{
    for (const Product &p : ProductsFeed::fromJson(call(*demo.api, "GET", "/api/products").body).products)
        if (p.id == id)
            return p.stock;
    return -999;
}

QJsonObject summary(DemoScope &demo)
{
    return call(*demo.api, "GET", "/api/shift/current").body.toObject()["summary"].toObject();
}

BarShiftState view(DemoScope &demo) { return BarShiftState::fromJson(call(*demo.api, "GET", "/api/bar/shift").body); }

QJsonArray items(std::initializer_list<QPair<int, int>> lines)
{
    QJsonArray out;
    for (const auto &[id, qty] : lines)
        out.append(QJsonObject{{"productId", id}, {"qty", qty}});
    return out;
}

} // namespace

class TestDemoBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sample products: every category and type, own and Langame, some
    // out, one switched off, one without a price.
    void sampleProducts()
    {
        DemoScope demo;
        as(demo, 4);
        const QList<Product> list = ProductsFeed::fromJson(call(*demo.api, "GET", "/api/products").body).products;
        QVERIFY(list.size() >= 40);
        QSet<QString> categories, types;
        bool own = false, langame = false, out = false, off = false, unpriced = false, low = false;
        for (const Product &p : list) {
            categories << p.category;
            types << p.type;
            (p.langame ? langame : own) = true;
            out |= p.stock <= 0 && p.type == "fridge";
            off |= !p.active();
            unpriced |= p.price <= 0;
            low |= p.low && p.stock > 0;
        }
        QCOMPARE(categories, (QSet<QString>{"drinks", "food", "snacks", "other"}));
        QCOMPARE(types, (QSet<QString>{"fridge", "lounge", "addon"}));
        QVERIFY(own && langame && out && off && unpriced && low);
    }

    void saleBooksOnce()
    {
        DemoScope demo;
        as(demo, 4);
        const qint64 stock = stockOf(demo, 101);
        const QJsonObject before = summary(demo);
        const BarShiftState viewBefore = view(demo);
        const QJsonObject body{{"clientId", "00000000000000a1"}, {"items", items({{101, 2}, {116, 1}})},
                               {"method", "MIXED"}, {"split", QJsonObject{{"CASH", 1000}, {"BANK", 650}}}};
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales", body).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales", body).status, 200);
        QCOMPARE(stockOf(demo, 101), stock - 2);
        const QJsonObject after = summary(demo);
        QCOMPARE(after["allMoney"].toInteger() - before["allMoney"].toInteger(), 1650);
        QCOMPARE(after["byMethod"].toObject()["CASH"].toInteger() - before["byMethod"].toObject()["CASH"].toInteger(), 1000);
        QCOMPARE(after["expectedCash"].toInteger() - before["expectedCash"].toInteger(), 1000);
        const BarShiftState v = view(demo);
        QCOMPARE(v.sales.size(), viewBefore.sales.size() + 1);
        QCOMPARE(v.total - viewBefore.total, 1650);
        QCOMPARE(v.sales.last().method, QString("MIXED"));
        QCOMPARE(v.sales.last().lgStatus.value_or(QString()), QString("pending"));

        // A split that does not add up is refused and books nothing.
        QJsonObject wrong = body;
        wrong["clientId"] = "00000000000000a2";
        wrong["split"] = QJsonObject{{"CASH", 1000}, {"BANK", 600}};
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales", wrong).status, 400);
        QCOMPARE(view(demo).sales.size(), v.sales.size());
    }

    // A bar page's sale offers its own lines to exchange at their sale
    // price: a split sale once, on one of its parts' rows (the exchange
    // settles the money), not each part shared over the goods.
    void exchangeOffersTheSalesLines_data()
    {
        QTest::addColumn<QJsonObject>("pay");
        QTest::addColumn<QList<qint64>>("rowSums");
        QTest::newRow("one method") << QJsonObject{{"method", "CASH"}} << QList<qint64>{3000};
        QTest::newRow("split") << QJsonObject{{"method", "MIXED"}, {"split", QJsonObject{{"CASH", 1000}, {"BANK", 2000}}}}
                               << QList<qint64>{1000, 2000};
    }
    void exchangeOffersTheSalesLines()
    {
        QFETCH(QJsonObject, pay);
        QFETCH(QList<qint64>, rowSums);
        DemoScope demo;
        as(demo, 4);
        QJsonObject body = pay;
        body["clientId"] = "00000000000000b1";
        body["items"] = items({{105, 1}, {122, 1}}); // Red Bull 1 200, burger 1 800
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales", body).status, 200);
        const ShiftHistory h = ShiftHistory::fromJson(call(*demo.api, "GET", "/api/cash/history").body);
        QList<qint64> seen;
        int offered = 0;
        for (const ShiftPay &row : h.rows) {
            if (row.kind != "bar" || !row.what.contains("Бургер классический"))
                continue;
            seen << row.amount;
            if (row.lines.isEmpty())
                continue;
            ++offered;
            QCOMPARE(row.lines.size(), 2);
            QCOMPARE(row.lines[0].name, QString("Red Bull 0,25"));
            QCOMPARE(row.lines[1].name, QString("Бургер классический"));
            QCOMPARE(row.lines[0].qty, 1);
            QCOMPARE(row.lines[0].amount, 1200);
            QCOMPARE(row.lines[1].amount, 1800);
        }
        QCOMPARE(offered, 1);
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, rowSums);
    }

    // The sample's stock journal adds up: read oldest first, each product's
    // line starts where its last one left the shelf, never below empty, and
    // its newest line ends at the stock the products list shows.
    void stockMovesAddUp()
    {
        DemoScope demo;
        as(demo, 1);
        const QJsonArray moves = call(*demo.api, "GET", "/api/stock/moves").body.toObject().value("moves").toArray();
        QVERIFY(moves.size() >= 4);
        QHash<QString, qint64> shelf;
        for (qsizetype i = moves.size() - 1; i >= 0; --i) {
            const QJsonObject m = moves.at(i).toObject();
            const QString product = m.value("product").toString();
            const qint64 after = m.value("stockAfter").toInteger();
            const qint64 before = after - m.value("qty").toInteger();
            const QString line = QStringLiteral("%1: %2 · стало %3").arg(product).arg(m.value("qty").toInteger()).arg(after);
            QVERIFY2(before >= 0, qPrintable(line));
            if (shelf.contains(product))
                QVERIFY2(before == shelf.value(product), qPrintable(line));
            shelf.insert(product, after);
        }
        for (const Product &p : ProductsFeed::fromJson(call(*demo.api, "GET", "/api/products").body).products)
            if (shelf.contains(p.name))
                QCOMPARE(p.stock, shelf.value(p.name));
    }

    // The bartender is not sent the purchase prices: the feed says so, and
    // the director's has them.
    void bartenderGetsNoCosts()
    {
        DemoScope demo;
        as(demo, 6);
        QVERIFY(!ProductsFeed::fromJson(call(*demo.api, "GET", "/api/products").body).costs);
        as(demo, 1);
        QVERIFY(ProductsFeed::fromJson(call(*demo.api, "GET", "/api/products").body).costs);
    }

    // The bartender records the lounge and may neither sell nor cancel.
    void bartender()
    {
        DemoScope demo;
        as(demo, 6);
        const QJsonObject sale{{"clientId", "00000000000000b1"}, {"items", items({{101, 1}})}, {"method", "CASH"}};
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales", sale).status, 403);
        const qint64 recorded = view(demo).lounge->recorded;
        QCOMPARE(call(*demo.api, "POST", "/api/bar/lounge",
                      {{"clientId", "00000000000000b2"}, {"items", items({{126, 2}})}, {"guest", "ПК 3"}})
                     .status,
                 200);
        const BarShiftState v = view(demo);
        QCOMPARE(v.lounge->recorded - recorded, 1800);
        QCOMPARE(v.lounge->diff, v.lounge->punched - v.lounge->recorded);
        QCOMPARE(v.loungeRecords.last().guest.value_or(QString()), QString("ПК 3"));
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales/" + v.sales.first().id + "/cancel", {{"reason", "x"}}).status, 403);
    }

    // A cancel stands: the money and the stock come back, a second cancel
    // is refused, and the view counts only what stands.
    void cancelStands()
    {
        DemoScope demo;
        as(demo, 4);
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales",
                      {{"clientId", "00000000000000c1"}, {"items", items({{105, 1}})}, {"method", "CASH"}})
                     .status,
                 200);
        const BarShiftState v = view(demo);
        const QString id = v.sales.last().id;
        const qint64 stock = stockOf(demo, 105);
        const qint64 cash = summary(demo)["expectedCash"].toInteger();
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales/" + id + "/cancel", {{"reason", "ошибся"}}).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/bar/sales/" + id + "/cancel", {{"reason", "ошибся"}}).status, 409);
        QCOMPARE(stockOf(demo, 105), stock + 1);
        QCOMPARE(summary(demo)["expectedCash"].toInteger(), cash - 1200);
        const BarShiftState after = view(demo);
        QVERIFY(after.sales.last().cancelled);
        QCOMPARE(after.sales.last().cancelReason, QString("ошибся"));
        QCOMPARE(after.count, v.count - 1);
        QCOMPARE(after.total, v.total - 1200);
    }

    // Bill lines are priced from the products; a deposit refuses goods past
    // its money, a plain bill takes them; a repeat books once.
    void billLines()
    {
        DemoScope demo;
        as(demo, 4);
        const Answer over = call(*demo.api, "POST", "/api/tabs/204/items",
                                 {{"clientId", "00000000000000d1"}, {"items", items({{105, 10}})}});
        QCOMPARE(over.status, 409);
        QCOMPARE(over.code, QString("OVER_DEPOSIT"));
        const QJsonObject body{{"clientId", "00000000000000d2"}, {"items", items({{116, 2}})}};
        QCOMPARE(call(*demo.api, "POST", "/api/tabs/201/items", body).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/tabs/201/items", body).status, 200);
        const QJsonArray open = call(*demo.api, "GET", "/api/tabs").body.toObject()["open"].toArray();
        for (const QJsonValue &v : open) {
            if (v.toObject()["id"].toInteger() != 201)
                continue;
            qint64 qty = 0;
            for (const QJsonValue &i : v.toObject()["items"].toArray())
                if (i.toObject()["productId"].toInteger() == 116) {
                    qty += i.toObject()["qty"].toInteger();
                    QCOMPARE(i.toObject()["price"].toInteger(), 450);
                }
            QCOMPARE(qty, 2);
        }
        QCOMPARE(call(*demo.api, "POST", "/api/tabs/201/items",
                      {{"clientId", "00000000000000d3"}, {"items", items({{134, 1}})}})
                     .status,
                 400); // switched off
    }
};

QTEST_MAIN(TestDemoBar)
#include "tst_demo_bar.moc"
