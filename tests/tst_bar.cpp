// The bar counter: which products it offers and how the tabs, the search and
// the stock order show them; the bodies of a sale and a lounge record; the
// cart's key kept after a failure and renewed after a success; the method
// after a sale; the pay chips the club's methods allow; a cart line whose
// product left the offer; and the narrow layout's cart sheet.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "core/data/bar.h"
#include "core/data/bar_sale.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/theme.h"
#include "core/settings.h"
#include "screens/bar/bar_cart.h"
#include "screens/bar/bar_order_panel.h"
#include "screens/bar/bar_screen.h"
#include "screens/bar/bar_showcase.h"
#include "screens/frame/section_screen.h"
#include "support/booker.h"
#include "support/test_scope.h"
#include "widgets/digit_limit.h"
#include "support/toast_text.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Builds one product as the feed would send it. The defaults give a sellable fridge drink, so a
// test case names just what differs from that. Passing QJsonValue::Undefined for active leaves the
// key out, while QJsonValue::Null writes the key with a JSON null; the two are different inputs
// for the parser.
QJsonObject prod(int id, const QString &name, int price, int stock, const QString &category = "drinks",
                 const QString &type = "fridge", const QJsonValue &active = true)
{
    QJsonObject p{{"id", id}, {"name", name}, {"price", price}, {"stock", stock}, {"category", category}, {"type", type}};
    if (!active.isUndefined())
        p["active"] = active;
    return p;
}

// Feed order on purpose: out-of-stock goods among those in stock, goods the
// bar must never offer, lounge drinks filed under drinks, an add-on under other.
QJsonArray fixture()
{
    // Of these twelve, ids 1 to 6, 10 and 11 reach the offer. Id 7 is switched off, id 8 costs 0,
    // and 9 and 12 have no true flag. The positions matter too: lineLeavingOfferIsDropped changes
    // list[5], which is id 6, and the order expected in showcase_data follows from this one.
    return {prod(1, "Coca-Cola", 600, 0),
            prod(2, "Fanta", 600, 5),
            prod(3, "Капучино", 900, 0, "drinks", "lounge"),
            prod(4, "Snickers", 450, 10, "snacks"),
            prod(5, "Сироп", 200, 0, "other", "addon"),
            prod(6, "Кола стекло", 700, 3),
            prod(7, "Кола выключена", 700, 3, "drinks", "fridge", false),
            prod(8, "Кола без цены", 0, 3),
            prod(9, "Кола без флага", 700, 3, "drinks", "fridge", QJsonValue()),
            prod(10, "Доширак", 700, 2, "food"),
            prod(11, "Зарядка", 1500, 1, "other"),
            prod(12, "Кола с текстом", 700, 3, "drinks", "fridge", QJsonValue::Null)};
}

QList<Product> products(const QJsonArray &list = fixture())
{
    // Wraps the list in the same "products" object that openBar serves, so the pure tests and the
    // screen tests read goods through one parser.
    return ProductsFeed::fromJson(QJsonObject{{"products", list}}).products;
}

// Keeps the order of the list, so a comparison with expected ids checks the sorting as well as the
// selection.
QList<qint64> idsOf(const QList<Product> &list)
{
    QList<qint64> out;
    for (const Product &p : list)
        out << p.id;
    return out;
}

// Fills a cart one unit at a time, as taps do. {4, 2}, {2, 1} adds 4, 4, 2 and ends as two lines,
// with product 4 first; the tests of the bodies rely on that order.
PickedGoods cartOf(std::initializer_list<QPair<qint64, int>> lines)
{
    PickedGoods c;
    for (const auto &[id, qty] : lines)
        for (int i = 0; i < qty; ++i)
            c.add(id);
    return c;
}

// The expected "items" array of a request. JSON arrays compare element by element, so the pairs
// must stand in the order in which the goods entered the cart.
QJsonArray items(std::initializer_list<QPair<int, int>> lines)
{
    QJsonArray out;
    for (const auto &[id, qty] : lines)
        out.append(QJsonObject{{"productId", id}, {"qty", qty}});
    return out;
}

// The body of the n-th request to a path.
QJsonObject bodyOf(const TestScope &t, const QString &path, int n = 0)
{
    // n counts from zero, and seen grows just for requests to this path, because && skips the
    // increment for the others. The HTTP method is not looked at. With too few requests the result
    // is an empty object, so a comparison in the caller fails instead of reading past the list.
    int seen = 0;
    for (const auto &r : t.backend.requests)
        if (r.path == path && seen++ == n)
            return r.json().toObject();
    return {};
}

// Presses a button found by its object name. Qt ignores click() on a disabled button, so without
// the second check a test would go on with nothing pressed. A failed QVERIFY2 returns from this
// helper alone: the caller keeps running, though the test is already marked as failed.
void click(QWidget *root, const QString &key)
{
    auto *b = root->findChild<QAbstractButton *>(key);
    QVERIFY2(b, qPrintable(key));
    QVERIFY2(b->isEnabled(), qPrintable(key + " is disabled"));
    b->click();
}

