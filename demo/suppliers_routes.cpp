// The sample club's directory of suppliers and the transfer from the
// previous generation. Ten suppliers with phones stored as typed (bare
// twelve characters, grouped, other lengths), transfer numbers and payees,
// and the bar's products they bring (one no longer sold, one id the bar has
// dropped, one supplier with none). The directory lives in the state's
// "suppliers" list: its writes change it, and the invoices payload and the
// upload read it through demoSuppliers(). Writes need "inventory:suppliers".
//
// The transfer belongs to the owner alone: it counts the old data, a trial
// tells what would be written, and a transfer writes it, so a repeated one
// skips everything it wrote before.

#include <QJsonArray>
#include <QJsonObject>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

const QString kSuppliers = QStringLiteral("suppliers");
const QString kImportReady = QStringLiteral("importReady");

QJsonObject supplier(qint64 id, const char *name, const char *phone, const char *payPhone, const char *payName,
                     QList<qint64> products, const char *note = nullptr)
{
    QJsonArray ids;
    for (const qint64 p : products)
        ids.append(p);
    QJsonObject s{{QStringLiteral("id"), id}, {QStringLiteral("name"), S(name)}, {QStringLiteral("productIds"), ids}};
    if (phone)
        s.insert(QStringLiteral("phone"), S(phone));
    if (payPhone)
        s.insert(QStringLiteral("payPhone"), S(payPhone));
    if (payName)
        s.insert(QStringLiteral("payName"), S(payName));
    if (note)
        s.insert(QStringLiteral("note"), S(note));
    return s;
}

QJsonArray seed()
{
    // The first six are the suppliers of the sample invoices, in their order.
    return {
        supplier(1, "ТОО «Напитки Алматы»", "+77273901122", "+77015551234", "Айгерим С.", {101, 103, 109}),
        supplier(2, "ИП Сейткали (снеки)", "8 705 222 33 44", "+77052223344", "Сейткали Б.", {113, 116, 114}),
        supplier(3, "Coca-Cola Almaty", "+7 727 250 00 00", nullptr, nullptr, {102, 104, 133},
                 "заказ до 12:00 — привезут завтра"),
        supplier(4, "ИП Ким (кухня)", "+77079990011", "+77079990011", "Ким В.", {122, 123, 125}),
        supplier(5, "ИП Ахметова (лёд)", nullptr, "+77471002030", "Ахметова Д.", {}),
        supplier(6, "Red Bull Казахстан", "+7 727 333 44 55", nullptr, nullptr, {105, 138}),
        supplier(7, "ТОО «Энерджи Дистрибьюшн»", "87017778899", "+77017778899", "ТОО Энерджи", {106, 107, 108}),
        supplier(8, "ИП Орлова (кофе и молоко)", "+77055556677", "+77055556677", "Орлова Е.", {141, 131, 999},
                 "молоко по вторникам"),
        supplier(9, "Шоколад-Опт", "+7 (727) 300-40-50", "+77273004050", "Шоколад-Опт ТОО", {116, 117, 118, 136}),
        supplier(10, "Снек Маркет", "+77011112233", nullptr, nullptr, {115, 119, 120, 121, 134}),
    };
}

bool manages(const DemoBackend &b, const QJsonObject &me) { return b.can(me, QStringLiteral("inventory:suppliers")); }

bool isOwner(const QJsonObject &me) { return me.value(QStringLiteral("role")).toString() == QLatin1String("OWNER"); }

Reply forbidden() { return Reply::error(403, S("Нет прав на справочник поставщиков"), QStringLiteral("FORBIDDEN")); }

std::optional<qsizetype> indexOf(const QJsonArray &list, const QString &id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (idText(list[i].toObject().value(QStringLiteral("id"))) == id)
            return i;
    return std::nullopt;
}

