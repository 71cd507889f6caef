// Orvo Bank against a scripted back end: the reader of the state (amounts
// that are no numbers, flags only by JSON true), the page's three faces
// (loading, the failure told without a retry, the start page for a state not
// started) and a reload that never falls back, the poll's rhythm (state, then
// feed), the tiles (the total without Kaspi's transit, five or six tiles,
// link texts, the credits link), the start page (zeros, grouped digits, one
// post for two presses, the failure above the button, typing through a
// poll) and the restart word.

#include <QJsonArray>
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
#include "support/refused_figures.h"
#include "support/orvobank_page.h"
#include "support/poll_beat.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/digit_limit.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/toast.h"

namespace {

// The tests take a started sample month, change a copy of it, and hand it either straight to the
// reader or, through a scripted back end, to a page that is really shown. The page reads through
// shared providers, so a test first sets the next answer, then polls or presses, then waits with
// the QTRY macros until the page has followed. That order matters: an answer set after the poll
// may come too late for it. JSON text that does not parse becomes an empty object here, not an
// error, so a typo in a sample shows up as a state not started.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

// A started month: money in every wallet, on its way to Kaspi ИП and to the
// put-aside cash, Kaspi reconciled, the put-aside cash never, credits owed.
const char *kState = R"({"started":true,"since":"2026-03-01T04:00:00Z","today":"2026-03-31",
  "cashNow":62000,"shiftOpen":true,"debts":1009000,
  "balances":{"cash":62000,"clubcash":525000,"kaspi":1200000,"freedom":0,"bed":350000,"personal":140000,
              "transit":{"kaspi":42000,"clubcash":35000}},
  "flow":{"CASH":{"in":1500000,"out":240000,"today":12000,"todayIn":12000},
          "BANK":{"in":1230000,"out":0,"today":17500,"todayIn":17500},
          "POS":{"in":700000,"out":10500,"today":9000,"todayIn":9000},
          "FREEDOM":{"in":0,"out":0,"today":0,"todayIn":0}},
  "wallet":{"kaspi":{"in":1900000,"out":700000,"today":-2500},"clubcash":{"in":450000,"out":75000,"today":0},
            "freedom":{"in":0,"out":0,"today":0}},
  "lastRec":{"kaspi":"2026-03-28T09:20:00Z"}})";

// Parses the sample anew on each call, so what one test changes cannot leak into another. The
// change gets the whole top-level object and works on it in place before it is returned.
QJsonObject state(std::function<void(QJsonObject &)> change = {})
{
    QJsonObject s = parse(kState);
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (change)
        change(s);
    return s;
}

const QJsonObject kFeed = parse(R"({"open":true,"list":[]})");

// One beat of the page's rhythm: the quiet re-read its poll makes.
void pollOnce() { orvoBankProvider().refresh(true); }

// Searches the whole tree below the widget and matches both type and object name. The result is
// null when nothing matches: some tests use that to prove a block is absent, while the ones that
// dereference it at once rely on having waited for the page first.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// A page over the given state with an open, empty feed. With no argument it is the started sample,
// so a test of the start page has to pass a state whose started is false.
struct Page : OrvoBankPage {
    explicit Page(const QJsonObject &answer = state()) : OrvoBankPage(answer, kFeed) {}
};

} // namespace

