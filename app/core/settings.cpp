#include "core/settings.h"

#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/session.h"

namespace {

const MethodList &allMethods()
{
    static const MethodList all{
        {QStringLiteral("CASH"), QStringLiteral("Наличные")},
        {QStringLiteral("BANK"), QStringLiteral("Kaspi")},
        {QStringLiteral("POS"), QStringLiteral("POS")},
        {QStringLiteral("FREEDOM"), QStringLiteral("Freedom")},
    };
    return all;
}

QCoro::Task<ClubSettings> loadSettings()
{
    const Session session = sessionController().session();
    if (!session.me)
        co_return ClubSettings{};
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/settings"));
    co_return ClubSettings::fromJson(answer);
}

QVariant employeeKey()
{
    const Session session = sessionController().session();
    return session.me ? QVariant(session.me->id) : QVariant();
}

} // namespace

ClubSettings ClubSettings::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/settings"));
    ClubSettings s;
    // Only a false switches a method off: a missing map, a missing code or
    // any other value leaves it on.
    const QJsonObject methods = json.object().value(QStringLiteral("methods")).toObject();
    for (const auto &m : allMethods()) {
        const QJsonValue flag = methods.value(m.first);
        if (flag.isBool() && !flag.toBool())
            s.methodsOff << m.first;
    }
    s.autoLogoutMinutes = json.optNumber("autoLogoutMinutes");
    s.defaultOpeningCash = json.money("defaultOpeningCash");
    s.accEnabled = json.flag("accEnabled", true);
    s.requireChecklist = json.object().value(QStringLiteral("requireChecklist")) != QJsonValue(false);
    s.depositMin = json.money("depositMin");
    s.depositMax = json.money("depositMax");
    return s;
}

SettingsProvider::SettingsProvider()
    : Provider<ClubSettings>([] { return loadSettings(); }, Options{.autoDispose = false, .retry = true})
{
    // Another employee's settings (or the signed-out defaults) do not stand
    // in for this one's while they load.
    dependOn(&sessionProvider(), employeeKey, OnKeyChange::Reset);
}

Provider<ClubSettings> &settingsProvider()
{
    return Scope::current().single<SettingsProvider>([] { return new SettingsProvider; });
}

ClubSettings clubSettings() { return settingsProvider().valueOr(ClubSettings{}); }

MethodList methodsOn(const ClubSettings &settings)
{
    MethodList on;
    for (const auto &m : allMethods())
        if (!settings.methodsOff.contains(m.first))
            on << m;
    return on;
}

MethodList methodsOn() { return methodsOn(clubSettings()); }
