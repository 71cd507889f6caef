// What the settled cash dashboard costs while nobody touches it: with motion
// on only the selected entry's light band and the frame's glow repaint, each
// its own box; with motion off nothing repaints and no timer ticks; a
// minimised window does neither. Polls are stretched out of the counting
// window, so every event counted comes from the interface itself.

#include <QAbstractAnimation>
#include <QtMath>

#include <algorithm>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>

#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "screens/frame/nav_item.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/aurora.h"
#include "widgets/live_text.h"
#include "core/motion.h"
#include "widgets/reveal.h"
#include "widgets/skeleton.h"

namespace {

// Paint events of one window (in its coordinates) and every timer event of
// the thread, the animation driver's apart.
class Recorder : public QObject {
public:
    struct Paint {
        QString who;
        QRect rect;
    };

    explicit Recorder(QWidget *window) : _window(window) { qApp->installEventFilter(this); }
    ~Recorder() override { qApp->removeEventFilter(this); }

    QList<Paint> paints;
    QStringList timers;
    int animationTicks = 0;

    // Paint events outside the allowed boxes, as text for a failure message.
    QStringList paintsOutside(const QList<QRect> &allowed) const
    {
        QStringList out;
        for (const Paint &p : paints) {
            bool inside = false;
            for (const QRect &box : allowed)
                inside = inside || box.contains(p.rect);
            if (!inside)
                out << QStringLiteral("%1 %2,%3 %4x%5").arg(p.who).arg(p.rect.x()).arg(p.rect.y())
                           .arg(p.rect.width()).arg(p.rect.height());
        }
        return out;
    }
    int paintsInside(const QRect &box) const
    {
        int n = 0;
        for (const Paint &p : paints)
            n += box.contains(p.rect) ? 1 : 0;
        return n;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w->window() == _window) {
                const QRect r = static_cast<QPaintEvent *>(e)->rect();
                paints.append({describe(o), r.translated(w->mapTo(_window, QPoint()))});
            }
        } else if (e->type() == QEvent::Timer) {
            if (qobject_cast<QAnimationDriver *>(o))
                ++animationTicks;
            else if (o->metaObject() == &QObject::staticMetaObject || o->inherits("QPMCache"))
                ; // Qt's own housekeeping (the pixmap cache's sweep), not the app
            else
                timers << describe(o) + QLatin1Char('<') + (o->parent() ? describe(o->parent()) : QString());
        }
        return false;
    }

private:
    static QString describe(QObject *o)
    {
        return QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#') + o->objectName();
    }
    QWidget *_window;
};

// Lets the event loop run for ms, without sleeping past events.
void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(clock.hasExpired(ms), ms + 5000);
}

// The cashier's window on the cash dashboard, with the data in, every
// entrance played and nothing polling within the next minute.
struct Dashboard {
    explicit Dashboard(bool motionOn)
    {
        // The switch is read from the device when the session is restored.
        if (!motionOn)
            demo.store->values.insert(QStringLiteral("motion"), QStringLiteral("0"));
        demo.onDevice(4);
        app = std::make_unique<TilloraApp>();
        app->resize(1280, 800);
        app->show();
        settled = waitUntil([this] { return ready(); }, 15000);
        shiftController().setPollIntervalMs(60000);
    }
    ~Dashboard()
    {
        Motion::setOff(false);
    }

    HomeShell *shell() const { return app->findChild<HomeShell *>(); }
    bool ready() const
    {
        HomeShell *s = shell();
        if (!s || s->shown() != QLatin1String("orvo") || !s->page() || !shiftProvider().hasValue())
            return false;
        for (QWidget *w : s->page()->findChildren<QWidget *>())
            if (w->isVisible() && (qobject_cast<Skeleton *>(w) || qobject_cast<PageSkeleton *>(w)))
                return false;
        for (Reveal *r : s->page()->findChildren<Reveal *>())
            if (!r->finished())
                return false;
        for (LiveText *t : s->page()->findChildren<LiveText *>())
            if (t->animating())
                return false;
        return !s->page()->graphicsEffect(); // the page's own fade-in is over
    }
    NavItem *selected() const { return app->findChild<NavItem *>(QStringLiteral("nav_orvo")); }
    QRect inWindow(QWidget *w) const { return QRect(w->mapTo(app.get(), QPoint()), w->size()); }
    // The strip of the content area the glow can reach.
    QRect glowStrip() const
    {
        auto *aurora = app->findChild<Aurora *>();
        qreal bottom = 0;
        for (qreal tau = 0; tau < 84; tau += 0.5)
            bottom = qMax(bottom, Aurora::glowBox(aurora->width(), tau).bottom());
        return QRect(aurora->mapTo(app.get(), QPoint()), QSize(aurora->width(), qCeil(bottom) + 2));
    }

    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
    bool settled = false;
};

