// The bartender's ticket queue: what is to make and what is ready, where a
// ticket goes, the cards and buttons each role gets, the first 30 taken, the
// actions' requests (and a failed one that only says so), and the ticket
// sheet: the products it offers, the body it sends, one key per opened sheet,
// a products load that fails out loud. Last, the sample club's evening: a
// cashier sends a ticket, the bartender makes it, the cashier takes it.

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "core/data/orders.h"
#include "core/data/products.h"
#include "core/formats.h"
#include "screens/bar/bar_tickets_view.h"
#include "core/data/bar_writes.h"
#include "screens/bar/ticket_sheet.h"
#include "support/demo_scope.h"
#include "support/gestures.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/press_guard.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/titled_card.h"
#include "widgets/toast.h"

namespace {

// A quantity of 1 is the default because itemsText prints no count for it; a case that needs "×2"
// passes the number.
QJsonObject item(const QString &name, int qty = 1) { return {{"name", name}, {"qty", qty}}; }

// Builds a ticket with one cappuccino line, sent by Тимур at 10:00 UTC. layoutByRole expects that
// time on the card as 15:00, so the two must change together.
QJsonObject ticketJson(int id, const QString &status, const QJsonObject &extra = {})
{
    QJsonObject t{{"id", id}, {"status", status}, {"items", QJsonArray{item("Капучино")}}, {"by", "Тимур"},
                  {"at", "2026-12-15T10:00:00Z"}};
    // Extra fields go in last, and QJsonObject::insert replaces a value already under the same
    // key, so a test can override a default as well as add "pc" or "ready".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t.insert(it.key(), it.value());
    return t;
}

// An order's state lies in "ready" and "done": {} passed for either becomes JSON null, meaning
// that step has not happened. Without lounge items "lounge" is an empty array, not an absent key.
QJsonObject orderJson(const QString &key, bool lounge, const QJsonValue &ready, const QJsonValue &done)
{
    return {{"key", key},
            {"items", QJsonArray{item("Латте"), item("Кола", 2)}},
            {"lounge", lounge ? QJsonArray{item("Латте")} : QJsonArray{}},
            {"ready", ready},
            {"done", done},
            {"pc", "PC7"},
            {"source", "cabinet"}};
}

// Serves as the ready mark of orders and tickets, and as the done mark of order C. Its 10:05 UTC
// appears on the card as "готово 15:05 · Дана".
const QJsonObject kReady{{"at", "2026-12-15T10:05:00Z"}, {"by", "Дана"}};

// One of each: an order to make, a ready one without lounge items, one
// given out, and a ticket in every state.
QJsonObject mixed()
{
    // Order D is the fourth case: no lounge items and no ready mark, so the bartender has nothing
    // to make and it belongs in no list. The cards' names follow from these ids: "q" and the
    // order's key, or "t" and the ticket's id.
    return {{"shift", QJsonObject{{"id", 42}}},
            {"orders", QJsonArray{orderJson("A", true, {}, {}), orderJson("B", false, kReady, {}),
                                  orderJson("C", true, kReady, kReady), orderJson("D", false, {}, {})}},
            {"tickets", QJsonArray{ticketJson(1, "NEW"), ticketJson(2, "READY", {{"ready", kReady}}),
                                   ticketJson(3, "TAKEN", {{"taken", QJsonObject{{"by", "Алия"}}}}),
                                   ticketJson(4, "CANCELLED")}}};
}

// Keeps the order of the work list, so comparing the result checks the sequence as well as the
// contents.
QStringList keys(const QList<BarWork> &work)
{
    QStringList out;
    for (const BarWork &w : work)
        out << w.key();
    return out;
}

BarOrders parsed(const QJsonObject &json) { return BarOrders::fromJson(json); }

// A window holding the view, for a role.
struct Queue {
    // Members are destroyed in reverse order, so the window and the view inside it go before the
    // scope that holds the session and the fake backend. Keep the scope declared first.
    TestScope t;
    std::unique_ptr<QWidget> window;
    BarTicketsView *view = nullptr;

