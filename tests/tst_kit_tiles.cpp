// Dashboard tiles and cards: the money grid's rows, tile tones and taps, the
// action grid's columns and the revenue card's method lines.

#include <QLabel>
#include <QSignalSpy>
#include <memory>
#include <QTest>

#include "core/formats.h"
#include "core/motion.h"
#include "core/theme.h"
#include "widgets/cards.h"
#include "widgets/live_text.h"
#include "widgets/page_blocks.h"
#include "widgets/pressable.h"
#include "widgets/tiles.h"

// Checks the layout arithmetic, colours and click handling of the dashboard's tiles and cards. A
// slot whose name ends in _data fills a table, and the slot with the same name without that ending
// runs once per table row, fetching the columns by name. Pure rules such as column counts are
// called directly with plain numbers, while the other tests build real widgets, size them by hand
// and then read geometry, pixels or tap counters. The helpers at the top turn short strings into
// tile lists and grid rows back into text, so a failed comparison prints something readable.
Q_DECLARE_METATYPE(QList<StatTone>)

namespace {
// Gives a hidden widget its final geometry at once and returns the height its layout asked for.
// The widget must already have a layout with height-for-width support.
int layOut(QWidget *w, int width)
{
    const int h = w->layout()->heightForWidth(width);
    w->resize(width, h);
    // A resize on a hidden widget holds its resize event back until the widget is shown, so the
    // layout is run by hand here; without this the children would keep their old positions.
    w->layout()->setGeometry(QRect(0, 0, width, h));
    return h;
}

// "T" for a total tile, "P" for a plain one.
QList<StatTone> tones(const QString &pattern)
{
    QList<StatTone> out;
    // Any character but 'T' becomes a plain tile, and an empty pattern gives an empty list.
    for (QChar c : pattern)
        out.append(c == QLatin1Char('T') ? StatTone::Total : StatTone::Plain);
    return out;
}

// Rows as text: tiles by index, '_' for an empty slot, rows split by '|'.
QString describe(const QList<MoneyGrid::Row> &rows)
{
    QStringList out;
    for (const auto &row : rows) {
        QString s;
        for (int i : row.tiles)
            s += QString::number(i);
        // A row with 2 slots holding only tile 3 becomes "3_". Indexes are joined without a
        // separator, so the text is unambiguous only up to tile 9.
        s += QString(row.slots - row.tiles.size(), QLatin1Char('_'));
        out.append(s);
    }
    return out.join(QLatin1Char('|'));
}
} // namespace

