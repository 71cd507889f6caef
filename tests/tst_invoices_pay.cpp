// The decision sheets opened from their invoice cards against a scripted back
// end: the split's rows and buttons, the receipts the payment carries and
// those that follow (one failing), the receipt sheet's limit and its retry,
// the cash sheet's two amounts and documents, the postponement's offers and
// the cancel's reason; a failure keeps the sheet with its inputs.

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/data/invoice_writes.h"
#include "screens/invoices/cash_form.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/later_forms.h"
#include "screens/invoices/pay_form.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// The one invoice most tests start from. Its parts turn up in the expectations: the sum of 10000
// in the splits, the supplier in the cash toast, Алия as the uploader who will see the receipt.
QJsonObject waitingInvoice(int id = 1, qint64 amount = 10000)
{
    return {{"id", id}, {"status", "WAITING"}, {"supplier", "Напитки"}, {"amount", amount},
            {"createdAt", "2025-03-01T10:00:00Z"}, {"createdBy", "Алия"}, {"createdById", 4},
            {"seen", true}, {"photoIds", QJsonArray{}}, {"fileId", 3},
            {"items", QJsonArray{QJsonObject{{"name", "Cola"}, {"qty", 24}, {"langameId", 5}}}}};
}

// A waiting invoice turned into a paid one with the given number of receipts. Their ids run from
// 100: seven give 100 to 106.
QJsonObject paidInvoice(int id, int receipts)
{
    QJsonObject i = waitingInvoice(id);
    i.insert("status", "PAID");
    QJsonArray ids;
    for (int n = 0; n < receipts; ++n)
        ids.append(100 + n);
    QJsonObject paid{{"by", "Айдар"}, {"at", "2025-03-02T10:00:00Z"}, {"method", "Kaspi ИП"}, {"fileIds", ids}};
    // The single id repeats the first of the list and is left out when there are no receipts, so
    // that none is announced that the list lacks.
    if (receipts > 0)
        paid.insert("fileId", 100);
    i.insert("paid", paid);
    return i;
}

// The order matters to the tests: the form starts with the first wallet, the split's second row
// takes the next, and a third row takes Freedom.
QJsonArray wallets(bool withFreedom = true)
{
    QJsonArray out{QJsonObject{{"key", "kaspi"}, {"label", "Kaspi ИП"}},
                   QJsonObject{{"key", "clubcash"}, {"label", "Отложенный нал"}}};
    if (withFreedom)
        out.append(QJsonObject{{"key", "freedom"}, {"label", "Freedom"}});
    return out;
}

// Scripts what the page reads; call it before the page is made. Wages, the shift and the error
// report get plain answers, so a test adds just the route it is about.
void serveInvoices(TestScope &t, const QJsonArray &invoices, bool withFreedom = true)
{
    // Both rights are granted whoever signs in, so the same answer serves the owner's sheets and
    // the cashier's. The drawer holds 50000, more than the usual invoice of 10000.
    t.backend.on("GET", "/api/invoices", 200,
                 QJsonObject{{"invoices", invoices}, {"canPay", true}, {"canCashPay", true}, {"me", 9},
                             {"payFrom", wallets(withFreedom)}, {"inCash", 50000}});
    t.backend.on("GET", "/api/wages", 200, QJsonObject{{"canPay", false}});
    t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
    t.backend.on("POST", "/api/tech/error", 200, QJsonObject{});
}

// The number is in both the content and the file name, so a request's body tells which receipt it
// carries and in what order they went.
PickedDoc receipt(int n) { return {QStringLiteral("b64-%1").arg(n), true, QStringLiteral("чек%1.jpg").arg(n)}; }

// A pick made in a document field, as the picker hands it over.
void pickInto(DocField *field, const PickedDoc &doc)
{
    field->setDoc(doc);
    Q_EMIT field->changed();
}

// Picks a receipt in the list's add field, the n-th (from 0) to come.
bool addReceipt(QWidget *form, int n, const PickedDoc &doc)
{
    // The add field is renamed as receipts are taken, invPayFile0 then invPayFile1 and so on.
    // Waiting for the n-th name makes sure the earlier picks are in; false means it did not come,
    // as when the sheet is full.
    QAbstractButton *add = nullptr;
    if (!waitUntil([&] { return (add = form->findChild<QAbstractButton *>(QStringLiteral("invPayFile%1").arg(n))) != nullptr; }))
        return false;
    // The name belongs to the button, and the document field is its parent.
    pickInto(qobject_cast<DocField *>(add->parentWidget()), doc);
    return true;
}

