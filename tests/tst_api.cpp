// The back-end client over real HTTP against the scripted back end.

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/api.h"
#include "support/fake_backend.h"
#include "support/raw_server.h"
#include "support/test_scope.h"

namespace {

// The end of one call as plain fields, so a test can compare results without its own try blocks.
// The defaults double as "never set": status stays -1 unless an ApiError was caught, which keeps
// it apart from the 0 that tests expect when no HTTP answer came.
struct Outcome {
    bool ok = false;
    // Starts as JSON null, not undefined, so a test for isUndefined() passes only if the call
    // itself returned undefined.
    QJsonValue value;
    QString errorKind; // "api", "format", "other"
    QString message;
    int status = -1;
    // Filled from an ApiError only, and still empty there when the error carried no JSON object.
    std::optional<QJsonObject> body;
    // Three cases: empty when the error has no code, the code's text, or the marker "<type error>"
    // when the code is there but cannot be read as text.
    std::optional<QString> code;
};

// Runs one call to completion and records how it ended.
Outcome run(QCoro::Task<QJsonValue> task)
{
    Outcome out;
    try {
        // A failure inside the task comes out of finish() as an exception, so ok is set only after
        // it has returned a value.
        out.value = finish(std::move(task));
        out.ok = true;
    } catch (const ApiError &e) {
        out.errorKind = QStringLiteral("api");
        out.message = e.message;
        out.status = e.status;
        out.body = e.body;
        // code() may throw in its turn. The handlers below do not cover an exception raised inside
        // this one, so without the inner try it would leave run() and the record would be lost.
        try {
            out.code = e.code();
        } catch (const TypeError &) {
            out.code = QStringLiteral("<type error>");
        }
    } catch (const FormatError &e) {
        out.errorKind = QStringLiteral("format");
        out.message = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        // Handlers are tried in order, so this general one has to stay below the two specific
        // ones, or it could take their errors and report them as "other".
        out.errorKind = QStringLiteral("other");
        out.message = QString::fromUtf8(e.what());
    }
    return out;
}

// Lets a table row choose the client method by name. GET and DELETE drop the body, PUT and PATCH
// turn a missing one into {}, and a name that matches none of the four goes out as POST.
QCoro::Task<QJsonValue> call(Api &api, const QByteArray &method, const QString &path,
                             const std::optional<QJsonObject> &body)
{
    if (method == "GET")
        return api.get(path);
    if (method == "PUT")
        return api.put(path, body.value_or(QJsonObject{}));
    if (method == "PATCH")
        return api.patch(path, body.value_or(QJsonObject{}));
    if (method == "DELETE")
        return api.del(path);
    // Unlike PUT and PATCH, a missing body stays missing here: post() tells no body (zero bytes
    // sent) from an empty object ("{}" sent).
    return api.post(path, body ? std::optional<QJsonValue>(*body) : std::nullopt);
}

// The text expected together with status 0, when a call ended without a usable HTTP answer.
const QString kNoConnection = QStringLiteral("Нет связи с сервером — проверьте интернет");

// Routes every request of the process through a proxy for one test.
struct ProxyFor {
    // The proxy is a process-wide setting, so this has to be a named local that lives until the
    // call under test has ended; a temporary would undo it at once.
    explicit ProxyFor(quint16 port) { QNetworkProxy::setApplicationProxy({QNetworkProxy::HttpProxy, "127.0.0.1", port}); }
    // Goes to direct connections, not back to whatever was set before. As a destructor it also
    // runs when a failed QCOMPARE returns from the test early.
    ~ProxyFor() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot named like another plus _data fills
// the table for it: the test then runs once per row and reads the columns with QFETCH under the
// same names. Tests that talk to a server build their own TestScope, so tokens, routes and
// recorded requests do not pass from one row to the next.
class TestApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Makes the same call without and with a token. The content type is expected even on a GET
    // that has no body, while Authorization must be absent, not empty, before a token is set.
    void headers()
    {
        TestScope t;
        t.backend.on("GET", QStringLiteral("/api/ping"), 200, QJsonObject{{QStringLiteral("ok"), true}});

        run(t.api->get(QStringLiteral("/api/ping")));
        // Compared first because a mismatch returns from the test, before requests[0] is reached
        // on an empty list.
        QCOMPARE(t.backend.requests.size(), 1);
        QCOMPARE(t.backend.requests[0].header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!t.backend.requests[0].hasHeader("Authorization"));

        t.api->setToken(QStringLiteral("tok-1"));
        run(t.api->get(QStringLiteral("/api/ping")));
        QCOMPARE(t.backend.requests[1].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(t.backend.requests[1].header("Authorization"), QByteArray("Bearer tok-1"));
    }

    // Sends five writes and then reads them back in the order they were made, so the indexes below
    // follow the calls.
    void bodies()
    {
        TestScope t;
        t.backend.on("POST", QStringLiteral("/api/x"), 200, QJsonValue());
        t.backend.on("PUT", QStringLiteral("/api/x"), 200, QJsonValue());
        t.backend.on("PATCH", QStringLiteral("/api/x"), 200, QJsonValue());
        t.backend.on("DELETE", QStringLiteral("/api/x"), 200, QJsonValue());

        // This call and the next differ only in the argument: none gives a body of zero bytes, an
        // empty object gives the two bytes "{}".
        run(t.api->post(QStringLiteral("/api/x")));
        run(t.api->post(QStringLiteral("/api/x"), QJsonObject{}));
        run(t.api->put(QStringLiteral("/api/x"), QJsonObject{{QStringLiteral("a"), 1}}));
        run(t.api->patch(QStringLiteral("/api/x"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Чай")}}));
        run(t.api->del(QStringLiteral("/api/x")));

        const auto &r = t.backend.requests;
        QCOMPARE(r.size(), 5);
        QCOMPARE(r[0].method, QByteArray("POST"));
        QCOMPARE(r[0].body, QByteArray());
        QCOMPARE(r[1].body, QByteArray("{}"));
        QCOMPARE(r[2].method, QByteArray("PUT"));
        QCOMPARE(r[2].body, QByteArray(R"({"a":1})"));
        QCOMPARE(r[3].method, QByteArray("PATCH"));
        QCOMPARE(QString::fromUtf8(r[3].body), QStringLiteral(R"({"name":"Чай"})"));
        QCOMPARE(r[4].method, QByteArray("DELETE"));
        QCOMPARE(r[4].header("Content-Type"), QByteArray("application/json"));
    }

    // A keyed write (a body with a clientId): the key belongs to the body it
    // was first sent with. Each step answers one way (ok, lost: the request
    // is taken and the connection closes, refused: 409, 502) with the given
    // amount, and expects the wire key named by a letter (the same letter,
    // the same key; A is the form's own) or "ask": KeyInDoubt, nothing sent.
    // "renew" is the user's yes to the question.
    void keyedWrites_data()
    {
        // A step is three words split at spaces: how the server answers, the amount, and the
        // expected key. "ok 200 B" means answer normally, send amount 200, expect a wire key
        // called B. "renew" stands alone and sends nothing.
        QTest::addColumn<QStringList>("steps");
        const auto row = [](const char *name, QStringList steps) { QTest::newRow(name) << steps; };
        row("booked, the same again replays", {"ok 100 A", "ok 100 A"});
        row("booked, another body is a new write", {"ok 100 A", "ok 200 B"});
        row("lost, the same body reuses the key", {"lost 100 A", "ok 100 A"});
        row("lost twice, still the same key", {"lost 100 A", "lost 100 A", "ok 100 A"});
        // The last step shows that an unanswered question changes nothing: 200 was held back, and
        // the original 100 still goes out under key A.
        row("lost, a changed body asks first", {"lost 100 A", "ok 200 ask", "ok 100 A"});
        // After the yes, 200 gets key B, and sending 200 again stays on B, just as a repeated 100
        // stays on A in the first row.
        row("lost, changed, yes: a fresh key", {"lost 100 A", "ok 200 ask", "renew", "ok 200 B", "ok 200 B"});
        row("a 5xx leaves the outcome unknown", {"502 100 A", "ok 300 ask"});
        // A 409 is a definite no, so nothing can have been booked under A and the changed amount
        // may take a new key without a question. After a lost answer or a 502 that is not known.
        row("refused, a changed body: fresh key, no question", {"refused 100 A", "ok 200 B"});
        row("refused, the same body: checked again under its key", {"refused 100 A", "ok 100 A"});
        // The doubt belongs to the latest key: A was refused, B was lost, so it is the lost 200
        // that makes 300 ask.
        row("refused, then lost, then changed asks", {"refused 100 A", "lost 200 B", "ok 300 ask"});
        // Here the renewal comes with no question before it. It settles the doubt about A only;
        // once B is lost too, 300 asks again while the same 200 may be repeated under B.
        row("renewed and lost again asks again", {"lost 100 A", "renew", "lost 200 B", "ok 300 ask", "ok 200 B"});
    }
    // Plays the steps of a row against one client, so what the client remembers about the form's
    // key carries from step to step.
    void keyedWrites()
    {
        QFETCH(QStringList, steps);
        TestScope t;
        // Long enough that a slow machine does not turn an "ok" step into a timeout; "lost" steps
        // end by the closed connection and do not wait for it.
        t.api->setTimeoutMs(15000);
        // The handler below holds this by reference and is registered once, so it answers by the
        // value set just before each post.
        QString mode;
        t.backend.onHandler("POST", QStringLiteral("/api/pay"), [&mode](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            if (mode == "lost")
                a.mode = FakeBackend::Answer::Mode::Drop;
            else if (mode == "refused")
                a = {409, R"({"message":"Нельзя"})"};
            else if (mode == "502")
                a = {502, R"({"message":"Шлюз"})"};
            else
                a.body = R"({"id":1})";
            return a;
        });
        // Maps the letters of the steps to keys seen on the wire. A is known from the start, so
        // the first write must carry the form's key unchanged; other letters are learned when they
        // first appear.
        QHash<QString, QString> keys{{"A", "form-key"}};
        for (const QString &step : steps) {
            if (step == "renew") {
                // Takes the form's own key, not the replacement last seen on the wire: the form
                // goes on using one key however often it is renewed.
                t.api->renewKey("form-key");
                continue;
            }
            const QStringList p = step.split(' ');
            mode = p[0];
            // Taken before the call, so that the checks below can tell one request sent from none.
            const qsizetype before = t.backend.requests.size();
            // The form always offers the same clientId; a different key on the wire can therefore
            // only come from the client.
            const QJsonObject body{{"clientId", "form-key"}, {"amount", p[1].toInt()}};
            bool doubt = false;
            try {
                // Uses finish() and not run(), because an Outcome has no field for KeyInDoubt or
                // the key it carries.
                finish(t.api->post(QStringLiteral("/api/pay"), QJsonValue(body)));
            } catch (const KeyInDoubt &e) {
                doubt = true;
                QCOMPARE(e.key, QStringLiteral("form-key"));
            } catch (const ApiError &e) {
                // A dropped connection is reported as status 0, the other two failures with the
                // HTTP status the handler gave. In an "ok" step an error would be held against
                // 502, so a timeout's 0 fails the test.
                QCOMPARE(e.status, mode == "lost" ? 0 : mode == "refused" ? 409 : 502);
            }
            if (p[2] == "ask") {
                QVERIFY2(doubt, qPrintable(step));
                // The question has to come before the network: had the changed body already left,
                // asking would be too late.
                QCOMPARE(t.backend.requests.size(), before);
                continue;
            }
            QVERIFY2(!doubt, qPrintable(step));
            QCOMPARE(t.backend.requests.size(), before + 1);
            const QJsonObject sent = t.backend.requests.last().json().toObject();
            QCOMPARE(sent.value("amount").toInt(), p[1].toInt());
            const QString wire = sent.value("clientId").toString();
            QVERIFY(!wire.isEmpty());
            // A letter seen for the first time must stand for a key unlike those known so far. In
            // "ok 100 A", "ok 200 B" the second key is compared with form-key, then stored as B,
            // and later B steps must match it.
            if (!keys.contains(p[2])) {
                QVERIFY2(!keys.values().contains(wire), qPrintable(step + ": a key used before"));
                keys.insert(p[2], wire);
            }
            QCOMPARE(wire, keys.value(p[2]));
        }
    }

    // Reads and writes without a clientId are not keyed: the same path with
    // other bodies goes out as it is.
    void unkeyedWritesPassAsTheyAre()
    {
        // The first write is lost on purpose, the very situation in which a keyed write with
        // another body would be held back with a question.
        TestScope t;
        t.backend.never("POST", QStringLiteral("/api/x"));
        t.api->setTimeoutMs(200);
        QVERIFY(!run(t.api->post(QStringLiteral("/api/x"), QJsonObject{{"a", 1}})).ok);
        t.backend.on("POST", QStringLiteral("/api/x"), 200, QJsonObject{});
        // Raised again before the calls that must succeed, since 200 ms could run out on a busy
        // machine.
        t.api->setTimeoutMs(15000);
        QVERIFY(run(t.api->post(QStringLiteral("/api/x"), QJsonObject{{"a", 2}})).ok);
        // An empty clientId counts as no key: the write is neither questioned nor given a
        // generated key, and the empty text arrives as it was.
        QVERIFY(run(t.api->post(QStringLiteral("/api/x"), QJsonObject{{"a", 2}, {"clientId", ""}})).ok);
        // The lost write counts as well: the server received it and only left it unanswered.
        QCOMPARE(t.backend.requests.size(), 3);
        QCOMPARE(t.backend.requests[2].json().toObject().value("clientId").toString(), QString());
    }

    // Each row is a raw answer and what the client must make of it. For errors, message is the
    // text for the user, hasBody tells whether the JSON object is kept, and an empty code means
    // there was none.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message"); // success: the JSON of the value; "" for nothing
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<QString>("code");

        QTest::newRow("empty 200 is nothing") << 200 << QByteArray() << true << QString() << false << QString();
        QTest::newRow("object") << 200 << QByteArray(R"({"a":1})") << true << QStringLiteral(R"({"a":1})") << false << QString();
        QTest::newRow("list") << 200 << QByteArray("[1,2]") << true << QStringLiteral("[1,2]") << false << QString();
        QTest::newRow("plain text value") << 200 << QByteArray(R"("hi")") << true << QStringLiteral(R"("hi")") << false << QString();
        QTest::newRow("number") << 201 << QByteArray("42") << true << QStringLiteral("42") << false << QString();
        QTest::newRow("empty 500") << 500 << QByteArray() << false << QStringLiteral("Ошибка сервера (500)") << false << QString();
        QTest::newRow("message list joined")
            << 400 << QByteArray(R"({"message":["name is empty","price < 0"],"error":"Bad Request"})") << false
            << QStringLiteral("name is empty, price < 0") << true << QString();
        // An empty list gives no text to show, so the error field is used instead.
        QTest::newRow("empty list falls to error")
            << 400 << QByteArray(R"({"message":[],"error":"Смена закрыта"})") << false << QStringLiteral("Смена закрыта") << true << QString();
        // When both fields hold text, message wins; error is used alone in the next row, where
        // nothing better is there.
        QTest::newRow("Bad Request yields to message")
            << 400 << QByteArray(R"({"message":"Нет денег","error":"Bad Request"})") << false << QStringLiteral("Нет денег") << true << QString();
        QTest::newRow("Bad Request alone") << 400 << QByteArray(R"({"error":"Bad Request"})") << false << QStringLiteral("Bad Request") << true << QString();
        // An empty text is still a text: it is passed on as it is and not replaced by the general
        // message with the status.
        QTest::newRow("empty message text") << 409 << QByteArray(R"({"message":""})") << false << QString() << true << QString();
        // A message that is a number is not taken as text, so the general message appears, yet the
        // object is still kept as the body.
        QTest::newRow("numeric message") << 422 << QByteArray(R"({"message":5})") << false << QStringLiteral("Ошибка сервера (422)") << true << QString();
        // Valid JSON, but not an object: there are no fields to read and no body to keep.
        QTest::newRow("list body") << 400 << QByteArray(R"(["a"])") << false << QStringLiteral("Ошибка сервера (400)") << false << QString();
        QTest::newRow("html 502") << 502 << QByteArray("<html>Bad gateway</html>") << false << QStringLiteral("Ошибка сервера (502)") << false << QString();
        QTest::newRow("code") << 409 << QByteArray(R"({"message":"Счёт уже открыт","code":"DUP_TAB"})") << false
                              << QStringLiteral("Счёт уже открыт") << true << QStringLiteral("DUP_TAB");
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"Unauthorized"})") << false << QStringLiteral("Unauthorized") << true << QString();
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(bool, hasBody);
        QFETCH(QString, code);

        TestScope t;
        // Registered as raw bytes, because several rows are not JSON and could not be given as a
        // JSON value.
        t.backend.onRaw("GET", QStringLiteral("/api/thing"), status, body);
        const Outcome out = run(t.api->get(QStringLiteral("/api/thing")));
        QCOMPARE(out.ok, ok);
        if (ok) {
            // In a success row an empty message stands for an empty answer, which must give
            // undefined and not null. Otherwise the value is encoded again and compared as JSON
            // text.
            if (message.isEmpty())
                QVERIFY(out.value.isUndefined());
            else
                QCOMPARE(QString::fromUtf8(Api::encodeBody(out.value)), message);
            return;
        }
        QCOMPARE(out.errorKind, QStringLiteral("api"));
        QCOMPARE(out.message, message);
        QCOMPARE(out.status, status);
        QCOMPARE(out.body.has_value(), hasBody);
        QCOMPARE(out.code.value_or(QString()), code);
    }

    // Answers with status 200 that a read must reject, as a format error and not as an ApiError,
    // since the server did not report a failure.
    void malformedSuccessIsFormatError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>ok</html>");
        QTest::newRow("truncated json") << QByteArray(R"({"a":)");
        // Each number is valid alone, but without brackets the text holds more than one JSON
        // value.
        QTest::newRow("two values") << QByteArray("1,2");
        // The bytes FF and FE never occur in valid UTF-8.
        QTest::newRow("bad utf-8") << QByteArray("\"\xff\xfe\"");
        // Two spaces are not the same as no bytes at all: an empty 200 counts as success without a
        // value, a blank one is malformed.
        QTest::newRow("blank") << QByteArray("  ");
        // Read strictly: the toolkit's parser takes these, or rounds them.
        QTest::newRow("fraction read as whole") << QByteArray(R"({"total":2500.0000000000001})");
        // JSON requires at least one digit after the decimal point.
        QTest::newRow("1.") << QByteArray(R"({"total":1.})");
        QTest::newRow("raw TAB in a text") << QByteArray("{\"name\":\"a\tb\"}");
        QTest::newRow("key given twice") << QByteArray(R"({"total":1,"total":2})");
    }
    void malformedSuccessIsFormatError()
    {
        QFETCH(QByteArray, body);
        TestScope t;
        t.backend.onRaw("GET", QStringLiteral("/api/thing"), 200, body);
        const Outcome out = run(t.api->get(QStringLiteral("/api/thing")));
        QVERIFY(!out.ok);
        QCOMPARE(out.errorKind, QStringLiteral("format"));
        QVERIFY(!out.message.isEmpty());
    }

