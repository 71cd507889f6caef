// The demo back end's wages and advances: the sample adds up, the director
// pays a closed shift from the drawer and the drawer's cash follows, an
// advance given from the drawer and written off, a cancel that gives the
// cash back, a closed shift adding its bill, and the rights.

#include <QJsonArray>
#include <QTest>

#include "core/api.h"
#include "core/data/wage_writes.h"
#include "core/data/wages.h"
#include "screens/cash/wage_block.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

double cash(Api &api)
{
    return call(api, "GET", QStringLiteral("/api/shift/current")).body.toObject()["summary"].toObject()["expectedCash"].toDouble();
}

} // namespace

class TestDemoWages : public QObject {
    Q_OBJECT
private:
    static void as(DemoScope &demo, qint64 employee) { demo.api->setToken(demo.backend.signIn(employee)); }

private Q_SLOTS:
    // The answers pass the app's readers and their figures add up.
    void sampleAddsUp()
    {
        DemoScope demo;
        as(demo, 1);
        const Wages w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QVERIFY(w.canPay);
        QCOMPARE(w.bills.size(), 2);
        QVERIFY(w.drawer);
        for (const WageBill &b : w.bills + w.paid) {
            qint64 sum = 0;
            for (const Wage &l : b.list) {
                sum += l.total;
                QCOMPARE(l.total, l.base + l.bonus - l.deduction - l.advance);
            }
            QCOMPARE(b.total, sum);
        }
        const Advances a = Advances::fromJson(call(*demo.api, "GET", "/api/advances").body);
        QVERIFY(a.can);
        qint64 left = 0;
        for (const OpenAdvance &o : a.open)
            left += o.left;
        QCOMPARE(a.total, left);
        qint64 owed = 0;
        for (const Advance &v : a.history)
            if (!v.cancelled)
                owed += v.left;
        QCOMPARE(owed, a.total);
        // The close reads the same debts.
        QCOMPARE(demo.backend.state()["advances"].toObject()["4"].toInteger(), 10000);
    }

    void rights()
    {
        DemoScope demo;
        as(demo, 4); // cashier
        const Wages w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QVERIFY(!w.canPay);
        QVERIFY(w.bills.isEmpty());
        QCOMPARE(call(*demo.api, "POST", "/api/wages/pay", {{"shiftId", 41}, {"method", "DRAWER"}}).status, 403);
        const Advances hidden = Advances::fromJson(call(*demo.api, "GET", "/api/advances").body);
        QVERIFY(!hidden.can);
        // Nobody's debts or history for those who may not manage them.
        QVERIFY(hidden.open.isEmpty() && hidden.history.isEmpty() && hidden.staff.isEmpty());
        QCOMPARE(hidden.total, 0);
        QVERIFY(!hidden.drawer);
        as(demo, 5); // operator
        const Advances operatorSees = Advances::fromJson(call(*demo.api, "GET", "/api/advances").body);
        QVERIFY(operatorSees.open.isEmpty() && operatorSees.history.isEmpty());
        as(demo, 4);
        QCOMPARE(call(*demo.api, "POST", "/api/advances", {{"employeeId", 5}, {"amount", 100}, {"method", "CASH"}}).status, 403);
        as(demo, 2); // manager: advances, not wages
        QVERIFY(Advances::fromJson(call(*demo.api, "GET", "/api/advances").body).can);
        QVERIFY(!Wages::fromJson(call(*demo.api, "GET", "/api/wages").body).canPay);
    }

