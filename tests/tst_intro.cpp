// The intro: when the gate plays it (once per process, only with motion on,
// only in the armed app), that it takes all input while it plays, and the
// cloud's geometry.

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/motion.h"
#include "support/test_scope.h"
#include "widgets/intro.h"

class TstIntro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        IntroGate::resetPlayed();
        IntroGate::arm(true);
    }
    void cleanup() { IntroGate::arm(false); }

    // The gate decides the first time the session is known: motion on plays
    // it, motion off spends the chance without playing.
    void playsOncePerProcess_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("motion on") << true;
        QTest::newRow("motion off") << false;
    }
    void playsOncePerProcess()
    {
        QFETCH(bool, motion);
        TestScope t;
        Motion::setOff(!motion);
        QWidget host;
        host.resize(800, 600);
        host.show();
        IntroGate gate(&host);
        gate.setReady(false);
        QVERIFY(!IntroGate::played());
        QVERIFY(!gate.showing());
        gate.setReady(true);
        QVERIFY(IntroGate::played());
        QCOMPARE(gate.showing(), motion);
        if (motion) {
            QCOMPARE(gate.intro()->geometry(), host.rect());
            host.resize(1000, 700);
            QCOMPARE(gate.intro()->geometry(), host.rect());
        }
        // A rebuilt root (motion switched, a new sign-in) never plays it again.
        Motion::setOff(false);
        QWidget again;
        IntroGate second(&again);
        second.setReady(true);
        QVERIFY(!second.showing());
    }

    void unarmedNeverPlays()
    {
        TestScope t;
        IntroGate::arm(false);
        QWidget host;
        IntroGate gate(&host);
        gate.setReady(true);
        QVERIFY(!gate.showing());
        QVERIFY(!IntroGate::played());
    }

    // Nothing reaches the app under the intro: no click, no key, and a click
    // does not end it. It goes when its clock has run out.
    void swallowsInput()
    {
        TestScope t;
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *button = new QPushButton(QStringLiteral("Войти"));
        auto *field = new QLineEdit;
        column->addWidget(button);
        column->addWidget(field);
        host.resize(800, 600);
        host.show();
        field->setFocus();
        IntroGate gate(&host);
        gate.setReady(true);
        QVERIFY(gate.showing());
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(gate.intro(), Qt::LeftButton, {}, button->geometry().center());
        QTest::keyClicks(field, QStringLiteral("1111"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(field->text(), QString());
        QVERIFY(gate.showing());

        QPointer<Intro> intro = gate.intro();
        QSignalSpy finished(intro.data(), &Intro::finished);
        QVERIFY(finished.wait(Intro::kEnd * 1000 + 3000));
        QTRY_VERIFY(!intro);
        QVERIFY(!gate.showing());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(field->text(), QStringLiteral("12"));
    }

    void fadesOutAtTheEnd_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("opacity");
        QTest::newRow("start") << 0.0 << 1.0;
        QTest::newRow("before fading") << 6.5 << 1.0;
        QTest::newRow("halfway out") << 7.05 << 0.5;
        QTest::newRow("gone") << 7.5 << 0.0;
    }
    void fadesOutAtTheEnd()
    {
        QFETCH(double, t);
        QFETCH(double, opacity);
        Intro intro;
        intro.resize(400, 300);
        intro.showMoment(t);
        QVERIFY(qAbs(intro.overallOpacity() - opacity) < 1e-9);
    }

    // Even-odd rule on a square and on a concave outline.
    void inPolygon_data()
    {
        QTest::addColumn<QPolygonF>("poly");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        const QPolygonF square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
        const QPolygonF notch{{{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}}};
        QTest::newRow("centre") << square << QPointF(5, 5) << true;
        QTest::newRow("right of it") << square << QPointF(11, 5) << false;
        QTest::newRow("left of it") << square << QPointF(-1, 5) << false;
        QTest::newRow("above") << square << QPointF(5, -1) << false;
        QTest::newRow("in the notch") << notch << QPointF(5, 8) << false;
        QTest::newRow("beside the notch") << notch << QPointF(2, 6) << true;
    }
    void inPolygon()
    {
        QFETCH(QPolygonF, poly);
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        QCOMPARE(IntroCloud::inPolygon(poly, point.x(), point.y()), inside);
    }

    // Particle counts follow the window's smaller side; every target lies in
    // the mark's square, and every core and even shell particle has one.
    void cloudSizes_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("size");
        QTest::newRow("wide") << QSize(1280, 720) << 14600 << 216.0;
        QTest::newRow("phone") << QSize(400, 800) << 6200 << 168.0;
        QTest::newRow("599 is small") << QSize(900, 599) << 6200 << 599 * 0.42;
        QTest::newRow("600 is large") << QSize(900, 600) << 14600 << 180.0;
    }
    void cloudSizes()
    {
        QFETCH(QSize, window);
        QFETCH(int, count);
        QFETCH(double, size);
        const IntroCloud cloud(QSizeF(window), 3);
        QCOMPARE(cloud.count(), count);
        QVERIFY(qAbs(cloud.size() - size) < 1e-9);
        const double half = 1.5 * size / 2 + 1;
        for (int i = 0; i < cloud.count(); ++i) {
            const bool wants = i >= cloud.shellCount() || i % 2 == 0;
            QCOMPARE(cloud.hasTarget(i), wants);
            if (!wants)
                continue;
            QVERIFY(qAbs(cloud.target(i).x()) <= half && qAbs(cloud.target(i).y()) <= half);
        }
    }

    // By the end of the gathering the particles with targets sit on them.
    void particlesGatherIntoTheMark()
    {
        IntroCloud cloud(QSizeF(800, 600), 5);
        for (double t = 0; t <= 6.0; t += 1 / 60.0)
            cloud.step(t, 1.0);
        QCOMPARE(cloud.gather(), 1.0);
        QCOMPARE(cloud.reveal(), 1.0);
        for (int i = 0; i < cloud.count(); i += 97) {
            if (!cloud.hasTarget(i))
                continue;
            const QPointF d = cloud.position(i) - cloud.target(i);
            QVERIFY2(qAbs(d.x()) < 2 && qAbs(d.y()) < 2, qPrintable(QString::number(i)));
        }
    }
};

QTEST_MAIN(TstIntro)
#include "tst_intro.moc"
