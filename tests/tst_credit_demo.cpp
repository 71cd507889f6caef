// The credits against the demo club: the sample passes the reader and adds
// up, only the director's roles see it, a payment is booked once per
// clientId and moves the figures, a cancelled payment gives its money back,
// closing waits until nothing is left; and the director's walk on the page:
// a new credit paid every day, today's amount paid, the card turning green.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "core/data/credits.h"
#include "core/formats.h"
#include "screens/credit/credit_screen.h"
#include "screens/credit/credit_sheets.h"
#include "screens/credit/loan.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "widgets/btn.h"
#include "widgets/toast.h"

namespace {

// Fetches and parses anew on every call, so a test that changes a credit must read again to see
// the new figures. The status of the answer is not looked at here; callers sign in as employee 1
// first.
Credits read(Api &api) { return Credits::fromJson(call(api, "GET", "/api/credits").body); }

// The pointer leads into the list of the Credits passed in, so it lasts only as long as that
// object. It is null when no name matches, and the first match wins when a name occurs twice.
const Credit *byName(const Credits &c, const QString &name)
{
    for (const Credit &x : c.credits)
        if (x.name == name)
            return &x;
    return nullptr;
}

} // namespace

// Each test opens a DemoScope of its own and signs in before the first request. Qt Test runs the
// private slots one by one, and a slot ending in _data supplies the rows for the slot it is named
// after.
class TestCreditDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void sampleAddsUp()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const Credits c = read(*demo.api);
        // As the Orvo Bank page and the accounting tab say.
        QVERIFY(c.bankStarted);
        QCOMPARE(c.credits.size(), 5);
        qint64 debts = 0;
        QStringList types;
        for (const Credit &x : c.credits) {
            // A closed credit is left out of the sum, so the total covers only what is still owed
            // on open ones.
            if (!x.closed)
                debts += x.left;
            types << x.type;
            // What is left stops at zero: a total of 100 with 120 paid gives 0, not -20.
            QCOMPARE(x.left, qMax<qint64>(0, x.total - x.paid));
        }
        QCOMPARE(c.debts, debts);
        // The comparison is by position, so it fixes the order of the credits in the answer as
        // well as their types.
        QCOMPARE(types, (QStringList{"monthly", "daily", "daily_pay", "monthly", "monthly"}));
        const Credit *pc = byName(c, "Рассрочка на ПК");
        // Five payments are listed but four are live, so one that no longer counts still keeps its
        // place in the history.
        QVERIFY(pc && pc->day == 25 && pc->livePayments() == 4 && pc->payments.size() == 5);
        const Credit *halyk = byName(c, "Кредит Halyk");
        QVERIFY(halyk && halyk->end.isValid() && halyk->autoCount == 20 && halyk->manual == 30'000);
        const Credit *red = byName(c, "Kaspi Red на кресла");
        // The order of the conditions matters: the credit and its status are both tested before
        // the status is read. A failed QVERIFY leaves the test, so the next line can rely on them
        // too.
        QVERIFY(red && red->status && red->status->missed && !red->status->paidToday);
        QCOMPARE(red->status->toPay, 4'000);
        const Credit *coffee = byName(c, "Рассрочка на кофемашину");
        // Nothing left does not mean closed. Closing is a separate step, which
        // payOnceCancelAndClose takes for this credit.
        QVERIFY(coffee && coffee->left == 0 && !coffee->closed);
        QVERIFY(byName(c, "Микрозайм на ремонт")->closed);
    }

    void onlyTopRoles_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<int>("status");
        QTest::newRow("owner") << qint64(1) << 200;
        QTest::newRow("manager") << qint64(2) << 403;
        QTest::newRow("cashier") << qint64(4) << 403;
    }
    void onlyTopRoles()
    {
        QFETCH(qint64, employee);
        QFETCH(int, status);
        DemoScope demo;
        QVERIFY(demo.signIn(employee));
        QCOMPARE(call(*demo.api, "GET", "/api/credits").status, status);
        const QJsonObject pay{{"clientId", newClientId()}, {"amount", 1000}, {"wallet", "kaspi"}};
        // The payment is posted directly, without the page, so the refusal has to come from the
        // API itself. The pay object is complete, which leaves the role as the difference between
        // the rows.
        QCOMPARE(call(*demo.api, "POST", "/api/credits/1/pay", pay).status, status == 200 ? 200 : 403);
    }

    void payOnceCancelAndClose()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        Api &api = *demo.api;
        // Copies the credit out of the temporary that read() returns; a pointer kept here would
        // dangle after this statement. The copy is also the starting point for the figures
        // compared below.
        const Credit pc = *byName(read(api), "Рассрочка на ПК");
        // Built once and posted twice, so both requests carry one clientId. Calling newClientId()
        // for the second post would make it a separate payment.
        const QJsonObject pay{{"clientId", newClientId()}, {"amount", 84000}, {"wallet", "kaspi"}};
        QCOMPARE(call(api, "POST", "/api/credits/1/pay", pay).status, 200);
        QCOMPARE(call(api, "POST", "/api/credits/1/pay", pay).status, 200); // the same clientId again
        Credit after = *byName(read(api), "Рассрочка на ПК");
        QCOMPARE(after.payments.size(), pc.payments.size() + 1);
        // Two posts take off 84 000 once, not 168 000.
        QCOMPARE(after.left, pc.left - 84'000);
        QCOMPARE(after.paid, pc.paid + 84'000);

        // One above what is left is the smallest amount to refuse. The clientId is new, so this
        // cannot pass for a repeat of the payment already booked.
        const QJsonObject tooMuch{{"clientId", newClientId()}, {"amount", after.left + 1}, {"wallet", "kaspi"}};
        QCOMPARE(call(api, "POST", "/api/credits/1/pay", tooMuch).status, 400);

        // The new payment stands at the end of the list, and its id is needed for the cancel path.
        const QString last = after.payments.last().id;
        // A reason of blanks alone is refused, and the payment stays live for the next request.
        QCOMPARE(call(api, "POST", "/api/credits/1/payments/" + last + "/cancel", {{"reason", " "}}).status, 400);
        QCOMPARE(call(api, "POST", "/api/credits/1/payments/" + last + "/cancel", {{"reason", "ошибка"}}).status, 200);
        after = *byName(read(api), "Рассрочка на ПК");
        // The 84 000 is owed again, yet the payment remains in the list, marked as cancelled.
        QCOMPARE(after.left, pc.left);
        QVERIFY(after.payments.last().cancelled());

        // Credit 1 still has money left, so closing conflicts. Credit 4 has nothing left and
        // closes, but only once: the second request gets 409.
        const Answer refused = call(api, "POST", "/api/credits/1/close");
        QCOMPARE(refused.status, 409);
        QCOMPARE(call(api, "POST", "/api/credits/4/close").status, 200);
        const Credits closed = read(api);
        QVERIFY(byName(closed, "Рассрочка на кофемашину")->closed);
        QCOMPARE(call(api, "POST", "/api/credits/4/close").status, 409);
    }

    // The director adds a credit paid every day, pays today's amount from
    // its card and sees the card say today is paid.
    void directorPaysTodayOnPage()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        SheetPage page;
        auto *screen = new CreditScreen(&page.host);
        screen->resize(page.host.size());
        screen->show();
        QTRY_VERIFY(screen->findChild<Btn *>("crAdd"));
        // Counted before the form opens, so the test does not depend on how many cards the sample
        // shows.
        const int before = screen->findChildren<Loan *>().size();

        screen->findChild<Btn *>("crAdd")->click();
        CreditForm *form = nullptr;
        // The inner parentheses make this an assignment inside the condition, repeated until the
        // sheet is there.
        QTRY_VERIFY((form = page.sheet<CreditForm>()));
        form->findChild<QLineEdit *>("crName")->setText("Рассрочка на диваны");
        auto *type = form->findChild<QComboBox *>("crType");
        type->setCurrentIndex(type->findData(CreditType::dailyPay));
        form->findChild<QLineEdit *>("crTotal")->setText("90 000");
        form->findChild<QLineEdit *>("crDaily")->setText("3 000");
        form->submit();
        QTRY_VERIFY(page.noSheet());
        QTRY_COMPARE(int(screen->findChildren<Loan *>().size()), before + 1);
        const Credit *added = byName(*creditsProvider().value(), "Рассрочка на диваны");
        QVERIFY(added);
        // The id is copied because added points into the provider's value, while the card and its
        // widgets are looked up by id to the end of the test.
        const QString id = added->id;
        Loan *card = screen->loan(id);
        QVERIFY(card);
        auto *today = card->findChild<QLabel *>("crToday_" + id);
        // Amounts are written with no-break spaces, which are turned into plain ones before
        // comparing.
        QCOMPARE(today->text().replace(QChar(0x00A0), ' '), QStringLiteral("Сегодня оплатить: ₸ 3 000"));

        auto *pay = card->findChild<Btn *>("crPay_" + id);
        QCOMPARE(pay->text().replace(QChar(0x00A0), ' '), QStringLiteral("Оплатить сегодня · ₸ 3 000"));
        pay->click();
        CreditPaySheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<CreditPaySheet>()));
        QCOMPARE(sheet->findChild<QLineEdit *>("crPayAmount")->text(), QStringLiteral("3 000"));
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        QTRY_VERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Платёж записан"));
        QTRY_COMPARE(card->findChild<QLabel *>("crToday_" + id)->text(), QStringLiteral("✓ За сегодня оплачено"));
        // The same Loan object must still serve this id: the card is updated in place, not
        // replaced, which also keeps the card pointer usable.
        QCOMPARE(screen->loan(id), card);
        QVERIFY(!card->findChild<QWidget *>("crBox_" + id));
        QCOMPARE(card->findChild<Btn *>("crPay_" + id)->text(), QStringLiteral("Внести ещё"));
    }
};

QTEST_MAIN(TestCreditDemo)
#include "tst_credit_demo.moc"
