// The bar orders at the desk: the ring decision (first data silent, handed-
// over orders and records seen without the right to punch never ring,
// orders first, three lines), the watcher's gate (no reads without a shift,
// a reopened shift is not silent), the order texts, the page's status line
// and tabs, and the guest-orders block (all counted, twelve shown).

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include "core/data/orders.h"
#include "core/formats.h"
#include "core/shift.h"
#include "core/theme.h"
#include "screens/orders/guest_orders_block.h"
#include "screens/orders/order_card.h"
#include "screens/orders/orders_screen.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/lazy_grid.h"
#include "widgets/toast.h"

namespace {

// The answer of /api/shift/current with a shift open. Tests swap it with kNoShift in a captured
// variable to open and close the shift under a running watcher.
const QJsonObject kOpenShift{{"shift", QJsonObject{{"id", 42}, {"number", 42}}}};
// A closed shift is an explicit JSON null under "shift", not a missing key.
const QJsonObject kNoShift{{"shift", QJsonValue()}};

// One order as the back end sends it. The defaults match kOrderLine, so orders that differ only by
// key ring with the same text: a test can tell how many rang, not which. With done false, "done"
// is a JSON null; with done true it says who gave the order and when.
QJsonObject order(const QString &key, bool done = false, const QJsonValue &pc = "PC7", const QString &source = "cabinet")
{
    return {{"key", key},
            {"pc", pc},
            {"source", source},
            {"guest", "Данияр"},
            {"items", QJsonArray{QJsonObject{{"name", "Кола"}, {"qty", 2}}, QJsonObject{{"name", "Чипсы"}, {"qty", 1}}}},
            {"amount", 1500},
            {"done", done ? QJsonValue(QJsonObject{{"by", "Алия"}, {"at", "2026-03-07T10:00:00Z"}}) : QJsonValue()}};
}

// One record of what the barman gave out himself. The guest is null, which is why kLoungeLine
// names nobody, and a null "paid" means the payment is still to be punched.
QJsonObject record(int id, bool paid = false)
{
    return {{"id", id},
            {"guest", QJsonValue()},
            {"items", QJsonArray{QJsonObject{{"name", "Латте"}, {"qty", 1}}}},
            {"total", 950},
            {"at", "2026-03-07T10:00:00Z"},
            {"employee", "Дана"},
            {"paid", paid ? QJsonValue(QJsonObject{{"by", "Алия"}, {"at", "2026-03-07T10:05:00Z"}}) : QJsonValue()}};
}

// A whole answer of /api/orders. The defaults are an open shift and a user who may punch, so a row
// spells out just what it departs from.
QJsonObject payload(const QJsonArray &orders, const QJsonArray &lounge = {}, bool canPunch = true, bool shift = true)
{
    return {{"orders", orders},
            {"lounge", lounge},
            {"canPunch", canPunch},
            {"shift", shift ? QJsonValue(QJsonObject{{"id", 42}}) : QJsonValue()}};
}

// Built from the defaults of order(): "PC7" becomes "ПК 07", a quantity of 2 gives "×2" and a
// quantity of 1 gives no mark. The sum goes through money() so that its format is not repeated
// here. Both lines are computed before main, so money() has to work without an application object.
const QString kOrderLine = QStringLiteral("🛎 Заказ · ПК 07 · Данияр — Кола ×2, Чипсы · ") + money(qint64(1500));
const QString kLoungeLine = QStringLiteral("🍹 Бармен выдал — Латте · ") + money(qint64(950)) + QStringLiteral(" — пробейте оплату");

} // namespace

using Payloads = QList<QJsonObject>;
using Rings = QList<QStringList>;

