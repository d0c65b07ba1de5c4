/*
 * Turns frame requests into posted messages for a child window. The window procedure either
 * invalidates the window, so that WM_PAINT presents the frame, or presents at once when the window
 * cannot be seen. Both paths end in Present, which logs and then calls the owner back.
 */
#include "stand_in_view.h"

#include "call_log.h"
#include "observations.h"

#include <utility>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
constexpr wchar_t viewClass[] = L"VELMORA_STAND_IN_VIEW";
constexpr UINT drawFrame = WM_APP + 1;

void RegisterViewClass(WNDPROC procedure) {
    // Stays false when registration fails, so the next view tries again.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = viewClass;
    registered = RegisterClassExW(&windowClass) != 0;
}
} // namespace

StandInView::StandInView(int width, int height, std::function<void()> framePresented)
    : m_framePresented(std::move(framePresented)) {
    RegisterViewClass(&StandInView::Procedure);
    // A child of the message-only window until the host gives it its place.
    m_window =
        CreateWindowExW(0, viewClass, L"view", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                        HWND_MESSAGE, nullptr, reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr);
    // Messages sent during CreateWindowExW come before this and find no view, so they get the
    // default handling.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

StandInView::~StandInView() {
    // Cleared first, so the messages DestroyWindow sends no longer reach an object being
    // destroyed.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
}

void StandInView::RequestFrame() {
    PostMessageW(m_window, drawFrame, 0, 0);
}

void StandInView::Present(bool onScreen) {
    CallLog::Write("frame on_screen=" + observations::YesNo(onScreen) + " host_visible=" +
                   observations::YesNo(IsWindowVisible(GetParent(m_window)) != 0));
    m_framePresented();
}

LRESULT CALLBACK StandInView::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* view = reinterpret_cast<StandInView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!view)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case drawFrame:
        // False while a parent is hidden, even with WS_VISIBLE set; no WM_PAINT would come then.
        if (IsWindowVisible(window))
            InvalidateRect(window, nullptr, FALSE);
        else
            view->Present(false);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Validates the dirty area; without it WM_PAINT would keep coming.
        HDC context = BeginPaint(window, &paint);
        FillRect(context, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        EndPaint(window, &paint);
        view->Present(true);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
