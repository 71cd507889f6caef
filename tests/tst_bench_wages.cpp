// What wages and advances cost with a long past: 300 paid bills in the paid
// list and 500 advances in the history, each laid out again at a new width
// and painted, beside the bare page. ctest runs one iteration; run the
// program alone for figures (one frame is 16 ms).

#include <QJsonArray>
#include <QTest>

#include "core/data/wages.h"
#include "screens/wages/advance_sheets.h"
#include "screens/wages/wages_block.h"
#include "support/bench.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"

namespace {

// Paid bills numbered from 1 to n; with n = 0 the list is empty but the answer keeps its shape,
// which barePage relies on.
QJsonObject paidWages(int n)
{
    QJsonArray paid;
    // Each bill has two people whose ids come from its number, so they never repeat: bill 3 has 31
    // and 32. The sums agree: 8000 + 5000 is 13000, and with the other 7000 that makes the total
    // of 20000.
    for (int i = 1; i <= n; ++i)
        paid.append(QJsonObject{
            {"shiftId", i}, {"number", i}, {"kind", i % 2 ? "DAY" : "NIGHT"}, {"openedAt", "2026-05-03T03:00:00Z"},
            {"total", 20000}, {"canFix", i % 5 == 0},
            {"list", QJsonArray{QJsonObject{{"id", i * 10 + 1}, {"name", "Алия Нурланова"}, {"roleLabel", "Кассир"}, {"total", 13000},
                                            {"base", 8000}, {"percent", 5}, {"bonus", 5000}},
                                QJsonObject{{"id", i * 10 + 2}, {"name", "Тимур Жаксылыков"}, {"roleLabel", "Оператор"}, {"total", 7000},
                                            {"base", 7000}}}},
            {"paid", QJsonObject{{"at", "2026-05-04T10:00:00Z"}, {"by", "Айдар"}, {"method", "BANK"}, {"wallet", "kaspi"},
                                 {"fileIds", QJsonArray{1}}}}});
    return {{"canPay", true}, {"paid", paid}};
}

QJsonObject history(int n)
{
    QJsonArray list;
    // Every third advance is partly repaid: one entry of 3000 leaves 2000 of the 5000. The others
    // have no entries and the full 5000 left. With n = 500 that is 166 rows with a nested entry
    // and 334 without.
    for (int i = 1; i <= n; ++i)
        list.append(QJsonObject{{"id", i}, {"name", "Алия Нурланова"}, {"amount", 5000}, {"left", i % 3 ? 5000 : 2000},
                                {"method", "DRAWER"}, {"by", "Айдар Сеитов"}, {"at", "2026-05-03T03:00:00Z"},
                                {"history", i % 3 ? QJsonArray{} : QJsonArray{QJsonObject{{"amount", 3000}, {"how", "WAGE"}, {"number", 41},
                                                                                          {"kind", "DAY"}, {"at", "2026-05-04T03:00:00Z"}}}}});
    return {{"can", true}, {"history", list}};
}

} // namespace

class BenchWages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void paidList()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/wages", 200, paidWages(300));
        KitPage page(QStringLiteral("Зарплата"));
        // The block is added with the same options as in barePage, so the two pages differ only in
        // the number of bills.
        page.addBlock(new WagesPaidList, {.reveal = false});
        page.resize(1280, 720);
        page.show();
        // Waits for the first card, which shows that the answer has reached the list; on a timeout
        // the test returns before measuring.
        QVERIFY(waitUntil([&] { return page.findChild<WagePaidCard *>() != nullptr; }, 60000));
        benchFrames(page);
    }

    void advancesHistory()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/advances", 200, history(500));
        // The sheet is shown as a window of its own, without a KitPage around it. It is declared
        // after the scope, so it is destroyed first, while the scope still exists.
        AdvancesHistory sheet;
        sheet.resize(1280, 720);
        sheet.show();
        QVERIFY(waitUntil([&] { return sheet.findChild<AdvanceHistRow *>() != nullptr; }, 60000));
        benchFrames(sheet);
    }

    // The same page with nothing paid: what the frame costs without a list.
    void barePage()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/wages", 200, paidWages(0));
        KitPage page(QStringLiteral("Зарплата"));
        page.addBlock(new WagesPaidList, {.reveal = false});
        page.resize(1280, 720);
        page.show();
        // An empty list has no card to wait for, so this waits for the provider's value instead.
        // Without it the frames could be measured before the answer came.
        QVERIFY(waitUntil([] { return wagesProvider().hasValue(); }, 60000));
        benchFrames(page);
    }
};

QTEST_MAIN(BenchWages)
#include "tst_bench_wages.moc"
