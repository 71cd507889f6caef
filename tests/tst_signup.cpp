// A club signs itself up, is greeted with its code, and its director can
// delete it: the form's rules in their order, what is sent, and the whole
// road against the demo back end.

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/club_created.h"
#include "core/platform.h"
#include "core/product_info.h"
#include "core/session.h"
#include "root.h"
#include "screens/signin/club_screen.h"
#include "screens/frame/club_sheets.h"
#include "screens/signin/signup_screen.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/pushed_page.h"
#include "widgets/form_fields.h"
#include "widgets/sheet_form.h"

namespace {

// A form that passes signupCheck as it stands; city and phone are empty, which the rules allow.
// Tests take a copy and change the one field they are about.
SignupForm valid()
{
    // Values are matched to the members of SignupForm by position: club, city, owner, phone,
    // login, password, PIN. They are nearly all plain texts, so swapping two of them still
    // compiles.
    return {QStringLiteral("Кибер Арена"), QString(), QStringLiteral("Айдар"), QString(),
            QStringLiteral("boss"), QStringLiteral("secret12"), QStringLiteral("1234")};
}

// Puts a whole form into the screen through the object names of its fields. Each lookup is used
// without a check, so the names here have to match those the screen gives its fields.
void fill(QWidget *root, const SignupForm &f)
{
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("signupClub"), f.clubName}, {QStringLiteral("signupCity"), f.city},
        {QStringLiteral("signupName"), f.ownerName}, {QStringLiteral("signupPhone"), f.phone},
        {QStringLiteral("signupLogin"), f.login},   {QStringLiteral("signupPassword"), f.password},
        {QStringLiteral("signupPin"), f.pin}};
    // setText writes the text in one go and does not emit textEdited, unlike real typing. What a
    // field does with single key presses is tested in pinFieldKeepsFourDigits.
    for (const auto &[key, text] : fields)
        root->findChild<QLineEdit *>(key)->setText(text);
}

// Takes the place of the platform's launcher: it opens nothing and notes each address in a list.
// The list belongs to the test, since the launcher itself is handed over to Platform and can no
// longer be asked.
class RecordingUrls : public UrlLauncher {
public:
    explicit RecordingUrls(QList<QUrl> *opened) : _opened(opened) {}
    bool open(const QUrl &url) override
    {
        *_opened << url;
        // Tells the caller that the address was opened, so the ordinary success path is taken.
        return true;
    }

private:
    // Not owned; the list has to live for as long as this launcher is installed.
    QList<QUrl> *_opened;
};

// A session of an owner in club AbC. The flags go into me.club untouched, so the caller decides
// whether selfSignup is there and of what type.
Session selfSignedUp(const QJsonObject &clubFlags)
{
    Me me;
    me.id = 100;
    me.name = QStringLiteral("Айдар");
    me.role = QStringLiteral("OWNER");
    me.club = clubFlags;
    return Session{QStringLiteral("AbC"), QStringLiteral("Кибер Арена"), me};
}

// Waits for a sheet to turn up under the window instead of expecting it at once. If it never comes
// the result is null, so callers check the result with QVERIFY before using it.
SheetForm *openSheet(QWidget *window, const QString &key)
{
    SheetForm *form = nullptr;
    // The assignment inside the condition keeps the last lookup, so the pointer that ended the
    // wait is the one returned.
    waitUntil([&] { return (form = window->findChild<SheetForm *>(key)) != nullptr; });
    return form;
}

// Gives an empty text when the sheet has no subtitle label, so a comparison fails with a readable
// message instead of a crash.
QString subtitle(SheetForm *form)
{
    auto *label = form->findChild<QLabel *>(QStringLiteral("sheetSubtitle"));
    return label ? label->text() : QString();
}

} // namespace

