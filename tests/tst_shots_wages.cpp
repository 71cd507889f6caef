// Screenshots of wages and advances against the demo club, wide and narrow:
// both cards and the paid list on a page, the cards in the home, and every
// sheet (paying from the drawer and by Kaspi, a manual wage, the Kaspi
// correction, giving an advance, writing one off, the history, a cancel).

#include <QTest>

#include "core/data/home.h"
#include "core/data/invoices.h"
#include "core/data/payments.h"
#include "core/data/wages.h"
#include "core/shift.h"
#include "screens/home/home_screen.h"
#include "screens/wages/advance_sheets.h"
#include "screens/wages/advances_block.h"
#include "screens/wages/wage_sheets.h"
#include "screens/wages/wages_block.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"
#include "widgets/sheet.h"

namespace {

// The page has no parent, so the caller must delete it; both tests that use it put it into a
// unique_ptr at once.
KitPage *wagesPage()
{
    auto *page = new KitPage(QStringLiteral("Зарплата"));
    page->addBlock(new WagesCard(false), {.reveal = false, .gapAfter = 0});
    page->addBlock(new AdvancesCard, {.reveal = false, .gapAfter = 0});
    page->addBlock(new WagesPaidList, {.reveal = false});
    return page;
}

// Gives false when the wait runs out, so callers wrap it in QVERIFY. sheets() dereferences both
// providers' values right after it and would have nothing to read if the wait were dropped.
bool loaded()
{
    return waitUntil([] { return wagesProvider().hasValue() && advancesProvider().hasValue(); });
}

} // namespace

class TestShotsWages : public QObject {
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
        std::unique_ptr<KitPage> page(wagesPage());
        page->show();
        QVERIFY(loaded());
        // Loaded data does not prove that the cards exist yet, so the test also polls for a paid
        // card before the first shot.
        QTRY_VERIFY(page->findChild<WagePaidCard *>());
        TL_SHOTS(page.get(), "wages-page");
        QVERIFY(Shots::inkRatio(Shots::take(page.get(), "wages-page-full", {1280, 2600})) > 0.002);
    }

    void home()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        HomeScreen screen([](const QString &) {}, QStringLiteral("Айдар Сеитов"));
        screen.show();
        QVERIFY(loaded());
        QTRY_VERIFY(screen.findChild<WagesCardView *>() && screen.findChild<AdvancesCardView *>());
        // The home needs three more providers than loaded() covers; without this wait the
        // full-height shots could show parts of it still loading.
        QVERIFY(waitUntil([] { return homeProvider().hasValue() && invoicesProvider().hasValue() && paymentsProvider().hasValue(); }));
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "wages-home-full", {1280, 2400})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "wages-home-narrow-full", {400, 3600})) > 0.002);
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        std::unique_ptr<KitPage> page(wagesPage());
        page->show();
        QVERIFY(loaded());
        // Both values are copied, so each sheet below is built from the same snapshot even if a
        // provider reloads while the shots are taken.
        const Wages w = *wagesProvider().value();
        const Advances a = *advancesProvider().value();
        // The demo club has to supply two bills, because the drawer sheet takes the last one and
        // the bank sheet the first, and a paid one for the correction sheet.
        QVERIFY(w.bills.size() >= 2 && !w.paid.isEmpty());
        QVERIFY(a.open.size() >= 3);
        QWidget *host = page.get();
        QVERIFY(Shots::sheetShots(host, [&] { return new PayWagesSheet(host, w.bills.last(), w); }, "wages-pay-drawer"));
        // The preparation sits inside the factory, so whichever sheet it makes already has the
        // method chosen and a document attached.
        QVERIFY(Shots::sheetShots(host, [&] {
            auto *s = new PayWagesSheet(host, w.bills.first(), w);
            auto *m = s->findChild<QComboBox *>("wageMethod");
            // findData matches the item's data, not its visible label. An unknown value would give
            // -1 and leave the box with nothing selected.
            m->setCurrentIndex(m->findData(QStringLiteral("BANK")));
            s->addDoc(PickedDoc{QStringLiteral("AAA"), true, QStringLiteral("kaspi-перевод.jpg")});
            return s;
        }, "wages-pay-bank"));
        QVERIFY(Shots::sheetShots(host, [&] { return new AddWageSheet(w); }, "wages-add"));
        // There is no break, so the last fixable bill wins. If none is found, the default bill
        // stays and the check after the loop stops the test.
        WageBill fixable;
        for (const WageBill &b : w.paid)
            if (b.canFix)
                fixable = b;
        QVERIFY(fixable.canFix);
        QVERIFY(Shots::sheetShots(host, [&] { return new FixKaspiSheet(fixable); }, "wages-fix"));
        QVERIFY(Shots::sheetShots(host, [&] { return new GiveAdvanceSheet(a); }, "advance-give"));
        // The conditional picks which variable is assigned, so each ends up with the last advance
        // of its kind: for wages empty, filled, empty, `without` holds the third and `withWage`
        // the second.
        OpenAdvance withWage, without;
        for (const OpenAdvance &o : a.open)
            (o.wages.isEmpty() ? without : withWage) = o;
        QVERIFY(!withWage.wages.isEmpty() && without.employeeId);
        QVERIFY(Shots::sheetShots(host, [&] { return new ManageAdvanceSheet(host, withWage); }, "advance-manage"));
        QVERIFY(Shots::sheetShots(host, [&] { return new ManageAdvanceSheet(host, without); }, "advance-manage-returned"));
        QVERIFY(Shots::sheetShots(host, [&] { return new AdvancesHistory; }, "advance-history"));
        // Again the last match wins, and a zero id afterwards means that the history had no
        // advance to cancel.
        Advance cancellable;
        for (const Advance &v : a.history)
            if (v.cancellable())
                cancellable = v;
        QVERIFY(cancellable.id);
        QVERIFY(Shots::sheetShots(host, [&] { return new CancelAdvanceSheet(cancellable); }, "advance-cancel"));
    }
};

QTEST_MAIN(TestShotsWages)
#include "tst_shots_wages.moc"
