// The DPI-aware window base: placement, DPI changes, theme, class lifetime
// and message routing, against the stand-in engine's monitor DPI.

#include "support.h"
#include "stub_control.h"
#include "win32_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Records what reaches onMessage and lets a test act while closing.
class RecordingWindow : public Win32Window
{
public:
    // In order of arrival. Tests clear the list before the step they examine, so that messages
    // from opening and showing do not count.
    std::vector<UINT> messages;
    std::vector<UINT> windowPosFlags;
    std::function<void()> closing;
    int closingCalls = 0;

protected:
    LRESULT onMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        messages.push_back(message);
        // The structure behind lparam belongs to the sender and is valid only during the message,
        // so its flags are copied at once, before the base class handles it.
        if (message == WM_WINDOWPOSCHANGING)
            windowPosFlags.push_back(reinterpret_cast<WINDOWPOS *>(lparam)->flags);
        // Everything is passed on, so recording does not change how the window behaves.
        return Win32Window::onMessage(window, message, wparam, lparam);
    }
    void onClosing() override
    {
        ++closingCalls;
        // Calling an empty std::function throws, and most tests set no action.
        if (closing)
            closing();
    }
};

RECT windowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Asks Windows itself, so the result can be compared with what Win32Window::classRegistered()
// reports.
bool classExists()
{
    WNDCLASSW wc{};
    return GetClassInfoW(GetModuleHandleW(nullptr), kMainWindowClass, &wc) != 0;
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StubReset();
        // A theme value left from before would change the title-bar calls that the tests count.
        removeLightTheme();
    }
    void TearDown() override
    {
        // The windows of a test are locals of its body and are already destroyed here, so a count
        // other than zero means a leaked object.
        pumpPending();
        EXPECT_EQ(Win32Window::objectCount(), 0);
    }
};

struct DpiCase
{
    UINT dpi;
    // Each number is the unscaled one times dpi / 96, with the fraction cut off. At 168 the factor
    // is 1.75: 10 becomes 17.5 and then 17, 1280 becomes 2240 and 720 becomes 1260.
    RECT expected;
};

class WindowDpiTest : public WindowTest, public ::testing::WithParamInterface<DpiCase>
{
};

TEST_P(WindowDpiTest, placesTheWindowScaledToItsMonitor)
{
    // Has to come before open(), which asks for the DPI while it places the window.
    StubSetDpi(GetParam().dpi);
    Win32Window window;
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {1280, 720}));
    const RECT r = windowRect(window.handle());
    const RECT e = GetParam().expected;
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.right - r.left, e.right);
    EXPECT_EQ(r.bottom - r.top, e.bottom);
    // Opening creates the window but leaves showing it to a separate step.
    EXPECT_FALSE(IsWindowVisible(window.handle()));
}

// {left, top, width, height}
INSTANTIATE_TEST_SUITE_P(Dpi, WindowDpiTest,
                         ::testing::Values(DpiCase{96, {10, 10, 1280, 720}}, DpiCase{120, {12, 12, 1600, 900}},
                                           DpiCase{144, {15, 15, 1920, 1080}},
                                           DpiCase{168, {17, 17, 2240, 1260}}));

TEST_F(WindowTest, asksTheDpiOfTheMonitorNearestTheUnscaledOrigin)
{
    // The last two points are meant to lie outside the usual desktop. MONITOR_DEFAULTTONEAREST
    // still gives a monitor for them, so the expected value is never null.
    for (const POINT origin : {POINT{10, 10}, POINT{-20000, 10}, POINT{30000, 30000}}) {
        // Clears the log, so the count below covers this window alone.
        StubReset();
        Win32Window window;
        window.open(L"Tillora", {origin.x, origin.y}, {200, 100});
        EXPECT_EQ(count(StubLog(), "dpi"), 1);
        EXPECT_EQ(StubLastMonitor(), MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST));
    }
}

