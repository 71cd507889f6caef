// The running shift: the quiet poll, sign-out, stale answers of an old
// sign-in, the write bodies and the re-read after a write; club settings.

#include <QSignalSpy>
#include <QTest>

#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "support/test_scope.h"

namespace {

// The name is made from the id, so two employees with different ids differ in their names too.
Me employee(qint64 id, const QString &role = QStringLiteral("CASHIER"))
{
    Me me;
    me.id = id;
    me.name = QStringLiteral("Сотрудник %1").arg(id);
    me.role = role;
    return me;
}

// Signs employee id in (token "t<id>") without going through the sign-in flow.
void signIn(TestScope &t, std::optional<qint64> id)
{
    Session s;
    s.club = QStringLiteral("demo");
    if (id) {
        s.me = employee(*id);
        // The token is set before the session is: setting the session can start reads for the new
        // employee, and these must carry the new token. Several tests tell employees apart by it,
        // such as "t4" for id 4.
        t.api->setToken(QStringLiteral("t%1").arg(*id));
    } else {
        // Signed out means no token and a session without an employee; the club stays set.
        t.api->setToken(std::nullopt);
    }
    sessionController().setSession(s);
}

QJsonObject shiftOf(int id) { return {{"shift", QJsonObject{{"id", id}}}}; }

// Gives 0 both when there is no value and when no shift is open, so the fake shifts use ids above
// 0. A value kept beside an error still gives its id, since only hasValue() is asked.
int shiftId(const Provider<ShiftState> &p)
{
    if (!p.hasValue() || !p.value()->open())
        return 0;
    return p.value()->shift->id.toInt();
}

// How a write ended. An empty error means success only once done is true; before that the write is
// still running.
struct Outcome {
    bool done = false;
    QJsonValue value;
    std::optional<QString> error;
};

// Runs a write to its end and records how it ended (waitFor does not carry a
// thrown error out reliably).
QCoro::Task<> capture(QCoro::Task<QJsonValue> task, std::shared_ptr<Outcome> out)
{
    try {
        // A task can be moved but not copied, so it is handed on to the await, which leaves the
        // parameter empty.
        out->value = co_await std::move(task);
    } catch (const std::exception &e) {
        // Kept as the text a user would read, so tests compare the server's message and not the
        // exception's type.
        out->error = errorText(e);
    }
    // Set last and on both paths, so whoever sees done also sees the value or the error.
    out->done = true;
}

std::shared_ptr<Outcome> finish(QCoro::Task<QJsonValue> task)
{
    // Shared with the coroutine, which may still write to it if the wait below gives up first.
    auto out = std::make_shared<Outcome>();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    capture(std::move(task), out);
    // The result of the wait is ignored, so callers check done before they trust the rest.
    waitUntil([&] { return out->done; });
    return out;
}

} // namespace

