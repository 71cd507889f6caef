// The sign-in road driven through the real screens against the demo club:
// club code → staff → PIN → signed in, and every failure leaves the device
// store as it was.

#include <QRegularExpression>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/session.h"
#include "core/theme.h"
#include "root.h"
#include "screens/signin/club_screen.h"
#include "screens/signin/login_screen.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "core/platform.h"

namespace {

// Either outcome ends the wait: a start that fails would otherwise keep waitUntil running to its
// limit. It captures nothing, so the tests pass it to waitUntil by name.
bool settled()
{
    return sessionProvider().hasValue() || sessionProvider().hasError();
}

// QVERIFY2 returns from this helper only: after a failed click the test is marked failed, but the
// caller's next line still runs. The enabled check matters because a disabled widget ignores the
// press, and the fault would only show up later as a wait that runs out.
void click(QWidget *parent, const QString &name)
{
    auto *w = parent->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name + " not found"));
    QVERIFY2(w->isEnabled(), qPrintable(name + " is disabled"));
    QTest::mouseClick(w, Qt::LeftButton);
}

// A missing label and an empty one both give an empty string. That lets a test wait for "not
// empty" before the label has even been built, but an empty result does not prove that the label
// exists.
QString labelText(QWidget *parent, const QString &name)
{
    auto *l = parent->findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

// The app window on a device with the demo club (and optionally `who`).
struct LoginFixture {
    // Declared before `app`, so destroyed after it: the window goes while the store and the demo
    // back end behind it are still there.
    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
    // Borrowed from the app's root, not owned. It stays null when start-up did not settle or ended
    // on another page, so a test checks it before use.
    LoginScreen *login = nullptr;

    explicit LoginFixture(std::optional<QString> who = std::nullopt)
    {
        // The store is filled before the window is made, so start-up already finds the club and,
        // if given, the last person.
        demo.onDevice();
        if (who)
            demo.store->values.insert(QStringLiteral("who"), *who);
        app = std::make_unique<TilloraApp>();
        // 1280 falls in the 1050 to 1349 band of layoutByWidth, so the side panel with its mode
        // buttons is on screen and can be clicked.
        app->resize(1280, 800);
        app->show();
        if (!waitUntil(settled))
            return;
        // The cast gives null for any other page, such as the club code screen, and the wait for
        // the staff is then skipped.
        login = qobject_cast<LoginScreen *>(app->root()->page());
        if (login)
            waitUntil([this] { return login->staffLoaded(); });
        // Start-up entries are dropped here, so whatever the log holds later comes from the test's
        // own steps. pinFailure relies on this when it expects an empty log.
        demo.store->log.clear();
    }
};

// A sign-in screen over a scripted back end: club "demo", the given staff.
struct FakeLogin {
    // Declared before the screen so that it outlives it: the screen is destroyed while its back
    // end and store still exist.
    TestScope t;
    // The screen stands alone, without an app window or root. A test can therefore destroy it at a
    // chosen moment, as lateAnswersAfterTheScreenWent does with reset().
    std::unique_ptr<LoginScreen> login;

    explicit FakeLogin(const QJsonArray &staff, std::optional<QString> who = std::nullopt)
    {
        // The assignment replaces the whole store, so nothing but the club, its name and the
        // optional `who` is there at start.
        t.store->values = {{QStringLiteral("club"), QStringLiteral("demo")}, {QStringLiteral("clubName"), QStringLiteral("Демо")}};
        if (who)
            t.store->values.insert(QStringLiteral("who"), *who);
        // The route has to be scripted before the screen is made, because the screen asks for the
        // staff by itself and the constructor then waits for that answer.
        t.backend.on("GET", QStringLiteral("/api/auth/club/demo"), 200, QJsonObject{{QStringLiteral("staff"), staff}});
        // No TilloraApp is made in this fixture, so the provider is started by hand; the screen is
        // created only after it has settled.
        sessionProvider().ensureStarted();
        if (!waitUntil(settled))
            return;
        login = std::make_unique<LoginScreen>();
        login->resize(1280, 800);
        login->show();
        // The result is not checked here. A test whose list never loaded goes on and fails at its
        // own first lookup.
        waitUntil([this] { return login->staffLoaded(); });
    }
};

// One entry of the staff answer. The role label is the same for everybody, so tests tell people
// apart by id and name only.
QJsonObject employee(qint64 id, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("roleLabel"), QStringLiteral("Кассир")}};
}

// Replaces the machine's real host name, so the expected device name does not depend on where the
// test runs. An empty string plays the host that could not be read.
class FixedHost : public SystemInfo {
public:
    explicit FixedHost(QString host) : _host(std::move(host)) {}
    QString hostName() const override { return _host; }
    bool reducedMotion() const override { return false; }

private:
    QString _host;
};