TEST_F(WindowTest, takesTheSuggestedRectangleOnDpiChangeWithoutActivation)
{
    RecordingWindow window;
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {640, 480}));
    ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
    // This second window is shown with activation and the first without, so the first has an
    // activation to take if the DPI change were to cause one.
    Win32Window other;
    ASSERT_TRUE(other.open(L"Other", {700, 10}, {300, 200}));
    ShowWindow(other.handle(), SW_SHOW);
    pumpPending();
    // The neighbour above in the z-order is remembered, and the window must still be directly
    // below it afterwards.
    HWND above = GetWindow(window.handle(), GW_HWNDPREV);

    // 640 x 480 grown by 120 / 96 = 1.25 is 800 x 600. RECT holds edges and not sizes, so right is
    // 900 and bottom is 720.
    RECT suggested{100, 120, 100 + 800, 120 + 600};
    window.messages.clear();
    window.windowPosFlags.clear();
    EXPECT_EQ(SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)),
              0);
    const RECT r = windowRect(window.handle());
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right, 900);
    EXPECT_EQ(r.bottom, 720);
    ASSERT_FALSE(window.windowPosFlags.empty());
    // The first position change belongs to the DPI message, as the list was cleared just before.
    // Masking allows other flags to be set beside these two.
    EXPECT_EQ(window.windowPosFlags.front() & (SWP_NOZORDER | SWP_NOACTIVATE), UINT(SWP_NOZORDER | SWP_NOACTIVATE));
    // Neither activated nor moved in the z-order.
    for (UINT activation : {WM_ACTIVATE, WM_NCACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS})
        EXPECT_EQ(std::count(window.messages.begin(), window.messages.end(), activation), 0) << activation;
    EXPECT_EQ(GetWindow(window.handle(), GW_HWNDPREV), above);
}

// What "AppsUseLightTheme" holds, and the dark-mode value expected (-1: no call).
struct ThemeCase
{
    const char *name;
    int kind; // 0 DWORD, 1 string, 2 absent
    DWORD dword;
    int expectedDark;
};

class ThemeTest : public WindowTest, public ::testing::WithParamInterface<ThemeCase>
{
};

TEST_P(ThemeTest, colourTheTitleBarAfterTheUsersTheme)
{
    const ThemeCase c = GetParam();
    if (c.kind == 0)
        setLightThemeDword(c.dword);
    else if (c.kind == 1)
        setLightThemeString(L"0");
    // Created before the window, since the title bar is coloured during open().
    DwmRecorder dwm;
    Win32Window window;
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {400, 300}));
    // A missing or unreadable value must lead to no call at all, which is different from a call
    // that sets the light state.
    if (c.expectedDark < 0) {
        EXPECT_TRUE(DwmRecorder::calls.empty());
    } else {
        ASSERT_EQ(DwmRecorder::calls.size(), 1u);
        EXPECT_EQ(DwmRecorder::calls[0].window, window.handle());
        EXPECT_EQ(DwmRecorder::calls[0].attribute, 20u);
        EXPECT_EQ(DwmRecorder::calls[0].value, c.expectedDark);
    }
    removeLightTheme();
}

// The stored value says "light" and the expected one says "dark", so they are opposites: 0 gives
// TRUE, while 1 and any other number such as 2 give FALSE. The string "0" is not read as a number
// and counts as absent.
INSTANTIATE_TEST_SUITE_P(Theme, ThemeTest,
                         ::testing::Values(ThemeCase{"dark", 0, 0, TRUE}, ThemeCase{"light", 0, 1, FALSE},
                                           ThemeCase{"otherNumber", 0, 2, FALSE}, ThemeCase{"absent", 2, 0, -1},
                                           ThemeCase{"string", 1, 0, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, readsTheThemeAgainWhenTheColoursChange)
{
    setLightThemeDword(1);
    DwmRecorder dwm;
    Win32Window window;
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {400, 300}));
    setLightThemeDword(0);
    EXPECT_EQ(SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);
    removeLightTheme();
    SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    // One call comes from open() and one from the first message. The second message finds no value
    // and adds none, so the dark state set before it stays.
    ASSERT_EQ(DwmRecorder::calls.size(), 2u);
    EXPECT_EQ(DwmRecorder::calls[0].value, FALSE);
    EXPECT_EQ(DwmRecorder::calls[1].value, TRUE);
}

