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
// id grows with the payment (the paid list is newest first and only grows),
// so an older shift paid after a newer one is still news.
QJsonArray paidWages(DemoBackend &b, qint64 employee)
{
    QJsonArray out;
    const QJsonArray paidList = b.state().value(QStringLiteral("wagePaid")).toArray();
    for (qsizetype at = 0; at < paidList.size(); ++at) {
        const QJsonObject bill = paidList.at(at).toObject();
        const qint64 order = paidList.size() - at;
        const QJsonObject paid = bill.value(QStringLiteral("paid")).toObject();
        const QDate day = timeOf(bill.value(QStringLiteral("openedAt")).toString()).toUTC().addSecs(5 * 3600).date();
        const QString shift = QStringLiteral("№%1, %2").arg(num(bill.value(QStringLiteral("number")))).arg(day.toString(QStringLiteral("dd.MM")));
        const QString method = paid.value(QStringLiteral("method")).toString() == QLatin1String("BANK") ? QStringLiteral("Kaspi")
                                                                                                       : S("наличными");
        const QJsonArray lines = bill.value(QStringLiteral("list")).toArray();
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QJsonObject l = lines.at(k).toObject();
            if (num(l.value(QStringLiteral("employeeId"))) != employee || num(l.value(QStringLiteral("total"))) <= 0)
                continue;
            out << QJsonObject{{QStringLiteral("id"), order * 1000 + k},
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
