// The road of an invoice in the demo club, as its people walk it: the
// cashier uploads an invoice for a supplier's goods and marks the line's
// Langame arrival; the director then finds it waiting, with «Оплатить», pays
// one split over two wallets with two receipts and postpones another, and the
// cashier pays a third from the drawer, whose cash drops by its sum. The
// demo's invoices pass the app's reader, every uploader's decision too, and
// the demo refuses what a role may not decide.

#include <QComboBox>
#include <QJsonArray>
#include <QTest>

#include "core/data/invoices.h"
#include "core/data/wages.h"
#include "core/data/invoice_writes.h"
#include "screens/invoices/cash_form.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/later_forms.h"
#include "screens/invoices/pay_form.h"
#include "screens/invoices/lg_arrivals.h"
#include "screens/invoices/upload_form.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

namespace {

// Searches the sheets open over the page and returns the content of the first one that is a T,
// skipping hosts already on their way out. The tests use it both ways: they retry until it finds
// the form, and after a submit they retry until it finds none.
template <class T>
T *formOver(QWidget *page)
{
    for (SheetHost *h : SheetHost::openOver(page))
        if (!h->closing())
            if (auto *f = qobject_cast<T *>(h->content()))
                return f;
    // A sheet still closing gives null too, so waiting for null does not wait for the host to be
    // destroyed.
    return nullptr;
}

// Looks the invoice up in what the provider holds now, so the provider must have a value before
// the call. The answer is a copy; after a write, callers retry until the reloaded list shows the
// new status.
std::optional<Invoice> demoInvoice(const QString &id)
{
    for (const Invoice &i : invoicesProvider().value()->invoices)
        if (i.id == id)
            return i;
    return std::nullopt;
}

// Asks the back end directly with the token now set on the api, not through a provider, so the sum
// is current at the call. A missing field on the way reads as 0.
qint64 drawerCash(Api &api)
{
    return call(api, "GET", "/api/shift/current").body.toObject().value("summary").toObject().value("expectedCash").toInteger();
}

// Fills a document field without a file dialog. The key names the button inside the field, so the
// field itself is the button's parent; the changed signal is sent by hand after the document is
// set.
void pickDoc(QWidget *form, const QString &key, const PickedDoc &doc)
{
    auto *field = qobject_cast<DocField *>(form->findChild<QAbstractButton *>(key)->parentWidget());
    field->setDoc(doc);
    Q_EMIT field->changed();
}

// Waits for a card's button, since cards are laid out some time after the list arrives. Null means
// it did not appear in time.
Btn *clickable(QWidget *screen, const QString &key)
{
    Btn *b = nullptr;
    waitUntil([&] { return (b = screen->findChild<Btn *>(key)) != nullptr; });
    return b;
}

} // namespace

