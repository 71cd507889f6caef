// The settings page's rules without a window: the tiles' grey lines, what a
// tap does, the grid's columns, the copy's file, the sheets' checks and the
// saved body, and the operator page's "last seen" and chat number.

#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include "core/data/club_settings.h"
#include "core/data/platform_clubs.h"
#include "core/formats.h"
#include "screens/settings/settings_screen.h"

namespace {

// A case is given as the server's JSON and goes through fromJson, so parsing is tested along with
// the rule. A value of the wrong type throws TypeError from here, which aMalformedAnswerIsAnError
// counts on.
ClubSettings settingsOf(const QJsonObject &json) { return ClubSettings::fromJson(json); }

// The base answer the rows bend by a key or two. Its figures are repeated in the expected texts
// (48 PCs, the 500 of allowedDiff, PIN 5/15/30), so changing one here breaks those rows. It has no
// langame object and no BANK entry, and FREEDOM starts switched off.
QJsonObject full()
{
    return QJsonObject{
        {"isOwner", true}, {"canEdit", true}, {"clubName", "Арена"}, {"address", "Абая 1"}, {"phone", "+7 700"},
        {"pcCount", 48}, {"quickAmounts", QJsonArray{500, 1000, 2000, 3000, 5000}}, {"defaultOpeningCash", 20000},
        {"allowedDiff", 500}, {"depositMin", 0}, {"depositMax", 0}, {"requireChecklist", true}, {"wagePercent", 3},
        {"pinAttempts", 5}, {"pinLockMinutes", 15}, {"autoLogoutMinutes", 30}, {"langameOn", true}, {"accEnabled", true},
        {"methods", QJsonObject{{"CASH", true}, {"POS", true}, {"FREEDOM", false}, {"LANGAME", true}}}};
}

// Takes the object by value and returns the changed copy, so the caller's base stays intact for
// the next row and calls can be nested to change two keys.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &v)
{
    if (v.isUndefined())
        o.remove(key);
    else
        o.insert(key, v);
    return o;
}

} // namespace