constexpr int kWindowMs = 3000;

// Late answers of the demo back end still land after the page looks ready:
// waits until 700 ms pass without a paint outside the allowed boxes.
bool quiet(QWidget *window, const QList<QRect> &allowed = {})
{
    for (int i = 0; i < 20; ++i) {
        Recorder rec(window);
        QElapsedTimer clock;
        clock.start();
        QTest::qWaitFor([&] { return clock.hasExpired(700); }, 5000);
        if (rec.paintsOutside(allowed).isEmpty())
            return true;
    }
    return false;
}

} // namespace

class TestIdleCost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    // One band crosses the selected entry in the window: about 1.8 s of
    // frames, 30 a second, each repainting the entry alone. The glow
    // repaints its own strip a few times a second at most.
    void motionOnPaintsOnlyTheBandAndTheGlow()
    {
        Dashboard d(true);
        QVERIFY(d.settled);
        if (!Motion::enabled())
            QSKIP("the system asks for reduced motion");
        NavItem *item = d.selected();
        QVERIFY(item && item->shimmering());
        QVERIFY(quiet(d.app.get(), {d.inWindow(item), d.glowStrip()}));
        item->setShimmerPhase(0.6); // the band starts 0.6 s into the window
        QVERIFY(item->shimmerAwake());

        Recorder rec(d.app.get());
        runFor(kWindowMs);

        const QRect entry = d.inWindow(item);
        const QRect glow = d.glowStrip();
        const QStringList stray = rec.paintsOutside({entry, glow});
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1String("; "))));
        QCOMPARE(rec.animationTicks, 0);

        // The band: frames over its 1.8 s, each no wider than two bands.
        const int bandFrames = int(std::count_if(rec.paints.cbegin(), rec.paints.cend(), [](const auto &p) {
            return p.who.startsWith(QLatin1String("NavItem"));
        }));
        QVERIFY2(bandFrames >= 10 && bandFrames <= 70, qPrintable(QString::number(bandFrames)));
        for (const Recorder::Paint &p : std::as_const(rec.paints))
            if (entry.contains(p.rect))
                QVERIFY(p.rect.width() <= qCeil(entry.width() * 0.9) + 2);
        // The glow at its fastest moves about 21 px a second: under six
        // steps a second.
        const int glowFrames = int(std::count_if(rec.paints.cbegin(), rec.paints.cend(), [](const auto &p) {
            return p.who.startsWith(QLatin1String("Aurora"));
        }));
        QVERIFY2(glowFrames <= 6 * kWindowMs / 1000 + 2, qPrintable(QString::number(glowFrames)));
        // Timer wake-ups: the band's frames (30 a second for 1.8 s), the
        // glow's steps and the sleeps between them; nothing else.
        QVERIFY2(rec.timers.size() <= 1800 / 33 + 4 + glowFrames, qPrintable(rec.timers.join(QLatin1String(", "))));
    }

    void stillWindowDoesNothing_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("motion off") << false << false;
        QTest::newRow("minimised, motion on") << true << true;
        QTest::newRow("minimised, motion off") << false << true;
    }
    void stillWindowDoesNothing()
    {
        QFETCH(bool, motion);
        QFETCH(bool, minimised);
        Dashboard d(motion);
        QVERIFY(d.settled);
        NavItem *item = d.selected();
        QVERIFY(item);
        QVERIFY(quiet(d.app.get(), {d.inWindow(item), d.glowStrip()}));
        if (minimised) {
            d.app->showMinimized();
            QVERIFY(d.app->isMinimized());
            QVERIFY(!item->shimmerAwake());
            QVERIFY(!d.app->findChild<Aurora *>()->awake());
            runFor(200); // what the change itself posted
        }

        Recorder rec(d.app.get());
        runFor(kWindowMs);

        QVERIFY2(rec.paints.isEmpty(), qPrintable(rec.paintsOutside({}).mid(0, 5).join(QLatin1String("; "))));
        QVERIFY2(rec.timers.isEmpty(), qPrintable(rec.timers.join(QLatin1String(", "))));
        QCOMPARE(rec.animationTicks, 0);

        if (minimised && Motion::enabled()) {
            // Back on screen, the sweep and the glow carry on.
            d.app->showNormal();
            QTRY_VERIFY(item->shimmerAwake());
            QTRY_VERIFY(d.app->findChild<Aurora *>()->running());
        }
    }
};

QTEST_MAIN(TestIdleCost)
#include "tst_idle_cost.moc"
