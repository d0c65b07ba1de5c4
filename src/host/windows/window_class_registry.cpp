/*
 * Registers the host's window class on request and hands out the name needed to create windows. A
 * flag on the one shared registry makes later requests skip the registration, until unregistering
 * clears it and the next request registers the class again.
 */
#include "window_class_registry.h"

#include "app_icon.h"

namespace {
constexpr wchar_t windowClassName[] = L"APP_RUNNER_WIN32_WINDOW";
} // namespace

WindowClassRegistry& WindowClassRegistry::GetInstance() {
    static WindowClassRegistry* const instance = new WindowClassRegistry;
    return *instance;
}

const wchar_t* WindowClassRegistry::GetWindowClass(WNDPROC procedure) {
    // While the flag is set, `procedure` is ignored: the class keeps the one it was registered
    // with.
    if (!m_classRegistered) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadAppIcon(SM_CXICON, SM_CYICON);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = windowClassName;
        windowClass.hIconSm = LoadAppIcon(SM_CXSMICON, SM_CYSMICON);
        // A failure shows in CreateWindowExW, which cannot make a window of an unknown class.
        RegisterClassExW(&windowClass);
        m_classRegistered = true;
    }
    return windowClassName;
}

void WindowClassRegistry::UnregisterWindowClass() {
    UnregisterClassW(windowClassName, GetModuleHandleW(nullptr));
    m_classRegistered = false;
}
