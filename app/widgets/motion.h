#pragma once
// The motion policy: every animation asks Motion::enabled() first. The
// shared effects that follow it live beside it: Reveal (reveal.h), LiveText
// (live_text.h) and Aurora (aurora.h).

#include <QObject>

class Motion : public QObject {
    Q_OBJECT
public:
    static Motion &instance();

    // The user's own switch (device key "motion").
    static bool off();
    static void setOff(bool off);
    // False when the user or the operating system asks for less motion.
    static bool enabled();
    // Bumped to rebuild the whole app under a new policy.
    static int changed();
    static void bumpChanged();
    // Stops rolling figures for 800 ms (page-tab switches).
    static void hush();
    static bool hushed();
    // The same as hushed(): a figure changing now does not animate.
    static bool quiet() { return hushed(); }

Q_SIGNALS:
    void changedTo(int value);

private:
    Motion() = default;
    bool _off = false;
    int _changed = 0;
    qint64 _hushUntil = 0;
};
