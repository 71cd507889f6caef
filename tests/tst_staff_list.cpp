// The staff page's people list against a scripted back end: the record as
// read, the counters over the whole club whatever the filters, the search,
// locks in the past and the future, the table's " (вы)" that the card rows
// leave out, the tabs a person sees, and a failed read told in red.

#include <QLabel>
#include <QTest>

#include <algorithm>

#include "core/data/employees.h"
#include "core/formats.h"
#include "core/session.h"
#include "screens/staff/staff_people.h"
#include "screens/staff/staff_screen.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "widgets/tiles.h"

namespace {

// The defaults describe someone active who can sign in by PIN alone: no login, no phone, no
// papers. The role label is just the lower-cased code, which is why expected card lines below read
// "bartender" or "owner".
QJsonObject person(int id, const QString &name, const QString &role, const QString &status = "ACTIVE")
{
    return {{"id", id},     {"name", name},        {"role", role},         {"roleLabel", role.toLower()},
            {"status", status}, {"hasPin", true},  {"hasPassword", false}, {"login", QJsonValue()},
            {"docs", QJsonArray{}}};
}

// Works on its own copy of the object, so calls can be nested. Inserting an existing key replaces
// its value, which is how the empty "docs" and null "login" from person() get overridden.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &v)
{
    o.insert(key, v);
    return o;
}

// The slot is present either way and only its file id changes, so doc(false) gives a person a slot
// with nothing in it, unlike the empty array of person().
QJsonArray doc(bool filled)
{
    QJsonObject slot{{"slot", 0}, {"title", "Удостоверение"}, {"fileId", filled ? QJsonValue(7) : QJsonValue()}};
    return {slot};
}

// A club of six: two active with and without papers, one with no way in, one
// suspended, one dismissed, the owner.
QJsonArray club()
{
    // Tests pick people by position, not by id: index 2 is id 4, index 3 is id 7, index 4 is the
    // suspended id 9 and index 5 the dismissed id 8. Reordering or inserting a record here breaks
    // them.
    return {with(with(person(1, "Айдар Сеитов", "OWNER"), "docs", doc(true)), "login", "owner"),
            with(with(person(2, "Мария Ким", "MANAGER"), "phone", "+7 702 200 22 22"), "docs", doc(true)),
            with(with(person(4, "алия нурланова", "CASHIER"), "phone", "+7 707 400 44 44"), "docs", doc(false)),
            with(person(7, "Гульнара Исаева", "CLEANER"), "hasPin", false),
            person(9, "Камила Сагинтаева", "BARTENDER", "SUSPENDED"),
            person(8, "Руслан Ахметов", "OPERATOR", "ARCHIVED")};
}

QList<Employee> clubList() { return Employee::listFromJson(club()); }

// Keeps the order of the list, so comparing the result checks the order as well as who is in it.
QStringList names(const QList<Employee> &list)
{
    QStringList out;
    for (const Employee &e : list)
        out << e.name;
    return out;
}

} // namespace

