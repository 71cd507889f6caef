// Binding the computer to a club, signing in and out, forgetting the club:
// the requests sent and exactly what lands in (or leaves) the device store.

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "core/session.h"
#include "core/sign_out.h"
#include "support/test_scope.h"

namespace {

using Values = QHash<QString, QString>;

// Runs the coroutine to its end and hands back its result. What the task throws comes out here,
// which is what apiErrorText and the exception checks below rely on.
template <class T>
T settle(QCoro::Task<T> task)
{
    return finish(std::move(task));
}

// One person as the back end describes them, used both for the identity answer and for entries of
// the staff list. The id is repeated in the name.
QJsonObject meJson(qint64 id)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), QStringLiteral("Сотрудник %1").arg(id)},
            {QStringLiteral("role"), QStringLiteral("CASHIER")}};
}

QJsonObject tokenJson(const QString &token)
{
    return {{QStringLiteral("token"), token}};
}

// Answers /api/auth/me for the tokens "tok<id>".
void serveMe(FakeBackend &backend)
{
    // The identity is derived from the token itself: "Bearer tok" is 10 characters long, so
    // "Bearer tok17" leaves "17" and the answer describes employee 17. A test can therefore tell
    // whose token the client really sent.
    backend.onHandler("GET", QStringLiteral("/api/auth/me"), [](const FakeBackend::Request &r) {
        const QByteArray auth = r.header("Authorization");
        FakeBackend::Answer a;
        // A missing header is an empty array here, so a request without a token is refused like
        // one with a foreign token.
        if (!auth.startsWith("Bearer tok")) {
            a.status = 401;
            a.body = R"({"message":"Нужно войти"})";
            return a;
        }
        a.body = FakeBackend::encode(meJson(auth.mid(10).toLongLong()));
        return a;
    });
}

// Restores a session from the given device keys and clears the store's log.
void start(TestScope &t, const Values &values)
{
    // The store must be filled before the session starts, since the session is restored from these
    // keys. A test that stores a token also has to call serveMe first, because restoring asks the
    // back end who the token belongs to.
    t.store->values = values;
    sessionProvider().ensureStarted();
    // A failing QVERIFY leaves only this helper; the test that called it goes on, with the failure
    // already recorded.
    QVERIFY(waitUntil([] { return sessionProvider().hasValue(); }));
    t.store->log.clear();
    // Drops the identity request made while restoring, so the tests can count requests from zero.
    t.backend.requests.clear();
}

// A computer bound to a club with nobody signed in, the starting point of most sign-in tests.
const Values clubOnly{{QStringLiteral("club"), QStringLiteral("demo")},
                      {QStringLiteral("clubName"), QStringLiteral("Демо")}};

// Works on its own copy, so clubOnly stays unchanged and calls can be nested. A key that is
// already there gets the new value.
Values with(Values values, const QString &key, const QString &value)
{
    values.insert(key, value);
    return values;
}

// Gives the text a person would read for the error, or an empty string when nothing was thrown. An
// unexpected success therefore fails the comparison with the expected message too.
QString apiErrorText(const std::function<void()> &run)
{
    try {
        run();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return {};
}

} // namespace

