#include "support/test_scope.h"

#include <QCoreApplication>
#include <QTest>

#include "core/motion.h"
#include "core/prefs.h"
#include "core/session.h"

namespace {
bool g_still = false;
}

void startScopesStill(bool still) { g_still = still; }

void applyStillScopes()
{
    if (g_still)
        Motion::setOff(true);
}

void failOnNetworkFaults()
{
    // Not the toolkit's cancel race, which the watch does not count either.
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral("^QNetworkReply(?!ImplPrivate::error: Internal problem, this method must only be called once)")));
}

TestScope::TestScope(int timeoutMs)
{
    failOnNetworkFaults();
    api = new Api(backend.base());
    api->setTimeoutMs(timeoutMs == kAnswerMs ? TestTime::scaled(kAnswerMs) : timeoutMs);
    store = new MemoryKeyStore;
    scope = std::make_unique<Scope>(api, store);
    prefs = new MemoryPrefStore;
    usePrefStore(prefs);
    applyStillScopes();
}

TestScope::~TestScope()
{
    scope.reset();
    // Let deferred deletions of the scope's objects run before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestScope::signIn(const QString &role, const QStringList &permissions, qint64 id, const QString &name)
{
    Me me;
    me.id = id;
    me.name = name;
    me.role = role;
    me.permissions = permissions;
    Session session;
    session.club = QStringLiteral("demo");
    session.me = me;
    api->setToken(QStringLiteral("t%1").arg(id));
    sessionController().setSession(session);
}

void TestScope::drainAnswers()
{
    try {
        finish(api->get(QStringLiteral("/drain")));
    } catch (const ApiError &) {
        // No route: the 404 is the answer that was waited for.
    }
}

bool waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    return QTest::qWaitFor(ready, timeoutMs < 0 ? TestTime::waitMs() : TestTime::scaled(timeoutMs));
}
