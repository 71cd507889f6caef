// The directory of suppliers: the phone as shown, the strict reader, which
// products the form lists and in what order, the selection's order, the
// save body as typed; the page against a scripted back end (cards and chips,
// the empty directory, the error card, a failed product list) and the form
// opened from it (edit with unknown and retired products, a new supplier, a
// removal asked first, failures that keep the form).

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include "core/data/suppliers.h"
#include "core/errors.h"
#include "screens/suppliers/supplier_card.h"
#include "screens/suppliers/supplier_sheet.h"
#include "screens/suppliers/suppliers_screen.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/toast.h"

using OptText = std::optional<QString>;
using IdList = QList<qint64>;

namespace {

// Other fields keep their defaults: the listing tests depend on the id, the name and whether the
// product is in use.
Product product(qint64 id, const QString &name, bool active = true)
{
    Product p;
    p.id = id;
    p.name = name;
    p.activeSent = active;
    return p;
}

// Coca-Cola and Cola Zero in use, an old Fanta no longer sold, Ёжик and
// Zebra for the order of characters.
QList<Product> bar()
{
    // The ids run in an order that differs from the sorted one. Those in use must come out as 1,
    // 3, 7, 6, 4, 5, so a list left unsorted would fail.
    return {product(1, "Coca-Cola 0,5"), product(2, "Fanta старая", false), product(3, "Cola Zero"),
            product(4, "Ёжик"), product(5, "Яблоко"), product(6, "apple"), product(7, "Zebra")};
}

// Price and stock are fixed fillers. The active flag is written out for each product, so the
// retired one reaches the page as retired.
QJsonObject productsJson(const QList<Product> &list)
{
    QJsonArray out;
    for (const Product &p : list)
        out.append(QJsonObject{{"id", p.id}, {"name", p.name}, {"price", 500}, {"stock", 3}, {"active", p.active()}});
    return {{"products", out}};
}

// Id 99 is in no product list here and 2 is the retired Fanta. They are stored as 99, 2, not in
// ascending order, so a reader or form that sorted them would be caught.
QJsonObject cola()
{
    return {{"id", 7},
            {"name", "Coca-Cola Almaty"},
            {"phone", "+77011234567"},
            {"note", "заказ до 12:00"},
            {"payPhone", "+77052223344"},
            {"payName", "Айгерим С."},
            {"productIds", QJsonArray{99, 2}}};
}

// Phone, note and payment keys are missing rather than empty, which lets the tests tell absent
// from "".
QJsonObject ice() { return {{"id", 8}, {"name", "ИП Лёд"}, {"productIds", QJsonArray{}}}; }

QJsonObject directory(const QJsonArray &list) { return {{"suppliers", list}}; }

// isVisibleTo asks whether a label would show if the given widget did. Labels hidden inside it are
// left out, whatever the state of the window around it.
QStringList labelsOf(QWidget *in)
{
    QStringList out;
    for (QLabel *l : in->findChildren<QLabel *>())
        if (l->isVisibleTo(in))
            out << l->text();
    return out;
}

// Gives null when there is no such child, so callers either wait for it or rely on it having been
// built.
template <class T>
T *child(QWidget *in, const QString &key)
{
    return in->findChild<T *>(key);
}

// A shown suppliers page over a scripted back end.
struct SupPage {
    TestScope t;
    SuppliersScreen *screen = nullptr;
    // Sign-in and both answers come before the screen is created, since it may ask for its data at
    // once. A test that needs other answers passes its own JSON.
    explicit SupPage(const QJsonObject &dir = directory({cola(), ice()}),
                     const QJsonObject &products = productsJson(bar()))
    {
        t.signIn(QStringLiteral("MANAGER"), {QStringLiteral("inventory:suppliers")});
        t.backend.on("GET", "/api/suppliers", 200, dir);
        t.backend.on("GET", "/api/products", 200, products);
        screen = new SuppliersScreen;
        screen->resize(1100, 800);
        screen->show();
    }
    // The destructor body runs before the members are destroyed, so the screen goes while the
    // scope and its back end still exist.
    ~SupPage() { delete screen; }
    // Waits for the supplier's edit button, presses it and waits for the sheet. Gives null if
    // either does not appear, so callers must check the result before using it.
    SupplierSheet *openEdit(const QString &name)
    {
        if (!waitUntil([&] { return child<Btn>(screen, "supEdit_" + name) != nullptr; }))
            return nullptr;
        child<Btn>(screen, "supEdit_" + name)->click();
        // The outcome of the wait is not looked at: the search is simply repeated below and gives
        // null if the time ran out.
        waitUntil([&] { return openSheetOver<SupplierSheet>(screen) != nullptr; });
        return openSheetOver<SupplierSheet>(screen);
    }
};

} // namespace

