// What the main frame reads of the sample club beside the sections (the
// navigation counts are the club routes', the bar orders the orders
// routes'): the signed-in person's paid wages and their own password change.

#include <QDateTime>

#include "demo_backend.h"

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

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
