// System calls whose effect Wine cannot show or a test must not trigger for
// real (the title bar colour, consoles, COM). Production code calls them
// through this table; tests swap entries and restore them.

#pragma once

#include <windows.h>

struct HostSystem
{
    HRESULT(WINAPI *dwmSetWindowAttribute)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
    BOOL(WINAPI *attachConsole)(DWORD processId);
    BOOL(WINAPI *isDebuggerPresent)();
    BOOL(WINAPI *allocConsole)();
    HRESULT(WINAPI *coInitializeEx)(LPVOID reserved, DWORD flags);
    void(WINAPI *coUninitialize)();
};

// The live table, filled with the real functions.
HostSystem &hostSystem();
// The real functions, for tests that restore the table.
const HostSystem &realHostSystem();
