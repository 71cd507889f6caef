// Screenshots of the reports' money against the sample club, wide and
// narrow: the money tab, the expenses and the period blocks, the owner-out
// form and the list of collections, and a period page of every kind.

#include <QTest>

#include "core/data/reports_money.h"
#include "screens/reports/report_shifts.h"
#include "screens/reports/reports_money.h"
#include "screens/reports/reports_period.h"
#include "screens/reports/reports_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/pushed_page.h"

namespace {

// True once no visible view under the widget is loading. Any other state passes, and so does a
// widget without views, so it is used after the marker has been found.
bool moneySettled(QWidget &screen)
{
    for (AsyncView *v : screen.findChildren<AsyncView *>())
        if (v->isVisible() && v->state() == AsyncView::State::Loading)
            return false;
    return true;
}

} // namespace

// Photographs the money side of the reports at three levels: whole tabs, sheets opened over the
// money tab, and period pages on a bare window. The tabs and period pages run from data rows,
// while the sheets share one screen because the list depends on the range chosen in its money tab.
class TestShotsReportsMoney : public QObject {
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
        // Object name of a widget inside the tab, used as proof that its content has been built.
        QTest::addColumn<QString>("marker");
        QTest::newRow("money") << ReportTab::money << "spentCard";
        QTest::newRow("spend") << ReportTab::spend << "spendLines";
        QTest::newRow("period") << ReportTab::period << "period_month_expense";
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
        QTRY_VERIFY(moneySettled(screen));
        TL_SHOTS(&screen, QStringLiteral("reports-") + tab);
        // The period tab is left out of the taller shot; the money and spend tabs get it.
        if (tab != ReportTab::period)
            QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("reports-") + tab + QStringLiteral("-full"), {1280, 2000}))
                    > 0.002);
    }

    void ownerOutSheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ReportsScreen screen;
        screen.show();
        screen.selectTab(ReportTab::money);
        QTRY_VERIFY(screen.findChild<QWidget *>("spentCard"));
        // The date is written out so that the form looks the same whatever day the test runs.
        QVERIFY(Shots::sheetShots(&screen, [] { return new OwnerOutSheet(QDate(2026, 12, 16), nullptr); },
                                  QStringLiteral("reports-owner-out-form")));
        auto *tab = screen.findChild<MoneyTab *>();
        // The list ends on the same day as the tab behind it, because its end date comes from the
        // tab's own range. The tab exists by now, since its card was awaited above.
        const MoneyRange range = tab->range();
        // The load is completed here, so the sheet gets finished rows instead of loading them
        // while it is photographed.
        const OwnerOuts outs = finish(loadOwnerOuts(QStringLiteral("all"), range.to));
        // Makes sure the list has several rows to show, not a nearly empty sheet.
        QVERIFY(outs.rows.size() >= 3);
        QVERIFY(Shots::sheetShots(&screen, [&] { return new OwnerOutList(QStringLiteral("all"), range.to, outs, nullptr, {}); },
                                  QStringLiteral("reports-owner-out-list")));
    }

    void periodPages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("span");
        // The row title is only a label; the page and the picture's name come from the two
        // columns.
        QTest::newRow("bar week") << "bar" << "week";
        QTest::newRow("time month") << "time" << "month";
        QTest::newRow("treat month") << "treat" << "month";
        QTest::newRow("purchase month") << "purchase" << "month";
        QTest::newRow("expense day") << "expense" << "day";
    }
    void periodPages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, span);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        // The page needs a parent to lie over, and a plain window is enough; no reports screen is
        // involved.
        QWidget window;
        window.resize(1280, 720);
        window.show();
        auto *page = new PeriodReportPage(&window, kind, span);
        // This waits for the Data state itself, so a page that ends in another state fails the
        // test when the wait runs out. That is stricter than moneySettled, which accepts whatever
        // is not loading.
        QTRY_VERIFY(page->view() && page->view()->state() == AsyncView::State::Data);
        // Kind "bar" with span "week" gives "reports-period-bar-week".
        TL_SHOTS(&window, QStringLiteral("reports-period-") + kind + QLatin1Char('-') + span);
    }
};

QTEST_MAIN(TestShotsReportsMoney)
#include "tst_shots_reports_money.moc"
