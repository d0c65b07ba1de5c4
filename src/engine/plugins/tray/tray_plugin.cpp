/*
 * Creates the tray icon class chosen at compile time, Win32 on Windows and StatusNotifier
 * elsewhere, and adds it to the registrar's services as TrayIcon.
 */
#include "tray_plugin.h"

#include "engine/plugin_registrar.h"

#if defined(_WIN32)
#include "win32_tray_icon.h"
#else
#include "status_notifier_tray_icon.h"
#endif

void velmora_tray_plugin_register(VelmoraPluginRegistrar* registrar) {
    auto& plugin = PluginRegistrar::fromHandle(registrar);
#if defined(_WIN32)
    auto trayIcon = std::make_shared<Win32TrayIcon>();
#else
    auto trayIcon = std::make_shared<StatusNotifierTrayIcon>();
#endif
    plugin.services().add<TrayIcon>(std::move(trayIcon));
}
