// Sign-in by QR code: the panel's ticker and poll rules against a scripted
// back end, ticked by hand, and the code's picture.

#include <QLabel>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

#include "core/qr_image.h"
#include "core/session.h"
#include "screens/signin/login_screen.h"
#include "screens/signin/qr_login_panel.h"
#include "support/test_scope.h"

namespace {

const QString kNew = QStringLiteral("/api/auth/qr/new");
const QString kPoll = QStringLiteral("/api/auth/qr/poll");
// Asked only once a poll has handed over a usable token, so a count of zero here shows that no
// sign-in got going.
const QString kMe = QStringLiteral("/api/auth/me");

// An empty token leaves the key out altogether, so status("approved") gives the body
// {"status":"approved"}, which the approved-without-token case relies on.
QJsonObject status(const QString &s, const QString &token = {})
{
    QJsonObject o{{QStringLiteral("status"), s}};
    if (!token.isEmpty())
        o.insert(QStringLiteral("token"), token);
    return o;
}

// Club "demo" on the device, nobody signed in; each new code is "code-<n>".
struct QrFixture {
    // Declared before the panel, so it is destroyed after it: the panel never outlives the back
    // end and client it talks to.
    TestScope t;
    int issued = 0;
    std::unique_ptr<QrLoginPanel> panel;
    int backs = 0;

    QrFixture()
    {
        // The whole map is replaced before the session starts, so it finds a club but no token,
        // and later checks for a "token" key can only see what a test caused.
        t.store->values = {{QStringLiteral("club"), QStringLiteral("demo")}, {QStringLiteral("clubName"), QStringLiteral("Демо")}};
        // The handler holds this fixture's address, so the fixture must stay where it was built.
        // The counter goes up before it is formatted, which makes the first code "code-1".
        t.backend.onHandler("POST", kNew, [this](const FakeBackend::Request &) {
            return FakeBackend::Answer{200, FakeBackend::encode(QJsonObject{{QStringLiteral("qr"), QStringLiteral("code-%1").arg(++issued)}})};
        });
        t.backend.on("GET", kMe, 200,
                     QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Айдар")},
                                 {QStringLiteral("role"), QStringLiteral("OWNER")}});
        sessionProvider().ensureStarted();
        waitUntil([] { return sessionProvider().hasValue(); });
    }

    // Separate from the constructor so that a test can set its poll answer, or replace the routes,
    // before the panel asks for its first code.
    void open()
    {
        panel = std::make_unique<QrLoginPanel>([this] { ++backs; });
        // The test is the clock.
        panel->ticker().stop();
        panel->resize(480, 640);
        // Shown for real because isVisible() on a child, such as the loading box, is true only
        // when its parents are visible too.
        panel->show();
    }

    // While no code is held, code() is empty and compares unequal to any text, so this can be
    // retried from the moment the panel is requested.
    bool codeIs(const QString &code) const { return panel && panel->code() == code; }
    int polls() const { return t.backend.count("POST", kPoll); }
    // The ticks run back to back without returning to the event loop, so an answer is handled only
    // after the last one. Tests wait between calls where an answer has to arrive first.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            panel->tick();
    }
    // One label serves both the countdown and the error text, so the same lookup checks either.
    QString line() const { return panel->findChild<QLabel *>(QStringLiteral("qrCountdown"))->text(); }
};

} // namespace

