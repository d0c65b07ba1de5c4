/*
 * Creates a top-level window, routes its messages to the owning object and keeps one child window
 * filling the client area. Open passes the object to CreateWindowExW, WindowProcedure stores it in
 * the window's user data, and later messages reach the virtual HandleMessage through it. Derived
 * classes hook in at AfterCreate and BeforeDestroy. Closing by the user and destroying the object
 * both end in Teardown, and the process-wide object count decides when the shared window class is
 * unregistered.
 */
#include "win32_window.h"

#include "app_icon.h"
#include "apply_system_theme.h"
#include "engine/velmora_engine.h"
#include "window_class_registry.h"

namespace {
// Window objects alive in the process; the window class goes with the last one.
int liveWindowCount = 0;

constexpr double baseDpi = 96.0;

// Truncates toward zero: at 120 DPI the scale is 1.25, so 1280 becomes 1600 and 10 becomes 12.
int Scale(std::int32_t logical, double scale) {
    return static_cast<int>(logical * scale);
}

// Scales the title bar and frame with the monitor's DPI. Windows 10 before 1607 lacks the call,
// hence looked up rather than linked.
void EnableNonClientDpiScalingIfOffered(HWND window) {
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using Function = BOOL(WINAPI*)(HWND);
    if (const FARPROC found = GetProcAddress(user32, "EnableNonClientDpiScaling"))
        reinterpret_cast<Function>(reinterpret_cast<void*>(found))(window);
    FreeLibrary(user32);
}

// Sending a null icon would remove the window's icon, so a failed load sends nothing.
void SetIcon(HWND window, WPARAM kind, HICON icon) {
    if (icon)
        SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
}
} // namespace

Win32Window::Win32Window() {
    ++liveWindowCount;
}

// The count drops first, so that Teardown sees 0 for the last object and unregisters the class. At
// this point virtual calls no longer reach a derived class, which therefore has to release its own
// state in its own destructor.
Win32Window::~Win32Window() {
    --liveWindowCount;
    Teardown();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size) {
    // Lets an object be opened again: a window it still has is destroyed first. The class stays
    // registered, as this object itself is counted.
    Teardown();

    const wchar_t* windowClass = WindowClassRegistry::GetInstance().GetWindowClass(WindowProcedure);
    const POINT target{origin.x, origin.y};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = velmora_get_dpi_for_monitor(monitor) / baseDpi;

    // The window starts hidden until Reveal. WindowProcedure sets m_window during this call, so
    // messages sent while creating already find it.
    HWND window =
        CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale),
                        Scale(origin.y, scale), Scale(size.width, scale), Scale(size.height, scale),
                        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    SetIcon(window, ICON_BIG, LoadAppIcon(SM_CXICON, SM_CYICON));
    SetIcon(window, ICON_SMALL, LoadAppIcon(SM_CXSMICON, SM_CYSMICON));
    ApplySystemTheme(window);
    return AfterCreate();
}

void Win32Window::Reveal() {
    ShowWindow(m_window, SW_SHOWNORMAL);
}

// DestroyWindow sends WM_DESTROY before it returns, and that handler calls Teardown again with
// m_window null. BeforeDestroy can thus run more than once for a window, and overrides must
// tolerate that.
void Win32Window::Teardown() {
    BeforeDestroy();
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (liveWindowCount == 0)
        WindowClassRegistry::GetInstance().UnregisterWindowClass();
}

void Win32Window::AttachContent(HWND content) {
    m_childContent = content;
    // The parent comes first, because the rectangle below is in the parent's client coordinates.
    SetParent(content, m_window);
    const RECT frame = ClientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
    SetFocus(content);
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed) {
    m_quitWhenClosed = quitWhenClosed;
}

RECT Win32Window::ClientArea() {
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that Teardown does not destroy the window a second time.
        m_window = nullptr;
        Teardown();
        // The quit message makes GetMessageW return 0, which ends the host's loop.
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows proposes a rectangle suited to the new DPI; taking it resizes the window, and
        // the resulting WM_SIZE fits the content.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        // WM_SIZE also arrives during creation, before any content is attached.
        if (m_childContent) {
            const RECT frame = ClientArea();
            MoveWindow(m_childContent, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplySystemTheme(window);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::AfterCreate() {
    return true;
}

void Win32Window::BeforeDestroy() {
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
    // The first message that carries the creation parameter. DefWindowProcW must still answer it,
    // since a result of FALSE would abort the creation.
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        EnableNonClientDpiScalingIfOffered(window);
        static_cast<Win32Window*>(creation->lpCreateParams)->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages sent before WM_NCCREATE find no owner yet and get the default handling.
    if (Win32Window* owner = FromHandle(window))
        return owner->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

Win32Window* Win32Window::FromHandle(HWND window) {
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