// Each test makes its own DemoScope and counts on the samples being as they were at the start:
// invoice 301 is paid in one test and paid afresh in another. The sample ids and people's numbers
// used here belong to the demo's data, so changing those samples changes these tests.
class TestInvoicesDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void everyoneReadsTheSampleInvoices()
    {
        // One api serves all the people in turn: signIn gives a token for a person's number, and
        // setting it makes the following calls that person's.
        DemoScope demo;
        for (const qint64 who : {1, 2, 4, 5}) {
            demo.api->setToken(demo.backend.signIn(who));
            const Answer a = call(*demo.api, "GET", "/api/invoices");
            QCOMPARE(a.status, 200);
            const Invoices inv = Invoices::fromJson(a.body);
            // A lower bound, so added samples do not break it.
            QVERIFY(inv.invoices.size() >= 38);
            // Of the four readers 1 and 2 may pay; 4 and 5 read the same list without that right.
            QCOMPARE(inv.canPay, who == 1 || who == 2);
            QVERIFY(inv.canCashPay); // the sample shift is open
            // A missing "me" becomes 0, which matches none of the numbers in the loop, so it fails
            // here.
            QCOMPARE(inv.me.value_or(0), who);
            for (const QString &s : {InvStatus::waiting, InvStatus::later, InvStatus::paid, InvStatus::cancelled})
                QVERIFY(!Inv::ofTab(inv.invoices, s).isEmpty());
            // The tab for missing receipts is not one of the statuses checked above, yet ofTab
            // filters by it in the same way.
            QVERIFY(!Inv::ofTab(inv.invoices, InvTab::noReceipt).isEmpty());
        }
        // The cashier has decisions to see and goods to enter.
        demo.api->setToken(demo.backend.signIn(4));
        const Invoices inv = Invoices::fromJson(call(*demo.api, "GET", "/api/invoices").body);
        // The second argument is the reader, here the cashier signed in just above.
        const QList<Inv::Notice> notices = Inv::notices(inv.invoices, 4);
        QVERIFY(notices.size() >= 4);
        // The order counts: goods to enter come before the decisions on invoices.
        QCOMPARE(notices.first().kind, Inv::Notice::Kind::Arrival);
        // Only the uploader acknowledges.
        demo.api->setToken(demo.backend.signIn(3));
        // The refusal is 403, a matter of who asks, so 299 has to stay an invoice that person 3
        // did not upload.
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/299/seen").status, 403);
    }

    // Follows one new invoice through a single screen and two people: upload as the cashier,
    // marking its line's arrival, then a change of token and a reload to see it as the director.
    // Each step needs the one before it.
    void cashierUploadsAndMarksDirectorSeesItWaiting()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        InvoicesScreen screen;
        screen.resize(1280, 900);
        screen.show();
        QVERIFY(waitUntil([] { return invoicesProvider().hasValue() && wagesProvider().hasValue(); }));
        QTest::mouseClick(screen.findChild<Btn *>("invAdd"), Qt::LeftButton);
        InvoiceUploadForm *form = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until the
        // sheet is there and the pointer is then set.
        QTRY_VERIFY((form = formOver<InvoiceUploadForm>(&screen)));
        auto *supplier = form->findChild<QComboBox *>("invSupplier");
        supplier->setCurrentIndex(1); // ТОО «Напитки Алматы»
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to make the form take the supplier.
        Q_EMIT supplier->activated(1);
        // The supplier's products turn up after the choice, and a product's quantity field after
        // its box is ticked; hence the two waits.
        QTRY_VERIFY(form->findChild<QCheckBox *>("invProd_101"));
        form->findChild<QCheckBox *>("invProd_101")->setChecked(true);
        QTRY_VERIFY(form->findChild<QLineEdit *>("invQty_101"));
        auto *qty = form->findChild<QLineEdit *>("invQty_101");
        // Selecting first makes the typed 24 replace what the field holds instead of joining it.
        qty->selectAll();
        QTest::keyClicks(qty, "24");
        QTest::keyClicks(form->findChild<MoneyField *>("invAmount"), "18600");
        // The flag is false for the PDF here; the photos picked in this file pass true.
        form->findChild<DocField *>()->setDoc(PickedDoc{QStringLiteral("JVBERi0xLjQ="), false, QStringLiteral("накладная.pdf")});
        form->submit();
        QTRY_VERIFY(!formOver<InvoiceUploadForm>(&screen));
        // A finished upload leaves the screen on the waiting tab, where the new card is looked for
        // next.
        QCOMPARE(screen.tab(), InvStatus::waiting);

        // The new one heads the waiting list, its line waiting for Langame.
        QTRY_VERIFY(screen.findChild<QWidget *>("inv_305"));
        // The button's name is made of the invoice and the line's place counted from 0: 305 is the
        // id the new invoice gets after the demo's samples, 0 its first line.
        Btn *mark = nullptr;
        QTRY_VERIFY((mark = screen.findChild<Btn *>("invLg_305_0")));
        QTest::mouseClick(mark, Qt::LeftButton);
        LgArrivalsForm *arrivals = nullptr;
        QTRY_VERIFY((arrivals = formOver<LgArrivalsForm>(&screen)));
        // The choice is read after the arrivals have come; before that there is nothing to choose
        // from.
        QTRY_VERIFY(arrivals->loaded());
        // Nothing was clicked: the form has itself chosen the arrival that matches the line's 24
        // pieces.
        QCOMPARE(arrivals->chosen().size(), 1); // the one that brought 24
        arrivals->submit();
        QTRY_VERIFY(!formOver<LgArrivalsForm>(&screen));
        // Marking takes the button away and puts a label on the card. The invoice has one line, so
        // that line alone makes the whole arrival accepted.
        QTRY_VERIFY(!screen.findChild<Btn *>("invLg_305_0"));
        QTRY_VERIFY(screen.findChild<QLabel *>("invArrival_305"));
        QCOMPARE(screen.findChild<QLabel *>("invArrival_305")->text(), QStringLiteral("✓ Весь приход принят"));

        // The director.
        demo.api->setToken(demo.backend.signIn(1));
        // The provider still holds the list read with the cashier's token. Invalidating it makes
        // the list load again, now with the director's rights.
        invoicesProvider().invalidate();
        // Waiting for canPay tells the director's answer from the cashier's older one, for which
        // hasValue would do as well.
        QTRY_VERIFY(invoicesProvider().hasValue() && invoicesProvider().value()->canPay);
        QTRY_VERIFY(screen.findChild<Btn *>("invPay_305"));
        const auto waiting = Inv::ofTab(invoicesProvider().value()->invoices, InvStatus::waiting);
        QCOMPARE(waiting.first().id, QStringLiteral("305"));
        // What was typed in the upload form, back from the demo: the sum of 18600 and, below, the
        // quantity of 24.
        QCOMPARE(waiting.first().amount, 18600);
        QCOMPARE(waiting.first().items.first().qty, 24);
    }

    // The director pays 301 split over two wallets with two receipts and
    // postpones 302; the cashier pays 304 from the drawer and the shift's
    // cash drops by its sum.
    void directorDecidesCashierPaysFromTheDrawer()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        InvoicesScreen screen;
        screen.resize(1280, 900);
        screen.show();
        QVERIFY(waitUntil([] { return invoicesProvider().hasValue() && wagesProvider().hasValue(); }));

        // Checked before the click, as the search gives null when the card's button does not
        // appear.
        Btn *pay = clickable(&screen, "invPay_301");
        QVERIFY(pay);
        QTest::mouseClick(pay, Qt::LeftButton);
        InvoicePayForm *form = nullptr;
        QTRY_VERIFY((form = formOver<InvoicePayForm>(&screen)));
        QTest::mouseClick(form->findChild<PickChips *>("invPayMode")->chip(QStringLiteral("mix")), Qt::LeftButton);
        // Invoice 301 is for 84500. With 50000 in the first row, the button for the rest puts
        // 84500 − 50000 = 34500 into the second.
        auto *first = form->findChild<MoneyField *>("invPartSum_0");
        first->setFocus();
        QTest::keyClicks(first, "50000");
        QTest::mouseClick(form->findChild<Btn *>("invPartRest"), Qt::LeftButton);
        QTRY_COMPARE(form->findChild<MoneyField *>("invPartSum_1")->text(), QStringLiteral("34 500"));
        pickDoc(form, "invPayFile0", PickedDoc{QStringLiteral("/9j/4AAQ"), true, QStringLiteral("kaspi.jpg")});
        // The field for the second receipt appears once the first is taken, and its number goes up
        // by one. The wait keeps the second pick from being made too early.
        QTRY_VERIFY(form->findChild<QAbstractButton *>("invPayFile1"));
        pickDoc(form, "invPayFile1", PickedDoc{QStringLiteral("JVBERi0xLjQ="), false, QStringLiteral("нал.pdf")});
        QTRY_COMPARE(form->draft().receipts.size(), 2);
        form->submit();
        QTRY_VERIFY(!formOver<InvoicePayForm>(&screen));
        // The sheet closes before the reloaded list need be there, so the status is retried.
        // Checking the optional first covers a list without the invoice.
        QTRY_VERIFY(demoInvoice("301") && demoInvoice("301")->status == InvStatus::paid);
        const InvoicePaid paid = *demoInvoice("301")->paid;
        QCOMPARE(paid.parts.size(), 2);
        QCOMPARE(paid.parts.at(0).amount + paid.parts.at(1).amount, 84500);
        // The text names each wallet with its own sum in the order of the rows, so this also
        // checks how the 84500 was divided, which the total above does not.
        QCOMPARE(Inv::paidHow(paid), QStringLiteral("Kaspi ИП ₸ 50 000 + Отложенный нал ₸ 34 500"));
        QCOMPARE(Inv::receiptsOf(paid).size(), 2);

        QTest::mouseClick(clickable(&screen, "invLater_302"), Qt::LeftButton);
        InvoiceLaterForm *later = nullptr;
        QTRY_VERIFY((later = formOver<InvoiceLaterForm>(&screen)));
        // Sent as it opened, with no day picked, so the due date checked below is the form's own
        // offer: the club's today plus seven days.
        later->submit();
        QTRY_VERIFY(!formOver<InvoiceLaterForm>(&screen));
        QCOMPARE(screen.tab(), InvStatus::later);
        QTRY_VERIFY(demoInvoice("302") && demoInvoice("302")->status == InvStatus::later);
        QCOMPARE(demoInvoice("302")->later->due, Inv::ymd(Inv::clubToday().addDays(7)));

        // The cashier.
        demo.api->setToken(demo.backend.signIn(4));
        // Read after the change of token, since it goes out as the person now signed in, and
        // before the payment, to have a sum to compare with.
        const qint64 before = drawerCash(*demo.api);
        invoicesProvider().invalidate();
        // As above, the list must be read again with the new token before the cashier's button can
        // be expected.
        QTRY_VERIFY(invoicesProvider().hasValue() && invoicesProvider().value()->canCashPay);
        // The postponement left the screen on its own tab; invoice 304 is on the waiting one.
        screen.selectTab(InvStatus::waiting);
        QTest::mouseClick(clickable(&screen, "invCash_304"), Qt::LeftButton);
        InvoiceCashForm *cash = nullptr;
        QTRY_VERIFY((cash = formOver<InvoiceCashForm>(&screen)));
        pickDoc(cash, "invCashPhoto", PickedDoc{QStringLiteral("/9j/4AAQ"), true, QStringLiteral("фото.jpg")});
        cash->submit();
        QTRY_VERIFY(!formOver<InvoiceCashForm>(&screen));
        // 14700 is the whole sum of 304. Nothing was typed for Kaspi, so all of it leaves the
        // drawer.
        QCOMPARE(drawerCash(*demo.api), before - 14700);
        QTRY_VERIFY(demoInvoice("304") && demoInvoice("304")->status == InvStatus::paid);
        // Apart from the status, the payment records that it came from the cash.
        QVERIFY(demoInvoice("304")->paid->fromCash);
    }

    // What the demo refuses: a paid invoice paid again, decisions by those
    // who may not decide, the drawer without the right or without a shift.
    // A line takes only its own arrivals, and no more pieces than it holds.
    void arrivalsNoMoreThanTheLine()
    {
        DemoScope demo;
        demo.api->setToken(demo.backend.signIn(4));
        // The line is searched for and not named by id: the first one, in an invoice not
        // cancelled, that has a Langame product, no arrival marked and more than one piece. With a
        // single piece no smaller arrival could be found below.
        QString id;
        int index = -1;
        qint64 qty = 0;
        for (const QJsonValue &v : call(*demo.api, "GET", "/api/invoices").body.toObject().value("invoices").toArray()) {
            const QJsonArray items = v.toObject().value("items").toArray();
            // The index doubles as the sign that a line was found: once it is 0 or more, the
            // remaining invoices are passed over without being looked into.
            for (int i = 0; i < items.size() && index < 0; ++i) {
                const QJsonObject line = items[i].toObject();
                if (line.contains("langameId") && !line.value("langameId").isNull()
                    && (!line.contains("lg") || line.value("lg").isNull()) && line.value("qty").toInteger() > 1
                    && v.toObject().value("status").toString() != "CANCELLED") {
                    // Goes through a variant because the id may be a number in the JSON, for which
                    // a plain toString gives an empty string.
                    id = v.toObject().value("id").toVariant().toString();
                    index = i;
                    qty = line.value("qty").toInteger();
                }
            }
        }
        QVERIFY2(index >= 0, "the sample holds a line waiting for Langame");
        const QString path = QStringLiteral("/api/invoices/%1/lg/%2").arg(id).arg(index);
        // Kept whole, to be compared with the list after the refusals.
        const QJsonArray offered = call(*demo.api, "GET", path + "/arrivals").body.toObject().value("list").toArray();
        QString whole, part;
        for (const QJsonValue &a : offered) {
            const QJsonObject o = a.toObject();
            // An arrival already used elsewhere or marked old is left out, so that the refusal
            // below can come from the quantity alone.
            if (o.contains("usedBy") || o.value("old").toBool())
                continue;
            // Needs two arrivals: one that fills the line exactly and one smaller. For a line of
            // 24, say, 24 and 6 come to 30, over by 6, while each of them alone would fit.
            if (o.value("count").toInteger() == qty && whole.isEmpty())
                whole = o.value("key").toString();
            else if (o.value("count").toInteger() < qty && part.isEmpty())
                part = o.value("key").toString();
        }
        QVERIFY(!whole.isEmpty() && !part.isEmpty());
        const Answer over = call(*demo.api, "POST", path, QJsonObject{{"keys", QJsonArray{whole, part}}});
        QCOMPARE(over.status, 400);
        QCOMPARE(over.code, QStringLiteral("OVER_QTY"));
        // A key that is not among the arrivals is refused as a bad request as well.
        QCOMPARE(call(*demo.api, "POST", path, QJsonObject{{"keys", QJsonArray{"not-an-arrival"}}}).status, 400);
        // Refused: nothing counted, the line still waits.
        QCOMPARE(call(*demo.api, "GET", path + "/arrivals").body.toObject().value("list").toArray(), offered);
        // Exactly the line's quantity is accepted. It also shows that the refused tries did not
        // use the arrival up.
        QCOMPARE(call(*demo.api, "POST", path, QJsonObject{{"keys", QJsonArray{whole}}}).status, 200);
    }

    // The steps build on each other: 301 has to be paid before it can be refused a second time or
    // take receipts, and the shift is removed last, after the checks that need one.
    void refusals()
    {
        DemoScope demo;
        // Marked as "receipt later", so the payment needs no file and leaves 301 without receipts
        // for the count below.
        const QJsonObject oneWay{{"from", "kaspi"}, {"later", true}, {"comment", ""}};
        demo.api->setToken(demo.backend.signIn(4));
        // The cashier is refused first, while 301 is still waiting, so it is the right that is
        // missing and not the status.
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/301/pay", oneWay).status, 403);
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/301/cancel", QJsonObject{{"reason", "дубль"}}).status, 403);
        demo.api->setToken(demo.backend.signIn(1));
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/301/pay", oneWay).status, 200);
        // The same body that has just passed: what differs is the invoice's state, hence 409 and
        // not 400.
        const Answer again = call(*demo.api, "POST", "/api/invoices/301/pay", oneWay);
        QCOMPARE(again.status, 409);
        QCOMPARE(again.message, QStringLiteral("Квитанция уже оплачена"));
        // Two letters are too short a reason. The refusal leaves 302 as it was, so the next line
        // can cancel it.
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/302/cancel", QJsonObject{{"reason", "ab"}}).status, 400);
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/302/cancel", QJsonObject{{"reason", "дубль"}}).status, 200);
        // Paid with the receipt to come: receipts up to ten.
        for (int n = 0; n < 10; ++n)
            QCOMPARE(call(*demo.api, "POST", "/api/invoices/301/receipt", QJsonObject{{"file", "/9j/4AAQ"}, {"fileName", "a.jpg"}}).status, 200);
        // The payment brought no receipt, so the ten above fill the limit and the eleventh is a
        // conflict.
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/301/receipt", QJsonObject{{"file", "/9j/4AAQ"}}).status, 409);
        // 14700 in cash and 0 by Kaspi make up 304's sum, and a photo is there, so the 403s below
        // are about the person and the shift, not the body.
        const QJsonObject fromCash{{"cash", 14700}, {"kaspi", 0}, {"file", "/9j/4AAQ"}, {"comment", ""}};
        demo.api->setToken(demo.backend.signIn(6)); // the bartender does not keep the drawer
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/304/cash", fromCash).status, 403);
        // The cashier signs in again after this and sends the body unchanged; with no shift open
        // the drawer is closed to the same person who could pay from it in the test above.
        demo.backend.startWithoutShift();
        demo.api->setToken(demo.backend.signIn(4));
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/304/cash", fromCash).status, 403);
        // The list says the same as the refusal, so the app can know beforehand that paying from
        // the drawer is not possible.
        const Invoices read = Invoices::fromJson(call(*demo.api, "GET", "/api/invoices").body);
        QVERIFY(!read.canCashPay);
    }
};

// The class with Q_OBJECT is in this source file and not in a header, so moc's output has to be
// included at its end.
QTEST_MAIN(TestInvoicesDemo)
#include "tst_invoices_demo.moc"
