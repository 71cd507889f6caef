// Idle cost of a window, for the issue notes: CPU time and event-loop
// wake-ups over a stretch of seconds, for the demo's cash dashboard or for a
// bare Qt window of plain labels, shown normally or minimised.
//
//   idle_probe app|bare [--motion-off] [--minimised] [--seconds N]
//
// Prints one line: what, seconds, CPU % of one core, wake-ups per second.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

#include <sys/resource.h>

#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "core/motion.h"

namespace {
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const bool app = args.value(1) == QLatin1String("app");
    const bool minimised = args.contains(QStringLiteral("--minimised"));
    const bool motionOff = args.contains(QStringLiteral("--motion-off"));
    const int at = int(args.indexOf(QStringLiteral("--seconds")));
    const int seconds = at > 0 ? args.value(at + 1).toInt() : 60;
    Shots::prepareApp();
    Motion::setOff(motionOff);

    std::unique_ptr<DemoScope> demo;
    std::unique_ptr<QWidget> window;
    if (app) {
        demo = std::make_unique<DemoScope>();
        if (motionOff)
            demo->store->values.insert(QStringLiteral("motion"), QStringLiteral("0"));
        demo->onDevice(4);
        window = std::make_unique<TilloraApp>();
    } else {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        for (int i = 0; i < 40; ++i)
            column->addWidget(new QLabel(QStringLiteral("Строка %1 ₸ 12 500").arg(i)));
    }
    window->resize(1280, 800);
    window->show();
    if (app)
        waitUntil([&] {
            auto *shell = window->findChild<HomeShell *>();
            return shell && shell->page() && shiftProvider().hasValue();
        }, 20000);
    // Settle: data, entrances.
    waitUntil([] { return false; }, 5000);
    if (minimised)
        window->showMinimized();
    waitUntil([] { return false; }, 500);

    int wakeups = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakeups; });
    const double cpu0 = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &qapp, &QApplication::quit);
    end.start(seconds * 1000);
    qapp.exec();
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    printf("%s%s%s %.0fs cpu %.3f%% wakeups %.2f/s\n", app ? "app" : "bare", motionOff ? " motion-off" : "",
           minimised ? " minimised" : "", wall, 100 * cpu / wall, (wakeups - 1) / wall);
    return 0;
}
