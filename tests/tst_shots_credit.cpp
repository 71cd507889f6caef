// Screenshots of the credits section against the demo club, wide and
// narrow: the page with a credit of each kind, a repaid and a closed one, the
// payments of one open; the credit form per kind, new and edited; the
// payment sheet and the cancel sheet.

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "core/data/credits.h"
#include "screens/credit/credit_screen.h"
#include "screens/credit/credit_sheets.h"
#include "screens/credit/loan.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

namespace {

// Returns a copy of the first credit with this name, or an empty Credit when none matches. The
// provider must already hold a value, as it is dereferenced unchecked.
Credit creditNamed(const QString &name)
{
    for (const Credit &c : creditsProvider().value()->credits)
        if (c.name == name)
            return c;
    return {};
}

// Builds a form for a new credit and picks the type by the combo box's stored data, not its
// visible label. An unknown type gives index -1, which clears the choice. The form has no parent,
// so the caller must take it over.
CreditForm *formOfType(const QString &type)
{
    auto *form = new CreditForm(std::nullopt);
    auto *box = form->findChild<QComboBox *>("crType");
    box->setCurrentIndex(box->findData(type));
    return form;
}

} // namespace

// Pictures the credits section as employee 1 sees it: first the page, then its sheets. Both tests
// wait until loan("5") exists, which shows that the list has been built, before they touch loans
// or look up credits by name.
class TestShotsCredit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void page()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        CreditScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.loan("5"); }));
        TL_SHOTS(&screen, "credit-page");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "credit-page-full", {1280, 2200})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "credit-page-narrow-full", {400, 3000})) > 0.002);
        // Opened only after the plain pages are taken. The frames below are 400 px taller than
        // before, 2600 against 2200 and 3400 against 3000, to hold the two payment lists.
        screen.loan("1")->setPaymentsOpen(true);
        screen.loan("5")->setPaymentsOpen(true);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "credit-payments-full", {1280, 2600})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "credit-payments-narrow-full", {400, 3400})) > 0.002);
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        CreditScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.loan("5"); }));
        // sheetShots() gets a function that makes the sheet, not a finished one, so the form is
        // built when it is wanted.
        QVERIFY(Shots::sheetShots(&screen, [] { return formOfType(CreditType::monthly); }, "credit-form-monthly"));
        QVERIFY(Shots::sheetShots(&screen, [] { return formOfType(CreditType::daily); }, "credit-form-daily"));
        QVERIFY(Shots::sheetShots(&screen, [] { return formOfType(CreditType::dailyPay); }, "credit-form-daily-pay"));
        const Credit red = creditNamed("Kaspi Red на кресла");
        QVERIFY(Shots::sheetShots(&screen, [red] { return new CreditForm(red); }, "credit-form-edit"));
        QVERIFY(Shots::sheetShots(&screen, [&screen, red] { return new CreditPaySheet(&screen, red); }, "credit-pay"));
        const Credit pc = creditNamed("Рассрочка на ПК");
        // first() needs at least one payment, so this credit must exist in the demo data and have
        // one; the empty Credit of a failed lookup would not do.
        QVERIFY(Shots::sheetShots(&screen, [pc] { return new CreditCancelSheet(pc, pc.payments.first()); },
                                  "credit-cancel"));
    }
};

QTEST_MAIN(TestShotsCredit)
#include "tst_shots_credit.moc"
