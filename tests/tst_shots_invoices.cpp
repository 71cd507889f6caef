// Screenshots of the invoices page against the demo club, wide and narrow:
// each tab, a search, the upload form (empty and filled), the Langame
// arrivals of a line, the cashier's notices on the cash dashboard and under
// the closed-shift card, and the decision sheets: paying one way and split,
// adding a receipt, paying from the cash, postponing and cancelling.

#include <QComboBox>
#include <QTest>

#include "core/data/invoice_writes.h"
#include "core/data/invoices.h"
#include "core/data/wages.h"
#include "core/shift.h"
#include "screens/cash/cash_screen.h"
#include "screens/cash/open_shift_view.h"
#include "screens/invoices/cash_form.h"
#include "screens/invoices/invoice_notices.h"
#include "screens/invoices/later_forms.h"
#include "screens/invoices/pay_form.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/lg_arrivals.h"
#include "screens/invoices/upload_form.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

namespace {

// Waits until the invoices and the wages providers both hold a value, and returns false when the
// wait gives up. Tests check it with QVERIFY before going on, because byId() and the payload
// copies dereference the invoices value without a check of their own.
bool loaded()
{
    return waitUntil([] { return invoicesProvider().hasValue() && wagesProvider().hasValue(); });
}

// Looks the id up in whatever the provider holds at the moment of the call and returns a copy, so
// a later read of the invoices does not change a result already taken. To see a new status, call
// it again, as decided() does while it waits for invoice 302. An unknown id gives nullopt, which
// callers check before dereferencing.
std::optional<Invoice> byId(const QString &id)
{
    for (const Invoice &i : invoicesProvider().value()->invoices)
        if (i.id == id)
            return i;
    return std::nullopt;
}

// Fills a document field from code, with no file dialog. The key is the object name of the field's
// button, and the button must already be in the form: neither the lookup nor the cast is checked
// here.
void shotPick(QWidget *form, const QString &key, const QString &name)
{
    // The DocField is reached as the direct parent of the named button. Wrapping that button in
    // one more widget would make the cast give null.
    auto *field = qobject_cast<DocField *>(form->findChild<QAbstractButton *>(key)->parentWidget());
    field->setDoc(PickedDoc{QStringLiteral("/9j/4AAQ"), true, name});
    // The signal is emitted by hand so that whatever listens to the field hears of the document,
    // and the event pass lets queued updates run before the caller looks for the next field.
    Q_EMIT field->changed();
    QCoreApplication::processEvents();
}

} // namespace

