// The back-end client over real HTTP against the scripted back end.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/api.h"
#include "support/fake_backend.h"
#include "support/test_scope.h"

namespace {

struct Outcome {
    bool ok = false;
    QJsonValue value;
    QString errorKind; // "api", "format", "other"
    QString message;
    int status = -1;
    std::optional<QJsonObject> body;
    std::optional<QString> code;
};

// Runs one call to completion and records how it ended.
Outcome run(QCoro::Task<QJsonValue> task)
{
    Outcome out;
    try {
        out.value = finish(std::move(task));
        out.ok = true;
    } catch (const ApiError &e) {
        out.errorKind = QStringLiteral("api");
        out.message = e.message;
        out.status = e.status;
        out.body = e.body;
        try {
            out.code = e.code();
        } catch (const TypeError &) {
            out.code = QStringLiteral("<type error>");
        }
    } catch (const FormatError &e) {
        out.errorKind = QStringLiteral("format");
        out.message = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        out.errorKind = QStringLiteral("other");
        out.message = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace

class TestApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headers()
    {
        TestScope t;
        t.backend.on("GET", QStringLiteral("/api/ping"), 200, QJsonObject{{QStringLiteral("ok"), true}});

        run(t.api->get(QStringLiteral("/api/ping")));
        QCOMPARE(t.backend.requests.size(), 1);
        QCOMPARE(t.backend.requests[0].header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!t.backend.requests[0].hasHeader("Authorization"));

        t.api->setToken(QStringLiteral("tok-1"));
        run(t.api->get(QStringLiteral("/api/ping")));
        QCOMPARE(t.backend.requests[1].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(t.backend.requests[1].header("Authorization"), QByteArray("Bearer tok-1"));
    }

    void bodies()
    {
        TestScope t;
        t.backend.on("POST", QStringLiteral("/api/x"), 200, QJsonValue());
        t.backend.on("PUT", QStringLiteral("/api/x"), 200, QJsonValue());
        t.backend.on("PATCH", QStringLiteral("/api/x"), 200, QJsonValue());
        t.backend.on("DELETE", QStringLiteral("/api/x"), 200, QJsonValue());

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
        QTest::newRow("empty list falls to error")
            << 400 << QByteArray(R"({"message":[],"error":"Смена закрыта"})") << false << QStringLiteral("Смена закрыта") << true << QString();
        QTest::newRow("Bad Request yields to message")
            << 400 << QByteArray(R"({"message":"Нет денег","error":"Bad Request"})") << false << QStringLiteral("Нет денег") << true << QString();
        QTest::newRow("Bad Request alone") << 400 << QByteArray(R"({"error":"Bad Request"})") << false << QStringLiteral("Bad Request") << true << QString();
        QTest::newRow("empty message text") << 409 << QByteArray(R"({"message":""})") << false << QString() << true << QString();
        QTest::newRow("numeric message") << 422 << QByteArray(R"({"message":5})") << false << QStringLiteral("Ошибка сервера (422)") << true << QString();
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
        t.backend.onRaw("GET", QStringLiteral("/api/thing"), status, body);
        const Outcome out = run(t.api->get(QStringLiteral("/api/thing")));
        QCOMPARE(out.ok, ok);
        if (ok) {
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

    void malformedSuccessIsFormatError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>ok</html>");
        QTest::newRow("truncated json") << QByteArray(R"({"a":)");
        QTest::newRow("two values") << QByteArray("1,2");
        QTest::newRow("bad utf-8") << QByteArray("\"\xff\xfe\"");
        QTest::newRow("blank") << QByteArray("  ");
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
        t.api->setBase(QStringLiteral("http://127.0.0.1:1"));
        const Outcome out = run(t.api->get(QStringLiteral("/api/ping")));
        QCOMPARE(out.errorKind, QStringLiteral("api"));
        QCOMPARE(out.status, 0);
        QCOMPARE(out.message, QStringLiteral("Нет связи с сервером — проверьте интернет"));
        QVERIFY(!out.body);
    }

    void silentServerTimesOut_data()
    {
        QTest::addColumn<bool>("headFirst");
        QTest::newRow("no head") << false;
        QTest::newRow("head then the body stops") << true;
    }
    void silentServerTimesOut()
    {
        QFETCH(bool, headFirst);
        TestScope t(400);
        if (headFirst)
            t.backend.headThenStall("POST", QStringLiteral("/api/slow"));
        else
            t.backend.never("POST", QStringLiteral("/api/slow"));
        QElapsedTimer clock;
        clock.start();
        const Outcome out = run(t.api->post(QStringLiteral("/api/slow"), QJsonObject{}));
        QCOMPARE(out.status, 0);
        QCOMPARE(out.message, QStringLiteral("Нет связи с сервером — проверьте интернет"));
        QVERIFY2(clock.elapsed() < 5000, "the wait is bounded by the client's timeout");
    }

    void slowButSteadyAnswerArrives()
    {
        // The wait counts silence, not total time: an answer inside it lands.
        TestScope t(1500);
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
        auto pending = t.api->get(QStringLiteral("/api/a"));
        t.api->setToken(QStringLiteral("second"));
        run(std::move(pending));
        QCOMPARE(t.backend.requests[0].header("Authorization"), QByteArray("Bearer first"));
    }

    void pathSegments_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << QStringLiteral("demo") << QStringLiteral("/api/auth/club/demo");
        QTest::newRow("slash cannot climb") << QStringLiteral("../admin") << QStringLiteral("/api/auth/club/..%2Fadmin");
        QTest::newRow("query cannot start") << QStringLiteral("a?x=1") << QStringLiteral("/api/auth/club/a%3Fx%3D1");
        QTest::newRow("hash") << QStringLiteral("a#b") << QStringLiteral("/api/auth/club/a%23b");
        QTest::newRow("cyrillic") << QStringLiteral("клуб") << QStringLiteral("/api/auth/club/%D0%BA%D0%BB%D1%83%D0%B1");
        QTest::newRow("space") << QStringLiteral("a b") << QStringLiteral("/api/auth/club/a%20b");
    }
    void pathSegments()
    {
        QFETCH(QString, value);
        QFETCH(QString, sent);
        TestScope t;
        run(t.api->get(QStringLiteral("/api/auth/club/") + pathSeg(value)));
        QCOMPARE(t.backend.requests.size(), 1);
        QCOMPARE(t.backend.requests[0].path, sent);
    }

    void queryTravelsUnchanged()
    {
        TestScope t;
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
        std::vector<QCoro::Task<>> tasks;
        for (int i = 0; i < 12; ++i) {
            tasks.push_back([](Api *api, int *done) -> QCoro::Task<> {
                co_await api->get(QStringLiteral("/api/n"));
                ++*done;
            }(t.api, &done));
        }
        QVERIFY(waitUntil([&] { return done == 12; }));
    }
};

QTEST_GUILESS_MAIN(TestApi)
#include "tst_api.moc"
