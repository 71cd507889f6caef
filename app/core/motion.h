#pragma once
// The motion policy: every animation asks Motion::enabled() first. One per
// scope, so a switch made in one test never reaches the next one; without a
// scope (a kit widget on its own) animations follow the operating system.
// The shared effects that follow it live in the kit: Reveal (reveal.h),
// LiveText (live_text.h) and Aurora (aurora.h). The user's switch is kept on
// the device by DevicePrefs (device_prefs.h).

#include <QObject>

class Motion : public QObject {
    Q_OBJECT
public:
    explicit Motion(QObject *parent = nullptr);

    // The scope's policy; nullptr while no scope exists.
    static Motion *current();

    // The user's own switch. Setting it needs a scope.
    static bool off();
    static void setOff(bool off);
    // False when the user or the operating system asks for less motion.
    static bool enabled();
    // Bumped to rebuild the whole app under a new policy (changedTo).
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
    bool _off = false;
    int _changed = 0;
    qint64 _hushUntil = 0;
};
