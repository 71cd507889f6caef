// The page frame and the page blocks: margins by width, the header inside
// the top bar, balanced stat rows, value colours, buttons and the counting
// figure.

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/motion.h"
#include "core/theme.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/kit_page.h"
#include "widgets/page_blocks.h"
#include "widgets/pressable.h"
#include "widgets/reveal.h"

// Builds real page widgets, shows them and compares positions, widths, colours and counters with
// figures worked out by hand. The slots with a matching `_data` function run once per row of it,
// reading the columns back by name with `QFETCH`. Pure calculations are compared straight away,
// while layout, scrolling and counting settle through the event loop and are mostly awaited with
// the `QTRY_` macros. Tests share nothing but `_scope`, which is built before and dropped after
// each run, so a motion switch set in one cannot reach the next.
class TestKitPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The motion policy belongs to a scope: a fresh one per test.
    void init() { _scope.emplace(); }
    // Qt Test calls this after each data row too, and also after a failure or a skip. The widgets
    // local to a test are already destroyed by then, so they go before the scope does.
    void cleanup() { _scope.reset(); }

    void sideMargin_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("maxWidth"); // 0: none
        QTest::addColumn<int>("margin");
        QTest::newRow("wide") << 1280 << true << 0 << 28;
        QTest::newRow("narrow") << 400 << false << 0 << 16;
        // The column is centred: (1000 - 640) / 2 = 180 on each side.
        QTest::newRow("column of 640 in 1000") << 1000 << true << 640 << 180;
        // Centring alone would leave (660 - 640) / 2 = 10, so the ordinary margin acts as a floor:
        // 28 when wide, 16 in the narrow row below.
        QTest::newRow("660 wide keeps 28") << 660 << true << 640 << 28;
        QTest::newRow("660 narrow keeps 16") << 660 << false << 640 << 16;
    }
    void sideMargin()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(int, maxWidth);
        QFETCH(int, margin);
        // The table holds plain ints, so 0 stands for "no maximum" and becomes an empty optional
        // here.
        QCOMPARE(KitPage::sideMargin(width, wide, maxWidth ? std::optional<int>(maxWidth) : std::nullopt), margin);
    }

    void pageMarginsFollowWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("top");
        QTest::newRow("wide") << 1280 << 28 << 24;
        // The breakpoint is inclusive: 900 still gets the wide margins, and `placedBlocks` checks
        // that 899 no longer does.
        QTest::newRow("at the breakpoint") << 900 << 28 << 24;
        QTest::newRow("narrow") << 400 << 16 << 18;
    }
    void pageMarginsFollowWindow()
    {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(int, top);
        KitPage page(QStringLiteral("Смена"));
        auto *block = new Block(QStringLiteral("Касса"));
        page.addBlock(block);
        page.resize(width, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.margin(), margin);
        // Measured on the block itself, so an extra inset between the page and its blocks would
        // show up even with `margin()` right.
        QTRY_COMPARE(block->mapTo(&page, QPoint(0, 0)).x(), margin);
        QCOMPARE(page.list()->widget()->layout()->contentsMargins().top(), top);
        QVERIFY(page.findChild<QScrollArea *>(QStringLiteral("kitList")));
    }

    void headerInsideTopbar()
    {
        // Without actions the page starts with its first block; with actions
        // the header keeps an empty left part and the buttons on the right.
        TopbarScope scope;
        auto *bare = new KitPage(QStringLiteral("Отчёты"));
        scope.setChild(bare);
        scope.resize(1000, 500);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QVERIFY(bare->insideTopbar());
        QVERIFY(!bare->headerShown());

        auto *withActions = new KitPage(QStringLiteral("Отчёты"));
        auto *btn = new Btn(QStringLiteral("Экспорт"), [] {});
        withActions->addAction(btn);
        scope.setChild(withActions);
        // The second page takes the place of `bare`, which is not touched after this point.
        QTRY_VERIFY(withActions->isVisible());
        QVERIFY(withActions->headerShown());
        // The title label still exists inside the top bar, it just holds no text; a missing label
        // would crash here rather than compare unequal.
        QCOMPARE(withActions->findChild<QLabel *>(QStringLiteral("kitTitle"))->text(), QString());
        // The button's right edge lands on the page margin: 1000 - 28 = 972.
        QTRY_COMPARE(btn->mapTo(withActions, QPoint(btn->width(), 0)).x(), 1000 - 28);

        // `scope` is still alive here, but this page is not placed in it: what counts is where the
        // page stands, not that a top bar exists.
        KitPage alone(QStringLiteral("Отчёты"));
        QVERIFY(!alone.insideTopbar());
        QVERIFY(alone.headerShown());
    }

    // Where the first block starts: the 4 gap stands only between a header and
    // a subtitle, the 18 gap always comes before the blocks.
    void firstBlockOffset_data()
    {
        QTest::addColumn<bool>("topbar");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("subtitle");
        QTest::newRow("title only") << false << false << false;
        QTest::newRow("title and subtitle") << false << false << true;
        QTest::newRow("title and actions") << false << true << false;
        QTest::newRow("top bar, nothing") << true << false << false;
        QTest::newRow("top bar, subtitle") << true << false << true;
        QTest::newRow("top bar, actions and subtitle") << true << true << true;
    }
    void firstBlockOffset()
    {
        QFETCH(bool, topbar);
        QFETCH(bool, action);
        QFETCH(bool, subtitle);
        TopbarScope scope;
        QWidget plain;
        QWidget *host = topbar ? static_cast<QWidget *>(&scope) : &plain;
        auto *page = new KitPage(QStringLiteral("Отчёты"));
        // Action, subtitle and block are all added before the page has a host, so the header has
        // to come out right when the page is placed afterwards.
        if (action)
            page->addAction(new Btn(QStringLiteral("Экспорт"), [] {}));
        if (subtitle)
            page->setSubtitle(QStringLiteral("За смену"));
        auto *block = new Block(QStringLiteral("Касса"));
        page->addBlock(block);
        if (topbar) {
            scope.setChild(page);
        } else {
            auto *l = new QVBoxLayout(&plain);
            // Without this the layout's default margins would shift and narrow the page, and the
            // two hosts would not be comparable.
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(page);
        }
        host->resize(1000, 600);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        // Offsets are taken within the scrolled content, so they include its top margin and do not
        // depend on the scroll position.
        QWidget *content = page->list()->widget();
        auto *header = page->findChild<QWidget *>(QStringLiteral("kitHeader"));
        auto *sub = page->findChild<QLabel *>(QStringLiteral("kitSubtitle"));
        // Adds up the parts from the top down, with real heights read after the window is exposed,
        // so fonts do not matter. A title with a subtitle gives top + header + 4 + subtitle + 18;
        // a subtitle in the top bar without actions has no header, hence no 4 either: top +
        // subtitle + 18.
        int expected = Tl::pageTopWide;
        if (!topbar || action)
            expected += header->height() + (subtitle ? 4 : 0);
        if (subtitle)
            expected += sub->height();
        expected += 18;
        QTRY_COMPARE(block->mapTo(content, QPoint(0, 0)).y(), expected);
    }

    // A page without a title has no head: its first block stands at the top
    // edge. Each block keeps the gap it was given, and only blocks that rise
    // into place count for the entrance order; clearing starts the count anew
    // and passes over a block that is already gone.
    void placedBlocks()
    {
        KitPage page;
        page.setEdges(KitPage::Edges::Even);
        const auto box = [](int height) {
            auto *w = new QWidget;
            w->setFixedHeight(height);
            return w;
        };
        QWidget *first = box(40), *still = box(30), *last = box(20);
        // 28 + 40 + 14 puts the next block at 82; that one is 30 high with no gap, so the last
        // stands at 112.
        page.addBlock(first, {.gapAfter = 14});
        page.addBlock(still, {.reveal = false, .gapAfter = 0});
        page.addBlock(last);
        page.resize(1000, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget *content = page.list()->widget();
        QVERIFY(!page.headerShown());
        QTRY_COMPARE(first->mapTo(content, QPoint(0, 0)), QPoint(28, 28));
        QCOMPARE(still->mapTo(content, QPoint(0, 0)).y(), 28 + 40 + 14);
        QCOMPARE(last->mapTo(content, QPoint(0, 0)).y(), 28 + 40 + 14 + 30);
        // A block that does not rise sits directly in the content, with no `Reveal` around it.
        QCOMPARE(still->parentWidget(), content);
        // The third block is only the second to rise, so its index is 1, not 2.
        QCOMPARE(qobject_cast<Reveal *>(last->parentWidget())->delay(), Reveal::delayFor(1));

        // Even edges follow the page's own width, not the window's.
        page.resize(899, 600);
        // One pixel under the breakpoint, and both the left and the top edge change together.
        QTRY_COMPARE(first->mapTo(content, QPoint(0, 0)), QPoint(16, 16));

        // A block its owner already deleted is skipped, not touched.
        delete still;
        QCOMPARE(page.blocks(), (QList<QWidget *>{first, last}));
        page.clearBlocks();
        QWidget *again = box(20);
        page.addBlock(again);
        // `content` was fetched before the clearing, so this also relies on `clearBlocks` keeping
        // the same content widget. The page is still 899 wide, hence 16.
        QTRY_COMPARE(again->mapTo(content, QPoint(0, 0)), QPoint(16, 16));
        QCOMPARE(qobject_cast<Reveal *>(again->parentWidget())->delay(), Reveal::delayFor(0));
    }

    // A block rebuilt in place is short for a moment: the page comes back to
    // where the reader was once it is long again. A place chosen meanwhile
    // (the reader scrolled while it was short) is the one kept.
    void placeKeptThroughARebuild_data()
    {
        QTest::addColumn<int>("shortFor");
        QTest::addColumn<int>("movedTo"); // -1: nobody scrolled while short
        QTest::addColumn<int>("expected");
        // At 100 high the block fits the 500 high page, so the scroll bar has to give up its 600
        // and get it back later.
        QTest::newRow("rebuilt in place") << 100 << -1 << 600;
        // Still taller than the page, but the range left is too short to hold 600.
        QTest::newRow("rebuilt a little shorter") << 700 << -1 << 600;
        QTest::newRow("read on while short") << 700 << 50 << 50;
        QTest::newRow("never short") << 2000 << -1 << 600;
    }
    void placeKeptThroughARebuild()
    {
        QFETCH(int, shortFor);
        QFETCH(int, movedTo);
        QFETCH(int, expected);
        KitPage page;
        auto *block = new QWidget;
        block->setFixedHeight(2000);
        page.addBlock(block, {.reveal = false});
        page.resize(600, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QScrollBar *bar = page.list()->verticalScrollBar();
        // `setValue` clamps to the current maximum, so setting 600 before the layout has run would
        // be cut short.
        QTRY_VERIFY(bar->maximum() > 1000);
        bar->setValue(600);
        block->setFixedHeight(shortFor);
        // Waits until the range has really shrunk. Otherwise the height could go back to 2000
        // before the layout noticed, and the row would pass without testing anything. The 2000 row
        // never shrinks, so it must not wait.
        if (shortFor < 1000)
            QTRY_VERIFY(bar->maximum() < 600);
        if (movedTo >= 0)
            bar->setValue(movedTo);
        block->setFixedHeight(2000);
        QTRY_VERIFY(bar->maximum() > 1000);
        QTRY_COMPARE(bar->value(), expected);
    }

    void statRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("rows");
        // n columns need n * 184 - 14, here 722. Two need 354, which is why 370 fits two and 353,
        // one pixel short, fits one.
        const int four = 4 * 184 - 14;
        QTest::newRow("seven at four columns") << four << 7 << QList<int>{4, 3};
        // Rows are evened out rather than filled: five tiles need two rows at four columns and
        // split 3 + 2, not 4 + 1.
        QTest::newRow("five at four columns") << four << 5 << QList<int>{3, 2};
        QTest::newRow("one fills the row") << 1200 << 1 << QList<int>{1};
        QTest::newRow("none") << 1200 << 0 << QList<int>{};
        QTest::newRow("370 fits two") << 370 << 3 << QList<int>{2, 1};
        QTest::newRow("353 fits one") << 353 << 2 << QList<int>{1, 1};
    }
    void statRows()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(QList<int>, rows);
        QCOMPARE(Stats::rowSizes(width, count), rows);
    }

    void statSingleTileFillsWidth()
    {
        Stats stats({{QStringLiteral("Выручка"), money(125000), {}, {}, {}}});
        // The height depends on the width through the wrapping into rows, so it is asked for at
        // the width used.
        stats.resize(700, stats.layout()->heightForWidth(700));
        stats.show();
        QTRY_COMPARE(stats.tiles().first()->width(), 700);
        // With no tiles the block takes no height at all.
        Stats none({});
        QCOMPARE(none.layout()->heightForWidth(700), 0);
    }

    void statValueColors_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ownColor");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("zero is muted") << money(0) << false << Tl::muted;
        // An own colour wins even over the muting of a zero.
        QTest::newRow("zero with own colour") << money(0) << true << Tl::amber;
        QTest::newRow("negative is red") << money(-500) << false << Tl::red;
        // The colour is read from the text: the same 500 is green when written with its sign and
        // plain in the next row without it.
        QTest::newRow("plus is green") << signedMoney(500) << false << Tl::green;
        QTest::newRow("plain is white") << money(500) << false << Tl::text;
        // Starts with a zero but is not an amount, so it is not muted.
        QTest::newRow("not money") << QStringLiteral("0 ПК") << false << Tl::text;
    }
    void statValueColors()
    {
        QFETCH(QString, value);
        QFETCH(bool, ownColor);
        QFETCH(QColor, expected);
        Stat s{QStringLiteral("Итог"), value, {}, ownColor ? std::optional<QColor>(Tl::amber) : std::nullopt, {}};
        QCOMPARE(statValueColor(s), expected);
    }

    void btnWithoutActionIsInert()
    {
        Btn off(QStringLiteral("Закрыть смену"));
        off.resize(off.sizeHint());
        off.show();
        QVERIFY(!off.isEnabled());
        // The inner `Pressable` is checked as well as the button, since it is the part that holds
        // the pressed state.
        QVERIFY(!off.findChild<Pressable *>()->isEnabled());
        QTest::mousePress(&off, Qt::LeftButton);
        QVERIFY(!off.findChild<Pressable *>()->pressed());
        // The gesture ends here: a press at the same point right after would
        // be its second click, which the press rules keep for `off`.
        QTest::mouseRelease(&off, Qt::LeftButton);
        QCOMPARE(off.height(), Tl::buttonHeight);

        int taps = 0;
        Btn on(QStringLiteral("Открыть смену"), [&] { ++taps; }, {.primary = true});
        on.show();
        QTest::mouseClick(&on, Qt::LeftButton);
        QCOMPARE(taps, 1);
        // An empty handler takes the action away from a live button: the next click leaves `taps`
        // at 1.
        on.setOnPressed({});
        QTest::mouseClick(&on, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    void kvColoursAndTaps()
    {
        KV minus(QStringLiteral("Разница"), money(-1200));
        QCOMPARE(minus.valueColor(), Tl::red);
        // No tap handler was given, so the row is not tappable; `link` below passes one.
        QVERIFY(!minus.tappable());
        KV own(QStringLiteral("Разница"), money(-1200), {}, Tl::amber);
        QCOMPARE(own.valueColor(), Tl::amber);
        KV plain(QStringLiteral("Смена"), QStringLiteral("открыта"));
        QCOMPARE(plain.valueColor(), Tl::text);

        int taps = 0;
        KV link(QStringLiteral("Долги"), money(3000), QStringLiteral("3 гостя"), std::nullopt, [&] { ++taps; });
        link.resize(300, link.sizeHint().height());
        link.show();
        // The point is well left of the middle of the 300 wide row, so the tap is taken there too.
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(taps, 1);
    }

    void countUpWithMotionOff()
    {
        Motion::setOff(true);
        CountUp c(12500, {24});
        c.show();
        // Compared at once, without waiting: with motion off the final figure is there from the
        // start, and a new value replaces it in one step.
        QCOMPARE(c.text(), money(12500));
        c.setValue(800);
        QCOMPARE(c.shown(), 800);
    }

    void countUpRunsFromShownNumber()
    {
        if (!Motion::enabled())
            QSKIP("the system asks for reduced motion");
        CountUp c(1000, {24});
        // The count begins at 0 and has not moved before the widget is shown.
        QCOMPARE(c.shown(), 0);
        c.show();
        QTRY_COMPARE(c.shown(), 1000);
        c.setValue(1500);
        QVERIFY(waitUntil([&] { return c.shown() != 1000; }));
        // Bounds the first step seen after the change: below 1000 would mean the count restarted
        // from 0, and 1500 would mean it jumped to the end.
        QVERIFY2(c.shown() >= 1000 && c.shown() < 1500, qPrintable(QString::number(c.shown())));
        QTRY_COMPARE(c.shown(), 1500);
        QCOMPARE(c.text(), money(1500));
    }

private:
    // Optional so that `init` and `cleanup` decide when the scope starts and ends, rather than the
    // lifetime of the test object.
    std::optional<TestScope> _scope;
};

// Supplies `main` with the application object that widgets need. The `.moc` include after it is
// required because the `Q_OBJECT` class is declared in a source file.
QTEST_MAIN(TestKitPage)
#include "tst_kit_page.moc"
#include "support/test_scope.h"
