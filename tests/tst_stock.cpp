// The warehouse: the stock move rules and bodies, the best-before field, the
// product edit's changed-keys body, the new product followed by its first
// receipt, the sort cycle, the status pill, the filters, and the household
// goods' rules and recount message.

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "core/data/hoz.h"
#include "core/formats.h"
#include "core/theme.h"
#include "core/data/stock.h"
#include "screens/stock/hoz_sheets.h"
#include "screens/stock/hoz_view.h"
#include "screens/stock/inventory_screen.h"
#include "screens/stock/move_form.h"
#include "screens/stock/product_sheet.h"
#include "screens/stock/product_table.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/expiry_field.h"
#include "widgets/form_fields.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

using EditChange = std::function<void(ProductEdit &)>;
// Qt Test keeps the cells of a data table in QVariant, which can hold these types only once they
// are declared as metatypes. Without the declarations the addColumn and QFETCH calls that use them
// do not compile.
Q_DECLARE_METATYPE(StockTone)
Q_DECLARE_METATYPE(Product)
Q_DECLARE_METATYPE(ProductRights)
Q_DECLARE_METATYPE(EditChange)
using OptText = std::optional<QString>;
using OptId = std::optional<qint64>;
// An alias is the same type as its long form, so columns written as std::optional<QString> or
// std::optional<qint64> are covered by these two declarations.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(OptId)

namespace {

// The base product of the tests. Expected values further down are worked out from its stock of 5,
// minimum of 3, price of 1200 and cost of 520: a receipt of 4 must read 9, a write-off of 6 must
// be refused. Change a number here and those rows have to follow.
Product own(qint64 id = 7, qint64 stock = 5)
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("Хот-дог");
    p.price = 1200;
    p.cost = 520;
    p.stock = stock;
    p.minStock = 3;
    p.activeSent = true;
    p.category = QStringLiteral("food");
    p.categoryLabel = QStringLiteral("Еда");
    p.type = QStringLiteral("fridge");
    return p;
}

// Starts from own(), so the cost of 520, the minimum of 3 and the fridge type carry over; id 8 and
// a stock of 20 tell it apart. The price is a parameter because a price of 0 is a case of its own:
// the price may then still be typed in, while 350 is locked.
Product langame(qint64 price = 350)
{
    Product p = own(8, 20);
    p.name = QStringLiteral("Coca-Cola 0,5");
    p.price = price;
    p.langame = true;
    p.category = QStringLiteral("drinks");
    return p;
}

// The shape in which the fake back end serves a product. The expiry fields and the photo are not
// written, so a test that needs them sets them on the Product directly, as the status pill test
// does. A missing minimum is left out of the object instead of being sent as 0, which keeps "no
// minimum" distinct from "minimum 0".
QJsonObject productJson(const Product &p)
{
    QJsonObject o{{"id", p.id},       {"name", p.name},         {"price", p.price},     {"cost", p.cost},
                  {"stock", p.stock}, {"active", p.active()},   {"category", p.category}, {"categoryLabel", p.categoryLabel},
                  {"type", p.type},   {"langame", p.langame},   {"needsType", p.needsType},
                  {"low", p.low}};
    if (p.minStock)
        o.insert("minStock", *p.minStock);
    return o;
}

using Page = SheetPage;

// Sets the flag only after showMoveForm has finished, so the test can wait for the end of the
// whole dialogue and not just for the sheet to appear. The flag has to outlive the coroutine,
// since it is written after the co_await.
QCoro::Task<> openWriteOff(QWidget *page, bool *done)
{
    *done = co_await showMoveForm(page, own(), MoveType::writeOff);
}

} // namespace

