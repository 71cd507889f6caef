#pragma once
// Writes of the employee sheet: the record (POST for a new employee, PATCH
// for an existing one), then its photo, PIN and password, each waiting for
// the one before; removing a PIN; and the document slots. A PIN or password
// lives only in the draft and the request body: nothing here logs it.

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/data/employees.h"
#include "core/refusal.h"
#include "core/server_files.h"

// The sheet as typed.
struct EmployeeDraft {
    std::optional<Employee> record; // none: a new employee
    // A new employee whose POST went through while a later call failed: the
    // next save completes that one (PATCH and the rest), never a second POST.
    std::optional<qint64> createdId;
    QString name;
    QString phone;
    QString phone2;
    QString role;
    QString status;
    bool wages = false;
    // The signed-in person may grant wages access (the owner, on anyone but
    // the owner's own record).
    bool canFlags = false;
    std::optional<QString> photo; // base64 JPEG
    QString pin;
    QString login;
    QString password;
    QString clientId; // of the POST; one per opened sheet

    bool isNew() const { return !record; }
    bool ownerRecord() const;
    // The id the calls after the first go to: the record's or the created one.
    std::optional<qint64> id() const;
};

namespace EmployeeWrite {

// The rules in order; fields: name, pin, login, password.
std::optional<Refusal> check(const EmployeeDraft &draft);
// POST /api/employees: name, role, the phones only when typed, clientId.
QJsonObject createBody(const EmployeeDraft &draft);
// PATCH /api/employees/<id>: name, phones (empty too), role and status
// unless the owner's record, wagesAccess only with canFlags.
QJsonObject updateBody(const EmployeeDraft &draft);
// The PUT of a new password: the login trimmed, the password as typed.
QJsonObject passwordBody(const EmployeeDraft &draft);

// What one call of a save stored.
enum class Saved { Record, Password, Pin, Photo };

// The calls in turn, stopping at the first failure (it throws): a new
// employee's POST, then the password and the PIN (what the back end may
// refuse), then the record's PATCH and the photo. created hears a new
// employee's id as soon as the POST answers; saved hears each call that
// went through, so a save that stops half way can say what it stored.
QCoro::Task<> save(EmployeeDraft draft, std::function<void(qint64)> created,
                   std::function<void(Saved)> saved = {});
// DELETE /api/employees/<id>/pin, then the list is read again.
QCoro::Task<> removePin(qint64 id);

// PUT /api/employees/<id>/docs/<slot> {b64, name}, then the slots read back.
QCoro::Task<QList<EmployeeDoc>> attachDoc(qint64 id, qint64 slot, PickedDoc doc);
// DELETE /api/employees/<id>/docs/<slot>, then the slots read back.
QCoro::Task<QList<EmployeeDoc>> removeDoc(qint64 id, qint64 slot);
// The slots of one employee from a fresh list; empty when not in it.
QCoro::Task<QList<EmployeeDoc>> readDocs(qint64 id);

// A fresh read of the list for one id: none when nobody has it.
QCoro::Task<std::optional<Employee>> findEmployee(qint64 id);

} // namespace EmployeeWrite
