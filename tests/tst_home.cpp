// The director's home: the greeting and the day's default shift by the
// club's clock (whatever the computer's zone), the postponement's due date
// around the club's midnight and its second press, each reader on a
// malformed answer, the 60 s reload and the F5 refresh that waits for the
// shift; the blocks' own rules (chart, short amounts, news tiles, rows).

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <ctime>

#include "core/data/home.h"
#include "core/data/invoices.h"
#include "core/data/payments.h"
#include "core/data/tasks.h"
#include "core/data/wages.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/shift.h"
#include "screens/home/daily_pay.h"
#include "screens/home/home_header.h"
#include "screens/home/home_parts.h"
#include "screens/home/home_screen.h"
#include "screens/home/monthly.h"
#include "screens/home/news.h"
#include "screens/home/orvo_card.h"
#include "screens/home/recap.h"
#include "support/poll_beat.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/small_views.h"
#include "widgets/toast.h"

namespace {

// Parses an ISO 8601 text into a UTC instant. The literals passed here end in Z, so the zone set
// for the computer has no part in them.
QDateTime utc(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC(); }

// The base payload for the home: no open shift, one recap shift, and a closing time. It is
// returned by value, so a test can remove the recap or insert a shift or news in its own copy
// without touching the next test.
QJsonObject homeAnswer()
{
    // With a null shift the header has no kind to show and must derive the badge from the club's
    // hour.
    return {{"shift", QJsonValue::Null},
            {"lastClosedAt", "2026-12-14T16:05:00Z"},
            {"recap", QJsonObject{{"shifts", QJsonArray{QJsonObject{{"total", 120000}, {"kind", "DAY"}, {"date", "2026-12-14"}}}}}}};
}

// A reminder with the figures the back end always sends.
QJsonObject reminder(const QJsonValue &id, const char *title, const QJsonObject &status)
{
    // The malformed-answer rows take a figure out of this object or change its type one at a time,
    // so a figure added here should be well formed for the other tests.
    return {{"id", id}, {"title", title}, {"amount", 15000}, {"usual", 15000}, {"partial", QJsonObject{{"sum", 0}}},
            {"status", status}};
}

// The status is fixed to WAITING, the one that puts an invoice among the rows to pay. The creation
// time is given in UTC, while the row shows the club's date for it.
QJsonObject waitingInvoice(int id, const char *supplier, const char *createdAt, qint64 amount)
{
    return {{"id", id}, {"status", "WAITING"}, {"supplier", supplier}, {"createdBy", "Алия"},
            {"createdAt", createdAt}, {"amount", amount}};
}

// Every answer the home reads, well formed.
void serveHome(TestScope &t)
{
    // A test that needs another answer registers the same route again after calling this function,
    // so the order of the two calls matters.
    t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
    t.backend.on("GET", "/api/settings", 200, QJsonObject{});
    t.backend.on("GET", "/api/home", 200, homeAnswer());
    // This one waiting invoice is what gives the page its homeLater_301 button. It takes canPay as
    // well: without that the block offers no postponement at all.
    t.backend.on("GET", "/api/invoices", 200,
                 QJsonObject{{"canPay", true},
                             {"invoices", QJsonArray{waitingInvoice(301, "Напитки", "2026-12-13T05:00:00Z", 84500)}}});
    t.backend.on("GET", "/api/payments", 200, QJsonObject{{"alerts", QJsonArray{}}, {"reminders", QJsonArray{}}});
    t.backend.on("GET", "/api/wages", 200, QJsonObject{{"bills", QJsonArray{}}});
    t.backend.on("GET", "/api/advances", 200, QJsonObject{{"can", true}});
    t.backend.on("GET", "/api/todo", 200, QJsonObject{{"left", 0}});
}

// An empty permission list: the OWNER sign-ins that pass it get the page without any permission
// being named.
const QStringList kOwner{};

// The shown home once its own data and the invoices are in.
bool settled(HomeScreen &screen)
{
    // Does not wait for the wages, the advances, the tasks or the shift. A test that counts their
    // reads has to wait for them itself, or a late first read would pass for a reload.
    return waitUntil([&] {
        return homeProvider().hasValue() && invoicesProvider().hasValue() && paymentsProvider().hasValue()
               && screen.findChild<Monthly *>() != nullptr;
    });
}

} // namespace

