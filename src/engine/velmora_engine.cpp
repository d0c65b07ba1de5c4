#include "velmora_engine.h"

#include "engine.h"
#include "platform/log.h"
#include "process_end.h"
#include "view_controller.h"

#include <cstdio>
#include <iostream>

#if defined(Q_OS_WIN)
#include <shellscalingapi.h>
#include <windows.h>
#endif

// The handles are the C++ objects themselves.
namespace {
// The casts adjust no pointer, so a handle gives the same object back only if it was made from an
// Engine pointer, not from one to a base class.
Engine* engineOf(VelmoraEngine* handle) {
    return reinterpret_cast<Engine*>(handle);
}
VelmoraEngine* handleOf(Engine* engine) {
    return reinterpret_cast<VelmoraEngine*>(engine);
}
ViewController* controllerOf(VelmoraViewController* handle) {
    return reinterpret_cast<ViewController*>(handle);
}
EngineView* viewOf(VelmoraView* handle) {
    return reinterpret_cast<EngineView*>(handle);
}
} // namespace

// Gives 96 when the monitor is null, the query fails or the platform is not Windows, so dividing
// by 96 always yields a usable scale: 144 is 1.5.
uint32_t velmora_get_dpi_for_monitor(void* monitor) {
    constexpr uint32_t standardDpi = 96;
#if defined(Q_OS_WIN)
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor && SUCCEEDED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI,
                                              &dpiX, &dpiY)))
        return dpiX;
#else
    // Qt scales the views itself here: hosts size their windows in logical pixels.
    (void)monitor;
#endif
    return standardDpi;
}

void velmora_resync_output_streams(void) {
    // The C++ streams write through the C streams, which the host has just reopened; errors from
    // writes before the reopening must not keep them silent.
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
}

VelmoraEngine* velmora_engine_create(const VelmoraEngineProject* project) {
    if (!project)
        return nullptr;
    // Before anything logs: the engine's first lines already depend on it.
    Log::applyDefaultRules(Engine::entryArgumentsOf(*project));
    try {
        return handleOf(new Engine(*project));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        std::fflush(stderr);
        return nullptr;
    }
}

// For an engine that was not given to a view controller. Null is allowed and does nothing.
void velmora_engine_destroy(VelmoraEngine* engine) {
    delete engineOf(engine);
}

VelmoraViewController* velmora_view_controller_create(int width, int height,
                                                      VelmoraEngine* engine) {
    // The result of a failed velmora_engine_create can be passed straight in: null gives null.
    if (!engine)
        return nullptr;
    // The unique_ptr hands the engine over, so the host's own handle must no longer be destroyed
    // or given to a second controller.
    auto* controller = new ViewController(width, height, std::unique_ptr<Engine>(engineOf(engine)));
    return reinterpret_cast<VelmoraViewController*>(controller);
}

void velmora_view_controller_destroy(VelmoraViewController* controller) {
#if defined(Q_OS_WIN)
    const std::optional<int> exitCode =
        controller ? controllerOf(controller)->engine().requestedExitCode() : std::nullopt;
    delete controllerOf(controller);
    // The process ends here when the module asked it to: all that is left is the host's return
    // and the libraries' detach at the process's exit, where Direct3D 11, and OpenGL with the
    // threaded render loop, waited under Wine for ever for threads that were already gone.
    if (exitCode)
        ProcessEnd::now(*exitCode);
#else
    delete controllerOf(controller);
#endif
}

// The controller keeps the engine: the handle must not go to velmora_engine_destroy.
VelmoraEngine* velmora_view_controller_get_engine(VelmoraViewController* controller) {
    return handleOf(&controllerOf(controller)->engine());
}

VelmoraView* velmora_view_controller_get_view(VelmoraViewController* controller) {
    return reinterpret_cast<VelmoraView*>(&controllerOf(controller)->engine().view());
}

// Asks the same next-frame object that velmora_engine_set_next_frame_callback gives the host's
// callback to.
void velmora_view_controller_force_redraw(VelmoraViewController* controller) {
    controllerOf(controller)->engine().nextFrame().requestFrame();
}

bool velmora_view_controller_handle_top_level_message(VelmoraViewController* controller,
                                                      const VelmoraTopLevelMessage* message,
                                                      intptr_t* result) {
    if (!message)
        return false;
    const auto handled = controllerOf(controller)->engine().topLevelMessageHook().offer(*message);
    // The return value says whether a delegate answered, and *result what it answered: a refused
    // WM_CLOSE gives true and 0. Without an answer *result stays as the host left it, and a null
    // `result` only drops the value.
    if (handled && result)
        *result = *handled;
    return handled.has_value();
}

uintptr_t velmora_view_get_native_window(VelmoraView* view) {
    return static_cast<uintptr_t>(viewOf(view)->nativeWindowForHost());
}

void velmora_view_set_title(VelmoraView* view, const char* title) {
    // A null title becomes an empty one, as a null char pointer carries no text to decode.
    viewOf(view)->setTitle(QString::fromUtf8(title ? title : ""));
}

void velmora_view_show(VelmoraView* view) {
    auto* window = viewOf(view);
    // Showing a window that the module already showed must not undo its state.
    if (!window->isVisible())
        window->setVisible(true);
}

void velmora_engine_set_next_frame_callback(VelmoraEngine* engine, VelmoraFrameCallback callback,
                                            void* user_data) {
    engineOf(engine)->nextFrame().set(callback, user_data);
}

void velmora_engine_reload_system_fonts(VelmoraEngine* engine) {
    engineOf(engine)->reloadSystemFonts();
}

VelmoraPluginRegistrar* velmora_engine_get_registrar_for_plugin(VelmoraEngine* engine,
                                                                const char* plugin_name) {
    // A null name is looked up as the empty name, so plug-ins that pass null are not told apart
    // from each other.
    return engineOf(engine)->registrarFor(plugin_name ? plugin_name : "").handle();
}

int velmora_engine_run(VelmoraEngine* engine) {
    return engineOf(engine)->run();
}

void velmora_engine_quit(VelmoraEngine* engine, int exit_code) {
    engineOf(engine)->quit(exit_code);
}
