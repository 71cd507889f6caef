// The self-updater: which answers make an offer, the install script for
// hostile folder names (golden files), and the installation against a
// scripted back end with a fake process starter.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/platform.h"
#include "core/updater.h"
#include "support/test_scope.h"
#include "widgets/update_bar.h"

#ifndef TILLORA_TEST_DATA
#error "TILLORA_TEST_DATA names the tests' data folder"
#endif

namespace {

// Path and query together are the key for scripted answers and for counting requests, so this text
// has to match the updater's request exactly, platform included.
const QString kLatest = QStringLiteral("/api/app/latest?platform=windows");
// 64 lower-case hex digits. The table below cuts, lengthens or recases this value, and every
// accepted offer must come out with exactly this spelling.
const QString kSha = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// A complete, acceptable answer with single fields replaced. Each key in changes overwrites or
// adds one field, so a row differs from a good offer only in what it names: {"build": 73} leaves
// address, checksum and size valid.
QJsonObject offerJson(const QJsonObject &changes = {})
{
    QJsonObject o{{QStringLiteral("available"), true},
                  {QStringLiteral("build"), 74},
                  {QStringLiteral("version"), QStringLiteral("1.2.0")},
                  {QStringLiteral("url"), QStringLiteral("/files/tillora-74.zip")},
                  {QStringLiteral("sha256"), kSha},
                  {QStringLiteral("size"), 1024}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // The text "<drop>" takes the key out altogether. A JSON null is inserted like other
        // values, which keeps "missing" and "null" two separate cases.
        if (it.value() == QLatin1String("<drop>"))
            o.remove(it.key());
        else
            o.insert(it.key(), it.value());
    }
    return o;
}

// Stands in for the operating system: it notes the command and the exit code instead of acting on
// them, so the test process survives an install. Set the flags before install(); read the records
// after it.
class FakeProcesses : public Processes {
public:
    bool windows = true;
    bool starts = true;
    bool scriptRuns = true; // the started script leaves its mark
    QString program;
    QStringList args;
    int started = 0;
    // A list rather than a flag, so comparing with {0} proves both the code and that the app was
    // ended exactly once.
    QList<int> exits;

    bool canInstallUpdates() const override { return windows; }
    bool startDetached(const QString &p, const QStringList &a) override
    {
        ++started;
        program = p;
        args = a;
        // A refused start leaves no mark, whatever scriptRuns says. With starts true and
        // scriptRuns false the call reports success but no mark appears, which is the "started but
        // silent" case.
        if (starts && scriptRuns) {
            // The script's path is the last argument, so the mark lands beside the script. Opening
            // for writing is enough to create the empty file; an argument added after the path
            // would put the mark in the wrong place.
            QFile mark(QFileInfo(a.last()).dir().filePath(QStringLiteral("update.started")));
            mark.open(QIODevice::WriteOnly);
        }
        return starts;
    }
    void exitApp(int code) override { exits << code; }
};

// A test scope whose back end offers build 74 with an archive of known bytes.
struct UpdateFixture {
    // Declared first, so it is built before the other members and destroyed after them.
    TestScope t;
    QTemporaryDir temp;
    // Platform takes ownership through the unique_ptr made in the constructor. This plain pointer
    // stays for setting flags and reading records; never delete it here.
    FakeProcesses *processes = new FakeProcesses;
    // 15 bytes repeated 200 times, 3000 in all. It only has to be known and long enough to alter a
    // byte in the middle; no test unpacks it.
    QByteArray archive = QByteArrayLiteral("PK\x03\x04 new build ").repeated(200);

    UpdateFixture()
    {
        Platform::setProcesses(std::unique_ptr<Processes>(processes));
        // Download folders go below the fixture's own temporary folder, which disappears with the
        // fixture.
        updater().setTempRoot(temp.path());
        updater().setStartWaitMs(2000);
        serve(archive);
    }
    // Runs before the members are destroyed, so the fake is withdrawn while the scope and the
    // temporary folder still exist.
    ~UpdateFixture() { Platform::setProcesses(nullptr); }

