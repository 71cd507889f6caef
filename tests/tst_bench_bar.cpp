// How long 500 bar tiles and a 500-row bar shift view take to lay out and
// paint into one frame (run alone, in a Release build, for figures).

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/data/bar.h"
#include "core/data/products.h"
#include "screens/bar/bar_shift_view.h"
#include "screens/bar/bar_showcase.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

class TestBenchBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tiles()
    {
        QList<Product> list;
        for (int i = 0; i < 500; ++i) {
            Product p;
            p.id = i + 1;
            p.name = QStringLiteral("Товар с длинным названием %1").arg(i);
            p.price = 500 + i;
            p.stock = i % 7;
            p.low = i % 5 == 0;
            p.category = i % 2 ? QStringLiteral("drinks") : QStringLiteral("snacks");
            list << p;
        }
        QWidget window;
        window.resize(1280, 720);
        auto *grid = new Showcase(&window);
        window.show();
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            grid->setProducts({});
            grid->setProducts(list);
            grid->resize(900, grid->heightForWidth(900));
            grid->render(&frame);
        }
        QCOMPARE(grid->shownIds().size(), 500);
    }

    void shiftRows()
    {
        TestScope t;
        t.signIn("CASHIER");
        QJsonArray sales;
        for (int i = 0; i < 500; ++i)
            sales.append(QJsonObject{{"id", i}, {"at", "2026-12-15T10:05:00Z"}, {"by", "Алия"}, {"method", "CASH"},
                                     {"items", QJsonArray{QJsonObject{{"name", "Кола"}, {"qty", 2}}}},
                                     {"total", 1200}, {"cancelled", i % 9 == 0},
                                     {"lg", QJsonObject{{"status", i % 3 ? "ok" : "pending"}, {"at", "10:06"}}}});
        t.backend.on("GET", "/api/bar/shift", 200,
                     QJsonObject{{"shift", QJsonObject{{"number", 1}}},
                                 {"totals", QJsonObject{{"count", 500}, {"items", 1000}, {"total", 600000}}},
                                 {"sales", sales},
                                 {"lounge", QJsonObject{{"punched", 0}, {"recorded", 0}, {"diff", 0}}}});
        QObject holder;
        barShiftProvider().watch(&holder, [] {});
        QVERIFY(waitUntil([] { return barShiftProvider().hasValue(); }));
        QImage frame(640, 720, QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            QWidget window;
            window.resize(640, 720);
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(new BarShiftView);
            window.show();
            layout->activate();
            window.render(&frame);
        }
    }
};

QTEST_MAIN(TestBenchBar)
#include "tst_bench_bar.moc"
