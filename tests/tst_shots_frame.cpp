// Screenshots of the main frame against the demo club: owner and cashier,
// wide and narrow, and the narrow layout's "Ещё" page.

#include <QScrollArea>
#include <QTest>

#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

class TestShotsFrame : public QObject {
    Q_OBJECT
private:
    static HomeShell *frameOf(TilloraApp &app) { return app.findChild<HomeShell *>(); }

    static bool settled(TilloraApp &app)
    {
        return frameOf(app) && shiftProvider().hasValue() && settingsProvider().hasValue();
    }

private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    void frame_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::newRow("owner") << qint64(1) << "frame-owner" << "home";
        QTest::newRow("cashier") << qint64(4) << "frame-cashier" << "orvo";
    }
    void frame()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, name);
        QFETCH(QString, first);
        DemoScope demo;
        demo.onDevice(employee);
        TilloraApp app;
        QVERIFY(waitUntil([&] { return settled(app); }));
        QCOMPARE(frameOf(app)->shown(), first);
        TL_SHOTS(&app, name);
    }

    void more()
    {
        DemoScope demo;
        demo.onDevice(4);
        TilloraApp app;
        QVERIFY(waitUntil([&] { return settled(app); }));
        app.resize(Shots::narrow);
        app.show();
        QVERIFY(waitUntil([&] { return !frameOf(app)->wide(); }));
        frameOf(app)->openMore();
        const QImage shot = Shots::take(&app, QStringLiteral("frame-more-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(shot) > 0.002);
        QVERIFY(app.findChild<QWidget *>(QStringLiteral("more_debts")));

        // Scrolled down to the account panel.
        auto *panel = app.findChild<QWidget *>(QStringLiteral("accountPanel"));
        QVERIFY(panel);
        auto *scroll = qobject_cast<QScrollArea *>(app.findChild<QWidget *>(QStringLiteral("moreScreen"))
                                                       ->findChild<QScrollArea *>());
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(panel->findChild<QWidget *>(QStringLiteral("logoutAll")));
        const QImage account = Shots::take(&app, QStringLiteral("frame-more-account-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(account) > 0.002);
    }
};

QTEST_MAIN(TestShotsFrame)
#include "tst_shots_frame.moc"
