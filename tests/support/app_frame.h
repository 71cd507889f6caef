#pragma once
// The app window for one demo employee, settled on its first section.

#include <functional>
#include <memory>

#include <QSize>

#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

struct AppFrame {
    explicit AppFrame(qint64 employee, const std::function<void(DemoBackend &)> &prepare = {},
                      QSize size = {1280, 800})
    {
        if (prepare)
            prepare(demo.backend);
        demo.onDevice(employee);
        app = std::make_unique<TilloraApp>();
        app->resize(size);
        app->show();
        // The shift and the settings load afresh for this sign-in: on a busy
        // machine that takes a while.
        waitUntil([this] { return shell() && shiftProvider().hasValue() && settingsProvider().hasValue(); }, 15000);
    }
    HomeShell *shell() const { return app ? app->findChild<HomeShell *>() : nullptr; }
    bool signedIn() const { return sessionController().session().me.has_value(); }

    DemoScope demo;
    std::unique_ptr<TilloraApp> app;
};