// The pure functions signupCheck, signupBody and checkDeleteClub are tested without any setup.
// Tests with widgets or a session create a TestScope or DemoScope first; being declared before the
// widgets, it is destroyed after them.
class TstSignup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Five rules in a fixed order; the first failing one is the only message.
    void rules_data()
    {
        QTest::addColumn<QString>("club");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message");
        // An empty message stands for a form that passes, as rules() turns a missing failure into
        // an empty text.
        const QString ok = QString();
        const QString clubMsg = QStringLiteral("Введите название клуба");
        const QString nameMsg = QStringLiteral("Введите ваше имя");
        const QString loginMsg = QStringLiteral("Логин — латиница и цифры, 3–30 знаков");
        const QString pwMsg = QStringLiteral("Пароль: минимум 8 символов, буквы и цифры");
        const QString pinMsg = QStringLiteral("PIN — 4 цифры");
        auto row = [](const char *tag, QString c, QString n, QString l, QString p, QString pin, QString m) {
            QTest::newRow(tag) << c << n << l << p << pin << m;
        };
        row("all good", "Арена", "Айдар", "boss", "secret12", "1234", ok);
        // Four characters as typed, but only one letter is left after trimming, and the club name
        // needs two. The next row has exactly two and passes.
        row("one letter and blanks", "А   ", "Айдар", "boss", "secret12", "1234", clubMsg);
        row("two letters pass", "Ab", "Айдар", "boss", "secret12", "1234", ok);
        row("everything wrong: club first", "", "", "б", "1", "", clubMsg);
        // The name is a single letter between blanks, so it is too short once trimmed. Login,
        // password and PIN are wrong as well, yet only the name is reported.
        row("name then the rest", "Арена", " И ", "б", "1", "", nameMsg);
        row("login in Cyrillic", "Арена", "Айдар", "босс", "secret12", "1234", loginMsg);
        row("login too short", "Арена", "Айдар", "ab", "secret12", "1234", loginMsg);
        // Thirty is still allowed; the next row has one sign more and fails.
        row("login 30 signs", "Арена", "Айдар", QString(30, QLatin1Char('a')), "secret12", "1234", ok);
        row("login 31 signs", "Арена", "Айдар", QString(31, QLatin1Char('a')), "secret12", "1234", loginMsg);
        // The blanks outside are cut before the check, leaving boss.x-1_ with nine signs. Dot,
        // dash and underscore pass too, although the message speaks only of letters and digits.
        row("login with blanks around", "Арена", "Айдар", "  boss.x-1_ ", "secret12", "1234", ok);
        // Three signs, so the length is fine; the blank inside is what fails, as trimming does not
        // reach it.
        row("login before password", "Арена", "Айдар", "a b", "1", "1234", loginMsg);
        row("eight digits: no letter", "Арена", "Айдар", "boss", "12345678", "1234", pwMsg);
        row("Cyrillic letters count", "Арена", "Айдар", "boss", "пароль12", "1234", ok);
        // In Unicode ё lies outside the run from а to я, so a check by that range alone would miss
        // it. Seven of them and one digit make the eight signs needed.
        row("ё counts", "Арена", "Айдар", "boss", "ёёёёёёё1", "1234", ok);
        // Six letters and a digit: both kinds are present, only the length is one short.
        row("seven signs", "Арена", "Айдар", "boss", "abcdef1", "1234", pwMsg);
        row("letters only", "Арена", "Айдар", "boss", "abcdefgh", "1234", pwMsg);
        // Two blanks, five signs and one blank make eight. Trimmed it would be five and fail, so
        // the password must be measured exactly as it will be sent.
        row("blanks count as typed", "Арена", "Айдар", "boss", "  abc12 ", "1234", ok);
        row("password before PIN", "Арена", "Айдар", "boss", "short", "12", pwMsg);
        row("three-digit PIN", "Арена", "Айдар", "boss", "secret12", "123", pinMsg);
        row("empty PIN", "Арена", "Айдар", "boss", "secret12", "", pinMsg);
    }
    // City and phone are left empty in every row, so none of the expected messages can come from
    // them.
    void rules()
    {
        QFETCH(QString, club);
        QFETCH(QString, name);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        const auto failure = signupCheck({club, QString(), name, QString(), login, password, pin});
        QCOMPARE(failure.value_or(QString()), message);
    }

    // Names, login, city and phone go trimmed (empty ones as empty texts);
    // password and PIN exactly as typed.
    void bodyTrimsWhatItShould()
    {
        const SignupForm f{QStringLiteral("  Арена "), QString(), QStringLiteral(" Айдар "), QStringLiteral("   "),
                           QStringLiteral(" boss "), QStringLiteral(" secret12 "), QStringLiteral("1234")};
        const QJsonObject body = signupBody(f, QStringLiteral("Windows · desk"));
        // The whole object is compared, so a key too many or too few fails as well. City and phone
        // must be present as empty strings; the phone was three blanks before trimming.
        const QJsonObject expected{{QStringLiteral("clubName"), QStringLiteral("Арена")},
                                   {QStringLiteral("city"), QString()},
                                   {QStringLiteral("ownerName"), QStringLiteral("Айдар")},
                                   {QStringLiteral("phone"), QString()},
                                   {QStringLiteral("login"), QStringLiteral("boss")},
                                   {QStringLiteral("password"), QStringLiteral(" secret12 ")},
                                   {QStringLiteral("pin"), QStringLiteral("1234")},
                                   {QStringLiteral("device"), QStringLiteral("Windows · desk")}};
        QCOMPARE(body, expected);
    }

    // The PIN field holds at most four digits whatever is typed.
    void pinFieldKeepsFourDigits()
    {
        TestScope t;
        SignupScreen screen;
        screen.show();
        auto *pin = screen.findChild<QLineEdit *>(QStringLiteral("signupPin"));
        // Typed key by key, so each sign goes through the field's own input handling. The letter,
        // the dash and the blank are dropped, then 1, 2, 3 and 4 fill the field and the 5 no
        // longer fits.
        QTest::keyClicks(pin, QStringLiteral("1a2-3 45"));
        QCOMPARE(pin->text(), QStringLiteral("1234"));
        QCOMPARE(pin->echoMode(), QLineEdit::Password);
        auto *password = screen.findChild<QLineEdit *>(QStringLiteral("signupPassword"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The eye is an action inside the password field, not a button on the screen, hence the
        // search under the field. Each trigger flips the echo mode, so two of them end where they
        // began.
        auto *eye = password->findChild<QAction *>(QStringLiteral("signupEye"));
        QVERIFY(eye);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    // A broken rule is answered on the spot: the message is shown, the screen does not turn busy
    // and no request goes out.
    void ruleFailureSendsNothing()
    {
        TestScope t;
        SignupScreen screen;
        screen.show();
        SignupForm f = valid();
        // Long enough, but without a letter; everything else in the form is valid, so the password
        // rule is the one that fails.
        f.password = QStringLiteral("12345678");
        fill(&screen, f);
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("signupSubmit")), Qt::LeftButton);
        QCOMPARE(screen.error(), QStringLiteral("Пароль: минимум 8 символов, буквы и цифры"));
        // isVisible is true only when the parents are shown too, which is why the screen is shown
        // first.
        QVERIFY(screen.findChild<QLabel *>(QStringLiteral("signupError"))->isVisible());
        QVERIFY(!screen.busy());
        t.drainAnswers();
        // Counted after drainAnswers and not straight after the click, so the zero is not merely a
        // count taken too early.
        QCOMPARE(t.backend.count("POST", QStringLiteral("/api/auth/signup")), 0);
    }

    // A refused sign-up shows the back end's message and keeps the form.
    void failureKeepsForm()
    {
        TestScope t;
        // The 409 comes back late, which leaves time between the click and the answer to look at
        // the busy state.
        t.backend.delay("POST", QStringLiteral("/api/auth/signup"), 200, 409,
                        QJsonObject{{QStringLiteral("message"), QStringLiteral("Такой логин уже занят")}});
        SignupScreen screen;
        screen.show();
        fill(&screen, valid());
        auto *submit = screen.findChild<QPushButton *>(QStringLiteral("signupSubmit"));
        QTest::mouseClick(submit, Qt::LeftButton);
        // Checked without waiting: the screen has to be busy as soon as the click has been
        // handled, or a quick second press could get through.
        QVERIFY(screen.busy());
        QCOMPARE(submit->text(), QStringLiteral("Создаю клуб…"));
        QVERIFY(!submit->isEnabled());
        // A second press while busy sends nothing more.
        screen.submit();
        QTRY_VERIFY(!screen.busy());
        // Still one request, though the form was submitted twice: by the click and by the direct
        // call to submit().
        QCOMPARE(t.backend.count("POST", QStringLiteral("/api/auth/signup")), 1);
        QCOMPARE(screen.error(), QStringLiteral("Такой логин уже занят"));
        QCOMPARE(submit->text(), QStringLiteral("Создать клуб"));
        // The form is read back from the screen, so this shows that the password and login survive
        // a refusal and need not be typed again.
        QCOMPARE(screen.form().password, valid().password);
        QCOMPARE(screen.form().login, valid().login);
        // A refusal leaves no half-made state: the session has no club and no greeting is waiting
        // to be shown.
        QVERIFY(!sessionController().session().club);
        QVERIFY(!clubCreated().peek());
    }

    // The link's own target is only the word privacy; the full address is put together from
    // ProductInfo::site.
    void privacyLinkOpensSite()
    {
        TestScope t;
        QList<QUrl> opened;
        Platform::setUrls(std::make_unique<RecordingUrls>(&opened));
        SignupScreen screen;
        screen.show();
        auto *link = screen.findChild<QLabel *>(QStringLiteral("signupPrivacy"));
        QVERIFY(link && link->wordWrap());
        // The signal is emitted directly, so the test does not depend on where the link lands in
        // the wrapped text.
        Q_EMIT link->linkActivated(QStringLiteral("privacy"));
        QCOMPARE(opened, QList<QUrl>{QUrl(ProductInfo::site + QStringLiteral("/privacy.html"))});
        // Takes the recorder out before the local list it points to goes out of scope.
        Platform::setUrls(nullptr);
    }

    // Club code page → sign-up → signed in as the new director, greeted with
    // the code; the director can sign in again, and delete the club.
    void wholeRoadOnDemo()
    {
        DemoScope demo;
        TilloraApp app;
        app.resize(1280, 800);
        app.show();
        // The first page is reached through the event loop, so this waits for it. An empty demo
        // store has no club, hence the page that asks for a code.
        QTRY_COMPARE(app.root()->kind(), Root::Kind::Club);
        QTest::mouseClick(app.findChild<QAbstractButton *>(QStringLiteral("signup")), Qt::LeftButton);
        QTRY_COMPARE(PushedPage::over(&app).size(), 1);
        QCOMPARE(PushedPage::over(&app).first()->title(), QStringLiteral("Подключить клуб"));
        auto *screen = app.findChild<SignupScreen *>();
        QVERIFY(screen);
        SignupForm f = valid();
        f.city = QStringLiteral(" Алматы ");
        fill(screen, f);
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("signupSubmit")), Qt::LeftButton);

        QTRY_COMPARE(app.root()->kind(), Root::Kind::Home);
        // A copy, not a reference: the logout and the deletion below change the controller's
        // session, while the code in this copy is still needed to the end.
        const Session session = sessionController().session();
        // The code is made by the back end, so only its beginning is known. Its lower-case letters
        // matter below, where the upper-case form has to be a different text.
        QVERIFY(session.club && session.club->startsWith(QStringLiteral("club")));
        QCOMPARE(session.clubName, std::optional<QString>(QStringLiteral("Кибер Арена")));
        QCOMPARE(session.me->name, QStringLiteral("Айдар"));
        // The club is written to the store as well as held in the session, and both must carry the
        // same code.
        QCOMPARE(demo.store->values.value(QStringLiteral("club")), *session.club);
        QTRY_VERIFY(PushedPage::over(&app).isEmpty());

        SheetForm *created = openSheet(&app, QStringLiteral("clubCreatedSheet"));
        QVERIFY(created);
        // Only the start is compared: the code, then an empty line. The text after it is left
        // open.
        QVERIFY(subtitle(created).startsWith(QStringLiteral("Код клуба: ") + *session.club + QStringLiteral("\n\n")));
        // Taken once: nothing waits for a later frame.
        QVERIFY(!clubCreated().peek());
        created->submit();
        QTRY_VERIFY(!app.findChild<SheetForm *>(QStringLiteral("clubCreatedSheet")));

        // The demo serves the new club: its director signs in again.
        finish(sessionController().logout());
        // Uses the login and password from the form, so it succeeds only if the back end kept the
        // account that the sign-up made.
        QVERIFY(finish(sessionController().loginPassword(f.login, f.password, QStringLiteral("test"))));
        QCOMPARE(sessionController().session().me->name, QStringLiteral("Айдар"));

        showDeleteClub(&app);
        SheetForm *del = openSheet(&app, QStringLiteral("deleteClubSheet"));
        QVERIFY(del);
        del->findChild<QLineEdit *>(QStringLiteral("deletePassword"))->setText(f.password);
        // The code in capitals is refused, since letter case counts. The error names the code as
        // it should be typed.
        del->findChild<QLineEdit *>(QStringLiteral("deleteConfirm"))->setText(session.club->toUpper());
        del->submit();
        QTRY_COMPARE(del->error(), std::optional<QString>(QStringLiteral("Введите код клуба: ") + *session.club));
        // The same sheet is still open after the error and the password is still in it, so only
        // the code is mended. The leading blank does no harm, as it is trimmed.
        del->findChild<QLineEdit *>(QStringLiteral("deleteConfirm"))->setText(QStringLiteral(" ") + *session.club);
        del->submit();
        // After the deletion the app falls back to the club page by itself, and the club and token
        // are gone from the store and the club from the session.
        QTRY_COMPARE(app.root()->kind(), Root::Kind::Club);
        QVERIFY(!demo.store->values.contains(QStringLiteral("club")));
        QVERIFY(!demo.store->values.contains(QStringLiteral("token")));
        QVERIFY(!sessionController().session().club);
    }

    // Who gets the delete form: a signed-in person of a club whose
    // selfSignup flag is true. Everyone else reads whom to write to.
    void deleteSheetKind_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QJsonValue>("selfSignup");
        QTest::addColumn<bool>("form");
        QTest::newRow("self-signed-up") << true << QJsonValue(true) << true;
        QTest::newRow("made by the operator") << true << QJsonValue(false) << false;
        // A null value here is a mark for the test body to leave the key out altogether.
        QTest::newRow("flag missing") << true << QJsonValue() << false;
        // The text true is not the boolean true. The check is strict, so a flag of the wrong type
        // does not open the form.
        QTest::newRow("flag as text") << true << QJsonValue(QStringLiteral("true")) << false;
        QTest::newRow("nobody signed in") << false << QJsonValue(true) << false;
    }
    void deleteSheetKind()
    {
        QFETCH(bool, signedIn);
        QFETCH(QJsonValue, selfSignup);
        QFETCH(bool, form);
        TestScope t;
        QJsonObject flags{{QStringLiteral("code"), QStringLiteral("AbC")}};
        if (!selfSignup.isNull())
            flags.insert(QStringLiteral("selfSignup"), selfSignup);
        Session session = selfSignedUp(flags);
        // Only the person is removed; club and code stay in the session. A club alone is not
        // enough for the form.
        if (!signedIn)
            session.me.reset();
        sessionController().setSession(session);
        QWidget host;
        host.resize(900, 700);
        host.show();
        showDeleteClub(&host);
        if (form) {
            SheetForm *del = openSheet(&host, QStringLiteral("deleteClubSheet"));
            QVERIFY(del);
            QCOMPARE(del->submitButton()->objectName(), QStringLiteral("deleteClubSubmit"));
            auto *confirm = del->findChild<FloatingField *>(QStringLiteral("deleteConfirm"));
            // The label shows the code to be typed, taken from the session, in its exact letter
            // case.
            QCOMPARE(confirm->label(), QStringLiteral("Введите код клуба: AbC"));
            QCOMPARE(del->findChild<QLineEdit *>(QStringLiteral("deletePassword"))->echoMode(), QLineEdit::Password);
        } else {
            SheetForm *info = openSheet(&host, QStringLiteral("deleteClubInfo"));
            QVERIFY(info);
            QCOMPARE(subtitle(info), QStringLiteral("Чтобы удалить клуб и все его данные, напишите на ")
                                         + ProductInfo::supportEmail + QStringLiteral(" с почты или телефона директора."));
            // Looked for only once the info sheet is there, so the delete form is known to be
            // absent and not just late.
            QVERIFY(!host.findChild<SheetForm *>(QStringLiteral("deleteClubSheet")));
        }
    }

    // An empty message means that the deletion may be sent. The password is checked before the
    // code.
    void deleteChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no password, wrong code: password first") << "" << "x" << "Введите пароль";
        QTest::newRow("other letter case") << "pw" << "abc" << "Введите код клуба: AbC";
        QTest::newRow("empty code") << "pw" << "" << "Введите код клуба: AbC";
        QTest::newRow("blanks around the code") << "pw" << "  AbC " << "";
        // Only an empty password is refused. One blank passes, as passwords are taken as typed,
        // while the code is trimmed.
        QTest::newRow("blank password is a password") << " " << "AbC" << "";
    }
    void deleteChecks()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QCOMPARE(checkDeleteClub(password, typed, QStringLiteral("AbC")).value_or(QString()), message);
    }

    // A refused deletion changes nothing here; a good one posts the trimmed
    // code and forgets the club.
    void deleteSends()
    {
        TestScope t;
        // The store and the session are filled separately, so that the test can see each of them
        // kept after the refusal and cleared after the success.
        t.store->values = {{QStringLiteral("club"), QStringLiteral("AbC")}, {QStringLiteral("token"), QStringLiteral("tok")},
                           {QStringLiteral("who"), QStringLiteral("3")}};
        sessionController().setSession(selfSignedUp({{QStringLiteral("selfSignup"), true}, {QStringLiteral("code"), QStringLiteral("AbC")}}));
        t.backend.on("POST", QStringLiteral("/api/club/delete"), 401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Неверный пароль")}});
        QWidget host;
        host.resize(900, 700);
        host.show();
        showDeleteClub(&host);
        SheetForm *del = openSheet(&host, QStringLiteral("deleteClubSheet"));
        QVERIFY(del);
        del->findChild<QLineEdit *>(QStringLiteral("deletePassword"))->setText(QStringLiteral(" pw "));
        del->findChild<QLineEdit *>(QStringLiteral("deleteConfirm"))->setText(QStringLiteral("AbC "));
        del->submit();
        QTRY_COMPARE(del->error(), std::optional<QString>(QStringLiteral("Неверный пароль")));
        // The password keeps its blanks, while the code typed as AbC and a blank goes out as AbC.
        QCOMPARE(t.backend.requests.last().json().toObject(),
                 QJsonObject({{QStringLiteral("password"), QStringLiteral(" pw ")}, {QStringLiteral("confirm"), QStringLiteral("AbC")}}));
        QCOMPARE(sessionController().session().club, std::optional<QString>(QStringLiteral("AbC")));
        QCOMPARE(t.store->values.value(QStringLiteral("token")), QStringLiteral("tok"));

        // Replaces the 401 for the same path. The sheet is still open with both fields filled, so
        // submitting again is enough.
        t.backend.on("POST", QStringLiteral("/api/club/delete"), 200, QJsonObject{});
        del->submit();
        QTRY_VERIFY(!sessionController().session().club);
        // Nothing at all may stay behind, not even the who entry, and the API client must drop its
        // token too.
        QVERIFY(t.store->values.isEmpty());
        QVERIFY(!t.api->token());
    }
};

QTEST_MAIN(TstSignup)
#include "tst_signup.moc"
