// A cashier's day in the sample club, walked through the demo's routes from
// a fresh start: after every step the dashboard, the journal, the red zone,
// the payment histories and the close read the same money. Also what a
// fresh shift must not show from before it, the journal's texts, the
// navigation counts, a sign-up beside the sample club and the news told once.

#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

#include "core/api.h"
#include "core/data/history.h"
#include "core/data/journal.h"
#include "core/data/nav_counts.h"
#include "core/data/redzone.h"
#include "core/data/shift_state.h"
#include "core/data/wages.h"
#include "core/errors.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

// Adds up the amounts and ignores the method names, so an empty list gives 0.
qint64 sum(const AmountList &list)
{
    qint64 total = 0;
    for (const auto &[method, amount] : list)
        total += amount;
    return total;
}

// The pointer leads into z.debts, so z must outlive it and stay unchanged; that is why callers
// keep the state in a named variable first. An unknown id gives nullptr.
const Debt *debtOf(const RedzoneState &z, const QString &id)
{
    for (const Debt &d : z.debts)
        if (d.id == id)
            return &d;
    return nullptr;
}

// One step of the day: a request, and where the drawer, the guests'
// deposits and the debts paid stand after it.
struct Step {
    const char *name;
    // Sent by call() as the HTTP verb of the request.
    QByteArray method;
    QString path; // "{name}" stands for the id a step kept under that name
    QJsonObject body;
    // Set to nullptr when no later step needs the answer's id.
    const char *keep; // remember the answer's id under this name
    // These are running totals after the step, not changes made by it, and the drawer includes the
    // opening cash. A step that moves no money repeats the figures of the one before.
    qint64 drawer, held, debts;
};

// The cash put in at opening is in the drawer but is not income, so agree() subtracts it before
// comparing the drawer with the CASH takings.
const qint64 kOpening = 20000;

// The order is part of the data: a step may name only ids kept earlier, and its last three numbers
// build on the steps above. A step added in the middle that moves money changes the totals of
// those after it.
QList<Step> day()
{
    const auto bill = [](const char *guest, const char *phone, int pc) {
        return QJsonObject{{"guest", QString::fromUtf8(guest)}, {"phone", phone}, {"pcId", pc}};
    };
    QJsonObject arman = bill("Арман", "+7 777 100 00 01", 30);
    // The deposit raises the drawer from 20 000 to 25 000 and the money held from 0 to 5 000. When
    // the bill is closed, 2 500 of it has gone on time, so 2 500 returns in cash and the drawer
    // falls from 27 000 to 24 500.
    arman.insert("deposit", QJsonObject{{"amount", 5000}, {"method", "CASH"}});
    // Two pieces come to 2 400. With 3 500 of time that makes the 5 900 split as 2 000 in cash and
    // 3 900 by bank; with 1 500 of time it makes the 3 900 left unpaid.
    const QJsonObject goods{{"items", QJsonArray{QJsonObject{{"productId", 105}, {"qty", 2}}}}};
    return {
        {"shift opens", "POST", "/api/shift/open", {{"openingCash", kOpening}}, nullptr, 20000, 0, 0},
        {"bill with a cash deposit", "POST", "/api/tabs", arman, "arman", 25000, 5000, 0},
        {"time on the deposit", "POST", "/api/tabs/{arman}/time", {{"amount", 2500}, {"label", "3 часа"}}, nullptr,
         25000, 5000, 0},
        {"bill without deposit", "POST", "/api/tabs", bill("Данияр", "+7 777 100 00 02", 33), "daniyar", 25000, 5000, 0},
        {"time", "POST", "/api/tabs/{daniyar}/time", {{"amount", 3500}, {"label", "5 часов"}}, nullptr, 25000, 5000, 0},
        {"bar goods on the bill", "POST", "/api/tabs/{daniyar}/items", goods, nullptr, 25000, 5000, 0},
        {"split payment of time and goods", "POST", "/api/tabs/{daniyar}/pay",
         {{"method", "MIXED"}, {"split", QJsonObject{{"CASH", 2000}, {"BANK", 3900}}}}, nullptr, 27000, 5000, 0},
        {"deposit spent, the rest back in cash", "POST", "/api/tabs/{arman}/pay", {{"method", "CASH"}}, nullptr, 24500,
         0, 0},
        {"bill for cash", "POST", "/api/tabs", bill("Ерлан", "+7 777 100 00 03", 34), "erlan", 24500, 0, 0},
        {"time", "POST", "/api/tabs/{erlan}/time", {{"amount", 1800}, {"label", "2 часа"}}, nullptr, 24500, 0, 0},
        {"paid in cash with change", "POST", "/api/tabs/{erlan}/pay", {{"method", "CASH"}, {"received", 2000}},
         nullptr, 26300, 0, 0},
        {"bill of a guest who leaves", "POST", "/api/tabs", bill("Санжар", "+7 701 222 33 44", 37), "gone", 26300, 0, 0},
        {"time", "POST", "/api/tabs/{gone}/time", {{"amount", 1500}, {"label", "2 часа"}}, nullptr, 26300, 0, 0},
        {"bar goods", "POST", "/api/tabs/{gone}/items", goods, nullptr, 26300, 0, 0},
        {"left without paying", "POST", "/api/tabs/{gone}/red", {{"comment", "Ушёл, пока оператор был в зале"}},
         nullptr, 26300, 0, 0},
        // The guest's bills: the sample's 4 500 (older) and the one just moved.
        {"unpaid bills paid in a split", "POST", "/api/redzone/pay",
         {{"ids", QJsonArray{"{red}", 301}}, {"amount", 5000}, {"method", "MIXED"},
          {"split", QJsonObject{{"CASH", 3000}, {"BANK", 2000}}}},
         nullptr, 29300, 0, 5000},
        {"bar sale", "POST", "/api/bar/sales",
         {{"items", QJsonArray{QJsonObject{{"productId", 101}, {"qty", 2}}}}, {"method", "CASH"}}, nullptr, 30500, 0,
         5000},
    };
}

