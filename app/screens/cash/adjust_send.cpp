#include "screens/cash/adjust_send.h"

#include <QPointer>
#include <QTimer>

#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/shift.h"
#include "widgets/toast.h"

namespace {
// The page counts as shown while it lives in a visible window.
bool stillShown(const QPointer<QWidget> &page) { return page && page->isVisible(); }
} // namespace

QCoro::Task<> sendAdjust(QWidget *page, QString clientId, QJsonObject fields, std::optional<QString> hint)
{
    const QPointer<QWidget> guard(page);
    QJsonObject body = fields;
    body.insert(QStringLiteral("clientId"), clientId);
    const QJsonValue reply = co_await apiProvider().post(QStringLiteral("/api/cash/adjust"), QJsonValue(body));
    // The write landed: a reply that says nothing readable still counts.
    QString text;
    if (reply.isObject() && reply.toObject().value(QStringLiteral("text")).isString())
        text = reply.toObject().value(QStringLiteral("text")).toString();
    // The record is booked: report it now and let the shift re-read land on
    // its own (a failed re-read is announced like a failed refresh), so a
    // slow read never holds the form whose write already went through.
    shiftController().refresh(false);
    if (!stillShown(guard))
        co_return;
    toast(guard, QStringLiteral("Записано: ") + text);
    if (hint && !hint->isEmpty()) {
        const QString later = *hint;
        QTimer::singleShot(kAdjustHintDelayMs, guard, [guard, later] {
            if (stillShown(guard))
                toast(guard, later);
        });
    }
}
