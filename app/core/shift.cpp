#include "core/shift.h"

#include <qcoro/qcorosignal.h>

#include "core/api.h"
#include "core/formats.h"
#include "core/scope.h"
#include "core/session.h"

ShiftController::ShiftController(QObject *parent)
    : QObject(parent),
      // The poll does the retrying; the provider lives as long as the process,
      // and a failed poll never replaces a shown shift.
      _provider(new Provider<ShiftState>([this] { return build(); },
                                         ProviderBase::Options{.autoDispose = false,
                                                               .retry = false,
                                                               .keepValueOnQuietFailure = true},
                                         this))
{
    // Another person's or club's shift is no answer for this one: a new
    // sign-in starts from loading, never from the empty signed-out state
    // (which reads as "no shift open" and offers to open one).
    _provider->dependOn(&sessionProvider(), [] { return QVariant(sessionKey()); },
                        ProviderBase::OnKeyChange::Reset);
}

ShiftController::~ShiftController() = default;

Provider<ShiftState> &ShiftController::provider() { return *_provider; }

ShiftState ShiftController::state() const { return _provider->valueOr(ShiftState{}); }

void ShiftController::setPollIntervalMs(int ms)
{
    _pollMs = ms;
    if (_provider->pollInterval() > 0)
        _provider->setPollInterval(ms);
}

bool ShiftController::polling() const { return _provider->polling(); }

QString ShiftController::sessionKey()
{
    // While the session reloads or failed, its last value stands.
    const Session session = sessionController().session();
    const QString club = session.club.value_or(QStringLiteral("null"));
    const QString id = session.me ? QString::number(session.me->id) : QStringLiteral("null");
    if (!session.me)
        return club + QLatin1Char('|') + id;
    // The answer is the asker's: new rights (the shift's money given or
    // taken) make it another one, never read as the old one's ₸ 0.
    QStringList rights = session.me->permissions;
    rights.sort();
    return session.me->role + QLatin1Char('|') + rights.join(QLatin1Char(',')) + QLatin1Char('|') + club
           + QLatin1Char('|') + id;
}

QCoro::Task<ShiftState> ShiftController::build()
{
    // Nobody signed in: the empty shift, no request and no poll.
    if (sessionKey().endsWith(QLatin1String("|null"))) {
        _provider->setPollInterval(0);
        co_return ShiftState{};
    }
    _provider->setPollInterval(_pollMs);
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/shift/current"));
    co_return ShiftState::fromJson(answer);
}

QCoro::Task<> ShiftController::refresh(bool quiet)
{
    if (sessionKey().endsWith(QLatin1String("|null")))
        co_return;
    QPointer<ShiftController> self(this);
    QPointer<Provider<ShiftState>> provider(_provider);
    _provider->refresh(quiet);
    const quint64 generation = _provider->generation();
    // Done when this load (or one that replaced it) has landed.
    while (provider && provider->inFlight())
        co_await qCoro(provider.data(), &ProviderBase::settled);
    // This read failed beside a shown shift: the shift stays on screen, and
    // the pages say why it is not fresh. A newer read speaks for itself.
    if (!quiet && self && provider && provider->generation() == generation && provider->hasError()
        && provider->hasValue())
        Q_EMIT refreshFailed(provider->errorText());
}

QCoro::Task<QJsonValue> ShiftController::_act(QString path, QJsonObject body)
{
    QPointer<ShiftController> self(this);
    const QJsonValue answer = co_await apiProvider().post(path, QJsonValue(body));
    // The write is booked: report it now and let the re-read land on its own
    // (a failed re-read is announced like a failed refresh).
    if (self)
        refresh(false);
    co_return answer;
}

QCoro::Task<QJsonValue> ShiftController::_actKeyed(Keyed which, QString path, QJsonObject body)
{
    QPointer<ShiftController> self(this);
    QString &key = which == Keyed::Open ? _openKey : _closeKey;
    if (key.isEmpty())
        key = newClientId();
    const QString sent = key;
    body.insert(QStringLiteral("clientId"), sent);
    const QJsonValue answer = co_await _act(std::move(path), std::move(body));
    // Booked: the next opening or closing is another write.
    if (self) {
        QString &now = which == Keyed::Open ? self->_openKey : self->_closeKey;
        if (now == sent)
            now.clear();
    }
    co_return answer;
}

QCoro::Task<QJsonValue> ShiftController::open(qint64 openingCash)
{
    return _actKeyed(Keyed::Open, QStringLiteral("/api/shift/open"), {{QStringLiteral("openingCash"), openingCash}});
}

QCoro::Task<QJsonValue> ShiftController::setTeamPlace(QString key, std::optional<qint64> person)
{
    QJsonObject body;
    body.insert(key, person ? QJsonValue(*person) : QJsonValue(QJsonValue::Null));
    co_return co_await setTeam(body);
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

QCoro::Task<AdjustResult> ShiftController::adjust(QString clientId, QJsonObject fields)
{
    fields.insert(QStringLiteral("clientId"), clientId);
    co_return AdjustResult::fromJson(co_await _act(QStringLiteral("/api/cash/adjust"), fields));
}

QCoro::Task<ShiftCloseResult> ShiftController::close(qint64 countedCash, QString comment, QJsonArray wages)
{
    QJsonObject body{{QStringLiteral("countedCash"), countedCash}};
    if (!comment.isEmpty())
        body.insert(QStringLiteral("comment"), comment);
    if (!wages.isEmpty())
        body.insert(QStringLiteral("wages"), wages);
    const QJsonValue answer = co_await _actKeyed(Keyed::Close, QStringLiteral("/api/shift/close"), body);
    co_return ShiftCloseResult::fromJson(answer);
}

ShiftController &shiftController()
{
    return Scope::current().single<ShiftController>([] { return new ShiftController; });
}

Provider<ShiftState> &shiftProvider() { return shiftController().provider(); }

void followShiftReads(ProviderBase &records)
{
    if (records.property("followsShift").toBool())
        return;
    records.setProperty("followsShift", true);
    ProviderBase *p = &records;
    QObject::connect(&shiftProvider(), &ProviderBase::loaded, p, [p] { p->refresh(true); });
    p->dependOn(&sessionProvider(), [] { return QVariant(ShiftController::sessionKey()); },
                ProviderBase::OnKeyChange::Reset);
}
