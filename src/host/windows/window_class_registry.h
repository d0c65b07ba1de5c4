#pragma once

#include <windows.h>

// The window class of the host's top-level windows: registered by the first window that opens,
// unregistered once no window object is left.
class WindowClassRegistry {
public:
    // Created on first use and never freed: windows may be torn down during static destruction.
    static WindowClassRegistry& GetInstance();

    // The class name, after registering the class with `procedure` when it is not registered.
    const wchar_t* GetWindowClass(WNDPROC procedure);
    void UnregisterWindowClass();

private:
    WindowClassRegistry() = default;

    bool m_classRegistered = false;
};