TEST_F(WindowTest, keepsTheClassWhileAWindowObjectExists)
{
    {
        Win32Window first;
        Win32Window second;
        // Objects are counted and not open windows: neither has been opened yet.
        EXPECT_EQ(Win32Window::objectCount(), 2);
        ASSERT_TRUE(first.open(L"one", {10, 10}, {300, 200}));
        ASSERT_TRUE(second.open(L"two", {20, 20}, {300, 200}));
        EXPECT_TRUE(Win32Window::classRegistered());

        // The user's close destroys the window, not the class.
        SendMessageW(first.handle(), WM_CLOSE, 0, 0);
        // The object notices that its window was destroyed from outside and drops the handle,
        // which is what lets it open again below.
        EXPECT_EQ(first.handle(), nullptr);
        EXPECT_TRUE(classExists());
        second.close();
        EXPECT_TRUE(classExists());

        // A closed object opens again on the same class.
        ASSERT_TRUE(first.open(L"again", {10, 10}, {300, 200}));
        EXPECT_TRUE(IsWindow(first.handle()));
    }
    // Both objects have left the scope, and the class goes with the last of them.
    EXPECT_EQ(Win32Window::objectCount(), 0);
    EXPECT_FALSE(Win32Window::classRegistered());
    EXPECT_FALSE(classExists());

    // A later object registers the class again.
    Win32Window later;
    ASSERT_TRUE(later.open(L"later", {10, 10}, {300, 200}));
    EXPECT_TRUE(classExists());
}

TEST_F(WindowTest, aSecondOpenClosesTheFirstWindow)
{
    RecordingWindow window;
    ASSERT_TRUE(window.open(L"one", {10, 10}, {300, 200}));
    HWND first = window.handle();
    // The test compares with an earlier count because it does not fix how often onClosing() runs,
    // only that replacing the window causes at least one more call.
    const int closingBefore = window.closingCalls;
    ASSERT_TRUE(window.open(L"two", {10, 10}, {300, 200}));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(window.handle()));
    EXPECT_NE(window.handle(), first);
    EXPECT_GT(window.closingCalls, closingBefore);
}

TEST_F(WindowTest, triesARefusedClassRegistrationAgain)
{
    // A class of the same name from elsewhere makes RegisterClassW fail.
    WNDCLASSW foreign{};
    foreign.lpfnWndProc = DefWindowProcW;
    foreign.hInstance = GetModuleHandleW(nullptr);
    foreign.lpszClassName = kMainWindowClass;
    // The foreign class uses the same name and the same module handle, which makes a second
    // registration under that name fail.
    ASSERT_TRUE(RegisterClassW(&foreign));

    DwmRecorder dwm;
    setLightThemeDword(0);
    RecordingWindow window;
    // The foreign class's window would never reach this object: refused.
    EXPECT_FALSE(window.open(L"foreign", {10, 10}, {300, 200}));
    EXPECT_FALSE(Win32Window::classRegistered());
    EXPECT_EQ(FindWindowW(kMainWindowClass, L"foreign"), nullptr);
    EXPECT_EQ(window.handle(), nullptr);
    // The theme value is set, so an empty list proves that the refused window did not get as far
    // as having its title bar coloured.
    EXPECT_TRUE(DwmRecorder::calls.empty());
    removeLightTheme();
    // Windows refuses to unregister a class that still has windows, so success here also confirms
    // that none was left over.
    ASSERT_TRUE(UnregisterClassW(kMainWindowClass, GetModuleHandleW(nullptr)));

    // The same object is used again: a refused registration is not remembered and the next open()
    // tries afresh.
    ASSERT_TRUE(window.open(L"own", {10, 10}, {300, 200}));
    EXPECT_TRUE(Win32Window::classRegistered());
    EXPECT_EQ(GetWindowLongPtrW(window.handle(), GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&Win32Window::windowProcedure));
}

HHOOK sendHook = nullptr;
// Messages noted by the hook, whether or not the window object gets to see them.
std::vector<UINT> sentBeforeStored;

// A WH_CALLWNDPROC hook is called before the window procedure receives a sent message, so it also
// sees those that arrive before the object is attached to its window.
LRESULT CALLBACK recordSent(int code, WPARAM wparam, LPARAM lparam)
{
    const auto *msg = reinterpret_cast<const CWPSTRUCT *>(lparam);
    // lparam is read only after the code has been checked. Comparing the window procedure leaves
    // out messages sent to other windows of this thread.
    if (code == HC_ACTION && GetWindowLongPtrW(msg->hwnd, GWLP_WNDPROC) ==
                                 reinterpret_cast<LONG_PTR>(&Win32Window::windowProcedure))
        sentBeforeStored.push_back(msg->message);
    return CallNextHookEx(sendHook, code, wparam, lparam);
}

