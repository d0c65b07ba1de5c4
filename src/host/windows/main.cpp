// The Windows program: the taskbar identity, a console when there is one to use, COM for the
// engine and its plug-ins, the engine's window, and the thread's message loop.

#include "command_line_arguments_utf8.h"
#include "engine/velmora_engine.h"
#include "engine_project.h"
#include "engine_window.h"
#include "open_debug_console.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <objbase.h>
#include <shobjidl.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Groups the windows in the taskbar under the app's own identity; harmless when refused.
    SetCurrentProcessExplicitAppUserModelID(L"com.korrinvexa.velmora");

    // Output reaches a console the program was started from, or one of its own under a debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::vector<std::string> arguments = CommandLineArgumentsUtf8();
    // Started with the member's session, the window stays hidden until the app is asked for it.
    const bool hidden = std::find(arguments.begin(), arguments.end(),
                                  VELMORA_BACKGROUND_ARGUMENT) != arguments.end();
    EngineProject project(L"data");
    project.SetEntryArguments(arguments);

    EngineWindow window(project, hidden ? EngineWindow::Start::Hidden : EngineWindow::Start::Shown);
    if (!window.Open(L"velmora", {10, 10}, {1280, 720}))
        return EXIT_FAILURE;
    window.SetQuitWhenClosed(true);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    // Closing the window quits with 0; the engine quits with another code when the app failed.
    return static_cast<int>(message.wParam);
}
