#pragma once
// A fresh scope per test: a fake back end, an Api pointed at it and a device
// store in memory.

#include <memory>

#include "core/api.h"
#include "core/keystore.h"
#include "core/scope.h"
#include "support/fake_backend.h"

class TestScope {
public:
    // timeoutMs shortens the client's wait for an answer.
    explicit TestScope(int timeoutMs = 2000);
    ~TestScope();

    FakeBackend backend;
    Api *api = nullptr;
    MemoryKeyStore *store = nullptr;
    std::unique_ptr<Scope> scope;
};

// Waits (processing events) until ready() or the timeout; true when ready.
bool waitUntil(const std::function<bool()> &ready, int timeoutMs = 5000);
