// The expenses tab: sums by channel and by kind keep the order of first
// appearance with "null" for a record without the field, the bars keep the
// kinds' order, a filter with no match empties the history but not the
// figures, OUTSIDE counts in the total without a tile of its own, a record
// with two receipts has two buttons, an empty month reads as one, and a
// malformed answer is refused.

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "core/data/reports_money.h"
#include "core/formats.h"
#include "screens/reports/report_views.h"
#include "screens/reports/reports_finance.h"
#include "screens/reports/reports_spend.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/lazy_grid.h"

namespace {

// A null method leaves the key out of the object altogether, which is not the same as storing an
// empty string. An empty file list is left out in the same way, so most records here carry no
// "files" key.
QJsonObject rec(const char *kind, const char *method, qint64 amount, QJsonArray files = {})
{
    QJsonObject o{{"kind", kind}, {"amount", amount}, {"date", "2026-01-09"}, {"who", "Алия"}, {"what", "Вода"}};
    if (method)
        o.insert("method", method);
    if (!files.isEmpty())
        o.insert("files", files);
    return o;
}

QJsonObject month()
{
    // The order and the repeats matter. CASH comes first and again last (12000 + 2000 = 14000),
    // wage comes twice (12000 + 8000 = 20000), and so does invoice (30000 + 2000 = 32000). All
    // seven add up to 504000. Changing a record here changes the numbers expected in the tests
    // below.
    return {{"rows", QJsonArray{rec("wage", "CASH", 12000), rec("monthly", "FREEDOM", 450000, {1, 2}),
                                rec("invoice", "BANK", 30000), rec("wage", "OUTSIDE", 8000), rec("cashExp", nullptr, 500),
                                rec("mystery", "KASPI_GOLD", 1500), rec("invoice", "CASH", 2000)}}};
}

QList<QPair<QString, qint64>> rowsOf(BarList *list)
{
    // Keeps the order of the bars, so a comparison checks order and sums at once. The text in
    // "shown" is dropped and has its own check.
    QList<QPair<QString, qint64>> out;
    for (const auto &r : list->rows())
        out << qMakePair(r.label, r.value);
    return out;
}

} // namespace

