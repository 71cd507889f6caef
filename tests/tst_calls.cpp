// Guests' calls at the desk: the ring decision (first data silent, NEW only,
// under 16 whole minutes, "id:times" so a second press rings again, three
// lines), the places and ages, the shortcut's link, text and file names
// with their guards against command injection, where the file goes, the
// page's 200 cards and the owner's block, an answer's toasts, the ring that
// waits until answered, and the whole way in the demo: «Проверить как ПК 18»
// rings and is answered.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/data/calls.h"
#include "core/formats.h"
#include "core/platform.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/theme.h"
#include "root.h"
#include "screens/calls/call_card.h"
#include "screens/calls/call_shortcut.h"
#include "screens/calls/calls_screen.h"
#include "screens/frame/calls_watcher.h"
#include "screens/frame/home_shell.h"
#include "support/demo_scope.h"
#include "support/fake_outside.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/ring_toast.h"
#include "widgets/toast.h"

namespace {

// A fixed clock for the tests that pass the time in themselves. Those that go through a screen or
// a watcher build their calls from the current time instead.
const QDateTime kNow = QDateTime(QDate(2026, 3, 7), QTime(9, 30), Qt::UTC); // 14:30 at the club

// Negative seconds give a moment ahead of the clock: -120 is two minutes after now.
QString ago(const QDateTime &now, int seconds) { return now.addSecs(-seconds).toString(Qt::ISODateWithMs); }

// One call as the server sends it. The first press is put 60 seconds before the last one, so the
// two times never coincide and a test can tell which of them an age is counted from.
QJsonObject call(const QString &id, const QString &status, int secondsAgo, int times = 1, const QJsonValue &pc = 7,
                 const QDateTime &now = kNow)
{
    // For 15:59 ago, "lastAt" is 959 seconds back and "at" 1019, which is 16:59. That call still
    // has to ring, so the limit is measured from the last press and not from the first.
    return {{"id", id},         {"status", status},        {"pc", pc},
            {"name", QJsonValue::Null}, {"label", "Позвать оператора"}, {"times", times},
            {"at", ago(now, secondsAgo + 60)}, {"lastAt", ago(now, secondsAgo)}};
}

QJsonObject payload(const QJsonArray &calls) { return {{"calls", calls}}; }

// The expected line of a ring. Its label is the one call() writes, so the two must change
// together. One press gives «зовёт», times 2 gives «зовёт снова (2-й раз)».
QString line(const QString &place, int times = 1)
{
    return times > 1 ? QStringLiteral("🔔 ") + place + QStringLiteral(" зовёт снова (") + QString::number(times)
                           + QStringLiteral("-й раз) — Позвать оператора")
                     : QStringLiteral("🔔 ") + place + QStringLiteral(" зовёт — Позвать оператора");
}

using Payloads = QList<QJsonObject>;
using Rings = QList<QStringList>;

} // namespace

// The ring rules and the shortcut's text are tested as plain functions with no server. The screens
// and watchers run against a fake backend or the demo club, and what would leave the program, such
// as an opened link or copied text, is read back from _out.
class TestCalls : public QObject {
    Q_OBJECT

    FakeOutside _out;

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void init()
    {
        // Cleared before each test and each data row, so checks such as an empty clipboard or
        // exactly one opened link don't see what an earlier test left.
        _out = {};
        _out.install();
    }
    // Runs also after a failed check, so a folder override pointing into a deleted temporary
    // directory can't leak into the next test.
    void cleanup() { CallShortcut::setDownloadsFolder(std::nullopt); }

