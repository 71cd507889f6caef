// The reports page: its tabs follow the person's rights (and fall back to
// the shift when a right goes while the page stands), the month steps stop
// at the club's month, the current shift's failure stands first on every
// tab, a shift with no history says so, two quick presses save one PDF that
// a viewer reads as PDF 1.4 on A4 with one JPEG a page, a cancelled dialog
// says nothing, the cashier filter stays across months, and the running
// shift's detail page has no close lines. The last case walks the owner
// through the sample club: shift 42, a past shift and back, the month saved.

#include <QAbstractButton>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QGridLayout>
#include <QScrollArea>
#include <QTest>

#include "core/club_time.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/reports/report_shifts.h"
#include "screens/reports/report_views.h"
#include "screens/reports/reports_finance.h"
#include "screens/reports/reports_screen.h"
#include "support/demo_scope.h"
#include "support/path_saver.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/month_switch.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/save_pdf.h"
#include "widgets/toast.h"

namespace {

// The smallest shift answer that the reader accepts: a report without a summary, or with text
// where money belongs, is refused. The shift itself is a parameter because it may be null, before
// the club's first shift.
QJsonObject shiftReport(const QJsonValue &shift)
{
    return {{"shift", shift},
            {"summary",
             QJsonObject{{"byMethod", QJsonObject{{"BANK", 3000}, {"POS", 1000}, {"FREEDOM", 0}}},
                         {"expensesTotal", 0},
                         {"withdrawals", 0},
                         {"collections", 0},
                         {"barCount", 0},
                         {"pcTotal", 0}}},
            {"topups", QJsonObject{{"count", 0}, {"total", 0}}},
            {"income", 9000},
            {"cashNet", 5000},
            {"products", QJsonArray{QJsonObject{{"name", "Cola"}, {"qty", 2}, {"revenue", 1000}, {"type", "fridge"}}}}};
}

// 04:00 UTC is 09:00 at the club on the same day. There is no closing time and no counted cash,
// which is what makes the detail page leave out its closing lines.
QJsonObject runningShift()
{
    return {{"number", 12}, {"kind", "DAY"}, {"date", "2026-02-10"}, {"openedAt", "2026-02-10T04:00:00Z"},
            {"open", true}, {"openingCash", 20000}};
}

// A null pointer becomes a JSON null and stands for a shift without a cashier. The cash and
// non-cash halves add up to the income, so the row is consistent in itself.
QJsonObject listRow(int number, const char *cashier)
{
    return {{"number", number}, {"date", "2026-02-01"}, {"kind", "DAY"}, {"cashier", cashier ? QJsonValue(cashier) : QJsonValue()},
            {"income", 100000}, {"cash", 50000}, {"nonCash", 50000}, {"bar", 20000}};
}

// The list comes from the screen's own state and not from the tab widgets, so a test that cares
// about the strip also checks what PageTabs has selected.
QStringList stripLabels(ReportsScreen &screen)
{
    QStringList out;
    for (const auto &t : screen.tabs())
        out << t.second;
    return out;
}

// A failure comes back as text that starts with "failed: " and carries the program's error output.
// The callers search the result for a pattern, so a failed run makes their check fail and prints
// the reason. The wait is limited to 30 seconds.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The button is found by its object name and not by its text, because the text changes while a PDF
// is being made.
Btn *pdfButton(QWidget &screen) { return screen.findChild<Btn *>(QStringLiteral("reportPdf")); }

// 13:00 at the club on 10 February 2026. The fake answers are registered for addresses worked out
// from this moment, such as month 2026-02, so changing it means changing those addresses too.
const QDateTime kFebruary(QDate(2026, 2, 10), QTime(8, 0), Qt::UTC);

} // namespace

