// Error and stall reports: one text at most once in 10 minutes, at most 10
// reports a clock minute, nothing before a sign-in, the memory of sent texts
// no longer than the window; the toolkit's interface warnings are reported
// and still reach the handler before; a 300 ms stall of the UI thread is a
// lag, a 100 ms one is not.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "core/provider.h"
#include "core/run_reported.h"
#include "core/watch.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

constexpr qint64 kMinute = 60000;

// The texts that reached the back end. Reports go out side by side, over
// several connections, so a busy machine may deliver them in any order:
// what was sent is compared, not the order it arrived in.
QStringList sentTexts(const TestScope &s)
{
    QStringList out;
    for (const FakeBackend::Request &r : s.backend.requests)
        if (r.path == QLatin1String("/api/tech/error"))
            out << r.json().toObject().value(QStringLiteral("text")).toString();
    out.sort();
    return out;
}

// Burns the UI thread for ms, as a heavy layout or a blocking call would.
void busy(int ms)
{
    QElapsedTimer clock;
    clock.start();
    volatile quint64 spin = 0;
    while (!clock.hasExpired(ms))
        spin = spin + 1;
}

} // namespace

class TestWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Watch::install(); }

    void init()
    {
        Watch::reset();
        qint64 *now = &_now;
        _now = 1700000000000 / kMinute * kMinute; // the start of a clock minute
        Watch::setClock([now] { return *now; });
    }
    void cleanup()
    {
        Watch::reset();
        Watch::setClock(nullptr);
    }

    // Each step is "<ms after the start>:<text>"; the texts sent in order.
    void repeatsAndRate_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("sent");
        const auto distinct = [](int from, int n, qint64 at) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << QStringLiteral("%1:e%2").arg(at).arg(from + i);
            return out;
        };
        const auto names = [](int from, int n) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << QStringLiteral("e%1").arg(from + i);
            return out;
        };
        QTest::newRow("same text within 10 minutes") << QStringList{"0:a", "599999:a"} << QStringList{"a"};
        QTest::newRow("same text 10 minutes on") << QStringList{"0:a", "600000:a"} << QStringList{"a", "a"};
        QTest::newRow("eleven minutes on") << QStringList{"0:a", "660000:a"} << QStringList{"a", "a"};
        QTest::newRow("eleventh in a minute dropped") << distinct(0, 11, 1000) << names(0, 10);
        QTest::newRow("next minute counts afresh")
            << distinct(0, 11, 1000) + QStringList{"60000:e10"} << names(0, 10) + QStringList{"e10"};
        QTest::newRow("repeats do not use the rate")
            << QStringList{"0:a", "1:a", "2:a", "3:a"} + distinct(0, 10, 5) << QStringList{"a"} + names(0, 9);
        QTest::newRow("a rate drop is not remembered")
            << distinct(0, 10, 0) + QStringList{"59999:k", "60000:k"} << names(0, 10) + QStringList{"k"};
    }
    void repeatsAndRate()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, sent);
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        Watch::setApi(s.api);
        const qint64 start = _now;
        for (const QString &step : steps) {
            _now = start + step.section(QLatin1Char(':'), 0, 0).toLongLong();
            Watch::report(step.section(QLatin1Char(':'), 1));
        }
        QTRY_COMPARE(sentTexts(s).size(), sent.size());
        s.drainAnswers();
        sent.sort();
        QCOMPARE(sentTexts(s), sent);
    }

    // Two texts alike in their first 200 characters are one text for the
    // window, but the one sent goes in full, up to 1500 characters.
    void keyIsTheFirst200Characters()
    {
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        Watch::setApi(s.api);
        const QString head(200, QLatin1Char('x'));
        const QString longOne = head + QString(2000, QLatin1Char('y'));
        Watch::report(longOne);
        Watch::report(head + QStringLiteral("other"));
        QTRY_COMPARE(sentTexts(s).size(), 1);
        s.drainAnswers();
        QCOMPARE(sentTexts(s), QStringList{longOne.left(1500)});
    }

    void whereJoinsSectionAndContext_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("where");
        QTest::newRow("both") << "cash" << "форма" << "cash · форма";
        QTest::newRow("section only") << "cash" << "" << "cash";
        QTest::newRow("context only") << "" << "форма" << "форма";
        QTest::newRow("neither") << "" << "" << "";
        QTest::newRow("cut at 190") << QString(150, 's') << QString(100, 'c')
                                    << (QString(150, 's') + " · " + QString(100, 'c')).left(190);
    }
    void whereJoinsSectionAndContext()
    {
        QFETCH(QString, section);
        QFETCH(QString, context);
        QFETCH(QString, where);
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        Watch::setApi(s.api);
        Watch::setWhere(section);
        Watch::report(QStringLiteral("boom"), context);
        QSignalSpy asked(&s.backend, &FakeBackend::requested);
        QVERIFY(asked.wait(TestTime::waitMs()));
        const QJsonObject body = s.backend.requests.last().json().toObject();
        QCOMPARE(body.value("where").toString(), where);
        QCOMPARE(body.value("text").toString(), QStringLiteral("boom"));
        QCOMPARE(body.keys(), (QStringList{"text", "where"}));
    }

    // Before anyone signs in nothing leaves and nothing is remembered, so
    // the same error can be sent once someone has.
    void nothingBeforeSignIn()
    {
        TestScope s;
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        Watch::report(QStringLiteral("early")); // no client yet
        Watch::setApi(s.api);
        Watch::report(QStringLiteral("early")); // a client without a token
        QCOMPARE(Watch::remembered(), 0);
        s.signIn(QStringLiteral("CASHIER"));
        Watch::report(QStringLiteral("early"));
        QTRY_COMPARE(sentTexts(s), QStringList{"early"});
    }

    // A request that fails is dropped quietly, and its text still counts as
    // sent for the window.
    void failedSendIsQuiet()
    {
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 500, QJsonObject{{"message", "no"}});
        Watch::setApi(s.api);
        Watch::report(QStringLiteral("x"));
        QSignalSpy answered(&s.backend, &FakeBackend::answered);
        QVERIFY(answered.wait(TestTime::waitMs()));
        Watch::report(QStringLiteral("x"));
        s.drainAnswers();
        QCOMPARE(sentTexts(s).size(), 1);
    }

    // Only the 10-minute window is kept in memory.
    void memoryHoldsOnlyTheWindow()
    {
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        Watch::setApi(s.api);
        for (int minute = 0; minute < 30; ++minute) {
            for (int i = 0; i < 10; ++i)
                Watch::report(QStringLiteral("m%1 e%2").arg(minute).arg(i));
            _now += kMinute;
        }
        QCOMPARE(Watch::remembered(), 100);
        _now += 10 * kMinute;
        Watch::report(QStringLiteral("late"));
        QCOMPARE(Watch::remembered(), 1);
    }

    void caughtSkipsBackEndFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no connection") << 0 << false;
        QTest::newRow("malformed answer") << 1 << true;
        QTest::newRow("other exception") << 2 << true;
    }
    void caughtSkipsBackEndFailures()
    {
        QFETCH(int, kind);
        QFETCH(bool, sent);
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        Watch::setApi(s.api);
        std::exception_ptr error;
        if (kind == 0)
            error = std::make_exception_ptr(ApiError(ApiError::noConnectionText(), 0));
        else if (kind == 1)
            error = std::make_exception_ptr(TypeError(QStringLiteral("shift.id: не число")));
        else
            error = std::make_exception_ptr(std::runtime_error("broken"));
        Watch::caught(error, QStringLiteral("данные"));
        s.drainAnswers();
        QCOMPARE(sentTexts(s).size(), sent ? 1 : 0);
    }

    // A failure that ends work nobody awaits is reported like a caught one:
    // a provider's watcher that throws (the load it announced still ends),
    // and a task started and left to run. A back-end failure is the user's
    // news, not the app's fault, and is not sent.
    void uncaughtAsyncWorkIsReported_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sent");
        QTest::newRow("watcher, malformed value") << "watcher" << 1 << "Неверный ответ сервера: left: не число";
        QTest::newRow("watcher, other exception") << "watcher" << 2 << "сломано";
        QTest::newRow("task, malformed answer") << "task" << 1 << "Неверный ответ сервера: left: не число";
        QTest::newRow("task, other exception") << "task" << 2 << "сломано";
        QTest::newRow("task, back end refused") << "task" << 0 << "";
        QTest::newRow("task, no failure") << "task" << 3 << "";
    }
    void uncaughtAsyncWorkIsReported()
    {
        QFETCH(QString, where);
        QFETCH(int, kind);
        QFETCH(QString, sent);
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        s.backend.on("GET", QStringLiteral("/api/todo"), 200, QJsonObject{{"left", 3}});
        Watch::setApi(s.api);
        const auto fail = [kind] {
            if (kind == 0)
                throw ApiError(QStringLiteral("Нет прав"), 403);
            if (kind == 1)
                throw TypeError(QStringLiteral("left: не число"));
            if (kind == 2)
                throw std::runtime_error("сломано");
        };
        if (where == QLatin1String("watcher")) {
            Provider<int> provider(
                [&s]() -> QCoro::Task<int> {
                    co_await s.api->get(QStringLiteral("/api/todo"));
                    co_return 3;
                },
                ProviderBase::Options{.autoDispose = false, .retry = false});
            QObject screen;
            provider.watch(&screen, fail);
            QSignalSpy settled(&provider, &ProviderBase::settled);
            QVERIFY(settled.wait(TestTime::waitMs()));
            QCOMPARE(provider.value(), std::optional<int>(3));
        } else {
            runReported([](Api *api, std::function<void()> fail) -> QCoro::Task<> {
                co_await api->get(QStringLiteral("/api/todo"));
                fail();
            }(s.api, fail), QStringLiteral("F5"));
            QVERIFY(waitUntil([&] { return s.backend.count("GET", QStringLiteral("/api/todo")) == 1; }));
        }
        if (sent.isEmpty()) {
            s.drainAnswers();
            QCoreApplication::processEvents();
            s.drainAnswers();
        } else {
            QVERIFY(waitUntil([&] { return !sentTexts(s).isEmpty(); }));
        }
        QCOMPARE(sentTexts(s), sent.isEmpty() ? QStringList{} : QStringList{sent});
    }

    // The toolkit's complaints about building and painting the interface are
    // reported; they still reach the handler that was there before (the
    // test log's, which checks that it saw them).
    void interfaceWarnings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reported");
        QTest::newRow("painter") << int(QtWarningMsg) << "QPainter::begin: Paint device returned engine == 0" << true;
        QTest::newRow("layout") << int(QtWarningMsg) << "QLayout: Attempting to add QLayout \"\" to QWidget \"\"" << true;
        QTest::newRow("widget") << int(QtWarningMsg) << "QWidget::repaint: Recursive repaint detected" << true;
        QTest::newRow("connect") << int(QtWarningMsg) << "QObject::connect: No such signal QTimer::gone()" << true;
        QTest::newRow("reply aborted twice") << int(QtWarningMsg) << "QNetworkReply::abort: aborted twice" << true;
        // Qt 6.4's own race between a cancel and a queued failure: no fault of ours.
        QTest::newRow("cancel race") << int(QtWarningMsg)
            << "QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once." << false;
        QTest::newRow("critical") << int(QtCriticalMsg) << "anything critical" << true;
        QTest::newRow("other warning") << int(QtWarningMsg) << "propagateSizeHints() is not supported" << false;
        QTest::newRow("info") << int(QtInfoMsg) << "QPainter said hello" << false;
    }
    void interfaceWarnings()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, reported);
        TestScope s;
        s.signIn(QStringLiteral("CASHIER"));
        s.backend.on("POST", QStringLiteral("/api/tech/error"), 200, QJsonObject{});
        Watch::setApi(s.api);
        QTest::ignoreMessage(QtMsgType(type), qPrintable(text));
        if (type == QtWarningMsg)
            qWarning("%s", qPrintable(text));
        else if (type == QtCriticalMsg)
            qCritical("%s", qPrintable(text));
        else
            qInfo("%s", qPrintable(text));
        if (reported) {
            QTRY_COMPARE(sentTexts(s), QStringList{text});
            // The context names where it was raised.
            QVERIFY(s.backend.requests.last().json().toObject().value("where").toString().contains("interfaceWarnings"));
        } else {
            s.drainAnswers();
            QCOMPARE(sentTexts(s), QStringList());
        }
    }

    void lagsList_data()
    {
        QTest::addColumn<QList<int>>("frames");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("exactly 200 recorded, 199 not") << QList<int>{199, 200} << QList<int>{200};
        QTest::newRow("newest first") << QList<int>{300, 250, 400} << QList<int>{400, 250, 300};
        QList<int> many, newest;
        for (int i = 0; i < 51; ++i)
            many << 200 + i;
        for (int i = 50; i >= 1; --i)
            newest << 200 + i;
        QTest::newRow("51st pushes the oldest out") << many << newest;
    }
    void lagsList()
    {
        QFETCH(QList<int>, frames);
        QFETCH(QList<int>, kept);
        Watch::setWhere(QStringLiteral("shift"));
        for (int ms : frames)
            Watch::noteFrame(ms);
        QList<int> got;
        for (const Lag &lag : Watch::lags()) {
            got << lag.ms;
            QCOMPARE(lag.where, QStringLiteral("shift"));
            QVERIFY(qAbs(lag.at.secsTo(QDateTime::currentDateTime())) < 60);
        }
        QCOMPARE(got, kept);
    }

    // The probe: the UI thread held for 300 ms is a lag of at least that,
    // for 100 ms it is none.
    void stallProbe_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("lag");
        QTest::newRow("300 ms") << 300 << true;
        QTest::newRow("100 ms") << 100 << false;
    }
    void stallProbe()
    {
        QFETCH(int, stallMs);
        QFETCH(bool, lag);
        Watch::setWhere(QStringLiteral("orvo"));
        QTimer stall, after;
        stall.setSingleShot(true);
        after.setSingleShot(true);
        connect(&stall, &QTimer::timeout, this, [&] {
            busy(stallMs);
            after.start(0);
        });
        QSignalSpy loopCameRound(&after, &QTimer::timeout);
        stall.start(0);
        QVERIFY(loopCameRound.wait(TestTime::waitMs()));
        if (lag) {
            QTRY_COMPARE(Watch::lags().size(), 1);
            QVERIFY2(Watch::lags().first().ms >= stallMs, qPrintable(QString::number(Watch::lags().first().ms)));
            QCOMPARE(Watch::lags().first().where, QStringLiteral("orvo"));
        } else {
            QCOMPARE(Watch::lags().size(), 0);
        }
    }

    // The demo back end keeps what it receives (and logs it).
    void demoKeepsReports()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        Watch::setApi(demo.api);
        Watch::setWhere(QStringLiteral("orvo"));
        Watch::report(QStringLiteral("boom"), QStringLiteral("форма"));
        QTRY_COMPARE(demo.backend.state().value("techErrors").toArray().size(), 1);
        const QJsonObject kept = demo.backend.state().value("techErrors").toArray().first().toObject();
        QCOMPARE(kept.value("text").toString(), QStringLiteral("boom"));
        QCOMPARE(kept.value("where").toString(), QStringLiteral("orvo · форма"));
    }

private:
    qint64 _now = 0;
};

QTEST_MAIN(TestWatch)
#include "tst_watch.moc"