// Swaps placeholders in a request body for ids learned from earlier answers. Strings are matched
// as a whole, so "{red}" becomes the value stored under "red" with its JSON type kept, while text
// with a brace further in is left alone.
QJsonValue fill(const QJsonValue &v, const QHash<QString, QJsonValue> &ids)
{
    // Dropping the first and last characters leaves the bare name. A name not stored yet gives a
    // JSON null, so the id has to be kept before the step that uses it.
    if (v.isString() && v.toString().startsWith('{'))
        return ids.value(v.toString().mid(1).chopped(1));
    // Arrays are rebuilt item by item, which is how ["{red}", 301] gets its first id while the
    // number 301 passes through.
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &x : v.toArray())
            a.append(fill(x, ids));
        return a;
    }
    // Objects come back as they are, so a placeholder nested inside one, such as in "split" or in
    // an entry of "items", would not be replaced.
    return v;
}

} // namespace

// Each test builds its own DemoScope and signs in or sets a token itself where it needs one, so
// the tests do not rely on one another's records or order.
class TestDemoDay : public QObject {
    Q_OBJECT
private:
    // Signs the employee in at the backend and hands the token to the API client, so the calls
    // that follow are made as that employee.
    static void as(DemoScope &demo, qint64 employee) { demo.api->setToken(demo.backend.signIn(employee)); }

