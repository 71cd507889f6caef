// Screenshots of the service pages against the sample club, wide and
// narrow: the technical page with its forms, the service centre with its
// add, edit and delete forms, and the owner's shadow check of shifts.

#include <QPlainTextEdit>
#include <QTest>

#include "core/data/service.h"
#include "core/data/shadow.h"
#include "core/data/tech.h"
#include "screens/service/service_forms.h"
#include "screens/service/service_screen.h"
#include "screens/shadow/shadow_screen.h"
#include "screens/tech/tech_forms.h"
#include "screens/tech/tech_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/lazy_grid.h"

// Shoots the technical page, the service centre and the shadow check, each signed in as employee 1
// of the demo club. A test shows its page and waits for a control that appears with the data, then
// shoots the page and, for the first two, the forms opened over it. The service test moves one
// screen through several filter states, so its steps depend on their order.
class TestShotsTech : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tech()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        TechScreen screen;
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("devToggle"));
        // The field has to be visible as well as present. isVisibleTo() asks about the widgets
        // between it and the screen, so a field inside a hidden part does not count.
        QTRY_VERIFY(screen.findChild<QPlainTextEdit *>("dataJson")
                    && screen.findChild<QPlainTextEdit *>("dataJson")->isVisibleTo(&screen));
        TL_SHOTS(&screen, "tech");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "tech-full", {1280, 2400})) > 0.002);
        QVERIFY(Shots::sheetShots(&screen, [&] { return new TechDevForm(techProvider().value()->dev, &screen); },
                                  QStringLiteral("tech-dev")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new TechWipeForm(&screen); }, QStringLiteral("tech-wipe")));
    }

    void service()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ServiceScreen screen;
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("sv_1"));
        TL_SHOTS(&screen, "service");
        screen.selectSpec(QStringLiteral("Кондиционеры"));
        TL_SHOTS(&screen, "service-tab");
        // The tab is reset before the search is set, so that the empty list comes from the search
        // text alone.
        screen.selectSpec(Service::all);
        screen.setQuery(QStringLiteral("нет такого"));
        TL_SHOTS(&screen, "service-none");
        // Cleared again so that the forms below open over the full list.
        screen.setQuery({});
        // A copy, so the forms built in the callbacks use the same contact even if the provider
        // reloads. first() needs at least one contact, and the wait for sv_1 above vouches for it.
        const ServicePayload payload = *serviceProvider().value();
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ServiceMasterForm(payload.specs, std::nullopt, &screen); },
                                  QStringLiteral("service-add")));
        QVERIFY(Shots::sheetShots(&screen,
                                  [&] { return new ServiceMasterForm(payload.specs, payload.contacts.first(), &screen); },
                                  QStringLiteral("service-edit")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ServiceDeleteForm(payload.contacts.first()); },
                                  QStringLiteral("service-delete")));
    }

    void shadow()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QWidget host;
        host.show();
        auto *page = new ShadowScreen(&host);
        // The grid may exist before its rows do, so the count is checked too; an empty grid would
        // give a shot without shifts.
        QTRY_VERIFY(page->findChild<LazyGrid *>("shadowRows") && page->findChild<LazyGrid *>("shadowRows")->count() > 0);
        TL_SHOTS(&host, "shadow");
        page->close();
    }
};

QTEST_MAIN(TestShotsTech)
#include "tst_shots_tech.moc"