class TestOrvoBank : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---- the reader ----

    void readsTheState()
    {
        const ObState s = ObState::fromJson(state());
        QVERIFY(s.started);
        QCOMPARE(s.balance(ObWallet::kaspi), 1'200'000);
        QCOMPARE(s.inTransit(ObWallet::clubcash), 35'000);
        // The transit object sits among the wallets in the JSON but is no wallet. Kept as one, it
        // would mix money still on its way into the balances; it is read through inTransit
        // instead.
        QVERIFY(!s.balances.contains(QStringLiteral("transit")));
        QCOMPARE(s.channel(ObChannel::pos).out, 10'500);
        QCOMPARE(s.walletFlow(ObWallet::kaspi).today, -2'500);
        QVERIFY(s.lastRec.contains(ObWallet::kaspi));
        // A wallet never reconciled has no entry at all, rather than an empty date. The tile's
        // "ещё не сверяли" line goes with this case.
        QVERIFY(!s.lastRec.contains(ObWallet::clubcash));
        // The sample says 04:00 in UTC and the reader gives 09:00, so the club's clock is five
        // hours ahead. Near midnight this shift also decides which day the title shows.
        QCOMPARE(s.since.toString("dd.MM HH:mm"), QStringLiteral("01.03 09:00")); // club time
        QCOMPARE(s.debts, 1'009'000);
    }

    // Only JSON true starts; an amount left out or null is 0, one that is no
    // whole number is the page's error, as is a list or an object of the
    // wrong type; only an envelope's target and a monthly row's want read
    // anything else as none.
    void lenientFiguresStrictShape_data()
    {
        // In a row that fails, the started column is never compared, because the reader throws
        // before the comparison is reached. It matters only where fails is false.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("started");
        QTest::newRow("empty") << QByteArray("{}") << false << false;
        QTest::newRow("started as text") << QByteArray(R"({"started":"true"})") << false << false;
        QTest::newRow("started as 1") << QByteArray(R"({"started":1})") << false << false;
        QTest::newRow("amounts left out or null") << QByteArray(R"({"started":true,"debts":null,
            "balances":{"kaspi":null,"transit":{}},"flow":{"CASH":{}}})") << false << true;
        QTest::newRow("cash now as text") << QByteArray(R"({"started":true,"cashNow":"много"})") << true << true;
        QTest::newRow("debts as text") << QByteArray(R"({"started":true,"debts":"x"})") << true << true;
        QTest::newRow("a balance as text") << QByteArray(R"({"started":true,"balances":{"kaspi":"—"}})") << true << true;
        QTest::newRow("a transit as text") << QByteArray(R"({"started":true,"balances":{"transit":{"kaspi":"x"}}})")
                                           << true << true;
        QTest::newRow("a channel figure as text") << QByteArray(R"({"started":true,"flow":{"CASH":{"in":"x"}}})")
                                                  << true << true;
        QTest::newRow("a wallet figure as text") << QByteArray(R"({"started":true,"wallet":{"kaspi":{"today":"x"}}})")
                                                 << true << true;
        QTest::newRow("an entry amount as text")
            << QByteArray(R"({"started":true,"entries":[{"wallet":"kaspi","amount":"500"}]})") << true << true;
        QTest::newRow("a forecast figure as text") << QByteArray(R"({"started":true,"forecast":{"oblTotal":"x"}})")
                                                   << true << true;
        QTest::newRow("per day with a fraction") << QByteArray(R"({"started":true,"forecast":{"perDay":10.5}})")
                                                 << true << true;
        QTest::newRow("a monthly figure as text") << QByteArray(R"({"started":true,"monthly":{"left":"x"}})")
                                                  << true << true;
        QTest::newRow("an envelope amount as text")
            << QByteArray(R"({"started":true,"envelopes":[{"name":"Аренда","amount":"x"}]})") << true << true;
        // Two raw strings side by side are joined by the compiler into one JSON text. The target
        // is a word and the want is null, yet the row must pass, while a word in the envelope's
        // amount, one row earlier, must fail.
        QTest::newRow("no target, no amount entered")
            << QByteArray(R"({"started":true,"envelopes":[{"name":"Аренда","target":"нет","amount":0}],)"
                          R"("monthly":{"rows":[{"title":"Свет","want":null,"paid":0}]}})")
            << false << true;
        // A number where a channel's object belongs reads as a channel without figures: its in
        // stays 0 and nothing is thrown. A list of the wrong type, in the next row, does throw.
        QTest::newRow("a channel not an object") << QByteArray(R"({"started":true,"flow":{"CASH":5}})") << false << true;
        // This row and the ones after it leave started out and must still fail: the shape and the
        // figures are checked even for a state that has not started.
        QTest::newRow("entries not a list") << QByteArray(R"({"entries":{}})") << true << false;
        QTest::newRow("an entry not an object") << QByteArray(R"({"entries":[3]})") << true << false;
        QTest::newRow("money with a fraction") << QByteArray(R"({"balances":{"kaspi":10.5}})") << true << false;
        QTest::newRow("answer a list") << QByteArray("[]") << true << false;
    }
    void lenientFiguresStrictShape()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        QFETCH(bool, started);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // A list has to be passed on as a list. Asking a document that holds an array for its
        // object gives an empty object, which would read like the "empty" row and hide the
        // failure.
        const QJsonValue v = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        bool threw = false;
        try {
            const ObState s = ObState::fromJson(v);
            QCOMPARE(s.started, started);
            QCOMPARE(s.cashNow, 0);
            QCOMPARE(s.balance(ObWallet::kaspi), 0);
            QCOMPARE(s.inTransit(ObWallet::kaspi), 0);
            QCOMPARE(s.channel(ObChannel::cash).in, 0);
            QCOMPARE(obTotal(s), 0);
        } catch (const TypeError &) {
            // Only a TypeError counts as the expected refusal; an exception of another kind is not
            // caught here and breaks the test.
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    // ---- the page ----

    void loadingThenFailureThatOnlyTells()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // A request that gets no answer holds the page in its loading face for as long as the
        // checks need, with no race against a reply.
        t.backend.never("GET", "/api/orvobank");
        t.backend.on("GET", "/api/orvobank/feed", 200, kFeed);
        ShownHost host;
        auto *screen = new OrvoBankScreen({}, &host.host);
        screen->show();
        QTRY_COMPARE(screen->body()->state(), AsyncView::State::Loading);
        QVERIFY(!child<QWidget>(screen, "obFailed"));
        QVERIFY(!child<Btn>(screen, "ob_transfer")->isVisible());
        // The first page goes before the answer changes, so the failure meets a page that has
        // never had a state to show. A page that already stands keeps its content on a failed
        // read, as reloadsKeepThePage checks.
        delete screen;

        t.backend.on("GET", "/api/orvobank", 500, parse(R"({"message":"База недоступна"})"));
        screen = new OrvoBankScreen({}, &host.host);
        screen->show();
        // The kit's error card, naming the failure and only telling it.
        QTRY_VERIFY(child<ErrorRetry>(screen, "obFailed") && child<ErrorRetry>(screen, "obFailed")->isVisible());
        auto *error = child<ErrorRetry>(screen, "obFailed");
        // The text on the card is the message from the answer's body, not a wording of the page's
        // own.
        QCOMPARE(error->text(), QStringLiteral("База недоступна"));
        QVERIFY(!child<Btn>(screen, "ob_transfer")->isVisible());
        // The next poll reads again.
        t.backend.on("GET", "/api/orvobank", 200, state());
        // Nothing is pressed: a later good read alone must take the card away and bring the
        // buttons back.
        pollOnce();
        QTRY_VERIFY(child<Btn>(screen, "ob_transfer")->isVisible());
        QVERIFY(!child<ErrorRetry>(screen, "obFailed"));
    }

    // The same rule the reader is tested for, followed up to what the page shows: text "true" or
    // the number 1 must lead to the start page, not to the accounting page.
    void startedOnlyByTrue_data()
    {
        QTest::addColumn<QJsonValue>("started");
        QTest::addColumn<bool>("accounting");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("text true") << QJsonValue(QStringLiteral("true")) << false;
        QTest::newRow("one") << QJsonValue(1) << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void startedOnlyByTrue()
    {
        QFETCH(QJsonValue, started);
        QFETCH(bool, accounting);
        // The sample itself says true, so for the absent row the key has to be taken out; leaving
        // the object alone would test the first row twice.
        Page p(state([&](QJsonObject &s) {
            if (started.isUndefined())
                s.remove("started");
            else
                s.insert("started", started);
        }));
        // Waits for the data face, not for the accounting page: a state not started is good data
        // too, and in three of the four rows the accounting page never comes.
        QTRY_VERIFY(p.screen->body()->state() == AsyncView::State::Data);
        QCOMPARE(p.accounting(), accounting);
        QCOMPARE(p.screen->startPage() != nullptr, !accounting);
        // The four buttons exist on both pages and are only hidden, so they are dereferenced
        // without a null check. The reset button below is different: it is built only with the
        // accounting page, so its absence is what gets tested.
        for (const char *key : {"ob_transfer", "ob_income", "ob_expense", "ob_fees"})
            QCOMPARE(child<Btn>(p.screen, key)->isVisible(), accounting);
        QCOMPARE(child<QWidget>(p.screen, "obReset") != nullptr, accounting);
    }

    // A reload, failed or not, keeps the page standing; the start page and
    // the accounting page change places when the state says so.
    void reloadsKeepThePage()
    {
        Page p;
        QTRY_VERIFY(p.accounting());
        ObOverview *overview = p.screen->overview();
        QWidget *shown = p.screen->body()->view();
        // The answer is held back 300 ms, which leaves time to look at the page while the read is
        // still out.
        p.t.backend.delay("GET", "/api/orvobank", 300, 200, state([](QJsonObject &s) {
            // toObject returns a copy, so the changed balances must be written back into the
            // state; without that last assignment the answer would stay the sample's.
            QJsonObject b = s["balances"].toObject();
            b["kaspi"] = 1'000'000;
            s["balances"] = b;
        }));
        pollOnce();
        QVERIFY(orvoBankProvider().inFlight());
        QCOMPARE(p.screen->body()->view(), shown); // no skeleton while it reloads
        // Kaspi falls by 200 000, so the total goes from 1 822 000 to 1 622 000. The new figure
        // proves that the answer arrived, and only then does the same pointer prove that the page
        // was updated and not rebuilt.
        QTRY_COMPARE(child<QLabel>(overview, "obTotal")->text(), money(qint64(62000 + 525000 + 35000 + 1000000)));
        QCOMPARE(p.screen->overview(), overview); // updated in place

        p.t.backend.on("GET", "/api/orvobank", 500, parse(R"({"message":"нет"})"));
        // A failed reload leaves the page's content as it was, so the test waits for the
        // provider's own signal. The spy is set up before the poll so that it is listening when
        // the read ends.
        QSignalSpy settled(&orvoBankProvider(), &ProviderBase::settled);
        pollOnce();
        QVERIFY(settled.wait(TestTime::waitMs()));
        QCOMPARE(p.screen->overview(), overview);
        // The page stays, marked as not brought up to date.
        QVERIFY(!child<QWidget>(p.screen, "obFailed"));
        QVERIFY(p.screen->body()->stale());

        p.t.backend.on("GET", "/api/orvobank", 200, state([](QJsonObject &s) { s["started"] = false; }));
        pollOnce();
        // Unlike a failure, a good answer that says not started does replace the page, and the
        // overview goes with it. Pointers into the old page must not be used from here on.
        QTRY_VERIFY(p.screen->startPage());
        QVERIFY(!p.screen->overview());
        QVERIFY(!child<Btn>(p.screen, "ob_transfer")->isVisible());
    }

    // While the page is seen the state is read on each beat of its poll
    // (nothing between), then the feed, on every page; hidden or left,
    // nothing is read.
    void pollReadsStateThenFeed()
    {
        // The start page is used on purpose: it shows no feed card, and the feed must be read on
        // it all the same.
        Page p(state([](QJsonObject &s) { s["started"] = false; }));
        QTRY_VERIFY(p.screen->startPage());
        QVERIFY(orvoBankProvider().polling());
        // The reads made on opening have to be over before the position in the request log is
        // taken, or a late one would be counted as part of the first beat.
        QTRY_VERIFY(!orvoBankProvider().inFlight() && !obFeedProvider().inFlight());
        const qsizetype from = p.t.backend.requests.size();
        // Gathers, in order of arrival, the state and feed requests made since the mark. Paths are
        // compared whole, because the state's path is also the beginning of the feed's. At most
        // the first four are returned, enough for two beats.
        const auto pair = [&] {
            QStringList order;
            for (qsizetype i = from; i < p.t.backend.requests.size(); ++i)
                if (p.t.backend.requests[i].path == QLatin1String("/api/orvobank")
                    || p.t.backend.requests[i].path == QLatin1String("/api/orvobank/feed"))
                    order << p.t.backend.requests[i].path;
            return order.mid(0, 4);
        };
        // waitUntil gives false when its time runs out, so this demands 300 ms without a single
        // read between beats.
        QVERIFY(!waitUntil([&] { return !pair().isEmpty(); }, 300));
        // Each beat adds one state read and one feed read: two after the first, four after the
        // second. Waiting for the feed to finish before the next beat keeps the two pairs from
        // mixing in the log.
        for (int beat = 1; beat <= 2; ++beat) {
            QVERIFY(beatPoll(orvoBankProvider()));
            QTRY_COMPARE(pair().size(), 2 * beat);
            QTRY_VERIFY(!obFeedProvider().inFlight());
        }
        QCOMPARE(pair(), (QStringList{"/api/orvobank", "/api/orvobank/feed", "/api/orvobank", "/api/orvobank/feed"}));

        // The window around the page is hidden, not the page itself, so the poll has to follow
        // whether the page can really be seen.
        p.host.host.hide();
        QVERIFY(!orvoBankProvider().polling());
        // A read already under way may still end after hiding; it is let finish first, so that the
        // count below can grow only through a new one.
        QTRY_VERIFY(!orvoBankProvider().inFlight() && !obFeedProvider().inFlight());
        const int states = p.t.backend.count("GET", "/api/orvobank");
        QVERIFY(!waitUntil([&] { return p.t.backend.count("GET", "/api/orvobank") > states; }, 400));
    }

    // Leaving and coming back starts the history and the cash sheet afresh.
    void freshStateOnReturn()
    {
        Page p;
        // These are a new page's own starting values, so no answer is waited for.
        QCOMPARE(p.screen->histWallet(), QStringLiteral("all"));
        QCOMPARE(p.screen->histLimit(), 60);
        QCOMPARE(p.screen->cashScope(), QStringLiteral("all"));
    }

    // ---- the tiles ----

    void tiles_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("cash");
        // The cash tile holds the drawer, the put-aside cash and its part on the way: 62 000 + 525
        // 000 + 35 000 = 622 000. With Kaspi's 1 200 000 the total is 1 822 000. Kaspi's 42 000 on
        // the way stays out, as do the bed and personal wallets.
        QTest::newRow("sample: five, Kaspi's transit out") << state() << 5 << qint64(62000 + 525000 + 35000 + 1200000)
                                                           << qint64(62000 + 525000 + 35000);
        QTest::newRow("a Freedom balance: six")
            << state([](QJsonObject &s) {
                   QJsonObject b = s["balances"].toObject();
                   b["freedom"] = 5000;
                   s["balances"] = b;
               })
            << 6 << qint64(62000 + 525000 + 35000 + 1200000 + 5000) << qint64(622000);
        // The Freedom balance stays 0 here and the total does not move; an outflow of 300 in its
        // channel is alone enough to bring the sixth tile.
        QTest::newRow("Freedom paid out: six") << state([](QJsonObject &s) {
            QJsonObject f = s["flow"].toObject();
            f["FREEDOM"] = QJsonObject{{"in", 0}, {"out", 300}};
            s["flow"] = f;
        }) << 6 << qint64(1822000) << qint64(622000);
        // A negative drawer is added as it is, not raised to zero: −700 000 + 525 000 = −175 000
        // in cash, and 1 025 000 in total. Emptying the transit also covers the tiles' texts when
        // nothing is on its way.
        QTest::newRow("cash below zero") << state([](QJsonObject &s) {
            QJsonObject b = s["balances"].toObject();
            b["cash"] = -700000;
            b["transit"] = QJsonObject{};
            s["balances"] = b;
        }) << 5 << qint64(-700000 + 525000 + 1200000) << qint64(-175000);
    }
    void tiles()
    {
        QFETCH(QJsonObject, answer);
        // Const, so that the square brackets further down only look up. On a QJsonObject that is
        // not const they would insert a missing key.
        const QJsonObject sent = answer;
        QFETCH(int, count);
        QFETCH(qint64, total);
        QFETCH(qint64, cash);
        Page p(answer);
        QTRY_VERIFY(p.accounting());
        ObOverview *o = p.screen->overview();
        QCOMPARE(o->tileCount(), count);
        QCOMPARE(child<QLabel>(o, "obTotal")->text(), money(total));
        ObTile *cashTile = o->tile("obOrvo_CASH");
        QCOMPARE(cashTile->data().amount, cash);
        QCOMPARE(cashTile->figure()->value(), double(cash));
        QCOMPARE(cashTile->figure()->text(), money(cash)); // motion off: at once
        // Kaspi's transit shows only on its own tile.
        QCOMPARE(o->tile("obW_kaspi")->transitText(),
                 sent["balances"]["transit"]["kaspi"].isDouble() ? QStringLiteral("⏳ в пути +") + money(qint64(42000))
                                                                   : QString());
        // The cash tile's line names every part of its amount, the put-aside
        // cash on its way among them.
        const qint64 onWay = sent["balances"]["transit"]["clubcash"].toInteger();
        QCOMPARE(cashTile->data().lines.value(0).endsWith(QStringLiteral(" + в пути ") + money(onWay)), onWay != 0);
        // Every tile is measured, including in the rows with six, where the same page width has to
        // be shared by one more.
        for (ObTile *t : o->findChildren<ObTile *>())
            QVERIFY2(t->width() >= ObOverview::kTileMinWidth, qPrintable(t->objectName()));
    }

    // A block placed in its slot keeps its own key: tests and the walk find
    // the feed, the figures and the history by them.
    void blocksKeepTheirKeys()
    {
        Page p;
        QTRY_VERIFY(p.accounting());
        // The feed is a read of its own made after the state, so its card is waited for separately
        // even though the accounting page already stands.
        QTRY_VERIFY(p.screen->findChild<ObFeedCard *>("obFeed"));
        QVERIFY(p.screen->findChild<ObStatsGrid *>("obStats"));
        QVERIFY(p.screen->findChild<ObHistoryCard *>("obHistory"));
    }

    // The expected sums go through the same money function the page uses, so this test pins the
    // words, signs and colours around a figure and not how its digits are grouped.
    void tileTexts()
    {
        Page p;
        QTRY_VERIFY(p.accounting());
        ObOverview *o = p.screen->overview();
        QCOMPARE(o->head()->title(), QStringLiteral("Orvo · деньги с 01.03"));
        // The date comes from the wallet's last reconciliation in the sample, 28 March. The
        // put-aside cash on the next line has none and gets the other wording.
        QCOMPARE(o->tile("obW_kaspi")->linkText(), QStringLiteral("сверено 28.03 · сверить"));
        QCOMPARE(o->tile("obW_clubcash")->linkText(), QStringLiteral("ещё не сверяли · сверить"));
        QCOMPARE(o->tile("obOrvo_CASH")->linkText(), QStringLiteral("история →"));
        QCOMPARE(o->tile("obW_clubcash")->todayText(), QStringLiteral("сегодня без движений"));
        QCOMPARE(o->tile("obW_clubcash")->todayColor(), Tl::muted);
        // The minus of −2 500 comes from money itself; only a positive amount gets a sign added in
        // front, as in the +17 500 of the bank channel below.
        QCOMPARE(o->tile("obW_kaspi")->todayText(), QStringLiteral("сегодня ") + money(qint64(-2500)));
        QCOMPARE(o->tile("obW_kaspi")->todayColor(), Tl::red);
        QCOMPARE(o->tile("obOrvo_BANK")->todayText(), QStringLiteral("сегодня +") + money(qint64(17500)));
        const QStringList cashLines = o->tile("obOrvo_CASH")->data().lines;
        QCOMPARE(cashLines.value(0), "касса " + money(qint64(62000)) + " + отложенный нал " + money(qint64(525000)) + " + в пути "
                                         + money(qint64(35000)));
        QCOMPARE(cashLines.value(1), "пришло +" + money(qint64(1500000)) + " · ушло −" + money(qint64(240000)));
        QCOMPARE(o->tile("obOrvo_POS")->data().lines.value(1), "комиссия банка −" + money(qint64(10500)));
        // What goes out of this channel is the bank's commission, and the tile shows what is left
        // after it: 700 000 − 10 500 = 689 500.
        QCOMPARE(o->tile("obOrvo_POS")->data().amount, 700000 - 10500);

        auto *credits = child<ObLink>(o, "obCredits");
        QVERIFY(credits);
        QCOMPARE(credits->text(), "кредиты − " + money(qint64(1009000)) + " →");
        QTest::mouseClick(credits, Qt::LeftButton);
        // The click is seen through the list of places the page asked to go to; no other page is
        // opened here.
        QCOMPARE(p.went, QStringList{"credit"});

        // Debts paid: the link goes with the next read.
        p.t.backend.on("GET", "/api/orvobank", 200, state([](QJsonObject &s) { s["debts"] = 0; }));
        pollOnce();
        // The link is looked up by name again, since the pointer taken above is no longer valid
        // once the link is gone. The overview itself may still be used, because a reload updates
        // it in place.
        QTRY_VERIFY(!child<ObLink>(o, "obCredits"));
    }

    void signsAndTones_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("tone");
        // obSigned adds only the plus. A negative amount already carries its minus from money, and
        // zero gets neither a sign nor a colour of gain or loss.
        QTest::newRow("plus right before the sign") << qint64(500) << "+" + money(qint64(500)) << Tl::green;
        QTest::newRow("minus") << qint64(-500) << money(qint64(-500)) << Tl::red;
        QTest::newRow("zero") << qint64(0) << money(qint64(0)) << Tl::muted;
    }
    void signsAndTones()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QFETCH(QColor, tone);
        QCOMPARE(obSigned(amount), text);
        QCOMPARE(obTone(amount), tone);
    }

    // ---- the start page ----

    void startBody_data()
    {
        QTest::addColumn<QString>("kaspi");
        QTest::addColumn<QString>("bed");
        QTest::addColumn<qint64>("kaspiSent");
        QTest::addColumn<qint64>("bedSent");
        QTest::newRow("empty fields: zeros") << "" << "" << qint64(0) << qint64(0);
        QTest::newRow("grouped digits") << "1 000 000" << "25 000" << qint64(1'000'000) << qint64(25'000);
        // Twenty nines are far past the largest qint64, about 9.2 × 10^18, and the body builder on
        // its own turns them into 0. Keeping such a figure from being sent is the page's task,
        // tested in startRefusesWhatItsFieldsRefuse.
        QTest::newRow("past 64 bits: zero") << "" << "99999999999999999999" << qint64(0) << qint64(0);
    }
    void startBody()
    {
        QFETCH(QString, kaspi);
        QFETCH(QString, bed);
        QFETCH(qint64, kaspiSent);
        QFETCH(qint64, bedSent);
        // Only two of the five wallets are given. The body must still name all five, with the rest
        // at 0.
        const QJsonObject body = obStartBody({{ObWallet::kaspi, kaspi}, {ObWallet::bed, bed}});
        const QJsonObject b = body["balances"].toObject();
        QCOMPARE(b.keys().size(), 5);
        QCOMPARE(b["kaspi"].toInteger(), kaspiSent);
        QCOMPARE(b["bed"].toInteger(), bedSent);
        // The fallback of −1 tells a real 0 from a missing key or a value that is no number; with
        // the usual fallback of 0 both would pass unnoticed.
        for (const char *w : {"clubcash", "personal", "freedom"})
            QCOMPARE(b[w].toInteger(-1), 0);
    }

    void startPagePostsOnce()
    {
        Page p(state([](QJsonObject &s) { s["started"] = false; }));
        // The answer takes 200 ms, so the second press falls while the first post is still out.
        p.t.backend.delay("POST", "/api/orvobank/start", 200, 200, QJsonObject{});
        QTRY_VERIFY(p.screen->startPage());
        ObStartPage *start = p.screen->startPage();
        QCOMPARE(start->findChildren<MoneyField *>().size(), 5);
        QTest::keyClicks(start->field(ObWallet::kaspi), "1000000");
        QCOMPARE(start->field(ObWallet::kaspi)->text(), QStringLiteral("1 000 000"));
        auto *button = child<Btn>(start, "obStart");
        button->click();
        QCOMPARE(button->text(), QStringLiteral("Сохраняю…"));
        QVERIFY(!button->isEnabled());
        // Pressed again while the button says it is saving. The count of 1 just below could be
        // reached before a second post arrives, so it is checked once more after the answer has
        // been handled.
        button->click();
        QTRY_COMPARE(p.t.backend.count("POST", "/api/orvobank/start"), 1);
        const QJsonObject sent = p.t.backend.sent("POST", "/api/orvobank/start").first().json().toObject();
        QCOMPARE(sent["balances"]["kaspi"].toInteger(), 1'000'000);
        QCOMPARE(sent["balances"]["freedom"].toInteger(-1), 0);
        QTRY_VERIFY(Toast::current(&p.host.host) && Toast::current(&p.host.host)->text() == "Учёт начат");
        // The scripted state still says not started after the post, so the start page stays and
        // this button can still be read with its first label back.
        QCOMPARE(button->text(), QStringLiteral("Начать учёт с этой минуты"));
        QCOMPARE(p.t.backend.count("POST", "/api/orvobank/start"), 1);
    }

    // A figure its field refuses starts nothing: not as another figure, and
    // not with the other wallets at 0. The note under the field says why;
    // mended, the same press starts with the figure shown.
    void startRefusesWhatItsFieldsRefuse_data()
    {
        QTest::addColumn<QString>("wallet");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("note");
        const QList<QPair<QString, QString>> &inputs = refusedFigures();
        // Each refused figure is tried in two wallets and entered in two ways, so a field that
        // only filters single key presses would be caught by the pasted rows.
        for (const QString &wallet : {ObWallet::kaspi, ObWallet::bed})
            for (const auto &[typed, note] : inputs)
                for (const bool pasted : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1 · %2 (%3)")
                                                 .arg(wallet, typed, pasted ? QStringLiteral("pasted")
                                                                            : QStringLiteral("typed"))))
                        << wallet << typed << pasted << note;
    }
    void startRefusesWhatItsFieldsRefuse()
    {
        QFETCH(QString, wallet);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, note);
        Page p(state([](QJsonObject &s) { s["started"] = false; }));
        p.t.backend.on("POST", "/api/orvobank/start", 200, QJsonObject{});
        QTRY_VERIFY(p.screen->startPage());
        ObStartPage *start = p.screen->startPage();
        // A good figure in another wallet. It shows that one refused field holds back the whole
        // start, and later that the refusal did not wipe what stood elsewhere.
        QTest::keyClicks(start->field(ObWallet::freedom), "300000");
        MoneyField *field = start->field(wallet);
        field->setFocus();
        // insert puts the whole text in at once, as a paste does, while keyClicks sends it
        // character by character.
        if (pasted)
            field->insert(typed);
        else
            QTest::keyClicks(field, typed);
        // The refused text must stay visible, grouped but otherwise as entered. Cut or corrected
        // silently, it would become a different figure that the director never typed.
        QCOMPARE(field->text(), MoneyField::group(typed));
        child<Btn>(start, "obStart")->click();
        // Lets a post sent by mistake get out before the count of 0 is taken; without this the
        // check could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(p.t.backend.count("POST", "/api/orvobank/start"), 0);
        QLabel *said = fieldNote(field);
        QVERIFY(said && said->isVisible());
        QCOMPARE(said->text(), note);
        QCOMPARE(field->text(), MoneyField::group(typed));
        QVERIFY(!start->startButton()->busy());
        QVERIFY(!Toast::current(&p.host.host));
        field->clear();
        QTest::keyClicks(field, "12500");
        child<Btn>(start, "obStart")->click();
        QTRY_COMPARE(p.t.backend.count("POST", "/api/orvobank/start"), 1);
        const QJsonObject balances =
            p.t.backend.sent("POST", "/api/orvobank/start").first().json().toObject()["balances"].toObject();
        // The mended figure and the untouched one go out together: 12 500 and 300 000.
        QCOMPARE(balances[wallet].toInteger(), 12500);
        QCOMPARE(balances[ObWallet::freedom].toInteger(), 300000);
    }

    void startFailureStandsAboveTheButton()
    {
        Page p(state([](QJsonObject &s) { s["started"] = false; }));
        p.t.backend.on("POST", "/api/orvobank/start", 409, parse(R"({"message":"Учёт уже начат"})"));
        QTRY_VERIFY(p.screen->startPage());
        ObStartPage *start = p.screen->startPage();
        QTest::keyClicks(start->field(ObWallet::clubcash), "500");
        child<Btn>(start, "obStart")->click();
        // The server's own message is shown with the button. The button must work again and the
        // typed 500 must stay, so that the press can be repeated without typing anew; no toast may
        // report the same outcome.
        QTRY_COMPARE(start->startButton()->error(), QStringLiteral("Учёт уже начат"));
        QVERIFY(child<Btn>(start, "obStart")->isEnabled());
        QCOMPARE(start->field(ObWallet::clubcash)->text(), QStringLiteral("500"));
        QVERIFY(!Toast::current(&p.host.host));
    }

    // The start was booked but its answer was lost: the state is read again
    // at once, so the page moves on instead of inviting a second start.
    void aStartWhoseAnswerWasLost()
    {
        Page p(state([](QJsonObject &s) { s["started"] = false; }));
        // Both handlers keep a copy of this pointer, so the flag lives as long as they do, and the
        // post can change what the next read of the state answers.
        auto booked = std::make_shared<bool>(false);
        p.t.backend.onHandler("GET", "/api/orvobank", [booked](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            a.body = FakeBackend::encode(state([booked](QJsonObject &s) { s["started"] = *booked; }));
            return a;
        });
        // Books first and only then answers with an error, so to the page the start looks failed
        // although it took place.
        p.t.backend.onHandler("POST", "/api/orvobank/start", [booked](const FakeBackend::Request &) {
            *booked = true;
            FakeBackend::Answer a;
            a.status = 502;
            a.body = FakeBackend::encode(QJsonObject{{"message", "Шлюз не ответил"}});
            return a;
        });
        QTRY_VERIFY(p.screen->startPage());
        ObStartPage *start = p.screen->startPage();
        QTest::keyClicks(start->field(ObWallet::clubcash), "500");
        child<Btn>(start, "obStart")->click();
        QTRY_COMPARE(p.t.backend.count("POST", "/api/orvobank/start"), 1);
        // The test does not poll here. The failed post itself has to lead to a new read, which
        // finds the accounting started.
        QTRY_VERIFY(p.accounting());
        QCOMPARE(p.t.backend.count("POST", "/api/orvobank/start"), 1);
    }

    // The minute's poll while the director types: the typed values stay,
    // only the note follows the drawer.
    void typingSurvivesThePoll()
    {
        Page p(state([](QJsonObject &s) { s["started"] = false; }));
        QTRY_VERIFY(p.screen->startPage());
        ObStartPage *start = p.screen->startPage();
        // The sentence about money already taken in the current shift appears only while a shift
        // is open. The next answer closes the shift and changes the drawer, so both parts of the
        // note are seen to follow.
        QCOMPARE(child<QLabel>(start, "obCashNote")->text(),
                 "Касса считается сама из смены — сейчас в ящике " + money(qint64(62000))
                     + ". Что уже пришло за идущую смену, в Orvo Bank не попадёт — считаем с этой минуты.");
        QTest::keyClicks(start->field(ObWallet::bed), "70000");
        p.t.backend.on("GET", "/api/orvobank", 200, state([](QJsonObject &s) {
            s["started"] = false;
            s["shiftOpen"] = false;
            s["cashNow"] = 81000;
        }));
        pollOnce();
        QTRY_COMPARE(child<QLabel>(start, "obCashNote")->text(),
                     "Касса считается сама из смены — сейчас в ящике " + money(qint64(81000)) + ".");
        // The same page object has to survive the poll: a rebuilt one would show the right note
        // but lose the typed 70 000.
        QCOMPARE(p.screen->startPage(), start);
        QCOMPARE(start->field(ObWallet::bed)->text(), QStringLiteral("70 000"));
    }

    // ---- the restart ----

    void resetWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passes");
        QTest::newRow("the word") << "заново" << true;
        QTest::newRow("capitals and blanks") << "  ЗАНОВО " << true;
        QTest::newRow("another word") << "сброс" << false;
        QTest::newRow("empty") << "" << false;
    }
    void resetWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, passes);
        // An empty result means the word is accepted; otherwise it holds the refusal with its
        // text.
        const auto refused = obResetCheck(typed);
        QCOMPARE(!refused.has_value(), passes);
        if (refused)
            QCOMPARE(refused->text, QStringLiteral("Напишите слово «заново»"));
        // Blanks are cut but the letters are sent as typed: "  ЗАНОВО " goes out as "ЗАНОВО", even
        // though the check takes capitals and small letters alike.
        QCOMPARE(obResetBody(typed)["confirm"].toString(), typed.trimmed());
    }

    void resetSheetFromThePage()
    {
        Page p;
        p.t.backend.on("POST", "/api/orvobank/reset", 200, QJsonObject{});
        QTRY_VERIFY(p.accounting());
        child<Btn>(p.screen, "obReset")->click();
        ObResetSheet *sheet = nullptr;
        // The assignment inside the condition is meant: the sheet is looked up again on each try,
        // and its pointer is kept once it is there.
        QTRY_VERIFY((sheet = p.host.sheet<ObResetSheet>()));
        sheet->word()->setText("сброс");
        sheet->submit();
        // A wrong word is stopped in the sheet itself, and the count below shows that nothing was
        // posted.
        QTRY_COMPARE(sheet->error(), std::optional<QString>(QStringLiteral("Напишите слово «заново»")));
        QCOMPARE(p.t.backend.count("POST", "/api/orvobank/reset"), 0);
        // Set before the second submit, because the page reads the state again after a reset and
        // must then find it not started.
        p.t.backend.on("GET", "/api/orvobank", 200, state([](QJsonObject &s) { s["started"] = false; }));
        sheet->word()->setText(" Заново ");
        sheet->submit();
        QTRY_VERIFY(p.host.noSheet());
        QCOMPARE(p.t.backend.sent("POST", "/api/orvobank/reset").first().json()["confirm"].toString(),
                 QStringLiteral("Заново"));
        // The test does not poll after the sheet has closed; the page has to reach the start page
        // by itself.
        QTRY_VERIFY(p.screen->startPage());
    }
};

// Makes the main function with the application object that widgets need. The class is declared in
// a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestOrvoBank)
#include "tst_orvobank.moc"
