#pragma once

// Gives a program started under a debugger without a console one of its own, and points the C
// and C++ standard output and error, and the engine's, at it.
void OpenDebugConsole();
