// The sample club's technical page and the owner's shadow check of shifts.
// The developer's access, two employees with wrong PINs (one of them locked,
// the same one the staff list shows closed), checks of each level, a
// journal of some 500 entries and six kinds of raw data, the shifts long
// enough to be cut in the viewer. Writes change the state; only the owner
// and the developer are let in, the wipe and the shadow check only the
// owner.

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

// Reads the role through r.me, so the request must already carry the signed-in user's record;
// every access check below goes through here.
QString roleOf(const Request &r) { return r.me->value(K("role")).toString(); }
bool techRole(const Request &r) { return roleOf(r) == K("OWNER") || roleOf(r) == K("DEVELOPER"); }
bool ownerRole(const Request &r) { return roleOf(r) == K("OWNER"); }
Reply refused() { return Reply::error(403, S("Только для директора и разработчика")); }

// Returns a copy of the page's stored state. Changing it alters nothing until keep() puts the
// whole object back, so every write here is read, change, keep.
QJsonObject tech(DemoBackend &b) { return b.state().value(K("tech")).toObject(); }
void keep(DemoBackend &b, const QJsonObject &t) { b.state().insert(K("tech"), t); }

// Works on the demo clock, so all sample times move with it; 3 gives the moment 180 seconds before
// demoNow(), as ISO text.
QString minutesAgo(qint64 m) { return demo::demoNow().addSecs(-60 * m).toString(Qt::ISODate); }

// An entry's time is fixed when it is written: a reload shows the same.
QJsonObject entry(qint64 minAgo, const char *type, const QString &text, bool dev = false)
{
    // QLatin1String reads the type byte by byte, so pass plain ASCII there; text that may be
    // Cyrillic belongs in the QString argument.
    QJsonObject e{{K("at"), minutesAgo(minAgo)}, {K("type"), QLatin1String(type)}, {K("text"), text}};
    // The key is present only on developer entries; for the others it is absent rather than false.
    if (dev)
        e.insert(K("dev"), true);
    return e;
}

// About 500 entries, newest first.
QJsonArray sampleLog()
{
    const QStringList people{S("Алия Нурланова"), S("Тимур Жаксылыков"), S("Мария Ким"), S("Дана Омарова"),
                             S("Ержан Абенов")};
    // No made-up shift openings: a shift's opening is written at its own
    // time (demoTechShiftOpened), as every other page names it.
    const QStringList actions{S("Принят товар"), S("Продажа бара"), S("Изменены тарифы"), S("Оплачен счёт"),
                              S("Пересчёт склада"), S("Выдан аванс"), S("Изменены настройки клуба")};
    const QStringList errors{S("Langame не ответил за 15 с"), S("Не удалось сверить смену с Langame: 502"),
                             S("Ошибка печати чека: принтер не найден")};
    QJsonArray log;
    for (int i = 0; i < 500; ++i) {
        // The sample is the history before the demo started, without
        // sign-ins: those are written as they happen, so the journal lists
        // none that did not.
        const qint64 ago = 24 * 60 + 7 + i * 23;
        // The person cycles by 5 and the action by 7, so the same pair comes back only after 35
        // steps, which keeps the journal from looking repetitive.
        const QString who = people.at(i % people.size());
        // Gives 13 errors (i = 5, 46, ... 497) and, in the next branch, 10 developer entries (i =
        // 12, 62, ... 462). The two series do not meet below 500, so the order of the branches
        // hides nothing.
        if (i % 41 == 5)
            log.append(entry(ago, "error", errors.at(i % errors.size())));
        else if (i % 50 == 12)
            log.append(entry(ago, "action", S("Открыта вкладка «Данные»"), true));
        else
            log.append(entry(ago, "action", actions.at(i % actions.size()) + S(" — ") + who));
    }
    return log;
}

QJsonArray servedLog(const QJsonArray &log) { return log; }

// Reads the state afresh and stores it again. A handler holding its own copy from tech() must
// keep() it before calling this; a later keep() of that older copy would drop the new entry.
void note(DemoBackend &b, const char *type, const QString &text, bool dev)
{
    QJsonObject t = tech(b);
    QJsonArray log = t.value(K("log")).toArray();
    // Prepending holds the newest-first order that demoTechShiftOpened relies on when it looks for
    // its place.
    log.prepend(entry(0, type, text, dev));
    t.insert(K("log"), log);
    keep(b, t);
}

