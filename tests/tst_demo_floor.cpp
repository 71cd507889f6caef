// The demo club's floor through the app's own readers: every answer reads,
// its figures agree with the pages already built (the hall's bills are the
// open bills, the time sales sum to the shift's takings for time), and its
// writes hold: switching PCs, the tariffs (owner and manager only); the
// sidebar's counts are the pages' own (breakdowns, bookings to come) and a
// breakdown on a PC the map lacks is refused. The sample's hall moves with
// the clock.

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include "core/data/bills.h"
#include "core/data/booking_desk.h"
#include "core/data/bookings.h"
#include "core/data/guest_history.h"
#include "core/data/hall.h"
#include "core/data/nav_counts.h"
#include "core/data/tariffs.h"
#include "core/data/time_sales.h"
#include "core/errors.h"
#include "core/scope.h"
#include "core/api.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

QJsonValue get(const QString &path) { return finish(apiProvider().get(path)); }

} // namespace

class TestDemoFloor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sample's hall moves with the demo's clock: a PC freed so many
    // minutes ago is freed longer ago an hour on, at the same hour; a
    // session's start and end are its own moments; Langame looked a minute
    // ago. A busy PC's debt is its open bill's.
    void hallTimesFollowTheClock()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const auto back = qScopeGuard([] { demo::demoClockShiftMs() = 0; });
        const auto hhmm = [](const QString &iso) {
            return QDateTime::fromString(iso, Qt::ISODate).toUTC().addSecs(5 * 3600).toString("HH:mm");
        };
        const QJsonObject before = get("/api/hall").toObject();
        demo::demoClockShiftMs() += 57 * 60 * 1000;
        const QJsonObject after = get("/api/hall").toObject();
        const QDateTime now = demo::demoNow();
        QVERIFY(qAbs(QDateTime::fromString(after["live"]["at"].toString(), Qt::ISODate).secsTo(now)) <= 120);
        // A PC freed meanwhile is listed too (the sample frees one after a minute).
        QHash<qint64, QJsonObject> is;
        for (const QJsonValue &v : after["live"]["ended"].toArray())
            is.insert(v["n"].toInteger(), v.toObject());
        const QJsonArray was = before["live"]["ended"].toArray();
        QVERIFY(!was.isEmpty());
        for (const QJsonValue &v : was) {
            const QJsonObject now57 = is.value(v["n"].toInteger());
            QCOMPARE(now57["stopped"].toString(), v["stopped"].toString());
            QCOMPARE(now57["minutesAgo"].toInteger(), v["minutesAgo"].toInteger() + 57);
        }
        int sessions = 0;
        const QJsonObject busy = after["live"]["busy"].toObject(), busyBefore = before["live"]["busy"].toObject();
        for (const QString &pc : busy.keys()) {
            const QJsonObject p = busy[pc].toObject(), q = busyBefore[pc].toObject();
            if (p["sinceAt"].isString())
                QCOMPARE(p["since"].toString(), hhmm(p["sinceAt"].toString()));
            if (p["leftMin"].isDouble() && q["leftMin"].isDouble()) {
                ++sessions;
                QCOMPARE(p["leftMin"].toInteger(), q["leftMin"].toInteger() - 57);
                QCOMPARE(p["minutes"].toInteger(), q["minutes"].toInteger() + 57);
                QCOMPARE(p["endsAt"], q["endsAt"]);
            }
            if (p.contains("debt") && after["tabs"].toObject().contains(pc))
                QCOMPARE(p["debt"].toInteger(), after["tabs"][pc]["total"].toInteger());
        }
        QVERIFY(sessions > 5);
    }

    void hallAgreesWithTheBills()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const HallState h = HallState::fromJson(get("/api/hall"));
        QVERIFY(h.liveOk);
        QVERIFY(h.busy.size() >= 20);
        QCOMPARE(h.offline.size(), 2);
        QVERIFY(std::any_of(h.busy.begin(), h.busy.end(), [](const BusyPc &p) { return p.debt > 0; }));
        QVERIFY(std::any_of(h.busy.begin(), h.busy.end(), [](const BusyPc &p) { return p.perMinute; }));
        QVERIFY(!h.ended.isEmpty());
        QVERIFY(!h.book.isEmpty());
        // Every bill on the hall is an open bill on that PC, with its guest,
        // who plays there unless the hall saw them move with the bill left behind.
        const BillsState bills = BillsState::fromJson(get("/api/tabs"));
        int onPcs = 0;
        for (const Tab &t : bills.open)
            if (!t.pcId.isEmpty()) {
                ++onPcs;
                const int pc = t.pcId.toInt();
                QCOMPARE(h.tabs.value(pc).guest, t.guest);
                const bool moved = std::any_of(h.moves.begin(), h.moves.end(),
                                               [pc](const HallMove &m) { return m.from == pc; });
                QVERIFY2(h.player(pc) || moved, qPrintable(t.pcId));
            }
        QCOMPARE(h.tabs.size(), onPcs);
        // The booked PCs are the bookings' that wait within three hours.
        const BookingList list = BookingList::fromJson(get("/api/bookings"));
        QVERIFY(list.bookings.size() >= 5);
        QVERIFY(h.book.contains(24) && h.book.contains(10));
        QVERIFY(!h.book.contains(29)); // tomorrow's tournament
        QVERIFY(h.book.value(10).going);
    }

    void badgesCountWhatThePagesList()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        // The badge is the page's own count of bookings still to mark, late
        // ones among them.
        const auto desk = [] { return bookingCounts(BookingList::fromJson(get("/api/bookings")), QDateTime::currentDateTimeUtc()); };
        const auto waiting = [&desk] { return qint64(desk().waiting); };
        NavCounts counts = NavCounts::fromJson(get("/api/nav/counts"));
        const qint64 issues = HallState::fromJson(get("/api/hall")).issues.size();
        QVERIFY(issues >= 2);
        QCOMPARE(counts.issues, issues);
        QVERIFY(waiting() >= 2);
        QCOMPARE(counts.bookings, waiting());
        QVERIFY(counts.bookings >= desk().late);

        finish(apiProvider().post("/api/hall/issues",
                                  QJsonObject{{"clientId", "b1"}, {"pc", 5}, {"text", "Мышь"}, {"off", false}}));
        counts = NavCounts::fromJson(get("/api/nav/counts"));
        QCOMPARE(counts.issues, issues + 1);
        QCOMPARE(HallState::fromJson(get("/api/hall")).issues.size(), issues + 1);
        // No such PC on the map: refused, nothing booked.
        QVERIFY_THROWS_EXCEPTION(ApiError, finish(apiProvider().post(
                                               "/api/hall/issues",
                                               QJsonObject{{"clientId", "b2"}, {"pc", 999}, {"text", "Мышь"}, {"off", false}})));
        QCOMPARE(NavCounts::fromJson(get("/api/nav/counts")).issues, issues + 1);
    }

    void switchingHolds()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        finish(postOffline({5, 6}, true));
        QVERIFY(HallState::fromJson(get("/api/hall")).offline.contains(5));
        finish(postOffline({5, 6, 27, 46}, false));
        QVERIFY(HallState::fromJson(get("/api/hall")).offline.isEmpty());
    }

    void timeSalesAddUpToTheShift()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const TimeSales sales = TimeSales::fromJson(get("/api/cash/time-sales"));
        QVERIFY(!sales.rows.isEmpty());
        const QJsonObject shift = get("/api/shift/current").toObject();
        QCOMPARE(sales.total(), shift.value("summary").toObject().value("pcTotal").toInteger());
    }

    void guestsHistoryAndDiscount()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const GuestHistory thirty = finish(loadGuestHistory("lg-1001", 30));
        const GuestHistory ninety = finish(loadGuestHistory("lg-1001", 90));
        QVERIFY(ninety.rows.size() > thirty.rows.size());
        QVERIFY(thirty.topup > 0);
        QVERIFY(finish(loadGuestDiscount("lg-1001")).found);
        QVERIFY(!finish(loadGuestDiscount("lg-9999")).found);
    }

    void tariffsForOwnerAndManagerOnly()
    {
        TariffDraft d;
        d.name = "Ночной";
        d.price = "900";
        d.pcs = {29, 30};
        {
            DemoScope demo;
            QVERIFY(demo.signIn(4));
            QVERIFY(!TariffsState::fromJson(get("/api/tariffs")).canEdit);
            bool refused = false;
            try {
                finish(postTariff(d));
            } catch (const ApiError &e) {
                refused = e.status == 403;
            }
            QVERIFY(refused);
        }
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        finish(postTariff(d));
        const TariffsState s = TariffsState::fromJson(get("/api/tariffs"));
        QVERIFY(s.canEdit);
        QCOMPARE(s.tariffs.last().name, QStringLiteral("Ночной"));
        // The PCs left the tariff that held them.
        for (const Tariff &t : s.tariffs.mid(0, s.tariffs.size() - 1))
            QVERIFY(!t.pcIds.contains(29));
        finish(deleteTariff(s.tariffs.last().id));
        QCOMPARE(TariffsState::fromJson(get("/api/tariffs")).tariffs.size(), s.tariffs.size() - 1);
        QVERIFY(TariffsState::fromJson(get("/api/tariffs")).without.contains(29));
    }
};

QTEST_MAIN(TestDemoFloor)
#include "tst_demo_floor.moc"
