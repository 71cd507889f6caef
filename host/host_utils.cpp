/*
 * Start-up helpers that wrap Windows' console, command-line and path calls. engineArguments sends
 * each argument through utf8FromWide. Failures come back as empty values or, for the program's
 * folder, as ".", so callers get no error to handle.
 */
#include "host_utils.h"

#include "engine_api.h"
#include "host_system.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>

void openDebugConsole()
{
    if (!hostSystem().allocConsole())
        return;
    FILE *unused = nullptr;
    freopen_s(&unused, "CONOUT$", "w", stdout);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio(true);
    tlResyncOutputStreams();
}

std::vector<std::string> engineArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8FromWide(argv[i]));
    LocalFree(argv);
    return arguments;
}

std::string utf8FromWide(const wchar_t *text)
{
    if (!text)
        return {};
    // The explicit length leaves out the terminator, so size counts text bytes only. Empty text
    // gives size 0 and returns below.
    const int length = static_cast<int>(wcsnlen(text, 32767));
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), size, nullptr, nullptr) == 0)
        return {};
    return utf8;
}

std::wstring programFolder()
{
    // Long paths: grow the buffer until the whole path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return L".";
        // A result equal to the buffer's size means the path was cut, so 260 units grow to 520,
        // then 1040, until it is smaller.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}
