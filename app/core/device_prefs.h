#pragma once
// What this computer keeps for itself, whoever signs in: today the
// animations switch (device key "motion": "0" when off, absent when on).
// The session restore loads it first, so everything built from the first
// session value on follows it.

#include <QObject>

#include <qcoro/qcorotask.h>

class DevicePrefs : public QObject {
    Q_OBJECT
public:
    explicit DevicePrefs(QObject *parent = nullptr);

    // Reads the stored preferences and applies them to the scope's policies.
    QCoro::Task<> load();
    // Switches animations on or off, rebuilds the app under the new policy
    // (the session and the frame's place stay) and remembers the choice.
    QCoro::Task<> setMotion(bool on);
};

DevicePrefs &devicePrefs();
