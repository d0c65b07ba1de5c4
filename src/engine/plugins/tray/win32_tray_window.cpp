#include "win32_tray_window.h"

// The plug-in library's own module: its window procedure belongs to it, not to the program.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
HINSTANCE pluginModule() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}
} // namespace

Win32TrayWindow::Win32TrayWindow(Handler handler)
    : m_handler(std::move(handler)) {
    // Registered once for the process, by the first icon; the class outlives every window.
    static const ATOM windowClass = [] {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = procedure;
        description.hInstance = pluginModule();
        description.lpszClassName = className;
        return RegisterClassExW(&description);
    }();
    if (windowClass)
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                   nullptr, pluginModule(), nullptr);
    if (m_window)
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32TrayWindow::~Win32TrayWindow() {
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK Win32TrayWindow::procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    // Nothing of the object is touched once the handler returns: it may have destroyed it.
    if (auto* self = reinterpret_cast<Win32TrayWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        if (const std::optional<LRESULT> result = self->m_handler(message, wParam, lParam))
            return *result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
