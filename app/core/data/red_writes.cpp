/*
 * Checks, shapes and sends the red zone's writes. A check returns the first refusal or nothing, a
 * body function builds the JSON, and a post function sends it, mostly through postRed. The post
 * functions do not run the checks, so the caller has to do so first. The server's answer is
 * dropped: a write tells its caller no more than that it finished or threw.
 */
#include "core/data/red_writes.h"

#include <QDateTime>
#include <QJsonArray>

#include "core/api.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/scope.h"

namespace Red {

namespace {

// Counts digits and passes over signs, blanks and brackets, so the layout of a phone does not
// matter: "+7 701" has 4.
int digitsIn(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.isDigit() ? 1 : 0;
    return n;
}

// Path and body are held by value in the coroutine. The plain functions that return this task end
// before the request does, so nothing here may refer to their arguments.
QCoro::Task<> postRed(QString path, QJsonObject body) { co_await apiProvider().post(path, body); }

} // namespace

// ---- a debt put in by hand ----

QString cleanName(const QString &name) { return name.simplified(); }

// Noon keeps the date through the change to UTC. At UTC+5 it becomes 07:00 of the same day, while
// midnight would fall on the day before.
QString atOf(QDate day) { return QDateTime(day, QTime(12, 0)).toUTC().toString(Qt::ISODateWithMs); }

// For any day of 2025 this is 1 January 2022.
QDate earliestDay(QDate today) { return QDate(today.year() - 3, 1, 1); }

std::optional<Refusal> manualCheck(const ManualDebt &debt)
{
    // Measured after cleaning, so blanks do not count towards the two characters.
    if (cleanName(debt.name).size() < 2)
        return Refusal(QStringLiteral("Введите имя клиента"), QStringLiteral("name"));
    // The untouched "+7 " has one digit: that is no phone, not half of one.
    const int digits = digitsIn(debt.phone);
    // From 2 to 10 digits is a number broken off; 11 or more pass. The lower bound must agree with
    // manualBody, which sends the phone from 2 digits on.
    if (digits >= 2 && digits <= 10)
        return Refusal(QStringLiteral("Телефон введён не полностью: +7 XXX XXX XX XX (или оставьте пустым)"),
                       QStringLiteral("phone"));
    if (auto refused = moneyRefusal(debt.amount, QStringLiteral("amount")))
        return refused;
    // Catches what moneyRefusal lets through but is no debt, such as 0.
    if (parseMoney(debt.amount).value_or(0) < 1)
        return Refusal(QStringLiteral("Укажите сумму счёта"), QStringLiteral("amount"));
    return std::nullopt;
}

// Expects a draft that passed manualCheck: an amount that does not parse would go out as 0.
QJsonObject manualBody(const ManualDebt &debt)
{
    QJsonObject out{{QStringLiteral("clientId"), debt.clientId},
                    {QStringLiteral("guest"), cleanName(debt.name)},
                    {QStringLiteral("amount"), parseMoney(debt.amount).value_or(0)},
                    {QStringLiteral("comment"), debt.comment.trimmed()},
                    {QStringLiteral("promise"), debt.promise.trimmed()}};
    // The untouched "+7 " is left out here, so the bill is not stored with a phone of one digit.
    if (digitsIn(debt.phone) >= 2)
        out.insert(QStringLiteral("phone"), debt.phone);
    // Without a chosen day the key is absent, not null or empty.
    if (debt.day)
        out.insert(QStringLiteral("at"), atOf(*debt.day));
    return out;
}

QCoro::Task<> postManual(ManualDebt debt) { return postRed(QStringLiteral("/api/redzone"), manualBody(debt)); }

// ---- the guest told ----

QJsonObject noticeBody(const Notice &notice)
{
    return {{QStringLiteral("ids"), idsOf(notice.bills)},
            {QStringLiteral("how"), notice.how},
            {QStringLiteral("comment"), notice.comment.trimmed()}};
}

QCoro::Task<> postNotice(Notice notice) { return postRed(QStringLiteral("/api/redzone/notify"), noticeBody(notice)); }

// ---- forgive, cancel a payment, Langame marks, phone, delete ----

bool reasonOk(const QString &reason) { return reason.trimmed().size() >= 3; }

std::optional<Refusal> forgiveCheck(const QString &reason)
{
    // Length counts after trimming: two letters among blanks are still refused.
    if (!reasonOk(reason))
        return Refusal(QStringLiteral("Напишите, почему угостили"), QStringLiteral("reason"));
    return std::nullopt;
}

QJsonObject forgiveBody(const QList<Debt> &bills, const QString &reason)
{
    return {{QStringLiteral("ids"), idsOf(bills)}, {QStringLiteral("reason"), reason.trimmed()}};
}

QCoro::Task<> postForgive(QList<Debt> bills, QString reason)
{
    return postRed(QStringLiteral("/api/redzone/treat"), forgiveBody(bills, reason));
}

// Posts without a body, so it does not go through postRed, which takes one.
QCoro::Task<> postPaymentCancel(QString paymentId)
{
    co_await apiProvider().post(QStringLiteral("/api/redzone/payments/") + pathSeg(paymentId) + QStringLiteral("/cancel"));
}

// An empty list still sends "off", as an empty array, so the request can say that no line is
// marked.
QJsonObject lgMarksBody(const QList<int> &off)
{
    QJsonArray lines;
    for (int i : off)
        lines.append(i);
    return {{QStringLiteral("off"), lines}};
}

QCoro::Task<> postLgMarks(QString debtId, QList<int> off) { return postRed(redPath(debtId, QStringLiteral("lg")), lgMarksBody(off)); }

QCoro::Task<> postDebtPhone(QString debtId, QString phone)
{
    QJsonObject body;
    body.insert(QStringLiteral("phone"), phone);
    return postRed(redPath(debtId, QStringLiteral("phone")), body);
}

std::optional<Refusal> removeCheck(const QString &reason)
{
    if (!reasonOk(reason))
        return Refusal(QStringLiteral("Напишите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

QCoro::Task<> postDebtRemoval(QString debtId, QString reason)
{
    QJsonObject body;
    // Trimmed just as reasonOk measures it, so the text sent is the text that was checked.
    body.insert(QStringLiteral("reason"), reason.trimmed());
    return postRed(redPath(debtId, QStringLiteral("delete")), body);
}

} // namespace Red
