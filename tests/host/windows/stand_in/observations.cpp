/*
 * Reads the state of windows, icons and the calling thread through Windows calls and turns it into
 * short words for the log. Nothing is kept between calls, so an answer describes the moment of the
 * call. The functions that return words give them without spaces, because a space would end the
 * value in a log line; Utf8 passes its text through as it is.
 */
#include "observations.h"

#include <objbase.h>

#include <cstdio>

namespace observations {

namespace {
constexpr wchar_t hostClass[] = L"APP_RUNNER_WIN32_WINDOW";
} // namespace

HWND HostWindow() {
    return FindWindowW(hostClass, nullptr);
}

bool HostClassRegistered() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Window classes belong to a module. The null name asks for the program's own module, not this
    // library's, since the host registers the class there.
    return GetClassInfoExW(GetModuleHandleW(nullptr), hostClass, &windowClass) != 0;
}

std::string YesNo(bool value) {
    return value ? "yes" : "no";
}

std::string Rect(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

std::string Focus(HWND host, HWND child) {
    // Sees only the calling thread's focus, so "none" can also mean that another thread's window
    // has it.
    const HWND focus = GetFocus();
    if (!focus)
        return "none";
    if (focus == host)
        return "host";
    if (focus == child)
        return "child";
    return "other";
}

bool ChildFillsClient(HWND host, HWND child) {
    RECT client{};
    GetClientRect(host, &client);
    RECT childRect{};
    GetWindowRect(child, &childRect);
    // A RECT is laid out as two points, so a count of 2 converts both corners from screen to
    // client coordinates. The client rectangle starts at 0,0, so the two can then be compared.
    MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&childRect), 2);
    return GetParent(child) == host && EqualRect(&client, &childRect);
}

std::string ShowCommand(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window, &placement);
    switch (placement.showCmd) {
    case SW_SHOWNORMAL:
        return "normal";
    case SW_SHOWMINIMIZED:
        return "minimized";
    case SW_SHOWMAXIMIZED:
        return "maximized";
    }
    return std::to_string(placement.showCmd);
}

std::string IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return "none";
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    // An icon without a colour bitmap keeps two masks stacked in one bitmap, so a 32x32 icon has a
    // mask of 32x64 and the height is halved.
    const LONG height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    // GetIconInfo creates these bitmaps for the caller, who must delete them; the icon itself is
    // left alone.
    DeleteObject(info.hbmMask);
    return std::to_string(bitmap.bmWidth) + "x" + std::to_string(height);
}

std::string Apartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier)))
        return "none";
    switch (type) {
    case APTTYPE_MAINSTA:
        return "main_sta";
    case APTTYPE_STA:
        return "sta";
    case APTTYPE_MTA:
        return "mta";
    case APTTYPE_NA:
        return "na";
    default:
        return std::to_string(type);
    }
}

std::string Utf8(const wchar_t* text) {
    if (!text)
        return {};
    // The size includes the terminator, as -1 asks for: "ab" gives 3, and pop_back below drops the
    // zero. A size of 1 is an empty text and 0 a failure.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    return result;
}

std::string Hex(const std::string& bytes) {
    std::string result;
    char digits[3];
    // Unsigned, so that a byte such as 0xe9 prints as "e9"; a negative char would widen to eight
    // digits and be cut off by the buffer.
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x", byte);
        result += digits;
    }
    return result;
}

} // namespace observations
