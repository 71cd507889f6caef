// The sign-in road driven through the real screens against the demo club:
// club code → staff → PIN → signed in, and every failure leaves the device
// store as it was.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/session.h"
#include "root.h"
#include "screens/club_screen.h"
#include "screens/login_screen.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/motion.h"

namespace {

bool settled()
{
    return sessionProvider().hasValue() || sessionProvider().hasError();
}

void click(QWidget *parent, const QString &name)
{
    auto *w = parent->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name + " not found"));
    QVERIFY2(w->isEnabled(), qPrintable(name + " is disabled"));
    QTest::mouseClick(w, Qt::LeftButton);
}

QString labelText(QWidget *parent, const QString &name)
{
    auto *l = parent->findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

// The app window on a device with the demo club (and optionally `who`).
struct LoginFixture {
    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
    LoginScreen *login = nullptr;

    explicit LoginFixture(std::optional<QString> who = std::nullopt)
    {
        demo.onDevice();
        if (who)
            demo.store->values.insert(QStringLiteral("who"), *who);
        app = std::make_unique<TilloraApp>();
        app->resize(1280, 800);
        app->show();
        if (!waitUntil(settled))
            return;
        login = qobject_cast<LoginScreen *>(app->root()->page());
        if (login)
            waitUntil([this] { return login->staffLoaded(); });
        demo.store->log.clear();
    }
};

const QString kNoConnection = QStringLiteral("Нет связи с сервером — проверьте интернет");

} // namespace

class TestSignInUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setOff(true); }

    void codeThenStaffThenPinSignsIn()
    {
        DemoScope demo;
        TilloraApp app;
        app.show();
        QVERIFY(waitUntil(settled));
        auto *club = qobject_cast<ClubScreen *>(app.root()->page());
        QVERIFY(club);
        club->findChild<QLineEdit *>(QStringLiteral("clubCode"))->setText(QStringLiteral("  DEMO "));
        click(club, QStringLiteral("clubSubmit"));
        QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Login; }));
        QCOMPARE(demo.store->values.value(QStringLiteral("club")), QStringLiteral("demo"));
        QCOMPARE(demo.store->values.value(QStringLiteral("clubName")), QStringLiteral("Tillora Demo Club"));

        auto *login = qobject_cast<LoginScreen *>(app.root()->page());
        QVERIFY(login);
        QVERIFY(waitUntil([login] { return login->staffLoaded(); }));
        QVERIFY(!login->selectedId());
        click(login, QStringLiteral("staff_4"));
        QCOMPARE(login->selectedId().value_or(0), 4);
        for (int i = 0; i < 4; ++i)
            click(login, QStringLiteral("pinKey_4"));
        QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Home; }));
        const Session s = sessionController().session();
        QCOMPARE(s.me->id, 4);
        QCOMPARE(demo.store->values.value(QStringLiteral("who")), QStringLiteral("4"));
        QVERIFY(demo.store->values.contains(QStringLiteral("token")));
        QVERIFY(!sessionController().signingIn());
    }

    void clubCodeFailure_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown code") << QStringLiteral("nope") << false
                                      << QStringLiteral("Клуб с таким кодом не найден. Код демо-клуба: demo");
        QTest::newRow("no connection") << QStringLiteral("demo") << true << kNoConnection;
    }
    void clubCodeFailure()
    {
        QFETCH(QString, code);
        QFETCH(bool, offline);
        QFETCH(QString, message);
        DemoScope demo;
        if (offline)
            demo.api->setBase(QStringLiteral("http://127.0.0.1:1"));
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        auto *club = qobject_cast<ClubScreen *>(app.root()->page());
        QVERIFY(club);
        auto *field = club->findChild<QLineEdit *>(QStringLiteral("clubCode"));

        // A blank code sends nothing and says nothing.
        field->setText(QStringLiteral("   "));
        click(club, QStringLiteral("clubSubmit"));
        QVERIFY(!club->busy());

        field->setText(code);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(club->busy());
        QVERIFY(!club->findChild<QPushButton *>(QStringLiteral("clubSubmit"))->isEnabled());
        QVERIFY(waitUntil([club] { return !club->busy(); }));
        QCOMPARE(labelText(club, QStringLiteral("clubError")), message);
        QCOMPARE(field->text(), code);
        QVERIFY(demo.store->values.isEmpty());
        QCOMPARE(app.root()->kind(), Root::Kind::Club);
    }

    void pinFailure_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong PIN") << false << QStringLiteral("Неверный PIN-код");
        QTest::newRow("no connection") << true << kNoConnection;
    }
    void pinFailure()
    {
        QFETCH(bool, offline);
        QFETCH(QString, message);
        LoginFixture f;
        QVERIFY(f.login);
        if (offline)
            f.demo.api->setBase(QStringLiteral("http://127.0.0.1:1"));
        click(f.login, QStringLiteral("staff_2"));
        for (int i = 0; i < 4; ++i)
            click(f.login, QStringLiteral("pinKey_9"));
        QVERIFY(waitUntil([&] { return !labelText(f.login, QStringLiteral("pinError")).isEmpty(); }));
        QCOMPARE(labelText(f.login, QStringLiteral("pinError")), message);
        QVERIFY(f.demo.store->log.isEmpty());
        QVERIFY(!sessionController().session().me);
        QCOMPARE(f.app->root()->kind(), Root::Kind::Login);
        // Ready for a new PIN on the same pad: the next digit clears the line.
        QCOMPARE(f.login->selectedId().value_or(0), 2);
        click(f.login, QStringLiteral("pinKey_1"));
        QVERIFY(labelText(f.login, QStringLiteral("pinError")).isEmpty());
    }

    void keyboardOnThePad()
    {
        LoginFixture f(QStringLiteral("3"));
        QVERIFY(f.login);
        // The last PIN user gets the pad straight away.
        QCOMPARE(f.login->selectedId().value_or(0), 3);
        auto *pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        QVERIFY(pad);
        QTest::keyClicks(pad, QStringLiteral("3a3"));
        QTest::keyClick(pad, Qt::Key_Backspace);
        QTest::keyClick(pad, Qt::Key_Backspace);
        QTest::keyClick(pad, Qt::Key_Backspace); // nothing left to erase
        QTest::keyClick(pad, Qt::Key_Escape);
        QVERIFY(!f.login->selectedId());
        QVERIFY(f.login->findChild<QWidget *>(QStringLiteral("staffList")));
        QCOMPARE(f.demo.backend.staff().size(), 7);
        QVERIFY(!sessionController().session().me);

        click(f.login, QStringLiteral("staff_3"));
        pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        QTest::keyClicks(pad, QStringLiteral("3333"));
        QVERIFY(waitUntil([] { return sessionController().session().me.has_value(); }));
        QCOMPARE(sessionController().session().me->id, 3);
    }

    void storedWhoNotOnTheListShowsTheList()
    {
        LoginFixture f(QStringLiteral("99"));
        QVERIFY(f.login);
        QVERIFY(!f.login->selectedId());
        QVERIFY(f.login->findChild<QWidget *>(QStringLiteral("staffList")));
    }

    void sidePanelPinAlwaysShowsTheList()
    {
        LoginFixture f(QStringLiteral("3"));
        QVERIFY(f.login);
        QCOMPARE(f.login->selectedId().value_or(0), 3);
        click(f.login, QStringLiteral("mode_pin"));
        QVERIFY(!f.login->selectedId());
        QCOMPARE(f.login->mode(), QStringLiteral("pin"));
        click(f.login, QStringLiteral("mode_help"));
        QCOMPARE(f.login->mode(), QStringLiteral("help"));
        click(f.login, QStringLiteral("helpBack"));
        QCOMPARE(f.login->mode(), QStringLiteral("pin"));
    }

    void passwordForm()
    {
        LoginFixture f;
        QVERIFY(f.login);
        click(f.login, QStringLiteral("loginByPassword"));
        QCOMPARE(f.login->mode(), QStringLiteral("pwd"));
        auto *login = f.login->findChild<QLineEdit *>(QStringLiteral("loginField"));
        auto *password = f.login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        const int before = int(f.demo.store->log.size());

        // Blank login or empty password: nothing is sent, nothing is said.
        login->setText(QStringLiteral("   "));
        password->setText(QStringLiteral("x"));
        click(f.login, QStringLiteral("passwordSubmit"));
        login->setText(QStringLiteral("owner"));
        password->clear();
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(f.login->findChild<QLabel *>(QStringLiteral("passwordError"))->isHidden());
        QVERIFY(f.login->findChild<QPushButton *>(QStringLiteral("passwordSubmit"))->isEnabled());

        password->setText(QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !labelText(f.login, QStringLiteral("passwordError")).isEmpty(); }));
        QCOMPARE(labelText(f.login, QStringLiteral("passwordError")), QStringLiteral("Неверный логин или пароль"));
        QCOMPARE(password->text(), QStringLiteral("wrong"));
        QCOMPARE(int(f.demo.store->log.size()), before);

        login->setText(QStringLiteral("  owner "));
        password->setText(QStringLiteral("owner-demo"));
        click(f.login, QStringLiteral("passwordSubmit"));
        QVERIFY(waitUntil([&] { return f.app->root()->kind() == Root::Kind::Home; }));
        QCOMPARE(sessionController().session().me->id, 1);
        QVERIFY(!f.demo.store->values.contains(QStringLiteral("who")));
    }

    void otherClubForgetsEverything()
    {
        LoginFixture f(QStringLiteral("4"));
        QVERIFY(f.login);
        click(f.login, QStringLiteral("notMe"));
        click(f.login, QStringLiteral("otherClub"));
        QVERIFY(waitUntil([&] { return f.app->root()->kind() == Root::Kind::Club; }));
        QVERIFY(f.demo.store->values.isEmpty());
    }
};

QTEST_MAIN(TestSignInUi)
#include "tst_signin_ui.moc"
