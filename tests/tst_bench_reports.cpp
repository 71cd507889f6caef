// What a shift's detail page costs with a long shift: 50 products and 300
// cash operations made, laid out and painted into one 1280 × 720 frame,
// beside a bare page of the same size in the same run. ctest runs one
// iteration of each; run the program alone (Release) for real figures.

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QTest>

#include "screens/reports/report_shifts.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/kit_page.h"

namespace {

// The answer for shift 7, made by index so that each run gets the same data. The totals are fixed
// numbers, not sums over the two lists: changing a loop count leaves the summary as it is.
QJsonObject longShift()
{
    QJsonArray products, ops;
    const char *types[] = {"fridge", "lounge", "addon"};
    // Quantities run from 1 to 17 and the three types take turns. Revenue stays above cost in each
    // row, from 500 against 200 at i = 0 to 2313 against 739 at i = 49.
    for (int i = 0; i < 50; ++i)
        products.append(QJsonObject{{"name", QStringLiteral("Товар номер %1 с длинным названием").arg(i)},
                                    {"qty", 1 + i % 17},
                                    {"revenue", 500 + 37 * i},
                                    {"cost", 200 + 11 * i},
                                    {"type", types[i % 3]}});
    // Every fourth operation from i = 0 is a «Внесение», 75 of the 300, and every ninth is
    // cancelled, 34 of them. The reason text is in each row, so only the cancelled flag tells the
    // two sorts apart.
    for (int i = 0; i < 300; ++i)
        ops.append(QJsonObject{{"label", i % 4 ? "Расход" : "Внесение"},
                               {"reason", QStringLiteral("Покупка для клуба %1").arg(i)},
                               {"amount", 100 + 13 * i},
                               {"at", "2026-02-10T05:00:00Z"},
                               {"by", "Алия Нурланова"},
                               {"cancelled", i % 9 == 0},
                               {"cancelReason", "Ошиблись суммой"}});
    // The drawer figures agree with each other: 69500 counted less 70000 expected gives the diff
    // of -500.
    const QJsonObject shift{{"number", 7}, {"kind", "DAY"}, {"date", "2026-02-10"}, {"cashier", "Алия"},
                            {"openedAt", "2026-02-10T04:00:00Z"}, {"closedAt", "2026-02-10T16:00:00Z"},
                            {"openingCash", 20000}, {"expectedCash", 70000}, {"countedCash", 69500}, {"diff", -500}};
    return {{"shift", shift},
            {"summary", QJsonObject{{"byMethod", QJsonObject{{"BANK", 30000}, {"POS", 10000}, {"FREEDOM", 0}}},
                                    {"expensesTotal", 12000}, {"withdrawals", 0}, {"collections", 50000},
                                    {"barCount", 0}, {"pcTotal", 0}}},
            {"topups", QJsonObject{{"count", 0}, {"total", 0}}},
            {"income", 90000}, {"cashNet", 38000}, {"canProfit", true}, {"loungePct", 30},
            {"expenses", QJsonArray{QJsonObject{{"label", "Вода"}, {"amount", 12000}}}},
            {"products", products}, {"ops", ops}};
}

} // namespace

class TestBenchReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    // Qt Test pairs this with detailFrame by the _data suffix; the column name and type have to
    // match the QFETCH there.
    void detailFrame_data()
    {
        QTest::addColumn<bool>("bare");
        QTest::newRow("detail page") << false;
        QTest::newRow("bare page") << true;
    }
    void detailFrame()
    {
        QFETCH(bool, bare);
        TestScope t;
        // The answer is in place before the page exists, and its number matches the 7 given to
        // ShiftDetailPage. The scope is declared before the page, so it is destroyed after it.
        t.backend.on("GET", "/api/reports/shift?number=7", 200, longShift());
        t.signIn(QStringLiteral("OWNER"));
        ShiftDetailPage page(7, [] {});
        page.resize(1280, 720);
        page.show();
        QTRY_VERIFY(page.findChild<QWidget *>("detailOps"));
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        KitPage plain(QStringLiteral("Смена №7"));
        plain.resize(1280, 720);
        auto *filler = new QWidget;
        // The filler takes the height of the widget holding the operations, so the bare page is as
        // tall. This has to come after the wait above: if detailOps never appears, the test
        // returns there and this pointer is not used.
        filler->setMinimumHeight(page.findChild<QWidget *>("detailOps")->parentWidget()->height());
        plain.addBlock(filler);
        plain.show();
        QBENCHMARK {
            if (bare) {
                // Nothing on the bare page changes between iterations, so a new layout is asked
                // for by hand. Sending the LayoutRequest events at once keeps that work inside the
                // measured iteration.
                filler->updateGeometry();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                plain.render(&frame);
            } else {
                page.view()->rebuildView();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                page.render(&frame);
            }
        }
        QVERIFY(page.findChild<QWidget *>("detailOps"));
    }
};

QTEST_MAIN(TestBenchReports)
#include "tst_bench_reports.moc"
