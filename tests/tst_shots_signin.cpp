// Screenshots of the club code page and the sign-in screen with the demo
// club's staff, wide and narrow, including their error lines.

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "core/session.h"
#include "root.h"
#include "screens/signin/club_screen.h"
#include "screens/signin/login_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

namespace {

// Drives the real application window through its signed-out states and shoots each one. A test
// sets up the demo scope first, then builds the app on top of it, waits until the session provider
// holds a value or an error, and only then looks up the current page. The staff tests share that
// path through LoginOnDemo, which also waits for the staff to load; the club code and start-up
// error tests do it themselves. Controls are found by object name, so renaming one in a screen
// breaks the step that uses it.
bool settled()
{
    return sessionProvider().hasValue() || sessionProvider().hasError();
}

// Null when the root shows a page of another type, so callers check the result before they use it.
template <class T>
T *pageOf(TilloraApp &app)
{
    return qobject_cast<T *>(app.root()->page());
}

// QVERIFY2 returns from this helper only: a missing control is recorded as a failure, but the
// calling test still goes on to its next line.
void click(QWidget *w)
{
    QVERIFY2(w, "control not found");
    QTest::mouseClick(w, Qt::LeftButton);
}

// The sign-in screen of a device that knows the demo club, its staff loaded.
struct LoginOnDemo {
    // Declared before app so that it outlives it: members are destroyed in reverse order.
    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
    LoginScreen *login = nullptr;

    // Returns false if the session does not settle, another page is showing or the staff does not
    // load. Until it has succeeded, app and login are not to be used.
    bool open()
    {
        // Has to come before the app is built, so that the start-up already finds the club.
        demo.onDevice();
        app = std::make_unique<TilloraApp>();
        if (!waitUntil(settled))
            return false;
        login = pageOf<LoginScreen>(*app);
        return login && waitUntil([this] { return login->staffLoaded(); });
    }
};

} // namespace

class TestShotsSignIn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill(); // no fades halfway through a shot
    }

    void clubCode()
    {
        DemoScope demo;
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        TL_SHOTS(&app, "signin-club");

        auto *club = pageOf<ClubScreen>(app);
        QVERIFY(club);
        club->findChild<QLineEdit *>(QStringLiteral("clubCode"))->setText(QStringLiteral("nope"));
        click(club->findChild<QPushButton *>(QStringLiteral("clubSubmit")));
        QVERIFY(waitUntil([club] { return !club->error().isEmpty(); }));
        TL_SHOTS(&app, "signin-club-error");
    }

    void staffList()
    {
        LoginOnDemo f;
        QVERIFY(f.open());
        TilloraApp &app = *f.app;
        TL_SHOTS(&app, "signin-staff");
        app.resize(1400, 860);
        QVERIFY(waitUntil([] { return true; }));
        Shots::take(&app, QStringLiteral("signin-staff-large"), QSize(1400, 860));
    }

    // At the smallest desktop size the whole staff card stays in view, its
    // last way out ("Другой клуб") included.
    void staffListFitsAt720_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 × 720") << QSize(1280, 720);
        QTest::newRow("1366 × 720") << QSize(1366, 720);
    }
    void staffListFitsAt720()
    {
        QFETCH(QSize, size);
        LoginOnDemo f;
        QVERIFY(f.open());
        TilloraApp &app = *f.app;
        // Taken before the checks: this is the only step of the test that passes on the row's
        // size, and the checks below measure the layout it leaves.
        Shots::take(&app, QStringLiteral("signin-staff-%1x%2").arg(size.width()).arg(size.height()), size);
        auto *scroll = f.login->findChild<QScrollArea *>(QStringLiteral("loginScroll"));
        QVERIFY(scroll);
        // A scroll bar whose maximum is 0 has nowhere to go, so the content is no taller than its
        // viewport.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QWidget *other = f.login->findChild<QWidget *>(QStringLiteral("otherClub"));
        QVERIFY(other && other->isVisible());
        // Maps the lower edge of the control into the window, where it may be at most 720 in both
        // rows. isVisible() alone would not show this, as it stays true for a widget scrolled out
        // of view.
        QVERIFY(other->mapTo(&app, QPoint(0, other->height())).y() <= size.height());
    }

    // The start-up error with its two ways out.
    void startupError()
    {
        DemoScope demo;
        // Set before the app is built, so the failure is in place for the start-up reads. The wait
        // below can end because settled() accepts an error as well as a value.
        demo.store->failReads = QStringLiteral("Хранилище паролей недоступно");
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        TL_SHOTS(&app, "root-error");
    }

    void pinPadWithError()
    {
        LoginOnDemo f;
        QVERIFY(f.open());
        TilloraApp &app = *f.app;
        LoginScreen *login = f.login;
        click(login->findChild<QWidget *>(QStringLiteral("staff_4")));
        // Enters 9999. No submit click follows, so the error is expected from the fourth digit
        // itself.
        for (int i = 0; i < 4; ++i)
            click(login->findChild<QWidget *>(QStringLiteral("pinKey_9")));
        QVERIFY(waitUntil([login] {
            auto *error = login->findChild<QLabel *>(QStringLiteral("pinError"));
            return error && !error->text().isEmpty();
        }));
        TL_SHOTS(&app, "signin-pin-error");
    }

    void passwordWithError()
    {
        LoginOnDemo f;
        QVERIFY(f.open());
        TilloraApp &app = *f.app;
        LoginScreen *login = f.login;
        // Comes first because the two fields are used right after it without a wait: the form has
        // to exist once the click returns.
        click(login->findChild<QWidget *>(QStringLiteral("loginByPassword")));
        login->findChild<QLineEdit *>(QStringLiteral("loginField"))->setText(QStringLiteral("owner"));
        login->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("wrong"));
        click(login->findChild<QWidget *>(QStringLiteral("passwordSubmit")));
        QVERIFY(waitUntil([login] {
            auto *error = login->findChild<QLabel *>(QStringLiteral("passwordError"));
            return error && !error->text().isEmpty();
        }));
        TL_SHOTS(&app, "signin-password-error");
    }

    void help()
    {
        LoginOnDemo f;
        QVERIFY(f.open());
        TilloraApp &app = *f.app;
        LoginScreen *login = f.login;
        app.resize(Shots::wide);
        app.show();
        click(login->findChild<QWidget *>(QStringLiteral("mode_help")));
        TL_SHOTS(&app, "signin-help");
    }
};

QTEST_MAIN(TestShotsSignIn)
#include "tst_shots_signin.moc"
