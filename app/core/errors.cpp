/*
 * Turns a failed call or a malformed answer into the text the user reads. An ApiError carries its
 * own wording, while the other failures hand theirs to std::runtime_error as UTF-8. A stored
 * exception_ptr can only be looked into by throwing it again, which both functions that take one
 * do inside their own try.
 */
#include "core/errors.h"

#include <QJsonValue>

#include "core/api.h"
#include "core/scope.h"

// _what is made from the member message, since message_ has been moved from by then; this rests on
// message being declared before _what.
ApiError::ApiError(QString message_, int status_, std::optional<QJsonObject> body_)
    : message(std::move(message_)), status(status_), body(std::move(body_)), _what(message.toUtf8())
{
}

std::optional<QString> ApiError::code() const
{
    if (!body || !body->contains(QStringLiteral("code")))
        return std::nullopt;
    const QJsonValue value = body->value(QStringLiteral("code"));
    // A JSON null counts as no code; any other value that is no text throws.
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw TypeError(QStringLiteral("code is not a text"));
    return value.toString();
}

QString ApiError::noConnectionText()
{
    return QStringLiteral("Нет связи с сервером — проверьте интернет");
}

KeyInDoubt::KeyInDoubt(QString key_) : std::runtime_error(text().toStdString()), key(std::move(key_)) {}

void KeyInDoubt::renew() const { apiProvider().renewKey(key); }

QString KeyInDoubt::text()
{
    return QStringLiteral("Ответ на прошлую попытку не пришёл — она могла записаться. Проверьте, прежде чем отправить другие значения");
}

FormatError::FormatError(const QString &detail)
    : std::runtime_error(QStringLiteral("Неверный ответ сервера: %1").arg(detail).toStdString())
{
}

TypeError::TypeError(const QString &detail)
    : std::runtime_error(QStringLiteral("Неверный ответ сервера: %1").arg(detail).toStdString())
{
}

QString errorText(const std::exception &error)
{
    if (auto *api = dynamic_cast<const ApiError *>(&error))
        return api->message;
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка");
    }
}

std::optional<ApiError> asApiError(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        // A copy, so it outlives the rethrown exception.
        return e;
    } catch (...) {
        return std::nullopt;
    }
}
