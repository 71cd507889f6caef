// The engine window against the stand-in engine: start-up order, plugins,
// first frame, the engine's message hook, font reloads and release on close.

#include "engine_window.h"
#include "host_utils.h"
#include "support.h"
#include "stub_control.h"

#include <gtest/gtest.h>

namespace {

EngineProject testProject()
{
    return engineProjectFrom(programFolder() + L"\\data");
}

// Each registrar request is followed directly by its registration, and the name ending the second
// line proves that the function got the registrar made for it.
const std::vector<std::string> kPluginPairs = {
    "registrar AudioPlayerPlugin",   "register audio player with AudioPlayerPlugin",
    "registrar FileSelectorPlugin",  "register file selector with FileSelectorPlugin",
    "registrar FirebaseCorePlugin",  "register firebase core with FirebaseCorePlugin",
    "registrar SecureStoragePlugin", "register secure storage with SecureStoragePlugin",
    "registrar ClipboardPlugin",     "register clipboard with ClipboardPlugin",
    "registrar UrlLauncherPlugin",   "register url launcher with UrlLauncherPlugin",
};

std::vector<std::string> pluginLines(const std::vector<std::string> &log)
{
    std::vector<std::string> out;
    // The two prefixes differ at their seventh letter, so both have to be tested.
    for (const auto &line : log)
        if (line.rfind("registrar ", 0) == 0 || line.rfind("register ", 0) == 0)
            out.push_back(line);
    return out;
}

class EngineWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StubReset();
        // Frames wait for StubPresentFrame unless a test sets a delay, so no timer shows the
        // window in the middle of a check.
        StubSetFirstFrameDelay(-1);
    }
    void TearDown() override
    {
        pumpPending();
        // The windows local to the test body are gone by now, so a count other than 0 means that
        // an object was left behind.
        EXPECT_EQ(Win32Window::objectCount(), 0);
    }
};

TEST_F(EngineWindowTest, startsTheEngineInTheClientAreaAndRegistersThePlugins)
{
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    const RECT client = window.clientArea();
    const std::string size = std::to_string(client.right) + "x" + std::to_string(client.bottom);
    const std::wstring data = programFolder() + L"\\data";

    // The whole log is compared, so an added, lost or reordered engine call fails the test. The
    // DPI is asked for before the engine is created. "entry=" ends empty because the project sets
    // no entry point, and an empty string's c_str() is not null.
    std::vector<std::string> expected = {"dpi",
                                         "create " + size + " app=" + utf8FromWide((data + L"\\app.so").c_str()) +
                                             " assets=" + utf8FromWide((data + L"\\app_assets").c_str()) +
                                             " icu=" + utf8FromWide((data + L"\\icudtl.dat").c_str()) +
                                             " entry= args=0",
                                         "engine", "view"};
    expected.insert(expected.end(), kPluginPairs.begin(), kPluginPairs.end());
    expected.insert(expected.end(), {"viewWindow", "nextFrame", "redraw"});
    EXPECT_EQ(StubLog(), expected);

    HWND view = StubViewWindow();
    EXPECT_EQ(GetAncestor(view, GA_PARENT), window.handle());
    EXPECT_EQ(GetFocus(), view);
}

TEST_F(EngineWindowTest, staysHiddenUntilTheFirstFrameThenShowsMaximised)
{
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    // Anything already queued gets its chance to show the window before the check.
    pumpPending();
    EXPECT_FALSE(IsWindowVisible(window.handle()));

    StubPresentFrame();
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_TRUE(IsZoomed(window.handle()));
    // Shown maximised, not at the created 1280 x 720.
    RECT r{};
    GetWindowRect(window.handle(), &r);
    // Needs a screen on which a maximised window is wider than 1280 pixels.
    EXPECT_GT(r.right - r.left, 1280);

    // The view still fills the maximised client area.
    RECT client = window.clientArea(), v{};
    GetWindowRect(StubViewWindow(), &v);
    // Turns the view's screen rectangle into client coordinates, its two corners taken as two
    // points, so that it can be compared with the client area.
    MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT *>(&v), 2);
    EXPECT_TRUE(EqualRect(&client, &v));
}

TEST_F(EngineWindowTest, showsItselfWhenTheEnginePresentsOnItsOwn)
{
    StubSetFirstFrameDelay(30);
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    // The 30 ms timer reaches its handler through message dispatch, so the window is still hidden
    // until waitUntil pumps.
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(window.handle()) && IsZoomed(window.handle()); }));
    EXPECT_EQ(count(StubLog(), "frame"), 1);
}

TEST_F(EngineWindowTest, registersThePluginsOncePerOpenInOrder)
{
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    EXPECT_EQ(pluginLines(StubLog()), kPluginPairs);
    // Opening the same object again starts a second engine, which needs its own registrations, so
    // the log holds the six pairs twice.
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    std::vector<std::string> twice = kPluginPairs;
    twice.insert(twice.end(), kPluginPairs.begin(), kPluginPairs.end());
    EXPECT_EQ(pluginLines(StubLog()), twice);
    // The first window's engine went before the second started.
    EXPECT_EQ(linesStarting(StubLog(), "release").size(), 1u);
    EXPECT_EQ(linesStarting(StubLog(), "create").size(), 2u);
}

// failure is the text for StubSetFailure; missingApp instead points the project at a library path
// where no file lies.
struct FailureCase
{
    const char *name;
    const char *failure;
    bool missingApp;
};

