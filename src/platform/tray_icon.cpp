#include "tray_icon.h"

namespace {
TrayIcon* registeredTrayIcon = nullptr;
}

TrayIcon* TrayIcon::instance() {
    return registeredTrayIcon;
}

void TrayIcon::setInstance(TrayIcon* trayIcon) {
    registeredTrayIcon = trayIcon;
}
