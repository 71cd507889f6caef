// The sample club's employees: the list the staff page shows (no PIN or
// password, only whether one is set), and the employee sheet's writes:
// the record, its photo, PIN, password and document slots. Writes need
// staff:manage_employees; the director's own PIN, login and password only
// the director may set. A PIN or password set here works at the next
// sign-in. Also the rights of the roles (the director's to change), the
// audit log of the account, and the signed-in person's own password.

#include <QRegularExpression>

#include <algorithm>

#include "common.h"
#include "demo_backend.h"
#include "staff_audit.h"

using namespace demo;

namespace {

// A phone as a back end takes it: 10 or 11 digits, written with blanks,
// "+", "-", brackets or dots; an empty one clears it.
std::optional<DemoBackend::Reply> badPhone(const QJsonObject &body)
{
    // Kept static so the pattern is built once. The hyphen stands last in the brackets and so
    // means itself, not a range.
    static const QRegularExpression written(QStringLiteral("^[0-9 +().-]*$"));
    // The first bad number ends the check. A field that is missing or not a string reads as empty
    // and passes, so a PATCH that sends no phone is not refused here.
    for (const char *key : {"phone", "phone2"}) {
        const QString text = body.value(QLatin1String(key)).toString().trimmed();
        const qsizetype digits = digitsOf(text).size();
        // Both tests are needed: the pattern alone would pass "12-34", and the digit count alone
        // would pass letters around a full number. "+7 707 400 44 44" passes with 1+3+3+2+2 = 11
        // digits.
        if (!text.isEmpty() && (!written.match(text).hasMatch() || (digits != 10 && digits != 11)))
            return DemoBackend::Reply::error(400, QString::fromUtf8("Телефон — 11 цифр, например +7 707 400 44 44"),
                                             QStringLiteral("BAD_PHONE"));
    }
    return std::nullopt;
}

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// The kinds of papers every employee has a slot for.
const QStringList &slotTitles()
{
    // The position in this list is the slot number, and a record keeps its papers under "0", "1"
    // and "2". Reordering the titles would put stored papers under the wrong heading; a new kind
    // belongs at the end.
    static const QStringList titles{S("Удостоверение личности"), S("Трудовой договор"), S("Медицинская книжка")};
    return titles;
}

// State key of the next free photo id, which the photo route reads and then raises by one.
const QString kStaffPhotos = K("staffPhotoNext");
// State key of the array that holds the uploaded papers; an employee's docs keep only the fileId.
const QString kUploads = K("uploads");

Reply refused() { return Reply::error(403, S("Недостаточно прав")); }

// Compares ids as decimal text, so the path's id needs no parsing: "12" finds 12, while "012" or
// "abc" finds nothing. The index is good only for the array passed in.
std::optional<qsizetype> indexOfEmployee(const QJsonArray &staff, const QString &id)
{
    for (qsizetype i = 0; i < staff.size(); ++i)
        if (QString::number(staff.at(i).toObject().value(K("id")).toInteger()) == id)
            return i;
    return std::nullopt;
}

// The fired flag outranks the stored status, and a record with neither key is ACTIVE. The PATCH
// route relies on this: it stores ACTIVE by removing both keys.
QString statusOf(const QJsonObject &e)
{
    if (e.value(K("fired")).toBool())
        return K("ARCHIVED");
    return e.value(K("status")).toString(K("ACTIVE"));
}

// Builds one row of the staff list from a stored record. The caller passes the same roles and now
// for each row, so labels and relative times agree across the list.
QJsonObject listed(const QJsonObject &e, const QJsonObject &roles, const QDateTime &now)
{
    const QString role = e.value(K("role")).toString();
    const QString login = e.value(K("login")).toString();
    const QJsonObject stored = e.value(K("docs")).toObject();
    QJsonArray docs;
    // Each title gets a slot even when nothing is stored for it; such a slot has a null fileId and
    // no name, at or by.
    for (qsizetype i = 0; i < slotTitles().size(); ++i) {
        const QJsonObject d = stored.value(QString::number(i)).toObject();
        QJsonObject slot{{K("slot"), i}, {K("title"), slotTitles().at(i)}, {K("fileId"), QJsonValue()}};
        if (d.contains(K("fileId"))) {
            slot.insert(K("fileId"), d.value(K("fileId")));
            slot.insert(K("name"), d.value(K("name")));
            slot.insert(K("at"), resolveTimes(d.value(K("at")), now));
            slot.insert(K("by"), d.value(K("by")).isString() ? d.value(K("by")) : QJsonValue());
        }
        docs.append(slot);
    }
    // An absent login, lock, photo or last shift is sent as null, but a phone missing from the
    // record is left out altogether, because QJsonObject drops undefined values. The director has
    // wagesAccess whatever the stored flag says.
    QJsonObject out{
        {K("id"), e.value(K("id"))},
        {K("name"), e.value(K("name"))},
        {K("role"), role},
        {K("roleLabel"), roles.value(role).toObject().value(K("label"))},
        {K("status"), statusOf(e)},
        {K("phone"), e.value(K("phone"))},
        {K("phone2"), e.value(K("phone2"))},
        {K("login"), login.isEmpty() ? QJsonValue() : QJsonValue(login)},
        {K("hasPin"), !e.value(K("pin")).toString().isEmpty()},
        {K("hasPassword"), !e.value(K("password")).toString().isEmpty()},
        {K("lockedUntil"), e.contains(K("lockedUntil")) ? resolveTimes(e.value(K("lockedUntil")), now) : QJsonValue()},
        {K("photoId"), e.contains(K("photo")) ? e.value(K("photo")) : QJsonValue()},
        {K("docs"), docs},
        {K("lastShift"), e.contains(K("lastShift")) ? resolveTimes(e.value(K("lastShift")), now) : QJsonValue()},
        {K("wagesAccess"), role == QLatin1String("OWNER") || e.value(K("wagesAccess")).toBool()},
    };
    return out;
}

// Runs change on the employee of the path's id when the signed-in person
// may: staff rights, and the director's record's way in only for the
// director.
Reply changeEmployee(DemoBackend &b, Request &r, bool wayIn, const QString &what,
                     const std::function<std::optional<Reply>(QJsonObject &)> &change)
{
    // Rights are checked before the id is looked up, so somebody without them gets 403 for an
    // unknown employee too, not 404.
    if (!b.can(*r.me, K("staff:manage_employees")))
        return refused();
    // A local copy: nothing done to it or to e reaches the state until the insert further down.
    QJsonArray staff = b.staff();
    const auto at = indexOfEmployee(staff, r.param(0));
    if (!at)
        return Reply::error(404, S("Сотрудник не найден"));
    QJsonObject e = staff.at(*at).toObject();
    // Compares ids, not roles: the director passes only for the director's own record. Callers set
    // wayIn for the PIN and password routes.
    if (wayIn && e.value(K("role")).toString() == QLatin1String("OWNER")
        && r.me->value(K("id")).toInteger() != e.value(K("id")).toInteger())
        return Reply::error(403, S("Вход директора меняет только директор"));
    // Taken before change runs, since the log line is worked out by comparing the two versions of
    // the record.
    const QJsonObject before = e;
    // A reply from change means refusal: e is dropped, the staff list stays as it was and no line
    // is logged. What change wrote to the state by itself is not undone, so a callback should
    // finish its checks before such writes.
    if (const auto failed = change(e))
        return *failed;
    // The array was read before change ran and now replaces the whole list, so a callback must
    // edit the employee through e; an edit it made to "staff" in the state would be overwritten
    // here.
    staff.replace(*at, e);
    b.state().insert(K("staff"), staff);
    // The log says what changed, not only that something did; a change of
    // status is the line's own event.
    static const QList<QPair<const char *, const char *>> fields{
        {"name", "имя"}, {"phone", "телефон"}, {"phone2", "второй телефон"}, {"role", "роль"},
        {"wagesAccess", "доступ к зарплатам"}, {"login", "логин"},
        {"password", "пароль"}, {"pin", "PIN"}, {"photo", "фото"}, {"docs", "документы"}};
    // Only the labels of differing fields are collected, never their values, so a new PIN shows as
    // the word alone. Setting the same PIN again leaves this list empty, and the line then has no
    // brackets.
    QStringList changed;
    for (const auto &[key, label] : fields)
        if (before.value(QLatin1String(key)) != e.value(QLatin1String(key)) && !changed.contains(S(label)))
            changed << S(label);
    // These two hold for an ordinary edit; a change of status replaces both below.
    QString action = K("staff.update");
    QString head = what;
    const QString was = statusOf(before);
    const QString now = statusOf(e);
    // Compares the worked-out status, so it catches a change of either fired or status. Neither
    // key is in the fields list, so the bracketed part does not repeat it.
    if (was != now) {
        if (now == QLatin1String("SUSPENDED")) {
            action = K("staff.suspend");
            head = S("Вход приостановлен");
        } else if (now == QLatin1String("ARCHIVED")) {
            action = K("staff.dismiss");
            head = S("Увольнение");
        } else {
            action = K("staff.restore");
            // Both cases end in ACTIVE, and only the earlier status tells them apart: from
            // ARCHIVED it is a return to work, from SUSPENDED the sign-in is resumed.
            head = was == QLatin1String("ARCHIVED") ? S("Возвращение на работу") : S("Вход возобновлён");
        }
    }
    // The line reads: event, colon, employee's name, the changed fields in brackets if there are
    // some, a dash and who did it. The name is taken from e, so after a renaming the new one is
    // logged.
    addDemoAudit(b, action,
                 head + QStringLiteral(": ") + e.value(K("name")).toString()
                     + (changed.isEmpty() ? QString() : QStringLiteral(" (") + changed.join(QStringLiteral(", ")) + QLatin1Char(')'))
                     + QStringLiteral(" — ") + r.me->value(K("name")).toString());
    return Reply::ok(QJsonObject{{K("ok"), true}});
}

// A missing key, a value that is not a string and a blank string all give empty text. Callers that
// must tell "not sent" from "cleared" test contains() first.
QString trimmedText(const QJsonObject &body, const char *key) { return body.value(QLatin1String(key)).toString().trimmed(); }


// The code is plain ASCII and is compared as Latin-1; label and category are Cyrillic and must be
// read with fromUtf8, or they would come out garbled.
struct RightDef {
    const char *code;
    const char *label;
    const char *category;
};

// The rights the back end knows, in the order the matrix lists them.
const QList<RightDef> &rightDefs()
{
    // This list also decides what can be granted: PUT /api/roles/:role refuses a code that is not
    // here. Its order carries over to the right names in the audit line.
    static const QList<RightDef> defs{
        {"cash:open_shift", "Открывать смену", "Касса"},
        {"cash:close_shift", "Закрывать смену", "Касса"},
        {"bar:sell_products", "Продавать в баре", "Бар и склад"},
        {"bar:treat_guest", "Угощать гостей", "Бар и склад"},
        {"bar:edit_prices", "Менять цены", "Бар и склад"},
        {"inventory:view_stock", "Видеть склад", "Бар и склад"},
        {"inventory:edit_stock", "Менять остатки", "Бар и склад"},
        {"inventory:receive_stock", "Принимать товар", "Бар и склад"},
        {"inventory:suppliers", "Поставщики", "Бар и склад"},
        {"finance:view_expenses", "Видеть расходы", "Деньги"},
        {"finance:view_profit", "Видеть прибыль", "Деньги"},
        {"finance:monthly_payments", "Ежемесячные платежи", "Деньги"},
        {"staff:manage_employees", "Управлять сотрудниками", "Люди"},
        {"tasks:manage", "Ставить задачи", "Люди"},
        {"security:view_logs", "Журнал действий", "Безопасность"},
        {"settings:manage", "Настройки клуба", "Безопасность"},
    };
    return defs;
}

// The roles of the matrix, the owner first.
const QStringList &matrixRoles()
{
    // A role has to be listed here to be shown in the matrix or changed through it; one that
    // exists only in the state's "roles" gets 404 from the PUT.
    static const QStringList roles{K("OWNER"), K("MANAGER"), K("SENIOR_ADMIN"), K("CASHIER"),
                                   K("OPERATOR"), K("BARTENDER"), K("CLEANER")};
    return roles;
}

// About two weeks of the club's account: sign-ins, a few wrong PINs and the
// lock they led to, shifts and staff changes; newest first.
QJsonArray sampleAudit()
{
    // Positions matter: number 5 is the author of the sample profile changes below, and number 2
    // stands in when the profile is number 5's own.
    static const QStringList people{S("Алия Нурланова"), S("Тимур Жаксылыков"), S("Мария Ким"), S("Дана Омарова"),
                                    S("Ержан Абенов"), S("Айдар Сеитов"), S("Гульнара Исаева")};
    QJsonArray out;
    // Counts down, because a larger i is an older line. Entry 1 lowers it to 41 and closes that
    // shift, and the older entry 12 opens the same 41; 42 itself does not appear.
    int shift = 42;
    for (int i = 0; i < 300; ++i) {
        // Lines are 67 minutes apart: the first is 35 minutes old, the last 35 + 299 × 67 = 20068
        // minutes, just under 14 days. The text stays relative until addStaffRoutes resolves it.
        const QString at = QStringLiteral("now-%1m").arg(35 + i * 67);
        const QString who = people.at((i * 5 + i / 7) % people.size());
        QString action, text;
        // The lock has the smaller index and so is newer than the five wrong PINs at 41 to 45 that
        // led to it. These six lines bypass the switch.
        if (i == 40) {
            action = K("auth.locked");
            text = S("Вход закрыт на 15 минут после 5 неверных PIN — Олжас Тулегенов");
        } else if (i > 40 && i <= 45) {
            action = K("auth.pin_failed");
            text = S("Неверный PIN — Олжас Тулегенов");
        } else {
            // 7 and 13 share no factor, so 13 lines in a row give each remainder once, in mixed
            // order: 0, 7, 1, 8, 2 and so on. Four of the 13 are PIN sign-ins, which makes them
            // the commonest event.
            switch ((i * 7) % 13) {
            case 0: case 1: case 2: case 3:
                action = K("auth.pin");
                text = S("Вход по PIN — ") + who;
                break;
            case 4:
                action = K("auth.pin_failed");
                text = S("Неверный PIN — ") + who;
                break;
            case 5:
                action = K("auth.password");
                text = S("Вход по логину и паролю — ") + who;
                break;
            case 6:
                action = K("shift.open");
                text = S("Смена №%1 открыта — %2").arg(shift).arg(who);
                break;
            case 7:
                action = K("shift.close");
                // Lowered before use: going back in time, the next closing met belongs to the
                // shift before.
                text = S("Смена №%1 закрыта — %2").arg(--shift).arg(who);
                break;
            case 8:
                action = K("cash.expense");
                text = S("Расход из кассы ₸ 3 500 на хозтовары — ") + who;
                break;
            case 9: {
                // As a change made now reads: whose profile, what, by whom.
                static const QStringList changed{S("телефон"), S("роль"), S("PIN"), S("фото"), S("второй телефон"),
                                                 S("имя, телефон")};
                action = K("staff.update");
                // Nobody is shown changing their own profile. At i = 5 the remainder is 35 % 13 =
                // 9 and the person is 25 % 7 = 4, so the author is number 5 and the change is
                // changed.at(5).
                text = S("Изменён профиль: ") + who + S(" (") + changed.at(i % changed.size()) + S(") — ")
                       + (who == people.at(5) ? people.at(2) : people.at(5));
                break;
            }
            case 10:
                action = K("tasks.create");
                text = S("Поставлена задача «Протереть стойку» — ") + who;
                break;
            case 11:
                action = K("auth.logout");
                text = S("Выход — ") + who;
                break;
            default:
                action = K("bar.treat");
                text = S("Угощение гостя: чай — ") + who;
                break;
            }
        }
        out.append(QJsonObject{{K("at"), at}, {K("action"), action}, {K("text"), text}});
    }
    return out;
}

} // namespace

