// Screenshots of the guest bills' links, place changes and ways back against
// the demo club: each sheet, the cards with their chips, a deposit card with
// its history, a receipt, the unpay sheet and a bill's picture, wide and
// narrow.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "core/bill_image.h"
#include "core/data/bills.h"
#include "core/data/free_topups.h"
#include "screens/bills/debts_screen.h"
#include "screens/bills/link_sheets.h"
#include "screens/bills/phone_sheet.h"
#include "screens/bills/place_sheets.h"
#include "screens/bills/receipt.h"
#include "screens/bills/tab_actions.h"
#include "core/wa_bill.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"

namespace {

// Shoots the bills screen and its sheets against a demo club that each test creates and signs in
// to for itself. The sheet test takes a snapshot of the bills, picks some by id, and opens the
// sheet named by its data row over the screen at two sizes. The picture test needs no screen: it
// fetches the bills, renders one or several to PNG and saves the result. This lookup returns
// nothing for an unknown id, but callers use the result unchecked, so the ids they name must exist
// in the demo data.
std::optional<Tab> find(const QList<Tab> &list, const QString &id)
{
    for (const Tab &t : list)
        if (t.id == id)
            return t;
    return std::nullopt;
}

} // namespace

class TestShotsLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void cards()
    {
        // Declared before the screen and therefore destroyed after it, so the demo club is there
        // for as long as the screen is.
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        DebtsScreen screen;
        screen.show();
        // The card of bill 212 serves as the sign that the list has been filled.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("drag_212")) != nullptr; }));
        // The tall size brings far more of the list into one picture than a window would. The
        // ratio only has to pass a small threshold, so this notices an almost empty image, not a
        // wrong layout.
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "links-cards-full", {1280, 3400})) > 0.002);
        screen.findChild<PageTabs *>(QStringLiteral("debtsTabs"))->tab(QStringLiteral("dep"))->click();
        // Lets events queued by the tab change run before the shot.
        QCoreApplication::processEvents();
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "links-deposits-full", {1280, 1800})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "links-deposits-narrow", {400, 2400})) > 0.002);
    }

    // Each name selects a branch of make in sheets(). A new name needs a branch of its own there,
    // because one without a match falls through to the unpay sheet.
    void sheets_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"link", "merge", "lg", "move", "away", "seat", "cancel", "red", "phone", "receipt-treat",
                              "receipt-paid", "unpay"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void sheets()
    {
        QFETCH(QString, name);
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        DebtsScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return tabsProvider().hasValue(); }));
        // Copies the state, so the bills used below stay the same even if the provider gets a new
        // value meanwhile. The wait above makes sure that there is a value to dereference.
        const BillsState s = *tabsProvider().value();
        // Some sheets keep a pointer or reference to this object, so it is declared outside the
        // loop that opens and closes them.
        TabActions actions(&screen, [] {});
        const Tab arman = *find(s.open, "201");
        const Tab nurlan = *find(s.open, "207");
        const Tab ermek = *find(s.open, "212");
        // A factory and not a ready widget, because each size needs a new sheet: the one before is
        // destroyed when its host finishes. The return type is spelled out since the branches
        // return different classes.
        const auto make = [&]() -> QWidget * {
            if (name == "link")
                return new LinkSheet(arman, linkCandidates(s.open, arman));
            if (name == "merge")
                return new MergeSheet(nurlan, nurlan.dups.value(0));
            // at(1) takes the second time entry, so bill 212 must have at least two of them.
            if (name == "lg")
                return new LgLinkSheet(ermek, ermek.time.at(1),
                                       {FreeTopup{"88121", "14:52", 1500, "CASH", "admin"},
                                        FreeTopup{"lg-5530", "15:10", 3000, "BANK", "app"}});
            if (name == "move")
                return new MoveSheet(arman, [&actions](std::optional<int> pc) { return actions.busy(pc, "201"); });
            if (name == "away")
                return new AwaySheet(arman);
            if (name == "seat")
                return new SeatSheet(arman, QDateTime::currentDateTimeUtc());
            if (name == "cancel")
                return new CancelSheet(*find(s.open, "202"));
            if (name == "red")
                return new RedSheet(arman);
            if (name == "phone")
                return new PhoneSheet(ermek);
            if (name == "receipt-treat")
                return new ReceiptSheet(*find(s.history, "121"), &actions);
            if (name == "receipt-paid")
                return new ReceiptSheet(*find(s.history, "122"), &actions);
            return new UnpaySheet(*find(s.history, "122"), &screen);
        };
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            screen.resize(size);
            QCoreApplication::processEvents();
            // The window already has its new size at this point, so the sheet opens at the size it
            // is shot in.
            SheetHost *host = openSheet(&screen, make());
            const QImage shot = Shots::take(&screen, QStringLiteral("links-%1-%2").arg(name, QString::fromLatin1(suffix)), size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            // Taken before finish(), so that the pointer turns null whenever the host is deleted,
            // at once or later.
            QPointer<SheetHost> gone(host);
            host->finish(std::nullopt);
            // Waits for the old sheet to go; otherwise it could still be on the screen in the next
            // shot.
            QVERIFY(waitUntil([&] { return gone.isNull(); }));
        }
    }

    void picture_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("single") << QStringList{"202"};
        QTest::newRow("group") << QStringList{"205", "206"};
    }
    void picture()
    {
        QFETCH(QStringList, ids);
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const BillsState s = BillsState::fromJson(finish(apiProvider().get("/api/tabs")));
        QList<Tab> group;
        // The order of ids is kept, and the first bill supplies the guest and phone for the whole
        // group: for "205", "206" both come from 205.
        for (const QString &id : ids)
            group << *find(s.open, id);
        const WaBill w = waBill(group, group.first().phone);
        const QByteArray png = billPng(group.first().guest, w.rows, w.subtitle, w.amount, w.texts);
        // Decoding the bytes again proves that they form a readable PNG before anything is saved.
        QImage image = QImage::fromData(png, "PNG");
        QVERIFY(!image.isNull());
        // The row's tag goes into the name, giving links-picture-single.png and
        // links-picture-group.png, so the rows do not overwrite each other.
        const QString path = Shots::folder() + QStringLiteral("/links-picture-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(image.save(path));
    }
};

QTEST_MAIN(TestShotsLinks)
#include "tst_shots_links.moc"
