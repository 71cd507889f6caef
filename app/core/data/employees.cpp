#include "core/data/employees.h"

#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"

QList<Employee> Employee::listFromJson(const QJsonValue &answer)
{
    const QString path = QStringLiteral("/api/employees");
    if (!answer.isArray())
        throw TypeError(path + QStringLiteral(": не список"));
    const QJsonArray list = answer.toArray();
    QList<Employee> out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const JsonReader e = JsonReader::objectOf(list.at(i), path + QStringLiteral("[%1]").arg(i));
        Employee m;
        m.id = e.requiredInteger("id");
        m.name = e.text("name");
        m.role = e.text("role");
        m.roleLabel = e.text("roleLabel");
        m.status = e.text("status", QStringLiteral("ACTIVE"));
        m.phone = e.text("phone");
        m.phone2 = e.text("phone2");
        m.login = e.optText("login");
        m.hasPin = e.flag("hasPin");
        m.hasPassword = e.flag("hasPassword");
        m.lockedUntil = e.optText("lockedUntil");
        m.photoId = e.optInteger("photoId");
        if (const auto last = e.optObject("lastShift"))
            m.lastShift = LastShift{last->integer("number"), last->text("at")};
        m.wagesAccess = e.flag("wagesAccess");
        out << m;
    }
    return out;
}

QCoro::Task<QList<Employee>> loadEmployees()
{
    co_return Employee::listFromJson(co_await apiProvider().get(QStringLiteral("/api/employees")));
}
