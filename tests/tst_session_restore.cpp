// The session restore at start-up, the root view's choice of screen and
// the ways out of a failed restore.

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTest>

#include "core/device_prefs.h"
#include "core/motion.h"
#include "core/session.h"
#include "root.h"
#include "screens/signin/club_screen.h"
#include "screens/frame/home_shell.h"
#include "screens/signin/login_screen.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"

namespace {

QJsonObject meJson()
{
    return {{QStringLiteral("id"), 17},
            {QStringLiteral("name"), QStringLiteral("Алия")},
            {QStringLiteral("role"), QStringLiteral("CASHIER")},
            {QStringLiteral("roleLabel"), QStringLiteral("Кассир")},
            {QStringLiteral("permissions"), QJsonArray{QStringLiteral("cash:open_shift")}},
            {QStringLiteral("club"), QJsonObject{{QStringLiteral("platform"), false}}}};
}

void putClub(MemoryKeyStore *store, bool token)
{
    store->values.insert(QStringLiteral("club"), QStringLiteral("demo"));
    store->values.insert(QStringLiteral("clubName"), QStringLiteral("Демо"));
    if (token)
        store->values.insert(QStringLiteral("token"), QStringLiteral("tok"));
}

// The root's error card, when the error page is shown.
ErrorRetry *errorPage(TilloraApp &app)
{
    QWidget *page = app.root()->page();
    if (!page || page->objectName() != QStringLiteral("rootError"))
        return nullptr;
    return page->findChild<ErrorRetry *>();
}

bool settled()
{
    return sessionProvider().hasValue() || sessionProvider().hasError();
}

// A stored club whose restore fails: a malformed identity ("me") or an
// unreadable device store.
void breakRestore(TestScope &t, const QString &cause, const QByteArray &badMe)
{
    putClub(t.store, true);
    if (cause == QStringLiteral("me"))
        t.backend.onRaw("GET", QStringLiteral("/api/auth/me"), 200, badMe);
    else
        t.store->failReads = QStringLiteral("Хранилище недоступно");
}

} // namespace

class TestSessionRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshDevice()
    {
        TestScope t;
        sessionProvider().ensureStarted();
        QVERIFY(waitUntil(settled));
        QCOMPARE(*sessionProvider().value(), Session{});
        QVERIFY(t.backend.requests.isEmpty());
        QCOMPARE(t.store->log, (QStringList{QStringLiteral("read:motion"), QStringLiteral("read:club"),
                                            QStringLiteral("read:clubName"), QStringLiteral("read:token")}));
    }

    void clubWithoutToken()
    {
        TestScope t;
        putClub(t.store, false);
        sessionProvider().ensureStarted();
        QVERIFY(waitUntil(settled));
        const Session s = *sessionProvider().value();
        QCOMPARE(s.club.value_or(QString()), QStringLiteral("demo"));
        QCOMPARE(s.clubName.value_or(QString()), QStringLiteral("Демо"));
        QVERIFY(!s.me);
        QVERIFY(t.backend.requests.isEmpty());
    }

    void signedIn()
    {
        TestScope t;
        putClub(t.store, true);
        t.backend.on("GET", QStringLiteral("/api/auth/me"), 200, meJson());
        sessionProvider().ensureStarted();
        QVERIFY(waitUntil(settled));
        const Session s = *sessionProvider().value();
        QVERIFY(s.me);
        QCOMPARE(s.me->id, 17);
        QCOMPARE(s.me->roleLabel, QStringLiteral("Кассир"));
        QCOMPARE(t.backend.requests[0].header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(t.api->token().value_or(QString()), QStringLiteral("tok"));
    }

    void rejectedOrUnreachable_data()
    {
        QTest::addColumn<int>("status"); // 0: no connection
        QTest::addColumn<bool>("tokenKept");
        QTest::newRow("401 drops the token") << 401 << false;
        QTest::newRow("500 keeps it") << 500 << true;
        QTest::newRow("403 keeps it") << 403 << true;
        QTest::newRow("no connection keeps it") << 0 << true;
    }
    void rejectedOrUnreachable()
    {
        QFETCH(int, status);
        QFETCH(bool, tokenKept);
        // Only the answer that never comes may end on the short wait: on a
        // busy machine a 401 late past it would read as no connection.
        TestScope t(status == 0 ? TestScope::kLostAnswerMs : TestScope::kAnswerMs);
        putClub(t.store, true);
        if (status == 0)
            t.backend.never("GET", QStringLiteral("/api/auth/me"));
        else
            t.backend.on("GET", QStringLiteral("/api/auth/me"), status, QJsonObject{{QStringLiteral("message"), QStringLiteral("нет")}});
        sessionProvider().ensureStarted();
        QVERIFY(waitUntil(settled));
        QVERIFY(sessionProvider().hasValue());
        const Session s = *sessionProvider().value();
        QVERIFY(!s.me);
        QCOMPARE(s.club.value_or(QString()), QStringLiteral("demo"));
        QCOMPARE(t.store->values.contains(QStringLiteral("token")), tokenKept);
        QCOMPARE(t.api->token().has_value(), tokenKept);
    }

    void malformedMeIsAnError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("no id") << QByteArray(R"({"name":"A","role":"OWNER"})");
        QTest::newRow("id as text") << QByteArray(R"({"id":"5","name":"A","role":"OWNER"})");
        QTest::newRow("fractional id") << QByteArray(R"({"id":1.5,"name":"A","role":"OWNER"})");
        QTest::newRow("no role") << QByteArray(R"({"id":5,"name":"A"})");
        QTest::newRow("permissions not a list") << QByteArray(R"({"id":5,"name":"A","role":"OWNER","permissions":"all"})");
        QTest::newRow("club not a map") << QByteArray(R"({"id":5,"name":"A","role":"OWNER","club":[]})");
        QTest::newRow("roleLabel not text") << QByteArray(R"({"id":5,"name":"A","role":"OWNER","roleLabel":3})");
        QTest::newRow("html") << QByteArray("<html>");
    }
    void malformedMeIsAnError()
    {
        QFETCH(QByteArray, body);
        TestScope t;
        putClub(t.store, true);
        t.backend.onRaw("GET", QStringLiteral("/api/auth/me"), 200, body);
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        QVERIFY(sessionProvider().hasError());
        QCOMPARE(app.root()->kind(), Root::Kind::Plain);
        QVERIFY(errorPage(app));
        // Nothing was dropped: "Повторить" or the next start tries the token again.
        QVERIFY(t.store->values.contains(QStringLiteral("token")));
    }

    // The error page is no dead end: "Повторить" runs the restore again and
    // lands where it leads once the cause is gone.
    void errorPageRetries_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("malformed me") << QStringLiteral("me");
        QTest::newRow("unreadable store") << QStringLiteral("store");
    }
    void errorPageRetries()
    {
        QFETCH(QString, cause);
        TestScope t;
        t.backend.on("GET", QStringLiteral("/api/auth/me"), 200, meJson());
        breakRestore(t, cause, QByteArray("<html>"));
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        ErrorRetry *card = errorPage(app);
        QVERIFY(card);
        auto *retry = card->findChild<QAbstractButton *>(QStringLiteral("rootRetry"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Повторить"));
        const int meAsked = t.backend.count("GET", QStringLiteral("/api/auth/me"));

        // Still failing: a new restore, and the page comes back with the error.
        QPointer<ErrorRetry> first(card);
        retry->click();
        QVERIFY(waitUntil([&] { return first.isNull() && errorPage(app) && !sessionProvider().isLoading(); }));
        card = errorPage(app);

        // Mended: the same button signs the stored token in.
        if (cause == QStringLiteral("me"))
            t.backend.on("GET", QStringLiteral("/api/auth/me"), 200, meJson());
        else
            t.store->failReads.clear();
        card->findChild<QAbstractButton *>(QStringLiteral("rootRetry"))->click();
        QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Home; }));
        QVERIFY(sessionProvider().value()->me);
        QVERIFY(t.backend.count("GET", QStringLiteral("/api/auth/me")) > meAsked);
    }

    // The error card paints whole on screen: its filled button's glow is no
    // effect inside the card's own (Qt then fails to start a second painter
    // on the window and leaves the button out).
    void errorPagePaintsWithOnePainter()
    {
        TestScope t;
        breakRestore(t, QStringLiteral("store"), {});
        TilloraApp app;
        app.resize(1280, 720);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(waitUntil(settled));
        ErrorRetry *card = errorPage(app);
        QVERIFY(card);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter::begin")));
        app.repaint();
        card->findChild<QAbstractButton *>(QStringLiteral("rootRetry"))->repaint();
    }

    // "Другой клуб" forgets the club and its sign-in: the club code screen
    // follows, and a restart starts there too.
    void errorPageForgetsTheClub_data() { errorPageRetries_data(); }
    void errorPageForgetsTheClub()
    {
        QFETCH(QString, cause);
        TestScope t;
        breakRestore(t, cause, QByteArray("[]"));
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        ErrorRetry *card = errorPage(app);
        QVERIFY(card);
        auto *other = card->findChild<QAbstractButton *>(QStringLiteral("otherClub"));
        QVERIFY(other);
        QCOMPARE(other->text(), QStringLiteral("Другой клуб"));
        other->click();
        QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Club; }));
        QVERIFY(qobject_cast<ClubScreen *>(app.root()->page()));
        for (const char *key : {"club", "clubName", "token"})
            QVERIFY2(!t.store->values.contains(QLatin1String(key)), key);
        QVERIFY(!t.api->token());
    }

    void minimalMe()
    {
        const Me me = Me::fromJson(QJsonObject{{QStringLiteral("id"), 3},
                                               {QStringLiteral("name"), QStringLiteral("Б")},
                                               {QStringLiteral("role"), QStringLiteral("CASHIER")},
                                               {QStringLiteral("roleLabel"), QJsonValue::Null}});
        QCOMPARE(me.roleLabel, QString());
        QVERIFY(me.permissions.isEmpty());
        QVERIFY(me.club.isEmpty());
        QVERIFY(!me.can(QStringLiteral("cash:open_shift")));
    }

    void permissions_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QJsonValue>("platformFlag");
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("platform");
        QTest::newRow("owner passes every key") << QStringLiteral("OWNER") << QJsonValue(false) << true << false;
        QTest::newRow("owner of the service") << QStringLiteral("OWNER") << QJsonValue(true) << true << true;
        QTest::newRow("flag as text is not true") << QStringLiteral("OWNER") << QJsonValue(QStringLiteral("true")) << true << false;
        QTest::newRow("manager flag does not count") << QStringLiteral("MANAGER") << QJsonValue(true) << false << false;
    }
    void permissions()
    {
        QFETCH(QString, role);
        QFETCH(QJsonValue, platformFlag);
        QFETCH(bool, canOpen);
        QFETCH(bool, platform);
        const Me me = Me::fromJson(QJsonObject{{QStringLiteral("id"), 1},
                                               {QStringLiteral("name"), QStringLiteral("А")},
                                               {QStringLiteral("role"), role},
                                               {QStringLiteral("permissions"), QJsonArray{QStringLiteral("bar:sell_products")}},
                                               {QStringLiteral("club"), QJsonObject{{QStringLiteral("platform"), platformFlag}}}});
        QCOMPARE(me.can(QStringLiteral("cash:open_shift")), canOpen);
        QVERIFY(me.can(QStringLiteral("bar:sell_products")));
        QCOMPARE(me.platform(), platform);
    }

    // The club's code as the delete form asks for it: a number in full.
    void clubCode_data()
    {
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QJsonValue(QStringLiteral("AbC")) << QStringLiteral("AbC");
        QTest::newRow("seven digits") << QJsonValue(1234567) << QStringLiteral("1234567");
        QTest::newRow("a fraction") << QJsonValue(12.5) << QString();
        QTest::newRow("absent") << QJsonValue() << QString();
        QTest::newRow("a flag") << QJsonValue(true) << QString();
    }
    void clubCode()
    {
        QFETCH(QJsonValue, code);
        QFETCH(QString, shown);
        Me me;
        if (!code.isNull())
            me.club.insert(QStringLiteral("code"), code);
        QCOMPARE(me.clubCode(), shown);
    }

    void motionRestoredBeforeTheSession_data()
    {
        QTest::addColumn<QString>("stored"); // null: absent
        QTest::addColumn<bool>("off");
        QTest::newRow("0 switches animations off") << QStringLiteral("0") << true;
        QTest::newRow("other value leaves them on") << QStringLiteral("1") << false;
        QTest::newRow("absent") << QString() << false;
    }
    void motionRestoredBeforeTheSession()
    {
        QFETCH(QString, stored);
        QFETCH(bool, off);
        TestScope t;
        Motion::setOff(!off);
        if (!stored.isNull())
            t.store->values.insert(QStringLiteral("motion"), stored);
        sessionProvider().ensureStarted();
        QVERIFY(waitUntil(settled));
        QCOMPARE(Motion::off(), off);
        Motion::setOff(false);
    }

    void setMotionRebuildsWithoutRestore()
    {
        TestScope t;
        putClub(t.store, false);
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        QPointer<Root> before = app.root();
        const int reads = t.store->log.size();
        finish(devicePrefs().setMotion(false));
        QCOMPARE(t.store->values.value(QStringLiteral("motion")), QStringLiteral("0"));
        QVERIFY(Motion::off());
        QTRY_VERIFY(before.isNull()); // rebuilt
        QCOMPARE(app.root()->kind(), Root::Kind::Login);
        QCOMPARE(t.store->log.size(), reads + 1); // only the write, no second restore

        finish(devicePrefs().setMotion(true));
        QVERIFY(!t.store->values.contains(QStringLiteral("motion")));
        QVERIFY(!Motion::off());
    }

    void rootPicksTheScreen()
    {
        {
            TestScope t;
            TilloraApp app;
            QVERIFY(waitUntil(settled));
            QCOMPARE(app.root()->kind(), Root::Kind::Club);
            QVERIFY(qobject_cast<ClubScreen *>(app.root()->page()));
        }
        {
            TestScope t;
            putClub(t.store, true);
            t.backend.on("GET", QStringLiteral("/api/auth/me"), 200, meJson());
            TilloraApp app;
            QVERIFY(waitUntil(settled));
            QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Home; }));
            QVERIFY(waitUntil([&] { return qobject_cast<HomeShell *>(app.root()->page()) != nullptr; }));
            // Signing out shows the sign-in screen in place of the frame.
            Session s = sessionController().session();
            s.me.reset();
            sessionController().setSession(s);
            QCOMPARE(app.root()->kind(), Root::Kind::Login);
            QVERIFY(waitUntil([&] { return qobject_cast<LoginScreen *>(app.root()->page()) != nullptr; }));
        }
    }

    void loadingShowsTheMark()
    {
        TestScope t;
        putClub(t.store, true);
        t.backend.never("GET", QStringLiteral("/api/auth/me"));
        TilloraApp app;
        QCOMPARE(app.root()->kind(), Root::Kind::Plain);
        QVERIFY(app.root()->page()->objectName() == QStringLiteral("rootLoading"));
    }

    void unreadableStoreIsAnError()
    {
        TestScope t;
        t.store->failReads = QStringLiteral("Хранилище недоступно");
        TilloraApp app;
        QVERIFY(waitUntil(settled));
        ErrorRetry *card = errorPage(app);
        QVERIFY(card);
        QCOMPARE(card->text(), QStringLiteral("Хранилище недоступно"));
    }
};

QTEST_MAIN(TestSessionRestore)
#include "tst_session_restore.moc"
