// What a month of 500 expenses costs on the expenses tab: the tab made
// again from its answer, laid out and painted into one 1280 × 720 frame,
// beside a bare page of the same size in the same run. ctest runs one
// iteration of each; run the program alone (Release) for real figures.

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QTest>

#include "screens/reports/reports_spend.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/kit_page.h"
#include "widgets/lazy_grid.h"

namespace {

// The answer for January 2026. Eight kinds and five methods have no common factor, so the 500 rows
// go through all 40 pairs, each at least 12 times.
QJsonObject longMonth()
{
    const char *kinds[] = {"monthly", "invoice", "wage", "owner", "collection", "fromCash", "cashExp", "refund"};
    const char *methods[] = {"CASH", "BANK", "POS", "FREEDOM", "OUTSIDE"};
    QJsonArray rows;
    for (int i = 0; i < 500; ++i) {
        QJsonObject r{{"amount", 500 + 37 * i},
                      {"kind", kinds[i % 8]},
                      {"method", methods[i % 5]},
                      {"date", QStringLiteral("2026-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                      {"what", QStringLiteral("Покупка для клуба номер %1").arg(i)},
                      {"who", "Алия Нурланова"}};
        // 72 rows carry two files; the others have no "files" key at all. As 28 is a multiple of
        // 7, these rows fall only on days 1, 8, 15 and 22.
        if (i % 7 == 0)
            r.insert("files", QJsonArray{1, 2});
        rows.append(r);
    }
    return {{"rows", rows}};
}

} // namespace

class TestBenchReportsSpend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void spendFrame_data()
    {
        QTest::addColumn<bool>("bare");
        QTest::newRow("expenses tab") << false;
        QTest::newRow("bare page") << true;
    }
    void spendFrame()
    {
        QFETCH(bool, bare);
        TestScope t;
        // The period has to be the same here and in the SpendTab below, or the tab would ask for
        // an address with no answer set.
        t.backend.on("GET", "/api/reports/spend?period=2026-01", 200, longMonth());
        t.signIn(QStringLiteral("OWNER"));
        KitPage page(QStringLiteral("Отчёты"));
        auto *tab = new SpendTab(QStringLiteral("2026-01"));
        page.addBlock(tab);
        page.resize(1280, 720);
        page.show();
        QTRY_VERIFY(tab->findChild<LazyGrid *>("spendLines"));
        // The grid has to know all 500 lines before anything is measured; a shorter list would
        // give a figure for a smaller month.
        QCOMPARE(tab->findChild<LazyGrid *>("spendLines")->count(), 500);
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        KitPage plain(QStringLiteral("Отчёты"));
        plain.resize(1280, 720);
        auto *filler = new QWidget;
        // Read once the lines are in, so the filler copies the filled tab's height and not that of
        // a tab still waiting for its answer.
        filler->setMinimumHeight(tab->height());
        plain.addBlock(filler);
        plain.show();
        QBENCHMARK {
            if (bare) {
                filler->updateGeometry();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                plain.render(&frame);
            } else {
                // The view is made again from the answer already received, so the request stays
                // out of the figure. Layout is then forced before painting, as in the bare case.
                tab->view()->rebuildView();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                page.render(&frame);
            }
        }
        // count() is the whole list and made() the part built so far. If this fails, the grid has
        // built every line and the figure no longer shows the cost of a lazy one.
        QVERIFY(tab->findChild<LazyGrid *>("spendLines")->made() < 500);
    }
};

QTEST_MAIN(TestBenchReportsSpend)
#include "tst_bench_reports_spend.moc"