// The tests run on the event loop: answers arrive and views are replaced after the call that
// caused them. That is why most checks after a click use the QTRY forms, which keep the loop
// turning until the condition holds or time runs out.
class TestReportsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }
    // Runs after each test, also after a failed one. The savers installed by the tests capture
    // local variables by reference, and those are gone once the test function returns, so no saver
    // may stay behind.
    void cleanup() { Platform::setFiles(nullptr); }

    void tabsFollowTheRights()
    {
        TestScope t;
        // The answers are registered before the screen exists, so that its first request already
        // finds them.
        t.backend.on("GET", "/api/reports/shift", 200, shiftReport(runningShift()));
        t.backend.on("GET", "/api/reports/month?period=2026-02", 200, QJsonObject{{"month", QJsonObject{}}, {"before", QJsonObject{}}});
        t.signIn(QStringLiteral("MANAGER"), {QStringLiteral("finance:view_profit")});
        // The clock is set before the screen is built, as the screen takes its month from the
        // club's clock and the backend here knows only 2026-02.
        ClubTime::get().setNow(kFebruary);
        ReportsScreen screen(nullptr);
        screen.show();
        QCOMPARE(screen.tab(), ReportTab::period);
        QCOMPARE(stripLabels(screen), (QStringList{"По периодам", "Смена", "Бар", "ПК", "Месяц", "История смен"}));
        // The real tab widget is clicked, so the path from the strip to the screen's state is
        // tested and not just the state.
        screen.findChild<PageTabs *>("reportTabs")->tab(ReportTab::month)->click();
        QCOMPARE(screen.tab(), ReportTab::month);
        QTRY_VERIFY(screen.findChild<MonthTab *>());

        // The right goes while the page stands: the strip marks the shift.
        t.signIn(QStringLiteral("MANAGER"), {});
        // Signing in again with fewer rights is enough: the screen must notice the change by
        // itself, without being rebuilt or clicked.
        QTRY_COMPARE(stripLabels(screen), (QStringList{"По периодам", "Смена", "Бар", "ПК"}));
        // The screen falls back to the overview, although a new screen opens on the period tab.
        QCOMPARE(screen.tab(), ReportTab::overview);
        QTRY_COMPARE(screen.findChild<PageTabs *>("reportTabs")->selected(), ReportTab::overview);
        QTRY_VERIFY(screen.findChild<QWidget *>("overviewStats"));
        // The month's widget must be gone from the tree and not only hidden, since findChild finds
        // hidden widgets too.
        QVERIFY(!screen.findChild<MonthTab *>());
    }

    void beforeTheFirstShift()
    {
        TestScope t;
        // The answer still contains a product and sums. The null shift alone must decide that the
        // note is shown in place of the bar's figures.
        t.backend.on("GET", "/api/reports/shift", 200, shiftReport(QJsonValue()));
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kFebruary);
        ReportsScreen screen(nullptr);
        screen.show();
        screen.selectTab(ReportTab::bar);
        QTRY_VERIFY(screen.findChild<QWidget *>("noShifts"));
        auto *line = screen.findChild<QLabel *>("reportShift");
        // The label exists before the answer arrives, so the test waits for it to become visible
        // before reading its text.
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("Смену ещё не открывали"));
        QVERIFY(!screen.findChild<QWidget *>("barStats"));
    }

    // The period tab has no PDF and no shift line, but still tells the
    // current shift's failure, and its tap reads again.
    void failureStandsFirst_data()
    {
        // The three tabs differ in what surrounds the card: the period tab has no PDF button, the
        // overview would show the shift's figures, and the history has a request of its own that
        // succeeds.
        QTest::addColumn<QString>("tab");
        QTest::newRow("period") << ReportTab::period;
        QTest::newRow("overview") << ReportTab::overview;
        QTest::newRow("shifts") << ReportTab::shifts;
    }
    void failureStandsFirst()
    {
        QFETCH(QString, tab);
        TestScope t;
        // The server's message becomes the first part of the card's text, and the invitation to
        // retry is added after it.
        t.backend.on("GET", "/api/reports/shift", 500, QJsonObject{{"message", "Сломалось"}});
        // The shift list is answered properly, so on the history tab there is real content below
        // the card to compare positions with.
        t.backend.on("GET", "/api/reports/shifts?month=2026-02", 200, QJsonObject{{"shifts", QJsonArray{}}});
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kFebruary);
        ReportsScreen screen(nullptr);
        screen.resize(1000, 700);
        screen.show();
        screen.selectTab(tab);
        ErrorRetry *card = nullptr;
        // The assignment sits inside the condition because QTRY_VERIFY evaluates it again on each
        // try, so the card is looked up afresh until it exists and is visible.
        QTRY_VERIFY((card = screen.findChild<ErrorRetry *>("reportRetry")) && card->isVisible());
        QCOMPARE(card->text(), QStringLiteral("Сломалось — повторить"));
        // The failed shift does not hide the PDF button; only the tab decides whether it is there.
        QCOMPARE(pdfButton(screen)->isVisible(), tab != ReportTab::period);
        QVERIFY(!screen.findChild<QLabel *>("reportShift")->isVisible());
        QVERIFY(!screen.findChild<QWidget *>("overviewStats"));
        // The card stands above whatever the tab shows.
        if (tab == ReportTab::shifts) {
            QTRY_VERIFY(screen.findChild<QWidget *>("monthShifts"));
            // Both positions are mapped to the page's body, because the two widgets may have
            // different parents and their own coordinates could not be compared.
            QVERIFY(card->mapTo(screen.body(), QPoint()).y()
                    < screen.findChild<QWidget *>("monthShifts")->mapTo(screen.body(), QPoint()).y());
        }
        // The number of requests is remembered first, and the good answer is put in place before
        // the retry, so the next request succeeds and can be told apart from earlier ones.
        const int before = t.backend.count("GET", "/api/reports/shift");
        t.backend.on("GET", "/api/reports/shift", 200, shiftReport(runningShift()));
        // The signal is sent directly, so this checks what the screen does on a retry and not how
        // the card turns a click into one.
        Q_EMIT card->retry();
        QTRY_VERIFY(t.backend.count("GET", "/api/reports/shift") > before);
        QTRY_VERIFY(!screen.findChild<ErrorRetry *>("reportRetry"));
    }

    void monthSteps()
    {
        TestScope t;
        t.backend.on("GET", "/api/reports/shift", 200, shiftReport(runningShift()));
        // February and the four months before it. Each step in the loop needs an answer, or the
        // month's view with its switch would not come up for the next click.
        for (const char *m : {"2026-02", "2026-01", "2025-12", "2025-11", "2025-10"})
            t.backend.on("GET", QStringLiteral("/api/reports/month?period=") + QLatin1String(m), 200,
                         QJsonObject{{"month", QJsonObject{{"revenue", 1000}}}, {"before", QJsonObject{}}});
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kFebruary);
        ReportsScreen screen(nullptr);
        screen.show();
        screen.selectTab(ReportTab::month);
        // The switch is looked up anew on each call because a change of month replaces the view
        // that holds it. A pointer kept across a step would point to a deleted widget.
        auto nav = [&] { return screen.findChild<MonthSwitch *>(); };
        QTRY_VERIFY(nav());
        // February is the club's current month, so the page opens with the step forward switched
        // off.
        QVERIFY(!nav()->nextEnabled());
        for (int i = 0; i < 4; ++i) {
            // QPointer turns null when its widget is deleted. The wait below therefore ends either
            // when the old switch is gone or when a different one is found, and the next click
            // cannot land on the old one.
            QPointer<MonthSwitch> before = nav();
            before->prevButton()->click();
            QTRY_VERIFY(!before || nav() != before);
            QTRY_VERIFY(nav());
        }
        QCOMPARE(screen.monthKey(), QStringLiteral("2025-10"));
        QCOMPARE(nav()->title(), QStringLiteral("октябрь 2025"));
        QVERIFY(nav()->nextEnabled());
        // Exactly one request: a step must not load the same month twice.
        QTRY_COMPARE(t.backend.count("GET", "/api/reports/month?period=2025-10"), 1);
        // The month is shared: the history opens on October too.
        t.backend.on("GET", "/api/reports/shifts?month=2025-10", 200, QJsonObject{{"shifts", QJsonArray{}}});
        screen.selectTab(ReportTab::shifts);
        // The history asks for the month that was reached on the other tab, though nothing on the
        // history tab itself was pressed.
        QTRY_COMPARE(t.backend.count("GET", "/api/reports/shifts?month=2025-10"), 1);
    }

    // Two presses in one turn of the loop save one file; a viewer reads it.
    void twoPressesSaveOnce()
    {
        // The test fails and is not skipped when the tool is missing, so a machine without it
        // cannot report a pass. The pdfinfo call further down comes from the same package.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QFAIL("pdfimages is missing: run scripts/deps.sh (poppler-utils)");
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ReportsScreen screen(nullptr);
        // A phone's width: the report runs over more than one A4 page.
        screen.resize(420, 700);
        screen.show();
        screen.selectTab(ReportTab::bar);
        // The bar's total must be on the page before the button is pressed, since the PDF is made
        // from the page's body.
        QTRY_VERIFY(screen.findChild<QWidget *>("barTotal"));
        QTemporaryDir dir;
        int asked = 0;
        QString suggested;
        const QString path = dir.filePath(QStringLiteral("bar.pdf"));
        // The saver stands in for the file dialog. It counts how often it is asked and keeps the
        // suggested name, the two things that show a second save.
        PathSaver::install([&](const QString &, const QString &s) -> std::optional<QString> {
            ++asked;
            suggested = s;
            return path;
        });
        // No event is handled between the two clicks, so the second arrives while the first is
        // still being worked on and must be ignored.
        pdfButton(screen)->click();
        pdfButton(screen)->click();
        // Still being busy right after the clicks shows that the saving goes on in later turns of
        // the loop; the button's text tells the person so in the meantime.
        QVERIFY(screen.busy());
        QCOMPARE(pdfButton(screen)->text(), QStringLiteral("Готовлю PDF…"));
        QTRY_VERIFY(!screen.busy());
        QCOMPARE(asked, 1);
        // The date is today's on the club's clock, not on the computer's, as the two can differ
        // for some hours of each day.
        QCOMPARE(suggested, QStringLiteral("Отчёт Бар ") + clubClock(clockNow()).date().toString("dd.MM.yyyy") + QStringLiteral(".pdf"));
        QCOMPARE(toastText(screen), QStringLiteral("PDF сохранён"));
        QCOMPARE(pdfButton(screen)->text(), QStringLiteral("Скачать PDF"));

        const QString info = run(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.4\\b"))), qPrintable(info));
        // An A4 page is 595 by about 842 points. The pattern leaves the last digit and the
        // decimals open, so 841.89 and 842.04 both pass, and pdfinfo must also call the size A4.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 84\\d\\.\\d+ pts \\(A4\\)"))), qPrintable(info));
        // If pdfinfo failed, nothing is captured and the number becomes 0, so the next check fails
        // and prints the tool's output.
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        QVERIFY2(pages >= 2, qPrintable(info));
        // The first two lines of the tool's list are its column names and a line of dashes; after
        // them comes one line for each image.
        const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        QCOMPARE(images.size(), pages);
        for (int i = 0; i < images.size(); ++i) {
            // The columns are padded with several spaces, which simplified() reduces to one, so
            // the split gives one entry per column. Used here are page (0), type (2), width (3)
            // and encoding (8).
            const QStringList cols = images.at(i).simplified().split(QLatin1Char(' '));
            // The line's position must equal its page number. Together with the equal counts
            // above, this means that each page holds exactly one image.
            QCOMPARE(cols.value(0).toInt(), i + 1);
            QCOMPARE(cols.value(2), QStringLiteral("image"));
            QCOMPARE(cols.value(8), QStringLiteral("jpeg"));
            // The whole body, not the part in view: as wide as the body at
            // one pixel per logical pixel.
            QCOMPARE(cols.value(3).toInt(), screen.body()->width());
        }
    }

    void cancelOrFailure_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("toastStart");
        QTest::newRow("cancelled") << true << QString();
        // Only the start of the message is fixed, because the reason after it comes from the
        // system and may differ between machines.
        QTest::newRow("write fails") << false << QStringLiteral("Не получилось сохранить PDF: ");
    }
    void cancelOrFailure()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, toastStart);
        TestScope t;
        t.backend.on("GET", "/api/reports/shift", 200, shiftReport(runningShift()));
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kFebruary);
        ReportsScreen screen(nullptr);
        screen.resize(1000, 700);
        screen.show();
        screen.selectTab(ReportTab::overview);
        QTRY_VERIFY(screen.findChild<QWidget *>("overviewStats"));
        QTemporaryDir dir;
        // An empty result is how the dialog reports that it was cancelled. The temporary folder is
        // captured by reference and must outlive the saving, which the wait below makes sure of.
        PathSaver::install([&](const QString &, const QString &) -> std::optional<QString> {
            if (cancel)
                return std::nullopt;
            // The folders in this path do not exist inside the temporary one, so writing fails
            // without touching any real file.
            return dir.filePath(QStringLiteral("no/such/folder/a.pdf"));
        });
        pdfButton(screen)->click();
        QTRY_VERIFY(!screen.busy());
        // An empty expected start means no toast at all. startsWith would accept any text for an
        // empty string, so this case needs a comparison of its own.
        if (toastStart.isEmpty())
            QCOMPARE(toastText(screen), QString());
        else
            QVERIFY2(toastText(screen).startsWith(toastStart), qPrintable(toastText(screen)));
        // After a cancel and after an error alike the button must be usable again, or the person
        // could not try a second time.
        QVERIFY(pdfButton(screen)->isEnabled());
    }

    // A cashier chosen in one month stays chosen in the next, even where
    // that month has none of their shifts.
    void cashierKeptAcrossMonths()
    {
        TestScope t;
        t.backend.on("GET", "/api/reports/shift", 200, shiftReport(runningShift()));
        // February has two named cashiers and one shift without a cashier; January, below, has
        // shifts of Алия only. Choosing Ержан therefore leaves one row in February and none in
        // January.
        t.backend.on("GET", "/api/reports/shifts?month=2026-02", 200,
                     QJsonObject{{"shifts", QJsonArray{listRow(12, "Алия"), listRow(11, nullptr), listRow(10, "Ержан")}}});
        t.backend.on("GET", "/api/reports/shifts?month=2026-01", 200,
                     QJsonObject{{"shifts", QJsonArray{listRow(9, "Алия"), listRow(8, "Алия")}}});
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kFebruary);
        ReportsScreen screen(nullptr);
        screen.resize(1000, 700);
        screen.show();
        screen.selectTab(ReportTab::shifts);
        PageTabs *chips = nullptr;
        QTRY_VERIFY((chips = screen.findChild<PageTabs *>("cashierChips")));
        // The shift without a cashier gets no chip, although its row has a dash where the name
        // would be.
        QVERIFY(!chips->tab(QStringLiteral("—")));
        chips->tab(QStringLiteral("Ержан"))->click();
        QCOMPARE(screen.cashier(), QStringLiteral("Ержан"));
        auto *view = screen.findChild<MonthShiftsView *>();
        QCOMPARE(view->shown().size(), 1);
        QTRY_VERIFY(screen.findChild<QWidget *>("shiftRow_10"));

        // After this click the old view may be deleted. Its pointer serves below only to tell the
        // new view from the old one and is not followed.
        view->monthSwitch()->prevButton()->click();
        QTRY_COMPARE(screen.monthKey(), QStringLiteral("2026-01"));
        QTRY_VERIFY(screen.findChild<MonthShiftsView *>() && screen.findChild<MonthShiftsView *>() != view);
        view = screen.findChild<MonthShiftsView *>();
        // The chips are searched for inside the new view and not in the whole screen, where the
        // old view's chips could still be found.
        QTRY_VERIFY((chips = view->findChild<PageTabs *>("cashierChips")));
        QCOMPARE(screen.cashier(), QStringLiteral("Ержан"));
        // The strip keeps the chosen name as selected even though it has no chip to mark, as the
        // next line checks. The choice belongs to the screen and is not dropped when a month lacks
        // that cashier.
        QCOMPARE(chips->selected(), QStringLiteral("Ержан"));
        QVERIFY(!chips->tab(QStringLiteral("Ержан")));
        // The new month's view is shown by the layout on a later turn of the loop.
        QTRY_VERIFY(view->findChild<QWidget *>("historyEmpty")->isVisible());
        // The figures above the list follow the filter too: the month has two shifts, but none of
        // them is Ержан's, so the first figure is 0.
        QCOMPARE(view->findChild<Stats *>("historyStats")->items().first().value, QStringLiteral("0"));
        chips->tab(Reports::allCashiers)->click();
        QCOMPARE(view->shown().size(), 2);
    }

    // A channel without income reads a grey dash, the non-cash column and
    // the total are bold, and an empty period leaves the total alone.
    void bankTable()
    {
        TestScope t;
        // The tab opens on seven days. Ending with the club's 10 February and counting both ends,
        // they start on the 4th; any other range would find no answer.
        t.backend.on("GET", "/api/reports/bank?from=2026-02-04&to=2026-02-10", 200,
                     QJsonObject{{"days", QJsonArray{QJsonObject{{"date", "2026-02-09"}, {"app", 5000}, {"noncash", 5000}, {"CASH", 0}},
                                                     QJsonObject{{"date", "2026-02-10"}, {"pc", 700}, {"noncash", 700}, {"CASH", 300}}}},
                                 {"total", QJsonObject{{"app", 5000}, {"pc", 700}, {"noncash", 5700}, {"CASH", 300}}}});
        // Fourteen days back from 10 February, counting both ends, start on 28 January, so the
        // range runs over a month's end.
        t.backend.on("GET", "/api/reports/bank?from=2026-01-28&to=2026-02-10", 200,
                     QJsonObject{{"days", QJsonArray{}}, {"total", QJsonObject{}}});
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kFebruary);
        // The tab is tested alone, without the reports screen around it.
        BankTab tab(nullptr);
        tab.resize(1000, 600);
        tab.show();
        QGridLayout *grid = nullptr;
        QTRY_VERIFY(tab.findChild<QWidget *>("bankGrid") && (grid = qobject_cast<QGridLayout *>(tab.findChild<QWidget *>("bankGrid")->layout())));
        // The lambda captures the grid pointer by reference, so after the change of period it
        // reads from the new grid without being written again.
        auto cell = [&](int row, int col) { return qobject_cast<QLabel *>(grid->itemAtPosition(row, col)->widget()); };
        // One row of headings, two days and the total.
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(cell(1, 0)->text(), QStringLiteral("09.02.2026 пн"));
        QCOMPARE(cell(1, 1)->text(), money(qint64(5000)));
        // This day's answer has no such channel at all, and a missing amount must read as a dash
        // and not as a zero sum.
        QCOMPARE(cell(1, 2)->text(), QStringLiteral("—"));
        QCOMPARE(cell(1, 2)->palette().color(QPalette::WindowText), Tl::muted);
        // In a day's row the non-cash column is bold while a single channel is not; in the total
        // row further down the channel cells are bold too.
        QVERIFY(cell(1, 5)->font().bold());
        QVERIFY(!cell(1, 1)->font().bold());
        QCOMPARE(cell(3, 0)->text(), QStringLiteral("Итого"));
        QCOMPARE(cell(3, 3)->text(), QStringLiteral("—"));
        QVERIFY(cell(3, 1)->font().bold());
        QVERIFY(tab.findChild<QScrollArea *>("bankTable"));

        tab.findChild<QAbstractButton *>("bp_14")->click();
        QCOMPARE(tab.period(), QStringLiteral("14"));
        // Waiting for a grid of two rows, headings and total, tells the new table from the old one
        // with four. The layout is checked too, because the grid widget may be found before it has
        // one.
        QTRY_VERIFY(tab.findChild<QWidget *>("bankGrid") && tab.findChild<QWidget *>("bankGrid")->layout()
                    && qobject_cast<QGridLayout *>(tab.findChild<QWidget *>("bankGrid")->layout())->rowCount() == 2);
        // The table was replaced, so the pointer has to be fetched again before cell() may be
        // used.
        grid = qobject_cast<QGridLayout *>(tab.findChild<QWidget *>("bankGrid")->layout());
        QCOMPARE(cell(1, 0)->text(), QStringLiteral("Итого"));
    }

    // The running shift's page: no close, no discrepancy, "–сейчас".
    void runningShiftDetail()
    {
        TestScope t;
        QJsonObject shift = runningShift();
        // The shared helper has no names in it, so the cashier and the person who opened the shift
        // are added here for the detail page.
        shift.insert("cashier", "Алия");
        shift.insert("openedBy", "Алия");
        t.backend.on("GET", "/api/reports/shift", 200, shiftReport(shift));
        // The detail page asks for the shift by number, even when it is the running one, so this
        // address needs its own answer next to the plain one.
        t.backend.on("GET", "/api/reports/shift?number=12", 200, shiftReport(shift));
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kFebruary);
        ReportsScreen screen(nullptr);
        screen.show();
        screen.selectTab(ReportTab::shifts);
        // The filter is set before the shift is opened, to show at the end that going into the
        // detail page and back does not lose it.
        screen.setCashier(QStringLiteral("Алия"));
        screen.openShift(12);
        ShiftDetailPage *page = nullptr;
        QTRY_VERIFY((page = screen.detailPage()) && page->findChild<QWidget *>("detailCash"));
        // The strip may be removed or merely hidden while the detail page is shown; both are
        // accepted.
        QVERIFY(!screen.findChild<QWidget *>("reportTabs") || !screen.findChild<QWidget *>("reportTabs")->isVisible());
        QVERIFY(page->findChild<QWidget *>("kvOpened"));
        // Closing time, counted cash and difference exist only once a shift is closed. The lines
        // must be left out and not shown with empty or zero values.
        QVERIFY(!page->findChild<QWidget *>("kvClosed"));
        QVERIFY(!page->findChild<QWidget *>("kvDiff"));
        QVERIFY(!page->findChild<QWidget *>("kvCounted"));
        QVERIFY2(page->subtitle().endsWith(QStringLiteral("–сейчас")), qPrintable(page->subtitle()));
        QVERIFY(page->findChild<EmptyNote *>());
        page->findChild<Btn *>("backToShifts")->click();
        // Going back restores the place the person came from: the same tab, the same cashier and
        // the same month.
        QTRY_VERIFY(screen.findChild<PageTabs *>("reportTabs"));
        QCOMPARE(screen.tab(), ReportTab::shifts);
        QCOMPARE(screen.cashier(), QStringLiteral("Алия"));
        QCOMPARE(screen.monthKey(), QStringLiteral("2026-02"));
    }

    // The owner in the sample club reads shift 42, opens a past shift and
    // comes back, and saves the month's profit and loss as a PDF.
    void ownerWalk()
    {
        // This test uses the sample club's own backend and not single prepared answers, so the
        // requests of all the tabs work together on one set of data.
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ReportsScreen screen(nullptr);
        screen.resize(1280, 720);
        screen.show();
        screen.findChild<PageTabs *>("reportTabs")->tab(ReportTab::overview)->click();
        QTRY_VERIFY(screen.findChild<Stats *>("overviewStats"));
        const QList<Stat> stats = screen.findChild<Stats *>("overviewStats")->items();
        QCOMPARE(stats.size(), 7); // the owner sees the bar's profit
        qint64 taken = 0;
        // The expected sum is read from the sample's own state, so changing the sample data does
        // not break the test.
        const QJsonObject methods = demo.backend.store().shiftState().value("summary").toObject().value("byMethod").toObject();
        for (const QJsonValue &v : methods)
            taken += v.toInteger();
        // Guards against an empty sample, where comparing zero with zero would prove nothing.
        QVERIFY(taken > 0);
        QCOMPARE(stats.first().value, money(taken));
        QVERIFY(screen.findChild<QLabel *>("reportShift")->text().endsWith(QStringLiteral(" · идёт")));

        screen.findChild<PageTabs *>("reportTabs")->tab(ReportTab::shifts)->click();
        QWidget *row = nullptr;
        QTRY_VERIFY((row = screen.findChild<QWidget *>("shiftRow_41")));
        // The row is a plain widget without a click() function, so a real mouse press and release
        // is sent to it.
        QTest::mouseClick(row, Qt::LeftButton);
        // Shift 41 is closed, so here the closing line must be present, the opposite of the
        // running shift's page.
        QTRY_VERIFY(screen.detailPage() && screen.detailPage()->findChild<QWidget *>("kvClosed"));
        QVERIFY(screen.detailPage()->findChild<QWidget *>("detailOps"));
        QVERIFY(screen.detailPage()->findChild<QWidget *>("detailTodo"));
        screen.detailPage()->findChild<Btn *>("backToShifts")->click();
        QTRY_VERIFY(screen.findChild<QWidget *>("shiftRow_41"));

        screen.findChild<PageTabs *>("reportTabs")->tab(ReportTab::month)->click();
        // The profit and loss table has to be loaded before the button is pressed, or the PDF
        // would show a page that is still waiting.
        QTRY_VERIFY(screen.findChild<QWidget *>("monthPnl"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("month.pdf"));
        PathSaver::install([&](const QString &, const QString &) { return std::optional<QString>(path); });
        pdfButton(screen)->click();
        QTRY_VERIFY(!screen.busy());
        QCOMPARE(toastText(screen), QStringLiteral("PDF сохранён"));
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        // At least one page is enough here. A file that pdfinfo could not read gives no page line
        // and fails the check with its error text.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]"))), qPrintable(info));
    }
};

// Widgets are created here, so the main function made by this macro has to start a full
// QApplication, which it does when the test is built with Qt Widgets.
QTEST_MAIN(TestReportsScreen)
#include "tst_reports_screen.moc"
