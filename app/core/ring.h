#pragma once
// What the desk's watchers share: they ring for things they have not seen,
// take the first data they get in silently, and run only while their gate
// is open. The bar orders (OrdersRing), the guest calls and the hall
// signals each build their lines on a RingMemory; RingWatch is the listening
// half for the watchers that wrap every section.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ProviderBase;

// The keys a watcher has taken in (never pruned while it lives) and whether
// it has taken in any data yet.
class RingMemory {
public:
    // Remembers key; true when it was not remembered before.
    bool add(const QString &key);
    bool seen(const QString &key) const { return _seen.contains(key); }
    // True once, for the first data: that data is taken in silently.
    bool takeFirst();
    bool first() const { return _first; }

private:
    QSet<QString> _seen;
    bool _first = true;
};

// One thing a payload holds: its seen key, whether it may ring at all (a
// handed-over order or a punched record never does, yet stays seen) and its
// line.
struct RingItem {
    QString key;
    bool rings = true;
    QString line;
};

// Takes a payload's items in order into memory: every key is remembered;
// the lines of the items new to it that may ring, at most `most` of them.
// The first payload a memory takes rings nothing. keys, when given, gets the
// keys of the lines returned, in their order.
QStringList takeRing(RingMemory &memory, const QList<RingItem> &items, int most, QStringList *keys = nullptr);

// The listening half of a watcher that wraps every section: while its gate
// is open it listens to its data, keeps the data's provider polling on that
// provider's own rhythm (pollMs) even with no page showing it, and hands
// every payload to collect. A page that shows the data polls on its rhythm
// instead: one rhythm at a time, and nothing polls but the provider. A gate
// that closes stops the listening and the polling; the memory stays for the
// next time it opens.
class RingWatch : public QObject {
    Q_OBJECT
public:
    explicit RingWatch(QObject *parent = nullptr);

    // The frame says when no section is shown under the watcher (the narrow
    // "Ещё"): closed, it fetches nothing and rings nothing.
    void setActive(bool active);
    bool active() const { return _active; }
    // Gate and active.
    bool on() const;
    bool listening() const { return _listener != nullptr; }
    const RingMemory &memory() const { return _memory; }
    // Tests shorten the rhythm it keeps: its provider's pollMs, set once it
    // listens (a watcher whose gate is closed reads nothing, that included).
    void setPeriodMs(int ms);

    // Reads the gate again and starts or stops listening.
    void sync();

    // Whether what rang under key still waits for the desk in the current
    // payload (a call not answered, an order not given); gone counts as not.
    virtual bool waits(const QString &key) const = 0;

Q_SIGNALS:
    // New lines to announce, after the frame that brought them, with the
    // keys of what they tell.
    void rang(const QStringList &lines, const QStringList &keys);
    // A payload was taken in (rang or not): what waits may have changed.
    void read();

protected:
    // The right and state the watcher needs (a signed-in seller, an open shift).
    virtual bool gate() const = 0;
    // Subscribes context to what the gate depends on (calls sync on change).
    virtual void watchGate(QObject *context) = 0;
    // Subscribes context to the data: calls process() on every new state.
    virtual void listen(QObject *context) = 0;
    // The provider of the data, whose rhythm the watcher keeps.
    virtual ProviderBase &source() const = 0;
    // The lines of the current payload (their keys into keys), or nothing
    // without one.
    virtual std::optional<QStringList> collect(RingMemory &memory, QStringList *keys) = 0;

    // Runs collect on the current payload and rings what it gives.
    void process();
    // Call once from the subclass's constructor.
    void begin();

private:
    QPointer<QObject> _listener;
    QObject _gateWatch;
    RingMemory _memory;
    bool _active = true;
    int _periodMs = 0;
};