// PIN checks that answer "wrong" after `ms`.
void t_pinRoute(TestScope &t, int ms)
{
    // The PIN plays no part in this script: whichever four digits are sent, the answer is the same
    // 401. The text has no full stop and no name; the screen adds the "вход как …" part itself.
    t.backend.delay("POST", QStringLiteral("/api/auth/pin"), ms, 401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Неверный PIN")}});
}

// The count lives outside the object because Platform takes ownership of the haptics, and the test
// still has to read the number afterwards.
class CountingHaptics : public Haptics {
public:
    explicit CountingHaptics(int *count) : _count(count) {}
    void pulse() override { ++*_count; }

private:
    // Borrowed: the caller keeps the counter alive for as long as pulse() may be called.
    int *_count;
};

// One text for three requests: the club code check, the PIN check and the loading of the staff
// list all have to show exactly this when the server cannot be reached.
const QString kNoConnection = QStringLiteral("Нет связи с сервером — проверьте интернет");

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for its
// namesake. Tests on DemoScope or LoginFixture go through the app window and the demo club; tests
// on TestScope or FakeLogin script single answers, which lets them set delays, hold a reply and
// count requests.
class TestSignInUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, so it takes effect before any scope is made.
    void initTestCase() { startScopesStill(); }

    // The whole road on an empty device. Each step waits for the root to change its kind before it
    // looks up the next page, since the page belongs to the current kind.
    void codeThenStaffThenPinSignsIn()
    {
        DemoScope demo;
        TilloraApp app;
        app.show();
        QVERIFY(waitUntil(settled));
        auto *club = qobject_cast<ClubScreen *>(app.root()->page());
        QVERIFY(club);
        // The code is trimmed and lower-cased before use: "  DEMO " is stored as "demo". The
        // club's name is not typed anywhere; it comes with the answer.
        club->findChild<QLineEdit *>(QStringLiteral("clubCode"))->setText(QStringLiteral("  DEMO "));
        click(club, QStringLiteral("clubSubmit"));
        QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Login; }));
        QCOMPARE(demo.store->values.value(QStringLiteral("club")), QStringLiteral("demo"));
        QCOMPARE(demo.store->values.value(QStringLiteral("clubName")), QStringLiteral("Tillora Demo Club"));

        auto *login = qobject_cast<LoginScreen *>(app.root()->page());
        QVERIFY(login);
        QVERIFY(waitUntil([login] { return login->staffLoaded(); }));
        // The device has no `who` yet, so the screen must open on the list and not on somebody's
        // pad.
        QVERIFY(!login->selectedId());
        click(login, QStringLiteral("staff_4"));
        // value_or(0) turns "nobody selected" into an ordinary failed comparison instead of
        // reading an empty optional; 0 is none of the ids expected here.
        QCOMPARE(login->selectedId().value_or(0), 4);
        // There is no confirm button: the fourth digit sends the PIN.
        for (int i = 0; i < 4; ++i)
            click(login, QStringLiteral("pinKey_4"));
        QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Home; }));
        const Session s = sessionController().session();
        QCOMPARE(s.me->id, 4);
        // A PIN sign-in remembers the person as text. This is the value that opens the pad
        // directly next time; a password sign-in leaves it out, see passwordForm.
        QCOMPARE(demo.store->values.value(QStringLiteral("who")), QStringLiteral("4"));
        QVERIFY(demo.store->values.contains(QStringLiteral("token")));
        // The signing-in flag must be down again by the time the home page is up, otherwise a
        // later sign-in would find one still under way.
        QVERIFY(!sessionController().signingIn());
    }

    // Nobody hands the focus over when the page shows in a window already
    // up (no window manager activates it again): what is typed still lands
    // in the club code at start (the page follows the loading mark).
    void clubCodeTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("fromSignIn");
        QTest::newRow("fresh device") << false;
    }
    void clubCodeTakesTheKeyboard()
    {
        QFETCH(bool, fromSignIn);
        DemoScope demo;
        if (fromSignIn)
            demo.onDevice();
        TilloraApp app;
        // Has to be set before show(). The window then comes up without being activated, so no
        // activation event can hand out the focus on the page's behalf.
        app.setAttribute(Qt::WA_ShowWithoutActivating);
        app.show();
        // Waits for exposure, not activation: this window asks not to be activated, so waiting for
        // it to become active could run out.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(waitUntil(settled));
        if (fromSignIn) {
            QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Login; }));
            click(&app, QStringLiteral("otherClub"));
            QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Club; }));
        }
        auto *field = app.root()->page()->findChild<QLineEdit *>(QStringLiteral("clubCode"));
        QVERIFY(field);
        // This asks for the window's own focus child, which is set even while the window is
        // inactive. QApplication::focusWidget() would be null in that case.
        QTRY_COMPARE(app.focusWidget(), field);
        // The keys go to the window handle and not to the field, so they arrive only if the window
        // really routes them to the field. Sending them to the field would pass without any focus.
        for (const char key : QByteArrayLiteral("demo"))
            QTest::keyClick(app.windowHandle(), key);
        QCOMPARE(field->text(), QStringLiteral("demo"));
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
        // A local port where nothing is expected to answer: the request fails at once, with no
        // need for a real network fault. It is set before the app is made, so no request can use
        // the good base.
        if (offline)
            demo.api->setBase(QStringLiteral("http://127.0.0.1:1"));
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        auto *club = qobject_cast<ClubScreen *>(app.root()->page());
        QVERIFY(club);
        auto *field = club->findChild<QLineEdit *>(QStringLiteral("clubCode"));

        // A blank code sends nothing and says nothing.
        field->setText(QStringLiteral("   "));
        // The flag is raised inside the click itself, as the Return key below shows, so it can be
        // read at once: still not busy means that no check was started.
        click(club, QStringLiteral("clubSubmit"));
        QVERIFY(!club->busy());

        field->setText(code);
        QTest::keyClick(field, Qt::Key_Return);
        // No wait here on purpose: the field must block a second check before control returns to
        // the event loop.
        QVERIFY(club->busy());
        QVERIFY(!club->findChild<QPushButton *>(QStringLiteral("clubSubmit"))->isEnabled());
        QVERIFY(waitUntil([club] { return !club->busy(); }));
        QCOMPARE(labelText(club, QStringLiteral("clubError")), message);
        // The code stays as typed, so the person can correct it instead of starting again.
        QCOMPARE(field->text(), code);
        // The club is written only after a good answer. Were it stored earlier, the next start
        // would skip this screen with a code that does not work.
        QVERIFY(demo.store->values.isEmpty());
        QCOMPARE(app.root()->kind(), Root::Kind::Club);
    }

    void pinFailure_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("message");
        // The pad is Мария's: the refusal names her, so whoever typed knows.
        QTest::newRow("wrong PIN") << false << QStringLiteral("Неверный PIN-код — вход как Мария Ким. Не вы? «Это не я»");
        // The offline text is expected bare, without the person's name: it says nothing about
        // whose PIN it was, so the "Не вы?" part would mislead.
        QTest::newRow("no connection") << true << kNoConnection;
    }
    void pinFailure()
    {
        QFETCH(bool, offline);
        QFETCH(QString, message);
        LoginFixture f;
        QVERIFY(f.login);
        // The base is changed only after the fixture has loaded the staff, so the list is there
        // and the PIN request alone fails.
        if (offline)
            f.demo.api->setBase(QStringLiteral("http://127.0.0.1:1"));
        click(f.login, QStringLiteral("staff_2"));
        for (int i = 0; i < 4; ++i)
            click(f.login, QStringLiteral("pinKey_9"));
        QVERIFY(waitUntil([&] { return !labelText(f.login, QStringLiteral("pinError")).isEmpty(); }));
        QCOMPARE(labelText(f.login, QStringLiteral("pinError")), message);
        // Checks the log and not only the values, so an entry written and then taken back would be
        // noticed as well.
        QVERIFY(f.demo.store->log.isEmpty());
        QVERIFY(!sessionController().session().me);
        QCOMPARE(f.app->root()->kind(), Root::Kind::Login);
        // Ready for a new PIN on the same pad: the next digit clears the line.
        QCOMPARE(f.login->selectedId().value_or(0), 2);
        // The press clears the message directly, without a request, so the next line can look at
        // it with no wait.
        click(f.login, QStringLiteral("pinKey_1"));
        QVERIFY(labelText(f.login, QStringLiteral("pinError")).isEmpty());
    }

    // A suspended person who knows the way in is told she is suspended; a
    // wrong PIN or password says nothing of whose it may be.
    void suspendedIsToldSo_data()
    {
        // `how` picks the form, "pin" or "password", and with it the error label to watch;
        // `secret` is typed into that form.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("message");
        const QString suspended = QStringLiteral("Вход приостановлен — обратитесь к директору или управляющему");
        QTest::newRow("her PIN on her open pad") << "pin" << "4444" << suspended;
        QTest::newRow("a wrong PIN") << "pin" << "9999"
                                     << QStringLiteral("Неверный PIN-код — вход как Алия Нурланова. Не вы? «Это не я»");
        QTest::newRow("her password") << "password" << "cashier-demo" << suspended;
        QTest::newRow("a wrong password") << "password" << "cashier-oops" << QStringLiteral("Неверный логин или пароль");
    }
    void suspendedIsToldSo()
    {
        QFETCH(QString, how);
        QFETCH(QString, secret);
        QFETCH(QString, message);
        // Her pad was open when the director suspended her; a password is
        // typed on the screen without a remembered person.
        LoginFixture f(how == QLatin1String("pin") ? std::optional<QString>(QStringLiteral("4")) : std::nullopt);
        QVERIFY(f.login);
        // Qt's JSON types are values, so the change is made on copies and written back twice: the
        // employee into the array, then the array into the back end's state. Without either step
        // the server would still see her as active.
        QJsonArray staff = f.demo.backend.staff();
        for (qsizetype i = 0; i < staff.size(); ++i)
            if (staff.at(i).toObject().value("id").toInteger() == 4) {
                QJsonObject e = staff.at(i).toObject();
                e.insert("status", "SUSPENDED");
                staff.replace(i, e);
            }
        // Done after the screen has loaded its list. The open pad knows nothing of the suspension,
        // so the message can only come from the answer to the sign-in.
        f.demo.backend.state().insert("staff", staff);
        QString error;
        if (how == QLatin1String("pin")) {
            auto *pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
            QVERIFY(pad);
            // Typing all four digits sends the PIN, so this branch has no button to press.
            QTest::keyClicks(pad, secret);
            error = QStringLiteral("pinError");
        } else {
            click(f.login, QStringLiteral("loginByPassword"));
            f.login->findChild<QLineEdit *>(QStringLiteral("loginField"))->setText(QStringLiteral("cashier"));
            f.login->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(secret);
            // A mouse press lands where the window shows the button: once the
            // new form is laid out, not at a busy machine's first frame.
            auto *submit = f.login->findChild<QWidget *>(QStringLiteral("passwordSubmit"));
            QVERIFY(waitUntil([&] {
                // mapTo gives the button's corner in the screen's coordinates, and the whole
                // rectangle must lie inside the screen. In the fixture's 800-high window, a button
                // whose lower edge is still below 800 keeps the wait going.
                return submit->isVisible() && f.login->rect().contains(QRect(submit->mapTo(f.login, QPoint(0, 0)), submit->size()))
                       && !submit->size().isEmpty();
            }));
            click(f.login, QStringLiteral("passwordSubmit"));
            error = QStringLiteral("passwordError");
        }
        QVERIFY(waitUntil([&] { return !labelText(f.login, error).isEmpty(); }));
        QCOMPARE(labelText(f.login, error), message);
        QVERIFY(!sessionController().session().me);
        QCOMPARE(f.app->root()->kind(), Root::Kind::Login);
    }

    // Covers the pad's keys in one run: digits, a letter, erasing past the start and Escape, and
    // then a complete sign-in by keyboard.
    void keyboardOnThePad()
    {
        LoginFixture f(QStringLiteral("3"));
        QVERIFY(f.login);
        // The last PIN user gets the pad straight away, and it says whose it
        // is under the marks.
        QCOMPARE(f.login->selectedId().value_or(0), 3);
        auto *pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        QVERIFY(pad);
        QCOMPARE(labelText(pad, QStringLiteral("pinWhose")), QStringLiteral("PIN-код — Ержан Абенов"));
        QVERIFY(pad->findChild<QLabel *>(QStringLiteral("pinWhose"))->isVisibleTo(pad));
        // The letter is skipped, so two digits are in. Three Backspaces take away both and then
        // find nothing, and Escape leaves the pad for the list.
        QTest::keyClicks(pad, QStringLiteral("3a3"));
        QTest::keyClick(pad, Qt::Key_Backspace);
        QTest::keyClick(pad, Qt::Key_Backspace);
        QTest::keyClick(pad, Qt::Key_Backspace); // nothing left to erase
        QTest::keyClick(pad, Qt::Key_Escape);
        QVERIFY(!f.login->selectedId());
        QVERIFY(f.login->findChild<QWidget *>(QStringLiteral("staffList")));
        // The seven who may sign in; the dismissed and the suspended are not offered.
        QCOMPARE(f.login->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^staff_\\d+$"))).size(), 7);
        // Two digits were typed and erased; fewer than four must not send anything.
        QVERIFY(!sessionController().session().me);

        click(f.login, QStringLiteral("staff_3"));
        // Looked up again: the pointer from before belongs to the pad that Escape closed.
        pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        // In the demo club of these tests a PIN is the id four times over: 3333 for id 3, 4444 for
        // id 4, 1111 for id 1.
        QTest::keyClicks(pad, QStringLiteral("3333"));
        QVERIFY(waitUntil([] { return sessionController().session().me.has_value(); }));
        QCOMPARE(sessionController().session().me->id, 3);
    }

    // The cashier signed out; the director sits down and types his PIN on
    // her pad: the refusal names her, and «Это не я» leads to his own pad.
    void anotherPersonOnTheLastPad()
    {
        LoginFixture f(QStringLiteral("4"));
        QVERIFY(f.login);
        auto *pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        QVERIFY(pad);
        QCOMPARE(labelText(pad, QStringLiteral("pinWhose")), QStringLiteral("PIN-код — Алия Нурланова"));
        // This is the PIN of id 1 typed on the pad of id 4. It is refused here and accepted below
        // on his own pad, so a PIN is checked against the selected person and not looked up across
        // the staff.
        QTest::keyClicks(pad, QStringLiteral("1111"));
        QVERIFY(waitUntil([&] { return !labelText(f.login, QStringLiteral("pinError")).isEmpty(); }));
        QCOMPARE(labelText(f.login, QStringLiteral("pinError")),
                 QStringLiteral("Неверный PIN-код — вход как Алия Нурланова. Не вы? «Это не я»"));
        click(f.login, QStringLiteral("notMe"));
        QVERIFY(!f.login->selectedId());
        click(f.login, QStringLiteral("staff_1"));
        pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        QVERIFY(pad);
        QCOMPARE(labelText(pad, QStringLiteral("pinWhose")), QStringLiteral("PIN-код — Айдар Сеитов"));
        QTest::keyClicks(pad, QStringLiteral("1111"));
        QVERIFY(waitUntil([] { return sessionController().session().me.has_value(); }));
        QCOMPARE(sessionController().session().me->id, 1);
    }

    // A remembered id counts only if the loaded list has it. 99 is not there, so the screen falls
    // back to the list instead of opening a pad for nobody.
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
        // The mode is already "pin" at this point; the button still has an effect, because it
        // drops the preselected person and brings back the list.
        click(f.login, QStringLiteral("mode_pin"));
        QVERIFY(!f.login->selectedId());
        QCOMPARE(f.login->mode(), QStringLiteral("pin"));
        click(f.login, QStringLiteral("mode_help"));
        QCOMPARE(f.login->mode(), QStringLiteral("help"));
        // Leaving help leads back to the PIN mode.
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
        // Taken once the form is open, so the comparison after the refused password covers the
        // attempts alone.
        const int before = int(f.demo.store->log.size());

        // Blank login or empty password: nothing is sent, nothing is said.
        login->setText(QStringLiteral("   "));
        password->setText(QStringLiteral("x"));
        click(f.login, QStringLiteral("passwordSubmit"));
        login->setText(QStringLiteral("owner"));
        password->clear();
        QTest::keyClick(password, Qt::Key_Return);
        // isHidden() reads the label's own flag, whatever its parents do, so it tells a label
        // switched off by the form from one merely not on screen.
        QVERIFY(f.login->findChild<QLabel *>(QStringLiteral("passwordError"))->isHidden());
        // The button is disabled while a request is out, so an enabled one right after the key
        // press shows that none was started.
        QVERIFY(f.login->findChild<QPushButton *>(QStringLiteral("passwordSubmit"))->isEnabled());

        password->setText(QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !labelText(f.login, QStringLiteral("passwordError")).isEmpty(); }));
        QCOMPARE(labelText(f.login, QStringLiteral("passwordError")), QStringLiteral("Неверный логин или пароль"));
        // The refused password stays in the field, so that a slip can be corrected.
        QCOMPARE(password->text(), QStringLiteral("wrong"));
        QCOMPARE(int(f.demo.store->log.size()), before);

        login->setText(QStringLiteral("  owner "));
        password->setText(QStringLiteral("owner-demo"));
        click(f.login, QStringLiteral("passwordSubmit"));
        QVERIFY(waitUntil([&] { return f.app->root()->kind() == Root::Kind::Home; }));
        QCOMPARE(sessionController().session().me->id, 1);
        // Only the PIN road remembers a person. After a password sign-in the next start has nobody
        // to preselect.
        QVERIFY(!f.demo.store->values.contains(QStringLiteral("who")));
    }

    void otherClubForgetsEverything()
    {
        LoginFixture f(QStringLiteral("4"));
        QVERIFY(f.login);
        click(f.login, QStringLiteral("notMe"));
        // The list comes back on a later turn of the loop; a press before it
        // is on screen lands on whatever is there.
        QVERIFY(waitUntil([&] {
            auto *other = f.login->findChild<QWidget *>(QStringLiteral("otherClub"));
            return other && other->isVisible();
        }));
        click(f.login, QStringLiteral("otherClub"));
        QVERIFY(waitUntil([&] { return f.app->root()->kind() == Root::Kind::Club; }));
        // Everything goes, not just the last person: the club and its name too, so the next start
        // asks for the code again.
        QVERIFY(f.demo.store->values.isEmpty());
    }

    void clubCodeIsCheckedOnceAndItsErrorStaysUntilTheNextCheck()
    {
        TestScope t;
        sessionProvider().ensureStarted();
        QVERIFY(waitUntil(settled));
        ClubScreen club;
        club.show();
        // QApplication::focusWidget() is null until the window is active, so the focus check below
        // needs this wait first.
        QVERIFY(QTest::qWaitForWindowActive(&club));
        auto *field = club.findChild<QLineEdit *>(QStringLiteral("clubCode"));
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->placeholderText(), QStringLiteral("код клуба"));
        auto *submit = club.findChild<QPushButton *>(QStringLiteral("clubSubmit"));
        QCOMPARE(submit->text(), QStringLiteral("Продолжить"));
        QVERIFY(submit->isEnabled()); // also with the field empty

        // The typed "X1" is asked for in lower case, hence the path. The 150 ms keep the first
        // check open while the second Return and the button press arrive.
        t.backend.delay("GET", QStringLiteral("/api/auth/club/x1"), 150, 404, QJsonObject{{QStringLiteral("message"), QStringLiteral("Нет такого клуба")}});
        field->setText(QStringLiteral("X1"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
        // click() on a disabled button does nothing, so neither this nor the second Return adds a
        // request; the count below stays at 1.
        submit->click();
        QCOMPARE(submit->text(), QStringLiteral("Проверяю…"));
        QVERIFY(waitUntil([&] { return !club.busy(); }));
        QCOMPARE(t.backend.count("GET", QStringLiteral("/api/auth/club/x1")), 1);
        QCOMPARE(labelText(&club, QStringLiteral("clubError")), QStringLiteral("Нет такого клуба"));
        QCOMPARE(submit->text(), QStringLiteral("Продолжить"));

        // Editing keeps the message; the next check clears it at once.
        QTest::keyClicks(field, QStringLiteral("2"));
        QCOMPARE(labelText(&club, QStringLiteral("clubError")), QStringLiteral("Нет такого клуба"));
        // No answer ever comes, so the screen stays in its checking state and the cleared message
        // can be seen without racing a reply.
        t.backend.never("GET", QStringLiteral("/api/auth/club/x12"));
        submit->click();
        QVERIFY(club.findChild<QLabel *>(QStringLiteral("clubError"))->isHidden());
        QVERIFY(club.busy());
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        QTest::newRow("host known") << QStringLiteral("DESK-1") << QStringLiteral("Windows · DESK-1");
        // With no host name the expected name is the general word alone, without the "Windows ·"
        // prefix.
        QTest::newRow("host unreadable") << QString() << QStringLiteral("устройство");
    }
    void deviceName()
    {
        QFETCH(QString, host);
        QFETCH(QString, expected);
        Platform::setSystem(std::make_unique<FixedHost>(host));
        // The leading :: is needed: inside the class the bare name means this test slot and hides
        // the function under test.
        QCOMPARE(::deviceName(), expected);
    }

    // The stored club is enough to reach the sign-in screen, even with no server. Only the staff
    // list fails, and it has to recover in place, without a restart.
    void staffLoadFailureOffersRetry()
    {
        DemoScope demo;
        demo.onDevice();
        // Kept so that the working base can be put back before the retry.
        const QString base = demo.api->base();
        demo.api->setBase(QStringLiteral("http://127.0.0.1:1"));
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        auto *login = qobject_cast<LoginScreen *>(app.root()->page());
        QVERIFY(login);
        QVERIFY(waitUntil([&] { return !labelText(login, QStringLiteral("staffError")).isEmpty(); }));
        QCOMPARE(labelText(login, QStringLiteral("staffError")), kNoConnection);
        QCOMPARE(login->findChild<QAbstractButton *>(QStringLiteral("staffRetry"))->text(), QStringLiteral("Повторить"));

        demo.api->setBase(base);
        click(login, QStringLiteral("staffRetry"));
        QVERIFY(waitUntil([login] { return login->staffLoaded(); }));
        // After a good load the error label is gone from the tree, not merely hidden, so the
        // lookup itself must find nothing.
        QVERIFY(!login->findChild<QLabel *>(QStringLiteral("staffError")));
        QVERIFY(login->findChild<QWidget *>(QStringLiteral("staff_1")));
    }

    void staffListTexts()
    {
        FakeLogin empty(QJsonArray{});
        QVERIFY(empty.login);
        QCOMPARE(labelText(empty.login.get(), QStringLiteral("staffEmpty")), QStringLiteral("В клубе пока нет сотрудников с PIN"));
        QStringList texts;
        // Collects the text of every label, because the headings are checked by what they say and
        // not by an object name.
        for (auto *l : empty.login->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Кто входит?")));
        QVERIFY(texts.contains(QStringLiteral("Выберите себя и введите PIN-код")));
        // QR sign-in stays offered in the list also beside the side panel.
        // The list may still be swapping in on a busy machine.
        QTRY_VERIFY(empty.login->findChild<QAbstractButton *>(QStringLiteral("loginByQr"))
                    && empty.login->findChild<QAbstractButton *>(QStringLiteral("loginByQr"))->isVisible());
        auto *qr = empty.login->findChild<QAbstractButton *>(QStringLiteral("loginByQr"));
        QCOMPARE(qr->text(), QStringLiteral("Войти по QR-коду с телефона"));
        // The theme's outlined button, 48 high on the sign-in card.
        QCOMPARE(qr->height(), Tl::signinButtonHeight);
        QCOMPARE(qr->font().pixelSize(), 13);
        QCOMPARE(qr->font().weight(), QFont::Medium);
        QVERIFY(empty.login->findChild<QWidget *>(QStringLiteral("mode_qr"))->isVisible());
        QCOMPARE(empty.login->findChild<QAbstractButton *>(QStringLiteral("loginByPassword"))->text(),
                 QStringLiteral("Войти по логину и паролю"));
        QCOMPARE(empty.login->findChild<QAbstractButton *>(QStringLiteral("otherClub"))->text(), QStringLiteral("Другой клуб"));
    }

    void helpBox()
    {
        // The person is preselected at the start, so the empty selection at the end shows that
        // something cleared it.
        FakeLogin f(QJsonArray{employee(1, QStringLiteral("Алия"))}, QStringLiteral("1"));
        QVERIFY(f.login);
        click(f.login.get(), QStringLiteral("mode_help"));
        QCOMPARE(labelText(f.login.get(), QStringLiteral("helpText")),
                 QStringLiteral("Забыли PIN-код или пароль? Обратитесь к директору или управляющему — он задаст новый PIN в "
                                "разделе «Сотрудники». Свой пароль директор меняет в «Вход и выход»."));
        QCOMPARE(f.login->findChild<QAbstractButton *>(QStringLiteral("helpBack"))->text(), QStringLiteral("Назад"));
        click(f.login.get(), QStringLiteral("helpBack"));
        // The side panel cleared the preselection on the way in.
        QCOMPARE(f.login->mode(), QStringLiteral("pin"));
        QVERIFY(!f.login->selectedId());
    }

    // Only fresh key-downs count: held-key repeats and releases do not.
    void pinPadTakesTheKeyboard()
    {
        FakeLogin f(QJsonArray{employee(1, QStringLiteral("Алия")), employee(17, QStringLiteral("Марат"))}, QStringLiteral("17"));
        QVERIFY(f.login);
        // Can be scripted after the screen is up, because a PIN request goes out only after four
        // digits.
        t_pinRoute(f.t, 0);
        QCOMPARE(f.login->selectedId().value_or(0), 17);
        QVERIFY(QTest::qWaitForWindowActive(f.login.get()));
        auto *pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        QTRY_COMPARE(QApplication::focusWidget(), pad);
        QStringList texts;
        for (auto *l : pad->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Марат")));
        QVERIFY(texts.contains(QStringLiteral("Введите PIN")));
        QCOMPARE(pad->findChild<QAbstractButton *>(QStringLiteral("notMe"))->text(), QStringLiteral("Это не я"));
        QCOMPARE(pad->findChild<QAbstractButton *>(QStringLiteral("pinBack"))->text(), QStringLiteral("Назад"));

        // The last argument marks the event as an auto-repeat. If this 5 were counted, the PIN
        // sent at the end would be 5123 and not 1234.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
        QApplication::sendEvent(pad, &repeat);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
        QApplication::sendEvent(pad, &release);
        // Of these five keys only 1, 2 and 3 count; the letter and the space are skipped. Three
        // digits send nothing, so the request count stays 0.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1x2 3"));
        QCOMPARE(f.t.backend.count("POST", QStringLiteral("/api/auth/pin")), 0);
        // Keys sent to the screen itself reach the pad too.
        QTest::keyClick(f.login.get(), Qt::Key_Q);
        // A digit from the numeric keypad carries a modifier and must count like one from the top
        // row; it is the fourth and sends the PIN.
        QTest::keyClick(f.login.get(), Qt::Key_4, Qt::KeypadModifier);
        QVERIFY(waitUntil([&] { return f.t.backend.count("POST", QStringLiteral("/api/auth/pin")) == 1; }));
        QCOMPARE(f.t.backend.requests.last().json().toObject().value(QStringLiteral("pin")).toString(), QStringLiteral("1234"));
        QCOMPARE(f.t.backend.requests.last().json().toObject().value(QStringLiteral("employeeId")).toInteger(), 17);
    }

    // While the PIN is checked, nothing typed counts; the failure clears the
    // marks and the next four digits try again.
    void pinPadWhileSubmitting()
    {
        FakeLogin f(QJsonArray{employee(4, QStringLiteral("Алия"))});
        QVERIFY(f.login);
        // Held, so the keys below land while the check is out however slow
        // the machine.
        f.t.backend.hold("POST", QStringLiteral("/api/auth/pin"), 401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Неверный PIN")}});
        click(f.login.get(), QStringLiteral("staff_4"));
        auto *pad = f.login->findChild<QWidget *>(QStringLiteral("pinForm"));
        QVERIFY(pad);
        QCOMPARE(f.login->findChild<QWidget *>(QStringLiteral("pinErase"))->accessibleName(), QStringLiteral("Стереть"));
        click(f.login.get(), QStringLiteral("pinErase")); // nothing to erase
        // Four different digits, so the body checked below proves their order too: it must read
        // "9876".
        for (const char *key : {"pinKey_9", "pinKey_8", "pinKey_7", "pinKey_6"})
            click(f.login.get(), QLatin1String(key));
        QVERIFY(waitUntil([&] { return f.t.backend.count("POST", QStringLiteral("/api/auth/pin")) == 1; }));
        click(f.login.get(), QStringLiteral("pinKey_5"));
        click(f.login.get(), QStringLiteral("pinErase"));
        // Were these two digits kept, the next attempt would start with them and send "1212"
        // instead of "1234".
        QTest::keyClicks(pad, QStringLiteral("12"));
        // The result is the number of answers let go; 1 shows that the check was still out while
        // the keys above were pressed.
        QCOMPARE(f.t.backend.releaseHeld(), 1);
        QVERIFY(waitUntil([&] { return !labelText(f.login.get(), QStringLiteral("pinError")).isEmpty(); }));
        QCOMPARE(labelText(f.login.get(), QStringLiteral("pinError")),
                 QStringLiteral("Неверный PIN — вход как Алия. Не вы? «Это не я»"));
        QCOMPARE(f.t.backend.count("POST", QStringLiteral("/api/auth/pin")), 1);
        QCOMPARE(f.t.backend.requests.last().json().toObject().value(QStringLiteral("pin")).toString(), QStringLiteral("9876"));

        // A fifth digit never goes out: the fourth submits.
        QTest::keyClicks(pad, QStringLiteral("12345"));
        QVERIFY(waitUntil([&] { return f.t.backend.count("POST", QStringLiteral("/api/auth/pin")) == 2; }));
        QCOMPARE(f.t.backend.requests.last().json().toObject().value(QStringLiteral("pin")).toString(), QStringLiteral("1234"));
        QCOMPARE(f.t.backend.releaseHeld(), 1);
        // The first new digit cleared the earlier message, so text in the label now belongs to the
        // second refusal.
        QVERIFY(waitUntil([&] { return !labelText(f.login.get(), QStringLiteral("pinError")).isEmpty(); }));
    }

    void passwordFormIsBusyOnce()
    {
        FakeLogin f(QJsonArray{});
        QVERIFY(f.login);
        // The 200 ms keep the request open long enough to see the busy button and to press Return
        // a second time.
        f.t.backend.delay("POST", QStringLiteral("/api/auth/password"), 200, 401,
                          QJsonObject{{QStringLiteral("message"), QStringLiteral("Неверный логин или пароль")}});
        click(f.login.get(), QStringLiteral("loginByPassword"));
        auto *login = f.login->findChild<QLineEdit *>(QStringLiteral("loginField"));
        auto *password = f.login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        auto *submit = f.login->findChild<QPushButton *>(QStringLiteral("passwordSubmit"));
        QCOMPARE(login->placeholderText(), QStringLiteral("Логин или +7 7XX…"));
        QCOMPARE(password->placeholderText(), QStringLiteral("Введите пароль"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(submit->text(), QStringLiteral("Войти"));
        QTRY_COMPARE(submit->height(), Tl::signinButtonHeight);
        QStringList texts;
        for (auto *l : f.login->findChildren<QLabel *>())
            texts << l->text();
        // The same literal serves twice: decoded from UTF-8 for the comparison, and raw as the
        // message that names the missing text.
        for (const char *text : {"Вход в систему", "Авторизуйтесь, чтобы получить доступ к вашему кабинету Tillora",
                                 "Логин или номер телефона", "Пароль"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

        login->setText(QStringLiteral(" Owner "));
        // The spaces belong to the password and must reach the server untouched, while the login
        // loses its own. Unlike the club code, the login keeps its capital: " Owner " goes out as
        // "Owner".
        password->setText(QStringLiteral(" secret "));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(submit->text(), QStringLiteral("Вхожу…"));
        QVERIFY(!submit->isEnabled());
        QTest::keyClick(password, Qt::Key_Return);
        // The button is enabled again only after the answer, so this is also the wait for the
        // refusal.
        QVERIFY(waitUntil([&] { return submit->isEnabled(); }));
        QCOMPARE(f.t.backend.count("POST", QStringLiteral("/api/auth/password")), 1);
        const QJsonObject body = f.t.backend.requests.last().json().toObject();
        QCOMPARE(body.value(QStringLiteral("login")).toString(), QStringLiteral("Owner"));
        QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral(" secret "));
        QCOMPARE(body.value(QStringLiteral("club")).toString(), QStringLiteral("demo"));
        // Only the type is checked, because the device name depends on the machine running the
        // test.
        QVERIFY(body.value(QStringLiteral("device")).isString());
        QCOMPARE(labelText(f.login.get(), QStringLiteral("passwordError")), QStringLiteral("Неверный логин или пароль"));
        QCOMPARE(submit->text(), QStringLiteral("Войти"));

        click(f.login.get(), QStringLiteral("loginByPin"));
        QCOMPARE(f.login->mode(), QStringLiteral("pin"));
    }

    // The widths come in pairs on both sides of each step, at 820, 1050 and 1350, so a limit off
    // by one pixel fails a row. At 1049, for instance, there is still no side panel; at 1050 it is
    // 240 wide.
    void layoutByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side"); // 0: no side panel
        QTest::addColumn<bool>("hero");
        // QMargins takes left, top, right, bottom: the narrowest card has 22 at the sides, 30
        // above and 26 below.
        QTest::addColumn<QMargins>("padding");
        QTest::newRow("819") << 819 << 0 << false << QMargins(22, 30, 22, 26);
        QTest::newRow("820") << 820 << 0 << true << QMargins(40, 40, 40, 34);
        QTest::newRow("1049") << 1049 << 0 << true << QMargins(40, 40, 40, 34);
        QTest::newRow("1050") << 1050 << 240 << true << QMargins(40, 40, 40, 34);
        QTest::newRow("1349") << 1349 << 240 << true << QMargins(40, 40, 40, 34);
        QTest::newRow("1350") << 1350 << 296 << true << QMargins(60, 48, 60, 42);
    }
    void layoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, side);
        QFETCH(bool, hero);
        QFETCH(QMargins, padding);
        FakeLogin f(QJsonArray{employee(1, QStringLiteral("Алия"))});
        QVERIFY(f.login);
        f.login->resize(width, 900);
        // The window system may apply the new size late, so the width is awaited before anything
        // that depends on it is read.
        QTRY_COMPARE(f.login->width(), width);
        auto *panel = f.login->findChild<QWidget *>(QStringLiteral("loginSidePanel"));
        QCOMPARE(panel->isVisible(), side > 0);
        // With no side panel expected, its width means nothing and is not compared.
        if (side)
            QCOMPARE(panel->width(), side);
        QCOMPARE(f.login->findChild<QWidget *>(QStringLiteral("loginHero"))->isVisible(), hero);
        QCOMPARE(f.login->findChild<QWidget *>(QStringLiteral("loginCard"))->layout()->contentsMargins(), padding);
        // The club's name appears in the card only when the hero is gone, so exactly one of the
        // two is on screen.
        QCOMPARE(f.login->findChild<QWidget *>(QStringLiteral("loginClubName"))->isVisible(), !hero);
    }

    void clubScreenTexts()
    {
        TestScope t;
        sessionProvider().ensureStarted();
        QVERIFY(waitUntil(settled));
        ClubScreen club;
        QStringList texts;
        for (auto *l : club.findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Tillora")));
        QVERIFY(texts.contains(QStringLiteral("Введите код клуба — его даёт директор. Это нужно один раз на этом устройстве.")));
        auto *signup = club.findChild<QAbstractButton *>(QStringLiteral("signup"));
        QVERIFY(signup);
        QCOMPARE(signup->text(), QStringLiteral("Подключить свой клуб"));
        // The screen is never shown in this test, so isVisible() would be false for every label;
        // isHidden() still tells whether the error was switched off.
        QVERIFY(club.findChild<QLabel *>(QStringLiteral("clubError"))->isHidden());
    }

    // A late answer finds no page and no form: it is dropped, though the
    // failed PIN still gives its pulse.
    void lateAnswersAfterTheScreenWent()
    {
        {
            // The inner block ends this scope before FakeLogin makes its own, so the two never
            // exist side by side.
            TestScope t;
            // Connected before the provider starts, so the number of answers can later be compared
            // with the number of all requests.
            QSignalSpy answered(&t.backend, &FakeBackend::answered);
            sessionProvider().ensureStarted();
            QVERIFY(waitUntil(settled));
            // Made with new so that it can be deleted while its request is still open.
            auto *club = new ClubScreen;
            t.backend.delay("GET", QStringLiteral("/api/auth/club/x"), 100, 404, QJsonObject{{QStringLiteral("message"), QStringLiteral("Нет")}});
            club->findChild<QLineEdit *>(QStringLiteral("clubCode"))->setText(QStringLiteral("x"));
            club->findChild<QPushButton *>(QStringLiteral("clubSubmit"))->click();
            // The page may go only after the request is really out; deleted earlier, there would
            // be no late answer to test.
            QVERIFY(waitUntil([&] { return t.backend.count("GET", QStringLiteral("/api/auth/club/x")) == 1; }));
            delete club;
            QVERIFY(waitUntil([&] { return answered.count() == t.backend.requests.size(); }));
            t.drainAnswers();
        }
        int pulses = 0;
        Platform::setHaptics(std::make_unique<CountingHaptics>(&pulses));
        FakeLogin f(QJsonArray{employee(4, QStringLiteral("Алия"))}, QStringLiteral("4"));
        QVERIFY(f.login);
        t_pinRoute(f.t, 100);
        QTest::keyClicks(f.login->findChild<QWidget *>(QStringLiteral("pinForm")), QStringLiteral("1234"));
        QVERIFY(waitUntil([&] { return f.t.backend.count("POST", QStringLiteral("/api/auth/pin")) == 1; }));
        f.login.reset();
        // With the screen gone, the pulse is the one sign that the refusal arrived, and it must
        // come without a form to show the message.
        QVERIFY(waitUntil([&] { return pulses == 1; }));
        // The flag belongs to the session and not to the screen, so it has to come down even
        // though nobody was left to receive the answer.
        QVERIFY(!sessionController().signingIn());
        // A refused PIN does not forget the remembered person, even when the answer comes late.
        QVERIFY(f.t.store->values.value(QStringLiteral("who")) == QStringLiteral("4"));
    }
};

// Supplies main() with an application object. The .moc include below it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSignInUi)
#include "tst_signin_ui.moc"
