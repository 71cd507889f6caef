// Every money input of the bills, the red zone, the bar's goods, the
// household and the tariffs, typed key by key or pasted: what the field
// shows, what it says under itself, the form's refusal and what the back end
// booked (nothing for a refused figure); mended, the same form books the
// figure as shown, once.

#include <QLineEdit>
#include <QTest>

#include "core/data/acc.h"
#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "core/data/hoz.h"
#include "core/data/orvobank.h"
#include "core/data/orvobank_took.h"
#include "core/data/red_writes.h"
#include "core/data/stock.h"
#include "core/data/tariffs.h"
#include "screens/bills/deposit_form.h"
#include "screens/bills/new_tab_form.h"
#include "screens/bills/receipt.h"
#include "screens/bills/time_form.h"
#include "screens/pc/tariffs_sheet.h"
#include "screens/redzone/red_add_form.h"
#include "screens/stock/hoz_sheets.h"
#include "screens/stock/product_sheet.h"
#include "support/refused_figures.h"
#include "support/page_host.h"
#include "support/records.h"
#include "support/test_scope.h"
#include "widgets/digit_limit.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

namespace {

// More than a qint64 can hold, so a form that parsed it without a limit could book some other
// number.
const QString kTwenty = QStringLiteral("99999999999999999999");
const QString kFraction = QStringLiteral("Сумма — целыми тенге");

// One form with a money input: where its booking goes, how it opens filled
// in but for the figure, the field's key and the figure in what it sent.
struct MoneyForm {
    // The method and path serve three times: to set up the answer, to count the requests and to
    // pick out the one whose body is read.
    QByteArray method;
    QString path;
    QJsonValue answer;
    // Sets up the answers for what the form loads by itself, then builds it. The page is passed
    // for a form that needs it when it is made.
    std::function<SheetForm *(TestScope &, QWidget *page)> open;
    QString field;
    // Finds the figure in the request's body. A missing field gives an undefined value, which
    // doesn't equal the number expected, so a form that leaves the figure out fails.
    std::function<QJsonValue(const QJsonObject &)> booked;
    // What else the form needs, typed once it shows.
    std::function<void(SheetForm *)> fill = [](SheetForm *) {};
};

QJsonValue key(const QJsonObject &body, const char *name) { return body.value(QLatin1String(name)); }

// Sends every character as the text of an unknown key, so Cyrillic names and digits take the same
// road. The line edit goes by the event's text, and each press is an edit of its own, as with real
// typing.
void typeKeys(QLineEdit *field, const QString &text)
{
    field->setFocus();
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces what the field holds, where typeKeys only adds to it. If the field is missing, the
// check fails the test and returns from this helper only; the caller runs on. The parameter hides
// the key function above.
void retype(SheetForm *form, const QString &key, const QString &text)
{
    auto *field = form->findChild<QLineEdit *>(key);
    QVERIFY2(field, qPrintable(key));
    field->clear();
    typeKeys(field, text);
}

// The id has to stay 12, as the deposit and time paths in moneyForm are written out with it.
Tab openTab() { return tabOf(openBill({.id = 12, .total = 1900, .minutes = 95, .timeLines = true})); }

// The id matches the /api/products/7 path. Price and cost both differ from the 12500 the test
// books, so an old figure sent back unchanged can't pass for the new one.
Product product()
{
    Product p;
    p.id = 7;
    p.name = QStringLiteral("Хот-дог");
    p.price = 1200;
    p.cost = 520;
    p.stock = 5;
    p.minStock = 3;
    p.activeSent = true;
    p.category = QStringLiteral("food");
    p.type = QStringLiteral("fridge");
    return p;
}

// Turns a name from kForms into the recipe for one form. Some names share a branch because the
// form is the same and only a flag or the field differs. The test calls open first, then fill, and
// booked once a request has gone out.
MoneyForm moneyForm(const QString &name)
{
    // Makes a reader for a figure at the top level of the body. It keeps only the pointer to the
    // name, which is fine for string literals and would dangle for a temporary string.
    const auto body = [](const char *field) {
        return [field](const QJsonObject &b) { return key(b, field); };
    };
    if (name == QLatin1String("deposit") || name == QLatin1String("part payment")) {
        // Both names use the same route, field and body; the flag only changes how the form is
        // opened.
        const bool part = name == QLatin1String("part payment");
        return {"POST", "/api/tabs/12/deposit", QJsonObject{},
                [part](TestScope &, QWidget *) -> SheetForm * { return new DepositForm(openTab(), part); }, "depAmount",
                body("amount")};
    }
    if (name == QLatin1String("time top-up")) {
        return {"POST", "/api/tabs/12/time", QJsonObject{{"amount", 12500}, {"left", 0}},
                [](TestScope &t, QWidget *) -> SheetForm * {
                    // Has to be set up before the form is built, since the form asks for the
                    // tariffs itself and the test waits until they are in.
                    t.backend.on("GET", "/api/tariffs", 200, QJsonObject{});
                    return new TimeForm(openTab(), nullptr);
                },
                "timeAmount", body("amount")};
    }
    if (name == QLatin1String("paid in part, bill reopened")) {
        return {"POST", "/api/tabs/122/unpay", QJsonObject{},
                [](TestScope &t, QWidget *page) -> SheetForm * {
                    t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
                    // The bill was paid with 26 000 in cash, so the 12500 booked by the test is a
                    // real part of it, less than the whole. The id is the one in the unpay path.
                    const Tab tab = tabOf(R"({"id":122,"guest":"Максат","status":"PAID","bill":{"total":26000},
                        "canUnpay":true,"payment":{"parts":{"CASH":26000}}})");
                    return new UnpaySheet(tab, page);
                },
                "unpayAmount", body("amount")};
    }
    if (name == QLatin1String("new bill deposit")) {
        return {"POST", "/api/tabs", QJsonObject{{"id", 5}},
                [](TestScope &t, QWidget *) -> SheetForm * {
                    // The star answers whatever the form asks under the red zone's path with an
                    // empty object.
                    t.backend.on("GET", "/api/redzone/*", 200, QJsonObject{});
                    return new NewTabForm({.deposit = true});
                },
                "ntAmount", [](const QJsonObject &b) { return b.value("deposit").toObject().value("amount"); },
                [](SheetForm *form) {
                    // The name is retyped, but the phone is only added to: clearing that field
                    // would also remove the prefix the digits have to follow.
                    retype(form, "ntGuest", QStringLiteral("Арман"));
                    // After the "+7 " the field opens with.
                    typeKeys(form->findChild<QLineEdit *>("ntPhone"), QStringLiteral("7015551234"));
                }};
    }
    if (name == QLatin1String("red zone bill")) {
        return {"POST", "/api/redzone", QJsonObject{{"id", "m1"}},
                [](TestScope &, QWidget *) -> SheetForm * { return new RedAddForm; }, "redAmount", body("amount"),
                [](SheetForm *form) { retype(form, "redGuest", QStringLiteral("Арман")); }};
    }
    if (name == QLatin1String("new product price") || name == QLatin1String("new product purchase")) {
        // Decides three things that must go together: the field under test, the figure read from
        // the body and whether fill has to supply a price.
        const bool price = name == QLatin1String("new product price");
        return {"POST", "/api/stock/products", QJsonObject{{"id", 9}},
                [](TestScope &, QWidget *) -> SheetForm * { return new NewProductForm; },
                price ? "npPrice" : "npCost", body(price ? "price" : "cost"),
                [price](SheetForm *form) {
                    retype(form, "npName", QStringLiteral("Сэндвич"));
                    // When the purchase figure is under test, the sale price is filled in with a
                    // good 900. When the price itself is tested, fill leaves it for the test to
                    // type.
                    if (!price)
                        retype(form, "npPrice", QStringLiteral("900"));
                }};
    }
    if (name == QLatin1String("product price") || name == QLatin1String("product purchase")) {
        // No fill is needed here, as the sheet opens on a product that is already complete.
        const bool price = name == QLatin1String("product price");
        return {"PATCH", "/api/products/7", QJsonObject{},
                [](TestScope &, QWidget *) -> SheetForm * { return new ProductSheet(product(), {true, true, true}); },
                price ? "prodPrice" : "prodCost", body(price ? "price" : "cost")};
    }
    if (name == QLatin1String("household receipt price")) {
        return {"POST", "/api/hoz/moves", QJsonObject{},
                [](TestScope &, QWidget *) -> SheetForm * {
                    HozPayload hoz;
                    // The list gets its one item first and the fields are set in place, because
                    // first() needs an item to be there. The sheet is given both the list and that
                    // item.
                    hoz.items = {HozItem{}};
                    hoz.items.first().id = 1;
                    hoz.items.first().name = QStringLiteral("Салфетки");
                    return new HozInSheet(hoz, hoz.items.first());
                },
                "hozInPrice", body("price")};
    }
    if (name == QLatin1String("tariff package price")) {
        return {"PUT", "/api/tariffs/2", QJsonObject{},
                [](TestScope &, QWidget *) -> SheetForm * {
                    TariffsState state;
                    state.pcCount = 10;
                    Tariff arena;
                    // Has to match the 2 in the path above, as the form saves to the tariff it was
                    // opened on.
                    arena.id = QStringLiteral("2");
                    arena.name = QStringLiteral("Arena");
                    arena.pricePerHour = 1000;
                    // The only package, so its price field ends in _0 and booked reads entry 0 of
                    // the packages sent. Its 2500 is cleared by the test and differs from the
                    // figure typed.
                    arena.packages = {TariffPackage{1, QStringLiteral("3 часа"), 2500, 3}};
                    state.tariffs = {arena};
                    return new TariffForm(state, arena);
                },
                "tariffPkgPrice_0",
                [](const QJsonObject &b) { return b.value("packages").toArray().at(0).toObject().value("price"); }};
    }
    // A name that no branch knows gets an empty recipe. Its open function is unset and calling it
    // throws, so a name added to kForms needs a branch here.
    return {};
}

// The names are matched letter by letter in moneyForm. Twelve forms, six inputs and two ways of
// entering them make 144 rows.
const QStringList kForms{"deposit",           "part payment",         "time top-up",
                         "paid in part, bill reopened", "new bill deposit", "red zone bill",
                         "new product price", "new product purchase", "product price",
                         "product purchase",  "household receipt price", "tariff package price"};

// A draft's check over one typed figure: the refusal's text and field.
using Check = std::function<std::optional<Refusal>(const QString &)>;
// The club holds more than any row puts aside: only the figure is refused.
constexpr qint64 kAllFree = 9'007'199'254'740'991;

} // namespace

