// The motion policy and its effects: nothing animates with motion off (the
// user's switch or the system's reduced-motion setting), figures roll or
// slide as their texts say, entrances wait by index.

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/motion.h"
#include "core/platform.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/aurora.h"
#include "widgets/live_text.h"
#include "widgets/reveal.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/tiles.h"

namespace {
class FakeSystem : public SystemInfo {
public:
    explicit FakeSystem(bool reduced) : _reduced(reduced) {}
    QString hostName() const override { return QStringLiteral("desk"); }
    bool reducedMotion() const override { return _reduced; }

private:
    bool _reduced;
};

const QString T = QString(QChar(0x20B8));
} // namespace

class TestKitMotion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }
    void cleanup() { _scope.reset(); }
    // The motion policy belongs to a scope: a fresh one per test.
    void init()
    {
        _scope.emplace();
        Platform::setSystem(std::make_unique<FakeSystem>(false));
    }

    void policy()
    {
        QVERIFY(Motion::enabled());
        Motion::setOff(true);
        QVERIFY(!Motion::enabled());
        Motion::setOff(false);
        Platform::setSystem(std::make_unique<FakeSystem>(true));
        QVERIFY(!Motion::enabled());
        Platform::setSystem(std::make_unique<FakeSystem>(false));
        QVERIFY(!Motion::quiet());
        Motion::hush();
        QVERIFY(Motion::quiet());
        QTRY_VERIFY_WITH_TIMEOUT(!Motion::quiet(), 1500);
    }

    void nothingAnimatesWhenOff_data()
    {
        QTest::addColumn<bool>("userOff");
        QTest::newRow("user switch") << true;
        QTest::newRow("system reduced motion") << false;
    }
    void nothingAnimatesWhenOff()
    {
        QFETCH(bool, userOff);
        if (userOff)
            Motion::setOff(true);
        else
            Platform::setSystem(std::make_unique<FakeSystem>(true));

        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *reveal = new Reveal(new QLabel(QStringLiteral("Касса")), 3, true);
        auto *live = new LiveText(money(1000), TextStyle{24, QFont::Bold, {}});
        auto *aurora = new Aurora;
        auto *skeleton = new Skeleton(40);
        auto *spinner = new Spinner;
        column->addWidget(reveal);
        column->addWidget(live);
        column->addWidget(aurora);
        column->addWidget(skeleton);
        column->addWidget(spinner);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QVERIFY(reveal->finished());
        QVERIFY(!reveal->graphicsEffect()); // shown in its final state
        live->setText(money(1500));
        QVERIFY(!live->animating());
        QCOMPARE(live->shownText(), money(1500));
        QVERIFY(!aurora->running());
        QCOMPARE(aurora->tau(), 0.0);
        QVERIFY(!spinner->spinning());
        // The skeleton follows the system setting only, not the user's switch.
        QCOMPARE(skeleton->animating(), userOff);
    }

    void revealDelay_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delay");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("third") << 3 << 90;
        QTest::newRow("capped at 8") << 20 << 240;
        QTest::newRow("negative starts at once") << -3 << 0;
    }
    void revealDelay()
    {
        QFETCH(int, index);
        QFETCH(int, delay);
        QCOMPARE(Reveal(new QLabel, index).delay(), delay);
    }

    void revealRuns()
    {
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *reveal = new Reveal(new QLabel(QStringLiteral("Смена")), 2, true);
        column->addWidget(reveal);
        page.show();
        QVERIFY(reveal->animates());
        QCOMPARE(reveal->progress(), 0.0);
        QTRY_VERIFY(reveal->progress() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(reveal->finished(), 3000);
        QVERIFY(!reveal->graphicsEffect());
        // Decided once: a later policy change does not replay it.
        Motion::setOff(true);
        reveal->hide();
        reveal->show();
        QVERIFY(reveal->animates());
    }

    void liveText_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("animates");
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<int>("direction");
        QTest::newRow("money up counts in green") << money(1000) << money(1500) << true << true << 1;
        QTest::newRow("money through zero in red") << money(1500) << money(-200) << true << true << -1;
        QTest::newRow("count of PCs slides up") << QStringLiteral("12 ПК") << QStringLiteral("13 ПК") << true << false << 1;
        QTest::newRow("signed money slides") << signedMoney(250) << signedMoney(300) << true << false << 1;
        QTest::newRow("no number before") << QStringLiteral("—") << money(5) << false << false << 0;
        QTest::newRow("equal numbers") << money(5) << QStringLiteral("5 шт") << false << false << 0;
    }
    void liveText()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, animates);
        QFETCH(bool, rolling);
        QFETCH(int, direction);
        LiveText live(from, TextStyle{20, QFont::Bold, {}});
        live.show();
        live.setText(to);
        QCOMPARE(live.animating(), animates);
        QCOMPARE(live.direction(), direction);
        if (animates) {
            QCOMPARE(live.rolling(), rolling);
            if (rolling) {
                // It starts from the old figure and lands on the new one.
                QCOMPARE(live.shownText(), from);
                QTRY_COMPARE_WITH_TIMEOUT(live.shownText(), to, 1000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!live.animating(), 2500);
        }
        QCOMPARE(live.shownText(), to);
    }

    void liveTextQuietAfterHush()
    {
        LiveText live(money(100), TextStyle{});
        live.show();
        Motion::hush();
        live.setText(money(900));
        QVERIFY(!live.animating());
    }

    void moneyPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("money");
        QTest::newRow("plain") << money(1200) << true;
        QTest::newRow("negative") << money(-1200) << true;
        QTest::newRow("hyphen") << QStringLiteral("-") + T + QStringLiteral(" 5") << true;
        QTest::newRow("plus") << signedMoney(5) << false;
        QTest::newRow("count") << QStringLiteral("12 ПК") << false;
    }
    void moneyPattern()
    {
        QFETCH(QString, text);
        QFETCH(bool, money);
        QCOMPARE(LiveText::isMoneyText(text), money);
    }

    void auroraDrift()
    {
        QCOMPARE(Aurora::drift(0), 0.0);
        QCOMPARE(Aurora::drift(22), 1.0);
        QCOMPARE(Aurora::drift(11), 0.5);
        QCOMPARE(Aurora::drift(44), 0.0);
        // Over the top edge, swollen by 12 % at the far end of the drift.
        const QRectF still = Aurora::blob(1000, 0);
        QCOMPARE(still, QRectF(40, -150, 500, 260));
        const QRectF far = Aurora::blob(1000, 22);
        QCOMPARE(far.width(), 560.0);
        QCOMPARE(far.center(), QPointF(260 + 250 + 0, -150 + 130));

        Aurora aurora;
        aurora.resize(800, 400);
        aurora.show();
        QVERIFY(aurora.running());
        Motion::setOff(true);
        aurora.refresh();
        QVERIFY(!aurora.running());

        // The switch flipped through the session: the glow follows it.
        Motion::setOff(false);
        Motion::bumpChanged();
        QVERIFY(aurora.running());
        Motion::setOff(true);
        Motion::bumpChanged();
        QVERIFY(!aurora.running());
        QCOMPARE(aurora.tau(), 0.0);
    }

    // Qt misplaces a child's own effect inside the entrance's effect: tiles
    // go without theirs while it runs (also tiles added meanwhile) and get
    // them back when it ends.
    void childEffectsPausedDuringTheEntrance()
    {
        Motion::setOff(false);
        QWidget window;
        window.resize(600, 300);
        auto *column = new QVBoxLayout(&window);
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        auto *first = new ActionTile(QStringLiteral("Внесение"), QStringLiteral("south"), [] {});
        inner->addWidget(first);
        auto *reveal = new Reveal(content, 0);
        column->addWidget(reveal);
        window.show();
        if (!reveal->animates())
            QSKIP("the system asks for reduced motion");
        QVERIFY(!first->graphicsEffect()->isEnabled());
        auto *later = new ActionTile(QStringLiteral("Расход"), QStringLiteral("remove"), [] {});
        inner->addWidget(later);
        QVERIFY(waitUntil([&] { return !later->graphicsEffect()->isEnabled() || reveal->finished(); }));
        QVERIFY(waitUntil([&] { return reveal->finished(); }, 4000));
        QVERIFY(first->graphicsEffect()->isEnabled());
        QVERIFY(later->graphicsEffect()->isEnabled());
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitMotion)
#include "tst_kit_motion.moc"
