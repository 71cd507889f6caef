#pragma once
// A scope over the in-process demo back end, for screenshots and screen
// tests that want the sample club's real data.

#include <memory>
#include <optional>

#include "core/api.h"
#include "core/keystore.h"
#include "core/prefs.h"
#include "core/scope.h"
#include "demo_backend.h"

class DemoScope {
public:
    DemoScope();
    ~DemoScope();

    // Puts the sample club on the device, and a fresh token of employeeId
    // when given (1 owner, 2 manager, 3 senior admin, 4 cashier, 5 operator,
    // 6 bartender, 7 cleaner). Call before the session is first read.
    void onDevice(std::optional<qint64> employeeId = std::nullopt);
    // onDevice(employeeId), then restores the session and waits until the
    // employee is signed in; false when that did not happen in time.
    bool signIn(qint64 employeeId);
    // Moves the demo's scripted changes that are still to come (the guest's
    // order and the freed PC, each a minute after its first read) a whole
    // minute on from now, so that a check of what an equal read does cannot
    // meet one on a slow machine. What already came stays.
    void postponeScripted();

    DemoBackend backend;
    Api *api = nullptr;
    MemoryKeyStore *store = nullptr;
    MemoryPrefStore *prefs = nullptr; // owned by the scope
    std::unique_ptr<Scope> scope;
};
