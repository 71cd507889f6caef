// What Orvo Bank's longest lists cost to lay out and paint, beside a bare
// page of the same size in the same run: the cash of all time (its first 600
// of a thousand events), a history shown to 250 rows, the sales card's body
// with 500 products shown whole and the treats sheet with 500 records. Run
// alone for figures; under ctest each runs once.

#include <QJsonArray>
#include <QTest>

#include "core/data/orvobank.h"
#include "core/data/orvobank_sales.h"
#include "core/data/orvobank_took.h"
#include "screens/orvobank/ob_sales_card.h"
#include "screens/orvobank/ob_took_sheet.h"
#include "widgets/lazy_grid.h"
#include "screens/orvobank/ob_cancel_sheet.h"
#include "screens/orvobank/ob_env_sheet.h"
#include "screens/orvobank/ob_envelopes.h"
#include "screens/orvobank/ob_feed.h"
#include "screens/orvobank/ob_history.h"
#include "screens/orvobank/ob_pending.h"
#include "screens/orvobank/ob_sheets.h"
#include "screens/orvobank/ob_stats.h"
#include "support/test_scope.h"

namespace {

const QSize kSheet{560, 680};

ObCashAll thousand()
{
    ObCashAll cash;
    cash.in = 5'000'000;
    cash.out = 3'000'000;
    for (int i = 0; i < 8; ++i)
        cash.cats << ObCashCat{QStringLiteral("Статья %1").arg(i), 10 + i, (i % 2 ? 1 : -1) * 10'000 * (i + 1), i == 3};
    for (int i = 0; i < 1000; ++i)
        cash.rows << ObRow{QStringLiteral("Выручка · смена %1").arg(i), i % 3 ? 5000 : -1200,
                           QDateTime(QDate(2026, 1, 1).addDays(i / 8), QTime(10, 0), Qt::UTC), "Алия", i % 9 == 0};
    return cash;
}

ObState history250()
{
    ObState s;
    s.started = true;
    s.today = "2026-03-31";
    for (int i = 0; i < 250; ++i) {
        ObEntry e;
        e.day = QDate(2026, 3, 31).addDays(-i / 10).toString(Qt::ISODate);
        e.at = QDateTime(QDate(2026, 3, 31).addDays(-i / 10), QTime(12, 0), Qt::UTC);
        e.kind = i % 4 ? "bank" : "move";
        e.wallet = i % 3 ? "kaspi" : "clubcash";
        e.what = QStringLiteral("Запись %1 · подробности").arg(i);
        e.amount = i % 2 ? 1500 : -700;
        e.ref = QString::number(i);
        e.by = "Айдар";
        s.entries << e;
    }
    return s;
}

// A month of 500 products, every one with a price.
ObSales products500()
{
    ObSales s;
    s.total = 5'000'000;
    s.time = 3'000'000;
    s.bar = 2'000'000;
    s.label = "этот месяц";
    for (int h = 0; h < 24; ++h)
        s.hours << 1000 * (h % 7);
    for (int i = 0; i < 500; ++i)
        s.products << ObProduct{QStringLiteral("Товар %1").arg(i), "3", 4000 + i, 1000 + i, 20 + i % 30, true};
    return s;
}

// A month of 500 treats, every tenth a bonus that can be deleted.
QJsonObject treats500()
{
    QJsonArray rows;
    for (int i = 0; i < 500; ++i)
        rows.append(QJsonObject{{"day", QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QChar('0'))}, {"time", "18:00"},
                                {"shift", "С2"}, {"guest", QStringLiteral("Гость %1").arg(i % 40)}, {"what", "Кофе"},
                                {"amount", 500}, {"who", "Айдар"}, {"bonus", i % 10 == 0},
                                {"id", i % 10 == 0 ? QJsonValue(QStringLiteral("b%1").arg(i)) : QJsonValue()}});
    return {{"month", "март"}, {"total", 250000}, {"rows", rows}, {"guests", QJsonArray{}}};
}

} // namespace

class TestOrvoBankBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void barePage()
    {
        TestScope t;
        QBENCHMARK {
            QWidget page;
            page.resize(kSheet);
            page.grab();
        }
    }

    void cashAllSheet()
    {
        TestScope t;
        const ObCashAll cash = thousand();
        QBENCHMARK {
            std::unique_ptr<ObListSheet> sheet(obCashAllSheet(cash));
            sheet->resize(kSheet);
            sheet->grab();
        }
    }

    // The product table shown whole: made as it scrolls, so 500 rows cost
    // about a screenful.
    void salesTable()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/orvobank/sales?p=month", 200, QJsonObject{});
        const ObSales s = products500();
        ObSalesCard card;
        card.toggleAll();
        QBENCHMARK {
            std::unique_ptr<QWidget> body(card.build(s));
            body->resize(kSheet);
            body->grab();
        }
    }

    void tookSheet()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/orvobank/took?kind=treat", 200, treats500());
        const ObTook took = ObTook::fromJson(treats500());
        ObTookSheet sheet(ObTookKind::treat);
        sheet.resize(kSheet);
        QBENCHMARK {
            sheet.setTook(took);
            QCOMPARE(sheet.records()->count(), 500);
            sheet.grab();
        }
    }

    void history()
    {
        TestScope t;
        const ObState s = history250();
        QBENCHMARK {
            ObHistoryCard card({});
            card.setData(s);
            card.showMore();
            card.showMore();
            QCOMPARE(card.shownRows(), 250);
            card.resize(kSheet);
            card.grab();
        }
    }
};

QTEST_MAIN(TestOrvoBankBench)
#include "tst_orvobank_bench.moc"
