#pragma once

// The UI engine's C interface: everything a host program needs, and nothing that ties it to the
// toolkit the engine is built on. Strings are UTF-8. Every call is made on the thread that
// created the engine.

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VELMORA_ENGINE_BUILDING)
#define VELMORA_ENGINE_EXPORT __declspec(dllexport)
#else
#define VELMORA_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define VELMORA_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The command-line argument of a start with the member's session (the autostart entry gives
// it): the window stays hidden until the app is asked for it, by a later start or the tray. A
// host does not show its window at the first frame then.
#define VELMORA_BACKGROUND_ARGUMENT "--background"

typedef struct VelmoraEngine VelmoraEngine;
typedef struct VelmoraViewController VelmoraViewController;
typedef struct VelmoraView VelmoraView;
typedef struct VelmoraPluginRegistrar VelmoraPluginRegistrar;

// What the engine runs.
typedef struct VelmoraEngineProject {
    // Directory of the module's assets (the .env file, images).
    const char* assets_path;
    // ICU data file of hosts that ship their own; may be null.
    const char* icu_data_path;
    // The application module to load.
    const char* module_path;
    // Exported entry of the module; null or empty for the default entry.
    const char* entry_point;
    // Handed to the module's entry as they are; `entry_arguments` may be null when the count is 0.
    int entry_argument_count;
    const char* const* entry_arguments;
    // Which GPU to draw with (0: no preference) and how the UI thread is set up (0: the
    // engine's default); the engine knows no other values yet.
    int32_t gpu_preference;
    int32_t ui_thread_policy;
} VelmoraEngineProject;

// A top-level window message a host offers to the engine (see the hook below).
typedef struct VelmoraTopLevelMessage {
    void* window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
} VelmoraTopLevelMessage;

typedef void (*VelmoraFrameCallback)(void* user_data);

// The DPI of a monitor (an HMONITOR on Windows), 96 being 100 %. Needs no engine: a host sizes
// its window with it before it creates one.
VELMORA_ENGINE_EXPORT uint32_t velmora_get_dpi_for_monitor(void* monitor);
// After a host redirected the standard streams (a console it opened), the engine's own output
// follows them.
VELMORA_ENGINE_EXPORT void velmora_resync_output_streams(void);

// Loads the module and prepares the view; null (with a line on standard error) when the module
// or its entry cannot be found.
VELMORA_ENGINE_EXPORT VelmoraEngine* velmora_engine_create(const VelmoraEngineProject* project);
// Destroys an engine that was not handed to a view controller.
VELMORA_ENGINE_EXPORT void velmora_engine_destroy(VelmoraEngine* engine);

// Takes over the engine (destroyed with the controller) and sizes its view. The module's entry
// runs on the first pass of the event loop, after the host has registered its plug-ins.
// Null when the engine is null.
VELMORA_ENGINE_EXPORT VelmoraViewController* velmora_view_controller_create(int width, int height,
                                                                            VelmoraEngine* engine);
// The view, the controller and the engine are gone.
VELMORA_ENGINE_EXPORT void velmora_view_controller_destroy(VelmoraViewController* controller);
VELMORA_ENGINE_EXPORT VelmoraEngine*
velmora_view_controller_get_engine(VelmoraViewController* controller);
VELMORA_ENGINE_EXPORT VelmoraView*
velmora_view_controller_get_view(VelmoraViewController* controller);
// Schedules a frame of the view.
VELMORA_ENGINE_EXPORT void velmora_view_controller_force_redraw(VelmoraViewController* controller);
// Offers a host's top-level window message to the plug-ins. True when one handled it; `result`
// then holds the value the host's window procedure returns.
VELMORA_ENGINE_EXPORT bool velmora_view_controller_handle_top_level_message(
    VelmoraViewController* controller, const VelmoraTopLevelMessage* message, intptr_t* result);

// The native window of the view (an X11 window id, an HWND, ...).
VELMORA_ENGINE_EXPORT uintptr_t velmora_view_get_native_window(VelmoraView* view);
// A host without a native window of its own titles and reveals the view's window itself.
VELMORA_ENGINE_EXPORT void velmora_view_set_title(VelmoraView* view, const char* title);
VELMORA_ENGINE_EXPORT void velmora_view_show(VelmoraView* view);

// Runs `callback` once, when the next frame of the view has been presented. A later call
// replaces a callback that has not run; a null callback clears it.
VELMORA_ENGINE_EXPORT void velmora_engine_set_next_frame_callback(VelmoraEngine* engine,
                                                                  VelmoraFrameCallback callback,
                                                                  void* user_data);
// Re-reads the installed fonts.
VELMORA_ENGINE_EXPORT void velmora_engine_reload_system_fonts(VelmoraEngine* engine);
// The registrar a plug-in library registers with; one per registration name, owned by the engine.
VELMORA_ENGINE_EXPORT VelmoraPluginRegistrar*
velmora_engine_get_registrar_for_plugin(VelmoraEngine* engine, const char* plugin_name);

// Runs the event loop until the view's window has closed or the application asked to exit;
// returns the exit code.
VELMORA_ENGINE_EXPORT int velmora_engine_run(VelmoraEngine* engine);
// Makes a running loop return `exit_code`.
VELMORA_ENGINE_EXPORT void velmora_engine_quit(VelmoraEngine* engine, int exit_code);

#ifdef __cplusplus
}
#endif
