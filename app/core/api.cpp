#include "core/api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

QString pathSeg(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString pathSeg(qint64 value)
{
    return QString::number(value);
}

Api::Api(QString base, QObject *parent) : QObject(parent), _base(std::move(base))
{
}

QCoro::Task<QJsonValue> Api::get(QString path)
{
    return send("GET", std::move(path), std::nullopt);
}

QCoro::Task<QJsonValue> Api::post(QString path, std::optional<QJsonValue> body)
{
    return send("POST", std::move(path), std::move(body));
}

QCoro::Task<QJsonValue> Api::put(QString path, QJsonObject body)
{
    return send("PUT", std::move(path), QJsonValue(body));
}

QCoro::Task<QJsonValue> Api::patch(QString path, QJsonObject body)
{
    return send("PATCH", std::move(path), QJsonValue(body));
}

QCoro::Task<QJsonValue> Api::del(QString path)
{
    return send("DELETE", std::move(path), std::nullopt);
}

QByteArray Api::encodeBody(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A plain value: encode it inside a list and take the list's brackets off.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue Api::decodeBody(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("текст не в UTF-8"));
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // QJsonDocument only takes objects and lists at the top: parse the text as
    // the one element of a list, so plain values decode as well.
    QJsonParseError parseError;
    const QByteArray wrapped = QByteArray("[") + text.toUtf8() + QByteArray("\n]");
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw FormatError(QStringLiteral("не JSON"));
    return doc.array().at(0);
}

QString Api::messageFor(const QJsonValue &decoded, int status)
{
    if (decoded.isObject()) {
        const QJsonObject obj = decoded.toObject();
        const QJsonValue message = obj.value(QStringLiteral("message"));
        const QJsonValue error = obj.value(QStringLiteral("error"));
        if (message.isArray() && !message.toArray().isEmpty()) {
            QStringList parts;
            for (const QJsonValue &item : message.toArray()) {
                if (item.isString())
                    parts << item.toString();
                else
                    parts << QString::fromUtf8(encodeBody(item));
            }
            return parts.join(QStringLiteral(", "));
        }
        if (error.isString() && error.toString() != QLatin1String("Bad Request"))
            return error.toString();
        if (message.isString())
            return message.toString();
        if (error.isString())
            return error.toString();
    }
    return QStringLiteral("Ошибка сервера (%1)").arg(status);
}

namespace {
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // Connection, proxy and cancellation failures carry no answer of the server.
    return error != QNetworkReply::NoError && int(error) < 200;
}
} // namespace

QCoro::Task<QJsonValue> Api::send(QByteArray method, QString path, std::optional<QJsonValue> body)
{
    QNetworkRequest request(QUrl(_base + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (_token)
        request.setRawHeader("Authorization", "Bearer " + _token->toUtf8());
    const QByteArray payload = body ? encodeBody(*body) : QByteArray();

    QNetworkReply *reply = nullptr;
    if (method == "GET")
        reply = _client.get(request);
    else if (method == "DELETE")
        reply = _client.deleteResource(request);
    else
        reply = _client.sendCustomRequest(request, method, payload);

    // Any sign of life restarts the wait; silence for the whole wait ends the
    // call as "no connection", also when the body stops halfway.
    bool timedOut = false;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(_timeoutMs);
    QObject::connect(&silence, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    auto alive = [&silence] { silence.start(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &silence, alive);
    QObject::connect(reply, &QNetworkReply::readyRead, &silence, alive);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &silence, alive);
    silence.start();

    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    silence.stop();

    const QNetworkReply::NetworkError netError = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();

    if (timedOut || isTransportFailure(netError) || !statusAttr.isValid())
        throw ApiError(ApiError::noConnectionText(), 0);

    const int status = statusAttr.toInt();
    if (status < 400)
        co_return decodeBody(bytes);

    QJsonValue decoded;
    try {
        decoded = decodeBody(bytes);
    } catch (const FormatError &) {
        decoded = QJsonValue(QJsonValue::Undefined);
    }
    std::optional<QJsonObject> errorBody;
    if (decoded.isObject())
        errorBody = decoded.toObject();
    throw ApiError(messageFor(decoded, status), status, errorBody);
}