// Q_SLOTS is used in this class, and describe() reads a member called slots: Qt's lowercase
// keyword macros must stay off, or that member name would expand to nothing.
class TestKitTiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moneyGridRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("tiles");
        QTest::addColumn<QString>("rows");
        // Four tiles go two by two here, although five tiles already get three columns at 520: no
        // tile is left alone in a second row.
        QTest::newRow("four plain at 700") << 700 << "PPPP" << "01|23";
        QTest::newRow("total first at 400") << 400 << "TPPP" << "0|12|3_";
        // A total closes the row before it, even a half-filled one, so tile 0 is followed by an
        // empty slot and tile 2 starts a new row.
        QTest::newRow("total between at 400") << 400 << "PTP" << "0_|1|2_";
        QTest::newRow("nine at 1600") << 1600 << "PPPPPPPPP" << "01234|5678_";
        // With room for all four in one row, the total takes an ordinary slot instead of a row of
        // its own.
        QTest::newRow("total among four at 800") << 800 << "TPPP" << "0123";
        QTest::newRow("five at 519 (two)") << 519 << "PPPPP" << "01|23|4_";
        QTest::newRow("five at 520 (three)") << 520 << "PPPPP" << "012|34_";
        QTest::newRow("none") << 800 << "" << "";
    }
    void moneyGridRows()
    {
        QFETCH(int, width);
        QFETCH(QString, tiles);
        QFETCH(QString, rows);
        QCOMPARE(describe(MoneyGrid::rows(width, tones(tiles))), rows);
    }

    void moneyGridTotalSpansRow()
    {
        auto *total = new MoneyStat(QStringLiteral("Итого в кассе"), 250000, {.tone = StatTone::Total});
        auto *cash = new MoneyStat(QStringLiteral("Наличные"), 120000);
        auto *kaspi = new MoneyStat(QStringLiteral("Kaspi"), 80000, {.hint = QStringLiteral("12 оплат")});
        MoneyGrid grid({total, cash, kaspi});
        layOut(&grid, 400);
        QCOMPARE(total->width(), 400);
        // The two plain tiles share what is left of 400 after one gap between them.
        QCOMPARE(cash->width(), (400 - MoneyGrid::gap) / 2);
        QCOMPARE(kaspi->y(), cash->y());
        // Only one of the two was given a hint, yet both must end up equally tall.
        QCOMPARE(kaspi->height(), cash->height());
        QCOMPARE(cash->y(), total->height() + MoneyGrid::gap);
    }

    void moneyTone_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("signedAmount");
        QTest::addColumn<QColor>("color");
        // The casts matter: QTest checks that a streamed value has exactly the column's type, and
        // a bare 0 would be an int.
        QTest::newRow("zero muted") << qint64(0) << false << Tl::muted;
        QTest::newRow("minus red") << qint64(-4500) << false << Tl::red;
        // Green needs the signed flag; the same 4500 without it keeps the plain text colour in the
        // last row. Red and muted do not depend on the flag.
        QTest::newRow("plus green") << qint64(4500) << true << Tl::green;
        QTest::newRow("signed zero muted") << qint64(0) << true << Tl::muted;
        QTest::newRow("plain white") << qint64(4500) << false << Tl::text;
    }
    void moneyTone()
    {
        QFETCH(qint64, amount);
        QFETCH(bool, signedAmount);
        QFETCH(QColor, color);
        QCOMPARE(MoneyStat(QStringLiteral("Касса"), amount, {.signedAmount = signedAmount}).valueColor(), color);
    }

    void hintLosesHistoryArrow_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shown");
        // QTest turns a char literal into a QString by reading it as UTF-8, so the Cyrillic text
        // and the arrow arrive intact.
        QTest::newRow("dot and arrow") << "8 операций · история →" << "8 операций";
        QTest::newRow("no dot") << "8 операций история →" << "8 операций";
        // Nothing remains once the link words go, so the result is empty, with no stray dot or
        // space.
        QTest::newRow("only the link") << " · история →" << "";
        QTest::newRow("plain hint") << "за смену" << "за смену";
    }
    void hintLosesHistoryArrow()
    {
        QFETCH(QString, hint);
        QFETCH(QString, shown);
        QCOMPARE(MoneyStat::hintText(hint), shown);
    }

    void moneyStatTaps()
    {
        int taps = 0;
        // The tap lambda holds a reference to the counter, so the counter is declared first and
        // outlives the tile.
        MoneyStat live(QStringLiteral("Наличные"), 12000, {.onTap = [&] { ++taps; }});
        live.resize(220, live.heightForWidth(220));
        live.show();
        QTest::mouseClick(&live, Qt::LeftButton, {}, QPoint(30, 20));
        QCOMPARE(taps, 1);
        QCOMPARE(live.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(live.findChild<Pressable *>()->isEnabled());

        // A still tile: no press scaling, default pointer, never hot.
        MoneyStat still(QStringLiteral("Наличные"), 12000);
        still.resize(220, still.heightForWidth(220));
        still.show();
        QVERIFY(!still.findChild<Pressable *>()->isEnabled());
        QCOMPARE(still.cursor().shape(), Qt::ArrowCursor);
        // The enter event is made by hand, so the result does not depend on where the real pointer
        // is.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(&still, &enter);
        QVERIFY(!still.hot());
        // The same event must make the tappable tile hot, which shows that the still tile ignored
        // a working event.
        QApplication::sendEvent(&live, &enter);
        QVERIFY(live.hot());
    }

    void moneyStatFigure()
    {
        MoneyStat tile(QStringLiteral("Наличные"), 1000);
        tile.resize(220, tile.heightForWidth(220));
        tile.show();
        // The figure is found by its object name, so renaming it in the tile breaks this lookup.
        auto *figure = tile.findChild<LiveText *>(QStringLiteral("statFigure"));
        QVERIFY(figure);
        tile.setValue(1500);
        QCOMPARE(figure->text(), money(1500));
        QCOMPARE(figure->number(), 1500);
        // The direction is compared only while motion is on and not hushed; 1 stands for a rise,
        // here from 1000 to 1500.
        if (Motion::enabled() && !Motion::hushed())
            QCOMPARE(figure->direction(), 1);

        // A long amount in a small tile is drawn smaller, never cut.
        MoneyStat small(QStringLiteral("Итого"), 1234567890);
        small.resize(130, small.heightForWidth(130));
        small.show();
        auto *big = small.findChild<LiveText *>(QStringLiteral("statFigure"));
        // The text's wanted width is compared with the room it got, with one pixel of slack.
        QVERIFY(big->sizeHint().width() <= big->width() + 1);
    }

    void narrowWindowDropsHint()
    {
        MoneyStat tile(QStringLiteral("Kaspi"), 80000, {.hint = QStringLiteral("12 оплат")});
        // A tile without a parent is its own window, so resizing it changes the window width. Both
        // height queries pass 300, which leaves the window width as the only difference between
        // them.
        tile.resize(700, 100);
        const int wide = tile.heightForWidth(300);
        QCOMPARE(tile.shownHint(), QStringLiteral("12 оплат"));
        tile.resize(599, 100);
        QCOMPARE(tile.shownHint(), QString());
        QVERIFY(tile.heightForWidth(300) < wide);
    }

    void actionGridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("wideColumns");
        QTest::addColumn<int>("columns");
        // With a gap of 12, (700 + 12) / (150 + 12) rounds down to 4 columns, just enough for the
        // four tiles.
        QTest::newRow("four at 700") << 700 << 4 << 150 << 0 << 4;
        // By minimum width alone, 611 / 130 would give 4, but below 600 the count is three and the
        // wide setting of 7 plays no part.
        QTest::newRow("phone always three") << 599 << 10 << 118 << 7 << 3;
        // 911 / 162 rounds down to 5. One pixel more, in the next row, switches to the fixed
        // seven, although the division would still give 5.
        QTest::newRow("899 by minWidth") << 899 << 10 << 150 << 7 << 5;
        QTest::newRow("900 fixed seven") << 900 << 10 << 150 << 7 << 7;
        // 1212 / 162 would allow 7 columns, but two tiles never get more than two. A wide setting
        // of 0 means there is no fixed count.
        QTest::newRow("capped by count") << 1200 << 2 << 150 << 0 << 2;
    }
    void actionGridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, minWidth);
        QFETCH(int, wideColumns);
        QFETCH(int, columns);
        QCOMPARE(ActionGrid::columnsFor(width, count, minWidth, wideColumns), columns);
    }

    void actionGridTiles()
    {
        ActionGrid grid(150);
        QList<ActionTile *> tiles;
        int taps = 0;
        for (const char *label : {"Приход", "Расход", "Инкассация", "Возврат", "Брак"}) {
            auto *t = new ActionTile(QString::fromUtf8(label), QStringLiteral("payments"), [&] { ++taps; });
            tiles.append(t);
            grid.addTile(t);
        }
        // Five tiles at 700: ⌊712 ÷ 162⌋ = 4 columns of 166, the fifth wraps.
        QCOMPARE(layOut(&grid, 700), 2 * ActionTile::height + ActionGrid::gap);
        // Three gaps of 12 leave 664 of the 700, and a quarter of that is 166.
        QCOMPARE(tiles[0]->width(), 166);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: the fourth column
        // ends exactly at the grid's edge.
        QCOMPARE(tiles[3]->geometry().right() + 1, 700);
        QCOMPARE(tiles[4]->pos(), QPoint(0, ActionTile::height + ActionGrid::gap));
        grid.show();
        QTest::mouseClick(tiles[2], Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    void revenueRows_data()
    {
        QTest::addColumn<bool>("hasMap");
        QTest::addColumn<qint64>("langame"); // -1: no key
        QTest::addColumn<int>("rows");
        QTest::newRow("no map: header only") << false << qint64(-1) << 0;
        QTest::newRow("no LANGAME key") << true << qint64(-1) << 4;
        // A zero amount adds no line, just like a missing key; only the 500 below brings the
        // fifth.
        QTest::newRow("LANGAME zero") << true << qint64(0) << 4;
        QTest::newRow("LANGAME 500") << true << qint64(500) << 5;
    }
    void revenueRows()
    {
        QFETCH(bool, hasMap);
        QFETCH(qint64, langame);
        QFETCH(int, rows);
        // The optional keeps "no breakdown at all" apart from a map that lacks some keys: the
        // first shows no lines, the second still shows the four standard ones.
        std::optional<QMap<QString, qint64>> by;
        if (hasMap) {
            by = QMap<QString, qint64>{{QStringLiteral("CASH"), 64000}, {QStringLiteral("POS"), 0}};
            // Zero is inserted as a real entry, while -1 leaves the key out.
            if (langame >= 0)
                by->insert(QStringLiteral("LANGAME"), langame);
        }
        RevenueCard card(QStringLiteral("Время ПК"), QStringLiteral("payments"), 100000, by);
        QCOMPARE(card.rows().size(), rows);
        // The header-only case has no lines, so indexing into them must wait for this check.
        if (rows >= 4) {
            QCOMPARE(card.rows()[0]->value(), money(64000));
            QCOMPARE(card.rows()[0]->valueColor(), Tl::text);
            QCOMPARE(card.rows()[1]->value(), money(0)); // Kaspi missing from the map
            QCOMPARE(card.rows()[1]->valueColor(), Tl::muted);
        }
    }

    void infoCardLink()
    {
        int taps = 0;
        InfoCard card(QStringLiteral("Команда смены"));
        card.setLink(QStringLiteral("Изменить"), [&] { ++taps; });
        card.addWidget(new InfoRow(QStringLiteral("Кассир"), QStringLiteral("Айгерим")));
        card.show();
        // Stops the test before the click if the card has no link, as the click needs a real
        // widget.
        QVERIFY(card.link());
        QTest::mouseClick(card.link(), Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    // An accent changes the edge's colour only: the box ends where a plain
    // card's does, above the shadow's room, which reaches into the gap below
    // the card's cell (a gold card drew into it and touched the next one).
    void accentKeepsTheBox_data()
    {
        QTest::addColumn<bool>("accent");
        QTest::addColumn<bool>("highlight");
        QTest::newRow("plain") << false << false;
        QTest::newRow("accent") << true << false;
        QTest::newRow("accent, highlighted") << true << true;
    }
    void accentKeepsTheBox()
    {
        QFETCH(bool, accent);
        QFETCH(bool, highlight);
        InfoCard card(QStringLiteral("Ежедневные платежи"));
        card.addWidget(new InfoRow(QStringLiteral("Аренда"), money(100000)));
        if (accent)
            card.setAccent(Tl::amber);
        card.setHighlight(highlight);
        card.resize(420, card.sizeHint().height());
        // grab() paints the card into an image without showing it, so the pixels can be read
        // straight away.
        const QImage image = card.grab().toImage();
        // The highlight changes the fill, so the colour to look for depends on the row.
        const QColor fill = highlight ? Tl::cardHighlight : Tl::surface;
        const int x = card.width() / 2;
        const int bottom = card.box().bottom();
        QVERIFY(bottom < card.height() - 4);
        QCOMPARE(QColor(image.pixel(x, bottom - 4)), fill);
        // The scan starts two rows under the box's bottom, leaving its edge out, and runs to the
        // card's last row; a single pixel in the fill colour means the box was painted too far
        // down.
        for (int y = bottom + 2; y < card.height(); ++y)
            QVERIFY2(QColor(image.pixel(x, y)) != fill, qPrintable(QStringLiteral("the box's fill at y %1").arg(y)));
    }

    // One titled card serves both looks: the dashboard's keeps a view beside
    // its title, a page block's puts it at the far right (before its link);
    // a link set again runs only its new action.
    void titledCardHead()
    {
        int first = 0, second = 0;
        InfoCard info(QStringLiteral("Сейчас в клубе"));
        auto *chip = new QLabel(QStringLiteral("3 ПК"));
        info.setTrailing(chip);
        info.setLink(QStringLiteral("карта →"), [&] { ++first; });
        // Replaces the link above: one click must leave the first counter at 0 and raise the
        // second to 1.
        info.setLink(QStringLiteral("все →"), [&] { ++second; });
        info.addWidget(new InfoRow(QStringLiteral("Кассир"), QStringLiteral("Айгерим")));
        info.resize(420, info.sizeHint().height());
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        QTest::mouseClick(info.link(), Qt::LeftButton);
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        QCOMPARE(info.link()->text(), QStringLiteral("все →"));
        auto *title = info.findChild<QLabel *>(QStringLiteral("cardTitle"));
        // Positions are mapped into the card's own coordinates, since a label's x() is relative to
        // its direct parent. The check retries because the layout may settle only after the window
        // is shown.
        QTRY_COMPARE(chip->mapTo(&info, QPoint(0, 0)).x(),
                     title->mapTo(&info, QPoint(title->width(), 0)).x() + Tl::Gap::item);
        QCOMPARE(info.link()->mapTo(&info, QPoint(info.link()->width(), 0)).x(), 420 - Tl::infoCardPadX);

        Block block(QStringLiteral("Касса"), QStringLiteral("сверка с Langame"));
        auto *action = new QLabel(QStringLiteral("Экспорт"));
        block.setTrailing(action);
        block.setLink(QStringLiteral("все →"), [] {});
        block.resize(420, block.sizeHint().height());
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        QTRY_COMPARE(block.link()->mapTo(&block, QPoint(block.link()->width(), 0)).x(), 420 - Tl::cardPadding);
        // From right to left: the card's padding, the link, the head gap, then the trailing view.
        // The retry above has already waited for the layout.
        QCOMPARE(action->mapTo(&block, QPoint(action->width(), 0)).x() + Tl::Gap::head,
                 block.link()->mapTo(&block, QPoint(0, 0)).x());
        QCOMPARE(block.findChild<QLabel *>(QStringLiteral("cardSubtitle"))->text(), QStringLiteral("сверка с Langame"));
    }

    // A head too wide for its card (a title, a sum beside it and a link; a
    // title and a month switch) puts the views at the right on a line under
    // the title instead of making the card, and so the page, wider than the
    // window; with room they stay on the title's line.
    void titledCardHeadWraps_data()
    {
        QTest::addColumn<bool>("info");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("dashboard card, wide") << true << 640 << true;
        QTest::newRow("dashboard card, narrow") << true << 300 << false;
        // The sum and the link no longer fit side by side: each takes a line.
        QTest::newRow("dashboard card, phone") << true << 250 << false;
        QTest::newRow("page block, wide") << false << 640 << true;
        QTest::newRow("page block, narrow") << false << 300 << false;
    }
    void titledCardHeadWraps()
    {
        QFETCH(bool, info);
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        std::unique_ptr<TitledCard> card;
        QWidget *trailing = nullptr;
        if (info) {
            card = std::make_unique<InfoCard>(QStringLiteral("Авансы · 3"));
            trailing = new QLabel(QStringLiteral("не возвращено ₸1 230 000"));
            card->setTrailing(trailing);
            card->setLink(QStringLiteral("+ Выдать аванс"), [] {});
        } else {
            card = std::make_unique<Block>(QStringLiteral("Календарь оплат"));
            trailing = new QLabel(QStringLiteral("‹  сентябрь 2026  ›"));
            // The fixed minimum stops the label from shrinking, so at 300 it cannot share a line
            // with the title.
            trailing->setMinimumWidth(200);
            card->setTrailing(trailing);
        }
        auto *rowLine = new QLabel(QStringLiteral("строка"));
        card->addWidget(rowLine);
        // The limit is 300 even for the 640 case and 250 for the phone case: the head must report
        // that it can wrap whatever width the card has now.
        QVERIFY2(card->minimumSizeHint().width() <= qMin(300, width),
                 qPrintable(QString::number(card->minimumSizeHint().width())));
        card->resize(width, 300);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        auto *title = card->findChild<QLabel *>(QStringLiteral("cardTitle"));
        // The page block gets no link, so there the trailing view is itself the last item of the
        // head.
        QWidget *last = card->link() ? static_cast<QWidget *>(card->link()) : trailing;
        QTRY_VERIFY(last->isVisible());
        const QRect titleAt(title->mapTo(card.get(), QPoint(0, 0)), title->size());
        const QRect lastAt(last->mapTo(card.get(), QPoint(0, 0)), last->size());
        // The last item shares the title's line when its top lies above the title's bottom; once
        // wrapped, it starts lower.
        QCOMPARE(lastAt.top() < titleAt.bottom(), oneLine);
        const QRect trailingAt(trailing->mapTo(card.get(), QPoint(0, 0)), trailing->size());
        // With no link both names point to the same widget, which would always intersect itself,
        // so that case is let through.
        QVERIFY(last == trailing || !trailingAt.intersects(lastAt));
        // The rows stand under the whole head.
        QVERIFY(rowLine->mapTo(card.get(), QPoint(0, 0)).y() > lastAt.bottom());
        for (QWidget *w : {static_cast<QWidget *>(title), trailing, last}) {
            const QRect at(w->mapTo(card.get(), QPoint(0, 0)), w->size());
            // The last pixel column inside the card is width - 1, so a right edge equal to width
            // already sticks out.
            QVERIFY2(at.left() >= 0 && at.right() < width,
                     qPrintable(QStringLiteral("%1 at %2…%3 of %4").arg(w->metaObject()->className()).arg(at.left()).arg(at.right()).arg(width)));
        }
    }

    // A label word never breaks mid-word on a narrow tile: the size steps
    // down to fit, but not below 11; a soft hyphen is a chosen break.
    void actionTileLabelFont_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("expected"); // -1: between 11 and 12
        QTest::newRow("fits") << QStringLiteral("Касса") << 94.0 << 13;
        // The label may break at the space, so only its longest word has to fit and the size stays
        // at 13.
        QTest::newRow("two short words") << QStringLiteral("Открытые счета") << 94.0 << 13;
        // The exact step depends on the glyph widths of the font in use, so either size is
        // accepted.
        QTest::newRow("long word steps down") << QStringLiteral("Корректировка") << 94.0 << -1;
        // The size stops at 11 however narrow the tile is.
        QTest::newRow("never below 11") << QStringLiteral("Корректировка") << 40.0 << 11;
        // The soft hyphen splits the word into two pieces that are fitted separately, so the full
        // size is kept.
        QTest::newRow("soft hyphen breaks instead") << QStringLiteral("Неоплачен\u00ADные") << 94.0 << 13;
    }
    void actionTileLabelFont()
    {
        QFETCH(QString, label);
        QFETCH(qreal, width);
        QFETCH(int, expected);
        const int size = ActionTile::labelFont(label, width).pixelSize();
        if (expected < 0)
            QVERIFY2(size == 11 || size == 12, qPrintable(QString::number(size)));
        else
            QCOMPARE(size, expected);
    }
};

// Creates the QApplication that widgets need before running the slots. The moc include after it is
// required because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestKitTiles)
#include "tst_kit_tiles.moc"