    // The walk of the director: pay a closed shift from the drawer, give an
    // advance from it, write it off; the drawer follows.
    void directorsDay()
    {
        DemoScope demo;
        as(demo, 1);
        const double start = cash(*demo.api);
        Wages w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        const WageBill bill = w.bills.last();
        QCOMPARE(call(*demo.api, "POST", "/api/wages/pay", {{"shiftId", bill.shiftId}, {"method", "DRAWER"}, {"files", QJsonArray{}}}).status, 200);
        QCOMPARE(cash(*demo.api), start - double(bill.total));
        w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QCOMPARE(w.bills.size(), 1);
        QCOMPARE(w.paid.first().shiftId, bill.shiftId);
        QVERIFY(w.paid.first().paid->fromCash);
        QVERIFY(w.paid.first().canFix);
        QCOMPARE(call(*demo.api, "POST", "/api/wages/pay", {{"shiftId", bill.shiftId}, {"method", "DRAWER"}}).status, 409);

        const QJsonObject give{{"clientId", "a1a1a1a1a1a1a1a1"}, {"employeeId", 5}, {"amount", 4000}, {"method", "DRAWER"}, {"auto", true}};
        QCOMPARE(call(*demo.api, "POST", "/api/advances", give).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/advances", give).status, 200); // a repeat books once
        QCOMPARE(cash(*demo.api), start - double(bill.total) - 4000);
        Advances a = Advances::fromJson(call(*demo.api, "GET", "/api/advances").body);
        const auto timur = std::find_if(a.open.cbegin(), a.open.cend(), [](const OpenAdvance &o) { return o.employeeId == 5; });
        QVERIFY(timur != a.open.cend());
        QCOMPARE(timur->left, 4000);
        QVERIFY(timur->onShift);
        const Answer hold = call(*demo.api, "POST", "/api/advances/hold", {{"employeeId", 5}, {"amount", 1500}, {"how", "RETURNED"}});
        QCOMPARE(hold.status, 200);
        QCOMPARE(hold.body.toObject()["left"].toInteger(), 2500);
        QCOMPARE(call(*demo.api, "POST", "/api/advances/hold", {{"employeeId", 5}, {"amount", 2501}, {"how", "RETURNED"}}).status, 400);
        // Written off in part: no cancel any more.
        a = Advances::fromJson(call(*demo.api, "GET", "/api/advances").body);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/advances/%1/cancel").arg(a.history.first().id), {{"reason", "ошибка"}}).status, 409);
        // The correction gives the drawer its money back.
        QCOMPARE(call(*demo.api, "POST", "/api/wages/fix-kaspi",
                      {{"shiftId", bill.shiftId}, {"at", w.paid.first().paid->at}, {"reason", "платил Kaspi"}}).status, 200);
        QCOMPARE(cash(*demo.api), start - 4000);
    }

    void cancelGivesCashBack()
    {
        DemoScope demo;
        as(demo, 1);
        const double start = cash(*demo.api);
        QCOMPARE(call(*demo.api, "POST", "/api/advances",
                      {{"clientId", "b2b2b2b2b2b2b2b2"}, {"employeeId", 7}, {"amount", 2000}, {"method", "DRAWER"}}).status, 200);
        const Advances a = Advances::fromJson(call(*demo.api, "GET", "/api/advances").body);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/advances/%1/cancel").arg(a.history.first().id), {{"reason", "no"}}).status, 400);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/advances/%1/cancel").arg(a.history.first().id), {{"reason", "ошибка"}}).status, 200);
        QCOMPARE(cash(*demo.api), start);
        QVERIFY(Advances::fromJson(call(*demo.api, "GET", "/api/advances").body).history.first().cancelled);
    }

    // A write-off from a wage lowers the wage; releasing it brings both back.
    void holdAndRelease()
    {
        DemoScope demo;
        as(demo, 1);
        Wages w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        const qint64 before = w.bills.last().total;
        const qint64 wageId = w.bills.last().list.first().id; // Ержан, night 41
        QCOMPARE(call(*demo.api, "POST", "/api/advances/hold", {{"employeeId", 3}, {"amount", 2000}, {"how", "WAGE"}, {"wageId", wageId}}).status, 200);
        w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QCOMPARE(w.bills.last().total, before - 2000);
        QCOMPARE(w.bills.last().list.first().advance, 2000);
        QCOMPARE(call(*demo.api, "POST", "/api/advances/release", {{"wageId", wageId}}).status, 200);
        w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QCOMPARE(w.bills.last().total, before);
        QCOMPARE(demo.backend.state()["advances"].toObject()["3"].toInteger(), 5000);
    }

    // The close sends the rates; the closed shift then waits to be paid with
    // each line as the close form showed it (rate, the share of the income,
    // the advance paid back, the bar's shortage on the cashier), and the
    // advance it held written off the debt.
    void closedShiftAddsItsBill()
    {
        DemoScope demo;
        as(demo, 4);
        const double counted = cash(*demo.api);
        const CloseInfo info = CloseInfo::fromJson(call(*demo.api, "GET", "/api/wages/close-info").body);
        QVERIFY(info.pct > 0 && info.income > 0);
        QVERIFY(info.barShort && info.barShort->amount > 0);
        WageEntries typed;
        typed.advance[4] = QStringLiteral("2 000");
        const WageList wages = wageList(info, typed);
        QVERIFY(!wages.refusal);
        // What each row of the close form shows, in the order of the entries.
        QList<qint64> shown;
        for (const WageRole &role : wageRoles())
            if (typed.person(role.key))
                shown << *WageBlock::shownSum(info, typed, role.key);
        QCOMPARE(shown.size(), wages.entries.size());
        QCOMPARE(shown.first(), 8000 + info.bonus("cashier") - 2000 - info.barShort->amount);
        markShiftTodo(*demo.api);
        QCOMPARE(call(*demo.api, "POST", "/api/shift/close", {{"countedCash", counted}, {"wages", wages.entries}}).status,
                 200);
        as(demo, 1);
        const Wages w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QCOMPARE(w.bills.size(), 3);
        const WageBill &bill = w.bills.last();
        QCOMPARE(bill.shift.number, 42);
        QCOMPARE(bill.list.size(), shown.size());
        qint64 sum = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QCOMPARE(bill.list[i].total, shown[i]);
            sum += shown[i];
        }
        QCOMPARE(bill.total, sum);
        QCOMPARE(bill.list.first().advance, 2000);
        QCOMPARE(bill.list.first().deduction, info.barShort->amount);
        QCOMPARE(bill.list.first().bonus, info.bonus("cashier"));
        QVERIFY(!w.drawer);
        // The closed shift is offered for a manual line with everyone who
        // held a place on it, the bartender the close pays nothing too.
        const QList<WageStaff> offered = manualStaffFor(w, 42);
        const auto bartender = std::find_if(offered.cbegin(), offered.cend(), [](const WageStaff &s) { return s.id == 6; });
        QVERIFY(bartender != offered.cend());
        QCOMPARE(bartender->role, QStringLiteral("bartender"));
        const Advances a = Advances::fromJson(call(*demo.api, "GET", "/api/advances").body);
        for (const OpenAdvance &o : a.open)
            if (o.employeeId == 4)
                QCOMPARE(o.left, 8000);
        QCOMPARE(demo.backend.state()["advances"].toObject()["4"].toInteger(), 8000);
    }

    // A manual line is offered on the shifts still to pay, for those who
    // worked them; the demo refuses a dismissed person, and a paid shift
    // leaves the offer.
    void manualOffersShiftsToPay()
    {
        DemoScope demo;
        as(demo, 1);
        Wages w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QList<qint64> offered, toPay;
        for (const WageShiftOption &s : w.shifts)
            offered << s.id;
        for (const WageBill &b : w.bills)
            toPay << b.shiftId;
        std::sort(toPay.begin(), toPay.end(), std::greater<>());
        QCOMPARE(offered, toPay);
        QStringList people;
        for (const WageStaff &s : manualStaffFor(w, 41))
            people << QString::number(s.id) + ":" + s.role;
        QCOMPARE(people, (QStringList{"3:cashier", "5:operator", "7:cleaner"}));
        const QJsonObject dismissed{{"clientId", "d4d4d4d4d4d4d4d4"}, {"shiftId", 41}, {"employeeId", 8}, {"role", "operator"}, {"amount", 1000}};
        QCOMPARE(call(*demo.api, "POST", "/api/wages/manual", dismissed).status, 409);
        const QJsonObject bartender{{"clientId", "e5e5e5e5e5e5e5e5"}, {"shiftId", 41}, {"employeeId", 6}, {"role", "bartender"}, {"amount", 1000}};
        QCOMPARE(call(*demo.api, "POST", "/api/wages/manual", bartender).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/wages/pay",
                      {{"shiftId", 40}, {"method", "BANK"}, {"date", "2026-05-04"}, {"files", QJsonArray{"QUJD"}}}).status, 200);
        w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        offered.clear();
        for (const WageShiftOption &s : w.shifts)
            offered << s.id;
        QCOMPARE(offered, QList<qint64>{41});
        QCOMPARE(w.bills.first().list.last().roleLabel, QStringLiteral("Бармен"));
    }

    void manualLineAndBankReceipt()
    {
        DemoScope demo;
        as(demo, 1);
        const QJsonObject manual{{"clientId", "c3c3c3c3c3c3c3c3"}, {"shiftId", 40}, {"employeeId", 7}, {"role", "cleaner"}, {"amount", 2500}};
        QCOMPARE(call(*demo.api, "POST", "/api/wages/manual", manual).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/wages/manual", manual).status, 200);
        Wages w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        QCOMPARE(w.bills.first().list.last().total, 2500);
        QVERIFY(w.bills.first().list.last().manual);
        QCOMPARE(w.bills.first().list.size(), 4);
        QCOMPARE(call(*demo.api, "POST", "/api/wages/pay", {{"shiftId", 40}, {"method", "BANK"}, {"date", "2026-05-04"}}).status, 400);
        QCOMPARE(call(*demo.api, "POST", "/api/wages/pay",
                      {{"shiftId", 40}, {"method", "BANK"}, {"date", "2026-05-04"}, {"wallet", "kaspi"}, {"files", QJsonArray{"QUJD"}}}).status, 200);
        w = Wages::fromJson(call(*demo.api, "GET", "/api/wages").body);
        const qint64 file = w.paid.first().paid->fileIds.first();
        const Answer link = call(*demo.api, "GET", QStringLiteral("/api/files/%1/link").arg(file));
        QCOMPARE(link.status, 200);
    }
};

QTEST_MAIN(TestDemoWages)
#include "tst_demo_wages.moc"