class TestSuppliers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ------------------------------------------------------------ the record

    void showPhone_data()
    {
        QTest::addColumn<OptText>("stored");
        QTest::addColumn<QString>("shown");
        // Twelve characters are cut as 2, 3, 3, 2 and 2: "+7", "701", "123", "45", "67".
        QTest::newRow("12 characters") << OptText("+77011234567") << "+7 701 123 45 67";
        // The length alone decides, not the digits: the same cut gives "ab", "cde", "fgh", "ij",
        // "kl".
        QTest::newRow("12 of anything") << OptText("abcdefghijkl") << "ab cde fgh ij kl";
        // With its blanks this is 16 characters long, so it passes through unchanged. A number
        // that was grouped once is not grouped again.
        QTest::newRow("already grouped") << OptText("+7 701 123 45 67") << "+7 701 123 45 67";
        QTest::newRow("11 digits") << OptText("87011234567") << "87011234567";
        QTest::newRow("13 characters") << OptText("+770112345678") << "+770112345678";
        QTest::newRow("empty") << OptText("") << "";
        // An absent phone and an empty one look the same on screen, although the reader keeps them
        // apart.
        QTest::newRow("absent") << OptText() << "";
    }

    void showPhone()
    {
        QFETCH(OptText, stored);
        QFETCH(QString, shown);
        QCOMPARE(Sup::showPhone(stored), shown);
    }

    // A missing phone stays without a value instead of turning into "", and product ids keep their
    // stored order. An answer with no "suppliers" key at all reads as an empty directory, not as
    // an error.
    void readerKeepsAbsentAndStoredOrder()
    {
        const SuppliersState s = SuppliersState::fromJson(directory({cola(), ice()}));
        QCOMPARE(s.suppliers.size(), 2);
        QCOMPARE(s.suppliers[0].productIds, (IdList{99, 2}));
        QCOMPARE(s.suppliers[0].phone, OptText("+77011234567"));
        QCOMPARE(s.suppliers[1].phone, std::nullopt);
        QCOMPARE(s.suppliers[1].payPhone, std::nullopt);
        QVERIFY(s.suppliers[1].productIds.isEmpty());
        QVERIFY(SuppliersState::fromJson(QJsonObject{}).suppliers.isEmpty());
    }

    void readerRefusesWrongTypes_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        // Starts from a record that reads well and spoils a single key, so a refusal can be blamed
        // on that key. An undefined value means the key is removed.
        const auto one = [](const QString &key, const QJsonValue &v) {
            QJsonObject s = ice();
            if (v.isUndefined())
                s.remove(key);
            else
                s.insert(key, v);
            return QJsonValue(directory({s}));
        };
        QTest::newRow("not an object") << QJsonValue(QJsonArray{});
        QTest::newRow("no id") << one("id", QJsonValue::Undefined);
        QTest::newRow("id a text") << one("id", "8");
        QTest::newRow("productIds a text") << one("productIds", "1,2");
        // 1.5 must be refused, not cut down to 1, which would tie the supplier to another product.
        QTest::newRow("a fractional product id") << one("productIds", QJsonArray{1.5});
        QTest::newRow("a product id as text") << one("productIds", QJsonArray{"1"});
        QTest::newRow("phone a number") << one("phone", 87011234567.0);
        // A wrong type under "suppliers" is an error, unlike the missing key that reads as an
        // empty directory.
        QTest::newRow("suppliers an object") << QJsonValue(QJsonObject{{"suppliers", QJsonObject{}}});
    }

    void readerRefusesWrongTypes()
    {
        QFETCH(QJsonValue, answer);
        // The row passes when a TypeError is thrown; no exception, or one of an unrelated type,
        // fails it.
        QVERIFY_THROWS_EXCEPTION(TypeError, SuppliersState::fromJson(answer));
    }

    void cardLines_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("pay");
        // Phone and note are joined by " · ", as are the payment number and the payee. Both stored
        // numbers have 12 characters, so they come out grouped.
        QTest::newRow("everything") << cola() << "+7 701 123 45 67 · заказ до 12:00"
                                    << "💸 перевод: +7 705 222 33 44 · Айгерим С.";
        QTest::newRow("nothing") << ice() << "" << "";
        QJsonObject noteOnly = ice();
        noteOnly.insert("note", "только наличные");
        // An empty phone is skipped like an absent one, so the contact line starts with the note
        // and has no stray separator.
        noteOnly.insert("phone", "");
        // This number has 15 characters, blanks included, so it is shown as stored. With no payee,
        // nothing follows it.
        noteOnly.insert("payPhone", "8 705 222 33 44");
        QTest::newRow("note, grouped number, no payee") << noteOnly << "только наличные" << "💸 перевод: 8 705 222 33 44";
        QJsonObject payeeOnly = ice();
        // The payment number is what brings the line up: a payee alone gives an empty line.
        payeeOnly.insert("payName", "Айгерим С.");
        QTest::newRow("payee without a number") << payeeOnly << "" << "";
    }

    void cardLines()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, contact);
        QFETCH(QString, pay);
        const Supplier s = SuppliersState::fromJson(directory({record})).suppliers.first();
        QCOMPARE(Sup::contactLine(s), contact);
        QCOMPARE(Sup::payLine(s), pay);
    }

    void shownProducts_data()
    {
        QTest::addColumn<IdList>("chosen");
        QTest::addColumn<QString>("search");
        QTest::addColumn<IdList>("shown");
        // Code point order: capitals before small letters, Ё before Я.
        QTest::newRow("in use, by code point") << IdList{} << "" << IdList{1, 3, 7, 6, 4, 5};
        // A chosen retired product takes its place by name: "Fanta" falls between "Cola Zero" and
        // "Zebra", so 2 comes third and not at the end.
        QTest::newRow("a retired one while chosen") << IdList{2} << "" << IdList{1, 3, 2, 7, 6, 4, 5};
        // The search is trimmed and ignores case, and it matches inside a name: "cola" finds both
        // Coca-Cola 0,5 and Cola Zero.
        QTest::newRow("capitals with blanks") << IdList{} << "  COLA " << IdList{1, 3};
        QTest::newRow("search holds the retired chosen one") << IdList{2} << "fanta" << IdList{2};
        // A match in the name does not bring back a retired product that is not chosen.
        QTest::newRow("search hides the retired unchosen one") << IdList{} << "fanta" << IdList{};
        // Id 99 has no product to take a name from, so it adds no row. The result equals the one
        // with nothing chosen.
        QTest::newRow("unknown ids list nothing") << IdList{99} << "" << IdList{1, 3, 7, 6, 4, 5};
    }

    void shownProducts()
    {
        QFETCH(IdList, chosen);
        QFETCH(QString, search);
        QFETCH(IdList, shown);
        IdList ids;
        for (const Product &p : Sup::shownProducts(bar(), chosen, search))
            ids << p.id;
        QCOMPARE(ids, shown);
    }

    // The list goes from 99 to 99, 1 to 99, 1, 3, and unticking 1 leaves 99, 3. Ticking 1 makes it
    // 99, 3, 1, and ticking 3 while it is present moves it to the end: 99, 1, 3.
    void tickingAgainMovesTheIdLast()
    {
        IdList chosen{99};
        Sup::tick(chosen, 1, true);
        Sup::tick(chosen, 3, true);
        Sup::tick(chosen, 1, false);
        QCOMPARE(chosen, (IdList{99, 3}));
        Sup::tick(chosen, 1, true);
        Sup::tick(chosen, 3, true); // ticked twice: once in the list
        QCOMPARE(chosen, (IdList{99, 1, 3}));
    }

    void checkAndBody()
    {
        Sup::Draft d;
        // Five characters as typed, but one letter once trimmed, and that is too short for a name.
        d.name = QStringLiteral("  b  ");
        QCOMPARE(Sup::check(d), std::optional<Refusal>(Refusal("Напишите название поставщика", "name")));
        d.name = QStringLiteral(" Coca-Cola (Алматы) ");
        QVERIFY(!Sup::check(d));
        // The outer blanks here must survive into the body: the phone goes out exactly as typed,
        // while the name and the payee are trimmed.
        d.phone = QStringLiteral(" +7 701 123 45 67 ");
        // A cleared number is sent as "" and its key is not dropped.
        d.payPhone = QString();
        d.payName = QStringLiteral(" Айгерим С. ");
        d.productIds = {99, 3, 1};
        // The objects must be equal as a whole, so an extra key would fail as well. The body has
        // no "note", and the product ids keep their order.
        QCOMPARE(Sup::body(d), (QJsonObject{{"name", "Coca-Cola (Алматы)"},
                                            {"phone", " +7 701 123 45 67 "},
                                            {"payPhone", ""},
                                            {"payName", "Айгерим С."},
                                            {"productIds", QJsonArray{99, 3, 1}}}));
        QCOMPARE(Sup::supplierPath(7, "/delete"), QStringLiteral("/api/suppliers/7/delete"));
        // The suffix may be left out, and a negative id is written as it is.
        QCOMPARE(Sup::supplierPath(-1), QStringLiteral("/api/suppliers/-1"));
    }

    // ------------------------------------------------------------ the page

    void pageShowsCardsAndChipsTakeNamesWhenProductsArrive()
    {
        // Built by hand and not with SupPage, because the products must answer later than the
        // suppliers: the cards have to be seen once without product names.
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/suppliers", 200, directory({cola(), ice()}));
        t.backend.delay("GET", "/api/products", 400, 200, productsJson(bar()));
        SuppliersScreen screen;
        screen.resize(1100, 800);
        screen.show();
        QTRY_VERIFY(screen.findChild<SupplierCard *>("sup_7"));
        auto *card = screen.findChild<SupplierCard *>("sup_7");
        // Before the products: numbers; the unknown one stays a number after.
        QCOMPARE(card->chips(), (QStringList{"Товар #99", "Товар #2"}));
        // The card is looked up afresh on each try, since the page may replace its cards when the
        // products arrive. Id 2 gets its name although it is retired, and the stored order 99, 2
        // is kept.
        QTRY_COMPARE(screen.findChild<SupplierCard *>("sup_7")->chips(), (QStringList{"Товар #99", "Fanta старая"}));
        card = screen.findChild<SupplierCard *>("sup_7");
        QVERIFY(labelsOf(card).contains("+7 701 123 45 67 · заказ до 12:00"));
        QVERIFY(labelsOf(card).contains("💸 перевод: +7 705 222 33 44 · Айгерим С."));
        auto *iceCard = screen.findChild<SupplierCard *>("sup_8");
        QVERIFY(labelsOf(iceCard).contains("Товары не выбраны — кассир сможет только написать, что пришло"));
        // With nothing to say, the two labels are not created at all, rather than left empty.
        QVERIFY(!iceCard->findChild<QLabel *>("supContact") && !iceCard->findChild<QLabel *>("supPay"));
        QVERIFY(screen.findChild<Btn *>("supEdit_ИП Лёд"));
        // The empty-directory note exists even while there are suppliers; it is merely hidden.
        QVERIFY(!screen.findChild<QWidget *>("supEmpty")->isVisible());
        // Side by side on a wide page, one under the other on a narrow one.
        QTRY_COMPARE(card->y(), iceCard->y());
        // Equal y above means the cards share a row. At a width of 560 the second must move below
        // the first, and the same card widgets are expected to be still there.
        screen.resize(560, 800);
        QTRY_VERIFY(iceCard->y() > card->y());
    }

    void emptyDirectoryShowsHeaderAndNote()
    {
        SupPage p(directory({}));
        // The wait tries this again and again, so the existence test comes first: the note may not
        // have been built on the first tries.
        QTRY_VERIFY(p.screen->findChild<QWidget *>("supEmpty") && p.screen->findChild<QWidget *>("supEmpty")->isVisible());
        QVERIFY(labelsOf(p.screen).contains("Поставщиков пока нет. Нажмите «Новый поставщик»."));
        QVERIFY(p.screen->findChild<Btn *>("supNew")->isVisible());
        QVERIFY(!p.screen->findChild<SupplierCard *>());
    }

    void wrongAnswerShowsTheErrorCardAndRetries()
    {
        // One record without an id makes the reader refuse the whole answer, so the error card
        // stands in place of the page and its header button.
        SupPage p(directory({QJsonObject{{"name", "без id"}}}));
        QTRY_VERIFY(p.screen->findChild<ErrorRetry *>("supError"));
        QVERIFY(!p.screen->findChild<Btn *>("supNew"));
        // Clearing drops the products route along with the suppliers one, so both are scripted
        // again before the retry.
        p.t.backend.clearRoutes();
        p.t.backend.on("GET", "/api/suppliers", 200, directory({ice()}));
        p.t.backend.on("GET", "/api/products", 200, productsJson(bar()));
        // The signal is raised directly, so this checks what the page does on a retry and not the
        // button inside the card.
        Q_EMIT p.screen->findChild<ErrorRetry *>("supError")->retry();
        QTRY_VERIFY(p.screen->findChild<SupplierCard *>("sup_8"));
        QTRY_VERIFY(!p.screen->findChild<ErrorRetry *>("supError"));
    }

    void failedProductListToastsAndOpensNothing()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/suppliers", 200, directory({cola()}));
        t.backend.on("GET", "/api/products", 500, QJsonObject{{"message", "Склад недоступен"}});
        SuppliersScreen screen;
        screen.resize(1100, 800);
        screen.show();
        QTRY_VERIFY(screen.findChild<Btn *>("supNew"));
        // Makes sure the product list was asked for before the press below.
        QTRY_VERIFY(t.backend.count("GET", "/api/products") >= 1);
        // The chips show numbers; the form needs the list, so nothing opens.
        QCOMPARE(screen.findChild<SupplierCard *>("sup_7")->chips(), (QStringList{"Товар #99", "Товар #2"}));
        screen.findChild<Btn *>("supNew")->click();
        // The toast carries the message from the server's answer.
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Склад недоступен"));
        QVERIFY(noSheetOver(&screen));
    }

    // ------------------------------------------------------------ the form

    void editKeepsUnknownAndRetiredAndSendsAsTyped()
    {
        SupPage p;
        p.t.backend.on("PATCH", "/api/suppliers/7", 200, QJsonObject{});
        SupplierSheet *form = p.openEdit("Coca-Cola Almaty");
        QVERIFY(form);
        QCOMPARE(form->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("Поставщик"));
        QCOMPARE(form->submitLabel(), QStringLiteral("Сохранить"));
        QVERIFY(form->findChild<Btn *>("supDelete"));
        QCOMPARE(child<QLineEdit>(form, "supName")->text(), QStringLiteral("Coca-Cola Almaty"));
        // The field starts with the grouped form of the stored "+77011234567". Since a phone is
        // sent as typed, a save without touching it sends the grouped text, as the body below
        // shows.
        QCOMPARE(child<QLineEdit>(form, "supPhone")->text(), QStringLiteral("+7 701 123 45 67"));
        QCOMPARE(child<QLineEdit>(form, "supPayPhone")->text(), QStringLiteral("+7 705 222 33 44"));
        QCOMPARE(child<QLineEdit>(form, "supName")->maxLength(), 80);
        QCOMPARE(child<QLineEdit>(form, "supPayName")->maxLength(), 60);
        // 99 is unknown, 2 retired but chosen: both count; 2 is listed, 99 not.
        QCOMPARE(child<QLabel>(form, "supCount")->text(), QStringLiteral("Товары поставщика · выбрано 2"));
        QCOMPARE(form->shownIds(), (IdList{1, 3, 2, 7, 6, 4, 5}));
        QVERIFY(child<QCheckBox>(form, "supProd_2")->isChecked());
        // Unticking the retired one takes its row away at once.
        child<QCheckBox>(form, "supProd_2")->setChecked(false);
        QCOMPARE(form->shownIds(), (IdList{1, 3, 7, 6, 4, 5}));
        QCOMPARE(child<QLabel>(form, "supCount")->text(), QStringLiteral("Товары поставщика · выбрано 1"));
        // A search changes which rows are listed and not what is chosen.
        child<QLineEdit>(form, "supSearch")->setText(QStringLiteral("  COLA "));
        QCOMPARE(form->shownIds(), (IdList{1, 3}));
        // The rows may be rebuilt after the search, so the tick box is waited for.
        QTRY_VERIFY(child<QCheckBox>(form, "supProd_1"));
        child<QCheckBox>(form, "supProd_1")->setChecked(true);
        child<QCheckBox>(form, "supProd_3")->setChecked(true);
        // The selection goes from 99, 1, 3 to 99, 3 here, and ticking 1 again puts it last: 99, 3,
        // 1. Id 99 stays in front although it has no row.
        child<QCheckBox>(form, "supProd_1")->setChecked(false);
        child<QCheckBox>(form, "supProd_1")->setChecked(true);
        QCOMPARE(form->chosen(), (IdList{99, 3, 1}));
        child<QLineEdit>(form, "supPayPhone")->setText(QString());
        child<QLineEdit>(form, "supPayName")->setText(QStringLiteral("  Айгерим С.  "));
        // Taken before the save, so the later check proves a fresh load whatever number of loads
        // opening the page took.
        const int loads = p.t.backend.count("GET", "/api/suppliers");
        form->submit();
        QTRY_VERIFY(noSheetOver(p.screen));
        QCOMPARE(p.t.backend.sent("PATCH", "/api/suppliers/7").size(), 1);
        QCOMPARE(p.t.backend.sent("PATCH", "/api/suppliers/7")[0].json().toObject(),
                 (QJsonObject{{"name", "Coca-Cola Almaty"},
                              {"phone", "+7 701 123 45 67"},
                              {"payPhone", ""},
                              {"payName", "Айгерим С."},
                              {"productIds", QJsonArray{99, 3, 1}}}));
        QTRY_VERIFY(p.t.backend.count("GET", "/api/suppliers") > loads);
        QTRY_COMPARE(toastText(p.screen), QStringLiteral("Сохранено"));
    }

    void newSupplierIsRefusedThenAdded()
    {
        SupPage p;
        p.t.backend.on("POST", "/api/suppliers", 200, QJsonObject{{"id", 9}});
        QTRY_VERIFY(p.screen->findChild<Btn *>("supNew"));
        p.screen->findChild<Btn *>("supNew")->click();
        SupplierSheet *form = nullptr;
        // The assignment is part of the retried expression, so form holds the sheet found by the
        // try that succeeded.
        QTRY_VERIFY((form = openSheetOver<SupplierSheet>(p.screen)));
        QCOMPARE(form->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("Новый поставщик"));
        QCOMPARE(form->submitLabel(), QStringLiteral("Добавить"));
        QVERIFY(!form->findChild<Btn *>("supDelete"));
        QCOMPARE(child<QLabel>(form, "supCount")->text(), QStringLiteral("Товары поставщика · выбрано 0"));
        child<QLineEdit>(form, "supName")->setText(QStringLiteral("  Ж  "));
        form->submit();
        QTRY_COMPARE(form->error(), OptText("Напишите название поставщика"));
        // The refusal comes from the form's own check: nothing was sent.
        QCOMPARE(p.t.backend.count("POST", "/api/suppliers"), 0);
        child<QLineEdit>(form, "supName")->setText(QStringLiteral("Лёд Плюс"));
        // Enter in the search looks for goods; it does not save.
        p.screen->activateWindow();
        // A widget gets keyboard focus only in an active window, so the window is activated and
        // waited for before the key press.
        QVERIFY(QTest::qWaitForWindowActive(p.screen));
        child<QLineEdit>(form, "supSearch")->setFocus();
        QTRY_VERIFY(child<QLineEdit>(form, "supSearch")->hasFocus());
        QTest::keyClick(child<QLineEdit>(form, "supSearch"), Qt::Key_Return);
        // A save started by Enter would show up as a busy form or as a request; neither may
        // happen.
        QVERIFY(!form->busy());
        QCOMPARE(p.t.backend.count("POST", "/api/suppliers"), 0);
        child<QCheckBox>(form, "supProd_7")->setChecked(true);
        form->submit();
        QTRY_VERIFY(noSheetOver(p.screen));
        // Fields left untouched are sent as empty strings, not left out.
        QCOMPARE(p.t.backend.sent("POST", "/api/suppliers")[0].json().toObject(),
                 (QJsonObject{{"name", "Лёд Плюс"},
                              {"phone", ""},
                              {"payPhone", ""},
                              {"payName", ""},
                              {"productIds", QJsonArray{7}}}));
        QTRY_COMPARE(toastText(p.screen), QStringLiteral("Поставщик добавлен"));
    }

    void saveFailureKeepsTheForm()
    {
        SupPage p;
        p.t.backend.on("PATCH", "/api/suppliers/8", 409, QJsonObject{{"message", "Такой поставщик уже есть"}});
        SupplierSheet *form = p.openEdit("ИП Лёд");
        QVERIFY(form);
        child<QLineEdit>(form, "supPhone")->setText(QStringLiteral("8 701"));
        form->submit();
        QTRY_COMPARE(form->error(), OptText("Такой поставщик уже есть"));
        // The form must be free again after a refusal, or the user could not correct the entry and
        // save once more.
        QVERIFY(!form->busy());
        // It is the same sheet object, not one closed and opened anew, which is why the typed
        // phone is still there.
        QCOMPARE(openSheetOver<SupplierSheet>(p.screen), form);
        QCOMPARE(child<QLineEdit>(form, "supPhone")->text(), QStringLiteral("8 701"));
    }

    void removalAsksFirstThenToastsSaved()
    {
        SupPage p;
        p.t.backend.on("POST", "/api/suppliers/7/delete", 200, QJsonObject{});
        SupplierSheet *form = p.openEdit("Coca-Cola Almaty");
        QVERIFY(form);
        // «Назад» sends nothing.
        form->findChild<Btn *>("supDelete")->click();
        ConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = openSheetOver<ConfirmDialog>(p.screen)));
        QVERIFY(labelsOf(ask).contains("Удалить «Coca-Cola Almaty»?"));
        QVERIFY(labelsOf(ask).contains("Поставщик пропадёт из выбора. Старые записи останутся как были."));
        ask->answer(false);
        QTRY_VERIFY(!openSheetOver<ConfirmDialog>(p.screen));
        // Outstanding answers are let through before counting, so the zero below is not just a
        // count taken too early.
        p.t.drainAnswers();
        QCOMPARE(p.t.backend.count("POST", "/api/suppliers/7/delete"), 0);
        // Turning the question down closes the dialog alone; the form beneath stays open.
        QCOMPARE(openSheetOver<SupplierSheet>(p.screen), form);

        form->findChild<Btn *>("supDelete")->click();
        QTRY_VERIFY((ask = openSheetOver<ConfirmDialog>(p.screen)));
        ask->answer(true);
        // After a yes both the dialog and the form have to be gone.
        QTRY_VERIFY(noSheetOver(p.screen));
        const auto sent = p.t.backend.sent("POST", "/api/suppliers/7/delete");
        QCOMPARE(sent.size(), 1);
        // The path alone says which supplier is removed; the request carries no body.
        QVERIFY(sent[0].body.isEmpty());
        // Removing must not save the form on its way out.
        QCOMPARE(p.t.backend.count("PATCH", "/api/suppliers/7"), 0);
        QTRY_COMPARE(toastText(p.screen), QStringLiteral("Сохранено"));
    }

    void failedRemovalToastsAndKeepsTheForm()
    {
        SupPage p;
        p.t.backend.on("POST", "/api/suppliers/7/delete", 409, QJsonObject{{"message", "Поставщик в неоплаченной квитанции"}});
        SupplierSheet *form = p.openEdit("Coca-Cola Almaty");
        QVERIFY(form);
        form->findChild<Btn *>("supDelete")->click();
        ConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = openSheetOver<ConfirmDialog>(p.screen)));
        ask->answer(true);
        QTRY_COMPARE(toastText(p.screen), QStringLiteral("Поставщик в неоплаченной квитанции"));
        // The toast can appear before the form is released, so this is waited for; the save below
        // needs a form that is not busy.
        QTRY_VERIFY(!form->busy());
        QCOMPARE(openSheetOver<SupplierSheet>(p.screen), form);
        // A failed removal is told in the toast and leaves the form's own error line empty, unlike
        // a failed save.
        QCOMPARE(form->error(), std::nullopt);
        // The form is whole: a save still goes as a save.
        p.t.backend.on("PATCH", "/api/suppliers/7", 200, QJsonObject{});
        form->submit();
        QTRY_VERIFY(noSheetOver(p.screen));
        QCOMPARE(p.t.backend.count("PATCH", "/api/suppliers/7"), 1);
        // The count is still one, from the refused attempt: saving afterwards did not repeat the
        // removal.
        QCOMPARE(p.t.backend.count("POST", "/api/suppliers/7/delete"), 1);
    }
};

QTEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
