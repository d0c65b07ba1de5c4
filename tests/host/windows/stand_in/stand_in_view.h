#pragma once

#include <windows.h>

#include <functional>

// The view's child window. It draws a frame when asked: into itself when it can be seen, and
// offscreen while its top-level is still hidden, as the engine draws a view nobody sees yet.
class StandInView {
public:
    StandInView(int width, int height, std::function<void()> framePresented);
    ~StandInView();
    StandInView(const StandInView&) = delete;
    StandInView& operator=(const StandInView&) = delete;

    HWND Window() const { return m_window; }
    // Draws a frame on a later pass of the message loop.
    void RequestFrame();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void Present(bool onScreen);

    std::function<void()> m_framePresented;
    HWND m_window = nullptr;
};
