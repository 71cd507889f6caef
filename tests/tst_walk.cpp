// The whole app walked as people use it, from the real window against the
// demo club: every role signs in through the sign-in screens, opens every
// section its frame offers and every sheet, menu and page its controls open,
// and closes each by its own cancel and by Esc, at the desk's width and a
// phone's, with reads that fail and reads that never answer. A control that
// writes on its tap is also pressed twice in one turn of the event loop
// where reads pass: it must write no more than one press does. A crash, a
// sanitizer report, a fault the app's watch would send, a control that does
// not close, a page that never settles or a double press that writes twice
// fails it.
//
// ctest runs one entry per role and way (tests/CMakeLists.txt), side by
// side. WALK_SLOWEST=n lists the n slowest steps (5 by default);
// WALK_TRACE=1 prints each step as it starts (where a walk stops).

#include <QElapsedTimer>
#include <QTest>

#include "core/motion.h"
#include "core/watch.h"
#include "root.h"
#include "support/demo_scope.h"
#include "support/walk_proxy.h"
#include "support/walker.h"

Q_DECLARE_METATYPE(WalkProxy::Reads)

class TestWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Watch::install();
        installWalkPlatform();
    }

    void walk_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<WalkProxy::Reads>("reads");
        QTest::addColumn<bool>("motion");
        const struct {
            const char *role;
            qint64 id;
            const char *pin;
        } roles[] = {{"director", 1, "1111"},  {"manager", 2, "2222"},   {"senior", 3, "3333"}, {"cashier", 4, "4444"},
                     {"operator", 5, "5555"}, {"bartender", 6, "6666"}, {"cleaner", 7, "7777"}};
        // The desk's own width runs as people see it, animations and all
        // (the entrances, fades and sheets that move are the same classes at
        // every width). The phone's width and the reads that fail or never
        // answer are about layouts, error cards and placeholders, which
        // animations only slow down: under the sanitizers they cost a third
        // of a walk, and a bottom sheet's slide out is waited for each time.
        const struct {
            const char *name;
            QSize size;
            WalkProxy::Reads reads;
            bool motion;
        } ways[] = {{"wide", {1280, 720}, WalkProxy::Reads::Pass, true},
                    {"narrow", {400, 800}, WalkProxy::Reads::Pass, false},
                    {"failing", {1280, 720}, WalkProxy::Reads::Fail, false},
                    {"silent", {1280, 720}, WalkProxy::Reads::Hang, false}};
        for (const auto &r : roles)
            for (const auto &w : ways)
                QTest::addRow("%s %s", r.role, w.name)
                    << r.id << QString::fromLatin1(r.pin) << w.size << w.reads << w.motion;
    }
    void walk()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, pin);
        QFETCH(QSize, size);
        QFETCH(WalkProxy::Reads, reads);
        QFETCH(bool, motion);
        QElapsedTimer clock;
        clock.start();

        DemoScope demo;
        WalkProxy proxy(demo.backend.base());
        demo.api->setBase(proxy.base());
        // Reads that never answer stay unanswered for the whole walk.
        if (reads == WalkProxy::Reads::Hang)
            demo.api->setTimeoutMs(10 * 60 * 1000);
        Watch::reset();
        // The switch as the device keeps it: the sign-in reads it back.
        if (!motion)
            demo.store->values.insert(QStringLiteral("motion"), QStringLiteral("0"));

        TilloraApp app;
        app.resize(size);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));

        Walker walker(&app, &proxy, QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY2(walker.signIn(employee, pin), qPrintable(walker.failures.join(QLatin1Char('\n'))));
        QCOMPARE(Motion::off(), !motion);
        proxy.setWritesAllowed(false);
        proxy.setReads(reads);
        walker.walkFrame();
        walker.walkSections();

        qInfo("%s: %d sections, %d controls pressed, %d sheets (%d closed by Esc alone), %d menus, %d pages in %lld ms",
              QTest::currentDataTag(), walker.counts.sections, walker.counts.controls, walker.counts.sheets,
              walker.counts.escapeOnly, walker.counts.menus, walker.counts.pages, clock.elapsed());
        qInfo("controls/sheets: %s", qPrintable(walker.perSection()));
        const int slowest = qEnvironmentVariableIntValue("WALK_SLOWEST");
        for (const QString &step : walker.slowestSteps(slowest > 0 ? slowest : 5))
            qInfo("slowest: %s", qPrintable(step));
        for (const QString &w : std::as_const(walker.wrote))
            qInfo("wrote on tap: %s", qPrintable(w));
        // Each on its own line: the test's own message is cut short.
        for (const QString &f : std::as_const(walker.failures))
            qInfo("failed: %s", qPrintable(f));
        QVERIFY(walker.counts.sections > 0);
        QVERIFY2(walker.failures.isEmpty(), qPrintable(QStringLiteral("%1 failure(s), the first: %2")
                                                           .arg(walker.failures.size())
                                                           .arg(walker.failures.value(0))));
    }
};

QTEST_MAIN(TestWalk)
#include "tst_walk.moc"
