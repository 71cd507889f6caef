// The technical page's rules without widgets: the strict reader, the
// developer's login and password, the lock lines, the wipe word, the
// state's lines, the checks, the slow frames, the journal's tabs and cap,
// and the data viewer's text, cut and file name.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/data/tech.h"
#include "core/errors.h"
#include "core/theme.h"
#include "core/watch.h"
#include "support/test_scope.h"

using OptColor = std::optional<QColor>;
// QTest keeps the values of a data column through Qt's meta-type system, which has to know the
// optional colour before lockLines can use it as a column.
Q_DECLARE_METATYPE(OptColor)

namespace {

// The smallest payload the reader takes: the two required blocks with their required fields. Tests
// add to it or take away from it to reach one rule at a time.
QJsonObject base()
{
    return {{"security", QJsonObject{{"pinAttempts", 5}, {"pinLockMinutes", 15}}},
            {"state", QJsonObject{{"version", "2.4.1"}, {"uptimeMin", 59}}}};
}

// The object is taken by value, so the caller's payload stays as it was. An existing key is
// replaced.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &v)
{
    o.insert(key, v);
    return o;
}

// The text as the viewer first wrote it, through Qt's indented writer with
// the leading blanks halved: what a normal answer must still read.
QString halvedIndent(const QJsonValue &value)
{
    // QJsonDocument takes a list or an object at the top, not a bare value. The value is therefore
    // wrapped in a one-item list and the two brackets are cut off again: [null] gives null.
    if (!value.isArray() && !value.isObject()) {
        const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(list.mid(1, list.size() - 2));
    }
    // Qt indents by four blanks a level. Halving them gives the two blanks a level that the viewer
    // shows.
    const QByteArray indented = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)
                                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    QStringList lines = QString::fromUtf8(indented).split(QLatin1Char('\n'));
    // Qt ends the text with a line break, which leaves an empty last piece after the split.
    // Without this the joined text would end in a line break too.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        // Counting stops at the first character that is not a blank, so blanks inside strings
        // stay. At the second level 8 blanks become 4. Splitting by lines cannot break a string,
        // since JSON writes a line break inside one as an escape.
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
            ++blanks;
        line.remove(0, blanks / 2);
    }
    return lines.join(QLatin1Char('\n'));
}

// A list inside a list, depth times, around one small record.
QJsonValue nested(int depth)
{
    QJsonValue v = QJsonObject{{"number", 7}, {"kind", "DAY"}};
    // A pass wraps the value in one more list, so depth 3 gives three brackets around the record.
    for (int i = 0; i < depth; ++i)
        v = QJsonArray{v};
    return v;
}

} // namespace

class TestTechRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readerNeedsSecurityAndState()
    {
        const TechPayload p = TechPayload::fromJson(base());
        // The other blocks may be missing: the reader then leaves the flags off and the lists
        // empty.
        QVERIFY(p.dev.login.isEmpty() && !p.dev.on && p.checks.isEmpty() && p.log.isEmpty());
        // Either required block missing is an error, and so is a state without its uptime. A
        // half-filled page is never built from such an answer.
        QVERIFY_THROWS_EXCEPTION(TypeError, TechPayload::fromJson(QJsonObject{{"state", base()["state"]}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, TechPayload::fromJson(QJsonObject{{"security", base()["security"]}}));
        QJsonObject noUptime = base();
        noUptime["state"] = QJsonObject{{"version", "1"}};
        QVERIFY_THROWS_EXCEPTION(TypeError, TechPayload::fromJson(noUptime));
        // A journal that is absent reads as empty, but one of the wrong type throws.
        QVERIFY_THROWS_EXCEPTION(TypeError, TechPayload::fromJson(with(base(), "log", "много")));
        // Only the value true switches a flag on.
        const TechPayload odd = TechPayload::fromJson(with(base(), "dev", QJsonObject{{"on", "true"}, {"hasPassword", 1}}));
        // The text "true" and the number 1 are not accepted as true, and they do not throw either:
        // the flags stay off.
        QVERIFY(!odd.dev.on && !odd.dev.hasPassword);
    }

    // The rows stand at the edges of the rules: a login of 3 to 30 Latin characters or digits and
    // a password of at least 10. An empty refusal means that the draft passes.
    void devForm_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("refusal");
        const QString ten = "0123456789";
        // Outer blanks are removed from the login before it is checked, so they neither count nor
        // make it invalid.
        QTest::newRow("blanks around the login") << "  dev.support " << ten << ten << "";
        QTest::newRow("two characters") << "ab" << ten << ten << "Логин — латиница и цифры, от 3 символов";
        QTest::newRow("31 characters") << QString(31, 'a') << ten << ten << "Логин — латиница и цифры, от 3 символов";
        QTest::newRow("30 characters") << QString(30, 'a') << ten << ten << "";
        QTest::newRow("Cyrillic") << "разраб" << ten << ten << "Логин — латиница и цифры, от 3 символов";
        QTest::newRow("nine characters") << "dev" << "012345678" << "012345678" << "Пароль — от 10 символов";
        // Eight digits and two blanks make ten characters, which is enough because the password is
        // not trimmed.
        QTest::newRow("blanks count") << "dev" << " 12345678 " << " 12345678 " << "";
        // The repeat is compared exactly: one trailing blank makes it differ.
        QTest::newRow("repeat differs") << "dev" << ten << ten + " " << "Пароли не совпадают";
    }

    void devForm()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, refusal);
        const Tech::DevDraft d{login, password, repeat};
        const auto refused = Tech::devCheck(d);
        QCOMPARE(refused ? refused->text : QString(), refusal);
        // The body is built just for drafts that pass, as the form would do.
        if (!refused) {
            QCOMPARE(Tech::devBody(d)["login"].toString(), login.trimmed());
            QCOMPARE(Tech::devBody(d)["password"].toString(), password); // as typed
        }
    }

    void lockLines_data()
    {
        QTest::addColumn<QJsonArray>("locked");
        QTest::addColumn<QString>("now");
        QTest::addColumn<OptColor>("nowColor");
        QTest::addColumn<QString>("attempts");
        QTest::addColumn<bool>("canUnlock");
        QTest::newRow("none") << QJsonArray{} << "вход открыт" << OptColor(Tl::green) << "0 из 5" << false;
        // A person with failed tries but no lock time does not close the sign-in. The line stays
        // green, yet unlocking is offered because it also resets the count.
        QTest::newRow("failed without until")
            << QJsonArray{QJsonObject{{"name", "Асель"}, {"failed", 2}}} << "вход открыт" << OptColor(Tl::green)
            << "Асель: 2" << true;
        // The lock ends at 10:40 UTC, which is 15:40 at the club. The lock line names the person
        // who has an end time, while the attempts line lists both in the order given.
        QTest::newRow("locked")
            << QJsonArray{QJsonObject{{"name", "Олжас"}, {"failed", 5}, {"until", "2026-03-05T10:40:00Z"}},
                          QJsonObject{{"name", "Асель"}, {"failed", 2}}}
            << "заблокировано: Олжас до 15:40" << OptColor(Tl::red) << "Олжас: 5, Асель: 2" << true;
    }

    void lockLines()
    {
        QFETCH(QJsonArray, locked);
        QFETCH(QString, now);
        QFETCH(OptColor, nowColor);
        QFETCH(QString, attempts);
        QFETCH(bool, canUnlock);
        QJsonObject o = base();
        o["security"] = QJsonObject{{"pinAttempts", 5}, {"pinLockMinutes", 15}, {"locked", locked}};
        const TechSecurity s = TechPayload::fromJson(o).security;
        // Text and colour are compared together. The extra brackets keep the macro from splitting
        // the value at its comma.
        QCOMPARE(Tech::lockNow(s), (Tech::Tinted{now, nowColor}));
        QCOMPARE(Tech::lockAttempts(s), attempts);
        QCOMPARE(Tech::canUnlock(s), canUnlock);
    }

    // The word passes in either case and with blanks around it. Another word and an empty field
    // are refused.
    void wipeWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passes");
        QTest::newRow("upper") << "СТЕРЕТЬ" << true;
        QTest::newRow("lower with blanks") << "  стереть " << true;
        QTest::newRow("another word") << "УДАЛИТЬ" << false;
        QTest::newRow("empty") << "" << false;
    }

    void wipeWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, passes);
        QCOMPARE(!Tech::wipeCheck(typed).has_value(), passes);
        if (passes)
            QCOMPARE(Tech::wipeBody(typed)["confirm"].toString(), typed.trimmed()); // its case kept
    }

    // Below an hour the line has minutes alone. From 125 minutes come 2 hours and a padded 05.
    void uptime_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("line");
        QTest::newRow("59") << 59 << "версия 2.4.1 · работает 59 мин";
        QTest::newRow("125") << 125 << "версия 2.4.1 · работает 2 ч 05 мин";
    }

    void uptime()
    {
        QFETCH(int, minutes);
        QFETCH(QString, line);
        QJsonObject o = base();
        o["state"] = QJsonObject{{"version", "2.4.1"}, {"uptimeMin", minutes}};
        QCOMPARE(Tech::serverLine(TechPayload::fromJson(o).state), line);
    }

    // One state is changed step by step, so the checks show which field wins: switched off comes
    // first, then a missing key, then the result of the last try.
    void stateLines()
    {
        TechState s;
        QCOMPARE(Tech::langameLine(s), (Tech::Tinted{"выключена в настройках", Tl::muted}));
        s.langame.on = true;
        QCOMPARE(Tech::langameLine(s), (Tech::Tinted{"ключ не задан на сервере", Tl::red}));
        s.langame.configured = true;
        s.langame.error = "502";
        QCOMPARE(Tech::langameLine(s), (Tech::Tinted{"ошибка — 502", Tl::red}));
        // The error text from the step above is still set. A good result must win over it, and the
        // line turns green with the time taken.
        s.langame.ok = true;
        s.langame.ms = 184;
        QCOMPARE(Tech::langameLine(s), (Tech::Tinted{"работает · 184 мс", Tl::green}));
        QCOMPARE(Tech::syncLine(s), QStringLiteral("смена закрыта"));
        // With no sync record at all the line says that the shift is closed. An empty record means
        // a shift whose first sync has not happened yet.
        s.sync = TechState::Sync{};
        QCOMPARE(Tech::syncLine(s), QStringLiteral("ещё не было"));
        s.shiftsClosed = 41;
        QCOMPARE(Tech::shiftLine(s), QStringLiteral("41 · закрыта"));
    }

    void checks()
    {
        QList<TechCheck> all{{"ok", "a", ""}, {"ok", "b", ""}};
        QCOMPARE(Tech::checksHead(all), (Tech::Tinted{"всё в порядке", Tl::green}));
        // A warning and a failure both count, which makes 2. The head stays amber even with a
        // failure in the list, while the failure's own mark is red.
        all << TechCheck{"warn", "c", ""} << TechCheck{"fail", "d", ""};
        QCOMPARE(Tech::checksHead(all), (Tech::Tinted{"требует внимания: 2", Tl::amber}));
        QCOMPARE(Tech::checkMark(all[2]).text, QStringLiteral("!"));
        QCOMPARE(Tech::checkMark(all[3]), (Tech::Tinted{"✕", Tl::red}));
        QCOMPARE(Tech::checkMark(all[0]).text, QStringLiteral("✓"));
    }

    void lagSeconds_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("amber");
        // 999 ms and 1000 ms both read 1.0 s, but the colour goes by the exact milliseconds, so
        // just the second is amber.
        QTest::newRow("999") << 999 << "1.0 с" << false;
        QTest::newRow("1000") << 1000 << "1.0 с" << true;
        QTest::newRow("1234") << 1234 << "1.2 с" << true;
        // 0.25 is exactly halfway and must round up to 0.3. A formatter that rounds halves to the
        // even digit would give 0.2.
        QTest::newRow("250") << 250 << "0.3 с" << false;
    }

    void lagSeconds()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QFETCH(bool, amber);
        QCOMPARE(Tech::lagSeconds(ms), text);
        QCOMPARE(ms >= Tech::lagAmberMs, amber);
        Lag lag{QDateTime(QDate(2026, 3, 7), QTime(16, 40), Qt::UTC), ms, {}};
        // The moment is shown in the club's time, 16:40 UTC as 21:40, and a dash stands where the
        // place is empty.
        QCOMPARE(Tech::lagWhere(lag), QStringLiteral("07.03 21:40 · —"));
    }

    void journal()
    {
        QList<TechLogEntry> log;
        for (int i = 0; i < 500; ++i)
            log << TechLogEntry{{}, i % 2 ? "login" : "action", false, QString::number(i)};
        QCOMPARE(Tech::journal(log, Tech::all).size(), 300);
        // The cap keeps the front of the list: entries 0 to 299 stay and the tail is dropped.
        QCOMPARE(Tech::journal(log, Tech::all).last().text, QStringLiteral("299"));
        // The tab's filter runs before the cap. The other way round, the first 300 entries would
        // leave 150 sign-ins instead of 250.
        QCOMPARE(Tech::journal(log, Tech::login).size(), 250);
        QVERIFY(Tech::journal(log, Tech::error).isEmpty());
        QVERIFY(!Tech::hasErrors(log));
        // The error is added as entry 501, beyond the cap, and is still found: hasErrors looks at
        // the whole log and not at the lines shown.
        log << TechLogEntry{{}, "error", true, "сбой"};
        QVERIFY(Tech::hasErrors(log));
        // The true flag marks an entry made by the developer, which puts the prefix before its
        // text.
        QCOMPARE(Tech::journalText(log.last()), QStringLiteral("🛠 разработчик · сбой"));
        // An unknown type gets the badge of an ordinary action, so it still has a label.
        QCOMPARE(Tech::badge("something").text, QStringLiteral("действие"));
    }

    void dataTextAsBefore_data()
    {
        QTest::addColumn<QJsonValue>("rows");
        // The record gathers values that writers tend to treat differently: a fraction, a number
        // above 2^53 that a double stores as 9007199254740992, a null, escapes, an emoji, empty
        // lists and objects, and a quoted Cyrillic key.
        const QJsonObject shift{{"number", 42},
                                {"kind", "NIGHT"},
                                {"openedAt", "2026-03-05T21:00:00Z"},
                                {"expectedCash", 81000},
                                {"rate", 0.1},
                                {"big", 9007199254740993.0},
                                {"closed", false},
                                {"note", QJsonValue()},
                                {"by", "  Алия \"Н\"\\\t\n😀"},
                                {"tags", QJsonArray{}},
                                {"extra", QJsonObject{}},
                                {"ключ \"x\"", QJsonArray{1, -2.5, true, QJsonValue(), "", QJsonArray{QJsonObject{}}}}};
        QTest::newRow("records") << QJsonValue(QJsonArray{shift, shift, QJsonObject{{"a", 1}}});
        QTest::newRow("one record") << QJsonValue(shift);
        QTest::newRow("empty list") << QJsonValue(QJsonArray{});
        QTest::newRow("empty object") << QJsonValue(QJsonObject{});
        QTest::newRow("null") << QJsonValue();
        QTest::newRow("number") << QJsonValue(-0.25);
        // A control character may not stand raw in JSON, so the writer has to escape it, while the
        // two blanks before it stay.
        QTest::newRow("text with blanks") << QJsonValue("  x\u0001");
        QTest::newRow("forty deep") << nested(40);
    }
    // Written in one pass, the text is the one Qt's writer gave with its
    // indent halved.
    void dataTextAsBefore()
    {
        QFETCH(QJsonValue, rows);
        QCOMPARE(Tech::jsonText(rows), halvedIndent(rows));
        const Tech::DataAnswer answer = Tech::DataAnswer::fromJson(QJsonObject{{"rows", rows}});
        // These texts are shorter than the box's limit, so the part shown equals the whole text
        // and has no mark.
        QCOMPARE(answer.shown, halvedIndent(rows));
        QCOMPARE(answer.rows, rows);
    }

    // A small answer nested almost as deep as the parser takes writes a text
    // of millions of blanks: the box's part is written alone, and the
    // download still gets every character.
    void deepAnswerWritesOnlyWhatShows()
    {
        const QJsonValue rows = nested(992);
        // The compact form is about 2000 characters, mostly brackets, so a small answer is enough
        // to cause the large text below.
        QVERIFY(QJsonDocument(QJsonObject{{"rows", rows}}).toJson(QJsonDocument::Compact).size() < 4096);
        const QString whole = Tech::jsonText(rows);
        // Level n is indented by 2n blanks and written twice, for the opening and the closing
        // bracket. For 992 levels that is 2 x 992 x 991, or 1966144 blanks.
        QVERIFY(whole.size() > 1000000);
        QVERIFY(whole.endsWith(QStringLiteral("\n]")));
        const QString part = Tech::jsonText(rows, Tech::dataShownMax);
        // The part must run past the limit, because that is how the caller learns there is more to
        // cut.
        QVERIFY(part.size() > Tech::dataShownMax);
        // The writer may overshoot by about one line. The deepest lines start with nearly 2000
        // blanks, so 3000 leaves room for one of them but not for two.
        QVERIFY2(part.size() < Tech::dataShownMax + 3000, qPrintable(QString::number(part.size())));
        QVERIFY(whole.startsWith(part));
        const Tech::DataAnswer answer = Tech::DataAnswer::fromJson(QJsonObject{{"rows", rows}});
        // Cutting the short part must give the same box text as cutting the whole, mark included.
        QCOMPARE(answer.shown, Tech::dataShown(whole));
        // The answer keeps the rows themselves and not the cut text, so the full text can be
        // written again for a download.
        QCOMPARE(Tech::jsonText(answer.rows), whole);
        // Exactly at the limit the text is whole; one more character cuts it.
        const QString exact = Tech::jsonText(nested(3));
        QCOMPARE(Tech::jsonText(nested(3), exact.size()), exact);
        // With the limit one lower, the closing bracket is what passes it. The result is as long
        // as before and one character over the limit.
        QCOMPARE(Tech::jsonText(nested(3), exact.size() - 1).size(), exact.size());
    }

    void dataText()
    {
        QCOMPARE(Tech::jsonText(QJsonArray{QJsonObject{{"a", 1}}}), QStringLiteral("[\n  {\n    \"a\": 1\n  }\n]"));
        QCOMPARE(Tech::jsonText(QJsonValue()), QStringLiteral("null"));
        QCOMPARE(Tech::jsonText(QJsonValue("  x")), QStringLiteral("\"  x\""));
        const QString exact(60000, 'x');
        // The limit is inclusive: 60000 characters are shown as they are. With 60001 the last one
        // is dropped and the mark is added.
        QCOMPARE(Tech::dataShown(exact), exact);
        const QString over = exact + "y";
        QCOMPARE(Tech::dataShown(over), exact + "\n… (обрезано)");
    }

    void dataKeyTravelsSafely_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::newRow("shift") << "shift" << "/api/tech/data?key=shift" << "tillora-shift-2026-03-05.json";
        // In the address the & and = are encoded, so the key remains one parameter. In the file
        // name slashes, &, = and Cyrillic letters are dropped while dots stay, which leaves a
        // plain name with no folder in it.
        QTest::newRow("hostile") << "../x&key=evil/..\\ключ" << "/api/tech/data?key=..%2Fx%26key%3Devil%2F..%5C%D0%BA%D0%BB%D1%8E%D1%87"
                                 << "tillora-..xkeyevil..-2026-03-05.json";
    }

    void dataKeyTravelsSafely()
    {
        QFETCH(QString, key);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QCOMPARE(Tech::dataPath(key), path);
        // The day is passed in and not read from a clock, so the expected names can be fixed in
        // the rows.
        QCOMPARE(Tech::dataFileName(key, QDate(2026, 3, 5)), file);
    }
};

QTEST_MAIN(TestTechRules)
#include "tst_tech_rules.moc"