bool isDev(const Request &r) { return roleOf(r) == K("DEVELOPER"); }

QJsonObject stateOf(DemoBackend &b)
{
    const QJsonObject t = tech(b);
    QJsonObject st{{K("version"), S("2.4.1")}, {K("uptimeMin"), 3 * 24 * 60 + 125}};
    st.insert(K("langame"), QJsonObject{{K("on"), true}, {K("configured"), true}, {K("ok"), true}, {K("ms"), 184}});
    qint64 employees = 0;
    // Counts staff not marked as fired; a record without the flag reads as false and is counted.
    for (const QJsonValue &v : b.staff())
        employees += !v.toObject().value(K("fired")).toBool();
    st.insert(K("employees"), employees);
    st.insert(K("products"), b.state().value(K("products")).toArray().size());
    DemoStore store = b.store();
    const qint64 number = store.shiftNumber();
    // The wipe only sets a flag, and this count turns to 0 because of it. 41 is also the number of
    // the newest shift in sampleShifts() and shadowOf().
    st.insert(K("shiftsClosed"), t.value(K("wiped")).toBool() ? 0 : 41);
    // A negative number means there is no shift to show, and then both the shift and its sync time
    // are left out of the reply instead of being sent empty.
    if (number >= 0) {
        st.insert(K("shift"), QJsonObject{{K("number"), number},
                                         {K("openedAt"), resolveTimes(store.openedAt(), demo::demoNow())}});
        st.insert(K("langameSync"), QJsonObject{{K("at"), minutesAgo(3)}});
    }
    st.insert(K("audit"), b.state().value(K("audit")).toArray().size());
    return st;
}

QJsonArray sampleChecks()
{
    return {
        QJsonObject{{K("level"), K("ok")}, {K("title"), S("Касса сходится с операциями")},
                    {K("detail"), S("Смена №42: наличные по операциям равны ожидаемым")}},
        QJsonObject{{K("level"), K("ok")}, {K("title"), S("Счета гостей без двойных оплат")},
                    {K("detail"), S("Проверено 128 счетов за 30 дней")}},
        QJsonObject{{K("level"), K("warn")}, {K("title"), S("Товары без цены закупки")},
                    {K("detail"), S("3 товара — маржа в отчётах будет неточной")}},
        QJsonObject{{K("level"), K("fail")}, {K("title"), S("Смена №39 закрыта без пересчёта бара")},
                    {K("detail"), S("Остатки бара после неё не подтверждены")}},
    };
}

// Past shifts with their operations: more than the viewer shows whole.
QJsonArray sampleShifts()
{
    QJsonArray rows;
    for (int n = 41; n > 41 - 200; --n) {
        QJsonArray ops;
        for (int i = 0; i < 3; ++i)
            ops.append(QJsonObject{{K("type"), i == 0 ? K("SALE") : K("IN")},
                                   {K("amount"), 1500 + 250 * ((n + i) % 7)},
                                   {K("method"), i % 2 ? K("BANK") : K("CASH")},
                                   {K("by"), S("Алия Нурланова")}});
        rows.append(QJsonObject{{K("number"), n},
                                {K("kind"), n % 2 ? K("DAY") : K("NIGHT")},
                                {K("openedAt"), minutesAgo(720 * (42 - n) + 300)},
                                {K("closedAt"), minutesAgo(720 * (42 - n) - 420)},
                                {K("openingCash"), 20000},
                                {K("expectedCash"), 20000 + 1500 * (n % 9)},
                                {K("countedCash"), 20000 + 1500 * (n % 9) - (n % 5 == 0 ? 500 : 0)},
                                {K("ops"), ops}});
    }
    return rows;
}

// Employees without what must never leave the server.
QJsonArray hiddenStaff(const QJsonArray &staff)
{
    QJsonArray out;
    for (const QJsonValue &v : staff) {
        QJsonObject e = v.toObject();
        for (const char *secret : {"pin", "password"})
            if (e.contains(QLatin1String(secret)))
                e.insert(QLatin1String(secret), S("•••"));
        out.append(e);
    }
    return out;
}

