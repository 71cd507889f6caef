// What the main frame reads of the sample club beside the sections (the
// navigation counts are the club routes', the bar orders the orders
// routes'): the signed-in person's paid wages.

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
        out << wage(5, QStringLiteral("№39, 11.12"), 18000, QStringLiteral("наличными"), 0, 0)
            << wage(7, QStringLiteral("№40, 12.12"), 20000, QStringLiteral("Kaspi"), 0, 0);
        if (looks > 0)
            out << wage(9, QStringLiteral("№41, 13.12"), 15000, QStringLiteral("наличными"), 5000, 0);
    } else if (employee == 4) {
        out << wage(6, QStringLiteral("№40, 12.12"), 14000, QStringLiteral("наличными"), 0, 0);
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
}
