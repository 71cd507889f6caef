/*
 * Keeps the motion switch, a change counter and a quiet period in one object per scope, with plain
 * defaults when no scope exists.
 */
#include "core/motion.h"

#include <QDateTime>

#include "core/platform.h"
#include "core/scope.h"

Motion::Motion(QObject *parent) : QObject(parent) {}

Motion *Motion::current()
{
    if (!Scope::exists())
        return nullptr;
    return &Scope::current().single<Motion>([] { return new Motion; });
}

bool Motion::off()
{
    const Motion *m = current();
    return m && m->_off;
}

void Motion::setOff(bool off)
{
    Motion *m = current();
    // Release builds drop the assertion; the check below then makes the call do nothing.
    Q_ASSERT_X(m, "Motion::setOff", "the switch belongs to a scope: make one first");
    if (m)
        m->_off = off;
}

bool Motion::enabled() { return !off() && !Platform::system().reducedMotion(); }

int Motion::changed()
{
    const Motion *m = current();
    return m ? m->_changed : 0;
}

void Motion::bumpChanged()
{
    if (Motion *m = current()) {
        ++m->_changed;
        Q_EMIT m->changedTo(m->_changed);
    }
}

void Motion::hush()
{
    // Each call counts 800 ms afresh: calls at 1000 and 1500 keep hushed() true up to 2299.
    if (Motion *m = current())
        m->_hushUntil = QDateTime::currentMSecsSinceEpoch() + 800;
}

bool Motion::hushed()
{
    const Motion *m = current();
    return m && QDateTime::currentMSecsSinceEpoch() < m->_hushUntil;
}
