// Screenshots of money review against the demo club as the cashier: the
// shift's payments, the mark sheets of a cash-out and of a compensation for
// a broken PC, the Kaspi history with its debt box, the bonus history, and
// «Сверка» as a table, as cards and as the note of a closed shift.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/motion.h"
#include "core/data/cash_history.h"
#include "core/data/recon.h"
#include "screens/cash/history_sheet.h"
#include "screens/cash/mark_sheet.h"
#include "screens/cash/shift_history.h"
#include "screens/cash/shift_screen.h"
#include "screens/recon/recon_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "widgets/async_view.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"

namespace {

// Opens a history sheet over screen at both sizes, waits for what shows its
// data, and shoots it.
bool historyShots(QWidget *screen, const std::function<void()> &open, const char *ready, const QString &name)
{
    // Each size is a full round of resize, open, wait, shoot and close, so the sheet is opened
    // anew at the size it is shot in. Any failed step returns false at once and leaves the rest
    // undone.
    for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
        screen->resize(size);
        QCoreApplication::processEvents();
        open();
        // The sheet can be open before its content has arrived, so this waits for the child named
        // by ready in the last host over the screen. The list is read again on each try because
        // the host may not exist yet on the first.
        if (!waitUntil([&] {
                const auto hosts = SheetHost::openOver(screen);
                return !hosts.isEmpty() && hosts.last()->findChild<QWidget *>(ready);
            }))
            return false;
        // Checks that the sheet has reached its place before the picture is taken.
        if (!Shots::sheetInPlace(screen))
            return false;
        if (Shots::inkRatio(Shots::take(screen, name + "-" + suffix, size)) <= 0.002)
            return false;
        // The pointer clears itself when the host is deleted. Waiting for that keeps this sheet
        // from being taken for the next one, as the search above also looks at the last host.
        QPointer<SheetHost> gone(SheetHost::openOver(screen).last());
        gone->finish(std::nullopt);
        if (!waitUntil([&] { return gone.isNull(); }))
            return false;
    }
    return true;
}

} // namespace

class TestShotsMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void history()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        screen.show();
        // The body holds a ShiftPage only once the data is there, so the cast gives null until
        // then and the next line relies on this wait.
        QVERIFY(waitUntil([&] { return qobject_cast<ShiftPage *>(screen.body()->view()) != nullptr; }));
        qobject_cast<ShiftPage *>(screen.body()->view())->selectTab("history");
        // Waits for at least ten payment rows, so the shot shows a filled list and not its first
        // few entries.
        QVERIFY(waitUntil([&] { return screen.findChildren<ShiftPayRow *>().size() >= 10; }));
        TL_SHOTS(&screen, "money-history");
        // Further down: cash-outs and what is not money.
        screen.findChild<ShiftHistoryView *>()->setFilter(PayFilter::none);
        TL_SHOTS(&screen, "money-history-none");
    }

    void markSheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        Motion::setOff(true);
        // Asks the demo API directly, because the mark sheets need only the data and not the shift
        // screen. This object must outlive the two pointers below, which point into its rows.
        const ShiftHistory h = ShiftHistory::fromJson(call(*demo.api, "GET", "/api/cash/history").body);
        const ShiftPay *out = nullptr;
        const ShiftPay *sale = nullptr;
        // Takes the first row of each kind: money out that has no mark yet, and a payment in that
        // is real money and comes from a PC. The null checks at the end of the conditions keep
        // later matches from replacing the first.
        for (const ShiftPay &r : h.rows) {
            if (r.out && !r.outMark && !out)
                out = &r;
            if (!r.out && !r.nonMoney && r.src == PaySrc::pc && !sale)
                sale = &r;
        }
        // Both rows are dereferenced below, so demo data lacking either one has to end the test
        // here.
        QVERIFY(out && sale);
        const QStringList takers{"Айдар Сеитов", "Мария Ким"};
        // An empty widget is enough as a background for the sheets.
        QWidget screen;
        screen.show();
        QVERIFY(Shots::sheetShots(&screen, [&] { return new MarkSheet(*out, h.compReasons, takers, {}); },
                                  "money-mark-out"));
        QVERIFY(Shots::sheetShots(
            &screen,
            [&] {
                // Built inside the lambda so that each call returns a new sheet already brought to
                // the wanted state.
                auto *s = new MarkSheet(*sale, h.compReasons, takers, {});
                // Emitting the signal stands in for a user's choice of type. It comes before the
                // reason, because the reason chips are looked up only after the sheet has handled
                // the type.
                Q_EMIT s->findChild<PickChips *>("markType")->picked(MarkType::comp);
                // Lets the sheet finish its changes before the next lookup by name.
                QCoreApplication::processEvents();
                Q_EMIT s->findChild<PickChips *>("markReason")->picked(MarkType::pcBroken);
                QCoreApplication::processEvents();
                return s;
            },
            "money-mark-comp"));
        QVERIFY(Shots::sheetShots(
            &screen,
            [&] {
                auto *s = new MarkSheet(*sale, h.compReasons, takers, {});
                Q_EMIT s->findChild<PickChips *>("markType")->picked(MarkType::owner);
                QCoreApplication::processEvents();
                return s;
            },
            "money-mark-owner"));
    }

    void methodAndBonus()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        Motion::setOff(true);
        QWidget screen;
        screen.show();
        // "creditBox" names the widget whose presence shows that the Kaspi data has arrived; the
        // bonus history below waits for "bonusGuest" in the same way.
        QVERIFY(historyShots(&screen, [&] { showMethodHistory(&screen, "BANK"); }, "creditBox", "money-kaspi"));
        QVERIFY(historyShots(&screen, [&] { showBonusHistory(&screen); }, "bonusGuest", "money-bonus"));
    }

    void recon()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ReconScreen screen;
        screen.resize(Shots::wide);
        screen.show();
        // The presence of this row marks the comparison as loaded.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("recon_rest") != nullptr; }));
        TL_SHOTS(&screen, "money-recon");
        // The table with a cause opened, scrolled to it.
        screen.resize(Shots::wide);
        // The shots before may have left the screen at another size, and the row is to be opened
        // in the wide table, so this waits until that layout is in use.
        QVERIFY(waitUntil([&] { return screen.compare() && screen.compare()->wide(); }));
        QTest::mouseClick(screen.findChild<QWidget *>("recon_missing"), Qt::LeftButton);
        // The row is looked up anew on each try, so the check still works if the click makes the
        // screen rebuild it.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("recon_missing")->property("open").toBool(); }));
        auto *scroll = screen.findChild<QScrollArea *>();
        // The end of the range is read after the row has opened, so it takes in the height the
        // opened row adds.
        if (scroll)
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        Shots::take(&screen, "money-recon-open-wide", Shots::wide);
    }

    void reconClosedShift()
    {
        DemoScope demo;
        // Comes before sign-in, so the club already has no open shift when the screen first asks
        // for its data.
        demo.backend.startWithoutShift();
        QVERIFY(demo.signIn(4));
        ReconScreen screen;
        screen.show();
        // The note is what this state shows, so its presence tells that the screen has taken in
        // the closed shift.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("reconNote") != nullptr; }));
        TL_SHOTS(&screen, "money-recon-closed");
    }
};

QTEST_MAIN(TestShotsMoney)
#include "tst_shots_money.moc"