void loadSettings(TestScope &t, const QJsonObject &settings)
{
    // The reply is registered before anything watches the provider, so the load that follows meets
    // these settings.
    t.backend.on("GET", "/api/settings", 200, settings);
    QObject holder;
    settingsProvider().watch(&holder, [] {});
    // Both conditions are needed: a value may be there while a newer load is still running. The
    // wait ends before holder goes out of scope, so the watch has its owner for the whole load.
    QVERIFY(waitUntil([] { return settingsProvider().hasValue() && !settingsProvider().isLoading(); }));
}

// A bar on show. The window owns the screen through Qt's parent chain, so screen is a plain
// pointer that is valid as long as window lives; keep the whole struct in the test, not just the
// pointer.
struct Bar {
    std::unique_ptr<QWidget> window;
    BarScreen *screen = nullptr;
};

// The bar section in a window of the given width, products loaded.
Bar openBar(TestScope &t, int width = 1280, const QJsonArray &list = fixture())
{
    // Both replies are set before the page is built, since the screen may ask for them as soon as
    // it exists.
    t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", list}});
    t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonObject{{"id", 42}, {"number", 42}}}});
    Bar bar;
    bar.window = std::make_unique<QWidget>();
    bar.window->resize(width, 720);
    auto *layout = new QVBoxLayout(bar.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Goes through the section factory and not through the BarScreen constructor, so the tests see
    // the screen as the section frame makes it.
    QWidget *page = sectionScreen(sectionByKey("bar"), "Алия", [](const QString &) {});
    layout->addWidget(page);
    // Null when the factory returns another kind of page; the wait below tests the pointer before
    // it touches the cart.
    bar.screen = qobject_cast<BarScreen *>(page);
    bar.window->show();
    // Tiles exist only once the offer is loaded, and click() looks them up at once without
    // waiting. A list with nothing to offer would use up the whole wait here.
    waitUntil([&] { return bar.screen && bar.screen->cart()->offered().size() > 0; });
    return bar;
}

} // namespace