    void ring_data()
    {
        // The two lists run in parallel: rings[i] is what payloads[i] must produce after all the
        // payloads before it. An empty entry means silence, so both lists need the same length.
        QTest::addColumn<Payloads>("payloads");
        QTest::addColumn<Rings>("rings");
        QTest::newRow("first data silent, a fourth call later rings alone")
            << Payloads{payload({call("1", "NEW", 60), call("2", "NEW", 60, 1, 8), call("3", "NEW", 60, 1, 9)}),
                        payload({call("1", "NEW", 60), call("2", "NEW", 60, 1, 8), call("3", "NEW", 60, 1, 9),
                                 call("4", "NEW", 10, 1, 18)})}
            << Rings{{}, {line("ПК 18")}};
        // 15 * 60 + 59 is 959 seconds, one short of the limit; the next row, at 960, is already
        // too old.
        QTest::newRow("15:59 rings")
            << Payloads{payload({}), payload({call("1", "NEW", 15 * 60 + 59)})} << Rings{{}, {line("ПК 07")}};
        QTest::newRow("16:00 does not")
            << Payloads{payload({}), payload({call("1", "NEW", 16 * 60)})} << Rings{{}, {}};
        QTest::newRow("a press ahead of the clock is recent")
            << Payloads{payload({}), payload({call("1", "NEW", -120)})} << Rings{{}, {line("ПК 07")}};
        // The same id with times 2 makes a new key, "1:2" after "1:1", so it rings again. The last
        // payload repeats "1:2" and stays silent.
        QTest::newRow("pressed again: times 1 → 2 rings «снова» once")
            << Payloads{payload({}), payload({call("1", "NEW", 30)}), payload({call("1", "NEW", 5, 2)}),
                        payload({call("1", "NEW", 5, 2)})}
            << Rings{{}, {line("ПК 07")}, {line("ПК 07", 2)}, {}};
        QTest::newRow("GOING and DONE never ring")
            << Payloads{payload({}), payload({call("1", "GOING", 5), call("2", "DONE", 5)})} << Rings{{}, {}};
        // The first three in the payload's order get a line; the fourth and fifth get none.
        QTest::newRow("five new calls: three lines")
            << Payloads{payload({}), payload({call("1", "NEW", 5, 1, 1), call("2", "NEW", 5, 1, 2), call("3", "NEW", 5, 1, 3),
                                              call("4", "NEW", 5, 1, 4), call("5", "NEW", 5, 1, 5)})}
            << Rings{{}, {line("ПК 01"), line("ПК 02"), line("ПК 03")}};
        // A stale call is not remembered: when it turns recent it rings.
        QTest::newRow("an old call is not taken in")
            << Payloads{payload({}), payload({call("1", "NEW", 20 * 60)}), payload({call("1", "NEW", 60)})}
            << Rings{{}, {}, {line("ПК 07")}};
        // With neither a PC nor a name the place falls back to a fixed word, so the line is never
        // left without a caller.
        QJsonObject named = call("9", "NEW", 5, 1, QJsonValue::Null);
        QTest::newRow("no PC and no name: «Гость»") << Payloads{payload({}), payload({named})} << Rings{{}, {line("Гость")}};
    }
    void ring()
    {
        QFETCH(Payloads, payloads);
        QFETCH(Rings, rings);
        // One memory serves all the payloads of a row. A fresh one per payload would treat each as
        // the first data, and nothing would ring.
        RingMemory memory;
        for (int i = 0; i < payloads.size(); ++i)
            QCOMPARE(callsRing(memory, CallList::fromJson(payloads[i]), kNow), rings[i]);
    }

    void placesAndAges()
    {
        // Builds a call from just an id, a PC and a name, so parsing also has to cope with a
        // numeric id and with the status, times and dates left out.
        const auto place = [](const QJsonValue &pc, const QJsonValue &name) {
            return callPlace(CallList::fromJson(payload({QJsonObject{{"id", 1}, {"pc", pc}, {"name", name}}})).calls.first());
        };
        // Numbers are padded to two digits, and a longer one is kept whole. A name is used when
        // the PC is null.
        QCOMPARE(place(7, QJsonValue::Null), QStringLiteral("ПК 07"));
        QCOMPARE(place(123, QJsonValue::Null), QStringLiteral("ПК 123"));
        QCOMPARE(place(QJsonValue::Null, "VIP-зал"), QStringLiteral("VIP-зал"));
        QCOMPARE(place(QJsonValue::Null, QJsonValue::Null), QStringLiteral("Гость"));
        // Takes an age in seconds and turns it into the moment that agoText compares with kNow.
        // The minutes are whole ones: 135 * 60 seconds give 2 h 15 min, while 59 seconds give no
        // minute yet and read as «только что», as does a moment in the future.
        const auto agoOf = [](int seconds) { return agoText(clubClock(kNow.addSecs(-seconds)), kNow); };
        QCOMPARE(agoOf(59 * 60), QStringLiteral("59 мин назад"));
        QCOMPARE(agoOf(60 * 60), QStringLiteral("1 ч 0 мин назад"));
        QCOMPARE(agoOf(135 * 60), QStringLiteral("2 ч 15 мин назад"));
        QCOMPARE(agoOf(59), QStringLiteral("только что"));
        QCOMPARE(agoOf(-300), QStringLiteral("только что"));
        // An invalid time gives an empty text rather than a made-up age.
        QCOMPARE(agoText(QDateTime(), kNow), QString());
        // A malformed list is the provider's error, not an empty page.
        QVERIFY_THROWS_EXCEPTION(std::exception, CallList::fromJson(QJsonObject{{"calls", "none"}}));
        // A missing list counts as no calls, unlike a list of the wrong type, which throws.
        QCOMPARE(CallList::fromJson(QJsonObject{}).calls.size(), 0);
    }

