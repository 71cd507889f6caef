// The Orvo Bank blocks under the tiles against a scripted back end: the
// positions of a wallet's lines and its 300-line cap, the cash of all time
// (600 rows, bars of at least 2 %, a failed load told), the scope switch,
// the envelope rules and bodies, the history's paging and chips, links by
// kind, pending and wallet, day headings of short texts, the stats notes,
// the obligations sheet, the feed (and one that never loaded), and a failed
// decision keeping its item and clientId while a second tap is ignored.

#include <QJsonArray>
#include <QPointer>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include "core/data/orvobank.h"
#include "core/errors.h"
#include "core/formats.h"
#include "screens/orvobank/ob_cancel_sheet.h"
#include "screens/orvobank/ob_env_sheet.h"
#include "screens/orvobank/ob_envelopes.h"
#include "screens/orvobank/ob_feed.h"
#include "screens/orvobank/ob_history.h"
#include "screens/orvobank/ob_pending.h"
#include "screens/orvobank/ob_sheets.h"
#include "screens/orvobank/ob_stats.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_start.h"
#include "screens/orvobank/orvobank_screen.h"
#include "widgets/async_view.h"
#include "support/booker.h"
#include "support/orvobank_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "widgets/toast.h"

namespace {

// Text that does not parse, or whose top level is an array, gives an empty object and no failure,
// so a typo in a fixture shows up later as missing fields.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

// The month in "at" is fixed to 2026-03 and its day comes from the last two characters of the day
// passed in, so callers must pass a March 2026 date with a two-digit day. The amount and ref
// follow i: entry 7 has 107 and "r7".
QJsonObject entryJson(int i, const QString &wallet, const QString &day, const QString &kind = "bank")
{
    return {{"day", day}, {"at", "2026-03-" + day.right(2) + "T07:00:00Z"}, {"kind", kind}, {"wallet", wallet},
            {"what", QStringLiteral("Строка · %1").arg(i)}, {"amount", 100 + i}, {"ref", QStringLiteral("r%1").arg(i)}};
}

// A started state with n history lines (days going back), pending items and
// envelopes.
QJsonObject state(int entries = 0, std::function<void(QJsonObject &)> change = {})
{
    // The tests below count on these figures: the envelopes hold 200000 + 45000 + 0 = 245000, the
    // overdue obligations come to 10000 + 5000 = 15000, and «Свет» still wants 9000 - 2000 = 7000.
    // Change one and the expected texts of several tests change with it.
    QJsonObject s = parse(R"({"started":true,"since":"2026-03-01T04:00:00Z","today":"2026-03-31",
      "balances":{"kaspi":100000,"clubcash":50000,"transit":{}},"flow":{"CASH":{"in":10,"out":5,"rows":[]}},
      "wallet":{},"lastRec":{},
      "pending":[{"key":"p1","kind":"cashout","what":"Изъятие","by":"Алия","at":"2026-03-31T08:00:00Z","amount":20000},
                 {"key":"p2","kind":"cashin","what":"Внесение","by":"Алия","at":"2026-03-31T05:00:00Z","amount":10000}],
      "envelopes":[{"name":"Аренда","target":180000,"amount":200000},{"name":"Налоги","target":0,"amount":45000},
                   {"name":"Ремонт","target":100000,"amount":0}],
      "envMoves":[],
      "safe":{"amount":0},
      "forecast":{"obligations":[{"amount":10000,"overdue":true},{"amount":5000,"overdue":true},{"amount":7000}],
                  "envelopes":245000,"oblTotal":200000,"shifts":0,"perDay":-5,"daysLeft":10,"unknown":2},
      "monthly":{"total":0,"paid":0,"left":0,"period":"2025-03","pays":[],
                 "rows":[{"title":"Аренда","want":0,"paid":5000,"done":false},{"title":"Свет","want":9000,"paid":2000},
                         {"title":"Интернет","want":5000,"paid":5000,"done":true}]}})");
    QJsonArray list;
    for (int i = 0; i < entries; ++i)
        list.append(entryJson(i, i % 5 == 0 ? "freedom" : "kaspi", QStringLiteral("2026-03-%1").arg(31 - i / 10, 2, 10, QChar('0'))));
    s["entries"] = list;
    // The change runs last, on the finished object with its entries in place, so it can replace or
    // edit any part of the state.
    if (change)
        change(s);
    return s;
}

// Searches the whole tree under the widget, not just direct children, and gives null when nothing
// has both that type and that name. Tests that expect a widget later wait for it with QTRY_VERIFY
// before using the pointer.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// The second answer is an empty list. The feed tests put their own answer into the back end after
// the page is made and then refresh the provider.
struct Page : OrvoBankPage {
    explicit Page(const QJsonObject &answer = state()) : OrvoBankPage(answer, parse(R"({"list":[]})")) {}
};

