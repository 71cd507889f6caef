// Bar goods onto a bill: the first 60 rows after the search, the order the
// goods were picked in, the key kept for a repeat, and a refused deposit
// carried over to a linked bill once, with repeats posted straight there;
// a tap keeps the list where it was, and a good short of stock says so.

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/data/bills.h"
#include "core/formats.h"
#include "core/theme.h"
#include "core/json_reader.h"
#include "screens/bills/bar_lines_form.h"
#include "screens/bills/tab_actions.h"
#include "support/test_scope.h"
#include "widgets/form_fields.h"

namespace {

// The active flag is a QJsonValue rather than a bool, so that a test can also send null. The
// defaults describe a good that is on sale and in stock.
QJsonObject prod(int id, const QString &name, int price = 500, const QJsonValue &active = true, int stock = 4)
{
    return {{"id", id}, {"name", name}, {"price", price}, {"stock", stock}, {"active", active},
            {"category", "drinks"}, {"type", "fridge"}};
}

// Ids and name numbers run together from 1 to n, so a search for a number in the name has a known
// set of ids as its answer.
QJsonArray many(int n)
{
    QJsonArray out;
    for (int i = 1; i <= n; ++i)
        out.append(prod(i, QStringLiteral("Товар %1").arg(i)));
    return out;
}

// The default id decides the address the form posts to, here /api/tabs/5/items. The id goes into
// the JSON as a number and is compared as the string "5" later, so it has to be numeric.
Tab tab(const QString &id = "5")
{
    return Tab::fromJson(JsonReader(QJsonObject{{"id", id.toInt()}, {"guest", "Арман"}, {"pcId", 12},
                                                {"bill", QJsonObject{{"total", 0}, {"minutes", 0}}}},
                                    "tab"));
}

// Both ends are included: range(70, 75) gives six ids. The element type matches that of the
// expected column, as QCOMPARE needs equal types.
QList<qint64> range(int from, int to)
{
    QList<qint64> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

// The window owns the form through the Qt parent set by its layout, so the raw pointer is good
// only while the window lives. Tests declare the TestScope before the Form, so the widgets are
// destroyed first.
struct Form {
    std::unique_ptr<QWidget> window;
    BarLinesForm *form = nullptr;
};

// The goods are registered with the backend before the form is built, so the answer is ready
// whenever the form asks. Returning after the load lets tests look up rows at once.
Form openForm(TestScope &t, const QJsonArray &list, TabActions *actions = nullptr)
{
    t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", list}});
    Form f;
    f.window = std::make_unique<QWidget>();
    f.window->resize(700, 900);
    auto *layout = new QVBoxLayout(f.window.get());
    f.form = new BarLinesForm(tab(), actions);
    layout->addWidget(f.form);
    f.window->show();
    // A value alone is not enough: it could be one from before a reload that is still running.
    waitUntil([] { return productsProvider().hasValue() && !productsProvider().isLoading(); });
    return f;
}

// The button is looked up by object name on each call, because a pointer kept from before the last
// tap may belong to a row that has since been rebuilt. A missing button fails the test and leaves
// the helper before the null pointer is used.
void tap(QWidget *root, const QString &key)
{
    auto *b = root->findChild<QAbstractButton *>(key);
    QVERIFY2(b, qPrintable(key));
    b->click();
    QCoreApplication::processEvents(); // the rows are rebuilt after the tap
}

// Filtering by method keeps the load of the goods out of the counts. The result is a copy in
// sending order, so a test that waits for another post has to call this again.
QList<FakeBackend::Request> posts(const TestScope &t)
{
    QList<FakeBackend::Request> out;
    for (const auto &r : t.backend.requests)
        if (r.method == "POST")
            out << r;
    return out;
}

// QJsonArray compares element by element, so the order of the pairs matters; the order of keys
// inside an object does not.
QJsonArray items(std::initializer_list<QPair<int, int>> lines)
{
    QJsonArray out;
    for (const auto &[id, qty] : lines)
        out.append(QJsonObject{{"productId", id}, {"qty", qty}});
    return out;
}

QString submitText(BarLinesForm *form) { return form->submitButton()->text(); }

} // namespace

class TestBarLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shown_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("ids");
        // The answer really holds 78 goods, as shown() adds three hidden ones in front; none of
        // them may use up a place among the 60.
        QTest::newRow("75 offered, the first 60") << 75 << "" << range(1, 60);
        // The leading blank and the small letter must not spoil the match with "Товар 7". Ids 70
        // to 75 lie past the 60th row, so cutting before searching would leave just id 7.
        QTest::newRow("the search cuts before the cut")
            << 75 << " товар 7" << (QList<qint64>{7} + range(70, 75));
        QTest::newRow("no hit") << 75 << "кофе" << QList<qint64>{};
        QTest::newRow("fewer than the cut") << 3 << "" << range(1, 3);
    }
    void shown()
    {
        QFETCH(int, count);
        QFETCH(QString, search);
        QFETCH(QList<qint64>, ids);
        QJsonArray list = many(count);
        // Never shown, whatever the search: off sale or without a price.
        list.prepend(prod(900, "Товар выключен", 500, false));
        // The hidden goods stand at the head of the list on purpose: if the cut were made before
        // they are dropped, the plain list would end at id 57 instead of 60.
        list.prepend(prod(901, "Товар без цены", 0));
        // A null flag counts as off sale, the same as false.
        list.prepend(prod(902, "Товар без флага", 500, QJsonValue::Null));
        TestScope t;
        t.signIn("CASHIER");
        Form f = openForm(t, list);
        // The ids and rows are read right after this with no wait, so the search has to take
        // effect within setText().
        f.form->findChild<FloatingField *>("barSearch")->setText(search);
        QCOMPARE(f.form->shownIds(), ids);
        // The list of ids alone would not prove that anything was drawn, so each id must have its
        // widget too.
        for (qint64 id : ids)
            QVERIFY(f.form->findChild<QWidget *>(QStringLiteral("tabProduct_%1").arg(id)));
    }

    // Goods go in the order picked; three pieces and three minuses leave
    // nothing; an empty cart is refused without a request.
    void orderAndEmpty()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/5/items", 200, QJsonObject{});
        Form f = openForm(t, {prod(1, "Кола", 600), prod(2, "Twix", 450)});
        QCOMPARE(submitText(f.form), QString("Выберите товары"));
        f.form->submit();
        // error() is optional; an absent one reads as an empty string here, so the comparison
        // keeps polling until the message arrives.
        QTRY_COMPARE(f.form->error().value_or(QString()), QString("Выберите хотя бы один товар"));
        // Checked after the error has appeared, when the refused submit has run its course; any
        // earlier, an empty list would prove nothing.
        QVERIFY(posts(t).isEmpty());

        for (int i = 0; i < 3; ++i)
            tap(f.form, "tabProduct_1");
        // Three taps on one row make one line of three pieces: 3 × 600 = 1800.
        QCOMPARE(submitText(f.form), QString("Добавить в счёт · ₸ 1 800"));
        for (int i = 0; i < 3; ++i)
            tap(f.form, "tabMinus_1");
        // At zero the line leaves the cart instead of staying with a quantity of 0, and its minus
        // button goes with it.
        QVERIFY(f.form->cart().isEmpty());
        QCOMPARE(submitText(f.form), QString("Выберите товары"));
        QVERIFY(!f.form->findChild<QWidget *>("tabMinus_1"));

        // Plus works on a good not yet picked, so Twix takes the first place. The later tap on it
        // raises its quantity to 2 without moving it behind Кола, which gives (2, 2), (1, 1).
        tap(f.form, "tabPlus_2");
        tap(f.form, "tabProduct_1");
        tap(f.form, "tabProduct_2");
        // The spy is set up before submit() so that the signal cannot be missed, however early it
        // comes.
        QSignalSpy done(f.form, &SheetForm::completed);
        f.form->submit();
        QTRY_COMPARE(done.size(), 1);
        // The first post is this one, since the empty submit above sent none.
        const QJsonObject body = posts(t).first().json().toObject();
        QCOMPARE(body["items"].toArray(), items({{2, 2}, {1, 1}}));
        QCOMPARE(body["clientId"].toString(), f.form->clientId());
    }

    // Another failure keeps the cart and the key.
    void keyKeptAfterFailure()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/5/items", 500, QJsonObject{{"message", "Счёт закрыт"}});
        Form f = openForm(t, {prod(1, "Кола", 600)});
        tap(f.form, "tabProduct_1");
        f.form->submit();
        QTRY_COMPARE(f.form->error().value_or(QString()), QString("Счёт закрыт"));
        // Nothing is picked again before this call. An empty cart would send no request, so a
        // second post proves that the cart survived.
        f.form->submit();
        // Both failures show the same text, so the number of posts is the sign that the second try
        // went out.
        QTRY_COMPARE(posts(t).size(), 2);
        QCOMPARE(posts(t)[1].json().toObject()["clientId"], posts(t)[0].json().toObject()["clientId"]);
    }

    // OVER_DEPOSIT: the overflow opens a linked bill and the lines go there
    // under their own key; a repeat after a failed post there goes straight
    // to it under that same key, with no second spill and no second post to
    // the first bill.
    void overDepositCarriesOver()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The OVER_DEPOSIT code is what brings in the overflow handler; a failure without it, such
        // as the 500 from bill 77 below, just shows its message.
        t.backend.on("POST", "/api/tabs/5/items", 409,
                     QJsonObject{{"message", "Депозита осталось ₸ 200"}, {"code", "OVER_DEPOSIT"}});
        t.backend.on("POST", "/api/tabs/77/items", 500, QJsonObject{{"message", "Нет связи"}});
        Form f = openForm(t, {prod(1, "Кола", 600), prod(2, "Twix", 450)});
        int spills = 0;
        QStringList spillKeys, bills, messages;
        const QString linked = QStringLiteral("77");
        // The lambda captures the counters by reference, and a coroutine lambda reads its captures
        // from the lambda object, not from its own frame. Both must stay alive until the run ends,
        // so the test waits for each submit to finish before it returns.
        f.form->setOverflow([&](QWidget *, Tab bill, OverDeposit over, QString spillKey,
                                BarLinesForm::Retry retry) -> QCoro::Task<std::optional<QString>> {
            ++spills;
            spillKeys << spillKey;
            bills << bill.id;
            messages << over.message;
            // retry posts the picked lines to the linked bill. Its failure must still reach the
            // form: the error checked below is the one from bill 77, not a text of the handler.
            co_await retry(linked);
            co_return std::nullopt;
        });
        // Twix is picked before Кола so that the order of the lines carried over differs from the
        // order of the ids.
        tap(f.form, "tabProduct_2");
        tap(f.form, "tabProduct_1");
        f.form->submit();
        QTRY_COMPARE(f.form->error().value_or(QString()), QString("Нет связи"));
        QCOMPARE(spills, 1);
        QCOMPARE(bills, QStringList{"5"});
        QCOMPARE(messages, QStringList{"Депозита осталось ₸ 200"});
        // The linked bill is remembered although the post there failed; this is what sends the
        // next submit straight to it.
        QCOMPARE(f.form->spilledTo().value_or(QString()), QString("77"));

        // Registering the same path again replaces the earlier failure, so the repeat succeeds.
        t.backend.on("POST", "/api/tabs/77/items", 200, QJsonObject{});
        QSignalSpy done(f.form, &SheetForm::completed);
        f.form->submit();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(spills, 1);
        const auto sent = posts(t);
        // The three posts are the refusal by bill 5, the failure at bill 77 and the success there.
        // A fourth would mean that the repeat had tried bill 5 again.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].path, QString("/api/tabs/5/items"));
        QCOMPARE(sent[1].path, QString("/api/tabs/77/items"));
        QCOMPARE(sent[2].path, QString("/api/tabs/77/items"));
        const QJsonObject first = sent[0].json().toObject();
        const QJsonObject spilled = sent[1].json().toObject();
        QCOMPARE(spilled["items"].toArray(), items({{2, 1}, {1, 1}}));
        // Bill 5 and bill 77 get different keys, while the two posts to bill 77 share one. The key
        // handed to the handler for the spill also differs from that of bill 5.
        QVERIFY(spilled["clientId"] != first["clientId"]);
        QCOMPARE(sent[2].json().toObject()["clientId"], spilled["clientId"]);
        QVERIFY(spillKeys.first() != first["clientId"].toString());
    }

    // Declined: the server's message, the form stays, the next try asks again.
    void overDepositDeclined()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The "white" flag in the answer arrives in the handler as over.treat.
        t.backend.on("POST", "/api/tabs/5/items", 409,
                     QJsonObject{{"message", "Угощения осталось ₸ 0"}, {"code", "OVER_DEPOSIT"}, {"white", true}});
        Form f = openForm(t, {prod(1, "Кола", 600)});
        QStringList keys;
        QList<bool> treats;
        f.form->setOverflow([&](QWidget *, Tab, OverDeposit over, QString spillKey,
                                BarLinesForm::Retry) -> QCoro::Task<std::optional<QString>> {
            keys << spillKey;
            treats << over.treat;
            // A returned text becomes the form's error. As retry is not called, no linked bill is
            // remembered and the next submit goes to bill 5 again.
            co_return over.message;
        });
        tap(f.form, "tabProduct_1");
        f.form->submit();
        QTRY_COMPARE(f.form->error().value_or(QString()), QString("Угощения осталось ₸ 0"));
        f.form->submit();
        // The error text is the same after both tries, so the second handler call is what shows
        // that the second one got through.
        QTRY_COMPARE(keys.size(), 2);
        QCOMPARE(keys[0], keys[1]); // one spill key per opened form
        QCOMPARE(treats, (QList<bool>{true, true}));
        QVERIFY(!f.form->spilledTo());
        QCOMPARE(posts(t)[1].json().toObject()["clientId"], posts(t)[0].json().toObject()["clientId"]);
    }

    // The row under a good says what the shelf holds, and turns amber when
    // the bill takes more than that (none at all included).
    void stockNote_data()
    {
        QTest::addColumn<int>("stock");
        QTest::addColumn<int>("taps");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("warned");
        QTest::newRow("in stock") << 4 << 0 << "4 шт" << false;
        // The warning starts above the stock, not at it: two taken of two is still fine, three of
        // two is not.
        QTest::newRow("all the shelf holds") << 2 << 2 << "2 шт" << false;
        QTest::newRow("one more than the shelf") << 2 << 3 << "2 шт" << true;
        QTest::newRow("none, not picked") << 0 << 0 << "нет в наличии" << true;
        QTest::newRow("none, picked anyway") << 0 << 1 << "нет в наличии" << true;
        // A negative stock reads the same as zero; the number itself is not shown.
        QTest::newRow("below zero") << -1 << 0 << "нет в наличии" << true;
    }
    void stockNote()
    {
        QFETCH(int, stock);
        QFETCH(int, taps);
        QFETCH(QString, note);
        QFETCH(bool, warned);
        TestScope t;
        t.signIn("CASHIER");
        Form f = openForm(t, {prod(1, "Кола", 600, true, stock)});
        for (int i = 0; i < taps; ++i)
            tap(f.form, "tabProduct_1");
        // With no taps the helper has not run the event loop, so it is run here before the label
        // is read.
        QCoreApplication::processEvents();
        auto *label = f.form->findChild<QLabel *>("tabStock_1");
        QVERIFY(label);
        QCOMPARE(label->text(), money(600) + " · " + note);
        // The colour test yields a bool, so a row that is amber without cause fails as well as one
        // that should be and is not.
        QCOMPARE(label->palette().color(QPalette::WindowText) == Tl::amber, warned);
        // Still offered: the count is the cashier's to decide.
        QCOMPARE(f.form->cart().count(1), taps);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestBarLines)
#include "tst_bar_lines.moc"
