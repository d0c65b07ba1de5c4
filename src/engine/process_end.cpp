#include "process_end.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

void ProcessEnd::now(int exitCode) {
    std::fflush(nullptr);
#if defined(Q_OS_WIN)
    // ExitProcess would run every library's detach first, which is where Direct3D under Wine
    // waited for ever for a thread that was already gone.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
#endif
    std::_Exit(exitCode);
}
