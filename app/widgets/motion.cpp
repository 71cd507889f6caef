#include "widgets/motion.h"

#include <QDateTime>

#include "core/platform.h"

Motion &Motion::instance()
{
    static Motion motion;
    return motion;
}

bool Motion::off() { return instance()._off; }
void Motion::setOff(bool off) { instance()._off = off; }

bool Motion::enabled()
{
    return !instance()._off && !Platform::system().reducedMotion();
}

int Motion::changed() { return instance()._changed; }

void Motion::bumpChanged()
{
    auto &m = instance();
    ++m._changed;
    Q_EMIT m.changedTo(m._changed);
}

void Motion::hush()
{
    instance()._hushUntil = QDateTime::currentMSecsSinceEpoch() + 800;
}

bool Motion::hushed()
{
    return QDateTime::currentMSecsSinceEpoch() < instance()._hushUntil;
}
