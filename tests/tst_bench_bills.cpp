// What the guest-bills page costs with many bills: 500 open bills laid out
// and painted, and a 700-bill history laid out and painted. ctest runs one
// iteration of each; run the program alone for real figures.

#include <QPainter>
#include <QTest>

#include "core/data/bills.h"
#include "screens/bills/debts_screen.h"
#include "widgets/page_tabs.h"
#include "support/bench.h"
#include "support/test_scope.h"

namespace {

// Open bills take ids from 1 and closed ones from 10001, so the two lists share no id while there
// are at most 10000 open bills.
QJsonObject feed(int open, int closed)
{
    QJsonArray opens, history;
    // Every fifth bill is a deposit of 5000, which makes 100 of 500. Computer numbers wrap within
    // 1 to 60: bill 59 sits at 60, bill 60 at 1 again.
    for (int i = 1; i <= open; ++i)
        opens.append(QJsonObject{
            {"id", i}, {"guest", QStringLiteral("Гость %1").arg(i)}, {"pcId", i % 60 + 1}, {"phone", "+7 701 555 12 34"},
            {"kind", i % 5 == 0 ? "deposit" : ""}, {"seatedAt", "2026-12-14T15:00:00Z"},
            {"bill", QJsonObject{{"total", 2400}, {"minutes", 95}}}, {"deposit", i % 5 == 0 ? 5000 : 0}, {"part", 0},
            {"due", 2400},
            {"time", QJsonArray{QJsonObject{{"id", i * 10}, {"label", "Пакет 3 часа"}, {"amount", 1500},
                                            {"at", "2026-12-14T15:00:00Z"}, {"by", "Алия"}}}},
            {"items", QJsonArray{QJsonObject{{"productId", 1}, {"name", "Red Bull"}, {"qty", 1}, {"price", 900},
                                             {"lgPunched", 1}}}}});
    // Every seventh closed bill is RED and the others PAID, so 700 bills give 100 RED.
    for (int i = 1; i <= closed; ++i)
        history.append(QJsonObject{{"id", 10000 + i}, {"guest", QStringLiteral("Гость %1").arg(i)}, {"pcId", i % 60 + 1},
                                   {"status", i % 7 == 0 ? "RED" : "PAID"}, {"closedAt", "2026-12-14T15:00:00Z"},
                                   {"bill", QJsonObject{{"total", 1800}, {"minutes", 120}}},
                                   {"payment", QJsonObject{{"parts", QJsonObject{{"CASH", 1800}}}}},
                                   {"time", QJsonArray{QJsonObject{{"label", "Пакет 3 часа"}, {"amount", 1800}}}}});
    return QJsonObject{{"open", opens}, {"history", history}};
}

} // namespace

class BenchBills : public QObject {
    Q_OBJECT
private:
    // Both tests load the same 500 open and 700 closed bills and differ only in the tab clicked.
    // The scope is declared before the screen, so the screen is destroyed first, while the scope
    // still exists.
    void run(const QString &tab)
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/tabs", 200, feed(500, 700));
        DebtsScreen screen;
        screen.resize(1040, 747);
        screen.show();
        // Bill 1 is always in the feed, so its widget shows that the answer has arrived and been
        // laid out. Clicking earlier could measure a page without its bills.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("drag_1")) != nullptr; }, 60000));
        screen.findChild<PageTabs *>(QStringLiteral("debtsTabs"))->tab(tab)->click();
        benchFrames(screen, {1040, 747});
    }

private Q_SLOTS:
    void openBills() { run(QStringLiteral("open")); }
    void history() { run(QStringLiteral("hist")); }
};

QTEST_MAIN(BenchBills)
#include "tst_bench_bills.moc"