class EngineFailureTest : public EngineWindowTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(EngineFailureTest, failsToOpenAndStaysUnseen)
{
    StubSetFailure(GetParam().failure);
    EngineProject project = testProject();
    if (GetParam().missingApp)
        project.appLibraryPath = programFolder() + L"\\nowhere\\app.so";
    EngineWindow window(project);
    EXPECT_FALSE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    pumpPending();
    // Had a callback been set in spite of the failure, this frame would run it and show the
    // window.
    StubPresentFrame();
    // A failed open may leave no handle or a hidden window; both count as unseen.
    EXPECT_FALSE(window.handle() && IsWindowVisible(window.handle()));
    // Registration comes after the checks for engine and view, so no plugin may have been touched
    // in any of the cases.
    EXPECT_TRUE(pluginLines(StubLog()).empty());
    EXPECT_FALSE(contains(StubLog(), "nextFrame"));
}

// The third case leaves the failure text empty, so the absent file alone stops the engine. The
// last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(Failure, EngineFailureTest,
                         ::testing::Values(FailureCase{"noEngine", "engine", false},
                                           FailureCase{"noView", "view", false},
                                           FailureCase{"noAppLibrary", "", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A message offered to the engine's hook: what comes back and whether the
// window's own handling ran.
struct HookCase
{
    const char *name;
    UINT message;
    bool hooked;
    LRESULT expectedResult;
    int expectedReloads;
};

class EngineHookTest : public EngineWindowTest, public ::testing::WithParamInterface<HookCase>
{
};

TEST_P(EngineHookTest, theHookAnswersFirst)
{
    const HookCase c = GetParam();
    // Set before opening, so the hook is already in force when the window gets its controller. 42
    // is an answer that the window's own handling would not give for these messages.
    if (c.hooked)
        StubHookMessage(c.message, 42);
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {800, 600}));
    HWND view = StubViewWindow();

    LRESULT result = 0;
    if (c.message == WM_SIZE) {
        // Resized behind the window's back: only the base's WM_SIZE refits the view.
        SetWindowPos(window.handle(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING);
        // Shrunk after the resize, so only the WM_SIZE sent next can bring the view back to the
        // full client area.
        MoveWindow(view, 0, 0, 5, 5, FALSE);
        const RECT client = window.clientArea();
        result = SendMessageW(window.handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        RECT v{};
        GetClientRect(view, &v);
        // Unhooked, the view must match the client area again; hooked, the base never sees the
        // message and the view stays at 5 x 5.
        EXPECT_EQ(v.right == client.right && v.bottom == client.bottom, !c.hooked);
    } else if (c.message == WM_SETTEXT) {
        result = SendMessageW(window.handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Renamed"));
        wchar_t title[32] = {};
        GetWindowTextW(window.handle(), title, 32);
        // A hooked WM_SETTEXT does not reach the default handling that stores the title, so the
        // old one remains.
        EXPECT_STREQ(title, c.hooked ? L"Tillora" : L"Renamed");
    } else {
        result = SendMessageW(window.handle(), c.message, 0, 0);
    }
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(count(StubLog(), "reloadFonts"), c.expectedReloads);
}

// Each message comes hooked and unhooked. Only the unhooked font change reloads fonts, once,
// because a hook's answer returns before that step. The unhooked WM_SETTEXT gives TRUE, the
// default handling's sign of success.
INSTANTIATE_TEST_SUITE_P(Hook, EngineHookTest,
                         ::testing::Values(HookCase{"hookedSize", WM_SIZE, true, 42, 0},
                                           HookCase{"size", WM_SIZE, false, 0, 0},
                                           HookCase{"hookedFontChange", WM_FONTCHANGE, true, 42, 0},
                                           HookCase{"fontChange", WM_FONTCHANGE, false, 0, 1},
                                           HookCase{"hookedSetText", WM_SETTEXT, true, 42, 0},
                                           HookCase{"setText", WM_SETTEXT, false, TRUE, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EngineWindowTest, releasesTheEngineWhileTheWindowExistsThenQuits)
{
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    window.quitWhenClosed(true);
    StubPresentFrame();
    // Kept from before the closing, so Windows can be asked afterwards whether that window still
    // exists.
    HWND handle = window.handle();

    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    // window=1 shows that the view still had its parent at release, and quit=0 that the quit
    // message had not been posted yet. The host's order on closing is therefore engine, window,
    // quit.
    EXPECT_EQ(linesStarting(StubLog(), "release"), std::vector<std::string>{"release window=1 quit=0"});
    MSG quit;
    // Removed and not just looked at, so the WM_QUIT does not reach later tests on this thread.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(EngineWindowTest, theDestructorReleasesAnEngineStillPresent)
{
    {
        EngineWindow window(testProject());
        ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
        EXPECT_TRUE(linesStarting(StubLog(), "release").empty());
    }
    // Exactly one release: the pointer is cleared at the first, so closing and destructor cannot
    // both destroy the controller.
    EXPECT_EQ(linesStarting(StubLog(), "release").size(), 1u);
}

TEST_F(EngineWindowTest, takesTheEntryArgumentsOfItsProject)
{
    EngineProject project = testProject();
    project.entryArguments = {"one", "two words", ""};
    EngineWindow window(project);
    project.entryArguments.clear(); // the window holds its own copy
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    // The empty argument keeps its place as "arg " with nothing after it. The prefix counts only
    // at a line's start, so "args=3" inside the create line is not picked up.
    EXPECT_EQ(linesStarting(StubLog(), "arg"), (std::vector<std::string>{"arg one", "arg two words", "arg "}));
}

} // namespace
