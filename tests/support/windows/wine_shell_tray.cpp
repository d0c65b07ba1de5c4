/*
 * Inspects and drives the tray from outside through window searches, shell notifications and mouse
 * messages. The tray window is the starting point: its children are the icons, and its process
 * identifies which tooltips belong to the shell. Without a tray window, both lists come back
 * empty.
 */
#include "wine_shell_tray.h"

#include <shellapi.h>

namespace {
HWND trayWindow() {
    return FindWindowW(L"__winex11_standalone_tray", nullptr);
}

POINT middleOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// No uFlags are set, so the shell is told which icon is meant but given no new content for it.
NOTIFYICONDATAW iconOf(HWND window, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = id;
    return data;
}

BOOL CALLBACK addIconWindow(HWND window, LPARAM windows) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (QString::fromWCharArray(className) == QLatin1String("__winex11_tray_icon") &&
        IsWindowVisible(window))
        reinterpret_cast<QList<HWND>*>(windows)->append(window);
    // TRUE keeps the enumeration going, so every matching window is collected.
    return TRUE;
}
} // namespace

namespace WineShellTray {
QList<HWND> iconWindows() {
    QList<HWND> windows;
    if (const HWND tray = trayWindow())
        EnumChildWindows(tray, addIconWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool holds(HWND window, UINT id) {
    // A change of nothing: the shell answers it only for an icon it has.
    NOTIFYICONDATAW data = iconOf(window, id);
    return Shell_NotifyIconW(NIM_MODIFY, &data);
}

void forget(HWND window, UINT id) {
    NOTIFYICONDATAW data = iconOf(window, id);
    Shell_NotifyIconW(NIM_DELETE, &data);
}

COLORREF middleColour(HWND iconWindow) {
    const POINT middle = middleOf(iconWindow);
    // The DC of the whole screen gives the pixel as displayed, including anything that covers the
    // icon.
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, middle.x, middle.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

QStringList shownTips() {
    // Stays 0 when there is no tray window; no tooltip's process id matches that, so nothing is
    // listed.
    DWORD shell = 0;
    GetWindowThreadProcessId(trayWindow(), &shell);
    QStringList texts;
    // Passing the previous tooltip as the start makes each search continue behind it among the
    // top-level windows.
    for (HWND tip = FindWindowW(L"tooltips_class32", nullptr); tip;
         tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(tip, &process);
        if (process != shell || !IsWindowVisible(tip))
            continue;
        // A tooltip answers with the text it shows; the message crosses processes.
        wchar_t text[300] = {};
        SendMessageW(tip, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text));
        texts.append(QString::fromWCharArray(text));
    }
    return texts;
}

void restPointerOn(HWND iconWindow) {
    const POINT middle = middleOf(iconWindow);
    SetCursorPos(middle.x, middle.y);
    // The posted move reaches the icon window even if the pointer already stood there. Its
    // position, 2,2, is relative to the icon window, unlike the screen coordinates above.
    PostMessageW(iconWindow, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
}

void click(HWND iconWindow, UINT downMessage, UINT upMessage) {
    // Both messages are only queued, press before release, so the call returns before the icon's
    // owner has handled the click.
    PostMessageW(iconWindow, downMessage, 0, MAKELPARAM(2, 2));
    PostMessageW(iconWindow, upMessage, 0, MAKELPARAM(2, 2));
}
} // namespace WineShellTray
