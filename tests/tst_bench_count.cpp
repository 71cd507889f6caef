// A bar of 500 Langame products: the recount's first frame (built, laid out
// and painted in its page's scroll area), and the list laid out again for a
// new width and painted (a frame is 16 ms). Run alone, in a Release build,
// for figures; under ctest it runs once.

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "screens/cash/bar_count_line.h"
#include "screens/cash/bar_count_view.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"

namespace {

void fiveHundred(TestScope &t)
{
    t.signIn("CASHIER", {"cash:open_shift"});
    QJsonArray rows;
    for (int i = 1; i <= 500; ++i)
        rows << QJsonObject{{"id", i},       {"name", QStringLiteral("Товар Langame №%1").arg(i)},
                            {"expected", i % 9}, {"tabs", i % 3}, {"sales", 0},
                            {"price", 300 + i}, {"show", true}};
    t.backend.on("GET", "/api/bar/count", 200,
                 QJsonObject{{"open", true}, {"rows", rows}, {"cashier", "Алия Нурланова"}});
}

} // namespace

class TestBenchCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void firstFrame()
    {
        TestScope t;
        fiveHundred(t);
        QObject holder;
        barCountProvider().watch(&holder, [] {});
        QVERIFY(waitUntil([] { return barCountProvider().hasValue(); }));
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        int lines = 0;
        QBENCHMARK {
            QScrollArea window;
            window.setWidgetResizable(true);
            auto *view = new BarCountView;
            window.setWidget(view);
            window.resize(1280, 720);
            window.show();
            // The posted layouts and the lines made after them, then a paint.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::sendPostedEvents();
            window.render(&frame);
            lines = int(view->findChildren<BarCountLine *>().size());
        }
        // The view and a screen below it; the rest as the page scrolls.
        QVERIFY(lines >= 12);
        QVERIFY(lines < 500);
    }

    void fiveHundredLines()
    {
        TestScope t;
        fiveHundred(t);
        QScrollArea window;
        window.setWidgetResizable(true);
        auto *view = new BarCountView;
        window.setWidget(view);
        window.resize(1280, 720);
        window.show();
        QVERIFY(waitUntil([&] { return view->body()->state() == AsyncView::State::Data; }));
        // Every line made: the worst case, scrolled to the end.
        QVERIFY(waitUntil([&] {
            window.verticalScrollBar()->setValue(window.verticalScrollBar()->maximum());
            return view->findChild<QWidget *>("bcMinus_500") != nullptr;
        }));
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
