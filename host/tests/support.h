// Helpers of the host tests: waiting on conditions while pumping messages,
// the theme value in the registry, and a recorder for the title bar colour.

#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Pumps this thread's messages until done() holds or timeoutMs passed.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);
// Dispatches what is queued now, without waiting.
void pumpPending();

// The user's "AppsUseLightTheme": set as a DWORD, as a string, or removed.
void setLightThemeDword(DWORD value);
void setLightThemeString(const wchar_t *value);
void removeLightTheme();

// Replaces DwmSetWindowAttribute for the life of the object and records calls.
struct DwmRecorder
{
    struct Call
    {
        HWND window;
        DWORD attribute;
        BOOL value;
    };
    DwmRecorder();
    ~DwmRecorder();
    static std::vector<Call> calls;
};

bool contains(const std::vector<std::string> &log, const std::string &line);
int count(const std::vector<std::string> &log, const std::string &line);
// Lines of log that start with prefix, in order.
std::vector<std::string> linesStarting(const std::vector<std::string> &log, const std::string &prefix);
