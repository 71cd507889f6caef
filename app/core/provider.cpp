#include "core/provider.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace {
constexpr int kMaxRetries = 10;
constexpr int kFirstRetryMs = 200;
constexpr int kMaxRetryMs = 6400;
} // namespace

ProviderBase::ProviderBase(Options options, QObject *parent)
    : QObject(parent), _options(options)
{
    // Named, so that a count of what wakes the app can tell them apart.
    _retryTimer.setObjectName(QStringLiteral("providerRetry"));
    _pollTimer.setObjectName(QStringLiteral("providerPoll"));
    // A child, so that a test can find the rhythm and beat it instead of
    // waiting out the period.
    _pollTimer.setParent(this);
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, [this] { startBuild(true); });
    _pollTimer.setTimerType(Qt::CoarseTimer);
    connect(&_pollTimer, &QTimer::timeout, this, &ProviderBase::pollTick);
}

ProviderBase::~ProviderBase()
{
    if (!_disposed) {
        _disposed = true;
        Q_EMIT disposing();
    }
    for (auto it = _watchers.begin(); it != _watchers.end(); ++it)
        disconnect(it.value());
}

void ProviderBase::ensureStarted()
{
    if (_status == Status::Idle && !_inFlight)
        startBuild(false);
    syncPolling();
}

void ProviderBase::setPollInterval(int ms)
{
    _options.pollMs = qMax(0, ms);
    syncPolling();
}

void ProviderBase::setShownPollInterval(int ms)
{
    _options.shownPollMs = qMax(0, ms);
    syncPolling();
}

int ProviderBase::pollPeriod() const
{
    if (!_shownBy.isEmpty() && _options.shownPollMs > 0)
        return _options.shownPollMs;
    if (_options.pollWhileShown && _shownBy.isEmpty() && _pollers.isEmpty())
        return 0;
    return _options.pollMs;
}

void ProviderBase::syncPolling()
{
    const int period = pollPeriod();
    const bool run = period > 0 && !_disposed && !_watchers.isEmpty() && _status != Status::Idle;
    if (!run) {
        _pollTimer.stop();
        return;
    }
    if (!_pollTimer.isActive() || _pollTimer.interval() != period)
        _pollTimer.start(period);
}

void ProviderBase::pollTick()
{
    // One request at a time: a tick that finds a load running waits for the next.
    if (_inFlight)
        return;
    refresh(true);
    Q_EMIT polled();
}

void ProviderBase::invalidate()
{
    _retries = 0;
    _retryTimer.stop();
    startBuild(false);
}

QCoro::Task<bool> ProviderBase::invalidateAndWait()
{
    return waitForLoad(true);
}

QCoro::Task<bool> ProviderBase::readAndWait()
{
    return waitForLoad(false);
}

QCoro::Task<bool> ProviderBase::waitForLoad(bool invalidating)
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    auto done = std::make_shared<bool>(false);
    const auto end = [promise, done](bool ok) {
        if (*done)
            return;
        *done = true;
        promise->addResult(ok);
        promise->finish();
    };
    // The holder keeps the provider alive and ends the connections with the wait.
    auto holder = std::make_unique<QObject>();
    hold(holder.get());
    connect(this, &ProviderBase::settled, holder.get(), [this, end] {
        // A newer load replaced the one awaited: its end is the answer.
        if (!_inFlight)
            end(_status == Status::Data);
    });
    connect(this, &ProviderBase::disposing, holder.get(), [end] { end(false); });
    if (invalidating)
        invalidate();
    else if (!_inFlight)
        refresh();
    const bool ok = co_await future;
    co_return ok;
}

void ProviderBase::reset()
{
    _retries = 0;
    _retryTimer.stop();
    dropValue();
    _readFailed = false;
    _error = nullptr;
    _errorText.clear();
    // From Idle the build below passes through loading and announces it,
    // also when a load of the old key was already running.
    _status = Status::Idle;
    startBuild(false);
}

void ProviderBase::refresh(bool quiet)
{
    _retries = 0;
    _retryTimer.stop();
    if (_status == Status::Idle) {
        startBuild(false);
        return;
    }
    startBuild(true, quiet && _options.keepValueOnQuietFailure);
}

void ProviderBase::startBuild(bool quiet, bool keepOnFailure)
{
    if (_disposed)
        return;
    const quint64 generation = ++_generation;
    _inFlight = true;
    _keepOnFailure = keepOnFailure;
    if (!quiet && _status != Status::Loading) {
        _status = Status::Loading;
        announce();
    }
    // The task runs on its own; its outcome comes back through acceptResult.
    runBuild(generation);
}

bool ProviderBase::acceptResult(quint64 generation)
{
    if (_disposed)
        return false;
    if (generation == 0) {
        // A value set directly replaces whatever build was running.
        ++_generation;
        _inFlight = false;
        _retryTimer.stop();
        return true;
    }
    if (generation != _generation)
        return false;
    _inFlight = false;
    return true;
}

