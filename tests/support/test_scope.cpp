#include "support/test_scope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

TestScope::TestScope(int timeoutMs)
{
    api = new Api(backend.base());
    api->setTimeoutMs(timeoutMs);
    store = new MemoryKeyStore;
    scope = std::make_unique<Scope>(api, store);
}

TestScope::~TestScope()
{
    scope.reset();
    // Let deferred deletions of the scope's objects run before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}
