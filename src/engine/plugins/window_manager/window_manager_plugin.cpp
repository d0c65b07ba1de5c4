#include "window_manager_plugin.h"

#include "engine/plugin_registrar.h"

#if defined(_WIN32)
#include "win32_window_manager.h"
#else
#include "quick_window_manager.h"
#endif

void velmora_window_manager_plugin_register(VelmoraPluginRegistrar* registrar) {
    auto& plugin = PluginRegistrar::fromHandle(registrar);
#if defined(_WIN32)
    // The view is the child of the host's window, which is the one the member sees.
    auto manager = std::make_shared<Win32WindowManager>(plugin.view(), plugin);
#else
    auto manager = std::make_shared<QuickWindowManager>(plugin.view());
#endif
    plugin.services().add<WindowManager>(std::move(manager));
}