    // An empty role skips the sign-in. The sign-in comes before the view is built, so the view
    // meets the role from its first layout. Data passed as nullopt stands for orders not read yet.
    Queue(const QString &role, const std::optional<BarOrders> &data)
    {
        if (!role.isEmpty())
            t.signIn(role);
        window = std::make_unique<QWidget>();
        window->resize(1000, 900);
        auto *col = new QVBoxLayout(window.get());
        view = new BarTicketsView(data);
        col->addWidget(view);
        window->show();
    }
    // Looks a child up by object name and gives nullptr when there is none of that name and type,
    // so the result serves both as a presence check and as the widget itself.
    template <class T = QWidget>
    T *find(const QString &key) { return window->findChild<T *>(key); }
    // Gives an empty string while no toast is shown, so QTRY_COMPARE can poll it from before the
    // toast appears.
    QString toast() const
    {
        Toast *shown = Toast::current(window.get());
        return shown ? shown->text() : QString();
    }
};

// "active" and "deletedAt" are JSON values, not a bool and a string, so that a case can send null
// for either.
QJsonObject product(int id, const QString &name, const QString &type, const QJsonValue &active = true,
                    const QJsonValue &deletedAt = QJsonValue())
{
    return {{"id", id}, {"name", name}, {"price", 500}, {"stock", 5}, {"type", type}, {"active", active}, {"deletedAt", deletedAt}};
}

} // namespace

