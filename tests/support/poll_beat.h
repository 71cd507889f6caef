#pragma once
// Drives a provider's poll: one beat now, as when its period ends, so that a
// test sees what the rhythm does without naming or waiting out its period.

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

#include "core/provider.h"
#include "support/test_scope.h"

// False while no poll runs (nobody shows the data). A beat that found a load
// in flight would be skipped, so it waits for the load to land first.
inline bool beatPoll(ProviderBase &p)
{
    auto *timer = p.findChild<QTimer *>(QStringLiteral("providerPoll"), Qt::FindDirectChildrenOnly);
    if (!timer || !waitUntil([&] { return !p.inFlight(); }) || !timer->isActive())
        return false;
    QTimerEvent beat(timer->timerId());
    QCoreApplication::sendEvent(timer, &beat);
    return true;
}

// Ends a running timer's wait now, as when its time is up, so that a test
// sees what follows without naming or waiting out its length. False when it
// was not running.
inline bool runOut(const QTimer &timer)
{
    if (!timer.isActive())
        return false;
    QTimerEvent beat(timer.timerId());
    QCoreApplication::sendEvent(const_cast<QTimer *>(&timer), &beat);
    return true;
}
