// Prices are read one by one up to 2^53 − 1, so goods picked together may add
// up past what money can be. Every screen that adds picked goods shows «—»
// then, nothing throws into the event loop, and a press books nothing.

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/data/bar_sale.h"
#include "core/data/bills.h"
#include "core/data/products.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "screens/bar/bar_cart.h"
#include "screens/bar/bar_screen.h"
#include "screens/bills/bar_lines_form.h"
#include "screens/cash/exchange_sheet.h"
#include "screens/cash/owner_take_sheet.h"
#include "screens/frame/section_screen.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/money_text.h"
#include "widgets/page_blocks.h"

namespace {

// Either one is a price that can be read, but two make 9007199254740992, which is kMax + 1: the
// smallest step past the limit.
constexpr qint64 k2p52 = 4503599627370496;
// Doubled this is 2^54 − 2, which still fits a qint64. A missing sum in these cases therefore
// means the limit was applied, not that the integer wrapped.
constexpr qint64 kMax = 9007199254740991; // 2^53 − 1

// A cost that is not passed stays at 100, so two goods cost 200 and a case can leave the exact
// range only through its prices.
QJsonObject prod(int id, qint64 price, qint64 cost = 100)
{
    return {{"id", id},     {"name", QStringLiteral("Товар %1").arg(id)}, {"price", price}, {"cost", cost},
            {"stock", 50},  {"active", true}, {"category", "drinks"}, {"type", "fridge"}};
}

// The products of a case and the ids tapped once each, in order.
struct Pick {
    // A product appears here once even if it is tapped twice; the repeats are in taps.
    QJsonArray products;
    QList<int> taps;
};

// The names must match the strings in the data functions letter for letter. Any other name falls
// through to the last return, so a new case needs a branch here as well as its data row.
Pick pickOf(const QString &prices)
{
    if (prices == QLatin1String("2^52 twice"))
        return {{prod(1, k2p52), prod(2, k2p52)}, {1, 2}};
    if (prices == QLatin1String("2^53-1 twice"))
        return {{prod(1, kMax)}, {1, 1}};
    // The prices come to just 1000 here; it is the costs that add up to 2^54 − 2.
    if (prices == QLatin1String("cost 2^53-1 twice"))
        return {{prod(1, 500, kMax)}, {1, 1}};
    return {{prod(1, 500), prod(2, 700)}, {1, 2}}; // "500 + 700"
}

// The list goes through the JSON reader, so the largest prices are also shown to survive being
// read.
QList<Product> productsOf(const QJsonArray &list)
{
    return ProductsFeed::fromJson(QJsonObject{{"products", list}}).products;
}

// Counts POST requests to any path, so a booking sent to an unexpected address would be noticed
// too.
int posts(const TestScope &t)
{
    int n = 0;
    for (const auto &r : t.backend.requests)
        if (r.method == "POST")
            ++n;
    return n;
}

// A failed check returns from this helper but not from its caller: the test is marked as failed
// while the calling function runs on. Events are processed after the click so that queued work is
// done before the next tap.
void tap(QWidget *root, const QString &key)
{
    auto *b = root->findChild<QAbstractButton *>(key);
    QVERIFY2(b, qPrintable(key));
    QVERIFY2(b->isEnabled(), qPrintable(key + " is disabled"));
    b->click();
    QCoreApplication::processEvents();
}

// A window holding one widget.
struct Host {
    // Adding the widget to the layout makes it a child of the window, so it is deleted together
    // with the Host. Pointers to it must not be used after that.
    explicit Host(QWidget *w, int width = 1280)
    {
        window.resize(width, 900);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(w);
        window.show();
    }
    QWidget window;
};

Tab aTab()
{
    return Tab::fromJson(JsonReader(QJsonObject{{"id", 5}, {"guest", "Арман"}, {"pcId", 12},
                                                {"bill", QJsonObject{{"total", 0}, {"minutes", 0}}}},
                                    "tab"));
}

} // namespace

class TestSumLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pickedSums_data()
    {
        QTest::addColumn<QString>("prices");
        // Whether the sum stays within the exact range, and so whether it has a value at all.
        QTest::addColumn<bool>("held");
        QTest::newRow("500 + 700") << "500 + 700" << true;
        QTest::newRow("2^52 twice") << "2^52 twice" << false;
        QTest::newRow("2^53-1 twice") << "2^53-1 twice" << false;
    }
    // The sum itself: a figure within the exact range, none past it, and the
    // refusal a form gives for none.
    void pickedSums()
    {
        QFETCH(QString, prices);
        QFETCH(bool, held);
        const Pick pick = pickOf(prices);
        PickedGoods goods;
        // Adding the same id again must count as a second piece. Counted once, the 2^53−1 case
        // would stay in range and its row would fail.
        for (int id : pick.taps)
            goods.add(id);
        const QList<Product> products = productsOf(pick.products);
        QCOMPARE(goods.priceSum(products).has_value(), held);
        // The sum is an empty optional when not held, so it may be read just in the 500 + 700 row,
        // where it is 1200.
        if (held)
            QCOMPARE(*goods.priceSum(products), 1200);
        // A value from the check is a refusal, so it must be present exactly when the sum is
        // absent.
        QCOMPARE(pickedSumCheck(goods, products).has_value(), !held);
        // The other arguments are the same in each row, which leaves the sum to decide whether the
        // form may be submitted.
        QCOMPARE(bar::canSubmit(goods, false, false, QStringLiteral("CASH"), {}, goods.priceSum(products)), held);
    }

    void screens_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("prices");
        // Five callers with two price cases give ten rows; the one added below makes eleven.
        for (const char *caller : {"bar order panel", "bar cart button", "exchange sheet", "owner take sheet",
                                   "bar lines form"})
            for (const char *prices : {"2^52 twice", "2^53-1 twice"})
                QTest::addRow("%s, %s", caller, prices) << QString::fromLatin1(caller) << QString::fromLatin1(prices);
        // Prices total 1000 in this row, so it is the cost sum that must make this sheet show «—»
        // and refuse.
        QTest::newRow("owner take sheet, cost 2^53-1 twice") << "owner take sheet" << "cost 2^53-1 twice";
    }
    // Each screen that adds picked goods: its figure reads «—» and its press
    // posts nothing.
    void screens()
    {
        QFETCH(QString, caller);
        QFETCH(QString, prices);
        const Pick pick = pickOf(prices);
        TestScope t;
        // The answers are scripted before the sign-in and before a screen is built, so whatever
        // asks for them first finds them.
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", pick.products}});
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonObject{{"id", 42}, {"number", 42}}}});
        t.signIn("CASHIER");

        // "bar lines form" begins with "bar " as well, but it is a sheet and is handled by the
        // last branch below.
        if (caller.startsWith(QLatin1String("bar ")) && caller != QLatin1String("bar lines form")) {
            const bool narrow = caller == QLatin1String("bar cart button");
            QWidget *page = sectionScreen(sectionByKey("bar"), "Алия", [](const QString &) {});
            Host host(page, narrow ? 400 : 1280);
            auto *screen = qobject_cast<BarScreen *>(page);
            QVERIFY(screen);
            // The product buttons are tapped by id, so the products have to arrive first.
            QVERIFY(waitUntil([&] { return !screen->cart()->offered().isEmpty(); }));
            for (int id : pick.taps)
                tap(screen, QStringLiteral("product_%1").arg(id));
            QVERIFY(!screen->cart()->total());
            if (narrow) {
                auto *open = screen->findChild<Btn *>("openCart");
                QVERIFY(open && open->isVisible());
                QVERIFY2(open->text().contains(QStringLiteral("· — —")), qPrintable(open->text()));
                // The narrow page shows a button in place of the order panel; the cart must be
                // opened for the loop below to find its submit button.
                open->click();
                QCoreApplication::processEvents();
            } else {
                QCOMPARE(screen->findChild<MoneyText *>("orderTotal")->text(), QStringLiteral("—"));
                QVERIFY(screen->findChild<QWidget *>("orderTooMuch")->isVisible());
            }
            // Whichever panel shows the cart: its button pays nothing.
            int buttons = 0;
            // The opened cart may sit in a window of its own, so the search covers the top-level
            // widgets and not just the screen.
            for (QWidget *w : QApplication::topLevelWidgets())
                for (auto *submit : w->findChildren<Btn *>("barSubmit")) {
                    QVERIFY2(submit->text().endsWith(QStringLiteral("—")), qPrintable(submit->text()));
                    submit->click();
                    ++buttons;
                }
            // Without this the loop could find no button, press nothing and still pass.
            QVERIFY(buttons >= 1);
            QCoreApplication::processEvents();
            QCOMPARE(posts(t), 0);
            QVERIFY(!screen->cart()->busy());
            return;
        }

        const QList<Product> products = deskProducts(ProductsFeed::fromJson(QJsonObject{{"products", pick.products}}));
        SheetForm *form = nullptr;
        // Declared outside the branches, so it outlives the sheet that was given its address: each
        // Host ends with its branch and takes the sheet along.
        QWidget context;
        if (caller == QLatin1String("exchange sheet")) {
            auto *sheet = new ExchangeSheet(ExchangeRow{"12:00", 1000, "Вода", {{"Вода", 1, 1000}}}, products, &context);
            form = sheet;
            Host host(sheet);
            // One returned water is worth 1000, an ordinary figure. The difference is therefore
            // missing because of the taken side alone.
            tap(sheet, "backPlus_Вода");
            for (int id : pick.taps)
                tap(sheet, QStringLiteral("takePlus_%1").arg(id));
            QVERIFY(!sheet->takeSum());
            QVERIFY(!sheet->difference());
            QCOMPARE(sheet->findChild<KV *>("exTake")->value(), QStringLiteral("—"));
            QCOMPARE(sheet->findChild<KV *>("exDiff")->value(), QStringLiteral("—"));
            QCOMPARE(sheet->method(), QStringLiteral("CASH"));
            sheet->submit();
            // The refusal is waited for, as it need not be there when submit() returns.
            QVERIFY(waitUntil([&] { return sheet->error().has_value(); }));
            QCOMPARE(*sheet->error(), QStringLiteral("Слишком большая сумма — уберите часть товаров"));
        } else if (caller == QLatin1String("owner take sheet")) {
            auto *sheet = new OwnerTakeSheet(false, products, {}, std::nullopt, &context);
            form = sheet;
            Host host(sheet);
            // The note is filled in first, so that the refusal checked below is about the sum and
            // not about an empty note.
            sheet->findChild<QLineEdit *>("owNote")->setText(QStringLiteral("на хоз. нужды"));
            for (int id : pick.taps)
                tap(sheet, QStringLiteral("takePlus_%1").arg(id));
            const QString sums = sheet->findChild<QLabel *>("owSums")->text();
            QVERIFY2(sums.contains(QStringLiteral(" —")), qPrintable(sums));
            sheet->submit();
            QVERIFY(waitUntil([&] { return sheet->error().has_value(); }));
            // Just the opening words are compared, because this branch serves both the price cases
            // and the cost case.
            QVERIFY2(sheet->error()->startsWith(QStringLiteral("Слишком большая")), qPrintable(*sheet->error()));
        } else {
            auto *sheet = new BarLinesForm(aTab(), nullptr);
            form = sheet;
            Host host(sheet, 700);
            // This form is handed no product list, so the test waits for the shared provider to
            // hold a value and finish loading.
            QVERIFY(waitUntil([] { return productsProvider().hasValue() && !productsProvider().isLoading(); }));
            for (int id : pick.taps)
                tap(sheet, QStringLiteral("tabProduct_%1").arg(id));
            QCOMPARE(sheet->submitButton()->text(), QStringLiteral("Добавить в счёт · —"));
            sheet->submit();
            QVERIFY(waitUntil([&] { return sheet->error().has_value(); }));
            QCOMPARE(*sheet->error(), QStringLiteral("Слишком большая сумма — уберите часть товаров"));
        }
        // The sheet was deleted with its Host at the end of the branch. The pointer may be
        // compared with null here but not followed.
        QVERIFY(form);
        QCOMPARE(posts(t), 0);
    }
};

QTEST_MAIN(TestSumLimits)
#include "tst_sum_limits.moc"
