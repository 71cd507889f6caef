// The equal-height row and the containers that pick their arrangement from
// the width they are given.

#include <QTest>
#include <memory>
#include <QWidget>

#include "widgets/equal_row.h"
#include "widgets/responsive.h"
#include "widgets/wrap_layout.h"

namespace {

// A card stand-in: asks for a height, stretches when given more.
class Box : public QWidget {
public:
    // The hint is fixed whatever the width, so any height other than h that a test sees was given
    // by the container.
    explicit Box(int h, int w = 100) : _h(h), _w(w) {}
    QSize sizeHint() const override { return {_w, _h}; }
    // A minimum of zero lets a container make the box narrower than its hint, so the widths
    // measured are the container's own choice.
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    int _h, _w;
};

// Lays a container out at width w (the height it asks for) and returns it.
int layOut(QWidget *w, int width)
{
    // The widget must already have a layout that answers heightForWidth; the height it gives is
    // used as is, so the tests see what the container asks for.
    const int h = w->layout()->heightForWidth(width);
    w->resize(width, h);
    // The geometry is set by hand because these widgets are never shown, and a hidden widget
    // doesn't lay its children out on a resize alone. Positions can be read as soon as this
    // returns.
    w->layout()->setGeometry(QRect(0, 0, width, h));
    return h;
}

// The parent owns the boxes; the list only borrows them, in the order of the heights given.
QList<QWidget *> boxes(QWidget *parent, const QList<int> &heights)
{
    QList<QWidget *> out;
    for (int h : heights) {
        auto *b = new Box(h);
        b->setParent(parent);
        out.append(b);
    }
    return out;
}

// Distinct row tops of the children, in order.
QList<int> rowTops(const QList<QWidget *> &children)
{
    QList<int> tops;
    for (QWidget *c : children)
        if (!tops.contains(c->y()))
            tops.append(c->y());
    return tops;
}

} // namespace

