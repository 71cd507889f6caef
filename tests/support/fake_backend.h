#pragma once
// A scripted back end on 127.0.0.1 for tests: routes answer with a status and
// a body, every request is logged, and a route may answer late, stall after
// its head, or never answer at all.

#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

#include "http_host.h"

class FakeBackend : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString path; // with the query, as sent
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
        QJsonValue json() const; // the body parsed; Undefined when empty or not JSON
        bool hasHeader(const char *name) const { return headers.contains(QByteArray(name).toLower()); }
        QByteArray header(const char *name) const { return headers.value(QByteArray(name).toLower()); }
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
        // Drop: the request is taken (logged, its handler ran) and the
        // connection closes unanswered: an answer lost on its way back.
        // Held: answered when the test calls releaseHeld(), however long
        // the test took to get there.
        enum class Mode { Normal, Never, HeadThenStall, Drop, Held } mode = Mode::Normal;
    };
    using Handler = std::function<Answer(const Request &)>;

    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    QString base() const;

    // path matches the request's path with its query; "*" stands for one segment.
    void on(const QByteArray &method, const QString &path, int status, const QJsonValue &body);
    void onRaw(const QByteArray &method, const QString &path, int status, const QByteArray &body,
               const QByteArray &contentType = "application/json");
    void onHandler(const QByteArray &method, const QString &path, Handler handler);
    void never(const QByteArray &method, const QString &path);
    void headThenStall(const QByteArray &method, const QString &path);
    void delay(const QByteArray &method, const QString &path, int ms, int status, const QJsonValue &body);
    // Answers status and body only once releaseHeld() is called.
    void hold(const QByteArray &method, const QString &path, int status, const QJsonValue &body);
    // Sends every held answer; returns how many there were.
    int releaseHeld();
    void clearRoutes();

    QList<Request> requests;
    int count(const QByteArray &method, const QString &path) const;
    // The requests of one method to one path (with its query), in order.
    QList<Request> sent(const QByteArray &method, const QString &path) const;
    // Emitted after each request has been logged.
Q_SIGNALS:
    void requested(const QByteArray &method, const QString &path);
    // Emitted once an answer has been written, late ones included.
    void answered(const QByteArray &method, const QString &path);

public:
    static QByteArray encode(const QJsonValue &value);

private:
    void handle(const HttpRequestInfo &info, QHttpServerResponder &&responder);

    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };
    std::unique_ptr<HttpHost> _host;
    quint16 _port = 0;
    QList<Route> _routes;
    // Held so their connections stay open and unanswered.
    std::vector<std::shared_ptr<QHttpServerResponder>> _held;
    QList<std::function<void()>> _waiting; // held answers' writes
};
