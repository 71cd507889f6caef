#pragma once
// Preferences this computer keeps for its user that are no secret (the saved
// order of cards; later the last wage payment seen): plain text values under
// string keys. The secret store (core/keystore.h) keeps the session's keys;
// these never go there, nor to the server.

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class PrefStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Nothing when the key is absent; throws std::runtime_error when the
    // store cannot be read.
    virtual std::optional<QString> read(const QString &key) = 0;
    // Writes the text, or deletes the key when given nothing; throws
    // std::runtime_error when it cannot be kept.
    virtual void write(const QString &key, const std::optional<QString> &value) = 0;
};

// The operating system's preference store for this user (QSettings: the
// registry on Windows, a file under the user's config folder elsewhere).
class SystemPrefStore : public PrefStore {
    Q_OBJECT
public:
    using PrefStore::PrefStore;
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const std::optional<QString> &value) override;
};

// Held in memory: for tests.
class MemoryPrefStore : public PrefStore {
    Q_OBJECT
public:
    using PrefStore::PrefStore;
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const std::optional<QString> &value) override;

    QHash<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    int writes = 0;
};

// The scope's store: the system one unless a test put its own first
// (usePrefStore, before anything reads a preference).
PrefStore &prefStore();
// Takes ownership.
void usePrefStore(PrefStore *store);
