// What the shift journal costs with a long shift: 500 lines laid out and
// painted at a desk width (the table) and a phone width (the list). ctest
// runs one iteration of each; run the program alone for real figures.

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "screens/cash/journal_rows.h"
#include "support/screenshots.h"

namespace {

// A long shift: payments, operations, director's takings, some cancelled,
// descriptions short and long.
QList<JournalRow> longShift(int n, const QString &salt)
{
    const QStringList texts{QStringLiteral("Ринат · ночь"), QStringLiteral("Бар · пицца, лимонад, кофе и два энергетика на стол у окна"),
                            QStringLiteral("Вода для кулера, 2 бутыли"), QString()};
    const QStringList methods{QStringLiteral("Наличные"), QStringLiteral("Kaspi QR"), QStringLiteral("POS-терминал"),
                              QStringLiteral("товар")};
    QList<JournalRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        JournalRow r;
        r.time = QStringLiteral("%1:%2").arg(10 + i / 60 % 14).arg(i % 60, 2, 10, QLatin1Char('0'));
        r.label = i % 7 == 0 ? QStringLiteral("Не деньги") : QStringLiteral("Оплата");
        r.tone = i % 3 == 0 ? QStringLiteral("success") : QStringLiteral("danger");
        r.text = texts[i % texts.size()] + salt;
        r.method = methods[i % methods.size()];
        r.employee = QStringLiteral("Алия Нурланова");
        r.amount = i % 7 == 0 ? 0 : (i % 2 ? 1 : -1) * (500 + 37 * i);
        r.cancelled = i % 11 == 0;
        if (i % 5 == 0)
            r.opId = 500 + i;
        rows << r;
    }
    return rows;
}

constexpr int kViewport = 720;

} // namespace

class TestBenchJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    void layoutAndPaint_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desk table") << 1000;
        QTest::newRow("phone list") << 360;
    }
    void layoutAndPaint()
    {
        QFETCH(int, width);
        JournalRows rows;
        // Two versions of the shift, so each round lays out afresh.
        const QList<JournalRow> a = longShift(500, QString()), b = longShift(500, QStringLiteral(" "));
        // One window's worth of the list is painted per frame.
        QImage frame(width, kViewport, QImage::Format_ARGB32_Premultiplied);
        bool flip = false;
        QBENCHMARK {
            rows.setRows(flip ? a : b);
            flip = !flip;
            rows.resize(width, rows.heightForWidth(width));
            rows.render(&frame, QPoint(), QRegion(0, 0, width, kViewport));
        }
        QCOMPARE(rows.rows().size(), 500);
        QVERIFY(rows.height() > 500 * 30);
    }
};

QTEST_MAIN(TestBenchJournal)
#include "tst_bench_journal.moc"
