// The hall operator's page and its parts: who ends soon, the floor colours,
// the seat search, the breakdown and round forms (their rules, bodies and
// kept clientId), the floor signals given the clock, the PC sheet's
// subtitle and what it offers on each floor page, and the cleaning that fails.

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "core/data/hall.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/frame/orders_watcher.h"
#include "screens/hall/hall_forms.h"
#include "screens/hall/hall_screen.h"
#include "screens/orders/order_card.h"
#include "screens/pc/pc_sheets.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/ring_toast.h"
#include "widgets/server_photo.h"
#include "widgets/sheet_form.h"
#include "widgets/toast.h"

namespace {

// Builds one entry of the hall's busy map. leftMin is a QJsonValue, not an int, so that a test can
// pass Undefined for a player whose time left is not known. sinceAt is "s1" unless given, so the
// players of one hall share it.
QJsonObject player(const QString &guest, const QJsonValue &leftMin, const QString &sinceAt = "s1")
{
    QJsonObject p{{"guest", guest}, {"packet", "Пакет"}, {"since", "14:00"}, {"sinceAt", sinceAt}, {"minutes", 30}};
    // An unknown time leaves the key out of the object altogether, so fromJson meets a missing
    // leftMin and not a zero or a null.
    if (!leftMin.isUndefined())
        p.insert("leftMin", leftMin);
    return p;
}

// The body that GET /api/hall answers with, cut down to what these tests read. busy is keyed by
// the PC's number as a string, and ok false stands for a floor that is not current. Parts without
// an argument here, such as offline and issues, are inserted by the test that needs them.
QJsonObject hallJson(const QJsonObject &busy, const QJsonArray &clean = {}, bool ok = true, const QJsonArray &moves = {},
                     const QJsonObject &round = {})
{
    return {{"live", QJsonObject{{"ok", ok}, {"at", "2026-03-07T10:00:00Z"}, {"busy", busy}}},
            {"clean", clean},
            {"moves", moves},
            {"round", round}};
}

// A PC waiting to be cleaned. n and stopAt together tell one freed seat from another: tests that
// want the same entry again repeat both, and those that want a new one change them. The other
// fields are filler, save where a test overwrites minutesAgo.
QJsonObject cleanEntry(int n, const QString &stopAt, const QString &guest = "Асель")
{
    return {{"n", n}, {"stopAt", stopAt}, {"stopped", "15:20"}, {"minutesAgo", 3}, {"guest", guest}};
}

using Halls = QList<QJsonObject>;
using Minutes = QList<int>;

} // namespace