    // Every place that shows the shift's money against the summary.
    static void agree(Api &api, const Step &step)
    {
        // Everything is read again through the routes at each call, so the comparisons see what
        // the server holds after the step and nothing left from an earlier one.
        const ShiftState shift = ShiftState::fromJson(call(api, "GET", "/api/shift/current").body);
        const ShiftSummary &s = shift.summary;
        QCOMPARE(s.expectedCash, step.drawer);
        QCOMPARE(s.depositHeld, step.held);
        QCOMPARE(s.debtTotal, step.debts);
        // Cash takings are the drawer without the opening cash: after the first split payment, 27
        // 000 - 20 000 = 7 000, which is the 5 000 deposit and 2 000 of the split.
        QCOMPARE(s.methodAmount("CASH"), s.expectedCash - kOpening);
        QCOMPARE(sum(s.byMethod), s.allMoney);
        // The same money is counted by method and by what it was for. After the first split
        // payment, 7 000 in cash and 3 900 by bank make 10 900, which is 5 900 for time and goods
        // plus the 5 000 still held.
        QCOMPARE(s.allMoney, s.pcTotal + s.barTotal + s.depositHeld + s.debtTotal);
        // Both breakdowns may be missing from an answer, so they are checked before being
        // dereferenced below.
        QVERIFY(s.timeBy && s.barBy);
        QCOMPARE(sum(*s.timeBy), s.pcTotal);
        QCOMPARE(sum(*s.barBy), s.barTotal);

        const RedzoneState zone = RedzoneState::fromJson(call(api, "GET", "/api/redzone").body);
        QCOMPARE(zone.shiftPaidTotal, s.debtTotal);

        const Journal journal = Journal::fromJson(call(api, "GET", "/api/cash/journal").body);
        // The journal is summed twice in one pass: over all rows for the income, and over the rows
        // labelled as paid debts for the debts alone.
        qint64 all = 0, debts = 0;
        for (const JournalRow &row : journal.rows) {
            all += row.amount;
            if (row.label == kDebtPaidLabel)
                debts += row.amount;
        }
        // Money handed back has to lower this sum too: when the rest of the deposit is returned,
        // the total goes from 10 900 to 8 400.
        QCOMPARE(all, s.allMoney);
        QCOMPARE(debts, s.debtTotal);

        // The day's steps pay only by these two methods; a step using another one would need it
        // added here for its history to be checked.
        for (const QString method : {"CASH", "BANK"}) {
            const QString path = "/api/cash/method?m=" + method;
            qint64 listed = 0;
            // The loop runs over a member of a temporary, which the range-for keeps alive until
            // the loop ends.
            for (const MethodPay &e : MethodHistory::fromJson(call(api, "GET", path).body, path).rows)
                listed += e.amount;
            QCOMPARE(listed, s.methodAmount(method));
        }

        const CloseInfo close = CloseInfo::fromJson(call(api, "GET", "/api/wages/close-info").body);
        QCOMPARE(close.income, s.allMoney);
    }

private Q_SLOTS:
    // Plays the steps of day() in order: fill in the ids, send the request, keep the new id, then
    // let agree() compare the pages. The checks tied to a single step find it by its name, so
    // renaming a step in the table silently skips them.
    void cashierDayAddsUp()
    {
        DemoScope demo;
        // The first step opens a shift itself, so the day must begin with none open.
        demo.backend.startWithoutShift();
        as(demo, 4);
        QHash<QString, QJsonValue> ids;
        int n = 0;
        for (const Step &step : day()) {
            QJsonObject body = step.body;
            // Works on a copy of the step's body and fills only the top-level values and the
            // arrays among them.
            for (auto it = body.begin(); it != body.end(); ++it)
                it.value() = fill(it.value(), ids);
            // Each request gets its own clientId, the step number padded with zeros to 16 digits:
            // the first step sends 0000000000000001.
            body.insert("clientId", QStringLiteral("%1").arg(++n, 16, 10, QLatin1Char('0')));
            QString path = step.path;
            // The path needs the id as text, so "/api/tabs/{arman}/pay" gets the stored number in
            // place of the braces and the name.
            for (auto it = ids.begin(); it != ids.end(); ++it)
                path.replace('{' + it.key() + '}', QString::number(it.value().toInteger()));
            const Answer a = call(*demo.api, step.method, path, body);
            // A refused step stops the day with its name, status and answer, since the later
            // totals would all be wrong after it.
            if (a.status != 200)
                QFAIL(qPrintable(QStringLiteral("%1: %2 %3").arg(step.name).arg(a.status).arg(
                    QString::fromUtf8(QJsonDocument(a.body.toObject()).toJson()))));
            if (step.keep)
                ids.insert(step.keep, a.body["id"]);
            // 2 000 received for a bill of 1 800.
            if (QByteArray(step.name) == "paid in cash with change")
                QCOMPARE(a.body["change"].toInteger(), 200);
            if (QByteArray(step.name) == "left without paying") {
                const RedzoneState z = RedzoneState::fromJson(call(*demo.api, "GET", "/api/redzone").body);
                // The debt just moved is expected at the head of the list. Its id is stored as
                // "red" here because the next step pays it by that name.
                const Debt &moved = z.debts.first();
                ids.insert("red", moved.idValue);
                QCOMPARE(moved.guest, QStringLiteral("Санжар"));
                QCOMPARE(moved.amount, 1500 + 2400);
                QCOMPARE(moved.left, 1500 + 2400);
                QCOMPARE(moved.paid, 0);
                QCOMPARE(moved.source, QStringLiteral("tab"));
                // One line for the time and one for the goods, together making the whole amount.
                QCOMPARE(moved.lines.size(), 2);
                QCOMPARE(moved.lines[0].amount + moved.lines[1].amount, moved.amount);
                // The same phone as the sample's Санжар: one guest.
                QCOMPARE(moved.group, debtOf(z, "301")->group);
            }
            const QByteArray where = QByteArray("after «") + step.name + "»";
            agree(*demo.api, step);
            // A failed QCOMPARE inside agree() returns only from agree(), so the failure has to be
            // looked for here; otherwise the day would run on. The extra message tells which step
            // it was.
            if (QTest::currentTestFailed())
                QFAIL(where.constData());
        }

        // The split went to the bills oldest first, each keeping its own share.
        const RedzoneState z = RedzoneState::fromJson(call(*demo.api, "GET", "/api/redzone").body);
        const Debt *old = debtOf(z, "301");
        // The stored id is a JSON value while debtOf() compares strings, hence the conversion.
        const Debt *moved = debtOf(z, ids.value("red").toVariant().toString());
        QVERIFY(old && moved);
        QCOMPARE(old->payments.size(), 1);
        QCOMPARE(old->payments[0].amount, 4500);
        // A map sorts by method, so the comparison does not depend on the order in which the split
        // is listed.
        QMap<QString, qint64> split;
        for (const auto &[method, amount] : old->payments[0].split)
            split.insert(method, amount);
        // The older bill takes 4 500 of the 5 000 paid: all 3 000 of the cash and 1 500 of the
        // bank money.
        QCOMPARE(split, (QMap<QString, qint64>{{"CASH", 3000}, {"BANK", 1500}}));
        QCOMPARE(moved->payments.size(), 1);
        QCOMPARE(moved->payments[0].amount, 500);
        // With the cash used up, the remaining 500 can only be bank money, so this payment has a
        // single method.
        QCOMPARE(moved->payments[0].method, QStringLiteral("BANK"));
        QCOMPARE(moved->left, 3900 - 500);

        // Taking one bill's payment back takes back that share alone.
        QCOMPARE(call(*demo.api, "POST", "/api/redzone/payments/" + old->payments[0].id + "/cancel").status, 200);
        // agree() reads only the last three fields, so the request fields stay empty. Of the 4 500
        // taken back, 3 000 was cash: the drawer goes from 30 500 to 27 500, and the debts paid
        // fall from 5 000 to 500.
        agree(*demo.api, {"payment taken back", "", "", {}, nullptr, 27500, 0, 500});

        // The close pays the shift's own team.
        const CloseInfo close = CloseInfo::fromJson(call(*demo.api, "GET", "/api/wages/close-info").body);
        QCOMPARE(close.team, (QMap<QString, qint64>{{"cashier", 4}}));
    }

