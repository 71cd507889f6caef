#pragma once
// A small reactive layer for server data.
//
// A provider holds an asynchronous value: loading, data, or an error that may
// keep the previous data beside it. Its loader hands it a typed value (the
// answer already read by the type's fromJson), so a malformed answer is the
// provider's error and nothing throws in a watcher. Widgets and other
// providers watch it and are told when it changes: a load that brings a value
// equal to the shown one announces nothing (loaded() still fires). A
// subscription ends with the object that made it. Providers made per screen
// dispose themselves once nothing watches them; process-wide ones live in the
// Scope for the life of the process.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <exception>
#include <functional>
#include <map>
#include <optional>

#include "core/errors.h"
#include "core/scope.h"
#include "core/watch.h"

class ProviderBase : public QObject {
    Q_OBJECT
public:
    enum class Status { Idle, Loading, Data, Error };

    struct Options {
        // Dispose when the last watcher goes (screen data); off for process-wide state.
        bool autoDispose = true;
        // Retry a failed load while watched: 10 times, 200 ms doubling to 6.4 s.
        bool retry = true;
        // A quiet refresh (and every poll) that fails while a value is shown
        // changes nothing: the value stays without an error beside it.
        bool keepValueOnQuietFailure = false;
        // Re-read quietly every pollMs while watched (0: never). A tick skips
        // while a load is already in flight, so a slow answer still lands.
        int pollMs = 0;
        // Poll only while a page shows the data (setShown), not for every
        // watcher: a badge or another page's card that reads the same data
        // keeps no poll going. Shown again, the data is read at once.
        bool pollWhileShown = false;
        // While a page shows the data, re-read this often instead of pollMs
        // (0: the same); shown again, the data is read at once. A floor page
        // keeps the hall quicker than the badge that counts it.
        int shownPollMs = 0;
    };

    explicit ProviderBase(Options options, QObject *parent = nullptr);
    ~ProviderBase() override;

    Status status() const { return _status; }
    bool isLoading() const { return _status == Status::Loading || _status == Status::Idle; }
    bool hasError() const { return _status == Status::Error; }
    virtual bool hasValue() const = 0;
    // Text of the last failure (what the user is shown); empty without one.
    QString errorText() const { return _errorText; }
    std::exception_ptr error() const { return _error; }
    // The last read ended in a failure while a value stays shown (beside an
    // error, or kept by a quiet failure): what is shown may be out of date.
    bool readFailed() const { return _readFailed && hasValue(); }
    // A refresh is running while a value or error stays shown.
    bool isRefreshing() const { return _inFlight && _status != Status::Loading; }

    // Reload: passes through loading (the previous value is kept beside it).
    void invalidate();
    // Reload from nothing: the value and error go at once (they belonged to
    // another key), so watchers see loading until the new one lands.
    void reset();
    // Re-read without passing through loading: the shown state stays until
    // the new result lands. A refresh always starts a fresh load, and the
    // result of any older one is dropped. quiet: see keepValueOnQuietFailure.
    void refresh(bool quiet = false);
    // Starts the first load if nothing started it yet.
    void ensureStarted();
    // Reloads through loading and completes when the load that follows (or
    // one that replaced it) has ended: true with a value, false after a
    // failure or when the provider went away. The provider is held while
    // waiting, so an unwatched one is not disposed under the caller.
    QCoro::Task<bool> invalidateAndWait();
    // Reads again without passing through loading, unless a load is already
    // running, and completes when it has ended: true with a value, false
    // after a failure (also one that kept the previous value).
    QCoro::Task<bool> readAndWait();

    // Calls onChange whenever the state changes, until context is destroyed.
    // Starts the first load. The provider counts context as a watcher.
    void watch(QObject *context, std::function<void()> onChange);
    // Counts context as a watcher without a callback (keeps the provider alive).
    void hold(QObject *context);
    int watcherCount() const { return _watchers.size(); }
    // Whether context (a watcher, or made one) shows the data to the user
    // right now; the kit's views tell this as they come and go on screen.
    void setShown(QObject *context, bool shown);
    // Counts context as a watcher that keeps the pollMs rhythm going while no
    // page shows the data (a desk's ring that must hear what is new on any
    // page); a shown page's own rhythm still wins while it is seen.
    void keepPolling(QObject *context, bool on = true);

    // Re-reads quietly after every load of other that brought a value, so a
    // pair is read in order on the other's rhythm (while this is watched).
    void followReads(ProviderBase *other);

    // Reloads this provider when key() of the other provider's state changes.
    // Reset: the value of the old key is dropped instead of kept beside the
    // load (data of another person or club must not stand for the new one).
    enum class OnKeyChange { Reload, Reset };
    void dependOn(ProviderBase *other, std::function<QVariant()> key, OnKeyChange mode = OnKeyChange::Reload);

    // Generation of the current build; results of older builds are dropped.
    quint64 generation() const { return _generation; }
    bool inFlight() const { return _inFlight; }

    // The poll period (0 stops it); polling runs only while watched. The
    // period running now: the shown one while a page shows the data.
    int pollPeriod() const;
    void setPollInterval(int ms);
    int pollInterval() const { return _options.pollMs; }
    void setShownPollInterval(int ms);
    bool polling() const { return _pollTimer.isActive(); }

