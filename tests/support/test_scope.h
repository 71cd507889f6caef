#pragma once
// A fresh scope per test: a fake back end, an Api pointed at it and a device
// store in memory.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/api.h"
#include "core/keystore.h"
#include "core/prefs.h"
#include "core/scope.h"
#include "support/fake_backend.h"
#include "support/test_group.h"

class TestScope {
public:
    // timeoutMs: how long the client waits for a sign of life before "no
    // connection". By default the app's own 15 s (stretched by the time
    // scale), so that no answer times out on a busy machine; a test of what
    // a timeout does passes a short one.
    explicit TestScope(int timeoutMs = kAnswerMs);
    static constexpr int kAnswerMs = 15000;
    // A wait short enough that a test of a lost answer ends soon: set it on
    // the Api just before the one request that is never answered.
    static constexpr int kLostAnswerMs = 1500;
    ~TestScope();

    // Puts a signed-in employee of club "demo" on the session (and a token on
    // the Api) without going through the sign-in requests.
    void signIn(const QString &role, const QStringList &permissions = {}, qint64 id = 4,
                const QString &name = QStringLiteral("Алия"));

    // Returns once every answer the back end has written so far has reached
    // the client: the answer to a fresh request arrives after them.
    void drainAnswers();

    FakeBackend backend;
    Api *api = nullptr;
    MemoryKeyStore *store = nullptr;
    MemoryPrefStore *prefs = nullptr; // owned by the scope
    std::unique_ptr<Scope> scope;
};

// From now on every scope this test program makes (TestScope, DemoScope)
// starts with animations switched off: still frames for screenshots and no
// entrance to wait for. The switch itself lives in each scope.
void startScopesStill(bool still = true);
// Applies that choice to the scope just made.
void applyStillScopes();
// The test that made a scope fails on the network stack's complaints (the
// app's watch reports them as faults; Qt 6.4's cancel race aside), as on any other
// warning it names with QTest::failOnWarning. Both scopes call it.
void failOnNetworkFaults();

// Waits (processing events) until ready() or the deadline; true when ready.
// The deadline is TestTime::waitMs() unless given; a given one is stretched
// by the time scale too.
bool waitUntil(const std::function<bool()> &ready, int timeoutMs = -1);

// Runs a task to its end (processing events) and returns its value or
// rethrows its exception. QCoro::waitFor of this QCoro version hangs for ever
// when the task throws: use this instead.
template <class T>
T finish(QCoro::Task<T> task, int timeoutMs = -1)
{
    bool done = false;
    std::exception_ptr error;
    [[maybe_unused]] std::conditional_t<std::is_void_v<T>, int, std::optional<T>> out{};
    auto runner = [](QCoro::Task<T> t, bool *done, std::exception_ptr *error, void *out) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await t;
            else
                static_cast<std::optional<T> *>(out)->emplace(co_await t);
        } catch (...) {
            *error = std::current_exception();
        }
        *done = true;
    };
    auto running = runner(std::move(task), &done, &error, &out);
    if (!waitUntil([&] { return done; }, timeoutMs))
        throw std::runtime_error("the task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*out);
}
