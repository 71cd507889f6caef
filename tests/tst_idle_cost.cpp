// What the settled cash dashboard costs while nobody touches it: with motion
// on only the selected entry's light band and the frame's glow repaint, each
// its own box; with motion off nothing repaints and no timer ticks; a
// minimised window does neither. Polls are stretched out of the counting
// window, so every event counted comes from the interface itself.

#include <QAbstractAnimation>
#include <QtMath>

#include <algorithm>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "core/club_time.h"
#include "core/settings.h"
#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/hall.h"
#include "core/data/redzone.h"
#include "core/push.h"
#include "core/updater.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "screens/frame/nav_item.h"
#include "support/demo_scope.h"
#include "support/real_start.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/aurora.h"
#include "widgets/kit_page.h"
#include "widgets/text_style.h"
#include "widgets/live_text.h"
#include "widgets/money_text.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"
#include "widgets/update_bar.h"
#include "core/motion.h"
#include "widgets/reveal.h"
#include "widgets/ring_toast.h"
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

    // Timer events of timers named so (the object's name, its class aside).
    int timersNamed(const QString &name) const
    {
        const QString tail = QLatin1Char('#') + name + QLatin1Char('<');
        return int(std::count_if(timers.cbegin(), timers.cend(), [&](const QString &t) { return t.contains(tail); }));
    }
    // Every timer event but those of the named timers, as text.
    QStringList timersOtherThan(const QStringList &names) const
    {
        QStringList out;
        for (const QString &t : timers) {
            bool known = false;
            for (const QString &name : names)
                known = known || t.contains(QLatin1Char('#') + name + QLatin1Char('<'));
            if (!known)
                out << t;
        }
        return out;
    }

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

// The top bar's clock wakes just after each minute turns (and repaints
// with the new minute): a stretch counted as idle starts past that wake
// when the turn would fall inside it.
void clearOfTheMinute(int ms)
{
    const qint64 toMinute = ClubTime::minuteMs - QDateTime::currentMSecsSinceEpoch() % ClubTime::minuteMs;
    if (toMinute < ms + 1000)
        runFor(int(toMinute) + 500);
}

// The strip of the window's content area the glow can reach.
QRect glowStripIn(QWidget *window)
{
    auto *aurora = window->findChild<Aurora *>();
    qreal bottom = 0;
    for (qreal tau = 0; tau < 84; tau += 0.5)
        bottom = qMax(bottom, Aurora::glowBox(aurora->width(), tau).bottom());
    return QRect(aurora->mapTo(window, QPoint()), QSize(aurora->width(), qCeil(bottom) + 2));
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
        settled = waitUntil([this] { return ready(); });
        shiftController().setPollIntervalMs(60000);
        Push::setPeriodMs(60000);
        // A slow start can reach the demo's scripted changes a minute after
        // the first reads (a freed PC, a guest's order): none may come in a
        // stretch that expects equal reads.
        demo.postponeScripted();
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
        // Every read has answered: a late one (the invoice notices on a
        // loaded machine) grows the page after it looked settled.
        if (demo.api->openCalls() > 0)
            return false;
        return !s->page()->graphicsEffect(); // the page's own fade-in is over
    }
    NavItem *selected() const { return app->findChild<NavItem *>(QStringLiteral("nav_orvo")); }
    QRect inWindow(QWidget *w) const { return QRect(w->mapTo(app.get(), QPoint()), w->size()); }
    QRect glowStrip() const { return glowStripIn(app.get()); }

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
        if (!QTest::qWaitFor([&] { return clock.hasExpired(700); }, 5000))
            return false;
        if (rec.paintsOutside(allowed).isEmpty())
            return true;
    }
    return false;
}