    // The sample shift itself: its records add up the same way.
    void sampleShiftAgrees()
    {
        DemoScope demo;
        // No startWithoutShift() here: the shift that comes with the sample is the one being read.
        as(demo, 4);
        const ShiftSummary s = ShiftState::fromJson(call(*demo.api, "GET", "/api/shift/current").body).summary;
        QCOMPARE(sum(s.byMethod), s.allMoney);
        QCOMPARE(s.allMoney, s.pcTotal + s.barTotal + s.depositHeld + s.debtTotal);
        QCOMPARE(sum(*s.timeBy), s.pcTotal);
        QCOMPARE(sum(*s.barBy), s.barTotal);
        const RedzoneState zone = RedzoneState::fromJson(call(*demo.api, "GET", "/api/redzone").body);
        QCOMPARE(zone.shiftPaidTotal, s.debtTotal);
        // Without a paid debt in the sample, the comparisons of debts would pass with zero on both
        // sides.
        QVERIFY(s.debtTotal > 0);
        const Journal journal = Journal::fromJson(call(*demo.api, "GET", "/api/cash/journal").body);
        qint64 debts = 0;
        for (const JournalRow &row : journal.rows)
            debts += row.label == kDebtPaidLabel ? row.amount : 0;
        QCOMPARE(debts, s.debtTotal);
        // The wage block lists the shift's team, each person once.
        const CloseInfo close = CloseInfo::fromJson(call(*demo.api, "GET", "/api/wages/close-info").body);
        QCOMPARE(close.team, (QMap<QString, qint64>{{"cashier", 4}, {"operator", 5}, {"cleaner", 7}}));
    }

