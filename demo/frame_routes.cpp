// What the main frame reads of the sample club beside the sections (the
// navigation counts are the club routes'): the bar orders (lounge page,
// lounge dots, orders badge), the signed-in person's paid wages and their
// own password change.

#include <QDateTime>

#include "demo_backend.h"

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

QString minutesAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODate);
}

QJsonObject order(int id, int pc, const QString &guest, const QJsonArray &lounge, const QJsonValue &ready,
                  const QJsonValue &done, int ageMin)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("pc"), pc},
                       {QStringLiteral("guest"), guest},
                       {QStringLiteral("createdAt"), minutesAgo(ageMin)},
                       {QStringLiteral("lounge"), lounge},
                       {QStringLiteral("ready"), ready},
                       {QStringLiteral("done"), done}};
}

QJsonObject item(const QString &name, int qty, qint64 price)
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("qty"), qty}, {QStringLiteral("price"), price}};
}

// Paid wages per employee; the director's list grows by one payment after
// the first look, so the second sign-in has news to tell.
QJsonArray paidWages(qint64 employee, int looks)
{
    auto wage = [](int id, const QString &shift, qint64 total, const QString &method, qint64 advance,
                   qint64 deduction) {
        return QJsonObject{{QStringLiteral("id"), id},         {QStringLiteral("shift"), shift},
                           {QStringLiteral("total"), total},   {QStringLiteral("method"), method},
                           {QStringLiteral("advance"), advance}, {QStringLiteral("deduction"), deduction}};
    };
    QJsonArray out;
    if (employee == 1) {
        out << wage(5, QStringLiteral("№ 39, 11.12"), 18000, QStringLiteral("наличными"), 0, 0)
            << wage(7, QStringLiteral("№ 40, 12.12"), 20000, QStringLiteral("Kaspi"), 0, 0);
        if (looks > 0)
            out << wage(9, QStringLiteral("№ 41, 13.12"), 15000, QStringLiteral("наличными"), 5000, 0);
    } else if (employee == 4) {
        out << wage(6, QStringLiteral("№ 40, 12.12"), 14000, QStringLiteral("наличными"), 0, 0);
    }
    return out;
}

} // namespace

void addFrameRoutes(DemoBackend &b)
{
    b.route("GET", QStringLiteral("/api/orders"), [&b](Request &r) {
        const QJsonObject shift =
            b.state().value(QStringLiteral("shiftState")).toObject().value(QStringLiteral("shift")).toObject();
        QJsonObject out{
            {QStringLiteral("orders"),
             QJsonArray{order(101, 7, QStringLiteral("Данияр"),
                              QJsonArray{item(QStringLiteral("Латте"), 1, 1200)}, QJsonValue(), QJsonValue(), 4),
                        order(102, 12, QStringLiteral("Аружан"),
                              QJsonArray{item(QStringLiteral("Милкшейк ванильный"), 2, 1500)}, minutesAgo(2),
                              QJsonValue(), 11),
                        order(103, 3, QStringLiteral("Ильяс"), QJsonArray{}, QJsonValue(), QJsonValue(), 6),
                        order(98, 9, QStringLiteral("Санжар"), QJsonArray{item(QStringLiteral("Чай"), 1, 600)},
                              minutesAgo(30), minutesAgo(25), 40)}},
            {QStringLiteral("lounge"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), 501},
                                    {QStringLiteral("name"), QStringLiteral("Американо")},
                                    {QStringLiteral("amount"), 900},
                                    {QStringLiteral("paid"), false}}}},
            {QStringLiteral("tickets"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), 21},
                                    {QStringLiteral("status"), QStringLiteral("NEW")},
                                    {QStringLiteral("text"), QStringLiteral("Капучино на 5-й ПК")}},
                        QJsonObject{{QStringLiteral("id"), 22},
                                    {QStringLiteral("status"), QStringLiteral("READY")},
                                    {QStringLiteral("text"), QStringLiteral("Какао ×2")}}}},
            {QStringLiteral("canPunch"), b.can(*r.me, QStringLiteral("cash:open_shift"))},
        };
        // Without an open shift the key is absent.
        if (!shift.isEmpty())
            out.insert(QStringLiteral("shift"), QJsonObject{{QStringLiteral("id"), shift.value(QStringLiteral("id"))},
                                                            {QStringLiteral("number"),
                                                             shift.value(QStringLiteral("number"))}});
        return Reply::ok(out);
    });

    auto looks = std::make_shared<QHash<qint64, int>>();
    b.route("GET", QStringLiteral("/api/wages/mine-paid"), [looks](Request &r) {
        const qint64 id = r.me->value(QStringLiteral("id")).toInteger();
        const QJsonArray wages = paidWages(id, looks->value(id));
        (*looks)[id] += 1;
        return Reply::ok(QJsonObject{{QStringLiteral("wages"), wages}});
    });

    // The signed-in person's own password: the current one must match.
    b.route("POST", QStringLiteral("/api/employees/me/password"), [&b](Request &r) {
        return b.once(r, [&b, &r]() -> Reply {
            const qint64 me = r.me->value(QStringLiteral("id")).toInteger();
            const QString current = r.body.value(QStringLiteral("current")).toString();
            const QString next = r.body.value(QStringLiteral("next")).toString();
            if (next.size() < 8)
                return Reply::error(400, QStringLiteral("Пароль: минимум 8 символов, буквы и цифры"));
            QJsonArray staff = b.staff();
            for (qsizetype i = 0; i < staff.size(); ++i) {
                QJsonObject e = staff.at(i).toObject();
                if (e.value(QStringLiteral("id")).toInteger() != me)
                    continue;
                if (e.value(QStringLiteral("password")).toString() != current)
                    return Reply::error(400, QStringLiteral("Неверный текущий пароль"), QStringLiteral("BAD_PASSWORD"));
                e.insert(QStringLiteral("password"), next);
                staff.replace(i, e);
                b.state().insert(QStringLiteral("staff"), staff);
                return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
            }
            return Reply::error(404, QStringLiteral("Сотрудник не найден"));
        });
    });
}
