/*
 * Copies each request Qt has parsed into a plain HttpRequestInfo and passes it to the one handler
 * given at construction, with a responder bound to the same socket. Control goes back to Qt as
 * soon as the handler returns, answered or not.
 */
#include "http_host.h"

#include <QHostAddress>
#include <QHttpServerRequest>

HttpHost::HttpHost(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), _handler(std::move(handler))
{
}

quint16 HttpHost::listenLocal(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

namespace {
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}
} // namespace

bool HttpHost::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    HttpRequestInfo info;
    info.method = methodName(request.method());
    const QUrl url = request.url();
    info.path = url.path(QUrl::FullyEncoded);
    info.query = url.query(QUrl::FullyEncoded);
    // Header names are case-insensitive in HTTP, so lower-casing them makes lookups exact. A name
    // sent twice keeps the value inserted last.
    for (const auto &[key, value] : request.headers())
        info.headers.insert(key.toLower(), value);
    info.body = request.body();
    info.socket = socket;
    _handler(info, makeResponder(request, socket));
    // True marks the request as taken even if nothing is written yet; on false Qt would call
    // missingHandler(), which sends no answer.
    return true;
}

void HttpHost::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
}

void HttpHost::reply(QHttpServerResponder &responder, int status, const QByteArray &body,
                     const QByteArray &contentType)
{
    responder.write(body, contentType, QHttpServerResponder::StatusCode(status));
}
