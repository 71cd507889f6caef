// Idle cost of a window, for the issue notes: CPU time and event-loop
// wake-ups over a stretch of seconds, for the demo's cash dashboard or for a
// bare Qt window of plain labels, shown normally, minimised or unmapped.
//
//   idle_probe app|bare [--real] [--motion-off] [--minimised|--unmapped]
//              [--seconds N] [--news-ms N] [--why]
//
// --real starts the app as a person starts the demo (support/real_start.h):
// the update offered in the bar, the news on, the intro, club code and PIN.
// --unmapped takes the window off an X server (as a window manager does on
// another desktop) without minimising it; elsewhere it acts as --minimised.
// --news-ms sets how often the demo has news in the real start (the demo
// program's 40 000; 0 for none), which tells news apart from idling.
//
// Prints one line: what, seconds, CPU % of one core, wake-ups per second.
// The demo back end answers from a thread of its own, and its time is not
// counted: the figures are the app's, as against a back end elsewhere.
// With --why, also what woke it: timer, socket and posted events by
// receiver, on stderr.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSocketNotifier>
#include <QLabel>
#include <QVBoxLayout>

#include <QThread>

#include <sys/resource.h>
#ifdef IDLE_PROBE_XCB
#include <xcb/xcb.h>
#endif
#include <unistd.h>

#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "support/demo_scope.h"
#include "support/real_start.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "core/motion.h"

namespace {
double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the events that can wake the loop, by kind and receiver.
class Why : public QObject {
public:
    QMap<QString, int> counts;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const char *kind = nullptr;
        switch (e->type()) {
        case QEvent::Timer: kind = "timer"; break;
        case QEvent::SockAct: kind = "socket"; break;
        case QEvent::MetaCall: kind = "queued"; break;
        case QEvent::UpdateRequest: kind = "update"; break;
        case QEvent::Paint: kind = "paint"; break;
        default: return false;
        }
        QString who = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty())
            who += QLatin1Char('#') + o->objectName();
        for (QObject *up = o->parent(); up; up = up->parent()) {
            who += QLatin1Char('<') + QString::fromLatin1(up->metaObject()->className());
            if (!up->objectName().isEmpty())
                who += QLatin1Char('#') + up->objectName();
            if (up->isWidgetType())
                break;
        }
        ++counts[QString::fromLatin1(kind) + QLatin1Char(' ') + who];
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const bool app = args.value(1) == QLatin1String("app");
    const bool real = args.contains(QStringLiteral("--real"));
    const bool unmapped = args.contains(QStringLiteral("--unmapped"));
    const bool minimised = args.contains(QStringLiteral("--minimised"));
    const bool motionOff = args.contains(QStringLiteral("--motion-off"));
    const int at = int(args.indexOf(QStringLiteral("--seconds")));
    const int seconds = at > 0 ? args.value(at + 1).toInt() : 60;
    const int newsAt = int(args.indexOf(QStringLiteral("--news-ms")));
    const int newsMs = newsAt > 0 ? args.value(newsAt + 1).toInt() : 40000;
    Shots::prepareApp();

    std::unique_ptr<RealStart> start;
    std::unique_ptr<DemoScope> demo;
    std::unique_ptr<QWidget> window;
    DemoScope *scope = nullptr;
    if (app && real) {
        start = std::make_unique<RealStart>(!motionOff, newsMs);
        if (!start->started)
            fprintf(stderr, "idle_probe: the real start did not reach the dashboard\n");
        scope = &start->demo;
    } else if (app) {
        demo = std::make_unique<DemoScope>();
        // The switch belongs to the scope; the session restore reads it too.
        Motion::setOff(motionOff);
        if (motionOff)
            demo->store->values.insert(QStringLiteral("motion"), QStringLiteral("0"));
        demo->onDevice(4);
        window = std::make_unique<TilloraApp>();
        scope = demo.get();
    } else {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        for (int i = 0; i < 40; ++i)
            column->addWidget(new QLabel(QStringLiteral("Строка %1 ₸ 12 500").arg(i)));
    }
    QWidget *shown = start ? static_cast<QWidget *>(start->app.get()) : window.get();
    shown->resize(1280, 800);
    shown->show();
    if (app && !real)
        waitUntil([&] {
            auto *shell = window->findChild<HomeShell *>();
            return shell && shell->page() && shiftProvider().hasValue();
        }, 20000);
    // Settle: data, entrances, and the demo's one scripted change (a guest's
    // order about a minute in), which is news, not idling.
    waitUntil([] { return false; }, 5000);
    if (app) {
        waitUntil([&] {
            return scope->backend.state().value(QStringLiteral("barOrders")).toObject().value(QStringLiteral("addedLater")).toBool();
        }, 90000);
        waitUntil([] { return false; }, 3000);
    }
    bool offServer = false;
#ifdef IDLE_PROBE_XCB
    if (unmapped) {
        if (auto *x11 = qapp.nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_unmap_window(x11->connection(), xcb_window_t(shown->winId()));
            xcb_flush(x11->connection());
            offServer = true;
        }
    }
#endif
    if (minimised || (unmapped && !offServer))
        shown->showMinimized();
    waitUntil([] { return false; }, 500);

    Why why;
    if (args.contains(QStringLiteral("--why")))
        qapp.installEventFilter(&why);
    QThread serverThread;
    if (app) {
        serverThread.start();
        scope->backend.serveFrom(&serverThread);
    }
    auto serverCpu = [&] {
        double s = 0;
        if (app)
            QMetaObject::invokeMethod(&scope->backend, [&] { s = cpuSeconds(RUSAGE_THREAD); },
                                      Qt::BlockingQueuedConnection);
        return s;
    };
    int wakeups = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakeups; });
    const double cpu0 = cpuSeconds() - serverCpu();
    QElapsedTimer clock;
    clock.start();
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &qapp, &QApplication::quit);
    end.start(seconds * 1000);
    qapp.exec();
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - serverCpu() - cpu0;
    printf("%s%s%s%s%s %.0fs cpu %.3f%% wakeups %.2f/s\n", app ? (real ? "app-real" : "app") : "bare",
           real && newsMs != 40000 ? qPrintable(QStringLiteral(" news-%1ms").arg(newsMs)) : "",
           motionOff ? " motion-off" : "", minimised ? " minimised" : "",
           unmapped ? (offServer ? " unmapped" : " unmapped(minimised)") : "", wall, 100 * cpu / wall,
           (wakeups - 1) / wall);
    for (auto it = why.counts.cbegin(); it != why.counts.cend(); ++it)
        fprintf(stderr, "%6d %s\n", it.value(), qPrintable(it.key()));
    if (args.contains(QStringLiteral("--why")))
        fprintf(stderr, "window active: %s\n", shown->isActiveWindow() ? "yes" : "no");
    fflush(stdout);
    fflush(stderr);
    // The back end lives on in its thread: leave without tearing down.
    _exit(0);
}
