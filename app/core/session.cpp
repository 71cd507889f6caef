#include "core/session.h"

#include <QJsonArray>

#include <cmath>

#include "core/api.h"
#include "core/keystore.h"
#include "core/scope.h"
#include "widgets/motion.h"

namespace {

QString requireText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isString())
        throw TypeError(QStringLiteral("%1 не текст").arg(QLatin1String(key)));
    return v.toString();
}

} // namespace

Me Me::fromJson(const QJsonObject &json)
{
    Me me;
    const QJsonValue id = json.value(QStringLiteral("id"));
    const double raw = id.toDouble(std::nan(""));
    if (!id.isDouble() || std::trunc(raw) != raw || std::fabs(raw) > 9007199254740991.0)
        throw TypeError(QStringLiteral("id не целое число"));
    me.id = qint64(raw);
    me.name = requireText(json, "name");
    me.role = requireText(json, "role");

    const QJsonValue roleLabel = json.value(QStringLiteral("roleLabel"));
    if (!roleLabel.isUndefined() && !roleLabel.isNull() && !roleLabel.isString())
        throw TypeError(QStringLiteral("roleLabel не текст"));
    me.roleLabel = roleLabel.toString();

    const QJsonValue permissions = json.value(QStringLiteral("permissions"));
    if (!permissions.isUndefined() && !permissions.isNull() && !permissions.isArray())
        throw TypeError(QStringLiteral("permissions не список"));
    for (const QJsonValue &p : permissions.toArray())
        if (p.isString())
            me.permissions << p.toString();

    const QJsonValue club = json.value(QStringLiteral("club"));
    if (!club.isUndefined() && !club.isNull() && !club.isObject())
        throw TypeError(QStringLiteral("club не объект"));
    me.club = club.toObject();
    return me;
}

bool Me::can(const QString &key) const
{
    return role == QLatin1String("OWNER") || permissions.contains(key);
}

bool Me::platform() const
{
    const QJsonValue flag = club.value(QStringLiteral("platform"));
    return flag.isBool() && flag.toBool() && role == QLatin1String("OWNER");
}

SessionController::SessionController(QObject *parent)
    : QObject(parent),
      _provider([this] { return restore(); }, ProviderBase::Options{.autoDispose = false, .retry = false})
{
}

QCoro::Task<Session> SessionController::restore()
{
    KeyStore &store = keyStoreProvider();
    const auto motion = co_await store.read(QStringLiteral("motion"));
    Motion::setOff(motion && *motion == QLatin1String("0"));

    Session session;
    session.club = co_await store.read(QStringLiteral("club"));
    session.clubName = co_await store.read(QStringLiteral("clubName"));
    const auto token = co_await store.read(QStringLiteral("token"));
    if (!session.club)
        co_return Session{};
    if (!token)
        co_return session;

    Api &api = apiProvider();
    api.setToken(*token);
    bool rejected = false;
    try {
        const QJsonValue answer = co_await api.get(QStringLiteral("/api/auth/me"));
        if (!answer.isObject())
            throw TypeError(QStringLiteral("ответ /api/auth/me не объект"));
        session.me = Me::fromJson(answer.toObject());
    } catch (const ApiError &error) {
        // Only a rejected token is forgotten; on a network failure it stays for
        // the next start.
        rejected = error.status == 401;
        session.me.reset();
    }
    if (rejected) {
        api.setToken(std::nullopt);
        co_await store.write(QStringLiteral("token"), std::nullopt);
    }
    co_return session;
}

QCoro::Task<> SessionController::setMotion(bool on)
{
    Motion::setOff(!on);
    co_await keyStoreProvider().write(QStringLiteral("motion"),
                                      on ? std::nullopt : std::optional<QString>(QStringLiteral("0")));
    Motion::bumpChanged();
}

SessionController &sessionController()
{
    return Scope::current().single<SessionController>([] { return new SessionController; });
}

Provider<Session> &sessionProvider()
{
    return sessionController().provider();
}
