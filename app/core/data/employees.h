#pragma once
// The club's employees as GET /api/employees lists them (a JSON list). The
// cash desk's pickers, the shift team and the staff section read this one
// shape; the staff section owns the list's provider and the questions its
// page asks (counts, filters, locks). Writes are employee_writes.h's.

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "core/provider.h"

class JsonReader;

// Statuses of an employee record.
namespace EmployeeStatus {
inline const QString active = QStringLiteral("ACTIVE");
inline const QString suspended = QStringLiteral("SUSPENDED");
inline const QString archived = QStringLiteral("ARCHIVED");
} // namespace EmployeeStatus

namespace Right {
inline const QString viewLogs = QStringLiteral("security:view_logs");
} // namespace Right

// One document slot of an employee: a kind named by the back end, empty or
// holding a stored file.
struct EmployeeDoc {
    qint64 slot = 0;
    QString title;
    std::optional<qint64> fileId; // none: the slot is empty
    QString name;
    QDateTime at; // club time; null when absent
    std::optional<QString> by;

    bool filled() const { return fileId.has_value(); }
    static EmployeeDoc fromJson(const JsonReader &json);
    bool operator==(const EmployeeDoc &) const = default;
};

struct Employee {
    qint64 id = 0;
    QString name;
    QString role;      // OWNER, MANAGER, SENIOR_ADMIN, CASHIER, OPERATOR, BARTENDER, CLEANER
    QString roleLabel; // as the server names the role
    QString status = EmployeeStatus::active; // absent counts as ACTIVE
    QString phone;
    QString phone2;
    std::optional<QString> login;
    bool hasPin = false;
    bool hasPassword = false;
    QDateTime lockedUntil; // club time; null when absent or not a time
    std::optional<qint64> photoId;
    QList<EmployeeDoc> docs;
    struct LastShift {
        qint64 number = 0;
        QDateTime at; // club time
        bool operator==(const LastShift &) const = default;
    };
    std::optional<LastShift> lastShift;
    bool wagesAccess = false;

    bool activeStatus() const { return status == EmployeeStatus::active; }
    // The back end refuses this person's sign-in now (nowClub: the club's clock).
    bool locked(const QDateTime &nowClub) const;
    // Documents on file (slots holding a file).
    int docsOnFile() const;
    bool operator==(const Employee &) const = default;

    // Throws TypeError for a malformed answer.
    static QList<Employee> listFromJson(const QJsonValue &answer);
};

// Throws on failure.
QCoro::Task<QList<Employee>> loadEmployees();

// GET /api/employees for the staff page; no poll: read when the page shows
// and again after the employee sheet closes.
Provider<QList<Employee>> &staffProvider();

namespace Staff {

inline const QString allRoles = QStringLiteral("all");

// The roles an employee can be given, in the order of the choices:
// code and label (the owner is never offered).
const QList<QPair<QString, QString>> &roleChoices();
// The people list's role chips: "Все", "Директор", then the choices.
const QList<QPair<QString, QString>> &roleFilters();
// The statuses in the order of the choices, with their labels.
const QList<QPair<QString, QString>> &statusChoices();
// "Работает", "Приостановлен", "Уволен"; the code itself for another.
QString statusLabel(const QString &status);

// The four counters over the whole list, before any filter.
struct Counts {
    int active = 0; // active, with a PIN or a login: can sign in
    int suspended = 0;
    int noDocs = 0; // active, no document on file
    int noPin = 0;  // active, no PIN and no login
    bool operator==(const Counts &) const = default;
};
Counts counts(const QList<Employee> &all);

// Whether a record stays in the list: archived ones only with the archive
// shown; the role filter ("all" or a role); the search (trimmed, any case)
// inside "name phone login".
bool visible(const Employee &e, const QString &role, bool archive, const QString &query);
QList<Employee> shown(const QList<Employee> &all, const QString &role, bool archive, const QString &query);

} // namespace Staff