// The five keys of the form, checked as a back end would; the refusal's text
// when one is wrong.
std::optional<Reply> readForm(const QJsonObject &body, QJsonObject &into)
{
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    if (name.size() < 2 || name.size() > 80)
        return Reply::error(400, S("Напишите название поставщика"), QStringLiteral("BAD_NAME"));
    for (const char *key : {"phone", "payPhone", "payName"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return Reply::error(400, S("Неверные данные поставщика"), QStringLiteral("BAD_FIELD"));
    }
    const QJsonValue ids = body.value(QStringLiteral("productIds"));
    if (!ids.isUndefined() && !ids.isArray())
        return Reply::error(400, S("Неверный список товаров"), QStringLiteral("BAD_PRODUCTS"));
    QJsonArray kept;
    for (const QJsonValue &v : ids.toArray()) {
        if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
            return Reply::error(400, S("Неверный список товаров"), QStringLiteral("BAD_PRODUCTS"));
        if (!kept.contains(v))
            kept.append(v.toInteger());
    }
    into.insert(QStringLiteral("name"), name);
    into.insert(QStringLiteral("phone"), body.value(QStringLiteral("phone")).toString());
    into.insert(QStringLiteral("payPhone"), body.value(QStringLiteral("payPhone")).toString());
    into.insert(QStringLiteral("payName"), body.value(QStringLiteral("payName")).toString().trimmed().left(60));
    into.insert(QStringLiteral("productIds"), kept);
    return std::nullopt;
}

// The previous generation's data the sample club holds: a few named records
// of the sections the demo keeps, each written into the demo's own list by
// the transfer, so what the report counts is what then appears.
struct OldRecord {
    const char *name;
    const char *role;  // employees: the role
    const char *phone; // employees and suppliers
};
struct OldSection {
    const char *key;
    const char *label;
    QList<OldRecord> records;
    QList<const char *> notes;
};

const QList<OldSection> &oldSections()
{
    static const QList<OldSection> list{
        {"employees", "Сотрудники",
         {{"Бауыржан Касымов", "OPERATOR", "+7 701 234 56 78"}, {"Жанна Ержанова", "CASHIER", "+7 702 345 67 89"},
          {"Нурлан Серикбаев", "CLEANER", "+7 705 456 78 90"}},
         {"PIN не переносятся — задайте каждому в профиле"}},
        {"suppliers", "Поставщики",
         {{"ИП Бекова (салфетки)", nullptr, "+7 701 111 22 33"}, {"ТОО «Снек Трейд»", nullptr, "+7 727 333 44 55"}},
         {}},
        {"tasks", "Задачи",
         {{"Проверить наушники в VIP-зале", nullptr, nullptr}, {"Заменить лампу над баром", nullptr, nullptr},
          {"Протереть кресла в зоне PS5", nullptr, nullptr}},
         {}},
    };
    return list;
}

qint64 oldTotal(const char *key)
{
    for (const OldSection &s : oldSections())
        if (qstrcmp(s.key, key) == 0)
            return s.records.size();
    return 0;
}

// The list a section writes to and the field that names a record there.
QString listOf(const OldSection &s)
{
    return qstrcmp(s.key, "employees") == 0 ? QStringLiteral("staff") : QLatin1String(s.key);
}
QString nameKey(const OldSection &s)
{
    return qstrcmp(s.key, "tasks") == 0 ? QStringLiteral("text") : QStringLiteral("name");
}

bool holds(const QJsonArray &list, const QString &key, const QString &name)
{
    for (const QJsonValue &v : list)
        if (v.toObject().value(key).toString() == name)
            return true;
    return false;
}

qint64 topId(const QJsonArray &list)
{
    qint64 top = 0;
    for (const QJsonValue &v : list)
        top = qMax(top, v.toObject().value(QStringLiteral("id")).toInteger());
    return top;
}

// One old record as the demo's list keeps its own.
QJsonObject written(DemoBackend &b, const OldSection &s, const OldRecord &o, qint64 id, const QJsonObject &me)
{
    if (qstrcmp(s.key, "employees") == 0)
        // Ids are one series with the other clubs' people.
        return {{QStringLiteral("id"), qMax(id, topId(b.otherStaff()) + 1)}, {QStringLiteral("name"), S(o.name)}, {QStringLiteral("role"), QLatin1String(o.role)},
                {QStringLiteral("phone"), S(o.phone)}};
    if (qstrcmp(s.key, "suppliers") == 0)
        return supplier(id, o.name, o.phone, nullptr, nullptr, {});
    const qint64 seq = qMax(id, b.state().value(QStringLiteral("taskSeq")).toInteger() + 1);
    b.state().insert(QStringLiteral("taskSeq"), seq);
    return {{QStringLiteral("id"), seq},
            {QStringLiteral("status"), QStringLiteral("OPEN")},
            {QStringLiteral("text"), S(o.name)},
            {QStringLiteral("note"), S("перенесена из текущей Tillora")},
            {QStringLiteral("needCheck"), false},
            {QStringLiteral("assignee"), S("Кассир смены")},
            {QStringLiteral("assigneeId"), QJsonValue()},
            {QStringLiteral("dueDate"), QJsonValue()},
            {QStringLiteral("createdBy"), me.value(QStringLiteral("name"))},
            {QStringLiteral("createdAt"), DemoBackend::nowIso()},
            {QStringLiteral("skips"), QJsonArray{}},
            {QStringLiteral("returns"), QJsonArray{}}};
}

} // namespace

QJsonArray demoSuppliers(DemoBackend &b)
{
    if (!b.state().contains(kSuppliers))
        b.state().insert(kSuppliers, seed());
    return b.state().value(kSuppliers).toArray();
}