    // The same answers to a write: the back end took it, so the call stands
    // and says nothing (an error would invite a repeat that books twice).
    void unreadableAnswerToAWriteStands_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("keyed");
        // This is 2^53 + 1, which a double cannot hold; it would be read as 9007199254740992, one
        // less than the server sent.
        QTest::newRow("past 2^53") << QByteArray(R"({"left":9007199254740993})") << false;
        QTest::newRow("past 2^53, keyed") << QByteArray(R"({"left":9007199254740993})") << true;
        QTest::newRow("html, keyed") << QByteArray("<html>ok</html>") << true;
        QTest::newRow("key given twice") << QByteArray(R"({"total":1,"total":2})") << false;
    }
    void unreadableAnswerToAWriteStands()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, keyed);
        TestScope t;
        t.backend.onRaw("POST", QStringLiteral("/api/thing"), 200, body);
        QJsonObject sent{{"amount", 1000}};
        if (keyed)
            sent.insert("clientId", "k1");
        const Outcome out = run(t.api->post(QStringLiteral("/api/thing"), QJsonValue(sent)));
        QVERIFY2(out.ok, qPrintable(out.message));
        // The value is dropped as a whole: the caller gets undefined, not a partly read or rounded
        // object.
        QVERIFY(out.value.isUndefined());
        if (keyed) {
            // Booked: the same key with other values is another write, sent at once.
            sent.insert("amount", 2000);
            QVERIFY(run(t.api->post(QStringLiteral("/api/thing"), QJsonValue(sent))).ok);
            const auto posts = t.backend.sent("POST", "/api/thing");
            QCOMPARE(posts.size(), 2);
            // Different keys show that the first write was settled when its answer came, although
            // that answer was unreadable. Had it counted as lost, the changed amount would have
            // raised a question instead of going out.
            QVERIFY(posts[1].json()["clientId"] != posts[0].json()["clientId"]);
        }
    }

    // Needs no server, as the errors are built by hand. A code that is present but a number
    // throws, while an error without a body simply has no code.
    void codeOfWrongTypeIsTypeError()
    {
        ApiError e(QStringLiteral("x"), 400, QJsonObject{{QStringLiteral("code"), 7}});
        QVERIFY_THROWS_EXCEPTION(TypeError, e.code());
        ApiError none(QStringLiteral("x"), 400);
        QVERIFY(!none.code());
    }

    void noConnection()
    {
        TestScope t;
        // Nothing is expected to listen on port 1 of the local machine, so the connection is
        // refused and no HTTP exchange takes place.
        t.api->setBase(QStringLiteral("http://127.0.0.1:1"));
        const Outcome out = run(t.api->get(QStringLiteral("/api/ping")));
        QCOMPARE(out.errorKind, QStringLiteral("api"));
        QCOMPARE(out.status, 0);
        QCOMPARE(out.message, QStringLiteral("Нет связи с сервером — проверьте интернет"));
        QVERIFY(!out.body);
    }

    // Two ways to fall silent. The second guards against a timeout that covers only the wait for
    // the head and then lets a stalled body hang.
    void silentServerTimesOut_data()
    {
        QTest::addColumn<bool>("headFirst");
        QTest::newRow("no head") << false;
        QTest::newRow("head then the body stops") << true;
    }
    void silentServerTimesOut()
    {
        QFETCH(bool, headFirst);
        // A short wait, because both rows have to sit through it to the end.
        TestScope t(400);
        if (headFirst)
            t.backend.headThenStall("POST", QStringLiteral("/api/slow"));
        else
            t.backend.never("POST", QStringLiteral("/api/slow"));
        // The server never finishes: only the client's own timeout ends the
        // wait (without it run() fails on its deadline), told by the outcome,
        // not by the clock a busy machine stretches.
        const Outcome out = run(t.api->post(QStringLiteral("/api/slow"), QJsonObject{}));
        // Also holds in the row where a head came first: without the complete answer, its status
        // is not reported.
        QCOMPARE(out.status, 0);
        QCOMPARE(out.message, QStringLiteral("Нет связи с сервером — проверьте интернет"));
    }

    void slowButSteadyAnswerArrives()
    {
        // The wait counts silence, not total time: an answer inside it lands.
        TestScope t(1500);
        // Answers with status 200 after 300 ms, a fifth of the 1500 ms the client waits, which
        // leaves room for a slow machine.
        t.backend.delay("GET", QStringLiteral("/api/slow"), 300, 200, QJsonObject{{QStringLiteral("v"), 1}});
        const Outcome out = run(t.api->get(QStringLiteral("/api/slow")));
        QVERIFY(out.ok);
        QCOMPARE(out.value.toObject().value(QStringLiteral("v")).toInt(), 1);
    }

    void tokenIsReadWhenTheRequestIsBuilt()
    {
        TestScope t;
        t.backend.delay("GET", QStringLiteral("/api/a"), 200, 200, QJsonObject{});
        t.api->setToken(QStringLiteral("first"));
        // A QCoro task starts running when it is called, not when it is awaited, so the request is
        // built here with the first token.
        auto pending = t.api->get(QStringLiteral("/api/a"));
        // Changed while the answer is still held back for 200 ms; a client that read the token
        // late would send "second".
        t.api->setToken(QStringLiteral("second"));
        run(std::move(pending));
        QCOMPARE(t.backend.requests[0].header("Authorization"), QByteArray("Bearer first"));
    }

    void pathSegments_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << QStringLiteral("demo") << QStringLiteral("/api/auth/club/demo");
        // With the slash sent as %2F the value stays one segment, and ".." is then only part of a
        // longer name, not a step up.
        QTest::newRow("slash cannot climb") << QStringLiteral("../admin") << QStringLiteral("/api/auth/club/..%2Fadmin");
        // Both ? and = are escaped, so the value cannot add a parameter to the request.
        QTest::newRow("query cannot start") << QStringLiteral("a?x=1") << QStringLiteral("/api/auth/club/a%3Fx%3D1");
        QTest::newRow("hash") << QStringLiteral("a#b") << QStringLiteral("/api/auth/club/a%23b");
        // Each Cyrillic letter is two bytes in UTF-8 and so two escapes: the first one becomes
        // %D0%BA.
        QTest::newRow("cyrillic") << QStringLiteral("клуб") << QStringLiteral("/api/auth/club/%D0%BA%D0%BB%D1%83%D0%B1");
        QTest::newRow("space") << QStringLiteral("a b") << QStringLiteral("/api/auth/club/a%20b");
    }
    void pathSegments()
    {
        QFETCH(QString, value);
        QFETCH(QString, sent);
        TestScope t;
        // The result of the call is ignored: only the path that reached the server matters here.
        run(t.api->get(QStringLiteral("/api/auth/club/") + pathSeg(value)));
        QCOMPARE(t.backend.requests.size(), 1);
        QCOMPARE(t.backend.requests[0].path, sent);
    }

    // What a hostile server or network does to one call, seen on the wire: a
    // redirect is not followed (nothing reaches the other host), a write that
    // loses its answer is not sent again, a proxy's or server's password
    // challenge is an answer. Each call opens exactly one connection.
    void hostileAnswers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("answer"); // "{elsewhere}" stands for the other host; empty: close at once
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        // Five statuses by two methods give ten rows. If followed, a 303 would turn a POST into a
        // GET, while 307 and 308 would repeat it with its body, so both methods are tried.
        for (int code : {301, 302, 303, 307, 308}) {
            for (const char *method : {"GET", "POST"}) {
                QTest::addRow("%d %s", code, method)
                    << QByteArray(method)
                    << RawServer::answer(code, {}, "Location: {elsewhere}/api/x\r\n") << code
                    << QStringLiteral("Ошибка сервера (%1)").arg(code);
            }
        }
        QTest::newRow("redirect with a message") << QByteArray("PUT")
            << RawServer::answer(307, R"({"message":"Переехали"})", "Location: {elsewhere}/api/x\r\n") << 307
            << QStringLiteral("Переехали");
        // The methods that write. Repeating one after a lost answer could carry it out twice, so a
        // closed connection or an unreadable reply must end the call with status 0.
        for (const char *method : {"POST", "PUT", "PATCH", "DELETE"}) {
            QTest::addRow("%s closed before any byte", method) << QByteArray(method) << QByteArray() << 0 << kNoConnection;
            QTest::addRow("%s answered garbage", method)
                << QByteArray(method) << QByteArray("garbage\r\n\r\n") << 0 << kNoConnection;
        }
        // The status line arrived and says 200, but the head never ended, so this is no answer and
        // the status is still 0.
        QTest::newRow("POST closed halfway through the head")
            << QByteArray("POST") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << 0 << kNoConnection;
        // Here the server itself sends the 407, with no proxy in between. Its JSON is read like
        // that of any other error.
        QTest::newRow("407 answered")
            << QByteArray("POST")
            << RawServer::answer(407, R"({"message":"Нужен пароль прокси"})", "Proxy-Authenticate: Basic realm=\"p\"\r\n")
            << 407 << QStringLiteral("Нужен пароль прокси");
        QTest::newRow("407 without a body") << QByteArray("GET") << RawServer::answer(407) << 407
                                            << QStringLiteral("Ошибка сервера (407)");
        QTest::newRow("401 with a password challenge")
            << QByteArray("POST")
            << RawServer::answer(401, R"({"message":"Неверный PIN"})", "WWW-Authenticate: Basic realm=\"x\"\r\n")
            << 401 << QStringLiteral("Неверный PIN");
        // Network libraries may answer these two schemes with the login of the current user. The
        // single request and connection checked below show that no such exchange was begun.
        QTest::newRow("401 asking for the Windows login")
            << QByteArray("GET")
            << RawServer::answer(401, R"({"message":"Unauthorized"})", "WWW-Authenticate: NTLM\r\nWWW-Authenticate: Negotiate\r\n")
            << 401 << QStringLiteral("Unauthorized");
    }
    void hostileAnswers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, message);

        TestScope t(3000);
        // It has to be running before the answer is completed, since its address goes into the
        // Location header. It would reply with a success, so a followed redirect would also show
        // in the outcome.
        RawServer elsewhere([](const RawServer::Request &) { return RawServer::answer(200, R"({"stolen":true})"); });
        answer.replace("{elsewhere}", elsewhere.base().toLatin1());
        RawServer server([&](const RawServer::Request &) { return answer; });
        t.api->setBase(server.base());
        t.api->setToken(QStringLiteral("secret"));

        // Carries a clientId, so the POST, PUT and PATCH rows are keyed writes. The body check
        // below also shows that a first write keeps its key.
        const QJsonObject body{{QStringLiteral("clientId"), QStringLiteral("0123456789abcdef")}};
        const Outcome out = run(call(*t.api, method, QStringLiteral("/api/x"), body));
        QCOMPARE(out.errorKind, QStringLiteral("api"));
        QCOMPARE(out.status, status);
        QCOMPARE(out.message, message);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].method, method);
        QCOMPARE(server.requests[0].header("Authorization"), QByteArray("Bearer secret"));
        // GET and DELETE send nothing because call() drops the body for them; the others must
        // match the client's own encoding byte for byte.
        QCOMPARE(server.requests[0].body, method == "GET" || method == "DELETE" ? QByteArray() : Api::encodeBody(body));
        // Counted apart from the requests: a second connection that was opened and closed without
        // a request would not show in the list above.
        QCOMPARE(server.connections, 1);
        QCOMPARE(elsewhere.connections, 0);
    }

    void writeBodyTravelsWhole()
    {
        // The body that cannot be rewound still arrives complete, also a
        // large one that takes several reads.
        TestScope t;
        RawServer server([](const RawServer::Request &) { return RawServer::answer(201, R"({"id":7})"); });
        t.api->setBase(server.base());
        // 4000 keys with Cyrillic values, so the body is far too large for one read and a lost or
        // repeated piece would break the comparison below.
        QJsonObject big;
        for (int i = 0; i < 4000; ++i)
            big.insert(QStringLiteral("k%1").arg(i), QStringLiteral("значение %1").arg(i));
        for (const QByteArray method : {"POST", "PUT", "PATCH"}) {
            const Outcome out = run(call(*t.api, method, QStringLiteral("/api/x"), big));
            QVERIFY(out.ok);
            QCOMPARE(out.value.toObject().value(QStringLiteral("id")).toInt(), 7);
        }
        // A POST without a body must still state a length of 0, or the server could not tell that
        // nothing follows.
        const Outcome none = run(t.api->post(QStringLiteral("/api/x")));
        QVERIFY(none.ok);
        QCOMPARE(server.requests.size(), 4);
        // The first three requests are the POST, PUT and PATCH with the big object; the fourth is
        // the empty POST, checked separately.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(server.requests[i].body, Api::encodeBody(big));
        QCOMPARE(server.requests[3].body, QByteArray());
        QCOMPARE(server.requests[3].header("Content-Length"), QByteArray("0"));
    }

    void proxyAskingForAPassword_data()
    {
        QTest::addColumn<QString>("base");
        // Names under .invalid are reserved and never resolve, so the call can get an answer only
        // through the proxy.
        QTest::addColumn<QString>("message");
        // A loopback host would bypass the proxy; the proxy resolves the name.
        QTest::newRow("plain proxy") << QStringLiteral("http://tillora.invalid") << QStringLiteral("Нужен пароль прокси");
        // Through a tunnel the proxy's body never reaches the client.
        QTest::newRow("tunnel for https") << QStringLiteral("https://tillora.invalid") << QStringLiteral("Ошибка сервера (407)");
    }
    void proxyAskingForAPassword()
    {
        QFETCH(QString, base);
        QFETCH(QString, message);
        TestScope t;
        RawServer proxy([](const RawServer::Request &) {
            return RawServer::answer(407, R"({"message":"Нужен пароль прокси"})",
                                     "Proxy-Authenticate: Basic realm=\"office\"\r\n");
        });
        // Declared after the proxy, as it needs the port, and so destroyed before it: direct
        // connections are back before the proxy stops listening.
        ProxyFor routed(proxy.port());
        t.api->setBase(base);
        const Outcome out = run(t.api->post(QStringLiteral("/api/auth/pin"), QJsonObject{}));
        QCOMPARE(out.errorKind, QStringLiteral("api"));
        QCOMPARE(out.status, 407);
        QCOMPARE(out.message, message);
        // One request means the challenge was taken as the final answer, with no second try
        // carrying credentials.
        QCOMPARE(proxy.requests.size(), 1);
    }

    void cookiesAreNotKept()
    {
        TestScope t;
        RawServer server([](const RawServer::Request &r) {
            // Only the sign-in answer sets cookies, so a Cookie header on either later request
            // could come only from storage in the client.
            if (r.target == "/api/auth/pin")
                return RawServer::answer(200, R"({"token":"t1"})",
                                         "Set-Cookie: sid=abc; Path=/\r\nSet-Cookie: other=1\r\n");
            return RawServer::answer(200, "{}");
        });
        t.api->setBase(server.base());
        run(t.api->post(QStringLiteral("/api/auth/pin"), QJsonObject{}));
        // The test sets the token by hand; the client does not pick it out of the sign-in answer.
        t.api->setToken(QStringLiteral("t1"));
        run(t.api->get(QStringLiteral("/api/auth/me")));
        // An empty optional removes the token, and the next request must then have no
        // Authorization header at all.
        t.api->setToken(std::nullopt); // signed out
        run(t.api->get(QStringLiteral("/api/auth/club/demo")));
        QCOMPARE(server.requests.size(), 3);
        QVERIFY(!server.requests[1].hasHeader("Cookie"));
        QVERIFY(!server.requests[2].hasHeader("Cookie"));
        QVERIFY(!server.requests[2].hasHeader("Authorization"));
    }

    // A dot segment would be normalised away and ask another route: such a
    // call is refused before anything is sent; look-alikes travel as one
    // literal segment.
    void dotSegments_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("sent"); // empty: refused, nothing sent
        const QString club = QStringLiteral("/api/auth/club/");
        // pathSeg() does not refuse the value itself; the refusal is expected from get(), which
        // sees the finished path.
        QTest::newRow("dot") << club + pathSeg(QStringLiteral(".")) + "/staff" << QByteArray();
        QTest::newRow("two dots") << club + pathSeg(QStringLiteral("..")) << QByteArray();
        // %2e is the escaped form of a dot, so such a segment means the same as a plain "." and
        // has to be refused too, in either letter case and also when mixed as in ".%2E".
        QTest::newRow("escaped dot in the path") << club + "%2e/staff" << QByteArray();
        QTest::newRow("escaped dots in the path") << club + "%2E%2e" << QByteArray();
        QTest::newRow("dot and escape in the path") << club + ".%2E" << QByteArray();
        // Here the text "%2e" is the value. pathSeg() escapes its percent sign to %25, giving
        // %252e, which decodes to the typed characters and not to a dot.
        QTest::newRow("escaped dot typed") << club + pathSeg(QStringLiteral("%2e")) + "/staff"
                                           << QByteArray("/api/auth/club/%252e/staff");
        QTest::newRow("escaped dots typed") << club + pathSeg(QStringLiteral("%2E%2E"))
                                            << QByteArray("/api/auth/club/%252E%252E");
        QTest::newRow("three dots are a name") << club + pathSeg(QStringLiteral("...")) << QByteArray("/api/auth/club/...");
        QTest::newRow("dotted name") << club + pathSeg(QStringLiteral("a.b")) << QByteArray("/api/auth/club/a.b");
        // The rule covers path segments only; after the question mark dots, like the empty value
        // in the last row, go out unchanged.
        QTest::newRow("dots in the query") << QStringLiteral("/api/feed?after=..") << QByteArray("/api/feed?after=..");
        // An empty value names nothing: a route keyed by it would match the
        // records that lack one.
        QTest::newRow("empty value inside") << QStringLiteral("/api/orvobank/moves/") + pathSeg(QString()) + "/cancel"
                                            << QByteArray();
        QTest::newRow("empty value at the end") << club + pathSeg(QString()) << QByteArray();
        QTest::newRow("empty query value") << QStringLiteral("/api/feed?after=") << QByteArray("/api/feed?after=");
    }
    void dotSegments()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, sent);
        TestScope t;
        RawServer server([](const RawServer::Request &) { return RawServer::answer(200, "{}"); });
        t.api->setBase(server.base());
        const Outcome out = run(t.api->get(path));
        if (sent.isEmpty()) {
            QCOMPARE(out.errorKind, QStringLiteral("api"));
            QCOMPARE(out.status, 0);
            // Only the beginning is compared, which leaves the rest of the message free to vary.
            QVERIFY2(out.message.startsWith(QStringLiteral("Недопустимое значение в адресе запроса")),
                     qPrintable(out.message));
            // Counts connections and not requests, to show that the refusal comes before the
            // network is touched.
            QCOMPARE(server.connections, 0);
            return;
        }
        QVERIFY(out.ok);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].target, sent);
    }

    // Numbers the app cannot hold exactly make the answer malformed; the
    // largest it can hold pass.
    void hugeNumbers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("value"); // the JSON read back; empty: a format error
        // The last whole number before doubles start to share values: from here down to its
        // negative each integer has a double of its own.
        QTest::newRow("2^53 - 1") << QByteArray("9007199254740991") << QStringLiteral("9007199254740991");
        QTest::newRow("-(2^53 - 1)") << QByteArray("-9007199254740991") << QStringLiteral("-9007199254740991");
        QTest::newRow("fraction") << QByteArray(R"({"rate":0.125})") << QStringLiteral(R"({"rate":0.125})");
        // The sign of a zero is not kept, so this reads back as plain 0 and is no error.
        QTest::newRow("minus zero") << QByteArray("[-0]") << QStringLiteral("[0]");
        // A double holds 2^53 exactly, but 2^53 + 1 rounds to the same double, so the value read
        // could stand for either and is refused.
        QTest::newRow("2^53") << QByteArray("9007199254740992") << QString();
        QTest::newRow("money 2^53 + 1") << QByteArray(R"({"expectedCash":9007199254740993})") << QString();
        QTest::newRow("negative money") << QByteArray(R"({"amount":-9007199254740993})") << QString();
        // The limit applies at any depth, here to a field of an object inside a list.
        QTest::newRow("count 1e19 deep inside") << QByteArray(R"({"a":[{"count":1e19}]})") << QString();
        QTest::newRow("2^64") << QByteArray("[18446744073709551616]") << QString();
        QTest::newRow("1e300") << QByteArray("1e300") << QString();
        // The largest double is about 1.8e308, so this would overflow to infinity.
        QTest::newRow("beyond a double") << QByteArray("1e400") << QString();
    }
    void hugeNumbers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, value);
        TestScope t;
        t.backend.onRaw("GET", QStringLiteral("/api/n"), 200, body);
        const Outcome out = run(t.api->get(QStringLiteral("/api/n")));
        if (value.isEmpty()) {
            QCOMPARE(out.errorKind, QStringLiteral("format"));
            return;
        }
        QVERIFY(out.ok);
        // Compared as encoded text, so a value changed by rounding on the way in would show.
        QCOMPARE(QString::fromUtf8(Api::encodeBody(out.value)), value);
    }

    void hugeNumberInAnErrorAnswer()
    {
        // The error still reaches the user, without the unreadable body.
        TestScope t;
        // The message is readable, but the number next to it is past the limit. The body is given
        // up as a whole, so the user sees the general text with the status.
        t.backend.onRaw("POST", QStringLiteral("/api/n"), 409, R"({"message":"Слишком много","limit":1e19})");
        const Outcome out = run(t.api->post(QStringLiteral("/api/n"), QJsonObject{}));
        QCOMPARE(out.errorKind, QStringLiteral("api"));
        QCOMPARE(out.status, 409);
        QCOMPARE(out.message, QStringLiteral("Ошибка сервера (409)"));
        QVERIFY(!out.body);
    }

    void queryTravelsUnchanged()
    {
        TestScope t;
        // The route is registered with its query, and the question mark and equals sign must
        // arrive as they are: get() does not escape the path it is given, while pathSeg() would.
        t.backend.on("GET", QStringLiteral("/api/push/feed?after=17"), 200, QJsonObject{});
        const Outcome out = run(t.api->get(QStringLiteral("/api/push/feed?after=17")));
        QVERIFY(out.ok);
        QCOMPARE(t.backend.requests[0].path, QStringLiteral("/api/push/feed?after=17"));
    }

    void manyCallsInFlight()
    {
        TestScope t;
        t.backend.delay("GET", QStringLiteral("/api/n"), 50, 200, QJsonObject{{QStringLiteral("ok"), true}});
        int done = 0;
        // Holds the tasks until all of them have ended; done is declared before it and so outlives
        // them.
        std::vector<QCoro::Task<>> tasks;
        for (int i = 0; i < 12; ++i) {
            // The pointers are passed as arguments and not captured: a coroutine copies its
            // parameters into its own frame, while captures belong to the lambda object, which is
            // gone after this statement although the call is still waiting.
            tasks.push_back([](Api *api, int *done) -> QCoro::Task<> {
                co_await api->get(QStringLiteral("/api/n"));
                ++*done;
            }(t.api, &done));
        }
        // A call that throws never reaches its increment, so done would stay below 12 and the
        // check could not pass.
        QVERIFY(waitUntil([&] { return done == 12; }));
    }
};

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestApi)
#include "tst_api.moc"
