// The account panel of the "Ещё" page and what a session change does to the
// sheets over the window: rows per role, both sign-outs, sign-out from the
// narrow layout, the "Ещё" page following the sections, and sheets closing
// on sign-out and idle sign-out.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/motion.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/account_panel.h"
#include "widgets/confirm_dialog.h"
#include "screens/cash/cash_op_sheet.h"
#include "screens/frame/home_shell.h"
#include "screens/signin/login_screen.h"
#include "screens/frame/section_screen.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/list_row.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"

namespace {

// Checks the account panel on its own and inside a whole app window, then looks at what is left on
// screen once the session ends. Panel tests build the panel over a scope with scripted answers,
// while window tests write the demo settings first, start the app and wait for its shell. Results
// are read from the global session controller, the widget tree or the recorded requests. Widgets
// are found by object name, and the panel's rows are compared as a list in child order, so
// renaming or reordering a row fails a test here.
QStringList rowKeys(const QWidget *panel)
{
    QStringList keys;
    for (const ListRow *row : panel->findChildren<ListRow *>())
        keys << row->objectName();
    return keys;
}

// The app window for one demo employee, settled in the frame.
struct Frame {
    // The settings and the employee are put in place before the app is built, so its first reads
    // already see them. The minutes decide when idle sign-out comes: the default 30 keeps it out
    // of the way of tests that are not about it.
    Frame(qint64 employee, QSize size, int idleMinutes = 30)
    {
        // toObject() gives a copy, so the changed settings have to be inserted back into the state
        // to take effect.
        QJsonObject s = demo.backend.state().value("settings").toObject();
        s.insert("autoLogoutMinutes", idleMinutes);
        demo.backend.state().insert("settings", s);
        demo.onDevice(employee);
        app = std::make_unique<TilloraApp>();
        app->resize(size);
        app->show();
        // Waits for the shell and for both providers, because the shell can exist before the shift
        // and the settings have arrived.
        waitUntil([this] { return shell() && shiftProvider().hasValue() && settingsProvider().hasValue(); });
    }
    // Null before the app exists and again once a sign-out has removed the shell.
    HomeShell *shell() const { return app ? app->findChild<HomeShell *>() : nullptr; }
    bool signedIn() const { return sessionController().session().me.has_value(); }
    bool onSignIn() const { return app->root()->kind() == Root::Kind::Login; }

    // Declared before the app so that it is built first and destroyed last: the app needs its back
    // end for its whole life.
    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
};

} // namespace

