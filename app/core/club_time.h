#pragma once
// The club's clock for what a block derives from now rather than from its
// data: "опаздывает", "2 мин назад", "Сегодня", a round due again. An equal
// poll reaches no block, so these follow the clock instead: one timer for
// the app, waking when the next shown block's text turns, and not at all
// while no block that reads it can be seen. A block's steps fall on the wall
// clock's (a minute step at hh:mm:00), or, for an age, on the minutes of
// its own start (a call made at 10:03:40 is "1 мин назад" from 10:04:40).
// Tests set now.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

class ClubTime : public QObject {
public:
    static constexpr int minuteMs = 60000;

    // The scope's one clock.
    static ClubTime &get();

    // Now, as every block that follows the clock reads it (UTC): the
    // computer's time, or the one a test set.
    QDateTime now() const;

    // Calls onTick on context's steps while it is shown (setShown), until
    // context goes: steps of stepMs from `from` (an age's start, a time
    // left's end), or on the wall clock's steps when from is invalid. A
    // wake ticks the shown blocks whose step came since they last derived.
    // A block shown again ticks at once: time went on while it was away.
    // shown: seen already (its texts were derived just now, so no tick).
    void follow(QObject *context, int stepMs, std::function<void()> onTick, bool shown = false,
                const QDateTime &from = {});
    void setShown(QObject *context, bool shown);
    // The block's data moved its start: its steps count from `from` now.
    void setFrom(QObject *context, const QDateTime &from);

    // Tests: now stands at `at` (an invalid time gives the computer's clock
    // back) and every shown follower ticks at once.
    void setNow(const QDateTime &at);

    bool running() const { return _timer.isActive(); }
    // Milliseconds to the next tick (-1 when asleep).
    int nextTickMs() const { return _timer.remainingTime(); }
    int followers() const { return int(_followers.size()); }
    int ticks() const { return _ticks; }

private:
    ClubTime();
    struct Follower {
        int stepMs;
        std::function<void()> onTick;
        bool shown = false;
        qint64 fromMs = 0;    // the steps fall on fromMs + k·stepMs
        qint64 derivedMs = 0; // when it last derived (the computer's clock)
        // The last step at or before ms.
        qint64 stepAtOrBefore(qint64 ms) const;
    };
    void tick();
    void tickOne(QObject *context);
    void schedule();

    QHash<QObject *, Follower> _followers;
    QTimer _timer;
    QDateTime _fixed;
    int _ticks = 0;
};

// ClubTime::get().now(): the instant a block derives its texts from.
QDateTime clockNow();
