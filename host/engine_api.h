// What the host program uses of the UI engine's Windows library and of the
// plugin libraries. Plain C, so the program does not depend on the engine's
// C++ runtime or build settings.

#ifndef TILLORA_HOST_ENGINE_API_H
#define TILLORA_HOST_ENGINE_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#ifdef TL_ENGINE_BUILDING
#define TL_ENGINE_API __declspec(dllexport)
#elif defined(TL_ENGINE_STATIC)
#define TL_ENGINE_API
#else
#define TL_ENGINE_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TlEngineController TlEngineController;
typedef struct TlEngine TlEngine;
typedef struct TlEngineView TlEngineView;
typedef struct TlPluginRegistrar TlPluginRegistrar;

typedef void (*TlFrameCallback)(void *userData);

// Where the app lies and how it starts. Paths are wide; the entry point and
// its arguments are UTF-8. Fields left zero take the engine's defaults.
typedef struct {
    size_t structSize;
    const wchar_t *assetsPath;
    const wchar_t *icuDataPath;
    const wchar_t *appLibraryPath;
    const char *entryPoint; // null or empty: the app's default entry
    int entryArgc;
    const char **entryArgv;
    int reserved[8];
} TlEngineProjectDesc;

// Starts the engine with the app and makes its view, width × height physical
// pixels. The controller exists even when the start failed: then its engine
// or its view (or both) is null.
TL_ENGINE_API TlEngineController *tlControllerCreate(int width, int height, const TlEngineProjectDesc *project);
// Ends the view and the engine.
TL_ENGINE_API void tlControllerDestroy(TlEngineController *controller);
TL_ENGINE_API TlEngine *tlControllerEngine(TlEngineController *controller);
TL_ENGINE_API TlEngineView *tlControllerView(TlEngineController *controller);
TL_ENGINE_API void tlControllerForceRedraw(TlEngineController *controller);
// Offers a message of the top-level window to the engine. True when the
// engine handled it; then *result holds the answer.
TL_ENGINE_API bool tlControllerHandleTopLevelMessage(TlEngineController *controller, HWND window, UINT message,
                                                     WPARAM wparam, LPARAM lparam, LRESULT *result);

TL_ENGINE_API HWND tlViewWindow(TlEngineView *view);

TL_ENGINE_API void tlEngineReloadSystemFonts(TlEngine *engine);
// The engine calls back once, when it presents its next frame.
TL_ENGINE_API bool tlEngineSetNextFrameCallback(TlEngine *engine, TlFrameCallback callback, void *userData);
TL_ENGINE_API TlPluginRegistrar *tlEngineRegistrarForPlugin(TlEngine *engine, const char *pluginName);

TL_ENGINE_API UINT tlMonitorDpi(HMONITOR monitor);
// After a console was opened: point the engine's own output at it.
TL_ENGINE_API void tlResyncOutputStreams(void);

// Registration functions of the platform plugins, one per library.
TL_ENGINE_API void tlAudioPlayerRegister(TlPluginRegistrar *registrar);
TL_ENGINE_API void tlFileSelectorRegister(TlPluginRegistrar *registrar);
// The Firebase SDK's app core is carried inside the program file.
void tlFirebaseCoreRegister(TlPluginRegistrar *registrar);
TL_ENGINE_API void tlSecureStorageRegister(TlPluginRegistrar *registrar);
TL_ENGINE_API void tlClipboardRegister(TlPluginRegistrar *registrar);
TL_ENGINE_API void tlUrlLauncherRegister(TlPluginRegistrar *registrar);

#ifdef __cplusplus
}
#endif

#endif
