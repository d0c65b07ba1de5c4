// The engine library's C interface and the four plug-ins' registration functions, as the host
// sees them, each call written to the log with its arguments.

#include "call_log.h"
#include "engine/plugins/connectivity/connectivity_plugin.h"
#include "engine/plugins/screen_info/screen_info_plugin.h"
#include "engine/plugins/tray/tray_plugin.h"
#include "engine/plugins/url_launcher/url_launcher_plugin.h"
#include "engine/plugins/window_manager/window_manager_plugin.h"
#include "engine/velmora_engine.h"
#include "hook_answers.h"
#include "observations.h"
#include "stand_in_engine.h"
#include "stand_in_view_controller.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace observations;

namespace {
StandInEngine* EngineOf(VelmoraEngine* engine) {
    return reinterpret_cast<StandInEngine*>(engine);
}

StandInViewController* ControllerOf(VelmoraViewController* controller) {
    return reinterpret_cast<StandInViewController*>(controller);
}

// Without a buffer the call returns the size needed, including the terminating null. A variable
// set to empty text therefore gives 1 and counts as set; only a missing one gives 0.
bool EnvironmentSet(const wchar_t* name) {
    return GetEnvironmentVariableW(name, nullptr, 0) > 0;
}

// Falls back to 96, the Windows default for 100 % scaling, when the variable is missing or longer
// than 15 characters. "144" gives 144; text that does not begin with a number gives 0, as _wtoi
// does.
std::uint32_t ConfiguredDpi() {
    wchar_t value[16];
    const DWORD length = GetEnvironmentVariableW(L"VELMORA_STAND_IN_DPI", value, 16);
    return length > 0 && length < 16 ? static_cast<std::uint32_t>(_wtoi(value)) : 96;
}

// Building a std::string from a null pointer is undefined, so null gets a text of its own in the
// log.
std::string Text(const char* text) {
    return text ? text : "(null)";
}

// Padded to four hex digits: WM_SIZE, which is 5, becomes 0x0005. The longest result, ten
// characters and the null, fits the buffer.
std::string MessageName(std::uint32_t message) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04x", message);
    return text;
}

// The messages worth a line: those the host handles, those the tests send, and show changes.
bool Interesting(std::uint32_t message) {
    switch (message) {
    case WM_DESTROY:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_SHOWWINDOW:
    case WM_FONTCHANGE:
    case WM_DPICHANGED:
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        return true;
    }
    // Takes in the application's private messages from 0x8000 and the registered ones from 0xC000,
    // but not the WM_USER range below.
    return message >= WM_APP;
}

// The plug-in's name comes from the function the host called, the registrar's from the object it
// passed, so a registrar handed to the wrong plug-in shows as two names that do not match.
void RegisterPlugin(const char* plugin, VelmoraPluginRegistrar* registrar) {
    CallLog::Write(std::string("register_plugin plugin=") + plugin +
                   " registrar=" + reinterpret_cast<StandInRegistrar*>(registrar)->name);
}
} // namespace

uint32_t velmora_get_dpi_for_monitor(void* monitor) {
    // Handles differ between runs, so the log only says whether the host asked about the monitor
    // at or nearest to (10, 10).
    const HMONITOR origin = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST);
    // The answer comes from the environment, not the monitor, so a test can choose the scaling on
    // any machine.
    const std::uint32_t dpi = ConfiguredDpi();
    CallLog::Write(std::string("get_dpi_for_monitor monitor=") +
                   (monitor == origin ? "origin" : "other") + " dpi=" + std::to_string(dpi));
    return dpi;
}

void velmora_resync_output_streams(void) {
    CallLog::Write("resync_output_streams");
}

VelmoraEngine* velmora_engine_create(const VelmoraEngineProject* project) {
    // A null and an empty entry point are logged alike, as "default".
    const bool defaultEntry = !project->entry_point || !*project->entry_point;
    CallLog::Write("engine_create assets=" + Text(project->assets_path) + " icu_data=" +
                   Text(project->icu_data_path) + " module=" + Text(project->module_path) +
                   " entry_point=" + (defaultEntry ? "default" : project->entry_point) +
                   " argument_count=" + std::to_string(project->entry_argument_count) +
                   " arguments=" + (project->entry_arguments ? "set" : "null") +
                   " gpu_preference=" + std::to_string(project->gpu_preference) +
                   " ui_thread_policy=" + std::to_string(project->ui_thread_policy) +
                   " apartment=" + Apartment());
    // The count is logged above even when the array is null, in which case the loop does not run.
    // Arguments are written as hex, so that spaces and non-ASCII text cannot break the log's
    // space-separated fields.
    for (int i = 0; i < project->entry_argument_count && project->entry_arguments; ++i)
        CallLog::Write("entry_argument index=" + std::to_string(i) +
                       " utf8=" + Hex(project->entry_arguments[i]));
    // The caller owns the engine until it passes it to velmora_view_controller_create; after that
    // it must not destroy it itself.
    return reinterpret_cast<VelmoraEngine*>(new StandInEngine);
}

// For an engine that no controller has taken over; otherwise it would be deleted twice.
void velmora_engine_destroy(VelmoraEngine* engine) {
    CallLog::Write("engine_destroy");
    delete EngineOf(engine);
}

