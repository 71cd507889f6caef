#pragma once
// A loopback HTTP server that hands every request to one handler, which may
// answer at once, later, partly, or never. Serves the demo back end and the
// fake back end of the tests.

#include <QAbstractHttpServer>
#include <QHash>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>

struct HttpRequestInfo {
    QByteArray method; // "GET", "POST", ...
    QString path;      // without the query, still percent-encoded
    QString query;     // raw query text, without "?"
    QHash<QByteArray, QByteArray> headers; // keys in lower case
    QByteArray body;
    // The client's connection: null once it closed, and with it the socket a
    // responder kept for a later answer writes to.
    QPointer<QTcpSocket> socket;

    QString pathWithQuery() const { return query.isEmpty() ? path : path + QLatin1Char('?') + query; }
};

class HttpHost : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<void(const HttpRequestInfo &, QHttpServerResponder &&)>;

    explicit HttpHost(Handler handler, QObject *parent = nullptr);
    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listenLocal(quint16 port = 0);

    static void reply(QHttpServerResponder &responder, int status, const QByteArray &body,
                      const QByteArray &contentType = QByteArrayLiteral("application/json"));

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler _handler;
};
