// Loading starts the window watch on the program's thread; unloading, at the process's end,
// writes what is left of the host then.

#include "call_log.h"
#include "observations.h"
#include "window_creation_watch.h"

#include <windows.h>

using namespace observations;

BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(library);
        CallLog::Write("attach");
        WindowCreationWatch::Install();
    } else if (reason == DLL_PROCESS_DETACH) {
        CallLog::Write("detach host_class_registered=" + YesNo(HostClassRegistered()) +
                       " host_window=" + (HostWindow() ? "exists" : "none") +
                       " apartment=" + Apartment());
    }
    return TRUE;
}
