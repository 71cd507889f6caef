#pragma once
// The app as a person starts the demo: the back end offers a newer build
// (the bar above the app), sends news now and then, the intro plays, the
// club code is typed, the cashier picks herself and types her PIN, and the
// cash dashboard settles with its data in and every entrance played.

#include <memory>

#include "support/demo_scope.h"

class HomeShell;
class TilloraApp;

class RealStart {
public:
    // newsEveryMs: how often the demo back end has news (the demo program's
    // 40 s). False in started when any step did not happen in time.
    explicit RealStart(bool motionOn, int newsEveryMs = 40000);
    ~RealStart();

    HomeShell *shell() const;
    // The dashboard is in: data, skeletons gone, entrances over.
    bool ready() const;
    // Moves what the demo has scheduled (its next news, the guest's order
    // and the freed PC a minute after their first reads) a whole period on
    // from now, so that a stretch measured next sees idling, not news; on a
    // slow machine the start itself can take that long. What already came
    // stays.
    void postponeNews();

    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
    bool started = false;

private:
    int _newsEveryMs;
};
