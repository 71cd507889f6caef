#include "core/api.h"
#include "core/write_notice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <cstring>

#include <qcoro/qcorosignal.h>

#include "core/api_events.h"
#include "core/formats.h"
#include "core/json_text.h"
#include "core/numbers.h"
#include "core/watch.h"

QString pathSeg(const QString &value)
{
    // "." and ".." cannot travel as a segment at all (QUrl decodes "%2E" and
    // drops dot segments), and an empty one would ask the route one level up
    // or match whatever lacks the value: the call refuses them, see send().
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString pathSeg(qint64 value)
{
    return QString::number(value);
}

namespace {

// The token is the only credential: cookies a server sets are neither kept
// nor sent back.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// A request body that can be read once and never rewound. The HTTP layer
// silently sends a request again on a new connection when the old one closed
// before the answer's first byte (or the answer was garbage), and there is no
// switch for it; it rewinds the body first, so a body that refuses to rewind
// fails the call instead (ContentReSendError) and a write reaches the wire at
// most once.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray bytes, QObject *parent) : QIODevice(parent), _bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return _bytes.size() - _at + QIODevice::bytesAvailable(); }
    qint64 size() const override { return _bytes.size(); }
    bool atEnd() const override { return _at >= _bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(_bytes.size()) - _at);
        if (n <= 0)
            return _at >= _bytes.size() ? -1 : 0;
        memcpy(data, _bytes.constData() + _at, size_t(n));
        _at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray _bytes;
    qint64 _at = 0;
};

bool isWrite(const QByteArray &method)
{
    return method != "GET";
}

// True when every number inside the value is held exactly (see numbers.h);
// members counts the keys of every object on the way.
bool numbersHeld(const QJsonValue &value, qsizetype &members)
{
    if (value.isDouble())
        return heldExactly(value.toDouble());
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        return std::all_of(list.begin(), list.end(), [&](const QJsonValue &v) { return numbersHeld(v, members); });
    }
    if (value.isObject()) {
        const QJsonObject obj = value.toObject();
        members += obj.size();
        return std::all_of(obj.begin(), obj.end(), [&](const QJsonValue &v) { return numbersHeld(v, members); });
    }
    return true;
}

} // namespace

Api::Api(QString base, QObject *parent) : QObject(parent), _base(std::move(base))
{
    // A 3xx is the back end's answer like any other: following it would carry
    // the token (and a write's body) to whatever host it names.
    _client.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    _client.setCookieJar(new NoCookies(&_client));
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

QCoro::Task<QByteArray> Api::getBytes(QString path, bool withToken)
{
    return sendRaw("GET", std::move(path), std::nullopt, withToken);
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
    const QByteArray utf8 = text.toUtf8();
    // The toolkit's parser is lenient and rounds every number into a double:
    // the strict reading of the text comes first.
    const auto checked = checkJsonText(utf8);
    if (const auto *fault = std::get_if<JsonTextFault>(&checked))
        throw FormatError(fault->what);
    // QJsonDocument only takes objects and lists at the top: parse the text as
    // the one element of a list, so plain values decode as well.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + utf8 + QByteArray("\n]"), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw FormatError(QStringLiteral("не JSON"));
    const QJsonValue value = doc.array().at(0);
    qsizetype members = 0;
    // A number beyond 2^53 has lost digits on the way: no answer carries one.
    if (!numbersHeld(value, members))
        throw FormatError(QStringLiteral("число вне допустимого диапазона"));
    // The parser keeps one value of a key given twice: which one is a guess.
    if (members != std::get<JsonTextFacts>(checked).members)
        throw FormatError(QStringLiteral("ключ повторяется"));
    return value;
}

ApiEvents &ApiEvents::of(Api &api)
{
    if (auto *events = api.findChild<ApiEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return *events;
    return *new ApiEvents(&api);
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
    // Connection, proxy and cancellation failures carry no answer of the
    // server; a proxy asking for a password does answer (407).
    return error != QNetworkReply::NoError && int(error) < 200
        && error != QNetworkReply::ProxyAuthenticationRequiredError;
}
} // namespace

namespace {
// A segment "." or ".." (escaped or not): URL normalisation would read it as
// "here" or "up one" and ask another route. An empty segment ("//", a
// trailing "/") is a value that was never there: a route keyed by it would
// act on the wrong thing, or on everything without one.
std::optional<QString> badSegment(const QString &path)
{
    const QString route = path.section(QLatin1Char('?'), 0, 0);
    const QStringList segments = route.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString plain = QUrl::fromPercentEncoding(segments.at(i).toUtf8());
        if (plain == QLatin1String(".") || plain == QLatin1String(".."))
            return QStringLiteral("«%1»").arg(plain);
        // The path's leading "/" makes the first piece empty.
        if (plain.isEmpty() && i > 0)
            return QStringLiteral("пустое");
    }
    return std::nullopt;
}
} // namespace

