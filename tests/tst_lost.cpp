// The book of found items: its strict reader, the whole-day age, the tabs and
// the search, the tiles; the found-item form (place or PC, its key kept
// across a failure); the give and dispose rules and their requests; the page
// itself against a scripted back end.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

#include "core/data/lost.h"
#include "core/errors.h"
#include "core/formats.h"
#include "screens/lost/lost_add_form.h"
#include "screens/lost/lost_card.h"
#include "screens/lost/lost_forms.h"
#include "screens/lost/lost_screen.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/form_fields.h"
#include "widgets/page_tabs.h"
#include "support/sheet_page.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

using OptInt = std::optional<int>;
using OptText = std::optional<QString>;
// QTest carries data columns through Qt's meta-type system, so an optional used as a column type
// is declared to it first. The macro specialises a Qt template and has to stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(OptInt)
Q_DECLARE_METATYPE(OptText)

namespace {
// A check's refusal as its text.
OptText textOf(const std::optional<Refusal> &refused)
{
    // A passed check stays nullopt and does not turn into an empty text, so one QCOMPARE tells
    // "accepted" from "refused with this wording".
    return refused ? OptText(refused->text) : OptText();
}
} // namespace
// The namespace is closed and reopened around this line because the declaration has to be global.
// It also lets QList<LostItem> serve as a column in the tile and empty-note tables.
Q_DECLARE_METATYPE(LostItem)

namespace {

// A fixed "now" handed to the age, card and tile functions, so their day counts do not depend on
// when the tests run. The page tests let the screen take its own time and therefore build their
// dates from the real clock.
const QDateTime kNow = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);

// An ISO time the given number of seconds before kNow: ago(3600) is 2026-03-20T11:00:00Z.
QString ago(qint64 seconds) { return kNow.addSecs(-seconds).toString(Qt::ISODate); }

LostItem item(const QString &id, const QString &status, const QString &what)
{
    // Guest, note, photo and all closing fields stay at their defaults, so a test sets only what
    // it is about. The item is one hour old, which counts as zero whole days.
    LostItem i;
    i.id = id;
    i.status = status;
    i.what = what;
    i.where = QStringLiteral("ПК 07");
    i.foundAt = ago(3600);
    i.foundBy = QStringLiteral("Алия");
    return i;
}

// A stored pair, one given back, one disposed of.
QList<LostItem> book()
{
    // Each searched word sits in a field of its own (guest, place, note, receiver, finder), so a
    // hit shows which field was matched. The order 1 to 4 matters too: the filter tests compare
    // ids in sequence, and mid(2) is used to take just the two closed items.
    LostItem phones = item("1", Lost::stored, "Наушники Sony");
    phones.guest = QStringLiteral("Арман");
    LostItem wallet = item("2", Lost::stored, "Кошелёк");
    wallet.where = QStringLiteral("Туалет");
    wallet.note = QStringLiteral("лежит в сейфе");
    LostItem glasses = item("3", Lost::given, "Очки");
    glasses.givenTo = QStringLiteral("Серик Ахметов");
    glasses.foundBy = QStringLiteral("Данияр");
    LostItem scarf = item("4", Lost::disposed, "Шарф");
    scarf.closedNote = QStringLiteral("никто не забрал");
    return {phones, wallet, glasses, scarf};
}

// Writes only part of an item: note, closing fields and photo never reach the page tests. The id
// goes out as a number, so it has to be numeric text here; toLongLong() would turn anything else
// into 0.
QJsonObject itemJson(const LostItem &i)
{
    QJsonObject o{{"id", i.id.toLongLong()}, {"status", i.status},   {"what", i.what},
                  {"where", i.where},        {"foundAt", i.foundAt}, {"foundBy", i.foundBy}};
    // An empty field is left out of the JSON altogether, which makes the reader fall back to its
    // default for it.
    if (!i.guest.isEmpty())
        o.insert("guest", i.guest);
    if (!i.givenTo.isEmpty())
        o.insert("givenTo", i.givenTo);
    return o;
}

QJsonObject bookJson(const QList<LostItem> &items)
{
    QJsonArray list;
    for (const LostItem &i : items)
        list.append(itemJson(i));
    return {{"items", list}};
}

// Reduces a list to its ids, so a comparison checks both the choice and the order, and a failure
// prints something readable.
QStringList ids(const QList<LostItem> &items)
{
    QStringList out;
    for (const LostItem &i : items)
        out << i.id;
    return out;
}

// Matches the whole text, not a part of it. isVisibleTo(in) asks about visibility relative to the
// given widget, so a label hidden inside it does not count, while the state of the windows above
// it plays no part.
bool hasLabel(QWidget *in, const QString &text)
{
    const QList<QLabel *> labels = in->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->isVisibleTo(in) && l->text() == text; });
}

} // namespace

