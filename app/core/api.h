#pragma once
// The one client of the back end. Every call returns the decoded JSON of a 2xx
// answer (Undefined for an empty body) or throws ApiError, a 3xx included; a
// read's success answer that is not JSON, or holds a number beyond ±(2^53 − 1),
// throws FormatError (a write's is reported and read as Undefined: it stands).
// No retries, no cache, no queue, no cookies, no redirects: a write reaches the wire at most once per call.
//
// A write whose body is an object with a "clientId" is keyed: the key belongs
// to the body it was first sent with. The same body again goes under the same
// key (the back end books it once, or checks a refused one again); another
// body after a refusal (a 4xx answer) or a booking goes under a fresh key; another body while the
// outcome of the last attempt is unknown (no answer, a 5xx) throws KeyInDoubt
// unsent, until renewKey says the user wants it sent anyway. A form keeps
// one clientId for all its attempts and this keeps the wire honest.

#include <QHash>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/errors.h"

class QNetworkReply;

// Percent-encodes a server or user value (an id, a code) as one path segment.
// A call whose path holds a segment "." or "..", or an empty one (an empty
// value), is refused unsent (ApiError, status 0): no encoding keeps the dots
// one literal segment, and an empty value names nothing.
QString pathSeg(const QString &value);
QString pathSeg(qint64 value);

class Api : public QObject {
    Q_OBJECT
public:
    explicit Api(QString base, QObject *parent = nullptr);

    QString base() const { return _base; }
    void setBase(const QString &base) { _base = base; }

    // The signed-in user's bearer token; only the session code sets it.
    std::optional<QString> token() const { return _token; }
    void setToken(std::optional<QString> token) { _token = std::move(token); }

    // How long a request may go without any sign of life (head or body bytes)
    // before it fails as "no connection". 15 s; tests shorten it.
    int timeoutMs() const { return _timeoutMs; }
    void setTimeoutMs(int ms) { _timeoutMs = ms; }

    // Calls sent and not yet answered. It drops in the same turn of the loop
    // that hands the answer to its caller, so a caller's next step (a sheet
    // shown on the answer) has run by the time it reads zero.
    int openCalls() const { return _openCalls; }

    QCoro::Task<QJsonValue> get(QString path);
    QCoro::Task<QJsonValue> post(QString path, std::optional<QJsonValue> body = std::nullopt);
    QCoro::Task<QJsonValue> put(QString path, QJsonObject body);
    QCoro::Task<QJsonValue> patch(QString path, QJsonObject body);
    QCoro::Task<QJsonValue> del(QString path);
    // The raw body of a 2xx answer to GET (a picture, a file), under the same
    // rules as every call; without the token when withToken is false.
    QCoro::Task<QByteArray> getBytes(QString path, bool withToken = true);

    // The user confirmed sending other values under key after an attempt
    // whose outcome is unknown: its next write goes under a fresh key.
    void renewKey(const QString &key);

    // The error message of an error answer (exposed for tests).
    static QString messageFor(const QJsonValue &decoded, int status);
    // Strict UTF-8 and JSON decoding of a body; Undefined for an empty one.
    // Throws FormatError, also for a number the app cannot hold exactly.
    static QJsonValue decodeBody(const QByteArray &bytes);
    // JSON text of any value (objects, lists and plain values alike).
    static QByteArray encodeBody(const QJsonValue &value);

private:
    QCoro::Task<QJsonValue> send(QByteArray method, QString path, std::optional<QJsonValue> body);
    // The body of a 2xx answer; ApiError for any other answer or none.
    QCoro::Task<QByteArray> sendRaw(QByteArray method, QString path, std::optional<QJsonValue> body,
                                    bool withToken);

    struct KeyedWrite {
        enum class Outcome { Open, Unknown, Refused, Booked, Renewed };
        QString wire;      // the key on the wire for print
        QByteArray print;  // method, path and body without the key
        Outcome outcome = Outcome::Open;
    };
    // The key the wire carries for this attempt; throws KeyInDoubt.
    QString bindKey(const QString &key, const QByteArray &print);
    void settleKey(const QString &key, const QString &wire, KeyedWrite::Outcome outcome);

    QString _base;
    std::optional<QString> _token;
    QHash<QString, KeyedWrite> _keyed;
    int _timeoutMs = 15000;
    int _openCalls = 0;
    // One long-lived manager for the whole process: its connections are reused.
    QNetworkAccessManager _client;
};
