// A bar of 500 Langame products: the recount lays its whole list out again
// for a new width and paints the window's frame (a frame is 16 ms). Run
// alone for figures; under ctest it runs once.

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>

#include "screens/bar/bar_count_line.h"
#include "screens/bar/bar_count_view.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"

class TestBenchCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void fiveHundredLines()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        QJsonArray rows;
        for (int i = 1; i <= 500; ++i)
            rows << QJsonObject{{"id", i},       {"name", QStringLiteral("Товар Langame №%1").arg(i)},
                                {"expected", i % 9}, {"tabs", i % 3}, {"sales", 0},
                                {"price", 300 + i}, {"show", true}};
        t.backend.on("GET", "/api/bar/count", 200,
                     QJsonObject{{"open", true}, {"rows", rows}, {"cashier", "Алия Нурланова"}});
        QScrollArea window;
        window.setWidgetResizable(true);
        auto *view = new BarCountView;
        window.setWidget(view);
        window.resize(1280, 720);
        window.show();
        QVERIFY(waitUntil([&] { return view->body()->state() == AsyncView::State::Data; }));
        QVERIFY(view->findChild<QWidget *>("bcMinus_500"));
        QImage frame;
        QBENCHMARK {
            // A new width lays every line out again; then the frame paints.
            window.resize(window.width() == 1280 ? 1279 : 1280, 720);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            view->layout()->activate();
            frame = window.grab().toImage();
        }
        QVERIFY(!frame.isNull());
        QCOMPARE(view->findChildren<BarCountLine *>().size(), 500);
    }
};

QTEST_MAIN(TestBenchCount)
#include "tst_bench_count.moc"