VelmoraViewController* velmora_view_controller_create(int width, int height,
                                                      VelmoraEngine* engine) {
    // The controller takes the engine over, even when it then fails.
    std::unique_ptr<StandInEngine> owned(EngineOf(engine));
    const HWND host = HostWindow();
    // Stays zero when GetClientRect fails, for example without a host window, and is then logged
    // as 0x0.
    RECT client{};
    GetClientRect(host, &client);
    // The variable's mere presence makes creation fail, whatever its value. On that path `owned`
    // deletes the engine on return, with no engine_destroy line from this interface.
    const bool refuse = !owned || EnvironmentSet(L"VELMORA_STAND_IN_NO_VIEW_CONTROLLER");
    CallLog::Write("view_controller_create width=" + std::to_string(width) +
                   " height=" + std::to_string(height) +
                   " host_client=" + std::to_string(client.right - client.left) + "x" +
                   std::to_string(client.bottom - client.top) +
                   " host_visible=" + YesNo(IsWindowVisible(host) != 0) +
                   " result=" + (refuse ? "null" : "controller"));
    if (refuse)
        return nullptr;
    return reinterpret_cast<VelmoraViewController*>(
        new StandInViewController(width, height, std::move(owned)));
}

void velmora_view_controller_destroy(VelmoraViewController* controller) {
    // Logged before the delete, so the line stands ahead of anything the teardown writes and tells
    // the state of the window class at that moment.
    CallLog::Write("view_controller_destroy host_class_registered=" + YesNo(HostClassRegistered()));
    delete ControllerOf(controller);
}

// The pointer is borrowed from the controller, so the host must neither destroy it nor use it
// after the controller is gone.
VelmoraEngine* velmora_view_controller_get_engine(VelmoraViewController* controller) {
    return reinterpret_cast<VelmoraEngine*>(&ControllerOf(controller)->Engine());
}

VelmoraView* velmora_view_controller_get_view(VelmoraViewController* controller) {
    return reinterpret_cast<VelmoraView*>(&ControllerOf(controller)->View());
}

void velmora_view_controller_force_redraw(VelmoraViewController* controller) {
    CallLog::Write("force_redraw");
    ControllerOf(controller)->View().RequestFrame();
}

bool velmora_view_controller_handle_top_level_message(VelmoraViewController*,
                                                      const VelmoraTopLevelMessage* message,
                                                      intptr_t* result) {
    // Asked for before logging, because the line reports whether there was an answer. A message
    // that is otherwise left out gets its line too when a test has set an answer for it.
    const std::optional<std::intptr_t> answer = HookAnswers::Instance().Take(message->message);
    if (Interesting(message->message) || answer)
        CallLog::Write("hook message=" + MessageName(message->message) +
                       " wparam=" + std::to_string(message->wparam) +
                       " window=" + (message->window == HostWindow() ? "host" : "other") +
                       " answered=" + YesNo(answer.has_value()));
    // Without an answer `result` stays untouched and false tells the host to handle the message
    // itself.
    if (!answer)
        return false;
    *result = *answer;
    return true;
}

// The window handle crosses the C interface as an integer, which the host has to cast back to
// HWND.
uintptr_t velmora_view_get_native_window(VelmoraView* view) {
    CallLog::Write("view_native_window");
    return reinterpret_cast<uintptr_t>(reinterpret_cast<StandInView*>(view)->Window());
}

void velmora_engine_set_next_frame_callback(VelmoraEngine* engine, VelmoraFrameCallback callback,
                                            void* userData) {
    // The log only tells set from null, since the address would differ between runs; the callback
    // and its data go on to the engine unchanged.
    CallLog::Write(std::string("set_next_frame_callback callback=") + (callback ? "set" : "null"));
    EngineOf(engine)->SetNextFrameCallback(callback, userData);
}

void velmora_engine_reload_system_fonts(VelmoraEngine*) {
    CallLog::Write("reload_system_fonts");
}

VelmoraPluginRegistrar* velmora_engine_get_registrar_for_plugin(VelmoraEngine* engine,
                                                                const char* pluginName) {
    CallLog::Write("get_registrar name=" + Text(pluginName));
    // Hands out the address of an object the engine refers to, so the host does not own the
    // registrar and must not free it.
    return reinterpret_cast<VelmoraPluginRegistrar*>(&EngineOf(engine)->RegistrarFor(pluginName));
}

void velmora_connectivity_plugin_register(VelmoraPluginRegistrar* registrar) {
    RegisterPlugin("connectivity", registrar);
}

void velmora_screen_info_plugin_register(VelmoraPluginRegistrar* registrar) {
    RegisterPlugin("screen_info", registrar);
}

void velmora_url_launcher_plugin_register(VelmoraPluginRegistrar* registrar) {
    RegisterPlugin("url_launcher", registrar);
}

void velmora_window_manager_plugin_register(VelmoraPluginRegistrar* registrar) {
    RegisterPlugin("window_manager", registrar);
}

// Like the other registration functions it only writes a line; the order of those lines is the
// order in which the host registered its plug-ins.
void velmora_tray_plugin_register(VelmoraPluginRegistrar* registrar) {
    RegisterPlugin("tray", registrar);
}
