// What opening the red zone costs with a big club: the page built from a
// loaded feed of 500 guests, laid out at 1280×720 and painted once, which is
// what the cashier waits for. It should fit in one 16 ms frame. The same page
// with nobody in the red zone is measured beside it: the gap between the two
// is the table's share. ctest runs one iteration; run the program alone for
// figures.

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <vector>

#include "core/data/redzone.h"
#include "screens/redzone/red_views.h"
#include "screens/redzone/redzone_screen.h"
#include "support/test_scope.h"

namespace {

QJsonObject feed(int guests)
{
    QJsonArray debts;
    for (int i = 0; i < guests; ++i)
        for (int k = 0; k <= i % 3; ++k)
            debts.append(QJsonObject{
                {"id", i * 10 + k}, {"group", QStringLiteral("g%1").arg(i)}, {"guest", QStringLiteral("Гость %1").arg(i)},
                {"phone", "+7 701 000 00 00"}, {"status", "OPEN"}, {"at", "2026-12-10T10:00:00Z"}, {"by", "Алия"},
                {"source", "tab"}, {"pcId", i % 30}, {"amount", 3000}, {"paid", 500}, {"left", 2500},
                {"lines", QJsonArray{QJsonObject{{"label", "Время"}, {"amount", 3000}}}}});
    return QJsonObject{{"debts", debts}};
}

// Posted layouts and the rows made on the queue, until nothing is left.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class BenchRedzone : public QObject {
    Q_OBJECT
private:
    // Opens the page over a loaded feed: build, layout, one full paint. The
    // pages stay until the end, so tearing one down is not measured.
    void open(int guests)
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone", 200, feed(guests));
        // One page keeps the feed loaded for the measured ones.
        RedzoneScreen loaded;
        loaded.resize(1280, 720);
        loaded.show();
        QVERIFY(waitUntil([&] { return loaded.findChild<QWidget *>(guests ? "redTable" : "redEmpty") != nullptr; }, 60000));
        std::vector<std::unique_ptr<RedzoneScreen>> pages;
        QPixmap canvas(1280, 720);
        QBENCHMARK {
            auto page = std::make_unique<RedzoneScreen>();
            page->resize(1280, 720);
            page->show();
            settle();
            page->render(&canvas);
            pages.push_back(std::move(page));
        }
        QVERIFY(pages.back()->findChild<QWidget *>(guests ? "redPay_0" : "redEmpty"));
    }

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void barePage() { open(0); }
    void table500() { open(500); }

    // Only about two screens of rows are made at first; the rest come as the
    // page scrolls down to them.
    void rowsComeWithTheScroll()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone", 200, feed(500));
        RedzoneScreen page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(waitUntil([&] { return page.findChild<QWidget *>("redPay_0") != nullptr; }, 60000));
        settle();
        const int made = int(page.findChildren<RedRow *>().size());
        QVERIFY2(made > 8 && made < 60, qPrintable(QString::number(made)));
        QScrollBar *bar = page.list()->verticalScrollBar();
        QVERIFY(bar->maximum() > 500 * 40);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(page.findChild<QWidget *>(QStringLiteral("red_%1").arg(499 * 10)));
    }
};

QTEST_MAIN(BenchRedzone)
#include "tst_bench_redzone.moc"
