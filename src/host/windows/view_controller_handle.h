#pragma once

#include "engine/velmora_engine.h"
#include "engine_handle.h"
#include "engine_project.h"

#include <windows.h>

#include <memory>
#include <optional>

// Owns the engine library's view controller, and with it the engine and the view.
class ViewControllerHandle {
public:
    // Creates the engine from the project and a view of the given size in physical pixels. When
    // the library gives no controller, says so on standard error and holds no engine and no view.
    ViewControllerHandle(int width, int height, const EngineProject& project);
    ~ViewControllerHandle();
    ViewControllerHandle(const ViewControllerHandle&) = delete;
    ViewControllerHandle& operator=(const ViewControllerHandle&) = delete;

    std::shared_ptr<EngineHandle> Engine() const { return m_engine; }
    VelmoraView* View() const { return m_view; }
    // The view's own child window.
    HWND ViewWindow() const;
    void ForceRedraw();
    // The result to return when the engine or a plug-in handled the message.
    std::optional<LRESULT> HandleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam);

private:
    VelmoraViewController* m_controller;
    std::shared_ptr<EngineHandle> m_engine;
    VelmoraView* m_view = nullptr;
};
