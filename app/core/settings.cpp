#include "core/settings.h"

#include "core/api.h"
#include "core/scope.h"
#include "core/session.h"

namespace {

QCoro::Task<QJsonObject> loadSettings()
{
    const Session session = sessionController().session();
    if (!session.me)
        co_return QJsonObject{};
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/settings"));
    if (!answer.isObject())
        throw TypeError(QStringLiteral("ответ /api/settings не объект"));
    co_return answer.toObject();
}

QVariant employeeKey()
{
    const Session session = sessionController().session();
    return session.me ? QVariant(session.me->id) : QVariant();
}

// The process-wide copy, kept in the scope so each test starts empty.
class ClubSettingsHolder : public QObject {
public:
    QJsonObject map;
};

ClubSettingsHolder &holder()
{
    return Scope::current().single<ClubSettingsHolder>([] { return new ClubSettingsHolder; });
}

} // namespace

SettingsProvider::SettingsProvider()
    : Provider<QJsonObject>([] { return loadSettings(); }, Options{.autoDispose = false, .retry = true})
{
    dependOn(&sessionProvider(), employeeKey);
}

Provider<QJsonObject> &settingsProvider()
{
    return Scope::current().single<SettingsProvider>([] { return new SettingsProvider; });
}

QJsonObject clubSettings() { return holder().map; }

void setClubSettings(const QJsonObject &settings) { holder().map = settings; }

MethodList methodsOn(const QJsonObject &settings)
{
    static const MethodList all{
        {QStringLiteral("CASH"), QStringLiteral("Наличные")},
        {QStringLiteral("BANK"), QStringLiteral("Kaspi")},
        {QStringLiteral("POS"), QStringLiteral("POS")},
        {QStringLiteral("FREEDOM"), QStringLiteral("Freedom")},
    };
    const QJsonObject methods = settings.value(QStringLiteral("methods")).toObject();
    MethodList on;
    for (const auto &m : all) {
        const QJsonValue flag = methods.value(m.first);
        if (flag.isBool() && !flag.toBool())
            continue;
        on << m;
    }
    return on;
}

MethodList methodsOn() { return methodsOn(clubSettings()); }
