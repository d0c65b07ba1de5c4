/*
 * Hooks window creation on one thread and turns each creation into a log line. Install sets the
 * hook, Watch reads the creation arguments, and ClassFacts looks up the registration of the one
 * class that is described further.
 */
#include "window_creation_watch.h"

#include "call_log.h"
#include "observations.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace observations;

namespace {
std::string HexNumber(unsigned long value) {
    // Holds "0x", eight digits and the terminator: 0x00cf0000 takes 11 characters.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lx", value);
    return text;
}

std::string ClassFacts(const wchar_t* name) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Looks the class up under the program's own module.
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass))
        return " class_registered=no";
    return " class_style=" + HexNumber(windowClass.style) +
           " class_extra=" + std::to_string(windowClass.cbClsExtra) +
           " window_extra=" + std::to_string(windowClass.cbWndExtra) +
           " class_icon=" + IconSize(windowClass.hIcon) +
           " class_small_icon=" + IconSize(windowClass.hIconSm) + " class_cursor=" +
           (windowClass.hCursor == LoadCursorW(nullptr, IDC_ARROW) ? "arrow" : "other") +
           " class_background=" + (windowClass.hbrBackground ? "set" : "none") +
           " class_menu=" + (windowClass.lpszMenuName ? "set" : "none");
}

LRESULT CALLBACK Watch(int code, WPARAM wparam, LPARAM lparam) {
    // Comes before the window gets WM_NCCREATE, but its handle can already be queried.
    if (code == HCBT_CREATEWND) {
        const HWND window = reinterpret_cast<HWND>(wparam);
        const CREATESTRUCTW& creation = *reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs;
        wchar_t name[256] = {};
        // Read from the window, because lpszClass in the arguments may be an atom instead of a
        // string.
        GetClassNameW(window, name, 256);
        const std::string className = Utf8(name);
        // Position 0 makes rfind a test for the prefix.
        if (className.rfind("VELMORA_STAND_IN_", 0) != 0) {
            std::string line =
                "create_window class=" + className + " title=" + Utf8(creation.lpszName) +
                " style=" + HexNumber(creation.style) +
                " ex_style=" + HexNumber(creation.dwExStyle) + " x=" + std::to_string(creation.x) +
                " y=" + std::to_string(creation.y) + " width=" + std::to_string(creation.cx) +
                " height=" + std::to_string(creation.cy) +
                " parent=" + (creation.hwndParent ? "set" : "none") +
                " menu=" + (creation.hMenu ? "set" : "none") + " instance=" +
                (creation.hInstance == GetModuleHandleW(nullptr) ? "program" : "other");
            if (className == "APP_RUNNER_WIN32_WINDOW")
                line += ClassFacts(name);
            CallLog::Write(line);
        }
    }
    // A nonzero result here would stop the window's creation, so the next hook's answer is passed
    // on.
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
} // namespace

void WindowCreationWatch::Install() {
    // Covers the calling thread only, so it has to run on the thread that creates the windows,
    // before it does.
    SetWindowsHookExW(WH_CBT, Watch, nullptr, GetCurrentThreadId());
}
