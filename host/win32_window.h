// Base of the program's top-level window: creates it scaled to its monitor's
// DPI, routes its messages to onMessage, keeps an embedded child view filling
// the client area with the focus, and follows the user's light or dark theme.

#pragma once

#include <windows.h>

#include <string>

struct Point
{
    int x = 0;
    int y = 0;
};

struct Size
{
    int width = 0;
    int height = 0;
};

class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Origin and size in logical pixels of 96 DPI; the size is the outer size.
    // The window is created hidden; true when it exists and onOpened agreed.
    bool open(const std::wstring &title, Point origin, Size size);
    void close();
    void embedChild(HWND child);
    void quitWhenClosed(bool quit) { _quitWhenClosed = quit; }
    // True when the window was visible before.
    bool showMaximised();
    RECT clientArea() const;
    HWND handle() const { return _window; }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // How many window objects exist; the class is unregistered at zero.
    static int objectCount();
    static bool classRegistered();

protected:
    virtual LRESULT onMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool onOpened() { return true; }
    virtual void onClosing() {}

private:
    bool _quitWhenClosed = false;
    HWND _window = nullptr;
    HWND _child = nullptr;
};

// Colours the window's title bar dark when the user's apps use the dark theme.
void applyTheme(HWND window);

inline constexpr const wchar_t *kMainWindowClass = L"HOST_MAIN_WINDOW";
inline constexpr int kProgramIconId = 101;