// Nearly all the tests follow one pattern: build a container from boxes with known hints, lay it
// out at a width on or next to a breakpoint, and compare exact pixels. No window is shown and no
// event loop is needed.
class TestKitLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowWidths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QList<int>>("flexes");
        QTest::addColumn<QList<double>>("expected");
        // Two gaps of 14 come off first: 614 - 28 = 586, shared by three.
        QTest::newRow("three equal") << 614.0 << 3 << 14 << QList<int>{}
                                     << QList<double>{586.0 / 3, 586.0 / 3, 586.0 / 3};
        // One gap leaves 900, split into three shares of 300: two for the first child and one for
        // the second.
        QTest::newRow("flex 2:1") << 916.0 << 2 << 16 << QList<int>{2, 1} << QList<double>{600, 300};
        // Children beyond the end of the flex list count as 1. That gives 2 + 1 + 1 = 4 shares of
        // the 300 left after two gaps, so 75 a share.
        QTest::newRow("short flex list") << 314.0 << 3 << 7 << QList<int>{2} << QList<double>{150, 75, 75};
        QTest::newRow("no children") << 500.0 << 0 << 14 << QList<int>{} << QList<double>{};
    }
    void rowWidths()
    {
        QFETCH(double, width);
        QFETCH(int, count);
        QFETCH(int, spacing);
        QFETCH(QList<int>, flexes);
        QFETCH(QList<double>, expected);
        const QList<double> got = equalRowWidths(width, count, spacing, flexes);
        QCOMPARE(got.size(), expected.size());
        // Thirds have no exact binary form, so the widths are compared with a tiny tolerance.
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got[i] - expected[i]) < 1e-9, qPrintable(QString::number(got[i])));
    }

    void rowStretchesToTallest()
    {
        QWidget host;
        const auto kids = boxes(&host, {120, 80, 40});
        EqualHeightRow row(kids, 14);
        // The row is declared after its host, so it is destroyed first and takes itself off the
        // host's list of children; the host never deletes this local object.
        row.setParent(&host);
        QCOMPARE(layOut(&row, 614), 120);
        for (QWidget *k : kids)
            QCOMPARE(k->height(), 120);
        // Positions follow the running sum 0, 209.33, 418.67; the last card
        // ends on the right edge.
        QCOMPARE(kids[0]->x(), 0);
        QCOMPARE(kids[1]->x(), 209);
        QCOMPARE(kids[2]->x(), 419);
        // QRect::right() is the last pixel inside, one less than x + width, hence the + 1.
        // Rounding must not leave a gap at the edge: 614 - 419 gives the last card 195.
        QCOMPARE(kids[2]->geometry().right() + 1, 614);
    }

    void emptyRowHasNoHeight()
    {
        EqualHeightRow empty;
        QCOMPARE(layOut(&empty, 400), 0);
        // Every child hidden: nothing to show, no height either.
        QWidget host;
        const auto kids = boxes(&host, {50, 80});
        EqualHeightRow row(kids, 10);
        for (QWidget *k : kids)
            k->hide();
        QCOMPARE(layOut(&row, 300), 0);
    }

    // A hidden card leaves its share of the row empty: its partner keeps
    // the half (or share) it has beside it, and flexes stay with their
    // children.
    void hiddenChildKeepsItsSlot_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QRect>("shown"); // geometry of the child left shown
        // (300 - 10) / 2 = 145, and the height is the first box's own 50.
        QTest::newRow("row, second hidden") << "row" << 300 << 1 << QRect(0, 0, 145, 50);
        // 316 - 16 leaves 300, split into 200 and 100; the second child starts after 200 + 16.
        QTest::newRow("row 2:1, first hidden") << "row21" << 316 << 0 << QRect(216, 0, 100, 80);
        QTest::newRow("Wrap2 side by side, second hidden") << "wrap2" << 800 << 1 << QRect(0, 0, 393, 50);
        // Each half is (800 - 14) / 2 = 393, so the second starts at 393 + 14 = 407.
        QTest::newRow("Wrap2 side by side, first hidden") << "wrap2" << 800 << 0 << QRect(407, 0, 393, 80);
        // The shares of 844 are 562.67 and 281.33. The second starts at 578.67, rounded to 579,
        // and runs to the edge, 281 wide.
        QTest::newRow("TwoCols 2:1, first hidden") << "twocols" << 860 << 0 << QRect(579, 0, 281, 80);
        // One pixel under the breakpoint the pair is stacked, and a hidden child there takes
        // neither height nor gap, so the other starts at the top.
        QTest::newRow("Wrap2 stacked: the hidden one drops out") << "wrap2" << 799 << 0 << QRect(0, 0, 799, 80);
    }
    void hiddenChildKeepsItsSlot()
    {
        QFETCH(QString, kind);
        QFETCH(int, width);
        QFETCH(int, hidden);
        QFETCH(QRect, shown);
        auto *a = new Box(50);
        auto *b = new Box(80);
        std::unique_ptr<QWidget> w;
        if (kind == QLatin1String("row"))
            w = std::make_unique<EqualHeightRow>(QList<QWidget *>{a, b}, 10);
        else if (kind == QLatin1String("row21"))
            w = std::make_unique<EqualHeightRow>(QList<QWidget *>{a, b}, 16, QList<int>{2, 1});
        else if (kind == QLatin1String("wrap2"))
            w = std::make_unique<Wrap2>(a, b);
        else
            w = std::make_unique<TwoCols>(a, b, qMakePair(2, 1));
        QWidget *gone = hidden == 0 ? a : b;
        QWidget *left = hidden == 0 ? b : a;
        gone->hide();
        QCOMPARE(layOut(w.get(), width), shown.height()); // the hidden one adds no height
        QCOMPARE(left->geometry(), shown);
        // Shown again, it takes its slot back and its partner keeps its own.
        gone->show();
        layOut(w.get(), width);
        // Only the side-by-side rows get here. In the stacked row the shown box fills the whole
        // width, and it rightly moves down once the other returns.
        if (shown.y() == 0 && shown.width() < width) {
            QCOMPARE(left->geometry().topLeft(), shown.topLeft());
            QCOMPARE(left->width(), shown.width());
            QVERIFY(!gone->geometry().intersects(left->geometry()));
        }
    }

    void rowFollowsWrappedText()
    {
        // A wrapping label grows taller as the row narrows, and its partner
        // follows it.
        auto *label = new QLabel(QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("слово ")));
        label->setWordWrap(true);
        auto *box = new Box(10);
        EqualHeightRow row({label, box}, 14);
        const int wide = layOut(&row, 1200);
        const int narrow = layOut(&row, 300);
        QVERIFY(narrow > wide);
        // The box asks for only 10, so this height can come only from the label beside it, after
        // the second, narrower layout.
        QCOMPARE(box->height(), narrow);
    }

    void cardGridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("columns");
        // Three columns need 3 × 280 + 2 × 14 = 868, which fits in 900; a fourth would need 1162.
        QTest::newRow("900 by 280 caps at 3") << 900 << 280 << 3 << 3;
        QTest::newRow("just under two") << 573 << 280 << 3 << 1;
        // 2 × 280 + 14 is exactly 574, so the gap counts towards the width needed, and one pixel
        // less gives a single column.
        QTest::newRow("exactly two") << 574 << 280 << 3 << 2;
        QTest::newRow("narrow phone") << 360 << 280 << 3 << 1;
        QTest::newRow("max one column") << 2000 << 100 << 1 << 1;
        // Six columns take 6 × 200 + 5 × 14 = 1270, and seven would take 1484, so the width
        // decides here and not the limit of 8.
        QTest::newRow("wide, many allowed") << 1280 << 200 << 8 << 6;
    }
    void cardGridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, minWidth);
        QFETCH(int, maxColumns);
        QFETCH(int, columns);
        QCOMPARE(CardGrid::columnsFor(width, minWidth, maxColumns), columns);
    }

    void cardGridKeepsEmptySlots()
    {
        CardGrid grid(3, 280);
        const auto kids = boxes(&grid, {60, 90, 60, 30, 70});
        for (QWidget *k : kids)
            grid.addCard(k);
        // At 900 the five cards fall into rows of three and two. Each row is as tall as its
        // tallest card, 90 and 70, so the second starts at 104.
        const int h = layOut(&grid, 900);
        QCOMPARE(rowTops(kids), (QList<int>{0, 90 + 14}));
        QCOMPARE(h, 90 + 14 + 70);
        // The second row's two cards are as wide as those of the first.
        QCOMPARE(kids[3]->width(), kids[0]->width());
        QCOMPARE(kids[4]->width(), kids[1]->width());
        QCOMPARE(kids[3]->height(), 70);

        // One column: full width, 14 apart, own heights.
        const int tall = layOut(&grid, 400);
        QCOMPARE(tall, 60 + 90 + 60 + 30 + 70 + 4 * 14);
        QCOMPARE(kids[2]->width(), 400);
        QCOMPARE(kids[3]->height(), 30);
    }

    void pairsSwitchAtBreakpoint_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("gap");
        QTest::newRow("Wrap2 at 800") << "wrap2" << 800 << true << 14;
        // The gap of Wrap2 changes with the arrangement, 14 beside and 10 stacked, while TwoCols
        // keeps 16 in both.
        QTest::newRow("Wrap2 at 799") << "wrap2" << 799 << false << 10;
        QTest::newRow("TwoCols at 860") << "twocols" << 860 << true << 16;
        QTest::newRow("TwoCols at 859") << "twocols" << 859 << false << 16;
    }
    void pairsSwitchAtBreakpoint()
    {
        QFETCH(QString, kind);
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QFETCH(int, gap);
        auto *a = new Box(100);
        auto *b = new Box(40);
        std::unique_ptr<QWidget> w;
        if (kind == QLatin1String("wrap2"))
            w = std::make_unique<Wrap2>(a, b);
        else
            w = std::make_unique<TwoCols>(a, b, qMakePair(2, 1));
        const int h = layOut(w.get(), width);
        if (sideBySide) {
            QCOMPARE(h, 100);
            QCOMPARE(b->height(), 100);
            QCOMPARE(b->x() - a->geometry().right() - 1, gap);
            if (kind == QLatin1String("twocols")) // shares 2:1 of 844
                QVERIFY(qAbs(a->width() - 2 * b->width()) <= 1);
        } else {
            // Stacked, each box keeps its own height: 100 + 10 + 40 = 150 for Wrap2 and 156 for
            // TwoCols.
            QCOMPARE(h, 100 + gap + 40);
            QCOMPARE(b->y(), 100 + gap);
            QCOMPARE(b->width(), width);
        }
    }

    void headRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("700 is a row") << 700 << true;
        QTest::newRow("699 stacks") << 699 << false;
    }
    void headRow()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        auto *tabs = new Box(36, 300);
        auto *button = new Box(44, 120);
        HeadRow row(tabs, {button});
        const int h = layOut(&row, width);
        const QPoint at = row.actions()->pos();
        if (oneRow) {
            QCOMPARE(h, 44);
            QCOMPARE(tabs->x(), 0);
            QCOMPARE(row.actions()->geometry().right() + 1, width); // actions at the right end
            // Half of what is left over: (44 - 36) / 2 = 4.
            QCOMPARE(tabs->y(), 4); // centred against the taller buttons
        } else {
            QCOMPARE(h, 36 + 10 + 44);
            QCOMPARE(at, QPoint(0, 46));
        }
        // Without actions only the leading view counts.
        HeadRow bare(new Box(36, 300));
        // Neither a gap nor an empty second line may be added, at either width.
        QCOMPARE(layOut(&bare, width), 36);
    }

    void wrapBreaksAndSpreads()
    {
        QWidget host;
        // The first number is the gap within a line, the second the gap between lines.
        auto *l = new WrapLayout(10, 8, WrapLayout::Align::SpaceBetween, &host);
        auto *title = new Box(30, 200);
        auto *actions = new Box(44, 150);
        l->addWidget(title);
        l->addWidget(actions);
        QCOMPARE(layOut(&host, 600), 44);
        // The spare width goes between the two, so the last one ends at the right edge: 600 - 150
        // = 450.
        QCOMPARE(actions->x(), 450);
        QCOMPARE(title->y(), 7);
        // The pair needs 200 + 10 + 150 = 360, so 359 is the widest width that still breaks the
        // line.
        QCOMPARE(l->lineCount(359), 2);
        QCOMPARE(layOut(&host, 359), 30 + 8 + 44);
    }
};

QTEST_MAIN(TestKitLayouts)
#include "tst_kit_layouts.moc"
