// The sample club's employees as the staff list shows them: no PIN or
// password, only whether one is set.

#include "demo_backend.h"

void addStaffRoutes(DemoBackend &b)
{
    using Reply = DemoBackend::Reply;
    using Request = DemoBackend::Request;
    b.route("GET", QStringLiteral("/api/employees"), [&b](Request &) {
        const QJsonObject roles = b.state().value(QStringLiteral("roles")).toObject();
        QJsonArray out;
        for (const QJsonValue &v : b.staff()) {
            const QJsonObject e = v.toObject();
            const QString role = e.value(QStringLiteral("role")).toString();
            QString status = e.value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE"));
            if (e.value(QStringLiteral("fired")).toBool())
                status = QStringLiteral("ARCHIVED");
            const QString login = e.value(QStringLiteral("login")).toString();
            out.append(QJsonObject{
                {QStringLiteral("id"), e.value(QStringLiteral("id"))},
                {QStringLiteral("name"), e.value(QStringLiteral("name"))},
                {QStringLiteral("role"), role},
                {QStringLiteral("roleLabel"), roles.value(role).toObject().value(QStringLiteral("label"))},
                {QStringLiteral("status"), status},
                {QStringLiteral("phone"), e.value(QStringLiteral("phone"))},
                {QStringLiteral("login"), login.isEmpty() ? QJsonValue() : QJsonValue(login)},
                {QStringLiteral("hasPin"), !e.value(QStringLiteral("pin")).toString().isEmpty()},
                {QStringLiteral("hasPassword"), !e.value(QStringLiteral("password")).toString().isEmpty()},
                {QStringLiteral("lockedUntil"), QJsonValue()},
                {QStringLiteral("photoId"), QJsonValue()},
                {QStringLiteral("wagesAccess"), role == QLatin1String("OWNER")},
            });
        }
        return Reply::ok(out);
    });
}