// Counts the paint events one widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The paint events of the selected entry, each with where its band is then.
class BandFrames : public QObject {
public:
    explicit BandFrames(NavItem *item) : _item(item), _before(item->bandRect()) { item->installEventFilter(this); }
    ~BandFrames() override
    {
        if (_item)
            _item->removeEventFilter(this);
    }
    // Paints that reach past the band's box now and its box at the frame
    // before (what a frame must repaint: where the band was and where it is).
    QStringList pastTheBand() const { return _past; }
    // Frames whose band stood left of the one before: the sweep runs one way.
    QStringList backwards() const { return _back; }
    // Where the band was painted, frame by frame.
    QList<QRect> places;
    int frames = 0;
    // A band came and went: painted over the entry, then cleared.
    bool crossed() const { return _seen && _item && _item->bandRect().isEmpty() && _before.isEmpty(); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        const QRect band = _item->bandRect();
        // A paint with no band now or before is not the band's frame (a
        // loaded machine may deliver a late badge or hover repaint here);
        // what it touches is checked against the entry by the recorder.
        if (band.isEmpty() && _before.isEmpty())
            return false;
        ++frames;
        const QRect painted = static_cast<QPaintEvent *>(e)->rect();
        if (!band.united(_before).contains(painted))
            _past << QStringLiteral("%1,%2 %3x%4 (band %5..%6, before %7..%8)")
                         .arg(painted.x()).arg(painted.y()).arg(painted.width()).arg(painted.height())
                         .arg(band.left()).arg(band.right()).arg(_before.left()).arg(_before.right());
        if (!band.isEmpty()) {
            if (!places.isEmpty() && (band.left() < places.last().left() || band.right() < places.last().right()))
                _back << QStringLiteral("%1..%2 after %3..%4")
                             .arg(band.left()).arg(band.right()).arg(places.last().left()).arg(places.last().right());
            places << band;
        }
        _before = band;
        _seen = _seen || !band.isEmpty();
        return false;
    }

private:
    QPointer<NavItem> _item;
    QRect _before;
    bool _seen = false;
    QStringList _past;
    QStringList _back;
};

// A block that counts how often a layout measures it.
class MeasuredBlock : public QWidget {
public:
    mutable int measured = 0;
    QSize sizeHint() const override
    {
        ++measured;
        return {300, 40};
    }
};

// The timers of the polls (the back end's answers are news the app must
// fetch) and the club's clock (once a minute); everything else that wakes an
// idle window is the interface's own.
const QStringList kPolls{QStringLiteral("providerPoll"), QStringLiteral("providerRetry"), QStringLiteral("feedPull"),
                         QStringLiteral("updateCheck"), QStringLiteral("clubTimeTick")};

enum class Seen { shown, minimised, hidden };

using Make = std::function<QWidget *(QWidget *)>;
using Poke = std::function<void(QWidget *)>;
using ProviderFn = std::function<ProviderBase &()>;

} // namespace

Q_DECLARE_METATYPE(Seen)
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Poke)
Q_DECLARE_METATYPE(ProviderFn)

