#pragma once

#include "platform/screen_info.h"

// The screens Qt knows, as they are at the moment of asking.
class DesktopScreenInfo : public ScreenInfo {
public:
    // An empty DisplayInfo when the desktop has no screen.
    DisplayInfo primaryDisplay() const override;
    QList<DisplayInfo> displays() const override;
    QPoint cursorPosition() const override;
};