// Picks the rows for one kind of raw data. The keys must match the list in dataKeys(): a kind
// missing here would be listed with a count of 0. An unknown or empty key gives a null value, not
// an empty array, which lets callers tell "no such kind" from "no rows".
QJsonValue rowsOf(DemoBackend &b, const QString &key)
{
    // Accepts a bare array or an object holding it under "items"; anything else ends up as an
    // empty array.
    const auto listOf = [](const QJsonValue &v) { return v.isArray() ? v.toArray() : v.toObject().value(K("items")).toArray(); };
    if (key == K("shift"))
        return sampleShifts();
    if (key == K("employees"))
        return resolveTimes(hiddenStaff(b.staff()), demo::demoNow());
    if (key == K("products"))
        return b.state().value(K("products")).toArray();
    if (key == K("lost"))
        return listOf(b.state().value(K("lost")));
    if (key == K("service"))
        return b.state().value(K("service")).toObject().value(K("contacts")).toArray();
    if (key == K("audit"))
        return b.state().value(K("audit")).toArray();
    return QJsonValue();
}

QJsonArray dataKeys(DemoBackend &b)
{
    QJsonArray out;
    for (const char *k : {"shift", "employees", "products", "lost", "service", "audit"}) {
        // Builds the full rows just to count them, so the count is the size before the viewer's
        // cut.
        const QJsonValue rows = rowsOf(b, K(k));
        out.append(QJsonObject{{K("key"), K(k)}, {K("count"), rows.isArray() ? rows.toArray().size() : 0}});
    }
    return out;
}

// Takes rows from the front, so for lists kept newest first, such as the shifts, these are the
// latest n. A shorter list comes back whole, and a value that is not an array gives an empty one.
QJsonArray lastN(const QJsonValue &rows, int n)
{
    const QJsonArray all = rows.toArray();
    QJsonArray out;
    for (qsizetype i = 0; i < all.size() && i < n; ++i)
        out.append(all.at(i));
    return out;
}

QJsonObject shadowOf()
{
    // Agreeing, differing and failed shifts, newest first.
    QJsonArray rows;
    qint64 same = 0, different = 0, errors = 0;
    for (int n = 41; n >= 30; --n) {
        // One shift per day counting back from today, which stands for 42: 41 falls on yesterday
        // and 30 on twelve days ago.
        const QDate day = demo::demoClubToday().addDays(n - 42);
        const qint64 stored = 20000 + 1500 * (n % 9);
        QJsonObject row{{K("number"), n}, {K("date"), day.toString(K("dd.MM"))}, {K("storedExpected"), stored}};
        // A failed shift has an error and neither an expected sum nor a difference. Of the twelve
        // rows one fails, two differ and nine agree, and each row raises exactly one counter, so
        // the three add up to "checked".
        if (n == 37) {
            row.insert(K("error"), S("нет операций смены в выгрузке"));
            ++errors;
        } else if (n == 39 || n == 33) {
            // The difference is recomputed minus stored: shift 39 has 24500 stored and 23000
            // expected, hence -1500.
            const qint64 diff = n == 39 ? -1500 : 700;
            row.insert(K("expected"), stored + diff);
            row.insert(K("diff"), diff);
            ++different;
        } else {
            row.insert(K("expected"), stored);
            row.insert(K("diff"), 0);
            ++same;
        }
        rows.append(row);
    }
    return {{K("checked"), rows.size()}, {K("same"), same}, {K("different"), different}, {K("errors"), errors},
            {K("rows"), rows}};
}

} // namespace

// Lets code outside this file write to the journal, since note() is local to it.
void addTechNote(DemoBackend &b, const char *type, const QString &text, bool dev) { note(b, type, text, dev); }

// Writes the opening at the shift's own time rather than at the moment of the call, so the entry
// may land below newer ones. It needs the journal to be sorted newest first and leaves it so.
void demoTechShiftOpened(DemoBackend &b, const DemoShift &shift)
{
    QJsonObject t = tech(b);
    QJsonArray log = t.value(K("log")).toArray();
    const QDateTime at = timeOf(shift.openedAt);
    // The shift number is stored as a field of its own so that demoTechShiftUndone can find the
    // entry without parsing its text.
    QJsonObject e{{K("at"), shift.openedAt},
                  {K("type"), K("action")},
                  {K("text"), S("Открыта смена №%1 — %2").arg(shift.number).arg(shift.openedBy.name)},
                  {K("shift"), shift.number}};
    // Newest first: before the first entry older than the opening.
    qsizetype i = 0;
    // The comparison is strict, so an opening goes above entries of the very same time. If every
    // entry is newer, i reaches the end and the insert appends.
    while (i < log.size() && timeOf(log.at(i).toObject().value(K("at")).toString()) > at)
        ++i;
    log.insert(i, e);
    t.insert(K("log"), log);
    keep(b, t);
}

