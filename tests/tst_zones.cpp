// The halls page: its load cycle against a back end that is still loading
// (re-asks every 2 s, never forced after the first, stopped by leaving), the
// month switch, the hours text, the card of no known hall, and the hall
// planner's arithmetic and its one plan per club.

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "core/club_time.h"
#include "core/data/zones.h"
#include "core/formats.h"
#include "screens/zones/hall_planner.h"
#include "screens/zones/hall_sheet.h"
#include "screens/zones/zones_screen.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/digit_limit.h"
#include "widgets/month_switch.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Swaps the no-break spaces of formatted sums and hours for ordinary ones, so the expected texts
// below can be written with plain spaces. Taken by value because replace() changes the string in
// place.
QString plain(QString s) { return s.replace(QChar(0x00A0), QLatin1Char(' ')); }

// The "now" of the screen tests. It makes March 2025 the running month, which is why their paths
// ask for month=2025-03 first.
const QDateTime kMarch(QDate(2025, 3, 15), QTime(10, 0), Qt::UTC);

// One hall as the back end sends it. The total is derived from time and bar, so the three sums
// agree; perPc is a whole-number division, with at least 1 as divisor so a hall of 0 PCs does not
// divide by zero.
QJsonObject hall(const QString &key, qint64 pcs, double load, double minutes, qint64 time, qint64 bar)
{
    return {{"key", key},        {"name", key.toUpper()}, {"pcCount", pcs}, {"total", time + bar}, {"time", time},
            {"bar", bar},        {"minutes", minutes},    {"load", load},   {"seats", 10},         {"guests", 4},
            {"perPc", (time + bar) / std::max<qint64>(1, pcs)}};
}

// Money tied to no hall: everything counts as bar, and there are no PCs, minutes or load at all,
// so the reader of this object has to cope with absent keys.
QJsonObject none(qint64 total)
{
    return {{"key", "none"}, {"name", "Зал не известен"}, {"total", total}, {"time", 0}, {"bar", total}};
}

// The example hall of the planner: 10 PCs at 35 %, ₸ 1 500 and ₸ 200 an hour.
QJsonObject payload(QJsonArray zones = {hall("solo", 10, 0.354, 15300, 382500, 51000)})
{
    // The 720 hours (30 days of 24) are the multiplier behind the monthly sums checked further
    // down.
    return {{"zones", zones}, {"hours", 720}};
}

