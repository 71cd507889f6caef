#pragma once
// The club's own rules (payment methods, opening cash, idle sign-out, ...),
// read once per signed-in employee. The provider is the one source of
// truth: screens watch it, and code without a watch reads its current value.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "core/provider.h"

// GET /api/settings, read when it arrives.
struct ClubSettings {
    // Payment methods switched off: those whose `methods` entry is false.
    QList<QString> methodsOff;
    // Minutes before idle sign-out, as sent (the frame takes the whole part).
    std::optional<double> autoLogoutMinutes;
    qint64 defaultOpeningCash = 0;
    // The bookkeeping section; absent counts as on.
    bool accEnabled = true;
    // Every item of the close checklist must be ticked; only an explicit
    // false makes the checklist a recommendation.
    bool requireChecklist = true;
    // Bounds of a guest's deposit in tenge; 0 or less: no bound on that side.
    qint64 depositMin = 0;
    qint64 depositMax = 0;

    // Throws TypeError for a malformed answer.
    static ClubSettings fromJson(const QJsonValue &answer);
    bool operator==(const ClubSettings &) const = default;
};

class SettingsProvider : public Provider<ClubSettings> {
    Q_OBJECT
public:
    SettingsProvider();
};

// GET /api/settings for the signed-in employee; the defaults, without a
// request, while nobody is signed in. Reloaded when the employee changes.
Provider<ClubSettings> &settingsProvider();
// The settings as last loaded; the defaults before that.
ClubSettings clubSettings();

// Payment methods the club takes, code → label, in the fixed order CASH,
// BANK, POS, FREEDOM. A method is off only when "methods" holds false for it.
using MethodList = QList<QPair<QString, QString>>;
MethodList methodsOn(const ClubSettings &settings);
MethodList methodsOn();