// Each sign-in test builds its own fixture, so codes, counts and stored values do not carry over
// from one test to the next. The matrix test needs none.
class TstQrLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codeShownForSixtySeconds()
    {
        QrFixture f;
        f.t.backend.on("POST", kPoll, 200, status(QStringLiteral("pending")));
        f.open();
        // Stopping the ticker keeps its interval, so the one-second step can still be checked
        // although the test does the ticking.
        QVERIFY(f.panel->ticker().interval() == 1000);
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-1")));
        QCOMPARE(f.panel->countdown(), 60);
        QCOMPARE(f.line(), QStringLiteral("Код обновится через 60 с"));
        // No poll has gone out yet, so the last request is the one for the code, and it must name
        // the device's club.
        QCOMPARE(f.t.backend.requests.last().json().toObject().value(QStringLiteral("club")).toString(), QStringLiteral("demo"));
        auto *image = f.panel->findChild<QLabel *>(QStringLiteral("qrImage"));
        QVERIFY(image && !image->pixmap().isNull());

        // Not on the first tick (59): the first poll comes at 58.
        f.ticks(1);
        QCOMPARE(f.panel->countdown(), 59);
        QVERIFY(!f.panel->polling());
        f.ticks(1);
        // The flag is up as soon as tick() returns, before any answer can be handled. The wait on
        // the next line therefore sees a poll that really started and ended.
        QVERIFY(f.panel->polling());
        QTRY_VERIFY(!f.panel->polling());
        QCOMPARE(f.polls(), 1);
        QCOMPARE(f.t.backend.requests.last().json().toObject(), QJsonObject({{QStringLiteral("qr"), QStringLiteral("code-1")}}));
        // Pending changes nothing; odd seconds never poll.
        f.ticks(1);
        QVERIFY(!f.panel->polling());
        f.ticks(1);
        QVERIFY(f.panel->polling());
        // The flag rises before the request reaches the back end, so the count is waited for.
        QTRY_COMPARE(f.polls(), 2);
        // Four ticks from 60 leave 56, and a pending answer did not restart the count.
        QCOMPARE(f.line(), QStringLiteral("Код обновится через 56 с"));
        QVERIFY(f.codeIs(QStringLiteral("code-1")));
    }

    // A poll that never answers holds the flag: no second poll starts, and
    // the countdown still runs out into a new code.
    void onePollInFlightAndExpiry()
    {
        QrFixture f;
        f.t.backend.never("POST", kPoll);
        f.open();
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-1")));
        f.ticks(2);
        QTRY_COMPARE(f.polls(), 1);
        QVERIFY(f.panel->polling());
        // From 58 these ticks pass the even seconds 56 down to 2, which would make 28 more polls
        // if the flag did not hold them back.
        f.ticks(57); // countdown 1
        QCOMPARE(f.panel->countdown(), 1);
        // Gives any request still under way time to land, so that the count below would show an
        // extra poll.
        f.t.drainAnswers();
        QCOMPARE(f.polls(), 1);
        f.ticks(1); // 0: the code goes and a new one is asked for
        QVERIFY(!f.panel->code());
        QVERIFY(f.line().endsWith(QStringLiteral("0 с")));
        auto *box = f.panel->findChild<QWidget *>(QStringLiteral("qrLoading"));
        QVERIFY(box && box->isVisible());
        // The first poll is still unanswered here, so an outstanding poll must not block the
        // request for a new code.
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-2")));
        QCOMPARE(f.panel->countdown(), 60);
        QCOMPARE(f.issued, 2);
    }

    // "expired", and any status but pending or approved, replaces the code
    // at once, without waiting for the countdown.
    void expiredAnswerAsksForNewCodeAtOnce_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("expired") << QJsonValue(status(QStringLiteral("expired")));
        QTest::newRow("rejected") << QJsonValue(status(QStringLiteral("rejected")));
        QTest::newRow("no status") << QJsonValue(QJsonObject{});
    }
    void expiredAnswerAsksForNewCodeAtOnce()
    {
        QFETCH(QJsonValue, body);
        QrFixture f;
        f.t.backend.on("POST", kPoll, 200, body);
        f.open();
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-1")));
        f.ticks(2);
        // The count stood at 58 and nothing ticks any more, so only the poll's answer can have
        // brought the second code. With no further ticks, that code is not polled and replaced in
        // turn.
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-2")));
        QCOMPARE(f.panel->countdown(), 60);
        QVERIFY(!sessionController().session().me);
    }

    // Any other failure is ignored: the code stays and the next even second
    // polls again.
    void failedPollKeepsCode_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{QStringLiteral("message"), QStringLiteral("Сбой")}});
        QTest::newRow("not an object") << 200 << QJsonValue(QJsonArray{});
        // Counts as a failed poll and not as an unknown status, so the code is kept where
        // "rejected" would replace it.
        QTest::newRow("approved without token") << 200 << QJsonValue(status(QStringLiteral("approved")));
        // A token is one header value: visible ASCII, no blanks.
        QTest::newRow("token with CR LF") << 200
                                          << QJsonValue(status(QStringLiteral("approved"), QStringLiteral("T\r\nX-Club: other")));
        // The line feed is the last character, so a token that would be fine after trimming is
        // still refused.
        QTest::newRow("token with LF") << 200 << QJsonValue(status(QStringLiteral("approved"), QStringLiteral("T\n")));
        QTest::newRow("token with a blank") << 200 << QJsonValue(status(QStringLiteral("approved"), QStringLiteral("T qr")));
        QTest::newRow("token with a TAB") << 200 << QJsonValue(status(QStringLiteral("approved"), QStringLiteral("T\tqr")));
        // Starts with an ASCII letter, so the characters after the first have to be checked as
        // well.
        QTest::newRow("token outside ASCII") << 200 << QJsonValue(status(QStringLiteral("approved"), QStringLiteral("Tлк")));
    }
    void failedPollKeepsCode()
    {
        QFETCH(int, httpStatus);
        QFETCH(QJsonValue, body);
        QrFixture f;
        f.t.backend.on("POST", kPoll, httpStatus, body);
        f.open();
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-1")));
        f.ticks(2);
        QTRY_VERIFY(!f.panel->polling());
        QVERIFY(f.codeIs(QStringLiteral("code-1")));
        // A replaced code would have put the count back to 60.
        QCOMPARE(f.panel->countdown(), 58);
        QVERIFY(f.panel->error().isEmpty());
        QCOMPARE(f.issued, 1);
        f.ticks(2);
        // The second poll, at 56, shows that a failure releases the polling flag.
        QTRY_COMPARE(f.polls(), 2);
        QVERIFY(!sessionController().session().me);
        QVERIFY(!f.t.store->values.contains(QStringLiteral("token")));
        // The profile was never asked for, so a bad token is turned down before it is used in a
        // request.
        QCOMPARE(f.t.backend.count("GET", kMe), 0);
    }

    void failedCodeRequestShowsErrorThenRetries()
    {
        QrFixture f;
        // Drops the fixture's code handler too, so the 503 below is the only answer to a request
        // for a code.
        f.t.backend.clearRoutes();
        f.t.backend.on("POST", kNew, 503, QJsonObject{{QStringLiteral("message"), QStringLiteral("Сервер занят")}});
        f.open();
        QTRY_COMPARE(f.panel->error(), QStringLiteral("Сервер занят"));
        QCOMPARE(f.line(), QStringLiteral("Сервер занят"));
        QVERIFY(!f.panel->code());
        // The countdown keeps running from 60 under the error.
        f.ticks(30);
        QCOMPARE(f.panel->countdown(), 30);
        // Half a minute under the error brings no second request: the retry waits for the count to
        // reach zero.
        QCOMPARE(f.t.backend.count("POST", kNew), 1);
        f.t.backend.on("POST", kNew, 200, QJsonObject{{QStringLiteral("qr"), QStringLiteral("late")}});
        // Takes the count from 30 to 0, which asks again and now meets the 200 answer.
        f.ticks(30);
        QTRY_VERIFY(f.codeIs(QStringLiteral("late")));
        QVERIFY(f.panel->error().isEmpty());
        QCOMPARE(f.line(), QStringLiteral("Код обновится через 60 с"));
    }

    void approvedSignsIn()
    {
        QrFixture f;
        f.t.backend.on("POST", kPoll, 200, status(QStringLiteral("approved"), QStringLiteral("T-qr")));
        f.open();
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-1")));
        f.ticks(2);
        // The user comes from the profile request that follows the approval, so this waits for
        // both answers.
        QTRY_VERIFY(sessionController().session().me.has_value());
        QCOMPARE(sessionController().session().me->name, QStringLiteral("Айдар"));
        // The token must end up in two places: the store, and the client that sends the requests.
        QCOMPARE(f.t.store->values.value(QStringLiteral("token")), QStringLiteral("T-qr"));
        QCOMPARE(f.t.api->token(), std::optional<QString>(QStringLiteral("T-qr")));
        // A QR sign-in leaves the last PIN user alone.
        QVERIFY(!f.t.store->values.contains(QStringLiteral("who")));
    }

    // The panel went (back, or the screen closed) while its poll was out:
    // the approval that arrives after signs nobody in.
    void closedMidPollSignsNobodyIn()
    {
        QrFixture f;
        f.t.backend.delay("POST", kPoll, 300, 200, status(QStringLiteral("approved"), QStringLiteral("T-late")));
        f.open();
        QTRY_VERIFY(f.codeIs(QStringLiteral("code-1")));
        // Created after the first code arrived and before the poll starts. The event loop does not
        // run between the tick and wait(), so the delayed answer cannot slip past.
        QSignalSpy answered(&f.t.backend, &FakeBackend::answered);
        f.ticks(2);
        // Makes sure the panel is destroyed with a poll truly outstanding, otherwise the checks
        // below would prove nothing.
        QVERIFY(f.panel->polling());
        f.panel.reset();
        QVERIFY(answered.wait(TestTime::waitMs()));
        // The checks that follow are for things that must not happen, so the late answer is given
        // time to take effect first.
        f.t.drainAnswers();
        QVERIFY(!sessionController().session().me);
        QCOMPARE(f.t.backend.count("GET", kMe), 0);
        QVERIFY(!f.t.store->values.contains(QStringLiteral("token")));
        QVERIFY(!f.t.api->token());
        // The sign-in slot was given back: another sign-in may run.
        QVERIFY(!sessionController().signingIn());
    }

    void backRunsCallback()
    {
        QrFixture f;
        f.t.backend.on("POST", kPoll, 200, status(QStringLiteral("pending")));
        f.open();
        auto *back = f.panel->findChild<QAbstractButton *>(QStringLiteral("qrBack"));
        QVERIFY(back);
        // Clicked without waiting for a code: going back must work while the first one is still
        // being fetched.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(f.backs, 1);
    }

    // The sign-in screen's QR entries open the panel; its back returns to
    // the staff list.
    void loginScreenQrMode()
    {
        QrFixture f;
        f.t.backend.on("POST", kPoll, 200, status(QStringLiteral("pending")));
        f.t.backend.on("GET", QStringLiteral("/api/auth/club/demo"), 200, QJsonObject{{QStringLiteral("staff"), QJsonArray{}}});
        LoginScreen login;
        login.resize(1280, 800);
        login.show();
        QTRY_VERIFY(login.staffLoaded());
        auto *byQr = login.findChild<QAbstractButton *>(QStringLiteral("loginByQr"));
        QTRY_VERIFY(byQr && byQr->isVisible());
        QTest::mouseClick(byQr, Qt::LeftButton);
        QCOMPARE(login.mode(), QStringLiteral("qr"));
        QTRY_VERIFY(login.findChild<QrLoginPanel *>());
        auto *side = login.findChild<QWidget *>(QStringLiteral("mode_qr"));
        QVERIFY(side && side->isEnabled());
        QTest::mouseClick(login.findChild<QAbstractButton *>(QStringLiteral("qrBack")), Qt::LeftButton);
        QCOMPARE(login.mode(), QStringLiteral("pin"));
        // The click comes from a button inside the panel, so the panel's removal is waited for and
        // not expected at once.
        QTRY_VERIFY(!login.findChild<QrLoginPanel *>());
    }

    // The code's matrix: automatic version at level L, finder patterns in
    // three corners, no quiet zone of its own.
    void matrix_data()
    {
        QTest::addColumn<QString>("text");
        // Modules along one edge, 17 + 4 × version: 21 for version 1, 25 for version 2, 177 for
        // version 40. Zero stands for text that does not fit.
        QTest::addColumn<int>("side");
        QTest::newRow("short: version 1") << QStringLiteral("tl-qr:demo:1") << 21;
        QTest::newRow("17 bytes still fit version 1 at L") << QString(17, QLatin1Char('a')) << 21;
        QTest::newRow("18 bytes need version 2") << QString(18, QLatin1Char('a')) << 25;
        // Nine letters of two bytes each make 18 bytes, one over the limit of version 1. Counted
        // as characters they would have fitted.
        QTest::newRow("Cyrillic counts as UTF-8 bytes") << QStringLiteral("ЖЖЖЖЖЖЖЖЖ") << 25;
        QTest::newRow("largest at L") << QString(2953, QLatin1Char('a')) << 177;
        QTest::newRow("too long") << QString(2954, QLatin1Char('a')) << 0;
    }
    void matrix()
    {
        QFETCH(QString, text);
        QFETCH(int, side);
        const QrMatrix m = qrMatrix(text);
        QCOMPARE(m.side, side);
        if (side == 0) {
            QVERIFY(qrImage(text, 212).isNull());
            return;
        }
        // Finder pattern: a dark 7 × 7 ring with a 3 × 3 centre, at three corners.
        for (const QPoint corner : {QPoint(0, 0), QPoint(side - 7, 0), QPoint(0, side - 7)}) {
            // Offsets 0 and 6 lie on the dark ring, 1 on the light gap inside it and 3 on the
            // centre. The fourth corner has no such pattern and is left out.
            QVERIFY(m.at(corner.x(), corner.y()));
            QVERIFY(m.at(corner.x() + 6, corner.y() + 6));
            QVERIFY(!m.at(corner.x() + 1, corner.y() + 1));
            QVERIFY(m.at(corner.x() + 3, corner.y() + 3));
        }
        const QImage image = qrImage(text, 212);
        QCOMPARE(image.size(), QSize(212, 212));
        // Drawn to the edge: the first pixel is the finder's dark corner.
        QCOMPARE(image.pixelColor(0, 0), QColor(0xFF050505u));
        // Column 211 is the last one, so the top right finder must reach the edge as well, even
        // though 212 is not a multiple of 21 or 25.
        QCOMPARE(image.pixelColor(211, 0), QColor(0xFF050505u));
        const qreal module = 212.0 / side;
        // Samples the middle of the second module, in the light gap. With side 21 a module is
        // about 10.1 pixels, so this reads pixel 15, and the next line reads pixel 35 in the dark
        // centre.
        QCOMPARE(image.pixelColor(int(module * 1.5), int(module * 1.5)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(int(module * 3.5), int(module * 3.5)), QColor(0xFF050505u));
    }
};

QTEST_MAIN(TstQrLogin)
#include "tst_qr_login.moc"