class TestIdleCost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    // One band crosses the selected entry: about 1.8 s of frames, one per
    // frame time, each repainting the band's box alone. The glow repaints
    // its own strip a few times a second at most. The stretch counted ends
    // when the band has gone, however late a loaded machine lets it run.
    void motionOnPaintsOnlyTheBandAndTheGlow()
    {
        Dashboard d(true);
        QVERIFY(d.settled);
        if (!Motion::enabled())
            QSKIP("the system asks for reduced motion");
        NavItem *item = d.selected();
        QVERIFY(item && item->shimmering());
        QVERIFY(quiet(d.app.get(), {d.inWindow(item), d.glowStrip()}));
        clearOfTheMinute(kWindowMs);
        item->setShimmerPhase(0.6); // the band starts 0.6 s into the window
        QVERIFY(item->shimmerAwake());

        BandFrames band(item);
        Recorder rec(d.app.get());
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(band.crossed(), TestTime::waitMs() + kWindowMs);
        const qint64 ms = qMax<qint64>(clock.elapsed(), 1);

        // Each frame repaints the band's own box, where it was and where it
        // is, never the rest of the entry.
        QVERIFY(band.frames > 0);
        QVERIFY2(band.pastTheBand().isEmpty(), qPrintable(band.pastTheBand().mid(0, 5).join(QLatin1String("; "))));
        const QRect entry = d.inWindow(item);
        const QRect glow = d.glowStrip();
        const QStringList stray = rec.paintsOutside({entry, glow});
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1String("; "))));
        QCOMPARE(rec.animationTicks, 0);

        // The band: it glides one way across the entry and off it, in
        // frames over its 1.8 s (a frame late on a loaded machine still
        // moves the band to where the clock says, so fewer come then, never
        // more), each no wider than two bands.
        QVERIFY2(band.backwards().isEmpty(), qPrintable(band.backwards().join(QLatin1String("; "))));
        QVERIFY(band.places.size() >= 2 && band.places.last() != band.places.first());
        const int bandFrames = int(std::count_if(rec.paints.cbegin(), rec.paints.cend(), [](const auto &p) {
            return p.who.startsWith(QLatin1String("NavItem"));
        }));
        constexpr int kSweepFrames = 1800 / NavItem::bandFrameMs;
        QVERIFY2(bandFrames <= 2 * kSweepFrames + 2, qPrintable(QString::number(bandFrames)));
        QStringList under;
        for (const Recorder::Paint &p : std::as_const(rec.paints)) {
            if (!entry.contains(p.rect))
                continue;
            QVERIFY(p.rect.width() <= qCeil(entry.width() * 0.9) + 2);
            // Only the entry paints under its band: not the sidebar, its
            // list or the window beneath.
            if (!p.who.startsWith(QLatin1String("NavItem")))
                under << p.who;
        }
        QVERIFY2(under.isEmpty(), qPrintable(under.mid(0, 8).join(QLatin1String(", "))));
        // The glow at its fastest moves about 21 px a second: a step of
        // stepPx under twice a second.
        const int glowFrames = int(std::count_if(rec.paints.cbegin(), rec.paints.cend(), [](const auto &p) {
            return p.who.startsWith(QLatin1String("Aurora"));
        }));
        QVERIFY2(glowFrames <= qCeil(Aurora::fastestPxPerSecond / Aurora::stepPx) * ms / 1000 + 2,
                 qPrintable(QString::number(glowFrames)));
        // Timer wake-ups: the band's frames (one per frame time over 1.8 s,
        // the last one clearing it), the glow's steps and the sleeps between them,
        // which may end on a step that paints nothing; nothing else.
        QVERIFY2(rec.timers.size() <= 1800 / NavItem::bandFrameMs + 6 + glowFrames, qPrintable(rec.timers.join(QLatin1String(", "))));
    }

    // A step of the glow repaints only the pixels it changes where they can
    // be seen: every pixel of the content area that differs between the
    // frames before and after a step lies inside what the step repainted,
    // and a step that repaints changes a pixel. Under the dashboard and with
    // the page away (all of the glow open), from the slow turn to the
    // fastest drift and the swell.
    void glowStepRepaintsWhatChanges_data()
    {
        QTest::addColumn<bool>("pageShown");
        QTest::addColumn<qreal>("from");
        for (const bool shown : {true, false}) {
            const char *where = shown ? "dashboard" : "no page";
            QTest::addRow("%s, from the start", where) << shown << 0.0;
            QTest::addRow("%s, fastest", where) << shown << 9.0;
            QTest::addRow("%s, at the turn", where) << shown << 20.5;
        }
    }
    void glowStepRepaintsWhatChanges()
    {
        QFETCH(bool, pageShown);
        QFETCH(qreal, from);
        Dashboard d(true);
        QVERIFY(d.settled);
        if (!Motion::enabled())
            QSKIP("the system asks for reduced motion");
        auto *aurora = d.app->findChild<Aurora *>();
        QVERIFY(aurora && aurora->running());
        if (!pageShown)
            d.app->findChild<TopbarScope *>()->hide();
        QVERIFY(quiet(d.app.get(), {d.inWindow(d.selected()), d.glowStrip()}));
        clearOfTheMinute(kWindowMs);
        const QRect content = d.inWindow(aurora);
        qreal tau = from;
        aurora->setTau(tau);
        int stepsPainted = 0;
        for (int step = 0; step < 5; ++step) {
            const QImage before = d.app->grab(content).toImage();
            tau += Aurora::nextStep(aurora->width(), tau);
            QRegion painted;
            bool glowPainted = false;
            {
                Recorder rec(d.app.get());
                aurora->setTau(tau);
                for (const Recorder::Paint &p : std::as_const(rec.paints)) {
                    painted += p.rect.translated(-content.topLeft());
                    glowPainted = glowPainted || p.who.startsWith(QLatin1String("Aurora"));
                }
            }
            const QImage after = d.app->grab(content).toImage();
            QVERIFY(before.size() == after.size());
            int changed = 0;
            QStringList missed;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y)) {
                        ++changed;
                        if (!painted.contains(QPoint(x, y)) && missed.size() < 5)
                            missed << QStringLiteral("%1,%2").arg(x).arg(y);
                    }
            QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("tau %1: changed, not repainted at %2")
                                                      .arg(tau).arg(missed.join(QLatin1String("; ")))));
            QVERIFY2(!glowPainted || changed > 0, qPrintable(QStringLiteral("tau %1: repainted, nothing changed").arg(tau)));
            stepsPainted += glowPainted ? 1 : 0;
        }
        // The yardstick: with all of the glow open, every step shows.
        if (!pageShown)
            QCOMPARE(stepsPainted, 5);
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
        clearOfTheMinute(kWindowMs);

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

    // The app as a person starts it: the bar above offers a new build, the
    // news feed runs, the intro played, the cashier signed in with her PIN.
    // Over one whole cycle of the selected entry's band, counted per timer:
    // with motion on only the band and the glow step (each at its design
    // rate), with motion off or off the screen only the polls, and those at
    // most twice a second.
    void realStartWakesOnlyForWhatMoves_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::addColumn<Seen>("seen");
        QTest::newRow("motion on") << true << Seen::shown;
        QTest::newRow("motion off") << false << Seen::shown;
        QTest::newRow("minimised, motion on") << true << Seen::minimised;
        QTest::newRow("hidden, motion on") << true << Seen::hidden;
    }
    void realStartWakesOnlyForWhatMoves()
    {
        QFETCH(bool, motion);
        QFETCH(Seen, seen);
        RealStart start(motion);
        QVERIFY(start.started);
        QWidget *window = start.app.get();
        auto *bar = window->findChild<UpdateBar *>();
        QVERIFY(bar && bar->isVisible());
        QVERIFY(Push::running());
        if (motion && !Motion::enabled())
            QSKIP("the system asks for reduced motion");
        auto *item = window->findChild<NavItem *>(QStringLiteral("nav_orvo"));
        auto *aurora = window->findChild<Aurora *>();
        QVERIFY(item && aurora);
        QCOMPARE(item->shimmering(), motion);
        // A slow start can reach the demo's next news or its guest's order:
        // neither may come in the stretch measured, and the start's late
        // answers land before it.
        start.postponeNews();
        QVERIFY(quiet(window, {QRect(item->mapTo(window, QPoint()), item->size()), glowStripIn(window)}));
        if (seen == Seen::minimised)
            window->showMinimized();
        else if (seen == Seen::hidden)
            window->hide();
        if (seen != Seen::shown) {
            QVERIFY(!item->shimmerAwake());
            QVERIFY(!aurora->awake());
        }
        runFor(300); // what the change itself posted

        // One whole cycle of the band, so that the count does not hang on
        // where in the cycle the window starts.
        constexpr int kCycleMs = NavItem::shimmerCycleMs;
        Recorder rec(window);
        QElapsedTimer clock;
        clock.start();
        runFor(kCycleMs);
        const qint64 ms = clock.elapsed();
        const auto perSecond = [ms](int n) { return n * 1000.0 / ms; };

        const int polls = int(rec.timers.size() - rec.timersOtherThan(kPolls).size());
        QVERIFY2(perSecond(polls) <= 2, qPrintable(rec.timers.join(QLatin1String(", "))));
        if (seen != Seen::shown || !motion) {
            const QStringList other = rec.timersOtherThan(kPolls);
            QVERIFY2(other.isEmpty(), qPrintable(other.join(QLatin1String(", "))));
            QCOMPARE(rec.animationTicks, 0);
            if (seen != Seen::shown)
                QVERIFY2(rec.paints.isEmpty(), qPrintable(rec.paintsOutside({}).mid(0, 5).join(QLatin1String("; "))));
        } else {
            const QStringList other = rec.timersOtherThan(kPolls + QStringList{QStringLiteral("shimmerStep"),
                                                                                QStringLiteral("glowStep")});
            QVERIFY2(other.isEmpty(), qPrintable(other.join(QLatin1String(", "))));
            QCOMPARE(rec.animationTicks, 0);
            // The band: a frame per frame time over 30 % of the cycle, the one
            // that clears it and the sleep to the next band, per cycle that
            // the window touches.
            const int band = rec.timersNamed(QStringLiteral("shimmerStep"));
            QVERIFY2(band <= 2 * (kCycleMs * 3 / 10 / NavItem::bandFrameMs + 2), qPrintable(QString::number(band)));
            // The glow at its fastest moves a step under twice a second (and
            // may wake once more to find it covered).
            const int glow = rec.timersNamed(QStringLiteral("glowStep"));
            QVERIFY2(perSecond(glow) <= Aurora::fastestPxPerSecond / Aurora::stepPx + 1,
                     qPrintable(QString::number(glow)));
        }
        if (seen == Seen::shown)
            return;
        // Back on the screen, what moves moves again.
        window->showNormal();
        if (motion) {
            QTRY_VERIFY(item->shimmerAwake());
            QTRY_VERIFY(aurora->running());
        }
    }

    // News that comes while nobody can see the window shows its toast (it is
    // there on return) but plays no fade for nobody; with the window on
    // screen the fade plays, and its frames at the foot of the page do not
    // wake the glow above beyond its own drift.
    void newsOffScreenPlaysNoFade_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("on screen") << false;
        QTest::newRow("minimised") << true;
    }
    void newsOffScreenPlaysNoFade()
    {
        QFETCH(bool, minimised);
        Dashboard d(true);
        QVERIFY(d.settled);
        if (!Motion::enabled())
            QSKIP("the system asks for reduced motion");
        QTRY_VERIFY(Push::pullsEnded() > 0); // the feed knows where it stands
        QVERIFY(quiet(d.app.get(), {d.inWindow(d.selected()), d.glowStrip()}));
        if (minimised) {
            d.app->showMinimized();
            runFor(200); // what the change itself posted
        }
        Recorder rec(d.app.get());
        QElapsedTimer clock;
        clock.start();
        addDemoNews(d.demo.backend, QStringLiteral("Поставка принята"), QStringLiteral("Лимонады: 48 шт."));
        finish(Push::pullNow());
        QTRY_VERIFY(Toast::current(d.app.get()));
        QPointer<QWidget> shown = Toast::current(d.app.get());
        QTRY_VERIFY_WITH_TIMEOUT(!shown, Tl::toastDurationMs + TestTime::waitMs());
        QCOMPARE(rec.animationTicks > 0, !minimised);
        const int glow = rec.timersNamed(QStringLiteral("glowStep"));
        QVERIFY2(glow * 1000.0 / std::max<qint64>(clock.elapsed(), 1000) <= Aurora::fastestPxPerSecond / Aurora::stepPx + 1,
                 qPrintable(QStringLiteral("%1 wakes in %2 ms").arg(glow).arg(clock.elapsed())));
    }

    // A poll that brings what is already shown repaints nothing.
    void equalPollRepaintsNothing_data()
    {
        QTest::addColumn<ProviderFn>("provider");
        QTest::newRow("shift") << ProviderFn([]() -> ProviderBase & { return shiftProvider(); });
        QTest::newRow("bar shift") << ProviderFn([]() -> ProviderBase & { return barShiftProvider(); });
        QTest::newRow("hall") << ProviderFn([]() -> ProviderBase & { return hallProvider(); });
        QTest::newRow("tabs") << ProviderFn([]() -> ProviderBase & { return tabsProvider(); });
        QTest::newRow("red zone") << ProviderFn([]() -> ProviderBase & { return redzoneProvider(); });
    }
    void equalPollRepaintsNothing()
    {
        QFETCH(ProviderFn, provider);
        Dashboard d(false);
        QVERIFY(d.settled);
        QVERIFY(quiet(d.app.get()));
        ProviderBase &p = provider();
        QVERIFY(p.watcherCount() > 0); // the dashboard shows it

        const auto minute = [] { return QDateTime::currentMSecsSinceEpoch() / ClubTime::minuteMs; };
        const qint64 startMinute = minute();
        Recorder rec(d.app.get());
        QSignalSpy done(&p, &ProviderBase::settled);
        p.refresh(true);
        QVERIFY(done.wait(TestTime::waitMs()));
        runFor(300); // what the answer posted

        QVERIFY(p.hasValue());
        // A slow answer may outlast a minute's turn: the top bar's clock then
        // shows the new minute, and nothing else may repaint.
        QList<QRect> allowed;
        if (minute() != startMinute)
            if (auto *clock = d.app->findChild<QWidget *>(QStringLiteral("clubClock")))
                allowed << QRect(clock->mapTo(d.app.get(), QPoint()), clock->size());
        const QStringList outside = rec.paintsOutside(allowed);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.mid(0, 5).join(QLatin1String("; "))));
    }

    // Setters handed the value a widget already shows do not repaint it.
    void equalValueRepaintsNothing_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<Poke>("poke");
        auto live = [](QWidget *host) -> QWidget * {
            auto *t = new LiveText(QString(), Tl::Text::heroFigure, host);
            t->setAmount(12500);
            return t;
        };
        auto text = [](QWidget *host) -> QWidget * {
            return new MoneyText(QStringLiteral("₸ 12 500"), Tl::Text::heroFigure, host);
        };
        QTest::newRow("live text: amount") << Make(live) << Poke([](QWidget *w) {
            static_cast<LiveText *>(w)->setAmount(12500);
        });
        QTest::newRow("live text: style") << Make(live) << Poke([](QWidget *w) {
            static_cast<LiveText *>(w)->setStyle(Tl::Text::heroFigure);
        });
        QTest::newRow("live text: alignment") << Make(live) << Poke([](QWidget *w) {
            static_cast<LiveText *>(w)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        });
        QTest::newRow("money text: text") << Make(text) << Poke([](QWidget *w) {
            static_cast<MoneyText *>(w)->setText(QStringLiteral("₸ 12 500"));
        });
        QTest::newRow("money text: style") << Make(text) << Poke([](QWidget *w) {
            static_cast<MoneyText *>(w)->setStyle(Tl::Text::heroFigure);
        });
        QTest::newRow("money stat: amount") << Make([](QWidget *host) -> QWidget * {
            return new MoneyStat(QStringLiteral("Наличные"), 12500, {}, host);
        }) << Poke([](QWidget *w) { static_cast<MoneyStat *>(w)->setValue(12500); });
    }
    // Every reparenting of a built page restyles its whole tree; the page's
    // scroll area must not answer each one by measuring all of its content
    // while nobody can see it (a section is built, then moved into the frame).
    void hiddenPageIsNotMeasuredWhenMoved()
    {
        QWidget first, second;
        auto *block = new MeasuredBlock;
        KitPage page;
        page.addBlock(block, {.reveal = false});
        for (int i = 0; i < 3; ++i)
            page.setParent(i % 2 ? &first : &second);
        QCOMPARE(block->measured, 0);
        // Shown, it is laid out as usual.
        second.resize(400, 300);
        page.setParent(&second);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QTRY_VERIFY(block->measured > 0);
        QVERIFY(block->width() > 0);
    }

    // Kit labels take their colour from the palette alone: no own style sheet
    // (each made every reparenting repolish the label) and nothing in the
    // application's sheet that would paint over the palette once polished.
    void kitLabelsColourWithoutSheets_data()
    {
        QTest::addColumn<bool>("styled");
        QTest::newRow("default colour") << false;
        QTest::newRow("muted") << true;
    }
    void kitLabelsColourWithoutSheets()
    {
        QFETCH(bool, styled);
        const QColor want = styled ? Tl::muted : Tl::text;
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        QLabel *label = textLabel(QStringLiteral("₸ 12 500"), styled ? Tl::Text::label.withColor(Tl::muted)
                                                                      : Tl::Text::label);
        // A label restyled from a coloured sheet of old keeps no sheet either.
        label->setStyleSheet(QStringLiteral("color:red;"));
        setTextStyle(label, styled ? Tl::Text::label.withColor(Tl::muted) : Tl::Text::label);
        column->addWidget(label);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(label->styleSheet().isEmpty());
        QCOMPARE(label->palette().color(QPalette::WindowText), want);
        // What is painted: the darkest-to-brightest ink of the text is the colour.
        const QImage shot = label->grab().toImage();
        bool found = false;
        for (int y = 0; y < shot.height() && !found; ++y)
            for (int x = 0; x < shot.width() && !found; ++x)
                found = shot.pixelColor(x, y) == want;
        QVERIFY2(found, qPrintable(want.name()));
    }

    // The notices over the window stay above what opens later, but an
    // object that is no widget (a helper parented to the window) covers
    // nothing: it must not raise them and repaint all beneath.
    void overlaysRaiseOnlyForWidgets_data()
    {
        QTest::addColumn<Make>("make");
        QTest::newRow("ring notice") << Make([](QWidget *window) -> QWidget * {
            auto *n = new RingNotice(window, QStringLiteral("orders"), nullptr, {QStringLiteral("К заказам"), {}});
            n->add({QStringLiteral("Заказ ПК 12")}, {QStringLiteral("12")});
            n->show();
            return n;
        });
        QTest::newRow("toast") << Make([](QWidget *window) -> QWidget * {
            toast(window, QStringLiteral("Поставка принята"));
            return Toast::current(window);
        });
    }
    void overlaysRaiseOnlyForWidgets()
    {
        QFETCH(Make, make);
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QWidget> overlay = make(&window);
        QVERIFY(overlay);
        QVERIFY(quiet(&window)); // its entrance played
        Recorder rec(&window);
        auto *helper = new QObject(&window);
        QCoreApplication::sendPostedEvents();
        QVERIFY2(rec.paints.isEmpty(), qPrintable(rec.paintsOutside({}).mid(0, 5).join(QLatin1String("; "))));
        delete helper;
        // The yardstick: a widget opened later goes under it.
        auto *sheet = new QWidget(&window);
        sheet->setGeometry(window.rect());
        sheet->show();
        QVERIFY(overlay);
        const QObjectList &kids = window.children();
        QCOMPARE(kids.indexOf(overlay.data()) > kids.indexOf(sheet), true);
    }

    void equalValueRepaintsNothing()
    {
        QFETCH(Make, make);
        QFETCH(Poke, poke);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        QWidget *w = make(&host);
        column->addWidget(w);
        host.resize(400, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        PaintCounter painted(w);
        QTRY_VERIFY(!host.testAttribute(Qt::WA_PendingUpdate) && !w->testAttribute(Qt::WA_PendingUpdate));
        const int before = painted.paints;
        // Posted update requests are what a repaint waits on: sending them
        // now paints whatever the setter asked for.
        poke(w);
        poke(w);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(painted.paints, before);
        // The yardstick: an update does reach it the same way.
        w->update();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(painted.paints, before + 1);
    }
};

QTEST_MAIN(TestIdleCost)
#include "tst_idle_cost.moc"