// Each slot ending in _data fills the rows for the slot of the same name without the ending. The
// rule tests call plain functions with kNow; the form and page tests run real widgets against a
// scripted back end. Those declare their TestScope before the widgets, so it is destroyed after
// them and the back end outlives every form and screen that talks to it.
class TestLost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ------------------------------------------------------------ the record

    void readerTakesDefaultsAndIdsAsText()
    {
        // The numeric id 12 is kept as text "12", beside an id that was text already. A null guest
        // reads the same as an absent one, and the second item shows that what and photoId may be
        // missing.
        const LostState s = LostState::fromJson(QJsonObject{
            {"items", QJsonArray{QJsonObject{{"id", 12}, {"status", "STORED"}, {"what", "Ключи"}, {"photoId", 5},
                                             {"guest", QJsonValue::Null}},
                                 QJsonObject{{"id", "a-7"}, {"status", "GIVEN"}}}}});
        QCOMPARE(s.items.size(), 2);
        QCOMPARE(s.items[0].id, QStringLiteral("12"));
        QCOMPARE(s.items[0].photoId, std::optional<qint64>(5));
        QCOMPARE(s.items[0].guest, QString());
        QCOMPARE(s.items[1].id, QStringLiteral("a-7"));
        QCOMPARE(s.items[1].photoId, std::nullopt);
        // A missing list means an empty book, not an error. Only a list of the wrong type is
        // refused, as the next table shows.
        QVERIFY(LostState::fromJson(QJsonObject{}).items.isEmpty());
    }

    void readerRefusesWrongTypes_data()
    {
        // Each row breaks one type and leaves the rest of the answer valid, so the refusal can
        // come from that value alone.
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("not an object") << QJsonValue(QJsonArray{});
        QTest::newRow("items a text") << QJsonValue(QJsonObject{{"items", "нет"}});
        QTest::newRow("what a number") << QJsonValue(QJsonObject{{"items", QJsonArray{QJsonObject{{"what", 5}}}}});
        // A plain cast would quietly cut 1.5 to photo 1; the reader has to refuse it instead.
        QTest::newRow("photoId a fraction")
            << QJsonValue(QJsonObject{{"items", QJsonArray{QJsonObject{{"photoId", 1.5}}}}});
        QTest::newRow("id a list") << QJsonValue(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", QJsonArray{}}}}}});
    }

    void readerRefusesWrongTypes()
    {
        QFETCH(QJsonValue, answer);
        // The whole answer is refused when one item is wrong; the bad item is not skipped. The
        // page relies on this exception to show its error card.
        QVERIFY_THROWS_EXCEPTION(TypeError, LostState::fromJson(answer));
    }

    void idGoesIntoOneSegment()
    {
        QCOMPARE(lostPath(QStringLiteral("12"), QStringLiteral("give")), QStringLiteral("/api/lost/12/give"));
        // The slash becomes %2F and the question mark %3F. Left as they are, they would split the
        // id into two path segments or start a query, and the request would go to another route.
        QCOMPARE(lostPath(QStringLiteral("a/b?c"), QStringLiteral("dispose")),
                 QStringLiteral("/api/lost/a%2Fb%3Fc/dispose"));
    }

    void statusWords()
    {
        QCOMPARE(Lost::statusWord("STORED"), QStringLiteral("Хранится"));
        QCOMPARE(Lost::statusWord("GIVEN"), QStringLiteral("Выдано"));
        QCOMPARE(Lost::statusWord("DISPOSED"), QStringLiteral("Утилизировано"));
        // An unknown status has no word but still gets a colour, the one of DISPOSED. The page
        // test further down relies on the empty word: such a card carries no status label.
        QCOMPARE(Lost::statusWord("LOST"), QString());
        QCOMPARE(Lost::statusColor("LOST"), Lost::statusColor("DISPOSED"));
        QVERIFY(Lost::statusColor("STORED") != Lost::statusColor("GIVEN"));
    }

    // ------------------------------------------------------------ age

    void wholeDays_data()
    {
        // The rows stand on both sides of the seven-day mark, because that is where the card
        // starts to say how long an item has been lying.
        QTest::addColumn<QString>("foundAt");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("saysLying");
        // 6 * 24 + 23 is 167 hours, an hour short of seven days. Days are cut down, not rounded,
        // so this is still 6.
        QTest::newRow("6 d 23 h") << ago((6 * 24 + 23) * 3600) << 6 << false;
        QTest::newRow("7 d less a second") << ago(7 * 86400 - 1) << 6 << false;
        QTest::newRow("7 d") << ago(7 * 86400) << 7 << true;
        // The same instant as the row above, written as 05:00 with an offset of -07:00. The age
        // has to come from the instant, not from the clock digits in the text.
        QTest::newRow("7 d in another zone") << kNow.addDays(-7).toOffsetFromUtc(-7 * 3600).toString(Qt::ISODate) << 7
                                             << true;
        QTest::newRow("30 d 5 h") << ago(30 * 86400 + 5 * 3600) << 30 << true;
        // A time in the future, which a back end with a faster clock could send, gives 0 and not a
        // negative age.
        QTest::newRow("an hour ahead") << kNow.addSecs(3600).toString(Qt::ISODate) << 0 << false;
        // A text that is no date counts as 0 days, so a bad date never makes an item look old.
        QTest::newRow("unparsable") << QStringLiteral("вчера") << 0 << false;
        QTest::newRow("absent") << QString() << 0 << false;
    }

    void wholeDays()
    {
        QFETCH(QString, foundAt);
        QFETCH(int, days);
        QFETCH(bool, saysLying);
        QCOMPARE(Lost::days(foundAt, kNow), days);
        LostItem i = item("1", Lost::stored, "Зонт");
        i.foundAt = foundAt;
        // The first line holds the date found and, from seven days on, the age after it.
        const QString found = LostCard::lines(i, kNow).first();
        QCOMPARE(found.contains(QStringLiteral(" · лежит ")), saysLying);
        if (saysLying)
            QVERIFY(found.endsWith(QStringLiteral(" · лежит %1 дн.").arg(days)));
        // Only a stored item says how long it lies.
        i.status = Lost::given;
        // The item and its date are unchanged, so only the status can have removed the age.
        QVERIFY(!LostCard::lines(i, kNow).first().contains(QStringLiteral("лежит")));
    }

    void cardLinesByStatus()
    {
        LostItem given = item("3", Lost::given, "Очки");
        // The card shows local time, five hours ahead of UTC in the expected text: 04:30Z becomes
        // 09:30. The closing time below is shown as a date without hours.
        given.foundAt = QStringLiteral("2026-03-10T04:30:00Z");
        given.givenTo = QStringLiteral("Серик");
        given.givenPhone = QStringLiteral("+7 701 555 12 34");
        given.closedAt = QStringLiteral("2026-03-12T10:00:00Z");
        given.closedBy = QStringLiteral("Алия");
        // Found, place with finder, then the closing line. With no guest set there is no line for
        // one, so the list has three entries and not four.
        QCOMPARE(LostCard::lines(given, kNow),
                 (QStringList{"Нашли: 10.03.2026 09:30", "Где: ПК 07 · нашёл(ла): Алия",
                              "Выдано: Серик · +7 701 555 12 34 · 12.03.2026 · выдал(а) Алия"}));
        LostItem gone = given;
        // givenTo and givenPhone are still filled in from the copy. The status alone picks the
        // closing line, so neither may show up in it.
        gone.status = Lost::disposed;
        gone.guest = QStringLiteral("Арман");
        gone.closedNote.clear();
        // mid(2) skips the two lines already checked. The guest line comes before the closing one,
        // and an empty closing note leaves the colon and the blank after it in place.
        QCOMPARE(LostCard::lines(gone, kNow).mid(2),
                 (QStringList{"Возможно, чьё: Арман", "Утилизировано 12.03.2026 · Алия: "}));
    }

    // ------------------------------------------------------------ tabs and search

    void filterAndSearch_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("stored first") << "STORED" << "" << QStringList{"1", "2"};
        // A query of blanks counts as no query, and "all" keeps the order of the book.
        QTest::newRow("all in order") << "all" << "  " << QStringList{"1", "2", "3", "4"};
        QTest::newRow("a word only in givenTo") << "GIVEN" << "серик" << QStringList{"3"};
        // The query is trimmed and compared without regard to case, Cyrillic included.
        QTest::newRow("givenTo from all, any case, blanks") << "all" << "  СЕРИК " << QStringList{"3"};
        QTest::newRow("note") << "all" << "сейф" << QStringList{"2"};
        QTest::newRow("guest") << "STORED" << "арман" << QStringList{"1"};
        QTest::newRow("where") << "all" << "туалет" << QStringList{"2"};
        QTest::newRow("finder") << "all" << "данияр" << QStringList{"3"};
        // Item 1 holds both words, Sony in its name and Арман as its guest. The query is matched
        // as one phrase, and the empty note still keeps the neighbouring fields from running
        // together into that phrase.
        QTest::newRow("an absent note still stands between") << "all" << "sony арман" << QStringList{};
        // The tab and the search both have to match: the wallet contains the word, but it is
        // stored and not given.
        QTest::newRow("stored word under GIVEN") << "GIVEN" << "кошелёк" << QStringList{};
        // This word stands only in the closing note of item 4, so an empty result shows that the
        // field is left out of the search.
        QTest::newRow("a closing note is not searched") << "all" << "забрал" << QStringList{};
    }

    void filterAndSearch()
    {
        QFETCH(QString, tab);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QCOMPARE(ids(Lost::shown(book(), tab, query)), shown);
    }

    void tiles_data()
    {
        QTest::addColumn<QList<LostItem>>("items");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("storedNote");
        // Drops the two stored items, leaving one given and one disposed of.
        QList<LostItem> closedOnly = book().mid(2);
        QTest::newRow("given and disposed only") << closedOnly << QStringList{"0", "1", "1"}
                                                 << QStringLiteral("всё выдано");
        // The stored tile says the same for a book with no items as for one where everything has
        // been closed.
        QTest::newRow("empty book") << QList<LostItem>{} << QStringList{"0", "0", "0"} << QStringLiteral("всё выдано");
        QList<LostItem> aged = book();
        // Twelve days and a minute count as 12. The older item is the second one, while the first
        // is an hour old, so the note has to come from the largest age and not from the first
        // stored item.
        aged[1].foundAt = ago(12 * 86400 + 60);
        QList<LostItem> withOdd = aged;
        // The extra item is in the list but in none of the three counts, so the tiles need not add
        // up to the length of the book.
        withOdd << item("9", QStringLiteral("LOST"), "Неизвестно");
        QTest::newRow("oldest stored") << aged << QStringList{"2", "1", "1"} << QStringLiteral("самой старой 12 дн.");
        QTest::newRow("another status counts nowhere")
            << withOdd << QStringList{"2", "1", "1"} << QStringLiteral("самой старой 12 дн.");
    }

    void tiles()
    {
        QFETCH(QList<LostItem>, items);
        QFETCH(QStringList, values);
        QFETCH(QString, storedNote);
        const QList<LostScreen::Tile> t = LostScreen::tiles(items, kNow);
        QCOMPARE(t.size(), 3);
        QCOMPARE(t[0].label, QStringLiteral("Хранится сейчас"));
        QCOMPARE(t[1].label, QStringLiteral("Выдано владельцам"));
        QCOMPARE(t[2].label, QStringLiteral("Утилизировано"));
        QCOMPARE((QStringList{t[0].value, t[1].value, t[2].value}), values);
        QCOMPARE(t[0].note, storedNote);
    }

    // ------------------------------------------------------------ found-item form

    void placeParsing_data()
    {
        // A place is sent either as a PC number or as text, never as both; the last row, a blank
        // place, sends neither.
        QTest::addColumn<QString>("place");
        QTest::addColumn<OptInt>("pc");
        QTest::addColumn<OptText>("sentPlace");
        QTest::newRow("пк 5") << "пк 5" << OptInt(5) << OptText();
        QTest::newRow("ПК 12") << "ПК 12" << OptInt(12) << OptText();
        QTest::newRow("пк12") << "пк12" << OptInt(12) << OptText();
        // Blanks around and inside are allowed, and leading zeros fall away: 007 is PC 7.
        QTest::newRow("Пк  007 with blanks around") << "  Пк  007 " << OptInt(7) << OptText();
        QTest::newRow("12") << "12" << OptInt(12) << OptText();
        QTest::newRow("Туалет chip") << "Туалет" << OptInt() << OptText("Туалет");
        // A PC number has at most three digits here, so 1234 stays a place in words.
        QTest::newRow("four digits") << "1234" << OptInt() << OptText("1234");
        // Only the Cyrillic prefix is recognised. The Latin one looks much the same, but the text
        // is sent as it was typed.
        QTest::newRow("pc in latin letters") << "pc 5" << OptInt() << OptText("pc 5");
        // The whole text has to be a PC number. Taking the leading 12 would lose the rest of what
        // was typed.
        QTest::newRow("digits then words") << "12 у окна" << OptInt() << OptText("12 у окна");
        QTest::newRow("empty") << "   " << OptInt() << OptText();
    }

    void placeParsing()
    {
        QFETCH(QString, place);
        QFETCH(OptInt, pc);
        QFETCH(OptText, sentPlace);
        QCOMPARE(Lost::pcOfPlace(place), pc);
        Lost::Found f;
        f.what = QStringLiteral("Зонт");
        f.place = place;
        f.clientId = QStringLiteral("k");
        // The body is built from the same place text, so this checks that foundBody and pcOfPlace
        // agree on what a PC is.
        const QJsonObject body = Lost::foundBody(f);
        // Asks whether the key is there at all: an unused field has to be absent, not sent as null
        // or empty.
        QCOMPARE(body.contains("pc"), pc.has_value());
        if (pc)
            QCOMPARE(body["pc"], QJsonValue(*pc));
        QCOMPARE(body.contains("place"), sentPlace.has_value());
        if (sentPlace)
            QCOMPARE(body["place"].toString(), *sentPlace);
        QVERIFY(!body.contains("photo") && !body.contains("guest") && !body.contains("note"));
    }

    void foundRules()
    {
        Lost::Found f;
        // One letter once the blanks are trimmed, which is too short. The two letters of the next
        // value are the least that passes.
        f.what = QStringLiteral("  я ");
        QCOMPARE(textOf(Lost::foundCheck(f)), OptText("Опишите, что нашли"));
        f.what = QStringLiteral(" ям ");
        QCOMPARE(textOf(Lost::foundCheck(f)), OptText());
    }

    void pcTexts_data()
    {
        // The number is a double because pc2 is called with one, which is what makes the row with
        // a fraction possible.
        QTest::addColumn<double>("pc");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << 5.0 << "05";
        QTest::newRow("48") << 48.0 << "48";
        QTest::newRow("100") << 100.0 << "100";
        // The fraction is cut off, not rounded: 7.9 gives 07 and not 08.
        QTest::newRow("fraction cut") << 7.9 << "07";
    }

    void pcTexts()
    {
        QFETCH(double, pc);
        QFETCH(QString, text);
        QCOMPARE(pc2(pc), text);
        QCOMPARE(guestOr(QString()), QStringLiteral("гость"));
        QCOMPARE(guestOr(QStringLiteral("Арман")), QStringLiteral("Арман"));
    }

    void formForAPcSendsItAndHidesThePlace()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("POST", "/api/hall/lost", 200, QJsonObject{{"ok", true}});
        ShownHost page;
        int done = 0;
        // The last argument fixes the PC, here 7, and the callback counts finished records.
        lostForm(&page.host, QStringLiteral("Арман"), [&] { ++done; }, 7);
        // The sheet is not taken to be there as soon as the call returns, so the test polls for it
        // before it asks for the form.
        QVERIFY(waitUntil([&] { return openSheetOver<LostForm>(&page.host) != nullptr; }));
        LostForm *form = openSheetOver<LostForm>(&page.host);
        // With the PC known in advance, neither the place field nor its chips are created. There
        // is then no second source for the place that could contradict the 7.
        QVERIFY(!form->findChild<QLineEdit *>("lostPlace"));
        QVERIFY(!form->findChild<PickChips *>("lostPlaces"));
        QVERIFY(hasLabel(form, QStringLiteral("🎒 Нашёл вещь · ПК 07")));
        QVERIFY(hasLabel(form, QStringLiteral("Последний гость за этим ПК: Арман")));
        QCOMPARE(form->findChild<QLineEdit *>("lostGuest")->text(), QStringLiteral("Арман"));
        form->findChild<QLineEdit *>("lostWhat")->setText(QStringLiteral("  Зарядка Type-C "));
        form->submit();
        QVERIFY(waitUntil([&] { return done == 1; }));
        const auto posts = t.backend.sent("POST", "/api/hall/lost");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts[0].json().toObject();
        // The key differs on every run, so it is copied from the body itself and only its length
        // is checked below. Everything else is exact: an extra field such as place or an empty
        // note would fail the comparison.
        QCOMPARE(body, (QJsonObject{{"clientId", body["clientId"]}, {"what", "Зарядка Type-C"}, {"pc", 7},
                                    {"guest", "Арман"}}));
        QCOMPARE(body["clientId"].toString().size(), 16);
        QVERIFY(waitUntil([&] { return noSheetOver(&page.host); }));
        QVERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Записано в «Потерянные вещи»: Зарядка Type-C"));
    }

    void formKeepsItsKeyAcrossAFailure()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        int calls = 0;
        // The first request fails with a server message and each later one succeeds, so one form
        // goes through both outcomes.
        t.backend.onHandler("POST", "/api/hall/lost", [&](const FakeBackend::Request &) {
            return ++calls == 1 ? FakeBackend::Answer{500, R"({"message":"Сервер занят"})"}
                                : FakeBackend::Answer{200, "{}"};
        });
        ShownHost page;
        int done = 0;
        lostForm(&page.host, {}, [&] { ++done; });
        QVERIFY(waitUntil([&] { return openSheetOver<LostForm>(&page.host) != nullptr; }));
        LostForm *form = openSheetOver<LostForm>(&page.host);
        QVERIFY(hasLabel(form, QStringLiteral("🎒 Нашёл вещь")));
        QVERIFY(hasLabel(form, QStringLiteral("Запишите — потом легко отдать владельцу")));
        // Nothing is typed yet, so the form's own check refuses at once. The error can be read
        // without waiting, and no request has gone out.
        form->submit();
        QCOMPARE(form->error(), OptText("Опишите, что нашли"));
        QCOMPARE(calls, 0);
        form->findChild<QLineEdit *>("lostWhat")->setText(QStringLiteral("Кепка"));
        // A chip only writes its text into the place field; the field is what gets sent.
        form->findChild<PickChips *>("lostPlaces")->chip(QStringLiteral("Туалет"))->click();
        QCOMPARE(form->findChild<QLineEdit *>("lostPlace")->text(), QStringLiteral("Туалет"));
        form->findChild<QLineEdit *>("lostNote")->setText(QStringLiteral("  в сейфе "));
        // Taken before the first send, to compare with the key after the failure and with the one
        // in the second request.
        const QString key = form->clientId();
        form->submit();
        // Waits for the form to be idle as well as for the error, so that the second submit does
        // not meet one that is still sending.
        QVERIFY(waitUntil([&] { return form->error().has_value() && !form->busy(); }));
        QCOMPARE(*form->error(), QStringLiteral("Сервер занят"));
        QCOMPARE(done, 0);
        // A failed answer does not prove that nothing was recorded. Keeping the key lets a back
        // end recognise the repeat as the same item, as the demo test at the end shows.
        QCOMPARE(form->clientId(), key);
        form->submit();
        QVERIFY(waitUntil([&] { return done == 1; }));
        const auto posts = t.backend.sent("POST", "/api/hall/lost");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[1].json().toObject(), (QJsonObject{{"clientId", key}, {"what", "Кепка"},
                                                          {"place", "Туалет"}, {"note", "в сейфе"}}));
        // The repeat is identical in every field, not only in its key.
        QCOMPARE(posts[0].json().toObject(), posts[1].json().toObject());
        // The next form is another item.
        QVERIFY(waitUntil([&] { return noSheetOver(&page.host); }));
        // A key belongs to one opening of the form. If it were reused here, a second real item
        // could be taken for a repeat of the first.
        lostForm(&page.host);
        QVERIFY(waitUntil([&] { return openSheetOver<LostForm>(&page.host) != nullptr; }));
        QVERIFY(openSheetOver<LostForm>(&page.host)->clientId() != key);
    }

    // ------------------------------------------------------------ give and dispose

    void giveRules_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<OptText>("refused");
        QTest::addColumn<QString>("sentPhone");
        // The name is trimmed before it is measured: " А " is one letter and at least two are
        // needed.
        QTest::newRow("one letter") << " А " << "+7 " << OptText("Укажите, кому выдали") << "";
        // The field starts with "+7 ", so a phone left untouched is accepted as not given and goes
        // out trimmed, as "+7".
        QTest::newRow("two letters, untouched phone") << " Ан " << "+7 " << OptText() << "+7";
        QTest::newRow("no phone at all") << "Ан" << "" << OptText() << "";
        // The 7 of the prefix counts as a digit, so "+7 7" has two. Someone started typing a
        // number and did not finish it.
        QTest::newRow("two digits") << "Ан" << "+7 7" << OptText("Телефон введён не полностью") << "";
        // 1 + 3 + 3 + 3 digits make 10, one short of a full number. The next row has 11 and
        // passes.
        QTest::newRow("10 digits") << "Ан" << "+7 701 555 123" << OptText("Телефон введён не полностью") << "";
        QTest::newRow("11 digits") << "Ан" << " +7 701 555 12 34 " << OptText() << "+7 701 555 12 34";
        // Only the lower bound is checked, so a digit too many is let through.
        QTest::newRow("12 digits pass") << "Ан" << "+7 701 555 12 345" << OptText() << "+7 701 555 12 345";
        // Both fields are wrong here, and the name is the one reported.
        QTest::newRow("name first") << "А" << "+7 7" << OptText("Укажите, кому выдали") << "";
    }

    void giveRules()
    {
        QFETCH(QString, to);
        QFETCH(QString, phone);
        QFETCH(OptText, refused);
        QFETCH(QString, sentPhone);
        QCOMPARE(textOf(Lost::giveCheck(to, phone)), refused);
        // A body is compared only for input that passed the check; in refused rows sentPhone is a
        // mere filler.
        if (!refused)
            QCOMPARE(Lost::giveBody(to, phone),
                     (QJsonObject{{"to", to.trimmed()}, {"phone", sentPhone}}));
    }

    void disposeRules_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("refused");
        QTest::newRow("two characters") << "ок" << true;
        // Blanks do not help to reach the three characters a reason needs.
        QTest::newRow("two inside blanks") << "   ок   " << true;
        QTest::newRow("three") << "сгн" << false;
    }

    void disposeRules()
    {
        QFETCH(QString, why);
        QFETCH(bool, refused);
        QCOMPARE(textOf(Lost::disposeCheck(why)),
                 refused ? OptText("Укажите причину — это попадёт в журнал") : OptText());
    }

    // ------------------------------------------------------------ the page

    void pageShowsTheBookAndGivesAnItemBack()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        QList<LostItem> items = book();
        items << item("5", QStringLiteral("LOST"), "Непонятно что");
        // The screen works out ages from the real clock, so the dates have to be relative to it;
        // with kNow the nine days expected below would drift.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (LostItem &i : items)
            i.foundAt = now.addSecs(-3600).toString(Qt::ISODate);
        items[0].foundAt = now.addDays(-9).toString(Qt::ISODate);
        bool given = false;
        // The book is built anew for each request and follows the flag, so a re-read after a
        // successful give returns item 1 as given.
        t.backend.onHandler("GET", "/api/lost", [&](const FakeBackend::Request &) {
            QList<LostItem> now = items;
            if (given)
                now[0].status = Lost::given;
            return FakeBackend::Answer{200, FakeBackend::encode(bookJson(now))};
        });
        int gives = 0;
        t.backend.onHandler("POST", "/api/lost/1/give", [&](const FakeBackend::Request &) {
            // The first try fails: the form keeps what was typed and nothing is re-read.
            if (++gives == 1)
                return FakeBackend::Answer{409, R"({"message":"Уже выдана"})"};
            given = true;
            return FakeBackend::Answer{200, "{}"};
        });
        LostScreen screen;
        screen.resize(1100, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("lost_1") != nullptr; }));
        // Stored first: two cards, each with both buttons.
        QVERIFY(screen.findChild<QWidget *>("lostGive_1") && screen.findChild<QWidget *>("lostDispose_2"));
        // The page opens on the stored tab, so the card of a given item does not exist yet.
        QVERIFY(!screen.findChild<QWidget *>("lost_3"));
        QVERIFY(screen.findChild<LostNoPhoto *>("lostPhoto_1"));
        QVERIFY(waitUntil([&] { return hasLabel(&screen, QStringLiteral("самой старой 9 дн.")); }));
        // Every status: the unknown one shows no word and no buttons.
        screen.findChild<PageTabs *>("lostTabs")->tab("all")->click();
        // The cards of the other tab appear a little later, so the test waits for the last of them
        // before checking what is absent.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("lost_5") != nullptr; }));
        QVERIFY(screen.findChild<QWidget *>("lostStatus_3"));
        QVERIFY(!screen.findChild<QWidget *>("lostStatus_5"));
        QVERIFY(!screen.findChild<QWidget *>("lostGive_5") && !screen.findChild<QWidget *>("lostDispose_5"));
        // A given item keeps its status label but offers no second give.
        QVERIFY(!screen.findChild<QWidget *>("lostGive_3"));

        // The number of reads so far. It must stay the same after a failed give.
        const int loads = t.backend.sent("GET", "/api/lost").size();
        qobject_cast<QAbstractButton *>(screen.findChild<QWidget *>("lostGive_1"))->click();
        QVERIFY(waitUntil([&] { return openSheetOver<LostGiveForm>(&screen) != nullptr; }));
        LostGiveForm *form = openSheetOver<LostGiveForm>(&screen);
        // The receiver is filled in from the guest noted on the item, which is the most likely
        // owner.
        QCOMPARE(form->findChild<QLineEdit *>("lostTo")->text(), QStringLiteral("Арман"));
        QVERIFY(hasLabel(form, QStringLiteral("Наушники Sony · ПК 07")));
        form->submit();
        QVERIFY(waitUntil([&] { return form->error().has_value() && !form->busy(); }));
        QCOMPARE(*form->error(), QStringLiteral("Уже выдана"));
        QCOMPARE(form->findChild<QLineEdit *>("lostTo")->text(), QStringLiteral("Арман"));
        // Lets outstanding answers arrive first. Counting straight away could miss a re-read that
        // was only just on its way.
        t.drainAnswers();
        QCOMPARE(t.backend.sent("GET", "/api/lost").size(), loads);
        form->submit();
        QVERIFY(waitUntil([&] { return given && noSheetOver(&screen); }));
        // The last request, because the refused first try is recorded too. The untouched phone
        // goes out as "+7".
        QCOMPARE(t.backend.sent("POST", "/api/lost/1/give").last().json().toObject(),
                 (QJsonObject{{"to", "Арман"}, {"phone", "+7"}}));
        // The "all" tab still lists the item; its button goes because the book was read again and
        // the status is now given.
        QVERIFY(waitUntil([&] { return !screen.findChild<QWidget *>("lostGive_1"); }));
        QVERIFY(Toast::current(&screen));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Выдано: Наушники Sony"));
    }

    void disposeSendsItsReason()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        // This answer never changes, so the card stays after the item is disposed of. The reload
        // is therefore proved by counting requests.
        t.backend.on("GET", "/api/lost", 200, bookJson(book()));
        t.backend.on("POST", "/api/lost/2/dispose", 200, QJsonObject{});
        LostScreen screen;
        screen.resize(1100, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("lostDispose_2") != nullptr; }));
        const int loads = t.backend.sent("GET", "/api/lost").size();
        qobject_cast<QAbstractButton *>(screen.findChild<QWidget *>("lostDispose_2"))->click();
        QVERIFY(waitUntil([&] { return openSheetOver<LostDisposeForm>(&screen) != nullptr; }));
        LostDisposeForm *form = openSheetOver<LostDisposeForm>(&screen);
        // Two characters once trimmed. The form refuses this itself, so the error is there with no
        // waiting.
        form->findChild<QLineEdit *>("lostWhy")->setText(QStringLiteral(" ок "));
        form->submit();
        QCOMPARE(form->error(), OptText("Укажите причину — это попадёт в журнал"));
        form->findChild<QLineEdit *>("lostWhy")->setText(QStringLiteral(" 30 дней никто не забрал "));
        form->submit();
        QVERIFY(waitUntil([&] { return noSheetOver(&screen); }));
        // The very first request already carries the accepted reason, so the refused try sent
        // nothing.
        QCOMPARE(t.backend.sent("POST", "/api/lost/2/dispose")[0].json().toObject(),
                 (QJsonObject{{"why", "30 дней никто не забрал"}}));
        QVERIFY(waitUntil([&] { return t.backend.sent("GET", "/api/lost").size() > loads; }));
        // Unlike giving back, disposing closes its sheet without a toast.
        QVERIFY(!Toast::current(&screen));
    }

    void emptyNotes_data()
    {
        QTest::addColumn<QList<LostItem>>("items");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("note");
        // The wallet is in the book but stored, so under the given tab the search finds nothing.
        // This needs another wording than a book that has no items.
        QTest::newRow("filter finds nothing") << book() << "кошелёк" << "Под этот фильтр ничего нет";
        QTest::newRow("empty book") << QList<LostItem>{} << ""
                                    << "Потерянных вещей пока нет. Нашли что-то — нажмите «Нашли вещь».";
    }

    void emptyNotes()
    {
        QFETCH(QList<LostItem>, items);
        QFETCH(QString, query);
        QFETCH(QString, note);
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/lost", 200, bookJson(items));
        LostScreen screen;
        screen.resize(1100, 800);
        screen.show();
        // Waits for the book itself, because the note about an empty result only makes sense once
        // there is an answer to filter.
        QVERIFY(waitUntil([&] { return lostProvider().hasValue(); }));
        // A stored word under GIVEN.
        screen.findChild<PageTabs *>("lostTabs")->tab("GIVEN")->click();
        screen.findChild<QLineEdit *>("lostSearch")->setText(query);
        QVERIFY(waitUntil([&] {
            // The widget may not exist yet on the first polls, hence the check for null before
            // asking whether it is visible.
            auto *empty = screen.findChild<QWidget *>("lostEmpty");
            return empty && empty->isVisible();
        }));
        QVERIFY(waitUntil([&] { return hasLabel(&screen, note); }));
        // The grid is hidden, not removed, so it can still be found by its name.
        QVERIFY(!screen.findChild<QWidget *>("lostGrid")->isVisible());
    }

    void wrongAnswerShowsTheErrorCardAndRetries()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        // The request itself succeeds with 200. The failure comes from the strict reader, which
        // refuses a number where a text belongs.
        t.backend.on("GET", "/api/lost", 200, QJsonObject{{"items", QJsonArray{QJsonObject{{"what", 5}}}}});
        LostScreen screen;
        screen.resize(1100, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ErrorRetry *>("lostError") != nullptr; }));
        // The card shows the reader's own message, which says that the value is not a text.
        QVERIFY(screen.findChild<ErrorRetry *>("lostError")->text().contains(QStringLiteral("не текст")));
        // No tiles counting a book that was not read; the found-item button stays.
        QVERIFY(!screen.findChild<QWidget *>("lostStats"));
        QVERIFY(screen.findChild<QWidget *>("lostAdd")->isVisibleTo(&screen));
        // The old route is dropped before the good answer is set, so the retry can only get the
        // new one.
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/lost", 200, bookJson(book()));
        // Emits the card's signal directly, so the test covers the page's answer to a retry and
        // not the button inside the card.
        Q_EMIT screen.findChild<ErrorRetry *>("lostError")->retry();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("lost_1") != nullptr; }));
        QVERIFY(waitUntil([&] { return !screen.findChild<ErrorRetry *>("lostError"); }));
    }

    void addButtonRecordsAndReloads()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/lost", 200, bookJson(book()));
        t.backend.on("POST", "/api/hall/lost", 200, QJsonObject{});
        LostScreen screen;
        screen.resize(1100, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("lost_1") != nullptr; }));
        const int loads = t.backend.sent("GET", "/api/lost").size();
        qobject_cast<QAbstractButton *>(screen.findChild<QWidget *>("lostAdd"))->click();
        QVERIFY(waitUntil([&] { return openSheetOver<LostForm>(&screen) != nullptr; }));
        LostForm *form = openSheetOver<LostForm>(&screen);
        form->findChild<QLineEdit *>("lostWhat")->setText(QStringLiteral("Зонт"));
        // Typed into the ordinary place field. The form turns it into PC 5 on sending, by the same
        // rule as the parsing table above.
        form->findChild<QLineEdit *>("lostPlace")->setText(QStringLiteral("пк 5"));
        form->submit();
        // The screen reads the book again only after the item is recorded, so by now the POST
        // below has been sent.
        QVERIFY(waitUntil([&] { return t.backend.sent("GET", "/api/lost").size() > loads; }));
        const QJsonObject body = t.backend.sent("POST", "/api/hall/lost")[0].json().toObject();
        QCOMPARE(body["pc"], QJsonValue(5));
        QVERIFY(!body.contains("place"));
    }
    // ------------------------------------------------------------ the demo's book

    void demoBookRecordsOnceAndGivesBack()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        Api &api = apiProvider();
        // finish() waits for the answer and returns its value, or throws if the request failed, so
        // the steps here can be written one after another.
        const LostState before = LostState::fromJson(finish(api.get(QStringLiteral("/api/lost"))));
        QCOMPARE(before.items.size(), 12);
        const Lost::Counts c = Lost::counts(before.items);
        QVERIFY(c.stored > 0 && c.given > 0 && c.disposed > 0);
        // The three counts add up to the whole book, so no demo item has an unknown status.
        QCOMPARE(c.stored + c.given + c.disposed, 12);
        QVERIFY(c.oldestDays >= 10);
        // A found item with a photo, posted twice with one key, is one item.
        const QString photo = QString::fromLatin1(QByteArray("not really a jpeg").toBase64());
        Lost::Found f;
        f.what = QStringLiteral("Зонт");
        f.place = QStringLiteral("ПК 4");
        f.photo = photo;
        // One key for both posts below: the second has to be taken as a repeat, so the book grows
        // from 12 to 13 and not to 14.
        f.clientId = newClientId();
        finish(api.post(QStringLiteral("/api/hall/lost"), Lost::foundBody(f)));
        finish(api.post(QStringLiteral("/api/hall/lost"), Lost::foundBody(f)));
        const LostState after = LostState::fromJson(finish(api.get(QStringLiteral("/api/lost"))));
        QCOMPARE(after.items.size(), 13);
        // The newest item comes first, which is how the test finds its own record without knowing
        // the id.
        const LostItem fresh = after.items.first();
        QCOMPARE(fresh.what, QStringLiteral("Зонт"));
        // "ПК 4" was sent as the number 4 and comes back padded to two digits.
        QCOMPARE(fresh.where, QStringLiteral("ПК 04"));
        QCOMPARE(fresh.foundBy, QStringLiteral("Алия Нурланова"));
        QVERIFY(fresh.stored() && fresh.photoId);
        QCOMPARE(finish(api.getBytes(QStringLiteral("/api/hall/photo/%1").arg(*fresh.photoId))),
                 QByteArray("not really a jpeg"));
        // Given back once; the second give finds it no longer stored.
        finish(api.post(lostPath(fresh.id, QStringLiteral("give")), Lost::giveBody(QStringLiteral("Арман"), "+7 ")));
        const LostItem back = LostState::fromJson(finish(api.get(QStringLiteral("/api/lost")))).items.first();
        QVERIFY(back.given());
        QCOMPARE(back.givenTo, QStringLiteral("Арман"));
        QCOMPARE(back.closedBy, QStringLiteral("Алия Нурланова"));
        QVERIFY(!back.closedAt.isEmpty());
        // The item has left the stored state, so closing it in another way is refused as well. The
        // reason is long enough, which leaves the status as the cause.
        QVERIFY_THROWS_EXCEPTION(ApiError, finish(api.post(lostPath(fresh.id, QStringLiteral("dispose")),
                                                           QJsonObject{{"why", "сломан"}})));
    }
};

// Creates the application object that widgets need, then runs the slots. The class with Q_OBJECT
// lives in this source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestLost)
#include "tst_lost.moc"