void demoTechShiftUndone(DemoBackend &b, qint64 number)
{
    QJsonObject t = tech(b);
    QJsonArray kept;
    // Entries without a shift number read as -1 and therefore stay for any real number; only those
    // written by demoTechShiftOpened carry one.
    for (const QJsonValue &v : t.value(K("log")).toArray())
        if (v.toObject().value(K("shift")).toInteger(-1) != number)
            kept.append(v);
    t.insert(K("log"), kept);
    keep(b, t);
}

// Seeds the page's state and registers its routes. Seeding replaces the whole "tech" object, so it
// must come before anything is noted in the journal. The handlers hold b by reference, so b has to
// outlive them.
void addTechRoutes(DemoBackend &b)
{
    keep(b, QJsonObject{
                {K("dev"), QJsonObject{{K("on"), true}, {K("hasPassword"), true}, {K("login"), K("dev.support")},
                                       {K("password"), K("dev-support-demo")}}},
                {K("locked"), QJsonArray{QJsonObject{{K("employeeId"), 11}, {K("name"), S("Олжас Тулегенов")},
                                                     {K("failed"), 5}},
                                         QJsonObject{{K("employeeId"), 12}, {K("name"), S("Асель Маратова")},
                                                     {K("failed"), 2}}}},
                {K("log"), sampleLog()},
            });
    // Must follow the seeding above, which would otherwise overwrite the entry; a shift already
    // open at the start gets its opening in the journal this way.
    if (const auto shift = b.store().shift())
        demoTechShiftOpened(b, *shift);

    b.route("GET", K("/api/tech"), [&b](Request &r) {
        if (!techRole(r))
            return refused();
        const QJsonObject t = tech(b);
        const QDateTime now = demo::demoNow();
        QJsonArray locked;
        for (const QJsonValue &v : t.value(K("locked")).toArray()) {
            QJsonObject l = v.toObject();
            // The end of the lock lives in the staff record, not in this list, so both pages show
            // the same time. The id serves only for this lookup and is removed before the reply.
            const auto e = b.employee(l.value(K("employeeId")).toInteger());
            const QJsonValue until = e ? resolveTimes(e->value(K("lockedUntil")), now) : QJsonValue();
            l.remove(K("employeeId"));
            // A lock that has run out is sent without "until", though the person stays in the list
            // with the count of failed tries.
            if (until.isString() && QDateTime::fromString(until.toString(), Qt::ISODate) > now)
                l.insert(K("until"), until);
            locked.append(l);
        }
        QJsonObject dev = t.value(K("dev")).toObject();
        // Only the copy for the reply loses the password; hasPassword still tells the page that
        // one is set.
        dev.remove(K("password"));
        return Reply::ok(QJsonObject{
            {K("dev"), dev},
            {K("security"), QJsonObject{{K("locked"), locked}, {K("pinAttempts"), 5}, {K("pinLockMinutes"), 15}}},
            {K("state"), stateOf(b)},
            {K("checks"), sampleChecks()},
            {K("log"), servedLog(t.value(K("log")).toArray())},
        });
    });

    b.route("POST", K("/api/tech/dev"), [&b](Request &r) {
        if (!techRole(r))
            return refused();
        static const QRegularExpression login(K("^[A-Za-z0-9._-]{3,30}$"));
        // The login is trimmed before the check, while the password is taken exactly as typed,
        // spaces included.
        const QString name = r.body.value(K("login")).toString().trimmed();
        const QString password = r.body.value(K("password")).toString();
        if (!login.match(name).hasMatch())
            return Reply::error(400, S("Логин — латиница и цифры, от 3 символов"));
        if (password.size() < 10)
            return Reply::error(400, S("Пароль — от 10 символов"));
        // One login, one person: the developer's may be nobody's of the club.
        QJsonObject t = tech(b);
        const QString own = t.value(K("dev")).toObject().value(K("login")).toString();
        // Keeping the present login, in any letter case, skips the check for a taken one, so the
        // password alone can be changed. Any other name must be free among the club's logins.
        if (name.toLower() != own.toLower() && b.loginTaken(name))
            return Reply::error(409, S("Этот логин уже у сотрудника клуба — выберите другой"), K("LOGIN_TAKEN"));
        // The object is replaced whole with "on" set, so saving a login also turns on access that
        // had been switched off.
        t.insert(K("dev"), QJsonObject{{K("on"), true}, {K("hasPassword"), true}, {K("login"), name},
                                       {K("password"), password}});
        keep(b, t);
        note(b, "action", S("Задан логин разработчика: ") + name, isDev(r));
        return Reply::ok();
    });

    b.route("POST", K("/api/tech/dev/toggle"), [&b](Request &r) {
        if (!techRole(r))
            return refused();
        QJsonObject t = tech(b);
        QJsonObject dev = t.value(K("dev")).toObject();
        if (!dev.value(K("hasPassword")).toBool())
            return Reply::error(409, S("Сначала задайте логин и пароль"));
        // Flips the stored value and ignores the request body, so sending the same request twice
        // returns to the starting state.
        const bool on = !dev.value(K("on")).toBool();
        dev.insert(K("on"), on);
        t.insert(K("dev"), dev);
        keep(b, t);
        note(b, "action", on ? S("Доступ разработчика включён") : S("Доступ разработчика выключен"), isDev(r));
        return Reply::ok();
    });

    b.route("POST", K("/api/tech/unlock"), [&b](Request &r) {
        if (!techRole(r))
            return refused();
        QJsonObject t = tech(b);
        // The lock is held in two places: this list feeds the technical page and lockedUntil the
        // staff records. Both have to be cleared, or the pages would disagree.
        t.insert(K("locked"), QJsonArray{});
        keep(b, t);
        // The staff list and the sign-in let them in again.
        QJsonArray staff = b.staff();
        for (qsizetype i = 0; i < staff.size(); ++i) {
            QJsonObject e = staff.at(i).toObject();
            e.remove(K("lockedUntil"));
            staff.replace(i, e);
        }
        b.state().insert(K("staff"), staff);
        note(b, "action", S("Блокировка входа снята"), isDev(r));
        return Reply::ok();
    });

    b.route("POST", K("/api/tech/errors/clear"), [&b](Request &r) {
        if (!techRole(r))
            return refused();
        QJsonObject t = tech(b);
        QJsonArray kept;
        // Keeps the order of the remaining entries. Unlike the other writes here, this one leaves
        // no journal entry.
        for (const QJsonValue &v : t.value(K("log")).toArray())
            if (v.toObject().value(K("type")).toString() != K("error"))
                kept.append(v);
        t.insert(K("log"), kept);
        keep(b, t);
        return Reply::ok();
    });

    b.route("POST", K("/api/tech/clear-stats"), [&b](Request &r) {
        if (!ownerRole(r))
            return Reply::error(403, S("Стереть статистику может только директор"));
        // Trimming and upper-casing let the word through in any letter case and with spaces around
        // it; an absent field reads as empty and is refused.
        if (r.body.value(K("confirm")).toString().trimmed().toUpper() != S("СТЕРЕТЬ"))
            return Reply::error(400, S("Напишите СТЕРЕТЬ"));
        // The sample keeps its shifts for the other pages; the wipe shows on
        // this page's counts and journal.
        QJsonObject t = tech(b);
        t.insert(K("wiped"), true);
        // Empties the journal before the note below, so the record of the wipe is its only entry
        // afterwards. The developer flag there is a plain false, as only the owner gets this far.
        t.insert(K("log"), QJsonArray{});
        keep(b, t);
        note(b, "action", S("Статистика стёрта"), false);
        return Reply::ok();
    });

    b.route("GET", K("/api/tech/data"), [&b](Request &r) {
        if (!techRole(r))
            return refused();
        const QString key = r.query.queryItemValue(K("key"), QUrl::FullyDecoded);
        const QJsonValue rows = rowsOf(b, key);
        // The list of kinds is sent even when the key is missing or unknown; rows are then null.
        // For a known kind at most 200 rows go out, while its count in "keys" remains the full
        // one.
        return Reply::ok(QJsonObject{{K("keys"), dataKeys(b)},
                                     {K("rows"), rows.isArray() ? QJsonValue(lastN(rows, 200)) : rows}});
    });

    b.route("GET", K("/api/shadow/shifts"), [](Request &r) {
        if (!ownerRole(r))
            return Reply::error(403, S("Сверка — только для директора"));
        return Reply::ok(shadowOf());
    });
}
