// Two system calls whose effect Wine does not keep (its dwmapi and its app user model id are
// stubs), taken over at link time: the test host imports them from this library instead of
// dwmapi.dll and shell32.dll, so that the log shows what the host asked for.

#include "call_log.h"
#include "observations.h"

#include <windows.h>

#include <string>

using namespace observations;

extern "C" __declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    const std::string shown =
        size == sizeof(BOOL) ? std::to_string(*static_cast<const BOOL*>(value)) : "?";
    CallLog::Write("dwm_set_window_attribute window=" +
                   std::string(window == HostWindow() ? "host" : "other") + " attribute=" +
                   std::to_string(attribute) + " value=" + shown + " size=" + std::to_string(size));
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI
    SetCurrentProcessExplicitAppUserModelID(PCWSTR appId) {
    CallLog::Write("set_app_user_model_id id=" + Utf8(appId));
    return S_OK;
}
