// What Orvo Bank's longest lists cost to lay out and paint, beside a bare
// page of the same size in the same run: the cash of all time (its first 600
// of a thousand events) and a history shown to 250 rows. Run alone for
// figures; under ctest each runs once.

#include <QTest>

#include "core/data/orvobank.h"
#include "screens/orvobank/ob_blocks.h"
#include "screens/orvobank/ob_sheets.h"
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
