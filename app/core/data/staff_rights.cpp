/*
 * Reads the roles with their rights and the audit log, and writes a role's rights back. A switch
 * in the matrix goes through switched(), which builds the role's new list, and putRole(), which
 * sends that list whole and then invalidates rolesProvider() so the matrix shows what the server
 * holds. Both payloads are checked strictly while read and throw TypeError on a wrong shape.
 */
#include "core/data/staff_rights.h"

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/data/roles.h"
#include "core/json_reader.h"
#include "core/scope.h"

RolesPayload RolesPayload::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/roles"));
    RolesPayload out;
    for (const JsonReader &p : r.objects("permissions"))
        out.permissions << Permission{p.requiredText("code"), p.text("label"), p.text("category")};
    for (const JsonReader &role : r.objects("roles")) {
        RoleRights rights;
        rights.role = role.requiredText("role");
        rights.label = role.text("label");
        const QJsonValue list = role.object().value(QStringLiteral("permissions"));
        // An absent or null list means no rights, but another type must throw: toArray() would
        // make it empty, and the next switch would then send that near-empty list as the role's
        // whole set.
        if (!list.isUndefined() && !list.isNull() && !list.isArray())
            throw TypeError(role.path() + QStringLiteral(".permissions: не список"));
        for (const QJsonValue &key : list.toArray()) {
            if (!key.isString())
                throw TypeError(role.path() + QStringLiteral(".permissions: не текст"));
            rights.permissions << key.toString();
        }
        out.roles << rights;
    }
    return out;
}

Provider<RolesPayload> &rolesProvider()
{
    return clubRead<RolesPayload>(QStringLiteral("/api/roles"));
}

namespace Rights {

QList<RoleRights> columns(const RolesPayload &payload)
{
    QList<RoleRights> out;
    for (const RoleRights &r : payload.roles)
        if (r.role != Role::owner)
            out << r;
    return out;
}

QList<Group> groups(const RolesPayload &payload)
{
    QList<Group> out;
    for (const Permission &p : payload.permissions) {
        // Looks for the category among the groups made so far, so permissions of one category join
        // even when others stand between them.
        auto it = std::find_if(out.begin(), out.end(), [&](const Group &g) { return g.category == p.category; });
        if (it == out.end())
            out << Group{p.category, {p}};
        else
            it->permissions << p;
    }
    return out;
}

QStringList switched(const QStringList &held, const QString &code, bool on)
{
    QStringList out = held;
    if (on)
        out << code;
    else
        out.removeOne(code);
    return out;
}

QJsonObject roleBody(const QStringList &permissions)
{
    return {{QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)}};
}

// The arguments are taken by value because the coroutine uses them after it may have been
// suspended. A failed PUT throws before the invalidation.
QCoro::Task<> putRole(QString role, QStringList permissions)
{
    const QJsonObject body = roleBody(permissions);
    co_await apiProvider().put(QStringLiteral("/api/roles/") + pathSeg(role), body);
    rolesProvider().invalidate();
}

} // namespace Rights

bool AuditEntry::alarming() const
{
    // A case-sensitive search anywhere in the action, so "login_failed" counts.
    return action.contains(QLatin1String("failed")) || action.contains(QLatin1String("locked"));
}

AuditLog AuditLog::fromJson(const QJsonValue &answer)
{
    const QString path = QStringLiteral("/api/audit");
    if (!answer.isArray())
        throw TypeError(path + QStringLiteral(": не список"));
    const QJsonArray list = answer.toArray();
    AuditLog out;
    out.entries.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The index goes into the path, so an error names the entry, as in "/api/audit[3]".
        const JsonReader e = JsonReader::objectOf(list.at(i), path + QStringLiteral("[%1]").arg(i));
        out.entries << AuditEntry{e.time("at"), e.text("action"), e.text("text")};
    }
    return out;
}

Provider<AuditLog> &auditProvider()
{
    return clubRead<AuditLog>(QStringLiteral("/api/audit"));
}
