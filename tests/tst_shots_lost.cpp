// Screenshots of the book of found items against the demo club, wide and
// narrow: the stored items and every item, the found-item form, and the give
// and dispose forms of a stored item.

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "core/data/lost.h"
#include "screens/lost/lost_add_form.h"
#include "screens/lost/lost_forms.h"
#include "screens/lost/lost_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/page_tabs.h"
#include "widgets/server_photo.h"
#include "widgets/sheet.h"

// Shoots the found-items screen on two tabs, then its forms as sheets over it. Each test signs in
// to its own demo club and waits for the provider's data, since the helper that picks an item
// reads that data directly. Pictures of the list also wait for the photos, which arrive
// separately.
class TestShotsLost : public QObject {
    Q_OBJECT
private:
    // A failed photo counts as settled, and a screen without photos is settled at once.
    static bool photosSettled(QWidget *screen)
    {
        for (ServerPhoto *p : screen->findChildren<ServerPhoto *>())
            if (!p->loaded() && !p->failed())
                return false;
        return true;
    }

    // Returns a copy of the first stored item. The provider must already hold a value.
    static std::optional<LostItem> firstStored()
    {
        for (const LostItem &i : lostProvider().value()->items)
            if (i.stored())
                return i;
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void page()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        LostScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return lostProvider().hasValue(); }));
        QVERIFY(waitUntil([&] { return photosSettled(&screen); }));
        TL_SHOTS(&screen, "lost-stored");
        screen.selectTab(Lost::all);
        // The other tab may show photos that were not there before, so the wait is repeated.
        QVERIFY(waitUntil([&] { return photosSettled(&screen); }));
        TL_SHOTS(&screen, "lost-all");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "lost-all-full", {1280, 2000})) > 0.002);
    }

    void forms()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        LostScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return lostProvider().hasValue(); }));
        const auto stored = firstStored();
        // Stops here if the demo data has no stored item, since the give and dispose forms
        // dereference it.
        QVERIFY(stored);
        QVERIFY(Shots::sheetShots(&screen, [&] { return new LostForm(&screen, {}, {}, std::nullopt); }, QStringLiteral("lost-found")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new LostForm(&screen, QStringLiteral("Арман"), {}, 7); },
                   QStringLiteral("lost-found-pc")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new LostGiveForm(*stored, &screen); }, QStringLiteral("lost-give")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new LostDisposeForm(*stored); }, QStringLiteral("lost-dispose")));
    }
};

QTEST_MAIN(TestShotsLost)
#include "tst_shots_lost.moc"