void addSuppliersRoutes(DemoBackend &b)
{
    demoSuppliers(b);

    b.route("GET", QStringLiteral("/api/suppliers"), [&b](Request &) {
        return Reply::ok(QJsonObject{{QStringLiteral("suppliers"), demoSuppliers(b)}});
    });

    b.route("POST", QStringLiteral("/api/suppliers"), [&b](Request &r) {
        if (!manages(b, *r.me))
            return forbidden();
        QJsonObject s;
        if (auto refused = readForm(r.body, s))
            return *refused;
        QJsonArray list = demoSuppliers(b);
        qint64 id = 0;
        for (const QJsonValue &v : list)
            id = qMax(id, v.toObject().value(QStringLiteral("id")).toInteger());
        s.insert(QStringLiteral("id"), id + 1);
        list.append(s);
        b.state().insert(kSuppliers, list);
        return Reply::ok(s);
    });

    b.route("PATCH", QStringLiteral("/api/suppliers/:id"), [&b](Request &r) {
        if (!manages(b, *r.me))
            return forbidden();
        QJsonArray list = demoSuppliers(b);
        const auto at = indexOf(list, r.param(0));
        if (!at)
            return Reply::error(404, S("Поставщик не найден"), QStringLiteral("NOT_FOUND"));
        QJsonObject s = list[*at].toObject();
        if (auto refused = readForm(r.body, s))
            return *refused;
        list[*at] = s;
        b.state().insert(kSuppliers, list);
        return Reply::ok(s);
    });

    b.route("POST", QStringLiteral("/api/suppliers/:id/delete"), [&b](Request &r) {
        if (!manages(b, *r.me))
            return forbidden();
        QJsonArray list = demoSuppliers(b);
        const auto at = indexOf(list, r.param(0));
        if (!at)
            return Reply::error(404, S("Поставщик не найден"), QStringLiteral("NOT_FOUND"));
        list.removeAt(*at);
        b.state().insert(kSuppliers, list);
        return Reply::ok();
    });

    // ---- the transfer from the previous generation

    b.route("GET", QStringLiteral("/api/import"), [&b](Request &r) {
        if (!isOwner(*r.me))
            return Reply::error(403, S("Перенос данных доступен только директору"), QStringLiteral("FORBIDDEN"));
        QJsonObject source{{QStringLiteral("employees"), oldTotal("employees")},
                           {QStringLiteral("closedShifts"), oldTotal("shifts")},
                           {QStringLiteral("payments"), oldTotal("payments")},
                           {QStringLiteral("invoices"), oldTotal("invoices")},
                           {QStringLiteral("wages"), oldTotal("wages")},
                           {QStringLiteral("tasks"), oldTotal("tasks")}};
        return Reply::ok(QJsonObject{{QStringLiteral("ready"), b.state().value(kImportReady).toBool(true)},
                                     {QStringLiteral("source"), source}});
    });

    b.route("POST", QStringLiteral("/api/import"), [&b](Request &r) {
        if (!isOwner(*r.me))
            return Reply::error(403, S("Перенос данных доступен только директору"), QStringLiteral("FORBIDDEN"));
        if (!b.state().value(kImportReady).toBool(true))
            return Reply::error(409, S("Доступ к данным текущей Tillora ещё не открыт"), QStringLiteral("NOT_READY"));
        const QJsonValue dry = r.body.value(QStringLiteral("dryRun"));
        if (!dry.isBool())
            return Reply::error(400, S("Не указано, проверка это или перенос"), QStringLiteral("BAD_DRY_RUN"));
        // A record already in the demo's list (by its name) is skipped: a
        // second run writes nothing twice.
        QJsonArray results;
        for (const OldSection &s : oldSections()) {
            if (qstrcmp(s.key, "suppliers") == 0)
                demoSuppliers(b);
            QJsonArray list = b.state().value(listOf(s)).toArray();
            qint64 added = 0, skipped = 0;
            for (const OldRecord &o : s.records) {
                if (holds(list, nameKey(s), S(o.name))) {
                    ++skipped;
                    continue;
                }
                ++added;
                if (!dry.toBool()) {
                    const QJsonObject record = written(b, s, o, topId(list) + 1, *r.me);
                    if (qstrcmp(s.key, "tasks") == 0)
                        list.prepend(record);
                    else
                        list.append(record);
                }
            }
            if (!dry.toBool())
                b.state().insert(listOf(s), list);
            QJsonObject res{{QStringLiteral("section"), QLatin1String(s.key)},
                            {QStringLiteral("label"), S(s.label)},
                            {QStringLiteral("added"), added},
                            {QStringLiteral("skipped"), skipped},
                            {QStringLiteral("total"), qint64(s.records.size())}};
            // The notes speak of what is written now.
            if (!s.notes.isEmpty() && added > 0) {
                QJsonArray notes;
                for (const char *n : s.notes)
                    notes.append(S(n));
                res.insert(QStringLiteral("notes"), notes);
            }
            results.append(res);
        }
        return Reply::ok(QJsonObject{{QStringLiteral("results"), results}});
    });
}
