/*
 * Reads the employee list from the back end into typed records and answers the staff page's
 * questions about them. loadEmployees fetches and parses on each call, while staffProvider wraps
 * the same load for a page to share and invalidate. The functions in Staff work on a list already
 * loaded and change nothing: counts takes all of it, and shown narrows it by asking visible about
 * each record. The choice tables are built on first use and then shared by reference.
 */
#include "core/data/employees.h"

#include "core/api.h"
#include "core/data/roles.h"
#include "core/json_reader.h"
#include "core/phone.h"
#include "core/scope.h"

EmployeeDoc EmployeeDoc::fromJson(const JsonReader &d)
{
    EmployeeDoc out;
    out.slot = d.integer("slot");
    out.title = d.text("title");
    out.fileId = d.optInteger("fileId");
    out.name = d.text("name");
    out.at = d.time("at");
    out.by = d.optText("by");
    return out;
}

// A null time means no lock. The end is exclusive: a lock until 12:00 holds at 11:59 and is over
// at 12:00 sharp.
bool Employee::locked(const QDateTime &nowClub) const
{
    return lockedUntil.isValid() && lockedUntil > nowClub;
}

int Employee::docsOnFile() const
{
    int n = 0;
    for (const EmployeeDoc &d : docs)
        n += d.filled();
    return n;
}

// All or nothing: a malformed element throws and no partial list is returned. An empty array is a
// valid answer and gives an empty list, while null or an object is refused.
QList<Employee> Employee::listFromJson(const QJsonValue &answer)
{
    const QString path = QStringLiteral("/api/employees");
    if (!answer.isArray())
        throw TypeError(path + QStringLiteral(": не список"));
    const QJsonArray list = answer.toArray();
    QList<Employee> out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The index goes into the path, so an error in the fourth element is reported against
        // /api/employees[3].
        const JsonReader e = JsonReader::objectOf(list.at(i), path + QStringLiteral("[%1]").arg(i));
        Employee m;
        m.id = e.requiredInteger("id");
        m.name = e.text("name");
        m.role = e.text("role");
        m.roleLabel = e.text("roleLabel");
        m.status = e.text("status", EmployeeStatus::active);
        m.phone = e.text("phone");
        m.phone2 = e.text("phone2");
        m.login = e.optText("login");
        m.hasPin = e.flag("hasPin");
        m.hasPassword = e.flag("hasPassword");
        m.lockedUntil = e.time("lockedUntil");
        m.photoId = e.optInteger("photoId");
        for (const JsonReader &d : e.objects("docs"))
            m.docs << EmployeeDoc::fromJson(d);
        if (const auto last = e.optObject("lastShift"))
            m.lastShift = LastShift{last->integer("number"), last->time("at")};
        m.wagesAccess = e.flag("wagesAccess");
        out << m;
    }
    return out;
}

QCoro::Task<QList<Employee>> loadEmployees()
{
    co_return Employee::listFromJson(co_await apiProvider().get(QStringLiteral("/api/employees")));
}

// The key is fixed and the loader ignores it, so this is one list for the whole page; role,
// archive and search are applied afterwards by Staff::shown without another request.
Provider<QList<Employee>> &staffProvider()
{
    return scopeFamily<QString, QList<Employee>>([](const QString &) {
               return []() -> QCoro::Task<QList<Employee>> { co_return co_await loadEmployees(); };
           }).get(QString());
}

namespace Staff {

const QList<QPair<QString, QString>> &roleChoices()
{
    static const QList<QPair<QString, QString>> list{
        {Role::manager, QStringLiteral("Управляющий")},     {Role::seniorAdmin, QStringLiteral("Старший админ")},
        {Role::cashier, QStringLiteral("Кассир")},          {Role::hallOperator, QStringLiteral("Оператор")},
        {Role::bartender, QStringLiteral("Бармен")},        {Role::cleaner, QStringLiteral("Клинер")}};
    return list;
}

// Built from roleChoices, so a role added there gets its filter chip too. The two leading entries
// exist only here, which keeps the owner out of the roles that can be given.
const QList<QPair<QString, QString>> &roleFilters()
{
    static const QList<QPair<QString, QString>> list = [] {
        QList<QPair<QString, QString>> out{{allRoles, QStringLiteral("Все")}, {Role::owner, QStringLiteral("Директор")}};
        out << roleChoices();
        return out;
    }();
    return list;
}

const QList<QPair<QString, QString>> &statusChoices()
{
    static const QList<QPair<QString, QString>> list{{EmployeeStatus::active, QStringLiteral("Работает")},
                                                     {EmployeeStatus::suspended, QStringLiteral("Приостановлен")},
                                                     {EmployeeStatus::archived, QStringLiteral("Уволен")}};
    return list;
}

QString statusLabel(const QString &status)
{
    for (const auto &s : statusChoices())
        if (s.first == status)
            return s.second;
    return status;
}

// The counters overlap and do not add up to the list's size. For records with the active status,
// active and noPin split the total, while noDocs cuts across both: of three people, one with a
// PIN, one with a login and one with neither, active is 2 and noPin is 1. Archived records are
// counted nowhere.
Counts counts(const QList<Employee> &all)
{
    Counts c;
    for (const Employee &e : all) {
        if (e.status == EmployeeStatus::suspended)
            ++c.suspended;
        if (!e.activeStatus())
            continue;
        // "Активных — могут входить": only those with a way in.
        const bool canEnter = e.hasPin || e.login;
        c.active += canEnter;
        c.noDocs += e.docsOnFile() == 0;
        c.noPin += !canEnter;
    }
    return c;
}

// The cheap tests come first and each can only remove a record. The archive switch adds archived
// people to the others rather than showing them alone, and suspended ones stay visible either way.
bool visible(const Employee &e, const QString &role, bool archive, const QString &query)
{
    if (!archive && e.status == EmployeeStatus::archived)
        return false;
    if (role != allRoles && role != e.role)
        return false;
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // The spaces keep neighbouring fields from running together: a name ending in "n" before a
    // phone starting with "1" is not found by "n1". The second phone is not part of this text and
    // is found only through Phone::matches.
    const QString hay = e.name + QLatin1Char(' ') + e.phone + QLatin1Char(' ') + e.login.value_or(QString());
    // A phone is found by its digits however either side writes them.
    return hay.toLower().contains(q) || Phone::matches(e.phone, q) || Phone::matches(e.phone2, q);
}

QList<Employee> shown(const QList<Employee> &all, const QString &role, bool archive, const QString &query)
{
    QList<Employee> out;
    for (const Employee &e : all)
        if (visible(e, role, archive, query))
            out << e;
    return out;
}

} // namespace Staff