// Sends real key presses, so that the field reacts as it does to a user and the form can adjust
// its other fields. The old text is selected to be replaced; an empty text is typed as a Backspace
// on the selection.
void typeMoney(MoneyField *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// The invoices page on show, with the means to open a card's sheet. It loads its data from the
// scripted back end, so the routes have to be in place before a Desk is made.
struct Desk : ShownPage<InvoicesScreen> {
    Desk() : ShownPage({1100, 900}) {}
    // The cards depend on this list, so the tests wait for it before opening any.
    bool loaded() { return waitUntil([] { return invoicesProvider().hasValue(); }); }
    // Opens a card's button on the tab it is on; the sheet over the page.
    template <class T>
    T *open(const QString &tab, const QString &button)
    {
        // The tab comes first, as a card's buttons are looked for among the cards shown. Null
        // comes back when the button or the sheet does not appear in time, so callers check the
        // result.
        host.selectTab(tab);
        Btn *b = nullptr;
        if (!waitUntil([&] { return (b = host.findChild<Btn *>(button)) != nullptr; }))
            return nullptr;
        QTest::mouseClick(b, Qt::LeftButton);
        T *form = nullptr;
        waitUntil([&] { return (form = sheet<T>()) != nullptr; });
        return form;
    }
};

// Submits and waits until the form is idle again with exactly this error. It serves the form's own
// checks and the back end's refusals alike, since both end up in error().
bool refusedWith(SheetForm *form, const QString &error)
{
    form->submit();
    return waitUntil([&] { return !form->busy() && form->error() == std::optional<QString>(error); });
}

// Finds a widget and gives it back if it is not hidden within the form. The tests keep two cases
// apart: !in<...> allows a widget that exists but is hidden, while !findChild means it is not
// there at all.
template <class T>
T *in(QWidget *form, const QString &key)
{
    T *w = form->findChild<T *>(key);
    return w && w->isVisibleTo(form) ? w : nullptr;
}

} // namespace

