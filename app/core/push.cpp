#include "core/push.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <cmath>

#include "core/alert_sound.h"
#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

constexpr int kShown = 3;

// The body is any JSON value; the desk shows its text form.
QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// The feed's state: one per scope, so every sign-in of a test starts afresh
// and the timer goes with the scope.
class PushFeed : public QObject {
public:
    PushFeed()
    {
        _timer.setObjectName(QStringLiteral("feedPull"));
        _timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { pull(_epoch); });
    }

    void start(Api &api)
    {
        ++_epoch;
        _api = &api;
        _seq.reset();
        _pulling = false;
        _ended = 0;
        _timer.start(_periodMs);
        pull(_epoch);
    }
    void stop()
    {
        ++_epoch;
        _timer.stop();
        _api = nullptr;
        _pulling = false;
    }
    bool running() const { return _timer.isActive(); }
    void setPeriod(int ms)
    {
        _periodMs = ms;
        if (_timer.isActive())
            _timer.start(ms);
    }
    int period() const { return _periodMs; }
    quint64 epoch() const { return _epoch; }
    int ended() const { return _ended; }

    QCoro::Task<> pull(quint64 epoch);

    QPointer<QObject> messageOwner;
    Push::OnMessage onMessage;
    PushOpen open;

private:
    QTimer _timer;
    QPointer<Api> _api;
    std::optional<qint64> _seq;
    quint64 _epoch = 0;
    int _periodMs = 15000;
    // A pull still waiting skips the tick that comes meanwhile.
    bool _pulling = false;
    int _ended = 0;
};

QCoro::Task<> PushFeed::pull(quint64 epoch)
{
    QPointer<Api> api = _api;
    if (!api || !api->token() || _pulling)
        co_return;
    _pulling = true;
    QPointer<PushFeed> self(this);
    QString path = QStringLiteral("/api/push/feed");
    if (_seq)
        path += QStringLiteral("?after=") + QString::number(*_seq);
    std::optional<FeedAnswer> answer;
    try {
        answer = FeedAnswer::fromJson(co_await api->get(path));
    } catch (...) {
        // Silent: the next pull asks again from the same number.
    }
    // Stopped or restarted meanwhile: this answer belongs to nobody.
    if (!self || epoch != _epoch)
        co_return;
    _pulling = false;
    ++_ended;
    if (!answer)
        co_return;
    if (answer->seq)
        _seq = answer->seq;
    if (answer->items.isEmpty())
        co_return;
    AlertSound::play();
    const qsizetype from = qMax<qsizetype>(0, answer->items.size() - kShown);
    for (qsizetype i = from; i < answer->items.size(); ++i) {
        // The hook may change while the toasts are shown.
        if (!messageOwner || !onMessage)
            break;
        const Push::OnMessage show = onMessage;
        try {
            show(answer->items[i].message());
        } catch (...) {
        }
    }
}

PushFeed *feed()
{
    if (!Scope::exists())
        return nullptr;
    return &Scope::current().single<PushFeed>([] { return new PushFeed; });
}

} // namespace

QString FeedItem::message() const
{
    return body.isEmpty() ? title : title + QStringLiteral(" · ") + body;
}

FeedAnswer FeedAnswer::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/push/feed"));
    FeedAnswer out;
    for (const JsonReader &item : r.objects("items")) {
        FeedItem f;
        f.title = item.text("title");
        f.body = textForm(item.object().value(QStringLiteral("body")));
        out.items << f;
    }
    // Taken as a whole number, whatever fraction it carries.
    if (const std::optional<double> seq = r.optNumber("seq"))
        out.seq = qint64(std::trunc(qBound(-9007199254740991.0, *seq, 9007199254740991.0)));
    return out;
}

void Push::registerFeed(Api &api)
{
    if (PushFeed *f = feed())
        f->start(api);
}

void Push::registerScopeFeed() { registerFeed(apiProvider()); }

void Push::unregisterFeed(Api &)
{
    // The desk never holds a device token for system notifications, so
    // there is nothing to unregister on the back end.
    if (PushFeed *f = feed())
        f->stop();
}

bool Push::running()
{
    PushFeed *f = feed();
    return f && f->running();
}

void Push::setOnMessage(QObject *owner, OnMessage onMessage)
{
    if (PushFeed *f = feed()) {
        f->messageOwner = owner;
        f->onMessage = std::move(onMessage);
    }
}

void Push::clearOnMessage(QObject *owner)
{
    PushFeed *f = feed();
    if (f && f->messageOwner == owner) {
        f->messageOwner = nullptr;
        f->onMessage = nullptr;
    }
}

PushOpen &Push::open()
{
    static PushOpen none; // without a scope nothing listens
    PushFeed *f = feed();
    return f ? f->open : none;
}

int Push::periodMs()
{
    PushFeed *f = feed();
    return f ? f->period() : 15000;
}

void Push::setPeriodMs(int ms)
{
    if (PushFeed *f = feed())
        f->setPeriod(ms);
}

int Push::pullsEnded()
{
    PushFeed *f = feed();
    return f ? f->ended() : 0;
}

QCoro::Task<> Push::pullNow()
{
    if (PushFeed *f = feed())
        co_await f->pull(f->epoch());
}
