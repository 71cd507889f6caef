#pragma once
// The club's own rules (payment methods, opening cash, idle sign-out, ...),
// read once per signed-in employee. Screens watch the provider; code without
// a provider at hand reads clubSettings(), the copy the main frame last saw.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "core/provider.h"

class SettingsProvider : public Provider<QJsonObject> {
    Q_OBJECT
public:
    SettingsProvider();
};

// GET /api/settings for the signed-in employee; the empty map, without a
// request, while nobody is signed in. Reloaded when the employee changes.
Provider<QJsonObject> &settingsProvider();

// The settings the main frame last saw; empty until then.
QJsonObject clubSettings();
// Only the main frame writes it.
void setClubSettings(const QJsonObject &settings);

// Payment methods the club takes, code → label, in the fixed order CASH,
// BANK, POS, FREEDOM. A method is off only when "methods" holds false for it.
using MethodList = QList<QPair<QString, QString>>;
MethodList methodsOn(const QJsonObject &settings);
MethodList methodsOn();