    // A day begun with the last shift closed shows nothing from before it.
    void freshShiftStartsEmpty_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("list"); // a list of the answer that must be empty or absent
        QTest::newRow("journal") << "/api/cash/journal" << "rows";
        QTest::newRow("cash history") << "/api/cash/method?m=CASH" << "items";
        QTest::newRow("bonus history") << "/api/cash/bonus" << "items";
        QTest::newRow("bar recount") << "/api/bar/count" << "last";
        QTest::newRow("bar tickets") << "/api/orders" << "tickets";
        QTest::newRow("bar sales") << "/api/bar/shift" << "sales";
        QTest::newRow("shortage at the close") << "/api/wages/close-info" << "barShort";
    }
    void freshShiftStartsEmpty()
    {
        QFETCH(QString, path);
        QFETCH(QString, list);
        DemoScope demo;
        demo.backend.startWithoutShift();
        as(demo, 4);
        // The shift is opened with cash but nothing is sold, so anything found below must come
        // from earlier records.
        QCOMPARE(call(*demo.api, "POST", "/api/shift/open", {{"openingCash", kOpening}}).status, 200);
        const Answer a = call(*demo.api, "GET", path);
        QCOMPARE(a.status, 200);
        const QJsonValue v = a.body[list];
        // A key that is absent, null or an empty array counts as empty. Any other value fails, a
        // zero or an empty object included, and the whole answer is printed.
        QVERIFY2(v.isUndefined() || v.isNull() || (v.isArray() && v.toArray().isEmpty()),
                 qPrintable(QJsonDocument(a.body.toObject()).toJson()));
        const ShiftSummary s = ShiftState::fromJson(call(*demo.api, "GET", "/api/shift/current").body).summary;
        QCOMPARE(s.allMoney, 0);
        // The drawer holds exactly the opening cash, which shows that no earlier takings were
        // carried into it.
        QCOMPARE(s.expectedCash, kOpening);
        QCOMPARE(RedzoneState::fromJson(call(*demo.api, "GET", "/api/redzone").body).shiftPaidTotal, 0);
    }

    // The journal shows each recorded text once, with its own label.
    void journalTextsOnce_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("head");
        // Shared by the two rows that hand out goods; the defect row names its product directly.
        const QJsonArray items{QJsonObject{{"productId", 101}, {"qty", 1}}};
        QTest::newRow("director took goods")
            << QJsonObject{{"type", "owner"}, {"treat", false}, {"kind", "goods"}, {"items", items}, {"whoId", 1},
                           {"note", "себе в кабинет"}}
            << "Взял директор: ";
        QTest::newRow("treat with goods")
            << QJsonObject{{"type", "owner"}, {"treat", true}, {"kind", "goods"}, {"items", items}, {"whoId", 1},
                           {"guest", "Айгерим"}}
            << "Угостил директор: ";
        // The attached file travels inside the JSON body as base64 text.
        QTest::newRow("defect")
            << QJsonObject{{"type", "defect"}, {"productId", 105}, {"qty", 1}, {"why", "Просрочен"}, {"note", ""},
                           {"file", QString::fromLatin1(QByteArray("%PDF-1.4").toBase64())}, {"fileName", "act.pdf"}}
            << "Брак: ";
    }
    void journalTextsOnce()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, head);
        DemoScope demo;
        as(demo, 1);
        // Added here for all the rows, on this run's own copy of the body.
        body.insert("clientId", "00000000000000a1");
        const Answer a = call(*demo.api, "POST", "/api/cash/adjust", body);
        QCOMPARE(a.status, 200);
        const Journal journal = Journal::fromJson(call(*demo.api, "GET", "/api/cash/journal").body);
        // Checked before first(), which must not be called on an empty list.
        QVERIFY(!journal.rows.isEmpty());
        const QString text = journal.rows.first().text;
        QVERIFY2(text.startsWith(head), qPrintable(text));
        // Together with startsWith() this rules out a doubled label: a text beginning with "Брак:
        // Брак: " would pass the first check but count 2 here.
        QCOMPARE(text.count(head), 1);
    }

    void navCountsFollowTheRecords()
    {
        DemoScope demo;
        as(demo, 4);
        // Asks the server again at each call, so later counts can be compared with the ones kept
        // in before.
        const auto counts = [&] { return NavCounts::fromJson(call(*demo.api, "GET", "/api/nav/counts").body); };
        const NavCounts before = counts();
        const QJsonArray open = call(*demo.api, "GET", "/api/tabs").body["open"].toArray();
        // The debts count is the number of open bills, which is why opening a bill below raises it
        // by one; a debt entered by hand raises the redzone count instead.
        QCOMPARE(before.debts, open.size());
        QCOMPARE(call(*demo.api, "POST", "/api/tabs",
                      {{"guest", "Новый гость"}, {"phone", "+7 700 000 00 01"}, {"clientId", "00000000000000b1"}})
                     .status,
                 200);
        QCOMPARE(counts().debts, before.debts + 1);
        QCOMPARE(call(*demo.api, "POST", "/api/redzone",
                      {{"guest", "Долг вручную"}, {"amount", 1000}, {"clientId", "00000000000000b2"}})
                     .status,
                 200);
        QCOMPARE(counts().redzone, before.redzone + 1);
    }

    // A sign-up adds a club; the sample club and its people stay, and
    // deleting the new club takes only it away.
    void signupKeepsTheSampleClub()
    {
        DemoScope demo;
        // The whole answer is kept and compared after the sign-up and again after the deletion, so
        // a change to any part of it is noticed.
        const Answer demoClub = call(*demo.api, "GET", "/api/auth/club/demo");
        QCOMPARE(demoClub.status, 200);
        const Answer made = call(*demo.api, "POST", "/api/auth/signup",
                                 {{"clubName", "Новый клуб"}, {"ownerName", "Ерлан"}, {"login", "erlan"},
                                  {"password", "secret-123"}, {"pin", "1234"}, {"city", "Алматы"}, {"phone", ""}});
        QCOMPARE(made.status, 200);
        const QString code = made.body["club"]["code"].toString();
        QVERIFY(code != "demo");
        QCOMPARE(call(*demo.api, "GET", "/api/auth/club/demo").body, demoClub.body);
        const QJsonArray staff = call(*demo.api, "GET", "/api/auth/club/" + code).body["staff"].toArray();
        QCOMPARE(staff.size(), 1);
        // Each club signs in its own people only.
        const qint64 owner = staff[0]["id"].toInteger();
        // The PIN is the one the owner signed up with, so what makes this sign-in fail is the club
        // named beside it. The next call shows that the sample club still admits its own employee.
        QCOMPARE(call(*demo.api, "POST", "/api/auth/pin", {{"club", "demo"}, {"employeeId", owner}, {"pin", "1234"}})
                     .status,
                 401);
        QCOMPARE(call(*demo.api, "POST", "/api/auth/pin", {{"club", "demo"}, {"employeeId", 4}, {"pin", "4444"}}).status,
                 200);

        // From here on the calls are made as the new club's owner, so the deletion applies to that
        // club; it is sent with the password and the club's code.
        demo.api->setToken(made.body["token"].toString());
        QCOMPARE(call(*demo.api, "GET", "/api/auth/me").body["club"]["selfSignup"].toBool(), true);
        QCOMPARE(call(*demo.api, "POST", "/api/club/delete", {{"password", "secret-123"}, {"confirm", code}}).status,
                 200);
        QCOMPARE(call(*demo.api, "GET", "/api/auth/club/" + code).status, 404);
        QCOMPARE(call(*demo.api, "GET", "/api/auth/club/demo").body, demoClub.body);
    }

    // The club's news come now and then while the demo runs, each once: a
    // delivery accepted is not news again half an hour later.
    void newsTellsEachOnce()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        setDemoNews(demo.backend, 60 * 1000);
        // Taken before the clock moves, so that the feed asked for with "after" returns only what
        // came during the jump.
        const qint64 seq = call(*demo.api, "GET", "/api/push/feed").body["seq"].toInteger();
        // The clock shift is shared beyond this DemoScope. The guard resets it even when a failed
        // check returns early, so the next test does not start half an hour ahead.
        const auto back = qScopeGuard([] { demo::demoClockShiftMs() = 0; });
        demo::demoClockShiftMs() += 30 * 60 * 1000;
        // Title and body are joined so that two items count as the same news only when both match.
        QStringList told;
        for (const QJsonValue &v : call(*demo.api, "GET", QStringLiteral("/api/push/feed?after=%1").arg(seq)).body["items"].toArray())
            told << v["title"].toString() + QStringLiteral(" · ") + v["body"].toString();
        // With fewer than two items the check for repeats would prove nothing.
        QVERIFY(told.size() >= 2);
        // A set drops duplicates, so the sizes differ as soon as one item was told twice.
        QCOMPARE(QSet<QString>(told.begin(), told.end()).size(), told.size());
    }
};

// Supplies main() for the test. The moc include after it is needed because a class with Q_OBJECT
// is defined in this .cpp and not in a header.
QTEST_MAIN(TestDemoDay)
#include "tst_demo_day.moc"
