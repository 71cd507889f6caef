#include "core/device_prefs.h"

#include "core/keystore.h"
#include "core/motion.h"
#include "core/scope.h"

namespace {
const QString kMotion = QStringLiteral("motion");
}

DevicePrefs::DevicePrefs(QObject *parent) : QObject(parent) {}

QCoro::Task<> DevicePrefs::load()
{
    const auto motion = co_await keyStoreProvider().read(kMotion);
    Motion::setOff(motion && *motion == QLatin1String("0"));
}

QCoro::Task<> DevicePrefs::setMotion(bool on)
{
    Motion::setOff(!on);
    // The rebuild comes first: a store that fails to remember still leaves
    // the app following the switch until the next start.
    Motion::bumpChanged();
    co_await keyStoreProvider().write(kMotion, on ? std::nullopt : std::optional<QString>(QStringLiteral("0")));
}

DevicePrefs &devicePrefs()
{
    return Scope::current().single<DevicePrefs>([] { return new DevicePrefs; });
}
