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
    for (const std::string& argument : project.EntryArguments())
        arguments.push_back(argument.c_str());

    VelmoraEngineProject record{};
    record.assets_path = assetsPath.c_str();
    record.icu_data_path = icuDataPath.c_str();
    record.module_path = modulePath.c_str();
    record.entry_point = project.EntryPoint().c_str();
    record.entry_argument_count = static_cast<int>(arguments.size());
    record.entry_arguments = arguments.empty() ? nullptr : arguments.data();
    record.gpu_preference = project.GpuPreference();
    record.ui_thread_policy = project.UiThreadPolicy();
    return velmora_engine_create(&record);
}
} // namespace

ViewControllerHandle::ViewControllerHandle(int width, int height, const EngineProject& project)
    : _controller(velmora_view_controller_create(width, height, CreateEngine(project))) {
    if (!_controller) {
        std::cerr << "Failed to create view controller." << std::endl;
        return;
    }
    _engine = std::make_shared<EngineHandle>(velmora_view_controller_get_engine(_controller));
    _view = velmora_view_controller_get_view(_controller);
}

ViewControllerHandle::~ViewControllerHandle() {
    if (_controller)
        velmora_view_controller_destroy(_controller);
}

HWND ViewControllerHandle::ViewWindow() const {
    return reinterpret_cast<HWND>(velmora_view_get_native_window(_view));
}

void ViewControllerHandle::ForceRedraw() {
    velmora_view_controller_force_redraw(_controller);
}

std::optional<LRESULT> ViewControllerHandle::HandleTopLevelMessage(HWND window, UINT message,
                                                                   WPARAM wparam, LPARAM lparam) {
    if (!_controller)
        return std::nullopt;
    const VelmoraTopLevelMessage offered{window, message, wparam, lparam};
    intptr_t result = 0;
    if (!velmora_view_controller_handle_top_level_message(_controller, &offered, &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}
