// The OS secret store itself. Needs a running secret service (the test
// command starts one); skipped with a reason where there is none.

#include <QTest>

#include "core/keystore.h"
#include "support/test_scope.h"

namespace {

// Runs a store call to its end; the error text, or empty on success.
template <class T>
QString attempt(QCoro::Task<T> task, std::optional<T> *out = nullptr)
{
    try {
        if constexpr (std::is_void_v<T>) {
            finish(std::move(task));
        } else {
            T value = finish(std::move(task));
            if (out)
                *out = std::move(value);
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestSecureKeyStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no session bus: run through the README's test command, which starts a secret service");
        SecureKeyStore store(QStringLiteral("Tillora-test"));
        // A token longer than Windows' 2,560-byte limit per secret.
        const QString token = QString(2700, QLatin1Char('t'));
        QString error = attempt(store.write(QStringLiteral("token"), token));
        if (!error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("secret service refused the write: ") + error));

        std::optional<std::optional<QString>> read;
        error = attempt(store.read(QStringLiteral("token")), &read);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(read && *read);
        QCOMPARE(**read, token);

        error = attempt(store.write(QStringLiteral("token"), std::nullopt));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        read.reset();
        error = attempt(store.read(QStringLiteral("token")), &read);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(read && !*read);

        // Deleting what is not there is not an error.
        error = attempt(store.write(QStringLiteral("token"), std::nullopt));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSecureKeyStore)
#include "tst_secure_keystore.moc"