// Qt Test calls a slot once for each row of the _data slot of the same name, and rows share
// nothing but the functions under test. Rules and bodies are checked as plain functions; the tests
// that open sheets or screens answer their requests through the fake back end of their own
// TestScope.
class TestStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---------------------------------------------------------------- moves

    // A category has one name wherever it is chosen: the new-product form
    // names them as the list's filter and the product sheet do.
    void oneNamePerCategory()
    {
        TestScope t;
        NewProductForm form;
        auto *chips = form.findChild<PickChips *>("npCategory");
        QVERIFY(chips);
        const QList<QPair<QString, QString>> expected{{"drinks", "Напитки"}, {"food", "Еда"},
                                                      {"snacks", "Шоколад"}, {"other", "Прочее"}};
        for (const auto &[key, name] : expected) {
            // The chip is checked first, because the next line reads its text through the pointer.
            // The key is the failure message, so a missing category is named in the output.
            QVERIFY2(chips->chip(key), qPrintable(key));
            QCOMPARE(chips->chip(key)->text(), name);
        }
    }

    // Stock figures and status pills get the room their text takes whole:
    // a width rounded to whole pixels cut them to "26 …" or "срок ист…".
    void figuresShownWhole_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        // Each text is paired with the font of its kind, as the width depends on both. Stock
        // figures are measured in the bold body font and pills in the strong caption font.
        const QFont figure = Tl::Text::bodyBold.font(), pill = Tl::Text::captionStrong.font();
        for (const QString stock : {"0 шт", "3 шт", "26 шт", "118 шт", "1 204 шт"})
            QTest::newRow(qPrintable(stock)) << figure << stock;
        for (const QString status : {"нет", "в наличии", "заканчивается", "срок истёк", "годен до 18.12", "выключен"})
            QTest::newRow(qPrintable(status)) << pill << status;
        // This text comes from money(), so the row follows the app's own price format, separators
        // included.
        QTest::newRow("price") << Tl::Text::note.font() << money(1250);
    }
    void figuresShownWhole()
    {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        const int room = ProductTable::fullWidth(font, text);
        // elidedText returns the text unchanged only if it fits into the given room; otherwise it
        // ends in an ellipsis and differs. The comparison therefore proves the width is enough,
        // though not that it is the smallest possible.
        QCOMPARE(QFontMetrics(font).elidedText(text, Qt::ElideRight, room), text);
    }

    void moveRulesInOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("error");
        const QString more = QStringLiteral("Количество должно быть больше нуля");
        const QString note = QStringLiteral("Добавьте комментарий — это попадёт в журнал");
        // The rows fix the order of the checks as well as the messages. A write-off of 6 from a
        // stock of 5 has no comment either, yet it must report the stock, so the limit is tested
        // before the comment. Zero is refused for a receipt but is a valid result of a recount,
        // which then goes on to ask for the comment.
        QTest::newRow("empty qty") << MoveType::writeOff << "" << "" << "Введите целое количество";
        QTest::newRow("receipt of 0") << MoveType::receive << "0" << "" << more;
        QTest::newRow("receipt without comment") << MoveType::receive << "4" << "" << "";
        QTest::newRow("write-off of the whole stock") << MoveType::writeOff << "5" << "порча" << "";
        QTest::newRow("write-off one more") << MoveType::writeOff << "6" << "" << "Нельзя списать больше, чем есть (5 шт)";
        // A quantity of 2 passes the stock limit, so this row reaches the comment rule. Two blanks
        // count as no comment.
        QTest::newRow("write-off without comment") << MoveType::writeOff << "2" << "  " << note;
        QTest::newRow("recount of 0 needs a comment") << MoveType::correction << "0" << "" << note;
        QTest::newRow("recount of 0") << MoveType::correction << "0" << "всё съели" << "";
        // The limit of 5 belongs to write-offs alone. A recount states what was found, so 40 is
        // accepted as long as it is explained.
        QTest::newRow("recount above the stock") << MoveType::correction << "40" << "нашли" << "";
    }
    void moveRulesInOrder()
    {
        QFETCH(QString, type);
        QFETCH(QString, qty);
        QFETCH(QString, comment);
        QFETCH(QString, error);
        // The two empty values are the preset and the best-before date, and the last one is the
        // client key; none of them plays a part in these rules. No error is turned into an empty
        // string, which is how the rows write a draft that passes.
        const MoveDraft d{own(), type, qty, comment, std::nullopt, std::nullopt, QStringLiteral("k")};
        QCOMPARE(moveCheck(d).value_or(QString()), error);
    }

    void moveBodies_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<QString>>("expiry");
        QTest::addColumn<QJsonObject>("body");
        // The part that all the expected bodies share. The quantity is the number 3 although the
        // draft holds it as text, and the comment has lost the blanks it has around it in the
        // draft.
        const auto base = [](const QString &type, qint64 id = 7) {
            return QJsonObject{{"clientId", "c0ffee0000000001"}, {"productId", id}, {"type", type}, {"qty", 3},
                               {"comment", "накладная 12"}};
        };
        QJsonObject receipt = base(MoveType::receive);
        receipt.insert("preset", "Поставка");
        receipt.insert("expiresAt", "2027-01-31");
        QTest::newRow("own receipt with a date") << own() << MoveType::receive
                                                 << std::optional<QString>("2027-01-31") << receipt;
        // Streaming a value into a row copies it, so taking the date out here changes the next row
        // and leaves the one above as it was.
        receipt.remove("expiresAt");
        QTest::newRow("receipt, date cleared") << own() << MoveType::receive << std::optional<QString>() << receipt;
        QJsonObject lgReceipt = base(MoveType::receive, 8);
        lgReceipt.insert("preset", "Поставка");
        // The draft does carry a date. The body has to drop it because of the product, not because
        // it is missing; own() with the same date sends it.
        QTest::newRow("Langame receipt never dates") << langame() << MoveType::receive
                                                      << std::optional<QString>("2027-01-31") << lgReceipt;
        QJsonObject writeOff = base(MoveType::writeOff);
        writeOff.insert("preset", "Истёк срок годности");
        QTest::newRow("write-off carries its preset and no date")
            << own() << MoveType::writeOff << std::optional<QString>("2027-01-31") << writeOff;
        QTest::newRow("recount never carries a preset") << own() << MoveType::correction << std::optional<QString>()
                                                         << base(MoveType::correction);
    }
    void moveBodies()
    {
        QFETCH(Product, product);
        QFETCH(QString, type);
        QFETCH(std::optional<QString>, expiry);
        QFETCH(QJsonObject, body);
        // The draft takes the first preset on offer, so the expected "Поставка" and "Истёк срок
        // годности" rest on the order of those lists. Putting another preset first changes the
        // body these rows must expect.
        const QStringList presets = movePresets(type);
        // A recount is handed a preset too: the body must still leave it out.
        const MoveDraft d{product, type, QStringLiteral("3"), QStringLiteral("  накладная 12 "),
                          presets.isEmpty() ? std::optional<QString>("Поставка") : std::optional(presets.first()),
                          expiry, QStringLiteral("c0ffee0000000001")};
        QCOMPARE(moveBody(d), body);
    }

    void moveAfterLine_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("line");
        // The figures come from the stock of 5: 5 + 4 = 9 for the receipt and 5 - 8 = -3 for the
        // write-off. The negative result is shown as it is, since the line previews the outcome
        // and moveCheck does the refusing. A recount has no such line, because the typed number is
        // itself the new stock.
        QTest::newRow("receipt") << MoveType::receive << "4" << "После прихода будет: 9 шт";
        QTest::newRow("write-off past the stock") << MoveType::writeOff << "8" << "После списания будет: -3 шт";
        QTest::newRow("nothing typed") << MoveType::writeOff << "" << "";
        QTest::newRow("recount") << MoveType::correction << "4" << "";
    }
    void moveAfterLine()
    {
        QFETCH(QString, type);
        QFETCH(QString, qty);
        QFETCH(QString, line);
        // The leading colons are needed: inside the class the plain name means this test slot,
        // which hides the function under test.
        QCOMPARE(::moveAfterLine({own(), type, qty, {}, {}, {}, {}}), line);
    }

    // A failed write keeps the form, its input and its key; the repeat
    // carries the same key; success reloads the feeds and says so.
    void moveFormRepeatsItsKey()
    {
        TestScope t;
        t.signIn(QStringLiteral("MANAGER"), {QStringLiteral("inventory:edit_stock")});
        int calls = 0;
        // The first post is refused and later ones succeed. A submit that the form stops by itself
        // does not reach this handler, so it does not use up the refusal.
        t.backend.onHandler("POST", "/api/stock/moves", [&](const FakeBackend::Request &) {
            return ++calls == 1 ? FakeBackend::Answer{409, R"({"message":"Сервер занят"})"}
                                : FakeBackend::Answer{200, "{}"};
        });
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", QJsonArray{productJson(own())}}});
        Page page;
        QObject holder;
        // No stock screen is open in this test, so it holds the products feed itself. Waiting for
        // the first load settles the number of GET requests before the test starts to count them.
        productsProvider().hold(&holder);
        QVERIFY(waitUntil([] { return productsProvider().hasValue(); }));
        bool done = false;
        auto run = openWriteOff(&page.host, &done);
        QVERIFY(waitUntil([&] { return page.sheet<MoveForm>() != nullptr; }));
        MoveForm *form = page.sheet<MoveForm>();
        QTest::keyClicks(form->findChild<QLineEdit *>("moveQty"), "2");
        form->findChild<PickChips *>("movePresets")->chip(QStringLiteral("Порча / брак"))->click();
        // This submit stops at the missing comment, which is why the error can be read at once,
        // without waiting. The later count of two posts also proves that nothing was sent here.
        form->submit();
        QCOMPARE(form->error(), std::optional<QString>("Добавьте комментарий — это попадёт в журнал"));
        form->findChild<QLineEdit *>("moveComment")->setText(QStringLiteral("упала коробка"));
        QCOMPARE(form->findChild<QLabel *>("moveAfter")->text(), QStringLiteral("После списания будет: 3 шт"));
        form->submit();
        // The form has to be idle again as well as show an error, because the same form is
        // submitted once more below.
        QVERIFY(waitUntil([&] { return form->error().has_value() && !form->busy(); }));
        QCOMPARE(*form->error(), QStringLiteral("Сервер занят"));
        // Counted just before the repeat, so the wait further down can be met only by a reload
        // that follows it and not by the first load of the feed.
        const int loadsBefore = t.backend.sent("GET", "/api/products").size();
        form->submit();
        QVERIFY(waitUntil([&] { return done; }));
        const auto posts = t.backend.sent("POST", "/api/stock/moves");
        QCOMPARE(posts.size(), 2);
        // The key is compared between the two posts and not with a fixed value, as the form makes
        // it up itself. A new key on the repeat would make it look like a second write-off.
        QCOMPARE(posts[0].json()["clientId"], posts[1].json()["clientId"]);
        // The whole object is compared, so a stray field, such as a best-before date on a
        // write-off, fails the test too.
        QCOMPARE(posts[1].json().toObject(),
                 (QJsonObject{{"clientId", posts[0].json()["clientId"]}, {"productId", 7}, {"type", "WRITE_OFF"},
                              {"qty", 2}, {"preset", "Порча / брак"}, {"comment", "упала коробка"}}));
        QVERIFY(waitUntil([&] { return t.backend.sent("GET", "/api/products").size() > loadsBefore; }));
        QVERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Сохранено"));
    }

    void expiryField_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<StockTone>("tone");
        // The rows sit on both sides of each limit. The day itself still counts as good, the amber
        // warning covers 0 to 7 days, and with 8 days left the text keeps the count but loses the
        // colour.
        QTest::newRow("yesterday") << -1 << " · истёк" << StockTone::Red;
        QTest::newRow("today") << 0 << " · сегодня последний день" << StockTone::Amber;
        QTest::newRow("a week") << 7 << " · осталось 7 дн." << StockTone::Amber;
        QTest::newRow("eight days") << 8 << " · осталось 8 дн." << StockTone::White;
    }
    void expiryField()
    {
        QFETCH(int, days);
        QFETCH(QString, tail);
        QFETCH(StockTone, tone);
        // Late in the evening of the last day of a year: the days count by
        // calendar date, never by hours.
        const QDate today(2026, 12, 31);
        // Counting from 31 December takes the later rows into the next year: 8 days give
        // 08.01.2027. A count that compared days of the year instead of whole dates would go wrong
        // here.
        const QDate date = today.addDays(days);
        const auto shown = ExpiryField::describe(date.toString(Qt::ISODate), today);
        QCOMPARE(shown.text, QStringLiteral("до ") + date.toString(QStringLiteral("dd.MM.yyyy")) + tail);
        QCOMPARE(shown.tone, tone);
        QCOMPARE(ExpiryField::describe(std::nullopt, today), (ExpiryField::Shown{"не указан", StockTone::Grey}));
        // Text that is not an ISO date is shown like a missing date, so a malformed value does not
        // reach the user as a wrong day.
        QCOMPARE(ExpiryField::describe(QStringLiteral("31.12.2026"), today).text, QStringLiteral("не указан"));
        // For a today in 2026 the choice runs from the first day of the year before to 1 January
        // five years ahead. Today is passed in, so the result does not depend on the clock of the
        // machine.
        QCOMPARE(ExpiryField::earliest(today), QDate(2025, 1, 1));
        QCOMPARE(ExpiryField::latest(today), QDate(2031, 1, 1));
    }

    void expiryFieldClears()
    {
        ExpiryField field(QStringLiteral("2030-05-01"));
        QList<std::optional<QString>> changed;
        connect(&field, &ExpiryField::changed, this, [&](const std::optional<QString> &v) { changed << v; });
        // The field itself is not shown in this test, so isVisible() would be false for its button
        // in any case. isVisibleTo asks whether the button would be seen if the field were.
        QVERIFY(field.clearButton()->isVisibleTo(&field));
        field.clearButton()->click();
        // Comparing the whole list proves that one click sends exactly one signal, and that the
        // signal carries the empty value.
        QCOMPARE(changed, (QList<std::optional<QString>>{std::nullopt}));
        QVERIFY(!field.value());
        QVERIFY(!field.clearButton()->isVisibleTo(&field));
    }

    // ------------------------------------------------------------ the sheet

    void productPatchBody_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<bool>("canPrice");
        QTest::addColumn<EditChange>("change");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QJsonObject>("body");
        using Change = EditChange;
        Product needs = langame();
        needs.needsType = true;
        Product noMin = own();
        noMin.minStock.reset();
        Product photo = own();
        photo.photoId = 12;
        Product dated = own();
        dated.expiresAt = QStringLiteral("2027-03-01");
        // An untouched edit gives an empty body, because the patch holds only what differs from
        // the product. The rows after it change a few fields each, and any extra key in the body
        // fails them.
        QTest::newRow("nothing changed") << own() << true << Change([](ProductEdit &) {}) << "" << QJsonObject{};
        // The exception to sending changes only: while needsType is set, the type goes out even if
        // the user left it as it was, since saving is what confirms it.
        QTest::newRow("needsType confirms the type") << needs << true << Change([](ProductEdit &) {}) << ""
                                                     << QJsonObject{{"type", "fridge"}};
        // Four fields are edited and only the cost of 330 is sent. The locked edits are dropped
        // without an error, so they do not block saving the field that may change.
        QTest::newRow("Langame locks name, price and on-sale")
            << langame() << true << Change([](ProductEdit &e) {
                   e.name = QStringLiteral("Кола");
                   e.price = QStringLiteral("999");
                   e.active = false;
                   e.cost = QStringLiteral("330");
               })
            << "" << QJsonObject{{"cost", 330}};
        // With a price of 0 the lock on the price is open, and the field then has to be filled:
        // clearing it is an error, while 450 in the next row is sent.
        QTest::newRow("Langame without a price needs one") << langame(0) << true
                                                           << Change([](ProductEdit &e) { e.price.clear(); })
                                                           << "Введите цену" << QJsonObject{};
        QTest::newRow("Langame price 0 may be set") << langame(0) << true
                                                    << Change([](ProductEdit &e) { e.price = QStringLiteral("450"); })
                                                    << "" << QJsonObject{{"price", 450}};
        // Without the price right the edits of name, price and category are ignored even though
        // they differ. The minimum and the date belong to the stock right and still go out.
        QTest::newRow("stock right alone sends minimum and date only")
            << own() << false << Change([](ProductEdit &e) {
                   e.name = QStringLiteral("Другое");
                   e.price = QStringLiteral("1");
                   e.category = QStringLiteral("drinks");
                   e.min = QStringLiteral("9");
                   e.expiresAt = QStringLiteral("2027-02-02");
               })
            << "" << QJsonObject{{"minStock", 9}, {"expiresAt", "2027-02-02"}};
        // Both fields are wrong here, as "x" is also too short for a name. The message about the
        // minimum shows which check comes first.
        QTest::newRow("empty minimum stops first") << own() << true << Change([](ProductEdit &e) {
            e.min.clear();
            e.name = QStringLiteral("x");
        }) << "Минимум — число" << QJsonObject{};
        // The edit is left alone, yet it fails: a product without a minimum opens with a field
        // that holds no number, and that is not quietly taken as 0.
        QTest::newRow("absent minimum must be typed") << noMin << false << Change([](ProductEdit &) {})
                                                      << "Минимум — число" << QJsonObject{};
        // Length is judged after the outer blanks are cut, which leaves one letter, and one is too
        // few.
        QTest::newRow("one letter between blanks") << own() << true
                                                   << Change([](ProductEdit &e) { e.name = QStringLiteral("  Ы  "); })
                                                   << "Введите название" << QJsonObject{};
        QTest::newRow("name blanks squeezed") << own() << true << Change([](ProductEdit &e) {
            e.name = QStringLiteral("  Хот-дог   большой ");
        }) << "" << QJsonObject{{"name", "Хот-дог большой"}};
        // An explicit null tells the back end to remove the photo; leaving the key out would mean
        // that it has not changed.
        QTest::newRow("photo removed") << photo << true << Change([](ProductEdit &e) { e.photoRemoved = true; }) << ""
                                       << QJsonObject{{"photo", QJsonValue::Null}};
        // A newly picked photo wins over the removal flag, so the order remove, then pick ends in
        // a replacement.
        QTest::newRow("photo removed then picked") << photo << true << Change([](ProductEdit &e) {
            e.photoRemoved = true;
            e.photo = QStringLiteral("/9j/AA==");
        }) << "" << QJsonObject{{"photo", "/9j/AA=="}};
        QTest::newRow("date cleared") << dated << false << Change([](ProductEdit &e) { e.expiresAt.reset(); }) << ""
                                      << QJsonObject{{"expiresAt", QJsonValue::Null}};
        // A cleared cost is sent as 0, unlike a cleared minimum or name, which stops the save.
        QTest::newRow("own product switched off, cost cleared")
            << own() << true << Change([](ProductEdit &e) {
                   e.active = false;
                   e.cost.clear();
               })
            << "" << QJsonObject{{"active", false}, {"cost", 0}};
    }
    void productPatchBody()
    {
        QFETCH(Product, product);
        QFETCH(bool, canPrice);
        QFETCH(EditChange, change);
        QFETCH(QString, error);
        QFETCH(QJsonObject, body);
        // The edit starts as the product's own values, the row's change is then applied to it, and
        // productPatch compares the two. The row therefore has to describe only what the user
        // would touch.
        ProductEdit edit = productEditOf(product);
        change(edit);
        const ProductPatch patch = productPatch(product, edit, canPrice);
        QCOMPARE(patch.error.value_or(QString()), error);
        // In rows with an error the expected body is just a placeholder and is not compared.
        if (error.isEmpty())
            QCOMPARE(patch.body, body);
    }

    void sheetPartsByRight_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<ProductRights>("rights");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<bool>("opens");
        // The third flag is the right to receive stock, as the rows with that right alone show.
        // The product counts too: a langame() product takes no stock moves at all, so with the
        // receiving right alone there is nothing to do in its sheet and it does not open.
        QTest::newRow("all rights, own") << own() << ProductRights{true, true, true}
                                         << QStringList{"RECEIVE", "WRITE_OFF", "CORRECTION"} << true;
        QTest::newRow("all rights, Langame") << langame() << ProductRights{true, true, true} << QStringList{} << true;
        QTest::newRow("receive alone, own") << own() << ProductRights{false, false, true} << QStringList{"RECEIVE"}
                                            << true;
        QTest::newRow("receive alone, Langame") << langame() << ProductRights{false, false, true} << QStringList{}
                                                << false;
        QTest::newRow("no rights") << own() << ProductRights{} << QStringList{} << false;
    }
    void sheetPartsByRight()
    {
        QFETCH(Product, product);
        QFETCH(ProductRights, rights);
        QFETCH(QStringList, moves);
        QFETCH(bool, opens);
        QCOMPARE(productMoves(product, rights), moves);
        QCOMPARE(productSheetOpens(product, rights), opens);
        if (!opens)
            return;
        // The sheet shows what the rights allow, and only that.
        ProductSheet sheet(product, rights);
        // The check goes both ways for each type: an allowed action must have its button, and one
        // that is not allowed must have none.
        for (const QString &type : {MoveType::receive, MoveType::writeOff, MoveType::correction})
            QCOMPARE(sheet.findChild<QWidget *>("act_" + type) != nullptr, moves.contains(type));
        QCOMPARE(sheet.findChild<QWidget *>("prodName") != nullptr, rights.price);
        QCOMPARE(sheet.findChild<QWidget *>("prodSave") != nullptr, rights.edit());
        QCOMPARE(sheet.findChild<QWidget *>("prodActive") != nullptr, rights.price && !product.langame);
        // The field may rightly be absent, which was settled above; this part looks at its state
        // only where it exists. A locked name stays visible but cannot be edited.
        if (auto *name = sheet.findChild<QLineEdit *>("prodName"))
            QCOMPARE(name->isEnabled(), !product.langame);
        if (auto *price = sheet.findChild<QLineEdit *>("prodPrice"))
            QCOMPARE(price->isEnabled(), !priceLocked(product));
        if (auto *chips = sheet.findChild<PickChips *>("prodCategory"))
            QCOMPARE(chips->isEnabled(), rights.price);
    }

    // A refused save keeps the sheet and its input; the second tap sends the
    // same body; success closes it with true.
    void sheetSaveRetriesTheSameBody()
    {
        TestScope t;
        int calls = 0;
        t.backend.onHandler("PATCH", "/api/products/7", [&](const FakeBackend::Request &) {
            return ++calls == 1 ? FakeBackend::Answer{403, R"({"message":"Нет прав"})"}
                                : FakeBackend::Answer{200, "{}"};
        });
        Page page;
        auto *sheet = new ProductSheet(own(), {true, true, true});
        // Two levels are needed: the outer optional tells whether the sheet has closed at all, the
        // inner one whether it closed with a result.
        std::optional<std::optional<QVariant>> closed;
        openSheet(&page.host, sheet, [&](std::optional<QVariant> v) { closed = v; });
        // The field already holds "3" from the product, so typing "0" after it makes 30, the
        // minimum expected in the body below.
        QTest::keyClicks(sheet->findChild<QLineEdit *>("prodMin"), "0");
        sheet->submit();
        QVERIFY(waitUntil([&] { return sheet->error().has_value(); }));
        QCOMPARE(*sheet->error(), QStringLiteral("Нет прав"));
        QVERIFY(!sheet->busy());
        sheet->submit();
        QVERIFY(waitUntil([&] { return closed.has_value(); }));
        QCOMPARE(closed->value_or(QVariant()), QVariant(true));
        const auto patches = t.backend.sent("PATCH", "/api/products/7");
        QCOMPARE(patches.size(), 2);
        QCOMPARE(patches[0].json(), patches[1].json());
        QCOMPARE(patches[1].json().toObject(), (QJsonObject{{"minStock", 30}}));
    }

    void newProductRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("error");
        // " A " leaves one letter once trimmed, and a price of 0 gets the same message as no
        // price. The names in the other rows are good, so those rows reach the price rule.
        QTest::newRow("short name") << " A " << "500" << "Напишите название";
        QTest::newRow("no price") << "Сэндвич" << "" << "Укажите цену";
        QTest::newRow("zero price") << "Сэндвич" << "0" << "Укажите цену";
        QTest::newRow("fine") << "Сэндвич" << "500" << "";
    }
    void newProductRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, error);
        NewProductDraft d;
        d.name = name;
        d.price = price;
        QCOMPARE(newProductCheck(d).value_or(QString()), error);
        // An empty minimum does not stop a new product; it is sent as 5. Category, type and cost
        // are not set in this test, so the body also pins the defaults of the draft: food, fridge
        // and 0.
        d.minStock.clear();
        d.clientId = QStringLiteral("k");
        if (error.isEmpty())
            QCOMPARE(newProductBody(d), (QJsonObject{{"name", "Сэндвич"}, {"category", "food"}, {"type", "fridge"},
                                                     {"price", 500}, {"cost", 0}, {"minStock", 5}, {"clientId", "k"}}));
    }

    // Created, then asked "Сколько привезли?" on the reloaded feed when the
    // user may receive stock; only reloaded otherwise.
    void newProductThenReceipt_data()
    {
        QTest::addColumn<bool>("mayReceive");
        QTest::newRow("with the right") << true;
        QTest::newRow("without it") << false;
    }
    void newProductThenReceipt()
    {
        QFETCH(bool, mayReceive);
        TestScope t;
        // The right to edit prices is there in both rows, so creating the product works in both.
        // Only the right to receive stock decides whether the receipt form follows.
        QStringList rights{QStringLiteral("bar:edit_prices")};
        if (mayReceive)
            rights << QStringLiteral("inventory:receive_stock");
        t.signIn(QStringLiteral("MANAGER"), rights);
        // This flag links the two handlers: the list contains the new product only once the
        // creation has been posted, as it would on a real back end. The id 500 is the same in the
        // list and in the answer to the post, because that is how the form finds the product.
        bool created = false;
        Product fresh = own(500, 0);
        fresh.name = QStringLiteral("Сэндвич");
        t.backend.onHandler("GET", "/api/products", [&](const FakeBackend::Request &) {
            QJsonArray list{productJson(own())};
            if (created)
                list.append(productJson(fresh));
            // The reload after the creation answers late: the form must wait for it.
            return FakeBackend::Answer{200, FakeBackend::encode(QJsonObject{{"products", list}}), "application/json",
                                       created ? 150 : 0};
        });
        t.backend.onHandler("POST", "/api/stock/products", [&](const FakeBackend::Request &) {
            created = true;
            return FakeBackend::Answer{200, R"({"id":500})"};
        });
        InventoryScreen screen;
        screen.resize(1100, 800);
        screen.show();
        // The first load has to be over before the form is opened, since the test later takes the
        // second GET for the reload after the creation.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("prod_7") != nullptr; }));
        screen.findChild<QAbstractButton *>("newProduct")->click();
        NewProductForm *form = nullptr;
        // The click may not open the sheet at once, so the open sheets are searched on each try.
        // The cast gives null for any sheet with other content.
        QVERIFY(waitUntil([&] {
            for (SheetHost *h : SheetHost::openOver(&screen))
                form = qobject_cast<NewProductForm *>(h->content());
            return form != nullptr;
        }));
        form->findChild<QLineEdit *>("npName")->setText(QStringLiteral("Сэндвич"));
        QTest::keyClicks(form->findChild<QLineEdit *>("npPrice"), "1300");
        form->submit();
        // One GET opened the screen and the second is the reload. At this point it has only been
        // asked for, as its answer is held back by 150 ms.
        QVERIFY(waitUntil([&] { return t.backend.sent("GET", "/api/products").size() == 2; }));
        // The minimum was not touched in the form, so its default of 5 must arrive. The form makes
        // its own key of 16 characters.
        QCOMPARE(t.backend.sent("POST", "/api/stock/products")[0].json()["minStock"], QJsonValue(5));
        QCOMPARE(t.backend.sent("POST", "/api/stock/products")[0].json()["clientId"].toString().size(), 16);
        // Without the right the test has to prove that something does not happen. It waits until
        // the new product is in the list, the moment when the receipt form would be due, and then
        // looks for one.
        if (!mayReceive) {
            t.drainAnswers();
            QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("prod_500") != nullptr; }));
            // The sheet that has just saved may still be in the list while it closes, so closing
            // sheets are passed over.
            for (SheetHost *h : SheetHost::openOver(&screen))
                QVERIFY(h->closing() || !qobject_cast<MoveForm *>(h->content()));
            return;
        }
        MoveForm *receipt = nullptr;
        QVERIFY(waitUntil([&] {
            // Closing sheets are skipped so that the form found here is one the user can still
            // work with.
            for (SheetHost *h : SheetHost::openOver(&screen))
                if (!h->closing())
                    receipt = qobject_cast<MoveForm *>(h->content());
            return receipt != nullptr;
        }));
        // The feed holding the new product had landed before the form opened.
        QVERIFY(screen.findChild<QWidget *>("prod_500"));
        QCOMPARE(receipt->draft().product.id, 500);
        QCOMPARE(receipt->draft().type, MoveType::receive);
        const QList<QLabel *> labels = receipt->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == QStringLiteral("Сколько привезли?"); }));
        // The stock of 0 and the name come from the reloaded product, so this line also shows that
        // the receipt was opened for the right one.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->text() == QStringLiteral("Новый товар «Сэндвич» · сейчас 0 шт");
        }));
    }

    // ------------------------------------------------------------ the list

    void sortCycle()
    {
        StockSort s;
        // The flag stands for descending order, as the table below shows. Tapping one head goes
        // from unsorted to largest first, then smallest first, then back to unsorted.
        const QList<StockSort> steps{{"price", true}, {"price", false}, {}};
        for (const StockSort &want : steps) {
            s = tapSort(s, QStringLiteral("price"));
            QCOMPARE(s, want);
        }
        // A tap on another column starts its cycle from the beginning and does not take over the
        // direction of the last one.
        QCOMPARE(tapSort({"price", false}, QStringLiteral("stock")), (StockSort{"stock", true}));

        // The table's heads walk the same cycle; a product without a
        // minimum sorts as −1.
        Product a = own(1, 4), b = own(2, 9), c = own(3, 1);
        // The minimums are 2 for product 1, none for product 2 and 0 for product 3. With none
        // counted as -1, descending gives 1, 3, 2 and ascending gives 2, 3, 1. Counting it as 0
        // would tie products 2 and 3 and leave their order to chance.
        b.minStock.reset();
        a.minStock = 2;
        c.minStock = 0;
        ProductTable table({a, b, c}, {});
        table.resize(1000, 400);
        auto *head = table.findChild<QAbstractButton *>("sort_minStock");
        QVERIFY(head);
        head->click();
        QCOMPARE(table.shownOrder(), (QList<qint64>{1, 3, 2}));
        head->click();
        QCOMPARE(table.shownOrder(), (QList<qint64>{2, 3, 1}));
        head->click();
        // The third tap brings back the order in which the products were handed to the table, so
        // sorting must not lose it.
        QCOMPARE(table.shownOrder(), (QList<qint64>{1, 2, 3}));
        // The stocks are 4, 9 and 1, so descending order is 2, 1, 3. The new column starts
        // descending although the table was just unsorted.
        table.findChild<QAbstractButton *>("sort_stock")->click();
        QCOMPARE(table.shownOrder(), (QList<qint64>{2, 1, 3}));
        QCOMPARE(table.sort(), (StockSort{"stock", true}));
    }

    void statusPillOrder_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("stock");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("soon");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("expiresAt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<StockTone>("tone");
        // Each of the first rows sets more than one condition, so the text shows which one wins:
        // switched off, then no stock, then expired, then soon, then low.
        QTest::newRow("off beats everything") << false << 0 << true << true << true << "" << "выключен" << StockTone::Grey;
        QTest::newRow("none beats expired") << true << 0 << true << false << true << "" << "нет" << StockTone::Red;
        QTest::newRow("expired") << true << 3 << true << true << true << "" << "срок истёк" << StockTone::Red;
        QTest::newRow("soon") << true << 3 << false << true << true << "2025-03-31" << "годен до 31.03"
                              << StockTone::Amber;
        // A date that cannot be split into day and month leaves its place in the text empty, and
        // the pill stays amber, because the flag decides the state and the date only fills in the
        // text.
        QTest::newRow("soon, odd date") << true << 3 << false << true << false << "31.03.2025" << "годен до "
                                        << StockTone::Amber;
        QTest::newRow("low") << true << 3 << false << false << true << "" << "заканчивается" << StockTone::Amber;
        // The stock of 3 equals the minimum of own(), yet the product is not low: the pill goes by
        // the low flag and does not compare the numbers itself.
        QTest::newRow("in stock") << true << 3 << false << false << false << "" << "в наличии" << StockTone::Green;
    }
    void statusPillOrder()
    {
        QFETCH(bool, active);
        QFETCH(int, stock);
        QFETCH(bool, expired);
        QFETCH(bool, soon);
        QFETCH(bool, low);
        QFETCH(QString, expiresAt);
        QFETCH(QString, text);
        QFETCH(StockTone, tone);
        Product p = own(1, stock);
        p.activeSent = active;
        p.expired = expired;
        p.expiresSoon = soon;
        p.low = low;
        // An empty cell means that the product has no date at all, not a date made of empty text.
        if (!expiresAt.isEmpty())
            p.expiresAt = expiresAt;
        QCOMPARE(statusPill(p), (StatusPill{text, tone}));
    }

    void isoDdmm_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        // The text must have exactly three parts between the dashes; fewer or more give an empty
        // string instead of a guess at the day.
        QTest::newRow("date") << "2025-03-31" << "31.03";
        QTest::newRow("two parts") << "2025-03" << "";
        QTest::newRow("four parts") << "2025-03-31-1" << "";
        QTest::newRow("empty") << "" << "";
    }
    void isoDdmm()
    {
        QFETCH(QString, date);
        QFETCH(QString, shown);
        // The colons reach the free function, which this slot hides by having the same name.
        QCOMPARE(::isoDdmm(date), shown);
    }

    // The tiles count every product whatever the filter; the low switch and
    // the category chips replace each other.
    void filtersAndTiles()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        Product cola = langame();
        // The back end sends the low flag and nothing here works it out from the stock, so it has
        // to be set by hand to agree with 1 being under 3.
        Product dog = own(7, 1); // below its minimum of 3
        dog.low = true;
        Product pie = own(9, 0);
        pie.name = QStringLiteral("Пирожок");
        pie.activeSent = false;
        t.backend.on("GET", "/api/products", 200,
                     QJsonObject{{"products", QJsonArray{productJson(cola), productJson(dog), productJson(pie)}}});
        InventoryScreen screen;
        screen.resize(1100, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("prod_9") != nullptr; }));
        // Cola and the hot dog are active, which gives 2; only the hot dog is flagged low. The pie
        // has no stock and counts as out of stock even though it is switched off, so that tile
        // does not leave out inactive products.
        QCOMPARE(InventoryScreen::tiles({cola, dog, pie}),
                 (QList<InventoryScreen::Tile>{{"Позиций", "2", "активных товаров"},
                                               {"Заканчивается", "1", "ниже минимального остатка"},
                                               {"Нет в наличии", "1", "нужна закупка"}}));
        auto *low = screen.findChild<QCheckBox *>("lowOnly");
        low->click();
        QVERIFY(waitUntil([&] { return screen.filter() == QStringLiteral("low"); }));
        // The pie has no stock but is not flagged low, so its row must go. Waiting for that shows
        // that the list itself was filtered and not just the filter value changed.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("prod_9") == nullptr; }));
        auto *chips = screen.findChild<PageTabs *>("stockFilter");
        QCOMPARE(chips->selected(), QStringLiteral("all"));
        // The box is looked up afresh instead of through the earlier pointer, so the check still
        // holds if the screen has built a new one.
        QVERIFY(screen.findChild<QCheckBox *>("lowOnly")->isChecked());
        chips->tab(QStringLiteral("drinks"))->click();
        QVERIFY(waitUntil([&] { return screen.filter() == QStringLiteral("drinks"); }));
        QVERIFY(waitUntil([&] { return !screen.findChild<QCheckBox *>("lowOnly")->isChecked(); }));
        QVERIFY(screen.findChild<QWidget *>("prod_8"));
        QVERIFY(!screen.findChild<QWidget *>("prod_7"));
        // A cashier may look but not open a product.
        screen.findChild<QAbstractButton *>("prod_8")->click();
        // A sheet might open a moment after the click, so pending events are handled before the
        // test states that there is none.
        QCoreApplication::processEvents();
        QVERIFY(SheetHost::openOver(&screen).isEmpty());
        QVERIFY(!screen.findChild<QWidget *>("newProduct"));
    }

    // The purchase price the back end keeps from a person (the bartender)
    // leaves no empty column, wide or narrow; sent, even as 0, it has one.
    void costColumnOnlyWhenSent_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("width");
        QTest::newRow("kept back, wide") << false << 1280;
        QTest::newRow("kept back, narrow") << false << 400;
        QTest::newRow("sent, wide") << true << 1280;
        QTest::newRow("sent, narrow") << true << 400;
    }
    void costColumnOnlyWhenSent()
    {
        QFETCH(bool, sent);
        QFETCH(int, width);
        TestScope t;
        t.signIn(QStringLiteral("BARTENDER"));
        Product cola = langame();
        Product dog = own(7, 1);
        // A cost of 0 that is sent is still a known cost. A check for a value above 0 in place of
        // the key would treat it as kept back.
        dog.cost = 0;
        QJsonArray list;
        for (const Product &p : {cola, dog}) {
            QJsonObject o = productJson(p);
            // The key is taken out of the object entirely, which is how the feed learns that the
            // cost was withheld.
            if (!sent)
                o.remove("cost");
            list.append(o);
        }
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", list}});
        QCOMPARE(ProductsFeed::fromJson(QJsonObject{{"products", list}}).costs, sent);
        // With an empty list no product can show whether costs are sent, and the feed then assumes
        // that they are.
        QCOMPARE(ProductsFeed::fromJson(QJsonObject{{"products", QJsonArray{}}}).costs, true);
        QWidget window;
        window.resize(width, 800);
        auto *screen = new InventoryScreen(&window);
        screen->resize(width, 800);
        window.show();
        // The wide table and the narrow list name their sort heads differently, so the names are
        // chosen by the same breakpoint as the layout.
        const QString price = width >= Tl::wideBreakpoint ? QStringLiteral("sort_price") : QStringLiteral("msort_price");
        const QString cost = width >= Tl::wideBreakpoint ? QStringLiteral("sort_cost") : QStringLiteral("msort_cost");
        // The price head is awaited first. Before the list is drawn there is no cost head either,
        // and the check for its absence would pass without proving anything.
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>(price) != nullptr; }));
        QCOMPARE(screen->findChild<QWidget *>(cost) != nullptr, sent);
        // The table may be missing, as in a layout that does not use it, and then there are no
        // columns to count. With the cost left out there is one edge fewer, 7 instead of 8, over
        // the same width of 1000.
        if (ProductTable *table = screen->table()) {
            QCOMPARE(table->costShown(), sent);
            // The columns left share the width: none stands empty.
            QCOMPARE(ProductTable::columnEdges(1000, sent).size(), sent ? 8 : 7);
        }
    }

    void searchIgnoresCaseAndBlanks()
    {
        const QList<Product> all{own(1), langame()};
        // The query is trimmed and matched without regard to case, so "  COLA " finds "Coca-Cola
        // 0,5".
        QCOMPARE(filterProducts(all, "all", "  COLA ").size(), 1);
        // The match may lie inside a word and also ignores case in Cyrillic. value(0) gives a
        // default product for an empty list, so a miss fails the comparison instead of crashing
        // the test.
        QCOMPARE(filterProducts(all, "all", "ОТ-Д").value(0).id, 1);
        // Category and search must both match: the cola fits the text, but it belongs to the
        // drinks.
        QCOMPARE(filterProducts(all, "food", "cola").size(), 0);
    }

    // ---------------------------------------------------------- household

    void hozIssueRules_data()
    {
        QTest::addColumn<std::optional<qint64>>("item");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<std::optional<qint64>>("to");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("error");
        const std::optional<qint64> napkins = 1, who = 4, none;
        // Each failing row is right up to the field it tests, so the message shows that this rule
        // was reached. An id that is not in the list, such as 9, is treated like no choice at all.
        QTest::newRow("no item") << none << "1" << who << "уборка" << "Выберите товар";
        QTest::newRow("item not offered") << std::optional<qint64>(9) << "1" << who << "уборка" << "Выберите товар";
        QTest::newRow("empty qty") << napkins << "" << who << "уборка" << "Укажите количество";
        // The message quotes the stock of 3 and the unit of the item. Taking exactly 3 is allowed,
        // as the last row shows.
        QTest::newRow("more than stock") << napkins << "5" << who << "уборка" << "Столько нет: на складе 3 шт";
        QTest::newRow("nobody") << napkins << "3" << none << "уборка" << "Выберите, кому выдали";
        // The reason is measured without its outer blanks, and two letters are not enough.
        QTest::newRow("two letters") << napkins << "3" << who << " ок " << "Напишите, зачем";
        QTest::newRow("fine") << napkins << "3" << who << "туалет" << "";
    }
    void hozIssueRules()
    {
        QFETCH(std::optional<qint64>, item);
        QFETCH(QString, qty);
        QFETCH(std::optional<qint64>, to);
        QFETCH(QString, why);
        QFETCH(QString, error);
        const QList<HozItem> items{{1, "Салфетки", "шт", 3, 2, 100, false}};
        const HozIssue issue{item, qty, to, why, "k"};
        QCOMPARE(hozIssueCheck(issue, items).value_or(QString()), error);
    }

    void hozRecount_data()
    {
        QTest::addColumn<QString>("fact");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QJsonObject>("body");
        // The change is the count minus the stock of 10: 12 gives +2 and 7 gives -3. The sign is
        // part of the message in both directions, and "ok" is too short to serve as a reason.
        QTest::newRow("counted more") << "12" << "" << "2" << "Остаток меняется на +2 — напишите, почему" << QJsonObject{};
        QTest::newRow("counted less") << "7" << "ok" << "2" << "Остаток меняется на -3 — напишите, почему"
                                      << QJsonObject{};
        QTest::newRow("counted less, told why") << "7" << " украли " << "2" << ""
                                                << QJsonObject{{"name", "Губки"}, {"minStock", 2}, {"fact", 7},
                                                               {"why", "украли"}};
        // An empty count means that nobody counted, so neither a reason is asked for nor "fact"
        // sent. A count of 10 in the next row equals the stock and is left out in the same way.
        QTest::newRow("count cleared") << "" << "" << "2" << "" << QJsonObject{{"name", "Губки"}, {"minStock", 2}};
        // A cleared minimum becomes 0 here, whereas the product sheet refuses it.
        QTest::newRow("minimum cleared") << "10" << "" << "" << "" << QJsonObject{{"name", "Губки"}, {"minStock", 0}};
    }
    void hozRecount()
    {
        QFETCH(QString, fact);
        QFETCH(QString, why);
        QFETCH(QString, min);
        QFETCH(QString, error);
        QFETCH(QJsonObject, body);
        const HozItem item{5, "Губки", "шт", 10, 2, 0, false};
        HozEdit edit = hozEditOf(item);
        edit.fact = fact;
        edit.why = why;
        edit.min = min;
        QCOMPARE(hozEditCheck(item, edit).value_or(QString()), error);
        if (error.isEmpty())
            QCOMPARE(hozEditBody(item, edit), body);
        // A name cut below two letters is kept as it was.
        edit.name = QStringLiteral(" Г ");
        QVERIFY(!hozEditBody(item, edit).contains("name"));
    }

    void hozBodies()
    {
        // The price is "0" and the supplier is blank, and both count as not given: the body leaves
        // them out instead of sending 0 or an empty text.
        HozReceipt r{1, "4", "0", "  ", "k"};
        QCOMPARE(hozReceiptBody(r), (QJsonObject{{"clientId", "k"}, {"itemId", 1}, {"type", "IN"}, {"qty", 4}}));
        r.price = QStringLiteral("250");
        r.from = QStringLiteral(" Магнум ");
        QCOMPARE(hozReceiptBody(r), (QJsonObject{{"clientId", "k"}, {"itemId", 1}, {"type", "IN"}, {"qty", 4},
                                                 {"price", 250}, {"from", "Магнум"}}));
        QCOMPARE(hozReceiptCheck({std::nullopt, "4", {}, {}, "k"}), std::optional<QString>("Выберите товар"));
        HozNewItem n;
        n.name = QStringLiteral(" Мыло ");
        // An emptied stock field is sent as 0. The unit "шт" and the minimum of 2 are not set in
        // this test, so they pin the defaults of a new item.
        n.stock.clear();
        QCOMPARE(hozNewBody(n), (QJsonObject{{"name", "Мыло"}, {"unit", "шт"}, {"stock", 0}, {"minStock", 2}}));
    }

    // Deleting an item asks first, naming it (the question's text once
    // outlived its co_await and was freed twice), then posts the delete.
    void hozDeleteAsksByName()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("POST", "/api/hoz/items/5/delete", 200, QJsonObject{});
        QWidget window;
        window.resize(1000, 800);
        window.show();
        // The pointer turns null when the sheet is destroyed, and the last check uses that to see
        // that the sheet is gone after the delete.
        QPointer<SheetHost> host = openSheet(&window, new HozEditSheet(HozItem{5, "Губки", "шт", 10, 2, 0, false}));
        window.findChild<QAbstractButton *>("hozDelete")->click();
        QAbstractButton *yes = nullptr;
        // The question may appear a little after the click, so the search is repeated. The inner
        // parentheses mark the assignment as intended; its result is what gets tested.
        QTRY_VERIFY((yes = window.findChild<QAbstractButton *>("hozDeleteYes")));
        QCOMPARE(window.findChild<QLabel *>("confirmTitle")->text(), QStringLiteral("Удалить «Губки»?"));
        yes->click();
        QTRY_COMPARE(t.backend.count("POST", "/api/hoz/items/5/delete"), 1);
        QTRY_VERIFY(!host);
    }

    // The view's gates: the buttons follow canIssue and canEdit, an item
    // without stock cannot be issued, the tiles count low items.
    void hozViewGates_data()
    {
        QTest::addColumn<bool>("canIssue");
        QTest::addColumn<bool>("canEdit");
        QTest::newRow("both") << true << true;
        QTest::newRow("edit only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void hozViewGates()
    {
        QFETCH(bool, canIssue);
        QFETCH(bool, canEdit);
        TestScope t;
        QJsonArray items;
        // The stock is i - 1, so "Товар 1" has none and "Товар 2" has one piece, the two sides of
        // the rule for issuing. All five are flagged low for the tile below.
        for (int i = 1; i <= 5; ++i)
            items.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Товар %1").arg(i)}, {"unit", "шт"},
                                     {"stock", i - 1}, {"minStock", 9}, {"price", 0}, {"low", true}});
        t.backend.on("GET", "/api/hoz", 200,
                     QJsonObject{{"items", items},
                                 {"moves", QJsonArray{QJsonObject{{"type", "FIX"}, {"item", "Губки"}, {"qty", -3},
                                                                  {"unit", "шт"}, {"at", "2026-12-01T10:00:00Z"},
                                                                  {"by", "Мария"}}}},
                                 {"month", QJsonObject{{"count", 4}, {"sum", 0}}},
                                 {"canIssue", canIssue},
                                 {"canEdit", canEdit}});
        HozView view;
        view.resize(900, 900);
        view.show();
        QVERIFY(waitUntil([&] { return view.findChild<QWidget *>("hozItems") != nullptr; }));
        QCOMPARE(view.findChild<QWidget *>("hozNew") != nullptr, canIssue);
        QCOMPARE(view.findChild<QWidget *>("hozEdit_Товар 1") != nullptr, canEdit);
        auto *out0 = view.findChild<Btn *>("hozOut_Товар 1");
        auto *out1 = view.findChild<Btn *>("hozOut_Товар 2");
        QCOMPARE(out0 != nullptr, canIssue);
        // Without the right to issue the buttons do not exist, and their pointers must not be
        // used. Receiving stays possible for an item with no stock, since that is how it gets
        // some.
        if (canIssue) {
            QVERIFY(!out0->isEnabled());
            QVERIFY(out1->isEnabled());
            QVERIFY(view.findChild<Btn *>("hozIn_Товар 1")->isEnabled());
        }
        const auto tiles = HozView::tiles(*hozProvider().value());
        // All five low items are counted, but the line names only the first three, which keeps a
        // long list from flooding the tile.
        QCOMPARE(tiles[1], (HozView::Tile{"Заканчивается", "5", "Товар 1, Товар 2, Товар 3", true}));
        QCOMPARE(tiles[2], (HozView::Tile{"Выдано за месяц", "4", "под отчёт", false}));
        // The one move served is of type FIX, so asking for OUT must give an empty list instead of
        // all moves.
        QCOMPARE(HozView::movesFor(*hozProvider().value(), "OUT").size(), 0);
        QCOMPARE(HozView::movesFor(*hozProvider().value(), "FIX").size(), 1);
    }

    // The issue form offers only items in stock and keeps its key across a
    // failure; success reloads the goods and says "Сохранено".
    void hozIssueKeepsItsKey()
    {
        TestScope t;
        int calls = 0;
        t.backend.onHandler("POST", "/api/hoz/moves", [&](const FakeBackend::Request &) {
            return ++calls == 1 ? FakeBackend::Answer{409, R"({"message":"Нет связи"})"}
                                : FakeBackend::Answer{200, "{}"};
        });
        HozPayload payload;
        payload.items = {{1, "Салфетки", "уп", 3, 2, 0, false}, {2, "Мыло", "шт", 0, 2, 0, true}};
        payload.staff = {{4, "Алия"}};
        payload.canIssue = true;
        Page page;
        auto *form = new HozOutSheet(payload, payload.items[0]);
        bool closed = false;
        // The flag becomes true only if the sheet closes with a result, so a sheet that is simply
        // dismissed would not satisfy the wait at the end.
        openSheet(&page.host, form, [&](std::optional<QVariant> v) { closed = v.has_value(); });
        // The soap has a stock of 0 and is left out, which leaves one item to choose.
        QCOMPARE(form->offered().size(), 1);
        QCOMPARE(form->findChild<QComboBox *>("hozItem")->currentText(), QStringLiteral("Салфетки · есть 3 уп"));
        // The field is emptied first, because typed digits are added to whatever it already holds.
        form->findChild<QLineEdit *>("hozQty")->clear();
        QTest::keyClicks(form->findChild<QLineEdit *>("hozQty"), "5");
        form->submit();
        QCOMPARE(form->error(), std::optional<QString>("Столько нет: на складе 3 уп"));
        form->findChild<QLineEdit *>("hozQty")->clear();
        QTest::keyClicks(form->findChild<QLineEdit *>("hozQty"), "2");
        auto *to = form->findChild<QComboBox *>("hozTo");
        to->setCurrentIndex(1);
        // Qt sends activated only when a user picks an entry; setCurrentIndex does not. The test
        // sends it itself so that a form listening for that signal learns of the choice.
        Q_EMIT to->activated(1);
        form->findChild<QLineEdit *>("hozWhy")->setText(QStringLiteral("уборка"));
        form->submit();
        // The wait is for this exact message, as the form has already shown an error about the
        // quantity, and that one must not be taken for the answer of the back end.
        QVERIFY(waitUntil([&] { return form->error() == std::optional<QString>("Нет связи") && !form->busy(); }));
        form->submit();
        QVERIFY(waitUntil([&] { return closed; }));
        const auto posts = t.backend.sent("POST", "/api/hoz/moves");
        QCOMPARE(posts.size(), 2);
        // Equal bodies mean an equal key as well: the repeat is the same request, not a new issue
        // of two more packs.
        QCOMPARE(posts[0].json(), posts[1].json());
        QCOMPARE(posts[1].json().toObject().value("clientId").toString().size(), 16);
        QCOMPARE(posts[1].json()["toId"], QJsonValue(4));
        QCOMPARE(posts[1].json()["qty"], QJsonValue(2));
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so the moc output has to be
// included after it; without that the meta-object of the class is missing at link time.
QTEST_MAIN(TestStock)
#include "tst_stock.moc"
