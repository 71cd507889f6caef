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
#include "screens/bar/ticket_sheet.h"
#include "screens/bills/bar_lines_form.h"
#include "screens/frame/section_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"

namespace {

void fill(BarScreen &screen)
{
    for (const char *key : {"product_101", "product_101", "product_116", "product_122"})
        if (auto *b = screen.findChild<QAbstractButton *>(QLatin1String(key)))
            b->click();
    QCoreApplication::processEvents();
}

void closeSheets(QWidget *window)
{
    for (SheetHost *host : SheetHost::openOver(window)) {
        QPointer<SheetHost> gone(host);
        host->finish(std::nullopt);
        QVERIFY(waitUntil([&] { return gone.isNull(); }));
    }
}

} // namespace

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
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("product_101")) != nullptr; }));
        TL_SHOTS(&screen, "bar-empty");
        fill(screen);
        TL_SHOTS(&screen, "bar-cashier");
        screen.cart()->setMethod(QStringLiteral("MIXED"));
        Shots::take(&screen, "bar-split-wide", Shots::wide);
    }

    void cartSheet()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        BarScreen screen;
        screen.resize(Shots::narrow);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("product_101")) != nullptr; }));
        fill(screen);
        screen.openCart();
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "bar-cart-narrow", Shots::narrow)) > 0.002);
        closeSheets(&screen);
    }

    void lounge()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(6));
        BarScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("product_126")) != nullptr; }));
        for (const char *key : {"product_126", "product_126", "product_131"})
            screen.findChild<QAbstractButton *>(QLatin1String(key))->click();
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
        productsProvider().watch(&holder, [] {});
        tabsProvider().watch(&holder, [] {});
        QVERIFY(waitUntil([] { return productsProvider().hasValue() && tabsProvider().hasValue(); }));
        const Tab tab = tabsProvider().value()->open.first();
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            page.resize(size);
            QCoreApplication::processEvents();
            auto *form = new BarLinesForm(tab, nullptr);
            openSheet(&page, form);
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
            std::unique_ptr<QWidget> page(sectionScreen(sectionByKey("lounge"), "Алия", [](const QString &) {}));
            page->resize(size);
            page->show();
            QVERIFY(waitUntil([&] { return page->findChild<QAbstractButton *>(QStringLiteral("btNew")) != nullptr; }, 10000));
            page->findChild<QAbstractButton *>(QStringLiteral("btNew"))->click();
            QVERIFY(waitUntil([&] { return page->findChild<TicketSheet *>() != nullptr; }, 10000));
            auto *sheet = page->findChild<TicketSheet *>();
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