// The rows and small checks feed JSON through BarOrders::fromJson into plain functions. The other
// tests sign in on a TestScope, script its back end and let the event loop run, so the shared
// providers, the watcher and the widgets work together as in the program.
class TestOrders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // Each payload is taken in order by one memory; each gives its lines.
    void ring_data()
    {
        // Both lists need the same length: ring() reads rings[i] for each payload, and an empty
        // list there means silence.
        QTest::addColumn<Payloads>("payloads");
        QTest::addColumn<Rings>("rings");
        // Five orders wait in the first payload and none rings. The second repeats them and adds
        // key 6, so exactly one line comes out.
        QTest::newRow("first silent, the next new one rings alone")
            << Payloads{payload({order("1"), order("2"), order("3"), order("4"), order("5")}),
                        payload({order("1"), order("2"), order("3"), order("4"), order("5"), order("6")})}
            << Rings{{}, {kOrderLine}};
        // The empty payload uses up the silent first turn, so the silence after it comes from the
        // rule under test. Order 1 is remembered while handed over, hence no ring when it comes
        // back as waiting.
        QTest::newRow("an order first seen handed over never rings")
            << Payloads{payload({}), payload({order("1", true)}), payload({order("1", false)})} << Rings{{}, {}, {}};
        // Records 1 and 2 are remembered even though this user could not punch them. Gaining the
        // right later does not make them new.
        QTest::newRow("records seen without canPunch never ring")
            << Payloads{payload({}), payload({}, {record(1), record(2)}, false), payload({}, {record(1), record(2)}, true)}
            << Rings{{}, {}, {}};
        // Four new things give three lines: both orders take the first two places, one record
        // takes the third, and the other record is left out.
        QTest::newRow("two orders and two records: orders first, three lines")
            << Payloads{payload({}), payload({order("1"), order("2")}, {record(1), record(2)})}
            << Rings{{}, {kOrderLine, kOrderLine, kLoungeLine}};
        QTest::newRow("the same payload with canPunch false: the orders alone")
            << Payloads{payload({}), payload({order("1"), order("2")}, {record(1), record(2)}, false)}
            << Rings{{}, {kOrderLine, kOrderLine}};
        // The same record comes back unpaid after it was seen paid. It is already in the memory,
        // so it stays silent.
        QTest::newRow("a punched record stays seen")
            << Payloads{payload({}), payload({}, {record(1, true)}), payload({}, {record(1)})} << Rings{{}, {}, {}};
        // The fourth payload drops order 1 and the fifth brings it back. The memory keeps keys
        // that leave the list, otherwise the last step would ring again.
        QTest::newRow("a seen key never rings again")
            << Payloads{payload({}), payload({order("1")}), payload({order("1")}), payload({}), payload({order("1")})}
            << Rings{{}, {kOrderLine}, {}, {}, {}};
    }
    void ring()
    {
        QFETCH(Payloads, payloads);
        QFETCH(Rings, rings);
        // One memory lives through the whole row and none is shared between rows, so each row
        // starts with its own silent first payload.
        RingMemory memory;
        for (int i = 0; i < payloads.size(); ++i)
            QCOMPARE(ordersRing(memory, BarOrders::fromJson(payloads[i])), rings[i]);
    }

    void pcNum_data()
    {
        // "num" is the bare number, "where" the words used in texts and "lead" the label on the
        // card. The PC may come as a string or as a JSON number.
        QTest::addColumn<QJsonValue>("pc");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("lead");
        // The letters are dropped and the digit is padded to two places: "PC7" gives "07", while
        // 12 stays "12".
        QTest::newRow("PC7") << QJsonValue("PC7") << "cabinet" << "07" << "ПК 07" << "ПК";
        QTest::newRow("12") << QJsonValue(12) << "phone" << "12" << "ПК 12" << "ПК";
        QTest::newRow("07") << QJsonValue("07") << "phone" << "07" << "ПК 07" << "ПК";
        // "VIP" holds no digits, so the number is empty and the place falls back on the source:
        // "компьютер" for the cabinet. The row below gets "телефон" and the lead "тел." from the
        // phone.
        QTest::newRow("VIP from the cabinet") << QJsonValue("VIP") << "cabinet" << "" << "компьютер" << "ПК";
        QTest::newRow("a phone without a PC") << QJsonValue() << "phone" << "" << "телефон" << "тел.";
    }
    void pcNum()
    {
        QFETCH(QJsonValue, pc);
        QFETCH(QString, source);
        // The order is parsed from JSON, not filled in by hand, so the reading of "pc" in both its
        // forms is tested along with the three functions.
        const GuestOrder o = BarOrders::fromJson(payload({order("1", false, pc, source)})).orders.first();
        QTEST(orderPcNum(o), "num");
        QTEST(orderWhere(o), "where");
        QTEST(OrderCard::leadLabel(o), "lead");
    }

    void itemsText()
    {
        // The leading :: is needed: inside the class the slot of the same name hides the free
        // function.
        QCOMPARE(::itemsText({{"Кола", 1}}), QStringLiteral("Кола"));
        QCOMPARE(::itemsText({{"Кола", 3}, {"Чипсы", 1}}), QStringLiteral("Кола ×3, Чипсы"));
    }

    void statusLine_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("line");
        // This base has Langame on and a sync time. The failing copy differs by the error alone,
        // so its expected line is the same text with the error added at the end.
        QJsonObject on = payload({});
        on.insert("langameOn", true);
        on.insert("syncedAt", "2026-03-07T10:05:00Z");
        QJsonObject failing = on;
        failing.insert("langameError", "Langame не ответил");
        // A null answer stands for no data yet; statusLine() below turns it into an empty
        // optional.
        QTest::newRow("nothing yet") << QJsonValue() << "open" << "загрузка…";
        // The lounge tab has its own line for a user who may punch, as in the next row, but a
        // closed shift is told first.
        QTest::newRow("shift closed wins over lounge") << QJsonValue(payload({}, {}, true, false)) << "lounge"
                                                       << "смена не открыта";
        QTest::newRow("lounge, may punch") << QJsonValue(payload({})) << "lounge" << "бармен выдал сам — пробейте оплату";
        QTest::newRow("lounge, may not") << QJsonValue(payload({}, {}, false)) << "lounge" << "оплату пробивает кассир";
        // The sync time is 10:05 UTC and the line expects 15:05, the time five hours ahead.
        QTest::newRow("langame on") << QJsonValue(on) << "open" << "обновляется само из Langame · 15:05";
        QTest::newRow("langame error") << QJsonValue(failing) << "all"
                                       << "обновляется само из Langame · 15:05 · Langame не ответил";
        QTest::newRow("langame off") << QJsonValue(payload({})) << "done" << "Langame не подключён";
    }
    void statusLine()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QString, tab);
        // The empty optional is what selects "загрузка…". A parsed payload, even with no orders in
        // it, gets one of the other lines.
        const std::optional<BarOrders> data =
            answer.isUndefined() || answer.isNull() ? std::nullopt : std::optional<BarOrders>(BarOrders::fromJson(answer));
        QTEST(OrdersScreen::statusLine(data, tab), "line");
    }

    void tabCountsOnlyUnpunchedRecords()
    {
        // One of two orders is handed over and one of three records is paid, so the tabs should
        // count 1 and 2. The labels are read by position: 0 is the waiting orders, 3 the barman's
        // own records.
        const auto data = BarOrders::fromJson(payload({order("1"), order("2", true)}, {record(1), record(2), record(3, true)}));
        const auto labels = OrdersScreen::tabLabels(data);
        QCOMPARE(labels[0].second, QStringLiteral("Не выдано · 1"));
        QCOMPARE(labels[3].second, QStringLiteral("Бармен выдал сам · 2"));
    }

    // Fifteen waiting orders: the block counts fifteen and shows twelve; the
    // page's tab shows all fifteen; a user without the right sees no block
    // and starts no read.
    void fifteenOpen()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        QJsonArray orders;
        for (int i = 1; i <= 15; ++i)
            orders << order(QString::number(i));
        t.backend.on("GET", "/api/orders", 200, payload(orders));
        SheetPage page;
        auto *block = new GuestOrdersBlock(false, &page.host);
        QTRY_VERIFY(block->isVisible());
        QCOMPARE(block->findChild<QLabel *>("guestOrdersCount")->text(), QStringLiteral("15 не выдано"));
        // Keys run from 1 to 15 in the order sent, so with twelve places the card of order 12
        // exists and that of order 13 does not. The count above still says fifteen.
        QCOMPARE(block->shownCards(), GuestOrdersBlock::kShown);
        QVERIFY(block->findChild<QWidget *>("orderDone_12"));
        QVERIFY(!block->findChild<QWidget *>("orderDone_13"));

        auto *screen = new OrdersScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        // The grid may not exist until the first data arrives, so the pointer is tested before its
        // count.
        QTRY_VERIFY(screen->grid() && screen->grid()->count() == 15);
    }

    // Every read carries a new sync time; the cards stay the same widgets
    // until an order itself changes.
    void cardsOutliveANewSyncTime()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        QJsonObject first = payload({order("1"), order("2")});
        first.insert("syncedAt", "2026-03-07T10:00:00Z");
        t.backend.on("GET", "/api/orders", 200, first);
        SheetPage page;
        auto *block = new GuestOrdersBlock(false, &page.host);
        QTRY_VERIFY(block->isVisible());
        // A QPointer turns null when its widget is destroyed, so it shows later whether this very
        // widget survived.
        const QPointer<QWidget> card = block->findChild<QWidget *>("orderDone_1");
        QVERIFY(card);
        auto *screen = new OrdersScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        // The count alone does not promise that a card widget has been built, so the wait also
        // asks for one before it is taken.
        QTRY_VERIFY(screen->grid() && screen->grid()->count() == 2 && screen->grid()->findChild<OrderCard *>());
        const QPointer<OrderCard> gridCard = screen->grid()->findChild<OrderCard *>();

        // The time is copied before the refresh. Its change is the sign that the second answer has
        // arrived; checking the cards earlier would prove nothing.
        const QDateTime firstSync = ordersProvider().value()->syncedAt;
        QJsonObject later = first;
        later.insert("syncedAt", "2026-03-07T10:00:10Z");
        t.backend.on("GET", "/api/orders", 200, later);
        ordersProvider().refresh(true);
        QTRY_VERIFY(ordersProvider().value()->syncedAt != firstSync);
        QCoreApplication::processEvents();
        // A widget given to deleteLater() lives until its deferred delete is delivered. Flushing
        // those events here makes a replaced card really go, so a live pointer below means it was
        // kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(card);
        // Exactly one button of this name, and the same one: a second copy built beside the old
        // would fail here.
        QCOMPARE(block->findChildren<QWidget *>("orderDone_1"), QList<QWidget *>{card.data()});
        QVERIFY(gridCard);

        // Now order 1 itself changes. It leaves the block and the page's list, and one waiting
        // order remains in both.
        t.backend.on("GET", "/api/orders", 200, payload({order("1", true), order("2")}));
        ordersProvider().refresh(true);
        QTRY_VERIFY(!block->findChild<QWidget *>("orderDone_1"));
        QCOMPARE(block->findChild<QLabel *>("guestOrdersCount")->text(), QStringLiteral("1 не выдано"));
        QTRY_COMPARE(screen->grid()->count(), 1);
    }

    void noRightNoBlockNoRead()
    {
        TestScope t;
        t.signIn("CLEANER");
        // An order is ready at the back end, so a hidden block cannot be explained by an empty
        // list. The count of zero shows that the missing right stops the read itself.
        t.backend.on("GET", "/api/orders", 200, payload({order("1")}));
        SheetPage page;
        auto *block = new GuestOrdersBlock(false, &page.host);
        QCoreApplication::processEvents(); // what the block posted at birth
        QVERIFY(!block->isVisible());
        QCOMPARE(t.backend.count("GET", "/api/orders"), 0);
    }

    // Without a shift the watcher reads nothing; a shift opened later makes
    // its first payload the silent one; closed and reopened, what came
    // meanwhile rings at once.
    void watcherFollowsTheShift()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        // The handlers capture these variables by reference and encode them at each request.
        // Assigning a new value changes the next answer, but nothing notices until a refresh or a
        // poll asks.
        QJsonObject shift = kNoShift;
        t.backend.onHandler("GET", "/api/shift/current",
                            [&](const FakeBackend::Request &) { return FakeBackend::Answer{200, FakeBackend::encode(shift)}; });
        QJsonObject orders = payload({order("1")});
        t.backend.onHandler("GET", "/api/orders",
                            [&](const FakeBackend::Request &) { return FakeBackend::Answer{200, FakeBackend::encode(orders)}; });
        OrdersRing ring;
        ring.setPeriodMs(400);
        QSignalSpy rang(&ring, &RingWatch::rang);
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        // Two periods with the shift closed ask for nothing.
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/orders") > 0; }, 2 * 400));
        QCOMPARE(t.backend.count("GET", "/api/orders"), 0);
        QVERIFY(!ring.listening());

        shift = kOpenShift;
        shiftProvider().refresh();
        // The memory holds order "1" as "o1". Waiting for it proves the first payload was taken,
        // so the zero rings below mean silence and not a read still under way.
        QVERIFY(waitUntil([&] { return ring.listening() && ring.memory().seen("o1"); }));
        QCOMPARE(rang.count(), 0);

        shift = kNoShift;
        shiftProvider().refresh();
        QVERIFY(waitUntil([&] { return !ring.listening(); }));
        // Orders 2 to 5 arrive while the gate is shut. The memory still holds order 1 from before,
        // so four are new on reopening and the ring is cut to three lines.
        orders = payload({order("1"), order("2"), order("3"), order("4"), order("5")});
        ordersProvider().refresh();
        shift = kOpenShift;
        shiftProvider().refresh();
        // wait() counts only a signal sent after it starts, so the ring has to come from a later
        // turn of the event loop, not from inside refresh().
        QVERIFY(rang.wait(TestTime::waitMs()));
        QCOMPARE(rang.first().first().toStringList(), (QStringList{kOrderLine, kOrderLine, kOrderLine}));
    }

    // The watcher re-reads quietly: an equal answer tells no one, and the
    // shown orders never pass through loading.
    void ringPollsQuietly()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("GET", "/api/shift/current", 200, kOpenShift);
        t.backend.on("GET", "/api/orders", 200, payload({order("1")}));
        OrdersRing ring;
        QVERIFY(waitUntil([&] { return ring.listening() && ring.memory().seen("o1"); }));
        QObject screen;
        int changes = 0;
        // The plain QObject stands in for a page that watches the orders. The final count of zero
        // also requires that watch() does not call back at once.
        ordersProvider().watch(&screen, [&] {
            ++changes;
            QVERIFY(ordersProvider().hasValue() && !ordersProvider().isLoading());
        });
        const int reads = t.backend.count("GET", "/api/orders");
        ring.setPeriodMs(40);
        // Three further reads must reach the back end first; without them, zero changes could just
        // mean that nothing was polled.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/orders") >= reads + 3; }));
        QCOMPARE(changes, 0);
    }

    // One rhythm at a time: while a page shows the orders they poll on its
    // rhythm and the watcher asks for nothing more; with no page, the
    // provider keeps the watcher's rhythm.
    void ringLeavesAShownPageItsRhythm()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("GET", "/api/shift/current", 200, kOpenShift);
        t.backend.on("GET", "/api/orders", 200, payload({order("1")}));
        OrdersRing ring;
        QVERIFY(waitUntil([&] { return ring.listening() && ring.memory().seen("o1"); }));
        QCOMPARE(ordersProvider().pollInterval(), OrdersRing::kPeriodMs);
        QCOMPARE(ordersProvider().pollPeriod(), OrdersRing::kPeriodMs);
        QObject page;
        ordersProvider().setShown(&page, true);
        QVERIFY(ordersProvider().polling());
        QVERIFY(ordersProvider().pollPeriod() < OrdersRing::kPeriodMs);
        // Any read under way has to land before the baseline is taken, or it could be counted as
        // one the watcher asked for.
        QVERIFY(waitUntil([&] { return !ordersProvider().inFlight(); }));
        int reads = t.backend.count("GET", "/api/orders");
        // The watcher's period is changed while the page holds the rhythm. It has no effect now,
        // but it is kept: once the page is hidden, pollPeriod() gives 40.
        ring.setPeriodMs(40);
        // Five of the watcher's periods: the page's rhythm alone, no read.
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/orders") > reads; }, 5 * 40));
        QCOMPARE(t.backend.count("GET", "/api/orders"), reads);

        ordersProvider().setShown(&page, false);
        QVERIFY(ordersProvider().polling());
        QCOMPARE(ordersProvider().pollPeriod(), 40);
        reads = t.backend.count("GET", "/api/orders");
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/orders") >= reads + 3; }));
    }

    // With no page showing the orders, the watcher still hears a new one on
    // its rhythm, one read a period (counted at the back end); stopped, or
    // its gate shut, nothing reads the orders any more.
    void ringHearsANewOrderOnItsRhythm()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        QJsonObject shift = kOpenShift;
        t.backend.onHandler("GET", "/api/shift/current",
                            [&](const FakeBackend::Request &) { return FakeBackend::Answer{200, FakeBackend::encode(shift)}; });
        QJsonObject orders = payload({order("1")});
        t.backend.onHandler("GET", "/api/orders",
                            [&](const FakeBackend::Request &) { return FakeBackend::Answer{200, FakeBackend::encode(orders)}; });
        const int period = 100;
        OrdersRing ring;
        ring.setPeriodMs(period);
        QVERIFY(waitUntil([&] { return ring.listening() && ring.memory().seen("o1"); }));
        QSignalSpy rang(&ring, &RingWatch::rang);
        // No refresh is called here, so the poll alone must find order 2. Order 1 is already seen,
        // which leaves a single line.
        orders = payload({order("1"), order("2")});
        QVERIFY(rang.wait(TestTime::waitMs()));
        QCOMPARE(rang.first().first().toStringList(), QStringList{kOrderLine});

        // Once a period, not twice: the reads are counted against the ticks
        // of the poll's own timer, not the clock, so a tick a busy machine
        // delays (or a coarse one that comes early) changes nothing. One read
        // may already be under way when the count begins.
        auto *tick = ordersProvider().findChild<QTimer *>(QStringLiteral("providerPoll"));
        QVERIFY(tick && tick->isActive());
        QCOMPARE(tick->interval(), period);
        QSignalSpy ticks(tick, &QTimer::timeout);
        const int from = t.backend.count("GET", "/api/orders");
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/orders") >= from + 5 && ticks.size() >= 5; }));
        const int heard = t.backend.count("GET", "/api/orders") - from;
        // With 5 ticks up to 6 reads pass, the extra one being a read begun before the count. Two
        // reads a tick would give about 10 and fail.
        QVERIFY2(heard <= ticks.size() + 1, qPrintable(QStringLiteral("%1 reads in %2 ticks").arg(heard).arg(ticks.size())));

        // Resting under the narrow "Ещё": nothing polls (nothing watches the
        // orders any more, so their provider goes).
        QPointer<ProviderBase> source(&ordersProvider());
        ring.setActive(false);
        // Either outcome is right: the provider is gone and the pointer null, or it is still there
        // and not polling.
        QVERIFY(!source || !source->polling());
        int reads = t.backend.count("GET", "/api/orders");
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/orders") > reads; }, 5 * period));

        // Back, it polls again; the shift closed, it stops.
        ring.setActive(true);
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/orders") >= reads + 2; }));
        shift = kNoShift;
        shiftProvider().refresh();
        // The pointer is taken again because the provider may have been destroyed and made anew
        // since it was last set.
        source = &ordersProvider();
        QVERIFY(waitUntil([&] { return !ring.listening(); }));
        QVERIFY(!source || !source->polling());
        reads = t.backend.count("GET", "/api/orders");
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/orders") > reads; }, 5 * period));
    }

    // "Выдано" pressed twice in one turn of the event loop posts once.
    void giveOncePerDoublePress()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("POST", "/api/orders/done", 200, QJsonObject{});
        SheetPage page;
        const GuestOrder o = BarOrders::fromJson(payload({order("QR-1")})).orders.first();
        auto *card = new OrderCard(o, false, true, &page.host);
        card->show();
        auto *give = card->findChild<QAbstractButton *>("orderDone_QR-1");
        // click() runs its handlers at once and the event loop does not turn between the two
        // calls, so the second press comes before any answer could be handled. The card has to
        // block it by its own state.
        give->click();
        give->click();
        // The toast is awaited before the posts are counted, so the count is taken after the
        // answer has been handled.
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Заказ отмечен: выдано"));
        QCOMPARE(t.backend.count("POST", "/api/orders/done"), 1);
    }

    // "Выдано" posts the order's key; a refusal is a toast of its text.
    void giveFailureIsToasted()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("POST", "/api/orders/done", 409, QJsonObject{{"message", "Заказ уже выдан"}});
        SheetPage page;
        const GuestOrder o = BarOrders::fromJson(payload({order("QR-1")})).orders.first();
        auto *card = new OrderCard(o, false, true, &page.host);
        card->show();
        auto *give = card->findChild<QAbstractButton *>("orderDone_QR-1");
        QVERIFY(give);
        give->click();
        // current() may be null until the refusal arrives, so it is tested before its text is
        // read.
        QTRY_VERIFY(Toast::current(&page.host) && Toast::current(&page.host)->text() == QStringLiteral("Заказ уже выдан"));
        const auto posts = t.backend.sent("POST", "/api/orders/done");
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so an extra field beside the key would fail too.
        QCOMPARE(posts[0].json().toObject(), (QJsonObject{{"key", "QR-1"}}));
    }

    void cardLooks()
    {
        QJsonObject fresh = order("1");
        fresh.insert("fresh", true);
        const BarOrders d = BarOrders::fromJson(payload({fresh, order("2"), order("3", true)}));
        // The three orders cover the three tones: one marked fresh, one just waiting, one handed
        // over.
        QCOMPARE(OrderCard::toneOf(d.orders[0]), Tl::amber);
        QCOMPARE(OrderCard::toneOf(d.orders[1]), Tl::bronze);
        QCOMPARE(OrderCard::toneOf(d.orders[2]), Tl::outline);
        // The last argument allows giving out. This order is already handed over, so it has no
        // button even when allowed; the next card still waits but is not allowed, and has none
        // either.
        OrderCard given(d.orders[2], false, true);
        QVERIFY(!given.findChild<QWidget *>("orderDone_3"));
        OrderCard waiting(d.orders[1], false, false);
        QVERIFY(!waiting.findChild<QWidget *>("orderDone_2"));
        const LoungeRecord r = BarOrders::fromJson(payload({}, {record(7)})).lounge.first();
        // Without the right the card shows that the record waits for payment and offers no button
        // to punch it.
        LoungeCard noRight(r, false, {});
        QVERIFY(noRight.findChild<QWidget *>("loungeWaits_7"));
        QVERIFY(!noRight.findChild<QWidget *>("loungePunch_7"));
    }
};

// The class is declared in this .cpp, so its generated moc code has to be included below for the
// slots to be found and linked.
QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
