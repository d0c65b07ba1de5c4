/*
 * Turns the host's project into the engine's C record, creates engine and controller from it, and
 * forwards window calls to them. The controller owns the engine and the view; the EngineHandle and
 * the view pointer merely refer to them and are of no use once the controller is destroyed.
 */
#include "view_controller_handle.h"

#include "to_utf8.h"

#include <iostream>
#include <string>
#include <vector>

namespace {
// The engine copies what it keeps, so the UTF-8 record only has to outlive the call.
VelmoraEngine* CreateEngine(const EngineProject& project) {
    const std::string assetsPath = ToUtf8(project.AssetsPath().c_str());
    const std::string icuDataPath = ToUtf8(project.IcuDataPath().c_str());
    const std::string modulePath = ToUtf8(project.ModulePath().c_str());
    std::vector<const char*> arguments;
    // Bound by reference, so the pointers lead into the project's own strings, not into loop
    // copies that would be gone before the call.
    for (const std::string& argument : project.EntryArguments())
        arguments.push_back(argument.c_str());

    VelmoraEngineProject record{};
    record.assets_path = assetsPath.c_str();
    record.icu_data_path = icuDataPath.c_str();
    record.module_path = modulePath.c_str();
    // An empty string here selects the module's default entry, just as null does.
    record.entry_point = project.EntryPoint().c_str();
    record.entry_argument_count = static_cast<int>(arguments.size());
    record.entry_arguments = arguments.empty() ? nullptr : arguments.data();
    record.gpu_preference = project.GpuPreference();
    record.ui_thread_policy = project.UiThreadPolicy();
    return velmora_engine_create(&record);
}
} // namespace

// A failed engine creation passes null on to the controller call, which then returns null too, so
// the one check below covers both failures.
ViewControllerHandle::ViewControllerHandle(int width, int height, const EngineProject& project)
    : m_controller(velmora_view_controller_create(width, height, CreateEngine(project))) {
    if (!m_controller) {
        std::cerr << "Failed to create view controller." << std::endl;
        return;
    }
    m_engine = std::make_shared<EngineHandle>(velmora_view_controller_get_engine(m_controller));
    m_view = velmora_view_controller_get_view(m_controller);
}

// The engine goes here, before the EngineHandle member that points to it; destroying that handle
// afterwards makes no engine call.
ViewControllerHandle::~ViewControllerHandle() {
    if (m_controller)
        velmora_view_controller_destroy(m_controller);
}

// Needs a view, so callers check View() first, as EngineWindow does before it attaches the
// content.
HWND ViewControllerHandle::ViewWindow() const {
    return reinterpret_cast<HWND>(velmora_view_get_native_window(m_view));
}

void ViewControllerHandle::ForceRedraw() {
    velmora_view_controller_force_redraw(m_controller);
}

std::optional<LRESULT> ViewControllerHandle::HandleTopLevelMessage(HWND window, UINT message,
                                                                   WPARAM wparam, LPARAM lparam) {
    if (!m_controller)
        return std::nullopt;
    const VelmoraTopLevelMessage offered{window, message, wparam, lparam};
    intptr_t result = 0;
    // An empty optional means nobody handled the message; a handled one may well carry the result
    // 0, so the two must stay distinct.
    if (!velmora_view_controller_handle_top_level_message(m_controller, &offered, &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}