class TestAccount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every scope a test makes starts with animations off.
    void initTestCase() { startScopesStill(); }
    // Runs after each data row, even a failed one. The minute length is static, so a shortened one
    // would otherwise carry over into later tests and sign them out early.
    void cleanup() { HomeShell::setMinuteMs(60000); }

    void rowsPerRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rows");
        const QStringList everyone{"motionToggle", "logout", "logoutAll"};
        QTest::newRow("owner") << "OWNER" << QStringList{"shadow", "motionToggle", "changePassword", "logout", "logoutAll"};
        QTest::newRow("manager") << "MANAGER" << QStringList{"motionToggle", "changePassword", "logout", "logoutAll"};
        QTest::newRow("cashier") << "CASHIER" << everyone;
        QTest::newRow("bartender") << "BARTENDER" << everyone;
    }
    void rowsPerRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rows);
        TestScope t;
        t.signIn(role);
        Me me = *sessionController().session().me;
        // The label goes into the copy handed to the panel, which lets the four roles share one
        // expected text. The club name is not part of that copy; it goes into the session, and
        // before the panel is built.
        me.roleLabel = QStringLiteral("Кассир");
        Session s = sessionController().session();
        s.clubName = QStringLiteral("Демо клуб");
        sessionController().setSession(s);
        AccountPanel panel(me);
        QCOMPARE(rowKeys(&panel), rows);
        QCOMPARE(panel.findChild<QLabel *>("accountName")->text(), QStringLiteral("Алия"));
        QCOMPARE(panel.findChild<QLabel *>("accountRole")->text(), QStringLiteral("Кассир · Демо клуб"));
    }

    void motionSwitchFollowsTheDeviceSetting_data()
    {
        QTest::addColumn<bool>("off");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("on") << false << "сияние, всплывающие карточки, заставка";
        QTest::newRow("off on this device") << true << "выключена на этом устройстве";
    }
    void motionSwitchFollowsTheDeviceSetting()
    {
        QFETCH(bool, off);
        QFETCH(QString, subtitle);
        TestScope t;
        t.signIn("CASHIER");
        // Set before the panel is built, as the row's state and subtitle are compared straight
        // after construction.
        Motion::setOff(off);
        AccountPanel panel(*sessionController().session().me);
        auto *toggle = panel.findChild<ListRow *>("motionToggle");
        QCOMPARE(toggle->isChecked(), !off);
        QCOMPARE(toggle->subtitle(), subtitle);
        // Switching writes the device setting (the app then rebuilds).
        toggle->click();
        // The expected value is the opposite of the starting one: with off false the click must
        // store "0", with off true it must lead back to "on". A missing key counts as "on" here,
        // so removing the setting passes as well as writing it.
        QTRY_COMPARE(t.store->values.value("motion", "on"), off ? QStringLiteral("on") : QStringLiteral("0"));
        QCOMPARE(Motion::off(), !off);
    }

    // "Выйти" signs this device out at once; "Выйти на всех устройствах"
    // asks first, and only "Выйти везде" goes on.
    void signOuts()
    {
        TestScope t;
        t.backend.on("POST", "/api/auth/logout", 200, QJsonObject{});
        t.backend.on("POST", "/api/auth/logout-all", 200, QJsonObject{});
        t.signIn("MANAGER");
        QWidget window;
        window.resize(400, 800);
        // The window owns the panel, and the confirm dialog is looked up under that window too,
        // not under the panel.
        auto *panel = new AccountPanel(*sessionController().session().me, &window);
        panel->resize(400, 600);
        window.show();

        panel->findChild<QAbstractButton *>("logoutAll")->click();
        QTRY_VERIFY(window.findChild<ConfirmDialog *>());
        auto *dialog = window.findChild<ConfirmDialog *>();
        QCOMPARE(dialog->findChild<QLabel *>("confirmTitle")->text(), QStringLiteral("Выйти на всех устройствах?"));
        dialog->findChild<QAbstractButton *>("logoutCancel")->click();
        QTRY_VERIFY(!window.findChild<ConfirmDialog *>());
        QVERIFY(sessionController().session().me);
        // Cancelling must send nothing. The count covers the whole scope so far, so it also shows
        // that the scope's own sign-in records no request.
        QCOMPARE(t.backend.requests.size(), 0);

        panel->findChild<QAbstractButton *>("logoutAll")->click();
        QTRY_VERIFY(window.findChild<ConfirmDialog *>());
        window.findChild<ConfirmDialog *>()->findChild<QAbstractButton *>("logoutEverywhere")->click();
        QTRY_VERIFY(!sessionController().session().me);
        QCOMPARE(t.backend.count("POST", "/api/auth/logout-all"), 1);
        // The two sign-outs have separate paths, and confirming the wide one must not also call
        // the single-device one.
        QCOMPARE(t.backend.count("POST", "/api/auth/logout"), 0);
        QVERIFY(!t.api->token());

        // Signs in again within the same scope. The request counts carry on, so the single-device
        // count goes from 0 to 1 below.
        t.signIn("CASHIER");
        AccountPanel here(*sessionController().session().me);
        here.findChild<QAbstractButton *>("logout")->click();
        QTRY_VERIFY(!sessionController().session().me);
        QCOMPARE(t.backend.count("POST", "/api/auth/logout"), 1);
        QVERIFY(sessionController().session().club); // the club stays
    }

    // On a narrow window "Ещё" is the only way out: it signs out to the
    // sign-in screen.
    void signOutFromTheNarrowLayout()
    {
        Frame f(4, {400, 800});
        HomeShell *s = f.shell();
        QVERIFY(s && !s->wide());
        s->openMore();
        auto *logout = f.app->findChild<QAbstractButton *>("logout");
        QVERIFY(logout && logout->isVisible());
        logout->click();
        QTRY_VERIFY(f.onSignIn());
        QVERIFY(!f.signedIn());
        // Polled separately from the sign-in check, since the old shell may stay in the tree for a
        // while after the root has switched.
        QTRY_VERIFY(!f.app->findChild<HomeShell *>());
    }

    // The "Ещё" page shows the sections the frame shows now, not those of
    // when it opened.
    void morePageFollowsTheSections()
    {
        Frame f(1, {400, 800});
        HomeShell *s = f.shell();
        s->openMore();
        QVERIFY(f.app->findChild<QWidget *>("more_acc"));
        // A guarded pointer turns null if the page is destroyed, so a rebuilt page fails the
        // comparison below even if it lands at the same address.
        QPointer<QWidget> more = f.app->findChild<QWidget *>("moreScreen");
        QJsonObject settings = f.demo.backend.state().value("settings").toObject();
        settings.insert("accEnabled", false);
        f.demo.backend.state().insert("settings", settings);
        // Changing the back end's state alone does not reach the window; dropping the provider's
        // value makes it read the settings again.
        settingsProvider().invalidate();
        QTRY_VERIFY(!f.app->findChild<QWidget *>("more_acc"));
        QVERIFY(s->moreOpen());
        QCOMPARE(f.app->findChild<QWidget *>("moreScreen"), more.data()); // updated, not rebuilt
        QVERIFY(f.app->findChild<QWidget *>("more_credit"));
    }

    // A cash sheet goes with the session: after a sign-out of any kind no
    // sheet is left over the sign-in screen, and its keys reach the PIN.
    void sheetClosesOnSignOut_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QSize>("size");
        QTest::newRow("idle, wide") << "idle" << QSize(1280, 800);
        QTest::newRow("idle, narrow") << "idle" << QSize(400, 800);
        QTest::newRow("sidebar sign-out") << "sidebar" << QSize(1280, 800);
    }
    void sheetClosesOnSignOut()
    {
        QFETCH(QString, how);
        QFETCH(QSize, size);
        // Shortened before the frame is built. With the 5 minutes passed to it, idle sign-out is
        // due after about 5 × 40 = 200 ms. The sidebar row keeps the real minute, so its sign-out
        // can only come from the click.
        if (how == "idle")
            HomeShell::setMinuteMs(40);
        Frame f(4, size, 5);
        HomeShell *s = f.shell();
        QVERIFY(s && s->page());
        showOpSheet(s->page(), AllowedOp{QStringLiteral("EXPENSE"), QStringLiteral("Расход"), true});
        QTRY_VERIFY(!SheetHost::openOver(f.app.get()).isEmpty());
        auto *amount = f.app->findChild<QWidget *>("opAmount");
        QVERIFY(amount);
        QTest::keyClicks(amount, "500");

        if (how == "sidebar")
            f.app->findChild<QAbstractButton *>("nav_logout")->click();
        QTRY_VERIFY(f.onSignIn());
        // Not polled: no sheet may count as open by the time sign-in is shown. The host widgets
        // themselves may be freed a little later, which is why the next check waits.
        QVERIFY(SheetHost::openOver(f.app.get()).isEmpty());
        QTRY_VERIFY(!f.app->findChild<SheetHost *>());
        QVERIFY(!f.app->findChild<QWidget *>("opAmount"));
    }
};

QTEST_MAIN(TestAccount)
#include "tst_account.moc"
