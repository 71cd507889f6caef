#include "core/sign_out.h"

#include <QPointer>

#include "core/api.h"
#include "core/api_events.h"
#include "core/scope.h"
#include "core/session.h"

SignOutIncomplete::SignOutIncomplete(const QString &text) : std::runtime_error(text.toStdString())
{
}

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    connect(&ApiEvents::of(apiProvider()), &ApiEvents::unauthorized, this,
            [this](const QString &token) { confirm(token); });
    connect(&ApiEvents::of(apiProvider()), &ApiEvents::forbidden, this, [this](const QString &token) {
        if (apiProvider().token() == token)
            recheck();
    });
    // Signed out, or signed in afresh: the ended sign-in is no longer shown.
    sessionProvider().watch(this, [this] {
        if (_ended && (!sessionController().session().me || apiProvider().token() != _ended))
            set(std::nullopt);
    });
}

void SessionEnd::set(std::optional<QString> token)
{
    if (_ended == token)
        return;
    _ended = std::move(token);
    Q_EMIT changed();
}

QCoro::Task<> SessionEnd::confirm(QString token)
{
    QPointer<Api> api(&apiProvider());
    if (_ended || _checking || !sessionController().session().me || api->token() != token)
        co_return;
    QPointer<SessionEnd> self(this);
    const Session before = sessionController().session();
    _checking = true;
    bool refused = false;
    try {
        co_await api->get(QStringLiteral("/api/auth/me"));
    } catch (const ApiError &error) {
        refused = error.status == 401;
    } catch (...) {
        // A malformed answer still came from a back end that knows the token.
    }
    if (!self || !api)
        co_return;
    _checking = false;
    // A sign-out or another sign-in meanwhile answers the question itself.
    if (refused && sessionController().session() == before && api->token() == token)
        set(token);
}

void SessionEnd::recheck()
{
    if (_ended || _rereading || !sessionController().session().me)
        return;
    reread();
}

QCoro::Task<> SessionEnd::reread()
{
    QPointer<SessionEnd> self(this);
    _rereading = true;
    try {
        co_await sessionController().refreshMe();
    } catch (...) {
        // An unreachable server changes nothing; a 401 was reported.
    }
    if (self)
        self->_rereading = false;
}

SessionEnd &sessionEnd()
{
    return Scope::current().single<SessionEnd>([] { return new SessionEnd; });
}
