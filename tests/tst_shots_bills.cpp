// Screenshots of the guest bills against the demo club: the open bills, the
// deposits and treats, the history, and the new-bill form (a plain bill; a
// deposit with the red-zone warning), wide and narrow.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/data/bills.h"
#include "screens/bills/debts_screen.h"
#include "screens/bills/new_tab_form.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"

// One slot walks a single screen through its tabs, shooting at every stop; the other opens the
// new-bill form over the screen for each data row at both sizes. In the first the order of steps
// matters, since each shot shows what the steps before it left. In the second every pass builds
// its own options and form and destroys the sheet before the next, so nothing typed or found
// carries over.
class TestShotsBills : public QObject {
    Q_OBJECT
private:
    static void pick(DebtsScreen &screen, const QString &tab)
    {
        screen.findChild<PageTabs *>(QStringLiteral("debtsTabs"))->tab(tab)->click();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tabs()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        DebtsScreen screen;
        screen.show();
        // A row of the open bills stands for the whole list having arrived.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>(QStringLiteral("drag_201")) != nullptr; }));
        TL_SHOTS(&screen, "bills-open");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "bills-open-full", {1280, 2600})) > 0.002);
        pick(screen, QStringLiteral("dep"));
        TL_SHOTS(&screen, "bills-deposits");
        pick(screen, QStringLiteral("hist"));
        TL_SHOTS(&screen, "bills-history");
        // The search comes last, after the history tab is picked and shot without a filter.
        screen.findChild<QLineEdit *>(QStringLiteral("histSearch"))->setText(QStringLiteral("пк 6"));
        TL_SHOTS(&screen, "bills-history-search");
    }

    void newBill_data()
    {
        // Qt Test runs newBill() once per row, so three rows at two sizes give six images, such as
        // bills-new-plain-wide. Column names and types have to match the QFETCH lines.
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<bool>("pcTaken");
        QTest::newRow("plain") << false << QString() << false;
        QTest::newRow("deposit-red") << true << QStringLiteral("Санжар") << false;
        // The PC typed is taken: the long tick sentence wraps in the sheet.
        QTest::newRow("pc-taken") << false << QString() << true;
    }
    void newBill()
    {
        QFETCH(bool, deposit);
        QFETCH(QString, guest);
        QFETCH(bool, pcTaken);
        DemoScope demo;
        QVERIFY(demo.signIn(2)); // the manager may treat
        DebtsScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return tabsProvider().hasValue(); }));
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            screen.resize(size);
            QCoreApplication::processEvents();
            // Built inside the loop because the form takes the options over by move, leaving
            // nothing reliable for a second pass.
            NewTabForm::Options options{.deposit = deposit, .treatAllowed = true, .prefill = {.guest = guest}};
            if (pcTaken) {
                options.prefill.pc = 7;
                // Stands in for the lookup of a taken PC. Only 7 is answered with a bill, matching
                // the number prefilled above; any other number, or none at all, counts as free.
                options.busy = [](std::optional<int> pc) -> std::optional<Tab> {
                    if (pc != 7)
                        return std::nullopt;
                    Tab taken;
                    taken.id = QStringLiteral("9");
                    taken.guest = QStringLiteral("Мирас Оспанов");
                    return taken;
                };
            }
            auto *form = new NewTabForm(std::move(options));
            SheetHost *host = openSheet(&screen, form);
            // Only a row with a guest name has matches to wait for; with an empty name this wait
            // could run out.
            if (!guest.isEmpty())
                QVERIFY(waitUntil([&] { return !form->found().isEmpty(); }));
            const QImage shot = Shots::take(&screen, QStringLiteral("bills-new-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()), QString::fromLatin1(suffix)), size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            QPointer<SheetHost> gone(host);
            host->dismiss();
            QVERIFY(waitUntil([&] { return gone.isNull(); }));
        }
    }
};

QTEST_MAIN(TestShotsBills)
#include "tst_shots_bills.moc"