// Qt Test runs each slot once, or once per row where a slot with the same name and "_data"
// supplies rows. The order goes from plain functions in bar:: through a BarCart without a screen
// to whole screens on a fake backend. Each screen test makes its own TestScope before openBar, and
// its request counts start from zero.
class TestBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A flag holds only for a JSON true: absent and null are false.
    void productFlags_data()
    {
        QTest::addColumn<QJsonValue>("active");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    }
    void productFlags()
    {
        QFETCH(QJsonValue, active);
        QFETCH(bool, on);
        // One value goes into all three flags, so a row proves that active, langame and low are
        // read by the same strict rule.
        QJsonObject p = prod(1, "A", 100, 1, "drinks", "fridge", active);
        p["langame"] = active;
        p["low"] = active;
        const Product read = products({p}).first();
        QCOMPARE(read.active(), on);
        QCOMPARE(read.langame, on);
        QCOMPARE(read.low, on);
        // Price and stock are both above zero here, so the flag alone decides whether the product
        // is offered.
        QCOMPARE(bar::offered({read}).size(), on ? 1 : 0);
    }

    // The offer, a tab, the search and the stock order together.
    void showcase_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("ids");
        // Products 2, 4, 6, 10 and 11 have stock and come first; 1, 3 and 5 have none and follow.
        // Within both groups the feed order stays, so the sort has to be stable.
        QTest::newRow("all: in stock first, feed order kept")
            << "all" << "" << QList<qint64>{2, 4, 6, 10, 11, 1, 3, 5};
        // Product 3 has the type "lounge" but the category "drinks", so it shows under this tab
        // and under the lounge tab as well.
        QTest::newRow("drinks by category, lounge drinks among them") << "drinks" << "" << QList<qint64>{2, 6, 1, 3};
        QTest::newRow("snacks") << "snacks" << "" << QList<qint64>{4};
        QTest::newRow("food") << "food" << "" << QList<qint64>{10};
        QTest::newRow("lounge by type") << "lounge" << "" << QList<qint64>{3};
        QTest::newRow("add-ons by type") << "addon" << "" << QList<qint64>{5};
        // Product 11 has one in stock and precedes the add-on 5, which has none, although 5 comes
        // earlier in the feed.
        QTest::newRow("other by category, the add-on too") << "other" << "" << QList<qint64>{11, 5};
        // The query is trimmed and compared without case. Five names contain the Cyrillic word,
        // but 7, 8, 9 and 12 are not offered, which leaves 6. "Coca-Cola" is in Latin letters and
        // does not match.
        QTest::newRow("search ignores case and blanks") << "all" << "  КОЛА " << QList<qint64>{6};
        QTest::newRow("search inside a word") << "all" << "ola" << QList<qint64>{1};
        QTest::newRow("search within the tab") << "snacks" << "кола" << QList<qint64>{};
        // The text is part of the name of product 7. It finds nothing because offered() has
        // removed that product before the search runs.
        QTest::newRow("no hidden product matches") << "all" << "выключ" << QList<qint64>{};
    }
    void showcase()
    {
        QFETCH(QString, tab);
        QFETCH(QString, query);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(idsOf(bar::showcase(bar::offered(products()), tab, query)), ids);
    }

    // The column "sent" is the method expected in the body, which can differ from the one chosen.
    // An Undefined split stands for a body without that key, not for a null or an empty object.
    void saleBody_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonObject>("parts");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QJsonValue>("split");
        QTest::newRow("cash") << "CASH" << QJsonObject{} << "CASH" << QJsonValue(QJsonValue::Undefined);
        // Parts typed for a split stay in the cart when the cashier moves to a single method; the
        // body must not carry them.
        QTest::newRow("kaspi, old parts not sent") << "BANK" << QJsonObject{{"CASH", 100}} << "BANK"
                                                   << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("split over two") << "MIXED" << QJsonObject{{"CASH", 700}, {"BANK", 500}} << "MIXED"
                                        << QJsonValue(QJsonObject{{"CASH", 700}, {"BANK", 500}});
        // Dropping the zero leaves two methods, 700 and 500, so the sale is still a split.
        QTest::newRow("zero parts left out") << "MIXED" << QJsonObject{{"CASH", 0}, {"BANK", 700}, {"POS", 500}}
                                             << "MIXED" << QJsonValue(QJsonObject{{"BANK", 700}, {"POS", 500}});
        // Dropping the zero leaves POS with the whole 1200, so the body names POS as the method
        // and has no split.
        QTest::newRow("all on one method goes plain") << "MIXED" << QJsonObject{{"CASH", 0}, {"POS", 1200}} << "POS"
                                                      << QJsonValue(QJsonValue::Undefined);
    }
    void saleBody()
    {
        QFETCH(QString, method);
        QFETCH(QJsonObject, parts);
        QFETCH(QString, sent);
        QFETCH(QJsonValue, split);
        SplitParts sp;
        for (auto it = parts.begin(); it != parts.end(); ++it)
            sp.set(it.key(), it.value().toInteger());
        const QJsonObject body = bar::saleBody("0123456789abcdef", cartOf({{4, 2}, {2, 1}}), method, sp);
        QCOMPARE(body["clientId"].toString(), QString("0123456789abcdef"));
        QCOMPARE(body["items"].toArray(), items({{4, 2}, {2, 1}}));
        QCOMPARE(body["method"].toString(), sent);
        // value() gives Undefined for a missing key, which is how the rows without a split are
        // matched.
        QCOMPARE(body.value("split"), split);
    }

    // A guest name that is empty after trimming is left out of the body and not sent as an empty
    // string.
    void loungeBody_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("guest");
        QTest::newRow("empty") << "" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("blanks only") << "  \t " << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("trimmed") << "  ПК 7 " << QJsonValue("ПК 7");
    }
    void loungeBody()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, guest);
        const QJsonObject body = bar::loungeBody("0123456789abcdef", cartOf({{3, 1}}), typed);
        QCOMPARE(body.value("guest"), guest);
        QCOMPARE(body["items"].toArray(), items({{3, 1}}));
        // A lounge record is not a payment, so it names no method at all.
        QVERIFY(!body.contains("method"));
    }

    // The total is 1200 in each row. The split rows go around it: 500 + 600 = 1100 is short, 500 +
    // 800 = 1300 is over, and 500 + 700 matches exactly. Just the exact sum may be submitted.
    void submitAllowed_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("lounge");
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("cash");
        QTest::addColumn<qint64>("bank");
        QTest::addColumn<bool>("ok");
        QTest::newRow("cart and cash") << false << false << false << "CASH" << qint64(0) << qint64(0) << true;
        QTest::newRow("empty cart") << true << false << false << "CASH" << qint64(0) << qint64(0) << false;
        QTest::newRow("busy") << false << true << false << "CASH" << qint64(0) << qint64(0) << false;
        QTest::newRow("split short") << false << false << false << "MIXED" << qint64(500) << qint64(600) << false;
        QTest::newRow("split over") << false << false << false << "MIXED" << qint64(500) << qint64(800) << false;
        QTest::newRow("split exact") << false << false << false << "MIXED" << qint64(500) << qint64(700) << true;
        // The parts add up to 0 and not 1200, yet the submit is allowed, because a lounge record
        // takes no money.
        QTest::newRow("lounge ignores the split") << false << false << true << "MIXED" << qint64(0) << qint64(0) << true;
    }
    void submitAllowed()
    {
        QFETCH(bool, empty);
        QFETCH(bool, busy);
        QFETCH(bool, lounge);
        QFETCH(QString, method);
        QFETCH(qint64, cash);
        QFETCH(qint64, bank);
        QFETCH(bool, ok);
        const SplitParts split{{"CASH", cash}, {"BANK", bank}};
        // Two of product 2 at 600 make the 1200 passed as the total. The total is an argument of
        // its own: the cart holds ids and counts, without prices.
        QCOMPARE(bar::canSubmit(empty ? PickedGoods{} : cartOf({{2, 2}}), busy, lounge, method, split, 1200), ok);
    }

    // Choosing the split from another method starts it empty; picking the
    // chosen split again keeps the parts; leaving it keeps them unsent.
    void methodChoice()
    {
        BarCart cart(false);
        cart.setMethod("MIXED");
        // The parts go in after the method, since entering the split from another method clears
        // them.
        cart.setSplit({{"CASH", 100}, {"BANK", 200}});
        cart.setMethod("MIXED");
        QCOMPARE(cart.split().value("BANK"), 200);
        cart.setMethod("BANK");
        // Leaving the split does not clear the parts; the clearing happens on the way back in, as
        // the next two lines show.
        QCOMPARE(cart.split().value("BANK"), 200);
        cart.setMethod("MIXED");
        QVERIFY(cart.split().entries().isEmpty());
    }

    // After a booked cart: a split falls back to cash, a single method stays.
    void methodAfterSale_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("kaspi stays") << "BANK" << "BANK";
        QTest::newRow("cash stays") << "CASH" << "CASH";
        QTest::newRow("split to cash") << "MIXED" << "CASH";
    }
    void methodAfterSale()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        BarCart cart(false);
        cart.setMethod(before);
        // Parts are set for the single methods too, so each row proves that renew() clears them
        // whatever the method was.
        cart.setSplit({{"CASH", 100}});
        cart.setGuest("стол 2");
        cart.add(2, 3);
        // Read before renew(), which replaces it. The key marks one cart for the server, so the
        // next cart must not share it.
        const QString key = cart.clientId();
        cart.renew();
        QCOMPARE(cart.method(), after);
        QVERIFY(cart.cart().isEmpty());
        QVERIFY(cart.split().entries().isEmpty());
        QVERIFY(cart.guest().isEmpty());
        QVERIFY(cart.clientId() != key);
        QCOMPARE(cart.clientId().size(), 16);
    }

    // One payment method: no split chip; more: the split joins; cash off:
    // no chip chosen, and the sale still goes as cash.
    void payChips_data()
    {
        // The rows list what the club's settings say about methods. A method missing from the
        // object counts as allowed, which is why the empty object gives all four and the split.
        QTest::addColumn<QJsonObject>("methods");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("all four") << QJsonObject{}
                                  << QStringList{"pay_CASH", "pay_BANK", "pay_POS", "pay_FREEDOM", "pay_MIXED"};
        QTest::newRow("cash alone") << QJsonObject{{"BANK", false}, {"POS", false}, {"FREEDOM", false}}
                                    << QStringList{"pay_CASH"};
        // BANK is the one method left, so there is no split chip. The cart's method is still CASH,
        // so the chip shown is not selected.
        QTest::newRow("cash off") << QJsonObject{{"CASH", false}, {"POS", false}, {"FREEDOM", false}}
                                  << QStringList{"pay_BANK"};
        QTest::newRow("two without cash") << QJsonObject{{"CASH", false}, {"FREEDOM", false}}
                                          << QStringList{"pay_BANK", "pay_POS", "pay_MIXED"};
    }
    void payChips()
    {
        QFETCH(QJsonObject, methods);
        QFETCH(QStringList, chips);
        TestScope t;
        t.signIn("CASHIER");
        // Comes before openBar, so the panel is built with these methods already known.
        loadSettings(t, QJsonObject{{"methods", methods}});
        t.backend.on("POST", "/api/bar/sales", 200, QJsonObject{});
        Bar bar = openBar(t);
        QVERIFY(bar.screen);
        auto *panel = bar.screen->findChild<OrderPanel *>();
        // Collects the names in the order of the panel's children; the comparison therefore checks
        // the order of the chips too.
        QStringList shown;
        for (Chip *c : panel->findChildren<Chip *>())
            if (c->objectName().startsWith("pay_"))
                shown << c->objectName();
        QCOMPARE(shown, chips);
        const bool cashChip = chips.contains("pay_CASH");
        // Where cash is allowed its chip is the first and is selected from the start. In the other
        // rows the first chip belongs to another method and must stay unselected.
        QCOMPARE(panel->findChild<Chip *>(chips.first())->selected(), cashChip);

        click(bar.screen, "product_2");
        click(bar.screen, "barSubmit");
        QTRY_COMPARE(t.backend.count("POST", "/api/bar/sales"), 1);
        QCOMPARE(bodyOf(t, "/api/bar/sales")["method"].toString(), QString("CASH"));
    }

    // A split field that shows a note sells nothing, though the other
    // methods took up the rest; mended, the same button sells the split shown.
    void refusedSplitFigureSellsNothing_data()
    {
        // Each row is a figure that the field refuses, with the note it must show for it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("decimal comma") << "12,50" << "Сумма — целыми тенге";
        QTest::newRow("minus") << "-5" << "Сумма — без знака";
        QTest::newRow("twenty digits") << "99999999999999999999" << "Слишком большое число";
        QTest::newRow("letters") << "1 2a3" << "Только цифры";
        QTest::newRow("four digits after a point") << "12.5000" << "Сумма — целыми тенге";
    }
    void refusedSplitFigureSellsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, note);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/bar/sales", 200, QJsonObject{{"id", 1}});
        Bar bar = openBar(t);
        click(bar.screen, "product_2");
        click(bar.screen, "pay_MIXED");
        QLineEdit *cash = nullptr;
        // The split fields appear only after the split is chosen, perhaps a moment later. The
        // assignment inside the check stores the pointer as soon as the field is found.
        QTRY_VERIFY((cash = bar.screen->findChild<QLineEdit *>("split_CASH")));
        cash->setFocus();
        QTest::keyClicks(cash, typed);
        QCOMPARE(fieldNote(cash)->text(), note);
        // Pressed directly, not through click(), because that helper fails on a disabled button.
        // Here a disabled button and one that refuses are both fine, as long as nothing is sent.
        bar.screen->findChild<QAbstractButton *>("barSubmit")->click();
        // Lets pending events run, so that a request wrongly queued by the press would be counted
        // below.
        QCoreApplication::processEvents();
        QCOMPARE(t.backend.count("POST", "/api/bar/sales"), 0);
        // Selecting the text first makes the typed 100 replace the refused figure instead of
        // joining it. The cart costs 600, so cash is just a part of the sale.
        cash->selectAll();
        QTest::keyClicks(cash, "100");
        bar.screen->findChild<QAbstractButton *>("barSubmit")->click();
        QTRY_COMPARE(t.backend.count("POST", "/api/bar/sales"), 1);
        QCOMPARE(bodyOf(t, "/api/bar/sales")["split"].toObject()["CASH"].toInteger(), 100);
    }

    // A failed sale keeps the cart and its key for the next try; a booked
    // one empties the cart, renews the key and reloads the products.
    void keyKeptAfterFailureRenewedAfterSuccess()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The message in the reply's body is what the toast must show.
        t.backend.on("POST", "/api/bar/sales", 500, QJsonObject{{"message", "Касса занята"}});
        Bar bar = openBar(t);
        click(bar.screen, "product_2");
        click(bar.screen, "product_2");
        click(bar.screen, "product_4");
        click(bar.screen, "pay_BANK");
        click(bar.screen, "barSubmit");
        QTRY_COMPARE(t.backend.count("POST", "/api/bar/sales"), 1);
        // The second press has to wait for this: a submit while the cart is busy sends nothing.
        QTRY_VERIFY(!bar.screen->cart()->busy());
        QCOMPARE(toastText(bar.screen), QString("Касса занята"));
        const QJsonObject first = bodyOf(t, "/api/bar/sales", 0);
        QCOMPARE(first["items"].toArray(), items({{2, 2}, {4, 1}}));
        QCOMPARE(first["method"].toString(), QString("BANK"));
        // Two lines, not three units: product 2 twice and product 4 once.
        QCOMPARE(bar.screen->cart()->cart().lines().size(), 2);

        // Replaces the failing reply for the same path, so the next press succeeds.
        t.backend.on("POST", "/api/bar/sales", 200, QJsonObject{{"id", 1}});
        // Counted before the press, since the reload that follows a booked sale would otherwise
        // already be in the number.
        const int productLoads = t.backend.count("GET", "/api/products");
        click(bar.screen, "barSubmit");
        QTRY_COMPARE(t.backend.count("POST", "/api/bar/sales"), 2);
        // The same key tells the server that this is the same sale tried again, so a first try
        // that had in fact been booked would not be booked twice.
        QCOMPARE(bodyOf(t, "/api/bar/sales", 1)["clientId"], first["clientId"]);
        QTRY_VERIFY(bar.screen->cart()->cart().isEmpty());
        // 2 × 600 + 450 = 1650.
        QCOMPARE(toastText(bar.screen), QString("Продажа на ₸ 1 650 проведена · пробейте её в Langame"));
        const QString renewed = bar.screen->cart()->clientId();
        QVERIFY(renewed != first["clientId"].toString());
        QCOMPARE(bar.screen->cart()->method(), QString("BANK"));
        QTRY_VERIFY(t.backend.count("GET", "/api/products") > productLoads);

        // The next cart goes under the new key.
        QTRY_VERIFY(bar.screen->findChild<QWidget *>("product_6"));
        click(bar.screen, "product_6");
        click(bar.screen, "barSubmit");
        QTRY_COMPARE(t.backend.count("POST", "/api/bar/sales"), 3);
        QCOMPARE(bodyOf(t, "/api/bar/sales", 2)["clientId"].toString(), renewed);
    }

    // The answer to a sale was lost (booked, then the connection closed).
    // The same cart again books once and toasts it; a cart changed since
    // asks first, books nothing on «Не отправлять» and keeps the cart, and
    // books the new cart only on «Отправить ещё раз».
    void saleAnswerLost_data()
    {
        // "booked" counts sales on the server over the whole test, the one with the lost answer
        // included. An empty "toast" marks the row in which no second request goes out.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("sendAnew");
        QTest::addColumn<int>("booked");
        QTest::addColumn<QString>("toast");
        const QString sold = QStringLiteral(" проведена · пробейте её в Langame");
        QTest::newRow("same cart") << false << false << 1 << QStringLiteral("Продажа на ") + money(qint64(600)) + sold;
        QTest::newRow("changed, kept the first") << true << false << 1 << QString();
        // The first sale of 600 is already booked when the cart grows to 600 + 450 = 1050, so
        // sending it anew makes two bookings.
        QTest::newRow("changed, sent anew") << true << true << 2 << QStringLiteral("Продажа на ") + money(qint64(1050)) + sold;
    }
    void saleAnswerLost()
    {
        QFETCH(bool, changed);
        QFETCH(bool, sendAnew);
        QFETCH(int, booked);
        QFETCH(QString, toast);
        TestScope t;
        t.signIn("CASHIER");
        Booker booker;
        // Unlike a fixed reply, the booker keeps count of what it has booked, which shows whether
        // a repeated request made a second sale.
        booker.serve(t.backend, "/api/bar/sales", R"({"id":1})");
        Bar bar = openBar(t);
        click(bar.screen, "product_2");
        // Set just before the press, so it is the sale that loses its answer. The server books it
        // while the screen can report only a lost connection; the two checks after the wait pin
        // down both sides.
        booker.dropNext = true;
        click(bar.screen, "barSubmit");
        QVERIFY(waitUntil([&] { return !bar.screen->cart()->busy() && t.backend.count("POST", "/api/bar/sales") == 1; }));
        QCOMPARE(toastText(bar.screen), ApiError::noConnectionText());
        QCOMPARE(booker.booked, 1);

        if (changed)
            click(bar.screen, "product_4");
        click(bar.screen, "barSubmit");
        if (changed) {
            ConfirmDialog *ask = nullptr;
            // The question may open a little after the press, so the wait keeps looking and stores
            // the dialog once it is there.
            QVERIFY(waitUntil([&] { return (ask = openSheetOver<ConfirmDialog>(bar.window.get())) != nullptr; }));
            QCOMPARE(t.backend.count("POST", "/api/bar/sales"), 1); // nothing sent before the answer
            ask->answer(sendAnew);
        }
        // Waits for the dialog to go as well, since it can still be over the window for a moment
        // after its answer.
        QVERIFY(waitUntil([&] { return !bar.screen->cart()->busy() && !openSheetOver<ConfirmDialog>(bar.window.get()); }));
        QCOMPARE(booker.booked, booked);
        if (toast.isEmpty()) {
            // Nothing was sent: the cart stays as it was changed, and no
            // toast claims a sale.
            QCOMPARE(t.backend.count("POST", "/api/bar/sales"), 1);
            // Products 2 and 4 are both still there, so the cashier can go on with the cart.
            QCOMPARE(bar.screen->cart()->cart().lines().size(), 2);
            QVERIFY(!toastText(bar.screen).startsWith(QStringLiteral("Продажа")));
        } else {
            QVERIFY(waitUntil([&] { return bar.screen->cart()->cart().isEmpty(); }));
            QCOMPARE(toastText(bar.screen), toast);
        }
    }

    // While a submit runs a second one sends nothing.
    void busyBarsSecondSubmit()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The reply is held back for 300 ms, which gives the test time to look at the screen while
        // the sale is running.
        t.backend.delay("POST", "/api/bar/sales", 300, 200, QJsonObject{});
        Bar bar = openBar(t);
        click(bar.screen, "product_2");
        bar.screen->submit();
        // Checked with no event loop in between: busy has to be set before submit() returns, or a
        // quick second press could slip in.
        QVERIFY(bar.screen->cart()->busy());
        QVERIFY(!bar.screen->findChild<Btn *>("barSubmit")->isEnabled());
        // Called directly, past the disabled button, so the guard inside submit() itself is
        // tested.
        bar.screen->submit();
        QTRY_VERIFY(!bar.screen->cart()->busy());
        QCOMPARE(t.backend.count("POST", "/api/bar/sales"), 1);
    }

    // The bartender records: no method, no blank guest, the guest in the toast.
    void loungeRecord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("guest");
        QTest::addColumn<QString>("message");
        // Two of product 3 at 900 make 1800. With blanks alone in the field, neither the body nor
        // the toast mentions a guest.
        QTest::newRow("no guest") << "   " << QJsonValue(QJsonValue::Undefined) << "Записано: ₸ 1 800";
        // Typed keys are ASCII only in the test library.
        QTest::newRow("a guest") << " PC 7 " << QJsonValue("PC 7") << "Записано: ₸ 1 800 · PC 7";
    }
    void loungeRecord()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, guest);
        QFETCH(QString, message);
        TestScope t;
        t.signIn("BARTENDER");
        t.backend.on("POST", "/api/bar/lounge", 200, QJsonObject{});
        Bar bar = openBar(t);
        // The lounge mode follows from the role signed in above; the test sets nothing else for
        // it.
        QVERIFY(bar.screen->lounge());
        QVERIFY(!bar.screen->findChild<QWidget *>("pay_CASH"));
        // Product 3 has no stock in the fixture and can still be recorded.
        click(bar.screen, "product_3");
        click(bar.screen, "product_3");
        auto *field = bar.screen->findChild<FloatingField *>("barGuest");
        QVERIFY(field);
        field->setFocus();
        QTest::keyClicks(field, typed);
        click(bar.screen, "barSubmit");
        QTRY_COMPARE(t.backend.count("POST", "/api/bar/lounge"), 1);
        const QJsonObject body = bodyOf(t, "/api/bar/lounge");
        QCOMPARE(body.value("guest"), guest);
        QVERIFY(!body.contains("method"));
        QCOMPARE(body["items"].toArray(), items({{3, 2}}));
        QTRY_COMPARE(toastText(bar.screen), message);
        // A guest left in the field would be attached to the next record.
        QVERIFY(field->text().isEmpty());
        QCOMPARE(t.backend.count("POST", "/api/bar/sales"), 0);
    }

    // A product that leaves the offer leaves the cart with a word, so the
    // panel, the split and the sale count the same lines.
    void lineLeavingOfferIsDropped()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/bar/sales", 200, QJsonObject{});
        Bar bar = openBar(t);
        click(bar.screen, "product_2");
        click(bar.screen, "product_6");
        QJsonArray list = fixture();
        // list[5] is product 6, as positions count from zero. The object is taken out as a copy,
        // so it has to be written back into the list after the change.
        QJsonObject six = list[5].toObject();
        six["active"] = false;
        list[5] = six;
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", list}});
        // Makes the provider load again, and it now gets the changed list set just before.
        productsProvider().invalidate();
        QTRY_COMPARE(bar.screen->cart()->cart().lines().size(), 1);
        QCOMPARE(toastText(bar.screen), QString("«Кола стекло» больше не продаётся — убрано из заказа"));
        QVERIFY(!bar.screen->findChild<QWidget *>("product_6"));
        click(bar.screen, "barSubmit");
        QTRY_COMPARE(t.backend.count("POST", "/api/bar/sales"), 1);
        QCOMPARE(bodyOf(t, "/api/bar/sales")["items"].toArray(), items({{2, 1}}));
    }

    // Narrow: no panel, a floating button while the cart has goods; the
    // sheet's minus that empties the cart closes the sheet.
    void narrowCartSheet()
    {
        TestScope t;
        t.signIn("CASHIER");
        // 400 pixels is narrow enough for the layout without the side panel.
        Bar bar = openBar(t, 400);
        QVERIFY(!bar.screen->wideLayout());
        auto *openCart = bar.screen->findChild<Btn *>("openCart");
        QVERIFY(openCart && !openCart->isVisible());
        click(bar.screen, "product_4");
        click(bar.screen, "product_4");
        QVERIFY(openCart->isVisible());
        // Two of product 4 at 450 make 900.
        QCOMPARE(openCart->text(), QString("2 шт · ₸ 900 — к оплате"));
        click(bar.screen, "openCart");
        QTRY_COMPARE(SheetHost::openOver(bar.window.get()).size(), 1);
        SheetHost *sheet = SheetHost::openOver(bar.window.get()).first();
        auto *minus = sheet->findChild<QAbstractButton *>("cartMinus_4");
        QVERIFY(minus);
        minus->click();
        // The count went from 2 to 1, so the sheet must stay open.
        QVERIFY(!sheet->closing());
        // The minus may rebuild the lines, and a replaced widget keeps its object name until it is
        // really deleted. Running the deferred deletes now makes the next lookup find the new
        // button; the pointer in minus must not be used again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old line goes
        sheet->findChild<QAbstractButton *>("cartMinus_4")->click();
        QVERIFY(bar.screen->cart()->cart().isEmpty());
        // The cart is empty at once, but the sheet takes a moment to close, hence the wait.
        QTRY_VERIFY(SheetHost::openOver(bar.window.get()).isEmpty());
        QVERIFY(!openCart->isVisible());
    }

    // A bar of hundreds of goods: tiles are made in order as the page
    // scrolls near them, the scroll bar is true from the start, and a tile
    // made late still shows its count and takes taps.
    void longShowcaseIsMadeAsItScrolls()
    {
        TestScope t;
        t.signIn("CASHIER");
        QJsonArray list;
        // Ids run from 1 to 300 and prices from 101 to 400, so the product with id n stands at
        // list[n - 1].
        for (int i = 1; i <= 300; ++i)
            list.append(prod(i, QStringLiteral("Товар %1").arg(i), 100 + i, 5));
        Bar bar = openBar(t, 1280, list);
        Showcase *grid = bar.screen->showcase();
        // The grid takes its full height before most tiles exist; this is what makes the scroll
        // bar true from the start.
        QTRY_COMPARE(grid->height(), grid->heightForWidth(grid->width()));
        QTRY_VERIFY(grid->made() >= 20);
        // The bounds are loose on purpose: enough tiles to fill the window, far fewer than 300.
        QVERIFY(grid->made() < 100);
        QCOMPARE(grid->shownIds().size(), 300);
        // True when the tiles that exist are exactly the first made() ids: none missing before
        // that point and none present after it.
        const auto madeInOrder = [grid] {
            const QList<qint64> ids = grid->shownIds();
            for (int i = 0; i < ids.size(); ++i)
                if ((grid->tile(ids[i]) != nullptr) != (i < grid->made()))
                    return false;
            return true;
        };
        QVERIFY(madeInOrder());
        QVERIFY(!bar.screen->findChild<QWidget *>("product_300"));

        // In the cart before its tile exists (the panel's plus).
        bar.screen->cart()->add(300, 2);
        // A scroll area puts its widget inside a viewport, so the area itself is the grid's
        // grandparent.
        auto *scroll = qobject_cast<QScrollArea *>(grid->parentWidget()->parentWidget());
        QVERIFY(scroll);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_VERIFY(bar.screen->findChild<QWidget *>("product_300"));
        // The jump goes straight to the end, yet tiles are made in order, so reaching the last one
        // means that all 300 exist.
        QCOMPARE(grid->made(), 300);
        QVERIFY(madeInOrder());
        ProductTile *last = grid->tile(300);
        // The two units were added before the tile existed, so it has to take its count from the
        // cart when it is made.
        QCOMPARE(last->count(), 2);
        const Showcase::Grid g = Showcase::gridFor(grid->width(), bar.window->width());
        // QRect::bottom() is y + height - 1, so one is added to get the edge. The last tile ends
        // exactly where the grid does, which shows that the height reserved at the start was
        // right.
        QCOMPARE(last->geometry().bottom() + 1, grid->height());
        QCOMPARE(last->width(), g.tileWidth);
        click(bar.screen, "product_300");
        QCOMPARE(bar.screen->cart()->cart().count(300), 3);
        QCOMPARE(last->count(), 3);

        // A reload with a changed feed keeps the reader where they were.
        const int bottom = scroll->verticalScrollBar()->value();
        QJsonObject first = list[0].toObject();
        first["price"] = 999;
        list[0] = first;
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", list}});
        productsProvider().invalidate();
        // The tile can be absent while the grid is being redone; 0 stands in for its price until
        // it is back, so the check retries instead of following a null pointer.
        QTRY_COMPARE(grid->tile(1) ? grid->tile(1)->product().price : 0, qint64(999));
        // The tiles already made have to be there after the reload too; with fewer of them the
        // reader at the bottom would face an empty space.
        QCOMPARE(grid->made(), 300);
        QCOMPARE(scroll->verticalScrollBar()->value(), bottom);
        QCOMPARE(grid->tile(300)->count(), 3);
    }

    // Tiles: out of stock dimmed with its note, still added; low in amber.
    void stockNotes_data()
    {
        QTest::addColumn<int>("stock");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("note");
        QTest::newRow("none") << 0 << false << "нет в наличии";
        // Having none comes before the low mark: at -2 the note says there is none and shows no
        // negative number.
        QTest::newRow("below none") << -2 << true << "нет в наличии";
        QTest::newRow("low") << 3 << true << "осталось 3";
        QTest::newRow("plenty") << 12 << false << "12 шт";
    }
    void stockNotes()
    {
        QFETCH(int, stock);
        QFETCH(bool, low);
        QFETCH(QString, note);
        Product p;
        p.stock = stock;
        p.low = low;
        QCOMPARE(ProductTile::stockNote(p), note);
    }

    // Beside the price on a phone's narrow tile the note shortens, then cuts:
    // it never runs over the price.
    void stockNoteInItsRoom_data()
    {
        // "roomFor" is a text whose measured width becomes the room, so the rows hold for whatever
        // font the machine uses.
        QTest::addColumn<int>("stock");
        QTest::addColumn<QString>("roomFor");
        QTest::addColumn<QString>("note");
        QTest::newRow("out, room enough") << 0 << "нет в наличии" << "нет в наличии";
        // The full note does not fit, so the short word replaces it whole instead of being cut in
        // the middle.
        QTest::newRow("out, narrow") << 0 << "нет в нал" << "нет";
        QTest::newRow("low, narrow") << 3 << "3 шт" << "3 шт";
        // Even the short "3 шт" is too wide here, so it is cut with an ellipsis.
        QTest::newRow("low, cut") << 3 << "3 …" << "3 …";
        QTest::newRow("plenty, fits") << 12 << "12 шт" << "12 шт";
        QTest::newRow("no room at all") << 0 << "" << "";
    }
    void stockNoteInItsRoom()
    {
        QFETCH(int, stock);
        QFETCH(QString, roomFor);
        QFETCH(QString, note);
        Product p;
        p.stock = stock;
        // Low for a stock of 1 to 4, so of the rows here 3 is low while 0 and 12 are not.
        p.low = stock > 0 && stock < 5;
        const QFontMetricsF metrics(Tl::Text::caption.font());
        // The extra half pixel keeps rounding from rejecting a text that is exactly as wide as its
        // room. An empty "roomFor" gives no room at all.
        const qreal room = roomFor.isEmpty() ? 0 : metrics.horizontalAdvance(roomFor) + 0.5;
        const QString got = ProductTile::stockNote(p, room, metrics);
        // Checked before the text, so a note that would run over the price fails as such and
        // prints what was returned.
        QVERIFY2(metrics.horizontalAdvance(got) <= room, qPrintable(got));
        QCOMPARE(got, note);
    }
};

// These tests build real widgets, so they need the main function that creates a GUI application.
// The moc file is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TestBar)
#include "tst_bar.moc"
