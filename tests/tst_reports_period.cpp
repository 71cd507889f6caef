// The period reports: spans run Monday to Sunday and month by month, the
// range asked stops at the club's today while the label names the whole
// span, ◀ from January reaches December, ▶ is off on today's span, the club's
// today turns at 19:00 UTC, the grid's columns follow the width, the margin
// note, the expense blocks only with the right, and a page that steps asks
// the back end for the new range.

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include "core/club_time.h"
#include "core/data/reports_period.h"
#include "screens/reports/reports_period.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/page_blocks.h"
#include "widgets/pushed_page.h"

namespace {

// A Sunday is the last day of its week, so the week's full span and the range asked for end on the
// same date. The Wednesday below is the case where they differ.
const QDate kSunday(2026, 12, 13);
const QDate kWednesday(2026, 12, 16);
// 07:00 UTC is noon at the club, which is five hours ahead.
const QDateTime kSundayNoon(QDate(2026, 12, 13), QTime(7, 0), Qt::UTC);

} // namespace

// The date functions are tested first, without widgets, then the grid of blocks, the page opened
// from it, and the parsing of answers. The functions divide the work: spanOf gives the whole span,
// periodAsked cuts it at today, periodLabel names it, and periodStep with periodCanStep move it.
// The page test then follows the same rules from the buttons to the requests. Dates are fixed, so
// the results do not change with the day on which the tests run.
class TestReportsPeriod : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // "at" is any day inside the span shown, and "today" is the limit. "from" and "to" are what is
    // asked of the back end, while the label follows the uncut span, so the two may end on
    // different days.
    void spans_data()
    {
        QTest::addColumn<QString>("span");
        QTest::addColumn<QDate>("at");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("next");
        QTest::newRow("week on Sunday") << "week" << kSunday << kSunday << QDate(2026, 12, 7) << QDate(2026, 12, 13)
                                        << "07.12 – 13.12.2026" << false;
        // The week crosses a month boundary. A past week is not cut, and the step forward is
        // allowed again.
        QTest::newRow("week before") << "week" << kSunday.addDays(-7) << kSunday << QDate(2026, 11, 30) << QDate(2026, 12, 6)
                                     << "30.11 – 06.12.2026" << true;
        // The request stops at Wednesday the 16th, but the label runs to Sunday the 20th.
        QTest::newRow("week on Wednesday") << "week" << kWednesday << kWednesday << QDate(2026, 12, 14) << QDate(2026, 12, 16)
                                           << "14.12 – 20.12.2026" << false;
        QTest::newRow("month") << "month" << kSunday << kSunday << QDate(2026, 12, 1) << QDate(2026, 12, 13) << "Декабрь 2026"
                               << false;
        QTest::newRow("month before") << "month" << QDate(2026, 11, 1) << kSunday << QDate(2026, 11, 1) << QDate(2026, 11, 30)
                                      << "Ноябрь 2026" << true;
        QTest::newRow("today") << "day" << kSunday << kSunday << kSunday << kSunday << "13.12.2026 · сегодня" << false;
        QTest::newRow("yesterday") << "day" << QDate(2026, 12, 12) << kSunday << QDate(2026, 12, 12) << QDate(2026, 12, 12)
                                   << "12.12.2026" << true;
    }
    void spans()
    {
        QFETCH(QString, span);
        QFETCH(QDate, at);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, label);
        QFETCH(bool, next);
        const auto asked = Reports::periodAsked(span, at, today);
        QCOMPARE(asked.first, from);
        QCOMPARE(asked.second, to);
        // The label gets the span from spanOf, not the range asked for; with the latter the
        // Wednesday row would read as a week of three days.
        const auto [start, end] = Reports::spanOf(span, at);
        QCOMPARE(Reports::periodLabel(span, start, end, today), label);
        QCOMPARE(Reports::periodCanStep(span, at, today), next);
    }

    void steps()
    {
        // A step by month lands on the first, whatever the day was. Keeping the day would go wrong
        // for a 31st followed by a shorter month.
        QCOMPARE(Reports::periodStep(QStringLiteral("month"), QDate(2026, 1, 20), -1), QDate(2025, 12, 1));
        const auto [start, end] = Reports::spanOf(QStringLiteral("month"), QDate(2025, 12, 1));
        QCOMPARE(Reports::periodLabel(QStringLiteral("month"), start, end, kSunday), QStringLiteral("Декабрь 2025"));
        // A week's step is seven days and keeps the weekday: 13 − 7 = 6 December, again a Sunday.
        QCOMPARE(Reports::periodStep(QStringLiteral("week"), kSunday, -1), QDate(2026, 12, 6));
        // The step itself has no limit and passes today without complaint. Keeping the future out
        // is up to periodCanStep, so a caller has to ask that first.
        QCOMPARE(Reports::periodStep(QStringLiteral("day"), kSunday, 1), QDate(2026, 12, 14));
        // 20:30 UTC on the 13th is the 14th at the club, whatever the computer's zone.
        QCOMPARE(Reports::clubToday(QDateTime(kSunday, QTime(20, 30), Qt::UTC)), QDate(2026, 12, 14));
        // 18:59 UTC is 23:59 at the club, the last minute of the same day.
        QCOMPARE(Reports::clubToday(QDateTime(kSunday, QTime(18, 59), Qt::UTC)), kSunday);
    }

    // The rows sit on both sides of the two thresholds, 560 and 900, and show that the threshold
    // itself already belongs to the wider layout.
    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("559") << 559 << 1;
        QTest::newRow("560") << 560 << 2;
        QTest::newRow("899") << 899 << 2;
        QTest::newRow("900") << 900 << 3;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(Reports::periodColumns(width), columns);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        PeriodBlocks blocks;
        blocks.resize(width, 900);
        blocks.show();
        // The widget takes its columns from its real width, which may settle only after the event
        // loop has run, so the value is awaited.
        QTRY_COMPARE(blocks.columns(), columns);
    }

    void margin()
    {
        // With no revenue there is nothing to divide by, so a dash stands in place of a
        // percentage.
        QCOMPARE(Reports::marginNote(0, 0), QStringLiteral("—"));
        // 1234 / 5000 = 24.68 %, which is rounded and not cut off to 24.
        QCOMPARE(Reports::marginNote(1234, 5000), QStringLiteral("маржа 25%"));
        QCOMPARE(Reports::marginNote(1250, 5000), QStringLiteral("маржа 25%"));
        // 1275 / 5000 = 25.5 %, so a half goes up.
        QCOMPARE(Reports::marginNote(1275, 5000), QStringLiteral("маржа 26%"));
    }

    // Without "finance:monthly_payments" four blocks a span, no expenses.
    void expensesNeedTheRight_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("expense");
        QTest::newRow("cashier") << "CASHIER" << QStringList{} << false;
        // The right alone decides for a manager, while the owner in the next row has an empty list
        // and still sees the expenses.
        QTest::newRow("manager with the right") << "MANAGER" << QStringList{"finance:monthly_payments"} << true;
        QTest::newRow("owner") << "OWNER" << QStringList{} << true;
    }
    void expensesNeedTheRight()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, expense);
        TestScope t;
        t.signIn(role, rights);
        // The blocks are built after signing in and checked without being shown, so the choice of
        // blocks has to be made on construction.
        PeriodBlocks blocks;
        for (const QString span : {"day", "week", "month"}) {
            // The bar block must be there for each role, which also proves that a lacking expense
            // block is not just an empty grid.
            QVERIFY(blocks.findChild<QWidget *>("period_" + span + "_bar"));
            QCOMPARE(bool(blocks.findChild<QWidget *>("period_" + span + "_expense")), expense);
        }
    }

    // A block opens its page; ◀ asks for the week before, ▶ comes back; a
    // failure offers a retry that reads again; back closes the page.
    void pageSteps()
    {
        TestScope t;
        // The figures agree with each other: cost 3766 + profit 1234 = 5000, which makes the
        // margin note checked below 24.68 %, shown as 25.
        const QJsonObject bar{{"total", 5000}, {"qty", 10}, {"shifts", 2}, {"canProfit", true}, {"cost", 3766}, {"profit", 1234},
                              {"rows", QJsonArray{QJsonObject{{"name", "Cola"}, {"qty", 10}, {"revenue", 5000}, {"profit", 1234}}}}};
        t.backend.on("GET", "/api/reports/period?kind=bar&from=2026-12-07&to=2026-12-13", 200, bar);
        // The week before fails at every read, so the retry can be recognised only by a further
        // request, not by new figures.
        t.backend.on("GET", "/api/reports/period?kind=bar&from=2026-11-30&to=2026-12-06", 500, QJsonObject{{"message", "Сбой"}});
        t.signIn(QStringLiteral("OWNER"));
        QWidget window;
        window.resize(1000, 700);
        window.show();
        // Set before the blocks are built, so that the page opens on the week of 7 to 13 December,
        // the one with an answer.
        ClubTime::get().setNow(kSundayNoon);
        PeriodBlocks blocks(&window);
        blocks.show();
        qobject_cast<QAbstractButton *>(blocks.findChild<QWidget *>("period_week_bar"))->click();
        PeriodReportPage *page = nullptr;
        QTRY_VERIFY(!PushedPage::over(&window).isEmpty() && (page = qobject_cast<PeriodReportPage *>(PushedPage::over(&window).last())));
        QCOMPARE(page->title(), QStringLiteral("Бар · за неделю"));
        QCOMPARE(page->findChild<QLabel *>("periodLabel")->text(), QStringLiteral("07.12 – 13.12.2026"));
        // The week shown contains today, so there is nothing to step forward to.
        QVERIFY(!page->findChild<Btn *>("periodNext")->isEnabled());
        QTRY_VERIFY(page->findChild<Stats *>());
        QCOMPARE(page->findChild<Stats *>()->items().at(2).note, QStringLiteral("маржа 25%"));

        page->findChild<Btn *>("periodPrev")->click();
        // Label and buttons change at once with the press; only the figures wait for the answer.
        QCOMPARE(page->findChild<QLabel *>("periodLabel")->text(), QStringLiteral("30.11 – 06.12.2026"));
        QVERIFY(page->findChild<Btn *>("periodNext")->isEnabled());
        QTRY_VERIFY(page->findChild<QWidget *>("periodRetry"));
        // The count is taken just before the retry, so the comparison does not depend on how many
        // reads the failure itself took.
        const int before = t.backend.count("GET", "/api/reports/period?kind=bar&from=2026-11-30&to=2026-12-06");
        QTest::mouseClick(page->findChild<QWidget *>("periodRetry"), Qt::LeftButton);
        QTRY_VERIFY(t.backend.count("GET", "/api/reports/period?kind=bar&from=2026-11-30&to=2026-12-06") > before);

        page->findChild<Btn *>("periodNext")->click();
        QCOMPARE(page->findChild<QLabel *>("periodLabel")->text(), QStringLiteral("07.12 – 13.12.2026"));
        // Coming back after a failure must show the figures again, with no error left over from
        // the other week.
        QTRY_VERIFY(page->findChild<Stats *>());
        QTest::mouseClick(page->findChild<QAbstractButton *>("pageBack"), Qt::LeftButton);
        QTRY_VERIFY(PushedPage::over(&window).isEmpty());
    }

    // A plain treat names no source; any other source is kept as sent.
    void treatSource()
    {
        const auto row = [](const char *from) {
            return QJsonObject{{"guest", "Арман"}, {"date", "2026-12-13"}, {"by", "Айгерим"}, {"from", from}, {"amount", 500}};
        };
        const PeriodReport r = PeriodReport::fromJson(
            QStringLiteral("treat"),
            QJsonObject{{"total", 1500}, {"count", 3}, {"rows", QJsonArray{row("Угостил гостя"), row("Бар"), row("")}}});
        QCOMPARE(r.treatRows.size(), 3);
        // This standard text says no more than that it was a treat, so it is stored as empty, the
        // same as a source that was sent empty.
        QCOMPARE(r.treatRows.at(0).from, QString());
        QCOMPARE(r.treatRows.at(1).from, QStringLiteral("Бар"));
        QCOMPARE(r.treatRows.at(2).from, QString());
    }

    // The bodies' optional sections: one day, one supplier, no kinds.
    void bodiesLeaveOutShortSections()
    {
        const PeriodReport time = PeriodReport::fromJson(
            QStringLiteral("time"), QJsonObject{{"total", 100}, {"rows", QJsonArray{QJsonObject{{"date", "2026-12-13"}, {"amount", 100}}}}});
        QCOMPARE(time.dayRows.size(), 1);
        const PeriodReport expense = PeriodReport::fromJson(
            QStringLiteral("other"), QJsonObject{{"total", 0}, {"byKind", QJsonObject{{"wage", 5}, {"monthly", 90}}}});
        // The kind asked for as "other" is stored as "expense", so code that branches on the
        // report's kind must compare with the latter.
        QCOMPARE(expense.kind, QStringLiteral("expense"));
        QCOMPARE(expense.byKind.first().first, QStringLiteral("monthly"));
        // A purchase answer with nothing but a total is refused, whereas the time report above is
        // accepted with a total and its rows.
        QVERIFY_THROWS_EXCEPTION(TypeError, PeriodReport::fromJson(QStringLiteral("purchase"), QJsonObject{{"total", 1}}));
        // "total" is required, and a lacking one is an error rather than a silent 0.
        QVERIFY_THROWS_EXCEPTION(TypeError, PeriodReport::fromJson(QStringLiteral("bar"), QJsonObject{{"qty", 1}}));
    }
};

QTEST_MAIN(TestReportsPeriod)
#include "tst_reports_period.moc"
