// The motion policy and its effects: nothing animates with motion off (the
// user's switch or the system's reduced-motion setting), figures roll or
// slide as their texts say, entrances wait by index.

#include <QLabel>
#include <QRegularExpression>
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
#include "widgets/tl_card.h"

namespace {
class FakeSystem : public SystemInfo {
public:
    explicit FakeSystem(bool reduced) : _reduced(reduced) {}
    QString hostName() const override { return QStringLiteral("desk"); }
    bool reducedMotion() const override { return _reduced; }

private:
    bool _reduced;
};

} // namespace

// A value as the caller hands it: an amount, a number shown as a text, or
// a plain text (no number).
struct Figure {
    enum Kind { Amount, Number, Text } kind;
    qint64 value;
    QString text;
    void apply(LiveText &live) const
    {
        if (kind == Amount)
            live.setAmount(value);
        else if (kind == Number)
            live.setNumber(value, text);
        else
            live.setText(text);
    }
    QString shown() const { return kind == Amount ? money(value) : text; }
};
Q_DECLARE_METATYPE(Figure)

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
        QTRY_VERIFY(!Motion::quiet());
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
        auto *live = new LiveText(QString(), TextStyle{24, QFont::Bold, {}});
        live->setAmount(1000);
        auto *aurora = new Aurora;
        auto *skeleton = new Skeleton(40);
        column->addWidget(reveal);
        column->addWidget(live);
        column->addWidget(aurora);
        column->addWidget(skeleton);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QVERIFY(reveal->finished());
        QVERIFY(!reveal->graphicsEffect()); // shown in its final state
        live->setAmount(1500);
        QVERIFY(!live->animating());
        QCOMPARE(live->shownText(), money(1500));
        QVERIFY(!aurora->running());
        QCOMPARE(aurora->tau(), 0.0);
        // The skeleton follows the system setting only, not the user's switch.
        QCOMPARE(skeleton->animating(), userOff);
    }

    // A busy spinner is no decoration: it turns whatever the motion policy,
    // so a still arc never looks like a hung button.
    void spinnerTurnsWhateverTheMotion_data()
    {
        QTest::addColumn<bool>("userOff");
        QTest::addColumn<bool>("systemReduced");
        QTest::newRow("motion on") << false << false;
        QTest::newRow("user switch off") << true << false;
        QTest::newRow("system reduced motion") << false << true;
    }
    void spinnerTurnsWhateverTheMotion()
    {
        QFETCH(bool, userOff);
        QFETCH(bool, systemReduced);
        Motion::setOff(userOff);
        Platform::setSystem(std::make_unique<FakeSystem>(systemReduced));
        BusyLabel label(QStringLiteral("Сохранить"));
        label.resize(200, 40);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        auto *spinner = label.findChild<Spinner *>(QStringLiteral("busySpinner"));
        QVERIFY(spinner);
        QVERIFY(!spinner->isVisible());
        label.setBusy(true);
        QTRY_VERIFY(spinner->isVisible());
        QVERIFY(spinner->spinning());
        label.setBusy(false);
        QTRY_VERIFY(!spinner->spinning()); // hidden again, nothing turns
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
        QTRY_VERIFY(reveal->finished());
        QVERIFY(!reveal->graphicsEffect());
        // Decided once: a later policy change does not replay it.
        Motion::setOff(true);
        reveal->hide();
        reveal->show();
        QVERIFY(reveal->animates());
    }

    void liveText_data()
    {
        QTest::addColumn<Figure>("from");
        QTest::addColumn<Figure>("to");
        QTest::addColumn<bool>("animates");
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<int>("direction");
        const auto amount = [](qint64 v) { return Figure{Figure::Amount, v, {}}; };
        const auto number = [](qint64 v, const QString &t) { return Figure{Figure::Number, v, t}; };
        QTest::newRow("money up counts in green") << amount(1000) << amount(1500) << true << true << 1;
        QTest::newRow("money through zero in red") << amount(1500) << amount(-200) << true << true << -1;
        QTest::newRow("count of PCs slides up") << number(12, "12 ПК") << number(13, "13 ПК") << true << false << 1;
        QTest::newRow("signed money slides") << number(250, signedMoney(250)) << number(300, signedMoney(300)) << true
                                             << false << 1;
        QTest::newRow("no number before") << Figure{Figure::Text, 0, "—"} << amount(5) << false << false << 0;
        QTest::newRow("equal numbers") << amount(5) << number(5, "5 шт") << false << false << 0;
        QTest::newRow("to a plain text") << amount(5) << Figure{Figure::Text, 0, "нет данных"} << false << false << 0;
    }
    void liveText()
    {
        QFETCH(Figure, from);
        QFETCH(Figure, to);
        QFETCH(bool, animates);
        QFETCH(bool, rolling);
        QFETCH(int, direction);
        LiveText live(QString(), TextStyle{20, QFont::Bold, {}});
        from.apply(live);
        live.show();
        to.apply(live);
        QCOMPARE(live.animating(), animates);
        QCOMPARE(live.direction(), direction);
        if (animates) {
            QCOMPARE(live.rolling(), rolling);
            if (rolling) {
                // It starts from the old figure and lands on the new one.
                QCOMPARE(live.shownText(), from.shown());
                QTRY_COMPARE(live.shownText(), to.shown());
            }
            QTRY_VERIFY(!live.animating());
        }
        QCOMPARE(live.shownText(), to.shown());
    }

    void liveTextQuietAfterHush()
    {
        LiveText live(QString(), TextStyle{});
        live.setAmount(100);
        live.show();
        Motion::hush();
        live.setAmount(900);
        QVERIFY(!live.animating());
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
        QVERIFY(waitUntil([&] { return reveal->finished(); }));
        QVERIFY(first->graphicsEffect()->isEnabled());
        QVERIFY(later->graphicsEffect()->isEnabled());
    }

    // A block with nothing in it yet has no height, but Qt still paints its
    // entrance for the room the rise needs: that draws nothing and makes
    // the toolkit no complaint (which the app's watch would report).
    void entranceOfAnEmptyBlockDrawsNothing()
    {
        Motion::setOff(false);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter|render")));
        QWidget window;
        window.resize(400, 200);
        auto *column = new QVBoxLayout(&window);
        auto *reveal = new Reveal(new QWidget, 0, true);
        reveal->setFixedHeight(0);
        column->addWidget(reveal);
        column->addStretch();
        window.show();
        if (!reveal->animates())
            QSKIP("the system asks for reduced motion");
        QVERIFY(waitUntil([&] { return reveal->progress() > 0; }));
        QVERIFY(reveal->moving());
        QVERIFY(!window.grab().isNull());
    }

    // Under an opaque page the glow cannot be seen: it takes no steps, and
    // wakes once the page goes and Qt paints it again.
    void auroraSleepsWhileCovered()
    {
        Motion::setOff(false);
        QWidget window;
        window.resize(800, 400);
        auto *aurora = new Aurora(&window);
        aurora->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(aurora->awake());

        auto *page = new QWidget(&window);
        page->setAutoFillBackground(true); // opaque, as a scroll area's content is
        page->setGeometry(window.rect());
        page->show();
        // Its next step finds the glow covered and stays asleep.
        QTRY_VERIFY(!aurora->awake());
        QVERIFY(aurora->running());

        page->hide();
        QTRY_VERIFY(aurora->awake());
    }

    // A card draws its soft shadow itself, past its layout cell: neighbours
    // sit where they would without it, and during an entrance the shadow
    // rises and fades with the card instead of waiting for the end.
    void cardShadowOverhangsItsCell()
    {
        Motion::setOff(false);
        QWidget window;
        window.resize(600, 500);
        auto *column = new QVBoxLayout(&window);
        column->setSpacing(16);
        auto *plain = new TlCard(new QLabel(QStringLiteral("Касса")));
        auto *entering = new TlCard(new QLabel(QStringLiteral("Смена")));
        auto *reveal = new Reveal(entering, 0);
        auto *after = new QLabel(QStringLiteral("Итого"));
        column->addWidget(plain);
        column->addWidget(reveal);
        column->addWidget(after);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QMargins room = TlCard::shadowRoom();
        QVERIFY(room.bottom() >= 24);
        const auto boxOf = [&](TlCard *card) { return card->box().translated(card->mapTo(&window, QPoint())); };
        // The boxes keep the layout's spacing; the widgets reach past it.
        QCOMPARE(plain->geometry(), boxOf(plain).marginsAdded(room));
        QCOMPARE(boxOf(plain).left(), after->x());
        QCOMPARE(boxOf(plain).width(), after->width());
        QCOMPARE(boxOf(entering).top(), boxOf(plain).bottom() + 1 + 16);
        QCOMPARE(boxOf(entering).width(), boxOf(plain).width());
        QCOMPARE(after->y(), boxOf(entering).bottom() + 1 + 16);
        QCOMPARE(entering->geometry(), reveal->rect());

        // No effect to switch off while the entrance runs.
        QVERIFY(!plain->graphicsEffect() && !entering->graphicsEffect());
        // The shadow shows below the box, fading out over its blur of 24.
        const QImage img = plain->grab().toImage();
        const QRect box = plain->box();
        // (grab() paints the window's background under it.)
        const int ground = plain->palette().window().color().red();
        const int near = img.pixelColor(box.center().x(), box.bottom() + 3).red();
        const int far = img.pixelColor(box.center().x(), box.bottom() + 12).red();
        QVERIFY2(near > far && far > ground, qPrintable(QStringLiteral("%1 %2 %3").arg(near).arg(far).arg(ground)));
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitMotion)
#include "tst_kit_motion.moc"
