// Preloaded into the tillora launcher by tst_launcher: once the app's event
// loop runs, it writes the main window's geometry to $LAUNCHER_PROBE_OUT and
// closes the window, as the user would.

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

void probe()
{
    QTimer::singleShot(0, qApp, [] {
        QWidget *main = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                main = w;
        QFile out(qEnvironmentVariable("LAUNCHER_PROBE_OUT"));
        if (!out.open(QIODevice::WriteOnly))
            return;
        if (!main) {
            out.write("no window\n");
            QApplication::exit(3);
            return;
        }
        const QRect normal = main->normalGeometry();
        out.write(QStringLiteral("normal %1 %2 %3 %4\nmaximised %5\n")
                      .arg(normal.x())
                      .arg(normal.y())
                      .arg(normal.width())
                      .arg(normal.height())
                      .arg(main->isMaximized() ? 1 : 0)
                      .toUtf8());
        out.close();
        main->close();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(probe)