// Each test sets up its own TestScope, programs the fake back end, restores a session with start()
// and then drives sessionController(). The checks read three places that must agree: the requests
// sent, the store's log and values, and the session held in memory.
class TestSignInFlows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openClubRequestsTheTrimmedLowerCaseCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        // Tabs count as blanks to trim, and the capitals are lowered before the path is built.
        QTest::newRow("blanks and capitals") << QStringLiteral("  DeMo \t") << QStringLiteral("/api/auth/club/demo");
        // The inner blank becomes %20 and the slash %2F. A bare slash would split the code into
        // two path segments and ask for another address.
        QTest::newRow("slash and blank stay in one segment") << QStringLiteral("a b/C") << QStringLiteral("/api/auth/club/a%20b%2Fc");
        // Left as they are, "?" would begin a query and "#" a fragment, and the rest of the code
        // would not be part of the path.
        QTest::newRow("query characters") << QStringLiteral("x?y#z") << QStringLiteral("/api/auth/club/x%3Fy%23z");
    }
    void openClubRequestsTheTrimmedLowerCaseCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        TestScope t;
        start(t, {});
        // The answer's spelling is stored, not what was typed.
        t.backend.on("GET", path, 200,
                     QJsonObject{{QStringLiteral("club"), QJsonObject{{QStringLiteral("code"), QStringLiteral("Club-1")},
                                                                      {QStringLiteral("name"), QStringLiteral("Клуб №1")}}}});
        settle(sessionController().openClub(typed));
        // Opening a club takes a single request; the name comes with the same answer as the code.
        QCOMPARE(t.backend.requests.size(), 1);
        QCOMPARE(t.backend.requests[0].path, path);
        // The log holds every change in order, so this also proves that nothing else, such as a
        // token, was written.
        QCOMPARE(t.store->log, (QStringList{QStringLiteral("write:club"), QStringLiteral("write:clubName")}));
        QCOMPARE(t.store->values.value(QStringLiteral("club")), QStringLiteral("Club-1"));
        QCOMPARE(t.store->values.value(QStringLiteral("clubName")), QStringLiteral("Клуб №1"));
        // The session in memory has to match the store, with no person in it: opening a club signs
        // nobody in.
        QCOMPARE(sessionController().session(), (Session{QStringLiteral("Club-1"), QStringLiteral("Клуб №1"), std::nullopt}));
    }

    void openClubFailureStoresNothing_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown code") << 404 << QByteArray(R"({"message":"Клуб не найден"})") << QStringLiteral("Клуб не найден");
        QTest::newRow("no connection") << 0 << QByteArray() << ApiError::noConnectionText();
        // A success status is not enough. The answer has to be read completely before the first
        // write, or a malformed one would leave the computer half bound.
        QTest::newRow("answer without club") << 200 << QByteArray(R"({"staff":[]})") << QStringLiteral("Неверный ответ сервера: club не объект");
    }
    void openClubFailureStoresNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The short wait only where no answer comes: a late one must land.
        TestScope t(status == 0 ? TestScope::kLostAnswerMs : TestScope::kAnswerMs);
        start(t, {});
        // Status 0 is only the table's mark for a request that gets no answer, so the wait has to
        // run out before the error appears.
        if (status == 0)
            t.backend.never("GET", QStringLiteral("/api/auth/club/nope"));
        else
            t.backend.onRaw("GET", QStringLiteral("/api/auth/club/nope"), status, body);
        QCOMPARE(apiErrorText([] { settle(sessionController().openClub(QStringLiteral("nope"))); }), message);
        // Looks at the log rather than the values, so a write that was undone afterwards would be
        // noticed as well.
        QVERIFY(t.store->log.isEmpty());
        QCOMPARE(sessionController().session(), Session{});
    }

    void staffEncodesTheStoredCode()
    {
        TestScope t;
        // Replaces the club code "demo" with one that needs encoding. The stored code must be
        // encoded on each use, not only when the club is first opened.
        start(t, with(clubOnly, QStringLiteral("club"), QStringLiteral("a/b c")));
        t.backend.on("GET", QStringLiteral("/api/auth/club/a%2Fb%20c"), 200,
                     QJsonObject{{QStringLiteral("staff"), QJsonArray{meJson(1), meJson(2)}}});
        const QList<StaffMember> staff = settle(sessionController().staff());
        QCOMPARE(staff.size(), 2);
        // The second entry having id 2 shows that the order of the answer is kept.
        QCOMPARE(staff[1].id, 2);
        QCOMPARE(t.backend.requests.size(), 1);
    }

    void lastWho_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no key
        QTest::addColumn<qint64>("expected"); // -1: nothing
        QTest::newRow("none") << QString() << qint64(-1);
        QTest::newRow("decimal") << QStringLiteral("17") << qint64(17);
        QTest::newRow("not a number") << QStringLiteral("seventeen") << qint64(-1);
        // 0x11 is 17 in hexadecimal, so a parser that guesses the base would accept it and name
        // the wrong person.
        QTest::newRow("hex is not decimal") << QStringLiteral("0x11") << qint64(-1);
    }
    void lastWho()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, expected);
        TestScope t;
        // An empty text in the table stands for a missing key, so that row stores no `who` at all
        // instead of an empty one.
        start(t, stored.isEmpty() ? clubOnly : with(clubOnly, QStringLiteral("who"), stored));
        const auto who = settle(sessionController().lastWho());
        // -1 stands for "nobody remembered", which lets one column cover both outcomes.
        QCOMPARE(who.value_or(-1), expected);
    }

    void pinSignInStoresTokenThenWho()
    {
        TestScope t;
        start(t, clubOnly);
        t.backend.on("POST", QStringLiteral("/api/auth/pin"), 200, tokenJson(QStringLiteral("tok17")));
        serveMe(t.backend);
        // True means the whole flow went through: PIN accepted, identity read, both keys stored.
        QVERIFY(settle(sessionController().loginPin(17, QStringLiteral("0420"), QStringLiteral("Windows · desk"))));

        // The PIN request comes first and the identity request second, since the second needs the
        // token that the first one returns.
        QCOMPARE(t.backend.requests.size(), 2);
        const auto &pin = t.backend.requests[0];
        QCOMPARE(pin.path, QStringLiteral("/api/auth/pin"));
        const QJsonObject body = pin.json().toObject();
        QCOMPARE(body.value(QStringLiteral("club")).toString(), QStringLiteral("demo"));
        QVERIFY(pin.body.contains("\"employeeId\":17")); // an integer, not a text
        // The PIN travels as text; as a number, 0420 would lose its leading zero.
        QCOMPARE(body.value(QStringLiteral("pin")).toString(), QStringLiteral("0420"));
        QCOMPARE(body.value(QStringLiteral("device")).toString(), QStringLiteral("Windows · desk"));
        QCOMPARE(t.backend.requests[1].path, QStringLiteral("/api/auth/me"));
        // The client has to take up the new token before it asks for the identity, otherwise the
        // back end could not tell who is asking.
        QCOMPARE(t.backend.requests[1].header("Authorization"), QByteArray("Bearer tok17"));

        // The order matters: `who` is written last, once the sign-in has fully succeeded.
        QCOMPARE(t.store->log, (QStringList{QStringLiteral("write:token"), QStringLiteral("write:who")}));
        QCOMPARE(t.store->values.value(QStringLiteral("token")), QStringLiteral("tok17"));
        QCOMPARE(t.store->values.value(QStringLiteral("who")), QStringLiteral("17"));
        const Session s = sessionController().session();
        // serveMe made this 17 out of the token "tok17", so the person in the session comes from
        // the back end's answer, not from the id passed to loginPin.
        QCOMPARE(s.me->id, 17);
        QCOMPARE(s.club.value_or(QString()), QStringLiteral("demo"));
        QCOMPARE(s.clubName.value_or(QString()), QStringLiteral("Демо"));
    }

    void passwordSignInLeavesWho()
    {
        TestScope t;
        // Someone with id 5 used a PIN here earlier. Signing in by password as 9 must not replace
        // them as the last PIN user.
        start(t, with(clubOnly, QStringLiteral("who"), QStringLiteral("5")));
        t.backend.on("POST", QStringLiteral("/api/auth/password"), 200, tokenJson(QStringLiteral("tok9")));
        serveMe(t.backend);
        // The blanks around the password are part of it and must reach the back end untrimmed,
        // unlike those around a club code.
        QVERIFY(settle(sessionController().loginPassword(QStringLiteral("owner"), QStringLiteral(" p w "),
                                                                 QStringLiteral("устройство"))));
        const QJsonObject body = t.backend.requests[0].json().toObject();
        QCOMPARE(body.value(QStringLiteral("login")).toString(), QStringLiteral("owner"));
        QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral(" p w "));
        // A single write: `who` is not even rewritten with its old value.
        QCOMPARE(t.store->log, QStringList{QStringLiteral("write:token")});
        QCOMPARE(t.store->values.value(QStringLiteral("who")), QStringLiteral("5"));
        QCOMPARE(sessionController().session().me->id, 9);
    }

    // A refused sign-in stores nothing; a token the back end gave stays even
    // when asking who it belongs to fails (the next start retries it), but
    // `who` waits for a full success.
    void failedSignIn_data()
    {
        QTest::addColumn<int>("pinStatus");
        QTest::addColumn<QByteArray>("pinBody");
        QTest::addColumn<int>("meStatus");
        QTest::addColumn<QByteArray>("meBody"); // empty: a good identity
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");
        const QStringList tokenKept{QStringLiteral("write:token")};
        // With the PIN refused, the identity is never asked for, so its columns are only filler
        // here and in the next two rows.
        QTest::newRow("wrong PIN") << 401 << QByteArray(R"({"message":"Неверный PIN"})") << 200 << QByteArray()
                                   << QStringLiteral("Неверный PIN") << QStringList{};
        QTest::newRow("no token in the answer") << 200 << QByteArray(R"({"ok":true})") << 200 << QByteArray()
                                                << QStringLiteral("Неверный ответ сервера: token не текст") << QStringList{};
        // A number must not be turned into the text "42" and stored as a token.
        QTest::newRow("token not a text") << 200 << QByteArray(R"({"token":42})") << 200 << QByteArray()
                                          << QStringLiteral("Неверный ответ сервера: token не текст") << QStringList{};
        // From here on the PIN step succeeds and the identity step fails, so the log has the token
        // but no `who`.
        QTest::newRow("me fails") << 200 << QByteArray(R"({"token":"tok3"})") << 500 << QByteArray(R"({"message":"Сбой"})")
                                  << QStringLiteral("Сбой") << tokenKept;
        QTest::newRow("me without a role") << 200 << QByteArray(R"({"token":"tok3"})") << 200
                                           << QByteArray(R"({"id":3,"name":"Алия"})")
                                           << QStringLiteral("Неверный ответ сервера: role не текст") << tokenKept;
        QTest::newRow("me not an object") << 200 << QByteArray(R"({"token":"tok3"})") << 200 << QByteArray(R"([1])")
                                          << QStringLiteral("Неверный ответ сервера: ответ /api/auth/me не объект") << tokenKept;
    }
    void failedSignIn()
    {
        QFETCH(int, pinStatus);
        QFETCH(QByteArray, pinBody);
        QFETCH(int, meStatus);
        QFETCH(QByteArray, meBody);
        QFETCH(QString, message);
        QFETCH(QStringList, log);
        TestScope t;
        start(t, clubOnly);
        t.backend.onRaw("POST", QStringLiteral("/api/auth/pin"), pinStatus, pinBody);
        // An empty body in the table means a valid identity for employee 3, the one whose PIN is
        // tried.
        t.backend.onRaw("GET", QStringLiteral("/api/auth/me"), meStatus, meBody.isEmpty() ? FakeBackend::encode(meJson(3)) : meBody);
        QCOMPARE(apiErrorText([] {
                     settle(sessionController().loginPin(3, QStringLiteral("1234"), QStringLiteral("d")));
                 }),
                 message);
        // Either empty or just the token write. A token stored and then deleted would show up here
        // as an extra entry.
        QCOMPARE(t.store->log, log);
        // A token the back end gave is on the client too, for the next try.
        QCOMPARE(t.api->token().has_value(), !log.isEmpty());
        QVERIFY(!t.store->values.contains(QStringLiteral("who")));
        QVERIFY(!sessionController().session().me);
        // The busy mark has to be cleared on the error path too, or every later attempt would be
        // refused with SignInBusy.
        QVERIFY(!sessionController().signingIn());
    }

    void logout_data()
    {
        QTest::addColumn<bool>("everywhere");
        QTest::addColumn<bool>("pickAnother");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("log");
        const QStringList tokenOnly{QStringLiteral("delete:token")};
        // Picking another person also forgets the last PIN user, and that key is deleted before
        // the token.
        const QStringList whoFirst{QStringLiteral("delete:who"), QStringLiteral("delete:token")};
        QTest::newRow("here") << false << false << true << QStringLiteral("/api/auth/logout") << tokenOnly;
        QTest::newRow("everywhere") << true << false << true << QStringLiteral("/api/auth/logout-all") << tokenOnly;
        QTest::newRow("pick another") << false << true << true << QStringLiteral("/api/auth/logout") << whoFirst;
        // An unreachable back end changes nothing on this computer: the same keys are deleted as
        // when it answers.
        QTest::newRow("server unreachable") << false << false << false << QStringLiteral("/api/auth/logout") << tokenOnly;
        QTest::newRow("everywhere, unreachable") << true << true << false << QStringLiteral("/api/auth/logout-all") << whoFirst;
    }
    void logout()
    {
        QFETCH(bool, everywhere);
        QFETCH(bool, pickAnother);
        QFETCH(bool, reachable);
        QFETCH(QString, path);
        QFETCH(QStringList, log);
        TestScope t(reachable ? TestScope::kAnswerMs : TestScope::kLostAnswerMs);
        // Must come before start(): the stored token is checked while the session is restored, and
        // without an identity there would be nobody to sign out.
        serveMe(t.backend);
        start(t, with(with(clubOnly, QStringLiteral("token"), QStringLiteral("tok4")), QStringLiteral("who"), QStringLiteral("4")));
        QVERIFY(sessionController().session().me);
        if (reachable)
            t.backend.on("POST", path, 200, QJsonObject{});
        else
            t.backend.never("POST", path);

        settle(sessionController().logout(everywhere, pickAnother));
        QCOMPARE(t.backend.requests.size(), 1);
        QCOMPARE(t.backend.requests[0].path, path);
        QVERIFY(t.backend.requests[0].body.isEmpty());
        // The request still carries the token although signing out removes it from the client.
        // Clearing it before the request is built would leave the back end unable to tell which
        // sign-in to end.
        QCOMPARE(t.backend.requests[0].header("Authorization"), QByteArray("Bearer tok4"));
        QCOMPARE(t.store->log, log);
        // `who` survives an ordinary sign-out, so the last person can be offered again; only
        // pickAnother removes it.
        QCOMPARE(t.store->values.contains(QStringLiteral("who")), !pickAnother);
        QVERIFY(!t.api->token());
        // The club and its name stay: signing out ends the person's session, not the computer's
        // binding.
        QCOMPARE(sessionController().session(), (Session{QStringLiteral("demo"), QStringLiteral("Демо"), std::nullopt}));
    }

    // A store that refuses a deletion stops no sign-out: the session and the
    // client's token go, the back end is still told, and the person learns in
    // Russian what stayed on this computer.
    void logoutFinishesWhenTheStoreRefuses_data()
    {
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<bool>("pickAnother");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("told");
        const QString token = QStringLiteral("Вы вышли, но хранилище паролей не дало стереть вход с этого компьютера");
        const QString who = QStringLiteral("Вы вышли, но хранилище паролей не дало забыть, кто входил последним");
        QTest::newRow("token kept") << QStringList{"token"} << false << true << token;
        QTest::newRow("token kept, server unreachable") << QStringList{"token"} << false << false << token;
        QTest::newRow("last PIN user kept") << QStringList{"who"} << true << true << who;
        // When both deletions fail, the message is about the token, because a token left behind is
        // the one that could sign someone in again.
        QTest::newRow("both kept: the token matters more") << QStringList{"who", "token"} << true << true << token;
    }
    void logoutFinishesWhenTheStoreRefuses()
    {
        QFETCH(QStringList, refused);
        QFETCH(bool, pickAnother);
        QFETCH(bool, reachable);
        QFETCH(QString, told);
        // The app's own wait for the sign-in's reads (a loaded machine
        // answers late); a short one only for the logout never answered.
        TestScope t;
        serveMe(t.backend);
        start(t, with(with(clubOnly, QStringLiteral("token"), QStringLiteral("tok4")), QStringLiteral("who"), QStringLiteral("4")));
        QVERIFY(sessionController().session().me);
        if (reachable) {
            t.backend.on("POST", QStringLiteral("/api/auth/logout"), 200, QJsonObject{});
        } else {
            t.backend.never("POST", QStringLiteral("/api/auth/logout"));
            // Shortened only after start(), so the identity read during the restore still gets the
            // normal wait.
            t.api->setTimeoutMs(TestScope::kLostAnswerMs);
        }
        // Set after the restore as well, so the refusal concerns nothing but the sign-out.
        t.store->refuseWrites = refused;

        QString said;
        // Only SignOutIncomplete is expected. If nothing is thrown, `said` stays empty and the
        // comparison below fails; another exception type would leave the test.
        try {
            settle(sessionController().logout(false, pickAnother));
        } catch (const SignOutIncomplete &e) {
            said = errorText(e);
        }
        // Only the beginning is compared, since more text may follow it.
        QVERIFY2(said.startsWith(told), qPrintable(said));
        // No Latin letter may appear, which keeps key names and raw error texts of the store out
        // of what the person reads.
        QVERIFY2(!said.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(said));
        // The refused deletion neither skips the request nor makes it go out twice.
        QCOMPARE(t.backend.count("POST", QStringLiteral("/api/auth/logout")), 1);
        QVERIFY(!t.api->token());
        QCOMPARE(sessionController().session(), (Session{QStringLiteral("demo"), QStringLiteral("Демо"), std::nullopt}));
    }

    // A 401 signs nobody out; it marks the sign-in as ended only when GET
    // /api/auth/me, asked once more, refuses the token too (a wrong password
    // checked by the back end answers 401 as well).
    void endedOnlyWhenTheBackEndConfirms_data()
    {
        QTest::addColumn<int>("meStatus");
        QTest::addColumn<bool>("ended");
        QTest::newRow("token revoked") << 401 << true;
        QTest::newRow("wrong password, token fine") << 200 << false;
        // A check that fails for another reason proves nothing about the token, so the sign-in
        // does not count as ended.
        QTest::newRow("server error on the check") << 500 << false;
    }
    void endedOnlyWhenTheBackEndConfirms()
    {
        QFETCH(int, meStatus);
        QFETCH(bool, ended);
        TestScope t;
        serveMe(t.backend);
        start(t, with(clubOnly, QStringLiteral("token"), QStringLiteral("tok4")));
        QVERIFY(sessionController().session().me);
        QVERIFY(!sessionEnd().ended());
        // Replaces the identity answer only now, after the restore has succeeded with the good
        // one. For 200 the handler from serveMe stays and accepts "tok4".
        if (meStatus != 200)
            t.backend.on("GET", QStringLiteral("/api/auth/me"), meStatus, QJsonObject{{"message", "Войдите заново"}});
        // Every row gets the same 401 here, so the outcome depends on the identity check alone.
        t.backend.on("POST", QStringLiteral("/api/club/delete"), 401, QJsonObject{{"message", "Неверный пароль"}});
        // Created before the request, so that an early signal is counted too.
        QSignalSpy spy(&sessionEnd(), &SessionEnd::changed);

        QVERIFY(!apiErrorText([&] { settle(t.api->post(QStringLiteral("/api/club/delete"), QJsonObject{})); }).isEmpty());
        // The post has already failed by now, but the check it sets off may still be on its way,
        // so it is waited for.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", QStringLiteral("/api/auth/me")) == 1; }));
        if (ended) {
            // The signal may have come before this line. Calling wait() alone would then wait for
            // a second one and time out.
            QVERIFY(spy.count() == 1 || spy.wait(TestTime::waitMs()));
        } else {
            // Here no signal is expected, so there is nothing to wait for. Outstanding answers are
            // delivered and events processed first, otherwise the checks below could pass merely
            // because they ran too early.
            t.drainAnswers();
            QCoreApplication::processEvents();
        }
        QCOMPARE(sessionEnd().ended(), ended);
        QCOMPARE(spy.count(), ended ? 1 : 0);
        // Even an ended sign-in keeps its person and token until someone signs out.
        QVERIFY(sessionController().session().me);
        QCOMPARE(t.api->token(), std::optional<QString>(QStringLiteral("tok4")));

        // Signing out leaves no ended sign-in behind for the next one.
        t.backend.on("POST", QStringLiteral("/api/auth/logout"), 200, QJsonObject{});
        settle(sessionController().logout());
        QVERIFY(!sessionEnd().ended());
    }

    void forgetClubLeavesNoSignInBehind()
    {
        TestScope t;
        serveMe(t.backend);
        start(t, with(with(clubOnly, QStringLiteral("token"), QStringLiteral("tok4")), QStringLiteral("who"), QStringLiteral("4")));
        QVERIFY(t.api->token());
        settle(sessionController().forgetClub());
        // The token goes first and the club last. If the sequence stopped halfway, no token would
        // remain without the club it belongs to.
        QCOMPARE(t.store->log, (QStringList{QStringLiteral("delete:token"), QStringLiteral("delete:who"),
                                            QStringLiteral("delete:club"), QStringLiteral("delete:clubName")}));
        QVERIFY(t.store->values.isEmpty());
        QVERIFY(!t.api->token());
        QCOMPARE(sessionController().session(), Session{});
        // Unlike logout(), forgetting the club tells the back end nothing, even though a token was
        // present.
        QVERIFY(t.backend.requests.isEmpty());
    }

    void secondSignInIsRefusedWhileOneRuns()
    {
        TestScope t;
        start(t, clubOnly);
        // The 150 ms delay keeps the first sign-in unfinished while the others are tried.
        t.backend.delay("POST", QStringLiteral("/api/auth/pin"), 150, 200, tokenJson(QStringLiteral("tok1")));
        // Answered with a different token, so a second sign-in that slipped through would show up
        // as person 2.
        t.backend.on("POST", QStringLiteral("/api/auth/password"), 200, tokenJson(QStringLiteral("tok2")));
        serveMe(t.backend);

        // The task is kept without being settled, so the flow stays open across the next checks.
        auto first = sessionController().loginPin(1, QStringLiteral("1111"), QStringLiteral("d"));
        // The mark is already set before the event loop has run, which leaves no gap for a quick
        // second click.
        QVERIFY(sessionController().signingIn());
        QVERIFY_THROWS_EXCEPTION(SignInBusy, settle(sessionController().loginPin(2, QStringLiteral("2222"), QStringLiteral("d"))));
        QVERIFY_THROWS_EXCEPTION(SignInBusy, settle(sessionController().loginPassword(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("d"))));
        // The same refusal once more, this time for the wording the person sees.
        QCOMPARE(apiErrorText([] { settle(sessionController().loginPin(2, QStringLiteral("2222"), QStringLiteral("d"))); }),
                 QStringLiteral("Вход уже выполняется — подождите"));
        // The refused attempts must not disturb the running one. A task can only be moved, hence
        // std::move.
        QVERIFY(settle(std::move(first)));

        // Only the first person reached the back end, and identity, token and
        // `who` all belong to them.
        QCOMPARE(t.backend.count("POST", QStringLiteral("/api/auth/pin")), 1);
        // Refusal happens before anything is sent, so the back end never saw the second person.
        QCOMPARE(t.backend.count("POST", QStringLiteral("/api/auth/password")), 0);
        QCOMPARE(sessionController().session().me->id, 1);
        QCOMPARE(t.store->values.value(QStringLiteral("token")), QStringLiteral("tok1"));
        QCOMPARE(t.store->values.value(QStringLiteral("who")), QStringLiteral("1"));
        QVERIFY(!sessionController().signingIn());

        // Once done, the next sign-in may run.
        settle(sessionController().logout());
        QVERIFY(settle(sessionController().loginPassword(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("d"))));
        // "tok2" from the password answer makes this person 2, so nothing of the first sign-in is
        // left over.
        QCOMPARE(sessionController().session().me->id, 2);
    }

    // A flow overtaken by the screen closing, or by the club being forgotten,
    // leaves no sign-in on the device: nothing would sign someone in on the
    // next start under whatever club comes next.
    void overtakenSignInIsDropped_data()
    {
        // The two flags combine what overtakes the flow with the step it has reached, giving four
        // rows.
        QTest::addColumn<bool>("forget"); // else: the asking screen goes away
        QTest::addColumn<bool>("duringMe"); // else: while the PIN is checked
        QTest::newRow("screen gone, PIN pending") << false << false;
        QTest::newRow("screen gone, identity pending") << false << true;
        QTest::newRow("club forgotten, PIN pending") << true << false;
        QTest::newRow("club forgotten, identity pending") << true << true;
    }
    void overtakenSignInIsDropped()
    {
        QFETCH(bool, forget);
        QFETCH(bool, duringMe);
        TestScope t;
        start(t, clubOnly);
        if (duringMe) {
            t.backend.on("POST", QStringLiteral("/api/auth/pin"), 200, tokenJson(QStringLiteral("tok6")));
            // The answer is a good identity, only late. The flow must be dropped although every
            // request succeeds.
            t.backend.delay("GET", QStringLiteral("/api/auth/me"), 150, 200, meJson(6));
        } else {
            t.backend.delay("POST", QStringLiteral("/api/auth/pin"), 150, 200, tokenJson(QStringLiteral("tok6")));
            serveMe(t.backend);
        }
        // A plain object plays the screen; loginPin takes it as the last argument, and deleting it
        // means the screen has closed.
        auto *screen = new QObject;
        auto flow = sessionController().loginPin(6, QStringLiteral("6666"), QStringLiteral("d"), screen);
        const QString waitFor = duringMe ? QStringLiteral("/api/auth/me") : QStringLiteral("/api/auth/pin");
        // Waits until the delayed request has reached the back end, so the interruption falls into
        // the intended step and not before it.
        QVERIFY(waitUntil([&] { return t.backend.count(duringMe ? "GET" : "POST", waitFor) == 1; }));
        if (forget)
            settle(sessionController().forgetClub());
        else
            delete screen;

        // An overtaken flow ends quietly with false instead of throwing, since nobody is left to
        // read an error.
        QVERIFY(!settle(std::move(flow)));
        // With the identity pending, the PIN answer has already delivered a token. After a failed
        // identity check such a token is kept, but here it must be gone from both the store and
        // the client.
        QVERIFY(!t.store->values.contains(QStringLiteral("token")));
        QVERIFY(!t.store->values.contains(QStringLiteral("who")));
        QVERIFY(!t.api->token());
        QVERIFY(!sessionController().session().me);
        // Closing the screen leaves the computer bound to its club; only forgetting the club
        // removes that.
        QCOMPARE(sessionController().session().club.has_value(), !forget);
        // In the other case the object was already deleted above to interrupt the flow.
        if (forget)
            delete screen;
    }
};

QTEST_MAIN(TestSignInFlows)
#include "tst_signin_flows.moc"
