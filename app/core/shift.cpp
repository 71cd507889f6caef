#include "core/shift.h"

#include "core/api.h"
#include "core/scope.h"
#include "core/session.h"

namespace {

// A key that is absent or null reads as nothing; any other type than wanted
// is a malformed answer.
std::optional<QJsonValue> present(const QJsonObject &data, const char *key)
{
    const QJsonValue v = data.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return v;
}

std::optional<QJsonObject> objectAt(const QJsonObject &data, const char *key)
{
    const auto v = present(data, key);
    if (!v)
        return std::nullopt;
    if (!v->isObject())
        throw TypeError(QStringLiteral("%1 не объект").arg(QLatin1String(key)));
    return v->toObject();
}

QJsonArray listAt(const QJsonObject &data, const char *key)
{
    const auto v = present(data, key);
    if (!v)
        return {};
    if (!v->isArray())
        throw TypeError(QStringLiteral("%1 не список").arg(QLatin1String(key)));
    return v->toArray();
}

} // namespace

std::optional<QJsonObject> ShiftState::shift() const { return objectAt(data, "shift"); }
std::optional<QJsonObject> ShiftState::lastClosed() const { return objectAt(data, "lastClosed"); }
QJsonObject ShiftState::summary() const { return objectAt(data, "summary").value_or(QJsonObject{}); }
QJsonArray ShiftState::allowedOps() const { return listAt(data, "allowedOps"); }
QJsonArray ShiftState::ops() const { return listAt(data, "ops"); }

double ShiftState::cash() const
{
    const auto v = present(summary(), "expectedCash");
    if (!v)
        return 0;
    if (!v->isDouble())
        throw TypeError(QStringLiteral("expectedCash не число"));
    return v->toDouble();
}

// The provider with one extra door: the controller sets an error directly
// when a refresh of its own fails. A load still under way is not dropped for
// it: whichever lands later is shown.
class ShiftProvider : public Provider<ShiftState> {
public:
    using Provider<ShiftState>::Provider;
    void setError(std::exception_ptr error) { finishWithError(error); }
};

ShiftController::ShiftController(QObject *parent)
    : QObject(parent),
      // The poll does the retrying; the provider lives as long as the process.
      _provider(new ShiftProvider([this] { return build(); },
                                  ProviderBase::Options{.autoDispose = false, .retry = false}, this))
{
    _poll.setInterval(10000);
    _poll.setTimerType(Qt::CoarseTimer);
    connect(&_poll, &QTimer::timeout, this, [this] { refresh(true); });
    _provider->dependOn(&sessionProvider(), [] { return QVariant(sessionKey()); });
}

ShiftController::~ShiftController()
{
    _poll.stop();
    ++_build;
}

Provider<ShiftState> &ShiftController::provider() { return *_provider; }

ShiftState ShiftController::state() const { return _provider->valueOr(ShiftState{}); }

QString ShiftController::sessionKey()
{
    // While the session reloads or failed, its last value stands.
    const Session session = sessionController().session();
    const QString club = session.club.value_or(QStringLiteral("null"));
    const QString id = session.me ? QString::number(session.me->id) : QStringLiteral("null");
    return club + QLatin1Char('|') + id;
}

QCoro::Task<ShiftState> ShiftController::read()
{
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/shift/current"));
    if (!answer.isObject())
        throw TypeError(QStringLiteral("ответ /api/shift/current не объект"));
    co_return ShiftState{answer.toObject()};
}

QCoro::Task<ShiftState> ShiftController::build()
{
    ++_build;
    _poll.stop();
    if (sessionKey().endsWith(QLatin1String("|null")))
        co_return ShiftState{};
    _poll.start();
    co_return co_await read();
}

QCoro::Task<> ShiftController::refresh(bool quiet)
{
    if (sessionKey().endsWith(QLatin1String("|null")))
        co_return;
    const quint64 build = _build;
    QPointer<ShiftController> self(this);
    std::optional<ShiftState> state;
    std::exception_ptr failure;
    try {
        state = co_await read();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || build != _build)
        co_return;
    if (state) {
        _provider->setValue(std::move(*state));
        co_return;
    }
    if (quiet && _provider->hasValue())
        co_return;
    _provider->setError(failure);
}

QCoro::Task<QJsonValue> ShiftController::_act(QString path, QJsonObject body)
{
    QPointer<ShiftController> self(this);
    const QJsonValue answer = co_await apiProvider().post(path, QJsonValue(body));
    if (self)
        co_await refresh(false);
    co_return answer;
}

QCoro::Task<QJsonValue> ShiftController::open(qint64 openingCash)
{
    return _act(QStringLiteral("/api/shift/open"), {{QStringLiteral("openingCash"), openingCash}});
}

QCoro::Task<QJsonValue> ShiftController::setTeam(QJsonObject body)
{
    return _act(QStringLiteral("/api/shift/team"), body);
}

QCoro::Task<QJsonValue> ShiftController::addOp(QString clientId, QString type, qint64 amount, QString reason)
{
    QJsonObject body{
        {QStringLiteral("clientId"), clientId},
        {QStringLiteral("type"), type},
        {QStringLiteral("amount"), amount},
    };
    if (!reason.isEmpty())
        body.insert(QStringLiteral("reason"), reason);
    return _act(QStringLiteral("/api/cash/ops"), body);
}

QCoro::Task<QJsonValue> ShiftController::cancelOp(qint64 id, QString reason)
{
    return _act(QStringLiteral("/api/cash/ops/") + pathSeg(id) + QStringLiteral("/cancel"),
                {{QStringLiteral("reason"), reason}});
}

QCoro::Task<QJsonObject> ShiftController::close(qint64 countedCash, QString comment, QJsonArray wages)
{
    QJsonObject body{{QStringLiteral("countedCash"), countedCash}};
    if (!comment.isEmpty())
        body.insert(QStringLiteral("comment"), comment);
    if (!wages.isEmpty())
        body.insert(QStringLiteral("wages"), wages);
    const QJsonValue answer = co_await _act(QStringLiteral("/api/shift/close"), body);
    co_return answer.toObject();
}

ShiftController &shiftController()
{
    return Scope::current().single<ShiftController>([] { return new ShiftController; });
}

Provider<ShiftState> &shiftProvider() { return shiftController().provider(); }
