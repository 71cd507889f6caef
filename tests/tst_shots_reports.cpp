// Screenshots of the reports page against the sample club, wide and narrow:
// the shift, its bar and PC top-ups, the month's profit and loss, the
// month's shifts, a past shift's detail page and the running one's, and a
// manager's page without the profit rights.

#include <QTest>

#include "screens/reports/report_shifts.h"
#include "screens/reports/reports_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"

namespace {

// Tells whether no visible view is still loading. Hidden views are skipped, so a tab that is not
// on screen cannot hold up a shot. A screen with no views at all also counts as settled, which is
// why tabs waits for the tab's marker first.
bool settled(ReportsScreen &screen)
{
    for (AsyncView *v : screen.findChildren<AsyncView *>())
        if (v->isVisible() && v->state() == AsyncView::State::Loading)
            return false;
    return true;
}

} // namespace

// Photographs report tabs, two shift pages and one other account's overview. The rows of a _data
// slot feed the slot of the same name, which runs once per row with a fresh sign-in and screen.
// Waiting goes through QTRY_VERIFY, which keeps the event loop running while it repeats the check.
class TestShotsReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tabs_data()
    {
        QTest::addColumn<QString>("tab");
        // The marker is the object name of a widget that belongs to the tab's content; finding it
        // shows that the tab has been built.
        QTest::addColumn<QString>("marker");
        QTest::newRow("overview") << ReportTab::overview << "overviewStats";
        QTest::newRow("bar") << ReportTab::bar << "barTotal";
        QTest::newRow("pc") << ReportTab::pc << "pcTopups";
        QTest::newRow("month") << ReportTab::month << "monthPnl";
        QTest::newRow("shifts") << ReportTab::shifts << "historyStats";
        QTest::newRow("bank") << ReportTab::bank << "bankCard";
        QTest::newRow("period") << ReportTab::period << "reportRow";
    }
    void tabs()
    {
        QFETCH(QString, tab);
        QFETCH(QString, marker);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ReportsScreen screen;
        screen.show();
        screen.selectTab(tab);
        QTRY_VERIFY(screen.findChild<QWidget *>(marker));
        // The marker can appear while another view on the same tab is still loading, so this
        // second wait covers the rest.
        QTRY_VERIFY(settled(screen));
        TL_SHOTS(&screen, QStringLiteral("reports-") + tab);
        // These two tabs also get a taller shot, to show more than fits the usual window height.
        if (tab == ReportTab::month || tab == ReportTab::overview)
            QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("reports-") + tab + QStringLiteral("-full"), {1280, 1800})) > 0.002);
    }

    void detail_data()
    {
        QTest::addColumn<qint64>("number");
        // The cast matters: the streamed value must have the column's exact type, and a plain 39
        // would be an int.
        QTest::newRow("past") << qint64(39);
        QTest::newRow("running") << qint64(42);
    }
    void detail()
    {
        QFETCH(qint64, number);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ReportsScreen screen;
        screen.show();
        screen.selectTab(ReportTab::shifts);
        screen.openShift(number);
        // The page pointer is checked first because it may be null until the shift has opened.
        QTRY_VERIFY(screen.detailPage() && screen.detailPage()->findChild<QWidget *>("detailCash"));
        TL_SHOTS(&screen, QStringLiteral("reports-detail-") + QString::number(number));
        // For shift 39 the name becomes "reports-detail-39-full".
        QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("reports-detail-%1-full").arg(number), {1280, 2400})) > 0.002);
    }

    // Waits for the same marker as the overview row of tabs but signs in as account 3, so the two
    // pictures can be compared.
    void seniorAdmin()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(3));
        ReportsScreen screen;
        screen.show();
        screen.selectTab(ReportTab::overview);
        QTRY_VERIFY(screen.findChild<QWidget *>("overviewStats"));
        TL_SHOTS(&screen, QStringLiteral("reports-senior"));
    }
};

QTEST_MAIN(TestShotsReports)
#include "tst_shots_reports.moc"