    void shortcutText_data()
    {
        // A row with a refusal leaves place and file empty, because they are not compared then.
        // The place is the part of the link's query as it stands inside the .cmd file, so its
        // percent signs are doubled.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("file");
        // Encoding turns % into %25, and the batch file needs that percent doubled, because cmd
        // reads %% as one literal percent sign. The file name keeps the plain character.
        QTest::newRow("100%") << "100%" << "" << "name=100%%25" << "Позвать оператора (100%).cmd";
        QTest::newRow("VIP-зал") << "VIP-зал" << "" << "name=VIP-%%D0%%B7%%D0%%B0%%D0%%BB"
                                  << "Позвать оператора (VIP-зал).cmd";
        // Slash and colon are encoded in the link but dropped from the file name, since Windows
        // doesn't allow them there.
        QTest::newRow("a/b:c") << "a/b:c" << "" << "name=a%%2Fb%%3Ac" << "Позвать оператора (abc).cmd";
        QTest::newRow("blanks around 12") << " 12 " << "" << "pc=12" << "Позвать оператора (ПК 12).cmd";
        // Digits are read as a decimal number, so a leading zero changes neither the link nor the
        // file name.
        QTest::newRow("018 is PC 18") << "018" << "" << "pc=18" << "Позвать оператора (ПК 18).cmd";
        QTest::newRow("0") << "0" << "Номер ПК — от 1 до 199" << "" << "";
        QTest::newRow("200") << "200" << "Номер ПК — от 1 до 199" << "" << "";
        // A long run of digits must be refused as a number out of range, and not slip through as a
        // name.
        QTest::newRow("many digits") << "0000000000012345" << "Номер ПК — от 1 до 199" << "" << "";
        QTest::newRow("empty") << "   " << "Впишите номер ПК или имя" << "" << "";
        // A run of blanks and tabs inside a name becomes one space, which is %%20 in the link.
        QTest::newRow("inner blanks") << "Зал  \t 2" << "" << "name=%%D0%%97%%D0%%B0%%D0%%BB%%202"
                                      << "Позвать оператора (Зал 2).cmd";
        // Nothing of a name reaches the command line as a command.
        QTest::newRow("injection") << "x\" & calc & \"!%PATH%^" << ""
                                   << "name=x%%22%%20%%26%%20calc%%20%%26%%20%%22%%21%%25PATH%%25%%5E"
                                   << "Позвать оператора (x & calc & !%PATH%^).cmd";
    }
    void shortcutText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, place);
        QFETCH(QString, file);
        const CallShortcut::Entry e = CallShortcut::entryOf(typed);
        QCOMPARE(e.refusal, refusal);
        // A refused entry has no place or file to compare.
        if (!refusal.isEmpty())
            return;
        // The presence of a PC number decides which pair of functions applies: the pc= form with
        // «ПК» in the file name, or the name= form.
        QCOMPARE(e.pc ? CallShortcut::pcPlace(*e.pc) : CallShortcut::namePlace(e.name), place);
        QCOMPARE(e.pc ? CallShortcut::pcFileName(*e.pc) : CallShortcut::nameFileName(e.name), file);
    }

    void shortcutLink()
    {
        const CallKey key{"demo", "k7Qz-2_m", true};
        const QString link = *CallShortcut::link("https://api.example", key, CallShortcut::anyPc);
        // Here %COMPUTERNAME% keeps single percent signs, so that cmd puts in the name of the PC
        // the file is run on. That lets one file serve all the PCs.
        QCOMPARE(link, QStringLiteral("https://api.example/call?club=demo&pc=%COMPUTERNAME%&k=k7Qz-2_m"));
        // The empty quotes after start are the window title. Without them start would take the
        // quoted link for the title and open nothing. The text form uses LF, the bytes for the
        // file CRLF.
        QCOMPARE(CallShortcut::cmdText(link),
                 QStringLiteral("@echo off\nstart \"\" \"https://api.example/call?club=demo&pc=%COMPUTERNAME%&k=k7Qz-2_m\"\n"));
        QCOMPARE(CallShortcut::cmdFileBytes(link),
                 QByteArray("@echo off\r\nstart \"\" \"https://api.example/call?club=demo&pc=%COMPUTERNAME%&k=k7Qz-2_m\"\r\n"));
        QCOMPARE(CallShortcut::commonFileName(), QStringLiteral("Позвать оператора.cmd"));
        // A club or key that could run a command on the guests' PCs makes no link.
        for (const QString &bad : {QStringLiteral("demo\"&calc"), QStringLiteral("de%PATH%mo"), QStringLiteral("demo!x!"),
                                   QStringLiteral(""), QString(65, QLatin1Char('a')), QStringLiteral("клуб")}) {
            // Each string is tried as the club with a valid key and then as the key with a valid
            // club, so neither check can hide behind the other. Besides the characters cmd acts
            // on, the list has an empty string, one of 65 characters and one in Cyrillic.
            QVERIFY2(!CallShortcut::link("https://api.example", CallKey{bad, "k1", true}, CallShortcut::anyPc), qPrintable(bad));
            QVERIFY2(!CallShortcut::link("https://api.example", CallKey{"demo", bad, true}, CallShortcut::anyPc), qPrintable(bad));
        }
        // 64 characters is the longest that still makes a link, one less than the refused length
        // above.
        QVERIFY(CallShortcut::link("https://api.example", CallKey{QString(64, QLatin1Char('a')), "k", false}, "pc=1"));
        // clubIps: only true counts.
        QVERIFY(!CallKey::fromJson(QJsonObject{{"club", "demo"}, {"key", "k"}}).clubIps);
        // The text "true" is not the boolean true, so it leaves the flag off.
        QVERIFY(!CallKey::fromJson(QJsonObject{{"club", "demo"}, {"key", "k"}, {"clubIps", "true"}}).clubIps);
        QVERIFY(CallKey::fromJson(QJsonObject{{"club", "demo"}, {"key", "k"}, {"clubIps", true}}).clubIps);
    }

    // Into the folder with CRLF, replacing an older file; no folder: the
    // clipboard with LF; a write that fails says so.
    void shortcutSave()
    {
        QTemporaryDir dir;
        const QString link = QStringLiteral("https://x/call?club=c&pc=1&k=k");
        QFile old(dir.filePath("a.cmd"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new content on purpose: a save that wrote over the old bytes without
        // truncating would leave a tail, and the comparison below would fail.
        old.write("old text that is longer than the new one ..............................................");
        old.close();
        CallShortcut::Saved s = CallShortcut::save(dir.path(), link, "a.cmd");
        QCOMPARE(s.kind, CallShortcut::Saved::Kind::File);
        // Read through the path that save() returned, which proves the path as well as the
        // content.
        QFile back(s.path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), CallShortcut::cmdFileBytes(link));
        // A successful save to the folder leaves the clipboard alone.
        QCOMPARE(_out.clipboard, QString());

        // A missing folder is not created. The text goes to the clipboard instead, and the last
        // check makes sure no file appeared.
        s = CallShortcut::save(dir.filePath("no-such-folder"), link, "a.cmd");
        QCOMPARE(s.kind, CallShortcut::Saved::Kind::Copied);
        QCOMPARE(_out.clipboard, CallShortcut::cmdText(link));
        QVERIFY(!_out.clipboard.contains(QLatin1Char('\r')));
        QVERIFY(!QFile::exists(dir.filePath("no-such-folder/a.cmd")));

        // A directory that already has the file's name makes the write fail while the folder
        // itself exists. This is the third outcome, which must carry an error text.
        QVERIFY(QDir(dir.path()).mkdir("taken.cmd"));
        s = CallShortcut::save(dir.path(), link, "taken.cmd");
        QCOMPARE(s.kind, CallShortcut::Saved::Kind::Failed);
        QVERIFY(!s.error.isEmpty());
    }

    // 250 waiting calls: the tile counts 250, the page makes 200 cards.
    void twoHundredCards()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        QJsonArray calls;
        // The ids 0 to 249 are all different, while the PCs repeat from 1 to 48. The times come
        // from the current clock, because the screen is not given one.
        for (int i = 0; i < 250; ++i)
            calls << call(QString::number(i), "NEW", 30, 1, 1 + i % 48, QDateTime::currentDateTimeUtc());
        t.backend.on("GET", "/api/calls", 200, payload(calls));
        CallsScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QTRY_VERIFY(screen.grid() && screen.grid()->count() == 200);
        auto *stats = screen.findChild<Stats *>("callsStats");
        QVERIFY(stats);
        // The tile counts the calls in the data, so it stays at 250 although the grid stops at
        // 200.
        QCOMPARE(stats->items().at(0).value, QStringLiteral("250"));
        QCOMPARE(stats->items().at(0).color, std::optional<QColor>(Tl::amber));
        // Indexes start at 0, so 199 is the last of the 200 cards. The grid is told to make its
        // cards up to there before that one is asked for.
        screen.grid()->makeUpTo(199);
        QVERIFY(screen.grid()->card(199));
        // Not the owner: no shortcut block, no key asked for.
        QVERIFY(!screen.findChild<CallShortcutBlock *>());
        QCOMPARE(t.backend.count("GET", "/api/calls/key"), 0);
    }

    void emptyTabsAndCards()
    {
        TestScope t;
        t.signIn("MANAGER", {"bar:sell_products", "cash:open_shift", "staff:manage_employees"});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The only call is already done, so the tab shown first has nothing to list and shows its
        // note, while the "today" tab has one card.
        QJsonObject done = call("5", "DONE", 90, 1, 7, now);
        done.insert("by", "Мария");
        t.backend.on("GET", "/api/calls", 200, payload({done}));
        CallsScreen screen;
        screen.show();
        QTRY_VERIFY(screen.grid());
        auto *none = screen.findChild<EmptyNote *>("callsNone");
        QTRY_VERIFY(none->isVisible());
        screen.selectTab("today");
        QTRY_VERIFY(screen.grid()->isVisible() && screen.grid()->count() == 1);
        QWidget *card = screen.grid()->card(0);
        // A closed call offers no answer, so neither button is made.
        QVERIFY(!card->findChild<QWidget *>("callGo_5"));
        QVERIFY(!card->findChild<QWidget *>("callDone_5"));
        // A manager, even with these rights, doesn't get the owner's shortcut block.
        QVERIFY(!screen.findChild<CallShortcutBlock *>());

        // A new call can be accepted or closed at once, so its card has both buttons. One already
        // accepted can only be closed. Their tones differ too.
        const CallList list = CallList::fromJson(payload({call("1", "NEW", 5, 3, 7, now), call("2", "GOING", 5, 2, 8, now)}));
        CallCard fresh(list.calls[0]);
        QVERIFY(fresh.findChild<QWidget *>("callGo_1") && fresh.findChild<QWidget *>("callDone_1"));
        QVERIFY(fresh.findChild<QWidget *>("callTimes_1"));
        QCOMPARE(CallCard::toneOf(list.calls[0]), Tl::amber);
        CallCard going(list.calls[1]);
        QVERIFY(!going.findChild<QWidget *>("callGo_2") && going.findChild<QWidget *>("callDone_2"));
        QCOMPARE(CallCard::toneOf(list.calls[1]), Tl::bronze);
    }

    // «Иду» or «Готово» pressed twice in one turn of the event loop, or one
    // of each, sends one answer.
    void answerOncePerDoublePress_data()
    {
        // Object names of the two buttons pressed in turn. The id holds a slash, which stays as it
        // is in the names but has to be sent as %2F in the request path.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Иду twice") << "callGo_a/b" << "callGo_a/b";
        QTest::newRow("Готово twice") << "callDone_a/b" << "callDone_a/b";
        QTest::newRow("Иду, then Готово") << "callGo_a/b" << "callDone_a/b";
    }
    void answerOncePerDoublePress()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        // Both answers succeed, so a second request would be counted below instead of being lost
        // in an error.
        t.backend.on("POST", "/api/calls/a%2Fb/going", 200, QJsonObject{});
        t.backend.on("POST", "/api/calls/a%2Fb/done", 200, QJsonObject{});
        t.backend.on("GET", "/api/calls", 200, payload({}));
        SheetPage page;
        const Call c = CallList::fromJson(payload({call("a/b", "NEW", 5)})).calls.first();
        auto *card = new CallCard(c, &page.host);
        card->show();
        // Both clicks happen before control returns to the event loop, so the reply to the first
        // can't have arrived when the second comes. The card itself has to remember that an answer
        // is on its way.
        card->findChild<QAbstractButton *>(first)->click();
        card->findChild<QAbstractButton *>(second)->click();
        QTRY_VERIFY(!toastText(&page.host).isEmpty());
        // The two paths are added together, so the mixed row is covered as well: one request in
        // all, whichever button it came from.
        QCOMPARE(t.backend.count("POST", "/api/calls/a%2Fb/going") + t.backend.count("POST", "/api/calls/a%2Fb/done"), 1);
    }

    // "Иду" posts once to the call's path; a refusal is a toast of its text.
    void answerToasts()
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("POST", "/api/calls/a%2Fb/going", 200, QJsonObject{});
        t.backend.on("POST", "/api/calls/a%2Fb/done", 409, QJsonObject{{"message", "Вызов уже закрыт"}});
        t.backend.on("GET", "/api/calls", 200, payload({}));
        SheetPage page;
        const Call c = CallList::fromJson(payload({call("a/b", "NEW", 5)})).calls.first();
        auto *card = new CallCard(c, &page.host);
        card->show();
        card->findChild<QAbstractButton *>("callGo_a/b")->click();
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Гость видит: оператор идёт (ПК 07)"));
        QCOMPARE(t.backend.count("POST", "/api/calls/a%2Fb/going"), 1);
        // The first answer has finished by now, so the same card takes another press. This one is
        // refused with 409, and the toast shows the server's message.
        card->findChild<QAbstractButton *>("callDone_a/b")->click();
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Вызов уже закрыт"));
    }

    // The owner's block: the key once, the amber warning, a file for a
    // typed PC into the folder (and the folder opened), the clipboard
    // without one; a failed key fetch says so.
    void ownerShortcut()
    {
        QTemporaryDir dir;
        // Set before any download, so that the files go into the temporary directory and not into
        // the user's own folder.
        CallShortcut::setDownloadsFolder(dir.path());
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/calls", 200, payload({}));
        // The answer leaves out "clubIps", which counts as false, so the warning checked below
        // must appear.
        t.backend.on("GET", "/api/calls/key", 200, QJsonObject{{"club", "demo"}, {"key", "k1"}});
        CallsScreen screen;
        screen.resize(1280, 900);
        screen.show();
        QTRY_VERIFY(screen.findChild<QLineEdit *>("callLink"));
        QCOMPARE(screen.findChild<QLineEdit *>("callLink")->text(), t.api->base() + "/call?club=demo&pc=%COMPUTERNAME%&k=k1");
        QVERIFY(screen.findChild<QWidget *>("callNoIps"));
        auto *field = screen.findChild<QLineEdit *>("callPlace");
        // The blanks are trimmed, so this is PC 12 in the file name.
        field->setText(" 12 ");
        screen.findChild<QAbstractButton *>("callDownloadOne")->click();
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Сохранено в «Загрузки»: Позвать оператора (ПК 12).cmd"));
        QVERIFY(QFile::exists(dir.filePath("Позвать оператора (ПК 12).cmd")));
        // After a save the folder is opened, not the file.
        QCOMPARE(_out.opened.last(), QUrl::fromLocalFile(dir.path()));
        // The refusal is the same text that entryOf gives for a number out of range.
        field->setText("200");
        screen.findChild<QAbstractButton *>("callDownloadOne")->click();
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Номер ПК — от 1 до 199"));

        // This path was never created, so the download falls back to the clipboard. The toast
        // names the common file, since no PC was typed for this button.
        CallShortcut::setDownloadsFolder(dir.filePath("gone"));
        screen.findChild<QAbstractButton *>("callDownload")->click();
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Текст ярлыка скопирован — сохраните его в файл Позвать оператора.cmd"));
        QVERIFY(_out.clipboard.startsWith("@echo off\nstart \"\" \""));
        screen.findChild<QAbstractButton *>("callTry")->click();
        // The try button sends 18 where the common link has the computer's name.
        QCOMPARE(_out.opened.last(), QUrl(t.api->base() + "/call?club=demo&pc=18&k=k1"));
        // Two downloads, a refusal and a try have all used the key fetched when the block was
        // built.
        QCOMPARE(t.backend.count("GET", "/api/calls/key"), 1);

        // Replaces the earlier answer. A second screen asks for the key again, gets the refusal
        // and must show the error without a link field.
        t.backend.on("GET", "/api/calls/key", 403, QJsonObject{{"message", "Только владелец"}});
        CallsScreen again;
        again.show();
        QTRY_VERIFY(again.findChild<QWidget *>("callShortcutError"));
        QVERIFY(!again.findChild<QLineEdit *>("callLink"));
    }

    // The watcher asks nothing for a user without the bar right; with it,
    // the first data is silent and a new call rings.
    void watcherGate()
    {
        TestScope t;
        t.signIn("CLEANER");
        QJsonArray calls{call("1", "NEW", 5, 1, 7, QDateTime::currentDateTimeUtc())};
        // The handler reads calls by reference, so whatever the test adds later is in the next
        // answer.
        t.backend.onHandler("GET", "/api/calls", [&](const FakeBackend::Request &) {
            return FakeBackend::Answer{200, FakeBackend::encode(payload(calls))};
        });
        CallsRing ring;
        // A short period, so that the test sees several polls without a long wait.
        ring.setPeriodMs(300);
        QSignalSpy rang(&ring, &RingWatch::rang);
        // Two periods with the gate closed ask for nothing.
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/calls") > 0; }, 2 * 300));
        QCOMPARE(t.backend.count("GET", "/api/calls"), 0);
        QVERIFY(!ring.listening());

        t.signIn("CASHIER", {"bar:sell_products"});
        // Waits until call 1 is remembered under "1:1". It was in the first data, so it must not
        // have rung.
        QVERIFY(waitUntil([&] { return ring.listening() && ring.memory().seen("1:1"); }));
        QCOMPARE(rang.count(), 0);
        // Nothing refreshes the list here, so the ring's own timer has to fetch the new call.
        calls << call("2", "NEW", 2, 1, 18, QDateTime::currentDateTimeUtc());
        QVERIFY(rang.wait(TestTime::waitMs()));
        QCOMPARE(rang.first().first().toStringList(), QStringList{line("ПК 18")});
    }

    // The demo, as the owner: «Проверить как ПК 18» opens the call page,
    // the watcher rings, "Иду" and "Готово" answer it.
    void demoTryRingsAndIsAnswered()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        CallsRing ring;
        QSignalSpy rang(&ring, &RingWatch::rang);
        // Waits until the first data has been taken in. A press before that would belong to the
        // silent first data and never ring.
        QVERIFY(waitUntil([&] { return ring.listening() && !ring.memory().first(); }));
        QCOMPARE(rang.count(), 0);

        CallsScreen screen;
        screen.resize(1280, 900);
        screen.show();
        QTRY_VERIFY(screen.findChild<QAbstractButton *>("callTry"));
        screen.findChild<QAbstractButton *>("callTry")->click();
        QCOMPARE(_out.opened.size(), 1);
        // What the browser does with the link.
        QNetworkAccessManager browser;
        // The link was recorded, not opened, so the test fetches it the way a browser would. The
        // caller owns the reply, hence the unique_ptr.
        std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(_out.opened.first())));
        QVERIFY(waitUntil([&] { return reply->isFinished(); }));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        callsProvider().refresh();
        // The signal may have come while the test was still waiting for the reply. The count is
        // checked first, because wait() alone only notices a later one.
        QVERIFY(rang.count() || rang.wait(TestTime::waitMs()));
        const QStringList lines = rang.first().first().toStringList();
        QCOMPARE(lines, QStringList{line("ПК 18")});

        QTRY_VERIFY(screen.grid() && screen.grid()->count() > 0);
        // The server chose the new call's id, so it is looked up by the PC. If there is none the
        // id stays empty and the next check fails.
        const QString id = [&] {
            for (const Call &c : callsProvider().value()->calls)
                if (c.pc == 18)
                    return c.id;
            return QString();
        }();
        QTRY_VERIFY(screen.findChild<QAbstractButton *>("callGo_" + id));
        screen.findChild<QAbstractButton *>("callGo_" + id)->click();
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Гость видит: оператор идёт (ПК 18)"));
        // Accepting keeps the call on the page: «Иду» goes away, «Готово» remains.
        QTRY_VERIFY(!screen.findChild<QAbstractButton *>("callGo_" + id)
                    && screen.findChild<QAbstractButton *>("callDone_" + id));
        screen.findChild<QAbstractButton *>("callDone_" + id)->click();
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Вызов закрыт · ПК 18"));
        QTRY_VERIFY(!screen.findChild<QAbstractButton *>("callDone_" + id));
        // A wrong key records nothing.
        QUrl wrong = _out.opened.first();
        // Replaces just the query, so the request still goes to the same page of the demo server.
        wrong.setQuery(QStringLiteral("club=demo&pc=5&k=nope"));
        std::unique_ptr<QNetworkReply> refused(browser.get(QNetworkRequest(wrong)));
        QVERIFY(waitUntil([&] { return refused->isFinished(); }));
        QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
    }

    // The frame's watcher rings in whatever section is shown: the owner on
    // the home page hears a guest's press from PC 18. On a phone's width the
    // waiting notice stands above the bottom tabs, also when the window
    // narrows under it.
    void frameRingsInAnySection_data()
    {
        QTest::addColumn<QSize>("size");
        // An invalid size means the window isn't resized after the ring.
        QTest::addColumn<QSize>("then");
        QTest::newRow("wide") << QSize(1280, 800) << QSize();
        QTest::newRow("narrow") << QSize(400, 800) << QSize();
        QTest::newRow("narrowed while shown") << QSize(1280, 800) << QSize(400, 800);
        QTest::newRow("lower while shown") << QSize(400, 800) << QSize(400, 640);
    }
    void frameRingsInAnySection()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, then);
        DemoScope demo;
        demo.onDevice(1);
        TilloraApp app;
        app.resize(size);
        app.show();
        HomeShell *shell = nullptr;
        // The shell and its watcher appear some time after the app is shown, so both are looked
        // for on each turn. The assignment inside the condition keeps the shell for the rest of
        // the test.
        QVERIFY(waitUntil([&] { return (shell = app.findChild<HomeShell *>()) && shell->callsWatcher(); }));
        CallsRing &ring = shell->callsWatcher()->ring();
        QVERIFY(waitUntil([&] { return ring.listening() && !ring.memory().first(); }));
        QNetworkAccessManager browser;
        // Sends a computer's name, "PC18", where the other tests send a bare number. The ring must
        // still say «ПК 18».
        const QUrl link(demo.backend.base() + "/call?club=demo&pc=PC18&k=k7Qz2mVd9xLp");
        std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(link)));
        QVERIFY(waitUntil([&] { return reply->isFinished(); }));
        callsProvider().refresh();
        RingNotice *notice = nullptr;
        QVERIFY(waitUntil([&] {
            // Only the start of the text is compared, so further lines in the same notice don't
            // matter.
            notice = RingNotice::current(shell->window(), QStringLiteral("calls"));
            return notice && notice->text().startsWith(QStringLiteral("🔔 ПК 18 зовёт — Позвать оператора"));
        }));
        QVERIFY(shell->shown() != QLatin1String("calls"));
        // Resized while the notice is up, so it has to move with the window and not just be placed
        // well once.
        if (then.isValid())
            app.resize(then);
        auto *tabs = app.findChild<QWidget *>(QStringLiteral("phoneTabs"));
        QVERIFY(tabs);
        // Taken after the resize, because the final width decides whether the bottom tabs show.
        const bool phone = app.width() < Tl::wideBreakpoint;
        QTRY_COMPARE(tabs->isVisible(), phone);
        // The notice and the tabs are both mapped to the app's coordinates, since positions within
        // different parents can't be compared. The notice must lie wholly inside the window and,
        // while the tabs are visible, not touch them.
        const auto clear = [&] {
            const QRect shown(notice->mapTo(&app, QPoint(0, 0)), notice->size());
            const QRect bar(tabs->mapTo(&app, QPoint(0, 0)), tabs->size());
            return app.rect().contains(shown) && (!tabs->isVisible() || !shown.intersects(bar));
        };
        QTRY_VERIFY2(clear(), qPrintable(QStringLiteral("notice at y %1..%2, tabs from %3")
                                             .arg(notice->mapTo(&app, QPoint(0, 0)).y())
                                             .arg(notice->mapTo(&app, QPoint(0, notice->height())).y())
                                             .arg(tabs->mapTo(&app, QPoint(0, 0)).y())));
        // A toast meanwhile stands above the notice, off its answer button.
        toast(shell, QStringLiteral("Запись закрыта на время проверки"));
        QVERIFY(Toast::current(&app));
        // Mapped to the app in the same way, so that it can be compared with the notice.
        const QRect toastAt(Toast::current(&app)->mapTo(&app, QPoint(0, 0)), Toast::current(&app)->size());
        QVERIFY2(!toastAt.intersects(QRect(notice->mapTo(&app, QPoint(0, 0)), notice->size())),
                 qPrintable(QStringLiteral("toast to y %1, notice from %2")
                                .arg(toastAt.bottom())
                                .arg(notice->mapTo(&app, QPoint(0, 0)).y())));
        // The notice's button opens the calls, where the call is answered.
        notice->findChild<QAbstractButton *>(QStringLiteral("ringAnswer_calls"))->click();
        QTRY_COMPARE(shell->shown(), QStringLiteral("calls"));
        QTRY_VERIFY(!RingNotice::current(shell->window(), QStringLiteral("calls")));
    }

    // A call's ring waits for the desk: a passing toast comes and goes over
    // it; it ends when its button opens the calls, its ✕ hides it, or the
    // call is answered elsewhere (no longer NEW). One ring of two calls
    // stays while one of them still waits.
    void ringWaitsUntilAnswered_data()
    {
        // Names the way the ring ends. The steps before that are the same for all rows.
        QTest::addColumn<QString>("end");
        QTest::newRow("opened") << "opened";
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("answered elsewhere") << "answered";
    }
    void ringWaitsUntilAnswered()
    {
        QFETCH(QString, end);
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QJsonArray calls{call("1", "NEW", 5, 1, 7, now)};
        t.backend.onHandler("GET", "/api/calls", [&](const FakeBackend::Request &) {
            return FakeBackend::Answer{200, FakeBackend::encode(payload(calls))};
        });
        SheetPage page;
        QStringList went;
        // The callback records the section asked for instead of switching to it, so no shell is
        // needed here.
        CallsWatcher watcher(&page.host, [&](const QString &key) { went << key; });
        CallsRing &ring = watcher.ring();
        QVERIFY(waitUntil([&] { return ring.listening() && !ring.memory().first(); }));
        // Two calls arriving in one payload make one notice with a line for each.
        calls << call("2", "NEW", 2, 1, 18, now) << call("3", "NEW", 2, 1, 19, now);
        callsProvider().refresh();
        RingNotice *notice = nullptr;
        QVERIFY(waitUntil([&] { return (notice = RingNotice::current(&page.host, QStringLiteral("calls"))); }));
        QCOMPARE(notice->text(), line("ПК 18") + QLatin1Char('\n') + line("ПК 19"));
        QVERIFY(notice->isVisible());

        // A passing toast leaves; the ring stays.
        toast(&page.host, QStringLiteral("Сохранено"));
        QVERIFY(waitUntil([&] { return !Toast::current(&page.host); }));
        QVERIFY(RingNotice::current(&page.host, QStringLiteral("calls")));

        if (end == QLatin1String("opened")) {
            notice->findChild<QAbstractButton *>(QStringLiteral("ringAnswer_calls"))->click();
            // The click calls back directly, so the section is already recorded on this line.
            QCOMPARE(went, QStringList{QStringLiteral("calls")});
        } else if (end == QLatin1String("hidden")) {
            notice->findChild<QAbstractButton *>(QStringLiteral("ringClose_calls"))->click();
            // Hiding the notice must not open the calls.
            QVERIFY(went.isEmpty());
        } else {
            // One answered: the other still waits, alone.
            calls[1] = call("2", "GOING", 2, 1, 18, now);
            callsProvider().refresh();
            QVERIFY(waitUntil([&] { return notice->text() == line("ПК 19"); }));
            // With the last waiting call closed, the notice has no line left to show and has to go
            // by itself.
            calls[2] = call("3", "DONE", 2, 1, 19, now);
            callsProvider().refresh();
        }
        QVERIFY(waitUntil([&] { return !RingNotice::current(&page.host, QStringLiteral("calls")); }));
    }
};

QTEST_MAIN(TestCalls)
#include "tst_calls.moc"
