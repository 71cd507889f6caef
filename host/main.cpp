// tillora.exe: opens the main window with the UI engine and the app from the
// data folder beside the program, and runs until the window is closed.

#include "host_main.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The arguments are read again from the process for the engine, and the
    // window shows itself at the engine's first frame.
    return runHost();
}
