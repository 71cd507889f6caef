/*
 * Keeps text preferences in per-user QSettings or in a hash, both reporting failure by the same
 * exceptions. Callers reach the current scope's one store through prefStore(); usePrefStore()
 * fills that same slot, so it has to run before the first prefStore() call.
 */
#include "core/prefs.h"

#include <QSettings>

#include <stdexcept>

#include "core/scope.h"

std::optional<QString> SystemPrefStore::read(const QString &key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tillora"),
                       QStringLiteral("prefs"));
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("preferences cannot be read");
    const QVariant value = settings.value(key);
    // Without this check toString() would turn a missing key into empty text.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SystemPrefStore::write(const QString &key, const std::optional<QString> &value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tillora"),
                       QStringLiteral("prefs"));
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
    // setValue() and remove() only queue the change; sync() writes it out, so status() can then
    // report a failed write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("preferences cannot be written");
}

std::optional<QString> MemoryPrefStore::read(const QString &key)
{
    if (failReads)
        throw std::runtime_error("preferences cannot be read");
    const auto it = values.constFind(key);
    if (it == values.cend())
        return std::nullopt;
    return *it;
}

void MemoryPrefStore::write(const QString &key, const std::optional<QString> &value)
{
    if (failWrites)
        throw std::runtime_error("preferences cannot be written");
    // Counts removals too, but not writes refused by failWrites.
    ++writes;
    if (value)
        values.insert(key, *value);
    else
        values.remove(key);
}

PrefStore &prefStore()
{
    return Scope::current().single<PrefStore>([] { return new SystemPrefStore; });
}

void usePrefStore(PrefStore *store)
{
    // The lambda runs only if the scope holds no store yet; otherwise held is the earlier one.
    PrefStore &held = Scope::current().single<PrefStore>([store] { return store; });
    Q_ASSERT_X(&held == store, "usePrefStore", "the scope already reads its preferences elsewhere");
}
