// What opening the cash dashboard costs with the demo club's data: building
// the page plus its first paint, and one repaint of the settled page, each
// beside a page of plain labels with as many widgets, built and painted the
// same way in the same run. "first visit" forgets the texts' shared
// measurements before each build, as after a start. ctest runs one iteration of each; run the program
// alone for real figures.

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation.h"
#include "core/shift.h"
#include "screens/frame/section_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/live_text.h"
#include "widgets/measured_label.h"
#include "widgets/reveal.h"
#include "widgets/run_text.h"
#include "widgets/skeleton.h"

namespace {

// The content area of the wide frame at 1280 × 800.
constexpr QSize kContent(1040, 747);

QWidget *dashboard()
{
    return sectionScreen(sectionByKey(QStringLiteral("orvo")), QStringLiteral("Алия"), [](const QString &) {});
}

// A page of plain labels in a column, one per widget of the dashboard.
QWidget *plainPage(int widgets)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    for (int i = 1; i < widgets; ++i)
        column->addWidget(new QLabel(QStringLiteral("Строка %1 ₸ 12 500").arg(i)));
    return page;
}

bool settled(QWidget *page)
{
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->isVisible() && (qobject_cast<Skeleton *>(w) || qobject_cast<PageSkeleton *>(w)))
            return false;
    for (Reveal *r : page->findChildren<Reveal *>())
        if (!r->finished())
            return false;
    for (LiveText *t : page->findChildren<LiveText *>())
        if (t->animating())
            return false;
    return true;
}

// Puts a page into the host and paints the window at once.
void showAndPaint(QWidget *host, QWidget *page)
{
    page->setParent(host);
    page->setGeometry(host->rect());
    page->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    host->repaint();
}

} // namespace

class TestBenchSwitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        if (qEnvironmentVariableIsSet("NOSHEET")) qApp->setStyleSheet(QString());
        QVERIFY(_demo.signIn(4));
        _host.setFixedSize(kContent);
        _host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&_host));
        // The dashboard once, settled, to count its widgets.
        QWidget *page = dashboard();
        showAndPaint(&_host, page);
        QVERIFY(waitUntil([page] { return shiftProvider().hasValue() && settled(page); }));
        _widgets = int(page->findChildren<QWidget *>().size()) + 1;
        delete page;
        qInfo("dashboard: %d widgets", _widgets);
    }

    void switchTo_data()
    {
        QTest::addColumn<bool>("isDashboard");
        QTest::addColumn<bool>("firstVisit");
        QTest::newRow("dashboard") << true << false;
        QTest::newRow("dashboard, first visit") << true << true;
        QTest::newRow("bare labels page") << false << false;
    }
    // Building the page and its first paint.
    void switchTo()
    {
        QFETCH(bool, isDashboard);
        QFETCH(bool, firstVisit);
        QBENCHMARK {
            if (firstVisit) {
                MeasuredLabel::forgetAll();
                RunText::forgetAll();
            }
            QWidget *page = isDashboard ? dashboard() : plainPage(_widgets);
            showAndPaint(&_host, page);
            delete page;
        }
    }

    void paint_data()
    {
        QTest::addColumn<bool>("isDashboard");
        QTest::newRow("dashboard") << true;
        QTest::newRow("bare labels page") << false;
    }
    // One repaint of the settled page.
    void paint()
    {
        QFETCH(bool, isDashboard);
        QWidget *page = isDashboard ? dashboard() : plainPage(_widgets);
        showAndPaint(&_host, page);
        QVERIFY(waitUntil([page] { return settled(page); }));
        QBENCHMARK {
            _host.repaint();
        }
        delete page;
    }

private:
    DemoScope _demo;
    QWidget _host;
    int _widgets = 0;
};

QTEST_MAIN(TestBenchSwitch)
#include "tst_bench_switch.moc"