TEST_F(WindowTest, messagesBeforeNcCreateGoToTheDefaultProcedure)
{
    sentBeforeStored.clear();
    // No module handle is needed, because the hook covers one thread of this process and its
    // procedure lies in the program itself.
    sendHook = SetWindowsHookExW(WH_CALLWNDPROC, recordSent, nullptr, GetCurrentThreadId());
    ASSERT_NE(sendHook, nullptr);
    RecordingWindow window;
    const bool opened = window.open(L"Tillora", {10, 10}, {300, 200});
    // Removed before the result is checked, so a failing ASSERT cannot leave the hook installed
    // for later tests.
    UnhookWindowsHookEx(sendHook);
    ASSERT_TRUE(opened);

    // Windows sends WM_GETMINMAXINFO before WM_NCCREATE ...
    ASSERT_GE(sentBeforeStored.size(), 2u);
    EXPECT_EQ(sentBeforeStored[0], UINT(WM_GETMINMAXINFO));
    EXPECT_EQ(sentBeforeStored[1], UINT(WM_NCCREATE));
    // ... which the object never sees; later messages reach it.
    ASSERT_FALSE(window.messages.empty());
    EXPECT_NE(window.messages.front(), UINT(WM_GETMINMAXINFO));
    EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), UINT(WM_CREATE)), window.messages.end());
    // WM_NCCREATE is missing from the object's list too, though it is the message at which the
    // object is tied to its window; WM_CREATE is among those that arrive.
    EXPECT_EQ(std::find(window.messages.begin(), window.messages.end(), UINT(WM_NCCREATE)), window.messages.end());
    EXPECT_EQ(GetWindowLongPtrW(window.handle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));
}

struct QuitCase
{
    bool quitWhenClosed;
    bool expectQuit;
};

class QuitTest : public WindowTest, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(QuitTest, postsTheQuitMessageOnlyWhenAsked)
{
    RecordingWindow window;
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {300, 200}));
    window.quitWhenClosed(GetParam().quitWhenClosed);
    HWND handle = window.handle();
    // While closing, the window still answers default messages.
    wchar_t title[32] = {};
    // For a window of the same process GetWindowTextW sends WM_GETTEXT, so getting the title here
    // proves that messages are still answered. The buffer stays empty if onClosing() is never
    // called.
    window.closing = [&] { GetWindowTextW(handle, title, 32); };
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window.handle(), nullptr);
    EXPECT_STREQ(title, L"Tillora");
    MSG quit;
    // PM_REMOVE takes the quit message out of the thread's queue, so it cannot end a message loop
    // in a later test.
    EXPECT_EQ(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0, GetParam().expectQuit);
}

INSTANTIATE_TEST_SUITE_P(Quit, QuitTest, ::testing::Values(QuitCase{true, true}, QuitCase{false, false}));

TEST_F(WindowTest, keepsTheEmbeddedChildFittedAndFocused)
{
    Win32Window window;
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {640, 480}));
    ShowWindow(window.handle(), SW_SHOW);
    // Starts out under the message-only parent with a size of 10 x 10, so both the new parent and
    // the fitted size must come from embedChild().
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    window.embedChild(child);
    EXPECT_EQ(GetAncestor(child, GA_PARENT), window.handle());
    EXPECT_EQ(GetFocus(), child);
    // GetWindowRect gives screen coordinates. MapWindowPoints converts the rectangle as two points
    // into the parent's client coordinates, where it can be compared with the client area.
    auto fits = [&] {
        RECT client = window.clientArea(), c{};
        GetWindowRect(child, &c);
        MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT *>(&c), 2);
        return EqualRect(&client, &c);
    };
    EXPECT_TRUE(fits());
    SetWindowPos(window.handle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(fits());

    // Takes the focus away first, so the check below shows that activation gave it back to the
    // child.
    SetFocus(nullptr);
    SendMessageW(window.handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(WindowTest, showMaximisedTellsWhetherTheWindowWasVisible)
{
    Win32Window window;
    ASSERT_TRUE(window.open(L"Tillora", {10, 10}, {640, 480}));
    // The result describes the state before the call: false for the hidden window, although it is
    // visible right after, and true the second time.
    EXPECT_FALSE(window.showMaximised());
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_TRUE(IsZoomed(window.handle()));
    EXPECT_TRUE(window.showMaximised());
}

} // namespace
