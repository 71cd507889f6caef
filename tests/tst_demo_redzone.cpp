// The sample club's red zone: a payment books once per clientId into the
// running shift and pays the oldest bill first; the writes keep their state
// and refuse what the signed-in role may not do; no payment without a shift.

#include <QTest>

#include "core/api.h"
#include "core/data/redzone.h"
#include "core/errors.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

// Asks the back end anew on every call, so a state taken before a write doesn't show it; the tests
// call this again after writing.
RedzoneState zone(Api &api) { return RedzoneState::fromJson(call(api, "GET", "/api/redzone").body); }

// The pointer leads into z.debts, so z must outlive it. A missing id gives null, which rights()
// uses to tell that a bill was deleted.
const Debt *find(const RedzoneState &z, const QString &id)
{
    for (const Debt &d : z.debts)
        if (d.id == id)
            return &d;
    return nullptr;
}

// A method absent from the summary reads as 0, and the total covers the whole shift, so callers
// compare it with a figure taken earlier.
qint64 byMethod(Api &api, const char *method)
{
    return call(api, "GET", "/api/shift/current").body["summary"]["byMethod"][method].toInteger();
}

} // namespace

// Each test builds its own DemoScope and signs in before its first request, so it relies on
// nothing another test wrote.
class TestDemoRedzone : public QObject {
    Q_OBJECT
private:
    static void as(DemoScope &demo, qint64 employee) { demo.api->setToken(demo.backend.signIn(employee)); }

private Q_SLOTS:
    void sampleReads()
    {
        DemoScope demo;
        as(demo, 4);
        const RedzoneState z = zone(*demo.api);
        QVERIFY(RedzoneState::owed(z.open()) > 0);
        QCOMPARE(z.isOwner, false);
        QCOMPARE(z.canTreat, false);
        QVERIFY(z.shiftOpen);
        QVERIFY(!z.tabTreats.isEmpty());
        int guests = 0;
        QSet<QString> seen;
        // One guest may have several open bills; counting distinct groups gives guests, not bills.
        for (const Debt &d : z.open())
            if (!seen.contains(d.group)) {
                seen.insert(d.group);
                ++guests;
            }
        QCOMPARE(guests, 12);
    }

    // 4 000 against Айгерим's three bills (2 000, 3 500, 1 800): the oldest
    // closes, the next keeps 1 500; a repeat of the key books nothing more.
    void payOldestFirstOnce()
    {
        DemoScope demo;
        as(demo, 4);
        const qint64 cashBefore = byMethod(*demo.api, "CASH");
        // The ids run against the order of payment: 302 must close first although it is listed
        // last.
        const QJsonObject body{{"clientId", "0123456789abcdef"}, {"ids", QJsonArray{311, 310, 302}},
                               {"amount", 4000}, {"method", "CASH"}, {"received", 5000}};
        const Answer first = call(*demo.api, "POST", "/api/redzone/pay", body);
        QCOMPARE(first.status, 200);
        // 1 500 on bill 310 plus the untouched 1 800 on 311.
        QCOMPARE(first.body["left"].toInteger(), 3300);
        QCOMPARE(first.body["change"].toInteger(), 1000);
        // The same clientId must bring back the whole first answer, not a refusal. Were it booked
        // again, the cash check below would find 8 000 more instead of 4 000.
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/pay", body).body, first.body);
        const RedzoneState z = zone(*demo.api);
        QCOMPARE(find(z, "302")->status, QStringLiteral("CLOSED"));
        QCOMPARE(find(z, "310")->left, 1500);
        QCOMPARE(find(z, "311")->left, 1800);
        QCOMPARE(byMethod(*demo.api, "CASH"), cashBefore + 4000);
        // The sample shift already holds 2 500 of debt payments.
        QCOMPARE(z.shiftPaidTotal, 2500 + 4000);
        // The cashier may take back a payment of this shift: the money leaves.
        const RedPayment taken = find(z, "310")->payments.last();
        QVERIFY(taken.canUndo);
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/payments/" + taken.id + "/cancel").status, 200);
        // The 4 000 was split by bill: 2 000 closed 302 and 2 000 went to 310. Cancelling takes
        // back only the second part, so 310 returns from 1 500 to 3 500 and the drawer keeps 2
        // 000.
        QCOMPARE(find(zone(*demo.api), "310")->left, 3500);
        QCOMPARE(byMethod(*demo.api, "CASH"), cashBefore + 4000 - 2000);
    }

    void noPaymentWithoutShift()
    {
        DemoScope demo;
        as(demo, 4);
        // toObject() returns a copy, so the changed object has to be written back into the state.
        QJsonObject st = demo.backend.state()["shiftState"].toObject();
        st["shift"] = QJsonValue::Null;
        demo.backend.state()["shiftState"] = st;
        QCOMPARE(zone(*demo.api).shiftOpen, false);
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/pay",
                      {{"clientId", "00000000000000aa"}, {"ids", QJsonArray{301}}, {"amount", 100}, {"method", "CASH"}})
                     .status,
                 409);
    }

    // Who may write what: forgiving needs the right, deleting the owner.
    void rights_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<int>("treat");
        QTest::addColumn<int>("remove");
        // The ll suffix matters: the streamed type must match the qint64 column.
        QTest::newRow("cashier") << 4ll << 403 << 403;
        QTest::newRow("manager") << 2ll << 200 << 403;
        QTest::newRow("owner") << 1ll << 200 << 200;
    }
    void rights()
    {
        QFETCH(qint64, employee);
        QFETCH(int, treat);
        QFETCH(int, remove);
        DemoScope demo;
        as(demo, employee);
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/treat", {{"ids", QJsonArray{305}}, {"reason", "Постоянный гость"}}).status, treat);
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/307/delete", {{"reason", "Дубль"}}).status, remove);
        // The status alone isn't enough: a refused write must also leave its bill as it was.
        // Treating and deleting use different bills, so neither result hides the other.
        const RedzoneState z = zone(*demo.api);
        QCOMPARE(bool(find(z, "305")->treat), treat == 200);
        QCOMPARE(find(z, "307") == nullptr, remove == 200);
    }

    void marksAndPhone()
    {
        DemoScope demo;
        as(demo, 4);
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/301/lg", {{"off", QJsonArray{1}}}).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/305/phone", {{"phone", "+7 701 555 66 77"}}).status, 200);
        const RedzoneState z = zone(*demo.api);
        QCOMPARE(Red::offCount(*find(z, "301")), 1);
        QVERIFY(find(z, "301")->mark(1));
        QCOMPARE(find(z, "305")->phone, QStringLiteral("+7 701 555 66 77"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestDemoRedzone)
#include "tst_demo_redzone.moc"
