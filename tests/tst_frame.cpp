// The main frame against the demo club: first section per role, the back
// history and its three roads back, sections the role cannot see, the "Ещё"
// page, idle sign-out (shortened minutes), section disposal and the refresh.

#include <QPushButton>
#include <QTest>

#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/home_shell.h"
#include "screens/section_screen.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

// A section page with a running timer, to see that switching away ends it.
class TickingPage : public QWidget {
public:
    TickingPage()
    {
        ++alive;
        timer.start(5);
        connect(&timer, &QTimer::timeout, this, [] { ++ticks; });
    }
    ~TickingPage() override { --alive; }
    QTimer timer;
    static inline int alive = 0;
    static inline int ticks = 0;
};

// The app window for one demo employee, settled on its first section.
struct Frame {
    explicit Frame(qint64 employee, const std::function<void(DemoBackend &)> &prepare = {}, QSize size = {1280, 800})
    {
        if (prepare)
            prepare(demo.backend);
        demo.onDevice(employee);
        app = std::make_unique<TilloraApp>();
        app->resize(size);
        app->show();
        waitUntil([this] {
            return shell() && shiftProvider().hasValue() && settingsProvider().hasValue();
        });
    }
    HomeShell *shell() const { return app ? app->findChild<HomeShell *>() : nullptr; }
    bool signedIn() const { return sessionController().session().me.has_value(); }

    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
};

} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        HomeShell::setMinuteMs(60000);
        HomeShell::setRefreshMs(30000);
    }

    void firstSectionPerRole_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("operatorMode");
        QTest::newRow("owner") << qint64(1) << "home" << false;
        QTest::newRow("manager") << qint64(2) << "orvo" << false;
        QTest::newRow("senior admin") << qint64(3) << "orvo" << false;
        QTest::newRow("cashier") << qint64(4) << "orvo" << false;
        // The demo operator holds no sale right, so nothing is open to him.
        QTest::newRow("operator") << qint64(5) << "" << true;
        QTest::newRow("bartender") << qint64(6) << "lounge" << false;
        QTest::newRow("cleaner") << qint64(7) << "orvo" << false;
    }
    void firstSectionPerRole()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, first);
        QFETCH(bool, operatorMode);
        Frame f(employee);
        QVERIFY(f.shell());
        QCOMPARE(f.shell()->shown(), first);
        QCOMPARE(f.shell()->operatorMode(), operatorMode);
        QVERIFY(f.shell()->history().isEmpty());
        QVERIFY(f.shell()->page());
        if (!first.isEmpty()) {
            auto *item = f.app->findChild<QWidget *>(QStringLiteral("nav_") + first);
            if (first != QLatin1String("orvo") || employee != 7) // one section: still listed
                QVERIFY(item);
        }
    }

    void operatorModeFollowsTheTeam_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QJsonObject>("team");
        QTest::addColumn<bool>("operatorMode");
        QTest::addColumn<QString>("first");
        QTest::newRow("cashier also named operator")
            << qint64(3) << QJsonObject{{"cashier", QJsonObject{{"id", 3}}}, {"operator", QJsonObject{{"id", 3}}}}
            << false << "orvo";
        QTest::newRow("named operator") << qint64(3) << QJsonObject{{"operator", QJsonObject{{"id", 3}}}} << true
                                        << "hall";
    }
    void operatorModeFollowsTheTeam()
    {
        QFETCH(qint64, employee);
        QFETCH(QJsonObject, team);
        QFETCH(bool, operatorMode);
        QFETCH(QString, first);
        Frame f(employee, [&](DemoBackend &b) {
            QJsonObject state = b.state().value("shiftState").toObject();
            QJsonObject shift = state.value("shift").toObject();
            shift.insert("team", team);
            state.insert("shift", shift);
            b.state().insert("shiftState", state);
        });
        QCOMPARE(f.shell()->operatorMode(), operatorMode);
        QCOMPARE(f.shell()->shown(), first);
    }

    void accHiddenWhenSwitchedOff()
    {
        Frame f(1, [](DemoBackend &b) {
            QJsonObject s = b.state().value("settings").toObject();
            s.insert("accEnabled", false);
            b.state().insert("settings", s);
        });
        QVERIFY(!keysOf(f.shell()->visible()).contains("acc"));
        QVERIFY(!f.app->findChild<QWidget *>("nav_acc"));
        QVERIFY(f.app->findChild<QWidget *>("nav_credit"));
        // The frame handed the settings to the process copy.
        QCOMPARE(clubSettings().value("accEnabled").toBool(true), false);
    }

    void historyAndWaysBack()
    {
        Frame f(1);
        HomeShell *s = f.shell();
        s->go("reports");
        s->go("pc");
        s->go("credit");
        QCOMPARE(s->history(), (QStringList{"home", "reports", "pc"}));
        QCOMPARE(s->direction(), 1);
        // The same key again adds nothing.
        s->go("credit");
        QCOMPARE(s->history().size(), 3);

        // Left without Alt, and a key-up of Alt+Left, do nothing.
        QTest::keyClick(s, Qt::Key_Left);
        QTest::keyRelease(s, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(s->shown(), QStringLiteral("credit"));

        QTest::keyClick(s, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(s->shown(), QStringLiteral("pc"));
        QCOMPARE(s->direction(), -1);
        QCOMPARE(s->history(), (QStringList{"home", "reports"}));

        auto *chip = f.app->findChild<QPushButton *>("navBack");
        QVERIFY(chip && chip->isVisible());
        chip->click();
        QCOMPARE(s->shown(), QStringLiteral("reports"));

        QTest::mousePress(s->page(), Qt::BackButton);
        QCOMPARE(s->shown(), QStringLiteral("home"));
        QVERIFY(s->history().isEmpty());
        QTRY_VERIFY(!chip->isVisible());

        // With nothing to go back to, Alt+Left is left to others.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        QApplication::sendEvent(s, &press);
        QVERIFY(!press.isAccepted() || s->shown() == QLatin1String("home"));
        QCOMPARE(s->shown(), QStringLiteral("home"));
    }

    void historyKeepsTheLast30()
    {
        Frame f(1);
        HomeShell *s = f.shell();
        const QStringList keys = keysOf(s->visible());
        QStringList opened{"home"};
        for (int i = 0; i < 31; ++i) {
            QString key = keys[(i + 2) % keys.size()];
            if (key == opened.last())
                key = keys[(i + 3) % keys.size()];
            s->go(key);
            opened << key;
        }
        QCOMPARE(s->history().size(), 30);
        // Opened 32 sections, left 31: the first left is gone.
        QCOMPARE(s->history(), opened.mid(1, 30));
    }

    void sectionOutsideTheRoleShowsTheDefault()
    {
        Frame f(4);
        HomeShell *s = f.shell();
        s->go("staff");
        QCOMPARE(s->asked().value_or(QString()), QStringLiteral("staff"));
        QCOMPARE(s->shown(), QStringLiteral("orvo"));
        QCOMPARE(s->history(), QStringList{"orvo"});
    }

    void morePageInNarrowLayout()
    {
        Frame f(4, {}, {400, 800});
        HomeShell *s = f.shell();
        QVERIFY(!s->wide());
        QCOMPARE(keysOf(s->tabs()), (QStringList{"orvo", "cash", "pc", "bar"}));
        s->openMore();
        QVERIFY(s->moreOpen());
        QVERIFY(!s->page());
        QVERIFY(f.app->findChild<QWidget *>("more_debts"));
        QVERIFY(!f.app->findChild<QWidget *>("more_orvo")); // has a tab
        // Going to the shown key only closes the page.
        s->go("orvo");
        QVERIFY(!s->moreOpen());
        QVERIFY(s->history().isEmpty());
        s->openMore();
        auto *row = f.app->findChild<QAbstractButton *>("more_debts");
        QVERIFY(row);
        row->click();
        QCOMPARE(s->shown(), QStringLiteral("debts"));
        QVERIFY(!s->moreOpen());
        QTRY_VERIFY(!f.app->findChild<QWidget *>("moreScreen"));
    }

    void switchingDisposesThePage()
    {
        registerSectionScreen("pc", [](const Section &, const QString &, GoFn) { return new TickingPage; });
        Frame f(4);
        HomeShell *s = f.shell();
        s->go("pc");
        QCOMPARE(TickingPage::alive, 1);
        QPointer<QWidget> page = s->page();
        QVERIFY(dynamic_cast<TickingPage *>(page.data()));
        s->go("cash");
        QVERIFY(!page || !page->isVisible());
        QTRY_VERIFY(!page);
        QCOMPARE(TickingPage::alive, 0);
        const int ticks = TickingPage::ticks;
        QTest::qWait(30);
        QCOMPARE(TickingPage::ticks, ticks);
        registerSectionScreen("pc", {});
    }

    void idleMinutes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("minutes");
        QTest::newRow("20") << QJsonValue(20) << 20;
        QTest::newRow("fraction") << QJsonValue(12.7) << 12;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 30;
        QTest::newRow("zero") << QJsonValue(0) << 30;
        QTest::newRow("under one") << QJsonValue(0.5) << 30;
        QTest::newRow("negative") << QJsonValue(-5) << 30;
        QTest::newRow("text") << QJsonValue("15") << 30;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 30;
    }
    void idleMinutes()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, minutes);
        QJsonObject settings;
        if (!value.isUndefined())
            settings.insert("autoLogoutMinutes", value);
        QCOMPARE(HomeShell::idleMinutes(settings), minutes);
    }

    void idleSignOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("narrow") << QSize(400, 800);
    }
    void idleSignOut()
    {
        QFETCH(QSize, size);
        HomeShell::setMinuteMs(20); // 20 "minutes" of 20 ms
        Frame f(4, [](DemoBackend &b) {
            QJsonObject s = b.state().value("settings").toObject();
            s.insert("autoLogoutMinutes", 20);
            b.state().insert("settings", s);
        }, size);
        HomeShell *s = f.shell();
        QVERIFY(s);
        s->touch(); // the settings are in now
        QCOMPARE(s->idleTimer().interval(), 400);

        // Keys and pointer activity, in either layout, restart the wait.
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(150);
            if (i % 2) {
                QTest::keyClick(s, Qt::Key_A);
            } else {
                QWidget *page = s->page();
                const QPointF at(50 + i, 60);
                QMouseEvent move(QEvent::MouseMove, at, page->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(page, &move);
            }
            QVERIFY2(s->idleTimer().remainingTime() > 300, qPrintable(QString::number(i)));
        }
        QVERIFY(f.signedIn());
        QTRY_VERIFY_WITH_TIMEOUT(!f.signedIn(), 3000);
    }

    void zeroMinutesDoNotSignOutAtOnce()
    {
        HomeShell::setMinuteMs(20);
        Frame f(4, [](DemoBackend &b) {
            QJsonObject s = b.state().value("settings").toObject();
            s.insert("autoLogoutMinutes", 0);
            b.state().insert("settings", s);
        });
        f.shell()->touch();
        QCOMPARE(f.shell()->idleTimer().interval(), 600);
        QTest::qWait(100);
        QVERIFY(f.signedIn());
    }

    void frameGoneNeverSignsOut()
    {
        HomeShell::setMinuteMs(5);
        Frame f(4);
        QVERIFY(f.shell()->idleTimer().isActive());
        delete f.shell();
        QTest::qWait(300);
        QVERIFY(f.signedIn());
    }

    void refreshEvery30s()
    {
        HomeShell::setRefreshMs(40);
        Frame f(1);
        QSignalSpy spy(f.shell(), &HomeShell::refreshed);
        QVERIFY(spy.wait(1000));
        QVERIFY(f.shell()->refreshTicks() >= 1);
    }
};

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
