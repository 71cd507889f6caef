// tillora-demo: serves the sample club on 127.0.0.1 for the app and screenshots.
// Usage: tillora-demo [port] [--no-shift]
//   port        default 8787
//   --no-shift  start with the last shift closed, so the day begins by
//               counting the drawer and opening a shift

#include <QCoreApplication>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

#include "demo_backend.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    quint16 wanted = 8787;
    bool noShift = false;
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg == QLatin1String("--no-shift"))
            noShift = true;
        else if (arg.toUShort())
            wanted = arg.toUShort();
    }
    DemoBackend backend;
    if (noShift)
        backend.startWithoutShift();
    // A late guest, a paid invoice: news for the desk now and then.
    setDemoNews(backend, 40000);
    if (!backend.listen(wanted)) {
        QTextStream(stderr) << "tillora-demo: port " << wanted << " is busy\n";
        return 1;
    }
    QTextStream(stdout) << "tillora-demo: serving club \"demo\" at " << backend.base()
                        << (noShift ? " (no shift open)" : " (shift №42 open)") << Qt::endl;
    return app.exec();
}
