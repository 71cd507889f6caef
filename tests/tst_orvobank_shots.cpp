// Screenshots of Orvo Bank against the demo club, wide and narrow: the start
// page, the accounting page (and its whole length), the moves sheet of each
// kind (a transfer to himself with the advice the back end gives), and the
// restart sheet.

#include <QTest>

#include "core/data/orvobank.h"
#include "core/formats.h"
#include "core/motion.h"
#include "screens/orvobank/ob_move_sheet.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_sheets.h"
#include "screens/orvobank/ob_cancel_sheet.h"
#include "screens/orvobank/ob_env_sheet.h"
#include "screens/orvobank/ob_envelopes.h"
#include "screens/orvobank/ob_feed.h"
#include "screens/orvobank/ob_history.h"
#include "screens/orvobank/ob_pending.h"
#include "screens/orvobank/ob_stats.h"
#include "screens/orvobank/ob_start.h"
#include "screens/orvobank/orvobank_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/money_field.h"

namespace {

// Signed in, the device's motion switch is on: the figures would still be
// counting when shot.
bool signedInStill(DemoScope &demo)
{
    // The order matters: sign in first, then motion off. The sign-in result is handed back so that
    // the calling slot can check it with QVERIFY and stop there.
    const bool in = demo.signIn(1);
    Motion::setOff(true);
    return in;
}

// Picks which page the screen will show: the start page or the accounting one.
void setStarted(DemoScope &demo, bool started)
{
    // toObject() gives a copy, so the changed object has to be put back into the state or the back
    // end would not see it. The other keys of the book stay as they were.
    QJsonObject book = demo.backend.state().value("orvobank").toObject();
    book.insert("started", started);
    demo.backend.state().insert("orvobank", book);
}

} // namespace

// Each slot makes its DemoScope before the screen, so the screen is destroyed first, while the
// demo back end still stands.
class TestOrvoBankShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void startPage()
    {
        DemoScope demo;
        // Set before the sign-in and before the screen exists, so the first load already finds a
        // book that is not started.
        setStarted(demo, false);
        QVERIFY(signedInStill(demo));
        OrvoBankScreen screen({});
        screen.show();
        QVERIFY(waitUntil([&] { return screen.startPage(); }));
        TL_SHOTS(&screen, "orvobank-start");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "orvobank-start-narrow-full", {400, 1200})) > 0.002);
    }

    void accountingPage()
    {
        DemoScope demo;
        QVERIFY(signedInStill(demo));
        OrvoBankScreen screen({});
        screen.show();
        QVERIFY(waitUntil([&] { return screen.overview(); }));
        ObTile *kaspi = screen.overview()->tile("obW_kaspi");
        // Compares the text on the tile with its formatted amount, which would fail if the figure
        // were still counting up.
        QCOMPARE(kaspi->figure()->text(), money(kaspi->data().amount));
        TL_SHOTS(&screen, "orvobank-page");
        // The same check after the shots: taking them at both widths must not have set the figure
        // counting again.
        QCOMPARE(kaspi->figure()->text(), money(kaspi->data().amount));
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "orvobank-page-full", {1280, 3200})) > 0.002);
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "orvobank-page-narrow-full", {400, 5200})) > 0.002);
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(signedInStill(demo));
        OrvoBankScreen screen({});
        screen.show();
        QVERIFY(waitUntil([&] { return screen.overview(); }));
        // A copy taken once the overview stands, when the provider surely holds a value. The
        // makers below capture it by reference, so it has to live until the end of the slot.
        const ObState state = *orvoBankProvider().value();
        for (const QString &kind : {ObMoveKind::income, ObMoveKind::expense})
            QVERIFY(Shots::sheetShots(&screen, [&] { return new ObMoveSheet(state, kind); }, "orvobank-move-" + kind));
        // Reconciling is shot apart from the loop above because this sheet is also given the
        // wallet to count, here the club's cash.
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ObMoveSheet(state, ObMoveKind::reconcile, ObWallet::clubcash); },
                                  "orvobank-move-reconcile"));
        QVERIFY(Shots::sheetShots(&screen, [] { return new ObResetSheet; }, "orvobank-reset"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return obWalletSheet(state, ObWallet::kaspi); }, "orvobank-wallet"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return obFlowSheet(state, ObChannel::pos, "💳 POS-терминал"); },
                                  "orvobank-flow-pos"));
        // The same flow sheet as for the terminal, but with a row of scope chips, set to "bank";
        // the cash sheet further down has them set to "all".
        QVERIFY(Shots::sheetShots(&screen, [&] {
            return obFlowSheet(state, ObChannel::cash, "💵 Наличные", obScopeChips(state, "bank", {}));
        }, "orvobank-flow-cash"));
        // Loaded to the end before the sheet is made, since obCashAllSheet takes the finished
        // figures and not a pending load.
        const ObCashAll cash = finish(loadObCashAll());
        QVERIFY(Shots::sheetShots(&screen, [&] { return obCashAllSheet(cash, obScopeChips(state, "all", {})); },
                                  "orvobank-cash-all"));
        // One sheet class serves both cases: an empty name with 1 is the new envelope, a given
        // name with -1 is the taking out.
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ObEnvSheet(state, QString(), 1); }, "orvobank-env-new"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ObEnvSheet(state, "Аренда", -1); }, "orvobank-env-take"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return obEnvHistorySheet(state); }, "orvobank-env-history"));
        QVERIFY(Shots::sheetShots(&screen, [&] { return obMonthlySheet(state, {}); }, "orvobank-monthly"));
        // The cancel sheet needs an entry to cancel, so the first one of kind "move" is copied out
        // of the state; the break keeps a later one from replacing it.
        ObEntry move;
        for (const ObEntry &e : state.entries)
            if (e.kind == "move") {
                move = e;
                break;
            }
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ObCancelSheet(move); }, "orvobank-cancel"));

        // A transfer to himself past what is safe: the red advice under it.
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            // The page is resized and laid out first, so the sheet opens at the width it will be
            // shot in.
            screen.resize(size);
            QCoreApplication::processEvents();
            screen.openMove(ObMoveKind::transfer);
            ObMoveSheet *sheet = nullptr;
            QVERIFY(waitUntil([&] { return (sheet = openSheetOver<ObMoveSheet>(&screen)); }));
            // The field is found by its object name, so renaming "obAmount" in the sheet would
            // leave a null pointer here.
            auto *amount = sheet->findChild<MoneyField *>("obAmount");
            amount->setFocus();
            // The amount goes in as seven key presses, 1500000, so the sheet reacts as it would to
            // a user and asks for the advice itself.
            QTest::keyClicks(amount, "1500000");
            // The advice box is part of the sheet from the start and only becomes visible later,
            // so the wait is for visibility and not for the box to exist.
            QVERIFY(waitUntil([&] { return sheet->findChild<ObAdviceBox *>("obAdvice")->isVisible(); }));
            QVERIFY(Shots::sheetInPlace(&screen));
            const QImage shot = Shots::take(&screen, QStringLiteral("orvobank-move-transfer-") + suffix, size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            QPointer<SheetHost> host(SheetHost::of(sheet));
            // Closed without a result, so no transfer is made and the wide and narrow rounds see
            // the same balances. The host must be gone before the next round looks for its sheet.
            host->finish(std::nullopt);
            QVERIFY(waitUntil([&] { return host.isNull(); }));
        }
    }
};

// Supplies main() and runs the slots in the order they are declared; the moc include after it is
// needed for a Q_OBJECT class that lives in a .cpp file.
QTEST_MAIN(TestOrvoBankShots)
#include "tst_orvobank_shots.moc"
