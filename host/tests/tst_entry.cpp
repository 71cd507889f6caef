// The program's start-up in-process (console, COM, loop, exit codes) and its
// utilities; the arguments through args_probe.exe started by CreateProcessW.

#include "host_main.h"
#include "host_system.h"
#include "host_utils.h"
#include "support.h"
#include "stub_control.h"
#include "win32_window.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <fstream>
#include <sstream>

namespace {

// ---- utf8FromWide

struct Utf8Case
{
    const char *name;
    std::wstring text; // used unless null
    // A separate flag is needed because a std::wstring cannot stand for a null pointer. When it is
    // set, text is ignored and the function gets nullptr.
    bool null;
    std::string expected;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Test, convertsValidUtf16Only)
{
    const Utf8Case &c = GetParam();
    // The text goes in through c_str(), so the function sees no length and has to find the end by
    // the terminator.
    EXPECT_EQ(utf8FromWide(c.null ? nullptr : c.text.c_str()), c.expected);
}

// A lone surrogate empties the whole result instead of dropping one unit: "a", D800, "z" gives ""
// and not "az". The lengths 32767 and 32768 sit on both sides of the limit, and both must give
// 32767 units.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8Test,
    ::testing::Values(Utf8Case{"null", L"", true, ""}, Utf8Case{"empty", L"", false, ""},
                      Utf8Case{"ascii", L"data\\app.so", false, "data\\app.so"},
                      Utf8Case{"cyrillic", L"\x041a\x0430\x0441\x0441\x0430 \x20b8", false,
                               "\xd0\x9a\xd0\xb0\xd1\x81\xd1\x81\xd0\xb0 \xe2\x82\xb8"},
                      Utf8Case{"surrogatePair", L"\xd83c\xdfae", false, "\xf0\x9f\x8e\xae"},
                      Utf8Case{"loneHighSurrogate", L"a\xd800z", false, ""},
                      Utf8Case{"loneLowSurrogate", L"\xdc00", false, ""},
                      Utf8Case{"longestKept", std::wstring(32767, L'a'), false, std::string(32767, 'a')},
                      Utf8Case{"cutAt32767", std::wstring(32768, L'b'), false, std::string(32767, 'b')},
                      Utf8Case{"cutCyrillic", std::wstring(32768, L'\x0416'), false,
                               [] {
                                   // Repeats the two-byte form of U+0416 32767 times, 65534 bytes
                                   // in all. This shows that the cut counts UTF-16 units of the
                                   // input, not bytes of the output.
                                   std::string s;
                                   for (int i = 0; i < 32767; ++i)
                                       s += "\xd0\x96";
                                   return s;
                               }()}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- engineArguments, in a process of its own

std::vector<std::string> probeArguments(const std::wstring &tail)
{
    const std::wstring folder = programFolder();
    const std::wstring out = folder + L"\\args_probe.out";
    // Removes the output of an earlier run, so a probe that writes nothing cannot pass on old
    // lines.
    DeleteFileW(out.c_str());
    // The child inherits this process's environment, since CreateProcessW gets a null environment
    // block below. The variable therefore has to be set before the start.
    SetEnvironmentVariableW(L"ARGS_PROBE_OUT", out.c_str());
    const std::wstring exe = folder + L"\\args_probe.exe";
    // The program path is quoted so that blanks in the folder do not split it. The tail is
    // appended raw, because its quoting is what the cases examine.
    std::wstring commandLine = L"\"" + exe + L"\"" + (tail.empty() ? L"" : L" " + tail);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the buffer of a non-const string
    // through data().
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "args_probe.exe did not start: " << GetLastError();
        return {};
    }
    WaitForSingleObject(pi.hProcess, 30000);
    // If the wait runs out after 30 seconds, the code read is STILL_ACTIVE (259); if it cannot be
    // read at all, 99 stays. Both fail the check for 0.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);

    std::vector<std::string> arguments;
    std::ifstream in(out.c_str());
    // Each line is one argument written as two hexadecimal digits per byte, so "6f6e65" becomes
    // "one". An empty line is kept as an empty argument, which the cases with "" rely on.
    for (std::string line; std::getline(in, line);) {
        std::string bytes;
        for (size_t i = 0; i + 1 < line.size(); i += 2)
            bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        arguments.push_back(bytes);
    }
    return arguments;
}

struct ArgsCase
{
    const char *name;
    // Command-line text after the program path, exactly as typed. When it is empty, not even the
    // separating blank is added.
    std::wstring tail;
    std::vector<std::string> expected;
};

class ArgsTest : public ::testing::TestWithParam<ArgsCase>
{
};

TEST_P(ArgsTest, handsTheArgumentsAfterTheProgramPathInUtf8)
{
    EXPECT_EQ(probeArguments(GetParam().tail), GetParam().expected);
}

// An argument that cannot be converted becomes an empty string instead of vanishing. In the last
// case "last" stays third and does not slip into second place.
INSTANTIATE_TEST_SUITE_P(
    Args, ArgsTest,
    ::testing::Values(ArgsCase{"none", L"", {}}, ArgsCase{"quotedBlank", L"one \"two words\"", {"one", "two words"}},
                      ArgsCase{"emptyQuoted", L"a \"\" b", {"a", "", "b"}},
                      ArgsCase{"escapedQuote", L"\"say \\\"hi\\\"\"", {"say \"hi\""}},
                      ArgsCase{"cyrillic", L"\x041a\x043b\x0443\x0431 \"\x2116 1\"",
                               {"\xd0\x9a\xd0\xbb\xd1\x83\xd0\xb1", "\xe2\x84\x96 1"}},
                      ArgsCase{"loneSurrogateKeepsItsPlace", L"first \xd800 last", {"first", "", "last"}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the start-up, in-process against the stand-in engine

struct Calls
{
    int attach = 0;
    DWORD attachedTo = 0;
    int alloc = 0;
    int coInit = 0;
    DWORD coInitFlags = 0;
    int coUninit = 0;
    // From here on the fields are inputs that the replacement functions return. The ones above
    // record the calls made.
    BOOL attachResult = TRUE;
    BOOL debugger = FALSE;
    HRESULT coInitResult = S_OK;
};
// Shared between the tests and the capture-less lambdas installed by SetUp, which assigns a fresh
// object so that counts start at zero for each test.
Calls calls;

class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StubReset();
        StubSetFirstFrameDelay(0);
        calls = Calls{};
        auto &sys = hostSystem();
        // hostSystem() gives access to a table of functions that can be replaced, so start-up code
        // calling through it reaches these recorders and not Windows.
        sys.attachConsole = [](DWORD pid) -> BOOL {
            ++calls.attach;
            calls.attachedTo = pid;
            return calls.attachResult;
        };
        sys.isDebuggerPresent = []() -> BOOL { return calls.debugger; };
        // The test's own output must stay where it is.
        sys.allocConsole = []() -> BOOL {
            ++calls.alloc;
            return FALSE;
        };
        sys.coInitializeEx = [](LPVOID, DWORD flags) -> HRESULT {
            ++calls.coInit;
            calls.coInitFlags = flags;
            return calls.coInitResult;
        };
        sys.coUninitialize = []() { ++calls.coUninit; };
    }
    void TearDown() override
    {
        // The real functions go back first, so the replacements do not outlive the test. The count
        // of zero then shows that no window object was left behind.
        hostSystem() = realHostSystem();
        pumpPending();
        EXPECT_EQ(Win32Window::objectCount(), 0);
    }
};

// Closes the main window from inside the message loop once it is shown.
bool mainWindowSeen = false;
// Timer calls that did not find a shown window. At 10 ms or more per call, passing 500 takes at
// least about five seconds.
int closerTicks = 0;

// A timer callback without a window. It runs when the message loop dispatches WM_TIMER, so it acts
// only while a loop is turning on this thread.
void CALLBACK closeWhenShown(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND main = FindWindowW(kMainWindowClass, L"Tillora");
    // The window can be found by class and title while it is still hidden, so visibility and the
    // maximised state are checked before it is closed.
    if (main && IsWindowVisible(main) && IsZoomed(main)) {
        mainWindowSeen = true;
        // A timer set without a window gets its id from the system, and the callback's argument is
        // where this code takes it from.
        KillTimer(nullptr, id);
        PostMessageW(main, WM_CLOSE, 0, 0);
    } else if (++closerTicks > 500) {
        KillTimer(nullptr, id);
        // Ends the loop when the window never shows, so that the test fails instead of hanging. No
        // test here expects code 7.
        PostQuitMessage(7);
    }
}

int runHostAndClose()
{
    mainWindowSeen = false;
    closerTicks = 0;
    // The timer must exist before runHost(), which returns only after its loop has ended. Its
    // ticks wait until that loop dispatches them.
    SetTimer(nullptr, 0, 10, closeWhenShown);
    return runHost();
}

struct ComCase
{
    const char *name;
    HRESULT result;
    // S_OK and S_FALSE are both successes and each needs one matching uninitialise call. A failure
    // code such as RPC_E_CHANGED_MODE needs none.
    int expectedUninit;
};

class ComTest : public StartUpTest, public ::testing::WithParamInterface<ComCase>
{
};

TEST_P(ComTest, undoesComOnlyWhenItWasInitialised)
{
    calls.coInitResult = GetParam().result;
    // The run must open its window and end with 0 in all four cases, so a failed COM
    // initialisation does not stop the program.
    EXPECT_EQ(runHostAndClose(), 0);
    EXPECT_TRUE(mainWindowSeen);
    EXPECT_EQ(calls.coInit, 1);
    EXPECT_EQ(calls.coInitFlags, DWORD(COINIT_APARTMENTTHREADED));
    EXPECT_EQ(calls.coUninit, GetParam().expectedUninit);
}

INSTANTIATE_TEST_SUITE_P(Com, ComTest,
                         ::testing::Values(ComCase{"initialised", S_OK, 1}, ComCase{"alreadyInitialised", S_FALSE, 1},
                                           ComCase{"otherApartment", RPC_E_CHANGED_MODE, 0},
                                           ComCase{"outOfMemory", E_OUTOFMEMORY, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ConsoleCase
{
    const char *name;
    BOOL attaches;
    BOOL debugger;
    // One allocation is expected only for a failed attach together with a debugger; the other
    // three combinations expect none.
    int expectedAlloc;
};

class ConsoleTest : public StartUpTest, public ::testing::WithParamInterface<ConsoleCase>
{
};

TEST_P(ConsoleTest, opensAConsoleOnlyUnderADebuggerWithoutAParentConsole)
{
    calls.attachResult = GetParam().attaches;
    calls.debugger = GetParam().debugger;
    // The console is settled before the window: a failing view keeps the run short.
    StubSetFailure("view");
    EXPECT_EQ(runHost(), 1);
    EXPECT_EQ(calls.attach, 1);
    EXPECT_EQ(calls.attachedTo, DWORD(ATTACH_PARENT_PROCESS));
    EXPECT_EQ(calls.alloc, GetParam().expectedAlloc);
    // A console that cannot be allocated is left alone.
    EXPECT_FALSE(contains(StubLog(), "resync"));
}

INSTANTIATE_TEST_SUITE_P(Console, ConsoleTest,
                         ::testing::Values(ConsoleCase{"parentConsole", TRUE, FALSE, 0},
                                           ConsoleCase{"parentConsoleUnderDebugger", TRUE, TRUE, 0},
                                           ConsoleCase{"noConsole", FALSE, FALSE, 0},
                                           ConsoleCase{"debuggerWithoutConsole", FALSE, TRUE, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartUpTest, quitsAfterTheEngineIsReleasedWithCodeZero)
{
    EXPECT_EQ(runHostAndClose(), 0);
    const auto log = StubLog();
    // Comparing the whole list also proves that there is exactly one release entry.
    EXPECT_EQ(linesStarting(log, "release"), std::vector<std::string>{"release window=1 quit=0"});
    EXPECT_EQ(count(log, "frame"), 1);
    // A null title matches any title, so no window of this class may be left.
    EXPECT_EQ(FindWindowW(kMainWindowClass, nullptr), nullptr);
}

TEST_F(StartUpTest, endsWithCodeOneWithoutALoopWhenTheViewFails)
{
    StubSetFailure("view");
    mainWindowSeen = false;
    EXPECT_EQ(runHost(), 1);
    EXPECT_FALSE(contains(StubLog(), "frame"));
    EXPECT_FALSE(contains(StubLog(), "nextFrame"));
    EXPECT_EQ(FindWindowW(kMainWindowClass, nullptr), nullptr);
}

TEST_F(StartUpTest, startsTheAppFromTheDataFolderBesideTheProgram)
{
    // Started from elsewhere: the working directory has no say.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    SetCurrentDirectoryW(temp);
    const int code = runHostAndClose();
    // The working directory belongs to the whole process. It is restored before the first check,
    // so a failing ASSERT cannot leave later tests in the temporary folder.
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(code, 0);
    const auto created = linesStarting(StubLog(), "create");
    ASSERT_EQ(created.size(), 1u);
    const std::string app = utf8FromWide((programFolder() + L"\\data\\app.so").c_str());
    // The blank on each side makes the path match as a complete field, so a longer path that
    // merely contains it is not accepted.
    EXPECT_NE(created[0].find(" app=" + app + " "), std::string::npos) << created[0];
}

TEST_F(StartUpTest, openDebugConsoleStopsWhenNoConsoleCanBeMade)
{
    // The replacement allocConsole returns FALSE, so the function has to stop there and leave the
    // engine's log empty.
    openDebugConsole();
    EXPECT_EQ(calls.alloc, 1);
    EXPECT_TRUE(StubLog().empty());
}

} // namespace