// The same kind of hall as a ready record, for the checks that call Zones or HallSheet directly
// without a back end or JSON.
ZoneRecord noneRecord()
{
    ZoneRecord z;
    z.key = QStringLiteral("none");
    z.name = QStringLiteral("Зал не известен");
    z.total = 5000;
    return z;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and its
// namesake then runs once for each row; initTestCase() runs once before them all.
class TestZones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // Minutes are left out when they are zero (60) and also from 100 hours up: 6001 minutes is 100
    // h 1 min but reads "100 ч". The remainder is cut, not rounded: 123456 / 60 = 2057.6 gives 2
    // 057.
    void hrs_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0 мин";
        QTest::newRow("59") << 59.0 << "59 мин";
        QTest::newRow("60") << 60.0 << "1 ч";
        QTest::newRow("61") << 61.0 << "1 ч 1 мин";
        QTest::newRow("5999") << 5999.0 << "99 ч 59 мин";
        QTest::newRow("6001") << 6001.0 << "100 ч";
        QTest::newRow("123456") << 123456.0 << "2 057 ч";
    }
    void hrs()
    {
        QFETCH(double, minutes);
        QFETCH(QString, text);
        QCOMPARE(plain(Zones::hrs(minutes)), text);
    }

    // Walks one full cycle: a plain load that succeeds, a forced refresh answered with "loading",
    // a plain re-ask still loading, and a plain re-ask that brings the figures.
    void reasksUntilTheFigures()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        int asks = 0;
        t.backend.onHandler("GET", "/api/zones?month=2025-03", [](const FakeBackend::Request &) {
            return FakeBackend::Answer{200, FakeBackend::encode(payload())};
        });
        // Registered before the screen opens, so a forced request made too early would be counted
        // in asks and break the final count of 1.
        t.backend.onHandler("GET", "/api/zones?month=2025-03&force=1", [&asks](const FakeBackend::Request &) {
            ++asks;
            return FakeBackend::Answer{200, FakeBackend::encode(QJsonObject{{"loading", true}, {"progress", 40}})};
        });
        ClubTime::get().setNow(kMarch);
        ZonesScreen screen(nullptr);
        screen.show();
        QTRY_VERIFY(screen.ready());
        // Opening the page costs one request, and it went to the plain path, as the forced handler
        // could not have made the screen ready.
        QCOMPARE(t.backend.requests.size(), 1);
        // "Обновить": forced once, then plain re-asks while it loads.
        t.backend.requests.clear();
        int plainAsks = 0;
        // Takes the place of the first plain handler. Its first answer is still "loading" and its
        // second has the figures, so exactly two re-asks are needed after the forced request.
        t.backend.onHandler("GET", "/api/zones?month=2025-03", [&plainAsks](const FakeBackend::Request &) {
            ++plainAsks;
            if (plainAsks == 1)
                return FakeBackend::Answer{200, FakeBackend::encode(QJsonObject{{"loading", true}})};
            return FakeBackend::Answer{200, FakeBackend::encode(payload())};
        });
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        // Checked right after the click, before the event loop turns: the button and the month
        // switch must lock at once, not when the answer comes.
        QVERIFY(!screen.refreshButton()->isEnabled());
        QVERIFY(!screen.monthSwitch()->prevEnabled());
        auto *line = screen.findChild<QLabel *>(QStringLiteral("znLoadingLine"));
        // The label is looked up again on each poll, because it may not exist until the first
        // "loading" answer arrives. The 40 comes from the progress of the forced answer.
        QTRY_VERIFY((line = screen.findChild<QLabel *>(QStringLiteral("znLoadingLine")))
                    && line->text() == QStringLiteral("Загружаю из Langame: 40…"));
        QTRY_VERIFY(screen.ready());
        // One forced and two plain requests. The paths are then checked in order, since the count
        // alone would not show a re-ask that was forced again.
        QCOMPARE(t.backend.requests.size(), 3);
        QVERIFY(t.backend.requests.at(0).path.endsWith(QStringLiteral("&force=1")));
        QVERIFY(!t.backend.requests.at(1).path.contains(QStringLiteral("force")));
        QVERIFY(!t.backend.requests.at(2).path.contains(QStringLiteral("force")));
        QCOMPARE(asks, 1);
        QVERIFY(screen.refreshButton()->isEnabled());
        QVERIFY(!screen.reaskPending());
    }

    // The back end answers "loading" for good here, so the re-asks would go on without end if
    // leaving the page did not stop them.
    void leavingStopsTheReasks()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/zones?month=2025-03", 200, QJsonObject{{"loading", true}});
        ClubTime::get().setNow(kMarch);
        // Made on the heap so that the test can destroy it while a re-ask is still pending.
        auto *screen = new ZonesScreen(nullptr);
        screen->show();
        QTRY_VERIFY(screen->reaskPending());
        QCOMPARE(t.backend.requests.size(), 1);
        delete screen;
        // The spy is made after the delete, so it hears requests sent from then on. wait() returns
        // false when none comes within one full re-ask interval plus 600 ms of slack; a shorter
        // wait would prove nothing.
        QSignalSpy asked(&t.backend, &FakeBackend::requested);
        QVERIFY(!asked.wait(Zones::reaskMs + 600));
        QCOMPARE(t.backend.requests.size(), 1);
    }

    // Three ways to fail: an error status, an error inside a 200 answer, and zones of the wrong
    // type. An empty text means that just the presence of the error card is checked, not its
    // wording.
    void failureAndError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << 500 << QJsonObject{{"error", "Langame недоступен"}}
                                 << "Langame недоступен. Нажмите «Обновить» через минуту.";
        QTest::newRow("answer's error") << 200 << QJsonObject{{"error", "Нет токена"}, {"zones", QJsonArray{}}}
                                        << "Нет токена. Нажмите «Обновить» через минуту.";
        QTest::newRow("malformed") << 200 << QJsonObject{{"zones", "много"}} << "";
    }
    void failureAndError()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, text);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/zones?month=2025-03", status, body);
        ClubTime::get().setNow(kMarch);
        ZonesScreen screen(nullptr);
        screen.show();
        QWidget *card = nullptr;
        QTRY_VERIFY((card = screen.findChild<QWidget *>(QStringLiteral("znError"))));
        if (!text.isEmpty())
            QCOMPARE(card->findChild<QLabel *>()->text(), text);
        // Unlike "loading", a failure ends the cycle: no figures are drawn, no re-ask is pending,
        // and the refresh button is free for another try by hand.
        QVERIFY(!screen.findChild<QWidget *>(QStringLiteral("znFigures")));
        QVERIFY(screen.refreshButton()->isEnabled());
        QVERIFY(!screen.reaskPending());
    }

    // Goes from March back to December 2024 and then one month forward, waiting for the figures
    // after each step so that the checks see the new month.
    void monthSwitch()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/zones?month=2025-03", 200, payload());
        t.backend.on("GET", "/api/zones?month=2025-02", 200, payload());
        t.backend.on("GET", "/api/zones?month=2024-12", 200, payload());
        t.backend.on("GET", "/api/zones?month=2025-01", 200, payload());
        ClubTime::get().setNow(kMarch);
        ZonesScreen screen(nullptr);
        screen.show();
        QTRY_VERIFY(screen.ready());
        // The running month is the last one that can be reached, and its total is marked as
        // unfinished; February below has neither limit nor mark.
        QVERIFY(!screen.monthSwitch()->nextEnabled());
        QCOMPARE(screen.totals().first().first, QStringLiteral("Всего принесли залы (месяц идёт)"));
        screen.step(-1);
        QTRY_VERIFY(screen.ready());
        QVERIFY(screen.monthSwitch()->nextEnabled());
        QCOMPARE(screen.totals().first().first, QStringLiteral("Всего принесли залы"));
        screen.step(-1);
        QTRY_VERIFY(screen.ready());
        screen.step(-1);
        QTRY_VERIFY(screen.ready());
        // Three steps back from March cross the turn of the year, so the year in the title has to
        // change too.
        QCOMPARE(screen.monthSwitch()->title(), QStringLiteral("Декабрь 2024"));
        screen.step(1);
        QTRY_VERIFY(screen.ready());
        // January was asked for on the way back and again on the way forward: a month already seen
        // is loaded anew, not taken from memory.
        QCOMPARE(t.backend.count("GET", "/api/zones?month=2025-01"), 2);
    }

    void clubMonthAtNight()
    {
        // 19:30 UTC on 31 March is April at the club.
        const QDateTime late(QDate(2025, 3, 31), QTime(19, 30), Qt::UTC);
        // The month is taken from the club's clock, not from UTC, and is given as its first day.
        // Asking by the UTC date would show March for the first hours of April.
        QCOMPARE(clubMonth(late), QDate(2025, 4, 1));
        QCOMPARE(Zones::path(clubMonth(late), false), QStringLiteral("/api/zones?month=2025-04"));
        QCOMPARE(Zones::path(QDate(2025, 3, 1), true), QStringLiteral("/api/zones?month=2025-03&force=1"));
    }

    // The hall named "none" comes first in the answer although its 8 000 is far below solo's 433
    // 500. That shows the rank follows the place in the list and that "none" takes a place without
    // showing a number, leaving solo as #2.
    void noneCard()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/zones?month=2025-03", 200,
                     payload({none(8000), hall("solo", 10, 0.354, 15300, 382500, 51000)}));
        ClubTime::get().setNow(kMarch);
        ZonesScreen screen(nullptr);
        screen.show();
        QTRY_VERIFY(screen.ready());
        auto *noneCard = screen.findChild<QWidget *>(QStringLiteral("zone_none"));
        auto *soloCard = screen.findChild<QWidget *>(QStringLiteral("zone_solo"));
        QVERIFY(noneCard && soloCard);
        QVERIFY(!noneCard->findChild<QWidget *>(QStringLiteral("zoneRank")));
        QVERIFY(!noneCard->findChild<QWidget *>(QStringLiteral("zoneShare")));
        // With no PCs, load or hours to speak of, this card has three lines where an ordinary hall
        // has seven.
        QCOMPARE(noneCard->findChildren<QWidget *>(QStringLiteral("zoneLine")).size(), 3);
        QCOMPARE(soloCard->findChild<QLabel *>(QStringLiteral("zoneRank"))->text(), QStringLiteral("#2"));
        QCOMPARE(soloCard->findChildren<QWidget *>(QStringLiteral("zoneLine")).size(), 7);
        QCOMPARE(Zones::loadText(0.354), QStringLiteral("35%"));
        // The sheet of "none" has two tabs: guests is among them, seats is not.
        QCOMPARE(Zones::sheetTabs(noneRecord()).size(), 2);
        HallSheet sheet(noneRecord(), QDate(2025, 3, 1));
        QVERIFY(sheet.findChild<QWidget *>(QStringLiteral("tab_guests")));
        QVERIFY(!sheet.findChild<QWidget *>(QStringLiteral("tab_seats")));
        // The sheet opens from the card and closes with its button.
        QTest::mouseClick(noneCard, Qt::LeftButton);
        HallSheet *opened = nullptr;
        QTRY_VERIFY((opened = screen.window()->findChild<HallSheet *>()));
        // The sheet may be destroyed while it closes, so it is watched through a QPointer. The
        // check below accepts either a sheet already gone or one whose host is still closing it,
        // whichever the poll meets.
        QPointer<HallSheet> alive(opened);
        opened->submit();
        QTRY_VERIFY(!alive || SheetHost::of(alive)->closing());
    }

    void moreNote()
    {
        QCOMPARE(Zones::more(50, 120), QStringLiteral("Показаны первые 50 из 120"));
        // When all the rows are shown there is nothing to note and the text is empty.
        QCOMPARE(Zones::more(50, 50), QString());
        // The 5 000 of "none" does not count towards the best total, and with no other hall the
        // result is 1, not 0.
        QCOMPARE(Zones::bestTotal({noneRecord()}), qint64(1));
    }

    // The planner's arithmetic.

    void factRow()
    {
        const ZonesPayload p = ZonesPayload::fromJson(payload());
        const QList<PlanRow> fact = Planner::fact(p.zones);
        QCOMPARE(fact.size(), 1);
        // 15 300 minutes are 255 hours, so time gives 382 500 / 255 = 1 500 an hour and the bar 51
        // 000 / 255 = 200. The load 0.354 becomes the whole percent 35. The figures are texts
        // because they fill the edit fields.
        QCOMPARE(fact.first(), (PlanRow{"solo", "SOLO", "10", "35", "1500", "200"}));
        // 10 PCs × 720 h × 0.35 × (1 500 + 200) = 4 284 000. The month is worked out from the
        // rounded 35 %; with 35.4 % it would be 4 332 960.
        QCOMPARE(plain(money(std::llround(Planner::rowMonth(fact.first())))), QStringLiteral("₸ 4 284 000"));
        // A hall with no minutes has no hours to divide by, so its price has to come out as 0 and
        // its month as 0.
        const QList<PlanRow> idle = Planner::fact(ZonesPayload::fromJson(payload({hall("duo", 6, 0, 0, 0, 0)})).zones);
        QCOMPARE(idle.first().price, QStringLiteral("0"));
        QCOMPARE(Planner::rowMonth(idle.first()), 0.0);
    }

    // Grouping spaces are ignored and a point marks the decimals. Empty or malformed text counts
    // as 0, so the sums never have to handle a parse failure.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped") << "1 500 000" << 1500000.0;
        QTest::newRow("decimal") << "12.5" << 12.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Planner::n(text), value);
        // Rounds to the nearest ten with a half going up: 1 234 gives 1 230 and 1 235 gives 1 240.
        QCOMPARE(Planner::r10(1234), qint64(1230));
        QCOMPARE(Planner::r10(1235), qint64(1240));
    }

    // Months are investment / difference, shown with one decimal and a comma, and without the
    // decimal when it is zero: 3.04 rounds to 3.0 and reads "3". Exactly one month is still "1
    // мес."; below that it is words. A zero or negative difference never pays back, and no
    // investment gives a dash.
    void payback_data()
    {
        QTest::addColumn<double>("investment");
        QTest::addColumn<double>("difference");
        QTest::addColumn<QString>("text");
        QTest::newRow("two and a half") << 1e6 << 4e5 << "2,5 мес.";
        QTest::newRow("one") << 1e6 << 1e6 << "1 мес.";
        QTest::newRow("three") << 3.04e6 << 1e6 << "3 мес.";
        QTest::newRow("under a month") << 1e6 << 2e6 << "меньше месяца";
        QTest::newRow("never") << 1e6 << 0.0 << "не окупится";
        QTest::newRow("losing") << 1e6 << -5.0 << "не окупится";
        QTest::newRow("no investment") << 0.0 << 1e6 << "—";
    }
    void payback()
    {
        QFETCH(double, investment);
        QFETCH(double, difference);
        QFETCH(QString, text);
        QCOMPARE(Planner::payback(investment, difference), text);
    }

    // Minus stops at 0 and also brings a number above 999 straight down to 999, so 1005 gives 999,
    // not 1004. Plus has no such cap: 999 goes on to 1000 and 1005 to 1006.
    void steppers_data()
    {
        QTest::addColumn<QString>("pcs");
        QTest::addColumn<QString>("minus");
        QTest::addColumn<QString>("plus");
        QTest::newRow("0") << "0" << "0" << "1";
        QTest::newRow("999") << "999" << "998" << "1000";
        QTest::newRow("1005") << "1005" << "999" << "1006";
    }
    void steppers()
    {
        QFETCH(QString, pcs);
        QFETCH(QString, minus);
        QFETCH(QString, plus);
        QCOMPARE(Planner::minusPcs(pcs), minus);
        QCOMPARE(Planner::plusPcs(pcs), plus);
    }

    void blankHallAndTyping()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QWidget host;
        // The planner belongs to host, which deletes it at the end of the test; the same holds in
        // the tests below.
        auto *planner = new HallPlanner(&host);
        host.show();
        planner->setData(ZonesPayload::fromJson(payload()));
        planner->add(QStringLiteral("empty"));
        // The rows made before the new one go at the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A new row goes to the end of the plan. Its id is made at run time, so the names of its
        // labels have to be built from it.
        const PlanRow added = PlannerState::get().plan->last();
        QCOMPARE(added.name, QStringLiteral("Новый зал"));
        QVERIFY(added.id.startsWith(QStringLiteral("new")));
        auto *month = planner->findChild<QLabel *>(QStringLiteral("pl_") + added.id + QStringLiteral("_month"));
        auto *change = planner->findChild<QLabel *>(QStringLiteral("pl_") + added.id + QStringLiteral("_change"));
        QCOMPARE(plain(month->text()), QStringLiteral("₸ 345 600 в месяц"));
        // The month has nothing to be compared with in the facts, so the whole 345 600 counts as
        // the change.
        QCOMPARE(plain(change->text()), QStringLiteral("+₸ 345 600 (новый)"));
        // Typing keeps the field, and the figures follow.
        auto *load = planner->findChild<QLineEdit *>(QStringLiteral("pl_solo_load"));
        load->setFocus();
        // Selecting all first makes the keys replace the 35 that is already there instead of being
        // added to it.
        load->selectAll();
        QTest::keyClicks(load, QStringLiteral("3.5"));
        QCOMPARE(load->text(), QStringLiteral("3.5"));
        // The plan keeps the text as typed, not a number, so passing through "3." on the way does
        // not lose the point.
        QCOMPARE(PlannerState::get().plan->first().load, QStringLiteral("3.5"));
        // The same field: nothing was made again under the cursor.
        QCOMPARE(planner->findChild<QLineEdit *>(QStringLiteral("pl_solo_load")), load);
        // A load past 100 is refused under the field, not capped: the plan
        // keeps its last good value.
        // Put in whole, as a paste: typing it would keep "15" on the way.
        load->setText(QStringLiteral("150"));
        // setText() does not emit textEdited, which Qt keeps for edits by the user, so the signal
        // is sent by hand.
        Q_EMIT load->textEdited(load->text());
        QVERIFY(fieldNote(load) && fieldNote(load)->isVisibleTo(load));
        QCOMPARE(fieldNote(load)->text(), QStringLiteral("Не больше 100 %"));
        QCOMPARE(PlannerState::get().plan->first().load, QStringLiteral("3.5"));
        // The arithmetic still holds a load within 0…100.
        PlanRow capped = PlannerState::get().plan->first();
        // Set on a copy of the row, past the check of the field, to reach the clamp inside
        // rowMonth(): 150 counts as 100, giving 10 × 720 × 1 700.
        capped.load = QStringLiteral("150");
        QCOMPARE(Planner::rowMonth(capped), 10.0 * 720 * 1700);
        // The stepper: 10 → 12 PCs.
        planner->findChild<QLineEdit *>(QStringLiteral("pl_solo_load"))->setText(QStringLiteral("35"));
        planner->edit(QStringLiteral("solo"), QStringLiteral("load"), QStringLiteral("35"));
        planner->stepPcs(QStringLiteral("solo"), 1);
        planner->stepPcs(QStringLiteral("solo"), 1);
        QCOMPARE(planner->findChild<QLabel *>(QStringLiteral("pl_solo_count"))->text(), QStringLiteral("12 ПК"));
        // Two more PCs bring 2 × 720 × 0.35 × 1 700 = 856 800.
        QCOMPARE(plain(planner->findChild<QLabel *>(QStringLiteral("pl_solo_change"))->text()),
                 QStringLiteral("было 10 ПК → 12 · +₸ 856 800"));
        // Costs and an investment reach the tiles.
        planner->setCosts(QStringLiteral("15 000"));
        planner->setInvestment(QStringLiteral("1 000 000"));
        const QList<Stat> tiles = planner->tiles();
        QCOMPARE(tiles.at(2).label, QStringLiteral("Разница (минус расходы)"));
        // 856 800 from the two PCs plus 345 600 from the new hall, less 15 000 of costs, is 1 187
        // 400. That is more than the investment of 1 000 000, so the payback tile below says less
        // than a month.
        QCOMPARE(plain(tiles.at(2).value), QStringLiteral("+₸ 1 187 400"));
        QCOMPARE(tiles.at(2).color, std::optional<QColor>(Tl::green));
        QCOMPARE(tiles.at(3).value, QStringLiteral("меньше месяца"));
        // This payload has no "none" hall, so the other money in the note is 0.
        QVERIFY(plain(planner->note()).contains(QStringLiteral("(₸ 0 в месяц)")));
    }

    // What a field of the planner refuses, and that a refused text never
    // reaches the plan or the figures; the next good text takes the note away.
    void refusedNumbers_data()
    {
        // An empty note means the text is accepted. The limit of 100 is itself allowed for a load,
        // and so is 0.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("load 150") << "load" << "150" << "Не больше 100 %";
        QTest::newRow("load 52 100 000") << "load" << "52100000" << "Не больше 100 %";
        QTest::newRow("load -5abc") << "load" << "-5abc" << "Только цифры";
        QTest::newRow("load with a minus") << "load" << "-5" << "Только цифры";
        QTest::newRow("load 100") << "load" << "100" << "";
        QTest::newRow("load 0") << "load" << "0" << "";
        QTest::newRow("load 3.5") << "load" << "3.5" << "";
        QTest::newRow("price 1.2.3") << "price" << "1.2.3" << "Только цифры";
        QTest::newRow("price with letters") << "price" << "15abc" << "Только цифры";
        QTest::newRow("price too long") << "price" << "1234567890123" << "Слишком большое число";
        QTest::newRow("price 2000") << "price" << "2000" << "";
        QTest::newRow("bar -5abc") << "bar" << "-5abc" << "Только цифры";
        // In the two money fields a leading minus is named before the letters are: "-5abc" gets
        // the note about the sign here, but the one about digits in the fields of a row.
        QTest::newRow("investment -5abc") << "investment" << "-5abc" << "Сумма — без знака";
        QTest::newRow("investment 12abc") << "investment" << "12abc" << "Только цифры";
        QTest::newRow("costs 15 000") << "costs" << "15 000" << "";
        QTest::newRow("costs -100") << "costs" << "-100" << "Сумма — без знака";
    }
    void refusedNumbers()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The state is shared by all planners and setData() leaves an existing plan alone, so each
        // row of the table must start without the numbers accepted in the one before.
        PlannerState::get().clear();
        QWidget host;
        auto *planner = new HallPlanner(&host);
        host.show();
        planner->setData(ZonesPayload::fromJson(payload()));
        const bool money = key == QLatin1String("investment") || key == QLatin1String("costs");
        // Investment and costs exist once for the whole planner, while load, price and bar are
        // fields of a hall and carry its id in their names.
        auto *field = planner->findChild<QLineEdit *>(money ? (key == QLatin1String("investment") ? "plInvestment" : "plCosts")
                                                             : "pl_solo_" + key);
        QVERIFY(field);
        // The rows are shown a moment after they are made; the user types
        // into a field on screen.
        QTRY_VERIFY(field->isVisible());
        // Reads the state afresh at each call, so the same lambda serves before the edit, after it
        // and after the mending. It looks at the first row for any key, so the plan must not be
        // empty.
        const auto stored = [&]() -> QString {
            const PlanRow row = PlannerState::get().plan->first();
            if (key == QLatin1String("investment"))
                return PlannerState::get().investment;
            if (key == QLatin1String("costs"))
                return PlannerState::get().costs;
            return key == QLatin1String("load") ? row.load : key == QLatin1String("price") ? row.price : row.bar;
        };
        const QString before = stored();
        const QList<Stat> tilesBefore = planner->tiles();
        // Put in whole, as a paste (typed key by key, its good beginning
        // would count on the way).
        field->setFocus();
        field->setText(typed);
        Q_EMIT field->textEdited(typed);
        QCOMPARE(field->text(), typed); // nothing dropped from what was put in
        // A note that was never made and one that is hidden both count as no text, so a single
        // comparison covers accepted and refused input.
        const bool shown = fieldNote(field) && fieldNote(field)->isVisibleTo(field);
        QCOMPARE(shown ? fieldNote(field)->text() : QString(), note);
        if (note.isEmpty()) {
            // Accepted text is stored exactly as put in, spaces included: "15 000" stays "15 000".
            QCOMPARE(stored(), typed);
            return;
        }
        QCOMPARE(stored(), before);
        QCOMPARE(planner->tiles().at(1).value, tilesBefore.at(1).value);
        QCOMPARE(planner->tiles().at(2).value, tilesBefore.at(2).value);
        // Mended: the note goes and the value counts.
        field->setText(QStringLiteral("7"));
        Q_EMIT field->textEdited(field->text());
        QVERIFY(!fieldNote(field)->isVisibleTo(field));
        QCOMPARE(stored(), QStringLiteral("7"));
    }

    void planAgainstFactIsZero()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QWidget host;
        auto *planner = new HallPlanner(&host);
        planner->setData(ZonesPayload::fromJson(payload({none(7200), hall("solo", 10, 0.354, 15300, 382500, 51000)})));
        const QList<Stat> tiles = planner->tiles();
        // A plan just made from the facts equals them, so the difference is zero, shown with a
        // plus; without costs its label has no mention of them, and without an investment the
        // payback is a dash.
        QCOMPARE(plain(tiles.at(2).value), QStringLiteral("+₸ 0"));
        QCOMPARE(tiles.at(2).label, QStringLiteral("Разница"));
        QCOMPARE(tiles.at(3).value, QStringLiteral("—"));
        // Other money: 7 200 over 720 hours, times 720.
        QVERIFY(plain(planner->note()).contains(QStringLiteral("(₸ 7 200 в месяц)")));
        // 4 284 000 worked out for solo plus 7 200 of other money. The tile rests on PCs, hours
        // and load, not on the 433 500 actually in the payload.
        QCOMPARE(plain(tiles.at(0).value), QStringLiteral("₸ 4 291 200"));
    }

    void example()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QWidget host;
        auto *planner = new HallPlanner(&host);
        host.show();
        planner->setData(ZonesPayload::fromJson(payload({hall("duo", 6, 0.4, 9000, 100000, 20000)})));
        // A copy, not a reference, so that it can show the plan was left untouched. With duo alone
        // the example cannot be built, and the user gets a toast instead.
        const QList<PlanRow> before = *PlannerState::get().plan;
        planner->useExample();
        QCOMPARE(*PlannerState::get().plan, before);
        QTRY_VERIFY(Toast::current(&host));
        QCOMPARE(Toast::current(&host)->text(), QStringLiteral("Нет данных Solo или Duo за этот месяц"));

        const auto plan = Planner::example(Planner::fact(
            ZonesPayload::fromJson(payload({hall("common", 20, 0.4, 9000, 1, 1), hall("solo", 10, 0.4, 9000, 1, 1),
                                            hall("duo", 6, 0.4, 9000, 1, 1), hall("vip", 8, 0.4, 9000, 1, 1)}))
                .zones));
        // The example may have no result, as above, so this must hold before plan is read below.
        QVERIFY(plan);
        QStringList ids;
        for (const PlanRow &r : *plan)
            ids << r.id;
        // Solo and vip stay, common and duo drop out, and squad and four new halls come in. The
        // order matters: the checks below reach squad at index 2 and new-duo1 at index 5.
        QCOMPARE(ids, (QStringList{"solo", "vip", "squad", "new-solo1", "new-solo2", "new-duo1", "new-duo2"}));
        QCOMPARE(plan->at(2).pcs, QStringLiteral("8"));
        QCOMPARE(plan->at(5).pcs, QStringLiteral("6"));
    }

    void addingTwiceGivesTwoRows()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QWidget host;
        auto *planner = new HallPlanner(&host);
        planner->setData(ZonesPayload::fromJson(payload()));
        planner->add(QStringLiteral("solo"));
        planner->add(QStringLiteral("solo"));
        // A copy, so the ids can still be used after remove() has changed the plan itself.
        const QList<PlanRow> plan = *PlannerState::get().plan;
        QCOMPARE(plan.size(), 3);
        // Rows are told apart by id, since the two copies bear the same name; removing by name
        // could take the wrong one.
        QVERIFY(plan.at(1).id != plan.at(2).id);
        QCOMPARE(plan.at(1).name, QStringLiteral("SOLO (новый)"));
        QCOMPARE(plan.at(2).name, QStringLiteral("SOLO (новый)"));
        planner->remove(plan.at(1).id);
        QCOMPARE(PlannerState::get().plan->size(), 2);
        // The editor of a removed row must go with it, while reset() drops the remaining addition
        // and returns to the one hall of the facts.
        QVERIFY(!planner->editor(plan.at(1).id));
        planner->reset();
        QCOMPARE(PlannerState::get().plan->size(), 1);
    }

    void planOutlastsScreensButNotTheClub()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/zones?month=2025-03", 200, payload());
        // February has 4 PCs where March has 10, so the checks can tell the facts of the month
        // shown from the plan made in March.
        t.backend.on("GET", "/api/zones?month=2025-02", 200, payload({hall("solo", 4, 0.2, 1000, 1000, 100)}));
        {
            ClubTime::get().setNow(kMarch);
            ZonesScreen screen(nullptr);
            screen.show();
            QTRY_VERIFY(screen.ready());
            screen.planner()->add(QStringLiteral("empty"));
            screen.planner()->setInvestment(QStringLiteral("500 000"));
            // Another month: the plan stays as edited.
            screen.step(-1);
            QTRY_VERIFY(screen.ready());
            QCOMPARE(PlannerState::get().plan->size(), 2);
            QCOMPARE(PlannerState::get().plan->first().pcs, QStringLiteral("10"));
            // The facts follow the month while the plan does not: 4 PCs against the 10 kept in the
            // plan.
            QCOMPARE(screen.planner()->fact().first().pcs, QStringLiteral("4"));
        }
        {
            ClubTime::get().setNow(kMarch);
            ZonesScreen again(nullptr);
            again.show();
            QTRY_VERIFY(again.ready());
            // The first screen is destroyed by now, so the two rows and the investment can only
            // come from the shared state, which the new screen also puts back into its field.
            QCOMPARE(PlannerState::get().plan->size(), 2);
            QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("plInvestment"))->text(), QStringLiteral("500 000"));
        }
        // Another club signs in on this computer: the plan is not theirs.
        PlannerState::get().forClub(QStringLiteral("другой"));
        // Here there is no plan at all, which differs from an empty one: the next setData() makes
        // a new plan from its facts.
        QVERIFY(!PlannerState::get().plan);
        QVERIFY(PlannerState::get().investment.isEmpty());
        ClubTime::get().setNow(kMarch);
        ZonesScreen third(nullptr);
        third.show();
        QTRY_VERIFY(third.ready());
        // Back on the demo club, the planner starts from its month again.
        QCOMPARE(PlannerState::get().plan->size(), 1);
        QCOMPARE(third.findChild<QLineEdit *>(QStringLiteral("plInvestment"))->text(), QString());
    }

    void emptyMonthKeepsAnEmptyPlan()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QWidget host;
        auto *planner = new HallPlanner(&host);
        planner->setData(ZonesPayload::fromJson(QJsonObject{{"zones", QJsonArray{}}}));
        // A month without halls still makes a plan, just an empty one.
        QVERIFY(PlannerState::get().plan && PlannerState::get().plan->isEmpty());
        planner->setData(ZonesPayload::fromJson(payload()));
        // Having no rows counts as a plan already made, so later figures do not fill it in.
        QVERIFY(PlannerState::get().plan->isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestZones)
#include "tst_zones.moc"
