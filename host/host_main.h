// The program's start-up and message loop, apart from wWinMain so tests can
// run it in-process.

#pragma once

// Returns the exit code: 0 after the main window was closed, 1 when it could
// not be opened.
int runHost();
