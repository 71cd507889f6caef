#pragma once
// The club's employees as GET /api/employees lists them (a JSON list). The
// cash desk's pickers, the shift team and the staff section read this one
// shape.

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include <optional>

struct Employee {
    qint64 id = 0;
    QString name;
    QString role;      // OWNER, MANAGER, SENIOR_ADMIN, CASHIER, OPERATOR, BARTENDER, CLEANER
    QString roleLabel; // as the server names the role
    QString status = QStringLiteral("ACTIVE"); // absent counts as ACTIVE
    QString phone;
    QString phone2;
    std::optional<QString> login;
    bool hasPin = false;
    bool hasPassword = false;
    std::optional<QString> lockedUntil;
    std::optional<qint64> photoId;
    struct LastShift {
        qint64 number = 0;
        QString at;
        bool operator==(const LastShift &) const = default;
    };
    std::optional<LastShift> lastShift;
    bool wagesAccess = false;

    bool activeStatus() const { return status == QLatin1String("ACTIVE"); }
    bool operator==(const Employee &) const = default;

    // Throws TypeError for a malformed answer.
    static QList<Employee> listFromJson(const QJsonValue &answer);
};

// Throws on failure.
QCoro::Task<QList<Employee>> loadEmployees();
