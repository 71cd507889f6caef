// Screenshots of the shift section against the demo club as the cashier: the
// operations tab of the open shift with its journal, every other tab, the
// close tab, the cancel and team dialogs, and the section in the main frame.

#include <QTest>

#include "core/motion.h"
#include "core/session.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "screens/cash/cancel_op_sheet.h"
#include "screens/cash/journal_rows.h"
#include "screens/cash/shift_journal.h"
#include "screens/cash/shift_screen.h"
#include "screens/frame/team_dialog.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/sheet.h"
#include "widgets/tiles.h"

namespace {

// True when the journal exists and is showing its rows. The pointer check comes first because the
// screen has no journal until its content is built.
bool journalShown(QWidget *screen)
{
    auto *j = screen->findChild<ShiftJournal *>();
    return j && j->shows() == ShiftJournal::Shows::Rows;
}

} // namespace

// Photographs the shift section under several accounts, from the bare screen to the whole app.
// Most tests build a ShiftScreen and wait for its tiles, journal or page; teamDialog uses an empty
// host window and starts the shift provider itself, and inTheFrame lets TilloraApp build
// everything. The two dialog tests loop over the sizes with new widgets each time, since a tap
// changes what is open.
class TestShotsShift : public QObject {
    Q_OBJECT
private:

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill(); // still frames
    }

    void opsTab()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        screen.show();
        // The four operations, then refund, defect, the director's take and treat.
        QVERIFY(waitUntil([&] { return screen.findChildren<ActionTile *>().size() == 8 && journalShown(&screen); }));
        TL_SHOTS(&screen, "shift-ops");
        // Scrolled down to the journal.
        screen.resize(Shots::wide);
        auto *list = screen.findChild<QScrollArea *>();
        QVERIFY(list);
        // The window already has the size of the coming shot, so the scroll range fits it. A
        // scroll bar clamps the value, so shorter content just stops at its end.
        list->verticalScrollBar()->setValue(300);
        Shots::take(&screen, "shift-ops-journal-wide", Shots::wide);
    }

    // The manager: the advance tile, a filtered journal.
    void opsTabOfManager()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        ShiftScreen screen;
        screen.show();
        // The advance tile shows that the page was built for this account, and the journal must
        // have its rows before the filter is applied.
        QVERIFY(waitUntil([&] { return screen.findChild<ActionTile *>("op_advance") && journalShown(&screen); }));
        screen.findChild<ShiftJournal *>()->setPayFilter("none");
        TL_SHOTS(&screen, "shift-ops-manager-no-money");
    }

    void otherTabs_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::newRow("history") << "history";
        QTest::newRow("count") << "count";
        QTest::newRow("close") << "close";
    }
    void otherTabs()
    {
        QFETCH(QString, tab);
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        screen.show();
        // The body's view is a ShiftPage only once the content is there; until then the cast gives
        // null and the wait goes on.
        QVERIFY(waitUntil([&] { return qobject_cast<ShiftPage *>(screen.body()->view()) != nullptr; }));
        // Repeating the cast without a check is fine after the wait above, which ended on a
        // non-null result.
        qobject_cast<ShiftPage *>(screen.body()->view())->selectTab(tab);
        TL_SHOTS(&screen, "shift-tab-" + tab);
    }

    void cancelDialog()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        Motion::setOff(true); // the restored session turned motion on: sheets stand still
        // A new screen for each size means the sheet opened in the wide pass is gone with its
        // screen before the narrow pass starts.
        for (const QSize size : {Shots::wide, Shots::narrow}) {
            ShiftScreen screen;
            screen.resize(size);
            screen.show();
            QVERIFY(waitUntil([&] { return journalShown(&screen); }));
            JournalRows *rows = screen.findChild<JournalRows *>();
            int at = -1;
            // Finds the first row that accepts a tap; the at < 0 condition ends the loop after a
            // hit. If rows 0 and 1 refuse and row 2 accepts, at becomes 2 and row 3 is not tried.
            for (int i = 0; i < rows->rows().size() && at < 0; ++i)
                if (JournalRows::tappable(rows->rows()[i]))
                    at = i;
            // Still -1 means that no row can be tapped, and rowRect must not be asked for such an
            // index.
            QVERIFY(at >= 0);
            // The rows are not widgets to click one by one: the press goes to the JournalRows
            // widget at the middle of the chosen row's rectangle.
            QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(at).center());
            QVERIFY(waitUntil([&] { return !SheetHost::openOver(&screen).isEmpty(); }));
            Shots::take(&screen, size == Shots::wide ? "shift-cancel-wide" : "shift-cancel-narrow", size);
        }
    }

    void teamDialog()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        Motion::setOff(true); // the restored session turned motion on: sheets stand still
        // No shift screen is created here, so the test has to start the provider itself.
        shiftProvider().ensureStarted();
        // The dialog is opened only after the controller reports an open shift.
        QVERIFY(waitUntil([] { return shiftController().state().open(); }));
        for (const QSize size : {Shots::wide, Shots::narrow}) {
            const QString name = size == Shots::wide ? "wide" : "narrow";
            QWidget host;
            host.resize(size);
            host.show();
            auto *dialog = new TeamDialog;
            openSheet(&host, dialog);
            Shots::take(&host, "shift-team-" + name, size);
            QTest::mouseClick(dialog->row("bartender"), Qt::LeftButton);
            // The tap on the row must put a second sheet over the team dialog, so two open sheets
            // are expected: the dialog and the picker.
            QVERIFY(waitUntil([&] { return SheetHost::openOver(&host).size() == 2; }));
            Shots::take(&host, "shift-team-pick-" + name, size);
        }
    }

    void closeTabOfOperator()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(5));
        ShiftScreen screen;
        screen.show();
        // As in otherTabs, the tab can be chosen only after the loaded page has replaced whatever
        // the body showed before.
        QVERIFY(waitUntil([&] { return qobject_cast<ShiftPage *>(screen.body()->view()) != nullptr; }));
        qobject_cast<ShiftPage *>(screen.body()->view())->selectTab("close");
        TL_SHOTS(&screen, "shift-close-operator");
    }

    void inTheFrame()
    {
        DemoScope demo;
        // Unlike the other tests, this one does not call signIn: the account is put on the device
        // and the app finds its session when it starts.
        demo.onDevice(4);
        TilloraApp app;
        // The waits follow the order of start-up: first the session has a person, then the home
        // shell exists, and only then can the section be chosen.
        QVERIFY(waitUntil([] { return sessionController().session().me.has_value(); }));
        QVERIFY(waitUntil([&] { return app.findChild<HomeShell *>() != nullptr; }));
        app.findChild<HomeShell *>()->go("cash");
        // Four tiles are enough as a sign that the section has opened; the exact number is checked
        // in opsTab.
        QVERIFY(waitUntil([&] { return app.findChildren<ActionTile *>().size() >= 4; }));
        TL_SHOTS(&app, "shift-in-frame");
    }
};

QTEST_MAIN(TestShotsShift)
#include "tst_shots_shift.moc"
