#pragma once
// The device store: the few keys this computer keeps between runs (token,
// club, clubName, who, motion). The real one lives in the OS secret store.

#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class KeyStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Nothing when the key is absent; throws when the store cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Writes the text, or deletes the key when given nothing.
    virtual QCoro::Task<> write(QString key, std::optional<QString> value) = 0;
};

// Secrets kept by the operating system's credential store (qtkeychain).
// Never falls back to a clear-text file.
class SecureKeyStore : public KeyStore {
    Q_OBJECT
public:
    explicit SecureKeyStore(QString service = QStringLiteral("Tillora"), QObject *parent = nullptr);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, std::optional<QString> value) override;

private:
    QString _service;
};

// A store held in memory: for tests and for a run without a secret service.
class MemoryKeyStore : public KeyStore {
    Q_OBJECT
public:
    using KeyStore::KeyStore;
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, std::optional<QString> value) override;

    QHash<QString, QString> values;
    // Reads fail with this text when set (a store that cannot be read).
    QString failReads;
    // Writes and deletions of these keys fail with the secret service's own
    // words (a store that refuses them); nothing changes for them.
    QStringList refuseWrites;
    QStringList log; // "read:key", "write:key", "delete:key", in order
};
