#pragma once

#include <functional>
#include <optional>

#include <windows.h>

// The hidden window that the shell tells about the tray icon, of a window class of its own.
// A top-level window that is never shown rather than a message-only one: only top-level windows
// hear the "TaskbarCreated" broadcast of a restarted Explorer.
class Win32TrayWindow {
public:
    // The window procedure's result for the messages `handler` handles.
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM, LPARAM)>;

    static constexpr wchar_t className[] = L"VelmoraTrayIconWindow";

    // On the UI thread, whose message loop serves the window. The handler is not called from
    // the constructor and the destructor.
    explicit Win32TrayWindow(Handler handler);
    ~Win32TrayWindow();
    Win32TrayWindow(const Win32TrayWindow&) = delete;
    Win32TrayWindow& operator=(const Win32TrayWindow&) = delete;

    // Null when the system could not make the window.
    HWND handle() const { return m_window; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler m_handler;
    HWND m_window = nullptr;
};
