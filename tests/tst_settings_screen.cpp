// The settings page against a scripted back end: the tiles by the person's
// flags, taps before the settings came, the copy of the club's data, the
// section sheets' saves and refusals, the Langame check, and the
// operator's page of club requests.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/club_time.h"
#include "core/data/club_settings.h"
#include "core/data/hoz.h"
#include "core/data/platform_clubs.h"
#include "core/formats.h"
#include "core/platform.h"
#include "core/session.h"
#include "screens/settings/clubs_screen.h"
#include "screens/settings/langame_panel.h"
#include "screens/settings/section_sheet.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_switch.h"
#include "screens/stock/hoz_sheets.h"
#include "support/path_saver.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/pushed_page.h"
#include "widgets/toast.h"

namespace {

// The two arguments are separate, since a manager may edit without being the owner. wagePercent,
// methods and the deposit limits are left out, so the sheets open with an empty percent and no
// method switched off; langame has no at, which is why its time shows as a dash.
QJsonObject settingsJson(bool owner = true, bool canEdit = true)
{
    return QJsonObject{
        {"isOwner", owner}, {"canEdit", canEdit}, {"clubName", "Арена"}, {"pcCount", 30},
        {"quickAmounts", QJsonArray{500, 1000, 2000, 3000, 5000}}, {"allowedDiff", 500}, {"requireChecklist", true},
        {"pinAttempts", 5}, {"pinLockMinutes", 15}, {"autoLogoutMinutes", 30}, {"langameOn", true},
        {"accEnabled", false},
        {"langame", QJsonObject{{"working", true}, {"configured", true}, {"count", 6}, {"total", 18500}}}};
}

// The person of the page, with the club map the operator is told by.
void signInAs(TestScope &t, const QString &role, bool platform = false)
{
    // Has to come first: signIn puts a person into the session, and the lines below reach through
    // s.me to give that person a club.
    t.signIn(role);
    Session s = sessionController().session();
    s.me->club = QJsonObject{{"code", "demo"}, {"platform", platform}};
    sessionController().setSession(s);
}

class SettingsClipboard : public Clipboard {
public:
    explicit SettingsClipboard(QString *text) : _text(text) {}
    void setText(const QString &text) override { *_text = text; }
    void setImage(const QImage &) override {}

private:
    QString *_text;
};

class SettingsUrls : public UrlLauncher {
public:
    explicit SettingsUrls(QList<QUrl> *opened) : _opened(opened) {}
    bool open(const QUrl &url) override
    {
        _opened->append(url);
        return true;
    }

private:
    QList<QUrl> *_opened;
};

// The page in a window of its own, once the settings are there.
struct Page : ShownHost {
    // The keys the screen asked to navigate to, in the order of the taps. An empty list proves
    // that a tap was refused or opened a sheet instead.
    QStringList went;
    SettingsScreen *screen = host.findChild<SettingsScreen *>();
    // The lambda captures this before went exists, because the base is built ahead of the members.
    // It may therefore be called only after construction, as it is here by taps.
    explicit Page(int width = 1100) : ShownHost({width, 800}, new SettingsScreen([this](const QString &key) { went << key; })) {}
    template <class T = QAbstractButton>
    T *find(const QString &name) const { return screen->findChild<T *>(name); }
    // isVisibleTo looks at hidden flags up to host, so a tile scrolled out of view still counts as
    // shown. A tile that was not created gives false.
    bool tileShown(const QString &key) const
    {
        auto *row = find<SettingsTileRow>("set_" + key);
        return row && row->isVisibleTo(&host);
    }
    // click() works without a mouse position, so the tile may be outside the visible part. The
    // result of find is not checked, so the key must be one that has a tile.
    void tap(const QString &key) { find("set_" + key)->click(); }
};

} // namespace

