// The sample club's service centre: some twenty repair masters and
// workshops, their phones written every way people write them. A new
// master is booked once per clientId; everyone may add and change, only the
// owner delete.

#include <QJsonArray>
#include <QJsonObject>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

// Builds one contact record. Passing nullptr for person, phone2, address, hours or note leaves the
// key out altogether, the same shape contactOf gives to blank fields, while specs is present even
// when the list is empty.
QJsonObject master(int id, const char *name, const char *person, QStringList specs, const char *phone,
                   const char *phone2 = nullptr, const char *address = nullptr, const char *hours = nullptr,
                   const char *note = nullptr)
{
    QJsonObject o{{K("id"), id}, {K("name"), S(name)}, {K("specs"), QJsonArray::fromStringList(specs)},
                  {K("phone"), S(phone)}};
    if (person)
        o.insert(K("person"), S(person));
    if (phone2)
        o.insert(K("phone2"), S(phone2));
    if (address)
        o.insert(K("address"), S(address));
    if (hours)
        o.insert(K("hours"), S(hours));
    if (note)
        o.insert(K("note"), S(note));
    return o;
}

QStringList L(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << S(i);
    return out;
}

// The ids run from 1 to 20 and addServiceRoutes starts nextId at 21, so a master added here needs
// that counter raised too, or the first booked contact would share its id. These records do not
// pass through badContact, so a short number such as 355-10-20 can stand among them.
QJsonArray sampleMasters()
{
    return {
        master(1, "Комп-Сервис", "Нурлан", L({"ПК", "Мониторы"}), "+7 701 555 12 34", "8 (727) 355-10-20",
               "Алматы, ул. Жибек Жолы, 115", "10:00–20:00, без выходных", "Видеокарты чинит за 2–3 дня, выезд 5 000 ₸"),
        master(2, "Прохлада Сервис", "Ерлан", L({"Кондиционеры"}), "87012223344", nullptr, "Алматы, пр. Абая, 52",
               "09:00–18:00", "Чистили оба кондиционера в мае"),
        master(3, "Электрик Саян", nullptr, L({"Электрика"}), "7059876543", nullptr, nullptr, "круглосуточно",
               "Срочный выезд ночью — двойной тариф"),
        master(4, "NetFix", "Данияр", L({"Сеть"}), "+7-777-000-11-22", "+7 727 390 00 00", "Алматы, ул. Сатпаева, 30А"),
        master(5, "Мастер мониторов Виктор", "Виктор", L({"Мониторы"}), "+7 (705) 111-22-33"),
        master(6, "Игровая периферия KZ", "Алина", L({"Периферия"}), "8 701 444 55 66", nullptr,
               "Алматы, ТЦ «Алатау», 2 этаж", "11:00–21:00", "Мыши, клавиатуры, гарнитуры — по гарантии"),
        master(7, "Мебель-Ремонт", "Серик", L({"Мебель"}), "+77011230099", nullptr, nullptr, nullptr,
               "Кресла: меняет газлифт за 30 минут"),
        master(8, "Сервис «Байт»", nullptr, L({"ПК", "Сеть"}), "355-10-20", nullptr, "Алматы, ул. Толе би, 180"),
        master(9, "Климат Плюс", "Ольга", L({"Кондиционеры", "Электрика"}), "+7 702 777 88 99"),
        master(10, "Ремонт БП и материнских плат", "Тимур", L({"ПК"}), "8-705-321-00-11"),
        master(11, "Кабель-Мастер", nullptr, L({"Сеть", "Электрика"}), "+7 747 600 70 80", "87273001122"),
        master(12, "Мониторный центр", "Айгерим", L({"Мониторы"}), "7011119988", nullptr, "Алматы, мкр. Самал-2, 58",
               "10:00–19:00, сб до 15:00"),
        master(13, "Джойстик-Доктор", "Бахыт", L({"Периферия"}), "+7 771 234 56 78"),
        master(14, "Электро-Безопасность", "Руслан", L({"Электрика"}), "+7 708 909 10 11", nullptr, nullptr, nullptr,
               "Проверка щитка раз в полгода, договор до декабря"),
        master(15, "ИП Ким — ПК на заказ", "Александр Ким", L({"ПК"}), "8 (777) 515-15-15", nullptr,
               "Алматы, ул. Розыбакиева, 247"),
        master(16, "Вентиляция Алматы", nullptr, L({"Кондиционеры"}), "+7 727 222 33 44"),
        master(17, "Стулья и столы", "Жанна", L({"Мебель"}), "+7 705 000 99 88"),
        master(18, "Wi-Fi Pro", "Арман", L({"Сеть"}), "87477776655", nullptr, nullptr, "пн–пт 09:00–18:00"),
        master(19, "Сервис клавиатур", nullptr, L({"Периферия", "ПК"}), "+7 700 800 90 10"),
        master(20, "Универсал Мастер", "Марат", L({}), "+7 701 010 20 30", nullptr, nullptr, nullptr,
               "Мелкий ремонт всего подряд"),
    };
}