class TestReportsSpend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void byKeepsFirstAppearance()
    {
        const SpendReport r = SpendReport::fromJson(month());
        using L = ChannelAmounts;
        // The last record adds 2000 to CASH without moving it from the first place. The
        // parentheses around the list keep the preprocessor from splitting the macro's arguments
        // at the commas inside the braces.
        QCOMPARE(Reports::spendBy(r.rows, Reports::SpendField::Method),
                 (L{{"CASH", 14000}, {"FREEDOM", 450000}, {"BANK", 30000}, {"OUTSIDE", 8000}, {"null", 500}, {"KASPI_GOLD", 1500}}));
        QCOMPARE(Reports::spendBy(r.rows, Reports::SpendField::Kind),
                 (L{{"wage", 20000}, {"monthly", 450000}, {"invoice", 32000}, {"cashExp", 500}, {"mystery", 1500}}));
        QCOMPARE(Reports::spendTotal(r.rows), qint64(504000));
        // A kind that no record has gives an empty list, not the whole month.
        QCOMPARE(Reports::spendShown(r.rows, QStringLiteral("refund")).size(), 0);
        QCOMPARE(Reports::spendShown(r.rows, QStringLiteral("wage")).size(), 2);
    }

    void malformedSpendIsRefused_data()
    {
        // Each row is valid JSON with an amount, so what is refused is the content of a record and
        // not the syntax. February 30 has the right shape but is no day of the calendar.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("a date that is none") << QByteArray(R"({"rows":[{"amount":5,"date":"2026-02-30"}]})");
        QTest::newRow("no date") << QByteArray(R"({"rows":[{"amount":5}]})");
        QTest::newRow("a file id as text") << QByteArray(R"({"rows":[{"amount":5,"date":"2026-02-03","files":["7"]}]})");
    }
    void malformedSpendIsRefused()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(TypeError, SpendReport::fromJson(QJsonDocument::fromJson(json).object()));
    }

    void tabShowsTheMonth()
    {
        TestScope t;
        // The answer is registered before the tab is built, and the period in its address must
        // equal the one given to the tab.
        t.backend.on("GET", "/api/reports/spend?period=2026-01", 200, month());
        t.signIn(QStringLiteral("OWNER"));
        SpendTab tab(QStringLiteral("2026-01"));
        tab.resize(1200, 900);
        tab.show();
        // The answer is shown through the event loop, so the test waits for the tiles. The lookups
        // below use their pointers without a null check and depend on this wait.
        QTRY_VERIFY(tab.findChild<QWidget *>("spendTiles"));
        // Looks the tile up anew on each call, so no pointer is kept while a filter click changes
        // the tab.
        auto tileValue = [&](const char *key) { return tab.findChild<ReportTile *>(key)->value(); };
        QCOMPARE(tileValue("spendTile_CASH"), money(qint64(14000)));
        QVERIFY(!tab.findChild<ReportTile *>("spendTile_OUTSIDE"));
        // "По статьям" in the kinds' order, kinds outside the table left out.
        BarList *kinds = tab.findChild<QWidget *>("spendKinds")->findChild<BarList *>();
        // This is not the order of spendBy, where wage comes first. The kind "mystery" has no bar,
        // though its 1500 is in the month's total.
        QCOMPARE(rowsOf(kinds), (QList<QPair<QString, qint64>>{{"Ежемесячный платёж", 450000},
                                                                {"Закуп у поставщика", 32000},
                                                                {"Зарплата", 20000},
                                                                {"Расход кассы", 500}}));
        // 450000 of 504000 is 89.29 percent, shown as 89%.
        QCOMPARE(kinds->rows().first().shown, money(qint64(450000)) + QStringLiteral(" · 89%"));
        BarList *methods = tab.findChild<QWidget *>("spendMethods")->findChild<BarList *>();
        // The channels keep the order of first appearance, so index 3 is OUTSIDE, 4 the record
        // without a method and 5 KASPI_GOLD. The last two show their raw key as the label.
        QCOMPARE(methods->rows().at(3).label, QStringLiteral("Оплата извне"));
        QCOMPARE(methods->rows().at(4).label, QStringLiteral("null"));
        QCOMPARE(methods->rows().at(5).label, QStringLiteral("KASPI_GOLD"));

        auto *lines = tab.findChild<LazyGrid *>("spendLines");
        QVERIFY(lines);
        QCOMPARE(lines->count(), 7);
        // Both buttons come from the one record with the files 1 and 2.
        QVERIFY(tab.findChild<QToolButton *>("spendReceipt_1"));
        QVERIFY(tab.findChild<QToolButton *>("spendReceipt_2"));
        QCOMPARE(tab.findChild<QToolButton *>("spendReceipt_1")->toolTip(), QStringLiteral("Чек"));

        // A filter that matches nothing: the history says so, the figures stay.
        tab.findChild<QAbstractButton *>("sk_refund")->click();
        // click() runs its handlers before it returns, so the filter can be read at once, while
        // the change of the history is waited for.
        QCOMPARE(tab.filter(), QStringLiteral("refund"));
        QTRY_VERIFY(tab.findChild<QWidget *>("spendNone"));
        QVERIFY(!tab.findChild<LazyGrid *>("spendLines"));
        QCOMPARE(tileValue("spendTile_CASH"), money(qint64(14000)));
        // Goes straight from an empty history to a matching kind, so the grid has to come back
        // after it was gone. Two of the seven records are wages.
        tab.findChild<QAbstractButton *>("sk_wage")->click();
        QTRY_VERIFY(tab.findChild<LazyGrid *>("spendLines"));
        QCOMPARE(tab.findChild<LazyGrid *>("spendLines")->count(), 2);
    }

    void emptyMonth()
    {
        TestScope t;
        // The object has no "rows" key at all, and this counts as a month without records, not as
        // a malformed answer.
        t.backend.on("GET", "/api/reports/spend?period=2026-02", 200, QJsonObject{});
        t.signIn(QStringLiteral("OWNER"));
        SpendTab tab(QStringLiteral("2026-02"));
        tab.resize(1200, 900);
        tab.show();
        QTRY_VERIFY(tab.findChild<QWidget *>("spendTiles"));
        // The tile is there with a zero although no record names the channel, so tiles do not
        // depend on the month's records.
        QCOMPARE(tab.findChild<ReportTile *>("spendTile_BANK")->value(), money(qint64(0)));
        QVERIFY(tab.findChild<ReportTile *>("spendTile_BANK")->findChild<QLabel *>("mut")->text() == QStringLiteral("—"));
        QVERIFY(tab.findChild<QWidget *>("spendNone"));
        QVERIFY(tab.findChild<QAbstractButton *>("sk_all"));
        // The card and its bar list still exist, and only the rows are missing.
        QVERIFY(tab.findChild<QWidget *>("spendKinds")->findChild<BarList *>()->rows().isEmpty());
    }
};

QTEST_MAIN(TestReportsSpend)
#include "tst_reports_spend.moc"