class TestShift : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stateViews()
    {
        const ShiftState empty;
        QVERIFY(!empty.open());
        QCOMPARE(empty.cash(), std::nullopt);
        QVERIFY(empty.allowedOps.isEmpty());
        QVERIFY(empty.ops.isEmpty());
        QCOMPARE(empty.summary, ShiftSummary{});
        // An answer without any keys reads the same as a state that was never filled.
        QCOMPARE(ShiftState::fromJson(QJsonObject{}), empty);

        // A null shift is a valid answer meaning that none is open, unlike the wrong types below.
        // With no expected sum the cash is absent, not 0.
        const ShiftState nullShift = ShiftState::fromJson(QJsonObject{{"shift", QJsonValue::Null}, {"summary", QJsonObject{}}});
        QVERIFY(!nullShift.open());
        QCOMPARE(nullShift.cash(), std::nullopt);

        const ShiftState full = ShiftState::fromJson(QJsonObject{{"shift", QJsonObject{{"id", 3}}},
                                                                 {"summary", QJsonObject{{"expectedCash", 41500}}},
                                                                 {"allowedOps", QJsonArray{QJsonObject{{"type", "IN"}}}}});
        QVERIFY(full.open());
        QCOMPARE(full.cash(), std::optional<qint64>(41500));
        QCOMPARE(full.allowedOps.size(), 1);

        // Each wrong type makes the whole answer malformed.
        for (const QJsonObject &wrong : {QJsonObject{{"shift", 5}}, QJsonObject{{"ops", QJsonObject{}}},
                                         QJsonObject{{"summary", QJsonObject{{"expectedCash", "1"}}}}})
            QVERIFY_THROWS_EXCEPTION(TypeError, ShiftState::fromJson(wrong));
    }

    void quietPollKeepsShownShift()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(7));
        signIn(t, 4);
        QObject screen;
        auto &p = shiftProvider();
        p.watch(&screen, [] {});
        QVERIFY(waitUntil([&] { return shiftId(p) == 7; }));
        // Polling is already on here, without the test starting it.
        QVERIFY(shiftController().polling());

        // The old route goes first, so that the next read can meet nothing but the failure.
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/shift/current", 503, QJsonObject{{"message", "Сервер спит"}});
        int changes = 0;
        // Counting starts after the first load, so changes holds just what the quiet refresh
        // causes.
        p.watch(&screen, [&] { ++changes; });
        // The argument true asks for a quiet refresh: with a shift already shown, its failure is
        // swallowed, the status stays Data and no watcher is called.
        QCoro::waitFor(shiftController().refresh(true));
        QCOMPARE(shiftId(p), 7);
        QCOMPARE(p.status(), ProviderBase::Status::Data);
        QCOMPARE(changes, 0);

        // An explicit refresh shows the failure, keeping the value beside it.
        QCoro::waitFor(shiftController().refresh());
        // An error and a value can stand together: hasError() is true while the id is still 7.
        // Code that shows the shift must not take an error to mean that there is no value.
        QVERIFY(p.hasError());
        QCOMPARE(p.errorText(), QStringLiteral("Сервер спит"));
        QCOMPARE(shiftId(p), 7);
        // A quiet failure beside a kept value changes nothing either.
        QCoro::waitFor(shiftController().refresh(true));
        // Swallowing the failure also leaves the earlier error in place; a quiet refresh does not
        // clear it unless it succeeds.
        QVERIFY(p.hasError());
    }

    void failedFirstLoadShowsErrorUntilPollSucceeds()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 500, QJsonObject{{"message", "Нет базы"}});
        signIn(t, 4);
        // A short interval, so the test need not sit through the normal one.
        shiftController().setPollIntervalMs(40);
        QObject screen;
        auto &p = shiftProvider();
        p.watch(&screen, [] {});
        QVERIFY(waitUntil([&] { return p.hasError(); }));
        // Nothing was loaded before, so here the error stands alone, with no older shift beside
        // it.
        QVERIFY(!p.hasValue());
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(2));
        // The test itself asks for no refresh after the routes change, so shift 2 can arrive only
        // through a poll tick. That success also removes the error.
        QVERIFY(waitUntil([&] { return shiftId(p) == 2; }));
        QCOMPARE(p.status(), ProviderBase::Status::Data);
    }

    void pollTickWaitsForTheFirstLoad()
    {
        TestScope t;
        // The first request flips this flag and gets shift 8 after 300 ms; later ones get a 502 at
        // once. A tick that sent its own request would therefore fail before the first load
        // landed.
        bool slow = true;
        t.backend.onHandler("GET", "/api/shift/current", [&](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            if (slow) {
                slow = false;
                a.body = FakeBackend::encode(shiftOf(8));
                a.delayMs = 300;
            } else {
                a.status = 502;
                a.body = FakeBackend::encode(QJsonObject{{"message", "Шлюз"}});
            }
            return a;
        });
        signIn(t, 4);
        QObject screen;
        auto &p = shiftProvider();
        p.watch(&screen, [] {});
        // The slow request must be out before the interval is shortened, or a tick could be the
        // one that takes the slow answer.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") == 1; }));
        // Ticks that come while the first load runs send nothing of their own,
        // so no failed poll can stand in for the shift that is on its way.
        int requestsWhenLanded = -1;
        // The count is taken at the first landing only, hence the test for -1: polls sent after it
        // are allowed and must not change the number.
        QObject::connect(&p, &ProviderBase::loaded, &screen, [&] {
            if (requestsWhenLanded < 0)
                requestsWhenLanded = t.backend.count("GET", "/api/shift/current");
        });
        // At 20 ms about fifteen ticks fall within the 300 ms wait, and still just one request may
        // have gone out when the answer lands.
        shiftController().setPollIntervalMs(20);
        QVERIFY(waitUntil([&] { return shiftId(p) == 8; }));
        QCOMPARE(p.status(), ProviderBase::Status::Data);
        QCOMPARE(requestsWhenLanded, 1);
    }

    void signOutEmptiesAndStopsPolling()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200,
                     QJsonObject{{"shift", QJsonObject{{"id", 1}}},
                                 {"summary", QJsonObject{{"expectedCash", 900}}}});
        signIn(t, 4);
        shiftController().setPollIntervalMs(30);
        QObject screen;
        auto &p = shiftProvider();
        p.watch(&screen, [] {});
        // Three requests are the first load and at least two polls, so polling is known to run
        // before the sign-out that has to stop it.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") >= 3; }));

        signIn(t, std::nullopt);
        // Signing out leaves a value, an empty state with status Data, and not an error or a
        // loader. It is checked without a wait, so the old shift and its cash must go at once.
        QVERIFY(p.hasValue());
        QCOMPARE(p.status(), ProviderBase::Status::Data);
        QVERIFY(!p.value()->open());
        QVERIFY(!p.value()->cash());
        QVERIFY(!shiftController().polling());
        // An answer already on its way is dropped too.
        t.drainAnswers();
        // Counted after the drain, so a request sent before the sign-out is not taken for a new
        // poll.
        const int before = t.backend.count("GET", "/api/shift/current");
        // This wait is meant to time out: 150 ms is five intervals of 30 ms, and any new request
        // in that time ends it early and fails the test.
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/shift/current") != before; }, 150));
        QCOMPARE(t.backend.count("GET", "/api/shift/current"), before);
        QVERIFY(!p.value()->open());
    }

    void staleAnswerOfOldSignInDropped_data()
    {
        QTest::addColumn<bool>("viaRefresh");
        QTest::newRow("first load") << false;
        QTest::newRow("refresh") << true;
    }
    void staleAnswerOfOldSignInDropped()
    {
        QFETCH(bool, viaRefresh);
        TestScope t;
        // For the first-load row the answer to employee 4 is slow from the start. For the refresh
        // row the first load must be quick, so the delay is switched on later; the handler holds
        // the flag by reference and sees the change.
        bool slow = !viaRefresh;
        QSignalSpy answered(&t.backend, &FakeBackend::answered);
        t.backend.onHandler("GET", "/api/shift/current", [&](const FakeBackend::Request &r) {
            FakeBackend::Answer a;
            // The answer depends on the token of the request, so an id of 4 after the second
            // sign-in could come only from a request sent for the old employee.
            const bool four = r.header("authorization").endsWith("t4");
            a.body = FakeBackend::encode(shiftOf(four ? 4 : 5));
            a.delayMs = four && slow ? 300 : 0;
            return a;
        });
        signIn(t, 4);
        QObject screen;
        auto &p = shiftProvider();
        p.watch(&screen, [] {});
        if (viaRefresh) {
            QVERIFY(waitUntil([&] { return shiftId(p) == 4; }));
            slow = true;
            // Not awaited: the refresh has to be still running when the next employee signs in.
            shiftController().refresh(true);
            // Two requests, the first load and the refresh. Waiting for the second makes sure it
            // left with the old token.
            QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") == 2; }));
        }
        signIn(t, 5);
        QVERIFY(waitUntil([&] { return shiftId(p) == 5; }));
        // The slow answer of employee 4 lands and is dropped.
        QVERIFY(waitUntil([&] { return answered.count() == t.backend.requests.size(); }));
        t.drainAnswers();
        // Looked at again after the late answer: the 5 seen earlier did not yet prove that the 4
        // would be ignored.
        QCOMPARE(shiftId(p), 5);
    }

    void writesSendTheirBodies_data()
    {
        // A table row cannot hold the call itself, so this number picks the case in the switch of
        // the test. A new row needs a case of its own there.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("open") << 0 << "/api/shift/open" << QJsonObject{{"openingCash", 20000}};
        QTest::newRow("team") << 1 << "/api/shift/team" << QJsonObject{{"role", "operator"}, {"employeeId", 5}};
        // An empty reason is left out of a cash operation's body, while a cancel below sends it as
        // an empty string.
        QTest::newRow("addOp without reason")
            << 2 << "/api/cash/ops" << QJsonObject{{"clientId", "abc"}, {"type", "OUT"}, {"amount", 500}};
        QTest::newRow("addOp with reason")
            << 3 << "/api/cash/ops"
            << QJsonObject{{"clientId", "abc"}, {"type", "OUT"}, {"amount", 500}, {"reason", "вода"}};
        // Id 0 is used as it is in the path and not taken for a missing id.
        QTest::newRow("cancelOp keeps empty reason") << 4 << "/api/cash/ops/0/cancel" << QJsonObject{{"reason", ""}};
        // An empty comment and an empty list of wages are both left out, not sent as "" and [].
        QTest::newRow("close bare") << 5 << "/api/shift/close" << QJsonObject{{"countedCash", 1000}};
        QTest::newRow("close full")
            << 6 << "/api/shift/close"
            << QJsonObject{{"countedCash", 1000}, {"comment", "ок"}, {"wages", QJsonArray{QJsonObject{{"id", 4}}}}};
    }
    void writesSendTheirBodies()
    {
        QFETCH(int, which);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(1));
        // One answer serves all the writes. Close reads it too: the number 12 becomes the text
        // "12", and the missing diff counts as 0.
        t.backend.on("POST", path, 200, QJsonObject{{"number", 12}});
        signIn(t, 4);
        QObject screen;
        shiftProvider().watch(&screen, [] {});
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        // The base for the last check, taken once the first load is in, so that exactly one more
        // read can be put down to the write.
        const int reads = t.backend.count("GET", "/api/shift/current");

        auto &c = shiftController();
        QJsonValue answer;
        switch (which) {
        case 0: answer = QCoro::waitFor(c.open(20000)); break;
        case 1: answer = QCoro::waitFor(c.setTeam({{"role", "operator"}, {"employeeId", 5}})); break;
        case 2: answer = QCoro::waitFor(c.addOp("abc", "OUT", 500, "")); break;
        case 3: answer = QCoro::waitFor(c.addOp("abc", "OUT", 500, "вода")); break;
        case 4: answer = QCoro::waitFor(c.cancelOp(0, "")); break;
        case 5: QCOMPARE(QCoro::waitFor(c.close(1000, "", {})).number, QStringLiteral("12")); break;
        case 6: QCOMPARE(QCoro::waitFor(c.close(1000, "ок", QJsonArray{QJsonObject{{"id", 4}}})).diff, 0); break;
        }
        Q_UNUSED(answer);
        // The back end's list holds reads as well as writes, so the posts are picked out before
        // they are counted.
        const auto posts = [&] {
            QList<FakeBackend::Request> out;
            for (const auto &r : t.backend.requests)
                if (r.method == "POST")
                    out << r;
            return out;
        }();
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].path, path);
        // Every shift write carries its key; the rest is what the table says.
        QJsonObject sent = posts[0].json().toObject();
        // Open and close make their own key, whose value the test cannot know: it checks that the
        // key is not empty and takes it out before the bodies are compared. The "abc" of a cash
        // operation comes from the caller, so it stays in and is compared.
        if (path == QLatin1String("/api/shift/open") || path == QLatin1String("/api/shift/close"))
            QVERIFY(!sent.take(QStringLiteral("clientId")).toString().isEmpty());
        QCOMPARE(sent, body);
        // The write returned on the back end's answer; the shift is re-read after it.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") == reads + 1; }));
    }

    void cancelOpEncodesTheId()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(1));
        t.backend.on("POST", "/api/cash/ops/77/cancel", 200, QJsonObject{});
        signIn(t, 4);
        // Nothing watches the shift in this test, so the write must also work without a watcher.
        // The only route for posts has 77 in its path, so a wrongly built path would miss it.
        QCoro::waitFor(shiftController().cancelOp(77, "ошибка"));
        QCOMPARE(t.backend.count("POST", "/api/cash/ops/77/cancel"), 1);
    }

    void failedWriteThrowsAndDoesNotReRead()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(1));
        t.backend.on("POST", "/api/shift/open", 409, QJsonObject{{"message", "Смена уже открыта"}});
        signIn(t, 4);
        QObject screen;
        shiftProvider().watch(&screen, [] {});
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        const int reads = t.backend.count("GET", "/api/shift/current");
        // The write is expected to throw, so it runs through finish(), which turns the error into
        // something to compare.
        const auto out = finish(shiftController().open(100));
        QVERIFY(out->done);
        QCOMPARE(out->error.value_or(QString()), QStringLiteral("Смена уже открыта"));
        // A refused write changed nothing on the server, so no read may have started by the time
        // the error is reported.
        QCOMPARE(t.backend.count("GET", "/api/shift/current"), reads);
    }

    void reReadFailureAfterWriteShowsErrorButReturnsAnswer()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(1));
        signIn(t, 4);
        QObject screen;
        shiftProvider().watch(&screen, [] {});
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        // From here the write succeeds and the read after it fails; the first load needed the old
        // route and is already done.
        t.backend.clearRoutes();
        t.backend.on("POST", "/api/shift/close", 200, QJsonObject{{"diff", -300}, {"number", 41}});
        t.backend.on("GET", "/api/shift/current", 500, QJsonObject{{"message", "сбой"}});
        const ShiftCloseResult answer = QCoro::waitFor(shiftController().close(5000, "", {}));
        // The cashier still gets the result of the close, number 41 and a shortage of 300. The
        // failed read must not make a shift that was closed look as if it was not.
        QCOMPARE(answer.number, QStringLiteral("41"));
        QCOMPARE(answer.diff, -300);
        // The failure of the read comes on its own, through the provider, and may arrive after the
        // write has returned, hence the wait.
        QVERIFY(waitUntil([] { return shiftProvider().hasError(); }));
    }

    void writeDoesNotWaitForTheReRead()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(1));
        signIn(t, 4);
        QObject screen;
        shiftProvider().watch(&screen, [] {});
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        t.backend.clearRoutes();
        t.backend.on("POST", "/api/cash/ops", 200, QJsonObject{{"id", 9}});
        t.backend.never("GET", "/api/shift/current");
        // The re-read never answers: the booked write is still reported at once.
        const auto out = finish(shiftController().addOp("abc", "DEPOSIT", 500, ""));
        // If the write waited for the read, finish() would give up and done would still be false.
        QVERIFY(out->done);
        QVERIFY(!out->error);
        QCOMPARE(out->value.toObject().value("id").toInt(), 9);
        // Still refreshing shows that the read was started and is pending, not that it was
        // skipped.
        QVERIFY(shiftProvider().isRefreshing());
    }

    void malformedCloseAnswerIsAnError_data()
    {
        // Raw bytes instead of a JSON object, because an empty body or a list could not be written
        // as one.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a list") << QByteArray("[1,2]");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("diff as text") << QByteArray(R"({"diff":"-300","number":41})");
        QTest::newRow("diff fractional") << QByteArray(R"({"diff":0.5,"number":41})");
    }
    void malformedCloseAnswerIsAnError()
    {
        // Read as an empty map it would tell the cashier "касса сошлась".
        QFETCH(QByteArray, body);
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, shiftOf(1));
        t.backend.onRaw("POST", "/api/shift/close", 200, body);
        signIn(t, 4);
        QVERIFY_THROWS_EXCEPTION(TypeError, finish(shiftController().close(5000, "", {})));
    }

    // ---- club settings

    void methodsOnRules_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QStringList>("codes");
        // The order matters as well as the set, since the codes are compared as a list: methods
        // that are switched off drop out and the others keep their places.
        const QStringList all{"CASH", "BANK", "POS", "FREEDOM"};
        QTest::newRow("no settings") << QJsonObject{} << all;
        QTest::newRow("no methods") << QJsonObject{{"autoLogoutMinutes", 5}} << all;
        QTest::newRow("bank off, pos null")
            << QJsonObject{{"methods", QJsonObject{{"BANK", false}, {"POS", QJsonValue::Null}}}}
            << QStringList{"CASH", "POS", "FREEDOM"};
        // Only a real JSON false switches a method off. The text "false" and the number 0 leave
        // CASH and FREEDOM on, and just POS goes.
        QTest::newRow("only true false counts")
            << QJsonObject{{"methods", QJsonObject{{"CASH", "false"}, {"FREEDOM", 0}, {"POS", false}}}}
            << QStringList{"CASH", "BANK", "FREEDOM"};
        // A value of the wrong type here is read as no choice at all, so all four stay on; a wrong
        // type in a shift answer throws instead.
        QTest::newRow("methods not an object") << QJsonObject{{"methods", QJsonArray{"CASH"}}} << all;
        // With each one switched off the list is empty; it does not fall back to all four.
        QTest::newRow("all off")
            << QJsonObject{{"methods", QJsonObject{{"CASH", false}, {"BANK", false}, {"POS", false}, {"FREEDOM", false}}}}
            << QStringList{};
    }
    void methodsOnRules()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(QStringList, codes);
        QStringList got;
        // The first of the pair is the code, the second the label shown to people.
        for (const auto &m : methodsOn(ClubSettings::fromJson(settings)))
            got << m.first;
        QCOMPARE(got, codes);
    }

    void methodsOnLabelsAndTheProvider()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, QJsonObject{{"methods", QJsonObject{{"CASH", false}}}});
        // Before the settings are loaded, all four are on.
        QCOMPARE(methodsOn().size(), 4);
        // The label need not resemble the code, so code that stores or compares a method must use
        // the first.
        QCOMPARE(methodsOn().at(1), qMakePair(QStringLiteral("BANK"), QStringLiteral("Kaspi")));
        QCOMPARE(methodsOn().at(0).second, QStringLiteral("Наличные"));
        t.signIn("CASHIER");
        QObject screen;
        settingsProvider().watch(&screen, [] {});
        // Four less CASH leaves three. BANK then moves up to place 0, so a place in the list does
        // not identify a method.
        QVERIFY(waitUntil([] { return methodsOn().size() == 3; }));
        QCOMPARE(methodsOn().at(0).first, QStringLiteral("BANK"));
    }

    void settingsFollowTheEmployee()
    {
        TestScope t;
        // The header reads "Bearer t4": mid(8) skips the eight characters of "Bearer t" and leaves
        // 4, so the settings show whose token fetched them.
        t.backend.onHandler("GET", "/api/settings", [](const FakeBackend::Request &r) {
            FakeBackend::Answer a;
            // Each employee's own settings: the token's number as the default cash.
            a.body = FakeBackend::encode(QJsonObject{{"defaultOpeningCash", r.header("authorization").mid(8).toInt()}});
            return a;
        });
        signIn(t, std::nullopt);
        QObject screen;
        auto &p = settingsProvider();
        p.watch(&screen, [] {});
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        // Signed out, the provider still has a value, the defaults, and gets it without sending a
        // request, as the count of 0 shows.
        QCOMPARE(*p.value(), ClubSettings{});
        QCOMPARE(t.backend.count("GET", "/api/settings"), 0);

        signIn(t, 4);
        QVERIFY(waitUntil([&] { return p.value()->defaultOpeningCash == 4; }));
        signIn(t, 6);
        QVERIFY(waitUntil([&] { return p.value()->defaultOpeningCash == 6; }));
        // One read for each of the two employees: a change of employee reads again, and neither
        // sign-in reads twice.
        QCOMPARE(t.backend.count("GET", "/api/settings"), 2);
        // One source of truth: what code without a watch reads is the provider's.
        QCOMPARE(clubSettings().defaultOpeningCash, 6);
    }

    void settingsAnswerMustBeObject()
    {
        TestScope t;
        // The status is 200 and the JSON is valid; only the shape is wrong, and that alone must
        // count as a failure.
        t.backend.on("GET", "/api/settings", 200, QJsonArray{1, 2});
        signIn(t, 4);
        QObject screen;
        settingsProvider().watch(&screen, [] {});
        QVERIFY(waitUntil([] { return settingsProvider().hasError(); }));
        // No default settings are put in as a value, so a watcher can tell a bad answer from a
        // club that has set nothing.
        QVERIFY(!settingsProvider().hasValue());
    }
};

QTEST_MAIN(TestShift)
#include "tst_shift.moc"
