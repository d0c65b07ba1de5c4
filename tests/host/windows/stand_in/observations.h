#pragma once

#include <windows.h>

#include <string>

// How the stand-in describes what it sees of the host, in the log's "key=value" words.
namespace observations {

// The host's top-level window, hidden or not; null when there is none.
HWND HostWindow();
bool HostClassRegistered();
// "yes" or "no".
std::string YesNo(bool value);
// "left,top,right,bottom".
std::string Rect(const RECT& rect);
// "host", "child", "other" or "none".
std::string Focus(HWND host, HWND child);
// The child's rectangle, in the host's client coordinates, is the host's client rectangle.
bool ChildFillsClient(HWND host, HWND child);
// "normal", "minimized", "maximized" or the show command's number.
std::string ShowCommand(HWND window);
// "32x32", or "none".
std::string IconSize(HICON icon);
// The calling thread's COM apartment: "main_sta", "sta", "mta", "na" or "none".
std::string Apartment();
// The UTF-8 form of a UTF-16 text the stand-in itself names (paths, titles).
std::string Utf8(const wchar_t* text);
std::string Hex(const std::string& bytes);

} // namespace observations