// Order matters in the page tests: TestScope first, then the scripted routes and the person, and
// only then Page, whose screen reads the settings. Answers arrive through the event loop, so what
// depends on them is awaited with QTRY, while the direct effect of a click can be compared
// straight away.
class TestSettingsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void tilesFollowTheSettings()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson(false, false));
        signInAs(t, "MANAGER");
        Page page;
        QTRY_VERIFY(settingsProvider().hasValue());
        QTRY_VERIFY(page.tileShown("club"));
        QVERIFY(!page.tileShown("acc"));
        QCOMPARE(page.find<SettingsTileRow>("set_club")->subtitle(), QStringLiteral("Арена"));
        // A manager sees neither the operator's card nor the deletion.
        QVERIFY(!page.find<QWidget>("platformClubs")->isVisibleTo(&page.host));
        QVERIFY(!page.find<QWidget>("deleteClub")->isVisibleTo(&page.host));

        // The checks do not wait, so each refusal must be on screen as soon as the tap returns and
        // must take the place of the toast before it.
        page.tap("export");
        QCOMPARE(toastText(page.screen), QStringLiteral("Копию данных скачивает директор"));
        page.tap("backup");
        QCOMPARE(toastText(page.screen), QStringLiteral("Перенос данных — директору"));
        page.tap("security");
        QCOMPARE(toastText(page.screen), QStringLiteral("Менять настройки может директор или управляющий"));
        QVERIFY(noSheetOver(&page.host));
        // The Langame sheet opens for everyone, its switch read-only.
        page.tap("langame");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        auto *sw = openSheetOver<SettingsSectionSheet>(&page.host)->findChild<SettingsSwitch *>("setf_langameOn");
        QVERIFY(sw && sw->readOnly() && !sw->isEnabled());
        // The key goes to the widget that has the focus, as it would from a keyboard, with the
        // host as a fallback when nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &page.host, Qt::Key_Escape);
        QTRY_VERIFY(noSheetOver(&page.host));
        QCOMPARE(page.went, QStringList());
        page.tap("staff");
        QCOMPARE(page.went, QStringList{"staff"});
    }

    void theOwnerSeesAllAndTheOperatorTheClubs()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        signInAs(t, "OWNER", true);
        Page page;
        QTRY_VERIFY(page.tileShown("acc"));
        QCOMPARE(page.find<SettingsTileRow>("set_acc")->subtitle(), QStringLiteral("выключен"));
        QVERIFY(page.find<QWidget>("platformClubs")->isVisibleTo(&page.host));
        QVERIFY(page.find<QWidget>("deleteClub")->isVisibleTo(&page.host));
        // The grid's columns follow the page.
        page.host.resize(1280, 800);
        // The widths are well away from the limits of 560 and 900, so a small margin around the
        // grid does not tip the result: 1280 gives 3, 700 gives 2 and 400 gives 1. QTRY waits for
        // the resize to reach the layout.
        QTRY_COMPARE(page.screen->grid()->columns(), 3);
        page.host.resize(700, 800);
        QTRY_COMPARE(page.screen->grid()->columns(), 2);
        page.host.resize(400, 800);
        QTRY_COMPARE(page.screen->grid()->columns(), 1);
    }

    void tapsBeforeTheSettingsCome()
    {
        TestScope t;
        // The request stays unanswered, which is neither loaded nor failed: the tiles are there,
        // but without subtitles.
        t.backend.never("GET", "/api/settings");
        signInAs(t, "OWNER");
        Page page;
        QTRY_VERIFY(page.tileShown("club"));
        QCOMPARE(page.find<SettingsTileRow>("set_club")->subtitle(), QString());
        page.tap("club");
        page.tap("tariffs");
        // The session already says OWNER, yet export does nothing: the right is taken from the
        // settings answer, and that has not come.
        page.tap("export");
        QVERIFY(noSheetOver(&page.host));
        QCOMPARE(toastText(page.screen), QString());
        page.tap("zones");
        page.tap("tech");
        // The exact list also proves that club, tariffs and export above went nowhere.
        QCOMPARE(page.went, (QStringList{"zones", "tech"}));
    }

    void aFailedFirstReadOffersARetry()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 500, QJsonObject{{"message", "Сервер недоступен"}});
        signInAs(t, "OWNER");
        Page page;
        QTRY_VERIFY(page.find<QWidget>("settingsError") && page.find<QWidget>("settingsError")->isVisible());
        QVERIFY(page.tileShown("zones"));
        QCOMPARE(page.find<SettingsTileRow>("set_shift")->subtitle(), QString());
        // The server recovers only now, with the error already showing, so the subtitle below can
        // come only from the retry.
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        QTest::mouseClick(page.find<QWidget>("settingsError"), Qt::LeftButton);
        QTRY_COMPARE(page.find<SettingsTileRow>("set_club")->subtitle(), QStringLiteral("Арена"));
        QTRY_VERIFY(!page.find<QWidget>("settingsError") || !page.find<QWidget>("settingsError")->isVisible());
    }

    void theCopyIsSavedWhereTheDirectorSays()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        const QJsonObject copy{{"club", "Арена"}, {"staff", QJsonArray{QJsonObject{{"name", "Алия"}}}}};
        t.backend.on("GET", "/api/settings/export", 200, copy);
        signInAs(t, "OWNER");
        // Past the club's midnight (UTC + 5) while the computer's day is the
        // one before: the copy is named after the club's day.
        ClubTime::get().setNow(QDateTime(QDate(2026, 3, 6), QTime(20, 30), Qt::UTC));
        QTemporaryDir dir;
        QString title, suggested;
        // Stands for the dialog's result: a path is a choice, no value is a cancel. The saver
        // below captures it by reference, so changing it later changes what the next dialog
        // returns.
        std::optional<QString> answer = dir.filePath("copy.json");
        PathSaver::install([&](const QString &ti, const QString &name) {
            title = ti;
            suggested = name;
            return answer;
        });
        Page page;
        QTRY_VERIFY(settingsProvider().hasValue());
        page.tap("export");
        QTRY_COMPARE(toastText(page.screen), QStringLiteral("Копия сохранена. В файле данные сотрудников — храните его у себя"));
        QCOMPARE(title, QStringLiteral("Сохранить копию данных"));
        // 20:30 UTC on the 6th is 01:30 on the 7th at the club.
        QCOMPARE(suggested, QStringLiteral("tillora-копия-2026-03-07.json"));
        QFile file(*answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), indentedJson(copy));

        // A cancelled dialog says nothing.
        const QPointer<Toast> saved = Toast::current(page.host.window());
        answer.reset();
        // Cleared so that a new value proves the dialog was asked again; without that the test
        // could pass before the tap had done anything.
        suggested.clear();
        page.tap("export");
        QTRY_VERIFY(!suggested.isEmpty());
        // Gives a wrongly raised toast the chance to appear before the check.
        QCoreApplication::processEvents();
        // The first toast may still be up or may have gone by now. Comparing the object and not
        // the text tells a new toast with the same words from the old one.
        QVERIFY(!Toast::current(page.host.window()) || Toast::current(page.host.window()) == saved.data());

        // A failed read is told, and nothing is asked.
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/settings/export", 403, QJsonObject{{"message", "Нет доступа"}});
        // An empty title at the end shows that the data is read before the dialog opens: after a
        // 403 nobody is asked for a path.
        title.clear();
        page.tap("export");
        QTRY_COMPARE(toastText(page.screen), QStringLiteral("Нет доступа"));
        QCOMPARE(title, QString());
    }

    void aSheetSavesTheWholeSet()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        // A non-empty changed list is what brings the saved message; an empty one has its own text
        // in answersOfASave.
        t.backend.on("PUT", "/api/settings", 200, QJsonObject{{"changed", QJsonArray{"wagePercent"}}});
        signInAs(t, "OWNER");
        Page page;
        QTRY_VERIFY(settingsProvider().hasValue());
        page.tap("shift");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        auto *sheet = openSheetOver<SettingsSectionSheet>(&page.host);
        auto *wage = sheet->findChild<QLineEdit *>("setf_wagePercent");
        QVERIFY(wage);
        // Only digits, points, commas and a leading minus go in; the minus is
        // refused with a word on save, never dropped unseen.
        QTest::keyClicks(wage, "-1a2,5");
        // The field starts empty because settingsJson has no percent, so the typed text stands
        // alone: the letter is dropped from -1a2,5 and -12,5 remains.
        QCOMPARE(wage->text(), QStringLiteral("-12,5"));
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Число не может быть меньше нуля — уберите минус"));
        QCOMPARE(t.backend.count("PUT", "/api/settings"), 0);
        wage->setText(QStringLiteral("12,5"));
        sheet->findChild<SettingsSwitch *>("setf_requireChecklist")->click();
        // Counted before the save, so that the last check sees a re-read caused by it and not the
        // page's first read.
        const int reads = t.backend.count("GET", "/api/settings");
        sheet->submit();
        QTRY_VERIFY(noSheetOver(&page.host));
        QCOMPARE(toastText(page.screen), QStringLiteral("Настройки сохранены"));
        const QJsonObject body = t.backend.sent("PUT", "/api/settings").constLast().json().toObject();
        QCOMPARE(body.value("wagePercent").toDouble(), 12.5);
        QCOMPARE(body.value("requireChecklist"), QJsonValue(false));
        // Neither flag is edited on the shift sheet, but the owner's body carries them with the
        // loaded values, because a save sends the whole set.
        QCOMPARE(body.value("langameOn"), QJsonValue(true));
        QCOMPARE(body.value("accEnabled"), QJsonValue(false));
        QVERIFY(!body.value("methods").toObject().contains("BANK"));
        QTRY_VERIFY(t.backend.count("GET", "/api/settings") > reads);
    }

    // A minus in a number field of any form is refused with one message and
    // sends nothing: a household receipt, a new household item, the percent.
    void aMinusIsRefusedInEveryNumberField_data()
    {
        // The number picks the sheet in the switch below: 0 a receipt, 1 a new item, 2 the shift
        // section, 3 by way of default the topup section. A row for another sheet needs a case of
        // its own, or it lands in topup.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("household receipt -3") << 0 << "hozInQty" << "-3";
        QTest::newRow("new household item -5") << 1 << "hozStock" << "-5";
        QTest::newRow("wage percent -5") << 2 << "setf_wagePercent" << "-5";
        QTest::newRow("PC count -48") << 3 << "setf_pcCount" << "-48";
    }
    void aMinusIsRefusedInEveryNumberField()
    {
        QFETCH(int, form);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        TestScope t;
        signInAs(t, "OWNER");
        const ClubSettings settings = ClubSettings::fromJson(settingsJson());
        HozPayload hoz;
        hoz.items = {HozItem{}};
        hoz.items.first().id = 1;
        hoz.items.first().name = QStringLiteral("Салфетки");
        ShownHost page;
        SheetForm *sheet = nullptr;
        switch (form) {
        case 0: sheet = new HozInSheet(hoz, hoz.items.first()); break;
        case 1: sheet = new HozNewSheet(hoz); break;
        case 2: sheet = new SettingsSectionSheet(QStringLiteral("shift"), settings); break;
        default: sheet = new SettingsSectionSheet(QStringLiteral("topup"), settings); break;
        }
        openSheet(&page.host, sheet);
        auto *edit = sheet->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // The PC count opens with 30 in it, and the typed minus must stand first, not behind the
        // old digits.
        edit->clear();
        QTest::keyClicks(edit, typed);
        // The field must keep the minus. If it dropped it, -48 would turn into 48 and pass as a
        // good count.
        QCOMPARE(edit->text(), typed);
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Число не может быть меньше нуля — уберите минус"));
        for (const FakeBackend::Request &r : std::as_const(t.backend.requests))
            QCOMPARE(r.method, QByteArray("GET"));
    }

    // Every save sends every key: a second sheet opened before the re-read
    // of the first save lands must start from what that save booked, or it
    // sends the old values back.
    void aSaveIsWhatTheNextSheetStartsFrom()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        t.backend.on("PUT", "/api/settings", 200, QJsonObject{{"changed", QJsonArray{"clubName"}}});
        signInAs(t, "OWNER");
        Page page;
        // The first read has to land before the route is replaced, or the sheet would have nothing
        // to open from.
        QTRY_VERIFY(settingsProvider().hasValue());
        // The re-read after a save never comes.
        t.backend.never("GET", "/api/settings");

        page.tap("club");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        auto *club = openSheetOver<SettingsSectionSheet>(&page.host);
        auto *name = club->findChild<QLineEdit *>("setf_clubName");
        QVERIFY(name);
        name->setText("Арена Про");
        club->submit();
        QTRY_VERIFY(noSheetOver(&page.host));
        QCOMPARE(toastText(page.screen), QStringLiteral("Настройки сохранены"));

        page.tap("security");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        // Nothing is edited in this sheet, so the new name in its body can come only from what the
        // first save booked.
        openSheetOver<SettingsSectionSheet>(&page.host)->submit();
        QTRY_COMPARE(t.backend.count("PUT", "/api/settings"), 2);
        const QJsonObject second = t.backend.sent("PUT", "/api/settings").constLast().json().toObject();
        QCOMPARE(second.value("clubName").toString(), QStringLiteral("Арена Про"));
        QCOMPARE(second.value("pinAttempts").toDouble(), 5.0);
        QTRY_VERIFY(noSheetOver(&page.host));
        // The first sheet's own edit is back where it was booked, too.
        page.tap("club");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        QCOMPARE(openSheetOver<SettingsSectionSheet>(&page.host)->findChild<QLineEdit *>("setf_clubName")->text(),
                 QStringLiteral("Арена Про"));
    }

    void answersOfASave_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("error");
        // An empty list is a success, so the sheet closes, but with a word that nothing changed.
        // An answer without the list is an error even with status 200, and the sheet stays open.
        QTest::newRow("nothing changed") << 200 << QJsonObject{{"changed", QJsonArray{}}} << "Ничего не изменилось" << "";
        QTest::newRow("no changed list") << 200 << QJsonObject{} << ""
                                         << "Неверный ответ сервера: changed: нет значения";
        QTest::newRow("a manager's 403") << 403 << QJsonObject{{"message", "Менять настройки может директор или управляющий"}}
                                         << "" << "Менять настройки может директор или управляющий";
    }
    void answersOfASave()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, toast);
        QFETCH(QString, error);
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson(false, true));
        t.backend.on("PUT", "/api/settings", status, answer);
        signInAs(t, "MANAGER");
        Page page;
        QTRY_VERIFY(settingsProvider().hasValue());
        page.tap("club");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        auto *sheet = openSheetOver<SettingsSectionSheet>(&page.host);
        sheet->submit();
        QTRY_COMPARE(t.backend.count("PUT", "/api/settings"), 1);
        // Not the director: the owner's keys stay out of the body.
        const QJsonObject body = t.backend.sent("PUT", "/api/settings").constFirst().json().toObject();
        QVERIFY(!body.contains("langameOn") && !body.contains("accEnabled"));
        // An empty error column means the save went through and the sheet closes; otherwise the
        // same sheet has to remain, with its values ready to be sent again.
        if (error.isEmpty()) {
            QTRY_VERIFY(noSheetOver(&page.host));
            QCOMPARE(toastText(page.screen), toast);
        } else {
            QTRY_COMPARE(sheet->error().value_or(QString()), error);
            QVERIFY(openSheetOver<SettingsSectionSheet>(&page.host) == sheet);
            // A second try sends the same edited values.
            sheet->submit();
            QTRY_COMPARE(t.backend.count("PUT", "/api/settings"), 2);
            // The whole body is compared, so a failed save must not have changed or reset the
            // values in the sheet.
            QCOMPARE(t.backend.sent("PUT", "/api/settings").constLast().json(), QJsonValue(body));
        }
    }

    void aRefusedCheckSendsNothing()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        signInAs(t, "OWNER");
        Page page;
        QTRY_VERIFY(settingsProvider().hasValue());
        page.tap("topup");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        auto *sheet = openSheetOver<SettingsSectionSheet>(&page.host);
        const QList<MoneyField *> quick = sheet->findChildren<MoneyField *>();
        // The quick sums are the only MoneyFields on this sheet, the PC count not being one of
        // them, so index 2 is the third sum.
        QCOMPARE(quick.size(), 5);
        quick.at(2)->clear();
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Быстрые суммы должны быть больше нуля"));
        QCOMPARE(t.backend.count("PUT", "/api/settings"), 0);
        // Methods: all four off is refused; Kaspi has no switch.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(noSheetOver(&page.host));
        page.tap("methods");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        sheet = openSheetOver<SettingsSectionSheet>(&page.host);
        QVERIFY(!sheet->findChild<QWidget *>("setm_BANK"));
        // A click flips the switch, so those already off are skipped and the loop ends with the
        // four off whatever the start.
        for (const char *m : {"CASH", "POS", "FREEDOM", "LANGAME"}) {
            auto *sw = sheet->findChild<SettingsSwitch *>(QStringLiteral("setm_") + m);
            if (sw->isChecked())
                sw->click();
        }
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Должен быть включён хотя бы один способ оплаты"));
        // The loaded settings were not touched by the sheet's copy.
        QVERIFY(settingsProvider().value()->values.methodsOff.isEmpty());
    }

    void langameCheck()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        // The delay of 300 ms keeps the check running long enough to see its state and to press a
        // second time.
        t.backend.delay("POST", "/api/shift/langame/sync", 300, 200, QJsonObject{{"ok", true}});
        signInAs(t, "OWNER");
        Page page;
        QTRY_VERIFY(settingsProvider().hasValue());
        page.tap("langame");
        QTRY_VERIFY(openSheetOver<SettingsSectionSheet>(&page.host));
        auto *panel = openSheetOver<SettingsSectionSheet>(&page.host)->findChild<LangamePanel *>();
        QVERIFY(panel);
        auto *check = panel->findChild<Btn *>("langameCheck");
        QVERIFY(check && check->isVisibleTo(panel));
        const int reads = t.backend.count("GET", "/api/settings");
        QCOMPARE(panel->findChild<KV *>("langameAt")->value(), QStringLiteral("—"));
        // What the back end holds after the check: its time shows in the open sheet.
        QJsonObject checked = settingsJson();
        checked.insert("langame", QJsonObject{{"working", true}, {"configured", true}, {"count", 7}, {"total", 21000},
                                              {"at", "2026-05-03T07:42:00Z"}});
        // Replaced before the press, because the re-read follows the check by itself and would
        // otherwise bring the old answer without a time.
        t.backend.on("GET", "/api/settings", 200, checked);
        check->click();
        QTRY_VERIFY(panel->checking());
        QCOMPARE(check->text(), QStringLiteral("Проверяю…"));
        // A press while it runs asks nothing more.
        check->click();
        QTRY_COMPARE(toastText(page.screen), QStringLiteral("Langame проверен"));
        QVERIFY(!panel->checking());
        QCOMPARE(check->text(), QStringLiteral("Проверить сейчас"));
        QCOMPARE(t.backend.count("POST", "/api/shift/langame/sync"), 1);
        QTRY_VERIFY(t.backend.count("GET", "/api/settings") > reads);
        QTRY_COMPARE(panel->findChild<KV *>("langameAt")->value(), hhmm(ClubSettings::fromJson(checked).langame.at));
        // Without this the comparison above would also hold if both sides were a dash.
        QVERIFY(panel->findChild<KV *>("langameAt")->value() != QStringLiteral("—"));
        // Count and total come from the re-read, 6 and 18500 having become 7 and 21000, so the
        // open panel follows the provider and not only its starting data.
        QCOMPARE(panel->findChild<KV *>("langamePaid")->value(), QStringLiteral("7 · ") + money(21000));
        // The same button checks again once the first check is over.
        check->click();
        QTRY_COMPARE(t.backend.count("POST", "/api/shift/langame/sync"), 2);
        QTRY_VERIFY(!panel->checking());
        // Switching the link off hides the button at once.
        panel->findChild<SettingsSwitch *>("setf_langameOn")->click();
        QVERIFY(!check->isVisibleTo(panel));
        // The panel's switch reaches the sheet's values before a save, so submitting now would
        // send false.
        QCOMPARE(openSheetOver<SettingsSectionSheet>(&page.host)->values().langameOn, std::optional<bool>(false));
    }

    void langameStatus_data()
    {
        QTest::addColumn<QJsonObject>("link");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("status");
        // The switch outranks the link and an error outranks working, so the order of the tests in
        // statusText matters. configured alone reads differently here than on the tile, which says
        // the link does not answer.
        QTest::newRow("off") << QJsonObject{{"working", true}} << false << "отключён";
        QTest::newRow("working") << QJsonObject{{"working", true}} << true << "подключён";
        QTest::newRow("error") << QJsonObject{{"working", true}, {"error", "ключ отозван"}} << true << "ошибка";
        QTest::newRow("not this club") << QJsonObject{{"configured", true}} << true << "не подключён к этому клубу";
        QTest::newRow("no key") << QJsonObject{} << true << "ключ Langame не задан на сервере";
    }
    void langameStatus()
    {
        QFETCH(QJsonObject, link);
        QFETCH(bool, on);
        QFETCH(QString, status);
        TestScope t; // the panel follows the settings as they are re-read
        const ClubSettings s = ClubSettings::fromJson(QJsonObject{{"langame", link}});
        settingsProvider().setValue(s);
        QCOMPARE(LangamePanel::statusText(s.langame, on), status);
        LangamePanel panel(s.langame, on, true, {});
        QCOMPARE(panel.findChild<KV *>("langameStatus")->value(), status);
        // The row is built only when there is an error to show; findChild gives null otherwise.
        QCOMPARE(bool(panel.findChild<KV *>("langameError")), s.langame.error.has_value());
        QCOMPARE(panel.findChild<KV *>("langameAt")->value(), QStringLiteral("—"));
    }

    void leavingWhileTheCheckRunsSaysNothing()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, settingsJson());
        t.backend.delay("POST", "/api/shift/langame/sync", 300, 500, QJsonObject{{"message", "Langame не отвечает"}});
        signInAs(t, "OWNER");
        // Kept apart from the panel, so a stray toast would still have a place to show after the
        // panel is deleted.
        QWidget host;
        host.show();
        auto *panel = new LangamePanel(ClubSettings::fromJson(settingsJson()).langame, true, true, {}, &host);
        panel->show();
        panel->findChild<Btn *>("langameCheck")->click();
        // The request must be on its way before the panel goes; deleting earlier would test
        // nothing.
        QTRY_COMPARE(t.backend.count("POST", "/api/shift/langame/sync"), 1);
        delete panel;
        // Counted after the deletion. The settings are re-read when the check ends even with the
        // panel gone, and waiting for that read keeps the toast from being looked for too early.
        const int reads = t.backend.count("GET", "/api/settings");
        QTRY_VERIFY(t.backend.count("GET", "/api/settings") > reads);
        QCOMPARE(toastText(&host), QString());
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