    // Scripts both halves of an update: the offer and the archive it points to. The checksum is
    // taken over offered if that is given, else over bytes, so passing two different arrays makes
    // a download that cannot match its offer. The size always describes bytes, which leaves the
    // checksum as the only mismatch.
    void serve(const QByteArray &bytes, const QByteArray &offered = {})
    {
        // The test is for null, not for empty: an array that is empty but not null is hashed as
        // zero bytes instead of falling back to bytes.
        const QByteArray sha = QCryptographicHash::hash(offered.isNull() ? bytes : offered, QCryptographicHash::Sha256).toHex();
        t.backend.on("GET", kLatest, 200,
                     offerJson({{QStringLiteral("url"), QStringLiteral("/files/update.zip")},
                                {QStringLiteral("sha256"), QString::fromLatin1(sha)},
                                {QStringLiteral("size"), qint64(bytes.size())}}));
        t.backend.onRaw("GET", QStringLiteral("/files/update.zip"), 200, bytes, "application/zip");
    }
    // Runs one check to its end and tells whether an offer is held. Since an earlier offer
    // survives a fruitless check, true proves a fresh offer only on the first call.
    bool offered()
    {
        finish(updater().check());
        return updater().available().has_value();
    }
    // The folder of the latest attempt, so has() looks at that attempt alone. Keep a copy of the
    // name before installing again if the two are to be compared.
    QString folder() const { return updater().lastFolder(); }
    bool has(const QString &name) const { return QFileInfo::exists(QDir(folder()).filePath(name)); }
};

QString goldenPath(const QString &name)
{
    // Adjacent literals are joined at compile time, so TILLORA_TEST_DATA has to be defined as a
    // quoted string, not as a bare path.
    return QStringLiteral(TILLORA_TEST_DATA "/update_scripts/") + name + QStringLiteral(".ps1");
}

} // namespace

