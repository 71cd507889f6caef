// Guest bills: the bill record and the texts every view writes with it,
// the page's tiles, search and kept card order, the card's lines and
// summary, the actions' supporting rules, and a bill id from the server
// that tries to leave its path segment.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "core/card_order.h"
#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/session.h"
#include "screens/bills/debts_screen.h"
#include "screens/bills/history_row.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/tab_card.h"
#include "support/test_scope.h"
#include "support/poll_beat.h"
#include "support/records.h"
#include "widgets/async_view.h"
#include "widgets/drag_card.h"
#include "widgets/money_text.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/toast.h"

namespace {

// Finds a descendant of root by object name and returns the text it shows, whether it is a QLabel
// or a MoneyText. root must not be null, so callers check a nested widget with QVERIFY before
// passing it in.
QString labelText(QWidget *root, const QString &key)
{
    auto *w = root->findChild<QWidget *>(key);
    if (!w)
        return QStringLiteral("<none>");
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *m = qobject_cast<MoneyText *>(w))
        return m->text();
    return QStringLiteral("<widget>");
}

// The cards of a grid in their shown order.
QStringList gridOrder(QWidget *screen, const QString &grid)
{
    QStringList out;
    auto *g = screen->findChild<QWidget *>(grid);
    // Before the feed has been answered the grid may not exist. The empty list lets QTRY_COMPARE
    // ask again until the cards are there.
    if (!g)
        return out;
    QList<DragCard *> cards = g->findChildren<DragCard *>(Qt::FindDirectChildrenOnly);
    // findChildren returns widgets in child order, which says nothing about where the layout put
    // them. Sorting by y and then x gives reading order: cards at (200, 0), (0, 300) and (0, 0)
    // come out as (0, 0), (200, 0), (0, 300).
    std::sort(cards.begin(), cards.end(), [](DragCard *a, DragCard *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (DragCard *c : cards)
        out << c->itemKey();
    return out;
}

} // namespace

// A slot with a _data twin runs once for each row the twin adds, and QTEST compares a value with
// the column of the given name. The early tests call text and parsing functions on records built
// from JSON; those with a TestScope run widgets or writes against a scripted backend, where
// answers must be registered before the code that asks for them.
class TestBills : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void durText_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0 << "0 мин";
        QTest::newRow("under an hour") << 59.0 << "59 мин";
        // The format changes at exactly 60 minutes: 59 has no hour part, while 60 shows one hour
        // with the minutes padded to two digits.
        QTest::newRow("an hour") << 60.0 << "1 ч 00 мин";
        QTest::newRow("padded minutes") << 125.0 << "2 ч 05 мин";
        QTest::newRow("ten hours") << 600.0 << "10 ч 00 мин";
        // Minutes are cut, not rounded: 61.9 becomes 61, so 1 h 01. Rounding would give 62 and 1 h
        // 02.
        QTest::newRow("a fraction dropped") << 61.9 << "1 ч 01 мин";
    }
    void durText()
    {
        QFETCH(double, minutes);
        QFETCH(QString, text);
        QCOMPARE(dur(minutes), text);
    }

    // Each row names just the fields it is about, and four texts or sums are read from the one
    // record, so a row also pins what the other three say when their fields are left out.
    void billTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("group");
        QTest::addColumn<qint64>("writeOff");
        // With no woSum in the record the whole total is still to be written off: 900.
        QTest::newRow("nothing") << QByteArray(R"({"id":1,"bill":{"total":900}})") << "Без ПК" << "депозитом" << ""
                                 << qint64(900);
        QTest::newRow("away") << QByteArray(R"({"id":1,"awayFromPc":12,"bill":{"total":0},"woSum":0})")
                              << "Без ПК · отошёл с ПК #12" << "депозитом" << "" << qint64(0);
        // The verb follows the guest's name: masculine for Арман, feminine for Алия in the next
        // row. The row above, with no name, expects the masculine form too.
        QTest::newRow("away, he") << QByteArray(R"({"id":1,"guest":"Арман","awayFromPc":12,"bill":{"total":0},"woSum":0})")
                                  << "Без ПК · отошёл с ПК #12" << "депозитом" << "" << qint64(0);
        QTest::newRow("away, she") << QByteArray(R"({"id":1,"guest":"Алия","awayFromPc":12,"bill":{"total":0},"woSum":0})")
                                   << "Без ПК · отошла с ПК #12" << "депозитом" << "" << qint64(0);
        // A seat in use hides the one the guest left. The write-off is what woSum does not cover
        // yet: 3000 - 1200 = 1800.
        QTest::newRow("PC wins over away") << QByteArray(R"({"id":1,"pcId":5,"awayFromPc":12,"bill":{"total":3000},"woSum":1200})")
                                           << "ПК #5" << "депозитом" << "" << qint64(1800);
        // Parts of zero do not count as a payment method, so the text falls back to the same word
        // as with no payment at all.
        QTest::newRow("all parts zero") << QByteArray(R"({"id":1,"pcId":5,"payment":{"parts":{"CASH":0,"BANK":0}}})")
                                        << "ПК #5" << "депозитом" << "" << qint64(0);
        // A method key without a label of its own is shown as it came, so a new key from the
        // server stays visible instead of vanishing from the text.
        QTest::newRow("unlisted key") << QByteArray(R"({"id":1,"payment":{"parts":{"KASPI_QR":800}}})") << "Без ПК"
                                      << "KASPI_QR" << "" << qint64(0);
        // The zero CASH part is dropped, which leaves one method. One method is shown without its
        // amount; amounts appear only when the payment is split.
        QTest::newRow("one method") << QByteArray(R"({"id":1,"payment":{"parts":{"POS":800,"CASH":0}}})") << "Без ПК"
                                    << "POS" << "" << qint64(0);
        // Cash leads although BANK comes first both in this JSON and in the sorted keys of a
        // QJsonObject, so the order has to come from the code that writes the text.
        QTest::newRow("split, cash first") << QByteArray(R"({"id":1,"payment":{"parts":{"BANK":1500,"CASH":2000}}})")
                                           << "Без ПК" << "Наличные ₸ 2 000 + Kaspi ₸ 1 500" << "" << qint64(0);
        QTest::newRow("paid together")
            << QByteArray(R"({"id":1,"payment":{"parts":{"BANK":4500},"group":{"guests":["Камила","Айжан"]}}})")
            << "Без ПК" << "Kaspi" << " · 🔗 вместе: Камила, Айжан" << qint64(0);
    }
    void billTexts()
    {
        QFETCH(QByteArray, json);
        const Tab t = tabOf(json);
        QTEST(pcName(t), "place");
        QTEST(methodText(t.payment), "paid");
        QTEST(groupText(t), "group");
        QTEST(toWriteOff(t), "writeOff");
    }

    void langameMark_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("sub");
        // 1 of 3 units punched shows the count. With no additions recorded, the short mark and the
        // longer line under the item read the same.
        QTest::newRow("part punched") << QByteArray(R"({"qty":3,"lgPunched":1})") << "Langame 1 из 3" << "Langame 1 из 3";
        QTest::newRow("none punched") << QByteArray(R"({"qty":3})") << "не пробито" << "не пробито";
        // A line without a quantity has nothing left to punch, so it counts as done.
        QTest::newRow("nothing at all") << QByteArray(R"({})") << "✓ Langame" << "✓ Langame";
        // 15:05 UTC is shown as 20:05 because the club's clock is UTC+5. The single addition
        // covers all 3 units, so a "×3" would only repeat the line's own quantity.
        QTest::newRow("one addition of three: no count")
            << QByteArray(R"({"qty":3,"lgPunched":3,"adds":[{"by":"Алия","at":"2026-12-14T15:05:00Z","qty":3}]})")
            << "✓ Langame" << "✓ Langame · Алия 20:05";
        // With several additions each carries its share, but a share of one goes without a
        // multiplier: ×2 for the first, nothing for the second.
        QTest::newRow("two and one")
            << QByteArray(R"({"qty":3,"lgPunched":3,"adds":[{"by":"Алия","at":"2026-12-14T15:05:00Z","qty":2},)"
                          R"({"by":"Ержан","at":"2026-12-14T16:10:00Z","qty":1}]})")
            << "✓ Langame" << "✓ Langame · Алия 20:05 ×2 · Ержан 21:10";
    }
    void langameMark()
    {
        QFETCH(QByteArray, json);
        // The line is wrapped in a bill of one item and read through Tab::fromJson, so the rows
        // also cover the defaults the parser gives to absent fields. items.first() below relies on
        // that one item.
        const QJsonObject line = QJsonDocument::fromJson(json).object();
        const Tab t = Tab::fromJson(
            JsonReader(billRecord(QJsonObject{{"id", 1}, {"items", QJsonArray{line}}}), "tab"));
        QTEST(lgMark(t.items.first()), "mark");
        QTEST(barLineSub(t.items.first()), "sub");
    }

    void feedDefaults()
    {
        // An empty object is a valid feed: no bills, and a shift taken as open. The page can then
        // be built from a sparse answer without warning about a closed shift.
        const BillsState empty = BillsState::fromJson(QJsonObject{});
        QVERIFY(empty.open.isEmpty());
        QVERIFY(empty.history.isEmpty());
        QVERIFY(empty.shiftOpen);
        // Null is treated like an absent key. Only an explicit false closes the shift, which is
        // what makes the page show its closed-shift line in pageTabsAndPoll.
        QVERIFY(BillsState::fromJson(QJsonObject{{"shiftOpen", QJsonValue::Null}}).shiftOpen);
        QVERIFY(!BillsState::fromJson(QJsonObject{{"shiftOpen", false}}).shiftOpen);
        // A malformed line is the feed's error, never a silently wrong bill.
        QVERIFY_THROWS_EXCEPTION(TypeError, BillsState::fromJson(QJsonObject{
            {"open", QJsonArray{QJsonObject{{"id", 1}, {"items", QJsonArray{QJsonObject{{"qty", "2"}}}}}}}}));
    }

    // The summary row: D deposit, P part payments, T total, W treat.
    void dueCaption_data()
    {
        // The rows sit on both sides of each limit, with the equal case included. The amount is
        // expected to be zero or more in all of them; the caption, not a sign, tells whether money
        // is left or owed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("d");
        QTest::addColumn<qint64>("p");
        QTest::addColumn<qint64>("t");
        QTest::addColumn<qint64>("w");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("amount");
        // 3000 put down less 1200 spent leaves 1800.
        QTest::newRow("deposit left") << "deposit" << 3000ll << 0ll << 1200ll << 0ll << "Осталось на депозите" << 1800ll;
        // Once the total passes the deposit the difference turns round: 4000 - 3000 = 1000 to pay
        // on top.
        QTest::newRow("deposit ran out") << "deposit" << 3000ll << 0ll << 4000ll << 0ll << "Депозит кончился — доплатить"
                                         << 1000ll;
        // A total equal to the deposit still belongs to the "left" side, with 0, and does not ask
        // the guest to pay more.
        QTest::newRow("deposit exactly spent") << "deposit" << 3000ll << 0ll << 3000ll << 0ll << "Осталось на депозите" << 0ll;
        QTest::newRow("part paid in full") << "part" << 2000ll << 2000ll << 2000ll << 0ll << "Оплачено полностью" << 0ll;
        // The deposit and the part column hold the same 2000, not 4000 together: 2500 - 2000 = 500
        // remains. Adding both would show the bill as paid.
        QTest::newRow("part, rest to pay") << "part" << 2000ll << 2000ll << 2500ll << 0ll << "Осталось доплатить" << 500ll;
        // For a treat the limit is the white sum: 5000 - 3200 = 1800 left. What was already taken
        // goes into the caption, since the amount shows only the rest.
        QTest::newRow("treat left") << "white" << 0ll << 0ll << 3200ll << 5000ll
                                    << "Осталось угощения · взял на ₸ 3 200" << 1800ll;
        QTest::newRow("treat exceeded") << "white" << 0ll << 0ll << 5600ll << 5000ll << "Взял больше угощения на" << 600ll;
        // The deposit of 1000 is left out of the sum. The treat alone counts: 500 - 200 = 300.
        QTest::newRow("treat with a deposit is still a treat") << "white" << 1000ll << 0ll << 200ll << 500ll
                                                               << "Осталось угощения · взял на ₸ 200" << 300ll;
        QTest::newRow("plain bill") << "" << 0ll << 0ll << 0ll << 0ll << "К оплате сейчас" << 0ll;
    }
    void dueCaption()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, d);
        QFETCH(qint64, p);
        QFETCH(qint64, t);
        QFETCH(qint64, w);
        // The id 7 given here is the suffix of the names looked up below (tabCaption_7,
        // tabTotal_7). The sums are set by hand so that each row controls them fully.
        Tab tab = testTab("7", "3", {}, kind);
        tab.deposit = d;
        tab.part = p;
        tab.total = t;
        tab.white = w;
        const TabDue due = tabDue(tab);
        QTEST(due.caption, "caption");
        QTEST(due.amount, "amount");
        // The card shows the same.
        TabCard card(tab, nullptr, {});
        QTEST(labelText(&card, "tabCaption_7"), "caption");
        // due.amount has already matched its column here, because a failed QTEST leaves the
        // function. This line therefore checks only that the card formats and shows the same sum.
        QCOMPARE(labelText(&card, "tabTotal_7"), money(due.amount));
    }

    void historySearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // A query of blanks alone filters nothing, so clearing the field with spaces left in it
        // still shows the whole history.
        QTest::newRow("empty passes all") << "  " << QStringList{"1", "2", "3", "4"};
        QTest::newRow("name, any case") << "АРМ" << QStringList{"1"};
        // Bill 3 is found through the PC its guest left. Bill 4 left PC 7 as well but sits at 12
        // now, and the current PC wins, as it does in pcName.
        QTest::newRow("PC by words") << "ПК 7" << QStringList{"2", "3"};
        QTest::newRow("PC by mark") << "#12" << QStringList{"4"};
        QTest::newRow("PC glued") << "пк#12" << QStringList{"4"};
        // Both phones in the list contain the digits 12, yet only the bill at PC 12 is found. A
        // number this short would match too many phones.
        QTest::newRow("two digits: a PC, not a phone") << "12" << QStringList{"4"};
        // Арман's phone has the digits 8707 in a row once its brackets are removed, but the match
        // is on the phone as stored, "(870) 7...", so only Ильяс is found.
        QTest::newRow("phone digits, as written") << "8707" << QStringList{"3"};
        // Blanks are removed from the query, not from the record's punctuation: "707 12" becomes
        // 70712, which stands in 87071200000.
        QTest::newRow("phone with blanks") << "707 12" << QStringList{"3"};
        // PC numbers are compared as written, so 07 is not taken for 7 even though two bills have
        // that PC.
        QTest::newRow("leading zero is another PC") << "пк 07" << QStringList{};
        QTest::newRow("four digits are no PC") << "1234" << QStringList{};
        // These are Arabic-Indic digits for 12. Only the ASCII digits make a PC number, so bill 4
        // is not found here.
        QTest::newRow("other digits are no PC") << "пк ١٢" << QStringList{};
    }
    void historySearch()
    {
        // The records are chosen to collide: two phones with nearly the same digits in different
        // notation, and PC 7 as a current seat, as a left seat, and as a left seat hidden by a
        // newer one.
        QList<Tab> history{tabOf(R"({"id":1,"guest":"Арман","phone":"+7 (870) 712-00-00","pcId":3})"),
                           tabOf(R"({"id":2,"guest":"Бек","pcId":7})"),
                           tabOf(R"({"id":3,"guest":"Ильяс","phone":"87071200000","awayFromPc":7})"),
                           tabOf(R"({"id":4,"guest":"Дана","pcId":12,"awayFromPc":7})")};
        QFETCH(QString, query);
        QStringList found;
        for (const Tab &t : history)
            if (historyMatch(t, query))
                found << t.id;
        QTEST(found, "found");
    }

    // "Закрыто сегодня" counts PAID bills of the club's date (UTC+5).
    void closedTodayAcrossMidnight_data()
    {
        QTest::addColumn<QString>("nowUtc");
        QTest::addColumn<QStringList>("counted");
        // Club midnight is 19:00 UTC.
        QTest::newRow("after club midnight, before UTC's") << "2026-12-14T20:00:00Z" << QStringList{"late"};
        // 18:00 UTC is 23:00 at the club, still the 14th. The bill closed at 18:50 UTC counts
        // although it lies after this moment, because only the club's dates are compared; the one
        // from 19:10 UTC already belongs to the 15th.
        QTest::newRow("before club midnight") << "2026-12-14T18:00:00Z" << QStringList{"eve"};
    }
    void closedTodayAcrossMidnight()
    {
        // The last four records must stay out in both rows: three have another status than PAID,
        // and a PAID bill without a closing time has no date to compare.
        const QList<Tab> history{
            // 23:50 club time on the 14th.
            tabOf(R"({"id":"eve","status":"PAID","closedAt":"2026-12-14T18:50:00Z","bill":{"total":100}})"),
            // 00:10 club time on the 15th, still the 14th in UTC.
            tabOf(R"({"id":"late","status":"PAID","closedAt":"2026-12-14T19:10:00Z","bill":{"total":200}})"),
            tabOf(R"({"id":"red","status":"RED","closedAt":"2026-12-14T19:20:00Z"})"),
            tabOf(R"({"id":"cancel","status":"CANCELLED","closedAt":"2026-12-14T19:20:00Z"})"),
            tabOf(R"({"id":"treat","status":"TREAT","closedAt":"2026-12-14T19:20:00Z"})"),
            tabOf(R"({"id":"noTime","status":"PAID"})")};
        QFETCH(QString, nowUtc);
        // The moment is passed in rather than read from the clock, so the result does not depend
        // on the day or the time zone of the machine running the test.
        QTEST(idsOf(closedToday(history, QDateTime::fromString(nowUtc, Qt::ISODate))), "counted");
    }

    void pageTiles()
    {
        // This is 01:00 on the 15th at the club. The paid bill in the feed below closed at 00:30
        // that day, so it counts as today's although both are the 14th in UTC.
        const QDateTime now = QDateTime::fromString("2026-12-14T20:00:00Z", Qt::ISODate);
        // With no bills each tile still has its text: zeros for counts and sums, and a dash with
        // an empty note where there is no longest-sitting guest to name.
        const BillsState none = BillsState::fromJson(QJsonObject{});
        const auto empty = DebtsScreen::tiles(none, now);
        QCOMPARE(empty.at(0), (DebtsScreen::Tile{"Открытых счетов", "0", "все расплатились"}));
        QCOMPARE(empty.at(1), (DebtsScreen::Tile{"Должны сейчас", "₸ 0", "время считается до оплаты"}));
        QCOMPARE(empty.at(2), (DebtsScreen::Tile{"Дольше всех", "—", ""}));
        QCOMPARE(empty.at(3), (DebtsScreen::Tile{"Закрыто сегодня", "0", "₸ 0 · история →"}));

        const BillsState feed = BillsState::fromJson(QJsonDocument::fromJson(R"({"open":[
            {"id":1,"guest":"Арман","pcId":12,"bill":{"total":3000,"minutes":125},"deposit":0,"part":0,"due":3000},
            {"id":2,"guest":"Ерлан","kind":"white","pcId":8,"bill":{"total":900,"minutes":300},"deposit":500,"part":0,"white":5000,"due":700},
            {"id":3,"guest":"Бек","bill":{"total":500,"minutes":300},"deposit":2000,"part":0,"due":0}],
            "history":[{"id":9,"status":"PAID","closedAt":"2026-12-14T19:30:00Z","bill":{"total":2500,"minutes":60}}]})").object());
        // Debts take only bill 1's due of 3000, leaving out the treat's 700. Deposits on hand add
        // up over all three bills, the treat included: 0 + 500 + 2000 = 2500.
        const auto tiles = DebtsScreen::tiles(feed, now);
        // The tile counts what the «Открытые счета» tab counts: Ерлан's white
        // bill is under «Депозиты».
        QCOMPARE(tiles.at(0), (DebtsScreen::Tile{"Открытых счетов", "2", "ПК #12, без ПК"}));
        QCOMPARE(openBillCount(feed.open), 2);
        // A treat's due is no debt; its deposit is money on hand all the same.
        QCOMPARE(tiles.at(1), (DebtsScreen::Tile{"Должны сейчас", "₸ 3 000", "депозитов на руках ₸ 2 500"}));
        // Bills 2 and 3 both have 300 minutes, and the first in the feed is named. A treat takes
        // part here, though it is left out of the count and the debts. 300 minutes are 5 h 00.
        QCOMPARE(tiles.at(2), (DebtsScreen::Tile{"Дольше всех", "5 ч 00 мин", "ПК #8 · Ерлан"}));
        QCOMPARE(tiles.at(3), (DebtsScreen::Tile{"Закрыто сегодня", "1", "₸ 2 500 · история →"}));
    }

    void busyAndMates()
    {
        // The arguments are id, PC, link and kind. Bills 1, 3 and 4 share the link L, 1 and 2
        // share PC 5, and 4 has no PC, so each rule below has a bill to include and one to leave
        // out.
        const QList<Tab> open{testTab("1", "5", "L"), testTab("2", "5"), testTab("3", "7", "L", "white"), testTab("4", {}, "L", "deposit"),
                              testTab("5", "9")};
        // No PC given means nothing to look for. It must not match bill 4, which has no PC either.
        QVERIFY(!busyAt(open, std::nullopt));
        QCOMPARE(busyAt(open, 5)->id, QStringLiteral("1"));   // the first of two at one PC
        QCOMPARE(busyAt(open, 5, "1")->id, QStringLiteral("2")); // never its own PC
        // The only bill at PC 9 is the excluded one, so the PC counts as free for it.
        QVERIFY(!busyAt(open, 9, "5"));
        QVERIFY(!busyAt(open, 6));
        QCOMPARE(idsOf(matesOf(open, open.at(0))), (QStringList{"4"})); // a treat is nobody's mate
        QCOMPARE(idsOf(linkedOf(open, open.at(0))), (QStringList{"3", "4"})); // but a card shows the link
        // Bills 2 and 5 both have no link. An empty link is no group, otherwise all unlinked bills
        // would be tied together.
        QVERIFY(linkedOf(open, open.at(1)).isEmpty());
        // Treats are left out of the result, not barred from asking: seen from the treat, the
        // ordinary bills 1 and 4 are still its mates.
        QCOMPARE(idsOf(matesOf(open, open.at(2))), (QStringList{"1", "4"}));
        QVERIFY(matesOf(open, open.at(1)).isEmpty());
        QVERIFY(matesOf({}, open.at(0)).isEmpty());
    }

    void actionsWithoutFeed()
    {
        // No sign-in and no answer for the feed, so the actions have to cope with a provider that
        // holds no value yet.
        TestScope t;
        QWidget page;
        TabActions actions(&page, [] {});
        // While the feed has no value nothing is busy and nobody has mates.
        QVERIFY(actions.open().isEmpty());
        QVERIFY(!actions.busy(5));
        QVERIFY(actions.matesOf(testTab("1", "5", "L")).isEmpty());
    }

    void treatAllowed_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("allowed");
        // An empty role stands for nobody signed in; the test body skips signIn for it.
        QTest::newRow("nobody") << "" << QStringList{} << false;
        QTest::newRow("owner") << "OWNER" << QStringList{} << true;
        // Owners and managers may treat a guest by role alone. Other roles need the
        // bar:treat_guest key, and the last row shows that a different bar permission does not
        // stand in for it.
        QTest::newRow("manager without the key") << "MANAGER" << QStringList{} << true;
        QTest::newRow("senior admin with it") << "SENIOR_ADMIN" << QStringList{"bar:treat_guest"} << true;
        QTest::newRow("cashier") << "CASHIER" << QStringList{"bar:sell_products"} << false;
    }
    void treatAllowed()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        TestScope t;
        if (!role.isEmpty())
            t.signIn(role, permissions);
        QWidget page;
        TabActions actions(&page, [] {});
        // The right is read from the session, so signIn has to come before this question.
        QTEST(actions.canTreat(), "allowed");
    }

    void cardLines()
    {
        // The deposit of 3000 is made of two payments, 2000 and a 1000 kept from an earlier bill.
        // With 1200 spent, 1800 is left, the sum checked below.
        const Tab deposit = tabOf(R"({"id":5,"guest":"Алишер","kind":"deposit","pcId":5,"seatedAt":"2026-12-14T15:00:00Z",
            "bill":{"total":1200,"minutes":70},"deposit":3000,"part":0,
            "deposits":[{"amount":2000,"method":"CASH","by":"Алия","at":"2026-12-14T15:00:00Z"},
                        {"amount":1000,"method":"GIFT","by":"Алия","at":"2026-12-14T15:01:00Z","kept":true}],
            "seats":[{"pc":5,"at":"2026-12-14T15:00:00Z"}]})");
        // The card is built without actions (nullptr) and without linked bills, which is enough to
        // check what it shows.
        TabCard card(deposit, nullptr, {});
        QCOMPARE(card.objectName(), QStringLiteral("tab_5"));
        QVERIFY(card.highlight());
        QCOMPARE(labelText(&card, "tabCaption_5"), QStringLiteral("Осталось на депозите"));
        QCOMPARE(labelText(&card, "tabTotal_5"), QStringLiteral("₸ 1 800"));
        auto *line = card.findChild<QWidget *>("tabDeposit");
        QVERIFY(line);
        // A deposit is shown with a minus because it is taken off the bill.
        QCOMPARE(labelText(line, "lineAmount"), QStringLiteral("− ₸ 3 000"));
        // CASH has a label while GIFT is shown as its key, and kept adds the note about the
        // earlier bill. The times are UTC+5: 15:00 UTC reads 20:00.
        QCOMPARE(labelText(line, "lineSub"),
                 QStringLiteral("₸ 2 000 Наличные · Алия 20:00 + ₸ 1 000 GIFT · Алия 20:01 · остаток с прошлого счёта"));
        QVERIFY(!card.findChild<QWidget *>("tabPart"));
        QVERIFY(!card.findChild<QWidget *>("tabSeats")); // one seat: no seats line
        // The record has a total of 1200 but no time or bar lines. The empty note depends on the
        // lines, not on the sum.
        QVERIFY(card.findChild<QWidget *>("tabEmpty"));

        // The one payment is marked as a part payment, so deposit and part are the same 2000. The
        // card must show it once, under tabPart, and leave tabDeposit out. To pay: 2500 - 2000.
        const Tab part = tabOf(R"({"id":6,"guest":"Даулет","kind":"part","bill":{"total":2500},"deposit":2000,"part":2000,
            "deposits":[{"amount":2000,"method":"BANK","at":"2026-12-14T16:00:00Z","part":true}],
            "seats":[{"pc":28,"at":"2026-12-14T15:00:00Z"},{"pc":31,"at":"2026-12-14T17:00:00Z"}]})");
        TabCard partCard(part, nullptr, {});
        QVERIFY(partCard.highlight());
        QCOMPARE(labelText(&partCard, "tabCaption_6"), QStringLiteral("Осталось доплатить"));
        QVERIFY(partCard.findChild<QWidget *>("tabPart"));
        QVERIFY(!partCard.findChild<QWidget *>("tabDeposit"));
        // The payment names nobody who took it, so the time follows the method with "в" instead of
        // standing after a name.
        QCOMPARE(labelText(partCard.findChild<QWidget *>("tabPart"), "lineSub"), QStringLiteral("₸ 2 000 Kaspi в 21:00"));
        // Two seats make a route in the order they were taken, with club times: 15:00 and 17:00
        // UTC read 20:00 and 22:00.
        QCOMPARE(labelText(&partCard, "tabSeats"), QStringLiteral("Сидел: ПК 28 с 20:00 → ПК 31 с 22:00"));

        const Tab empty = tabOf(R"({"id":8,"guest":"Бек","bill":{"total":0}})");
        TabCard emptyCard(empty, nullptr, {});
        QVERIFY(emptyCard.findChild<QWidget *>("tabEmpty"));
        QCOMPARE(labelText(&emptyCard, "tabCaption_8"), QStringLiteral("К оплате сейчас"));
        QCOMPARE(labelText(&emptyCard, "tabTotal_8"), QStringLiteral("₸ 0"));
        // Only the plain bill goes without the highlight; the deposit and the part payment above
        // both have it.
        QVERIFY(!emptyCard.highlight());
    }

    void cardBanners()
    {
        QJsonArray dups;
        // Five namesakes, more than the banner lists: three rows and a line for the other 2. Their
        // ids run from 101 to 105, and the row names below carry them.
        for (int i = 1; i <= 5; ++i)
            dups.append(QJsonObject{{"id", 100 + i}, {"guest", "Нурлан"}, {"pcId", i}, {"phone", "87051112233"}});
        Tab t = Tab::fromJson(JsonReader(billRecord(QJsonObject{{"id", 9}, {"guest", "Нурлан"}, {"dups", dups},
                                                                {"bill", QJsonObject{{"total", 100}}}}),
                                         "tab"));
        const Tab mate = tabOf(R"({"id":10,"guest":"Тимур","pcId":4,"bill":{"total":2100}})");
        // The linked bills are handed to the card, which does not search for them itself: this
        // record sets no link, yet the banner appears because mate is in the list.
        TabCard card(t, nullptr, {mate});
        auto *dup = card.findChild<QWidget *>("dup_9");
        QVERIFY(dup);
        // The pattern counts only the guest rows. The "dupMore" label has another name and stays
        // out of the 3.
        QCOMPARE(dup->findChildren<QLabel *>(QRegularExpression("^dupRow_")).size(), 3);
        QCOMPARE(labelText(dup, "dupMore"), QStringLiteral("и ещё 2"));
        QCOMPARE(labelText(dup, "dupRow_101"), QStringLiteral("Нурлан · ПК #1 · 87051112233"));
        auto *link = card.findChild<QWidget *>("linkBanner_9");
        QVERIFY(link);
        QCOMPARE(link->findChild<QLabel *>()->text(),
                 QStringLiteral("🔗 Связан с: Тимур (ПК #4) — ₸ 2 100\nОплата закроет все счета сразу"));
    }

    void historyLine_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("note");
        // Without a reason a stock text takes its place; the next row shows that a given reason
        // replaces it entirely.
        QTest::newRow("cancelled, no reason") << QByteArray(R"({"status":"CANCELLED","bill":{"minutes":5}})")
                                              << "закрыт по ошибке · сидел 5 мин";
        QTest::newRow("cancelled with reason") << QByteArray(R"({"status":"CANCELLED","reason":"Гость передумал"})")
                                               << "Гость передумал · сидел 0 мин";
        // The time line's label is part of the note, but its amount is not. Missing minutes read
        // as 0 and are still written.
        QTest::newRow("red zone") << QByteArray(R"({"status":"RED","time":[{"label":"Ночь","amount":3500}]})")
                                  << "в красной зоне · Ночь · сидел 0 мин";
        // The parts keep a fixed order: payment, guests paid together, bar items with their
        // quantity, and the time last (125 minutes are 2 h 05).
        QTest::newRow("paid together")
            << QByteArray(R"({"status":"PAID","payment":{"parts":{"CASH":1500,"BANK":2000},"group":{"guests":["А","Б"]}},)"
                          R"("items":[{"name":"Вода","qty":2,"price":300}],"bill":{"minutes":125}})")
            << "Наличные ₸ 1 500 + Kaspi ₸ 2 000 · 🔗 вместе: А, Б · Вода ×2 · сидел 2 ч 05 мин";
        QTest::newRow("treat") << QByteArray(R"({"status":"TREAT","kind":"white"})") << "🎁 угостили · сидел 0 мин";
    }
    void historyLine()
    {
        QFETCH(QByteArray, json);
        QTEST(historyNote(tabOf(json)), "note");
    }

    // A drop on the card right below swaps the two; a bill the saved order
    // does not know stands after the ordered ones.
    void dragOrder()
    {
        TestScope t;
        t.signIn("CASHIER");
        QJsonArray open{openBill({.id = 1, .pc = 1, .guest = "А"}), openBill({.id = 2, .pc = 2, .guest = "Б"}), openBill({.id = 3, .pc = 3, .guest = "В"})};
        // The answer stays in force for later reads, so reloading does not need a new one unless
        // the feed is meant to change.
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", open}});
        DebtsScreen screen;
        screen.resize(500, 2000); // one column: the cards stand under each other
        screen.show();
        QTRY_COMPARE(gridOrder(&screen, "openGrid"), (QStringList{"1", "2", "3"}));
        // The signal is emitted directly, with the dragged key first and the target second, so the
        // test covers the reordering without simulating mouse moves.
        Q_EMIT screen.findChild<DragCard *>("drag_1")->moved("1", "2");
        QTRY_COMPARE(gridOrder(&screen, "openGrid"), (QStringList{"2", "1", "3"}));
        // The new order must also be stored under "tabs", not just shown, because the next load
        // arranges the feed by the saved list.
        QCOMPARE(CardOrder::saved("tabs").value_or(QStringList{}), (QStringList{"2", "1", "3"}));

        // A new bill comes first in the feed: it still follows the saved ones.
        open.prepend(openBill({.id = 4, .pc = 4, .guest = "Г"}));
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", open}});
        // The spy has to exist before invalidate(), or a quick answer could be missed. Waiting for
        // the load matters too: the check after it would otherwise look at cards from the old
        // feed.
        QSignalSpy loaded(&tabsProvider(), &ProviderBase::loaded);
        tabsProvider().invalidate();
        QVERIFY(loaded.wait(TestTime::waitMs()));
        QTRY_COMPARE(gridOrder(&screen, "openGrid"), (QStringList{"2", "1", "3", "4"}));
        // Dragged upward it takes the target's place.
        Q_EMIT screen.findChild<DragCard *>("drag_4")->moved("4", "1");
        // Moving up puts the card before its target: 4 dropped on 1 turns 2, 1, 3, 4 into 2, 4, 1,
        // 3. Moving down, as in the first drag, puts it after the target.
        QTRY_COMPARE(gridOrder(&screen, "openGrid"), (QStringList{"2", "4", "1", "3"}));
    }

    // The tabs count the bills; the feed polls while the page is seen (no
    // read between beats, one on each) and a changed answer updates the page
    // in place (the same tiles and grid, new figures; the strip follows its
    // counts).
    void pageTabsAndPoll()
    {
        TestScope t;
        t.signIn("CASHIER");
        // One ordinary bill, one treat, one paid bill and a closed shift: enough to give both tabs
        // a count of 1 and to show the closed-shift line.
        QJsonObject feed{{"open", QJsonArray{openBill({.id = 1, .pc = 1, .guest = "А"}),
                                             billRecord(QJsonObject{{"id", 2}, {"kind", "white"}, {"white", 500},
                                                                    {"bill", QJsonObject{{"total", 0}}}},
                                                        true)}},
                         {"history", QJsonArray{billRecord(QJsonObject{{"id", 3}, {"status", "PAID"}, {"guest", "Арман"},
                                                                       {"bill", QJsonObject{{"total", 700}}}})}},
                         {"shiftOpen", false}};
        t.backend.on("GET", "/api/tabs", 200, feed);
        DebtsScreen screen;
        screen.resize(1000, 900);
        // Creating the screen is not enough to start the polling. It starts on show and must end
        // on hide, which is checked at the end.
        QVERIFY(!tabsProvider().polling());
        screen.show();
        QVERIFY(tabsProvider().polling());
        QTRY_VERIFY(screen.findChild<QWidget *>("drag_1"));
        QVERIFY(screen.findChild<QWidget *>("shiftClosedLine")->isVisible());
        QCOMPARE(screen.findChild<QAbstractButton *>("tab_open")->text(), QStringLiteral("Открытые счета · 1"));
        QCOMPARE(screen.findChild<QAbstractButton *>("tab_dep")->text(), QStringLiteral("Депозиты · 1"));
        // The treat stands under the deposits, not under the bills.
        QVERIFY(screen.findChild<QWidget *>("depGrid")->findChild<QWidget *>("drag_2"));
        QVERIFY(!screen.findChild<QWidget *>("openGrid")->findChild<QWidget *>("drag_2"));

        // QPointer turns null when its object is deleted. If an update rebuilt the page, the
        // comparisons below would fail instead of matching a new widget that happens to reuse the
        // old address.
        const QPointer<Stats> stats = screen.findChild<Stats *>("debtsStats");
        const QPointer<QWidget> grid = screen.findChild<QWidget *>("openGrid");
        // toArray() returns a copy, so the longer list has to be written back into feed before it
        // is registered as the new answer.
        QJsonArray open = feed["open"].toArray();
        open.append(openBill({.id = 4, .pc = 4, .guest = "Г"}));
        feed["open"] = open;
        t.backend.on("GET", "/api/tabs", 200, feed);
        const int reads = t.backend.count("GET", "/api/tabs");
        // waitUntil is expected to run out its 300 ms: with the new answer already in place, a
        // stray read would be counted here and the new card would appear too early.
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/tabs") > reads; }, 300));
        QVERIFY(!screen.findChild<QWidget *>("drag_4"));
        // One beat is set off by hand, so the test does not wait for the real interval and can
        // demand exactly one more read.
        QVERIFY(beatPoll(tabsProvider()));
        QTRY_VERIFY(screen.findChild<QWidget *>("drag_4"));
        QCOMPARE(t.backend.count("GET", "/api/tabs"), reads + 1);
        QCOMPARE(screen.findChild<QAbstractButton *>("tab_open")->text(), QStringLiteral("Открытые счета · 2"));
        // The tile counts what the tab counts: the treat is under the deposits.
        QCOMPARE(stats->items().first().value, QStringLiteral("2"));
        QCOMPARE(screen.findChild<Stats *>("debtsStats"), stats.data());
        QCOMPARE(screen.findChild<QWidget *>("openGrid"), grid.data());

        screen.hide();
        QVERIFY(!tabsProvider().polling());
    }

    void failedFirstLoadRetries()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The very first load fails, so there are no older bills to keep on the page and the error
        // block has to take their place.
        t.backend.on("GET", "/api/tabs", 500, QJsonObject{{"message", "Сбой"}});
        DebtsScreen screen;
        screen.resize(1000, 900);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("debtsError"));
        // The good answer is registered before the retry is emitted; in the other order the retry
        // could still meet the 500.
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{openBill({.id = 1, .pc = 1, .guest = "А"})}}});
        Q_EMIT screen.findChild<ErrorRetry *>("debtsError")->retry();
        QTRY_VERIFY(screen.findChild<QWidget *>("drag_1"));
        // The error block may go a little later than the card comes, hence a second wait rather
        // than a plain check.
        QTRY_VERIFY(!screen.findChild<QWidget *>("debtsError"));
    }

    // The line writes' rules: the first broken rule names its field, and
    // ids go back as the server sent them (a whole number as a number).
    void lineChecks_data()
    {
        QTest::addColumn<bool>("topup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        // An empty refusal in a row means the line is accepted. The field column names the input
        // the message belongs to.
        QTest::newRow("package without a price") << false << "3 часа" << "" << "Укажите цену пакета" << "amount";
        // An amount of 0 is refused just like an empty one.
        QTest::newRow("top-up of nothing") << true << "" << "0" << "Укажите сумму пополнения" << "amount";
        // Both fields are empty and only the price is reported: the check stops at the first
        // broken rule, and the price comes before the name.
        QTest::newRow("price before name") << false << "" << "" << "Укажите цену пакета" << "amount";
        // A name of blanks counts as no name.
        QTest::newRow("package without a name") << false << "  " << "1 500" << "Выберите пакет" << "name";
        QTest::newRow("a top-up needs no name") << true << "" << "1 500" << "" << "";
        QTest::newRow("package") << false << "3 часа" << "1 500" << "" << "";
    }
    void lineChecks()
    {
        QFETCH(bool, topup);
        QFETCH(QString, name);
        QFETCH(QString, amount);
        TabTime time;
        time.topup = topup;
        time.name = name;
        time.amount = amount;
        time.label = QStringLiteral("Пакет «3 часа»");
        const std::optional<Refusal> refused = tabTimeCheck(time);
        QTEST(refused ? refused->text : QString(), "refusal");
        QTEST(refused ? refused->field : QString(), "field");
        // The body is built only for an accepted line. The typed "1 500" must go out as the number
        // 1500, without the blank and not as text.
        if (!refused)
            QCOMPARE(tabTimeBody(time, "k").value("amount"), QJsonValue(qint64(parseMoney(amount).value_or(0))));
    }

    void removalBody_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<QJsonObject>("body");
        // The quantity sent is the count being removed, 2, not the 3 units on the line.
        QTest::newRow("bar line, number id")
            << "12" << true << QJsonObject{{"clientId", "k"}, {"productId", 12}, {"price", 600}, {"qty", 2}};
        QTest::newRow("bar line, text id")
            << "lg-7" << true << QJsonObject{{"clientId", "k"}, {"productId", "lg-7"}, {"price", 600}, {"qty", 2}};
        // Turned into a number, 007 would come back as 7 and name another product, so it stays
        // text.
        QTest::newRow("leading zero stays text")
            << "007" << true << QJsonObject{{"clientId", "k"}, {"productId", "007"}, {"price", 600}, {"qty", 2}};
        // A time line is removed whole: the body carries its id and the client id, with no price
        // or quantity.
        QTest::newRow("time line") << "40" << false << QJsonObject{{"clientId", "k"}, {"lineId", 40}};
    }
    void removalBody()
    {
        QFETCH(QString, id);
        QFETCH(bool, bar);
        QFETCH(QJsonObject, body);
        LineRemoval removal;
        removal.clientId = QStringLiteral("k");
        removal.count = 2;
        // A removal holds either a bar line or a time line, and which one is set decides the shape
        // of the body.
        if (bar) {
            BarLine line;
            line.productId = id;
            line.price = 600;
            line.qty = 3;
            removal.item = line;
        } else {
            TimeLine line;
            line.id = id;
            removal.time = line;
        }
        QCOMPARE(lineRemovalBody(removal), body);
    }

    // A bill id from the server goes into a path as one encoded segment.
    void hostileId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        // The slash, the question mark and the equals sign are all encoded, so the id can neither
        // add a path segment nor start a query.
        QTest::newRow("slash and query") << "7/cancel?x=1" << "/api/tabs/7%2Fcancel%3Fx%3D1/unlink";
        // The dots stay as they are, but with the slash encoded they are only part of a longer
        // segment and no longer mean "one level up".
        QTest::newRow("up one") << "../shift" << "/api/tabs/..%2Fshift/unlink";
        QTest::newRow("number") << "42" << "/api/tabs/42/unlink";
    }
    void hostileId()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QCOMPARE(tabPath(id, "unlink"), path);
        TestScope t;
        t.signIn("CASHIER");
        // The answer is registered for the encoded path, and the count below is taken on that same
        // path.
        t.backend.on("POST", path, 200, QJsonObject{});
        QWidget page;
        page.show();
        int changes = 0;
        TabActions actions(&page, [&] { ++changes; });
        Tab tab;
        tab.id = id;
        finish(actions.unlink(tab));
        QCOMPARE(t.backend.count("POST", path), 1);
        // The total is checked as well as the count for the path, so a request to any other
        // address would show up here.
        QCOMPARE(t.backend.requests.size(), 1);
        // The callback runs once after a successful write; this is how the page learns that its
        // bills have changed.
        QCOMPARE(changes, 1);
    }

    void dotIdIsNeverSent()
    {
        TestScope t;
        t.signIn("CASHIER");
        QWidget page;
        page.show();
        int changes = 0;
        TabActions actions(&page, [&] { ++changes; });
        Tab tab;
        // A bare ".." has no character that encoding would change, and as a whole segment it means
        // the parent path. Encoding cannot help here, so the write has to be refused before it is
        // sent.
        tab.id = QStringLiteral("..");
        finish(actions.unlink(tab));
        QVERIFY(t.backend.requests.isEmpty());
        // Nothing was written, so the page must not be told of a change.
        QCOMPARE(changes, 0);
        // The refusal is not silent: a toast on the page's window names the id.
        auto *shown = Toast::current(page.window());
        QVERIFY(shown);
        QVERIFY(shown->text().contains(QStringLiteral("..")));
    }
};

// Supplies main() with the application object the widgets need. The class has Q_OBJECT inside a
// .cpp file, so its generated .moc has to be included after it.
QTEST_MAIN(TestBills)
#include "tst_bills.moc"
