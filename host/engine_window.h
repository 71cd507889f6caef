// The main window: hosts the UI engine's view in its client area, with the
// platform plugins registered, and shows itself maximised at the first frame.

#pragma once

#include "engine_api.h"
#include "engine_project.h"
#include "win32_window.h"

class EngineWindow : public Win32Window
{
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

protected:
    LRESULT onMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onOpened() override;
    void onClosing() override;

private:
    void releaseController();

    EngineProject _project;
    TlEngineController *_viewController = nullptr;
};

// Registers the six platform plugins with the engine, in their fixed order.
void registerHostPlugins(TlEngine *engine);
