/*
 * Turns an employee draft into back end calls, where the fields present decide which calls are
 * made. check is meant to pass first, since the body builders trim and normalise but refuse
 * nothing. save then goes from the new employee's POST to the password, PIN, record and photo,
 * reporting each stored step through its callbacks. The id from the draft or from the POST's
 * answer ties these calls together. The document calls write one slot and then read the employee
 * list again, so their callers get what the back end now holds.
 */
#include "core/data/employee_writes.h"

#include <QRegularExpression>

#include "core/api.h"
#include "core/data/roles.h"
#include "core/json_reader.h"
#include "core/phone.h"
#include "core/session.h"
#include "core/scope.h"

bool EmployeeDraft::ownerRecord() const { return record && record->role == Role::owner; }

// The record's id wins over createdId. No value means that nothing has been posted yet, and save
// takes exactly that as its reason to POST.
std::optional<qint64> EmployeeDraft::id() const
{
    if (record)
        return record->id;
    return createdId;
}

namespace EmployeeWrite {

namespace {

// Only the id goes through pathSeg; tail is appended as it stands, so a caller building it from a
// value must encode that value first, as docPath does with the slot. With id 7 and tail "pin" the
// path is /api/employees/7/pin.
QString employeePath(qint64 id, const QString &tail = {})
{
    QString path = QStringLiteral("/api/employees/") + pathSeg(id);
    if (!tail.isEmpty())
        path += QLatin1Char('/') + tail;
    return path;
}

QString docPath(qint64 id, qint64 slot)
{
    return employeePath(id, QStringLiteral("docs/") + pathSeg(slot));
}

// One way of writing every phone saved; the check refused any other text.
QString savedPhone(const QString &text) { return Phone::normal(text).value_or(text.trimmed()); }

} // namespace

// The first rule broken ends the check, so one refusal is reported at a time, with the field it
// belongs to. The login is looked at only when a password is typed, because save sends it only
// together with one. It is tested trimmed, the same form passwordBody sends: "ab" with a password
// of eight characters passes the length rule and fails the format, which needs at least three.
std::optional<Refusal> check(const EmployeeDraft &d)
{
    if (d.name.trimmed().isEmpty())
        return Refusal(QStringLiteral("Введите имя"), QStringLiteral("name"));
    if (!d.pin.isEmpty() && d.pin.size() < 4)
        return Refusal(QStringLiteral("PIN — 4 цифры"), QStringLiteral("pin"));
    if (const auto bad = Phone::refusal(d.phone))
        return Refusal(*bad, QStringLiteral("phone"));
    if (const auto bad = Phone::refusal(d.phone2))
        return Refusal(*bad, QStringLiteral("phone2"));
    if (!d.password.isEmpty()) {
        const QString login = d.login.trimmed();
        if (login.isEmpty())
            return Refusal(QStringLiteral("Для пароля нужен логин"), QStringLiteral("login"));
        if (d.password.size() < 8)
            return Refusal(QStringLiteral("Пароль — минимум 8 знаков"), QStringLiteral("password"));
        static const QRegularExpression format(QStringLiteral("^[a-zA-Z0-9._-]{3,30}$"));
        if (!format.match(login).hasMatch())
            return Refusal(QStringLiteral("Логин — латиница и цифры, 3–30 знаков"), QStringLiteral("login"));
    }
    return std::nullopt;
}

// The PIN, password and photo are left out because save sends them in calls of their own once the
// id is known.
QJsonObject createBody(const EmployeeDraft &d)
{
    QJsonObject body{{QStringLiteral("name"), d.name.trimmed()}, {QStringLiteral("role"), d.role}};
    if (!d.phone.trimmed().isEmpty())
        body.insert(QStringLiteral("phone"), savedPhone(d.phone));
    if (!d.phone2.trimmed().isEmpty())
        body.insert(QStringLiteral("phone2"), savedPhone(d.phone2));
    if (!d.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), d.clientId);
    return body;
}

// Blank phones are sent here, unlike in createBody, so that clearing a field reaches the back end
// instead of leaving the old number unmentioned.
QJsonObject updateBody(const EmployeeDraft &d)
{
    QJsonObject body{{QStringLiteral("name"), d.name.trimmed()},
                     {QStringLiteral("phone"), savedPhone(d.phone)},
                     {QStringLiteral("phone2"), savedPhone(d.phone2)}};
    if (!d.ownerRecord()) {
        body.insert(QStringLiteral("role"), d.role);
        // A new employee completed after a failure has no status choice.
        if (d.record)
            body.insert(QStringLiteral("status"), d.status);
    }
    // Without the right to grant it, or without a loaded record, the key is absent rather than
    // false, so the request makes no statement about the access.
    if (d.canFlags && d.record)
        body.insert(QStringLiteral("wagesAccess"), d.wages);
    return body;
}

