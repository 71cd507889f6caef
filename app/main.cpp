// The app's entry: loaded from the data folder by the tillora program.

#include <QApplication>
#include <QLocale>

#include "core/api.h"
#include "core/keystore.h"
#include "core/platform.h"
#include "core/scope.h"
#include "core/updater.h"
#include "core/watch.h"
#include "widgets/intro.h"
#include "widgets/save_dialog.h"
#include "root.h"

#ifndef TILLORA_API_BASE
#error "TILLORA_API_BASE is a build setting"
#endif

extern "C" Q_DECL_EXPORT int tillora_main()
{
    // The host's command line is not the app's business.
    static int argc = 1;
    static char name[] = "tillora";
    static char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillora"));
    QApplication::setOrganizationName(QStringLiteral("Tillora"));
    // Numbers and dates of the toolkit stay in the English locale; its
    // texts (a field's context menu, standard buttons) speak Russian like the app.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    installToolkitRussian();
    // Errors and stalls are watched from the first event on.
    Watch::install();
    installSaveDialog();

    Scope scope(new Api(QStringLiteral(TILLORA_API_BASE)), new SecureKeyStore);
    // Checks for a new build now and then; never waited for.
    updater().start();
    IntroGate::arm();

    TilloraApp window;
    window.resize(1280, 720);
    window.move(10, 10);
    window.showMaximized();
    return app.exec();
}
