/*
 * Lets the host tests wait, change the theme and watch title bar calls. waitUntil alternates
 * pumping with checking, so windows keep working meanwhile. The theme helpers write to the current
 * user's registry, where a value stays until it is removed. DwmRecorder swaps one entry of the
 * live system table and puts the real function back at its end.
 */
#include "support.h"

#include "host_system.h"

#include <algorithm>

namespace {
constexpr const wchar_t *kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
}

std::vector<DwmRecorder::Call> DwmRecorder::calls;

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        pumpPending();
        if (done())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        // Wakes at a message or after at most 20 ms, so a condition that changes without one is
        // still noticed. With 5 ms left it waits only 5.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 20)), QS_ALLINPUT);
    }
}

void pumpPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void setLightThemeDword(DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &value, sizeof(value));
}

void setLightThemeString(const wchar_t *value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_SZ, value,
                    static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

void removeLightTheme()
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
}

DwmRecorder::DwmRecorder()
{
    calls.clear();
    // A function pointer cannot carry captured state, which is why calls is static.
    hostSystem().dwmSetWindowAttribute = [](HWND window, DWORD attribute, LPCVOID value, DWORD size) -> HRESULT {
        calls.push_back({window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1});
        return S_OK;
    };
}

DwmRecorder::~DwmRecorder()
{
    hostSystem().dwmSetWindowAttribute = realHostSystem().dwmSetWindowAttribute;
}

bool contains(const std::vector<std::string> &log, const std::string &line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

int count(const std::vector<std::string> &log, const std::string &line)
{
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

std::vector<std::string> linesStarting(const std::vector<std::string> &log, const std::string &prefix)
{
    std::vector<std::string> out;
    // Searching backwards from position 0 tests the start of the line only.
    for (const auto &line : log)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}