// Qt Test runs a slot once for each row its _data twin adds, and a slot without a twin once. The
// rules are called directly as functions, so a failure here points at a rule and not at a widget.
class TestSettingsRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void subtitles_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("expected");
        const QJsonObject f = full();
        // Without a methods map nothing counts as switched off, so the five names are listed; the
        // empty map below must read the same way.
        QTest::newRow("methods absent") << "methods" << with(f, "methods", QJsonValue::Undefined)
                                        << "наличные, POS, Kaspi, Freedom, Langame";
        QTest::newRow("methods empty") << "methods" << with(f, "methods", QJsonObject{})
                                       << "наличные, POS, Kaspi, Freedom, Langame";
        // CASH and FREEDOM leave the line, but BANK false does not take Kaspi out. POS and LANGAME
        // are not in this map at all and therefore count as on.
        QTest::newRow("methods off") << "methods"
                                     << with(f, "methods", QJsonObject{{"CASH", false}, {"FREEDOM", false}, {"BANK", false}})
                                     << "POS, Kaspi, Langame";
        QTest::newRow("deposit 0/0") << "deposit" << f << "без ограничения";
        QTest::newRow("deposit absent") << "deposit" << with(with(f, "depositMin", QJsonValue::Undefined), "depositMax", QJsonValue::Undefined)
                                        << "без ограничения";
        QTest::newRow("deposit 500/0") << "deposit" << with(f, "depositMin", 500) << "от " + money(500);
        QTest::newRow("deposit 500/9000") << "deposit" << with(with(f, "depositMin", 500), "depositMax", 9000)
                                          << "от " + money(500) + " до " + money(9000);
        QTest::newRow("langame off") << "langame" << with(f, "langameOn", QJsonValue::Undefined) << "связь выключена";
        QTest::newRow("langame working, no time")
            << "langame" << with(f, "langame", QJsonObject{{"working", true}}) << "подключён";
        // The time is given in UTC and shown on the club's clock, five hours ahead: 10:05Z becomes
        // 15:05.
        QTest::newRow("langame working at 10:05Z")
            << "langame" << with(f, "langame", QJsonObject{{"working", true}, {"at", "2026-03-07T10:05:00Z"}})
            << "подключён · 15:05";
        // configured without working means the link is set up but silent; with neither flag, as in
        // the next row, the line says Langame is not connected on the server.
        QTest::newRow("langame silent") << "langame" << with(f, "langame", QJsonObject{{"configured", true}}) << "не отвечает";
        QTest::newRow("langame no key") << "langame" << with(f, "langame", QJsonObject{}) << "не подключён на сервере";
        // Only a JSON true counts. The text "true" is read as false without an error, unlike the
        // wrongly typed fields in aMalformedAnswerIsAnError.
        QTest::newRow("langame working is text") << "langame" << with(f, "langame", QJsonObject{{"working", "true"}})
                                                 << "не подключён на сервере";
        QTest::newRow("acc on") << "acc" << f << "включён";
        QTest::newRow("acc absent") << "acc" << with(f, "accEnabled", QJsonValue::Undefined) << "выключен";
        QTest::newRow("club") << "club" << f << "Арена";
        QTest::newRow("shift") << "shift" << f << "допуск " + money(500) + " · чек-лист обязателен";
        QTest::newRow("shift no checklist") << "shift" << with(f, "requireChecklist", false)
                                            << "допуск " + money(500) + " · чек-лист не обязателен";
        QTest::newRow("topup") << "topup" << with(f, "quickAmounts", QJsonArray{500, 1000})
                               << "48 ПК · " + money(500) + ", " + money(1000);
        QTest::newRow("security") << "security" << f << "PIN: 5 попыток, блок 15 мин · автовыход 30 мин";
        QTest::newRow("zones") << "zones" << f << "выручка по залам, планировщик";
    }
    void subtitles()
    {
        QFETCH(QString, key);
        QFETCH(QJsonObject, json);
        QFETCH(QString, expected);
        QCOMPARE(SettingsTile::sub(key, settingsOf(json)), expected);
    }

    void nothingLoadedHasNoSubtitles()
    {
        // Even zones, whose line quotes no figure from the settings, has to stay blank until they
        // come.
        for (const SettingsTile::Record &r : SettingsTile::all())
            QCOMPARE(SettingsTile::sub(r.key, std::nullopt), QString());
    }

    void aMalformedAnswerIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(TypeError, settingsOf(with(full(), "quickAmounts", "500")));
        // 12.5 is a number, but this field holds whole amounts, so the fraction is refused at
        // parsing instead of being rounded.
        QVERIFY_THROWS_EXCEPTION(TypeError, settingsOf(with(full(), "allowedDiff", 12.5)));
        QVERIFY_THROWS_EXCEPTION(TypeError, settingsOf(with(full(), "clubName", 5)));
    }

    // Rows with loaded false pass no settings at all, so their owner and canEdit columns have no
    // effect on the result.
    void taps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<int>("tap");
        using T = SettingsTile::Tap;
        // zones and tech open without waiting for the settings, while tariffs and club do nothing
        // until they come.
        QTest::newRow("zones before load") << "zones" << false << false << false << int(T::Go);
        QTest::newRow("tech before load") << "tech" << false << false << false << int(T::Go);
        QTest::newRow("tariffs before load") << "tariffs" << false << true << true << int(T::Nothing);
        QTest::newRow("club before load") << "club" << false << true << true << int(T::Nothing);
        QTest::newRow("tariffs without edit") << "tariffs" << true << false << false << int(T::Tariffs);
        // export and backup go by isOwner alone. The owner without canEdit is let in and a manager
        // with canEdit is refused, so the two flags must not be merged into one.
        QTest::newRow("export owner") << "export" << true << true << false << int(T::Export);
        QTest::newRow("export manager") << "export" << true << false << true << int(T::Refused);
        QTest::newRow("backup owner") << "backup" << true << true << false << int(T::Import);
        QTest::newRow("backup manager") << "backup" << true << false << true << int(T::Refused);
        QTest::newRow("club without edit") << "club" << true << true << false << int(T::Refused);
        QTest::newRow("acc without edit") << "acc" << true << true << false << int(T::Refused);
        // The Langame sheet opens even without the edit right, since it also shows the state of
        // the link; its switch is then read-only.
        QTest::newRow("langame without edit") << "langame" << true << false << false << int(T::Sheet);
        QTest::newRow("security with edit") << "security" << true << false << true << int(T::Sheet);
    }
    void taps()
    {
        QFETCH(QString, key);
        QFETCH(bool, loaded);
        QFETCH(bool, owner);
        QFETCH(bool, canEdit);
        QFETCH(int, tap);
        std::optional<ClubSettings> s;
        if (loaded)
            s = settingsOf(with(with(full(), "isOwner", owner), "canEdit", canEdit));
        QCOMPARE(int(SettingsTile::tap(key, s)), tap);
    }

    void refusedTexts()
    {
        QCOMPARE(SettingsTile::refusedText("export"), QStringLiteral("Копию данных скачивает директор"));
        QCOMPARE(SettingsTile::refusedText("backup"), QStringLiteral("Перенос данных — директору"));
        QCOMPARE(SettingsTile::refusedText("shift"), QStringLiteral("Менять настройки может директор или управляющий"));
    }

    void theDirectorAloneSeesTheBookkeepingTile()
    {
        const auto keys = [](const QList<SettingsTile::Record> &records) {
            QStringList out;
            for (const auto &r : records)
                out << r.key;
            return out;
        };
        const QStringList owner = keys(SettingsTile::shown(settingsOf(full())));
        // The text "yes" is not a JSON true, so this person counts as not the owner: a doubtful
        // flag hides the tile and does not throw.
        const QStringList other = keys(SettingsTile::shown(settingsOf(with(full(), "isOwner", "yes"))));
        QCOMPARE(owner.size(), 14);
        QCOMPARE(other.size(), 13);
        QVERIFY(owner.contains("acc") && !other.contains("acc"));
        QCOMPARE(owner.first(), QStringLiteral("zones"));
        QCOMPARE(owner.last(), QStringLiteral("export"));
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The limits are tested from both sides: 559 gives one column and 560 two, 899 still two
        // and 900 three.
        QTest::newRow("559") << 559 << 1;
        QTest::newRow("560") << 560 << 2;
        QTest::newRow("899") << 899 << 2;
        QTest::newRow("900") << 900 << 3;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(SettingsGrid::columnsFor(width), columns);
    }

    // The copy is written by our own writer: one blank per level, the text
    // as UTF-8 (not \u escapes), the file as the golden one holds it.
    void exportMatchesTheGoldenFile()
    {
        // One value for many branches of the writer: nesting, an empty object and list, null, both
        // booleans, a fraction, a negative number, quotes, backslash, newline, tab and a control
        // character that JSON must escape. QJsonObject keeps its keys sorted, so the order in the
        // file is alphabetical and not the order written here.
        const QJsonObject value{
            {"club", QJsonObject{{"name", "Клуб «Арена»"}, {"code", "demo"}}},
            {"empty", QJsonObject{}},
            {"list", QJsonArray{}},
            {"staff", QJsonArray{QJsonObject{{"name", "Алия"}, {"pin", QJsonValue::Null}, {"active", true}, {"rate", 12.5}},
                                 QJsonObject{{"name", "Иван \"Ваня\""}, {"note", QString("строка\nвторая\\\t") + QChar(1)},
                                             {"active", false}, {"rate", -3}}}},
            {"total", 18500},
        };
        QFile golden(QStringLiteral(TILLORA_TEST_DATA "/settings_export.json"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QByteArray bytes = indentedJson(value);
        // Compared byte for byte, so an editor that changes the golden file's line ends or adds a
        // newline at its end fails the test.
        QCOMPARE(bytes, golden.readAll());
        // And it reads back as what came.
        QCOMPARE(QJsonDocument::fromJson(bytes).object(), value);
        QCOMPARE(indentedJson(QJsonValue()), QByteArray("null"));
        QCOMPARE(settingsExportName(QDate(2026, 3, 7)), QStringLiteral("tillora-копия-2026-03-07.json"));
    }

    // texts is what the fields hold as typed, off lists the methods switched off, and an empty
    // refusal means the section is accepted. One call gives back one refusal, so the order of the
    // checks shows in the rows.
    void checks_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QVariantMap>("texts");
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QString>("refusal");
        // Fills the five quick sums with good amounts, so only the count can be refused. The blank
        // in "1 000" is allowed.
        const auto pcs = [](const QString &count) {
            return QVariantMap{{"pcCount", count}, {"quick0", "500"}, {"quick1", "1 000"}, {"quick2", "2000"},
                               {"quick3", "3000"}, {"quick4", "5000"}};
        };
        const QString pcRule = QStringLiteral("Количество ПК — от 1 до 200");
        const QString wageRule = QStringLiteral("Процент к ЗП — от 0 до 20");
        // A comma is the decimal sign, and both ends of 0 to 20 are allowed: 20 passes and 20,1
        // does not.
        QTest::newRow("wage 12,5") << "shift" << QVariantMap{{"wagePercent", "12,5"}} << QStringList() << QString();
        QTest::newRow("wage 0") << "shift" << QVariantMap{{"wagePercent", "0"}} << QStringList() << QString();
        QTest::newRow("wage 20") << "shift" << QVariantMap{{"wagePercent", "20"}} << QStringList() << QString();
        QTest::newRow("wage 20,1") << "shift" << QVariantMap{{"wagePercent", "20,1"}} << QStringList() << wageRule;
        // An empty percent is refused, it does not turn into 0; an empty allowedDiff does, as
        // checkedValuesAreWrittenAsTheyAreMeant shows.
        QTest::newRow("wage empty") << "shift" << QVariantMap{{"wagePercent", ""}} << QStringList() << wageRule;
        QTest::newRow("wage 1,2,3") << "shift" << QVariantMap{{"wagePercent", "1,2,3"}} << QStringList() << wageRule;
        // A minus is refused as such, never read as the figure without it.
        const QString belowZero = QStringLiteral("Число не может быть меньше нуля — уберите минус");
        QTest::newRow("wage -5") << "shift" << QVariantMap{{"wagePercent", "-5"}} << QStringList() << belowZero;
        // Zero itself is in range, so this row can only fail on the sign: the minus is looked for
        // in the text, after a leading blank as well, and not in the parsed value.
        QTest::newRow("wage  -0") << "shift" << QVariantMap{{"wagePercent", " -0"}} << QStringList() << belowZero;
        QTest::newRow("pcs -5") << "topup" << pcs("-5") << QStringList() << belowZero;
        QTest::newRow("lock -1") << "security"
                                 << QVariantMap{{"pinAttempts", "5"}, {"pinLockMinutes", "-1"}, {"autoLogoutMinutes", "30"}}
                                 << QStringList() << belowZero;
        QTest::newRow("pcs 1") << "topup" << pcs("1") << QStringList() << QString();
        QTest::newRow("pcs 200") << "topup" << pcs("200") << QStringList() << QString();
        QTest::newRow("pcs 0") << "topup" << pcs("0") << QStringList() << pcRule;
        QTest::newRow("pcs 201") << "topup" << pcs("201") << QStringList() << pcRule;
        QTest::newRow("pcs 12.5") << "topup" << pcs("12.5") << QStringList() << pcRule;
        QTest::newRow("pcs empty") << "topup" << pcs("") << QStringList() << pcRule;
        QVariantMap gap = pcs("30");
        gap.insert("quick3", "");
        QTest::newRow("quick empty") << "topup" << gap << QStringList() << "Быстрые суммы должны быть больше нуля";
        // An empty upper end means no limit, so 5 000 alone is not compared with zero and refused.
        QTest::newRow("deposit 5 000 alone") << "deposit" << QVariantMap{{"depositMin", "5 000"}, {"depositMax", ""}}
                                             << QStringList() << QString();
        QTest::newRow("deposit 5 000 over 1 000") << "deposit" << QVariantMap{{"depositMin", "5 000"}, {"depositMax", "1 000"}}
                                                  << QStringList() << "«От» больше, чем «до»";
        QTest::newRow("deposit equal") << "deposit" << QVariantMap{{"depositMin", "5 000"}, {"depositMax", "5 000"}}
                                       << QStringList() << QString();
        // Both the attempts and the lock are wrong here and the attempts are reported. With the
        // attempts put right in the next row, the lock's own text appears, so the checks go in the
        // order of the fields.
        QTest::newRow("PIN 2 with lock 0")
            << "security" << QVariantMap{{"pinAttempts", "2"}, {"pinLockMinutes", "0"}, {"autoLogoutMinutes", "30"}}
            << QStringList() << "Попыток ввода PIN — от 3 до 10";
        QTest::newRow("PIN fixed, lock 0")
            << "security" << QVariantMap{{"pinAttempts", "3"}, {"pinLockMinutes", "0"}, {"autoLogoutMinutes", "30"}}
            << QStringList() << "Блокировка — от 1 до 120 минут";
        QTest::newRow("logout 241") << "security"
                                    << QVariantMap{{"pinAttempts", "10"}, {"pinLockMinutes", "120"}, {"autoLogoutMinutes", "241"}}
                                    << QStringList() << "Автовыход — от 5 до 240 минут";
        QTest::newRow("name blank") << "club" << QVariantMap{{"clubName", "   "}} << QStringList() << "Укажите название клуба";
        // The four methods with a switch are off. Kaspi, which has none, does not save the set
        // from being refused; one switched on, as in the next row, does.
        QTest::newRow("all methods off") << "methods" << QVariantMap() << QStringList{"CASH", "POS", "FREEDOM", "LANGAME"}
                                         << "Должен быть включён хотя бы один способ оплаты";
        QTest::newRow("Langame alone on") << "methods" << QVariantMap() << QStringList{"CASH", "POS", "FREEDOM"} << QString();
    }
    void checks()
    {
        QFETCH(QString, section);
        QFETCH(QVariantMap, texts);
        QFETCH(QStringList, off);
        QFETCH(QString, refusal);
        SettingsValues v = settingsOf(full()).values;
        v.methodsOff = off;
        SettingsTexts t;
        for (auto it = texts.begin(); it != texts.end(); ++it)
            t.insert(it.key(), it.value().toString());
        // collectSettings returns a refusal or nothing, so acceptance is turned into the empty
        // string the table expects.
        const auto refused = collectSettings(section, t, v);
        QCOMPARE(refused ? refused->text : QString(), refusal);
    }

    // A fraction comes back into its field as it was typed, with a comma.
    void numbersShownBackWithAComma()
    {
        QCOMPARE(settingsNumberText(2.5), QStringLiteral("2,5"));
        QCOMPARE(settingsNumberText(12.0), QStringLiteral("12"));
        QCOMPARE(settingsNumberText(std::nullopt), QString());
        QCOMPARE(settingsNumber(settingsNumberText(12.5)), std::optional<double>(12.5));
    }

    void checkedValuesAreWrittenAsTheyAreMeant()
    {
        SettingsValues v = settingsOf(full()).values;
        // The negation means accepted. 12,5 becomes 12.5, the blank in 15 000 is skipped, and the
        // empty allowedDiff becomes 0, replacing the 500 it held.
        QVERIFY(!collectSettings("shift", {{"wagePercent", "12,5"}, {"defaultOpeningCash", "15 000"}, {"allowedDiff", ""}}, v));
        QCOMPARE(*v.wagePercent, 12.5);
        QCOMPARE(*v.defaultOpeningCash, 15000);
        QCOMPARE(*v.allowedDiff, 0);
        // A count with a fraction is refused, never cut to its whole part.
        const auto before = v.pinAttempts;
        // 3,9 is within 3 to 10, so only the fraction can cause the refusal.
        QVERIFY(collectSettings("security", {{"pinAttempts", "3,9"}, {"pinLockMinutes", "1"}, {"autoLogoutMinutes", "240"}}, v));
        QCOMPARE(v.pinAttempts, before);
        QVERIFY(!collectSettings("security", {{"pinAttempts", "3"}, {"pinLockMinutes", "1"}, {"autoLogoutMinutes", "240"}}, v));
        QCOMPARE(*v.pinAttempts, 3.0);
        QVERIFY(!collectSettings("club", {{"clubName", "  Арена  "}, {"address", " Абая "}, {"phone", ""}}, v));
        QCOMPARE(*v.clubName, QStringLiteral("Арена"));
        QCOMPARE(*v.address, QStringLiteral("Абая"));
        // A refused area leaves the other areas' values as they were.
        QVERIFY(collectSettings("topup", {{"pcCount", "0"}}, v));
        QCOMPARE(*v.pcCount, 48.0);
    }

    void theBodyCarriesTheWholeSet()
    {
        QJsonObject json = with(full(), "wagePercent", QJsonValue::Undefined);
        SettingsValues v = settingsOf(json).values;
        v.methodsOff = {"FREEDOM"};
        QVERIFY(!collectSettings("club", {{"clubName", "Арена"}, {"address", ""}, {"phone", ""}}, v));
        // The second argument says whether the sender is the owner. Here it is false, so langameOn
        // and accEnabled must stay out.
        const QJsonObject manager = settingsBody(v, false);
        for (const char *key : {"clubName", "address", "phone", "pcCount", "quickAmounts", "defaultOpeningCash", "allowedDiff",
                                "depositMin", "depositMax", "requireChecklist", "wagePercent", "pinAttempts",
                                "pinLockMinutes", "autoLogoutMinutes", "methods"})
            QVERIFY2(manager.contains(key), key);
        // The loop finds missing keys and the count finds extra ones: 15 names are listed, so a
        // sixteenth key would show.
        QCOMPARE(manager.size(), 15);
        QVERIFY(manager.value("wagePercent").isNull());
        // The body states the four switchable methods outright, on or off, and leaves BANK out.
        // Only FREEDOM is in methodsOff, so it alone is false.
        QCOMPARE(manager.value("methods").toObject(),
                 (QJsonObject{{"CASH", true}, {"POS", true}, {"FREEDOM", false}, {"LANGAME", true}}));
        QCOMPARE(manager.value("quickAmounts").toArray(), (QJsonArray{500, 1000, 2000, 3000, 5000}));
        const QJsonObject owner = settingsBody(v, true);
        QCOMPARE(owner.size(), 17);
        QCOMPARE(owner.value("langameOn"), QJsonValue(true));
        QCOMPARE(owner.value("accEnabled"), QJsonValue(true));
        // Absent flags travel as null, never as a default.
        const QJsonObject bare = settingsBody(settingsOf(QJsonObject{}).values, true);
        QVERIFY(bare.value("langameOn").isNull() && bare.value("requireChecklist").isNull());
    }

    // Time is counted as it elapsed, not by calendar days: 23 hours ago is today even if midnight
    // lies between, 25 hours is one full day and 49 hours two. A time in the future, as from a
    // clock running ahead, counts as now and not as a negative age.
    void lastSeen_data()
    {
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("30 min") << 30 << "сейчас в работе";
        QTest::newRow("23 h") << 23 * 60 << "сегодня";
        QTest::newRow("25 h") << 25 * 60 << "вчера";
        QTest::newRow("49 h") << 49 * 60 << "2 дн. назад";
        QTest::newRow("future") << -90 << "сейчас в работе";
    }
    void lastSeen()
    {
        QFETCH(int, minutesAgo);
        QFETCH(QString, expected);
        // Taken once and passed to both sides, so time passing during the test cannot move a row
        // over a limit.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(PlatformAdmin::ago(clubClock(now.addSecs(-60LL * minutesAgo)), now), expected);
        QCOMPARE(PlatformAdmin::ago(QDateTime(), now), QStringLiteral("ещё не входили"));
    }

    void chatNumbers_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("number");
        // In an eleven-digit number the leading 8 is swapped for 7. Nine digits give no number,
        // and ten pass as they are, with no 7 put in front.
        QTest::newRow("8 and ten digits") << "8 (705) 123-45-67" << "77051234567";
        QTest::newRow("+7 and ten digits") << "+7 701 555 12 34" << "77015551234";
        QTest::newRow("nine digits") << "705 123 456" << "";
        QTest::newRow("ten digits") << "7051234567" << "7051234567";
    }
    void chatNumbers()
    {
        QFETCH(QString, phone);
        QFETCH(QString, number);
        QCOMPARE(PlatformAdmin::chatNumber(phone).value_or(QString()), number);
        QCOMPARE(PlatformAdmin::telLink("+7 (701) 555-12-34").toString(), QStringLiteral("tel:+77015551234"));
    }

    void theWelcome()
    {
        ClubRequest r;
        r.ownerName = "Ольга";
        r.clubName = "PixelHub";
        r.login = "pixelhub";
        // Splitting by newline makes the number and order of the lines part of the check.
        const QStringList lines = PlatformAdmin::welcome(r, "club1234").split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("Здравствуйте, Ольга! Клуб «PixelHub» подключён к Tillora."));
        QCOMPARE(lines.at(1), QStringLiteral("Код клуба: club1234"));
        QVERIFY(lines.at(2).startsWith("Скачайте приложение: https://"));
        QVERIFY(lines.at(3).contains("войдите логином pixelhub и паролем"));
    }
};

// Q_OBJECT sits in a .cpp file, so moc's output has to be included below, after the class.
QTEST_MAIN(TestSettingsRules)
#include "tst_settings_rules.moc"
