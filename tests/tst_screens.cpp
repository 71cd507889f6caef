// Screenshots of the top-level screens against the demo club, wide and
// narrow. Each case builds the real app window as a user would see it.

#include <QTest>

#include "core/session.h"
#include "root.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

class TestScreens : public QObject {
    Q_OBJECT
private:
    // Builds the app window for a device state and shoots it once the
    // session has settled.
    void shoot(const QString &name, std::optional<qint64> employee, bool clubKnown)
    {
        DemoScope demo;
        if (clubKnown)
            demo.onDevice(employee);
        TilloraApp app;
        QVERIFY(waitUntil([] { return sessionProvider().hasValue() || sessionProvider().hasError(); }));
        TL_SHOTS(&app, name);
    }

private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    void clubCode() { shoot(QStringLiteral("club-code"), std::nullopt, false); }
    void signIn() { shoot(QStringLiteral("sign-in"), std::nullopt, true); }
    void mainFrameOwner() { shoot(QStringLiteral("main-owner"), 1, true); }
    void mainFrameCashier() { shoot(QStringLiteral("main-cashier"), 4, true); }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