// QTest runs the private slots in the order declared, with initTestCase once before them. A slot
// ending in _data is not a test itself but supplies the rows for the slot of the same name.
class TestStaffList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void recordReadsTimesAndDocs()
    {
        const QJsonObject full{{"id", 3},
                               {"name", "Ержан"},
                               {"lockedUntil", "2025-03-07T10:00:00Z"},
                               {"lastShift", QJsonObject{{"number", 41}, {"at", "2025-03-06T20:00:00Z"}}},
                               {"docs", QJsonArray{QJsonObject{{"slot", 0}, {"title", "Договор"}, {"fileId", 5},
                                                               {"name", "д.pdf"}, {"at", "2025-03-01T05:00:00Z"}}}},
                               {"photoId", 12}};
        const QList<Employee> list = Employee::listFromJson(QJsonArray{full, QJsonObject{{"id", 4}}});
        QCOMPARE(list.size(), 2);
        // 10:00 UTC reads as 15:00, so club time here is five hours ahead of UTC.
        QCOMPARE(hhmm(list[0].lockedUntil), QStringLiteral("15:00")); // club time
        QCOMPARE(list[0].lastShift->number, 41);
        // The day must be taken after the shift to club time: 20:00 UTC on 6 March is 01:00 on 7
        // March at the club, hence 07.03.
        QCOMPARE(StaffLook::lastShiftText(list[0]), QStringLiteral("№41 · 07.03"));
        QCOMPARE(list[0].docsOnFile(), 1);
        QCOMPARE(list[0].docs[0].by, std::nullopt);
        // Absent keys: active, nothing on file, no last shift, no lock.
        QCOMPARE(list[1].status, EmployeeStatus::active);
        QCOMPARE(list[1].docsOnFile(), 0);
        QCOMPARE(StaffLook::lastShiftText(list[1]), QStringLiteral("—"));
        QVERIFY(!list[1].lockedUntil.isValid());
        // A wrong type is the provider's error, not a silent default.
        QVERIFY_THROWS_EXCEPTION(TypeError, Employee::listFromJson(QJsonArray{QJsonObject{{"id", 5}, {"docs", 3}}}));
        // The outer shape is checked too: an object where the list should be throws instead of
        // reading as an empty club.
        QVERIFY_THROWS_EXCEPTION(TypeError, Employee::listFromJson(QJsonObject{}));
    }

    // The counters run over the whole club: filters and search change the
    // list under them, never them.
    void filtersLeaveTheCountersAlone_data()
    {
        // Each row below streams its values in this column order, and QFETCH in the test looks the
        // columns up by these names and types.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // Only ARCHIVED is hidden by default; the suspended Камила stays in the list.
        QTest::newRow("everyone but the dismissed")
            << "all" << false << ""
            << QStringList{"Айдар Сеитов", "Мария Ким", "алия нурланова", "Гульнара Исаева", "Камила Сагинтаева"};
        // Руслан, id 8, comes after Камила, id 9, because the back end sent them so; sorting by id
        // or name would fail this row.
        QTest::newRow("the archive adds the dismissed, in the server's order")
            << "all" << true << ""
            << QStringList{"Айдар Сеитов", "Мария Ким", "алия нурланова", "Гульнара Исаева", "Камила Сагинтаева",
                           "Руслан Ахметов"};
        QTest::newRow("the director chip") << "OWNER" << false << "" << QStringList{"Айдар Сеитов"};
        QTest::newRow("a role nobody has") << "SENIOR_ADMIN" << true << "" << QStringList{};
        // Руслан is the only operator, and a matching role does not bring him back while the
        // archive is off.
        QTest::newRow("a dismissed operator only with the archive") << "OPERATOR" << false << "" << QStringList{};
        QTest::newRow("part of a phone") << "all" << false << "400 44" << QStringList{"алия нурланова"};
        // A leading 8 has to count as the 7 of the stored number: 87074004444 is matched as
        // 77074004444.
        QTest::newRow("a phone typed with an eight") << "all" << false << "87074004444" << QStringList{"алия нурланова"};
        // The stored text is "+7 707 ...", with a blank after the 7, so this matches only when
        // digits are compared without their punctuation.
        QTest::newRow("a phone's first digits") << "all" << false << "7707" << QStringList{"алия нурланова"};
        // Both rules at once: the digits 870220022 become 770220022, which begins Мария's
        // 77022002222.
        QTest::newRow("a phone written another way") << "all" << false << "8 (702) 200-22" << QStringList{"Мария Ким"};
        QTest::newRow("capitals find a lower-case name") << "all" << false << "АЛИЯ" << QStringList{"алия нурланова"};
        QTest::newRow("blanks around are ignored") << "all" << false << "  ким  " << QStringList{"Мария Ким"};
        QTest::newRow("a login") << "all" << false << "OWNER" << QStringList{"Айдар Сеитов"};
        // The filters narrow each other: "ким" finds Мария, but she is a manager, so nobody is
        // left.
        QTest::newRow("search and role together") << "CASHIER" << false << "ким" << QStringList{};
    }
    void filtersLeaveTheCountersAlone()
    {
        QFETCH(QString, role);
        QFETCH(bool, archive);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        const QList<Employee> all = clubList();
        QCOMPARE(names(Staff::shown(all, role, archive, query)), shown);
        // Counted from the full list rather than from the filtered one, so every row of the data
        // expects the same numbers.
        const Staff::Counts c = Staff::counts(all);
        QCOMPARE(c.active, 3);  // Гульнара cannot sign in: not among those who can
        QCOMPARE(c.suspended, 1);
        // Камила and Руслан have no papers either, but they are suspended and dismissed, and this
        // counter takes in active people only.
        QCOMPARE(c.noDocs, 2);  // Алия's slot is empty, Гульнара has none
        QCOMPARE(c.noPin, 1);   // Гульнара: neither PIN nor login
        QCOMPARE(c.active + c.noPin, 4); // every working person is in one of the two
    }

    void locksCountOnlyAhead()
    {
        const QDateTime now = clubClock(QDateTime::currentDateTimeUtc());
        QList<Employee> list = clubList();
        // A copy of алия, who has a PIN and no login, so without a lock she has exactly one
        // sign-in pill.
        Employee e = list[2];
        // StaffCardRow is given no time and has to read the clock itself, so the lock is set well
        // clear of now, a minute back here and an hour ahead below, to keep a slow run from
        // changing the result.
        e.lockedUntil = now.addSecs(-60);
        QVERIFY(!e.locked(now));
        QVERIFY(!StaffCardRow(e).red());
        QCOMPARE(StaffLook::signInPills(e, now).size(), 1);
        e.lockedUntil = now.addSecs(3600);
        QVERIFY(e.locked(now));
        StaffCardRow card(e);
        QVERIFY(card.red());
        QVERIFY(card.line().endsWith(QStringLiteral("вход закрыт до ") + hhmm(e.lockedUntil)));
        // The lock is added after the ways to sign in, so it is the last pill and the PIN pill
        // stays before it.
        const QList<StaffPill> pills = StaffLook::signInPills(e, now);
        QCOMPARE(pills.last(), (StaffPill{QStringLiteral("закрыт до ") + hhmm(e.lockedUntil), Tl::red}));
        // An unreadable time is no lock.
        const QList<Employee> odd = Employee::listFromJson(QJsonArray{with(person(5, "Тимур", "OPERATOR"), "lockedUntil", "скоро")});
        // Text that is no date still reads without throwing, unlike a wrong JSON type, and leaves
        // the person unlocked.
        QVERIFY(!odd[0].locked(now));
    }

    void pillsAndLines()
    {
        const QDateTime now = clubClock(QDateTime::currentDateTimeUtc());
        const QList<Employee> all = clubList();
        // Pills put the login before the PIN, while the card line at the end of this test puts the
        // PIN first.
        QCOMPARE(StaffLook::signInPills(all[0], now),
                 (QList<StaffPill>{{QStringLiteral("Логин owner"), Tl::bronze}, {QStringLiteral("PIN"), Tl::green}}));
        QCOMPARE(StaffLook::signInPills(all[3], now), (QList<StaffPill>{{QStringLiteral("нет входа"), Tl::red}}));
        QCOMPARE(StaffLook::docsPill(all[1]), (StaffPill{QStringLiteral("1"), Tl::green}));
        // алия does have a slot, but the pill counts files, not slots, so an empty one reads as
        // none.
        QCOMPARE(StaffLook::docsPill(all[2]), (StaffPill{QStringLiteral("нет"), Tl::muted}));
        QCOMPARE(StaffLook::statusPill(all[4]).text, QStringLiteral("Приостановлен"));
        QCOMPARE(StaffLook::statusPill(all[5]).text, QStringLiteral("Уволен"));
        // The status is spelled out only when it is not active: the owner's line below goes
        // straight from the role to the ways in.
        QCOMPARE(StaffLook::cardLine(all[4], now), QStringLiteral("bartender · Приостановлен · PIN"));
        QCOMPARE(StaffLook::cardLine(all[0], now), QStringLiteral("owner · PIN · логин owner"));
    }

    // The owner gets the log by role, with no permissions listed; anyone else needs
    // security:view_logs. The cashier and the reader differ in that one permission.
    void tabsFollowTheLogRight()
    {
        Me director;
        director.role = QStringLiteral("OWNER");
        Me cashier;
        cashier.role = QStringLiteral("CASHIER");
        cashier.permissions = {QStringLiteral("staff:manage_employees")};
        Me reader = cashier;
        reader.permissions << QStringLiteral("security:view_logs");
        const auto keys = [](const PageTabs::Tabs &tabs) {
            QStringList out;
            for (const auto &t : tabs)
                out << t.first;
            return out;
        };
        QCOMPARE(keys(StaffScreen::tabsFor(director)), (QStringList{"people", "roles", "log"}));
        QCOMPARE(keys(StaffScreen::tabsFor(cashier)), (QStringList{"people", "roles"}));
        QCOMPARE(keys(StaffScreen::tabsFor(reader)), (QStringList{"people", "roles", "log"}));
    }

    // The page: counters, the table with " (вы)" on the signed-in person's
    // line only, the chips and the archive, the search of the page, and the
    // card rows of a narrow window, which mark nobody.
    void pageShowsTheClub()
    {
        // Declared before the screen so that it is destroyed after it, and the scripted back end
        // outlives the page that uses it.
        TestScope t;
        // The id 2 is Мария's in club(), which makes her line the one to carry the mark.
        t.signIn(QStringLiteral("MANAGER"), {QStringLiteral("staff:manage_employees")}, 2, QStringLiteral("Мария Ким"));
        t.backend.on("GET", "/api/employees", 200, club());
        StaffScreen screen;
        screen.resize(1280, 900);
        screen.show();
        // The rows appear only once the reply has been handled, so this polls; the plain checks
        // after it rely on the list being there.
        QTRY_VERIFY(screen.findChild<StaffTableRow *>("staffRow_2"));
        // One of the four working cannot sign in: «Без PIN», not «Активных».
        QCOMPARE(screen.findChild<MoneyStat *>("staffActive")->value(), QStringLiteral("3"));
        QCOMPARE(screen.findChild<MoneyStat *>("staffNoPin")->value(), QStringLiteral("1"));
        QCOMPARE(screen.findChild<StaffTableRow *>("staffRow_2")->nameText(), QStringLiteral("Мария Ким (вы)"));
        QCOMPARE(screen.findChild<StaffTableRow *>("staffRow_1")->nameText(), QStringLiteral("Айдар Сеитов"));
        QVERIFY(!screen.findChild<StaffTableRow *>("staffRow_8"));
        QVERIFY(!screen.findChild<QWidget *>("staffTab_log")); // no log tab for her
        QVERIFY(!screen.findChild<PageTabs *>("staffTabs")->tab(QStringLiteral("log")));

        auto *people = screen.people();
        screen.findChild<WrapCheck *>("staffArchive")->click();
        QTRY_VERIFY(screen.findChild<StaffTableRow *>("staffRow_8"));
        screen.findChild<PageTabs *>("staffRoles")->tab(QStringLiteral("SENIOR_ADMIN"))->click();
        QTRY_VERIFY(screen.findChild<QWidget *>("staffNone"));
        QCOMPARE(screen.findChild<MoneyStat *>("staffActive")->value(), QStringLiteral("3"));
        // Back to all roles first, or the search would be combined with the empty SENIOR_ADMIN
        // choice and find nobody. The archive stays on.
        people->setRole(Staff::allRoles);
        screen.findChild<FloatingField *>("staffSearch")->setText(QStringLiteral(" 707 "));
        QTRY_COMPARE(names(people->shown()), QStringList{"алия нурланова"});

        // Narrow: a card per person, nobody marked as "вы".
        screen.findChild<FloatingField *>("staffSearch")->clear();
        screen.resize(400, 800);
        QTRY_VERIFY(screen.findChild<StaffCardRow *>("staffCard_2"));
        QVERIFY(!screen.findChild<StaffTableRow *>("staffRow_2"));
        QVERIFY(!screen.findChild<StaffCardRow *>("staffCard_2")->line().contains(QStringLiteral("вы")));
        // The card is looked up again on each poll instead of keeping a pointer, so one replaced
        // during layout is not touched. Finding it is not enough, as findChild also returns hidden
        // widgets.
        QVERIFY(waitUntil([&] {
            auto *card = screen.findChild<StaffCardRow *>("staffCard_2");
            return card && card->isVisible();
        }));
    }

    void failedReadIsToldInRed()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/employees", 500, QJsonObject{{"message", "База недоступна"}});
        StaffScreen screen;
        screen.resize(1280, 900);
        screen.show();
        ErrorRetry *error = nullptr;
        // The assignment sits inside the condition so every poll refreshes the pointer; once this
        // passes, it is non-null for the checks below.
        QTRY_VERIFY((error = screen.findChild<ErrorRetry *>("staffError")) && error->isVisible());
        QVERIFY(error->text().contains(QStringLiteral("База недоступна")));
        QVERIFY(!error->text().contains(QStringLiteral("повторить")));
        // After a failed read there are no counters at all, rather than zeros that could pass for
        // an empty club.
        QVERIFY(!screen.findChild<QWidget *>("staffStats"));
    }
};

// Supplies main(). The .moc include has to follow the class, because a Q_OBJECT class defined in a
// .cpp file gets its generated code that way.
QTEST_MAIN(TestStaffList)
#include "tst_staff_list.moc"
