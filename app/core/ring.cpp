/*
 * Turns successive payloads into announcements of unseen items. sync creates or deletes the
 * listener as gate and active flag change, and process hands the current payload to collect. The
 * RingMemory outlives the listener, so reopening the gate does not ring old items again.
 */
#include "core/ring.h"

#include <optional>

#include "core/provider.h"

bool RingMemory::add(const QString &key)
{
    if (_seen.contains(key))
        return false;
    _seen.insert(key);
    return true;
}

bool RingMemory::takeFirst()
{
    const bool was = _first;
    _first = false;
    return was;
}

QStringList takeRing(RingMemory &memory, const QList<RingItem> &items, int most, QStringList *keys)
{
    QStringList lines, rung;
    for (const RingItem &item : items)
        if (memory.add(item.key) && item.rings) {
            lines << item.line;
            rung << item.key;
        }
    // Asked only after the loop, so the first payload's keys are remembered although nothing
    // rings.
    if (memory.takeFirst())
        return {};
    if (keys)
        *keys = rung.mid(0, most);
    // With most 3 and five new items, the last two go unannounced for good: their keys are already
    // remembered.
    return lines.mid(0, most);
}

RingWatch::RingWatch(QObject *parent) : QObject(parent) {}

void RingWatch::begin()
{
    watchGate(&_gateWatch);
    sync();
}

void RingWatch::setPeriodMs(int ms)
{
    _periodMs = ms;
    if (_listener)
        source().setPollInterval(ms);
}

void RingWatch::setActive(bool active)
{
    if (_active == active)
        return;
    _active = active;
    sync();
}

bool RingWatch::on() const { return _active && gate(); }

void RingWatch::sync()
{
    if (on() && !_listener) {
        _listener = new QObject(this);
        listen(_listener);
        if (_periodMs > 0)
            source().setPollInterval(_periodMs);
        source().keepPolling(_listener);
        process();
    } else if (!on() && _listener) {
        // The QPointer turns null here, which lets a later sync start afresh.
        delete _listener;
    }
}

void RingWatch::process()
{
    if (!_listener)
        return;
    QStringList keys;
    const std::optional<QStringList> lines = collect(_memory, &keys);
    if (!lines)
        return;
    if (!lines->isEmpty())
        Q_EMIT rang(*lines, keys);
    Q_EMIT read();
}