// Qt Test runs the private slots in turn, initTestCase before the others. A slot with a partner
// named with _data runs once per row of that table, and QFETCH reads the row's columns by name and
// type.
class TestBarTickets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void lists_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QStringList>("todo");
        QTest::addColumn<QStringList>("ready");
        // Order A has lounge items and no ready mark, so it is to make; B is ready and not given
        // out. C is already done and D has nothing from the lounge, so both drop out, as do the
        // taken and cancelled tickets.
        QTest::newRow("orders first, then tickets; no lounge never to make")
            << mixed() << QStringList{"qA", "t1"} << QStringList{"qB", "t2"};
        QTest::newRow("no lists") << QJsonObject{} << QStringList{} << QStringList{};
        // Order F sends false instead of null as its ready mark, and that too must count as not
        // ready.
        QTest::newRow("a ready order with lounge items waits to be taken")
            << QJsonObject{{"orders", QJsonArray{orderJson("E", true, kReady, {}), orderJson("F", true, false, {})}}}
            << QStringList{"qF"} << QStringList{"qE"};
    }
    void lists()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(QStringList, todo);
        QFETCH(QStringList, ready);
        QCOMPARE(keys(barTodo(parsed(payload))), todo);
        QCOMPARE(keys(barReady(parsed(payload))), ready);
        // Before the first read there are no orders at all; both lists must then be empty.
        QVERIFY(barTodo(std::nullopt).isEmpty());
        QVERIFY(barReady(std::nullopt).isEmpty());
    }

    void where_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("where");
        // The PC wins over the guest when a ticket has both, and its number is padded to two
        // digits: 7 becomes "ПК 07", while 123 stays whole.
        QTest::newRow("pc 7") << QJsonObject{{"pc", 7}, {"guest", "Ильяс"}} << "ПК 07";
        QTest::newRow("pc 123") << QJsonObject{{"pc", 123}} << "ПК 123";
        // 0 is a real PC number and must not be taken for a missing one.
        QTest::newRow("pc 0") << QJsonObject{{"pc", 0}} << "ПК 00";
        QTest::newRow("guest") << QJsonObject{{"guest", "Ильяс"}} << "Ильяс";
        QTest::newRow("neither") << QJsonObject{} << "на кассу";
    }
    void where()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, where);
        const BarOrders d = parsed({{"tickets", QJsonArray{ticketJson(1, "NEW", extra)}}});
        QCOMPARE(BarTicketsView::where(d.tickets.first()), where);
    }

    void orderWhere_data()
    {
        QTest::addColumn<QJsonValue>("pc");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("where");
        // An order's PC may come as text or as a number. From "PC7" the digits are used, and the
        // source "phone" does not matter as long as a PC number is found.
        QTest::newRow("PC7") << QJsonValue("PC7") << "phone" << "ПК 07";
        QTest::newRow("number 12") << QJsonValue(12) << "cabinet" << "ПК 12";
        // Without digits the place falls back to the source: "cabinet" gives the computer, and
        // "kaspi" in the next row gives the phone.
        QTest::newRow("no digits, cabinet") << QJsonValue("VIP") << "cabinet" << "компьютер";
        QTest::newRow("none, phone") << QJsonValue() << "kaspi" << "телефон";
    }
    void orderWhere()
    {
        QFETCH(QJsonValue, pc);
        QFETCH(QString, source);
        QFETCH(QString, where);
        const BarOrders d = parsed({{"orders", QJsonArray{QJsonObject{{"key", 1}, {"pc", pc}, {"source", source}}}}});
        // The leading :: is needed: inside this class the plain name means the test slot, which
        // hides the free function being tested.
        QCOMPARE(::orderWhere(d.orders.first()), where);
    }

    void itemsText_data()
    {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("one of one") << QJsonArray{item("Чай")} << "Чай";
        // The count is printed only above 1, so Чипсы stands alone beside "Кола ×2".
        QTest::newRow("counts above 1") << QJsonArray{item("Кола", 2), item("Чипсы")} << "Кола ×2, Чипсы";
        QTest::newRow("none") << QJsonArray{} << "";
    }
    void itemsText()
    {
        QFETCH(QJsonArray, items);
        QFETCH(QString, text);
        const BarOrders d = parsed({{"tickets", QJsonArray{QJsonObject{{"status", "NEW"}, {"items", items}}}}});
        // Here too :: reaches the free function past the slot of the same name.
        QCOMPARE(::itemsText(d.tickets.first().items), text);
    }

    // What each role sees: the sender's button, the blocks' words, and on
    // each card the buttons its state and the role allow.
    void layoutByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("sender");
        QTest::newRow("bartender") << "BARTENDER" << false;
        QTest::newRow("cashier") << "CASHIER" << true;
        // With nobody signed in the view takes the sender's layout, the same as for a cashier; of
        // these rows only BARTENDER changes it.
        QTest::newRow("nobody signed in") << "" << true;
    }
    void layoutByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, sender);
        Queue q(role, parsed(mixed()));
        QCOMPARE(bool(q.find("btNew")), sender);
        // The card's name is also passed as the message, so a failure inside the loop tells which
        // card is missing.
        for (const char *card : {"bt_qA", "bt_t1", "bt_qB", "bt_t2", "bt_t3"})
            QVERIFY2(q.find(card), card);
        // C has been given out, D has nothing to make and ticket 4 is cancelled, so none of them
        // gets a card for either role.
        QVERIFY(!q.find("bt_qC"));
        QVERIFY(!q.find("bt_qD"));
        QVERIFY(!q.find("bt_t4"));
        // Marking as ready is open to both roles; the taken and cancel buttons below depend on the
        // role.
        QVERIFY(q.find("btReady_qA"));
        QVERIFY(q.find("btReady_t1"));
        QCOMPARE(bool(q.find("btTaken_qB")), sender);
        QCOMPARE(bool(q.find("btTaken_t2")), sender);
        QCOMPARE(bool(q.find("btCancel_t1")), sender);
        // A taken ticket is finished: its card stays in the queue but offers no step, whatever the
        // role.
        QVERIFY(!q.find("btReady_t3") && !q.find("btTaken_t3") && !q.find("btCancel_t3"));
        auto *todo = q.find<TitledCard>("btTodo");
        auto *ready = q.find<TitledCard>("btReadyList");
        QCOMPARE(todo->title(), sender ? "Готовится" : "Приготовить");
        QCOMPARE(ready->title(), sender ? "Готово у бармена — заберите" : "Готово — ждут кассира");
        // The highlight falls on the list the role has to act on: what to make for the bartender,
        // what to pick up for the sender.
        QCOMPARE(todo->highlight(), !sender);
        QCOMPARE(ready->highlight(), sender);
        QVERIFY(q.find("btTaken"));
        // A guest order's card lists its lounge lines, else all its lines.
        auto texts = [&](const char *key) {
            // The lookup result is used without a check, so call this only for cards already
            // proved present above.
            QStringList out;
            for (QLabel *l : q.find(key)->findChildren<QLabel *>())
                out << l->text();
            return out;
        };
        // contains() compares whole strings, so a label reading "Латте, Кола ×2" would not pass
        // here. Order A has both goods, but only the latte is in its lounge list.
        QVERIFY(texts("bt_qA").contains("Латте"));
        QVERIFY(texts("bt_qB").contains("Латте, Кола ×2"));
        QVERIFY(texts("bt_t2").contains("от Тимур · 15:00 · готово 15:05 · Дана"));
        QVERIFY(texts("bt_t3").contains("✓ отнесли"));
        // Where the sender has a button to take the ticket, the bartender gets these words.
        if (!sender)
            QVERIFY(texts("bt_t2").contains("ждёт кассира"));
    }

    void emptyQueue_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("bartender") << "BARTENDER"
                                   << QStringList{"новых заказов нет", "Новых заказов нет — придёт уведомление", "Пусто"};
        QTest::newRow("cashier") << "CASHIER"
                                 << QStringList{"пока ничего", "Бармен ещё ничего не приготовил",
                                                "Бармену ничего не отправлено"};
    }
    void emptyQueue()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, words);
        // No data at all must still draw both blocks with their empty texts; only the block of
        // taken tickets is left out.
        Queue q(role, std::nullopt);
        QStringList shown;
        for (QLabel *l : q.view->findChildren<QLabel *>())
            shown << l->text();
        for (const QString &w : words)
            QVERIFY2(shown.contains(w), qPrintable(w));
        QVERIFY(!q.find("btTaken"));
    }

    void firstThirtyTaken()
    {
        QJsonArray tickets;
        // One more than the limit, so a single ticket must fall away. The list keeps its front
        // part: ticket 30 stays and 31 goes.
        for (int i = 1; i <= 31; ++i)
            tickets << ticketJson(i, "TAKEN");
        Queue q("CASHIER", parsed({{"tickets", tickets}}));
        QVERIFY(q.find("bt_t30"));
        QVERIFY(!q.find("bt_t31"));
        // The limit is kept by taken() itself, so other callers of it also get at most 30.
        QCOMPARE(BarTicketsView::taken(parsed({{"tickets", tickets}})).size(), 30);
    }

    // Each button posts its request; success reads the orders again and
    // says so, a failure only says why and leaves the cards as they were.
    void actions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("said");
        // A ticket is named by its id in the path and the body is an empty object. A guest order
        // goes to a fixed path and is named by "key" in the body.
        QTest::newRow("ticket ready") << "btReady_t1" << "/api/orders/ticket/1/ready" << QJsonObject{}
                                      << "Готово — кассир и оператор увидят";
        QTest::newRow("order ready") << "btReady_qA" << "/api/orders/ready" << QJsonObject{{"key", "A"}}
                                     << "Готово — кассир и оператор увидят";
        QTest::newRow("ticket taken") << "btTaken_t2" << "/api/orders/ticket/2/taken" << QJsonObject{}
                                      << "Отмечено: отнесли";
        QTest::newRow("order given") << "btTaken_qB" << "/api/orders/done" << QJsonObject{{"key", "B"}}
                                     << "Заказ отмечен: выдано";
        QTest::newRow("ticket cancelled") << "btCancel_t1" << "/api/orders/ticket/1/cancel" << QJsonObject{}
                                          << "Заказ бармену отменён";
    }
    void actions()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, said);
        Queue q("CASHIER", parsed(mixed()));
        q.t.backend.on("GET", "/api/orders", 200, mixed());
        q.t.backend.on("POST", path, 200, QJsonObject{});
        QObject watcher;
        // Watching makes the provider read the orders. The callback passes nothing to the view and
        // the backend keeps answering with the same orders, so the button is still there for the
        // second click below.
        ordersProvider().watch(&watcher, [] {});
        // The first read must be over before it is counted; otherwise it could pass for the read
        // that the action should cause.
        QTRY_VERIFY(ordersProvider().hasValue() && !ordersProvider().inFlight());
        const int reads = q.t.backend.count("GET", "/api/orders");
        q.find<QAbstractButton>(button)->click();
        QTRY_COMPARE(q.toast(), said);
        QCOMPARE(q.t.backend.count("POST", path), 1);
        QJsonValue sent;
        // Keeps the body of the last POST. The last request of all will not do, because a success
        // is followed by a new GET.
        for (const FakeBackend::Request &r : q.t.backend.requests)
            if (r.method == "POST")
                sent = r.json();
        QCOMPARE(sent, QJsonValue(body));
        QTRY_VERIFY(q.t.backend.count("GET", "/api/orders") > reads);

        // Refused: the reason, and no new read.
        q.t.backend.on("POST", path, 403, QJsonObject{{"message", "Нельзя"}});
        // The read caused by the success must finish first, or it could land after the next count
        // and look like a read caused by the refusal.
        QTRY_VERIFY(!ordersProvider().inFlight());
        const int before = q.t.backend.count("GET", "/api/orders");
        q.find<QAbstractButton>(button)->click();
        QTRY_COMPARE(q.toast(), "Нельзя");
        // The toast alone does not prove that no read follows, so the answers are drained before
        // the count is compared.
        q.t.drainAnswers();
        QCOMPARE(q.t.backend.count("GET", "/api/orders"), before);
        QVERIFY(q.find(button));
    }

    // Two ready tickets; a double click on the first one's «Выдано»: the
    // second ticket moves up under the pointer once the first is taken, and
    // the second click must not hand it over too. It takes a press once it
    // has settled.
    void doubleClickGivesOne()
    {
        // Before the take the list is ticket 2, then ticket 5; after it only ticket 5 is left,
        // which moves up into the first place.
        const auto queue = [](bool firstTaken) {
            QJsonArray tickets{ticketJson(5, "READY", {{"ready", kReady}})};
            if (!firstTaken)
                tickets.prepend(ticketJson(2, "READY", {{"ready", kReady}}));
            return QJsonObject{{"shift", QJsonObject{{"id", 42}}}, {"orders", QJsonArray{}}, {"tickets", tickets}};
        };
        Queue q("CASHIER", parsed(queue(false)));
        // The answer depends on the requests so far: once the POST for ticket 2 has been counted,
        // the orders come back without it, as from a real server.
        q.t.backend.onHandler("GET", "/api/orders", [&](const FakeBackend::Request &) {
            const bool taken = q.t.backend.count("POST", "/api/orders/ticket/2/taken") > 0;
            return FakeBackend::Answer{200, FakeBackend::encode(queue(taken))};
        });
        q.t.backend.on("POST", "/api/orders/ticket/2/taken", 200, QJsonObject{});
        q.t.backend.on("POST", "/api/orders/ticket/5/taken", 200, QJsonObject{});
        QObject watcher;
        // Passes new orders on to the view, so the cards really move. The watcher is declared
        // after q and so is destroyed before it, which matters because this callback refers to q.
        ordersProvider().watch(&watcher, [&q] {
            if (ordersProvider().hasValue())
                q.view->setData(*ordersProvider().value());
        });
        QTRY_VERIFY(ordersProvider().hasValue() && !ordersProvider().inFlight());
        QVERIFY(QTest::qWaitForWindowExposed(q.window.get()));

        // The point is taken once, in the window's coordinates, and used for all three clicks. The
        // pointer stays still while the cards move under it.
        const QPoint at = Gesture::centre(q.find("btTaken_t2"));
        Gesture::click(q.window.get(), at);
        QTRY_COMPARE(q.t.backend.count("POST", "/api/orders/ticket/2/taken"), 1);
        // Waits until ticket 5's button lies exactly under the point. Without this the second
        // click could hit empty space, and the zero count below would prove nothing.
        QTRY_VERIFY(!q.find("btTaken_t2") && q.window->childAt(at) == q.find("btTaken_t5"));
        Gesture::secondClick(q.window.get(), at);
        q.t.drainAnswers();
        QCOMPARE(q.t.backend.count("POST", "/api/orders/ticket/5/taken"), 0);

        // The guard must be temporary: after it has settled, an ordinary click at the same point
        // goes through.
        QVERIFY(waitUntil([&] { return !PressGuard::settling(q.find("btTaken_t5")); }));
        Gesture::click(q.window.get(), at);
        QTRY_COMPARE(q.t.backend.count("POST", "/api/orders/ticket/5/taken"), 1);
    }

    // The sheet offers lounge drinks and add-ons in use, by name.
    void offered()
    {
        // Product 2 is of another type, 5 is switched off and 6 is deleted. Product 7 has null for
        // "active", which counts as in use. The rest are sorted by name across both types, so
        // Сироп, an add-on, stands between two drinks.
        const ProductsFeed feed = ProductsFeed::fromJson(QJsonObject{
            {"products", QJsonArray{product(1, "Чай", "lounge"), product(2, "Кола", "fridge"),
                                    product(3, "Американо", "lounge"), product(4, "Сироп", "addon"),
                                    product(5, "Латте", "lounge", false), product(6, "Какао", "lounge", true, "2026-12-01"),
                                    product(7, "Бамбл", "lounge", QJsonValue())}}});
        QStringList names;
        for (const Product &p : bar::ticketOffer(feed))
            names << p.name;
        QCOMPARE(names, (QStringList{"Американо", "Бамбл", "Сироп", "Чай"}));
    }

    void body_data()
    {
        QTest::addColumn<QString>("pc");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QJsonObject>("extra");
        // The field's text becomes a number, so "000" is sent as 0, while an empty field sends no
        // "pc" key at all.
        QTest::newRow("three zeros are PC 0") << "000" << "" << "" << QJsonObject{{"pc", 0}};
        QTest::newRow("empty PC: none") << "" << "Ильяс" << "" << QJsonObject{{"guest", "Ильяс"}};
        QTest::newRow("blanks are not sent") << "" << "   " << "  " << QJsonObject{};
        QTest::newRow("trimmed") << "12" << " Ильяс " << " со льдом " << QJsonObject{{"pc", 12}, {"guest", "Ильяс"}, {"note", "со льдом"}};
    }
    void body()
    {
        QFETCH(QString, pc);
        QFETCH(QString, guest);
        QFETCH(QString, note);
        QFETCH(QJsonObject, extra);
        // Adding product 3 twice raises its quantity to 2 and keeps its first place, so the items
        // go out as 3, then 5.
        PickedGoods picked;
        picked.add(3);
        picked.add(5);
        picked.add(3);
        QJsonObject want{{"clientId", "0123456789abcdef"},
                         {"items", QJsonArray{QJsonObject{{"productId", 3}, {"qty", 2}},
                                              QJsonObject{{"productId", 5}, {"qty", 1}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            want.insert(it.key(), it.value());
        bar::Ticket ticket;
        ticket.picked = picked;
        ticket.pc = pc;
        ticket.guest = guest;
        ticket.note = note;
        ticket.clientId = QStringLiteral("0123456789abcdef");
        // Whole objects are compared, so a key that should have been left out, such as a blank
        // "guest", fails the test just as a wrong value does.
        QCOMPARE(bar::ticketBody(ticket), want);
    }

    // The sheet: 60 of 70 listed; minus at 1 takes a drink out and plus puts
    // it back at the end; nothing picked is refused; a failed send keeps the
    // key, a repeat sends it again, success closes and says so.
    void sheetSends()
    {
        TestScope t;
        t.signIn("CASHIER");
        QJsonArray products;
        // The offer is sorted by name, so the numbers are padded to two digits to make that order
        // match the ids. Unpadded, "Напиток 7" would come after 10 to 19 and 60 to 69 in plain
        // text order, in 67th place, and have no button among the 60.
        for (int i = 1; i <= 70; ++i)
            products << product(i, QStringLiteral("Напиток %1").arg(i, 2, 10, QLatin1Char('0')), "lounge");
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", products}});
        // The send is set to fail from the start; the answer is replaced further down to let the
        // repeat succeed.
        t.backend.on("POST", "/api/orders/ticket", 500, QJsonObject{{"message", "Бармен недоступен"}});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        finish(showBarTicket(&page));
        auto *sheet = page.window()->findChild<TicketSheet *>();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChildren<QAbstractButton *>(QRegularExpression("^btPlus_")).size(), 60);

        sheet->submit();
        QTRY_COMPARE(sheet->error(), std::optional<QString>("Выберите, что приготовить"));
        // The empty choice is caught in the sheet itself, before any request goes out.
        QCOMPARE(t.backend.count("POST", "/api/orders/ticket"), 0);

        auto press = [&](const QString &key) { sheet->findChild<QAbstractButton *>(key)->click(); };
        press("btPlus_5");
        press("btPlus_7");
        press("btMinus_5");
        press("btPlus_5");
        // Step by step the choice is 5; then 5, 7; then 7 alone; then 7, 5. Product 5 has lost its
        // old place because at zero its line is removed, not kept.
        QCOMPARE(sheet->picked().items(), (QJsonArray{QJsonObject{{"productId", 7}, {"qty", 1}},
                                                      QJsonObject{{"productId", 5}, {"qty", 1}}}));
        sheet->findChild<QLineEdit *>("btPc")->setText("7");
        sheet->submit();
        QTRY_COMPARE(sheet->error(), std::optional<QString>("Бармен недоступен"));
        // The failed send is the latest request here, so last() is enough to get its body.
        const QJsonObject first = t.backend.requests.last().json().toObject();
        QCOMPARE(first.value("pc"), QJsonValue(7));
        // The key made for the sheet is 16 lower-case hexadecimal digits.
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(first.value("clientId").toString()).hasMatch());

        // The same sheet is submitted again with nothing changed, so the key must be equal to the
        // first one. It lets the server recognise the repeat, as demoEvening shows.
        t.backend.on("POST", "/api/orders/ticket", 200, QJsonObject{{"id", 9}});
        sheet->submit();
        QTRY_COMPARE(t.backend.count("POST", "/api/orders/ticket"), 2);
        QJsonValue repeated;
        for (const FakeBackend::Request &r : t.backend.requests)
            if (r.method == "POST")
                repeated = r.json().toObject().value("clientId");
        QCOMPARE(repeated, first.value("clientId"));
        QTRY_VERIFY(Toast::current(&page) && Toast::current(&page)->text() == "Отправлено бармену");
    }

    // Products that cannot be loaded: no sheet, and the reason is said.
    void sheetProductsFail()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/products", 500, QJsonObject{{"message", "Склад недоступен"}});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        // finish() throws ApiError for a failed request, as demoEvening relies on. No exception
        // may come out here: opening the sheet turns the failure into a toast.
        finish(showBarTicket(&page));
        QVERIFY(SheetHost::openOver(&page).isEmpty());
        QVERIFY(Toast::current(&page));
        QCOMPARE(Toast::current(&page)->text(), "Склад недоступен");
    }

    // The sample club: the cashier sends a ticket (a repeat of the same key
    // books nothing more), the bartender makes it and may not take it, the
    // cashier takes it.
    void demoEvening()
    {
        // Asks the API directly instead of the shared provider, so a call reads the state after
        // the step just made. It may only be called once the demo scope below exists.
        auto fresh = [] { return BarOrders::fromJson(finish(apiProvider().get("/api/orders"))); };
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const BarOrders before = fresh();
        QVERIFY(before.shift);
        QCOMPARE(before.orders.size(), 3); // two open, one handed over
        QStringList states;
        for (const BarTicket &t : before.tickets)
            states << t.status;
        QVERIFY(states.contains("NEW") && states.contains("READY") && states.contains("TAKEN"));

        PickedGoods picked;
        picked.add(126);
        bar::Ticket ticket;
        ticket.picked = picked;
        ticket.pc = QStringLiteral("5");
        ticket.note = QStringLiteral("без сахара");
        ticket.clientId = newClientId();
        const QJsonObject body = bar::ticketBody(ticket);
        // The id comes from the server's answer and names the ticket in the later steps. The next
        // line posts the very same body, with the same client key, and the list must still grow by
        // just one.
        const qint64 id = finish(apiProvider().post("/api/orders/ticket", body)).toObject().value("id").toInteger();
        finish(apiProvider().post("/api/orders/ticket", body));
        const BarOrders sent = fresh();
        QCOMPARE(sent.tickets.size(), before.tickets.size() + 1);
        const QString key = QStringLiteral("t%1").arg(id);
        QVERIFY(keys(barTodo(sent)).contains(key));

        // The cashier's token is kept while the bartender, employee 6, acts through the same API
        // object, and is put back for the last step.
        const std::optional<QString> cashier = demo.api->token();
        demo.api->setToken(demo.backend.signIn(6));
        finish(apiProvider().post(QStringLiteral("/api/orders/ticket/%1/ready").arg(id)));
        QVERIFY(keys(barReady(fresh())).contains(key));
        // Both verbs must end in ApiError with status 403. If the request goes through, QFAIL ends
        // the test and names the verb.
        for (const char *verb : {"taken", "cancel"}) {
            try {
                finish(apiProvider().post(QStringLiteral("/api/orders/ticket/%1/%2").arg(id).arg(verb)));
                QFAIL(verb);
            } catch (const ApiError &e) {
                QCOMPARE(e.status, 403);
            }
        }

        demo.api->setToken(cashier);
        finish(apiProvider().post(QStringLiteral("/api/orders/ticket/%1/taken").arg(id)));
        const BarOrders after = fresh();
        QVERIFY(!keys(barReady(after)).contains(key));
        bool taken = false;
        // The ticket must appear in the taken list, not merely leave the ready one, since a
        // cancelled ticket would leave it too.
        for (const BarTicket &t : BarTicketsView::taken(after))
            taken = taken || t.id == id;
        QVERIFY(taken);
        // A second step of the same kind is refused: nothing moves twice.
        QVERIFY_THROWS_EXCEPTION(ApiError, finish(apiProvider().post(QStringLiteral("/api/orders/ticket/%1/taken").arg(id))));
    }
};

// Supplies main() with an application object, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestBarTickets)
#include "tst_bar_tickets.moc"
