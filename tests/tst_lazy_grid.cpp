// Cards made as the page scrolls: a short list whole, a long one a screen
// ahead of the view, always in order, never lost on a reload.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/lazy_grid.h"

namespace {

// A card of a fixed height, named by its index.
QWidget *card(int i)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("c%1").arg(i));
    w->setFixedHeight(100);
    return w;
}

struct Page {
    QScrollArea area;
    LazyGrid *grid;

    explicit Page(int columns)
    {
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        grid = new LazyGrid(columns, 200, 10);
        col->addWidget(grid);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(440, 500);
    }

    // Made cards are the first made() indexes, each a child of the grid.
    bool madeInOrder() const
    {
        for (int i = 0; i < grid->made(); ++i)
            if (!grid->card(i) || grid->card(i)->objectName() != QStringLiteral("c%1").arg(i))
                return false;
        return grid->card(grid->made()) == nullptr;
    }
};

} // namespace

class TestLazyGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shortListIsMadeWhole()
    {
        Page page(2);
        page.grid->setCards(LazyGrid::eagerUpTo, card);
        // Before the page is even shown: tests and shots find every card.
        QCOMPARE(page.grid->made(), LazyGrid::eagerUpTo);
        QVERIFY(page.madeInOrder());
    }

    void longListIsMadeAsItScrolls_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("one column") << 1;
        QTest::newRow("two columns") << 2;
    }
    void longListIsMadeAsItScrolls()
    {
        QFETCH(int, columns);
        Page page(columns);
        page.grid->setCards(500, card);
        page.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        // A screen of 500 px and one more below it: about ten rows.
        QTRY_VERIFY(page.grid->made() >= 9 * columns);
        QVERIFY(page.grid->made() < 20 * columns);
        QVERIFY(page.madeInOrder());
        // The rest is room at the made rows' height, so the bar is true.
        QTRY_COMPARE(page.grid->height(), 500 / columns * 110 - 10);

        QScrollBar *bar = page.area.verticalScrollBar();
        const int before = page.grid->made();
        bar->setValue(3000);
        QVERIFY(page.grid->made() >= 36 * columns);
        QVERIFY(page.grid->made() > before);
        QVERIFY(page.madeInOrder());
        // Made cards lie where the estimate said they would.
        QTRY_COMPARE(page.grid->card(30 * columns)->y(), 30 * 110);

        bar->setValue(bar->maximum());
        QTRY_COMPARE(page.grid->made(), 500);
        QVERIFY(page.madeInOrder());
    }

    void reloadKeepsThePlace()
    {
        Page page(1);
        page.grid->setCards(300, card);
        page.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        page.area.verticalScrollBar()->setValue(8000);
        const int made = page.grid->made();
        QVERIFY(made >= 80);
        // The same list again (a poll): as many cards, the bar where it was.
        page.grid->setCards(300, card);
        QCOMPARE(page.grid->made(), made);
        QVERIFY(page.madeInOrder());
        QCOMPARE(page.area.verticalScrollBar()->value(), 8000);
        // A shorter list than what was made: no index past its end.
        page.grid->setCards(40, card);
        QCOMPARE(page.grid->made(), 40);
        QVERIFY(page.madeInOrder());
    }

    void emptyListHasNoHeight()
    {
        Page page(2);
        page.grid->setCards(0, card);
        page.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        QCOMPARE(page.grid->made(), 0);
        QCOMPARE(page.grid->heightForWidth(400), 0);
    }
};

QTEST_MAIN(TestLazyGrid)
#include "tst_lazy_grid.moc"
