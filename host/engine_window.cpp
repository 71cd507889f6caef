/*
 * Runs the UI engine inside a Win32 window and ends it with that window. Opening creates the
 * controller at the client area's size, registers the plugins, embeds the view and asks for a
 * first-frame callback, which is what shows the window. While a controller exists, messages are
 * offered to the engine before the window's own handling. releaseController is the one place that
 * destroys the controller.
 */
#include "engine_window.h"

namespace {

// What the engine's C interface keeps of a project while it starts: the
// strings must outlive the call.
struct ProjectView
{
    explicit ProjectView(const EngineProject &project)
    {
        // The pointers are gathered before data() is taken, because a growing vector moves its
        // storage. They point into project, which must outlive this view.
        for (const auto &argument : project.entryArguments)
            argv.push_back(argument.c_str());
        desc.structSize = sizeof(desc);
        desc.assetsPath = project.assetsPath.c_str();
        desc.icuDataPath = project.icuDataPath.c_str();
        desc.appLibraryPath = project.appLibraryPath.c_str();
        desc.entryPoint = project.entryPoint.c_str();
        desc.entryArgc = static_cast<int>(argv.size());
        desc.entryArgv = argv.empty() ? nullptr : argv.data();
    }

    std::vector<const char *> argv;
    TlEngineProjectDesc desc{};
};

void showOnFrame(void *window)
{
    static_cast<EngineWindow *>(window)->showMaximised();
}

} // namespace

EngineProject engineProjectFrom(const std::wstring &dataFolder)
{
    EngineProject project;
    project.assetsPath = dataFolder + L"\\" + kEngineAssetsFolder;
    project.icuDataPath = dataFolder + L"\\icudtl.dat";
    project.appLibraryPath = dataFolder + L"\\app.so";
    return project;
}

EngineWindow::EngineWindow(const EngineProject &project)
    : _project(project)
{
}

EngineWindow::~EngineWindow()
{
    // Once this body ends, virtual calls from the base's destructor no longer reach onClosing
    // here.
    releaseController();
}

void EngineWindow::releaseController()
{
    if (TlEngineController *controller = _viewController) {
        // Cleared before the destroy call, so a message arriving meanwhile finds no controller,
        // and a second release does nothing.
        _viewController = nullptr;
        tlControllerDestroy(controller);
    }
}

bool EngineWindow::onOpened()
{
    if (!Win32Window::onOpened())
        return false;
    const RECT area = clientArea();
    const ProjectView project(_project);
    releaseController();
    _viewController = tlControllerCreate(area.right - area.left, area.bottom - area.top, &project.desc);
    if (!_viewController)
        return false;
    TlEngine *engine = tlControllerEngine(_viewController);
    TlEngineView *view = tlControllerView(_viewController);
    // A controller lacking a part stays in the member until the next open, the closing or the
    // destructor releases it.
    if (!engine || !view)
        return false;
    registerHostPlugins(engine);
    embedChild(tlViewWindow(view));
    // Set before the redraw is forced, so the frame that it brings finds the callback waiting.
    tlEngineSetNextFrameCallback(engine, &showOnFrame, this);
    tlControllerForceRedraw(_viewController);
    return true;
}

LRESULT EngineWindow::onMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (_viewController) {
        LRESULT result = 0;
        // A message the engine answers goes no further: neither the font reload nor the base sees
        // it.
        if (tlControllerHandleTopLevelMessage(_viewController, window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && _viewController)
        tlEngineReloadSystemFonts(tlControllerEngine(_viewController));
    return Win32Window::onMessage(window, message, wparam, lparam);
}

void EngineWindow::onClosing()
{
    releaseController();
    Win32Window::onClosing();
}

void registerHostPlugins(TlEngine *engine)
{
    struct Plugin
    {
        const char *name;
        void (*registerWith)(TlPluginRegistrar *);
    };
    const Plugin plugins[] = {
        {"AudioPlayerPlugin", &tlAudioPlayerRegister},
        {"FileSelectorPlugin", &tlFileSelectorRegister},
        {"FirebaseCorePlugin", &tlFirebaseCoreRegister},
        {"SecureStoragePlugin", &tlSecureStorageRegister},
        {"ClipboardPlugin", &tlClipboardRegister},
        {"UrlLauncherPlugin", &tlUrlLauncherRegister},
    };
    for (const Plugin &plugin : plugins)
        plugin.registerWith(tlEngineRegistrarForPlugin(engine, plugin.name));
}
