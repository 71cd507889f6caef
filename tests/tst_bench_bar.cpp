// What a cashier waits for on a bar of 500 goods and a shift of 500 sales:
// the page at 1280×720 in its scroll area, built, laid out and painted into
// one frame (a frame is 16 ms). "bare" paints the same window with nothing
// in it, for the machine's own floor. ctest runs one iteration of each; run
// the program alone, in a Release build, for figures.

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/data/bar.h"
#include "core/data/products.h"
#include "screens/bar/bar_shift_view.h"
#include "screens/bar/bar_showcase.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

namespace {

// What the event loop does before the first paint: posted layouts and the
// rows made after them, which lay out again.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

QList<Product> goods(int n, int shift)
{
    QList<Product> list;
    for (int i = 0; i < n; ++i) {
        Product p;
        p.id = i + 1 + shift;
        p.name = QStringLiteral("Товар с длинным названием %1").arg(i);
        p.price = 500 + i;
        p.stock = i % 7;
        p.low = i % 5 == 0;
        p.category = i % 2 ? QStringLiteral("drinks") : QStringLiteral("snacks");
        list << p;
    }
    return list;
}

// The bar screen's frame: the goods' scroll area beside the 360 px cart.
struct Counter {
    QWidget window;
    QScrollArea *scroll;

    explicit Counter(QWidget *content)
    {
        window.resize(1280, 720);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(16, 12, 0, 12);
        scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        row->addWidget(scroll, 1);
        auto *cart = new QWidget;
        cart->setFixedWidth(360);
        row->addWidget(cart);
        window.show();
    }

    void frame(QImage &into)
    {
        settle();
        window.render(&into);
    }
};

} // namespace

class TestBenchBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void bare()
    {
        Counter page(new QWidget);
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            page.window.resize(page.window.width() == 1280 ? 1279 : 1280, 720);
            page.frame(frame);
        }
    }

    void tiles()
    {
        // Two lists of 500, so every round builds its tiles anew (a reload).
        const QList<Product> lists[2] = {goods(500, 0), goods(500, 1000)};
        auto *grid = new Showcase;
        Counter page(grid);
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        int round = 0;
        QBENCHMARK {
            grid->setProducts(lists[++round % 2]);
            page.frame(frame);
        }
        QCOMPARE(grid->shownIds().size(), 500);
        // The view and a screen below it are made; the rest waits.
        QVERIFY(grid->made() >= 5 * 8);
        QVERIFY(grid->made() < 500);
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
        // The sheet over the counter: 85 % of the window's height.
        QImage frame(640, 612, QImage::Format_ARGB32_Premultiplied);
        int rows = 0;
        QBENCHMARK {
            QWidget sheet;
            sheet.resize(640, 612);
            auto *layout = new QVBoxLayout(&sheet);
            auto *view = new BarShiftView;
            layout->addWidget(view);
            sheet.show();
            settle();
            sheet.render(&frame);
            rows = int(view->findChildren<BarShiftRow *>().size());
        }
        QVERIFY(rows >= 10);
        QVERIFY(rows < 500);
    }
};

QTEST_MAIN(TestBenchBar)
#include "tst_bench_bar.moc"