    // An auto-disposed provider that nobody watches by the next turn of the
    // event loop goes away (one read without watching does not keep it).
    void releaseIfUnwatched() { if (_watchers.isEmpty()) scheduleDisposeCheck(); }

Q_SIGNALS:
    // The status, the error or the value changed.
    void changed();
    // Right before changed(): what dependOn listens to.
    void changing();
    // A load completed with a value, equal to the previous one or not: for
    // what follows every re-read.
    void loaded();
    // A load ended (value, error, or a quiet failure that changed nothing).
    void settled();
    // A beat of the provider's own poll began a re-read: for data of a page
    // that has no timer of its own and is read again on that page's beat.
    void polled();
    void disposing();

protected:
    virtual QCoro::Task<> runBuild(quint64 generation) = 0;
    virtual void dropValue() = 0;
    // Called by the build with its outcome; drops results of replaced builds.
    bool acceptResult(quint64 generation);
    // valueChanged: the new value differs from the one shown.
    void finishWithValue(bool valueChanged = true);
    void finishWithError(std::exception_ptr error);
    void startBuild(bool quiet, bool keepOnFailure = false);

private:
    void addWatcher(QObject *context);
    void removeWatcher(QObject *context);
    void scheduleDisposeCheck();
    void scheduleRetry();
    void syncPolling();
    void pollTick();
    QCoro::Task<bool> waitForLoad(bool start);
    void announce();

    Options _options;
    Status _status = Status::Idle;
    QString _errorText;
    std::exception_ptr _error;
    quint64 _generation = 0;
    bool _inFlight = false;
    // The running build keeps a failure away from a shown value.
    bool _keepOnFailure = false;
    bool _disposed = false;
    bool _readFailed = false;
    QHash<QObject *, QMetaObject::Connection> _watchers;
    QSet<QObject *> _shownBy;
    QSet<QObject *> _pollers;
    QTimer _retryTimer;
    QTimer _pollTimer;
    int _retries = 0;
};

template <class T>
class Provider : public ProviderBase {
public:
    using Loader = std::function<QCoro::Task<T>()>;

    explicit Provider(Loader loader, Options options = {}, QObject *parent = nullptr)
        : ProviderBase(options, parent), _loader(std::move(loader)) {}

    bool hasValue() const override { return _value.has_value(); }
    const std::optional<T> &value() const { return _value; }
    T valueOr(T fallback) const { return _value ? *_value : std::move(fallback); }

    // Replaces the value directly (controllers that own their state); any
    // build under way is dropped.
    void setValue(T value)
    {
        const bool differs = !sameAsShown(value);
        _value = std::move(value);
        acceptResult(0);
        finishWithValue(differs);
    }

    // Calls onChange with the selected part, only when that part changes.
    template <class Selector>
    void select(QObject *context, Selector selector,
                std::function<void(const std::invoke_result_t<Selector, const T &> &)> onChange)
    {
        using S = std::invoke_result_t<Selector, const T &>;
        auto last = std::make_shared<std::optional<S>>();
        if (_value)
            *last = selector(*_value);
        watch(context, [this, selector, onChange, last] {
            if (!_value)
                return;
            S now = selector(*_value);
            if (*last && **last == now)
                return;
            *last = now;
            onChange(now);
        });
    }

protected:
    void dropValue() override { _value.reset(); }

    QCoro::Task<> runBuild(quint64 generation) override
    {
        // The loader is copied into this frame: the provider may be disposed
        // while the load is suspended, and its captures must outlive it.
        Loader loader = _loader;
        QPointer<ProviderBase> self(this);
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result = co_await loader();
        } catch (...) {
            failure = std::current_exception();
            // A malformed answer is a fault worth support's eyes.
            Watch::caught(failure, QStringLiteral("данные"));
        }
        if (!self || !acceptResult(generation))
            co_return;
        if (failure) {
            finishWithError(failure);
            co_return;
        }
        const bool differs = !sameAsShown(*result);
        _value = std::move(result);
        finishWithValue(differs);
    }

private:
    bool sameAsShown(const T &value) const
    {
        if constexpr (std::equality_comparable<T>)
            return _value && *_value == value;
        else
            return false;
    }

    Loader _loader;
    std::optional<T> _value;
};

// One provider per key, made on first use and forgotten when it disposes.
// A family that belongs to the scope is reached through scopeFamily().
template <class K, class T>
class ProviderFamily : public QObject {
public:
    using Factory = std::function<typename Provider<T>::Loader(const K &)>;

    explicit ProviderFamily(Factory factory, ProviderBase::Options options = {})
        : _factory(std::move(factory)), _options(options) {}
    ~ProviderFamily()
    {
        // Each deletion reports back into _items: empty it first.
        auto items = std::move(_items);
        _items.clear();
        for (auto &[key, provider] : items)
            if (provider)
                delete provider.data();
    }
    ProviderFamily(const ProviderFamily &) = delete;
    ProviderFamily &operator=(const ProviderFamily &) = delete;

    Provider<T> &get(const K &key)
    {
        auto it = _items.find(key);
        if (it != _items.end() && it->second)
            return *it->second;
        auto *provider = new Provider<T>(_factory(key), _options);
        QObject::connect(provider, &ProviderBase::disposing, provider, [this, key, provider] {
            auto found = _items.find(key);
            if (found != _items.end() && found->second == provider)
                _items.erase(found);
        });
        _items[key] = provider;
        provider->ensureStarted();
        provider->releaseIfUnwatched();
        return *provider;
    }
    // Reloads every live instance.
    void invalidateAll()
    {
        for (auto &[key, provider] : _items)
            if (provider)
                provider->invalidate();
    }
    int size() const { return int(_items.size()); }

private:
    Factory _factory;
    ProviderBase::Options _options;
    std::map<K, QPointer<Provider<T>>> _items;
};

// The scope's one family of T providers, made on first use and destroyed
// with the scope. A resource without a key uses the empty key.
template <class K, class T>
ProviderFamily<K, T> &scopeFamily(typename ProviderFamily<K, T>::Factory factory, ProviderBase::Options options = {})
{
    return Scope::current().single<ProviderFamily<K, T>>(
        [&] { return new ProviderFamily<K, T>(std::move(factory), options); });
}
