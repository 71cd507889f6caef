// Screenshots of the club code page and the sign-in screen with the demo
// club's staff, wide and narrow, including their error lines.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "core/session.h"
#include "root.h"
#include "screens/club_screen.h"
#include "screens/login_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

namespace {

bool settled()
{
    return sessionProvider().hasValue() || sessionProvider().hasError();
}

template <class T>
T *pageOf(TilloraApp &app)
{
    return qobject_cast<T *>(app.root()->page());
}

void click(QWidget *w)
{
    QVERIFY2(w, "control not found");
    QTest::mouseClick(w, Qt::LeftButton);
}

// The sign-in screen of a device that knows the demo club, its staff loaded.
struct LoginOnDemo {
    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
    LoginScreen *login = nullptr;

    bool open()
    {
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

    void pinPadWithError()
    {
        LoginOnDemo f;
        QVERIFY(f.open());
        TilloraApp &app = *f.app;
        LoginScreen *login = f.login;
        click(login->findChild<QWidget *>(QStringLiteral("staff_4")));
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
