#pragma once
// The app's one notification sound, shared by the feed and the watchers that
// ring for guests and orders. It rings at most once every 3 s; calls inside
// that window are dropped, not queued. The window runs on a monotonic clock,
// so setting the computer's clock back cannot mute the desk.

#include <QtGlobal>

#include <functional>

class AlertSound {
public:
    AlertSound() = delete;

    // Rings unless the last accepted ring is less than 3 s old. Never throws;
    // a sound that cannot play falls back to the system beep.
    static void play();

    // How many rings were accepted since the start (or the last reset).
    static int rings();

    // Tests: a clock of milliseconds that only moves forward, and a fresh
    // state (no ring yet, the next one sounds).
    static void setClock(std::function<qint64()> monotonicMs);
    static void reset();

    static constexpr qint64 kGapMs = 3000;
};