// Hidden labels are collected too, and the order is that of the widget tree, not of the screen; so
// the tests ask whether a text is contained and not where it stands.
QStringList labels(QWidget *in)
{
    QStringList out;
    for (QLabel *l : in->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// The ref is fixed to "r1", so a cancel link made from this entry carries the key "obCancel_r1_"
// plus its wallet. A test that needs an entry without a ref clears it afterwards.
ObEntry entry(const QString &kind, const QString &wallet, bool pending = false)
{
    ObEntry e;
    e.kind = kind;
    e.wallet = wallet;
    e.pending = pending;
    e.ref = "r1";
    e.key = "k1";
    return e;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from its partner ending in _data, once
// for each row. The rule tests call plain functions on values built here; the block tests make a
// new Page each time and poll with the QTRY macros, since answers arrive through the event loop.
class TestOrvoBankBlocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---- pure rules ----

    void positions()
    {
        // The position is the text before " · ", or the whole text when there is no such mark, so
        // «Аренда · март», «Аренда» and «Аренда · апрель» fall into one group.
        QList<ObEntry> lines;
        for (const char *what : {"Аренда · март", "Бар · закуп", "Аренда", "Аренда · апрель"}) {
            ObEntry e;
            e.what = QString::fromUtf8(what);
            // One bar line of -500000 outweighs three rent lines of -1000, so an order by number
            // of lines would put the groups the other way round.
            e.amount = e.what.startsWith("Бар") ? -500'000 : -1000;
            lines << e;
        }
        const QList<ObGroup> g = obGroups(lines);
        QCOMPARE(g.size(), 2);
        QCOMPARE(g[0].position, QStringLiteral("Бар")); // the largest |sum| first
        QCOMPARE(g[0].count, 1);
        QCOMPARE(g[1].position, QStringLiteral("Аренда"));
        QCOMPARE(g[1].count, 3);
        // The sum keeps its sign, 3 × -1000, although the groups are ordered by its size without
        // the sign.
        QCOMPARE(g[1].sum, -3000);
    }

    // The cap applies to the lines listed, not to the grouping: of 450 lines, i % 7 is 0 for 0, 7,
    // … 448, which makes 65. Groups counted from 300 lines alone would say 43.
    void walletSheetCapsLines()
    {
        // Made with no history lines, so the 450 added here are the sheet's whole content.
        ObState s = ObState::fromJson(state());
        for (int i = 0; i < 450; ++i) {
            ObEntry e;
            e.wallet = ObWallet::kaspi;
            e.what = QStringLiteral("Позиция %1 · x").arg(i % 7);
            e.amount = i % 2 ? 100 : -50;
            s.entries << e;
        }
        std::unique_ptr<ObListSheet> sheet(obWalletSheet(s, ObWallet::kaspi));
        QCOMPARE(child<LazyGrid>(sheet.get(), "obSheetLines")->count(), 300);
        QVERIFY(labels(sheet.get()).contains("Позиция 0 ×65"));
        QCOMPARE(sheet->title(), QStringLiteral("🏦 Kaspi ИП · с начала учёта"));
    }

    // The heading is the day and month without the year, so 2024 reads "07.03" as well. A text too
    // short for a date gives an empty heading and not a piece of one, and two empty texts are
    // equal yet do not count as today.
    void dayHeadings_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("heading");
        QTest::newRow("today") << "2026-03-31" << "2026-03-31" << "Сегодня";
        QTest::newRow("another day") << "2024-03-07" << "2026-03-31" << "07.03";
        QTest::newRow("no today") << "2026-03-31" << "" << "31.03";
        QTest::newRow("short text") << "2026-3" << "2026-03-31" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void dayHeadings()
    {
        QFETCH(QString, day);
        QFETCH(QString, today);
        QFETCH(QString, heading);
        QCOMPARE(obDayHeading(day, today), heading);
    }

    // Turns year-month into month.year. Text without a month gives an empty string, so a title
    // built from it shows no broken date.
    void months()
    {
        QCOMPARE(obMonthOf("2025-03"), QStringLiteral("03.2025"));
        QCOMPARE(obMonthOf("2025"), QString());
        QCOMPARE(obMonthOf(""), QString());
    }

    // The "to" column is the wallet the link would put the money on, and is empty for a cancel. A
    // cashout or cashin flips between bed and clubcash: from bed it offers clubcash, from
    // elsewhere bed. An empty label stands for no link at all, as for a pending entry or a bank
    // one.
    void links_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("wallet");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("to");
        QTest::newRow("move") << "move" << "kaspi" << false << "отменить" << "";
        QTest::newRow("reconcile") << "reconcile" << "bed" << false << "отменить" << "";
        QTest::newRow("cashout from bed") << "cashout" << "bed" << false << "вернуть клубу" << "clubcash";
        QTest::newRow("cashout elsewhere") << "cashout" << "clubcash" << false << "перенести себе" << "bed";
        QTest::newRow("cashin to bed") << "cashin" << "bed" << false << "было из наличных клуба" << "clubcash";
        QTest::newRow("cashin elsewhere") << "cashin" << "clubcash" << false << "было из-под кровати" << "bed";
        QTest::newRow("cashout pending") << "cashout" << "bed" << true << "" << "";
        QTest::newRow("another kind") << "bank" << "kaspi" << false << "" << "";
    }
    void links()
    {
        QFETCH(QString, kind);
        QFETCH(QString, wallet);
        QFETCH(bool, pending);
        QFETCH(QString, label);
        QFETCH(QString, to);
        const QList<ObHistLink> l = obHistLinks(entry(kind, wallet, pending));
        QCOMPARE(l.isEmpty(), label.isEmpty());
        // Only the first link is looked at, and only when there is one; the comparison above has
        // already matched an empty list to an empty label.
        if (!l.isEmpty()) {
            QCOMPARE(l[0].label, label);
            QCOMPARE(l[0].to, to);
        }
        if (label == "отменить")
            QCOMPARE(l[0].key, "obCancel_r1_" + wallet);
        // A slash inside a ref must go out as %2F, or it would split the path into one more
        // segment and name another address.
        QCOMPARE(obCancelPath("a/b"), QStringLiteral("/api/orvobank/moves/a%2Fb/cancel"));
    }

    // The daily supplier and household rows carry no ref: a cancel of them
    // would name nothing, so none is offered.
    void noCancelWithoutRef()
    {
        for (const QString &kind : {QStringLiteral("move"), QStringLiteral("reconcile")}) {
            ObEntry e = entry(kind, ObWallet::kaspi);
            // The same two kinds get a cancel link in links() with the ref "r1"; the cleared ref
            // is the one thing that differs here.
            e.ref.clear();
            QVERIFY2(obHistLinks(e).isEmpty(), qPrintable(kind));
        }
    }

    void cashBars()
    {
        // The fields are the name, the number of events, the signed sum and whether the money was
        // merely moved. That last flag wins over the sign: «Инкассация» is negative but lands
        // among the moved and not the spent.
        const QList<ObCashCat> cats{{"Недостача", 1, -50, false}, {"Выручка", 10, 100'000, false},
                                    {"Инкассация", 3, -20'000, true}, {"Вода", 2, -9'000, false}};
        // The scale is the largest sum without its sign, here the 100000 of «Выручка».
        QCOMPARE(obCashScale(cats), 100'000);
        // 50 / 100000 is 0.0005, raised to the 2 % floor so that the bar can still be seen.
        QCOMPARE(obBarShare(-50, 100'000), 0.02);
        // 250000 / 100000 is 2.5, cut to a full bar; the sign plays no part in the length.
        QCOMPARE(obBarShare(-250'000, 100'000), 1.0);
        // With no categories the scale is 1 and not 0, so a share can still be divided by it.
        QCOMPARE(obCashScale({}), 1);
        const ObCashGroups g = obCashGroups(cats);
        // «Недостача» and «Вода» are spent, and «Вода» comes first because 9000 is more than 50,
        // although it stands last in the input.
        QCOMPARE(g.spent.size(), 2);
        QCOMPARE(g.spent[0].cat, QStringLiteral("Вода"));
        QCOMPARE(g.moved.size(), 1);
        QCOMPARE(g.came.size(), 1);
    }

    // Forty rows to a day, so 1000 rows run from 1 to 25 March and stay inside the month. The date
    // changes between rows 39 and 40.
    void cashAllSheetShows600()
    {
        ObCashAll cash;
        for (int i = 0; i < 1000; ++i)
            cash.rows << ObRow{"Выручка", 100, QDateTime(QDate(2026, 3, 1 + i / 40), QTime(10, 0), Qt::UTC), "", false};
        std::unique_ptr<ObListSheet> sheet(obCashAllSheet(cash));
        LazyGrid *rows = child<LazyGrid>(sheet.get(), "obSheetLines");
        QCOMPARE(rows->count(), 600);
        // The grid makes its cards as they are needed, so the first ones are made by hand before
        // cards 0, 1 and 40 are looked into.
        rows->makeUpTo(45);
        // A day header before the first row and where the day changes.
        QVERIFY(rows->card(0)->findChild<QLabel *>("obDayHead"));
        QVERIFY(!rows->card(1)->findChild<QLabel *>("obDayHead"));
        QVERIFY(rows->card(40)->findChild<QLabel *>("obDayHead"));
    }

    // An empty "given" means a new envelope, whose name is typed; a filled one names an existing
    // envelope and leaves the name blank. The last column is the refusal, empty when the draft
    // passes. Names are compared without case or outer spaces, so "аренда " collides with
    // «Аренда».
    void envelopeRules_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("one letter") << "" << 1 << "А" << "" << "100" << "Напишите название";
        QTest::newRow("taken in another case") << "" << 1 << "аренда " << "" << "100" << "Такой конверт уже есть";
        QTest::newRow("neither target nor amount") << "" << 1 << "Отпуск" << "" << "" << "Впишите цель или сумму";
        QTest::newRow("target alone") << "" << 1 << "Отпуск" << "300 000" << "" << "";
        QTest::newRow("put nothing") << "Аренда" << 1 << "" << "" << "" << "Впишите сумму";
        QTest::newRow("take") << "Аренда" << -1 << "" << "" << "5 000" << "";
    }
    void envelopeRules()
    {
        QFETCH(QString, given);
        QFETCH(int, direction);
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        // The accepted drafts are a new envelope with a target alone and a take; the other four
        // rows stop at the refusal.
        const ObState s = ObState::fromJson(state());
        ObEnvDraft d{given, direction, name, target, amount, newClientId()};
        const auto refused = obEnvCheck(d, s.envelopes, obEnvFree(s));
        QCOMPARE(refused ? refused->text : QString(), refusal);
        // A body is built just for a draft that passed the check, so the refused rows end here.
        if (refused)
            return;
        const QJsonObject body = obEnvBody(d);
        QCOMPARE(body["kind"].toString(), QStringLiteral("env"));
        if (given.isEmpty()) {
            // The fallback of -1 tells a missing amount from a real zero: a new envelope with a
            // target alone must send amount 0 and not leave it out.
            QCOMPARE(body["amount"].toInteger(-1), 0);
            QCOMPARE(body["target"].toInteger(), 300'000);
        } else {
            // The typed "5 000" loses its space and takes the sign of the direction, -1, to become
            // -5000. The target is left out of the body for an envelope that already exists.
            QCOMPARE(body["amount"].toInteger(), -5000);
            QVERIFY(!body.contains("target"));
        }
    }

    // A put marks the club's money as taken: never more than is free (the
    // wallets less what the envelopes hold), said with the figure; a take
    // is the back end's to judge.
    void envelopePutsWithinFree_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        // Built with money(), so the expected text follows the app's own way of writing sums. The
        // figure is what is free, not what was asked for.
        const QString past = QStringLiteral("Свободно только ") + money(qint64(5'255'000)) + QStringLiteral(" — больше не отложить");
        // The limit itself passes, 5255000 of 5255000, and one tenge more is refused. The same
        // limit holds for a new envelope and for one that exists.
        QTest::newRow("all that is free") << "Аренда" << 1 << "5 255 000" << "";
        QTest::newRow("a tenge past it") << "Аренда" << 1 << "5 255 001" << past;
        QTest::newRow("ten million into a new one") << "" << 1 << "10 000 000" << past;
        QTest::newRow("ten million taken") << "Аренда" << -1 << "10 000 000" << "";
    }
    void envelopePutsWithinFree()
    {
        QFETCH(QString, given);
        QFETCH(int, direction);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        // 5.5 M in the wallets, 245 000 of it in envelopes.
        const ObState s = ObState::fromJson(state(0, [](QJsonObject &o) {
            // Replaces the balances as a whole: 5000000 + 400000 + 60000 in the wallets plus 40000
            // in transit make 5500000, so money in transit counts towards the total. Less the
            // 245000 in envelopes, 5255000 is free.
            o["balances"] = parse(R"({"kaspi":5000000,"clubcash":400000,"cash":60000,"transit":{"clubcash":40000}})");
        }));
        QCOMPARE(obTotal(s), 5'500'000);
        QCOMPARE(obEnvFree(s), 5'255'000);
        // A new envelope needs a name that is not taken yet, or the check would refuse it for the
        // name before it came to the amount.
        const ObEnvDraft d{given, direction, given.isEmpty() ? QStringLiteral("Отпуск") : QString(), {}, amount, newClientId()};
        const auto refused = obEnvCheck(d, s.envelopes, obEnvFree(s));
        QCOMPARE(refused ? refused->text : QString(), refusal);
        // A refusal also names the field it belongs to; for a put past what is free that is the
        // amount.
        QCOMPARE(refused ? refused->field : QString(), refusal.isEmpty() ? QString() : QStringLiteral("amount"));
    }

    // ---- the page's blocks ----

    void historyPages_data()
    {
        // The first page has 60 rows and each press adds 100, up to what there is: 60, 160, then
        // 250 and not 260. The button tells what is left, 250 - 60 = 190 and then 90; an empty
        // text stands for a hidden button.
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("61") << 61 << QList<int>{60, 61} << QStringList{"Показать ещё (1)", ""};
        QTest::newRow("250") << 250 << QList<int>{60, 160, 250}
                             << QStringList{"Показать ещё (190)", "Показать ещё (90)", ""};
    }
    void historyPages()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, shown);
        QFETCH(QStringList, buttons);
        Page p(state(entries));
        QTRY_VERIFY(p.screen->history());
        ObHistoryCard *h = p.screen->history();
        // Each pass checks the state and then presses the button to get to the next one. The two
        // lists must be equally long, and the last text must be empty so that nothing is pressed
        // after the end.
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(h->shownRows(), shown[i]);
            QCOMPARE(h->moreButton()->isHidden(), buttons[i].isEmpty());
            if (!buttons[i].isEmpty()) {
                QCOMPARE(h->moreButton()->text(), buttons[i]);
                h->moreButton()->click();
            }
        }
        // A chip sets the wallet and starts the paging again.
        child<QAbstractButton>(h, "obHist_freedom")->click();
        QCOMPARE(h->wallet(), QStringLiteral("freedom"));
        // The limit falls back to the first page, whatever the presses before had raised it to.
        QCOMPARE(h->limit(), 60);
        QCOMPARE(h->shownRows(), std::min(60, (entries + 4) / 5));
        // The screen holds the chosen wallet as well as the card.
        QCOMPARE(p.screen->histWallet(), QStringLiteral("freedom"));
        // No line of this state is on bed, so the card must show its empty note in place of rows.
        child<QAbstractButton>(h, "obHist_bed")->click();
        QVERIFY(child<QWidget>(h, "obHistEmpty")->isVisibleTo(h));
    }

    void historyRowsAndCancel()
    {
        Page p(state(3, [](QJsonObject &s) {
            QJsonArray e = s["entries"].toArray();
            QJsonObject a = e[0].toObject();
            a["kind"] = "move";
            a["ref"] = "m/1";
            a["wallet"] = "kaspi";
            e[0] = a;
            QJsonObject b = a;
            b["wallet"] = "personal";
            b["amount"] = -101;
            e.insert(1, b);
            s["entries"] = e;
        }));
        // The path is registered in its encoded form; a cancel sent with a bare slash would not
        // match it.
        p.t.backend.on("POST", "/api/orvobank/moves/m%2F1/cancel", 200, QJsonObject{});
        QTRY_VERIFY(p.screen->history());
        ObHistoryCard *h = p.screen->history();
        h->rows()->makeUpTo(3);
        QCOMPARE(child<QLabel>(h->rows()->card(0), "obHistDay")->text(), QStringLiteral("Сегодня"));
        // Both entries of the move offer the cancel. The wallet in the name tells the two links
        // apart, since their ref is the same.
        QVERIFY(child<ObLink>(h, "obCancel_m/1_kaspi"));
        QVERIFY(child<ObLink>(h, "obCancel_m/1_personal"));
        QTest::mouseClick(child<ObLink>(h, "obCancel_m/1_personal"), Qt::LeftButton);
        ObCancelSheet *sheet = nullptr;
        // The assignment sits inside the polled condition, so the pointer is fetched again until
        // the sheet is open. The inner brackets mark it as an assignment and not a comparison.
        QTRY_VERIFY((sheet = p.host.sheet<ObCancelSheet>()));
        // A reason of nothing but spaces counts as empty: the sheet stays open with its message.
        sheet->reason()->setText("   ");
        sheet->submit();
        QTRY_COMPARE(sheet->error(), std::optional<QString>(QStringLiteral("Напишите причину")));
        sheet->reason()->setText(" ошиблись суммой ");
        sheet->submit();
        QTRY_VERIFY(p.host.noSheet());
        const auto sent = p.t.backend.sent("POST", "/api/orvobank/moves/m%2F1/cancel");
        // One request for two submits, so the refused one sent nothing.
        QCOMPARE(sent.size(), 1);
        // The reason goes out without its outer spaces.
        QCOMPARE(sent[0].json()["reason"].toString(), QStringLiteral("ошиблись суммой"));
    }

    // A failed decision keeps its item and its clientId and says why; a tap
    // while the post runs is ignored; a booked one renews the clientId.
    void decisions()
    {
        Page p;
        // The 300 ms before the answer hold the first post open, so that the second click surely
        // lands while it runs.
        p.t.backend.delay("POST", "/api/orvobank/moves", 300, 500, parse(R"({"message":"нет"})"));
        QTRY_VERIFY(p.screen->pending() && p.screen->pending()->isVisible());
        auto *toBed = child<Btn>(p.screen->pending(), "obAssign_p1_bed");
        QVERIFY(toBed);
        QVERIFY(toBed->look().primary);
        // What is offered depends on the kind: the cashin p2 can go to kassa or to none, while the
        // cashout p1 above has bed as its primary button.
        QVERIFY(child<Btn>(p.screen->pending(), "obAssign_p2_kassa"));
        QVERIFY(child<Btn>(p.screen->pending(), "obAssign_p2_none"));
        toBed->click();
        toBed->click(); // while the first runs
        QVERIFY(p.screen->deciding("p1"));
        // Taken while the post is running, to compare with the id after the failure and with the
        // one sent again.
        const QString id = obDecisionId("p1");
        QVERIFY(!id.isEmpty());
        QTRY_VERIFY(!p.screen->deciding("p1"));
        // Two clicks but one request: the second was dropped, not queued.
        QCOMPARE(p.t.backend.count("POST", "/api/orvobank/moves"), 1);
        QCOMPARE(obDecisionId("p1"), id);
        QVERIFY(child<Btn>(p.screen->pending(), "obAssign_p1_bed"));
        QCOMPARE(p.toast(), QStringLiteral("нет"));

        p.t.backend.on("POST", "/api/orvobank/moves", 200, QJsonObject{});
        child<Btn>(p.screen->pending(), "obAssign_p1_bed")->click();
        QTRY_COMPARE(p.t.backend.count("POST", "/api/orvobank/moves"), 2);
        QTRY_VERIFY(!p.screen->deciding("p1"));
        const auto sent = p.t.backend.sent("POST", "/api/orvobank/moves");
        // The retry carries the clientId of the failed post. With a new one the back end could not
        // tell a repeat from a second decision and might book it twice.
        QCOMPARE(sent[1].json()["clientId"].toString(), id);
        QCOMPARE(sent[1].json()["kind"].toString(), QStringLiteral("assign"));
        QCOMPARE(sent[1].json()["to"].toString(), QStringLiteral("bed"));
        // Once booked, the item holds no clientId any more, so a later decision cannot go out
        // under the used one.
        QVERIFY(p.screen->decisionId("p1").isEmpty());
    }

    // A decision whose answer was lost: the same target again books once;
    // another target asks first (the page re-read behind the question),
    // sends nothing on «Не отправлять» and books anew only on yes. After a
    // refusal another target is another write, unasked; a key the back end
    // says was used with other values (422) is said as it says it.
    void decisionAnswerLost_data()
    {
        QTest::addColumn<bool>("lost");    // the first answer lost, else refused
        QTest::addColumn<QString>("again"); // the target tapped next
        QTest::addColumn<int>("answer");   // to the question: -1 none, 0 no, 1 yes
        QTest::addColumn<int>("booked");
        // A lost answer is still a booking, so the same target again leaves the count at 1.
        // Another target sent anew makes it 2, and a refused first post books nothing, so the last
        // row ends with 1.
        QTest::newRow("lost, same target") << true << "bed" << -1 << 1;
        QTest::newRow("lost, another target, kept") << true << "clubcash" << 0 << 1;
        QTest::newRow("lost, another target, sent anew") << true << "clubcash" << 1 << 2;
        QTest::newRow("refused, another target") << false << "clubcash" << -1 << 1;
    }
    void decisionAnswerLost()
    {
        QFETCH(bool, lost);
        QFETCH(QString, again);
        QFETCH(int, answer);
        QFETCH(int, booked);
        Page p;
        Booker booker;
        int refusals = lost ? 0 : 1;
        // Plays a back end that knows its keys: a new key is booked, a known key with the same
        // body is answered 200 without booking, and a known key with another body gets 422.
        p.t.backend.onHandler("POST", "/api/orvobank/moves", [&booker, &refusals](const FakeBackend::Request &r) {
            // The refusal comes before anything is noted down, so the refused key stays unknown
            // and nothing is booked under it.
            if (refusals > 0) {
                --refusals;
                return FakeBackend::Answer{409, R"({"message":"Уже решено"})"};
            }
            // The clientId is taken out of the body, so that what remains can be compared as the
            // decision's values alone.
            QJsonObject body = r.json().toObject();
            const QString key = body.take(QStringLiteral("clientId")).toString();
            const QByteArray print = QJsonDocument(body).toJson(QJsonDocument::Compact);
            if (booker.bodies.contains(key) && booker.bodies.value(key) != print)
                return FakeBackend::Answer{422, R"({"message":"Этот ключ записи уже использован с другими значениями"})"};
            if (!booker.bodies.contains(key)) {
                booker.bodies.insert(key, print);
                ++booker.booked;
            }
            FakeBackend::Answer a{200, "{}"};
            // The answer is dropped after the booking is counted, which is the very case tested:
            // booked, but the page does not know it. The exchange clears the flag, so one answer
            // is lost and the next gets through.
            if (std::exchange(booker.dropNext, false))
                a.mode = FakeBackend::Answer::Mode::Drop;
            return a;
        });
        QTRY_VERIFY(p.screen->pending() && p.screen->pending()->isVisible());
        booker.dropNext = lost;
        child<Btn>(p.screen->pending(), "obAssign_p1_bed")->click();
        QTRY_VERIFY(!p.screen->deciding("p1"));
        QCOMPARE(p.toast(), lost ? ApiError::noConnectionText() : QStringLiteral("Уже решено"));
        // The re-read after the failure has landed: the question's own shows.
        QTRY_VERIFY(!orvoBankProvider().inFlight());
        // Counted after the earlier read has ended; a read still running could otherwise be taken
        // for the one made behind the question.
        const int before = p.t.backend.count("GET", "/api/orvobank");

        QTRY_VERIFY(child<Btn>(p.screen->pending(), QStringLiteral("obAssign_p1_") + again));
        child<Btn>(p.screen->pending(), QStringLiteral("obAssign_p1_") + again)->click();
        // With -1 no question is expected, and the check after the wait makes sure none is open.
        if (answer >= 0) {
            ConfirmDialog *ask = nullptr;
            QTRY_VERIFY((ask = openSheetOver<ConfirmDialog>(&p.host.host)) != nullptr);
            QCOMPARE(p.t.backend.count("POST", "/api/orvobank/moves"), 1); // nothing before the answer
            QTRY_VERIFY(p.t.backend.count("GET", "/api/orvobank") > before); // the page read again behind it
            ask->answer(answer == 1);
        }
        QTRY_VERIFY(!p.screen->deciding("p1"));
        QVERIFY(!openSheetOver<ConfirmDialog>(&p.host.host));
        QCOMPARE(booker.booked, booked);
        const auto sent = p.t.backend.sent("POST", "/api/orvobank/moves");
        // After «Не отправлять» there is just the first post. The other rows send two, even the
        // same target again, which the back end recognises by its key.
        QCOMPARE(sent.size(), answer == 0 ? 1 : 2);
        if (sent.size() == 2) {
            QCOMPARE(sent[1].json()["to"].toString(), again);
            // The same decision again goes under its key; another one under a new key.
            QCOMPARE(sent[0].json()["clientId"] == sent[1].json()["clientId"], again == QLatin1String("bed"));
        }
    }

    // The back end says the key was used with other values: its message is
    // the toast, and the item stays to decide.
    void decisionKeyReused()
    {
        Page p;
        p.t.backend.on("POST", "/api/orvobank/moves", 422,
                       QJsonObject{{"message", "Этот ключ записи уже использован с другими значениями"}, {"code", "KEY_REUSED"}});
        QTRY_VERIFY(p.screen->pending() && p.screen->pending()->isVisible());
        child<Btn>(p.screen->pending(), "obAssign_p1_bed")->click();
        QTRY_VERIFY(!p.screen->deciding("p1"));
        QCOMPARE(p.toast(), QStringLiteral("Этот ключ записи уже использован с другими значениями"));
        // A 422 is an answer, not a lost one, so nothing is in doubt and no question is asked.
        QVERIFY(!openSheetOver<ConfirmDialog>(&p.host.host));
        QVERIFY(child<Btn>(p.screen->pending(), "obAssign_p1_bed"));
        QVERIFY(!p.screen->decisionId("p1").isEmpty());
    }

    // A re-read keeps the rows of what stays (the same widgets, new texts),
    // drops what went and adds what came, in the server's order; an
    // envelope emptied or filled in place offers "−" as its amount allows.
    void rowsKeptById()
    {
        Page p;
        QTRY_VERIFY(p.screen->pending() && p.screen->pending()->isVisible());
        QTRY_VERIFY(p.screen->envelopes());
        // A QPointer turns null when its widget is destroyed, so comparing with it later proves
        // that the very same row lived on, and a null one proves that the row is gone.
        QPointer<QWidget> p1 = child<QWidget>(p.screen->pending(), "obPendingRow_p1");
        QPointer<QWidget> p2 = child<QWidget>(p.screen->pending(), "obPendingRow_p2");
        QPointer<QWidget> rent = child<QWidget>(p.screen->envelopes(), "obEnv_Аренда");
        QPointer<QWidget> taxes = child<QWidget>(p.screen->envelopes(), "obEnv_Налоги");
        QVERIFY(p1 && p2 && rent && taxes);
        QVERIFY(!child<Btn>(p.screen->envelopes(), "obEnvTake_Ремонт")->isEnabled());

        // In the new answer p3 comes first, p1 goes from 20000 to 30000 and p2 is gone. «Ремонт»
        // is filled from 0 to 25000, «Аренда» emptied from 200000 to 0, «Налоги» is gone, and the
        // two envelopes left have changed places.
        p.t.backend.on("GET", "/api/orvobank", 200, state(0, [](QJsonObject &s) {
            s["pending"] = QJsonArray{
                parse(R"({"key":"p3","kind":"cashin","what":"Размен","by":"Ержан","at":"2026-03-31T09:00:00Z","amount":5000})"),
                parse(R"({"key":"p1","kind":"cashout","what":"Изъятие","by":"Алия","at":"2026-03-31T08:00:00Z","amount":30000})")};
            s["envelopes"] = QJsonArray{parse(R"({"name":"Ремонт","target":100000,"amount":25000})"),
                                        parse(R"({"name":"Аренда","target":180000,"amount":0})")};
        }));
        orvoBankProvider().refresh();
        QTRY_VERIFY(child<QWidget>(p.screen->pending(), "obPendingRow_p3"));
        QCOMPARE(child<QWidget>(p.screen->pending(), "obPendingRow_p1"), p1.data());
        QVERIFY(labels(p1).contains(money(qint64(30000))));
        QVERIFY(!child<QWidget>(p.screen->pending(), "obPendingRow_p2"));
        // The row leaves the block first and may be destroyed a little later by the event loop, so
        // its end is waited for.
        QTRY_VERIFY(!p2);
        QWidget *p3 = child<QWidget>(p.screen->pending(), "obPendingRow_p3");
        // The place in the layout shows the order: p3 is new but must stand above the kept p1, as
        // in the answer, and not be added at the end.
        QVERIFY(p3->parentWidget()->layout()->indexOf(p3) < p1->parentWidget()->layout()->indexOf(p1));
        QVERIFY(child<Btn>(p3, "obAssign_p3_kassa"));

        ObEnvelopesCard *c = p.screen->envelopes();
        QCOMPARE(child<QWidget>(c, "obEnv_Аренда"), rent.data());
        QVERIFY(!child<QWidget>(c, "obEnv_Налоги"));
        QTRY_VERIFY(!taxes);
        QVERIFY(!child<Btn>(c, "obEnvTake_Аренда")->isEnabled());
        QVERIFY(child<Btn>(c, "obEnvTake_Ремонт")->isEnabled());
        QCOMPARE(child<QLabel>(c, "obEnvSum")->text(), money(qint64(25000)));
    }

    void envelopesCard()
    {
        Page p;
        QTRY_VERIFY(p.screen->envelopes());
        ObEnvelopesCard *c = p.screen->envelopes();
        QCOMPARE(child<QLabel>(c, "obEnvSum")->text(), money(qint64(245000)));
        QVERIFY(!child<Btn>(c, "obEnvTake_Ремонт")->isEnabled());
        QVERIFY(child<Btn>(c, "obEnvTake_Аренда")->isEnabled());
        // The target of «Налоги» is 0, so there is nothing to measure its 45000 against and no bar
        // is drawn.
        QVERIFY(!child<QWidget>(child<QWidget>(c, "obEnv_Налоги"), "obEnvBar"));
        child<Btn>(c, "obEnvTake_Аренда")->click();
        ObEnvSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = p.host.sheet<ObEnvSheet>()));
        // The minus button opens the same kind of sheet as a put would, told apart by the
        // direction of -1.
        QCOMPARE(sheet->draft().direction, -1);
        QCOMPARE(child<QLabel>(sheet, "obEnvNow")->text(), "Сейчас в конверте " + money(qint64(200000)));
    }

    void statsNotes()
    {
        const QList<ObStat> s = obStats(ObState::fromJson(state()));
        // The two overdue obligations make 15000; the third, 7000, is not overdue and stays out.
        // While anything is overdue the tile shows no total of its own.
        QCOMPARE(s[0].note, "сейчас нельзя: сначала просроченные платежи " + money(qint64(15000)));
        QVERIFY(!s[0].total);
        QCOMPARE(s[1].note, QStringLiteral("нажмите — история"));
        // The monthly total is 0 and no payment is listed under "pays", so the note says there are
        // none, although "rows" holds three titles.
        QCOMPARE(s[2].note, QStringLiteral("платежей нет"));
        // The 3 is the number of obligations, the 245000 what the envelopes hold and the 2 the
        // forecast's count of unknown sums.
        QCOMPARE(s[3].note, "3 шт. · в конвертах " + money(qint64(245000)) + " · у 2 сумма неизвестна");
    }

    void monthlySheetGoesToPayments()
    {
        Page p;
        QTRY_VERIFY(p.screen->stats());
        QTRY_VERIFY(child<QWidget>(p.screen->stats(), "obMonthly"));
        QTest::mouseClick(child<QWidget>(p.screen->stats(), "obMonthly"), Qt::LeftButton);
        ObListSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = p.host.sheet<ObListSheet>()));
        QCOMPARE(sheet->title(), QStringLiteral("Ежемесячные платежи · 03.2025"));
        const QStringList shown = labels(sheet);
        // «Аренда» wants 0, which is read as a sum not entered, although 5000 has been paid.
        QVERIFY(shown.contains("сумма не вписана"));
        // «Свет» shows what is left, 9000 - 2000, and «Интернет», which is done, is not listed.
        QVERIFY(shown.contains(money(qint64(7000))));
        QVERIFY(!shown.contains("Интернет"));
        // The button must do both: close the sheet and take the page to the payments.
        child<Btn>(sheet, "obToPayments")->click();
        QTRY_VERIFY(p.host.noSheet());
        QCOMPARE(p.went, QStringList{"payments"});
    }

    // The last column decides what is looked for: an empty text nothing beyond the state line, a
    // text beginning with «Пока» the quiet note, and anything else the first row's amount.
    void feed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("first");
        QTest::newRow("never loaded") << 500 << QJsonObject{} << "лента не загрузилась" << "";
        // A missing "open" counts as a running shift; the line says closed when "open" is false.
        QTest::newRow("open missing, quiet") << 200 << parse(R"({"list":[]})")
                                             << "оплаты и движения идущей смены — обновляется само"
                                             << "Пока тихо — оплаты появятся здесь сразу, как пройдут.";
        // A zero amount is written without a plus; 500 in the next row gets a plus and a space.
        QTest::newRow("closed") << 200 << parse(R"({"open":false,"list":[{"what":"Размен","wallet":"cash","amount":0}]})")
                                << "смена закрыта" << money(qint64(0));
        QTest::newRow("plus with a blank") << 200 << parse(R"({"list":[{"what":"ПК","wallet":"kaspi","amount":500}]})")
                                           << "оплаты и движения идущей смены — обновляется само"
                                           << "+ " + money(qint64(500));
    }
    void feed()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, line);
        QFETCH(QString, first);
        Page p;
        p.t.backend.on("GET", "/api/orvobank/feed", status, answer);
        obFeedProvider().refresh();
        QTRY_VERIFY(p.screen->feed());
        ObFeedCard *f = p.screen->feed();
        QTRY_COMPARE(f->stateLine(), line);
        if (first.startsWith("Пока"))
            QTRY_VERIFY(child<QLabel>(f, "obFeedQuiet"));
        else if (!first.isEmpty()) {
            QTRY_VERIFY(child<QLabel>(f, "obFeedAmount"));
            QCOMPARE(child<QLabel>(f, "obFeedAmount")->text(), first);
        }
    }

    // A payment names its method as the shift's journal does, whatever wallet
    // its money lands on; a move of the drawer names the wallet.
    void feedNamesTheMethod_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("says");
        QTest::newRow("cash") << parse(R"({"what":"ПК","wallet":"cash","method":"CASH","amount":500})") << "💵 Наличные";
        QTest::newRow("kaspi") << parse(R"({"what":"ПК","wallet":"kaspi","method":"BANK","amount":500})") << "🏦 Kaspi";
        QTest::newRow("terminal onto kaspi") << parse(R"({"what":"ПК","wallet":"kaspi","method":"POS","amount":500})")
                                             << "💳 POS-терминал";
        QTest::newRow("freedom") << parse(R"({"what":"ПК","wallet":"freedom","method":"FREEDOM","amount":500})")
                                 << "💳 Freedom";
        QTest::newRow("a move of the drawer") << parse(R"({"what":"Размен","wallet":"cash","amount":-500})") << "💵 Наличные";
        QTest::newRow("a wallet of its own") << parse(R"({"what":"Сейф","wallet":"safe","amount":500})") << "safe";
    }
    void feedNamesTheMethod()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, says);
        Page p;
        // One item in the list, so the first label found under that name is the one in question.
        p.t.backend.on("GET", "/api/orvobank/feed", 200, QJsonObject{{"list", QJsonArray{item}}});
        obFeedProvider().refresh();
        QTRY_VERIFY(p.screen->feed());
        QTRY_VERIFY(child<QLabel>(p.screen->feed(), "obFeedWallet"));
        QCOMPARE(child<QLabel>(p.screen->feed(), "obFeedWallet")->text(), says);
    }

    // A re-read of shown rows that fails: the rows stay, marked, and the line
    // no longer says the feed updates by itself until a read succeeds.
    void feedAfterAFailedReRead()
    {
        Page p;
        p.t.backend.on("GET", "/api/orvobank/feed", 200, parse(R"({"list":[{"what":"ПК","wallet":"kaspi","amount":500}]})"));
        obFeedProvider().refresh();
        QTRY_VERIFY(p.screen->feed());
        ObFeedCard *f = p.screen->feed();
        QTRY_VERIFY(child<QLabel>(f, "obFeedAmount"));
        const QString updating = QStringLiteral("обновляется само");
        QTRY_VERIFY(f->stateLine().contains(updating));
        // The first read must be over before the answer is changed, so that the failure falls on a
        // read of its own.
        QTRY_VERIFY(!obFeedProvider().inFlight());

        p.t.backend.on("GET", "/api/orvobank/feed", 500, QJsonObject{{"message", "Сбой"}});
        obFeedProvider().refresh(true);
        QTRY_VERIFY(child<StaleMark>(f, "staleMark") && child<StaleMark>(f, "staleMark")->isVisibleTo(f));
        QVERIFY2(!f->stateLine().contains(updating), qPrintable(f->stateLine()));
        QVERIFY(child<QLabel>(f, "obFeedAmount"));

        p.t.backend.on("GET", "/api/orvobank/feed", 200, parse(R"({"list":[{"what":"ПК","wallet":"kaspi","amount":500}]})"));
        // Stands for a tap on the mark: its signal has to start a new read, which now succeeds.
        Q_EMIT child<StaleMark>(f, "staleMark")->retry();
        QTRY_VERIFY(f->stateLine().contains(updating));
        // The mark is hidden and not removed, so it can still be found after the good read.
        QVERIFY(!child<StaleMark>(f, "staleMark")->isVisibleTo(f));
    }

    // The cash tile: all time, a failed load said; the scope switch reopens
    // the other sheet.
    void cashScope()
    {
        Page p;
        // The all-time cash is loaded when the tile is opened, so a failure must end in a toast
        // and not in an empty sheet.
        p.t.backend.on("GET", "/api/orvobank/cash-all", 500, parse(R"({"message":"Касса недоступна"})"));
        QTRY_VERIFY(p.screen->overview());
        p.screen->openTile("obOrvo_CASH");
        QTRY_COMPARE(p.toast(), QStringLiteral("Касса недоступна"));
        QVERIFY(p.host.noSheet());

        p.t.backend.on("GET", "/api/orvobank/cash-all", 200, parse(R"({"cats":[],"rows":[]})"));
        p.screen->openTile("obOrvo_CASH");
        ObListSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = p.host.sheet<ObListSheet>()));
        QCOMPARE(sheet->objectName(), QStringLiteral("obCashAllSheet"));
        auto *chips = child<PageTabs>(sheet, "obScope");
        QVERIFY(chips);
        // Sends the signal a tap on the chip would send. The sheet of one scope closes and that of
        // the other opens, so for a moment there may be none.
        Q_EMIT chips->changed("bank");
        QTRY_VERIFY(p.host.noSheet() || p.host.sheet<ObListSheet>()->objectName() == "obFlowSheet");
        QCOMPARE(p.screen->cashScope(), QStringLiteral("bank"));
        QTRY_VERIFY(p.host.sheet<ObListSheet>() && p.host.sheet<ObListSheet>()->objectName() == "obFlowSheet");
        // Going back to all time must load again and not show the earlier answer, hence the count
        // is expected to grow by one.
        const int loads = p.t.backend.count("GET", "/api/orvobank/cash-all");
        Q_EMIT child<PageTabs>(p.host.sheet<ObListSheet>(), "obScope")->changed("all");
        QTRY_COMPARE(p.t.backend.count("GET", "/api/orvobank/cash-all"), loads + 1);
        // The sheet is checked for null first because the polling may fall between the closing of
        // one sheet and the opening of the next.
        QTRY_VERIFY(p.host.sheet<ObListSheet>() && p.host.sheet<ObListSheet>()->objectName() == "obCashAllSheet");
    }
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in a source file, so its generated moc code has to be included below it.
QTEST_MAIN(TestOrvoBankBlocks)
#include "tst_orvobank_blocks.moc"