// Three kinds of test share this class. The first ones call the plain functions on a HallState
// parsed from JSON, with no server. The middle ones put a form or the whole page on a SheetPage
// over a fake backend, whose answers must be set before the page is built. demoWalk runs last,
// against the demo's own state, and its steps depend on one another.
class TestHall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void soon_data()
    {
        // The window is closed at both ends: from two minutes overdue to ten minutes left. -2 and
        // 10 are in, -3 and 11 are out.
        QTest::addColumn<QJsonValue>("leftMin");
        QTest::addColumn<bool>("soon");
        QTest::newRow("-3") << QJsonValue(-3) << false;
        QTest::newRow("-2") << QJsonValue(-2) << true;
        QTest::newRow("10") << QJsonValue(10) << true;
        QTest::newRow("11") << QJsonValue(11) << false;
        // Read as 0, a missing time would fall inside the window and mark the PC as ending soon;
        // it has to stay plainly busy.
        QTest::newRow("unknown") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void soon()
    {
        QFETCH(QJsonValue, leftMin);
        QFETCH(bool, soon);
        // The list and the colour are checked on the same state, so a changed limit in one of them
        // alone fails here.
        const HallState h = HallState::fromJson(hallJson({{"7", player("Арман", leftMin)}}));
        QCOMPARE(int(hallSoon(h).size()), soon ? 1 : 0);
        QCOMPARE(hallLook(h, 7), soon ? PcLook::Soon : PcLook::Busy);
    }

    void soonIsSortedByTimeLeft()
    {
        // The times are 9, -1 and 4 for PCs 3, 4 and 5, so neither the PC number nor the order in
        // the JSON gives the expected 4, 5, 3. The overdue player comes first.
        const HallState h = HallState::fromJson(
            hallJson({{"3", player("a", 9)}, {"4", player("b", -1)}, {"5", player("c", 4)}}));
        QList<int> pcs;
        for (const BusyPc &b : hallSoon(h))
            pcs << b.pc;
        QCOMPARE(pcs, (QList<int>{4, 5, 3}));
    }

    void colours()
    {
        // Two PCs are put in two states at once to fix the order of precedence: 9 is played with 5
        // minutes left and also waits for cleaning, 12 waits for cleaning and is offline as well.
        QJsonObject j = hallJson({{"7", player("a", 5)}, {"8", player("b", 50)}, {"9", player("c", 5)}},
                                 {cleanEntry(9, "t"), cleanEntry(12, "t")});
        j.insert("offline", QJsonObject{{"12", QJsonObject{{"by", "x"}}}});
        const HallState h = HallState::fromJson(j);
        QCOMPARE(hallLook(h, 12), PcLook::Offline); // offline wins over clean
        QCOMPARE(hallLook(h, 9), PcLook::Clean);    // clean wins over soon
        QCOMPARE(hallLook(h, 7), PcLook::Soon);
        QCOMPARE(hallLook(h, 8), PcLook::Busy);
        // PC 1 is in none of the lists, and that is what makes a PC free: no entry says so
        // outright.
        QCOMPARE(hallLook(h, 1), PcLook::Free);
        QCOMPARE(HallScreen::lookColor(PcLook::Offline), Tl::muted);
        QCOMPARE(HallScreen::lookColor(PcLook::Clean), Tl::red);
        QCOMPARE(HallScreen::lookColor(PcLook::Free), Tl::green);
    }

    void search_data()
    {
        // A search made of digits is compared as a number with the whole PC number, so leading
        // zeros drop out. Other text is trimmed and looked for inside the guest's name: " АРМ "
        // finds Арман on PC 17.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("pcs");
        QTest::newRow("empty keeps all") << "  " << QList<int>{7, 17, 21};
        QTest::newRow("007") << "007" << QList<int>{7};
        QTest::newRow("07") << "07" << QList<int>{7};
        // Matched as text, "7" would bring PC 17 as well, since its number ends in 7.
        QTest::newRow("7 is not 17") << "7" << QList<int>{7};
        QTest::newRow("name, any case") << " АРМ " << QList<int>{17};
        QTest::newRow("nobody") << "зз" << QList<int>{};
    }
    void search()
    {
        QFETCH(QString, search);
        // PC 21 is busy under an empty guest name. It must still be listed when the search is
        // blank, though no name can find it.
        const HallState h = HallState::fromJson(
            hallJson({{"7", player("Данияр", 50)}, {"17", player("Арман", 50)}, {"21", player("", 50)}}));
        // QTEST takes the expected value from the row's "pcs" column, which is why there is no
        // QFETCH for it.
        QTEST(hallSeats(h, search), "pcs");
    }

    void issueRules_data()
    {
        // An empty refusal means the draft is accepted. sent is the PC number the body must then
        // carry; in refused rows it is 0 and goes unread.
        QTest::addColumn<QString>("pc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("sent");
        // A number that is there names the PC that is not; a figure that is
        // no number says why, as its field does.
        QTest::newRow("0") << "0" << "Мышь" << "На карте зала нет ПК 0" << 0;
        QTest::newRow("1000") << "1000" << "Мышь" << "На карте зала нет ПК 1000" << 0;
        QTest::newRow("letters") << "ab" << "Мышь" << "Только цифры" << 0;
        // This figure has a space and a decimal part, so it is told apart from letters and gets
        // the text about whole numbers, not the one about digits.
        QTest::newRow("money with kopecks") << "12 500,50" << "Мышь" << "Только целое число" << 0;
        QTest::newRow("empty") << " " << "Мышь" << "Укажите номер ПК" << 0;
        // Spaces and leading zeros are forgiven: the body carries the number 7, not the text that
        // was typed.
        QTest::newRow("007 is PC 7") << " 007 " << "Мышь" << "" << 7;
        QTest::newRow("one character") << "7" << "x" << "Напишите, что сломалось" << 0;
        // The length is judged after trimming: five characters are typed here, but one counts, and
        // one is too few. The "ок" of the rows below shows that two are enough.
        QTest::newRow("spaces around one") << "7" << "  x  " << "Напишите, что сломалось" << 0;
        QTest::newRow("the last PC of the plan") << "48" << "ок" << "" << 48;
        QTest::newRow("one past the plan") << "49" << "ок" << "На карте зала нет ПК 49" << 0;
        QTest::newRow("999, no such PC") << "999" << "ок" << "На карте зала нет ПК 999" << 0;
    }
    void issueRules()
    {
        QFETCH(QString, pc);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(int, sent);
        IssueDraft d;
        d.pc = pc;
        d.text = text;
        const auto r = issueCheck(d);
        QCOMPARE(r ? r->text : QString(), refusal);
        // A body is read only for a draft that passed the check; a refused one has no PC number
        // worth comparing.
        if (!r)
            QCOMPARE(issueBody(d).value("pc").toInt(), sent);
    }

    void issueBodyKeys()
    {
        // The whole object is compared, not key by key, so a stray key fails too: without a photo
        // there must be no "photo" key at all. The text goes out trimmed, and the PC as a number
        // though the draft holds it as a string.
        IssueDraft d{"k", "7", "  Мышь — не работает ", false, std::nullopt};
        QCOMPARE(issueBody(d), (QJsonObject{{"clientId", "k"}, {"pc", 7}, {"text", "Мышь — не работает"}, {"off", false}}));
        d.photo = QStringLiteral("AAAA");
        QCOMPARE(issueBody(d).value("photo").toString(), QStringLiteral("AAAA"));
        QCOMPARE(pc2(7), QStringLiteral("07"));
        // A chip's word becomes a full phrase by gaining "— не работает", while "Интернет" is
        // passed through as it stands.
        QCOMPARE(IssueForm::chipText("Мышь"), QStringLiteral("Мышь — не работает"));
        QCOMPARE(IssueForm::chipText("Интернет"), QStringLiteral("Интернет"));
        QCOMPARE(IssueForm::chipText("Игра не запускается"), QStringLiteral("Игра не запускается — не работает"));
    }

    void roundRules()
    {
        // The third member holds the indexes of the ticked items, not their texts: {0, 1} ticks
        // both. With everything ticked no comment is asked for, and the body has no "note" key.
        RoundDraft d{"k", {"Столы", "Туалет"}, {0, 1}, {}};
        QVERIFY(!roundCheck(d));
        QCOMPARE(roundBody(d), (QJsonObject{{"clientId", "k"},
                                            {"items", QJsonArray{QJsonObject{{"text", "Столы"}, {"ok", true}},
                                                                 QJsonObject{{"text", "Туалет"}, {"ok", true}}}}}));
        // Only index 0 stays ticked, so "Туалет" is open and the round is refused until a note
        // explains it. The note is then sent trimmed.
        d.ticked = {0};
        QCOMPARE(roundCheck(d)->text, QStringLiteral("Не всё отмечено — напишите в комментарии, что не так"));
        d.note = QStringLiteral("  нет бумаги ");
        QVERIFY(!roundCheck(d));
        QCOMPARE(roundBody(d).value("note").toString(), QStringLiteral("нет бумаги"));
        // A hall with no checklist has nothing left unticked, so its round passes without a note
        // and its items read as an empty array.
        const RoundDraft empty{"k", {}, {}, {}};
        QVERIFY(!roundCheck(empty));
        QCOMPARE(roundBody(empty).value("items").toArray(), QJsonArray());
    }

    // A failed breakdown post keeps the form and its key; the repeat sends
    // the same one, and then the form closes with its toast.
    void issueRetryKeepsTheKey()
    {
        TestScope t;
        t.signIn("OPERATOR");
        int calls = 0;
        // The counter turns the first post into a 500 and each later one into a 200. It is
        // captured by reference, so calls has to outlive the requests.
        t.backend.onHandler("POST", "/api/hall/issues", [&](const FakeBackend::Request &) {
            return ++calls == 1 ? FakeBackend::Answer{500, R"({"message":"Сервер занят"})"} : FakeBackend::Answer{200, "{}"};
        });
        // The floor and the bills answer normally, which leaves the post as the one request that
        // fails.
        t.backend.on("GET", "/api/hall", 200, hallJson({}));
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray()}, {"history", QJsonArray()}});
        SheetPage page;
        int done = 0;
        issueForm(&page.host, [&] { ++done; });
        QTRY_VERIFY(page.sheet<IssueForm>());
        IssueForm *form = page.sheet<IssueForm>();
        form->findChild<QLineEdit *>("issuePc")->setText("007");
        form->findChild<QLineEdit *>("issueText")->setText("Наушники — не работает");
        // The key is taken before the first submit; read after the failure, it could not show that
        // the form had kept it.
        const QString key = form->clientId();
        form->submit();
        // An error alone is not enough to go on: the form must also have stopped being busy, so
        // that the second submit starts from a finished first one.
        QVERIFY(waitUntil([&] { return form->error().has_value() && !form->busy(); }));
        QCOMPARE(*form->error(), QStringLiteral("Сервер занят"));
        QCOMPARE(form->clientId(), key);
        QCOMPARE(done, 0);
        form->submit();
        QVERIFY(waitUntil([&] { return done == 1; }));
        const auto posts = t.backend.sent("POST", "/api/hall/issues");
        QCOMPARE(posts.size(), 2);
        // Both bodies must match in full, not just in clientId, so nothing that was typed is lost
        // or altered between the tries.
        QCOMPARE(posts[0].json().toObject(), posts[1].json().toObject());
        QCOMPARE(posts[1].json().toObject().value("clientId").toString(), key);
        // The test never sets this value, so true is what the form starts with, unlike the draft
        // in issueBodyKeys, which gives false by hand.
        QCOMPARE(posts[1].json().toObject().value("off").toBool(), true);
        QTRY_VERIFY(page.noSheet());
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Записано: ПК 07 — Наушники — не работает"));
    }

    // Each hall is taken at its minute; the texts are what each announces.
    void floorSignals_data()
    {
        // The three lists run in step: entry i of halls is read at entry i of minutes and must
        // announce entry i of texts, where an empty text means silence.
        QTest::addColumn<Halls>("halls");
        QTest::addColumn<Minutes>("minutes");
        QTest::addColumn<QStringList>("texts");
        // This hall already has a player with 8 minutes left and three PCs to clean. Being the
        // first read it is taken as known, otherwise opening the app would announce the whole
        // floor. The next read adds PC 12, and that is all the toast names.
        const QJsonObject three = hallJson({{"5", player("Алишер", 8)}}, {cleanEntry(7, "a"), cleanEntry(9, "b"), cleanEntry(11, "c")});
        QJsonObject four = three;
        QJsonArray clean = four.value("clean").toArray();
        clean << cleanEntry(12, "d");
        four.insert("clean", clean);
        QTest::newRow("first silent, a freed PC rings once") << Halls{three, four, four} << Minutes{0, 1, 2}
                                                             << QStringList{"", "Освободился ПК 12 — убрать", ""};
        // A due round is the exception to the silent first read: it rings at minute 0. It then
        // repeats once ten minutes have gone by: 9 is quiet and 10 rings, 19 is nine minutes later
        // and quiet, 25 is fifteen later and rings.
        const QJsonObject due = hallJson({}, {}, true, {}, {{"due", true}, {"open", true}});
        QTest::newRow("round at 0, 10 and 20 of 25 minutes")
            << Halls{due, due, due, due, due, due} << Minutes{0, 5, 9, 10, 19, 25}
            << QStringList{"🚶 Пора обойти зал", "", "", "🚶 Пора обойти зал", "", "🚶 Пора обойти зал"};
        // With ok false the read announces nothing and does not serve as the first one either. The
        // current read at minute 1 takes that place, so PC 07 is silent there and stays so at
        // minute 2.
        const QJsonObject off = hallJson({}, {cleanEntry(7, "a")}, false);
        const QJsonObject on = hallJson({}, {cleanEntry(7, "a")});
        QTest::newRow("not current records nothing") << Halls{off, on, on} << Minutes{0, 1, 2} << QStringList{"", "", ""};
        // The PC leaves the list at minute 2 and is back at minute 3 with the same stopAt. Its
        // silence shows that seen keys are kept after their entry is gone, so a list that flickers
        // does not ring twice.
        const QJsonObject none = hallJson({});
        QTest::newRow("a seen key never again") << Halls{none, on, none, on} << Minutes{0, 1, 2, 3}
                                                << QStringList{"", "Освободился ПК 07 — убрать", "", ""};
        // All three kinds of news arrive in one read. The texts are joined in a fixed order,
        // cleaning, then ending, then moves, and a player with an empty name is called "гость".
        const QJsonObject moved = hallJson({{"12", player("", 9, "v1")}}, {cleanEntry(3, "x"), cleanEntry(4, "y")}, true,
                                           {QJsonObject{{"tabId", 212}, {"from", 17}, {"to", 19}, {"guest", "Ермек"}}});
        QTest::newRow("clean, ending, moves in one toast")
            << Halls{none, moved} << Minutes{0, 1}
            << QStringList{"", "Освободился ПК 03 — убрать; Освободился ПК 04 — убрать; ПК 12 (гость) — осталось ≤ 10 мин; "
                               "Ермек пересел на ПК 19 — перенесите счёт"};
        // PC 08 is freed in the very read that makes the round due. The toast has room for the
        // round alone, yet at minute 2 the PC stays silent: it was recorded as seen though no text
        // named it.
        const QJsonObject roundAndNew = hallJson({}, {cleanEntry(8, "z")}, true, {}, {{"due", true}});
        QTest::newRow("the round text wins") << Halls{none, roundAndNew, roundAndNew} << Minutes{0, 1, 2}
                                             << QStringList{"", "🚶 Пора обойти зал", ""};
    }
    void floorSignals()
    {
        QFETCH(Halls, halls);
        QFETCH(Minutes, minutes);
        QFETCH(QStringList, texts);
        // One state goes through all the reads of a row; a fresh one per read would make every
        // read a silent first one.
        HallSignals state;
        // The time is handed to hallSignal and not taken from the system clock, so a row spanning
        // 25 minutes runs at once.
        const QDateTime start(QDate(2026, 3, 7), QTime(10, 0, 30));
        for (int i = 0; i < halls.size(); ++i)
            QCOMPARE(hallSignal(state, HallState::fromJson(halls[i]), start.addSecs(60 * minutes[i])), texts[i]);
    }

    void sheetSubtitle_data()
    {
        // Offline comes first, with its reason if there is one, then cleaning, playing and free.
        // The room's name is added only for a PC that belongs to one, so PC 60 ends without it.
        QTest::addColumn<int>("pc");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("off, with its reason") << 7 << "Офлайн — монитор · ARENA";
        QTest::newRow("free, to clean") << 9 << "Свободен — нужно убрать · ARENA";
        QTest::newRow("free") << 10 << "Свободен · ARENA";
        QTest::newRow("playing") << 12 << "Играет · ARENA";
        QTest::newRow("off and played reads off") << 13 << "Офлайн · ARENA";
        QTest::newRow("a PC of no room") << 60 << "Свободен";
    }
    void sheetSubtitle()
    {
        QFETCH(int, pc);
        QFETCH(QString, subtitle);
        TestScope t; // the booking part reads the scope's clock
        // PC 7 is both offline and played. Its subtitle speaks of the monitor, while lastGuest
        // must still find Арман behind it.
        QJsonObject j = hallJson({{"7", player("Арман", 50)}, {"12", player("", 20)}, {"13", player("", 20)}},
                                 {cleanEntry(9, "a")});
        j.insert("offline", QJsonObject{{"7", QJsonObject{{"by", "x"}, {"reason", "монитор"}}},
                                        {"13", QJsonObject{{"by", "x"}}}});
        const HallState h = HallState::fromJson(j);
        QCOMPARE(PcSheet::subtitleOf(pc, h), subtitle);
        QCOMPARE(PcSheet::lastGuest(7, h), QStringLiteral("Арман"));
    }

    // One PC sheet for both floor pages: what it offers besides the bill
    // follows what the opening page gives it, never the page's name.
    void sheetOffersWhatThePageGives_data()
    {
        // shown and absent hold object names of the sheet's parts. PCs 9 and 12 are each opened
        // from both pages, so a difference between two rows of one PC comes from the options
        // alone.
        QTest::addColumn<bool>("hallPage");
        QTest::addColumn<int>("pc");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QString>("submit");
        QTest::newRow("hall, to clean") << true << 9 << QStringList{"pcFound", "pcIssue"} << QStringList{"pcZone"}
                                        << "✓ Убрал";
        QTest::newRow("hall, playing") << true << 12 << QStringList{"pcFound", "pcIssue", "pcOpenTab", "pcPlayer"}
                                       << QStringList{"pcZone"} << "Закрыть";
        // The same PC 9 to clean closes with "Закрыть" here: the map passes no clean handler, and
        // without one the button has nothing to confirm.
        QTest::newRow("map, to clean") << false << 9 << QStringList{"pcZone"} << QStringList{"pcFound", "pcIssue"}
                                       << "Закрыть";
        QTest::newRow("map, playing") << false << 12 << QStringList{"pcZone", "pcOpenTab", "pcPlayer"}
                                      << QStringList{"pcFound", "pcIssue"} << "Закрыть";
    }
    void sheetOffersWhatThePageGives()
    {
        QFETCH(bool, hallPage);
        QFETCH(int, pc);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        QFETCH(QString, submit);
        TestScope t;
        const HallState h = HallState::fromJson(hallJson({{"12", player("Арман", 50)}}, {cleanEntry(9, "a")}));
        // Handlers that are not assigned stay empty, and the sheet is built by which ones are
        // there. What they do is of no matter, as nothing is pressed in this test.
        PcSheet::Options options;
        if (hallPage) {
            options.found = [](int, QString) {};
            options.issue = [](int) {};
            options.clean = [](CleanPc) -> QCoro::Task<bool> { co_return true; };
        } else {
            options.openZone = [](QString) {};
        }
        // The sheet is built but not shown. findChild also finds hidden widgets, so the absent
        // parts must not have been created at all; hiding them would fail the test.
        PcSheet sheet(pc, h, options);
        for (const QString &key : shown)
            QVERIFY2(sheet.findChild<QWidget *>(key), qPrintable(key));
        for (const QString &key : absent)
            QVERIFY2(!sheet.findChild<QWidget *>(key), qPrintable(key));
        QCOMPARE(sheet.findChild<QAbstractButton *>("sheetSubmit")->text(), submit);
    }

    // A failed "✓ Убрал" toasts the error, reloads nothing and keeps the card.
    void failedCleanKeepsTheCard()
    {
        TestScope t;
        t.signIn("OPERATOR");
        // The stopAt given here has to come back unchanged in the post's body, next to the PC
        // number.
        t.backend.on("GET", "/api/hall", 200, hallJson({}, {cleanEntry(7, "2026-03-07T10:00:00Z")}));
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray()}, {"history", QJsonArray()}});
        t.backend.on("POST", "/api/hall/clean", 500, QJsonObject{{"message", "Сервер занят"}});
        SheetPage page;
        auto *screen = new HallScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        QTRY_VERIFY(screen->findChild<QAbstractButton *>("hallClean_7"));
        // Counted once the card is up and before the click, so the page's own first read is not
        // mistaken for a reload.
        const int reads = t.backend.count("GET", "/api/hall");
        screen->findChild<QAbstractButton *>("hallClean_7")->click();
        QTRY_VERIFY(Toast::current(&page.host) && Toast::current(&page.host)->text() == QStringLiteral("Сервер занят"));
        const auto posts = t.backend.sent("POST", "/api/hall/clean");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].json().toObject(), (QJsonObject{{"pc", 7}, {"stopAt", "2026-03-07T10:00:00Z"}}));
        // A re-read would have started with the answer, before the toast.
        QVERIFY(!hallProvider().inFlight());
        QCOMPARE(t.backend.count("GET", "/api/hall"), reads);
        QVERIFY(screen->findChild<QWidget *>("hallCleanCard_7"));
    }

    // A read that changes the floor but not a breakdown keeps its card: its
    // photo is neither fetched again nor blank while it comes. A breakdown
    // that came adds its card beside the kept one; one that went takes its
    // card along.
    void floorReadKeepsTheBreakdownCards()
    {
        TestScope t;
        t.signIn("OPERATOR");
        const QJsonObject issue{{"id", "31"}, {"pc", 27}, {"text", "не включается монитор"}, {"by", "Алия"},
                                {"at", "2026-03-07T09:00:00Z"}, {"photoId", 904}};
        // leftMin is the part of the floor that changes between reads, and issues is the part that
        // must keep its cards.
        const auto hallWith = [&](int leftMin, const QJsonArray &issues) {
            QJsonObject hall = hallJson({{"12", player("Арман", leftMin)}});
            hall.insert("issues", issues);
            return hall;
        };
        // A real picture is encoded in memory, since the card's photo counts as loaded only after
        // it has been given something it can decode.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QByteArray png;
        QBuffer buffer(&png);
        picture.save(&buffer, "PNG");
        t.backend.onRaw("GET", "/api/hall/photo/904", 200, png, "image/png");
        t.backend.on("GET", "/api/hall", 200, hallWith(40, {issue}));
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray()}, {"history", QJsonArray()}});
        SheetPage page;
        auto *screen = new HallScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("hallIssueCard_31"); }));
        // A QPointer turns null when its widget is deleted. A plain pointer could not tell a kept
        // card from a new one made at the same address.
        QPointer<QWidget> card = screen->findChild<QWidget *>("hallIssueCard_31");
        QPointer<ServerPhoto> photo = card->findChild<ServerPhoto *>();
        QVERIFY(photo);
        QVERIFY(waitUntil([&] { return photo->loaded(); }));

        // The answer is replaced before the refresh, and the spy is connected before it as well.
        // wait() counts signals that come after it begins, so the helper relies on the load
        // finishing from the event loop; a timeout returns false.
        const auto read = [&](const QJsonObject &hall) {
            t.backend.on("GET", "/api/hall", 200, hall);
            QSignalSpy loaded(&hallProvider(), &ProviderBase::loaded);
            hallProvider().refresh(true);
            return loaded.wait(TestTime::waitMs());
        };
        QVERIFY(read(hallWith(39, {issue})));
        // The new value is in the provider, so the checks below look at the page after a real
        // change and not before it.
        QCOMPARE(hallProvider().value()->player(12)->leftMin, std::optional<double>(39));
        QCOMPARE(screen->findChild<QWidget *>("hallIssueCard_31"), card.data());
        QVERIFY(photo && photo->loaded());
        // Still the one request of the first load.
        QCOMPARE(t.backend.count("GET", "/api/hall/photo/904"), 1);

        // The second breakdown has no photo, so a further request for 904 could come only from the
        // first card being made again.
        QJsonObject second = issue;
        second.insert("id", "32");
        second.insert("pc", 41);
        second.remove("photoId");
        QVERIFY(read(hallWith(39, {issue, second})));
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("hallIssueCard_32"); }));
        QCOMPARE(screen->findChild<QWidget *>("hallIssueCard_31"), card.data());
        QVERIFY(photo && photo->loaded());
        QCOMPARE(t.backend.count("GET", "/api/hall/photo/904"), 1);

        QVERIFY(read(hallWith(39, {second})));
        // The old card may be deleted a turn of the event loop after the load, hence the wait for
        // the pointer to clear before its name is searched for.
        QVERIFY(waitUntil([&] { return !card; }));
        QVERIFY(!screen->findChild<QWidget *>("hallIssueCard_31"));
        QVERIFY(screen->findChild<QWidget *>("hallIssueCard_32"));
    }

    // Every list of the page keeps its rows by id: a re-read that changes
    // only what a row does not show (the minutes played) keeps it; a row
    // whose record changed is made again; the page's empty notes follow.
    void floorReadKeepsRowsById()
    {
        TestScope t;
        t.signIn("OPERATOR");
        // The debt is what puts Арман into the list of debtors. His minutes change from one read
        // to the next while the debt and the name stay the same.
        const auto hallWith = [&](double minutes, const QJsonArray &clean) {
            QJsonObject debtor = player("Арман", 40);
            debtor.insert("debt", 1500);
            debtor.insert("minutes", minutes);
            return hallJson({{"12", debtor}}, clean);
        };
        t.backend.on("GET", "/api/hall", 200, hallWith(30, {cleanEntry(7, "a"), cleanEntry(9, "b")}));
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray()}, {"history", QJsonArray()}});
        SheetPage page;
        auto *screen = new HallScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("hallCleanCard_9"); }));
        QPointer<QWidget> debt = screen->findChild<QWidget *>("hallDebt_12");
        QPointer<QWidget> seven = screen->findChild<QWidget *>("hallCleanCard_7");
        QPointer<QWidget> nine = screen->findChild<QWidget *>("hallCleanCard_9");
        QVERIFY(debt && seven && nine);
        // isVisibleTo asks whether the note would show with the page, whatever the state of the
        // widgets above the page.
        QVERIFY(!screen->findChild<QWidget *>("hallCleanNone")->isVisibleTo(screen));

        const auto read = [&](const QJsonObject &hall) {
            t.backend.on("GET", "/api/hall", 200, hall);
            QSignalSpy loaded(&hallProvider(), &ProviderBase::loaded);
            hallProvider().refresh(true);
            return loaded.wait(TestTime::waitMs());
        };
        // PC 9 keeps its n and stopAt, so it is the same row by id, but minutesAgo goes from 3 to
        // 4, which the card shows. It has to be remade, while PC 7 beside it is not touched.
        QJsonObject laterNine = cleanEntry(9, "b");
        laterNine.insert("minutesAgo", 4);
        QVERIFY(read(hallWith(31, {cleanEntry(7, "a"), laterNine})));
        QCOMPARE(screen->findChild<QWidget *>("hallDebt_12"), debt.data());
        QCOMPARE(screen->findChild<QWidget *>("hallCleanCard_7"), seven.data());
        QVERIFY(waitUntil([&] { return !nine; }));
        // The name is found again though the old widget is gone: this is the new card.
        QVERIFY(screen->findChild<QWidget *>("hallCleanCard_9"));

        // With nothing left to clean both cards go and the empty note appears, while the debtor's
        // row, in another list, is still the first widget.
        QVERIFY(read(hallWith(31, {})));
        QVERIFY(waitUntil([&] { return !seven; }));
        QVERIFY(!screen->findChild<QWidget *>("hallCleanCard_9"));
        QVERIFY(screen->findChild<QWidget *>("hallCleanNone")->isVisibleTo(screen));
        QCOMPARE(screen->findChild<QWidget *>("hallDebt_12"), debt.data());
    }

    // Each tap write of the floor, pressed twice in one turn of the event
    // loop, sends one request.
    void tapWritesOnce_data()
    {
        // The numbers in the button names and paths are the ids of the hall below: PC 7, breakdown
        // 31 and bill 212.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("✓ Убрал") << "hallClean_7" << "/api/hall/clean";
        QTest::newRow("✓ Починили") << "hallFixed_31" << "/api/hall/issues/31/fixed";
        QTest::newRow("→ ПК") << "hallMove_212" << "/api/tabs/212/move";
    }
    void tapWritesOnce()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        TestScope t;
        t.signIn("OPERATOR");
        // One hall holds all three kinds of card, so each row presses its own button on the same
        // page.
        QJsonObject hall = hallJson({}, {cleanEntry(7, "2026-03-07T10:00:00Z")}, true,
                                    {QJsonObject{{"tabId", "212"}, {"from", 5}, {"to", 19}, {"guest", "Арман"}}});
        hall.insert("issues", QJsonArray{QJsonObject{{"id", "31"}, {"pc", 27}, {"text", "Не включается"}, {"by", "Алия"},
                                                     {"at", "2026-03-07T09:00:00Z"}}});
        t.backend.on("GET", "/api/hall", 200, hall);
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray()}, {"history", QJsonArray()}});
        t.backend.on("POST", path, 200, QJsonObject{});
        SheetPage page;
        auto *screen = new HallScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        QTRY_VERIFY(screen->findChild<QAbstractButton *>(button));
        auto *pressed = screen->findChild<QAbstractButton *>(button);
        // Both clicks run before control returns to the event loop, so the first answer cannot
        // arrive between them. Whatever blocks the second must be set during the first, and the
        // button must outlive its own click, as the pointer is used again.
        pressed->click();
        pressed->click();
        // The toast marks the end of the write; counting sooner could miss a second request still
        // on its way.
        QVERIFY(waitUntil([&] { return Toast::current(&page.host) != nullptr; }));
        QCOMPARE(t.backend.count("POST", path), 1);
    }

    // The demo's operator cleans a PC, fixes a breakdown, records a round and
    // moves a bill; then a new guest order rings over another page and is
    // handed over.
    void demoWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(5));
        SheetPage page;
        auto *screen = new HallScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        QVERIFY(waitUntil([&] { return screen->findChild<QAbstractButton *>("hallClean_7"); }));

        screen->findChild<QAbstractButton *>("hallClean_7")->click();
        QVERIFY(waitUntil([&] { return !screen->findChild<QWidget *>("hallCleanCard_7"); }));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("ПК 07 — убран"));

        // PC 27 is offline because of breakdown 31. Checking it first gives the wait below its
        // meaning: fixing the breakdown puts the PC back in service.
        QVERIFY(hallProvider().value()->offline.contains(27));
        screen->findChild<QAbstractButton *>("hallFixed_31")->click();
        QVERIFY(waitUntil([&] { return !screen->findChild<QWidget *>("hallIssueCard_31"); }));
        QVERIFY(waitUntil([] { return !hallProvider().value()->offline.contains(27); }));

        // The count is kept to compare with later, and the round must be due now, or its clearing
        // at the end would prove nothing.
        const int rounds = hallProvider().value()->round.count;
        QVERIFY(hallProvider().value()->round.due);
        screen->findChild<QAbstractButton *>("hallRound")->click();
        QTRY_VERIFY(page.sheet<RoundForm>());
        RoundForm *round = page.sheet<RoundForm>();
        // Each item is ticked by its index in the list, so the round needs no comment and submit
        // is accepted.
        for (int i = 0; i < hallProvider().value()->round.list.size(); ++i)
            round->findChild<QAbstractButton *>(QStringLiteral("roundItem_%1").arg(i))->click();
        round->submit();
        QVERIFY(waitUntil([&] { return page.noSheet(); }));
        QVERIFY(waitUntil([&] { return hallProvider().value()->round.count == rounds + 1; }));
        QVERIFY(!hallProvider().value()->round.due);

        // The bill follows its guest: once the move is written, its card goes and PC 19 has a
        // bill.
        screen->findChild<QAbstractButton *>("hallMove_212")->click();
        QVERIFY(waitUntil([&] { return !screen->findChild<QWidget *>("hallMoveCard_212"); }));
        QVERIFY(waitUntil([] { return hallProvider().value()->tabs.contains(19); }));
        // The hall page goes before the watcher is made, so a ring seen from here on cannot come
        // from that page.
        delete screen;

        // Another section: the frame's watcher rings over it.
        OrdersWatcher watcher(&page.host);
        watcher.ring().setPeriodMs(400);
        // An order already in the demo must be in the watcher's memory first. Only then is the new
        // one added, so it is the new one that rings.
        QVERIFY(waitUntil([&] { return watcher.ring().memory().seen("oQR-5101"); }));
        // value() hands out a copy, so the changed object has to be inserted back. Moving
        // firstRead 61 seconds into the past brings the new order without waiting for it.
        QJsonObject orders = demo.backend.state().value("barOrders").toObject();
        orders.insert("firstRead", QDateTime::currentMSecsSinceEpoch() - 61000);
        demo.backend.state().insert("barOrders", orders);
        // Looked up anew at each call, since the notice appears and later goes; a pointer kept
        // from the first look could dangle.
        const auto rung = [&] { return RingNotice::current(&page.host, QStringLiteral("orders")); };
        QVERIFY(waitUntil([&] { return rung() && rung()->text().startsWith("🛎 Заказ · ПК 03 · Мирас"); }));
        QCOMPARE(rung()->text(),
                 QStringLiteral("🛎 Заказ · ПК 03 · Мирас — Coca-Cola 0,5, Pringles · ") + money(qint64(1700)));
        // The operator may not punch: the bartender's new record stays silent.
        QVERIFY(watcher.ring().memory().seen("l502"));
        // The new order is the last in the list, and the card made from it carries the button of
        // QR-5103. The card is a child of the host and is deleted with it.
        const GuestOrder fresh = ordersProvider().value()->orders.last();
        auto *card = new OrderCard(fresh, false, true, &page.host);
        card->show();
        card->findChild<QAbstractButton *>("orderDone_QR-5103")->click();
        QVERIFY(waitUntil([] { return ordersProvider().value()->orders.last().done.has_value(); }));
        // Given out, the order no longer waits: its ring goes.
        QVERIFY(waitUntil([&] { return !rung(); }));
    }
};

// Makes the program's main with an application object and runs the slots in order. The moc file is
// included after it because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(TestHall)
#include "tst_hall.moc"
