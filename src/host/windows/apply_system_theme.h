#pragma once

#include <windows.h>

// Gives the window's title bar the dark look when the user chose the dark app theme, the light
// one when they chose light; leaves it alone when the choice cannot be read.
void ApplySystemTheme(HWND window);
