#include "core/data/payments.h"

#include <algorithm>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/theme.h"

namespace {

QString shortDate(const QString &date) { return date.mid(8, 2) + QLatin1Char('.') + date.mid(5, 2); }

// DD.MM.YYYY from YYYY-MM-DD.
QString fullDate(const QString &date)
{
    QStringList parts = date.split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

QString inDays(qint64 days) { return QString::number(days) + QLatin1Char(' ') + daysWord(days); }

} // namespace

QList<Reminder> Payments::due() const
{
    QList<Reminder> out;
    for (const QString &id : alerts)
        for (const Reminder &r : reminders)
            if (r.id == id)
                out << r;
    return out;
}

Payments Payments::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/payments"));
    Payments out;
    const QJsonValue alerts = json.object().value(QStringLiteral("alerts"));
    if (!alerts.isUndefined() && !alerts.isNull() && !alerts.isArray())
        throw TypeError(QStringLiteral("alerts: не список"));
    int i = 0;
    for (const QJsonValue &id : alerts.toArray()) {
        if (id.isString())
            out.alerts << id.toString();
        else
            out.alerts << QString::number(JsonReader::moneyOf(id, QStringLiteral("alerts[%1]").arg(i)));
        ++i;
    }
    i = 0;
    for (const JsonReader &r : json.objects("reminders")) {
        Reminder rem;
        rem.id = r.idText("id");
        rem.title = r.idText("title");
        // The status is always sent: a reminder without one is no answer to show.
        const auto s = r.optObject("status");
        if (!s)
            throw TypeError(QStringLiteral("reminders[%1].status: нет значения").arg(i));
        rem.status.state = s->text("state");
        rem.status.from = s->text("from");
        rem.status.due = s->text("due");
        rem.status.days = s->integer("days");
        rem.status.urgent = s->flag("urgent");
        rem.status.left = s->integer("left");
        if (const auto p = s->optObject("payment"))
            rem.status.payment = ReminderStatus::Payment{p->money("amount"), p->text("date")};
        out.reminders << rem;
        ++i;
    }
    return out;
}

Provider<Payments> &paymentsProvider()
{
    return scopeFamily<QString, Payments>([](const QString &) {
               return []() -> QCoro::Task<Payments> {
                   co_return Payments::fromJson(co_await apiProvider().get(QStringLiteral("/api/payments")));
               };
           }, {.pollMs = 60000, .pollWhileShown = true}).get(QString());
}

QString daysWord(qint64 n)
{
    return plural(n, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней"));
}

ReminderLabel reminderLabel(const ReminderStatus &s)
{
    const QString due = shortDate(s.due), from = shortDate(s.from);
    const QString &state = s.state;
    if (s.urgent) {
        if (s.left == 0)
            return {QStringLiteral("Сегодня последний день оплаты!"), Tl::red};
        if (s.left == 1)
            return {QStringLiteral("Остался 1 день — до ") + due, Tl::red};
        return {QStringLiteral("Осталось ") + inDays(s.left) + QStringLiteral(" — до ") + due, Tl::red};
    }
    if (state == QLatin1String("overdue"))
        return {QStringLiteral("Просрочено на ") + inDays(s.days) + QStringLiteral(" · срок был ") + due, Tl::red};
    if (state == QLatin1String("due")) {
        if (s.days == 0)
            return {QStringLiteral("Оплатить сегодня — последний день"), Tl::amber};
        return {QStringLiteral("Пора оплатить · до ") + due + QStringLiteral(" (") + inDays(s.days) + QLatin1Char(')'),
                Tl::amber};
    }
    if (state == QLatin1String("soon")) {
        const QString when = s.days == 1 ? QStringLiteral("завтра") : QStringLiteral("через ") + inDays(s.days);
        if (s.from == s.due)
            return {QStringLiteral("Оплатить до ") + due + QStringLiteral(" — ") + when, Tl::amber};
        return {QStringLiteral("Оплата с ") + from + QStringLiteral(" по ") + due + QStringLiteral(" — ") + when,
                Tl::amber};
    }
    if (state == QLatin1String("paid")) {
        if (!s.payment)
            return {QStringLiteral("Оплачено"), Tl::green};
        return {QStringLiteral("Оплачено ") + fullDate(s.payment->date) + QStringLiteral(" · ") + money(s.payment->amount),
                Tl::green};
    }
    if (state == QLatin1String("paused"))
        return {QStringLiteral("Платёж выключен"), Tl::muted};
    if (s.from == s.due)
        return {QStringLiteral("До ") + due + QStringLiteral(" — через ") + inDays(s.days), Tl::bronze};
    return {QStringLiteral("С ") + from + QStringLiteral(" по ") + due + QStringLiteral(" — через ") + inDays(s.days),
            Tl::bronze};
}
