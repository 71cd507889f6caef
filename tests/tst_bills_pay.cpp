// Paying and filling a guest bill: the payment form's sums, labels, rules,
// request and toast; the time form's tariff and label; the way out when a
// deposit or treat runs out (declined, accepted, and a repeat after a lost
// answer that must not book twice); the write-off and treat modes; both
// removal bodies; the key a repeated submit keeps; the card's controls; and
// the sample back end booking it all.

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/data/bills.h"
#include "core/data/tariffs.h"
#include "core/json_reader.h"
#include "core/settings.h"
#include "core/shift.h"
#include "screens/bills/deposit_form.h"
#include "screens/bills/pay_form.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/tab_card.h"
#include "screens/bills/time_form.h"
#include "screens/bills/treat_sheets.h"
#include "support/demo_scope.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "support/records.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/stepper.h"
#include "widgets/toast.h"

namespace {

// The bills these forms take show their time: 95 minutes, all of the total.
QJsonObject billJson(int id, qint64 total, qint64 deposit = 0, const QString &kind = {}, const QString &link = {})
{
    // Defaults give a plain bill with no deposit and no link. Bills meant to be paid together must
    // be given the same link, as the "L" pair in the payment rows is.
    return openBill({.id = id, .total = total, .deposit = deposit, .kind = kind, .link = link, .minutes = 95, .timeLines = true});
}

// Gives copies of the POSTs to one exact path in the order they were sent, refused ones included.
// Calling first() on the result needs at least one such request, so callers wait for the form to
// finish before they read it.
QList<FakeBackend::Request> posts(const TestScope &t, const QString &path)
{
    QList<FakeBackend::Request> out;
    for (const auto &r : t.backend.requests)
        if (r.method == "POST" && r.path == path)
            out << r;
    return out;
}

// Counts POSTs to whatever path, so a result of 0 shows that a form stopped by its own rules sent
// nothing at all, not merely nothing to the expected address.
int postCount(const TestScope &t)
{
    int n = 0;
    for (const auto &r : t.backend.requests)
        n += r.method == "POST";
    return n;
}

// Builds an answer by hand for onHandler(), where the status changes from call to call; the fixed
// cases use on() instead.
FakeBackend::Answer answer(int status, const QJsonObject &body)
{
    FakeBackend::Answer a;
    a.status = status;
    a.body = FakeBackend::encode(body);
    return a;
}

// Polls for the dialog, because it opens some time after the submit, once the refusal has arrived.
// The result of the wait is dropped, so a dialog that never came is returned as null and callers
// must verify the pointer first.
ConfirmDialog *dialogOver(QWidget *host)
{
    ConfirmDialog *d = nullptr;
    waitUntil([&] { return (d = host->findChild<ConfirmDialog *>()) != nullptr; });
    return d;
}

// Body of the 409 sent when a line costs more than is left. The forms are expected to answer it
// with the offer of a new bill; if that is declined, the message here becomes the form's error
// text.
QJsonObject overDeposit(bool white)
{
    return QJsonObject{{"message", white ? "Угощения не хватает: осталось ₸ 300" : "Депозита не хватает: осталось ₸ 300"},
                       {"code", "OVER_DEPOSIT"}, {"white", white}};
}

// Tariff 1 lists PCs 1 to 3 and sells package 11 for 2500; tariff 2 lists no PCs and sells package
// 21 for 6000. Other cases take element [1] on its own, so the order of the two matters.
QJsonObject twoTariffs()
{
    return QJsonObject{{"tariffs", QJsonArray{
        QJsonObject{{"id", 1}, {"name", "Общий зал"}, {"pcIds", QJsonArray{1, 2, 3}},
                    {"packages", QJsonArray{QJsonObject{{"id", 11}, {"name", "3 часа"}, {"price", 2500}}}}},
        QJsonObject{{"id", 2}, {"name", "Буткемп"},
                    {"packages", QJsonArray{QJsonObject{{"id", 21}, {"name", "Ночь"}, {"price", 6000}}}}}}}};
}

// Replaces the field's text the way a person would: select the old text, delete it, then type. An
// empty text therefore leaves the field empty. Real key events also emit textEdited, which
// setText() does not.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // Key by key, with the text each key types (Cyrillic included).
    for (const QChar c : text) {
        // QLineEdit inserts the event's text whatever the key code, so Key_unknown with the
        // character as text works for letters that have no Qt::Key of their own.
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// The class has no data members, so nothing passes from one test to the next through it. A slot
// named x_data fills the table for slot x, which Qt Test then runs once per row; the QTEST and
// QFETCH names must match the column names.
class TestBillsPay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- paying ----

    void payForm_data()
    {
        // Values in a row are matched to the columns by position and type, so a new column means a
        // new value in every row. The body column leaves out clientId, which differs from run to
        // run.
        QTest::addColumn<QJsonObject>("bill");
        QTest::addColumn<QJsonArray>("mates");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QStringList>("split"); // CASH, BANK, POS, FREEDOM
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QJsonObject>("body");
        // Four entries, one for each split key, because payForm() reads split by index for the
        // fields it finds visible.
        const QStringList none{"", "", "", ""};
        // No "received" here: when the cash field is left empty, the sum handed over is left out
        // of the request instead of being sent as 0.
        const QJsonObject cashOnly{{"method", "CASH"}, {"keepDeposit", false}};
        const QJsonObject single = billJson(1, 3500);
        QTest::newRow("nothing typed: the exact sum")
            << single << QJsonArray{} << "CASH" << "" << none << false << "Оплачено ₸ 3 500" << "К оплате ₸ 3 500" << ""
            << "" << cashOnly;
        // 5000 handed over for 3500 gives 1500 change. The amount received goes to the server; the
        // change does not.
        QTest::newRow("cash with change")
            << single << QJsonArray{} << "CASH" << "5000" << none << false << "Оплачено ₸ 3 500" << "К оплате ₸ 3 500"
            << "Сдача: ₸ 1 500" << "" << QJsonObject{{"method", "CASH"}, {"keepDeposit", false}, {"received", 5000}};
        // 3000 does not reach 3500, so payCheck() refuses and no change is shown. The body column
        // is still filled, since payBody() builds the request without asking whether the choice is
        // valid.
        QTest::newRow("1: cash short")
            << single << QJsonArray{} << "CASH" << "3000" << none << false << "Оплачено ₸ 3 500" << "К оплате ₸ 3 500"
            << "" << "Гость дал меньше суммы к оплате"
            << QJsonObject{{"method", "CASH"}, {"keepDeposit", false}, {"received", 3000}};
        // The 5000 is typed while cash is still chosen, then the method is switched. The leftover
        // text must not reach the body, nor leave a change line on show.
        QTest::newRow("Kaspi never sends received")
            << single << QJsonArray{} << "BANK" << "5000" << none << false << "Оплачено ₸ 3 500" << "К оплате ₸ 3 500"
            << "" << "" << QJsonObject{{"method", "BANK"}, {"keepDeposit", false}};
        // 10000 deposited and 6500 spent leaves 3500. Nothing is due, so the last line shows the
        // rest of the deposit in place of a sum to pay.
        const QJsonObject depRest = billJson(2, 6500, 10000, "deposit");
        QTest::newRow("deposit rest given back")
            << depRest << QJsonArray{} << "CASH" << "" << none << false << "Закрыть депозит и вернуть ₸ 3 500"
            << "Остаток депозита ₸ 3 500" << "" << "" << cashOnly;
        // BANK is asked for, yet CASH is expected: with nothing due the form has no method chips,
        // so the click finds no chip and the first choice stands.
        QTest::newRow("deposit rest kept")
            << depRest << QJsonArray{} << "BANK" << "" << none << true
            << "Закрыть депозит · ₸ 3 500 остаётся на депозите" << "Остаток депозита ₸ 3 500" << "" << ""
            << QJsonObject{{"method", "CASH"}, {"keepDeposit", true}};
        // 6500 spent against 5000 deposited leaves 1500 for the guest to add, and the button words
        // it as an extra payment, not as closing the deposit.
        QTest::newRow("deposit ran short")
            << billJson(3, 6500, 5000, "deposit") << QJsonArray{} << "CASH" << "" << none << false << "Доплатил ₸ 1 500"
            << "К оплате ₸ 1 500" << "" << "" << cashOnly;
        // Spent and deposited are equal, so there is neither a sum due nor a rest. The last line
        // falls back to a due of 0.
        QTest::newRow("deposit spent exactly")
            << billJson(4, 6500, 6500, "deposit") << QJsonArray{} << "CASH" << "" << none << false
            << "Закрыть депозит (потрачен весь)" << "К оплате ₸ 0" << "" << "" << cashOnly;
        // Same sums as a spent deposit, 2000 against 2000, but the kind is "part", and the button
        // speaks of closing a bill instead of a deposit.
        QTest::newRow("part payments cover the bill")
            << billJson(5, 2000, 2000, "part") << QJsonArray{} << "CASH" << "" << none << false
            << "Закрыть счёт (оплачено депозитом)" << "К оплате ₸ 0" << "" << "" << cashOnly;
        // 2500 less the 2000 already paid in leaves 500; the button names that remainder and not
        // the bill's total.
        QTest::newRow("part paid, rest due")
            << billJson(5, 2500, 2000, "part") << QJsonArray{} << "CASH" << "" << none << false << "Оплачено ₸ 500"
            << "К оплате ₸ 500" << "" << "" << cashOnly;
        // Deposits are pooled across the group: 2000 + 3000 makes 5000, less the mate's 4000,
        // leaves 1000 due. The split rows below reuse this pair, so their total is 1000 too.
        const QJsonArray mate{billJson(7, 3000, 4000, "", "L")};
        const QJsonObject payer = billJson(6, 2000, 0, "", "L");
        QTest::newRow("group, deposit on the mate")
            << payer << mate << "CASH" << "" << none << false << "Оплачено ₸ 1 000" << "К оплате ₸ 1 000" << "" << ""
            << cashOnly;
        // 400 + 600 meets the 1000 due exactly, so both parts go out as typed and the two empty
        // fields are left out of the split.
        QTest::newRow("split exact")
            << payer << mate << "MIXED" << "" << QStringList{"400", "600", "", ""} << false << "Оплачено ₸ 1 000"
            << "К оплате ₸ 1 000" << "" << ""
            << QJsonObject{{"method", "MIXED"}, {"keepDeposit", false}, {"split", QJsonObject{{"CASH", 400}, {"BANK", 600}}}};
        // 300 + 600 is 900, short of 1000. The refusal quotes both sums, and the body keeps the
        // parts as they were typed.
        QTest::newRow("2: split short")
            << payer << mate << "MIXED" << "" << QStringList{"300", "600", "", ""} << false << "Оплачено ₸ 1 000"
            << "К оплате ₸ 1 000" << "" << "Сумма частей (₸ 900) не совпадает с итогом ₸ 1 000"
            << QJsonObject{{"method", "MIXED"}, {"keepDeposit", false}, {"split", QJsonObject{{"CASH", 300}, {"BANK", 600}}}};
        // 1000 + 400 is 400 over the total. The excess comes off the cash part, so 600 cash is
        // sent and the parts add up to 1000 again. The change label stays empty in split mode.
        QTest::newRow("split: the cash part gives the change")
            << payer << mate << "MIXED" << "" << QStringList{"1000", "400", "", ""} << false << "Оплачено ₸ 1 000"
            << "К оплате ₸ 1 000" << "" << ""
            << QJsonObject{{"method", "MIXED"}, {"keepDeposit", false}, {"split", QJsonObject{{"CASH", 600}, {"BANK", 400}}}};
        // The bank part of 1200 is above 1000 by itself, so lowering the cash cannot bring the sum
        // down to the total. The choice is refused and the body keeps the typed 100 and 1200.
        QTest::newRow("split: the cards alone pass the total")
            << payer << mate << "MIXED" << "" << QStringList{"100", "1200", "", ""} << false << "Оплачено ₸ 1 000"
            << "К оплате ₸ 1 000" << "" << "Сдача — только наличными: безналичные части больше итога ₸ 1 000"
            << QJsonObject{{"method", "MIXED"}, {"keepDeposit", false}, {"split", QJsonObject{{"CASH", 100}, {"BANK", 1200}}}};
        // 300 + 1000 is 300 over, which is the whole cash part. Cash drops to 0 and its entry
        // disappears from the split instead of being sent as 0.
        QTest::newRow("split: cash exactly the change")
            << payer << mate << "MIXED" << "" << QStringList{"300", "1000", "", ""} << false << "Оплачено ₸ 1 000"
            << "К оплате ₸ 1 000" << "" << ""
            << QJsonObject{{"method", "MIXED"}, {"keepDeposit", false}, {"split", QJsonObject{{"BANK", 1000}}}};
        // Also covers a leftover of 5000 in the plain cash field: it was typed before the switch
        // to the split and must not show up as "received".
        QTest::newRow("split: a field of 0 is left out")
            << payer << mate << "MIXED" << "5000" << QStringList{"0", "", "", "1000"} << false << "Оплачено ₸ 1 000"
            << "К оплате ₸ 1 000" << "" << ""
            << QJsonObject{{"method", "MIXED"}, {"keepDeposit", false}, {"split", QJsonObject{{"FREEDOM", 1000}}}};
    }
    // Works the real form by typing and clicking, then runs payCheck() and payBody() on the
    // figures and choice the form reports. Nothing is submitted, so refused rows can check their
    // body as well.
    void payForm()
    {
        QFETCH(QJsonObject, bill);
        QFETCH(QJsonArray, mates);
        QFETCH(QString, method);
        QFETCH(QString, received);
        QFETCH(QStringList, split);
        QFETCH(bool, keep);
        TestScope t;
        t.signIn("CASHIER");
        QList<Tab> mateTabs;
        for (const QJsonValue &m : mates)
            mateTabs << tabOf(m.toObject());
        // Declared after the TestScope, so it is destroyed first: the page and its forms go while
        // the fake back end still exists. The other tests keep the same order.
        ShownHost page;
        auto *form = page.open(new PayForm(tabOf(bill), mateTabs));
        // The cashier's hands: the cash typed first (shown for CASH, the
        // first choice), then the method, then the split.
        if (auto *cash = form->findChild<QLineEdit *>("payReceived"); cash && cash->isVisible())
            type(cash, received);
        // With nothing due there is no chip to find, so the lookup may give null and the default
        // method stays.
        if (auto *chip = form->findChild<QAbstractButton *>(QStringLiteral("payMethod_") + method))
            chip->click();
        // The visibility check makes this loop do nothing outside the split mode. The list in the
        // table must follow the order of splitKeys(), as the two are paired by index.
        for (qsizetype i = 0; i < splitKeys().size(); ++i)
            if (auto *f = form->findChild<QLineEdit *>(QStringLiteral("paySplit_") + splitKeys().at(i)); f && f->isVisible())
                type(f, split.at(i));
        if (keep)
            form->findChild<QAbstractButton *>("payRest_keep")->click();
        // The sums are compared through their wording, so the rounding, the spacing of thousands
        // and the choice of phrase are covered together.
        QTEST(form->submitButton()->text(), "label");
        auto *last = form->findChild<KV *>("payLast");
        // Joins the row's caption and its value, so a switch from the sum due to the rest of a
        // deposit shows up as well as a wrong number.
        QTEST(last->findChild<QLabel *>()->text() + QLatin1Char(' ') + last->value(), "last");
        auto *change = form->findChild<QLabel *>("payChange");
        // A missing label and a hidden one both count as no change, so the form is free to do
        // either.
        QTEST(change && change->isVisible() ? change->text() : QString(), "change");
        // payCheck() gives no value when the payment may go ahead; that is read as an empty text
        // to fit the table.
        const std::optional<Refusal> refused = payCheck(form->figures(), form->choice());
        QTEST(refused ? refused->text : QString(), "refusal");
        // The payment carries its key; the rest is what the table says.
        QJsonObject sent = payBody(form->figures(), form->choice());
        // take() removes the key while reading it, so the comparison below sees just the fields
        // the table lists.
        const QString key = sent.take(QStringLiteral("clientId")).toString();
        // The key is there exactly when something else is sent. Since the rows here expect a
        // filled body, this amounts to asking for a key in each of them.
        QVERIFY(key.isEmpty() == sent.isEmpty());
        QTEST(sent, "body");
        // Nothing due: no way of paying is offered.
        QCOMPARE(form->findChild<QWidget *>("payMethod") != nullptr, form->figures().due >= 1);
    }

    // A split that does not add up shows its error line over the submit; in
    // a window 1000 high the submit stays in sight, whole, with it.
    void splitErrorKeepsSubmitInSight_data()
    {
        // A tall window, a low one and a narrow one: the error line takes height from the sheet,
        // and the button must still end up fully visible.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280×1000") << QSize(1280, 1000);
        QTest::newRow("1280×720") << QSize(1280, 720);
        QTest::newRow("400×800") << QSize(400, 800);
    }
    void splitErrorKeepsSubmitInSight()
    {
        QFETCH(QSize, size);
        TestScope t;
        t.signIn("CASHIER");
        ShownHost page;
        page.host.resize(size);
        // 2000 + 3000 with no deposits makes 5000 due, so the 1000 typed below leaves the split
        // 4000 short and the submit is sure to be refused.
        auto *form = page.open(new PayForm(tabOf(billJson(6, 2000, 0, "", "L")), {tabOf(billJson(7, 3000, 0, "", "L"))}));
        form->findChild<QAbstractButton *>(QStringLiteral("payMethod_MIXED"))->click();
        type(form->findChild<QLineEdit *>(QStringLiteral("paySplit_") + splitKeys().at(0)), QStringLiteral("1000"));
        form->submit();
        QTRY_VERIFY(form->error().has_value());
        // Taken after the error has appeared, so the button is measured with the error line
        // already part of the layout.
        QPushButton *submit = form->submitButton();
        // Whole: nothing of the button lies outside what shows (an effect
        // may let it paint a little beyond its own rect).
        const auto whole = [](QWidget *w) { return (QRegion(w->rect()) - w->visibleRegion()).isEmpty(); };
        const auto inSight = [&] { return whole(submit); };
        // Retried because the layout may settle after the error is set. On failure the message
        // tells how much of the button's height was showing.
        QTRY_VERIFY2(inSight(), qPrintable(QStringLiteral("submit shows %1 of %2 px high")
                                                .arg(submit->visibleRegion().boundingRect().height())
                                                .arg(submit->height())));
        auto *error = form->findChild<QLabel *>(QStringLiteral("sheetError"));
        // The error line must be whole too: a button kept in sight by pushing the message out of
        // view would leave the cashier without the reason.
        QVERIFY(error && whole(error));
        // The mismatch is found in the form itself, so the server is not asked.
        QCOMPARE(postCount(t), 0);
    }

    void payToastText_data()
    {
        // Used as a yes or no: a value other than 0 adds the one mate bill, number 7, whatever the
        // number is.
        QTest::addColumn<int>("mates");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        // The total is the sum of the bills, 2000 + 3000, and not the cash taken; the 4000 from
        // the deposit is named apart. Figures of 0 are left out.
        QTest::newRow("group, deposits only")
            << 1 << QJsonObject{{"covered", 4000}, {"back", 0}, {"kept", 0}}
            << "Закрыто счетов: 2 · итого ₸ 5 000 · из депозита ₸ 4 000";
        // The four figures are unrelated on purpose of coverage: the toast repeats what the server
        // answered and does not work them out again from the bill.
        QTest::newRow("single, everything")
            << 0 << QJsonObject{{"covered", 1000}, {"back", 500}, {"kept", 300}, {"change", 200}}
            << "Счёт ПК #6 закрыт: ₸ 2 000 · из депозита ₸ 1 000 · вернуть гостю ₸ 500 · на депозите осталось ₸ 300 · сдача ₸ 200";
        QTest::newRow("change of 0 unsaid") << 0 << QJsonObject{{"covered", 0}, {"back", 0}, {"kept", 0}, {"change", 0}}
                                            << "Счёт ПК #6 закрыт: ₸ 2 000";
    }
    void payToastText()
    {
        QFETCH(int, mates);
        QFETCH(QJsonObject, answer);
        const Tab payer = tabOf(billJson(6, 2000));
        // The mate's deposit of 4000 plays no part in the toast by itself; the "covered" sum comes
        // from the answer.
        const QList<Tab> others = mates ? QList<Tab>{tabOf(billJson(7, 3000, 4000))} : QList<Tab>{};
        QTEST(payToast(payer, payFigures(payer, others), PayAnswer::fromJson(answer)), "text");
    }

    // The group is paid through the payer's bill alone, without a key,
    // and the answer's figures make the toast.
    void groupPaysThroughPayer()
    {
        // Bill 7 is paid without a request of its own: the one POST to bill 6 settles both, and
        // the total of POSTs below proves it.
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/6/pay", 200, QJsonObject{{"covered", 4000}, {"back", 0}, {"kept", 0}});
        ShownHost page;
        auto *form = page.open(new PayForm(tabOf(billJson(6, 2000, 0, "", "L")), {tabOf(billJson(7, 3000, 4000, "", "L"))}));
        QCOMPARE(form->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("🔗 Оплата за всех · 2 счёта"));
        QCOMPARE(form->findChild<QLabel *>("sheetSubtitle")->text(), QStringLiteral("Платит Гость 6 · Гость 6, Гость 7"));
        QVERIFY(form->findChild<QWidget *>("payWho_6") && form->findChild<QWidget *>("payWho_7"));
        // The spy is set before the submit so that the signal cannot slip by unnoticed. Waiting on
        // it also runs the event loop, which the answer needs in order to arrive.
        QSignalSpy done(form, &SheetForm::completed);
        form->submit();
        QVERIFY(done.wait(TestTime::waitMs()));
        QCOMPARE(postCount(t), 1);
        // The payment carries its key, so a repeat after a lost answer pays once.
        QVERIFY(!posts(t, "/api/tabs/6/pay").first().json().toObject().value("clientId").toString().isEmpty());
        QCOMPARE(page.toast(), QStringLiteral("Закрыто счетов: 2 · итого ₸ 5 000 · из депозита ₸ 4 000"));
    }

    // ---- time ----

    void tariffChoice_data()
    {
        // The tariff is chosen in steps: the one that lists the PC, else the first that has
        // packages, else the first there is, else none. "unmatched" is true for every step but the
        // first.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("pc");
        QTest::addColumn<int>("index"); // -1: none
        QTest::addColumn<bool>("unmatched");
        QTest::newRow("listed PC") << twoTariffs() << "3" << 0 << false;
        // Tariff 0 has no packages, so the guess skips it and lands on index 1.
        QTest::newRow("no PC: first with packages")
            << QJsonObject{{"tariffs", QJsonArray{QJsonObject{{"id", 1}, {"name", "Пустой"}}, twoTariffs()["tariffs"][1]}}}
            << "" << 1 << true;
        // PC 7 is not in the list of PC 9's tariff and nobody sells packages, so the first tariff
        // is taken, still marked as unmatched.
        QTest::newRow("unlisted PC, none with packages")
            << QJsonObject{{"tariffs", QJsonArray{QJsonObject{{"id", 1}, {"name", "А"}, {"pcIds", QJsonArray{9}}}}}} << "7"
            << 0 << true;
        QTest::newRow("no tariffs") << QJsonObject{} << "3" << -1 << true;
    }
    void tariffChoice()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, pc);
        QFETCH(int, index);
        const TariffChoice c = chooseTariff(tariffsFromJson(answer), pc);
        // An absent index becomes -1 so that it can share the int column with the real ones.
        QCOMPARE(c.index ? int(*c.index) : -1, index);
        QTEST(c.unmatched, "unmatched");
    }

    // A value of the wrong type must throw, not turn quietly into an empty list or a price of 0. A
    // text "1,2" is no list of PCs and a text "2500" is no price.
    void tariffsStrict()
    {
        QVERIFY_THROWS_EXCEPTION(TypeError, tariffsFromJson(QJsonObject{{"tariffs", QJsonArray{QJsonObject{{"pcIds", "1,2"}}}}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, tariffsFromJson(QJsonObject{{"tariffs", QJsonArray{QJsonObject{
            {"packages", QJsonArray{QJsonObject{{"id", 1}, {"price", "2500"}}}}}}}}));
    }

    // A bill without a PC and two tariffs: the chips show; a picked package
    // of the guessed tariff names it; a name typed over it does not.
    void timeLabelFollowsPicks_data()
    {
        // "picked" is the label right after the package is clicked; "typedOver" is the label after
        // the name has been edited by hand.
        QTest::addColumn<QString>("pc");
        QTest::addColumn<bool>("tariffChips");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("typedOver");
        QTest::newRow("listed PC: no suffix") << "3" << false << "Пакет «3 часа»" << "Пакет «3 часа»";
        // Typing a 2 after the name makes it "Ночь2", which no longer matches the picked package,
        // so the tariff in brackets goes.
        QTest::newRow("no PC: the tariff named") << "" << true << "Пакет «Ночь» (Буткемп)" << "Пакет «Ночь2»";
    }
    void timeLabelFollowsPicks()
    {
        QFETCH(QString, pc);
        TestScope t;
        t.signIn("CASHIER");
        QJsonObject tariffs = twoTariffs();
        if (pc.isEmpty()) // the guess falls on the second: the first has no packages
            tariffs = QJsonObject{{"tariffs", QJsonArray{QJsonObject{{"id", 1}, {"name", "Пустой"}}, twoTariffs()["tariffs"][1]}}};
        t.backend.on("GET", "/api/tariffs", 200, tariffs);
        // The PC is set or removed here because it decides whether the form knows the tariff or
        // has to guess it, and with that whether the tariff chips show.
        QJsonObject bill = billJson(8, 0);
        if (pc.isEmpty())
            bill.remove("pcId");
        else
            bill["pcId"] = pc.toInt();
        ShownHost page;
        // No TabActions is passed: they serve the way out of an overdrawn deposit, and no line is
        // submitted here.
        auto *form = page.open(new TimeForm(tabOf(bill), nullptr));
        // The packages arrive after the form is already open, so their buttons must not be looked
        // for before the load is done.
        QTRY_VERIFY(form->tariffsLoaded());
        QTEST(form->findChild<QWidget *>("timeTariffs") != nullptr, "tariffChips");
        auto *pkg = form->findChild<QAbstractButton *>(pc.isEmpty() ? "pkg_21" : "pkg_11");
        QVERIFY(pkg);
        pkg->click();
        // Picking a package fills in its price as well as its name, so the cashier can submit
        // straight away.
        QCOMPARE(form->findChild<QLineEdit *>("timeAmount")->text(), pc.isEmpty() ? QStringLiteral("6000") : QStringLiteral("2500"));
        QTEST(form->label(), "picked");
        // The key goes directly to the field, with the cursor still at the end of the name the
        // pick has put there, so the 2 is appended.
        QTest::keyClick(form->findChild<QLineEdit *>("timeName"), Qt::Key_2);
        // Takes the 2 out again. With the name back to what was picked, the label must be
        // unchanged after the edit.
        if (!pc.isEmpty())
            QTest::keyClick(form->findChild<QLineEdit *>("timeName"), Qt::Key_Backspace);
        QTEST(form->label(), "typedOver");
    }

    void timeTariffsMissing_data()
    {
        // The two cases differ in what is known: an empty list is an answer, and the form turns to
        // topping up; a failed load is not, and the form keeps to packages typed by hand, with a
        // note.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("topup");
        QTest::addColumn<QString>("note");
        QTest::newRow("empty list: top-up") << 200 << true << "";
        QTest::newRow("failed load: typed by hand")
            << 500 << false << "Тарифов нет — их добавляет директор в «Настройки → Тарифы времени». Пока — название и цена вручную.";
    }
    void timeTariffsMissing()
    {
        QFETCH(int, status);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/tariffs", status, QJsonObject{{"tariffs", QJsonArray{}}});
        ShownHost page;
        auto *form = page.open(new TimeForm(tabOf(billJson(8, 0)), nullptr));
        if (status == 200) {
            QTRY_VERIFY(form->tariffsLoaded());
        } else {
            // Nothing announces a failed load, so the test waits for the request, lets the pending
            // answers through and runs the events. Without this the check that follows would pass
            // merely because the answer had not come yet.
            QTRY_COMPARE(t.backend.count("GET", "/api/tariffs"), 1);
            t.drainAnswers();
            QCoreApplication::processEvents();
            QVERIFY(!form->tariffsLoaded());
        }
        QTEST(form->topup(), "topup");
        auto *note = form->findChild<QLabel *>("timeNote");
        // isVisibleTo() asks whether the note would show when the form does, so the result does
        // not hang on the state of the window around it.
        QTEST(note && note->isVisibleTo(form) ? note->text() : QString(), "note");
    }

    void timeRules_data()
    {
        // The error texts depend on the mode: a top-up needs just a sum above 0, while a package
        // needs both a name and a price.
        QTest::addColumn<bool>("topup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("error");
        QTest::newRow("top-up of 0") << true << "" << "0" << "Укажите сумму пополнения";
        QTest::newRow("a name, no price") << false << "3 часа" << "" << "Укажите цену пакета";
        // The name is two spaces, which must count as no name even though the field is not empty.
        QTest::newRow("a price, no name") << false << "  " << "2500" << "Выберите пакет";
    }
    void timeRules()
    {
        QFETCH(bool, topup);
        QFETCH(QString, name);
        QFETCH(QString, amount);
        TestScope t;
        t.signIn("CASHIER");
        // With no tariffs the form opens in top-up mode, which is why only the package rows need
        // to click a mode below.
        t.backend.on("GET", "/api/tariffs", 200, QJsonObject{});
        ShownHost page;
        auto *form = page.open(new TimeForm(tabOf(billJson(8, 0)), nullptr));
        QTRY_VERIFY(form->tariffsLoaded());
        if (!topup)
            form->findChild<QAbstractButton *>("timeMode_package")->click();
        // Done for the top-up row too, so the name field has to exist in that mode.
        type(form->findChild<QLineEdit *>("timeName"), name);
        type(form->findChild<QLineEdit *>("timeAmount"), amount);
        form->submit();
        QTRY_VERIFY(form->error().has_value());
        QTEST(*form->error(), "error");
        // The rules are applied before sending: the error comes from the form and no request
        // leaves it.
        QCOMPARE(postCount(t), 0);
    }

    // ---- a deposit or treat that ran out ----

    void overflow_data()
    {
        QTest::addColumn<bool>("white");
        QTest::addColumn<QString>("answer"); // yes, no, dismiss
        QTest::newRow("deposit, declined") << false << "no";
        QTest::newRow("treat, dismissed") << true << "dismiss";
        QTest::newRow("deposit, accepted") << false << "yes";
        QTest::newRow("treat, accepted") << true << "yes";
    }
    // One submit sets off a chain: the line is refused on bill 8, the cashier is asked, a spill
    // opens bill 31, and the line is sent again to that bill. A refusal to the question must stop
    // the chain before the spill.
    void overflow()
    {
        QFETCH(bool, white);
        QFETCH(QString, answer);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/tariffs", 200, QJsonObject{});
        // Bill 8 goes on refusing for the whole test, so the line can be booked only by going to
        // bill 31, the number the spill answers with.
        t.backend.on("POST", "/api/tabs/8/time", 409, overDeposit(white));
        t.backend.on("POST", "/api/tabs/8/spill", 200, QJsonObject{{"id", 31}});
        t.backend.on("POST", "/api/tabs/31/time", 200, QJsonObject{});
        ShownHost page;
        int changed = 0;
        TabActions actions(&page.host, [&] { ++changed; });
        // The actions are needed here, unlike in the other time tests: the question and the spill
        // are reached through them.
        auto *form = page.open(new TimeForm(tabOf(billJson(8, 0, 5000, white ? "white" : "deposit")), &actions));
        QTRY_VERIFY(form->tariffsLoaded());
        type(form->findChild<QLineEdit *>("timeAmount"), "1000");
        QSignalSpy done(form, &SheetForm::completed);
        form->submit();
        ConfirmDialog *dialog = dialogOver(&page.host);
        QVERIFY(dialog);
        // The title and the later toast depend on whether a deposit or a treat ran out, while the
        // button names the guest in both cases.
        QCOMPARE(dialog->findChild<QLabel *>("confirmTitle")->text(),
                 white ? QStringLiteral("🎁 Угощение кончилось") : QStringLiteral("Депозит кончился"));
        QCOMPARE(dialog->yesButton()->text(), QStringLiteral("Открыть счёт на Гость 8"));
        if (answer == "yes")
            dialog->yesButton()->click();
        else if (answer == "no")
            dialog->noButton()->click();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        // Closing the dialog with Escape must do the same as saying no: the server's own message
        // stays in the form and no new bill is opened.
        if (answer != "yes") {
            QTRY_COMPARE(form->error().value_or(QString()), overDeposit(white)["message"].toString());
            QCOMPARE(posts(t, "/api/tabs/8/spill").size(), 0);
            return;
        }
        QVERIFY(done.wait(TestTime::waitMs()));
        QCOMPARE(posts(t, "/api/tabs/8/spill").size(), 1);
        const QJsonObject first = posts(t, "/api/tabs/8/time").first().json().toObject();
        const QJsonObject again = posts(t, "/api/tabs/31/time").first().json().toObject();
        // The line moves over unchanged in sum and label but under a new key, because it is a
        // separate booking on another bill and not a repeat of the refused one.
        QCOMPARE(again.value("amount"), QJsonValue(1000));
        QCOMPARE(again.value("label"), first.value("label"));
        QVERIFY(again.value("clientId") != first.value("clientId"));
        QCOMPARE(page.toast(), QStringLiteral("Счёт на Гость 8 открыт — записано туда. Он связан с ")
                                   + (white ? QStringLiteral("угощением") : QStringLiteral("депозитом")));
    }

    // The line's answer on the new bill was lost: the repeat goes straight
    // to that bill under the same key, with no second spill.
    void repeatAfterLostRepost()
    {
        // The risk here is double booking: the new bill exists and may already hold the line,
        // though the form never heard so. The form has to remember bill 31 and the key it used
        // there.
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/tariffs", 200, QJsonObject{});
        t.backend.on("POST", "/api/tabs/8/time", 409, overDeposit(false));
        t.backend.on("POST", "/api/tabs/8/spill", 200, QJsonObject{{"id", 31}});
        // The request is accepted but left without an answer, so the form learns of the failure
        // through the client's timeout alone.
        t.backend.never("POST", "/api/tabs/31/time");
        ShownHost page;
        TabActions actions(&page.host, [] {});
        auto *form = page.open(new TimeForm(tabOf(billJson(8, 0, 5000, "deposit")), &actions));
        QTRY_VERIFY(form->tariffsLoaded());
        // Sets the mode outright, so the fixed top-up label checked at the end does not depend on
        // what the form opens with.
        form->findChild<QAbstractButton *>("timeMode_topup")->click();
        type(form->findChild<QLineEdit *>("timeAmount"), "1000");
        form->submit();
        ConfirmDialog *dialog = dialogOver(&page.host);
        QVERIFY(dialog);
        // The spill and the lost line that follows it run under the short wait.
        t.api->setTimeoutMs(TestScope::kLostAnswerMs * 2);
        dialog->yesButton()->click();
        // The error marks the moment the lost request has been given up; submitting before that
        // would not be a repeat.
        QTRY_VERIFY(form->error().has_value());
        // Answered this time: a busy machine must not time the retry out as well.
        t.api->setTimeoutMs(15000);
        // Replaces the missing answer for the same path, so the second attempt can succeed.
        t.backend.on("POST", "/api/tabs/31/time", 200, QJsonObject{});
        QSignalSpy done(form, &SheetForm::completed);
        form->submit();
        QVERIFY(done.wait(TestTime::waitMs()));
        // Still one after two submits: the repeat does not try the empty deposit again, so neither
        // the question nor a second spill can follow.
        QCOMPARE(posts(t, "/api/tabs/8/time").size(), 1);
        QCOMPARE(posts(t, "/api/tabs/8/spill").size(), 1);
        const auto reposts = posts(t, "/api/tabs/31/time");
        QCOMPARE(reposts.size(), 2);
        // The same key lets a server that did book the first attempt recognise the second. The sum
        // alone could not tell a repeat from a new top-up.
        QCOMPARE(reposts.at(1).json().toObject().value("clientId"), reposts.at(0).json().toObject().value("clientId"));
        QCOMPARE(reposts.at(1).json().toObject().value("label"), QJsonValue("Пополнение баланса"));
    }

    // ---- treats and write-offs ----

    void treatClose_data()
    {
        // The treat is worth 5000 in these rows, so the total decides the case: 5000 uses it up,
        // 3200 leaves 1800, and 5600 is over by 600.
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("toast");
        QTest::newRow("all used: no keep chips") << 5000ll << false << "Угостил — ₸ 5 000 без денег" << 1
                                                 << "🎁 Гость 9: угостили на ₸ 5 000";
        QTest::newRow("rest kept") << 3200ll << true << "Закрыть и оставить ₸ 1 800 в клубе" << 1
                                   << "🎁 Гость 9: угостили на ₸ 3 200 · остаток ₸ 1 800 — в «Депозитах»";
        // An overdrawn treat cannot be closed from here. The button merely acknowledges it, and
        // neither a request nor a toast follows.
        QTest::newRow("over: nothing sent") << 5600ll << false << "Понятно" << 0 << "";
    }
    void treatClose()
    {
        QFETCH(qint64, total);
        QFETCH(bool, keep);
        TestScope t;
        t.signIn("MANAGER");
        t.backend.on("POST", "/api/tabs/9/treat", 200, QJsonObject{});
        QJsonObject bill = billJson(9, total, 0, "white");
        // A treat's worth travels in "white" and not in the deposit, which is why the bill is
        // built with a deposit of 0.
        bill.insert("white", 5000);
        ShownHost page;
        int changed = 0;
        TabActions actions(&page.host, [&] { ++changed; });
        actions.pay(tabOf(bill)); // a treat is closed, never paid
        TreatSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.host.findChild<TreatSheet *>()));
        // Keeping the rest makes sense only if there is one: at exactly 5000 the choice is gone.
        QCOMPARE(sheet->findChild<QWidget *>("treatKeep") != nullptr, total < 5000);
        if (keep)
            sheet->findChild<QAbstractButton *>("treatKeep_yes")->click();
        QTEST(sheet->submitButton()->text(), "label");
        // The field may be missing, hence the check. Where it exists, the spaces around the word
        // must be trimmed before it is sent as the reason.
        if (auto *comment = sheet->findChild<QLineEdit *>("treatComment"))
            type(comment, "  турнир ");
        sheet->submit();
        // Reached in the row that sends nothing as well: closing the sheet reports a change either
        // way, so this wait fits all three rows.
        QTRY_COMPARE(changed, 1);
        QTEST(int(posts(t, "/api/tabs/9/treat").size()), "posts");
        // The whole body is compared, so a field added to the request would fail here as well as a
        // wrong value.
        if (total <= 5000)
            QCOMPARE(posts(t, "/api/tabs/9/treat").first().json().toObject(),
                     (QJsonObject{{"reason", "турнир"}, {"keep", keep}}));
        QTEST(page.toast(), "toast");
    }

    void writeoffModes_data()
    {
        // The choices follow from two sums: what is still to be written off, total less woSum, and
        // what is left of the 5000. A mode with nothing to act on is not offered.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("woSum");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("label");
        // 2000 taken with 500 already written off leaves 1500, so both staying and leaving are
        // possible and staying is chosen first.
        QTest::newRow("deposit, guest still here")
            << "deposit" << 2000ll << 500ll << QStringList{"writeoffMode_stay", "writeoffMode_off"} << "Списать ₸ 1 500";
        QTest::newRow("deposit, nothing taken")
            << "deposit" << 0ll << 0ll << QStringList{"writeoffMode_off"} << "Гость уходит — закрыть депозит";
        // 2000 less 2000 leaves nothing to write off, so this looks the same as a deposit from
        // which nothing was taken.
        QTest::newRow("deposit, all written off")
            << "deposit" << 2000ll << 2000ll << QStringList{"writeoffMode_off"} << "Гость уходит — закрыть депозит";
        // Only a treat offers to keep the rest, here 5000 less 2000; a deposit settles its rest in
        // the payment form instead.
        QTest::newRow("treat, all three")
            << "white" << 2000ll << 0ll << QStringList{"writeoffMode_stay", "writeoffMode_off", "writeoffMode_keep"}
            << "Списать ₸ 2 000";
        // The treat is spent and fully written off: nothing is left to write off and nothing to
        // keep, so closing it is the one choice.
        QTest::newRow("treat used up: no keep")
            << "white" << 5000ll << 5000ll << QStringList{"writeoffMode_off"} << "Угостил — ₸ 5 000 без денег";
        // 6000 is over the 5000 held, so there is no mode to choose and the button just closes the
        // sheet.
        QTest::newRow("short: only Понятно") << "deposit" << 6000ll << 0ll << QStringList{} << "Понятно";
    }
    void writeoffModes()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, total);
        QFETCH(qint64, woSum);
        QFETCH(QStringList, chips);
        TestScope t;
        t.signIn("CASHIER");
        // The 5000 is placed where each kind keeps it: in the deposit for a deposit, in "white"
        // for a treat.
        QJsonObject bill = billJson(10, total, kind == "deposit" ? 5000 : 0, kind);
        bill.insert("woSum", woSum);
        if (kind == "white")
            bill.insert("white", 5000);
        ShownHost page;
        auto *sheet = page.open(new WriteoffSheet(tabOf(bill), &page.host, nullptr));
        QStringList shown;
        // Collected in a fixed order, so the comparison tells which chips exist, not how they are
        // laid out.
        for (const char *key : {"writeoffMode_stay", "writeoffMode_off", "writeoffMode_keep"})
            if (sheet->findChild<QWidget *>(QLatin1String(key)))
                shown << QLatin1String(key);
        QCOMPARE(shown, chips);
        QTEST(sheet->submitButton()->text(), "label");
    }

    // Still here: the server's figures make the toast. Leaving with a
    // deposit: nothing is sent and the payment form takes over.
    void writeoffSubmits()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The answer differs on purpose from what the bill would give, 1500 written off and 3000
        // left, so the toast can match only if it uses the server's figures.
        t.backend.on("POST", "/api/tabs/10/writeoff", 200, QJsonObject{{"amount", 1400}, {"left", 3600}});
        QJsonObject bill = billJson(10, 2000, 5000, "deposit");
        bill.insert("woSum", 500);
        ShownHost page;
        int changed = 0;
        TabActions actions(&page.host, [&] { ++changed; });
        actions.writeoff(tabOf(bill));
        WriteoffSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.host.findChild<WriteoffSheet *>()));
        // Read before the submit, since the sheet goes away once it has succeeded.
        const QString key = sheet->clientId();
        sheet->submit();
        QTRY_COMPARE(changed, 1);
        // The key is the whole request: the sum to write off is left to the server, which knows
        // the current state of the bill.
        QCOMPARE(posts(t, "/api/tabs/10/writeoff").first().json().toObject(), (QJsonObject{{"clientId", key}}));
        QCOMPARE(page.toast(), QStringLiteral("Списано ₸ 1 400 · остаток депозита ₸ 3 600"));

        // The first sheet must be gone before the second is opened, otherwise the search below
        // could find the old one and click its chips.
        QTRY_VERIFY(!page.host.findChild<WriteoffSheet *>());
        actions.writeoff(tabOf(bill));
        QTRY_VERIFY((sheet = page.host.findChild<WriteoffSheet *>()));
        sheet->findChild<QAbstractButton *>("writeoffMode_off")->click();
        sheet->submit();
        PayForm *pay = nullptr;
        QTRY_VERIFY((pay = page.host.findChild<PayForm *>()));
        // The change is reported on leaving too, though no second write-off is sent.
        QCOMPARE(changed, 2);
        QCOMPARE(posts(t, "/api/tabs/10/writeoff").size(), 1);
        // 5000 less the total of 2000. The 500 already written off is part of that total and must
        // not be taken off again.
        QCOMPARE(pay->submitButton()->text(), QStringLiteral("Закрыть депозит и вернуть ₸ 3 000"));
    }

    // ---- removing lines ----

    void removeBodies_data()
    {
        QTest::addColumn<QJsonObject>("line"); // a bar line has a productId
        // How many times the minus button is pressed. The stepper starts at the line's full
        // quantity, so 1 press on a line of 3 asks to remove 2.
        QTest::addColumn<int>("minus");
        QTest::addColumn<bool>("stepper");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QJsonObject>("body"); // without the key
        const QJsonObject three{{"productId", 11}, {"name", "Red Bull"}, {"qty", 3}, {"price", 900}, {"langame", true}};
        QTest::newRow("bar line, two of three") << three << 1 << true << "Убрать ×2"
                                                << QJsonObject{{"productId", 11}, {"price", 900}, {"qty", 2}};
        // Five presses from 3 would pass 0; the count stops at 1, so a removal of nothing cannot
        // be sent.
        QTest::newRow("bar line, minus stops at 1") << three << 5 << true << "Убрать ×1"
                                                    << QJsonObject{{"productId", 11}, {"price", 900}, {"qty", 1}};
        QTest::newRow("bar line of one: no stepper")
            << QJsonObject{{"productId", 12}, {"name", "Вода"}, {"qty", 1}, {"price", 300}} << 0 << false << "Убрать ×1"
            << QJsonObject{{"productId", 12}, {"price", 300}, {"qty", 1}};
        // A time line goes as a whole and is named by its own id, while a bar line is named by
        // product and price together with a quantity.
        QTest::newRow("time line") << QJsonObject{{"id", 9001}, {"label", "Пакет 3 часа"}, {"amount", 2500}} << 0 << false
                                   << "Убрать" << QJsonObject{{"lineId", 9001}};
    }
    void removeBodies()
    {
        QFETCH(QJsonObject, line);
        QFETCH(int, minus);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/11/remove", 200, QJsonObject{});
        const bool bar = line.contains("productId");
        QJsonObject bill = billJson(11, 0);
        // insert() replaces the list under that name, so the line under test is the first one and
        // first() below is sure to pick it.
        bill.insert(bar ? "items" : "time", QJsonArray{line});
        const Tab tab = tabOf(bill);
        ShownHost page;
        int changed = 0;
        TabActions actions(&page.host, [&] { ++changed; });
        if (bar)
            actions.removeItem(tab, tab.items.first());
        else
            actions.removeTime(tab, tab.time.first());
        RemoveLineSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.host.findChild<RemoveLineSheet *>()));
        QTEST(sheet->findChild<Stepper *>() != nullptr, "stepper");
        // Rows without a stepper have 0 presses, so the button is never looked for where it does
        // not exist.
        for (int i = 0; i < minus; ++i)
            sheet->findChild<QAbstractButton *>("removeMinus")->click();
        QTEST(sheet->submitButton()->text(), "label");
        const QString key = sheet->clientId();
        sheet->submit();
        QTRY_COMPARE(changed, 1);
        // The key is known only once the sheet exists, so the expected body is completed here
        // instead of in the table.
        QFETCH(QJsonObject, body);
        QJsonObject keyed = body;
        keyed.insert("clientId", key);
        QCOMPARE(posts(t, "/api/tabs/11/remove").first().json().toObject(), keyed);
    }

    // ---- keys ----

    // A failed submit keeps the form, the message and the key.
    void repeatKeepsKey_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("deposit") << "deposit";
        QTest::newRow("part payment") << "part";
        QTest::newRow("time") << "time";
        QTest::newRow("write-off") << "writeoff";
    }
    // Submits the same sheet twice without touching its fields, with the first attempt refused as
    // busy, and expects two identical requests.
    void repeatKeepsKey()
    {
        QFETCH(QString, form);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/tariffs", 200, QJsonObject{});
        int calls = 0;
        // The wildcard covers the action paths of all four forms. The first call fails and later
        // ones succeed; the amount and what is left are there for the write-off, whose toast is
        // built from them.
        t.backend.onHandler("POST", "/api/tabs/12/*", [&calls](const FakeBackend::Request &) {
            return ++calls == 1 ? answer(503, QJsonObject{{"message", "Сервер занят"}})
                                : answer(200, QJsonObject{{"amount", 100}, {"left", 0}});
        });
        QJsonObject bill = billJson(12, 1000, 5000, "deposit");
        ShownHost page;
        SheetForm *sheet = nullptr;
        if (form == "time") {
            auto *f = page.open(new TimeForm(tabOf(bill), nullptr));
            QTRY_VERIFY(f->tariffsLoaded());
            type(f->findChild<QLineEdit *>("timeAmount"), "700");
            sheet = f;
        } else if (form == "writeoff") {
            sheet = page.open(new WriteoffSheet(tabOf(bill), &page.host, nullptr));
        } else {
            // The same form serves both a deposit and a part payment; its second argument tells
            // which, and is sent on as "part".
            auto *f = page.open(new DepositForm(tabOf(bill), form == "part"));
            type(f->findChild<QLineEdit *>("depAmount"), "100");
            sheet = f;
        }
        sheet->submit();
        // Waiting for the message makes sure the first attempt is over, and shows that the sheet
        // is still open with the reason in it.
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Сервер занят"));
        QSignalSpy done(sheet, &SheetForm::completed);
        sheet->submit();
        QVERIFY(done.wait(TestTime::waitMs()));
        QList<FakeBackend::Request> sent;
        for (const auto &r : t.backend.requests)
            if (r.method == "POST")
                sent << r;
        // Gathered from the whole log and not by path, so a request to some other address would
        // spoil the count.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).path, sent.at(0).path);
        // Comparing the full bodies covers the key as well as the typed values: a repeat that lost
        // either would differ.
        QCOMPARE(sent.at(1).json().toObject(), sent.at(0).json().toObject());
        QVERIFY(!sent.at(0).json().toObject().value("clientId").toString().isEmpty());
        // The write-off and time requests are left out, as this flag belongs to the deposit form.
        if (form != "writeoff" && form != "time")
            QCOMPARE(sent.at(0).json().toObject().value("part"), QJsonValue(form == "part"));
    }

    // Cash switched off: no chip shows chosen and CASH is still sent.
    void depositWithoutCash()
    {
        TestScope t;
        // Set before the sign-in and before the settings are started, so the first load already
        // finds cash switched off.
        t.backend.on("GET", "/api/settings", 200, QJsonObject{{"methods", QJsonObject{{"CASH", false}}}});
        t.backend.on("POST", "/api/tabs/12/deposit", 200, QJsonObject{});
        t.signIn("CASHIER");
        settingsProvider().ensureStarted();
        // Waits for this very setting to arrive: a form opened earlier would still be built with
        // the cash chip.
        QTRY_VERIFY(settingsProvider().hasValue() && clubSettings().methodsOff.contains("CASH"));
        ShownHost page;
        auto *form = page.open(new DepositForm(tabOf(billJson(12, 1000)), false));
        QVERIFY(!form->findChild<QWidget *>("depMethod_CASH"));
        // The form must not pick another method by itself, or money would be booked under a method
        // nobody chose.
        for (Chip *chip : form->findChild<QWidget *>("depMethod")->findChildren<Chip *>())
            QVERIFY(!chip->selected());
        type(form->findChild<QLineEdit *>("depAmount"), "100");
        QSignalSpy done(form, &SheetForm::completed);
        form->submit();
        QVERIFY(done.wait(TestTime::waitMs()));
        const QJsonObject sent = posts(t, "/api/tabs/12/deposit").first().json().toObject();
        QCOMPARE(sent.value("method"), QJsonValue("CASH"));
        QCOMPARE(sent.value("amount"), QJsonValue(100));
    }

    // ---- the card ----

    void payButton_data()
    {
        // The bill count in the text is the mates plus the payer, so 1 mate gives 2. The rows with
        // 3 and 4 mates cover the change of the Russian plural between 4 and 5.
        QTest::addColumn<int>("mates");
        QTest::addColumn<QString>("text");
        QTest::newRow("alone") << 0 << "Оплатил";
        QTest::newRow("one mate") << 1 << "Оплатил за всех · 2 счёта";
        QTest::newRow("three mates") << 3 << "Оплатил за всех · 4 счёта";
        QTest::newRow("four mates") << 4 << "Оплатил за всех · 5 счетов";
    }
    void payButton()
    {
        QFETCH(int, mates);
        QTEST(payButtonText(mates), "text");
    }

    void cardControls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QString>("main");
        // The names end with the bill's id, 13. A plain bill is paid, in whole or in part, and has
        // nothing to write off.
        QTest::newRow("plain bill") << "" << QStringList{"addTime_13", "addDep_13", "pay_13", "part_13"}
                                    << QStringList{"writeoff_13"} << "Оплатил";
        // For a deposit the write-off button takes the place of paying, since the payment form is
        // reached through it when the guest leaves.
        QTest::newRow("deposit") << "deposit" << QStringList{"addTime_13", "addDep_13", "writeoff_13"}
                                 << QStringList{"pay_13", "part_13"} << "Списать ₸ 1 400";
        // A treat takes no money at all, so adding a deposit is gone as well.
        QTest::newRow("treat") << "white" << QStringList{"addTime_13", "writeoff_13"}
                               << QStringList{"addDep_13", "pay_13", "part_13"} << "Списать ₸ 1 400";
    }
    void cardControls()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        TestScope t;
        t.signIn("CASHIER");
        QJsonObject bill = billJson(13, 1400, kind == "deposit" ? 5000 : 0, kind);
        // Set for the plain bill and the deposit too: the kind alone must decide the controls, not
        // the mere presence of this sum.
        bill.insert("white", 5000);
        bill.insert("time", QJsonArray{QJsonObject{{"id", 9001}, {"label", "Пакет"}, {"amount", 1400}}});
        ShownHost page;
        TabActions actions(&page.host, [] {});
        // The card stands on its own, outside the page. The sheets it opens still appear in the
        // page, as the actions were given that host.
        TabCard card(tabOf(bill), &actions, {});
        for (const QString &key : present)
            QVERIFY2(card.findChild<QWidget *>(key), qPrintable(key));
        for (const QString &key : absent)
            QVERIFY2(!card.findChild<QWidget *>(key), qPrintable(key));
        auto *main = card.findChild<Btn *>(kind.isEmpty() ? "pay_13" : "writeoff_13");
        QTEST(main->text(), "main");
        // A line's close icon opens its removal.
        card.findChild<QAbstractButton *>("rmTime_9001")->click();
        QTRY_VERIFY(page.host.findChild<RemoveLineSheet *>());
    }

    // ---- the sample back end ----

    void demoBooks()
    {
        // The steps build on each other: bills 203 to 206 are changed as the test goes on, so the
        // feed is read again after each booking before it is checked.
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const auto feed = [] { return BillsState::fromJson(finish(apiProvider().get("/api/tabs"))); };
        // Returns a copy, or nothing if the bill is not in the list. Several checks below use the
        // result directly, so a missing bill must be ruled out there first when the sample data
        // change.
        const auto find = [](const QList<Tab> &list, const QString &id) -> std::optional<Tab> {
            for (const Tab &t : list)
                if (t.id == id)
                    return t;
            return std::nullopt;
        };
        const QList<Tariff> tariffs = tariffsFromJson(finish(apiProvider().get("/api/tariffs")));
        // The club's tariffs: PC 12 is covered, and some tariff sells packages.
        QVERIFY(tariffs.size() >= 2);
        QVERIFY(std::any_of(tariffs.begin(), tariffs.end(), [](const Tariff &t) { return t.covers("12"); }));
        QVERIFY(std::any_of(tariffs.begin(), tariffs.end(), [](const Tariff &t) { return !t.packages.isEmpty(); }));

        // A deposit runs out: the line is refused, spilled once, booked once.
        const QJsonObject line{{"clientId", "bbbb000000000001"}, {"amount", 50000}, {"label", "Пакет «Ночь»"}};
        // finish() throws when the request is refused, so reaching QFAIL means that the line was
        // accepted.
        try {
            finish(apiProvider().post("/api/tabs/203/time", line));
            QFAIL("a deposit took more than it holds");
        } catch (const ApiError &e) {
            QCOMPARE(e.code().value_or(QString()), QStringLiteral("OVER_DEPOSIT"));
            QCOMPARE(e.body->value("white"), QJsonValue(false));
        }
        const QJsonObject spillKey{{"clientId", "bbbb000000000002"}};
        const QString spilled = JsonReader(finish(apiProvider().post("/api/tabs/203/spill", spillKey)).toObject()).idText("id");
        // The same key a second time must give the same bill back, not open another.
        QCOMPARE(JsonReader(finish(apiProvider().post("/api/tabs/203/spill", spillKey)).toObject()).idText("id"), spilled);
        const QString linePath = QStringLiteral("/api/tabs/%1/time").arg(spilled);
        // Sent twice under one key and booked once, as the count below shows. The key is also the
        // one refused on bill 203: a refusal must not use it up.
        finish(apiProvider().post(linePath, line));
        finish(apiProvider().post(linePath, line));
        BillsState now = feed();
        QCOMPARE(find(now.open, spilled)->time.size(), 1);
        // The new bill shares the link of the deposit it spilled from, which is what lets the two
        // be settled together.
        QCOMPARE(find(now.open, spilled)->linkId, find(now.open, "203")->linkId);
        try {
            // Bill 204 is a treat, so the refusal must carry "white" as true; the forms choose
            // their wording by it.
            finish(apiProvider().post("/api/tabs/204/time", QJsonObject{{"amount", 9000}, {"label", "Ночь"}}));
            QFAIL("a treat took more than it gives");
        } catch (const ApiError &e) {
            QCOMPARE(e.body->value("white"), QJsonValue(true));
        }

        // A linked pair paid by split with change in cash: both closed,
        // the takings on the shift.
        const auto takings = [] {
            return JsonReader(finish(apiProvider().get("/api/shift/current")).toObject()).object("summary").money("allMoney");
        };
        const qint64 before = takings();
        const Tab payer = *find(now.open, "205");
        const QList<Tab> mates = matesOf(now.open, payer);
        // Bill 205 must have exactly one mate, because the names and the closed bills checked
        // below are those of this pair.
        QCOMPARE(mates.size(), 1);
        const PayFigures f = payFigures(payer, mates);
        // The bank part is worked out from the sum due, so the two parts add up to it exactly,
        // whatever the sample bills hold.
        const QJsonObject paid = finish(apiProvider().post(
            "/api/tabs/205/pay", QJsonObject{{"method", "MIXED"}, {"keepDeposit", false},
                                             {"split", QJsonObject{{"CASH", 1000}, {"BANK", f.due - 1000}}}})).toObject();
        QCOMPARE(paid.value("covered"), QJsonValue(0));
        now = feed();
        QVERIFY(!find(now.open, "205") && !find(now.open, "206"));
        // Looked up on the mate's bill and not on the payer's: the payment recorded there must
        // name both guests.
        QCOMPARE(find(now.history, "206")->payment->group.value_or(QStringList{}),
                 (QStringList{QStringLiteral("Мирас"), QStringLiteral("Тимур")}));
        // The takings are compared as a difference, so the test does not depend on what the shift
        // held before.
        QCOMPARE(takings(), before + f.due);

        // A treat closed with its rest kept stays among the deposits.
        finish(apiProvider().post("/api/tabs/204/treat", QJsonObject{{"reason", ""}, {"keep", true}}));
        now = feed();
        QCOMPARE(find(now.history, "204")->status, QStringLiteral("TREAT"));
        bool rest = false;
        // Searched by guest and sum, since the number of the bill holding the rest is not known
        // here. 5000 less the 3400 used leaves 1600.
        for (const Tab &t : now.open)
            rest |= t.guest == QStringLiteral("Ерлан") && t.isTreat() && t.white == 5000 - 3400;
        QVERIFY(rest);
    }

    void demoRefusesWithoutBarRight()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(7)); // the cleaner
        try {
            // The request is complete and well formed, so the refusal can be put down to the
            // missing right and not to a bad field.
            finish(apiProvider().post("/api/tabs/201/deposit",
                                      QJsonObject{{"clientId", "cccc000000000001"}, {"amount", 100}, {"method", "CASH"}, {"part", true}}));
            QFAIL("a cleaner took money for a bill");
        } catch (const ApiError &e) {
            // The status is checked as well as the failure itself, so an error of another sort
            // does not pass for a refusal of rights.
            QCOMPARE(e.status, 403);
        }
    }
};

// Starts a full QApplication, which the widgets need. The moc include after it has to stay,
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestBillsPay)
#include "tst_bills_pay.moc"
