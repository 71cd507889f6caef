#include "win32_window.h"

#include "engine_api.h"
#include "host_system.h"

namespace {

int windowObjectCount = 0;

// Registration state of the window class, made at first use and kept for the
// life of the process.
struct WindowClassState
{
    bool registered = false;
};

WindowClassState &windowClass()
{
    static WindowClassState state;
    return state;
}

void registerWindowClass()
{
    if (windowClass().registered)
        return;
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Win32Window::windowProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(kProgramIconId));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kMainWindowClass;
    // Only a registered class counts: a failed registration is tried again
    // at the next open.
    if (RegisterClassW(&wc))
        windowClass().registered = true;
}

void unregisterWindowClass()
{
    UnregisterClassW(kMainWindowClass, nullptr);
    windowClass().registered = false;
}

// Title bars scale with the monitor only when asked to; older Windows lacks
// the call, and then it is skipped.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using Fn = BOOL(WINAPI *)(HWND);
    if (auto fn = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        fn(window);
    FreeLibrary(user32);
}

int scaled(int logical, double scale)
{
    return static_cast<int>(logical * scale);
}

constexpr DWORD kDarkModeAttribute = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE

} // namespace

Win32Window::Win32Window()
{
    ++windowObjectCount;
}

Win32Window::~Win32Window()
{
    --windowObjectCount;
    // Virtual calls from here reach only this class's onClosing.
    close();
}

int Win32Window::objectCount()
{
    return windowObjectCount;
}

bool Win32Window::classRegistered()
{
    return windowClass().registered;
}

bool Win32Window::open(const std::wstring &title, Point origin, Size size)
{
    close();
    registerWindowClass();

    const POINT unscaled{origin.x, origin.y};
    HMONITOR monitor = MonitorFromPoint(unscaled, MONITOR_DEFAULTTONEAREST);
    const double scale = tlMonitorDpi(monitor) / 96.0;

    HWND window = CreateWindowExW(0, kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                                  scaled(origin.y, scale), scaled(size.width, scale), scaled(size.height, scale),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    // A class of the same name registered by someone else made the window:
    // its procedure is not ours, so this object could never drive it.
    if (_window != window) {
        DestroyWindow(window);
        return false;
    }
    applyTheme(window);
    return onOpened();
}

void Win32Window::close()
{
    onClosing();
    if (_window) {
        HWND window = _window;
        _window = nullptr;
        DestroyWindow(window);
    }
    if (windowObjectCount == 0)
        unregisterWindowClass();
}

void Win32Window::embedChild(HWND child)
{
    _child = child;
    SetParent(child, _window);
    const RECT area = clientArea();
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(child);
}

bool Win32Window::showMaximised()
{
    return ShowWindow(_window, SW_SHOWMAXIMIZED);
}

RECT Win32Window::clientArea() const
{
    RECT area{};
    GetClientRect(_window, &area);
    return area;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO comes first) find no object.
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->onMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::onMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so close() does not destroy the window a second time.
        _window = nullptr;
        close();
        if (_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (_child) {
            const RECT area = clientArea();
            MoveWindow(_child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (_child)
            SetFocus(_child);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTheme(window);
        return 0;
    default:
        // The handle given, not _window: after WM_DESTROY the object has let go
        // of it, yet WM_NCDESTROY and messages sent while closing still need
        // the default answer for this window.
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void applyTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (read != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    hostSystem().dwmSetWindowAttribute(window, kDarkModeAttribute, &dark, sizeof(dark));
}
