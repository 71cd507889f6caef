/*
 * Reads and writes texts by key, either through qtkeychain jobs or in a hash held in memory. Each
 * keychain call starts a job, suspends until it finishes, copies the outcome out and only then
 * turns it into a value, nothing or a std::runtime_error.
 */
#include "core/keystore.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <stdexcept>

SecureKeyStore::SecureKeyStore(QString service, QObject *parent)
    : KeyStore(parent), _service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> SecureKeyStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(_service);
    // A job deletes itself after finishing by default; its error and text are still needed once
    // the coroutine resumes, so it is released by hand below.
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    const QString value = job->textData();
    const QString text = job->errorString();
    // The coroutine may be resumed from inside the job's own signal, so the job is left to the
    // event loop, after its results are copied.
    job->deleteLater();
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        throw std::runtime_error(QStringLiteral("Хранилище недоступно: %1").arg(text).toStdString());
    co_return value;
}

QCoro::Task<> SecureKeyStore::write(QString key, std::optional<QString> value)
{
    QKeychain::Job *job = nullptr;
    if (value) {
        auto *w = new QKeychain::WritePasswordJob(_service);
        w->setTextData(*value);
        job = w;
    } else {
        job = new QKeychain::DeletePasswordJob(_service);
    }
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    const QString text = job->errorString();
    job->deleteLater();
    // Deleting a key that is not there counts as done; the same error while writing a text still
    // throws.
    if (error == QKeychain::EntryNotFound && !value)
        co_return;
    if (error != QKeychain::NoError)
        throw std::runtime_error(QStringLiteral("Хранилище недоступно: %1").arg(text).toStdString());
}

QCoro::Task<std::optional<QString>> MemoryKeyStore::read(QString key)
{
    // Logged before the failure check, so a failed read leaves an entry, while a refused write
    // leaves none.
    log << QStringLiteral("read:") + key;
    if (!failReads.isEmpty())
        throw std::runtime_error(failReads.toStdString());
    auto it = values.constFind(key);
    if (it == values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemoryKeyStore::write(QString key, std::optional<QString> value)
{
    if (refuseWrites.contains(key))
        throw std::runtime_error("The name org.freedesktop.secrets was not provided by any .service files");
    if (value) {
        log << QStringLiteral("write:") + key;
        values.insert(key, *value);
    } else {
        log << QStringLiteral("delete:") + key;
        values.remove(key);
    }
    co_return;
}
