#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// A top-level window of the host: opens hidden, sized for its monitor's DPI, keeps one child
// content window filling its client area, and follows the system's app theme.
class Win32Window {
public:
    struct Point {
        std::int32_t x;
        std::int32_t y;
    };
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden, at `origin` with the outer `size` (logical pixels at
    // 96 DPI, scaled for the monitor at `origin`); false when it or AfterCreate failed.
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    void Reveal();
    // Runs BeforeDestroy, destroys the native window and, once no window object is left,
    // unregisters the window class.
    void Teardown();
    void AttachContent(HWND content);
    // Whether destroying the native window ends the thread's message loop.
    void SetQuitWhenClosed(bool quitWhenClosed);
    RECT ClientArea();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // Runs when the native window exists; false makes Open fail.
    virtual bool AfterCreate();
    // Runs before the native window goes.
    virtual void BeforeDestroy();

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) noexcept;
    static Win32Window* FromHandle(HWND window);

    bool m_quitWhenClosed = false;
    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
};