namespace {
// The answer to a write the back end took (2xx). One that cannot be read is
// reported and taken as saying nothing: the write stands, and an error would
// invite a repeat that books it twice.
QJsonValue bookedAnswer(const QByteArray &bytes, const QString &path)
{
    try {
        return Api::decodeBody(bytes);
    } catch (const FormatError &) {
        Watch::caught(std::current_exception(), QStringLiteral("ответ на запись ") + path.section(QLatin1Char('?'), 0, 0));
        return QJsonValue(QJsonValue::Undefined);
    }
}
} // namespace

QString Api::bindKey(const QString &key, const QByteArray &print)
{
    using Outcome = KeyedWrite::Outcome;
    auto it = _keyed.find(key);
    if (it == _keyed.end()) {
        _keyed.insert(key, {key, print, Outcome::Open});
        return key;
    }
    const bool same = it->print == print;
    if (!same && (it->outcome == Outcome::Open || it->outcome == Outcome::Unknown))
        throw KeyInDoubt(key);
    // Other values after a refusal or a booking are another write; after the
    // user's yes too.
    if (!same || it->outcome == Outcome::Renewed)
        it->wire = newClientId();
    it->print = print;
    it->outcome = Outcome::Open;
    return it->wire;
}

void Api::settleKey(const QString &key, const QString &wire, KeyedWrite::Outcome outcome)
{
    auto it = _keyed.find(key);
    // A later attempt took the key over meanwhile (renewed): it tells its own.
    if (it != _keyed.end() && it->wire == wire)
        it->outcome = outcome;
}

void Api::renewKey(const QString &key)
{
    auto it = _keyed.find(key);
    if (it != _keyed.end())
        it->outcome = KeyedWrite::Outcome::Renewed;
}

QCoro::Task<QJsonValue> Api::send(QByteArray method, QString path, std::optional<QJsonValue> body)
{
    const QJsonValue keyValue = body && body->isObject() ? body->toObject().value(QStringLiteral("clientId")) : QJsonValue();
    if (!isWrite(method) || !keyValue.isString() || keyValue.toString().isEmpty()) {
        const bool write = isWrite(method);
        const QString route = path;
        const QByteArray bytes = co_await sendRaw(std::move(method), std::move(path), std::move(body), true);
        if (!write)
            co_return decodeBody(bytes);
        WriteNotice::note();
        co_return bookedAnswer(bytes, route);
    }
    using Outcome = KeyedWrite::Outcome;
    const QString key = keyValue.toString();
    QJsonObject sent = body->toObject();
    sent.remove(QStringLiteral("clientId"));
    // QJsonObject keeps its keys sorted: equal bodies encode alike.
    const QByteArray print = method + ' ' + path.toUtf8() + ' ' + encodeBody(sent);
    const QString wire = bindKey(key, print);
    sent.insert(QStringLiteral("clientId"), wire);
    const QString route = path;
    QByteArray bytes;
    try {
        bytes = co_await sendRaw(std::move(method), std::move(path), QJsonValue(sent), true);
    } catch (const ApiError &e) {
        // A 4xx is the back end's refusal; no answer, a 5xx or a redirect
        // leaves the outcome unknown.
        settleKey(key, wire, e.status >= 400 && e.status < 500 ? Outcome::Refused : Outcome::Unknown);
        throw;
    } catch (...) {
        settleKey(key, wire, Outcome::Unknown);
        throw;
    }
    settleKey(key, wire, Outcome::Booked);
    WriteNotice::note();
    co_return bookedAnswer(bytes, route);
}

