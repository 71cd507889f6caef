// The reports' rules away from widgets: the tabs a person sees, the month
// steps on the club's clock, the PDF's name, shares and changes (a loss that
// turns into a profit is a rise), the bar's split with and without the club's
// lounge percentage, the shift pill and the history's figures, the day
// chart's bars and labels, and answers the readers refuse.

#include <QJsonDocument>
#include <QTest>

#include "core/data/orvobank_sales.h"
#include "core/data/reports.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/theme.h"

namespace {

// Only the role and the permissions vary between the tests, so a tab list that comes out different
// can have no other cause in the person.
Me person(const QString &role, const QStringList &permissions)
{
    Me me;
    me.id = 9;
    me.name = QStringLiteral("Тест");
    me.role = role;
    me.permissions = permissions;
    return me;
}

// Each tab is a pair of key and visible text. Taking the texts in order lets one comparison check
// which tabs appear, how they are worded and how they are sorted.
QStringList labels(const QList<QPair<QString, QString>> &tabs)
{
    QStringList out;
    for (const auto &t : tabs)
        out << t.second;
    return out;
}

// Date and kind are the same for each row, since the pill, the history figures and the cashier
// filter are tested on the open flag, the difference, the income and the cashier.
ReportShiftRow row(qint64 number, const QString &cashier, bool open, qint64 diff, qint64 income)
{
    ReportShiftRow r;
    r.number = number;
    r.date = QStringLiteral("2026-03-05");
    r.kind = ShiftKind::day;
    r.cashier = cashier;
    r.open = open;
    r.diff = diff;
    r.income = income;
    return r;
}

// A text that is not valid JSON turns into an empty object here, not into an error. A typo in a
// test's literal would therefore show up as missing fields.
QJsonValue parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and its partner then runs once for each row, reading the row's columns by name, so the names in
// addColumn and QFETCH must match.
class TestReportsRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected lists are complete and ordered, so a tab that is added, renamed or moved has to
    // be changed here as well.
    void tabsByRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("shown");
        const QStringList everyone{"По периодам", "Смена", "Бар", "ПК"};
        // With signedIn false the person becomes an empty optional, so the role and permissions of
        // this row are not used. The four open tabs must appear even then.
        QTest::newRow("nobody") << QString() << QStringList() << false << everyone;
        // The right to view expenses opens no tab of its own: the list is the same four tabs that
        // a signed-out person gets.
        QTest::newRow("no finance right") << "SENIOR_ADMIN" << QStringList{"finance:view_expenses"} << true << everyone;
        // This one right adds three tabs together: money, bank check and expenses. The month and
        // the shift history stay hidden, because they hang on the profit right in the next row.
        QTest::newRow("payments only")
            << "MANAGER" << QStringList{"finance:monthly_payments"} << true
            << QStringList{"По периодам", "Смена", "Бар", "ПК", "Деньги", "Сверка с банком", "Расходы"};
        QTest::newRow("profit only") << "MANAGER" << QStringList{"finance:view_profit"} << true
                                     << QStringList{"По периодам", "Смена", "Бар", "ПК", "Месяц", "История смен"};
        // The permission list is empty on purpose: the owner's role alone must open all the tabs.
        // The order also shows that the month goes before the money tabs and the shift history
        // comes last.
        QTest::newRow("owner sees all nine")
            << "OWNER" << QStringList() << true
            << QStringList{"По периодам", "Смена", "Бар", "ПК", "Месяц", "Деньги", "Сверка с банком", "Расходы",
                           "История смен"};
    }
    void tabsByRights()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, shown);
        // The empty optional stands for nobody being signed in, which is a different case from a
        // person without permissions.
        const std::optional<Me> me = signedIn ? std::optional<Me>(person(role, permissions)) : std::nullopt;
        QCOMPARE(labels(Reports::tabs(me)), shown);
    }

    void lostTabFallsBackToTheOverview()
    {
        // A manager without permissions has the four open tabs. The month is not among them, so
        // asking for it gives the overview, while the bar is there and is kept as asked.
        const auto tabs = Reports::tabs(person(QStringLiteral("MANAGER"), {}));
        QCOMPARE(Reports::currentTab(tabs, ReportTab::month), ReportTab::overview);
        QCOMPARE(Reports::currentTab(tabs, ReportTab::bar), ReportTab::bar);
        // The period tab offers no PDF, and the screen hides its button by the same rule.
        QVERIFY(!Reports::hasPdf(ReportTab::period));
        QVERIFY(Reports::hasPdf(ReportTab::shifts));
    }

    // The club's clock runs five hours ahead of UTC, so its month changes at 19:00 UTC on the last
    // day. The rows stand just before, exactly on and shortly after that moment.
    void monthSteps_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("clubMonth");
        // 19:30 UTC on the last day is 00:30 of the next day at the club.
        QTest::newRow("last evening of March") << QDateTime(QDate(2026, 3, 31), QTime(19, 30), Qt::UTC) << "2026-04";
        // 18:59 UTC is 23:59 at the club, still 31 March.
        QTest::newRow("a minute before") << QDateTime(QDate(2026, 3, 31), QTime(18, 59), Qt::UTC) << "2026-03";
        // 19:00 UTC is exactly midnight at the club, so the month and the year change together and
        // the boundary itself already belongs to January.
        QTest::newRow("new year's eve") << QDateTime(QDate(2025, 12, 31), QTime(19, 0), Qt::UTC) << "2026-01";
    }
    void monthSteps()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, clubMonth);
        // The leading :: is needed because the fetched column clubMonth is a local variable that
        // hides the function of the same name.
        const QDate month = ::clubMonth(now);
        QCOMPARE(Reports::monthKey(month), clubMonth);
        // The club's current month is the last one that can be reached. From it a step forward is
        // refused, and from the month before it the step is allowed.
        QVERIFY(!Reports::canStepForward(month, now));
        QVERIFY(Reports::canStepForward(month.addMonths(-1), now));
    }

    void fourBackFromFebruary()
    {
        // Months are held as their first day. addMonths cuts a day that the target month lacks,
        // and the first exists in each month, so repeated steps cannot drift. The path is January,
        // December, November, October, which crosses the year.
        QDate m(2026, 2, 1);
        for (int i = 0; i < 4; ++i)
            m = m.addMonths(-1);
        QCOMPARE(Reports::monthKey(m), QStringLiteral("2025-10"));
        // The title is asked for in lower case, the same form that the month switch on the page
        // shows.
        QCOMPARE(monthTitle(m, TitleCase::Lower), QStringLiteral("октябрь 2025"));
    }

    void names()
    {
        // The name is built from the tab's visible title and a date written day first.
        QCOMPARE(Reports::pdfName(QStringLiteral("История смен"), QDate(2026, 3, 5)),
                 QStringLiteral("Отчёт История смен 05.03.2026.pdf"));
        QCOMPARE(Reports::shiftName(42, ShiftKind::day), QStringLiteral("№42 · С1"));
        QCOMPARE(Reports::shiftName(41, ShiftKind::night), QStringLiteral("№41 · С2"));
        // A kind that is neither day nor night leaves out the suffix, and the number stands alone
        // with no separator after it.
        QCOMPARE(Reports::shiftName(7, QStringLiteral("EXTRA")), QStringLiteral("№7"));
        QCOMPARE(Reports::date(QStringLiteral("2026-03-05")), QStringLiteral("05.03.2026"));
        // No shift at all is a valid input and gives a sentence of its own, not an empty line.
        QCOMPARE(Reports::shiftLine(std::nullopt), QStringLiteral("Смену ещё не открывали"));
        ReportShift s;
        s.kind = ShiftKind::night;
        // 21:00 UTC on 4 March is already 02:00 on 5 March at the club, yet the line below must
        // say 04.03. The date of a night shift is thus not simply the club's calendar day at the
        // moment of opening.
        s.openedAt = QDateTime(QDate(2026, 3, 4), QTime(21, 0), Qt::UTC);
        s.open = true;
        QCOMPARE(Reports::shiftLine(s), QStringLiteral("Смена С2 · 04.03 · идёт"));
    }

    // Percentages come back as text without a sign for the percent. The rows fix the rounding: 1
    // of 200 is 0.5 and gives 1, -1 of 200 is -0.5 and gives -1, and 2 of 3 is 66.67 and gives 67.
    void shares_data()
    {
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<QString>("pct");
        // With a base of 0 there is no share to work out, so the answer is 0 and nothing is
        // divided by zero.
        QTest::newRow("base 0") << qint64(500) << qint64(0) << "0";
        QTest::newRow("half rounds up") << qint64(1) << qint64(200) << "1";
        QTest::newRow("negative half away from zero") << qint64(-1) << qint64(200) << "-1";
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << "67";
        QTest::newRow("whole") << qint64(45500) << qint64(45500) << "100";
    }
    void shares()
    {
        QFETCH(qint64, part);
        QFETCH(qint64, base);
        QFETCH(QString, pct);
        QCOMPARE(Reports::pct(part, base), pct);
    }

    // The change is measured against the size of the previous figure without its sign. Going from
    // -100 to -300 is (-300 + 100) / 100, so -200 %; dividing by -100 itself would turn that fall
    // into a rise.
    void delta_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        const QString l = QStringLiteral("к прошлому месяцу");
        // With a previous figure of 0 no percentage can be given. Only the label remains, in the
        // muted colour and without an arrow.
        QTest::newRow("nothing to compare") << qint64(500) << qint64(0) << l << Tl::muted;
        // 880 against 1000 is -120 of 1000, so -12 %. The minus stays in the text next to the
        // arrow.
        QTest::newRow("fall of 12 %") << qint64(880) << qint64(1000) << "▼ -12% " + l << Tl::red;
        // No change counts on the side of the rise: upward arrow, plus sign and green.
        QTest::newRow("no change") << qint64(1000) << qint64(1000) << "▲ +0% " + l << Tl::green;
        // A loss of 100 that became a profit of 50 rose by 150 %.
        QTest::newRow("loss to profit") << qint64(50) << qint64(-100) << "▲ +150% " + l << Tl::green;
        QTest::newRow("deeper loss") << qint64(-300) << qint64(-100) << "▼ -200% " + l << Tl::red;
    }
    void delta()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, previous);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The label passed in is put after the figure as it stands, so the expected texts of the
        // table end with the same words.
        const Reports::Tone t = Reports::delta(current, previous, QStringLiteral("к прошлому месяцу"));
        QCOMPARE(t.text, text);
        QCOMPARE(t.color, color);
    }

    // A running month is compared with the same days of the previous month, up to dayNow, which
    // the test sets to 15. A finished month is compared with the whole previous month.
    void comparisonLabel_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("label");
        QTest::newRow("running month") << true << "2026-02" << "к 1–15 февраля";
        QTest::newRow("December before January") << true << "2025-12" << "к 1–15 декабря";
        // The previous month is the same as in the first row; only the current flag differs, and
        // it alone switches to the general label.
        QTest::newRow("past month") << false << "2026-02" << "к прошлому месяцу";
        // A month outside 1 to 12, or no month at all, has no name to print. These rows must fall
        // back to the general label even though the month is running.
        QTest::newRow("month 13") << true << "2026-13" << "к прошлому месяцу";
        QTest::newRow("month 00") << true << "2026-00" << "к прошлому месяцу";
        QTest::newRow("no month") << true << "" << "к прошлому месяцу";
    }
    void comparisonLabel()
    {
        QFETCH(bool, current);
        QFETCH(QString, prev);
        QFETCH(QString, label);
        MonthReport r;
        r.current = current;
        r.prev = prev;
        r.dayNow = 15;
        QCOMPARE(Reports::comparisonLabel(r), label);
    }

    // The fridge keeps its real costs; the lounge's cost is known by the club's
    // percentage or a product's own cost.
    void split_data()
    {
        // The same five products are split in each row. Only the lounge percentage and the drink's
        // own flag change, so the fridge figures stay the same while the lounge's cost, its known
        // revenue and the drink's note move.
        QTest::addColumn<double>("loungePct");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("known");
        QTest::addColumn<qint64>("loungeCost");
        QTest::addColumn<qint64>("loungeKnownRev");
        QTest::addColumn<QString>("drinkNote");
        // The drink carries a cost of 250 in this row too, but without the own flag that cost is
        // not used, and with no percentage either the lounge's cost stays unknown.
        QTest::newRow("no percentage") << 0.0 << false << false << qint64(0) << qint64(0) << "себестоимость не считается";
        // 30 % of the drink's 1000 is 300 and of the syrup's 200 is 60. Both revenues then count
        // as known, 1200 in all. The drink's note shows 1000 - 300 = 700, marked as approximate
        // because the cost is an estimate.
        QTest::newRow("30 %") << 30.0 << false << true << qint64(300 + 60) << qint64(1200) << "≈ " + money(700) + " · 70%";
        // No figure comes of a percentage past any club's: its cost is not known.
        QTest::newRow("a percentage past money") << 1e300 << false << false << qint64(0) << qint64(0)
                                                 << "себестоимость не считается";
        // The drink's own 250 is enough for the lounge to count as known. The syrup has no own
        // cost and no percentage to fall back on, so its 200 stays out of the known revenue, which
        // is 1000. The profit is 750, or 75 %, and is not marked as approximate.
        QTest::newRow("own cost without a percentage") << 0.0 << true << true << qint64(250) << qint64(1000)
                                                       << "себест. " + money(250) + " · прибыль " + money(750) + " · 75%";
    }
    void split()
    {
        QFETCH(double, loungePct);
        QFETCH(bool, own);
        QFETCH(bool, known);
        QFETCH(qint64, loungeCost);
        QFETCH(qint64, loungeKnownRev);
        QFETCH(QString, drinkNote);
        ShiftReport r;
        r.loungePct = loungePct;
        r.canProfit = true;
        ReportProduct drink{QStringLiteral("Латте"), 1, 1000, 250, own, ProductType::lounge, false};
        // An addon belongs to the lounge's side: its 200 joins the drink's 1000 in a lounge
        // revenue of 1200.
        ReportProduct syrup{QStringLiteral("Сироп"), 2, 200, 0, false, ProductType::addon, false};
        ReportProduct cola{QStringLiteral("Cola"), 4, 2000, 1200, false, ProductType::fridge, false};
        // The last flag marks a good without a purchase price. Chips and nuts carry it, while the
        // cola has a real cost, so the fridge side holds both kinds at once.
        ReportProduct chips{QStringLiteral("Чипсы"), 1, 700, 0, false, ProductType::fridge, true};
        ReportProduct nuts{QStringLiteral("Орехи"), 1, 500, 0, false, ProductType::fridge, true};
        r.products = {drink, syrup, cola, chips, nuts};
        const Reports::Split s = Reports::split(r);
        // The fridge's revenue takes in the goods without a price too: 2000 + 700 + 500 = 3200.
        // The cost of 1200 comes from the cola alone, and the count of 2 is the chips and the
        // nuts.
        QCOMPARE(s.fridgeRev, qint64(3200));
        QCOMPARE(s.fridgeCost, qint64(1200));
        QCOMPARE(s.noCostCount, 2);
        QCOMPARE(s.loungeRev, qint64(1200));
        QCOMPARE(s.loungeKnown, known);
        QCOMPARE(s.loungeCost, loungeCost);
        QCOMPARE(s.loungeKnownRev, loungeKnownRev);
        QCOMPARE(Reports::profitPart(drink, loungePct, true), drinkNote);
        // The last argument says whether the person may see profit. When it is false the note is
        // empty, even for a product whose cost is known.
        QCOMPARE(Reports::profitPart(drink, loungePct, false), QString());
        // Goods without a purchase price are no 100 % profit: left out of the
        // fridge's profit and margin, and no profit part of their own.
        QCOMPARE(s.fridgeNoCostRev, qint64(1200));
        // 3200 of revenue, less 1200 sold without a price, less 1200 of cost leaves 800, which is
        // just the cola's profit.
        QCOMPARE(s.fridgeProfit(), qint64(800));
        QCOMPARE(Reports::profitPart(chips, loungePct, true), QString());
        // The cola earns 2000 - 1200 = 800, and 800 of its 2000 is 40 %. The lounge percentage is
        // passed in but has no effect on a fridge product.
        QCOMPARE(Reports::profitPart(cola, loungePct, true),
                 "себест. " + money(1200) + " · прибыль " + money(800) + " · 40%");
    }

    // The shift report's bar and the money section's sales count a good
    // without a purchase price the same way: its revenue, no profit.
    void barProfitOneRule_data()
    {
        // The two lists are read by the same index, so they must be equally long in each row.
        QTest::addColumn<QList<qint64>>("revenues");
        QTest::addColumn<QList<qint64>>("costs"); // 0: no purchase price
        QTest::addColumn<qint64>("profit");
        QTest::newRow("every good priced") << QList<qint64>{2000, 500} << QList<qint64>{1200, 300} << qint64(1000);
        // The second good's 700 stays in the revenue but brings no profit: 2700 - 1200 - 700 =
        // 800.
        QTest::newRow("one without a price") << QList<qint64>{2000, 700} << QList<qint64>{1200, 0} << qint64(800);
        // With no prices at all the profit is 0 and not the whole revenue of 2700.
        QTest::newRow("none priced") << QList<qint64>{2000, 700} << QList<qint64>{0, 0} << qint64(0);
        // A price above the revenue gives a negative profit, which must come through and not be
        // cut to 0.
        QTest::newRow("sold at a loss") << QList<qint64>{1000} << QList<qint64>{1300} << qint64(-300);
    }
    void barProfitOneRule()
    {
        QFETCH(QList<qint64>, revenues);
        QFETCH(QList<qint64>, costs);
        QFETCH(qint64, profit);
        ShiftReport r;
        ObSales sales;
        // The same goods are fed to both calculations: one by one as products for the split, and
        // as three running sums for the sales. The results can agree only if both leave out the
        // same revenue.
        for (int i = 0; i < revenues.size(); ++i) {
            r.products << ReportProduct{QStringLiteral("Товар"), 1, revenues[i], costs[i], false, ProductType::fridge,
                                        costs[i] == 0};
            sales.bar += revenues[i];
            sales.barCost += costs[i];
            // Only a good with cost 0 adds its revenue here, matching the flag given to the
            // product above.
            sales.barNoCost += costs[i] == 0 ? revenues[i] : 0;
        }
        QCOMPARE(Reports::split(r).fridgeProfit(), profit);
        // The sales side never sees single products. It has to reach the same profit from the
        // totals of revenue, cost and revenue without a cost.
        QCOMPARE(obSalesView(sales).barProfit, profit);
    }

    // Each state has its own text and colour. The amount is printed without a sign, because the
    // word before it already says whether money is short or over.
    void pill_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<qint64>("diff");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // The open flag is decided before the difference: -700 would read as a shortage on a
        // closed shift, but nothing is counted yet while the shift runs.
        QTest::newRow("running, whatever its diff") << true << qint64(-700) << "Идёт" << Tl::bronze;
        QTest::newRow("even") << false << qint64(0) << "Без расхождений" << Tl::green;
        QTest::newRow("short") << false << qint64(-2000) << "Недостача " + money(2000) << Tl::red;
        QTest::newRow("over") << false << qint64(300) << "Излишек " + money(300) << Tl::amber;
    }
    void pill()
    {
        QFETCH(bool, open);
        QFETCH(qint64, diff);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const Reports::Tone t = Reports::diffPill(row(1, {}, open, diff, 0));
        QCOMPARE(t.text, text);
        QCOMPARE(t.color, color);
    }

    // A running shift counts under "Смен" only; a surplus lowers no shortage.
    void historyFigures_data()
    {
        // Average, percentage and shortage look at closed shifts, while the first figure counts
        // the running one too.
        QTest::addColumn<QList<ReportShiftRow>>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("average");
        QTest::addColumn<int>("withDiff");
        QTest::addColumn<QString>("pct");
        QTest::addColumn<qint64>("shortage");
        // With no closed shift there is nothing to divide by, so the average and the percentage
        // are 0. The running shift's -300 and 90000 must not appear in the figures.
        QTest::newRow("none closed") << QList<ReportShiftRow>{row(5, {}, true, -300, 90000)} << 1 << qint64(0) << 0 << "0"
                                     << qint64(0);
        // The closed incomes 100000, 100001 and 100002 average 100001; the running shift's 50000
        // would have pulled that down. All three closed shifts have a difference, hence 100 %. The
        // shortage is -2000 - 500 = -2500, without the surplus of 300 or the running shift's -900.
        QTest::newRow("three diffs and a running one")
            << QList<ReportShiftRow>{row(1, {}, false, -2000, 100000), row(2, {}, false, -500, 100001),
                                     row(3, {}, false, 300, 100002), row(4, {}, true, -900, 50000)}
            << 4 << qint64(100001) << 3 << "100" << qint64(-2500);
        QTest::newRow("average rounds half up") << QList<ReportShiftRow>{row(1, {}, false, 0, 1), row(2, {}, false, 0, 2)}
                                                << 2 << qint64(2) << 0 << "0" << qint64(0);
    }
    void historyFigures()
    {
        QFETCH(QList<ReportShiftRow>, rows);
        const Reports::HistoryFigures f = Reports::historyFigures(rows);
        // QTEST compares with the named column of the current row directly, so the expected values
        // need no QFETCH. The type of the figure must match the type of the column.
        QTEST(f.count, "count");
        QTEST(f.average, "average");
        QTEST(f.withDiff, "withDiff");
        QTEST(f.withDiffPct, "pct");
        QTEST(f.shortage, "shortage");
    }

    void cashiersAndFilter()
    {
        const QList<ReportShiftRow> rows{row(1, QStringLiteral("Алия"), false, 0, 1), row(2, QString(), false, 0, 1),
                                         row(3, QStringLiteral("Ержан"), false, 0, 1), row(4, QStringLiteral("Алия"), false, 0, 1)};
        // A cashier with two shifts is listed once, and the shift without a cashier adds no empty
        // name to the list.
        QCOMPARE(Reports::cashiers(rows), (QStringList{QStringLiteral("Алия"), QStringLiteral("Ержан")}));
        // The value for all cashiers must also keep the shift that has no cashier, so 4 rows
        // remain and not 3.
        QCOMPARE(Reports::filtered(rows, Reports::allCashiers).size(), 4);
        QCOMPARE(Reports::filtered(rows, QStringLiteral("Алия")).size(), 2);
        // A cashier who has no shifts in the list gives an empty result and does not fall back to
        // showing everyone.
        QCOMPARE(Reports::filtered(rows, QStringLiteral("Дана")).size(), 0);
    }

    // The month's best day gets the full height of 121. A day with no revenue, or with more
    // refunds than sales, still gets 1, so a bar is never lost and never has a negative height.
    void dayBars_data()
    {
        QTest::addColumn<qint64>("revenue");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<int>("height");
        QTest::newRow("best day") << qint64(250000) << qint64(250000) << 121;
        QTest::newRow("half") << qint64(125000) << qint64(250000) << 61;
        QTest::newRow("no revenue") << qint64(0) << qint64(250000) << 1;
        QTest::newRow("refund day") << qint64(-18000) << qint64(250000) << 1;
        // The maximum of 1 is what dayMax returns for a month without revenue, so the two
        // functions fit together and the height is never divided by zero.
        QTest::newRow("month without revenue") << qint64(0) << qint64(1) << 1;
    }
    void dayBars()
    {
        QFETCH(qint64, revenue);
        QFETCH(qint64, max);
        QFETCH(int, height);
        QCOMPARE(Reports::dayBarHeight(revenue, max), height);
    }

    // The lower limit of 1 holds for an empty month and for one with only zero or negative days.
    // Otherwise the result is the largest day's revenue, 700 of 700 and 300.
    void dayMaxIsAtLeastOne()
    {
        QCOMPARE(Reports::dayMax({}), qint64(1));
        QCOMPARE(Reports::dayMax({MonthDay{1, -500, 0, false}, MonthDay{2, 0, 0, false}}), qint64(1));
        QCOMPARE(Reports::dayMax({MonthDay{1, 700, 0, false}, MonthDay{2, 300, 0, false}}), qint64(700));
    }

    void dayLabels_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<int>>("labelled");
        // Ten days is the last length at which each day gets a label. From eleven on, the labels
        // step by five starting at day 1.
        QTest::newRow("10 days: all") << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("11 days: every fifth") << 11 << QList<int>{1, 6, 11};
        QTest::newRow("31 days") << 31 << QList<int>{1, 6, 11, 16, 21, 26, 31};
    }
    void dayLabels()
    {
        QFETCH(int, days);
        QFETCH(QList<int>, labelled);
        QList<int> got;
        // Each day is asked about separately with the month's length, as the rule depends on both
        // numbers.
        for (int d = 1; d <= days; ++d)
            if (Reports::dayLabelled(d, days))
                got << d;
        QCOMPARE(got, labelled);
    }

    // The bank's periods end with the club's today.
    void bankRange_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // 10:00 UTC is 15:00 at the club, so the club's date is 15 January by either clock and
        // these rows test the arithmetic alone.
        const QDateTime jan15(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC);
        // Both ends are included, so seven days ending on the 15th start on the 9th, six days
        // back. The next row goes thirteen days back in the same way.
        QTest::newRow("7 days") << jan15 << "7" << QDate(2026, 1, 9) << QDate(2026, 1, 15);
        QTest::newRow("14 days") << jan15 << "14" << QDate(2026, 1, 2) << QDate(2026, 1, 15);
        QTest::newRow("this month") << jan15 << "month" << QDate(2026, 1, 1) << QDate(2026, 1, 15);
        // The previous month is taken whole, up to its last day, and going back from January also
        // changes the year.
        QTest::newRow("January's previous month") << jan15 << "prev" << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        // 20:30 UTC on 31 March is already 1 April at the club.
        const QDateTime lateMarch(QDate(2026, 3, 31), QTime(20, 30), Qt::UTC);
        // On the first day of a month the range is a single day, with both ends equal.
        QTest::newRow("club's April") << lateMarch << "month" << QDate(2026, 4, 1) << QDate(2026, 4, 1);
        QTest::newRow("March as previous") << lateMarch << "prev" << QDate(2026, 3, 1) << QDate(2026, 3, 31);
    }
    void bankRange()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, key);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto range = Reports::bankRange(key, now);
        QCOMPARE(range.first, from);
        QCOMPARE(range.second, to);
        // The weekday check does not depend on the row. It fixes the short lower-case names for a
        // Thursday and a Sunday.
        QCOMPARE(Reports::weekday(QDate(2026, 1, 15)), QStringLiteral("чт"));
        QCOMPARE(Reports::weekday(QDate(2026, 1, 18)), QStringLiteral("вс"));
    }

    // Each row breaks one thing and names the reader that must refuse it. The kinds of damage are
    // a missing part, a number sent as text and a date that does not exist.
    void readersRefuseMalformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("which");
        QTest::newRow("shift: no summary") << QByteArray(R"({"income":1,"cashNet":1})") << "shift";
        // The rest of the answer is complete, so the text "5" in place of the number 5 is the one
        // reason left to refuse it.
        QTest::newRow("shift: money as text")
            << QByteArray(R"({"summary":{"byMethod":{"BANK":"5","POS":0,"FREEDOM":0},"expensesTotal":0,"withdrawals":0,"collections":0},"income":1,"cashNet":1})")
            << "shift";
        QTest::newRow("month: no previous month") << QByteArray(R"({"month":{}})") << "month";
        QTest::newRow("month: a day that is no number") << QByteArray(R"({"month":{},"before":{},"byDay":[{"day":"3"}]})") << "month";
        QTest::newRow("bank: no total") << QByteArray(R"({"days":[]})") << "bank";
        // 2026-02-30 has the right form, so checking the pattern alone would let it through; the
        // reader has to check the calendar.
        QTest::newRow("bank: a day that is no date") << QByteArray(R"({"days":[{"date":"2026-02-30"}],"total":{}})") << "bank";
        QTest::newRow("shifts: no number") << QByteArray(R"({"shifts":[{"date":"2026-03-01","income":1,"cash":1,"nonCash":0,"bar":0}]})")
                                           << "shifts";
    }
    void readersRefuseMalformedAnswers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, which);
        // Broken JSON would become an empty object here and be refused as well. A new row must
        // therefore be valid JSON, or it would pass without testing the fault it is named after.
        const QJsonValue v = QJsonDocument::fromJson(json).object();
        // The name picks the reader, and anything not named in the branches goes to the shift
        // list's reader. A row for a new report needs a branch of its own.
        if (which == QLatin1String("shift"))
            QVERIFY_THROWS_EXCEPTION(TypeError, ShiftReport::fromJson(v));
        else if (which == QLatin1String("bank"))
            QVERIFY_THROWS_EXCEPTION(TypeError, BankReport::fromJson(v));
        else if (which == QLatin1String("month"))
            QVERIFY_THROWS_EXCEPTION(TypeError, MonthReport::fromJson(v));
        else
            QVERIFY_THROWS_EXCEPTION(TypeError, MonthShifts::fromJson(v));
    }

    // Amounts that are missing or not numbers count as 0 in the month report.
    void monthReadsLoosely()
    {
        // The profit is a text, the current flag is a text and the second unpaid item has no
        // amount. None of this may throw, unlike the missing month parts that the reader refuses.
        const MonthReport r = MonthReport::fromJson(parse(
            R"({"month":{"revenue":1000,"profit":"n/a","cats":{"Аренда":300,"Интернет":500}},"before":{},"current":"yes","unpaid":[{"title":"Свет","amount":200},{"title":"Вода"}]})"));
        QCOMPARE(r.month.revenue, qint64(1000));
        QCOMPARE(r.month.profit, qint64(0));
        // Only a real boolean counts as true, so the text "yes" leaves the month marked as not
        // running.
        QVERIFY(!r.current);
        QCOMPARE(r.unpaidSum(), qint64(200));
        // The expenses are ordered by amount, largest first: 500 goes before 300, although the
        // other name comes first in the alphabet.
        QCOMPARE(r.month.cats.first().first, QStringLiteral("Интернет"));
    }
};

// The moc file is included at the end because the Q_OBJECT class is declared in this source file
// and not in a header. Without it the class's meta-object code would be missing when linking.
QTEST_MAIN(TestReportsRules)
#include "tst_reports_rules.moc"
