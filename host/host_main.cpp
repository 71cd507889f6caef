#include "host_main.h"

#include "engine_window.h"
#include "host_system.h"
#include "host_utils.h"

#include <windows.h>
#include <objbase.h>

#include <memory>

int runHost()
{
    // From a command prompt the output goes there; under a debugger without
    // one, a console of our own.
    if (!hostSystem().attachConsole(ATTACH_PARENT_PROCESS) && hostSystem().isDebuggerPresent())
        openDebugConsole();

    // COM belongs to this thread only when it was initialised here (S_OK) or
    // already (S_FALSE); a refusal leaves nothing to undo.
    const HRESULT com = hostSystem().coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool comInitialised = com == S_OK || com == S_FALSE;

    // The app lies beside the program, wherever it was started from.
    EngineProject project = engineProjectFrom(programFolder() + L"\\data");
    project.entryArguments = engineArguments();

    auto window = std::make_unique<EngineWindow>(project);
    if (!window->open(L"Tillora", Point{10, 10}, Size{1280, 720})) {
        window.reset();
        return 1;
    }
    window->quitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    if (comInitialised)
        hostSystem().coUninitialize();
    window.reset();
    return 0;
}
