#include "engine_window.h"

#include "register_native_plugins.h"

#include <optional>

EngineWindow::EngineWindow(const EngineProject& project)
    : _project(project) {
}

EngineWindow::~EngineWindow() {
    // Before the base part tears the native window down, and with the pointer already cleared
    // while the engine goes: its last messages must not be offered to it.
    _controller.reset();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
    if (_controller) {
        if (const std::optional<LRESULT> result =
                _controller->HandleTopLevelMessage(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && _controller && _controller->Engine())
        _controller->Engine()->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

bool EngineWindow::AfterCreate() {
    if (!Win32Window::AfterCreate())
        return false;

    const RECT frame = ClientArea();
    _controller = std::make_unique<ViewControllerHandle>(frame.right - frame.left,
                                                         frame.bottom - frame.top, _project);
    if (!_controller->Engine() || !_controller->View())
        return false;

    RegisterNativePlugins(_controller->Engine()->Get());
    AttachContent(_controller->ViewWindow());
    _controller->Engine()->SetNextFrameCallback([this] { Reveal(); });
    // The first frame may have been presented before the callback was set.
    _controller->ForceRedraw();
    return true;
}

void EngineWindow::BeforeDestroy() {
    // reset clears the pointer before the controller goes.
    _controller.reset();
    Win32Window::BeforeDestroy();
}
