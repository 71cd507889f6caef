// The notification feed and the alert sound: a batch rings once and shows its
// newest three entries, the sequence number carries from pull to pull, a
// failure shows nothing and keeps the number, and the frame turns the feed's
// messages into toasts for as long as it stands.

#include <QMediaDevices>
#include <QAudioDevice>
#include <QSignalSpy>
#include <QTest>

#include "core/alert_sound.h"
#include "core/platform.h"
#include "core/push.h"
#include "core/session.h"
#include "core/shift.h"
#include "core/settings.h"
#include "core/watch.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/toast.h"

namespace {

QJsonObject item(const QString &title, const QJsonValue &body = QJsonValue::Undefined)
{
    QJsonObject o{{QStringLiteral("title"), title}};
    if (!body.isUndefined())
        o.insert(QStringLiteral("body"), body);
    return o;
}

// The feed's answers in turn (the last one repeats), and the paths asked.
struct FeedScript {
    explicit FeedScript(TestScope &s, QList<FakeBackend::Answer> answers) : answers(std::move(answers))
    {
        s.backend.onHandler("GET", QStringLiteral("/api/push/*"), [this](const FakeBackend::Request &r) {
            paths << r.path;
            return this->answers.size() > 1 ? this->answers.takeFirst() : this->answers.first();
        });
    }
    QList<FakeBackend::Answer> answers;
    QStringList paths;
};

FakeBackend::Answer json(const QJsonValue &body, int status = 200)
{
    return {status, FakeBackend::encode(body)};
}

QJsonObject batch(const QJsonArray &items, std::optional<double> seq)
{
    QJsonObject o{{QStringLiteral("items"), items}};
    if (seq)
        o.insert(QStringLiteral("seq"), *seq);
    return o;
}

class CountingSounds : public SystemSounds {
public:
    explicit CountingSounds(int *beeps) : _beeps(beeps) {}
    void beep() override { ++*_beeps; }

private:
    int *_beeps;
};

// What the frame's message hook received.
struct Heard {
    QObject owner;
    QStringList texts;
    Heard()
    {
        Push::setOnMessage(&owner, [this](const QString &t) { texts << t; });
    }
};

} // namespace

