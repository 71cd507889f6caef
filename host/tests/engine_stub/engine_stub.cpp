// Stand-in for the UI engine's Windows library and the plugin libraries: its
// view is a plain STATIC child window, and every call is logged.

#include "engine_api.h"
#include "stub_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

// Holds at most one waiting callback; setting another replaces it.
struct TlEngine
{
    TlFrameCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
};

struct TlEngineView
{
    HWND window = nullptr;
};

struct TlPluginRegistrar
{
    std::string name;
};

// Either part may be null: a start made to fail gives a controller with no engine, or one with an
// engine but no view.
struct TlEngineController
{
    std::unique_ptr<TlEngine> engine;
    std::unique_ptr<TlEngineView> view;
};

namespace {

struct Settings
{
    UINT dpi = 96;
    std::string failure;
    std::map<UINT, LRESULT> hooks;
    // Milliseconds from a forced redraw to the frame; a negative value starts no timer.
    int firstFrameDelay = 0;
};

struct State
{
    Settings settings;
    std::vector<std::string> log;
    HMONITOR lastMonitor = nullptr;
    // In order of creation, newest last. The pointers are deleted by tlControllerDestroy, not by
    // this list.
    std::vector<TlEngineController *> controllers;
    // Keyed by plugin name and kept through StubReset, so a registrar handed out earlier stays
    // valid.
    std::map<std::string, std::unique_ptr<TlPluginRegistrar>> registrars;
};

std::string env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

Settings settingsFromEnvironment()
{
    Settings s;
    if (const auto dpi = env("STUB_DPI"); !dpi.empty())
        s.dpi = static_cast<UINT>(std::strtoul(dpi.c_str(), nullptr, 10));
    s.failure = env("STUB_FAIL");
    std::istringstream hooks(env("STUB_HOOK"));
    for (std::string item; std::getline(hooks, item, ',');) {
        const auto eq = item.find('=');
        // Base 0 accepts hex and decimal. "0x0005=42" splits at index 6 into message 5 and answer
        // 42; a bare "0x0005" has no "=", so the whole item is the message and the answer is 0.
        const UINT message = static_cast<UINT>(std::strtoul(item.substr(0, eq).c_str(), nullptr, 0));
        const LRESULT result = eq == std::string::npos ? 0 : std::strtoll(item.substr(eq + 1).c_str(), nullptr, 0);
        s.hooks[message] = result;
    }
    if (const auto frame = env("STUB_FIRST_FRAME"); !frame.empty())
        s.firstFrameDelay = frame == "manual" ? -1 : std::atoi(frame.c_str());
    return s;
}

State &state()
{
    // Built at the first call, which is when the environment is first read; StubReset reads it
    // again.
    static State s{settingsFromEnvironment(), {}, nullptr, {}, {}};
    return s;
}

void log(const std::string &line)
{
    state().log.push_back(line);
    // The file is opened and closed for each line, so a test watching a child process can read
    // what has been logged so far.
    if (const auto file = env("STUB_LOG"); !file.empty()) {
        if (FILE *f = std::fopen(file.c_str(), "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
}

std::string utf8(const wchar_t *text)
{
    if (!text)
        return "(null)";
    // With length -1 the size includes the terminator: "ab" gives 3 and a string of 2 bytes. The
    // second call's terminator lands on the string's own final null. Empty text gives 1 and needs
    // no second call.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

std::string hex(UINT value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x", value);
    return buffer;
}

void presentFrame(TlEngine *engine)
{
    if (!engine->nextFrame)
        return;
    // The callback is taken out before it runs, so it fires once, and one that it sets for the
    // following frame is not wiped afterwards.
    const TlFrameCallback callback = engine->nextFrame;
    engine->nextFrame = nullptr;
    log("frame");
    callback(engine->nextFrameData);
}

void CALLBACK frameTimer(HWND window, UINT, UINT_PTR id, DWORD)
{
    // Windows timers repeat, so this one is stopped at its first tick to give a single frame for
    // each redraw.
    KillTimer(window, id);
    for (TlEngineController *controller : state().controllers)
        if (controller->view && controller->view->window == window && controller->engine)
            presentFrame(controller->engine.get());
}

} // namespace

extern "C" {

TL_ENGINE_API TlEngineController *tlControllerCreate(int width, int height, const TlEngineProjectDesc *project)
{
    std::ostringstream line;
    line << "create " << width << "x" << height << " app=" << utf8(project->appLibraryPath)
         << " assets=" << utf8(project->assetsPath) << " icu=" << utf8(project->icuDataPath)
         << " entry=" << (project->entryPoint ? project->entryPoint : "(null)") << " args=" << project->entryArgc;
    // Logged before anything can fail, so a start that is refused still shows its arguments.
    log(line.str());
    for (int i = 0; i < project->entryArgc; ++i)
        log(std::string("arg ") + project->entryArgv[i]);

    auto *controller = new TlEngineController;
    // Listed before the early returns, so a controller that lacks a part is also found and removed
    // when it is destroyed.
    state().controllers.push_back(controller);
    // Like the real engine: no app library, no engine.
    const bool appFound = GetFileAttributesW(project->appLibraryPath) != INVALID_FILE_ATTRIBUTES;
    if (!appFound)
        log("no app library");
    if (state().settings.failure == "engine" || !appFound)
        return controller;
    controller->engine = std::make_unique<TlEngine>();
    if (state().settings.failure == "view")
        return controller;
    controller->view = std::make_unique<TlEngineView>();
    // Created under the message-only parent, so the view is not on screen until the host gives it
    // another parent.
    controller->view->window = CreateWindowExW(0, L"STATIC", L"engine view", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                               height, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    return controller;
}

TL_ENGINE_API void tlControllerDestroy(TlEngineController *controller)
{
    // Records the state at release: window=1 when the view's parent is still a window other than
    // the desktop, quit=1 when WM_QUIT is already waiting. The peek leaves that message in the
    // queue for the host's loop.
    HWND parent = controller->view ? GetAncestor(controller->view->window, GA_PARENT) : nullptr;
    MSG quit;
    const bool quitPending = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
    log(std::string("release window=") + (parent && IsWindow(parent) && parent != GetDesktopWindow() ? "1" : "0") +
        " quit=" + (quitPending ? "1" : "0"));
    auto &all = state().controllers;
    // Taken off the list before its view is destroyed, so messages sent during DestroyWindow
    // cannot lead a lookup to a controller that is going away.
    for (auto it = all.begin(); it != all.end(); ++it)
        if (*it == controller) {
            all.erase(it);
            break;
        }
    if (controller->view && controller->view->window)
        DestroyWindow(controller->view->window);
    delete controller;
}

TL_ENGINE_API TlEngine *tlControllerEngine(TlEngineController *controller)
{
    log("engine");
    return controller->engine.get();
}

TL_ENGINE_API TlEngineView *tlControllerView(TlEngineController *controller)
{
    log("view");
    return controller->view.get();
}

TL_ENGINE_API void tlControllerForceRedraw(TlEngineController *controller)
{
    log("redraw");
    const int delay = state().settings.firstFrameDelay;
    // Even a delay of 0 goes through a timer, so the frame comes when the host pumps messages and
    // not inside this call. With -1 the frame is left to StubPresentFrame.
    if (delay >= 0 && controller->view)
        SetTimer(controller->view->window, 1, static_cast<UINT>(delay), &frameTimer);
}

TL_ENGINE_API bool tlControllerHandleTopLevelMessage(TlEngineController *, HWND, UINT message, WPARAM, LPARAM,
                                                     LRESULT *result)
{
    const auto &hooks = state().settings.hooks;
    const auto hook = hooks.find(message);
    // Messages without a hook are not logged, which keeps ordinary window traffic out of the log
    // that tests compare in full.
    if (hook == hooks.end())
        return false;
    log("hooked " + hex(message));
    *result = hook->second;
    return true;
}

TL_ENGINE_API HWND tlViewWindow(TlEngineView *view)
{
    log("viewWindow");
    return view->window;
}

TL_ENGINE_API void tlEngineReloadSystemFonts(TlEngine *)
{
    log("reloadFonts");
}

TL_ENGINE_API bool tlEngineSetNextFrameCallback(TlEngine *engine, TlFrameCallback callback, void *userData)
{
    log("nextFrame");
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
    return true;
}

TL_ENGINE_API TlPluginRegistrar *tlEngineRegistrarForPlugin(TlEngine *, const char *pluginName)
{
    log(std::string("registrar ") + pluginName);
    // A name asked for again gets the same registrar, while each request is logged.
    auto &slot = state().registrars[pluginName];
    if (!slot)
        slot = std::make_unique<TlPluginRegistrar>(TlPluginRegistrar{pluginName});
    return slot.get();
}

TL_ENGINE_API UINT tlMonitorDpi(HMONITOR monitor)
{
    log("dpi");
    state().lastMonitor = monitor;
    return state().settings.dpi;
}

TL_ENGINE_API void tlResyncOutputStreams(void)
{
    log("resync");
}

// kind is joined to the literals around it at compile time, so it must be a string literal. The
// registrar's name in the line shows which plugin name the host paired with the function.
#define STUB_PLUGIN(fn, kind)                                                                                          \
    TL_ENGINE_API void fn(TlPluginRegistrar *registrar)                                                                \
    {                                                                                                                  \
        log(std::string("register " kind " with ") + (registrar ? registrar->name : "(null)"));                         \
    }

STUB_PLUGIN(tlAudioPlayerRegister, "audio player")
STUB_PLUGIN(tlFileSelectorRegister, "file selector")
STUB_PLUGIN(tlFirebaseCoreRegister, "firebase core")
STUB_PLUGIN(tlSecureStorageRegister, "secure storage")
STUB_PLUGIN(tlClipboardRegister, "clipboard")
STUB_PLUGIN(tlUrlLauncherRegister, "url launcher")

} // extern "C"

// Controllers and registrars are left alone, since a window that is still open may hold them.
void StubReset()
{
    auto &s = state();
    s.settings = settingsFromEnvironment();
    s.log.clear();
    s.lastMonitor = nullptr;
}

void StubSetDpi(UINT dpi)
{
    state().settings.dpi = dpi;
}

void StubSetFailure(const std::string &part)
{
    state().settings.failure = part;
}

void StubHookMessage(UINT message, LRESULT result)
{
    state().settings.hooks[message] = result;
}

void StubSetFirstFrameDelay(int ms)
{
    state().settings.firstFrameDelay = ms;
}

void StubPresentFrame()
{
    // Copy: a frame callback may close a window and release its controller.
    const auto controllers = state().controllers;
    for (TlEngineController *controller : controllers)
        if (controller->engine)
            presentFrame(controller->engine.get());
}

std::vector<std::string> StubLog()
{
    return state().log;
}

HMONITOR StubLastMonitor()
{
    return state().lastMonitor;
}

HWND StubViewWindow()
{
    const auto &all = state().controllers;
    // Searched from the back, so the newest controller wins and those without a view are passed
    // over.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->view)
            return (*it)->view->window;
    return nullptr;
}
