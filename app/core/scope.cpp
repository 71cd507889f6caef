/*
 * Owns the Api, the KeyStore and the objects single() makes, and publishes itself through one
 * global pointer that the free accessors read.
 */
#include "core/scope.h"

#include "core/api.h"
#include "core/keystore.h"

namespace {
Scope *g_current = nullptr;
}

Scope::Scope(Api *api, KeyStore *keyStore, QObject *parent)
    : QObject(parent), _api(api), _keyStore(keyStore)
{
    Q_ASSERT(!g_current);
    g_current = this;
    _api->setParent(this);
    _keyStore->setParent(this);
}

Scope::~Scope()
{
    // Later registrations may use earlier ones: destroy in reverse.
    for (auto it = _order.rbegin(); it != _order.rend(); ++it)
        delete *it;
    _order.clear();
    _singles.clear();
    delete _keyStore;
    delete _api;
    // Cleared last, so objects deleted above can still call Scope::current() from their
    // destructors.
    g_current = nullptr;
}

Scope &Scope::current()
{
    Q_ASSERT_X(g_current, "Scope::current", "no scope: main or the test makes one");
    return *g_current;
}

bool Scope::exists() { return g_current != nullptr; }

Api &apiProvider() { return Scope::current().api(); }
KeyStore &keyStoreProvider() { return Scope::current().keyStore(); }