// Qt Test runs initTestCase once before the tests, and a slot ending in _data fills the rows for
// the slot of the same name, which then runs once per row. Tests that need a back end or a session
// build their own TestScope, so counts and served answers start afresh.
class TestHome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The computer sits eleven hours behind the club: its own date is
        // a day off around the club's midnight.
        qputenv("TZ", "America/Los_Angeles");
        // The C library may have read TZ already; tzset makes it take the new value. Without it
        // the rows written in Qt::LocalTime could be built in the machine's real zone and name
        // other instants.
        tzset();
        startScopesStill();
    }

    // ---- the club's clock ----

    void greetingByClubHour_data()
    {
        // The club runs five hours ahead of UTC, so 23:59Z on the 14th is 04:59 on the 15th. The
        // rows sit on both sides of the changes: the greeting turns at 5, 12 and 18 and is back to
        // night by 23, while the badge turns at 8 and 20.
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge"); // without a shift of its own
        QTest::newRow("04:59 club") << utc("2026-12-14T23:59:00Z") << "Айдар Сеитов" << "Доброй ночи, Айдар" << "С2";
        QTest::newRow("05:00 club") << utc("2026-12-15T00:00:00Z") << "Айдар Сеитов" << "Доброе утро, Айдар" << "С2";
        QTest::newRow("08:00 club") << utc("2026-12-15T03:00:00Z") << "Айдар" << "Доброе утро, Айдар" << "С1";
        // An empty name leaves the greeting alone, without the comma; a full name elsewhere in the
        // table is cut to its first word.
        QTest::newRow("11:59 club") << utc("2026-12-15T06:59:00Z") << "" << "Доброе утро" << "С1";
        QTest::newRow("12:00 club") << utc("2026-12-15T07:00:00Z") << "Мария Ким" << "Добрый день, Мария" << "С1";
        QTest::newRow("18:00 club") << utc("2026-12-15T13:00:00Z") << "Мария Ким" << "Добрый вечер, Мария" << "С1";
        QTest::newRow("19:59 club") << utc("2026-12-15T14:59:00Z") << "" << "Добрый вечер" << "С1";
        // Here the badge has turned to С2 while the greeting is still the evening one: the two
        // follow separate hours and must not share one boundary.
        QTest::newRow("20:00 club") << utc("2026-12-15T15:00:00Z") << "" << "Добрый вечер" << "С2";
        QTest::newRow("23:00 club") << utc("2026-12-15T18:00:00Z") << "Айдар" << "Доброй ночи, Айдар" << "С2";
        // 19:00Z on the 15th is already the 16th in the club, so this row also checks that the
        // header's date moves on at the club's midnight.
        QTest::newRow("00:00 club, next day") << utc("2026-12-15T19:00:00Z") << "Айдар" << "Доброй ночи, Айдар" << "С2";
        // The same instant written in the computer's zone.
        QTest::newRow("local 16:00 = 05:00 club")
            << QDateTime(QDate(2026, 12, 14), QTime(16, 0), Qt::LocalTime) << "Айдар" << "Доброе утро, Айдар" << "С2";
    }
    // Checks the free functions first and then the header fed with the same instant, so a failure
    // shows whether the rule or its display broke. The local row is 16:00 at UTC-8, which is
    // 00:00Z and so 05:00 in the club.
    void greetingByClubHour()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        // The hour comes from the club's clock. Taking it from the instant itself would give the
        // UTC hour or the computer's, depending on how the row was written.
        const int hour = clubClock(instant).time().hour();
        QCOMPARE(homeTitle(hour, name), title);
        QCOMPARE(shiftBadge(defaultShiftKind(hour)), badge);

        // The header shows both, and the club's date, for a payload without a shift.
        TestScope t;
        // The callback is left empty because nothing is pressed in this test.
        HomeHeader header(name, [](const QString &) {});
        HomeData data = HomeData::fromJson(homeAnswer());
        header.set(data, clubClock(instant));
        QCOMPARE(header.title(), title);
        QCOMPARE(header.findChild<QLabel *>("shiftBadge")->text(), badge);
        // The expected date is computed from the same clock function, so this line checks that the
        // header agrees with it, not the zone arithmetic, which the titles and badges cover.
        QCOMPARE(header.findChild<QLabel *>("homeDate")->text(), clubClock(instant).toString("dd.MM"));
        // Closed at 16:05 UTC: 21:05 on the club's clock.
        QCOMPARE(header.findChild<QLabel *>("homeClosed")->text(), QStringLiteral("смена закрыта в 21:05"));
    }

    // An open shift's own kind wins over the hour; team boxes link only with
    // an integer id and the right to manage staff.
    void todayLineWithShift_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("manages staff") << QStringList{"staff:manage_employees"} << QStringList{"team_cashier"};
        QTest::newRow("does not") << QStringList{"cash:open_shift"} << QStringList{};
    }
    // Feeds the header an open shift and checks the badge, the opening time, the team's names and
    // which team boxes can be tapped.
    void todayLineWithShift()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, links);
        TestScope t;
        t.signIn("MANAGER", permissions);
        QJsonObject answer = homeAnswer();
        // Each id tries a different case: 4 is an integer and may link, 5.5 is a number but not an
        // integer, and "7" is text. The bartender is null with no id at all. So the cashier's box
        // is the one link possible, and just for someone who manages staff.
        answer["shift"] = QJsonObject{{"openedAt", "2026-12-15T04:10:00Z"}, {"kind", "EVENING"},
                                      {"team", QJsonObject{{"cashier", "Алия Нурланова"}, {"operator", "Тимур Ж"},
                                                           {"bartender", QJsonValue::Null}}},
                                      {"teamIds", QJsonObject{{"cashier", 4}, {"operator", 5.5}, {"cleaner", "7"}}}};
        HomeHeader header("Мария", [](const QString &) {});
        // 05:00Z is 10:00 in the club, an hour that would give С1 by default. The С2 expected
        // below can therefore come only from the shift's EVENING kind.
        header.set(HomeData::fromJson(answer), clubClock(utc("2026-12-15T05:00:00Z")));
        QCOMPARE(header.findChild<QLabel *>("shiftBadge")->text(), QStringLiteral("С2"));
        // The time beside the date is the shift's opening, 04:10Z plus five hours, and not the
        // 10:00 passed in as the current time.
        QCOMPARE(header.findChild<QLabel *>("homeDate")->text(), QStringLiteral("15.12 · 09:10"));
        // Walks the full list of slots, so a box that is missing fails the test instead of
        // silently counting as not linked.
        QStringList linked;
        for (const HomeSlot &slot : homeSlots()) {
            auto *box = header.findChild<TeamBox *>("team_" + slot.key);
            QVERIFY(box);
            if (box->tappable())
                linked << box->objectName();
        }
        QCOMPARE(linked, links);
        // A box shows the first word of the name, and a dash when the post is not filled.
        QCOMPARE(header.findChild<TeamBox *>("team_cashier")->name(), QStringLiteral("Алия"));
        QCOMPARE(header.findChild<TeamBox *>("team_bartender")->name(), QStringLiteral("—"));
        QCOMPARE(header.findChild<ShiftChip *>("chipToday")->subtitle(), QStringLiteral("идёт с 09:10"));
    }

    // ---- postponing ----

    void postponeDueByClubDate_data()
    {
        // The due date is the club's date plus seven days. The 24th gives 31 December, and one
        // second later the 25th gives 1 January, so the year changes too.
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("toastEnd");
        // 18:59 UTC is 23:59 in the club and 10:59 on this computer: both
        // on the 24th.
        QTest::newRow("club 23:59 on the 24th") << utc("2026-12-24T18:59:59Z") << "2026-12-31" << "31.12";
        // One second later the club is on the 25th, the computer still on the 24th.
        QTest::newRow("club 00:00 on the 25th") << utc("2026-12-24T19:00:00Z") << "2027-01-01" << "01.01";
        // 22:30 on this computer is 06:30Z on the 25th and 11:30 in the club. A due date built
        // from the local date would come out as the 31st.
        QTest::newRow("computer's evening of the 24th")
            << QDateTime(QDate(2026, 12, 24), QTime(22, 30), Qt::LocalTime) << "2027-01-01" << "01.01";
        // 22 February plus seven days stays inside the month in a leap year; the addition has to
        // go through the calendar to land on the 29th.
        QTest::newRow("leap day ahead") << utc("2028-02-22T12:00:00Z") << "2028-02-29" << "29.02";
    }
    // The due date is an ISO text, the form that goes to the back end; dayMonth shortens that same
    // text for the toast, so the two cannot name different days.
    void postponeDueByClubDate()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, due);
        QFETCH(QString, toastEnd);
        QCOMPARE(weekLaterDue(instant), due);
        QCOMPARE(dayMonth(due), toastEnd);
    }

    // A second press while the first postponement runs sends nothing; once it
    // is done the invoices and the home reload and a press counts again.
    void secondPressIgnoredWhileRunning()
    {
        TestScope t;
        serveHome(t);
        // The answer is held back so that the second click falls while the first request is still
        // running. With an immediate answer the test could not tell an ignored press from a late
        // one.
        t.backend.delay("POST", "/api/invoices/301/later", 400, 200, QJsonObject{});
        t.signIn("OWNER", kOwner, 1, "Айдар Сеитов");
        HomeScreen screen([](const QString &) {}, "Айдар Сеитов");
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(settled(screen));
        QVERIFY(waitUntil([&] { return screen.findChild<Btn *>("homeLater_301") != nullptr; }));
        // The counts are taken before the press, so the reload is proved by their growth and not
        // by the page's first reads.
        const int invoicesRead = t.backend.count("GET", "/api/invoices");
        const int homeRead = t.backend.count("GET", "/api/home");
        // The screen works by the real clock, and the club's midnight may pass during the test.
        // The due date is computed before and after the press, and either of them is accepted.
        const QString before = weekLaterDue(QDateTime::currentDateTimeUtc());

        QTest::mouseClick(screen.findChild<Btn *>("homeLater_301"), Qt::LeftButton);
        // The request must have reached the back end before the flag is read and the second click
        // is made.
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/invoices/301/later") == 1; }));
        QVERIFY(screen.findChild<DailyPay *>()->postponing("301"));
        // The button is looked up by name again for each press. A pointer kept from before could
        // dangle once the block has rebuilt its rows.
        QTest::mouseClick(screen.findChild<Btn *>("homeLater_301"), Qt::LeftButton);
        // The toast marks the end of the first postponement, so the count that follows covers the
        // time in which the second press could have sent something.
        QVERIFY(waitUntil([&] { return Toast::current(&screen) != nullptr; }));
        QCOMPARE(t.backend.count("POST", "/api/invoices/301/later"), 1);

        const QString after = weekLaterDue(QDateTime::currentDateTimeUtc());
        // Guards the loop below: if no POST had been recorded, its checks would not run and the
        // test would pass without having compared anything.
        bool seen = false;
        // The recorded requests include the page's reads, so the loop picks out the POST and reads
        // the body that was really sent.
        for (const auto &r : t.backend.requests)
            if (r.method == "POST") {
                const QString due = r.json()["due"].toString();
                QVERIFY2(due == before || due == after, qPrintable(due));
                QCOMPARE(r.json()["comment"].toString(), QStringLiteral("отложено с Главной"));
                // The expected toast is built from the date in the request, so the user must be
                // told the same day that the back end received.
                QCOMPARE(Toast::current(&screen)->text(),
                         QStringLiteral("Напитки — оплатить позже, до ") + dayMonth(due));
                seen = true;
            }
        QVERIFY(seen);
        QVERIFY(waitUntil([&] {
            return t.backend.count("GET", "/api/invoices") > invoicesRead && t.backend.count("GET", "/api/home") > homeRead;
        }));
        // The mark has to be gone after the reload. If it stayed, the invoice, which the served
        // list still shows as waiting, could never be postponed again.
        QVERIFY(!screen.findChild<DailyPay *>()->postponing("301"));
        QVERIFY(waitUntil([&] { return screen.findChild<Btn *>("homeLater_301") != nullptr; }));
        // The third click is the second one to be sent: the earlier press was dropped, not queued,
        // so the count goes from 1 to 2.
        QTest::mouseClick(screen.findChild<Btn *>("homeLater_301"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/invoices/301/later") == 2; }));
    }

    // A refusal must show the server's own message, reload nothing and free the invoice for
    // another press.
    void failedPostponementChangesNothing()
    {
        TestScope t;
        serveHome(t);
        t.backend.on("POST", "/api/invoices/301/later", 409, QJsonObject{{"message", "Квитанция уже не ждёт оплаты"}});
        t.signIn("OWNER", kOwner, 1, "Айдар");
        HomeScreen screen([](const QString &) {}, "Айдар");
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(settled(screen));
        QVERIFY(waitUntil([&] { return screen.findChild<Btn *>("homeLater_301") != nullptr; }));
        const int invoicesRead = t.backend.count("GET", "/api/invoices");
        QTest::mouseClick(screen.findChild<Btn *>("homeLater_301"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return Toast::current(&screen) != nullptr; }));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Квитанция уже не ждёт оплаты"));
        // Lets the outstanding answers finish first. Otherwise a reload started by mistake could
        // still be on its way when the count is compared.
        t.drainAnswers();
        QCOMPARE(t.backend.count("GET", "/api/invoices"), invoicesRead);
        // The user may press again.
        QVERIFY(!screen.findChild<DailyPay *>()->postponing("301"));
    }

    // ---- malformed answers ----

    void malformedAnswer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("error");
        // Each broken payload starts from the well-formed one and differs in one place, so the
        // error expected in its row can have no other cause.
        QJsonObject noRecap = homeAnswer();
        noRecap.remove("recap");
        QJsonObject textIncome = homeAnswer();
        // The income looks like a number but is text, and must be refused rather than converted.
        // The figures beside it are proper numbers, so the path in the message points at the
        // income alone.
        textIncome["recap"] = QJsonObject{{"yesterday", QJsonObject{{"income", "120000"}, {"ownerTook", 0}, {"expenses", 0}}},
                                          {"shifts", QJsonArray{}}};
        QTest::newRow("home: not an object") << "/api/home" << QJsonValue(QJsonArray{}) << "ответ /api/home не объект";
        QTest::newRow("home: no recap") << "/api/home" << QJsonValue(noRecap) << "recap: нет значения";
        QTest::newRow("home: income as text") << "/api/home" << QJsonValue(textIncome)
                                              << "recap.yesterday.income: не число";
        // One unreadable invoice costs only its card; a list that is no list
        // costs the block.
        QTest::newRow("invoices: not a list")
            << "/api/invoices" << QJsonValue(QJsonObject{{"invoices", QJsonObject{{"id", 1}}}})
            << "invoices: не список";
        // The order matters: textAmount and noPartialSum are copied from noUsual while it still
        // has its "usual". Removing that key before the copies would give them two defects, and
        // the wrong one might be reported.
        QJsonObject noStatus = reminder("rent", "Аренда", {}), noUsual = reminder("rent", "Аренда", {{"state", "due"}}),
                    textAmount = noUsual, noPartialSum = noUsual;
        noStatus.remove("status");
        noUsual.remove("usual");
        textAmount["amount"] = "15000";
        noPartialSum["partial"] = QJsonObject{};
        // Wraps one reminder as the whole answer, which is why the expected paths begin with
        // reminders[0].
        const auto payments = [](const QJsonObject &r) { return QJsonValue(QJsonObject{{"reminders", QJsonArray{r}}}); };
        QTest::newRow("payments: no status") << "/api/payments" << payments(noStatus) << "reminders[0].status: нет значения";
        // The figures a reminder always carries are never read as ₸ 0.
        QTest::newRow("payments: no usual") << "/api/payments" << payments(noUsual) << "reminders[0].usual: нет значения";
        QTest::newRow("payments: amount as text") << "/api/payments" << payments(textAmount)
                                                  << "reminders[0].amount: не число";
        QTest::newRow("payments: no partial sum") << "/api/payments" << payments(noPartialSum)
                                                  << "reminders[0].partial.sum: нет значения";
        // A fraction is a number, so the message differs from the one for text: sums must be
        // whole, and 10.5 is refused instead of rounded.
        QTest::newRow("wages: fractional total")
            << "/api/wages" << QJsonValue(QJsonObject{{"bills", QJsonArray{QJsonObject{{"total", 10.5}}}}})
            << "bills[0].total: не целое число";
        QTest::newRow("todo: left as text") << "/api/todo" << QJsonValue(QJsonObject{{"left", "3"}}) << "left: не число";
    }
    // Breaks one answer at a time and checks two things: the provider's error names the path of
    // the bad value, and the failure shows in the place that belongs to it.
    void malformedAnswer()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, body);
        QFETCH(QString, error);
        TestScope t;
        serveHome(t);
        // Comes after serveHome, so that the broken body takes the place of the good one for this
        // path while the other routes stay well formed.
        t.backend.on("GET", path, 200, body);
        t.backend.on("GET", "/api/shift/current", 200,
                     QJsonObject{{"shift", QJsonObject{{"id", 1}, {"openedAt", "2026-12-15T04:00:00Z"}}}});
        t.signIn("OWNER", kOwner, 1, "Айдар");
        HomeScreen screen([](const QString &) {}, "Айдар");
        screen.resize(1280, 800);
        screen.show();
        // Maps a path to a function, so a provider is reached only when its row asks for it. A new
        // path in the data table needs an entry here: value() would return an empty function, and
        // calling that throws.
        const QHash<QString, std::function<ProviderBase *()>> providers{
            {"/api/home", [] { return &homeProvider(); }},
            {"/api/invoices", [] { return &invoicesProvider(); }},
            {"/api/payments", [] { return &paymentsProvider(); }},
            {"/api/wages", [] { return &wagesProvider(); }},
            {"/api/todo", [] { return &todoProvider(); }},
        };
        ProviderBase *provider = providers.value(path)();
        // Kept alive for the test even before its block watches it.
        provider->hold(&screen);
        QVERIFY(waitUntil([&] { return provider->hasError(); }));
        QVERIFY2(provider->errorText().contains(error), qPrintable(provider->errorText()));
        // Looked up after the provider has failed and used in the branch for the neighbours, where
        // it must be null. The home's branch waits and looks again, since its card may appear a
        // little later.
        auto *card = screen.findChild<ErrorRetry *>();
        if (path == QLatin1String("/api/home")) {
            // The page's own data: the error card, and the other blocks stand.
            QVERIFY(waitUntil([&] { return screen.findChild<ErrorRetry *>() != nullptr; }));
            // The card repeats the provider's whole error text and adds the invitation to retry,
            // so the path of the bad value reaches the user.
            QCOMPARE(screen.findChild<ErrorRetry *>()->text(), provider->errorText() + QStringLiteral(" — повторить"));
            QVERIFY(screen.findChild<OrvoCard *>());
            QVERIFY(screen.findChild<DailyPay *>());
        } else {
            // A neighbour's failure stays in its own block, never as the
            // page's card; a list of things to tick that failed says so
            // where its link would stand, never that nothing is left.
            QVERIFY(!card);
            // The news card has to appear although a neighbour failed: the rest of the page is not
            // held up.
            QVERIFY(waitUntil([&] { return screen.findChild<NewsCard *>() != nullptr; }));
            // Names the error line of each block that has one. The wages are not listed, so for
            // their row the checks end with the missing page card and the news card standing.
            const QHash<QString, QString> lines{{"/api/invoices", "dailyPayError"},
                                                {"/api/payments", "monthlyError"},
                                                {"/api/todo", "homeTasksError"}};
            if (lines.contains(path))
                QVERIFY(waitUntil([&] {
                    // The line does not exist until its block has drawn the failure, so the
                    // condition tests the pointer before reading the text and tries again.
                    auto *line = screen.findChild<ErrorLine *>(lines.value(path));
                    return line && line->text().contains(error);
                }));
        }
    }

    // The error card's tap reloads the home only; a later good answer replaces it.
    void errorCardRetries()
    {
        TestScope t;
        serveHome(t);
        t.backend.on("GET", "/api/home", 500, QJsonObject{{"message", "Сервер устал"}});
        t.signIn("OWNER", kOwner, 1, "Айдар");
        HomeScreen screen([](const QString &) {}, "Айдар");
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ErrorRetry *>() != nullptr; }));
        // The good answer is registered before the retry, so that the reload finds it. In the
        // other order the 500 could be served a second time.
        t.backend.on("GET", "/api/home", 200, homeAnswer());
        const int invoicesRead = t.backend.count("GET", "/api/invoices");
        // Emits the card's signal directly, so the test covers what the screen does with a retry
        // and not the handling of the mouse.
        Q_EMIT screen.findChild<ErrorRetry *>()->retry();
        // Both conditions are needed: the card must go, and the provider must hold a value.
        QVERIFY(waitUntil([&] { return screen.findChild<ErrorRetry *>() == nullptr && homeProvider().hasValue(); }));
        QVERIFY(screen.findChild<RecapCard *>());
        QCOMPARE(t.backend.count("GET", "/api/invoices"), invoicesRead);
    }

    // ---- reloads ----

    // The page's data polls while the page is seen, every provider on its
    // own beat and nothing between beats; the invoices and the payments have
    // no timer of their own and are read on the home's beat; the shift is
    // not the page's to read.
    void pollReadsEveryProviderButTheShift()
    {
        TestScope t;
        serveHome(t);
        t.signIn("OWNER", kOwner, 1, "Айдар");
        HomeScreen screen([](const QString &) {}, "Айдар");
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(settled(screen));
        // Waits for the first reads that settled() leaves out. One of them arriving later would
        // look like a read between beats.
        QVERIFY(waitUntil([] { return wagesProvider().hasValue() && advancesProvider().hasValue() && shiftProvider().hasValue(); }));
        // The providers with a timer of their own. There are three of them for the five paths
        // counted below, because the home's beat also brings the invoices and the payments.
        const QList<ProviderBase *> providers{&homeProvider(), &wagesProvider(), &advancesProvider()};
        for (ProviderBase *p : providers)
            QVERIFY(p->polling());
        QVERIFY(!invoicesProvider().polling());
        QVERIFY(!paymentsProvider().polling());

        QStringList paths{"/api/home", "/api/invoices", "/api/payments", "/api/wages", "/api/advances"};
        QHash<QString, int> before;
        for (const QString &p : paths)
            before[p] = t.backend.count("GET", p);
        const int shiftReads = t.backend.count("GET", "/api/shift/current");
        // Asks for at least one read per beat on each path; the upper side, no reads without a
        // beat, is covered by the quiet wait that follows.
        const auto readsSince = [&](int beats) {
            for (const QString &p : paths)
                if (t.backend.count("GET", p) < before[p] + beats)
                    return false;
            return true;
        };
        // The wait is expected to fail: it succeeds as soon as some path is read again, so the
        // check passes only when the 300 ms run out with the counts unchanged.
        QVERIFY(!waitUntil([&] {
            return std::any_of(paths.begin(), paths.end(), [&](const QString &p) { return t.backend.count("GET", p) > before[p]; });
        }, 300));
        // Two beats: two reads of each.
        for (int beat = 1; beat <= 2; ++beat) {
            // Triggers the beats by hand, which spares the test the real interval.
            for (ProviderBase *p : providers)
                QVERIFY(beatPoll(*p));
            // The next beat waits until this one's reads are counted. Two beats close together
            // could otherwise meet a request still in flight.
            QVERIFY(waitUntil([&] { return readsSince(beat); }));
        }
        // A shift read started by a beat would be counted by now, so the equal count below means
        // that none was made.
        t.drainAnswers();
        QCOMPARE(t.backend.count("GET", "/api/shift/current"), shiftReads);

        // Asleep while hidden; polling again once shown.
        screen.hide();
        // Hiding must stop the timers at once, hence the plain check. After show() the check is
        // repeated for a while, since polling may resume only when the event loop has run.
        for (ProviderBase *p : providers)
            QVERIFY(!p->polling());
        screen.show();
        for (ProviderBase *p : providers)
            QTRY_VERIFY(p->polling());
    }

    // F5 reads the home, the invoices, the payments, the wages and the
    // advances again without passing through loading (the page stays as it
    // is meanwhile), and waits for a shift read that is not quiet.
    void refreshWaitsForTheShift()
    {
        TestScope t;
        serveHome(t);
        t.signIn("OWNER", kOwner, 1, "Айдар");
        HomeScreen screen([](const QString &) {}, "Айдар");
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(settled(screen));
        // The first reads must be over: the refresh is expected to keep showing values, and that
        // can be seen only when there are values to keep.
        QVERIFY(waitUntil([] { return shiftProvider().hasValue() && wagesProvider().hasValue() && advancesProvider().hasValue(); }));
        // The delay keeps the refresh open long enough to be observed, and the 500 shows that a
        // failed shift read ends it too.
        t.backend.delay("GET", "/api/shift/current", 400, 500, QJsonObject{{"message", "Смена не читается"}});
        const int homeRead = t.backend.count("GET", "/api/home");
        const int paymentsRead = t.backend.count("GET", "/api/payments");
        const int wagesRead = t.backend.count("GET", "/api/wages");
        const int advancesRead = t.backend.count("GET", "/api/advances");
        QTest::keyClick(&screen, Qt::Key_F5);
        // Checked straight after the key press, with no waiting between: the five reads have to
        // start at once and not one after another.
        QVERIFY(homeProvider().inFlight() && invoicesProvider().inFlight() && paymentsProvider().inFlight());
        QVERIFY(wagesProvider().inFlight() && advancesProvider().inFlight());
        // In flight but not loading is the point of the refresh: a provider in loading would let
        // its block drop what it shows.
        QVERIFY(!wagesProvider().isLoading() && !advancesProvider().isLoading());
        QVERIFY(!homeProvider().isLoading() && !invoicesProvider().isLoading() && !paymentsProvider().isLoading());
        QVERIFY(screen.refreshing());
        QVERIFY(screen.findChild<Spinner *>("homeRefreshing")->isVisible());
        // The refresh lasts as long as the shift read, so the spinner must leave with it even
        // though that read failed.
        QVERIFY(waitUntil([&] { return !screen.refreshing(); }));
        QVERIFY(!screen.findChild<Spinner *>("homeRefreshing")->isVisible());
        QVERIFY(t.backend.count("GET", "/api/home") > homeRead);
        QVERIFY(t.backend.count("GET", "/api/payments") > paymentsRead);
        // The refresh is not expected to have waited for the wages and the advances, so their
        // counts are compared after the remaining answers are in.
        t.drainAnswers();
        QVERIFY(t.backend.count("GET", "/api/wages") > wagesRead);
        QVERIFY(t.backend.count("GET", "/api/advances") > advancesRead);
        // The failed read keeps the shown shift and says why.
        QVERIFY(shiftProvider().hasValue());
        QVERIFY(waitUntil([&] { return Toast::current(&screen) != nullptr; }));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Смена не читается"));
    }

    // ---- the blocks' rules ----

    void shortAmounts_data()
    {
        // Below a thousand the figure stands as it is. Thousands round to the nearest with the
        // half going up: 1 499 gives 1к and 1 500 gives 2к. Millions keep one decimal when small,
        // 1,5 млн, while 12 345 678 is cut to 12 млн.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1 000") << qint64(1000) << "1к";
        QTest::newRow("1 499") << qint64(1499) << "1к";
        QTest::newRow("1 500") << qint64(1500) << "2к";
        QTest::newRow("235 000") << qint64(235000) << "235к";
        QTest::newRow("1 500 000") << qint64(1500000) << "1,5 млн";
        QTest::newRow("12 345 678") << qint64(12345678) << "12 млн";
    }
    void shortAmounts()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QCOMPARE(shortAmount(amount), text);
    }

    // The recap's "обычно в среду": the weekday comes in the nominative.
    void onWeekday_data()
    {
        // The text needs the accusative: среда becomes среду, while понедельник does not change.
        // Tuesday takes "во", a capital letter is lowered, and a word that is no weekday passes
        // unchanged after "в".
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("monday") << "понедельник" << "в понедельник";
        QTest::newRow("tuesday") << "вторник" << "во вторник";
        QTest::newRow("wednesday") << "среда" << "в среду";
        QTest::newRow("friday") << "пятница" << "в пятницу";
        QTest::newRow("saturday") << "суббота" << "в субботу";
        QTest::newRow("sunday") << "воскресенье" << "в воскресенье";
        QTest::newRow("capitalised") << "Среда" << "в среду";
        QTest::newRow("not a weekday") << "праздник" << "в праздник";
    }
    void onWeekday()
    {
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        // The leading :: is required: inside the class the slot of the same name hides the free
        // function, and the slot takes no argument.
        QCOMPARE(::onWeekday(sent), shown);
    }

    // Checks the chart's arithmetic through its static functions, without building a widget.
    void chartBars()
    {
        // Two shifts share the 13th, which is what leaves the second day label blank, and the zero
        // total tries the lowest bar.
        const QList<RecapShift> shifts{{0, "DAY", "2026-12-13"}, {50000, "NIGHT", "2026-12-13"},
                                       {200000, "DAY", "2026-12-14", true}};
        const qint64 scale = RevenueChart::scaleOf(shifts);
        // The scale is the largest total, and a bar takes its share of 110: 50 000 of 200 000 is a
        // quarter, 27.5. A zero total still gets 4, so the shift stays visible.
        QCOMPARE(scale, 200000);
        QCOMPARE(RevenueChart::barHeight(0, scale), 4.0);
        QCOMPARE(RevenueChart::barHeight(200000, scale), 110.0);
        QCOMPARE(RevenueChart::barHeight(50000, scale), 27.5);
        QCOMPARE(RevenueChart::dayLabels(shifts), (QStringList{"13", "", "14"}));
        QCOMPARE(RevenueChart::tipFor(shifts[1]), QStringLiteral("С2 · 13.12\n₸ 50 000"));
        const QList<RecapShift> zeros{{0, "DAY", "2026-12-13"}, {0, "NIGHT", "2026-12-13"}};
        // With nothing earned the scale is 1 and not 0, which keeps the division for the bar's
        // height defined.
        QCOMPARE(RevenueChart::scaleOf(zeros), 1);
        QCOMPARE(RevenueChart::barHeight(0, 1), 4.0);
        // No change counts as a rise and is written with a plus; the arrow turns down for a
        // negative figure.
        QCOMPARE(RecapCard::versusText(0), QStringLiteral("▲ +0%"));
        QCOMPARE(RecapCard::versusText(-12), QStringLiteral("▼ -12%"));
    }

    void newsTilesRead_data()
    {
        // The counts pick the three Russian plural forms, 1 смена, 2 смены and 5 смен, besides the
        // separate text for no bills.
        QTest::addColumn<int>("bills");
        QTest::addColumn<QString>("wagesFoot");
        QTest::newRow("none") << 0 << "вся оплачена";
        QTest::newRow("one") << 1 << "к оплате: 1 смена";
        QTest::newRow("two") << 2 << "к оплате: 2 смены";
        QTest::newRow("five") << 5 << "к оплате: 5 смен";
    }
    void newsTilesRead()
    {
        QFETCH(int, bills);
        QFETCH(QString, wagesFoot);
        QJsonObject answer = homeAnswer();
        // Times are sent in UTC and shown by the club's clock: 08:35Z becomes 13:35. The
        // withdrawal is sent as -50 000 and shown without its sign. The second refund has an empty
        // guest but still belongs in the sum.
        answer["news"] = QJsonObject{
            {"open", true}, {"openedAt", "2026-12-15T04:00:00Z"},
            {"coll", QJsonArray{QJsonObject{{"amount", -50000}, {"at", "2026-12-15T08:35:00Z"}, {"by", "Алия"}, {"type", "WITHDRAWAL"}}}},
            {"issues", QJsonArray{QJsonObject{{"pc", 7}, {"text", "гарнитура"}}}},
            {"refund", QJsonArray{QJsonObject{{"amount", 1000}, {"at", "2026-12-15T07:05:00Z"}, {"by", "Алия"}, {"guest", "Ернар"}},
                                  QJsonObject{{"amount", 500}, {"at", "2026-12-15T09:00:00Z"}, {"by", "Алия"}, {"guest", ""}}}},
            {"roundLate", true}};
        answer["invoices"] = QJsonObject{{"waiting", 2}, {"waitingTotal", 30000}, {"paidToday", QJsonObject{{"total", 5000}, {"count", 1}}}};
        // The wage bills are handed over separately and do not come from the home's payload, so
        // the wages tile depends on this list alone.
        QList<WageBill> list;
        for (int i = 0; i < bills; ++i)
            list << WageBill{10000};
        const QList<NewsTileInfo> tiles = newsTiles(HomeData::fromJson(answer), list);
        // The checks below address tiles by position, so a tile added or moved has to be followed
        // in the indexes here.
        QCOMPARE(tiles.size(), 9);
        QCOMPARE(tiles[0].data.value, QStringLiteral("₸ 50 000"));
        QCOMPARE(tiles[0].data.foot, QStringLiteral("изъятие 13:35 · Алия"));
        // No data of this kind was sent: the tile stays in its place, dashed and with its own
        // text, instead of disappearing.
        QVERIFY(tiles[1].data.dashed);
        QCOMPARE(tiles[1].data.foot, QStringLiteral("не было"));
        // The shift's refunds: their sum, the first one's time and guest.
        QCOMPARE(tiles[2].key, QStringLiteral("news_refund"));
        // The sum is 1 000 + 500, whereas the foot takes its time and guest from the first refund
        // in the list, 07:05Z or 12:05 in the club.
        QCOMPARE(tiles[2].data.value, money(qint64(1500)));
        QCOMPARE(tiles[2].data.foot, QStringLiteral("12:05 · Ернар"));
        QVERIFY(!tiles[2].data.dashed);
        QCOMPARE(tiles[4].key, QStringLiteral("news_wages"));
        QCOMPARE(tiles[4].data.foot, wagesFoot);
        QCOMPARE(tiles[4].data.alert, bills > 0);
        QCOMPARE(tiles[5].data.foot, QStringLiteral("к оплате · квитанций: 2 · оплачено сегодня ₸ 5 000"));
        // A late round raises the alert and adds the call to hurry, even when no round has been
        // made yet.
        QCOMPARE(tiles[7].data.foot, QStringLiteral("обхода ещё не было · пора!"));
        QVERIFY(tiles[7].data.alert);
        // The computer's number is padded to two digits, so 7 is shown as 07.
        QCOMPARE(tiles[8].data.foot, QStringLiteral("ПК 07 — гарнитура"));
    }

    // Four waiting invoices: three rows, oldest first, and the link for the
    // fourth; one that does not wait is not counted; without canPay only
    // "Оплатить".
    void dailyPayRows_data()
    {
        QTest::addColumn<bool>("canPay");
        QTest::newRow("may pay") << true;
        QTest::newRow("may not") << false;
    }
    void dailyPayRows()
    {
        QFETCH(bool, canPay);
        TestScope t;
        // The invoices are sent out of order, and the paid one carries a large amount, so both a
        // missing sort and a wrongly counted invoice would show in the result.
        t.backend.on("GET", "/api/invoices", 200,
                     QJsonObject{{"canPay", canPay},
                                 {"invoices", QJsonArray{waitingInvoice(4, "D", "2026-12-14T09:00:00Z", 4000),
                                                         waitingInvoice(1, "A", "2026-12-11T09:00:00Z", 1000),
                                                         QJsonObject{{"id", 9}, {"status", "PAID"}, {"amount", 99999}},
                                                         waitingInvoice(3, "C", "2026-12-13T09:00:00Z", 3000),
                                                         waitingInvoice(2, "B", "2026-12-12T20:00:00Z", 2000)}}});
        t.signIn("OWNER");
        DailyPay block([] {});
        QVERIFY(waitUntil([] { return invoicesProvider().hasValue(); }));
        // The count and the sum cover the four waiting invoices, 4 000 + 1 000 + 3 000 + 2 000,
        // including the one that gets no row.
        QCOMPARE(block.findChild<QLabel *>("dailyPayCount")->text(), QStringLiteral("к оплате: 4 · ₸ 10 000"));
        QStringList suppliers;
        for (auto *row : block.findChildren<PayRow *>())
            suppliers << row->findChild<QLabel *>("payTitle")->text();
        QCOMPARE(suppliers, (QStringList{"A", "B", "C"}));
        // 20:00 UTC on the 12th is the 13th in the club.
        QCOMPARE(block.findChildren<PayRow *>()[1]->subtitle(), QStringLiteral("квитанция · Алия · 13.12"));
        QVERIFY(block.findChild<QWidget *>("dailyPayMore"));
        // The right to pay governs the postponement alone: without it the three "later" buttons
        // go, while the three "pay" buttons stay.
        QCOMPARE(block.findChildren<Btn *>(QRegularExpression("^homeLater_")).size(), canPay ? 3 : 0);
        QCOMPARE(block.findChildren<Btn *>(QRegularExpression("^homePay_")).size(), 3);
    }

    // The alerts decide which reminders are shown and in what order: b comes before a although the
    // reminders list them the other way, and c, which has no alert, gets no row.
    void monthlyRows()
    {
        TestScope t;
        // The dates and the days are the same for each state, so the difference between the row
        // texts comes from the state alone.
        const auto status = [](const char *state) {
            return QJsonObject{{"state", state}, {"from", "2026-12-20"}, {"due", "2026-12-25"}, {"days", 5}};
        };
        t.backend.on("GET", "/api/payments", 200,
                     QJsonObject{{"alerts", QJsonArray{"b", "a"}},
                                 {"reminders", QJsonArray{reminder("a", "Аренда", status("soon")),
                                                          reminder("b", "Интернет", status("overdue")),
                                                          reminder("c", "Вода", status("paid"))}}});
        t.signIn("OWNER");
        Monthly block([] {});
        QVERIFY(waitUntil([] { return paymentsProvider().hasValue(); }));
        const QList<PayRow *> rows = block.findChildren<PayRow *>();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->findChild<QLabel *>("payTitle")->text(), QStringLiteral("Интернет"));
        QCOMPARE(rows[0]->subtitle(), QStringLiteral("просрочено на 5 дней · срок был 25.12"));
        QCOMPARE(rows[1]->subtitle(), QStringLiteral("оплата с 20.12 по 25.12 — через 5 дней"));
        // A payment that is only coming gets the outlined button.
        QVERIFY(block.findChild<Btn *>("monthlyPay_b")->look().primary);
        QVERIFY(!block.findChild<Btn *>("monthlyPay_a")->look().primary);
        // Two rows fit in the block, so there is nothing left for a link to stand for.
        QVERIFY(!block.findChild<QWidget *>("monthlyMore"));
    }

    void reminderLabels_data()
    {
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        const QJsonObject base{{"from", "2026-12-20"}, {"due", "2026-12-25"}};
        // Lays the extra keys over a copy of the base, where a repeated key takes the extra value.
        // The base itself stays unchanged for the next row.
        auto with = [&](QJsonObject extra) {
            QJsonObject o = base;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        QTest::newRow("urgent, last day") << with({{"state", "due"}, {"urgent", true}, {"left", 0}})
                                          << "Сегодня последний день оплаты!" << QColor(Tl::red);
        // Urgency outranks the state: even a paid reminder reads as urgent and red. The number of
        // days then comes from "left" and not from "days".
        QTest::newRow("urgent, one day") << with({{"state", "paid"}, {"urgent", true}, {"left", 1}})
                                         << "Остался 1 день — до 25.12" << QColor(Tl::red);
        QTest::newRow("due today") << with({{"state", "due"}, {"days", 0}}) << "Оплатить сегодня — последний день"
                                   << QColor(Tl::amber);
        QTest::newRow("soon tomorrow") << with({{"state", "soon"}, {"days", 1}}) << "Оплата с 20.12 по 25.12 — завтра"
                                       << QColor(Tl::amber);
        QTest::newRow("upcoming in a day") << with({{"state", "upcoming"}, {"days", 1}})
                                           << "С 20.12 по 25.12 — через 1 день" << QColor(Tl::bronze);
        // The amount is that of the payment made, 18 000, and not the reminder's own 15 000. The
        // date is the payment's too, written with its year.
        QTest::newRow("paid") << with({{"state", "paid"}, {"payment", QJsonObject{{"amount", 18000}, {"date", "2026-12-10"}}}})
                              << "Оплачено 10.12.2026 · ₸ 18 000" << QColor(Tl::green);
        QTest::newRow("paused") << with({{"state", "paused"}}) << "Платёж выключен" << QColor(Tl::muted);
    }
    void reminderLabels()
    {
        QFETCH(QJsonObject, status);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The status goes through the real reader, so the label is checked on parsed data. The id
        // is a number here and text in the monthly rows, and the reader has to take both.
        const Payments p = Payments::fromJson(QJsonObject{{"reminders", QJsonArray{reminder(1, "Аренда", status)}}});
        const ReminderLabel label = reminderLabel(p.reminders.first().status);
        QCOMPARE(label.text, text);
        QCOMPARE(label.color, color);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestHome)
#include "tst_home.moc"
