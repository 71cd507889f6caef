// Screenshots of QR sign-in, club sign-up, the update bar over the app and
// one frame of the intro, wide and narrow.

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/session.h"
#include "core/updater.h"
#include "root.h"
#include "screens/signin/login_screen.h"
#include "screens/signin/qr_login_panel.h"
#include "screens/signin/signup_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/intro.h"
#include "widgets/pushed_page.h"

namespace {

// Shoots QR sign-in, the sign-up form, the update bar and the intro. The first three run in the
// whole app over a demo scope and wait for the session to settle before they touch a page; the
// intro is drawn alone, with neither. Whatever would change by itself is brought to rest before
// the shot: the QR panel's ticker is stopped, the updater's calls are run to their end and the
// intro is set to a chosen moment.
bool settled()
{
    return sessionProvider().hasValue() || sessionProvider().hasError();
}

} // namespace

class TestShotsSignup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void qrPanel()
    {
        DemoScope demo;
        demo.onDevice();
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        auto *login = qobject_cast<LoginScreen *>(app.root()->page());
        QVERIFY(login);
        QTRY_VERIFY(login->staffLoaded());
        QTest::mouseClick(login->findChild<QWidget *>(QStringLiteral("loginByQr")), Qt::LeftButton);
        QrLoginPanel *panel = nullptr;
        // The assignment sits inside the condition because QTRY_VERIFY evaluates it again and
        // again: the panel is looked up afresh until it exists and has its code.
        QTRY_VERIFY((panel = login->findChild<QrLoginPanel *>()) && panel->code());
        // Stopped only once the code is there, so that the ticker changes nothing between the wide
        // and the narrow shot.
        panel->ticker().stop();
        TL_SHOTS(&app, QStringLiteral("qr-panel"));
    }

    void signup()
    {
        DemoScope demo;
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        app.resize(Shots::wide);
        app.show();
        QTest::mouseClick(app.findChild<QWidget *>(QStringLiteral("signup")), Qt::LeftButton);
        QTRY_VERIFY(app.findChild<SignupScreen *>());
        auto *screen = app.findChild<SignupScreen *>();
        screen->findChild<QLineEdit *>(QStringLiteral("signupClub"))->setText(QStringLiteral("Кибер Арена"));
        screen->findChild<QLineEdit *>(QStringLiteral("signupName"))->setText(QStringLiteral("Айдар Сеитов"));
        screen->findChild<QLineEdit *>(QStringLiteral("signupLogin"))->setText(QStringLiteral("arena"));
        // Five letters and no digit break both parts of the password rule. The other fields are
        // filled in, so the password is the one reported.
        screen->findChild<QLineEdit *>(QStringLiteral("signupPassword"))->setText(QStringLiteral("short"));
        // The error is compared right after this call without a wait, so the form has to refuse
        // the password at once, not after an answer from the backend.
        screen->submit();
        QCOMPARE(screen->error(), QStringLiteral("Пароль: минимум 8 символов, буквы и цифры"));
        TL_SHOTS(&app, QStringLiteral("signup"));
    }

    // The demo offers a build above the app's own: the bar stands over the
    // sign-in screen; then the same bar downloading and failed.
    void updateBar()
    {
        DemoScope demo;
        demo.onDevice();
        QTemporaryDir temp;
        // Keeps the updater's files in a directory that QTemporaryDir removes when the test ends.
        updater().setTempRoot(temp.path());
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        finish(updater().check());
        QVERIFY(updater().available());
        QVERIFY(updater().available()->build > Updater::ownBuild);
        TL_SHOTS(&app, QStringLiteral("update-bar"));
        // Elsewhere than on Windows the downloaded build cannot be installed:
        // the bar says so in red.
        finish(updater().install());
        QVERIFY(updater().error());
        TL_SHOTS(&app, QStringLiteral("update-bar-error"));
    }

    void introFrame_data()
    {
        QTest::addColumn<double>("t");
        QTest::newRow("cloud") << 2.2;
        QTest::newRow("mark") << 5.9;
    }
    void introFrame()
    {
        QFETCH(double, t);
        for (const auto &[size, name] : {std::pair{Shots::wide, QStringLiteral("wide")}, std::pair{Shots::narrow, QStringLiteral("narrow")}}) {
            Intro intro;
            intro.resize(size);
            // Shows one fixed moment instead of playing the intro, so each run shoots the same
            // frame.
            intro.showMoment(t);
            // The row's tag and the size name keep the four shots apart, for example
            // intro-cloud-wide and intro-mark-narrow.
            const QImage shot = Shots::take(&intro, QStringLiteral("intro-%1-%2").arg(QTest::currentDataTag(), name), size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
        }
    }
};

QTEST_MAIN(TestShotsSignup)
#include "tst_shots_signup.moc"
