#pragma once

// The program's icon group; the resource script includes this header too, and so does the tray
// plug-in, which shows the icon when its own image cannot be read.
#define VELMORA_APP_ICON 101

#ifndef RC_INVOKED
#include <windows.h>

// The program's icon at the size the two system metrics give; null when it cannot be loaded.
HICON LoadAppIcon(int widthMetric, int heightMetric);
#endif
