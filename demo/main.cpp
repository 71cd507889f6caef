// tillora-demo: serves the sample club on 127.0.0.1 for the app and screenshots.
// Usage: tillora-demo [port]   (default 8787)

#include <QCoreApplication>
#include <QTextStream>

#include "demo_backend.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const quint16 wanted = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUShort()) : 8787;
    DemoBackend backend;
    if (!backend.listen(wanted)) {
        QTextStream(stderr) << "tillora-demo: port " << wanted << " is busy\n";
        return 1;
    }
    QTextStream(stdout) << "tillora-demo: serving club \"demo\" at " << backend.base() << Qt::endl;
    return app.exec();
}