QCoro::Task<QByteArray> Api::sendRaw(QByteArray method, QString path, std::optional<QJsonValue> body,
                                     bool withToken)
{
    if (const auto bad = badSegment(path))
        throw ApiError(QStringLiteral("Недопустимое значение в адресе запроса: %1").arg(*bad), 0);
    QNetworkRequest request(QUrl(_base + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (_token && withToken)
        request.setRawHeader("Authorization", "Bearer " + _token->toUtf8());
    // Whose sign-in a 401 speaks of: the token may change while this waits.
    const std::optional<QString> sentToken = withToken ? _token : std::nullopt;
    // Belt and braces beside the manager's settings: no redirect, no cookie,
    // no password cached from an earlier challenge.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = nullptr;
    if (!isWrite(method)) {
        reply = _client.get(request);
    } else {
        // Every write, DELETE and a POST without a body included, streams a
        // body that cannot be rewound, so it is never sent a second time.
        const QByteArray payload = body ? encodeBody(*body) : QByteArray();
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        // HTTP/2 requeues a request after a GOAWAY on its own path; writes
        // stay on HTTP/1.1, where the refusal to rewind is what stops it.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        auto *device = new OneShotBody(payload, nullptr);
        reply = _client.sendCustomRequest(request, method, device);
        device->setParent(reply);
    }

    // Any sign of life restarts the wait; silence for the whole wait ends the
    // call as "no connection", also when the body stops halfway.
    bool timedOut = false;
    QTimer silence;
    silence.setObjectName(QStringLiteral("callSilence"));
    silence.setSingleShot(true);
    silence.setInterval(_timeoutMs);
    QObject::connect(&silence, &QTimer::timeout, reply, [reply, &timedOut] {
        // An answer's error status comes a step before its finish: on a
        // loaded machine the timer can fall between the two. That reply is
        // finishing with the server's own answer; aborting it then would set
        // a second error (the toolkit's "must only be called once").
        if (reply->isFinished() || reply->error() != QNetworkReply::NoError)
            return;
        timedOut = true;
        reply->abort();
    });
    auto alive = [&silence] { silence.start(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &silence, alive);
    QObject::connect(reply, &QNetworkReply::readyRead, &silence, alive);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &silence, alive);
    silence.start();

    // Counted down on the answer, or when the waiting call is torn down.
    struct OpenCall {
        int &count;
        bool open = true;
        explicit OpenCall(int &n) : count(n) { ++count; }
        ~OpenCall() { end(); }
        void end()
        {
            if (std::exchange(open, false))
                --count;
        }
    } openCall(_openCalls);
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    openCall.end();
    silence.stop();

    const QNetworkReply::NetworkError netError = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();

    if (timedOut || isTransportFailure(netError))
        throw ApiError(ApiError::noConnectionText(), 0);
    // A proxy on the way wants a password; through a tunnel (HTTPS) no status
    // reaches the reply, only the error.
    const bool proxyAuth = netError == QNetworkReply::ProxyAuthenticationRequiredError;
    if (!statusAttr.isValid() && !proxyAuth)
        throw ApiError(ApiError::noConnectionText(), 0);

    const int status = statusAttr.isValid() ? statusAttr.toInt() : 407;
    if (status >= 200 && status < 300)
        co_return bytes;

    QJsonValue decoded;
    try {
        decoded = decodeBody(bytes);
    } catch (const FormatError &) {
        decoded = QJsonValue(QJsonValue::Undefined);
    }
    std::optional<QJsonObject> errorBody;
    if (decoded.isObject())
        errorBody = decoded.toObject();
    if (status == 401 && sentToken)
        Q_EMIT ApiEvents::of(*this).unauthorized(*sentToken);
    if (status == 403 && sentToken)
        Q_EMIT ApiEvents::of(*this).forbidden(*sentToken);
    throw ApiError(messageFor(decoded, status), status, errorBody);
}
