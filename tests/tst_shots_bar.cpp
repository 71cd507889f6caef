// Screenshots of the bar against the demo club: the cashier's counter with
// goods in the cart (one way and split), the bartender's lounge record, the
// narrow cart sheet, the bar's view of the shift, the bar lines of a bill and
// the ticket to the bartender over the lounge page.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/products.h"
#include "screens/bar/bar_cart.h"
#include "screens/bar/bar_screen.h"
#include "screens/bar/bar_showcase.h"
#include "screens/bar/ticket_sheet.h"
#include "screens/bills/bar_lines_form.h"
#include "screens/frame/section_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"

namespace {

// Taps tiles by product id; a tile below the fold is made first.
void tap(BarScreen &screen, std::initializer_list<qint64> ids)
{
    Showcase *grid = screen.showcase();
    for (qint64 id : ids) {
        // A tile that hasn't been made yet can't be clicked, so the grid is first built up to the
        // position of this id. An id that isn't shown has position -1.
        grid->makeUpTo(int(grid->shownIds().indexOf(id)));
        QAbstractButton *tile = grid->tile(id);
        QVERIFY2(tile, qPrintable(QString::number(id)));
        tile->click();
    }
    // Events are processed once, after the last tap, so callers see the cart with all the taps
    // handled.
    QCoreApplication::processEvents();
}

// Four taps on three products: the repeated id gives the cart a product tapped twice next to
// single ones.
void fill(BarScreen &screen) { tap(screen, {101, 101, 116, 122}); }

void closeSheets(QWidget *window)
{
    for (SheetHost *host : SheetHost::openOver(window)) {
        QPointer<SheetHost> gone(host);
        // Finishing with nullopt closes the sheet without handing back a result.
        host->finish(std::nullopt);
        QVERIFY(waitUntil([&] { return gone.isNull(); }));
    }
}

} // namespace

// Each slot signs in, waits for something that shows the data has arrived, acts through the same
// buttons a user would press, and shoots. The user number differs by slot: 4 for the cashier's
// views and 6 for the lounge. Slots that loop over sizes close their sheets at the end of every
// pass, because the waits look widgets up by name or type and a leftover sheet would satisfy them
// too early.
class TestShotsBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void cashier()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        BarScreen screen;
        screen.show();
        // Product 101 is the first one fill() taps, so its presence in the grid is what the slot
        // waits for.
        QVERIFY(waitUntil([&] { return screen.showcase()->shownIds().contains(101); }));
        // Shot before fill(), since the cart has goods in it from then on.
        TL_SHOTS(&screen, "bar-empty");
        fill(screen);
        TL_SHOTS(&screen, "bar-cashier");
        // The goods stay in the cart, so this shot differs from the one before only in the payment
        // method.
        screen.cart()->setMethod(QStringLiteral("MIXED"));
        Shots::take(&screen, "bar-split-wide", Shots::wide);
    }

    void cartSheet()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        BarScreen screen;
        // Sized before it is shown, so the screen is narrow from its first layout and the cart
        // opens over it as a sheet.
        screen.resize(Shots::narrow);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.showcase()->shownIds().contains(101); }));
        fill(screen);
        screen.openCart();
        // Checked before shooting, so the image doesn't catch the sheet out of its place.
        QVERIFY(Shots::sheetInPlace(&screen));
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "bar-cart-narrow", Shots::narrow)) > 0.002);
        closeSheets(&screen);
    }

    void lounge()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(6));
        BarScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.showcase()->shownIds().contains(126); }));
        tap(screen, {126, 126, 131});
        TL_SHOTS(&screen, "bar-lounge");
    }

    void shiftView()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        BarScreen screen;
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            screen.resize(size);
            screen.show();
            QCoreApplication::processEvents();
            screen.openShift();
            // The title is searched from the window down, not from the screen, so it is found
            // wherever in the window the sheet is placed.
            QVERIFY(waitUntil([&] { return screen.window()->findChild<QWidget *>(QStringLiteral("barShiftTitle")) != nullptr; }));
            QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("bar-shift-%1").arg(QLatin1String(suffix)), size)) > 0.002);
            closeSheets(&screen);
        }
    }

    void billLines()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        QWidget page;
        page.show();
        QObject holder;
        // The page is a bare widget that asks for no data, so the slot watches both providers
        // itself. The callbacks are empty because only the arrival of the values matters, and the
        // wait below polls for that.
        productsProvider().watch(&holder, [] {});
        tabsProvider().watch(&holder, [] {});
        QVERIFY(waitUntil([] { return productsProvider().hasValue() && tabsProvider().hasValue(); }));
        // A copy, so the forms of both passes get the same bill even if the provider's value
        // changes. The demo must have at least one open bill.
        const Tab tab = tabsProvider().value()->open.first();
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            page.resize(size);
            QCoreApplication::processEvents();
            auto *form = new BarLinesForm(tab, nullptr);
            openSheet(&page, form);
            // The button is looked up anew for each tap and events run in between, so a form that
            // rebuilds its rows after a tap is still handled. Product 105 comes up twice with
            // another between, which shows a repeat that isn't in a row.
            for (const char *key : {"tabProduct_105", "tabProduct_113", "tabProduct_105"}) {
                form->findChild<QAbstractButton *>(QLatin1String(key))->click();
                QCoreApplication::processEvents();
            }
            QVERIFY(Shots::inkRatio(Shots::take(&page, QStringLiteral("bar-lines-%1").arg(QLatin1String(suffix)), size)) > 0.002);
            closeSheets(&page);
        }
    }

    // "+ Заказ бармену" on the cashier's lounge page: drinks picked, a PC and
    // a comment typed.
    void ticketSheet()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            // Unlike the other slots, this one builds a new page for each size; unique_ptr deletes
            // it at the end of the pass, after its sheets are closed. The navigation callback does
            // nothing, as the slot never leaves the page.
            std::unique_ptr<QWidget> page(sectionScreen(sectionByKey("lounge"), "Алия", [](const QString &) {}));
            page->resize(size);
            page->show();
            QVERIFY(waitUntil([&] { return page->findChild<QAbstractButton *>(QStringLiteral("btNew")) != nullptr; }));
            page->findChild<QAbstractButton *>(QStringLiteral("btNew"))->click();
            QVERIFY(waitUntil([&] { return page->findChild<TicketSheet *>() != nullptr; }));
            QVERIFY(Shots::sheetInPlace(page.get()));
            auto *sheet = page->findChild<TicketSheet *>();
            // Two taps on 126 and one on 131.
            for (const char *key : {"btPlus_126", "btPlus_126", "btPlus_131"})
                sheet->findChild<QAbstractButton *>(QLatin1String(key))->click();
            sheet->findChild<QLineEdit *>(QStringLiteral("btPc"))->setText(QStringLiteral("7"));
            sheet->findChild<QLineEdit *>(QStringLiteral("btNote"))->setText(QStringLiteral("без сахара"));
            QVERIFY(Shots::inkRatio(Shots::take(page.get(), QStringLiteral("bar-ticket-%1").arg(QLatin1String(suffix)), size)) > 0.002);
            closeSheets(page.get());
        }
    }
};

QTEST_MAIN(TestShotsBar)
#include "tst_shots_bar.moc"
