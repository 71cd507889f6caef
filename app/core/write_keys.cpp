/*
 * Keeps one pending key per kind and target in a hash owned by the current scope. A write takes
 * its key from of(), repeats get the same one, and booked() drops it once the write went through.
 */
#include "core/write_keys.h"

#include <QHash>
#include <QObject>

#include "core/formats.h"
#include "core/scope.h"

namespace {

class KeptWriteKeys : public QObject {
public:
    static QHash<QString, QString> &keys()
    {
        return Scope::current().single<KeptWriteKeys>([] { return new KeptWriteKeys; })._keys;
    }

private:
    QHash<QString, QString> _keys;
};

// Kind and target apart, whatever the target holds.
QString slotOf(const QString &kind, const QString &target) { return kind + QChar(0) + target; }

} // namespace

namespace WriteKeys {

QString of(const QString &kind, const QString &target)
{
    QHash<QString, QString> &keys = KeptWriteKeys::keys();
    const QString slot = slotOf(kind, target);
    if (!keys.contains(slot))
        keys.insert(slot, newClientId());
    return keys.value(slot);
}

QString kept(const QString &kind, const QString &target) { return KeptWriteKeys::keys().value(slotOf(kind, target)); }

void booked(const QString &kind, const QString &target, const QString &key)
{
    QHash<QString, QString> &keys = KeptWriteKeys::keys();
    const QString slot = slotOf(kind, target);
    // A late booking must not drop a newer key: if the slot now holds K2, booking K1 leaves it.
    if (keys.value(slot) == key)
        keys.remove(slot);
}

} // namespace WriteKeys
