// The Linux launcher: its exit codes and the main window's normal geometry,
// run as a process of its own.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the launcher binary as a child process and judges it from outside, by exit status, exit
// code and a file written during the run. The failing cases copy the binary into a fresh temporary
// folder, so that what lies in the data folder beside it is just what the row put there. The
// successful case starts the binary where it was built, with a probe library preloaded, and
// compares the probe's output.
class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exitsOneWithoutTheApp_data()
    {
        QTest::addColumn<QString>("library"); // what data/libapp.so is; empty: none
        QTest::newRow("no data folder") << QString();
        QTest::newRow("not a library") << QStringLiteral("text");
        QTest::newRow("library without the entry") << QStringLiteral(LAUNCHER_NO_ENTRY);
    }
    void exitsOneWithoutTheApp()
    {
        QFETCH(QString, library);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString launcher = folder.filePath(QStringLiteral("tillora"));
        QVERIFY(QFile::copy(QStringLiteral(TILLORA_LAUNCHER), launcher));
        if (!library.isEmpty()) {
            // QFile::copy and open create no missing folders, so this comes first.
            QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("data")));
            const QString app = folder.filePath(QStringLiteral("data/libapp.so"));
            // "text" is a marker; another non-empty value is the path of a library to copy.
            if (library == QLatin1String("text")) {
                QFile f(app);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("not a library\n");
            } else {
                QVERIFY(QFile::copy(library, app));
            }
        }
        QProcess run;
        run.start(launcher, {});
        // Also false when the process could not start, so a bad copy fails here.
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
    }

    void opensTheWindowAndExitsZeroAfterClose()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString out = scratch.filePath(QStringLiteral("geometry"));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LAUNCHER_PROBE));
        env.insert(QStringLiteral("LAUNCHER_PROBE_OUT"), out);
        // The sanitizer runtime need not come first when the probe is preloaded.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        run.setProcessEnvironment(env);
        // Started from elsewhere, it still finds its own data folder.
        run.setWorkingDirectory(scratch.path());
        run.start(QStringLiteral(TILLORA_LAUNCHER), {});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // The whole file must match, so a missing, extra or reordered line fails.
        QCOMPARE(QString::fromUtf8(result.readAll()), QStringLiteral("normal 10 10 1280 720\nmaximised 1\n"));
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