// Qt Test finds the private slots by name and runs X once for each row that X_data adds. Tests
// that need a back end build a new UpdateFixture in each run, so flags, answers and folders do not
// carry over between rows.
class TstUpdater : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What an answer of GET /api/app/latest offers. The version and the
    // checksum go into the script and the address is fetched: anything but
    // plain values on the back end's own host is no offer.
    void offerTable_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("base");
        QTest::addColumn<qint64>("build"); // 0: no offer
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("version");
        const QString base = QStringLiteral("https://api.tillora.kz:8443");
        const QString url = base + QStringLiteral("/files/tillora-74.zip");
        // Empty u and b stand for the usual address and base. For build 0 the expected address and
        // version are left blank, because offerTable() returns before it compares them.
        auto row = [&](const char *tag, const QJsonObject &changes, qint64 build, QString u = {}, QString v = QStringLiteral("1.2.0"),
                       QString b = {}) {
            QTest::newRow(tag) << QJsonValue(offerJson(changes)) << (b.isEmpty() ? base : b) << build
                               << (build ? (u.isEmpty() ? url : u) : QString()) << (build ? v : QString());
        };
        row("build 74 is offered", {}, 74);
        // The boundary: a build equal to the running one is not newer, so 74 is the lowest that is
        // offered here.
        row("build 73 is ours", {{QStringLiteral("build"), 73}}, 0);
        // A build is a whole number: 74.9 is no build 74.
        row("build 74.9 refused", {{QStringLiteral("build"), 74.9}}, 0);
        // Rounding to the nearest whole number would turn this into 74 and make an offer.
        row("build 73.9 refused", {{QStringLiteral("build"), 73.9}}, 0);
        // JSON has one number type, so 74.0 and 74 are the same value and must not be told apart.
        row("build 74.0 is 74", {{QStringLiteral("build"), 74.0}}, 74);
        row("build as text", {{QStringLiteral("build"), QStringLiteral("80")}}, 0);
        row("build missing", {{QStringLiteral("build"), QStringLiteral("<drop>")}}, 0);
        row("available false", {{QStringLiteral("available"), false}}, 0);
        // Only a real JSON true counts; neither 1 nor the text "true" is converted.
        row("available as 1", {{QStringLiteral("available"), 1}}, 0);
        row("available as text", {{QStringLiteral("available"), QStringLiteral("true")}}, 0);
        row("checksum missing", {{QStringLiteral("sha256"), QStringLiteral("<drop>")}}, 0);
        row("checksum null", {{QStringLiteral("sha256"), QJsonValue()}}, 0);
        row("checksum 63 digits", {{QStringLiteral("sha256"), kSha.left(63)}}, 0);
        row("checksum 65 digits", {{QStringLiteral("sha256"), kSha + QLatin1Char('0')}}, 0);
        row("checksum not hex", {{QStringLiteral("sha256"), kSha.left(63) + QLatin1Char('g')}}, 0);
        // 62 digits plus two characters make 64 again, so the length is right and only the look at
        // each character can refuse it.
        row("checksum with a quote", {{QStringLiteral("sha256"), kSha.left(62) + QStringLiteral("'a")}}, 0);
        // In a regular expression $ also matches just before a final line feed, so a pattern
        // ending in $ would let this through. The match has to reach the very end of the text.
        row("checksum with a final line feed", {{QStringLiteral("sha256"), kSha + QLatin1Char('\n')}}, 0);
        row("checksum after a line feed", {{QStringLiteral("sha256"), QLatin1Char('\n') + kSha}}, 0);
        // Accepted, but offerTable() compares with the lower-case kSha, so the offer has to carry
        // the checksum in lower case.
        row("checksum in capitals", {{QStringLiteral("sha256"), kSha.toUpper()}}, 74);
        // A number is taken over as its shortest text: 2.5 gives "2.5", and 3 below gives "3", not
        // "3.0".
        row("version as number", {{QStringLiteral("version"), 2.5}}, 74, {}, QStringLiteral("2.5"));
        row("version as whole number", {{QStringLiteral("version"), 3}}, 74, {}, QStringLiteral("3"));
        row("version with + and -", {{QStringLiteral("version"), QStringLiteral("1.2.0-rc.1+b7")}}, 74, {}, QStringLiteral("1.2.0-rc.1+b7"));
        row("version with a quote", {{QStringLiteral("version"), QStringLiteral("1.0'; Start-Process calc; '")}}, 0);
        // PowerShell takes U+2019 for a single quote too, so refusing only the ASCII apostrophe
        // would not be enough.
        row("version with a curly quote", {{QStringLiteral("version"), QStringLiteral("1.0\u2019")}}, 0);
        row("version with a blank", {{QStringLiteral("version"), QStringLiteral("1.0 beta")}}, 0);
        row("version in Cyrillic", {{QStringLiteral("version"), QStringLiteral("1.0-бета")}}, 0);
        row("version with a final line feed", {{QStringLiteral("version"), QStringLiteral("1.2.0\n")}}, 0);
        row("version empty", {{QStringLiteral("version"), QString()}}, 0);
        row("version missing", {{QStringLiteral("version"), QStringLiteral("<drop>")}}, 0);
        row("version as object", {{QStringLiteral("version"), QJsonObject{}}}, 0);
        // The size may be absent, but one that is present and not a whole number, or is negative,
        // refuses the whole offer, as the next three rows show.
        row("size missing", {{QStringLiteral("size"), QStringLiteral("<drop>")}}, 74);
        row("size as text", {{QStringLiteral("size"), QStringLiteral("1024")}}, 0);
        row("size below zero", {{QStringLiteral("size"), -1}}, 0);
        row("size with a fraction", {{QStringLiteral("size"), 1024.5}}, 0);
        row("path with a query", {{QStringLiteral("url"), QStringLiteral("/files/t.zip?v=74")}}, 74, base + QStringLiteral("/files/t.zip?v=74"));
        // A base ending in a slash and a path starting with one must give a single slash between
        // them, so the expected address is the usual one.
        row("base with a slash", {}, 74, url, QStringLiteral("1.2.0"), base + QLatin1Char('/'));
        // This path does begin with a slash, so asking for a leading slash is not enough: resolved
        // as a URL, // starts a new host.
        row("another host by //", {{QStringLiteral("url"), QStringLiteral("//evil.example/t.zip")}}, 0);
        row("a full address", {{QStringLiteral("url"), QStringLiteral("https://evil.example/t.zip")}}, 0);
        row("no leading slash", {{QStringLiteral("url"), QStringLiteral("evil.example/t.zip")}}, 0);
        row("user info trick", {{QStringLiteral("url"), QStringLiteral("@evil.example/t.zip")}}, 0);
        row("port trick", {{QStringLiteral("url"), QStringLiteral(":9999/t.zip")}}, 0);
        // Some URL parsers read a backslash as a slash, which would turn this into the // case
        // above.
        row("backslash", {{QStringLiteral("url"), QStringLiteral("/\\evil.example/t.zip")}}, 0);
        row("line break", {{QStringLiteral("url"), QStringLiteral("/t.zip\r\nHost: evil.example")}}, 0);
        row("blank", {{QStringLiteral("url"), QStringLiteral("/t .zip")}}, 0);
        row("empty path", {{QStringLiteral("url"), QString()}}, 0);
        row("path as number", {{QStringLiteral("url"), 7}}, 0);
        // The offer inside the array is a good one, so only the outer type can be the reason for
        // refusing it.
        QTest::newRow("not an object") << QJsonValue(QJsonArray{offerJson()}) << base << qint64(0) << QString() << QString();
    }
    void offerTable()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QString, base);
        QFETCH(qint64, build);
        QFETCH(QString, url);
        QFETCH(QString, version);
        // offerFrom() works on the parsed answer and the base alone, so this table needs neither a
        // fixture nor a back end.
        const auto offer = Updater::offerFrom(answer, base);
        QCOMPARE(offer.has_value(), build != 0);
        if (!offer)
            return;
        QCOMPARE(offer->build, build);
        QCOMPARE(offer->url, url);
        QCOMPARE(offer->version, version);
        QCOMPARE(offer->sha256, kSha);
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("C:\\Tillora") << QStringLiteral("'C:\\Tillora'");
        QTest::newRow("apostrophe") << QStringLiteral("Joe's") << QStringLiteral("'Joe''s'");
        // PowerShell lets U+2018 to U+201B open and close a literal just like the ASCII
        // apostrophe. Each is doubled with itself, so the name keeps its own character when the
        // script is read.
        QTest::newRow("U+2018") << QStringLiteral("a\u2018b") << QStringLiteral("'a\u2018\u2018b'");
        QTest::newRow("U+2019") << QStringLiteral("a\u2019b") << QStringLiteral("'a\u2019\u2019b'");
        QTest::newRow("U+201A") << QStringLiteral("a\u201Ab") << QStringLiteral("'a\u201A\u201Ab'");
        QTest::newRow("U+201B") << QStringLiteral("a\u201Bb") << QStringLiteral("'a\u201B\u201Bb'");
        // Inside single quotes a double quote, straight or curly, has no meaning to PowerShell;
        // doubling it would change the name.
        QTest::newRow("double quotes stay") << QStringLiteral("a\"b\u201Cc\u201D") << QStringLiteral("'a\"b\u201Cc\u201D'");
        QTest::newRow("dollar stays literal") << QStringLiteral("$env:x") << QStringLiteral("'$env:x'");
        QTest::newRow("empty") << QString() << QStringLiteral("''");
    }
    void quoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(Updater::quote(text), quoted);
    }

    // The whole script for hostile folder and program names, against golden
    // files (TILLORA_WRITE_GOLDEN=1 rewrites them after a deliberate change).
    void script_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sha");
        QTest::addColumn<QString>("version");
        QTest::newRow("plain") << "plain" << "C:\\Users\\aliya\\AppData\\Local\\Temp\\tl2-update-Ab12Cd"
                               << "C:\\Program Files\\Tillora\\tillora.exe" << kSha << "1.2.0";
        QTest::newRow("apostrophes") << "apostrophes" << "C:\\Users\\O'Brien\\AppData\\Local\\Temp\\tl2-update-x1"
                                     << "C:\\Clubs\\Joe's Place\\tillora.exe" << kSha << "1.2.0";
        // The square brackets matter as well: where PowerShell expects a path pattern, [1] is a
        // wildcard that matches the character 1.
        QTest::newRow("curly quotes") << "curly_quotes"
                                      << QStringLiteral("C:\\Users\\\u2018Алия\u2019\\Temp\\tl2-update-x2")
                                      << QStringLiteral("C:\\Игры\\\u201AКлуб\u201B [1]\\tillora.exe") << kSha << "1.2.0-rc.1";
        QTest::newRow("spaces and Cyrillic") << "spaces_cyrillic"
                                             << QStringLiteral("C:\\Пользователи\\Алия Н\\Temp\\tl2-update-x3")
                                             << QStringLiteral("D:\\Клуб Арена\\Tillora App\\tillora.exe") << kSha << "2.0";
        // The program name holds three apostrophes. Left undoubled, they would make an odd count
        // together with the enclosing pair, and the rest of the name would stand outside the
        // literal.
        QTest::newRow("a name that tries to run code") << "injection" << "C:\\Temp\\tl2-update-x4"
                                                       << "C:\\x\\'; Start-Process calc; '\\tillo'ra.exe" << kSha << "1.2.0";
        QTest::newRow("no checksum") << "no_checksum" << "C:\\Temp\\tl2-update-x5" << "C:\\Tillora\\tillora.exe" << QString()
                                     << "1.2.0";
    }
    void script()
    {
        QFETCH(QString, golden);
        QFETCH(QString, folder);
        QFETCH(QString, program);
        QFETCH(QString, sha);
        QFETCH(QString, version);
        // A fixed pid keeps the text the same in every run. The archive path is joined with a
        // backslash by hand, because these are Windows paths even when the test runs on another
        // system.
        const QString text = Updater::updateScript({.folder = folder,
                                                    .program = program,
                                                    .pid = 4242,
                                                    .sha256 = sha.isEmpty() ? std::nullopt : std::optional<QString>(sha),
                                                    .version = version,
                                                    .archive = folder + QStringLiteral("\\update.zip")});
        QFile file(goldenPath(golden));
        // Being set is what counts, so even TILLORA_WRITE_GOLDEN=0 rewrites the files. Such a run
        // returns before any comparison and proves nothing about the script.
        if (qEnvironmentVariableIsSet("TILLORA_WRITE_GOLDEN")) {
            QDir().mkpath(QFileInfo(file).path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            return;
        }
        // Opened without the text flag, so line ends are compared as they are; a golden file whose
        // line ends were converted no longer matches.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(text, QString::fromUtf8(file.readAll()));
        // However hostile the names, every literal closes where it opened:
        // outside the quotes no ' and no U+2018–U+201B remain.
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // Starts afresh on each line, so a literal that runs over a line end fails. All quote
            // characters count, also in comments or double-quoted strings: a script comment with a
            // lone apostrophe would fail too.
            bool inside = false;
            for (qsizetype i = 0; i < line.size(); ++i) {
                const char16_t c = line[i].unicode();
                const bool quote = c == u'\'' || (c >= 0x2018 && c <= 0x201B);
                if (!quote)
                    continue;
                // Only the same character twice counts as doubled, and only inside a literal. In
                // 'Joe''s' the first quote opens, the pair after e is skipped and the last one
                // closes. In '' the first opens and the second closes, since nothing was open
                // before it.
                if (inside && i + 1 < line.size() && (line[i + 1].unicode() == c)) {
                    ++i; // a doubled quote inside a literal
                    continue;
                }
                inside = !inside;
            }
            QVERIFY2(!inside, qPrintable(line));
        }
    }

    void startCommand()
    {
        // cmd's start takes a first quoted argument as the window title, hence the empty "" before
        // the options. -File has to come last, because PowerShell hands whatever follows the path
        // to the script. The path with a blank stays one list entry.
        QCOMPARE(Updater::startArguments(QStringLiteral("C:\\T mp\\update.ps1")),
                 QStringList({"/c", "start", "\"\"", "/min", "powershell", "-NoProfile", "-ExecutionPolicy", "Bypass",
                              "-WindowStyle", "Hidden", "-File", "C:\\T mp\\update.ps1"}));
    }

    // The check carries no token, reads only a 200, and keeps an earlier
    // offer when the answer offers nothing.
    void checkKeepsOffer()
    {
        UpdateFixture f;
        // Set before the check; without a token to send, the missing header further down would
        // prove nothing.
        f.t.api->setToken(QStringLiteral("secret-token"));
        QSignalSpy changed(&updater(), &Updater::availableChanged);
        QVERIFY(f.offered());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!f.t.backend.requests.last().hasHeader("authorization"));
        QCOMPARE(updater().available()->version, QStringLiteral("1.2.0"));

        // Three answers without an offer follow: a plain no, a 500 and a 200 that is not JSON. The
        // signal count must stay at 1 through all of them, so the bar is not told of a change that
        // did not happen.
        f.t.backend.on("GET", kLatest, 200, QJsonObject{{QStringLiteral("available"), false}});
        finish(updater().check());
        QVERIFY(updater().available());
        f.t.backend.on("GET", kLatest, 500, QJsonObject{});
        finish(updater().check());
        f.t.backend.onRaw("GET", kLatest, 200, "not json");
        finish(updater().check());
        QVERIFY(updater().available());
        QCOMPARE(changed.count(), 1);

        // A later build does replace the held offer, and this is what the second signal stands
        // for.
        f.t.backend.on("GET", kLatest, 200, offerJson({{QStringLiteral("build"), 80}, {QStringLiteral("version"), QStringLiteral("2.0")}}));
        finish(updater().check());
        QCOMPARE(updater().available()->build, 80);
        QCOMPARE(changed.count(), 2);
    }

    // On resume a check runs only when the last one began 20 s or more ago.
    void resumeRule_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("checks");
        QTest::newRow("19 s") << qint64(19000) << false;
        QTest::newRow("20 s") << qint64(20000) << true;
        QTest::newRow("2 min") << qint64(120000) << true;
    }
    void resumeRule()
    {
        QFETCH(qint64, after);
        QFETCH(bool, checks);
        UpdateFixture f;
        qint64 now = 1000000;
        // The injected clock moves only when the test adds to it, so the 2 min row takes no real
        // time. The first check begins at 1000000; at 1019000 resuming is too early, at 1020000 it
        // is just late enough.
        updater().setClock([&now] { return now; });
        // Made before start(), so the signal of the first check cannot be missed.
        QSignalSpy checked(&updater(), &Updater::checked);
        updater().start();
        QVERIFY(updater().started());
        QVERIFY(checked.wait(TestTime::waitMs()));
        updater().start(); // a second start does nothing
        now += after;
        updater().resumed();
        if (checks)
            QVERIFY(checked.wait(TestTime::waitMs()));
        // The 19 s row has no signal to wait for, so the count is read only after the drain;
        // otherwise an unwanted second request might be overlooked. A check by the second start()
        // would show here as well.
        f.t.drainAnswers();
        QCOMPARE(f.t.backend.count("GET", kLatest), checks ? 2 : 1);
    }

    // The whole installation: download with progress, checksum, script next
    // to the archive, the exact command, and the end of the app only once the
    // script has shown that it runs.
    void installRunsScriptThenEnds()
    {
        UpdateFixture f;
        QVERIFY(f.offered());
        QList<double> seen;
        // With the back end as context object the connection ends with this fixture. progress() is
        // empty when no download is under way, so only real values are collected.
        connect(&updater(), &Updater::progressChanged, &f.t.backend, [&seen] {
            if (updater().progress())
                seen << *updater().progress();
        });
        finish(updater().install());
        QCOMPARE(f.processes->exits, QList<int>{0});
        QVERIFY(QFileInfo(f.folder()).fileName().startsWith(QStringLiteral("tl2-update-")));
        QCOMPARE(QFileInfo(f.folder()).dir().absolutePath(), QDir(f.temp.path()).absolutePath());
        QFile zip(QDir(f.folder()).filePath(QStringLiteral("update.zip")));
        QVERIFY(zip.open(QIODevice::ReadOnly));
        QCOMPARE(zip.readAll(), f.archive);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), 0.0);
        QCOMPARE(seen.last(), 1.0);
        // Equal neighbours are allowed, but progress must never fall back.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));

        // The arguments are compared as exact text, so the path needs the platform's own
        // separators.
        const QString scriptPath = QDir::toNativeSeparators(QDir(f.folder()).filePath(QStringLiteral("update.ps1")));
        QCOMPARE(f.processes->program, QStringLiteral("cmd"));
        QCOMPARE(f.processes->args, Updater::startArguments(scriptPath));
        QFile script(scriptPath);
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray bytes = script.readAll();
        // Windows PowerShell reads a script without this UTF-8 mark in the system's ANSI code
        // page, which would garble Cyrillic folder names. The three bytes are cut off before the
        // text is decoded.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(f.archive, QCryptographicHash::Sha256).toHex());
        QVERIFY(text.contains(QStringLiteral("if ($hash -ne '%1')").arg(sha)));
        // The blank after the number belongs to the match: without it pid 42 would also be found
        // in a script that waits for 4210.
        QVERIFY(text.contains(QStringLiteral("Wait-Process -Id %1 ").arg(QCoreApplication::applicationPid())));
        QVERIFY(text.contains(QStringLiteral("'updated to 1.2.0'")));
        QVERIFY(!updater().error());
    }

    // A download that fails or does not match its checksum never reaches
    // the install step: no script, no process, and the bar offers it again.
    void badDownloadStops_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("tampered");
        QTest::addColumn<QString>("error");
        QTest::newRow("checksum mismatch") << 200 << true
                                           << "Не получилось обновить: архив повреждён: контрольная сумма не совпала";
        QTest::newRow("404") << 404 << false << "Не получилось обновить: сервер ответил 404";
        QTest::newRow("500") << 500 << false << "Не получилось обновить: сервер ответил 500";
    }
    void badDownloadStops()
    {
        QFETCH(int, httpStatus);
        QFETCH(bool, tampered);
        QFETCH(QString, error);
        UpdateFixture f;
        QByteArray served = f.archive;
        // Byte 100 is the u of "build" in the seventh repeat (100 = 6 × 15 + 10). The length stays
        // 3000, so only the checksum can reveal the change.
        if (tampered)
            served[100] = 'X';
        f.serve(served, f.archive);
        QVERIFY(f.offered());
        // Replaced after the check, so the offer stays good and only the download fails.
        if (httpStatus != 200)
            f.t.backend.onRaw("GET", QStringLiteral("/files/update.zip"), httpStatus, "<html>nope</html>", "text/html");
        finish(updater().install());
        QCOMPARE(updater().error(), std::optional<QString>(error));
        QVERIFY(!updater().progress());
        QCOMPARE(f.processes->started, 0);
        QVERIFY(f.processes->exits.isEmpty());
        QVERIFY(!f.has(QStringLiteral("update.ps1")));

        // Each attempt uses a folder of its own.
        const QString first = f.folder();
        // No new check is needed: the held offer already carries the checksum of f.archive, which
        // the back end now really sends. This also shows that a failed attempt does not block the
        // next one.
        f.serve(f.archive);
        finish(updater().install());
        QVERIFY(f.folder() != first);
        QCOMPARE(f.processes->exits, QList<int>{0});
        QVERIFY(!updater().error());
    }

    // The script must be seen running before the app ends; otherwise the
    // app stays and says why.
    void startNotConfirmed_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("error");
        QTest::newRow("start refused") << false << "Не получилось обновить: не удалось запустить установку";
        QTest::newRow("started but silent") << true << "Не получилось обновить: установка не запустилась";
    }
    void startNotConfirmed()
    {
        QFETCH(bool, starts);
        QFETCH(QString, error);
        UpdateFixture f;
        f.processes->starts = starts;
        f.processes->scriptRuns = false;
        // The silent row sits out this whole wait, so it is shorter than the fixture's 2000 ms.
        updater().setStartWaitMs(300);
        QVERIFY(f.offered());
        finish(updater().install());
        // One start in both rows, since the fake counts before it answers; a refused start is not
        // tried again.
        QCOMPARE(f.processes->started, 1);
        QVERIFY(f.processes->exits.isEmpty());
        QCOMPARE(updater().error(), std::optional<QString>(error));
        QVERIFY(!updater().progress());
    }

    // Elsewhere than on Windows the check and the download run; the install
    // step says it is not available.
    void notWindows()
    {
        UpdateFixture f;
        f.processes->windows = false;
        QVERIFY(f.offered());
        finish(updater().install());
        QCOMPARE(updater().error(),
                 std::optional<QString>(QStringLiteral("Не получилось обновить: установка обновлений работает только в Windows")));
        // The archive is there but the script is not, which places the refusal after the download
        // and before the script is written.
        QVERIFY(f.has(QStringLiteral("update.zip")));
        QVERIFY(!f.has(QStringLiteral("update.ps1")));
        QCOMPARE(f.processes->started, 0);
    }

    // The bar follows the offer, the download's percent and the error.
    void updateBar()
    {
        UpdateFixture f;
        QWidget host;
        // The host owns the bar and deletes it. It is declared after the fixture, so both widgets
        // are gone before the fixture is taken down.
        auto &bar = *new UpdateBar(&host);
        host.resize(800, 40);
        // A child of a hidden window is never visible, so the host has to be shown first for the
        // next check to say anything about the bar itself.
        host.show();
        QVERIFY(!bar.isVisible());
        QVERIFY(f.offered());
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.text(), QStringLiteral("Вышла новая версия Tillora 1.2.0"));
        auto *now = bar.findChild<QAbstractButton *>(QStringLiteral("updateNow"));
        QVERIFY(now && now->isVisible());

        // A download that stalls after its head: 0 % and no button, and a
        // second press starts nothing.
        f.t.backend.headThenStall("GET", QStringLiteral("/files/update.zip"));
        QTest::mouseClick(now, Qt::LeftButton);
        // Compared straight after the click, without waiting for a first progress value from the
        // back end.
        QCOMPARE(bar.text(), QStringLiteral("Скачиваю версию 1.2.0… 0%"));
        QVERIFY(!now->isVisible());
        // Not passed to finish(), because the download in progress is stalled and is not going to
        // end.
        updater().install();
        QTRY_COMPARE(f.t.backend.count("GET", QStringLiteral("/files/update.zip")), 1);
        f.t.drainAnswers();
        // The waiting comparison above passes as soon as one request has arrived. Counting again
        // after the drain catches a second one that comes later.
        QCOMPARE(f.t.backend.count("GET", QStringLiteral("/files/update.zip")), 1);
    }

    void updateBarError()
    {
        UpdateFixture f;
        QWidget host;
        auto &bar = *new UpdateBar(&host);
        host.show();
        QVERIFY(f.offered());
        // An empty body with status 404: the message has to come from the status alone.
        f.t.backend.onRaw("GET", QStringLiteral("/files/update.zip"), 404, "", "text/plain");
        finish(updater().install());
        QCOMPARE(bar.text(), QStringLiteral("Не получилось обновить: сервер ответил 404"));
        auto *label = bar.findChild<QLabel *>(QStringLiteral("updateText"));
        // WindowText is the palette role a QLabel draws its text with, so the error colour is
        // expected there.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xFF, 0x52, 0x52));
        QVERIFY(bar.findChild<QAbstractButton *>(QStringLiteral("updateNow"))->isVisible());
    }
};

// Makes the application object that the widgets need. Q_OBJECT is used in a .cpp file here, so
// moc's output has to be included after the class.
QTEST_MAIN(TstUpdater)
#include "tst_updater.moc"
