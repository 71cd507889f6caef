#pragma once
// The employee sheet: the one form through which an employee is created or
// edited (name, phones, role, status, photo, PIN, login and password, the
// wages access the director grants) with the documents block. It rises as a
// bottom sheet on every width and closes itself after a save or a PIN
// removal; whoever opened it re-reads the people list when it closes.
//
// The owner's record shows no role, status or wages controls, and its PIN,
// login and password only to the owner: no one else may set the
// director's way in.

#include <QPointer>

#include <optional>

#include "core/data/employee_writes.h"
#include "widgets/sheet_form.h"

class Btn;
class EmployeeDocs;
class FloatingField;
class PickChips;
class QLabel;
class WrapCheck;
class EmployeePhotoRow;

class EmployeeSheet : public SheetForm {
    Q_OBJECT
public:
    // context: the page that opened it (the toasts go there).
    EmployeeSheet(std::optional<Employee> record, QWidget *context, QWidget *parent = nullptr);

    // The sheet as typed.
    EmployeeDraft draft() const;
    std::optional<qint64> createdId() const { return _createdId; }
    bool credentialsShown() const { return _credentials; }
    // "Новый сотрудник", the record's name, or the newcomer's once created.
    QString title() const;

    // "Удалить PIN": asks, then removes and closes.
    QCoro::Task<> removePin();

private:
    QCoro::Task<std::optional<Refusal>> save();
    // What a save that created the newcomer and then stopped says: what the
    // back end holds now, what it does not, and why.
    static Refusal halfSaved(const EmployeeDraft &draft, const QList<EmployeeWrite::Saved> &stored,
                             const QString &failure);
    void syncNote();

    std::optional<Employee> _record;
    QPointer<QWidget> _context;
    bool _canFlags = false;
    bool _credentials = true;
    std::optional<qint64> _createdId;
    QString _clientId;
    QString _role;
    QString _status;

    EmployeePhotoRow *_photo;
    FloatingField *_name;
    FloatingField *_phone;
    FloatingField *_phone2;
    PickChips *_roles = nullptr;
    PickChips *_statuses = nullptr;
    WrapCheck *_wages = nullptr;
    FloatingField *_pin = nullptr;
    Btn *_removePin = nullptr;
    FloatingField *_login = nullptr;
    FloatingField *_password = nullptr;
    EmployeeDocs *_docs = nullptr;
    QLabel *_note;
};

// Opens the sheet for a record (none: a new employee) over context and
// completes when it closed in any way; the people list is read again then.
QCoro::Task<> editEmployee(QWidget *context, std::optional<Employee> record);