QJsonObject passwordBody(const EmployeeDraft &d)
{
    return {{QStringLiteral("login"), d.login.trimmed()}, {QStringLiteral("password"), d.password}};
}

// The draft is a copy, so the caller's own draft is not changed by what happens here. After a
// failed later call the caller must have put the id heard through created into its createdId; the
// next save then finds an id and sends a PATCH. Any call that throws ends the coroutine, and the
// steps reported before it stay stored.
QCoro::Task<> save(EmployeeDraft draft, std::function<void(qint64)> created, std::function<void(Saved)> saved)
{
    // The reference to saved stays valid across the awaits because the parameter lives in the
    // coroutine's frame.
    const auto stored = [&saved](Saved what) {
        if (saved)
            saved(what);
    };
    Api &api = apiProvider();
    std::optional<qint64> id = draft.id();
    // Decided before the POST fills id. Testing id later would find it set in both cases, and a
    // new employee would get a needless PATCH after the POST.
    const bool posted = !id;
    if (posted) {
        const QJsonObject body = createBody(draft);
        const QJsonValue answer = co_await api.post(QStringLiteral("/api/employees"), body);
        const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/employees"));
        id = r.requiredInteger("id");
        // Told before the next await, since a failure there would otherwise lose the new id and
        // lead to a second POST.
        if (created)
            created(*id);
        draft.createdId = id;
        stored(Saved::Record);
    }
    // What the back end may refuse (a login or a PIN that is someone else's)
    // goes before the rest, so a refused save leaves the record as it was.
    if (!draft.password.isEmpty()) {
        const QJsonObject body = passwordBody(draft);
        co_await api.put(employeePath(*id, QStringLiteral("password")), body);
        stored(Saved::Password);
    }
    if (!draft.pin.isEmpty()) {
        const QJsonObject body{{QStringLiteral("pin"), draft.pin}};
        co_await api.put(employeePath(*id, QStringLiteral("pin")), body);
        stored(Saved::Pin);
    }
    if (!posted) {
        const QJsonObject body = updateBody(draft);
        co_await api.patch(employeePath(*id), body);
        stored(Saved::Record);
    }
    if (draft.photo) {
        const QJsonObject body{{QStringLiteral("b64"), *draft.photo}};
        co_await api.put(employeePath(*id, QStringLiteral("photo")), body);
        stored(Saved::Photo);
        // One's own new face shows in the top bar at once.
        if (const std::optional<Me> me = sessionController().session().me; me && me->id == *id) {
            try {
                co_await sessionController().refreshMe();
            } catch (...) {
                // The photo is saved; the bar shows it from the next sign-in.
            }
        }
    }
}

// The staff list is invalidated only after the delete went through; a failure throws past it and
// leaves the list alone.
QCoro::Task<> removePin(qint64 id)
{
    co_await apiProvider().del(employeePath(id, QStringLiteral("pin")));
    staffProvider().invalidate();
}

// Reads the whole employee list and picks one person from it. An empty result can mean that the
// person is gone or that they have no slots.
QCoro::Task<QList<EmployeeDoc>> readDocs(qint64 id)
{
    const QList<Employee> all = co_await loadEmployees();
    for (const Employee &e : all)
        if (e.id == id)
            co_return e.docs;
    co_return QList<EmployeeDoc>();
}

// An exception can come from the write or from the read after it, so it does not prove that the
// file was not stored.
QCoro::Task<QList<EmployeeDoc>> attachDoc(qint64 id, qint64 slot, PickedDoc doc)
{
    const QJsonObject body{{QStringLiteral("b64"), doc.b64}, {QStringLiteral("name"), doc.name}};
    co_await apiProvider().put(docPath(id, slot), body);
    co_return co_await readDocs(id);
}

QCoro::Task<QList<EmployeeDoc>> removeDoc(qint64 id, qint64 slot)
{
    co_await apiProvider().del(docPath(id, slot));
    co_return co_await readDocs(id);
}

QCoro::Task<std::optional<Employee>> findEmployee(qint64 id)
{
    const QList<Employee> all = co_await loadEmployees();
    for (const Employee &e : all)
        if (e.id == id)
            co_return e;
    co_return std::nullopt;
}

} // namespace EmployeeWrite