void ProviderBase::finishWithValue(bool valueChanged)
{
    const bool statusChanged = _status != Status::Data || _error;
    _status = Status::Data;
    _readFailed = false;
    _errorText.clear();
    _error = nullptr;
    _retries = 0;
    syncPolling();
    if (valueChanged || statusChanged)
        announce();
    Q_EMIT loaded();
    Q_EMIT settled();
}

void ProviderBase::finishWithError(std::exception_ptr error)
{
    _readFailed = true;
    if (_keepOnFailure && hasValue()) {
        // A quiet re-read failed: what is shown stays, and the poll tries again.
        _keepOnFailure = false;
        Q_EMIT settled();
        return;
    }
    _status = Status::Error;
    _error = error;
    _errorText = ::errorText(error);
    announce();
    Q_EMIT settled();
    scheduleRetry();
}

void ProviderBase::announce()
{
    // Providers that depend on this one catch up first, so no watcher of
    // this one ever sees them still holding the value of the old key.
    Q_EMIT changing();
    Q_EMIT changed();
}

void ProviderBase::scheduleRetry()
{
    if (!_options.retry || _watchers.isEmpty() || _retries >= kMaxRetries)
        return;
    int delay = kFirstRetryMs;
    for (int i = 0; i < _retries && delay < kMaxRetryMs; ++i)
        delay *= 2;
    ++_retries;
    _retryTimer.start(qMin(delay, kMaxRetryMs));
}

void ProviderBase::watch(QObject *context, std::function<void()> onChange)
{
    Q_ASSERT(context);
    addWatcher(context);
    connect(this, &ProviderBase::changed, context, [onChange = std::move(onChange)] {
        // A watcher that throws must not end the load that announced it (nor
        // reach the event loop); it is a fault of the app, so it is reported.
        try {
            onChange();
        } catch (...) {
            Watch::caught(std::current_exception(), QStringLiteral("наблюдатель данных"));
        }
    });
    ensureStarted();
}

void ProviderBase::hold(QObject *context)
{
    addWatcher(context);
    ensureStarted();
}

void ProviderBase::setShown(QObject *context, bool shown)
{
    if (shown == _shownBy.contains(context))
        return;
    if (!shown) {
        _shownBy.remove(context);
        syncPolling();
        return;
    }
    hold(context);
    const bool first = _shownBy.isEmpty();
    _shownBy.insert(context);
    syncPolling();
    // Back in view after time unseen (or a page opened on data read for
    // something else): what it shows is read again at once.
    if (first && ((_options.pollWhileShown && _options.pollMs > 0) || _options.shownPollMs > 0) && !_inFlight
        && (_status == Status::Data || _status == Status::Error))
        refresh(true);
}

void ProviderBase::keepPolling(QObject *context, bool on)
{
    if (on == _pollers.contains(context))
        return;
    if (!on) {
        _pollers.remove(context);
        syncPolling();
        return;
    }
    hold(context);
    _pollers.insert(context);
    syncPolling();
}

void ProviderBase::addWatcher(QObject *context)
{
    if (_watchers.contains(context))
        return;
    _watchers.insert(context, connect(context, &QObject::destroyed, this, [this, context] {
        removeWatcher(context);
    }));
    syncPolling();
    // A watcher arriving after failures gets fresh retries.
    if (_status == Status::Error && !_inFlight && !_retryTimer.isActive()) {
        _retries = 0;
        scheduleRetry();
    }
}

void ProviderBase::removeWatcher(QObject *context)
{
    auto it = _watchers.find(context);
    if (it == _watchers.end())
        return;
    disconnect(it.value());
    _watchers.erase(it);
    _shownBy.remove(context);
    _pollers.remove(context);
    syncPolling();
    if (_watchers.isEmpty()) {
        _retryTimer.stop();
        _pollTimer.stop();
        scheduleDisposeCheck();
    }
}

void ProviderBase::scheduleDisposeCheck()
{
    if (!_options.autoDispose || _disposed)
        return;
    // Checked on the next turn of the loop, so a screen swapped for another
    // that watches the same data does not reload it.
    QTimer::singleShot(0, this, [this] {
        if (!_watchers.isEmpty() || _disposed)
            return;
        _disposed = true;
        ++_generation;
        _pollTimer.stop();
        Q_EMIT disposing();
        deleteLater();
    });
}

void ProviderBase::followReads(ProviderBase *other)
{
    other->hold(this);
    connect(other, &ProviderBase::loaded, this, [this] {
        if (!_watchers.isEmpty() && !_inFlight)
            refresh(true);
    });
}

void ProviderBase::dependOn(ProviderBase *other, std::function<QVariant()> key, OnKeyChange mode)
{
    auto last = std::make_shared<QVariant>(key());
    other->hold(this);
    connect(other, &ProviderBase::changing, this, [this, key = std::move(key), last, mode] {
        QVariant now = key();
        if (now == *last)
            return;
        *last = now;
        if (mode == OnKeyChange::Reset)
            reset();
        else
            invalidate();
    });
}
