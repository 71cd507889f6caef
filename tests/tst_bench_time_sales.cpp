// What the "История" tab of the PC map costs with a long shift: 500 time
// sales laid out at 1280×720 in a scrolling page, as the map's tab holds
// them, and painted once, which should fit in one 16 ms
// frame. The same view with no sales is measured beside it: the gap between
// the two is the table's share. ctest runs one iteration; run the program
// alone for figures.

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <vector>

#include "core/data/time_sales.h"
#include "screens/pc/map_blocks.h"
#include "support/test_scope.h"

namespace {

QJsonObject sales(int rows)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i)
        list.append(QJsonObject{{"time", QStringLiteral("%1:%2").arg(10 + i / 60).arg(i % 60, 2, 10, QLatin1Char('0'))},
                                {"pc", i % 3 ? QJsonValue(1 + i % 48) : QJsonValue()},
                                {"what", QStringLiteral("Пакет 3 часа · гость %1").arg(i)},
                                {"method", "Наличные"},
                                {"employee", "Алия Нурланова"},
                                {"amount", 2500},
                                {"parts", QJsonObject{{"CASH", 2500}}}});
    return {{"rows", list}};
}

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class BenchTimeSales : public QObject {
    Q_OBJECT
private:
    void open(int rows)
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        t.backend.on("GET", "/api/cash/time-sales", 200, sales(rows));
        // One view keeps the sales loaded for the measured ones.
        TimeSalesView loaded;
        loaded.resize(1280, 720);
        loaded.show();
        QVERIFY(waitUntil([&] { return timeSalesProvider().hasValue(); }, 60000));
        std::vector<std::unique_ptr<QScrollArea>> pages;
        QPixmap canvas(1280, 720);
        QBENCHMARK {
            // The page scrolls: only the rows in sight are painted.
            auto page = std::make_unique<QScrollArea>();
            page->setWidgetResizable(true);
            page->setWidget(new TimeSalesView);
            page->resize(1280, 720);
            page->show();
            settle();
            page->render(&canvas);
            pages.push_back(std::move(page));
        }
        auto *view = static_cast<TimeSalesView *>(pages.back()->widget());
        auto *table = view->findChild<SalesTable *>("timeSalesRows");
        QVERIFY(table);
        QCOMPARE(table->rowCount(), rows);
        QCOMPARE(view->tileValue(1), QString::number(rows));
    }

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void barePage() { open(0); }
    void sales500() { open(500); }
};

QTEST_MAIN(BenchTimeSales)
#include "tst_bench_time_sales.moc"
