#pragma once
// The club's own rules (payment methods, opening cash, idle sign-out, ...),
// read once per signed-in employee. The provider is the one source of
// truth: screens watch it, and code without a watch reads its current value.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/provider.h"

// The back end's link to Langame as the settings answer tells it.
struct LangameLink {
    bool working = false;
    bool configured = false;
    std::optional<QString> error;
    QDateTime at; // the last fetch, club time; null when none
    qint64 count = 0; // payments taken from Langame in the running shift
    qint64 total = 0;
    bool operator==(const LangameLink &) const = default;
};

// The settings the settings sheets edit, as the server sent them: a key it
// did not send stays absent here and goes back as null.
struct SettingsValues {
    std::optional<QString> clubName, address, phone;
    std::optional<double> pcCount;
    std::optional<QList<qint64>> quickAmounts;
    std::optional<qint64> defaultOpeningCash, allowedDiff, depositMin, depositMax;
    std::optional<bool> requireChecklist;
    std::optional<double> wagePercent;
    std::optional<double> pinAttempts, pinLockMinutes, autoLogoutMinutes;
    // Of CASH, POS, FREEDOM and LANGAME those whose `methods` entry is false.
    QStringList methodsOff;
    std::optional<bool> langameOn, accEnabled;
    bool operator==(const SettingsValues &) const = default;
};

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

    // The signed-in employee is the club's director (only exactly true counts).
    bool isOwner = false;
    // The signed-in employee may change the settings.
    bool canEdit = false;
    LangameLink langame;
    SettingsValues values;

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
