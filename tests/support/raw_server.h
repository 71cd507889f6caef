#pragma once
// A bare TCP server on 127.0.0.1 that speaks just enough HTTP/1.1 to see what
// reaches the wire: it counts connections, logs every request as received and
// answers with raw bytes, so a test can close before any byte, send garbage,
// redirect elsewhere or play a proxy.

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

class RawServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // the request line's target, exactly as sent
        QHash<QByteArray, QByteArray> headers; // keys in lower case
        QByteArray body;
        QByteArray raw; // the whole request as received
        bool hasHeader(const char *name) const { return headers.contains(QByteArray(name).toLower()); }
        QByteArray header(const char *name) const { return headers.value(QByteArray(name).toLower()); }
    };
    // The bytes written back; the connection closes after them. An empty
    // answer closes the connection before any byte.
    using Script = std::function<QByteArray(const Request &)>;

    explicit RawServer(Script script = {}, QObject *parent = nullptr);

    QString base() const; // "http://127.0.0.1:<port>"
    quint16 port() const { return _server.serverPort(); }
    void setScript(Script script) { _script = std::move(script); }

    int connections = 0;
    QList<Request> requests;

    // A whole answer with a JSON body and the given extra header lines.
    static QByteArray answer(int status, const QByteArray &body = {}, const QByteArray &extraHeaders = {});

Q_SIGNALS:
    void requested();

private:
    void read(QTcpSocket *socket);

    QTcpServer _server;
    Script _script;
    QHash<QTcpSocket *, QByteArray> _pending;
};
