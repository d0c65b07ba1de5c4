#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <windows.h>

// What Wine's shell shows of the notification area. Without a tray on the X display (Xvfb has
// none), Wine's X11 driver puts the icons into a window of its own, "Wine System Tray", one child
// window each, and shows their balloons and tooltips as tooltip windows of the shell's process.
namespace WineShellTray {
// The icon windows in the tray window.
QList<HWND> iconWindows();
// Whether the shell holds the icon `id` of `window`: only then does it accept a change to it.
bool holds(HWND window, UINT id);
// Takes the icon out behind its program's back, as a crashed Explorer loses it.
void forget(HWND window, UINT id);
// The colour in the middle of the icon window, as the screen shows it.
COLORREF middleColour(HWND iconWindow);
// The texts of the tooltip windows of the shell's process that are on the screen.
QStringList shownTips();
// Rests the pointer on the icon window, which makes the shell show the icon's tooltip.
void restPointerOn(HWND iconWindow);
// A mouse button pressed and let go on the icon window.
void click(HWND iconWindow, UINT downMessage, UINT upMessage);
} // namespace WineShellTray
