/*
 * Serves HTTP over plain TCP so that a script decides the exact bytes of the reply. read gathers
 * each socket's bytes in _pending until a request is complete, logs it, passes it to the script,
 * writes what comes back and closes the connection, so one connection carries one request.
 */
#include "support/raw_server.h"

#include <QHostAddress>
#include <QTcpSocket>

RawServer::RawServer(Script script, QObject *parent) : QObject(parent), _script(std::move(script))
{
    _server.listen(QHostAddress::LocalHost);
    Q_ASSERT(_server.isListening());
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            ++connections;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                _pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QString RawServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// extraHeaders goes in as it is, so each header in it must end with its own CRLF.
QByteArray RawServer::answer(int status, const QByteArray &body, const QByteArray &extraHeaders)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
    out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    out += extraHeaders;
    out += "\r\n";
    out += body;
    return out;
}

void RawServer::read(QTcpSocket *socket)
{
    // readyRead may bring only part of a request, so the bytes stay here between calls.
    QByteArray &buffer = _pending[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's CRLFCRLF: a head of 60 bytes with a length of 10 needs 74 bytes
    // before the request is taken.
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    request.raw = buffer.left(headEnd + 4 + length);
    // buffer refers to the entry removed here, so the body and raw copies have to be made before
    // this.
    _pending.remove(socket);

    requests << request;
    const QByteArray reply = _script ? _script(request) : QByteArray();
    if (!reply.isEmpty())
        socket->write(reply);
    // Bytes already written are still sent before the socket closes; an empty reply closes it
    // without an answer.
    socket->disconnectFromHost();
    Q_EMIT requested();
}