// Each test scripts its own back end, opens a sheet from its card and checks both what the user
// sees and the bodies that were sent. Counting requests matters as much as their content: a
// refusal by the form itself must send none.
class TestInvoicesPay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // Rows: «остаток сюда» into the empty row, then onto the last; «ещё
    // способ» until every wallet is used (outside then) and no further than
    // four; «Убрать» only past two rows; one wallet twice is refused.
    void splitRows()
    {
        TestScope t;
        t.signIn("OWNER");
        serveInvoices(t, {waitingInvoice()});
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoicePayForm>("WAITING", "invPay_1");
        QVERIFY(form);
        QVERIFY(in<QComboBox>(form, "invPayFrom"));
        // One way of paying is the starting state, with the first wallet offered already chosen.
        QCOMPARE(in<QComboBox>(form, "invPayFrom")->currentData().toString(), QStringLiteral("kaspi"));
        QVERIFY(!in<QWidget>(form, "invParts"));
        QTest::mouseClick(form->findChild<PickChips *>("invPayMode")->chip(QStringLiteral("mix")), Qt::LeftButton);
        // The rows and the single wallet box take turns: switching to the split shows one and
        // hides the other.
        QTRY_VERIFY(in<QWidget>(form, "invParts"));
        QVERIFY(!in<QComboBox>(form, "invPayFrom"));
        // The second row starts with the first wallet not yet used, as kaspi is in the first.
        QCOMPARE(form->findChild<QComboBox *>("invPart_1")->currentData().toString(), QStringLiteral("clubcash"));
        // With two rows, the fewest a split can have, there is nothing to remove.
        QVERIFY(!form->findChild<Btn *>("invPartRemove_0"));

        // 6000 of 10000 leaves 4000, which the button puts into the second row, still empty. With
        // the sum complete the button goes.
        typeMoney(form->findChild<MoneyField *>("invPartSum_0"), "6000");
        QCOMPARE(form->findChild<QLabel *>("invPartsLine")->text(),
                 QStringLiteral("Набрано ₸\u00A06\u00A0000 из ₸\u00A010\u00A0000 · осталось ₸\u00A04\u00A0000"));
        QTest::mouseClick(in<Btn>(form, "invPartRest"), Qt::LeftButton);
        QTRY_COMPARE(form->findChild<MoneyField *>("invPartSum_1")->text(), QStringLiteral("4 000"));
        QCOMPARE(form->findChild<QLabel *>("invPartsLine")->text(), QStringLiteral("✓ Набрано ₸\u00A010\u00A0000"));
        QVERIFY(!in<Btn>(form, "invPartRest"));

        // Now no row is empty: 6000 + 3000 leaves 1000, and it is added to the last row, 3000 +
        // 1000 = 4000.
        typeMoney(form->findChild<MoneyField *>("invPartSum_1"), "3000");
        QTest::mouseClick(in<Btn>(form, "invPartRest"), Qt::LeftButton);
        QTRY_COMPARE(form->findChild<MoneyField *>("invPartSum_1")->text(), QStringLiteral("4 000"));

        // The third row gets the wallet still unused. With more than two rows each can be removed,
        // so the button appears on row 0 as well.
        QTest::mouseClick(in<Btn>(form, "invPartAdd"), Qt::LeftButton);
        QTRY_VERIFY(form->findChild<QComboBox *>("invPart_2"));
        QCOMPARE(form->findChild<QComboBox *>("invPart_2")->currentData().toString(), QStringLiteral("freedom"));
        QTRY_VERIFY(in<Btn>(form, "invPartRemove_0"));
        QVERIFY(!in<QLabel>(form, "invPartsOutside"));
        // All three wallets are taken, so the fourth row falls to "outside". Four is the limit and
        // the add button goes.
        QTest::mouseClick(in<Btn>(form, "invPartAdd"), Qt::LeftButton);
        QTRY_VERIFY(in<Btn>(form, "invPartRemove_3"));
        QCOMPARE(form->findChild<QComboBox *>("invPart_3")->currentData().toString(), QStringLiteral("outside"));
        QVERIFY(!in<Btn>(form, "invPartAdd"));
        // Not offered by the back end: named by its key.
        QVERIFY(in<QLabel>(form, "invPartsOutside"));
        // The back end's list has no label for "outside", so the hint shows the key itself.
        QCOMPARE(in<QLabel>(form, "invPartsOutside")->text(),
                 QStringLiteral("«outside» — не из денег клуба, Orvo Bank эту часть не трогает"));
        // Buttons just laid out: pressed as the user's tap ends.
        in<Btn>(form, "invPartRemove_3")->click();
        // The rows are laid out anew after a removal, so the next button is waited for before it
        // is pressed.
        QTRY_VERIFY(in<Btn>(form, "invPartRemove_2"));
        in<Btn>(form, "invPartRemove_2")->click();
        QTRY_VERIFY(!form->findChild<QComboBox *>("invPart_2"));
        // Back at two rows the remove buttons are gone and, below, adding is possible again.
        QVERIFY(!form->findChild<Btn *>("invPartRemove_0"));
        QVERIFY(in<Btn>(form, "invPartAdd"));

        // The same wallet twice; the row keeps its amount.
        auto *second = form->findChild<QComboBox *>("invPart_1");
        // Index 0 is kaspi, the first row's wallet. Setting the index alone does not emit
        // activated, so the signal is sent by hand.
        second->setCurrentIndex(0);
        Q_EMIT second->activated(0);
        QCOMPARE(form->findChild<MoneyField *>("invPartSum_1")->text(), QStringLiteral("4 000"));
        // Takes the missing receipt out of the way. The sum is complete too, 6000 + 4000, so the
        // repeated wallet is the one thing left to refuse.
        form->findChild<QCheckBox *>("invPayLater")->setChecked(true);
        QVERIFY(refusedWith(form, "Один и тот же кошелёк выбран дважды"));
        // The form found it by itself; no payment was sent.
        QCOMPARE(t.backend.count("POST", "/api/invoices/1/pay"), 0);

        // Back to one way and back again: the rows stay.
        QTest::mouseClick(form->findChild<PickChips *>("invPayMode")->chip(QStringLiteral("one")), Qt::LeftButton);
        QTRY_VERIFY(!in<QWidget>(form, "invParts"));
        QTest::mouseClick(form->findChild<PickChips *>("invPayMode")->chip(QStringLiteral("mix")), Qt::LeftButton);
        QTRY_VERIFY(in<QWidget>(form, "invParts"));
        // Switching to one way hid the rows without dropping them: both are back, the first with
        // its 6000.
        QCOMPARE(form->draft().parts.size(), 2);
        QCOMPARE(form->draft().parts.at(0).amount, QStringLiteral("6 000"));
    }

    // What the payment carries and what follows it: nothing picked with
    // later; three picked then later, none of them; one in the payment;
    // three as the payment's and two uploads; a failed upload after the
    // payment is told and the sheet closes.
    void receiptsRideAndFollow_data()
    {
        // "uploads" counts the requests to the receipt route. The first receipt rides in the
        // payment, so without a failure it is one less than the number picked, and 0 when the
        // receipts are put off.
        QTest::addColumn<int>("picked");
        QTest::addColumn<bool>("later");
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("toast");
        QTest::newRow("later without one") << 0 << true << false << 0
                                           << "Оплачено. Чек — в «Чек в обработке», не забудьте добавить";
        // The picks are given up here: with "later" ticked none is sent, and the toast is the same
        // as with nothing picked.
        QTest::newRow("three, then later") << 3 << true << false << 0
                                           << "Оплачено. Чек — в «Чек в обработке», не забудьте добавить";
        QTest::newRow("one") << 1 << false << false << 0 << "Оплачено — Алия увидит чек";
        QTest::newRow("three") << 3 << false << false << 2 << "Оплачено · чеков: 3 — Алия увидит чек";
        // Of four, the first goes with the payment, the second uploads, the third fails. The
        // fourth is not tried, so the route sees two requests, and the toast gives the back end's
        // message.
        QTest::newRow("the second upload fails") << 4 << false << true << 2
                                                 << "Оплата записана, но не все чеки загрузились: Сбой загрузки — "
                                                    "добавьте кнопкой «+ Ещё чек»";
    }
    void receiptsRideAndFollow()
    {
        QFETCH(int, picked);
        QFETCH(bool, later);
        QFETCH(bool, secondFails);
        QFETCH(int, uploads);
        QFETCH(QString, toast);
        TestScope t;
        t.signIn("OWNER");
        serveInvoices(t, {waitingInvoice()});
        t.backend.on("POST", "/api/invoices/1/pay", 200, QJsonObject{});
        int upload = 0;
        // The counter moves just in the failing case, because the flag is tested first; in the
        // other rows every upload succeeds.
        t.backend.onHandler("POST", "/api/invoices/1/receipt", [&](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            if (secondFails && ++upload == 2) {
                a.status = 500;
                a.body = FakeBackend::encode(QJsonObject{{"message", "Сбой загрузки"}});
            } else {
                a.body = "{}";
            }
            return a;
        });
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoicePayForm>("WAITING", "invPay_1");
        QVERIFY(form);
        // Receipts are numbered from 1 and the add fields from 0. Each pick has to reach the draft
        // before the next, whose field depends on it.
        for (int n = 1; n <= picked; ++n) {
            QVERIFY(addReceipt(form, n - 1, receipt(n)));
            QTRY_COMPARE(form->draft().receipts.size(), n);
        }
        auto *laterBox = form->findChild<QCheckBox *>("invPayLater");
        // The box changes its words once something is picked, to warn that the picked receipts
        // will not be sent.
        QCOMPARE(laterBox->text(), picked == 0 ? QStringLiteral("Чек добавлю позже — оплатил, а чек ещё в обработке")
                                               : QStringLiteral("Чеки добавлю позже (выбранные не отправятся)"));
        if (later) {
            laterBox->setChecked(true);
            // Ticking the box hides the receipts, though they were picked.
            QVERIFY(!in<QWidget>(form, "invReceipts"));
        }
        form->submit();
        // Closes in the failing case too: the payment is already recorded, and a second submit
        // would pay again.
        QTRY_VERIFY(!d.sheet<InvoicePayForm>());
        const auto pay = t.backend.sent("POST", "/api/invoices/1/pay");
        QCOMPARE(pay.size(), 1);
        const QJsonObject body = pay.first().json().toObject();
        QCOMPARE(body.value("later").toBool(), later);
        QCOMPARE(body.value("from").toString(), QStringLiteral("kaspi"));
        // The file is left out altogether, not sent empty, when the receipt is to come later.
        QCOMPARE(body.contains("file"), !later && picked > 0);
        if (!later && picked > 0) {
            QCOMPARE(body.value("file").toString(), QStringLiteral("b64-1"));
            QCOMPARE(body.value("fileName").toString(), QStringLiteral("чек1.jpg"));
        }
        // The uploads go out after the payment, so their number is waited for.
        QTRY_COMPARE(t.backend.count("POST", "/api/invoices/1/receipt"), uploads);
        const auto sent = t.backend.sent("POST", "/api/invoices/1/receipt");
        // Upload 0 carries receipt 2, upload 1 receipt 3: the first went with the payment, the
        // rest follow in the order picked.
        for (int i = 0; i < sent.size(); ++i)
            QCOMPARE(sent.at(i).json().toObject().value("file").toString(), QStringLiteral("b64-%1").arg(i + 2));
        QTRY_COMPARE(d.toast(), toast);
    }

    // A refused payment: the back end's message in the sheet, nothing else
    // sent, every input kept.
    void refusedPaymentKeepsTheSheet()
    {
        TestScope t;
        t.signIn("OWNER");
        serveInvoices(t, {waitingInvoice()});
        // The refusal by the back end; the form's own check for a receipt has to be met before
        // this route is reached.
        t.backend.on("POST", "/api/invoices/1/pay", 409, QJsonObject{{"message", "Квитанция уже оплачена"}});
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoicePayForm>("WAITING", "invPay_1");
        QVERIFY(form);
        // Nothing is picked and "later" is not ticked, so the form refuses with its own words.
        QVERIFY(refusedWith(form, "Загрузите чек оплаты или отметьте «Чек добавлю позже»"));
        QVERIFY(addReceipt(form, 0, receipt(1)));
        QVERIFY(addReceipt(form, 1, receipt(2)));
        QTRY_COMPARE(form->draft().receipts.size(), 2);
        form->findChild<QLineEdit *>("invPayComment")->setText("перевод");
        QVERIFY(refusedWith(form, "Квитанция уже оплачена"));
        QVERIFY(d.sheet<InvoicePayForm>());
        // The second receipt would follow the payment. As the payment failed, it must not be
        // uploaded.
        QCOMPARE(t.backend.count("POST", "/api/invoices/1/receipt"), 0);
        QCOMPARE(form->draft().receipts.size(), 2);
        QCOMPARE(form->findChild<QLineEdit *>("invPayComment")->text(), QStringLiteral("перевод"));
    }

    // The sheet takes 10 less those held, between 1 and 5.
    void receiptSheetLimit_data()
    {
        // 10 − 7 = 3 is within the bounds and stands; 10 − 3 = 7 is cut to 5.
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("limit");
        QTest::newRow("7 held") << 7 << 3;
        QTest::newRow("3 held") << 3 << 5;
    }
    void receiptSheetLimit()
    {
        QFETCH(int, held);
        QFETCH(int, limit);
        TestScope t;
        t.signIn("OWNER");
        serveInvoices(t, {paidInvoice(2, held)});
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoiceReceiptForm>("PAID", "invReceipt_2");
        QVERIFY(form);
        QCOMPARE(form->limit(), limit);
        for (int n = 0; n < limit; ++n) {
            QVERIFY(addReceipt(form, n, receipt(n + 1)));
            QTRY_COMPARE(form->picked().size(), n + 1);
        }
        // The last receipt has to be on show before the next line looks for an add field: checked
        // too early, its absence would prove nothing.
        QVERIFY(waitUntil([&] { return form->findChild<QAbstractButton *>(QStringLiteral("invPayDoc%1").arg(limit - 1)); }));
        QVERIFY(!form->findChild<QAbstractButton *>(QStringLiteral("invPayFile%1").arg(limit)));
        QCOMPARE(form->submitLabel(), QStringLiteral("Добавить чеки · %1").arg(limit));
    }

    // Three receipts, the second upload fails: the first is recorded, two
    // fields remain, and the next submit sends only those two.
    void receiptSheetRetriesTheRest()
    {
        TestScope t;
        t.signIn("OWNER");
        // Paid without a receipt, so the sheet has room for all three.
        serveInvoices(t, {paidInvoice(2, 0)});
        int upload = 0;
        t.backend.onHandler("POST", "/api/invoices/2/receipt", [&](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            a.body = "{}";
            // Of the calls counted here just the second fails. The retry makes the third and
            // fourth, which succeed.
            if (++upload == 2) {
                a.status = 502;
                a.body = FakeBackend::encode(QJsonObject{{"message", "Хранилище недоступно"}});
            }
            return a;
        });
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoiceReceiptForm>("PAID", "invReceipt_2");
        QVERIFY(form);
        QVERIFY(refusedWith(form, "Выберите чек"));
        for (int n = 0; n < 3; ++n) {
            QVERIFY(addReceipt(form, n, receipt(n + 1)));
            QTRY_COMPARE(form->picked().size(), n + 1);
        }
        QCOMPARE(form->submitLabel(), QStringLiteral("Добавить чеки · 3"));
        // The uploading stops at the failure, so receipt 3 has not been sent yet.
        QVERIFY(refusedWith(form, "Хранилище недоступно"));
        QCOMPARE(form->picked().size(), 2);
        // The receipt that failed stays and is now first; the one recorded has left the list, so
        // it cannot be sent twice.
        QCOMPARE(form->picked().first().b64, QStringLiteral("b64-2"));
        // The remaining two are renumbered 0 and 1. Waiting for 1 and finding no 2 shows that the
        // list was redrawn.
        QTRY_VERIFY(form->findChild<QAbstractButton *>("invPayDoc1"));
        QVERIFY(!form->findChild<QAbstractButton *>("invPayDoc2"));
        QCOMPARE(form->submitLabel(), QStringLiteral("Добавить чеки · 2"));

        form->submit();
        QTRY_VERIFY(!d.sheet<InvoiceReceiptForm>());
        const auto sent = t.backend.sent("POST", "/api/invoices/2/receipt");
        // Two requests from the first submit and two from the second. The third one repeats b64-2.
        QCOMPARE(sent.size(), 4);
        // The extra parentheses keep the macro from taking the commas inside the braces for its
        // own.
        QCOMPARE(sent.at(2).json().toObject(), (QJsonObject{{"file", "b64-2"}, {"fileName", "чек2.jpg"}}));
        QCOMPARE(sent.at(3).json().toObject().value("file").toString(), QStringLiteral("b64-3"));
        // Counts the receipts of this submit, not the one recorded before it.
        QTRY_COMPARE(d.toast(), QStringLiteral("Чеки добавлены: 2"));
    }

    // The cash and Kaspi fields fill each other; a document shows while its
    // part does and one hidden is not sent.
    void cashSheet()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        serveInvoices(t, {waitingInvoice()});
        t.backend.on("POST", "/api/invoices/1/cash", 200, QJsonObject{});
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoiceCashForm>("WAITING", "invCash_1");
        QVERIFY(form);
        auto *cash = form->findChild<MoneyField *>("invCashSum");
        auto *kaspi = form->findChild<MoneyField *>("invCashKaspi");
        // The sheet opens with the whole sum in cash, so the photo is asked for and the Kaspi
        // receipt is not.
        QCOMPARE(cash->text(), QStringLiteral("10 000"));
        QVERIFY(in<QAbstractButton>(form, "invCashPhoto"));
        QVERIFY(!in<QAbstractButton>(form, "invCashKaspiFile"));
        QVERIFY(refusedWith(form, "Сфотографируйте, что наличные выданы"));

        // 10000 − 3000 = 7000. Both parts are above zero now, so both documents are asked for.
        typeMoney(kaspi, "3000");
        QCOMPARE(cash->text(), QStringLiteral("7 000"));
        QVERIFY(in<QAbstractButton>(form, "invCashPhoto"));
        QVERIFY(in<QAbstractButton>(form, "invCashKaspiFile"));
        pickInto(qobject_cast<DocField *>(form->findChild<QAbstractButton *>("invCashPhoto")->parentWidget()), receipt(1));
        // With the photo in place, the next thing missing is named.
        QVERIFY(refusedWith(form, "Приложите чек Kaspi"));

        // More than the invoice: the cash stops at 0 and does not go to −2000. The total is then 0
        // + 12000, which the form refuses before it asks for the Kaspi receipt, also missing.
        typeMoney(kaspi, "12000");
        QCOMPARE(cash->text(), QStringLiteral("0"));
        QVERIFY(!in<QAbstractButton>(form, "invCashPhoto"));
        QVERIFY(refusedWith(form, "Наличные + Kaspi должно быть ₸\u00A010\u00A0000 (сейчас ₸\u00A012\u00A0000)"));

        // The full sum in cash leaves nothing for Kaspi, shown as an empty field and not as 0.
        // With 15000 it stays empty instead of turning into −5000.
        typeMoney(cash, "10000");
        QCOMPARE(kaspi->text(), QString());
        typeMoney(cash, "15000");
        QCOMPARE(kaspi->text(), QString());
        QVERIFY(!in<QAbstractButton>(form, "invCashKaspiFile"));

        // All by Kaspi: the photo picked before stays behind.
        typeMoney(kaspi, "10000");
        QCOMPARE(cash->text(), QStringLiteral("0"));
        pickInto(qobject_cast<DocField *>(form->findChild<QAbstractButton *>("invCashKaspiFile")->parentWidget()), receipt(2));
        // The draft still holds the photo although its field is hidden; leaving it out is done
        // when the body is made.
        QVERIFY(form->draft().photo);
        // The outer spaces are there to be trimmed, as the body below shows.
        form->findChild<QLineEdit *>("invCashComment")->setText(" водителю Ерлану ");
        form->submit();
        QTRY_VERIFY(!d.sheet<InvoiceCashForm>());
        QJsonObject body = t.backend.sent("POST", "/api/invoices/1/cash").first().json().toObject();
        // The client id has no value the test could know, so it is checked for being there and
        // taken out. The rest can then be compared as a whole, which also proves that the photo
        // was not sent.
        QVERIFY(!body.take(QStringLiteral("clientId")).toString().isEmpty());
        QCOMPARE(body, (QJsonObject{{"cash", 0}, {"kaspi", 10000}, {"kaspiFile", "b64-2"}, {"comment", "водителю Ерлану"}}));
        QTRY_COMPARE(d.toast(), QStringLiteral("Оплачено: Напитки"));
    }

    // The photo is given, so the form's own checks pass and the error comes from the back end. The
    // sheet must then stay open with its sum and photo for another try.
    void cashRefusedKeepsEverything()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        serveInvoices(t, {waitingInvoice()});
        t.backend.on("POST", "/api/invoices/1/cash", 400, QJsonObject{{"message", "В кассе нет столько наличных"}});
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoiceCashForm>("WAITING", "invCash_1");
        QVERIFY(form);
        pickInto(qobject_cast<DocField *>(form->findChild<QAbstractButton *>("invCashPhoto")->parentWidget()), receipt(1));
        QVERIFY(refusedWith(form, "В кассе нет столько наличных"));
        QVERIFY(d.sheet<InvoiceCashForm>());
        QVERIFY(form->draft().photo);
        QCOMPARE(form->findChild<MoneyField *>("invCashSum")->text(), QStringLiteral("10 000"));
    }

    // Opened and sent at once: a week after the club's today, no comment;
    // the page then shows its postponed tab.
    void laterAtOnce()
    {
        TestScope t;
        t.signIn("OWNER");
        serveInvoices(t, {waitingInvoice()});
        t.backend.on("POST", "/api/invoices/1/later", 200, QJsonObject{});
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoiceLaterForm>("WAITING", "invLater_1");
        QVERIFY(form);
        // Taken from the club's day, as the form does, and not from the machine's own date.
        const QDate due = Inv::clubToday().addDays(7);
        QCOMPARE(form->chosen(), due);
        // Chip 1 is the one for a week. Others may be chosen as well, depending on the day the
        // test runs, so the list is not compared whole.
        QVERIFY(form->chosenOffers().contains(1));
        form->submit();
        QTRY_VERIFY(!d.sheet<InvoiceLaterForm>());
        QCOMPARE(t.backend.sent("POST", "/api/invoices/1/later").first().json().toObject(),
                 (QJsonObject{{"due", Inv::ymd(due)}, {"comment", ""}}));
        QTRY_COMPARE(d.toast(), QStringLiteral("Товар принят · оплатить до ") + due.toString("dd.MM.yyyy"));
        // The page moves by itself to the tab where the postponed invoice now belongs.
        QCOMPARE(d.host.tab(), InvStatus::later);
    }

    // Two chips can show chosen; a tap on one chooses its day.
    void laterOffersChips_data()
    {
        // Chip 1 stands for a week on, chip 3 for the month's end. From 24 March a week leads to
        // the 31st, which is both. From 30 April it leads to 7 May, and from 29 February 2024 to 7
        // March, so just chip 1 is chosen.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("24th") << QDate(2025, 3, 24) << QList<int>{1, 3};
        QTest::newRow("the month's last day") << QDate(2025, 4, 30) << QList<int>{1};
        QTest::newRow("29 February") << QDate(2024, 2, 29) << QList<int>{1};
    }
    void laterOffersChips()
    {
        QFETCH(QDate, today);
        QFETCH(QList<int>, shown);
        TestScope t;
        t.signIn("OWNER");
        serveInvoices(t, {waitingInvoice()});
        t.backend.on("POST", "/api/invoices/1/later", 409, QJsonObject{{"message", "Квитанция уже не ждёт оплаты"}});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        const Invoice invoice = Invoices::fromJson(QJsonObject{{"invoices", QJsonArray{waitingInvoice()}}}).invoices.first();
        // The form is made directly and not through a card, so that its "today" can be set by the
        // test.
        auto *form = new InvoiceLaterForm(invoice, &page, today);
        // A guarded pointer, as the host goes away on its own after closing and the test watches
        // for that at the end.
        QPointer<SheetHost> host = openSheet(&page, form);
        QCOMPARE(form->chosenOffers(), shown);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(form->findChild<Chip *>(QStringLiteral("invLaterOffer_%1").arg(i))->selected(), shown.contains(i));
        QTest::mouseClick(form->findChild<Chip *>("invLaterOffer_3"), Qt::LeftButton);
        // The day follows from the given month: 31 March, 30 April or 29 February. On the last two
        // it is today itself.
        QCOMPARE(form->chosen(), QDate(today.year(), today.month(), today.daysInMonth()));
        QVERIFY(form->findChild<Chip *>("invLaterOffer_3")->selected());
        QCOMPARE(form->findChild<Btn *>("invLaterPick")->text(),
                 QStringLiteral("Оплатить до ") + form->chosen().toString("dd.MM.yyyy"));
        form->findChild<QLineEdit *>("invLaterComment")->setText("  в конце месяца ");
        // A refusal keeps the sheet open, so the request's body and the fields can be looked at
        // side by side.
        QVERIFY(refusedWith(form, "Квитанция уже не ждёт оплаты"));
        QVERIFY(host && !host->closing());
        QCOMPARE(t.backend.sent("POST", "/api/invoices/1/later").first().json().toObject(),
                 (QJsonObject{{"due", Inv::ymd(form->chosen())}, {"comment", "в конце месяца"}}));
        // Trimming is done for the request alone; the field keeps the text as it was typed, spaces
        // included.
        QCOMPARE(form->findChild<QLineEdit *>("invLaterComment")->text(), QStringLiteral("  в конце месяца "));
        // Closes the sheet without a result and waits until it is gone, before the page under it
        // is destroyed.
        host->finish(std::nullopt);
        QTRY_VERIFY(host.isNull());
    }

    void cancelReasons()
    {
        TestScope t;
        t.signIn("OWNER");
        serveInvoices(t, {waitingInvoice()});
        t.backend.on("POST", "/api/invoices/1/cancel", 200, QJsonObject{});
        Desk d;
        QVERIFY(d.loaded());
        auto *form = d.open<InvoiceCancelForm>("WAITING", "invCancel_1");
        QVERIFY(form);
        auto *reason = form->findChild<QLineEdit *>("invReason");
        // Nothing, two letters, and two letters among spaces: the last is seven characters long
        // and is still refused, so the length is counted after trimming.
        for (const char *typed : {"", "ab", "   не  "}) {
            // The literal has Cyrillic letters in UTF-8 bytes, hence the explicit conversion.
            reason->setText(QString::fromUtf8(typed));
            QVERIFY(refusedWith(form, "Напишите причину"));
        }
        // None of the three tries reached the back end.
        QCOMPARE(t.backend.count("POST", "/api/invoices/1/cancel"), 0);
        reason->setText("  дубль  ");
        form->submit();
        QTRY_VERIFY(!d.sheet<InvoiceCancelForm>());
        QCOMPARE(t.backend.sent("POST", "/api/invoices/1/cancel").first().json().toObject(),
                 (QJsonObject{{"reason", "дубль"}}));
        // A cancel closes the sheet without a toast, unlike a payment or a postponement.
        QVERIFY(d.toast().isEmpty());
    }
};

// The widgets module is in use, so the macro's main makes a QApplication, which these pages and
// sheets need.
QTEST_MAIN(TestInvoicesPay)
#include "tst_invoices_pay.moc"
