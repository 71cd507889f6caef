/*
 * Answers HTTP requests on a local port from scripted routes. Each way to script a route ends in
 * onHandler, which stores a function that returns an Answer. handle logs the request, runs the
 * first route that matches, emits requested, and then lets the Answer's mode and delay decide
 * whether the reply is written now, by a timer, on releaseHeld or not at all.
 */
#include "support/fake_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <utility>

#include "core/api.h"

QJsonValue FakeBackend::Request::json() const
{
    try {
        return Api::decodeBody(body);
    } catch (...) {
        // An exception from the decoder ends here, so a handler or a test can read json() on
        // whatever body came.
        return QJsonValue(QJsonValue::Undefined);
    }
}

FakeBackend::FakeBackend(QObject *parent) : QObject(parent)
{
    _host = std::make_unique<HttpHost>([this](const HttpRequestInfo &info, QHttpServerResponder &&r) {
        handle(info, std::move(r));
    });
    _port = _host->listenLocal();
    Q_ASSERT(_port);
}

FakeBackend::~FakeBackend()
{
    _held.clear();
}

QString FakeBackend::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

QByteArray FakeBackend::encode(const QJsonValue &value)
{
    // An undefined value gives an empty body, so a route can answer with a status alone.
    if (value.isUndefined())
        return {};
    return Api::encodeBody(value);
}

void FakeBackend::on(const QByteArray &method, const QString &path, int status, const QJsonValue &body)
{
    onRaw(method, path, status, encode(body));
}

void FakeBackend::onRaw(const QByteArray &method, const QString &path, int status, const QByteArray &body,
                        const QByteArray &contentType)
{
    // Captures by value, because the handler runs long after the arguments of this call are gone.
    onHandler(method, path, [=](const Request &) {
        Answer a;
        a.status = status;
        a.body = body;
        a.contentType = contentType;
        return a;
    });
}

void FakeBackend::onHandler(const QByteArray &method, const QString &path, Handler handler)
{
    // A newer script for the same route wins.
    _routes.prepend({method, path, std::move(handler)});
}

void FakeBackend::never(const QByteArray &method, const QString &path)
{
    onHandler(method, path, [](const Request &) {
        Answer a;
        a.mode = Answer::Mode::Never;
        return a;
    });
}

void FakeBackend::headThenStall(const QByteArray &method, const QString &path)
{
    onHandler(method, path, [](const Request &) {
        Answer a;
        a.mode = Answer::Mode::HeadThenStall;
        return a;
    });
}

void FakeBackend::hold(const QByteArray &method, const QString &path, int status, const QJsonValue &body)
{
    onHandler(method, path, [=](const Request &) {
        Answer a;
        a.status = status;
        a.body = encode(body);
        a.mode = Answer::Mode::Held;
        return a;
    });
}

int FakeBackend::releaseHeld()
{
    // The list is emptied before the writes run: each write emits answered, and a slot may hold
    // another answer or call releaseHeld again without disturbing this loop.
    const auto writes = std::exchange(_waiting, {});
    for (const auto &write : writes)
        write();
    return int(writes.size());
}

void FakeBackend::delay(const QByteArray &method, const QString &path, int ms, int status, const QJsonValue &body)
{
    onHandler(method, path, [=](const Request &) {
        Answer a;
        a.status = status;
        a.body = encode(body);
        a.delayMs = ms;
        return a;
    });
}

void FakeBackend::clearRoutes()
{
    _routes.clear();
}

int FakeBackend::count(const QByteArray &method, const QString &path) const
{
    return int(sent(method, path).size());
}

QList<FakeBackend::Request> FakeBackend::sent(const QByteArray &method, const QString &path) const
{
    QList<Request> out;
    for (const Request &r : requests)
        if (r.method == method && r.path == path)
            out << r;
    return out;
}

namespace {
bool matches(const QString &pattern, const QString &path)
{
    if (pattern == path)
        return true;
    const QStringList a = pattern.split(QLatin1Char('/'));
    const QStringList b = path.split(QLatin1Char('/'));
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != QLatin1String("*") && a[i] != b[i])
            return false;
    return true;
}
} // namespace

void FakeBackend::handle(const HttpRequestInfo &info, QHttpServerResponder &&responder)
{
    Request request{info.method, info.pathWithQuery(), info.headers, info.body};
    // Logged before the handler runs, so a handler that calls count() already finds its own
    // request in it.
    requests << request;

    Answer answer;
    // Stands when no route matches, so an unscripted request gets a 404 at once instead of
    // hanging.
    answer.status = 404;
    answer.body = R"({"message":"no route"})";
    for (const Route &route : _routes) {
        if (route.method == info.method && matches(route.path, request.path)) {
            answer = route.handler(request);
            break;
        }
    }
    Q_EMIT requested(request.method, request.path);

    // The responder can only be moved, while a std::function must be copyable; sharing it lets the
    // write below be queued and lets _held keep it open.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    switch (answer.mode) {
    case Answer::Mode::Never:
        _held.push_back(held);
        return;
    case Answer::Mode::HeadThenStall:
        held->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        held->writeHeader("Content-Type", "application/json");
        // Promises 100 bytes but sends only the five of {"a": so the client goes on waiting for
        // the rest.
        held->writeHeader("Content-Length", "100");
        held->writeBody("{\"a\":");
        _held.push_back(held);
        return;
    case Answer::Mode::Drop:
        if (info.socket)
            info.socket->abort();
        return;
    case Answer::Mode::Normal:
    case Answer::Mode::Held:
        break;
    }
    // answered is emitted even when the client has gone and nothing is written, so a test that
    // waits for it does not hang.
    auto write = [this, held, answer, method = request.method, path = request.path, socket = info.socket] {
        if (socket) // else the client gave up on the request meanwhile
            HttpHost::reply(*held, answer.status, answer.body, answer.contentType);
        Q_EMIT answered(method, path);
    };
    // Held takes precedence over a delay. The timer has this object as its context, so a late
    // write is dropped once the back end is destroyed.
    if (answer.mode == Answer::Mode::Held)
        _waiting << write;
    else if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, this, write);
    else
        write();
}
