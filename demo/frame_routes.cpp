// What the main frame reads of the sample club beside the sections (the
// navigation counts are the club routes', the bar orders the orders
// routes'): the signed-in person's paid wages.

#include <QDateTime>
#include <QJsonArray>

#include "demo_backend.h"

using namespace demo;

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// The employee's lines of the wage bills paid (the wages section's own), so
// the notice tells only of shifts they worked and that were paid; a line's
// id grows with the shift's number.
QJsonArray paidWages(DemoBackend &b, qint64 employee)
{
    QJsonArray out;
    for (const QJsonValue &bv : b.state().value(QStringLiteral("wagePaid")).toArray()) {
        const QJsonObject bill = bv.toObject();
        const QJsonObject paid = bill.value(QStringLiteral("paid")).toObject();
        const QDate day = timeOf(bill.value(QStringLiteral("openedAt")).toString()).toUTC().addSecs(5 * 3600).date();
        const QString shift = QStringLiteral("№%1, %2").arg(num(bill.value(QStringLiteral("number")))).arg(day.toString(QStringLiteral("dd.MM")));
        const QString method = paid.value(QStringLiteral("method")).toString() == QLatin1String("BANK") ? QStringLiteral("Kaspi")
                                                                                                       : S("наличными");
        for (const QJsonValue &lv : bill.value(QStringLiteral("list")).toArray()) {
            const QJsonObject l = lv.toObject();
            if (num(l.value(QStringLiteral("employeeId"))) != employee || num(l.value(QStringLiteral("total"))) <= 0)
                continue;
            out << QJsonObject{{QStringLiteral("id"), l.value(QStringLiteral("id"))},
                               {QStringLiteral("shift"), shift},
                               {QStringLiteral("total"), l.value(QStringLiteral("total"))},
                               {QStringLiteral("method"), method},
                               {QStringLiteral("advance"), num(l.value(QStringLiteral("advance")))},
                               {QStringLiteral("deduction"), num(l.value(QStringLiteral("deduction")))}};
        }
    }
    return out;
}

} // namespace

void addFrameRoutes(DemoBackend &b)
{
    b.route("GET", QStringLiteral("/api/wages/mine-paid"), [&b](Request &r) {
        return Reply::ok(QJsonObject{{QStringLiteral("wages"), paidWages(b, r.me->value(QStringLiteral("id")).toInteger())}});
    });
}