// Hands out a copy: a change to it reaches the state only through keep, which replaces the whole
// "service" object. The routes therefore read, edit and write back contacts and nextId together.
QJsonObject book(DemoBackend &b) { return b.state().value(K("service")).toObject(); }
void keep(DemoBackend &b, const QJsonObject &o) { b.state().insert(K("service"), o); }

// Counts digits and ignores spaces, brackets, dashes and the plus, so differently written phones
// measure alike: "+7 701 555 12 34" and "87012223344" both give 11, while "355-10-20" gives 7.
int digitCount(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.isDigit();
    return n;
}

// Shared by adding and changing; nullopt means the contact may be stored. A value that is not a
// JSON string reads as empty text here, so a phone sent as a number is refused just like a missing
// one.
std::optional<Reply> badContact(const QJsonObject &body)
{
    if (body.value(K("name")).toString().trimmed().isEmpty())
        return Reply::error(400, S("Впишите имя или название мастерской"));
    // Eleven digits are the leading 7 or 8 plus ten more. A longer number passes, and phone2 is
    // not checked at all.
    if (digitCount(body.value(K("phone")).toString()) < 11)
        return Reply::error(400, S("Впишите телефон полностью"));
    return std::nullopt;
}

// Builds the stored record afresh from the known keys, so unknown keys in the body are dropped and
// an id sent by the client has no effect. On a change nothing is merged with the old record: a
// body with only name and phone clears person, address, hours and note, and empties specs.
QJsonObject contactOf(const QJsonObject &body, const QJsonValue &id)
{
    QJsonObject c{{K("id"), id}};
    for (const char *k : {"name", "person", "specs", "phone", "phone2", "address", "hours", "note"}) {
        const QJsonValue v = body.value(QLatin1String(k));
        // A blank text means the field was cleared, so "  " in hours removes hours from the record
        // instead of keeping spaces.
        if (v.isString() && v.toString().trimmed().isEmpty())
            continue;
        if (!v.isUndefined())
            c.insert(QLatin1String(k), v);
    }
    // Readers can count on specs being there, as in the sample records.
    if (!c.contains(K("specs")))
        c.insert(K("specs"), QJsonArray{});
    return c;
}

} // namespace

void addServiceRoutes(DemoBackend &b)
{
    keep(b, QJsonObject{{K("contacts"), sampleMasters()}, {K("nextId"), 21}});

    b.route("GET", K("/api/service"), [&b](Request &r) {
        // The specs on offer are a fixed list, not gathered from the contacts, so one that no
        // sample master has can still be chosen. canDelete only informs the client; the delete
        // route checks the role again itself.
        return Reply::ok(QJsonObject{
            {K("contacts"), book(b).value(K("contacts"))},
            {K("specs"), QJsonArray::fromStringList(L({"ПК", "Мониторы", "Кондиционеры", "Электрика", "Сеть",
                                                       "Периферия", "Мебель", "Сантехника"}))},
            {K("canDelete"), r.me->value(K("role")).toString() == K("OWNER")},
        });
    });

    b.route("POST", K("/api/service"), [&b](Request &r) {
        return b.once(r, [&b, &r]() -> Reply {
            // The check, the drawing of the id and the insertion all sit inside the once callback,
            // so a call that does not run it uses up no id.
            if (const auto bad = badContact(r.body))
                return *bad;
            QJsonObject o = book(b);
            // Ids come from the counter and not from the list's size. Deleting a contact leaves
            // the counter alone, so a freed id is not given out again: the first booking gets 21
            // and leaves 22.
            const qint64 id = o.value(K("nextId")).toInteger();
            QJsonArray list = o.value(K("contacts")).toArray();
            // New contacts go to the top of the list.
            list.prepend(contactOf(r.body, id));
            o.insert(K("contacts"), list);
            o.insert(K("nextId"), id + 1);
            keep(b, o);
            return Reply::ok(QJsonObject{{K("id"), id}});
        });
    });

    b.route("PATCH", K("/api/service/:id"), [&b](Request &r) {
        if (const auto bad = badContact(r.body))
            return *bad;
        QJsonObject o = book(b);
        QJsonArray list = o.value(K("contacts")).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonValue id = list.at(i).toObject().value(K("id"));
            if (idText(id) != r.param(0))
                continue;
            // The stored id value is passed on, not the text from the path, so the id keeps its
            // JSON type and the contact keeps its place in the list.
            list.replace(i, contactOf(r.body, id));
            o.insert(K("contacts"), list);
            keep(b, o);
            return Reply::ok();
        }
        return Reply::error(404, S("Контакт не найден"));
    });

    b.route("POST", K("/api/service/:id/delete"), [&b](Request &r) {
        // The role is checked before the look-up, so others get 403 whether or not the contact
        // exists.
        if (r.me->value(K("role")).toString() != K("OWNER"))
            return Reply::error(403, S("Удалять контакты может только директор"));
        QJsonObject o = book(b);
        QJsonArray list = o.value(K("contacts")).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (idText(list.at(i).toObject().value(K("id"))) != r.param(0))
                continue;
            // The loop returns straight after the removal, so the shifted indexes are never
            // walked.
            list.removeAt(i);
            o.insert(K("contacts"), list);
            keep(b, o);
            return Reply::ok();
        }
        return Reply::error(404, S("Контакт не найден"));
    });
}
