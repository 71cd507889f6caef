// What the shift's payment history costs with a long shift: 500 payments
// laid out at 1280×720 in a scrolling page, as the shift section holds
// them, and painted once, which should fit in one 16 ms frame. The same
// view with no payments is measured beside it. ctest runs one iteration;
// run the program alone for figures.

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <vector>

#include "core/data/cash_history.h"
#include "screens/cash/shift_history.h"
#include "support/test_scope.h"

namespace {

QJsonObject payments(int rows)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i) {
        QJsonObject r{{"key", QString::number(i)},
                      {"ids", QJsonArray{i}},
                      {"time", QStringLiteral("%1:%2").arg(10 + i / 60).arg(i % 60, 2, 10, QLatin1Char('0'))},
                      {"what", i % 4 ? QStringLiteral("Пакет 3 часа · гость %1").arg(i) : QStringLiteral("Бар · чай, сэндвич")},
                      {"where", i % 3 ? "Касса" : "Игровой ПК"},
                      {"src", i % 3 ? "admin" : "pc"},
                      {"guest", "Арман"},
                      {"who", "Алия Нурланова"},
                      {"amount", 2500},
                      {"pay", "Наличные"},
                      {"method", "CASH"},
                      {"kind", i % 4 ? "time" : "bar"},
                      {"markable", true}};
        if (i % 3 == 0)
            r.insert("pc", 1 + i % 48);
        if (i % 4 == 0)
            r.insert("lines", QJsonArray{QJsonObject{{"name", "Чай"}, {"qty", 1}, {"amount", 900}},
                                         QJsonObject{{"name", "Сэндвич"}, {"qty", 1}, {"amount", 1600}}});
        if (i % 7 == 0)
            r.insert("mark", "Компенсация: Сломался ПК");
        list.append(r);
    }
    return {{"number", 42},
            {"tiles", QJsonObject{{"count", rows}, {"CASH", 2500 * rows}}},
            {"rows", list}};
}

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class BenchMoney : public QObject {
    Q_OBJECT
private:
    void open(int rows)
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        t.backend.on("GET", "/api/cash/history", 200, payments(rows));
        // One view keeps the payments loaded for the measured ones.
        ShiftHistoryView loaded;
        loaded.resize(1280, 720);
        loaded.show();
        QVERIFY(waitUntil([&] { return shiftHistoryProvider().hasValue(); }, 60000));
        std::vector<std::unique_ptr<QScrollArea>> pages;
        QPixmap canvas(1280, 720);
        QBENCHMARK {
            auto page = std::make_unique<QScrollArea>();
            page->setWidgetResizable(true);
            page->setWidget(new ShiftHistoryView);
            page->resize(1280, 720);
            page->show();
            settle();
            page->render(&canvas);
            pages.push_back(std::move(page));
        }
        auto *view = static_cast<ShiftHistoryView *>(pages.back()->widget());
        QCOMPARE(view->shownRows().size(), rows);
    }

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void barePage() { open(0); }
    void payments500() { open(500); }
};

QTEST_MAIN(BenchMoney)
#include "tst_bench_money.moc"