// Each test builds its own DemoScope first and its screen after it, so the screen is destroyed
// before the scope it reads from. Keep that order of declaration in new tests.
class TestShotsInvoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tabs()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        InvoicesScreen screen;
        screen.show();
        QVERIFY(loaded());
        // Statuses and the page's extra tabs share one kind of string key, so one list walks both.
        // The "all" tab must stay last, because the full-height shot after the loop is taken on
        // whichever tab was selected last.
        for (const QString &tab : {InvStatus::waiting, InvStatus::later, InvTab::noReceipt, InvStatus::paid, InvTab::wages,
                                   InvStatus::cancelled, InvTab::all}) {
            screen.selectTab(tab);
            // Runs the event loop until the page reports the new tab, so a shot cannot carry one
            // tab's name while showing another.
            QTRY_VERIFY(screen.tab() == tab);
            TL_SHOTS(&screen, QStringLiteral("invoices-") + tab.toLower());
        }
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "invoices-all-full", {1280, 2600})) > 0.002);
        screen.selectTab(InvStatus::later);
        // Both searches run on the postponed tab selected just above, and the second text replaces
        // the first.
        screen.setSearch(QStringLiteral("напитки"));
        TL_SHOTS(&screen, "invoices-search");
        screen.setSearch(QStringLiteral("кофе"));
        TL_SHOTS(&screen, "invoices-search-none");
    }

    // The same page seen by employee 4, where tabs() signs in as employee 1.
    void cashierPage()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        InvoicesScreen screen;
        screen.show();
        QVERIFY(loaded());
        screen.selectTab(InvTab::all);
        TL_SHOTS(&screen, "invoices-cashier-all");
    }

    void upload()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        InvoicesScreen screen;
        screen.show();
        QVERIFY(loaded());
        // A copy, so the forms built below all start from the same data even if the provider reads
        // again meanwhile.
        const Invoices payload = *invoicesProvider().value();
        // sheetShots() is given a function that builds the form, not a form. The lambda makes a
        // new one at every call, so nothing typed or ticked in one sheet carries over to the next.
        QVERIFY(Shots::sheetShots(&screen, [&] { return new InvoiceUploadForm(payload, &screen, {}); },
                                  QStringLiteral("invoices-upload")));
        QVERIFY(Shots::sheetShots(&screen, [&] {
            auto *form = new InvoiceUploadForm(payload, &screen, {});
            auto *box = form->findChild<QComboBox *>("invSupplier");
            box->setCurrentIndex(1);
            // QComboBox emits activated only for a choice made by the user, not for
            // setCurrentIndex(), so the signal is sent by hand for the form to react to the
            // supplier.
            Q_EMIT box->activated(1);
            QCoreApplication::processEvents();
            // Looked up only after the events have run, since the product boxes depend on the
            // supplier just chosen. If product 101 is not there, the step is skipped and the shot
            // is taken without a tick.
            if (auto *check = form->findChild<QCheckBox *>("invProd_101"))
                check->setChecked(true);
            QCoreApplication::processEvents();
            return form;
        }, QStringLiteral("invoices-upload-goods")));
        QVERIFY(Shots::sheetShots(&screen, [&] {
            auto *form = new InvoiceUploadForm(payload, &screen, {});
            auto *box = form->findChild<QComboBox *>("invSupplier");
            // Takes the last entry however long the list is: with five entries, count() - 1 gives
            // index 4.
            box->setCurrentIndex(box->count() - 1);
            Q_EMIT box->activated(box->count() - 1);
            return form;
        }, QStringLiteral("invoices-upload-free")));
    }

    void arrivals()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        InvoicesScreen screen;
        screen.show();
        QVERIFY(loaded());
        const auto invoice = byId(QStringLiteral("295"));
        QVERIFY(invoice);
        // The sheet is opened by hand here because the shot has to wait for the form's own read,
        // between opening and shooting. The screen is resized first, so the sheet opens at the
        // width it is shot at.
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            screen.resize(size);
            auto *form = new LgArrivalsForm(*invoice, 0, &screen, {});
            // The QPointer turns null when the host is destroyed, which is how the end of the loop
            // knows that the sheet is really gone.
            QPointer<SheetHost> host = openSheet(&screen, form);
            QVERIFY(waitUntil([&] { return form->loaded(); }));
            // Only the narrow pass clicks this button, so the two shots differ in state as well as
            // in width.
            if (QString(suffix) == QLatin1String("narrow"))
                QTest::mouseClick(form->findChild<QAbstractButton *>("arrOld"), Qt::LeftButton);
            QCoreApplication::processEvents();
            // The null test comes first and guards the two calls after it, should the host vanish
            // during the wait.
            QVERIFY(waitUntil([&] { return host && !host->closing() && host->isVisible(); }));
            QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("invoices-arrivals-") + suffix, size)) > 0.002);
            // Closes the sheet with no result. Waiting for its destruction keeps the next pass
            // from opening a second sheet over this one.
            host->finish(std::nullopt);
            QVERIFY(waitUntil([&] { return host.isNull(); }));
        }
    }

    // The forms are filled in but not submitted by this test, so invoice 301 can serve the pay,
    // postpone and cancel sheets in turn. The writes themselves are made in decided().
    void decisions()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        InvoicesScreen screen;
        screen.show();
        QVERIFY(loaded());
        const Invoices payload = *invoicesProvider().value();
        const auto waiting = byId(QStringLiteral("301"));
        QVERIFY(waiting);
        QVERIFY(Shots::sheetShots(&screen, [&] {
            auto *form = new InvoicePayForm(*waiting, payload, &screen);
            shotPick(form, QStringLiteral("invPayFile0"), QStringLiteral("kaspi-перевод.jpg"));
            return form;
        }, QStringLiteral("invoices-pay-one")));
        // Builds a pay form already split into parts. It is kept as a named function because both
        // the usual shots and the tall windows below need it, each time with a new form.
        const auto split = [&] {
            auto *form = new InvoicePayForm(*waiting, payload, &screen);
            // The mode goes first: the part fields belong to the split mode, and the event pass
            // lets them appear before invPartSum_0 is looked up.
            form->findChild<PickChips *>("invPayMode")->chip(QStringLiteral("mix"))->click();
            QCoreApplication::processEvents();
            auto *first = form->findChild<MoneyField *>("invPartSum_0");
            first->setText(QStringLiteral("50 000"));
            Q_EMIT first->changed(first->text());
            // The button is looked up again for the second click, with events run in between, so a
            // pointer to a button replaced by a rebuild of the rows is not reused.
            form->findChild<QAbstractButton *>("invPartAdd")->click();
            QCoreApplication::processEvents();
            form->findChild<QAbstractButton *>("invPartAdd")->click();
            QCoreApplication::processEvents();
            shotPick(form, QStringLiteral("invPayFile0"), QStringLiteral("чек-1.jpg"));
            shotPick(form, QStringLiteral("invPayFile1"), QStringLiteral("чек-2.pdf"));
            return form;
        };
        QVERIFY(Shots::sheetShots(&screen, split, QStringLiteral("invoices-pay-split")));
        // Tall windows: the whole sheet, its rows and buttons under the fold.
        for (const auto &[size, suffix] : {std::pair{QSize(1280, 1500), "wide"}, std::pair{QSize(400, 1800), "narrow"}}) {
            screen.resize(size);
            QCoreApplication::processEvents();
            QPointer<SheetHost> host = openSheet(&screen, split());
            // Waits for the sheet to reach its place, so the shot does not catch it on its way in.
            QVERIFY(Shots::sheetInPlace(&screen));
            QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("invoices-pay-split-tall-") + suffix, size)) > 0.002);
            host->finish(std::nullopt);
            QVERIFY(waitUntil([&] { return host.isNull(); }));
        }
        const auto paid = byId(QStringLiteral("294")); // split, two receipts
        QVERIFY(paid);
        QVERIFY(Shots::sheetShots(&screen, [&] {
            // The fields for new receipts count from 0 again, although this invoice already has
            // receipts.
            auto *form = new InvoiceReceiptForm(*paid, &screen);
            shotPick(form, QStringLiteral("invPayFile0"), QStringLiteral("чек-3.jpg"));
            return form;
        }, QStringLiteral("invoices-receipt")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new InvoiceLaterForm(*waiting, &screen); },
                                  QStringLiteral("invoices-later")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new InvoiceCancelForm(*waiting, &screen); },
                                  QStringLiteral("invoices-cancel")));
    }

    void cashSheet()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        InvoicesScreen screen;
        screen.show();
        QVERIFY(loaded());
        const Invoices payload = *invoicesProvider().value();
        const auto waiting = byId(QStringLiteral("302"));
        QVERIFY(waiting);
        QVERIFY(Shots::sheetShots(&screen, [&] {
            auto *form = new InvoiceCashForm(*waiting, payload, &screen);
            auto *kaspi = form->findChild<MoneyField *>("invCashKaspi");
            // The sum is set from code and then announced through changed(), the same pair of
            // steps as for the split parts.
            kaspi->setText(QStringLiteral("16 200"));
            Q_EMIT kaspi->changed(kaspi->text());
            shotPick(form, QStringLiteral("invCashPhoto"), QStringLiteral("фото.jpg"));
            return form;
        }, QStringLiteral("invoices-cash")));
    }

    // After the decisions: the split payment with its two receipts, the
    // postponed one, and the cash dashboard after a payment from the drawer.
    void decided()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        {
            // The inner block destroys the invoices page before the token passes to employee 4, so
            // that page does not live on under another person's sign-in.
            InvoicesScreen screen;
            screen.show();
            QVERIFY(loaded());
            Inv::PayDraft split = Inv::payStart(invoicesProvider().value()->payFrom);
            split.mode = InvPayMode::mix;
            // The parts hold the sums as typed text, with a space between thousands. 50 000 and 34
            // 500 make 84 500, so a change to one part has to be balanced in the other to keep
            // that total.
            split.parts = {{QStringLiteral("kaspi"), QStringLiteral("50 000")}, {QStringLiteral("clubcash"), QStringLiteral("34 500")}};
            split.receipts = {PickedDoc{QStringLiteral("/9j/4AAQ"), true, QStringLiteral("a.jpg")},
                              PickedDoc{QStringLiteral("/9j/4AAQ"), true, QStringLiteral("b.jpg")}};
            // A payment that returns an empty result fails the test here, before the shots.
            QVERIFY(!finish(Inv::payInvoice(*byId(QStringLiteral("301")), split)).isEmpty());
            // The new date is seven days after the club's today, so it moves with the day of the
            // run: from 28 March it would be 4 April.
            finish(Inv::postLater(QStringLiteral("302"), Inv::clubToday().addDays(7), QStringLiteral("после инкассации")));
            // Asks for the invoice anew on each check, because the provider has to take in the
            // write first. The first half guards the dereference in the second.
            QVERIFY(waitUntil([] { return byId(QStringLiteral("302")) && byId(QStringLiteral("302"))->status == InvStatus::later; }));
            // Invoice 302 has just moved to the postponed status, so the "all" tab is used to keep
            // both decided invoices within reach of one search.
            screen.selectTab(InvTab::all);
            screen.setSearch(QStringLiteral("алматы"));
            TL_SHOTS(&screen, "invoices-decided");
            QVERIFY(Shots::inkRatio(Shots::take(&screen, "invoices-decided-full", {1280, 1900})) > 0.002);
        }
        // The cashier's hand on the back end; the dashboard reads the drawer.
        demo.api->setToken(demo.backend.signIn(4));
        // cashStart() takes a whole invoice, but only the amount is set on this one. The optional
        // is a temporary that lives to the end of the statement, long enough for the call. The
        // draft is then sent for invoice 304.
        Inv::CashDraft cash = Inv::cashStart(*[] {
            Invoice i;
            i.amount = 14700;
            return std::optional<Invoice>(i);
        }());
        cash.photo = PickedDoc{QStringLiteral("/9j/4AAQ"), true, QStringLiteral("фото.jpg")};
        // The write is finished before the dashboard is built, so the dashboard's first read
        // already comes after the payment.
        finish(Inv::postCashPay(QStringLiteral("304"), cash));
        CashScreen dashboard([](const QString &) {});
        dashboard.show();
        // The block may exist while still hidden, so being found is not enough: the shot waits
        // until it is visible too.
        QVERIFY(waitUntil([&] { return dashboard.findChild<InvoiceNotices *>() && dashboard.findChild<InvoiceNotices *>()->isVisible(); }));
        TL_SHOTS(&dashboard, "invoices-decided-cash");
    }

    void notices()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        CashScreen cash([](const QString &) {});
        cash.show();
        QVERIFY(waitUntil([&] { return cash.findChild<InvoiceNotices *>() && cash.findChild<InvoiceNotices *>()->isVisible(); }));
        TL_SHOTS(&cash, "invoices-notices-cash");
        // A window 400 wide and 2400 high shows the narrow page far below its usual fold.
        QVERIFY(Shots::inkRatio(Shots::take(&cash, "invoices-notices-cash-full-narrow", {400, 2400})) > 0.002);
    }

    void noticesClosedShift()
    {
        DemoScope demo;
        // The shift is removed before signing in, so the session never sees an open one and the
        // page comes up in its closed state.
        demo.backend.startWithoutShift();
        QVERIFY(demo.signIn(4));
        CashScreen cash([](const QString &) {});
        cash.show();
        QVERIFY(waitUntil([&] { return cash.findChild<InvoiceNotices *>() && cash.findChild<InvoiceNotices *>()->isVisible(); }));
        TL_SHOTS(&cash, "invoices-notices-closed");
    }
};

QTEST_MAIN(TestShotsInvoices)
#include "tst_shots_invoices.moc"
