// Screenshots of the settings against the demo club, wide and narrow: the
// page as the director and as a cashier sees it, every section sheet, the
// operator's page of club requests and the welcome after an approval.

#include <QTest>

#include "core/data/platform_clubs.h"
#include "core/settings.h"
#include "screens/settings/clubs_screen.h"
#include "screens/settings/section_sheet.h"
#include "screens/settings/settings_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/pushed_page.h"

// Photographs the settings page for two accounts, its section sheets, and the operator's list of
// club requests. Page and sheets wait for the settings provider, while the operator test opens its
// page over a plain window and waits for known requests by object name. Sheets are built from
// copies of provider data taken after those waits.
class TestShotsSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void page_data()
    {
        // Account ids are qint64 to match both the column and the QFETCH in page.
        QTest::addColumn<qint64>("who");
        QTest::addColumn<QString>("name");
        QTest::newRow("director") << qint64(1) << "settings-owner";
        QTest::newRow("cashier") << qint64(4) << "settings-cashier";
    }
    void page()
    {
        QFETCH(qint64, who);
        QFETCH(QString, name);
        DemoScope demo;
        QVERIFY(demo.signIn(who));
        // The screen asks for a callback taking a string; the test has no use for it, so it does
        // nothing.
        SettingsScreen screen([](const QString &) {});
        screen.show();
        QVERIFY(waitUntil([] { return settingsProvider().hasValue(); }));
        // Loaded settings do not mean that the rows have been filled yet. The club row's subtitle
        // is the sign that the data has reached the page.
        QVERIFY(waitUntil([&] { return !screen.findChild<SettingsTileRow *>("set_club")->subtitle().isEmpty(); }));
        TL_SHOTS(&screen, name);
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        SettingsScreen screen([](const QString &) {});
        screen.show();
        QVERIFY(waitUntil([] { return settingsProvider().hasValue(); }));
        // One copy serves all the sheets, so they show the same settings even if the provider
        // changes between shots.
        const ClubSettings settings = *settingsProvider().value();
        // The section key picks the sheet, ends the picture's name and is the failure message, so
        // a failed run names its section: "club" gives "settings-sheet-club".
        for (const char *section : {"club", "shift", "topup", "methods", "deposit", "security", "acc", "langame"})
            QVERIFY2(Shots::sheetShots(&screen, [&] { return new SettingsSectionSheet(section, settings); },
                                       QStringLiteral("settings-sheet-") + section),
                     section);
    }

    void operatorPage()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QWidget window;
        window.resize(Shots::wide);
        window.show();
        openPlatformClubs(&window);
        QVERIFY(waitUntil([&] { return window.findChild<QWidget *>("request_17") != nullptr; }));
        // The toggle must exist before it is clicked through its pointer on the next line.
        QVERIFY(waitUntil([&] { return window.findChild<QWidget *>("processedToggle") != nullptr; }));
        // The click brings the handled requests into view; the wait after it looks for one of
        // them, so the shot shows the opened list.
        window.findChild<Btn *>("processedToggle")->click();
        QVERIFY(waitUntil([&] { return window.findChild<QWidget *>("processed_12") != nullptr; }));
        TL_SHOTS(&window, "settings-operator");
        // Takes the second request, so the demo club needs at least two. It is a copy and stays
        // valid if the provider reloads.
        ClubRequest request = clubRequestsProvider().value()->requests.at(1);
        QVERIFY(Shots::sheetShots(&window, [&] { return new NewClubSheet(request, QStringLiteral("club4821")); },
                                  QStringLiteral("settings-operator-done")));
    }
};

QTEST_MAIN(TestShotsSettings)
#include "tst_shots_settings.moc"
