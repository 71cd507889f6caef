// A long red zone: the table's rows and the narrow cards are made as the
// page scrolls near them, yet every guest keeps its keys, its buttons and
// its place in the dragged order.

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/card_order.h"
#include "core/data/redzone.h"
#include "core/formats.h"
#include "screens/redzone/red_views.h"
#include "screens/redzone/redzone_screen.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "widgets/drag_card.h"
#include "widgets/lazy_grid.h"

namespace {

constexpr int kGuests = 60;

// Guest i owes 100 + i; every third guest has two bills.
QJsonObject feed()
{
    QJsonArray debts;
    for (int i = 0; i < kGuests; ++i)
        for (int k = 0; k <= (i % 3 == 0 ? 1 : 0); ++k)
            debts.append(QJsonObject{{"id", i * 10 + k}, {"group", QStringLiteral("g%1").arg(i)},
                                     {"guest", QStringLiteral("Гость %1").arg(i)}, {"status", "OPEN"},
                                     {"amount", 100 + i}, {"paid", 0}, {"left", 100 + i},
                                     {"at", "2026-12-10T10:00:00Z"}, {"by", "Алия"}, {"source", "tab"}, {"pcId", 3}});
    return QJsonObject{{"debts", debts}};
}

struct Page : ServedScope, ShownPage<RedzoneScreen> {
    explicit Page(int width)
        : ServedScope([](TestScope &t) {
              t.signIn("CASHIER");
              t.backend.on("GET", "/api/redzone", 200, feed());
          }),
          ShownPage({width, 720})
    {
    }

    int made() const { return int(host.findChildren<DragCard *>().size()); }
    void scrollToEnd()
    {
        QScrollBar *bar = host.list()->verticalScrollBar();
        // Each step makes more rows, and the page grows or shrinks to them.
        for (int i = 0; i < 20 && !host.findChild<QWidget *>(QStringLiteral("drag_g%1").arg(kGuests - 1)); ++i) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
    }
    // Group keys of the made drag cards, top to bottom.
    QStringList order() const
    {
        auto *grid = host.findChild<LazyGrid *>(host.findChild<RedTable *>() ? "redRows" : "redCards");
        QStringList out;
        for (int i = 0; grid && i < grid->made(); ++i)
            out << static_cast<DragCard *>(grid->card(i))->itemKey();
        return out;
    }
};

} // namespace

class TestRedTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void later_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        QTest::newRow("table") << 1280 << true;
        QTest::newRow("cards") << 700 << false;
    }
    // Only the rows near the view exist at first; the last guest, made on
    // the scroll, carries every key and its sum.
    void later()
    {
        QFETCH(int, width);
        QFETCH(bool, table);
        Page page(width);
        QTRY_VERIFY(page.host.findChild<QWidget *>("drag_g0"));
        QCOMPARE(bool(page.host.findChild<RedTable *>()), table);
        QTRY_VERIFY(page.made() > 4);
        QCoreApplication::processEvents();
        QVERIFY2(page.made() < kGuests, qPrintable(QString::number(page.made())));
        QVERIFY(!page.host.findChild<QWidget *>("drag_g59"));

        page.scrollToEnd();
        QVERIFY(page.host.findChild<QWidget *>("drag_g59"));
        for (const char *key : {"red_590", "redLeft_590", "redPay_590", "redNotify_590", "rzTreat_590"})
            QVERIFY2(page.host.findChild<QWidget *>(key), key);
        QCOMPARE(page.host.findChild<QLabel *>("redLeft_590")->text(), money(159));
        QCOMPARE(page.made(), kGuests);
        QStringList all;
        for (int i = 0; i < kGuests; ++i)
            all << QStringLiteral("g%1").arg(i);
        QCOMPARE(page.order(), all);
        if (table) {
            auto *t = page.host.findChild<RedTable *>();
            QCOMPARE(t->count(), kGuests);
            QCOMPARE(t->rows().size(), kGuests);
            QCOMPARE(t->rows().last()->objectName(), QStringLiteral("red_590"));
        }
    }

    // A drop on a row made late moves the guest in the saved order, and the
    // rebuilt table shows that order.
    void dropOnALateRow()
    {
        Page page(1280);
        QTRY_VERIFY(page.host.findChild<QWidget *>("drag_g0"));
        page.scrollToEnd();
        auto *last = page.host.findChild<DragCard *>("drag_g59");
        QVERIFY(last);
        Q_EMIT last->moved("g0", "g59");
        QTRY_COMPARE(CardOrder::saved("red").value_or(QStringList{}).value(kGuests - 1), QStringLiteral("g0"));
        QTRY_COMPARE(page.order().value(0), QStringLiteral("g1"));
        auto *t = page.host.findChild<RedTable *>();
        QVERIFY(t);
        t->makeUpTo(kGuests - 1);
        QCOMPARE(page.order().size(), kGuests);
        QCOMPARE(page.order().last(), QStringLiteral("g0"));
    }
};

QTEST_MAIN(TestRedTable)
#include "tst_red_table.moc"