// Puts the line in front, which keeps the log newest first without sorting; a missing log starts
// as an empty array. The stored time is already a real one. Call it after the change is stored, as
// the routes here do, so that a refused write leaves no line.
void addDemoAudit(DemoBackend &b, const QString &action, const QString &text)
{
    QJsonArray log = b.state().value(K("audit")).toArray();
    log.prepend(QJsonObject{{K("at"), DemoBackend::nowIso()}, {K("action"), action}, {K("text"), text}});
    b.state().insert(K("audit"), log);
}

// Prepares the state the staff pages need and registers their routes. It is meant to run once at
// start: it sets the photo counter and replaces the audit log, so lines added before it are lost.
// The handlers hold b by reference, so the backend must outlive them. Edits of one employee go
// through changeEmployee, which stores and logs them; the other writes do both themselves.
void addStaffRoutes(DemoBackend &b)
{
    // The sample's relative times fixed at start, as every area does: a lock
    // ends when it says, and what a write copies is a real time.
    for (const char *key : {"staff", "otherStaff"})
        b.state().insert(QLatin1String(key), resolveTimes(b.state().value(QLatin1String(key)), demo::demoNow()));
    {
        // Staff photos: the sample picture for the sample people.
        QJsonObject photos = b.state().value(K("hallPhotos")).toObject();
        // Uploaded staff photos go into the same hallPhotos object, keyed by id as text.
        for (const char *id : {"951", "952", "954"})
            photos.insert(QLatin1String(id), QJsonObject{{K("sample"), K("sample_photo.png")}});
        b.state().insert(K("hallPhotos"), photos);
        // Starts above the sample ids 951 to 954, so an uploaded photo cannot replace a sample
        // one.
        b.state().insert(kStaffPhotos, 960);
    }

    b.route("GET", K("/api/employees"), [&b](Request &r) {
        const QJsonObject roles = b.state().value(K("roles")).toObject();
        const QDateTime now = demo::demoNow();
        QJsonArray out;
        for (const QJsonValue &v : b.staffOf(b.clubOf(*r.me)))
            out.append(listed(v.toObject(), roles, now));
        return Reply::ok(out);
    });

    b.route("POST", K("/api/employees"), [&b](Request &r) {
        if (!b.can(*r.me, K("staff:manage_employees")))
            return refused();
        return b.once(r, [&b, &r]() -> Reply {
            const QString name = trimmedText(r.body, "name");
            const QString role = r.body.value(K("role")).toString();
            if (name.isEmpty())
                return Reply::error(400, S("Введите имя"));
            // The role must be a key of the state's "roles", and OWNER is refused even though it
            // is a role, so a second director cannot be added here.
            if (role == QLatin1String("OWNER") || !b.state().value(K("roles")).toObject().contains(role))
                return Reply::error(400, S("Такой роли нет"));
            QJsonArray staff = b.staff();
            // The new id is the highest in the list plus one, or 1 when the list is empty.
            // Dismissed people stay in the list with a flag, so their ids count too and are not
            // given out again.
            qint64 id = 0;
            for (const QJsonValue &v : staff)
                id = qMax(id, v.toObject().value(K("id")).toInteger());
            ++id;
            // The record starts without login, password or PIN, and with no status key, which
            // statusOf reads as ACTIVE.
            QJsonObject e{{K("id"), id}, {K("name"), name}, {K("role"), role}};
            if (const auto bad = badPhone(r.body))
                return *bad;
            // An empty phone is not stored at all, unlike in the PATCH, where an empty string is
            // kept to clear the old number.
            for (const char *key : {"phone", "phone2"})
                if (!trimmedText(r.body, key).isEmpty())
                    e.insert(QLatin1String(key), trimmedText(r.body, key));
            staff.append(e);
            b.state().insert(K("staff"), staff);
            addDemoAudit(b, K("staff.create"), S("Добавлен сотрудник: ") + name + S(" — ") + r.me->value(K("name")).toString());
            return Reply::ok(QJsonObject{{K("id"), id}});
        });
    });

    b.route("PATCH", K("/api/employees/:id"), [&b](Request &r) {
        return changeEmployee(b, r, false, S("Изменён профиль"), [&b, &r](QJsonObject &e) -> std::optional<Reply> {
            // Role and status in the body are skipped without an error for the director's record,
            // while the rest of the same request is still applied.
            const bool owner = e.value(K("role")).toString() == QLatin1String("OWNER");
            if (r.body.contains(K("name"))) {
                if (trimmedText(r.body, "name").isEmpty())
                    return Reply::error(400, S("Введите имя"));
                e.insert(K("name"), trimmedText(r.body, "name"));
            }
            if (const auto bad = badPhone(r.body))
                return *bad;
            // Only keys that were sent are touched; an empty text overwrites the old number and so
            // clears it.
            for (const char *key : {"phone", "phone2"})
                if (r.body.contains(QLatin1String(key)))
                    e.insert(QLatin1String(key), trimmedText(r.body, key));
            if (r.body.contains(K("role")) && !owner) {
                const QString role = r.body.value(K("role")).toString();
                if (role == QLatin1String("OWNER") || !b.state().value(K("roles")).toObject().contains(role))
                    return Reply::error(400, S("Такой роли нет"));
                e.insert(K("role"), role);
            }
            if (r.body.contains(K("status")) && !owner) {
                const QString status = r.body.value(K("status")).toString();
                if (status == QLatin1String("ARCHIVED")) {
                    // Dismissal is kept as a flag, not as a status. The status key goes too, so
                    // that an earlier suspension does not come back when the flag is lifted.
                    e.insert(K("fired"), true);
                    e.remove(K("status"));
                    b.signOutEmployee(e.value(K("id")).toInteger());
                } else if (status == QLatin1String("ACTIVE") || status == QLatin1String("SUSPENDED")) {
                    // Must go for SUSPENDED as well: with fired still set, statusOf would keep
                    // answering ARCHIVED whatever the status says.
                    e.remove(K("fired"));
                    if (status == QLatin1String("ACTIVE")) {
                        e.remove(K("status"));
                    } else {
                        // Suspended ends her sign-ins as a dismissal does: a
                        // later return to work means signing in again.
                        e.insert(K("status"), status);
                        b.signOutEmployee(e.value(K("id")).toInteger());
                    }
                } else {
                    return Reply::error(400, S("Такого статуса нет"));
                }
            }
            if (r.body.contains(K("wagesAccess"))) {
                // Asks for the director's role itself; staff:manage_employees, which
                // changeEmployee has already checked, is not enough for this field.
                if (r.me->value(K("role")).toString() != QLatin1String("OWNER"))
                    return Reply::error(403, S("Доступ к зарплатам даёт только директор"));
                e.insert(K("wagesAccess"), r.body.value(K("wagesAccess")).toBool());
            }
            return std::nullopt;
        });
    });

    b.route("PUT", K("/api/employees/:id/photo"), [&b](Request &r) {
        return changeEmployee(b, r, false, S("Новое фото"), [&b, &r](QJsonObject &e) -> std::optional<Reply> {
            const QString jpeg = r.body.value(K("b64")).toString();
            if (jpeg.isEmpty())
                return Reply::error(400, S("Нет фото"));
            // Each upload takes a fresh id, 960 first and then 961, so an id keeps meaning the
            // same picture. The employee's former photo stays stored under its own id.
            const qint64 id = b.state().value(kStaffPhotos).toInteger();
            b.state().insert(kStaffPhotos, id + 1);
            QJsonObject photos = b.state().value(K("hallPhotos")).toObject();
            photos.insert(QString::number(id), QJsonObject{{K("jpeg"), jpeg}});
            b.state().insert(K("hallPhotos"), photos);
            // The record keeps the id as a number, while hallPhotos has it as a text key.
            e.insert(K("photo"), id);
            return std::nullopt;
        });
    });

    b.route("PUT", K("/api/employees/:id/pin"), [&b](Request &r) {
        return changeEmployee(b, r, true, S("Задан PIN"), [&r](QJsonObject &e) -> std::optional<Reply> {
            static const QRegularExpression four(K("^[0-9]{4}$"));
            // The PIN has to arrive as a string: a JSON number would read as empty and be refused.
            // As text it also keeps leading zeros, as in "0042".
            const QString pin = r.body.value(K("pin")).toString();
            if (!four.match(pin).hasMatch())
                return Reply::error(400, S("PIN — 4 цифры"));
            e.insert(K("pin"), pin);
            return std::nullopt;
        });
    });

    b.route("DELETE", K("/api/employees/:id/pin"), [&b](Request &r) {
        return changeEmployee(b, r, true, S("Удалён PIN"), [](QJsonObject &e) -> std::optional<Reply> {
            // Removing a PIN that is not set changes nothing but still succeeds, and the request
            // is logged without a list of fields.
            e.remove(K("pin"));
            return std::nullopt;
        });
    });

    b.route("PUT", K("/api/employees/:id/password"), [&b](Request &r) {
        return changeEmployee(b, r, true, S("Задан пароль"), [&b, &r](QJsonObject &e) -> std::optional<Reply> {
            static const QRegularExpression format(K("^[a-zA-Z0-9._-]{3,30}$"));
            // Lowercased before the check and before storing, so logins that differ only in case
            // count as the same. The login is needed in each request, even when only the password
            // changes, because an empty one fails the format.
            const QString login = trimmedText(r.body, "login").toLower();
            const QString password = r.body.value(K("password")).toString();
            if (!format.match(login).hasMatch())
                return Reply::error(400, S("Логин — латиница и цифры, 3–30 знаков"));
            if (password.size() < 8)
                return Reply::error(400, S("Пароль — минимум 8 знаков"));
            // Anybody's else: of this club, of another, the developer's.
            if (b.loginTaken(login) && e.value(K("login")).toString().toLower() != login)
                return Reply::error(409, S("Логин уже занят"), K("LOGIN_TAKEN"));
            // Reached when the login is free or is already this person's own, so a new password
            // can be sent with the unchanged login without a 409.
            e.insert(K("login"), login);
            e.insert(K("password"), password);
            return std::nullopt;
        });
    });

    b.route("PUT", K("/api/employees/:id/docs/:slot"), [&b](Request &r) {
        return changeEmployee(b, r, false, S("Добавлен документ"), [&b, &r](QJsonObject &e) -> std::optional<Reply> {
            bool number = false;
            // The flag is needed because toInt returns 0 for text that is not a number; without it
            // "abc" would land in slot 0.
            const int slot = r.param(1).toInt(&number);
            if (!number || slot < 0 || slot >= slotTitles().size())
                return Reply::error(404, S("Нет такого документа"));
            const QString b64 = r.body.value(K("b64")).toString();
            if (b64.isEmpty())
                return Reply::error(400, S("Нет файла"));
            QJsonArray uploads = b.state().value(kUploads).toArray();
            // Ids follow from the count: the first upload gets 1000, the fourth 1003. They stay
            // unique only while nothing is removed from this array.
            const qint64 fileId = 1000 + uploads.size();
            // The type is judged by the first decoded bytes, not by a file name; whatever does not
            // start with %PDF is served as a JPEG.
            const bool pdf = QByteArray::fromBase64(b64.toLatin1()).startsWith("%PDF");
            const QString name = trimmedText(r.body, "name").isEmpty() ? slotTitles().at(slot) : trimmedText(r.body, "name");
            uploads.append(QJsonObject{{K("id"), fileId},
                                       {K("b64"), b64},
                                       {K("mime"), pdf ? K("application/pdf") : K("image/jpeg")},
                                       {K("name"), name}});
            b.state().insert(kUploads, uploads);
            QJsonObject docs = e.value(K("docs")).toObject();
            // A second upload to the same slot replaces this entry, while the earlier file stays
            // in uploads under its own id.
            docs.insert(QString::number(slot), QJsonObject{{K("fileId"), fileId},
                                                           {K("name"), name},
                                                           {K("at"), DemoBackend::nowIso()},
                                                           {K("by"), r.me->value(K("name"))}});
            e.insert(K("docs"), docs);
            return std::nullopt;
        });
    });

    b.route("DELETE", K("/api/employees/:id/docs/:slot"), [&b](Request &r) {
        return changeEmployee(b, r, false, S("Убран документ"), [&r](QJsonObject &e) -> std::optional<Reply> {
            QJsonObject docs = e.value(K("docs")).toObject();
            // Drops only the employee's reference. The file stays in uploads, which the ids
            // counted from that array's size depend on. A slot with nothing in it is no error.
            docs.remove(r.param(1));
            e.insert(K("docs"), docs);
            return std::nullopt;
        });
    });

    // ---- roles and rights, the audit log, the own password ----

    // Times fixed once: a reload of the log shows the same times.
    b.state().insert(K("audit"), resolveTimes(sampleAudit(), demo::demoNow()));

    b.route("GET", K("/api/roles"), [&b](Request &) {
        const QJsonObject roles = b.state().value(K("roles")).toObject();
        QJsonArray permissions;
        for (const RightDef &d : rightDefs())
            permissions.append(QJsonObject{{K("code"), QLatin1String(d.code)},
                                           {K("label"), QString::fromUtf8(d.label)},
                                           {K("category"), QString::fromUtf8(d.category)}});
        QJsonArray list;
        // Goes by matrixRoles and not by the stored object, which fixes the order; a role without
        // stored rights still gets a row, with an empty list.
        for (const QString &role : matrixRoles()) {
            const QJsonObject r = roles.value(role).toObject();
            list.append(QJsonObject{{K("role"), role},
                                    {K("label"), r.value(K("label"))},
                                    {K("permissions"), r.value(K("permissions")).toArray()}});
        }
        return Reply::ok(QJsonObject{{K("permissions"), permissions}, {K("roles"), list}});
    });

    b.route("PUT", K("/api/roles/:role"), [&b](Request &r) {
        if (r.me->value(K("role")).toString() != QLatin1String("OWNER"))
            return Reply::error(403, S("Права меняет только директор"));
        const QString role = r.param(0);
        QJsonObject roles = b.state().value(K("roles")).toObject();
        // The owner's row is shown in the matrix but cannot be changed, so the director cannot
        // lose rights through this route.
        if (role == QLatin1String("OWNER") || !matrixRoles().contains(role))
            return Reply::error(404, S("Нет такой роли"));
        // The list replaces the role's rights as a whole: an empty array takes them all away,
        // while a missing or other value is refused.
        const QJsonValue list = r.body.value(K("permissions"));
        if (!list.isArray())
            return Reply::error(400, S("Нужен список прав"));
        QJsonArray kept;
        for (const QJsonValue &key : list.toArray()) {
            // One unknown code refuses the whole request, and nothing has been stored by then, so
            // a list is never applied in part.
            const bool known = std::any_of(rightDefs().begin(), rightDefs().end(),
                                           [&](const RightDef &d) { return key.toString() == QLatin1String(d.code); });
            if (!known)
                return Reply::error(400, S("Неизвестное право: ") + key.toString());
            if (!kept.contains(key))
                kept.append(key);
        }
        // Only permissions is replaced in the stored entry, so the label and whatever else it
        // holds survive.
        QJsonObject entry = roles.value(role).toObject();
        const QJsonArray before = entry.value(K("permissions")).toArray();
        entry.insert(K("permissions"), kept);
        roles.insert(role, entry);
        b.state().insert(K("roles"), roles);
        // The log names the rights taken and given, as the matrix labels them.
        QStringList given, taken;
        // Going through rightDefs gives the names in matrix order, whatever order the request
        // used. If a role had cash:open_shift and cash:close_shift and is sent cash:close_shift
        // and bar:treat_guest, then «Угощать гостей» is given, «Открывать смену» is taken, and the
        // right in both lists is not named.
        for (const RightDef &d : rightDefs()) {
            const QJsonValue code(QLatin1String(d.code));
            const QString named = QStringLiteral("«") + QString::fromUtf8(d.label) + QStringLiteral("»");
            if (kept.contains(code) && !before.contains(code))
                given << named;
            else if (!kept.contains(code) && before.contains(code))
                taken << named;
        }
        QStringList changes;
        if (!given.isEmpty())
            changes << S("добавлено: ") + given.join(S(", "));
        if (!taken.isEmpty())
            changes << S("убрано: ") + taken.join(S(", "));
        // The three texts go in through one arg() call, so a percent sign inside a label or a name
        // is not taken for a placeholder.
        addDemoAudit(b, K("roles.update"),
                     S("Права роли «%1» изменены%2 — %3")
                         .arg(entry.value(K("label")).toString(),
                              changes.isEmpty() ? S(" (без изменений)") : S(" (") + changes.join(S("; ")) + QLatin1Char(')'),
                              r.me->value(K("name")).toString()));
        return Reply::ok(QJsonObject{{K("ok"), true}});
    });

    b.route("GET", K("/api/audit"), [&b](Request &r) {
        // The log has a right of its own; managing employees does not open it.
        if (!b.can(*r.me, K("security:view_logs")))
            return refused();
        return Reply::ok(resolveTimes(b.state().value(K("audit")).toArray(), demo::demoNow()));
    });

    // The signed-in person's own password: the current one must match.
    b.route("POST", K("/api/employees/me/password"), [&b](Request &r) {
        return b.once(r, [&b, &r]() -> Reply {
            // The person is taken from the sign-in and not from the request, so no staff right is
            // asked for and nobody else's record can be reached this way.
            const qint64 me = r.me->value(K("id")).toInteger();
            const QString current = r.body.value(K("current")).toString();
            const QString next = r.body.value(K("next")).toString();
            if (next.size() < 8)
                return Reply::error(400, S("Пароль: минимум 8 символов, буквы и цифры"));
            QJsonArray staff = b.staff();
            for (qsizetype i = 0; i < staff.size(); ++i) {
                QJsonObject e = staff.at(i).toObject();
                if (e.value(K("id")).toInteger() != me)
                    continue;
                // The test for an empty stored password is needed: without it an empty current
                // would match it. Somebody who has no password therefore cannot set a first one
                // here; that goes through the PUT by id.
                if (e.value(K("password")).toString().isEmpty() || e.value(K("password")).toString() != current)
                    return Reply::error(400, S("Неверный текущий пароль"), K("BAD_PASSWORD"));
                e.insert(K("password"), next);
                staff.replace(i, e);
                b.state().insert(K("staff"), staff);
                addDemoAudit(b, K("auth.password_change"), S("Сменил свой пароль — ") + e.value(K("name")).toString());
                return Reply::ok(QJsonObject{{K("ok"), true}});
            }
            // Reached only when the signed-in person's id is not in this staff list.
            return Reply::error(404, S("Сотрудник не найден"));
        });
    });
}
