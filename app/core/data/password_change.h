#pragma once
// The signed-in person's own new password (POST /api/employees/me/password):
// the current one and the new one twice. Nothing is trimmed: a blank is part
// of a password.

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/refusal.h"

struct PasswordChange {
    QString current;
    QString next;
    QString repeat;
    // One per opened form, renewed after a change went through.
    QString clientId;
};

// The rules in their order. Fields: current, next, repeat.
std::optional<Refusal> passwordCheck(const PasswordChange &change);
QJsonObject passwordBody(const PasswordChange &change);
QCoro::Task<> postPasswordChange(PasswordChange change);
