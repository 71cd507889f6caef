// The settings against the demo club, as the director uses them: two areas
// edited and the tiles following, a copy of the data saved, Langame
// checked, a club approved and its welcome copied; and what the demo
// refuses a manager.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/club_time.h"
#include "core/data/club_settings.h"
#include "core/data/platform_clubs.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/scope.h"
#include "core/platform.h"
#include "screens/settings/clubs_screen.h"
#include "screens/settings/langame_panel.h"
#include "screens/settings/section_sheet.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_switch.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/path_saver.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/pushed_page.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Writes into a string owned by the test, which must outlive the clipboard's last use. Images are
// ignored.
class DemoClipboard : public Clipboard {
public:
    explicit DemoClipboard(QString *text) : _text(text) {}
    void setText(const QString &text) override { *_text = text; }
    void setImage(const QImage &) override {}

private:
    QString *_text;
};

} // namespace

class TestSettingsDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // One demo and one window serve all five steps, in this order. The sheet steps wait for
    // noSheetOver before going on, because the next click goes to a tile on the screen underneath.
    void theDirectorsWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QString copied;
        Platform::setClipboard(std::make_unique<DemoClipboard>(&copied));
        QTemporaryDir dir;
        // Stands in for asking the user where to save: the suggested name is kept and placed in
        // the temporary folder. dir is captured by reference, so it must live as long as a save
        // can happen.
        PathSaver::install([&](const QString &, const QString &name) { return std::optional<QString>(dir.filePath(name)); });
        QWidget window;
        window.resize(1280, 720);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *screen = new SettingsScreen([](const QString &) {});
        column->addWidget(screen);
        window.show();
        // Tiles and counts appear when their reads answer, which on a busy
        // machine may be after the first look.
        const auto sub = [&](const QString &key) {
            // The tile is looked up again on each call, and a missing one reads as an empty
            // string, so the waits can poll without a null check.
            auto *tile = screen->findChild<SettingsTileRow *>("set_" + key);
            return tile ? tile->subtitle() : QString();
        };
        // -1 means the label is not there yet, which keeps "still loading" apart from a real total
        // of 0.
        const auto clubsTotal = [&] {
            auto *label = window.findChild<QLabel *>("clubsTotal");
            return label ? label->text().toInt() : -1;
        };
        // Waits until the club's name is on its tile, a sign that the settings have been read,
        // before the first area is opened.
        QTRY_COMPARE(sub("club"), QStringLiteral("Tillora Demo Club"));

        // 1. The shift area: a bigger allowed difference.
        screen->findChild<QAbstractButton *>("set_shift")->click();
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&window));
        auto *sheet = openSheetOver<SettingsSectionSheet>(&window);
        auto *diff = sheet->findChild<MoneyField *>("setf_allowedDiff");
        // Without selecting first, the typed digits would join the amount already in the field
        // instead of replacing it.
        diff->selectAll();
        QTest::keyClicks(diff, "1500");
        sheet->submit();
        QTRY_VERIFY(noSheetOver(&window));
        QCOMPARE(toastText(screen), QStringLiteral("Настройки сохранены"));
        // The expected text goes through money(), so the test does not fix how the digits are
        // grouped.
        QTRY_VERIFY(sub("shift").startsWith("допуск " + money(1500)));

        // 2. Security: the idle sign-out after 45 minutes.
        screen->findChild<QAbstractButton *>("set_security")->click();
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&window));
        // The first sheet has closed, so its pointer and the field found in it are no longer to be
        // used; the new sheet is looked up afresh.
        sheet = openSheetOver<SettingsSectionSheet>(&window);
        auto *logout = sheet->findChild<QLineEdit *>("setf_autoLogoutMinutes");
        logout->selectAll();
        QTest::keyClicks(logout, "45");
        sheet->submit();
        QTRY_VERIFY(noSheetOver(&window));
        QTRY_VERIFY(sub("security").endsWith("автовыход 45 мин"));
        // Saving again without a change is told so.
        screen->findChild<QAbstractButton *>("set_security")->click();
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&window));
        // Nothing is typed this time. The sheet still closes, but the toast must say that nothing
        // changed instead of reporting a save.
        openSheetOver<SettingsSectionSheet>(&window)->submit();
        QTRY_VERIFY(noSheetOver(&window));
        QCOMPARE(toastText(screen), QStringLiteral("Ничего не изменилось"));

        // 3. A copy of the club's data, in Cyrillic UTF-8.
        screen->findChild<QAbstractButton *>("set_export")->click();
        QTRY_COMPARE(toastText(screen), QStringLiteral("Копия сохранена. В файле данные сотрудников — храните его у себя"));
        // The toast above is waited for first, since the file may not exist until then. The name
        // is rebuilt with the app's own function from the club's date, not the machine's local
        // one.
        QFile file(dir.filePath(settingsExportName(clubClock(clockNow()).date())));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains(QStringLiteral("Айдар Сеитов").toUtf8()));
        QVERIFY(bytes.startsWith("{\n \""));

        // 4. Langame checked: the tile's time is the check's.
        screen->findChild<QAbstractButton *>("set_langame")->click();
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&window));
        auto *panel = openSheetOver<SettingsSectionSheet>(&window)->findChild<LangamePanel *>();
        QCOMPARE(panel->findChild<KV *>("langameStatus")->value(), QStringLiteral("подключён"));
        // The subtitle is kept to compare with later: after the check it must differ yet begin the
        // same way, so what changed is the part after the "connected" prefix.
        const QString before2m = sub("langame");
        QVERIFY(before2m.startsWith("подключён · "));
        panel->findChild<Btn *>("langameCheck")->click();
        QTRY_COMPARE(toastText(screen), QStringLiteral("Langame проверен"));
        QTRY_VERIFY(sub("langame") != before2m);
        QVERIFY(sub("langame").startsWith("подключён · "));
        // The panel's sheet is left with Escape, not submit, so this step saves no settings.
        QTest::keyClick(panel, Qt::Key_Escape);
        QTRY_VERIFY(noSheetOver(&window));

        // 5. The operator approves a club and copies the welcome.
        screen->findChild<QAbstractButton *>("platformClubs")->click();
        QTRY_VERIFY(!PushedPage::over(&window).isEmpty());
        QTRY_VERIFY(window.findChild<QWidget *>("approve_18"));
        // Requests and clubs load apart, so approve_18 may appear before the total does. Without
        // this wait, before could be -1, and the later check would expect 0 clubs.
        QTRY_VERIFY(clubsTotal() >= 0);
        const int before = clubsTotal();
        window.findChild<Btn *>("approve_18")->click();
        QTRY_VERIFY(openSheetOver<ConfirmDialog>(&window));
        openSheetOver<ConfirmDialog>(&window)->answer(true);
        QTRY_VERIFY(openSheetOver<NewClubSheet>(&window));
        auto *done = openSheetOver<NewClubSheet>(&window);
        // The demo picks the code, so the test checks only its prefix and then looks for this same
        // value. It is held as a QString of its own, because it is needed after the sheet has
        // closed.
        const QString code = done->findChild<QLabel *>("newClubCode")->text();
        QVERIFY(code.startsWith("club"));
        done->findChild<Btn *>("newClubCopy")->click();
        QVERIFY(copied.contains("Код клуба: " + code));
        // The login comes from the approved request, so the welcome must carry the request's data
        // as well as the new code.
        QVERIFY(copied.contains("логином pixelhub"));
        QVERIFY(done->findChild<Btn *>("newClubWa"));
        done->findChild<Btn *>("newClubClose")->click();
        QTRY_VERIFY(noSheetOver(&window));
        // The new club is listed, and the request is no longer waiting.
        QTRY_COMPARE(clubsTotal(), before + 1);
        QTRY_VERIFY(!window.findChild<QWidget *>("approve_18"));
        // Its director signs in with the request's login.
        QVERIFY(demo.backend.club(code));
    }

    // The tariffs sheet of the club floor, opened from its tile on a phone.
    void theTariffsOpenNarrow()
    {
        // Set before the widgets exist, so a painting warning raised while they are built or shown
        // also fails the test. It holds for this test function only.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter|render")));
        // The setting is off only while this DemoScope is built and goes back on at once, so the
        // tests that follow start as initTestCase left them.
        startScopesStill(false);
        DemoScope demo;
        startScopesStill(true);
        QVERIFY(demo.signIn(1));
        QWidget window;
        window.resize(400, 800);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *screen = new SettingsScreen([](const QString &) {});
        column->addWidget(screen);
        window.show();
        // The settings must have arrived before the tile is pressed; the test opens the tariffs
        // from a loaded screen.
        QTRY_VERIFY(settingsProvider().hasValue());
        screen->findChild<QAbstractButton *>("set_tariffs")->click();
        QTRY_VERIFY(window.findChild<QWidget *>("tariffsSheet"));
        QTRY_VERIFY(window.findChild<QWidget *>("tariffsSheet")->findChild<QWidget *>("tariffsError") == nullptr);
        // The window is 400 wide here, against 1280 in the director's walk, and at this width the
        // sheet's host must report that it is in place.
        QTRY_VERIFY(SheetHost::of(window.findChild<QWidget *>("tariffsSheet"))->inPlace());
        QTest::keyClick(window.findChild<QWidget *>("tariffsSheet"), Qt::Key_Escape);
        QTRY_VERIFY(noSheetOver(&window));
    }

    void aManagerIsRefused()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        // Loads the settings to the end first, since value() is dereferenced in the lines that
        // follow.
        QVERIFY(finish(settingsProvider().invalidateAndWait()));
        QVERIFY(!settingsProvider().value()->isOwner);
        QVERIFY(!settingsProvider().value()->canEdit);
        try {
            // The save is sent although canEdit is false, so the refusal comes from the demo's
            // back end and not from a disabled control. finish() passes the ApiError on; if
            // nothing is thrown, QFAIL ends the test, so a save that succeeds cannot slip by.
            finish(putSettings(settingsProvider().value()->values, false));
            QFAIL("the save went through");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 403);
        }
        try {
            // Asked directly through the API, without the page: a manager must get 403 even when
            // the path is known.
            finish(apiProvider().get("/api/platform/requests"));
            QFAIL("the requests were shown");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 403);
        }
    }

    // The owner's keys are taken from the owner alone, and a save answers
    // which keys it changed.
    void theDemoKeepsWhatWasSaved()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QVERIFY(finish(settingsProvider().invalidateAndWait()));
        // v is a copy, so editing it leaves the provider's value alone until the save has been
        // made.
        SettingsValues v = settingsProvider().value()->values;
        v.langameOn = false;
        v.wagePercent = 7;
        const QStringList changed = finish(putSettings(v, true));
        // Compared as sets, because the order of the changed keys does not matter. Just the two
        // edited keys may come back.
        QCOMPARE(QSet<QString>(changed.begin(), changed.end()), (QSet<QString>{"langameOn", "wagePercent"}));
        QTRY_COMPARE(settingsProvider().value()->values.wagePercent, std::optional<double>(7));
        // The same values a second time: nothing differs from what is stored, so the list of
        // changed keys is empty.
        QCOMPARE(finish(putSettings(v, true)), QStringList());
    }

    // The club's PC count is the hall map's: the tariffs offer PCs 1–48, so
    // 50 (or 40) is refused and nothing of that save is kept.
    void thePcCountIsTheHallMaps_data()
    {
        // The test below runs once per row, each time with its own DemoScope, so a save in one row
        // cannot reach the next. Names and types must match the QFETCH lines, hence 50.0 and not
        // 50 for the double column.
        QTest::addColumn<double>("pcs");
        QTest::addColumn<int>("status");
        QTest::newRow("50, past the map") << 50.0 << 409;
        QTest::newRow("40, short of the map") << 40.0 << 409;
        QTest::newRow("48, the map") << 48.0 << 200;
    }
    void thePcCountIsTheHallMaps()
    {
        QFETCH(double, pcs);
        QFETCH(int, status);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const QJsonObject before = call(*demo.api, "GET", "/api/settings").body.toObject();
        // A save that goes through throws nothing and leaves put as it was constructed; the row
        // for 48 compares that untouched status with 200. Only a refusal fills in status and
        // message.
        Answer put;
        try {
            // The club name travels with the PC count in one save, to show that a refused count
            // takes the valid key down with it.
            finish(demo.api->put(QStringLiteral("/api/settings"), QJsonObject{{"pcCount", pcs}, {"clubName", "Другое имя"}}));
        } catch (const ApiError &e) {
            put.status = e.status;
            put.message = e.message;
        }
        QCOMPARE(put.status, status);
        const QJsonObject after = call(*demo.api, "GET", "/api/settings").body.toObject();
        // 48 in all three rows: a refusal leaves the count as it was, and the accepted save sets
        // the same number.
        QCOMPARE(after.value("pcCount").toDouble(), 48.0);
        // Accepted, the new name is kept; refused with 409, the name read before the save must
        // still be there.
        QCOMPARE(after.value("clubName"), status == 200 ? QJsonValue("Другое имя") : before.value("clubName"));
        const QJsonObject tariffs = call(*demo.api, "GET", "/api/tariffs").body.toObject();
        // Settings and tariffs are read through separate paths and must agree on the count.
        QCOMPARE(tariffs.value("pcCount").toDouble(), after.value("pcCount").toDouble());
        // A refusal has to name the number that would be accepted, so the user knows what to
        // enter.
        if (status != 200)
            QVERIFY(put.message.contains("48"));
    }
};

QTEST_MAIN(TestSettingsDemo)
#include "tst_settings_demo.moc"
