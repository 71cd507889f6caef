#pragma once
// The club's clock for what a block derives from now rather than from its
// data: "опаздывает", "2 мин назад", "Сегодня", a round due again. An equal
// poll reaches no block, so these follow the clock instead: one timer for
// the app, ticking on the smallest step a shown block asks for, on the wall
// clock's step (a minute step fires at hh:mm:00), and not at all while no
// block that reads it can be seen. Tests set now.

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

    // Calls onTick on the wall clock's steps while context is shown
    // (setShown), until context goes; the clock ticks on the smallest step
    // asked by a shown block, and every shown block re-derives on it. A
    // block shown again ticks at once: time went on while it was away.
    // shown: seen already (its texts were derived just now, so no tick).
    void follow(QObject *context, int stepMs, std::function<void()> onTick, bool shown = false);
    void setShown(QObject *context, bool shown);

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
