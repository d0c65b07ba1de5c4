#include "engine_window.h"

#include "register_native_plugins.h"

#include <optional>

EngineWindow::EngineWindow(const EngineProject& project, Start start)
    : m_project(project)
    , m_start(start) {
}

EngineWindow::~EngineWindow() {
    // Before the base part tears the native window down, and with the pointer already cleared
    // while the engine goes: its last messages must not be offered to it.
    m_controller.reset();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
    if (m_controller) {
        if (const std::optional<LRESULT> result =
                m_controller->HandleTopLevelMessage(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && m_controller && m_controller->Engine())
        m_controller->Engine()->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

bool EngineWindow::AfterCreate() {
    if (!Win32Window::AfterCreate())
        return false;

    const RECT frame = ClientArea();
    m_controller = std::make_unique<ViewControllerHandle>(frame.right - frame.left,
                                                          frame.bottom - frame.top, m_project);
    if (!m_controller->Engine() || !m_controller->View())
        return false;

    RegisterNativePlugins(m_controller->Engine()->Get());
    AttachContent(m_controller->ViewWindow());
    // A hidden start shows the window when the app is asked for it.
    if (m_start == Start::Hidden)
        return true;
    m_controller->Engine()->SetNextFrameCallback([this] { Reveal(); });
    // The first frame may have been presented before the callback was set.
    m_controller->ForceRedraw();
    return true;
}

void EngineWindow::BeforeDestroy() {
    // reset clears the pointer before the controller goes.
    m_controller.reset();
    Win32Window::BeforeDestroy();
}