class TestPush : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        AlertSound::reset();
        qint64 *now = &_now;
        AlertSound::setClock([now] { return *now; });
    }
    void cleanup()
    {
        AlertSound::setClock(nullptr);
        Platform::setSounds(nullptr);
    }

    void batchRingsOnceAndShowsItsNewestThree()
    {
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        FeedScript feed(s, {json(batch({item("a", "1"), item("b", "2"), item("c", "3"), item("d", "4")}, 7)),
                            json(batch({}, 7))});
        Heard heard;
        Push::registerFeed(*s.api);
        QTRY_COMPARE(heard.texts, (QStringList{"b · 2", "c · 3", "d · 4"}));
        QCOMPARE(AlertSound::rings(), 1);
        QCOMPARE(feed.paths.value(0), QStringLiteral("/api/push/feed"));

        _now += 60000;
        QTRY_COMPARE(Push::pullsEnded(), 1);
        finish(Push::pullNow());
        QCOMPARE(feed.paths.value(1), QStringLiteral("/api/push/feed?after=7"));
        // An empty batch is silent.
        QCOMPARE(heard.texts.size(), 3);
        QCOMPARE(AlertSound::rings(), 1);
    }

    void messageText_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("title and body") << item("Счёт оплачен", "₸ 4 500") << QStringLiteral("Счёт оплачен · ₸ 4 500");
        QTest::newRow("empty body") << item("Гость пришёл", "") << QStringLiteral("Гость пришёл");
        QTest::newRow("no body") << item("Гость пришёл") << QStringLiteral("Гость пришёл");
        QTest::newRow("null body") << item("Гость пришёл", QJsonValue::Null) << QStringLiteral("Гость пришёл");
        QTest::newRow("no title") << QJsonObject{{"body", "ПК 7"}} << QStringLiteral(" · ПК 7");
        QTest::newRow("number body") << item("Стол", 7) << QStringLiteral("Стол · 7");
        QTest::newRow("flag body") << item("Флаг", true) << QStringLiteral("Флаг · true");
    }
    void messageText()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, shown);
        const FeedAnswer a = FeedAnswer::fromJson(batch({entry}, std::nullopt));
        QCOMPARE(a.items.size(), 1);
        QCOMPARE(a.items[0].message(), shown);
        QVERIFY(!a.seq);
    }

    void malformedAnswers_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("items not a list") << QJsonValue(QJsonObject{{"items", "x"}, {"seq", 9}});
        QTest::newRow("entry not an object") << QJsonValue(QJsonObject{{"items", QJsonArray{1}}, {"seq", 9}});
        QTest::newRow("title a number") << QJsonValue(QJsonObject{{"items", QJsonArray{QJsonObject{{"title", 5}}}}});
        QTest::newRow("seq as text") << QJsonValue(QJsonObject{{"items", QJsonArray{}}, {"seq", "9"}});
        QTest::newRow("a list") << QJsonValue(QJsonArray{});
    }
    void malformedAnswers()
    {
        QFETCH(QJsonValue, answer);
        QVERIFY_THROWS_EXCEPTION(TypeError, FeedAnswer::fromJson(answer));
    }

    void seqIsTakenAsAWholeNumber()
    {
        QCOMPARE(FeedAnswer::fromJson(batch({}, 12.9)).seq, std::optional<qint64>(12));
    }

    // A failed pull shows nothing, rings nothing and asks again from the
    // number it had.
    void failureIsSilentAndKeepsTheNumber_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"boom"})");
        QTest::newRow("not json") << 200 << QByteArray("<html>");
        QTest::newRow("bad shape") << 200 << QByteArray(R"({"items":{"title":"x"},"seq":99})");
    }
    void failureIsSilentAndKeepsTheNumber()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        FeedScript feed(s, {json(batch({}, 5)), FakeBackend::Answer{status, body}, json(batch({item("x")}, 6))});
        Heard heard;
        Push::registerFeed(*s.api);
        QTRY_COMPARE(Push::pullsEnded(), 1);
        finish(Push::pullNow());
        QCOMPARE(heard.texts, QStringList());
        QCOMPARE(AlertSound::rings(), 0);
        finish(Push::pullNow());
        QCOMPARE(feed.paths, (QStringList{"/api/push/feed", "/api/push/feed?after=5", "/api/push/feed?after=5"}));
        QCOMPARE(heard.texts, QStringList{"x"});
    }

    void nobodySignedInAsksNothing()
    {
        TestScope s;
        FeedScript feed(s, {json(batch({item("x")}, 1))});
        Heard heard;
        Push::registerFeed(*s.api);
        finish(Push::pullNow());
        QVERIFY(Push::running()); // the timer waits for a sign-in
        s.drainAnswers();
        QCOMPARE(feed.paths, QStringList());
        QCOMPARE(heard.texts, QStringList());
    }

    void unregisterStopsAndRegisterStartsAfresh()
    {
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        FeedScript feed(s, {json(batch({}, 40))});
        Push::setPeriodMs(30);
        Push::registerFeed(*s.api);
        QTRY_VERIFY(feed.paths.size() >= 2);
        QCOMPARE(feed.paths.last(), QStringLiteral("/api/push/feed?after=40"));

        Push::unregisterFeed(*s.api);
        QVERIFY(!Push::running());
        s.drainAnswers();
        const qsizetype stopped = feed.paths.size();
        // Several periods pass without a request.
        QTimer later;
        later.setSingleShot(true);
        QSignalSpy passed(&later, &QTimer::timeout);
        later.start(200);
        QVERIFY(passed.wait(TestTime::waitMs()));
        QCOMPARE(feed.paths.size(), stopped);

        // Only the pull of the start counts: the next tick is far away.
        Push::setPeriodMs(600000);
        Push::registerFeed(*s.api);
        QTRY_COMPARE(feed.paths.size(), stopped + 1);
        QCOMPARE(feed.paths.last(), QStringLiteral("/api/push/feed"));
    }

    // An answer to a feed that was restarted meanwhile belongs to nobody.
    void lateAnswerOfAStoppedFeedIsDropped()
    {
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.delay("GET", QStringLiteral("/api/push/*"), 300, 200, batch({item("late")}, 3));
        Heard heard;
        // Heard from the start: the late answer can come before the wait.
        QSignalSpy answered(&s.backend, &FakeBackend::answered);
        Push::registerFeed(*s.api);
        QTRY_COMPARE(s.backend.requests.size(), 1);
        Push::unregisterFeed(*s.api);
        QVERIFY(!answered.isEmpty() || answered.wait(TestTime::waitMs()));
        s.drainAnswers();
        QCOMPARE(heard.texts, QStringList());
        QCOMPARE(AlertSound::rings(), 0);
    }

    // The old frame going after the new one opened keeps the new one's hook.
    void hookIsClearedOnlyByItsOwner()
    {
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        FeedScript feed(s, {json(batch({item("x")}, 1))});
        QObject oldFrame;
        Push::setOnMessage(&oldFrame, [](const QString &) { QFAIL("the old frame's hook ran"); });
        Heard heard; // the new frame
        Push::clearOnMessage(&oldFrame);
        Push::registerFeed(*s.api);
        QTRY_COMPARE(heard.texts, QStringList{"x"});
        QTRY_COMPARE(Push::pullsEnded(), 1);
        Push::clearOnMessage(&heard.owner);
        _now += 60000;
        s.backend.clearRoutes();
        s.backend.on("GET", QStringLiteral("/api/push/*"), 200, batch({item("y")}, 2));
        finish(Push::pullNow());
        QCOMPARE(heard.texts, QStringList{"x"});
        QCOMPARE(AlertSound::rings(), 2); // still rings without a frame
    }

    void ringsAtMostOnceIn3Seconds_data()
    {
        QTest::addColumn<QList<qint64>>("at");
        QTest::addColumn<int>("rings");
        QTest::newRow("2.9 s apart") << QList<qint64>{1000, 3900} << 1;
        QTest::newRow("3.0 s apart") << QList<qint64>{1000, 4000} << 2;
        QTest::newRow("first at zero") << QList<qint64>{0} << 1;
        // Dropped calls do not move the window.
        QTest::newRow("dropped ones not counted") << QList<qint64>{0, 1000, 2000, 2999, 3000, 5999, 6000} << 3;
    }
    void ringsAtMostOnceIn3Seconds()
    {
        QFETCH(QList<qint64>, at);
        QFETCH(int, rings);
        int beeps = 0;
        Platform::setSounds(std::make_unique<CountingSounds>(&beeps));
        for (qint64 t : at) {
            _now = t;
            AlertSound::play();
        }
        QCOMPARE(AlertSound::rings(), rings);
        // Without a speaker (a test machine) the system beep stands in.
        if (QMediaDevices::audioOutputs().isEmpty())
            QCOMPARE(beeps, rings);
    }

    // The frame: news become toasts, its section key opens the section, and
    // the error reporter gets the frame's client and section.
    void frameToastsNewsAndOpensItsKey()
    {
        DemoScope demo;
        demo.onDevice(4);
        TilloraApp app;
        app.resize(1280, 800);
        app.show();
        QVERIFY(waitUntil([&] { return app.findChild<HomeShell *>() && shiftProvider().hasValue(); }));
        HomeShell *shell = app.findChild<HomeShell *>();
        QVERIFY(Push::running());
        QCOMPARE(Watch::api(), demo.api);
        QCOMPARE(Watch::where(), QString());
        // The first pull only learns the number.
        QTRY_COMPARE(Push::pullsEnded(), 1);

        addDemoNews(demo.backend, QStringLiteral("Гость опаздывает"), QStringLiteral("ПК 7"));
        addDemoNews(demo.backend, QStringLiteral("Счёт оплачен"), QStringLiteral("₸ 4 500"));
        finish(Push::pullNow());
        QTRY_VERIFY(Toast::current(&app));
        QCOMPARE(Toast::current(&app)->text(), QStringLiteral("Счёт оплачен · ₸ 4 500"));
        QCOMPARE(AlertSound::rings(), 1);

        Push::open().set(QStringLiteral("cash"));
        QCOMPARE(shell->shown(), QStringLiteral("cash"));
        QVERIFY(!Push::open().key());
        QCOMPARE(Watch::where(), QStringLiteral("cash"));

        // Sign-out stops the feed.
        finish(sessionController().logout());
        QVERIFY(!Push::running());
        Watch::reset();
    }

    // The demo's own news go to those whose work they are: a booking's to the
    // desk that takes bookings, a delivery's to those who see the stock;
    // the cleaner hears none of them.
    void demoNewsReachThoseWhoseWorkTheyAre_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QStringList>("titles");
        const QStringList all{QStringLiteral("Бронь отменена"), QStringLiteral("Гость опаздывает"),
                              QStringLiteral("Поставка принята")};
        QTest::newRow("owner") << qint64(1) << all;
        QTest::newRow("manager") << qint64(2) << all;
        QTest::newRow("senior admin") << qint64(3) << all;
        QTest::newRow("cashier") << qint64(4) << all;
        QTest::newRow("operator") << qint64(5) << all;
        QTest::newRow("bartender") << qint64(6) << QStringList{QStringLiteral("Поставка принята")};
        QTest::newRow("cleaner") << qint64(7) << QStringList{};
    }
    void demoNewsReachThoseWhoseWorkTheyAre()
    {
        QFETCH(qint64, employee);
        QFETCH(QStringList, titles);
        DemoScope demo;
        setDemoNews(demo.backend, 1);
        const auto heard = [&](qint64 who) {
            demo.api->setToken(demo.backend.signIn(who));
            QStringList out;
            const Answer a = call(*demo.api, "GET", QStringLiteral("/api/push/feed?after=0"));
            for (const QJsonValue &v : a.body.toObject().value("items").toArray())
                if (!out.contains(v.toObject().value("title").toString()))
                    out << v.toObject().value("title").toString();
            out.sort();
            return out;
        };
        // The samples fall due one after another: the owner hears them all.
        QVERIFY(waitUntil([&] { return heard(1).size() == 3; }));
        QCOMPARE(heard(employee), titles);
    }

private:
    qint64 _now = 100000;
};

QTEST_MAIN(TestPush)
#include "tst_push.moc"
