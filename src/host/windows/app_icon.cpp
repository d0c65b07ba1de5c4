/*
 * Loads the icon from the running executable's own resources, scaled to the metrics' pixel sizes.
 */
#include "app_icon.h"

HICON LoadAppIcon(int widthMetric, int heightMetric) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELMORA_APP_ICON), IMAGE_ICON,
                   GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}