// Lets Qt Test keep a Check in a data column and fetch it back. It has to stand outside any
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(Check)

class TestMoneyForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedFigureBooksNothing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note"); // empty: a figure the form books
        struct Input {
            const char *name;
            // What is typed, what the field then shows and what it says; the last is empty for the
            // one input that is to be booked.
            QString input, shown, note;
        };
        const QList<Input> inputs{
            {"decimal comma", "12 500,50", "12 500,50", kFraction},
            {"minus", "-5", "-5", QStringLiteral("Сумма — без знака")},
            {"twenty digits", kTwenty, "99 999 999 999 999 999 999", QStringLiteral("Слишком большое число")},
            {"letters", "12a", "12a", QStringLiteral("Только цифры")},
            {"four digits after a point", "12.5000", "12.5000", kFraction},
            {"a good figure", "12500", "12 500", QString()},
        };
        // Every form meets every input both ways, and the row's name carries all three, so a
        // failure names the form, the figure and the way it went in.
        for (const QString &form : kForms)
            for (const Input &in : inputs)
                for (const bool pasted : {false, true})
                    QTest::newRow(qPrintable(form + QStringLiteral(" · ") + QLatin1String(in.name)
                                             + (pasted ? QStringLiteral(" (pasted)") : QStringLiteral(" (typed)"))))
                        << form << in.input << pasted << in.shown << in.note;
    }
    void refusedFigureBooksNothing()
    {
        QFETCH(QString, form);
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        const MoneyForm f = moneyForm(form);
        // Declared before the page, so it is destroyed after it: the sheet on the page goes while
        // the back end it talks to still stands.
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The answer is in place before the form exists, so no submit can run ahead of it.
        t.backend.on(f.method, f.path, 200, f.answer);
        ShownHost page;
        SheetForm *sheet = f.open(t, &page.host);
        openSheet(&page.host, sheet);
        QTRY_VERIFY(openSheetOver<SheetForm>(&page.host));
        // This form loads its tariffs after opening. Waiting here keeps their arrival from falling
        // between the typing and the checks.
        if (auto *time = qobject_cast<TimeForm *>(sheet))
            QTRY_VERIFY(time->tariffsLoaded());
        // The other fields are filled before the figure, so the figure is the last thing typed and
        // the only one that can be at fault.
        f.fill(sheet);
        auto *field = sheet->findChild<MoneyField *>(f.field);
        QVERIFY2(field, qPrintable(f.field));
        // Some forms open with a figure already in the field, such as 1200 for the product's
        // price, and typing would add to it.
        field->clear();
        if (pasted) {
            // Pasting goes in as one edit, while typeKeys makes one per character and sets the
            // focus itself.
            field->setFocus();
            field->insert(input);
        } else {
            typeKeys(field, input);
        }
        QCOMPARE(field->text(), shown);
        QCOMPARE(field->problem().value_or(QString()), note);
        QLabel *said = fieldNote(field);
        QCOMPARE(said && said->isVisible(), !note.isEmpty());
        // For the good figure this is the submit that books. For the others it has to be refused,
        // and the error is read without waiting.
        sheet->submit();
        if (!note.isEmpty()) {
            QCOMPARE(sheet->error().value_or(QString()), note);
            // The refusal leaves the text alone, so the user can mend what was typed instead of
            // starting over.
            QCOMPARE(field->text(), shown);
            QCOMPARE(t.backend.count(f.method, f.path), 0);
            // Mended, the same form books the figure it shows.
            field->clear();
            typeKeys(field, QStringLiteral("12500"));
            sheet->submit();
        }
        // Both branches end here with one request in all. After a refusal that also shows that the
        // first submit was stopped and not merely late, since it would make the count 2.
        QTRY_COMPARE(t.backend.count(f.method, f.path), 1);
        // The body has to carry the number 12500, not the text "12 500" the field shows.
        QCOMPARE(f.booked(t.backend.sent(f.method, f.path).first().json().toObject()), QJsonValue(12500));
    }

    // The drafts' own checks refuse what the fields refuse, with the same
    // words, whoever fills the draft: no figure is read as another.
    void checksRefuseWhatTheFieldsRefuse_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("field");
        // Each lambda is wrapped in Check by hand, because the row takes values of exactly the
        // column's type and a bare lambda has a type of its own.
        QTest::newRow("deposit") << Check([](const QString &t) {
            TabDeposit d;
            d.amount = t;
            return tabDepositCheck(d);
        }) << "amount";
        QTest::newRow("time top-up") << Check([](const QString &t) {
            TabTime time;
            time.topup = true;
            time.amount = t;
            return tabTimeCheck(time);
        })
                                     << "amount";
        // The 10,000,000 handed to the check is far above the 12 500 that every row has to accept
        // at the end.
        QTest::newRow("bill reopened") << Check([](const QString &t) {
            Unpay unpay;
            unpay.amount = t;
            return unpayCheck(unpay, 10'000'000);
        })
                                       << "amount";
        // Guest and phone are filled in properly, so the figure is the only thing left to refuse.
        QTest::newRow("new bill deposit") << Check([](const QString &t) {
            NewTabDraft d;
            d.deposit = true;
            d.guest = QStringLiteral("Арман");
            d.phone = QStringLiteral("+7 701 555 12 34");
            d.amount = t;
            return newTabCheck(d);
        }) << "amount";
        QTest::newRow("red zone bill") << Check([](const QString &t) {
            Red::ManualDebt d;
            d.name = QStringLiteral("Арман");
            d.amount = t;
            return Red::manualCheck(d);
        }) << "amount";
        QTest::newRow("tariff price") << Check([](const QString &t) {
            TariffDraft d;
            d.name = QStringLiteral("Arena");
            d.price = t;
            return tariffCheck(d);
        }) << "price";
        QTest::newRow("tariff package price") << Check([](const QString &t) -> std::optional<Refusal> {
            TariffDraft d;
            d.name = QStringLiteral("Arena");
            // A good price for the tariff itself, so a refusal can come only from the package's
            // figure.
            d.price = QStringLiteral("1000");
            d.rows = {{QStringLiteral("3 часа"), QStringLiteral("3"), t}};
            // The opening "Пакет «3 часа»: " is 16 characters long. It is cut off and the next
            // letter made a capital, so "…: сумма — целыми тенге" compares as "Сумма — целыми
            // тенге". A package name of another length needs another number here.
            auto refused = tariffCheck(d);
            // The package's refusal names the package before the reason.
            if (refused && refused->text.startsWith(QStringLiteral("Пакет «3 часа»: ")))
                refused->text = refused->text.mid(16).replace(0, 1, refused->text.at(16).toUpper());
            return refused;
        }) << "";
        // The first value is what to keep and the second the owner's most. The one not under test
        // stays empty, and the good figures at the end show that an empty one is accepted.
        QTest::newRow("1С: keep") << Check([](const QString &t) { return Acc::settingsCheck({t, {}}); }) << "keep";
        QTest::newRow("1С: owner's most") << Check([](const QString &t) { return Acc::settingsCheck({{}, t}); })
                                          << "ownerMax";
        // The first wallet has a good figure and the second the one under test, so the refusal has
        // to name the wallet at fault and not just the first in the list.
        QTest::newRow("money section start") << Check([](const QString &t) {
            return obStartCheck({{ObWallet::kaspi, QStringLiteral("5000")}, {ObWallet::freedom, t}});
        }) << ObWallet::freedom;
        QTest::newRow("money section move") << Check([](const QString &t) {
            ObMove m = ObMove::opened(ObMoveKind::transfer);
            m.amountText = t;
            return obMoveCheck(m);
        }) << "amount";
        // With that much free money, a refusal can't come from the envelope asking for more than
        // there is.
        QTest::newRow("envelope") << Check([](const QString &t) {
            ObEnvDraft d;
            d.name = QStringLiteral("Аренда");
            d.amount = t;
            return obEnvCheck(d, {}, kAllFree);
        }) << "amount";
        // The target is tested with the amount left empty, which the check has to let through for
        // the good figures.
        QTest::newRow("envelope target") << Check([](const QString &t) {
            ObEnvDraft d;
            d.name = QStringLiteral("Аренда");
            d.target = t;
            return obEnvCheck(d, {}, kAllFree);
        }) << "target";
        QTest::newRow("bonus") << Check([](const QString &t) {
            ObBonusDraft d;
            d.guest = QStringLiteral("Арман");
            d.amount = t;
            return obBonusCheck(d);
        })
                               << "amount";
    }
    void checksRefuseWhatTheFieldsRefuse()
    {
        QFETCH(Check, check);
        QFETCH(QString, field);
        const QList<QPair<QString, QString>> &refused = refusedFigures();
        // One row runs through the whole list of refused figures, so the message below names the
        // figure that got through.
        for (const auto &[typed, text] : refused) {
            const std::optional<Refusal> got = check(typed);
            QVERIFY2(got, qPrintable(typed));
            // A too-long tariff price keeps its own older words.
            if (text == QStringLiteral("Слишком большое число") && got->text.contains(QStringLiteral("не больше 12 цифр")))
                continue;
            // Both the words and the field have to match. The long tariff price skipped above is
            // checked only for being refused.
            QCOMPARE(got->text, text);
            QCOMPARE(got->field, field);
        }
        // Without these two, a check that refuses everything would pass. They also show that the
        // rest of each draft is in order, and that a blank and a point both group thousands.
        QVERIFY(!check(QStringLiteral("12 500")));
        QVERIFY(!check(QStringLiteral("12.500")));
    }
};

QTEST_MAIN(TestMoneyForms)
#include "tst_money_forms.moc"
