// The red zone: the debt record and the texts every view writes with it,
// the page's grouping, search, tiles, banner, order and layout, the payment
// form's rules, body and key, and who may forgive and delete.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "core/card_order.h"
#include "core/data/red_pay.h"
#include "core/data/redzone.h"
#include "core/json_reader.h"
#include "screens/redzone/red_actions.h"
#include "screens/redzone/red_pay_form.h"
#include "screens/redzone/red_views.h"
#include "screens/redzone/redzone_screen.h"
#include "support/test_scope.h"
#include "support/poll_beat.h"
#include "support/records.h"
#include "support/toast_text.h"
#include "widgets/drag_card.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/toast.h"

namespace {

// Turns groups into strings such as "a:2", the group key and its bill count, so a whole grouping
// can be compared in one go, order included. The key is read from the first bill, so no group may
// be empty.
QStringList groupKeys(const QList<QList<Debt>> &groups)
{
    QStringList out;
    for (const auto &g : groups)
        out << g.first().group + QLatin1Char(':') + QString::number(g.size());
    return out;
}

// Searches the labels at any depth below the root, hidden ones too, and wants the whole text to
// match. A label with extra words around the text does not count.
bool hasText(QWidget *root, const QString &text)
{
    const auto labels = root->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text; });
}

// The request bodies sent to a path.
QList<QJsonObject> bodies(const TestScope &t, const QString &path)
{
    // Keeps the order of the backend's request list, which lets tests speak of the first body or
    // compare two attempts. An empty list means that nothing was sent to the path.
    QList<QJsonObject> out;
    for (const auto &r : t.backend.requests)
        if (r.path == path)
            out << r.json().toObject();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the slot of the same name without that ending then runs once for each row, with
// QFETCH and QTEST reading the columns by name. A renamed column has to change in both places.
class TestRedzone : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---- the record ----

    void ddmmInClubTime_data()
    {
        // The rows pin the club's clock at five hours ahead of UTC: 20:30Z on 4 March is 01:30 on
        // the 5th there, while 18:59Z is still 23:59 on the 4th.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("club midnight crossed") << "2025-03-04T20:30:00Z" << "05.03.2025";
        QTest::newRow("just before club midnight") << "2025-03-04T18:59:00Z" << "04.03.2025";
        // 23:30 at +05:00 is 18:30Z, which is 23:30 again in club time, so the day stays the 31st.
        // Ignoring the offset and reading the text as UTC would give 04:30 on 1 January.
        QTest::newRow("offset of its own") << "2025-12-31T23:30:00+05:00" << "31.12.2025";
        // 19:00Z is exactly midnight in the club, and midnight already belongs to the new day,
        // here also to the new year.
        QTest::newRow("year turns in club time") << "2025-12-31T19:00:00Z" << "01.01.2026";
        QTest::newRow("empty") << "" << "";
        // Text that does not parse gives an empty string, just as an empty value does, so a view
        // never shows a made-up date.
        QTest::newRow("not a time") << "вчера" << "";
    }
    void ddmmInClubTime()
    {
        QFETCH(QString, value);
        QTEST(Red::ddmm(value), "text");
    }

    // Counts the bill's lines that are marked as written off. A mark's key in lgOff is the index
    // of a line, so the count can't exceed the number of lines that linesOf returns.
    void offCount_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("off");
        // Three lines have the indexes 0 to 2, so just the key "1" counts. "7" is past the end,
        // "x" is no number, and "01" is not how index 1 is spelled.
        QTest::newRow("stray keys ignored")
            << QByteArray(R"({"lines":[{"label":"a","amount":1},{"label":"b","amount":2},{"label":"c","amount":3}],
                             "lgOff":{"1":{"by":"А"},"7":{"by":"Б"},"x":{"by":"В"},"01":{"by":"Г"}}})")
            << 3 << 1;
        // A bill without lines is treated as a single line with index 0, so the mark "0" writes
        // off the whole bill: 1 of 1.
        QTest::newRow("no lines: the whole bill is one") << QByteArray(R"({"amount":900,"lgOff":{"0":{"by":"А"}}})") << 1 << 1;
        // An empty array behaves like a missing one and still gives one line, otherwise such a
        // bill could never be marked.
        QTest::newRow("empty lines, nothing marked") << QByteArray(R"({"amount":900,"lines":[]})") << 1 << 0;
        // The presence of the key is what marks a line; the mark's object may be empty, with
        // nobody named in it.
        QTest::newRow("all marked") << QByteArray(R"({"lines":[{"label":"a","amount":1},{"label":"b","amount":2}],
                             "lgOff":{"0":{},"1":{}}})") << 2 << 2;
    }
    void offCount()
    {
        QFETCH(QByteArray, json);
        const Debt d = debtOf(json);
        QTEST(int(Red::linesOf(d).size()), "lines");
        QTEST(Red::offCount(d), "off");
    }

    // The line that stands in for a bill without lines is labelled with the bill's comment, or
    // with "Счёт" when there is none, and carries the bill's sum.
    void linesWithoutLines()
    {
        QCOMPARE(Red::linesOf(debtOf(R"({"amount":1500,"left":1500,"lines":[]})")), (QList<RedLine>{{"Счёт", 1500}}));
        QCOMPARE(Red::linesOf(debtOf(R"({"amount":700,"left":700,"comment":"Энергетик"})")), (QList<RedLine>{{"Энергетик", 700}}));
    }

    void payText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("cash") << QByteArray(R"({"method":"CASH"})") << "Наличные";
        // A method with no label of its own is shown by its raw key rather than dropped, so a
        // payment of a new kind still reads as something.
        QTest::newRow("unknown key") << QByteArray(R"({"method":"KASPI_QR"})") << "KASPI_QR";
        // BANK reads as "Kaspi" and goes before CASH. Each part is its label followed by its sum,
        // and the parts are joined with a plus, in place of any word for the method MIXED.
        QTest::newRow("split in its order") << QByteArray(R"({"method":"MIXED","split":{"BANK":1500,"CASH":500}})")
                                            << "Kaspi ₸ 1 500 + Наличные ₸ 500";
        QTest::newRow("split with a key of its own") << QByteArray(R"({"method":"MIXED","split":{"GIFT":300}})") << "GIFT ₸ 300";
        // With no split to list there are no sums to name, so the text falls back to the general
        // word for a divided payment.
        QTest::newRow("mixed without split") << QByteArray(R"({"method":"MIXED"})") << "Раздельно";
    }
    void payText()
    {
        QFETCH(QByteArray, json);
        const QJsonObject pay = QJsonDocument::fromJson(json).object();
        // The payment is put inside a debt record and parsed with it, so a row covers the reading
        // of the method and split from JSON as well as the text made from them.
        const Debt d = Debt::fromJson(JsonReader(debtRecord(QJsonObject{{"payments", QJsonArray{pay}}}), "debt"));
        QTEST(Red::payText(d.payments.first()), "text");
    }

    // Names are listed once each, in the order they first appear, and the sums still due are added
    // up: 100 + 250 + 50 = 400. An empty group is allowed and gives an empty string and zero.
    void namesAndLeft()
    {
        const QList<Debt> g{debtOf(R"({"guest":"Санжар","left":100})"), debtOf(R"({"guest":"Санжар","left":250})"),
                            debtOf(R"({"guest":"Санжар К.","left":50})")};
        QCOMPARE(Red::namesOf(g), QStringLiteral("Санжар / Санжар К."));
        QCOMPARE(Red::leftOf(g), 400);
        QCOMPARE(Red::namesOf({}), QString());
        QCOMPARE(Red::leftOf({}), 0);
    }

    // Flags are true only for a JSON true; only a JSON false closes the shift.
    void flags_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("shiftOpen");
        // Undefined stands for a key the server did not send. The rights then read as false but
        // the shift as open, so the two kinds of flag have opposite defaults.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << true;
        QTest::newRow("true") << QJsonValue(true) << true << true;
        QTest::newRow("false") << QJsonValue(false) << false << false;
        QTest::newRow("text true") << QJsonValue("true") << false << true;
        QTest::newRow("one") << QJsonValue(1) << false << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << true;
    }
    void flags()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, flag);
        // One value is written under all four keys, so a row checks the three rights and the shift
        // flag together. For the undefined row the answer stays an empty object.
        QJsonObject answer;
        if (!value.isUndefined())
            for (const char *key : {"isOwner", "canTreat", "canFix", "shiftOpen"})
                answer.insert(key, value);
        const RedzoneState s = RedzoneState::fromJson(answer);
        QCOMPARE(s.isOwner, flag);
        QCOMPARE(s.canTreat, flag);
        QCOMPARE(s.canFix, flag);
        QTEST(s.shiftOpen, "shiftOpen");
        // The answer holds no lists and no paid total, and parsing must turn these into empty
        // lists and zero instead of failing.
        QVERIFY(s.debts.isEmpty() && s.tabTreats.isEmpty());
        QCOMPARE(s.shiftPaidTotal, 0);
    }

    // ---- the page's rules ----

    void plural_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("word");
        // The last two digits 11 to 14 overrule the last digit: 11 and 111 end in 1, and 12 and 14
        // in 2 and 4, yet they take the same form as 5, 0 and 20.
        for (int n : {11, 12, 14, 111, 5, 0, 20})
            QTest::newRow(qPrintable(QString::number(n))) << n << "клиентов";
        // A last digit of 1 takes the singular, however large the number, unless the number ends
        // in 11.
        for (int n : {1, 21, 101})
            QTest::newRow(qPrintable(QString::number(n))) << n << "клиент";
        // Last digits 2 to 4 take the form for a few, as in 104, unless the number ends in 12 to
        // 14.
        for (int n : {2, 22, 104, 34})
            QTest::newRow(qPrintable(QString::number(n))) << n << "клиента";
    }
    void plural()
    {
        QFETCH(int, n);
        QTEST(RedzoneScreen::guestsWord(n), "word");
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("groups");
        // A query of blanks alone counts as empty. Group d is missing even here, because its one
        // bill is closed and closed bills are not grouped.
        QTest::newRow("empty shows all") << "  " << QStringList{"a:2", "b:1", "c:1"};
        // Just the second bill of group a is under "Санжар К.", and the case differs too, yet both
        // bills of the group are returned, so the guest's total stays whole.
        QTest::newRow("a hit brings the whole group") << "санжар к" << QStringList{"a:2"};
        // The phones of a and b also contain 70, but a query with fewer than three digits is not
        // tried on phones, so the guest named "Гость 70" is the one hit.
        QTest::newRow("two digits: names only") << "70" << QStringList{"c:1"};
        QTest::newRow("phone from three digits") << "701" << QStringList{"a:2"};
        // The query is reduced to its digits, 7702, which stand in a row in the stored
        // +77025550011.
        QTest::newRow("plus and blanks: digits in a row") << "+7 702" << QStringList{"b:1"};
        // The stored "+7 701 222" is searched as it is written. Its blank parts 701 from the next
        // 2, so 7012 is not found.
        QTest::newRow("digits split by the stored blank") << "7012" << QStringList{};
        // This name exists, but on a closed bill, so the search has no group to find it in.
        QTest::newRow("nobody") << "Ерлан" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, query);
        // The bills of group a are not neighbours, as bill 2 of group b lies between them.
        // Grouping must gather them and keep a in the place of its first bill.
        const RedzoneState s = RedzoneState::fromJson(QJsonObject{{"debts", QJsonArray{
            debtJson(1, "a", "Санжар", 100), debtJson(2, "b", "Айгерим", 200, "+77025550011"),
            debtJson(3, "a", "Санжар К.", 300, "+7 701 222"), debtJson(4, "c", "Гость 70", 50),
            debtJson(5, "d", "Ерлан", 70, {}, "CLOSED")}}});
        // The same two steps run in order here: groupsOf drops closed bills and collects the rest
        // by guest, then shown filters whole groups by the query.
        QTEST(groupKeys(RedzoneScreen::shown(RedzoneScreen::groupsOf(s.debts), query)), "groups");
    }

    void tilesAndBanner()
    {
        TestScope t;
        const RedzoneState one = RedzoneState::fromJson(QJsonObject{
            {"debts", QJsonArray{debtJson(1, "g", "Ильяс", 900), debtJson(2, "g", "Ильяс", 1100), debtJson(3, "g", "Ильяс", 500)}},
            {"shiftPaid", QJsonObject{{"total", 2500}, {"count", 2}}}});
        const auto tiles = RedzoneScreen::tiles(one);
        // The tiles count guests, not bills: three bills in one group make the value 1, and the
        // number of bills goes to the note.
        QCOMPARE(tiles[0], (RedzoneScreen::Tile{"Гостей не оплатили", "1", "счетов: 3", true}));
        QCOMPARE(tiles[1], (RedzoneScreen::Tile{"Всего не оплачено", "₸ 2 500", "осталось получить", true}));
        // The biggest debt is taken per guest: 900 + 1100 + 500 = 2500, though the largest single
        // bill is 1100. The note names that guest.
        QCOMPARE(tiles[2], (RedzoneScreen::Tile{"Самый большой счёт", "₸ 2 500", "Ильяс", false}));
        QCOMPARE(tiles[3], (RedzoneScreen::Tile{"Погашено за смену", "₸ 2 500", "платежей: 2", false}));
        QVERIFY(RedzoneScreen::bannerText(one).startsWith(QStringLiteral("В красной зоне 1 клиент на ₸ 2 500. ")));

        // A closed bill alone must look the same as an empty zone: zero guests, a zero sum that is
        // no longer red, a dash for the biggest debt, and the other banner text.
        const RedzoneState closed = RedzoneState::fromJson(QJsonObject{{"debts", QJsonArray{debtJson(1, "g", "А", 0, {}, "CLOSED")}}});
        const auto none = RedzoneScreen::tiles(closed);
        QCOMPARE(none[0].value, QStringLiteral("0"));
        QCOMPARE(none[0].note, QStringLiteral("сейчас"));
        QCOMPARE(none[1].value, QStringLiteral("₸ 0"));
        QVERIFY(!none[1].red);
        QCOMPARE(none[2].value, QStringLiteral("—"));
        QVERIFY(RedzoneScreen::bannerText(closed).startsWith(QStringLiteral("Неоплаченных счетов нет. ")));
    }

    // A drop while a search hides guests keeps the hidden ones in place and
    // stores the full order; a guest the order does not know comes last.
    void dragDuringSearch()
    {
        TestScope t;
        t.signIn("CASHIER");
        QJsonArray debts{debtJson(1, "a", "Арман", 100), debtJson(2, "b", "Болат", 200), debtJson(3, "c", "Арсен", 300)};
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", debts}});
        RedzoneScreen screen;
        // A width of 600 puts the page on cards. The height leaves room for all of them, which
        // matters because the test finds cards by name and cards are made only near the view.
        screen.resize(600, 1600);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("drag_a"));
        // "Ар" matches Арман and Арсен and hides Болат, so the visible order is a, c while the
        // full one is a, b, c.
        screen.findChild<QLineEdit *>("redSearch")->setText("Ар");
        QTRY_VERIFY(!screen.findChild<QWidget *>("drag_b"));
        // The signal is emitted by hand in place of a mouse drag: c is dropped on a. In the full
        // order c goes in front of a, which gives c, a, b with the hidden b still after a.
        Q_EMIT screen.findChild<DragCard *>("drag_c")->moved("c", "a");
        QTRY_COMPARE(CardOrder::saved("red").value_or(QStringList{}), (QStringList{"c", "a", "b"}));
        screen.findChild<QLineEdit *>("redSearch")->clear();
        // The new guest comes first in the server's answer, so finding it last proves that the
        // saved order wins over the order of arrival. The answer has to be replaced before the
        // provider is invalidated, as that makes it read again.
        debts.prepend(debtJson(4, "d", "Дана", 50));
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", debts}});
        redzoneProvider().invalidate();
        QTRY_VERIFY(screen.findChild<QWidget *>("drag_d"));
        QCOMPARE(groupKeys(RedzoneScreen::ordered(RedzoneScreen::groupsOf(redzoneProvider().value()->debts))),
                 (QStringList{"c:1", "a:1", "b:1", "d:1"}));
    }

    // The body's own width decides: a table from 900, cards below.
    void tableOrCards_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<bool>("table");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void tableOrCards()
    {
        QFETCH(int, body);
        QFETCH(bool, table);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", QJsonArray{debtJson(1, "a", "Арман", 100)}}});
        RedzoneScreen screen;
        screen.resize(1000, 900);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("red_1"));
        // The layout depends on the width of this holder, not of the window, so this is the width
        // the test has to steer.
        QWidget *holder = screen.findChild<QWidget *>("redBody");
        // Widen the window until the body is exactly as wide as asked.
        for (int i = 0; i < 5 && holder->width() != body; ++i) {
            // Adds the gap between the wanted and the present width to the window. If the body
            // were 960 wide in a window of 1000 and 900 were asked, the window would become 940.
            // The loop allows further passes because a resize may change the space around the
            // body.
            screen.resize(screen.width() + body - holder->width(), 900);
            QTRY_VERIFY(holder->width() != 0);
            QCoreApplication::processEvents();
        }
        QCOMPARE(holder->width(), body);
        QTRY_COMPARE(bool(screen.findChild<RedTable *>()), table);
        // Exactly one of the two views may exist. A card left over after the switch to the table
        // would fail here.
        QCOMPARE(bool(screen.findChild<GroupCard *>()), !table);
    }

    // A long notice line on a 400 px window: the pill wraps, so the cards,
    // the tiles and the banner stay inside the window.
    void narrowFits()
    {
        TestScope t;
        t.signIn("CASHIER");
        // Three notices by a person with a long name give the pill more text than fits in one line
        // at this width.
        QJsonObject d = debtJson(1, "a", "Арман", 100, "+7 701 222 33 44");
        QJsonArray notices;
        for (int i = 0; i < 3; ++i)
            notices.append(QJsonObject{{"how", "person"}, {"by", "Константин Константинопольский"}, {"at", "2026-12-11T10:00:00Z"}});
        d.insert("notices", notices);
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", QJsonArray{d}}});
        RedzoneScreen screen;
        screen.resize(400, 900);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("red_1"));
        QCoreApplication::processEvents();
        auto *notice = screen.findChild<Pill *>("redNotice_1");
        // Checks the premise first: unwrapped, the pill would be wider than the window. Without
        // this the checks below could pass on a short text and prove nothing.
        QVERIFY(notice->sizeHint().width() > 400);
        for (const char *name : {"red_1", "redNotice_1", "redStats"}) {
            QWidget *w = screen.findChild<QWidget *>(name);
            // Maps the right edge of each widget into the screen's coordinates, so nested margins
            // are counted in. Its own width alone would not show that it sticks out.
            QVERIFY2(w->mapTo(&screen, QPoint(w->width(), 0)).x() <= 400, name);
        }
        // Wrapped, not cut: taller than one line.
        QVERIFY(notice->height() > Pill::measure(notice->text()).height() + 4);
        // A scroll range of zero means that the content of the list is no wider than its view.
        QCOMPARE(screen.list()->horizontalScrollBar()->maximum(), 0);
    }

    // The paid tab is built when it is opened, and shows what changed while
    // it was hidden: a search typed on the open tab, a bill paid meanwhile.
    void hiddenTabsFollowChanges()
    {
        TestScope t;
        t.signIn("CASHIER");
        QJsonArray debts{debtJson(1, "a", "Арман", 100), debtJson(2, "b", "Бекзат", 0, {}, "CLOSED"), debtJson(3, "c", "Вика", 0, {}, "CLOSED")};
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", debts}});
        RedzoneScreen screen;
        screen.resize(1200, 900);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("red_1"));
        // The bills for this tab are already loaded, so its absence comes from the tab not having
        // been opened, not from missing data.
        QVERIFY(!screen.findChild<QWidget *>("redPaid"));
        screen.findChild<QLineEdit *>("redSearch")->setText("бек");
        screen.findChild<PageTabs *>("redTabs")->tab("paid")->click();
        // Checked at once, without waiting: the click itself has to build the tab, and with the
        // search already applied, so Бекзат is there and Вика is not.
        QVERIFY(screen.findChild<QWidget *>("redPaid_2"));
        QVERIFY(!screen.findChild<QWidget *>("redPaid_3"));
        screen.findChild<PageTabs *>("redTabs")->tab("open")->click();
        screen.findChild<QLineEdit *>("redSearch")->clear();
        // Арман pays while the open tab is in front, after the paid tab has been built and hidden.
        // The paid tab therefore holds an outdated list that must be renewed before it is shown
        // again.
        debts[0] = debtJson(1, "a", "Арман", 0, {}, "CLOSED");
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", debts}});
        redzoneProvider().invalidate();
        // The strip is made anew with the count gone from its label.
        QTRY_VERIFY(!screen.findChild<QWidget *>("red_1") && screen.findChildren<PageTabs *>("redTabs").size() == 1);
        // The strip is looked up again each time, since a pointer taken before the reload would
        // refer to the replaced one. With nobody owing, the label has no " · 0" but loses the
        // count altogether.
        QTRY_COMPARE(screen.findChild<PageTabs *>("redTabs")->tab("open")->text(), QStringLiteral("Не оплачены"));
        screen.findChild<PageTabs *>("redTabs")->tab("paid")->click();
        for (const char *name : {"redPaid_1", "redPaid_2", "redPaid_3"})
            QVERIFY2(screen.findChild<QWidget *>(name), name);
    }

    void tabLabelAndEmpty()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", QJsonArray{debtJson(1, "g", "А", 10), debtJson(2, "g", "А", 20), debtJson(3, "g", "А", 30)}}});
        RedzoneScreen screen;
        screen.resize(1200, 900);
        screen.show();
        // Three bills of one group count as one guest in the label.
        QTRY_COMPARE(screen.findChild<QAbstractButton *>("tab_open")->text(), QStringLiteral("Не оплачены · 1"));
        QVERIFY(redzoneProvider().polling());
        // The list keeps itself fresh: nothing is read between beats, and a
        // beat brings a guest who owes since.
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", QJsonArray{debtJson(1, "g", "А", 10), debtJson(2, "g", "А", 20), debtJson(3, "g", "А", 30), debtJson(4, "h", "Б", 40)}}});
        // Taken before the wait, so that both the silence and the single read after the beat are
        // measured from the same count.
        const int reads = t.backend.count("GET", "/api/redzone");
        // Waits 300 ms for a read that must not come. The changed answer alone may not reach the
        // page without a beat.
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/redzone") > reads; }, 300));
        QVERIFY(beatPoll(redzoneProvider()));
        QTRY_COMPARE(screen.findChild<QAbstractButton *>("tab_open")->text(), QStringLiteral("Не оплачены · 2"));
        // One beat costs exactly one read, so the label did not change through some extra request.
        QCOMPARE(t.backend.count("GET", "/api/redzone"), reads + 1);
        screen.findChild<QLineEdit *>("redSearch")->setText("нет такого");
        QTRY_VERIFY(screen.findChild<QWidget *>("redEmpty"));
        QVERIFY(hasText(screen.findChild<QWidget *>("redEmpty"), "Никого не найдено"));
        screen.findChild<QLineEdit *>("redSearch")->clear();
        QTRY_VERIFY(screen.findChild<QWidget *>("drag_g"));
        // The page is what keeps the provider polling, so hiding it must stop the polling;
        // otherwise a page nobody sees would go on asking the server.
        screen.hide();
        QVERIFY(!redzoneProvider().polling());
    }

    // ---- the views ----

    void rowAndCardTexts()
    {
        // One bill with two notices, a call and then a sent bill. It feeds both the row and the
        // card, so the two views are checked against the same facts.
        const Debt pc = debtOf(R"({"id":5,"group":"g","guest":"Санжар","phone":"+7 701","source":"tab","pcId":7,"by":"Алия",
            "at":"2026-12-10T10:00:00Z","amount":4500,"paid":0,"left":4500,"comment":"Ушёл","promise":"",
            "notices":[{"how":"call","by":"Мария","at":"2026-12-11T10:00:00Z"},{"how":"bill","by":"Алия","at":"2026-12-12T10:00:00Z"}]})");
        RedRow row({pc}, nullptr);
        QCOMPARE(row.objectName(), QStringLiteral("red_5"));
        // A cell is a pair of the main text and the smaller one under it. The source "tab" gives
        // the second text and pcId gives the number in the first.
        QCOMPARE(row.cell(3), (QPair<QString, QString>{"ПК #7", "открытый счёт"}));
        QCOMPARE(row.cell(2), (QPair<QString, QString>{"10.12.2026", "Алия"}));
        // The later notice decides the text: the bill sent on the 12th, not the call made on the
        // 11th.
        QCOMPARE(row.cell(7).first, QStringLiteral("✓ счёт отправлен · 12.12.2026"));
        // The bill has no lines, so it counts as one line in all, with none written off.
        QCOMPARE(row.cell(8).first, QStringLiteral("списано 0 из 1"));
        QVERIFY(row.findChild<QAbstractButton *>("redPay_5"));
        QCOMPARE(row.findChild<QAbstractButton *>("redNotify_5")->text(), QStringLiteral("Напомнить"));
        GroupCard card({pc}, nullptr);
        QCOMPARE(GroupCard::subline(RedGroupFacts::of({pc})), QStringLiteral("+7 701 · 10.12.2026 · ПК #7 · открытый счёт · Алия"));
        QCOMPARE(card.findChild<QLabel *>("redComment_5")->text(), QStringLiteral("Ушёл"));
        // The card's text goes further than the row's: it also names who sent the last notice and
        // counts both notices.
        QCOMPARE(card.findChild<QLabel *>("redNotice_5")->text(),
                 QStringLiteral("✓ счёт отправлен · Алия · 12.12.2026 · напоминали 2 раза"));
        // Nothing has been paid yet, so there is no line comparing the sum left with the full
        // amount.
        QVERIFY(!card.findChild<QLabel *>("redOf_5"));

        // Three bills, notices only on an older one, everything written off.
        const Debt a = debtOf(R"({"id":1,"group":"h","guest":"Ильяс","source":"manual","at":"2026-12-01T10:00:00Z","amount":100,"left":100,
            "notices":[{"how":"bill","by":"Алия","at":"2026-12-02T10:00:00Z"}],"lgOff":{"0":{}}})");
        // This bill is partly paid: 200 less 50 leaves 150. It is what makes the sum left differ
        // from the full amount for the group.
        const Debt b = debtOf(R"({"id":2,"group":"h","guest":"Ильяс","at":"2026-12-05T10:00:00Z","amount":200,"paid":50,"left":150,"lgOff":{"0":{}}})");
        const Debt c = debtOf(R"({"id":3,"group":"h","guest":"Ильяс","at":"2026-12-09T10:00:00Z","amount":300,"left":300,"lgOff":{"0":{}}})");
        RedRow three({a, b, c}, nullptr);
        // With several bills the place gives way to how many there are. The widgets are still
        // named after the first bill of the group, hence the _1 in the lookups below.
        QCOMPARE(three.cell(3), (QPair<QString, QString>{"3 раза", "по датам →"}));
        QCOMPARE(three.cell(2), (QPair<QString, QString>{"01.12.2026", "последний 09.12.2026"}));
        // The oldest bill had its notice, but the newest has none, so the guest counts as not
        // notified about the present debt. The card's button follows the same rule and offers to
        // notify, not to remind.
        QCOMPARE(three.cell(7).first, QStringLiteral("не уведомлён"));
        // Each of the three bills has one implied line and the mark "0" on it, so the group is
        // fully written off. A bill left unmarked would bring back a count.
        QCOMPARE(three.cell(8).first, QStringLiteral("✓ списано"));
        // The sum is over what is left, 100 + 150 + 300 = 550, not over the amounts.
        QCOMPARE(three.findChild<QLabel *>("redLeft_1")->text(), QStringLiteral("₸ 550"));
        GroupCard many({a, b, c}, nullptr);
        QCOMPARE(many.findChild<QAbstractButton *>("redPay_1")->text(), QStringLiteral("Оплатить всё"));
        QCOMPARE(many.findChild<QAbstractButton *>("redNotify_1")->text(), QStringLiteral("Уведомить"));
        QCOMPARE(many.findChild<QLabel *>("redLg_1")->text(), QStringLiteral("✓ списано в Langame"));
        // Here the amounts are added, 100 + 200 + 300 = 600, next to the 50 already paid; the
        // difference is the 550 shown as left.
        QCOMPARE(many.findChild<QLabel *>("redOf_1")->text(), QStringLiteral("из ₸ 600 · оплачено ₸ 50"));
        RedRow manual({a}, nullptr);
        QCOMPARE(manual.cell(3), (QPair<QString, QString>{"Вручную", QString()}));
    }

    // ---- the payment form ----

    void payRules_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QVariantMap>("parts"); // method → text as typed
        QTest::addColumn<QString>("error");
        // Stands for any field whose number has too many digits. The rows at the end show that it
        // holds for the amount, the cash given and a part alike.
        const QString tooLong = QStringLiteral("Слишком большое число");
        QTest::newRow("nothing") << "" << "CASH" << "" << QVariantMap{} << "Укажите сумму";
        // Blanks typed between digits are ignored, so this is 4000 against the 3000 left that
        // payRules passes in.
        QTest::newRow("over what is left") << "4 000" << "CASH" << "" << QVariantMap{} << "Больше остатка по счёту (₸ 3 000)";
        QTest::newRow("too little cash") << "2500" << "CASH" << "2000" << QVariantMap{} << "Клиент дал меньше суммы";
        // The cash given is optional. Left empty it means that no change is worked out, not that
        // the client gave nothing.
        QTest::newRow("no cash named") << "2500" << "CASH" << "" << QVariantMap{} << "";
        QTest::newRow("cash with change") << "2500" << "CASH" << "5000" << QVariantMap{} << "";
        // 900 + 500 = 1400, which is not the amount of 1500, and the message names both sums.
        QTest::newRow("parts short") << "1500" << "MIXED" << "" << QVariantMap{{"BANK", "900"}, {"CASH", "500"}}
                                     << "Сумма частей (₸ 1 400) не совпадает с ₸ 1 500";
        // Nothing is put on a method the cashier left empty.
        QTest::newRow("one part typed, the rest left empty")
            << "1500" << "MIXED" << "" << QVariantMap{{"BANK", "1 000"}} << "Сумма частей (₸ 1 000) не совпадает с ₸ 1 500";
        QTest::newRow("parts match") << "1500" << "MIXED" << "" << QVariantMap{{"BANK", "1000"}, {"CASH", "500"}} << "";
        // The parts are wrong here as well, but the first refusal is the one shown, and the amount
        // is checked before the parts.
        QTest::newRow("amount rule first") << "" << "MIXED" << "" << QVariantMap{{"BANK", "1400"}} << "Укажите сумму";
        // 100 would be too little for 2500, but the field has a meaning for cash alone and is not
        // looked at for other methods.
        QTest::newRow("given ignored off cash") << "2500" << "BANK" << "100" << QVariantMap{} << "";
        // Too long a number is reported as such and not as more than the bill has left, so the
        // length is checked before the value is compared.
        QTest::newRow("amount too long") << "99999999999999999999" << "CASH" << "" << QVariantMap{} << tooLong;
        QTest::newRow("given too long") << "2500" << "CASH" << "1234567890123" << QVariantMap{} << tooLong;
        QTest::newRow("part too long") << "1500" << "MIXED" << "" << QVariantMap{{"POS", "1234567890123"}} << tooLong;
    }
    void payRules()
    {
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(QString, given);
        QFETCH(QVariantMap, parts);
        QFETCH(QString, error);
        // The draft holds text exactly as typed; payCheck does the parsing. An accepted draft
        // gives no refusal, which the rows write as an empty error.
        Red::PayDraft d{amount, method, given, {}};
        for (auto it = parts.begin(); it != parts.end(); ++it)
            d.parts.insert(it.key(), it.value().toString());
        const std::optional<Refusal> refused = Red::payCheck(d, 3000);
        QCOMPARE(refused ? refused->text : QString(), error);
    }

    void payBody()
    {
        // One id is text and the other a number. Both must go back in the JSON type they came in,
        // as the expected ids "a7" and 9 show.
        const QList<Debt> bills{debtOf(R"({"id":"a7","left":1000})"), debtOf(R"({"id":9,"left":500})")};
        // The empty POS part and the zero FREEDOM part are left out of the split. The 900 given is
        // dropped too, since the method is not plain cash; the comparison of the whole object
        // would show a stray "received".
        const QJsonObject split = Red::payBody(
            "k1", bills, {"1 500", "MIXED", "900", {{"BANK", "1 000"}, {"CASH", "500"}, {"POS", ""}, {"FREEDOM", "0"}}});
        QCOMPARE(split, (QJsonObject{{"clientId", "k1"}, {"ids", QJsonArray{"a7", 9}}, {"amount", 1500}, {"method", "MIXED"},
                                     {"split", QJsonObject{{"CASH", 500}, {"BANK", 1000}}}}));
        const QJsonObject cash = Red::payBody("k2", bills, {"2500", "CASH", "5000", {}});
        // What the client handed over goes out in full, 5000 for a payment of 2500, and is not cut
        // down to the amount.
        QCOMPARE(cash.value("received").toInteger(), 5000);
        QVERIFY(!cash.contains("split"));
        QVERIFY(!Red::payBody("k3", bills, {"2500", "CASH", "", {}}).contains("received"));
        QVERIFY(!Red::payBody("k4", bills, {"2500", "BANK", "5000", {}}).contains("received"));
    }

    void payToast_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("change");
        QTest::addColumn<bool>("several");
        QTest::addColumn<QString>("text");
        // The ll suffix makes the literals match the qint64 columns, because Qt Test wants the
        // exact type of the column. With something left the text names the sum; at zero it says
        // paid, worded by whether there were several bills, and change is added only if there is
        // some.
        QTest::newRow("part") << 2000ll << 0ll << false << "Санжар: принято ₸ 1 000 · осталось ₸ 2 000";
        QTest::newRow("one paid") << 0ll << 0ll << false << "Санжар: принято ₸ 1 000 · счёт оплачен";
        QTest::newRow("all paid, change") << 0ll << 500ll << true << "Санжар: принято ₸ 1 000 · все счета оплачены · сдача ₸ 500";
    }
    void payToast()
    {
        QFETCH(qint64, left);
        QFETCH(qint64, change);
        QFETCH(bool, several);
        QTEST(Red::payDoneText("Санжар", 1000, left, change, several), "text");
    }

    // The split is typed into a plain field per method: Kaspi 1 000 of a
    // 1 500 debt puts nothing on cash by itself; what goes is what was typed.
    void payFormSplitsAsTyped()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/redzone/pay", 200, QJsonObject{{"left", 0}});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        const Debt bill = debtOf(R"({"id":5,"guest":"Санжар","amount":1500,"left":1500})");
        auto *form = new RedPayForm({bill}, &page);
        openSheet(&page, form);
        // The part fields are used in this mode alone, so the method is set before anything is
        // typed into them.
        form->setMethod("MIXED");
        QVERIFY(form->partField("CASH")->isVisible());
        QTest::keyClicks(form->partField("BANK"), "1000");
        QCOMPARE(form->partField("CASH")->text(), QString());
        QCOMPARE(form->findChild<QLabel *>("redPaySum")->text(), QStringLiteral("Набрано ₸ 1 000 из ₸ 1 500"));
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Сумма частей (₸ 1 000) не совпадает с ₸ 1 500"));
        // The refusal happens in the form, before any request is made.
        QCOMPARE(bodies(t, "/api/redzone/pay").size(), 0);
        // 1000 + 500 meets the 1500 due. The cash field is still empty, and the body below must
        // not mention CASH at all.
        QTest::keyClicks(form->partField("FREEDOM"), "500");
        form->submit();
        QTRY_COMPARE(bodies(t, "/api/redzone/pay").size(), 1);
        QCOMPARE(bodies(t, "/api/redzone/pay").first().value("split").toObject(),
                 (QJsonObject{{"BANK", 1000}, {"FREEDOM", 500}}));
    }

    // The form's own fields: the prefilled amount, the notes, and the key
    // kept across a failure and renewed after success.
    void payFormKeepsKey()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The first attempt fails on the server. Its message has to reach the cashier as the
        // form's own error.
        t.backend.on("POST", "/api/redzone/pay", 500, QJsonObject{{"message", "Касса занята"}});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        const Debt bill = debtOf(R"({"id":5,"guest":"Санжар","amount":3000,"left":3000})");
        auto *form = new RedPayForm({bill}, &page);
        openSheet(&page, form);
        QCOMPARE(form->amountField()->objectName(), QStringLiteral("redPayAmount"));
        QCOMPARE(form->amountField()->amount().value_or(-1), 3000);
        QCOMPARE(form->submitButton()->text(), QStringLiteral("Принять ₸ 3 000"));
        QCOMPARE(form->findChild<QLabel *>("redPayNote")->text(), QStringLiteral("Счёт будет полностью оплачен"));
        // The amount is prefilled with the whole 3000, so it is cleared before typing; the digits
        // would otherwise join those already there. Paying 1000 then leaves 2000.
        form->amountField()->clear();
        QTest::keyClicks(form->amountField(), "1000");
        QCOMPARE(form->findChild<QLabel *>("redPayNote")->text(), QStringLiteral("После оплаты останется ₸ 2 000"));
        QTest::keyClicks(form->givenField(), "5000");
        // The change is worked out from the typed amount, 5000 - 1000 = 4000, not from the whole
        // bill.
        QCOMPARE(form->findChild<QLabel *>("redPayChange")->text(), QStringLiteral("Сдача: ₸ 4 000"));

        // Read before the first attempt, to compare with the key after the failure. As long as it
        // stays the same, both attempts can be recognised as one payment and the sum is not taken
        // twice.
        const QString key = form->clientId();
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Касса занята"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->clientId(), key);
        t.backend.on("POST", "/api/redzone/pay", 200, QJsonObject{{"left", 2000}, {"change", 4000}});
        form->submit();
        // The sums left and returned as change in this text match the server's answer just set,
        // 2000 and 4000.
        QTRY_COMPARE(toastText(&page), QStringLiteral("Санжар: принято ₸ 1 000 · осталось ₸ 2 000 · сдача ₸ 4 000"));
        const auto sent = bodies(t, "/api/redzone/pay");
        QCOMPARE(sent.size(), 2);
        // The retry must repeat the whole body, not just the key, because the failed attempt may
        // not clear or alter any field.
        QCOMPARE(sent[0], sent[1]);
        QCOMPARE(sent[0].value("clientId").toString(), key);
        QCOMPARE(sent[0].value("received").toInteger(), 5000);
        QCOMPARE(sent[0].value("ids"), QJsonValue(QJsonArray{5}));
    }

    // ---- who may do what ----

    void forgiveNeedsTheRight_data()
    {
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<bool>("opens");
        // No flags at all means no right. Either canTreat or canFix is enough by itself, but the
        // text "true" is not a JSON true and grants nothing.
        QTest::newRow("none") << QJsonObject{} << false;
        QTest::newRow("canFix alone") << QJsonObject{{"canFix", true}} << true;
        QTest::newRow("canTreat") << QJsonObject{{"canTreat", true}} << true;
        QTest::newRow("text is no right") << QJsonObject{{"canTreat", "true"}} << false;
    }
    void forgiveNeedsTheRight()
    {
        QFETCH(QJsonObject, flags);
        QFETCH(bool, opens);
        TestScope t;
        t.signIn("CASHIER");
        QWidget page;
        page.resize(1000, 800);
        page.show();
        RedActions actions(&page, [] {});
        actions.setData(RedzoneState::fromJson(flags));
        auto running = actions.treat({debtOf(R"({"id":1,"guest":"А","left":100})")});
        if (opens) {
            QTRY_COMPARE(SheetHost::openOver(&page).size(), 1);
        } else {
            QTRY_VERIFY(toastText(&page).startsWith(QStringLiteral("🎁 Угостить может директор или управляющий")));
            QVERIFY(SheetHost::openOver(&page).isEmpty());
        }
        // Closes a sheet the test opened, with no result, so that it does not stay open when the
        // page goes out of scope.
        for (SheetHost *h : SheetHost::openOver(&page))
            h->finish(std::nullopt);
    }

    void onlyTheOwnerDeletes_data()
    {
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("shown");
        // Both of the other rights together still do not show the delete button; isOwner is the
        // flag that counts, whatever the bill's status.
        QTest::newRow("manager, open") << QJsonObject{{"canTreat", true}, {"canFix", true}} << "OPEN" << false;
        QTest::newRow("owner, open") << QJsonObject{{"isOwner", true}} << "OPEN" << true;
        QTest::newRow("owner, closed") << QJsonObject{{"isOwner", true}} << "CLOSED" << true;
    }
    void onlyTheOwnerDeletes()
    {
        QFETCH(QJsonObject, flags);
        QFETCH(QString, status);
        QFETCH(bool, shown);
        RedActions actions(nullptr, [] {});
        actions.setData(RedzoneState::fromJson(flags));
        Debt bill = debtOf(R"({"id":4,"guest":"А","amount":100,"left":100})");
        bill.status = status;
        // There is no page to own the sheet, so the test holds it itself and deletes it at the
        // end.
        std::unique_ptr<SheetForm> sheet(actions.detailSheet(bill));
        QCOMPARE(bool(sheet->findChild<QWidget *>("rzDelete")), shown);
        // A closed bill offers no payment and no forgiving, but still the marks.
        QCOMPARE(bool(sheet->findChild<QWidget *>("rzPayOne")), status == "OPEN");
        QVERIFY(sheet->findChild<QWidget *>("rzLg"));
    }

    // Reasons under three characters are refused without a request; a good
    // one is sent trimmed.
    void reasons_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal");
        // Both forms share the rule and the rzReason field, and differ in the path and in the
        // words of the refusal. The delete path contains the id of bill 4 below.
        QTest::newRow("forgive") << "treat" << "/api/redzone/treat" << "Напишите, почему угостили";
        QTest::newRow("delete") << "delete" << "/api/redzone/4/delete" << "Напишите причину";
    }
    void reasons()
    {
        QFETCH(QString, form);
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("POST", path, 200, QJsonObject{});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        RedActions actions(&page, [] {});
        actions.setData(RedzoneState::fromJson(QJsonObject{{"isOwner", true}, {"canTreat", true}}));
        const Debt a = debtOf(R"({"id":4,"guest":"А","amount":100,"left":100,"at":"2026-12-01T10:00:00Z"})");
        // The id is text on purpose: the forgiving request below must send 4 as a number and "5"
        // as text.
        const Debt b = debtOf(R"({"id":"5","guest":"А","amount":50,"left":50})");
        SheetForm *sheet = form == "treat" ? actions.treatForm({a, b}) : actions.removeForm(a);
        openSheet(&page, sheet);
        if (form == "treat")
            QVERIFY(sheet->findChild<QLabel *>("sheetSubtitle")->text().startsWith("Все неоплаченные счета гостя (2) · простить ₸ 150"));
        auto *reason = sheet->findChild<QLineEdit *>("rzReason");
        // Six characters with the blanks but two without, so the length must be measured after
        // trimming for this to be refused.
        reason->setText("  да  ");
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), refusal);
        QCOMPARE(t.backend.count("POST", path), 0);
        // Five letters after trimming, so the same sheet now goes through, which also shows that a
        // refusal leaves it usable.
        reason->setText("  дубль  ");
        sheet->submit();
        QTRY_COMPARE(t.backend.count("POST", path), 1);
        const QJsonObject sent = bodies(t, path).first();
        QCOMPARE(sent.value("reason").toString(), QStringLiteral("дубль"));
        if (form == "treat")
            QCOMPARE(sent.value("ids"), QJsonValue(QJsonArray{4, "5"}));
    }

    // Marks go in tick order; an earlier mark unticked keeps its subtitle.
    void langameMarks()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/redzone/9/lg", 200, QJsonObject{});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        int changed = 0;
        RedActions actions(&page, [&] { ++changed; });
        const Debt bill = debtOf(R"({"id":9,"guest":"А","left":6,"lines":[{"label":"a","amount":1},{"label":"b","amount":2},{"label":"c","amount":3}],
            "lgOff":{"2":{"by":"Мария","at":"2026-12-01T10:00:00Z"},"0":{"by":"Алия","at":"2026-12-01T10:00:00Z"}}})");
        auto running = actions.lg(bill);
        QTRY_COMPARE(SheetHost::openOver(&page).size(), 1);
        auto *sheet = qobject_cast<SheetForm *>(SheetHost::openOver(&page).first()->content());
        QVERIFY(sheet);
        // Unticking 0 leaves 2 alone, ticking 1 gives 2, 1, and ticking 0 again puts it at the
        // end: 2, 1, 0. A line ticked again loses its old place in the order, though it keeps the
        // note of who marked it and when.
        sheet->findChild<QCheckBox *>("rzLgLine_0")->setChecked(false);
        sheet->findChild<QCheckBox *>("rzLgLine_1")->setChecked(true);
        sheet->findChild<QCheckBox *>("rzLgLine_0")->setChecked(true);
        QVERIFY(hasText(sheet, "Алия · 01.12.2026"));
        sheet->submit();
        // The callback given to RedActions runs once after a successful save, and waiting for it
        // also ensures that the request below has been sent.
        QTRY_COMPARE(changed, 1);
        QCOMPARE(bodies(t, "/api/redzone/9/lg").first().value("off"), QJsonValue(QJsonArray{2, 1, 0}));
    }

    void payRefusedWhileShiftClosed()
    {
        TestScope t;
        t.signIn("CASHIER");
        QWidget page;
        page.resize(1000, 800);
        page.show();
        RedActions actions(&page, [] {});
        actions.setData(RedzoneState::fromJson(QJsonObject{{"shiftOpen", false}}));
        // The shift is checked before the form is opened, so the cashier gets the notice at once
        // and no sheet to fill in.
        auto running = actions.pay({debtOf(R"({"id":1,"guest":"А","left":100})")});
        QTRY_COMPARE(toastText(&page), QStringLiteral("Смена закрыта — откройте смену в «Кассе»"));
        QVERIFY(SheetHost::openOver(&page).isEmpty());
        // Nothing loaded yet: the form opens.
        actions.setData(RedzoneState{});
        auto second = actions.pay({debtOf(R"({"id":1,"guest":"А","left":100})")});
        QTRY_COMPARE(SheetHost::openOver(&page).size(), 1);
        // Ends the open form with no result, as a cancel would, before the page it lies on is
        // destroyed.
        SheetHost::openOver(&page).first()->finish(std::nullopt);
    }

    // A bill id from the server stays inside its path segment.
    void hostileId()
    {
        // The slash, question mark and equals sign are percent-encoded, so the id can neither add
        // a path segment nor start a query, and the action "lg" stays the last segment.
        QCOMPARE(redPath("7/cancel?x=1", "lg"), QStringLiteral("/api/redzone/7%2Fcancel%3Fx%3D1/lg"));
        // An ordinary id goes through unchanged.
        QCOMPARE(redPath("42", "phone"), QStringLiteral("/api/redzone/42/phone"));
    }
};

// Supplies a main that creates the QApplication the widgets need and runs the slots. The moc file
// is included after it because the Q_OBJECT class is declared in a .cpp; without it the class
// would not link.
QTEST_MAIN(TestRedzone)
#include "tst_redzone.moc"
