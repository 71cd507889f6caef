#pragma once
// The rights of the roles (GET /api/roles) that the director switches, and
// the audit log of the club's account (GET /api/audit), both read by the
// staff section's tabs. Keys, labels and categories come from the back end;
// nothing here names a permission of its own.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/provider.h"

struct Permission {
    QString code;
    QString label;
    QString category;
    bool operator==(const Permission &) const = default;
};

struct RoleRights {
    QString role;
    QString label;
    QStringList permissions;
    bool operator==(const RoleRights &) const = default;
};

struct RolesPayload {
    QList<Permission> permissions;
    QList<RoleRights> roles;

    // Throws TypeError for a malformed answer.
    static RolesPayload fromJson(const QJsonValue &answer);
    bool operator==(const RolesPayload &) const = default;
};

// GET /api/roles; read when the tab shows and after a switch went through.
Provider<RolesPayload> &rolesProvider();

namespace Rights {

// The matrix's columns: every role but the owner, in the payload's order.
QList<RoleRights> columns(const RolesPayload &payload);
// The categories in the order each first occurs, each with its permissions
// in their payload order.
struct Group {
    QString category;
    QList<Permission> permissions;
    bool operator==(const Group &) const = default;
};
QList<Group> groups(const RolesPayload &payload);
// A role's list after one switch: on appends the key, off drops its first
// occurrence.
QStringList switched(const QStringList &held, const QString &code, bool on);
QJsonObject roleBody(const QStringList &permissions);
// PUT /api/roles/<role> with the role's whole list, then the matrix is read again.
QCoro::Task<> putRole(QString role, QStringList permissions);

} // namespace Rights

struct AuditEntry {
    QDateTime at; // club time; null when absent or not a time
    QString action;
    QString text;
    // The action speaks of a failure or a lock.
    bool alarming() const;
    bool operator==(const AuditEntry &) const = default;
};

struct AuditLog {
    QList<AuditEntry> entries; // in the back end's order

    // Throws TypeError for a malformed answer.
    static AuditLog fromJson(const QJsonValue &answer);
    bool operator==(const AuditLog &) const = default;
};

// GET /api/audit; no poll: read when the tab opens and on each refresh.
Provider<AuditLog> &auditProvider();
