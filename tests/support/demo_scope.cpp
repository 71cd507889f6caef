/*
 * Stands up the app's scope over a live demo server: the constructor starts the back end, points
 * an Api at its address and hands that with an in-memory key store to a Scope. onDevice fills that
 * key store, and signIn builds on it before it starts the session provider and waits for the
 * employee.
 */
#include "support/demo_scope.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>

#include "core/prefs.h"
#include "core/session.h"
#include "support/test_scope.h"

DemoScope::DemoScope()
{
    failOnNetworkFaults();
    backend.listen();
    api = new Api(backend.base());
    api->setTimeoutMs(TestTime::scaled(TestScope::kAnswerMs));
    store = new MemoryKeyStore;
    scope = std::make_unique<Scope>(api, store);
    prefs = new MemoryPrefStore;
    usePrefStore(prefs);
    applyStillScopes();
}

DemoScope::~DemoScope()
{
    scope.reset();
    // Objects left to deleteLater go here, while the back end member still stands, rather than
    // waiting for an event loop that may not run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DemoScope::onDevice(std::optional<qint64> employeeId)
{
    const QJsonObject club = backend.state().value(QStringLiteral("club")).toObject();
    store->values.insert(QStringLiteral("club"), club.value(QStringLiteral("code")).toString());
    store->values.insert(QStringLiteral("clubName"), club.value(QStringLiteral("name")).toString());
    if (employeeId)
        store->values.insert(QStringLiteral("token"), backend.signIn(*employeeId));
}

bool DemoScope::signIn(qint64 employeeId)
{
    onDevice(employeeId);
    sessionProvider().ensureStarted();
    return waitUntil([] { return sessionController().session().me.has_value(); });
}

void DemoScope::postponeScripted()
{
    const qint64 now = demo::demoNowMs();
    const std::pair<QString, QString> scripted[] = {{QStringLiteral("barOrders"), QStringLiteral("addedLater")},
                                                    {QStringLiteral("hall"), QStringLiteral("freedLater")}};
    for (const auto &[key, done] : scripted) {
        QJsonObject data = backend.state().value(key).toObject();
        // Only a script whose first read has happened and whose change is still to come is moved.
        // toObject gives a copy, so the edited object is put back into the state.
        if (data.contains(QStringLiteral("firstRead")) && !data.value(done).toBool()) {
            data.insert(QStringLiteral("firstRead"), now);
            backend.state().insert(key, data);
        }
    }
}
