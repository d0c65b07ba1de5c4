#pragma once

#include "engine_project.h"
#include "view_controller_handle.h"
#include "win32_window.h"

#include <memory>

// The host's window: the engine's view as its content, shown once the engine drew the first
// frame (a hidden start leaves that to the app), and its messages offered to the engine's
// plug-ins before it handles them itself.
class EngineWindow : public Win32Window {
public:
    enum class Start { Shown, Hidden };

    EngineWindow(const EngineProject& project, Start start);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam,
                          LPARAM lparam) noexcept override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    EngineProject m_project;
    Start m_start;
    std::unique_ptr<ViewControllerHandle> m_controller;
};
