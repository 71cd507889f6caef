/*
 * Runs a local HTTP server that decides the fate of each request in one handler: a posted error
 * report is kept and acknowledged, a GET may be failed or held, another method may be refused, and
 * the rest is sent on to the target. The order of those checks matters, since the first match ends
 * the handling. Forwarding is asynchronous, so the reply is written later from the finished
 * signal.
 */
#include "support/walk_proxy.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace {

QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QByteArray message(const QString &text) { return json({{QStringLiteral("message"), text}}); }

} // namespace

WalkProxy::WalkProxy(QString target, QObject *parent) : QObject(parent), _target(std::move(target))
{
    _host = std::make_unique<HttpHost>(
        [this](const HttpRequestInfo &info, QHttpServerResponder &&r) { handle(info, std::move(r)); });
    _port = _host->listenLocal();
    _activity.start();
    Q_ASSERT(_port != 0);
}

WalkProxy::~WalkProxy() = default;

QString WalkProxy::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

QStringList WalkProxy::takeRefused() { return std::exchange(_refused, {}); }

QStringList WalkProxy::takeReports() { return std::exchange(_reports, {}); }

void WalkProxy::handle(const HttpRequestInfo &info, QHttpServerResponder &&responder)
{
    // The responder can only be moved; sharing it lets the held list or the finished handler keep
    // it after this call returns.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    _activity.restart();
    const bool read = info.method == "GET";
    // Checked before the read and write modes, so reports still arrive while writes are refused.
    if (info.method == "POST" && info.path == QLatin1String("/api/tech/error")) {
        const QJsonObject body = QJsonDocument::fromJson(info.body).object();
        const QString text = body.value(QStringLiteral("text")).toString() + QStringLiteral(" · ")
                             + body.value(QStringLiteral("where")).toString();
        _reports << text;
        HttpHost::reply(*held, 200, "{}");
        Q_EMIT reported(text);
        return;
    }
    if (read && _reads == Reads::Fail) {
        HttpHost::reply(*held, 500, message(QStringLiteral("Сервер не отвечает")));
        return;
    }
    if (read && _reads == Reads::Hang) {
        _held.push_back(held);
        return;
    }
    if (!read && !_writesAllowed) {
        _refused << QString::fromLatin1(info.method) + QLatin1Char(' ') + info.path;
        HttpHost::reply(*held, 403, message(QStringLiteral("Запись закрыта на время проверки")));
        return;
    }

    QNetworkRequest request(QUrl(_target + info.pathWithQuery()));
    // The network manager sets host and length for its own connection. A hand-set Accept-Encoding
    // would turn off Qt's automatic decompression, and the encoding header is not passed back.
    for (auto it = info.headers.cbegin(); it != info.headers.cend(); ++it) {
        const QByteArray &key = it.key();
        if (key == "host" || key == "content-length" || key == "connection" || key == "accept-encoding")
            continue;
        request.setRawHeader(key, it.value());
    }
    QNetworkReply *reply = _net.sendCustomRequest(request, info.method, info.body);
    ++_inFlight;
    connect(reply, &QNetworkReply::finished, this, [this, reply, held, socket = info.socket] {
        // Counted down before the socket check, so an abandoned request does not keep the proxy
        // busy.
        --_inFlight;
        _activity.restart();
        reply->deleteLater();
        if (!socket) // the app gave up on the request meanwhile
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (type.isEmpty())
            type = "application/json";
        // Without an HTTP response the status is 0 and becomes 502; a 404 stays 404.
        HttpHost::reply(*held, status ? status : 502, reply->readAll(), type);
    });
}
