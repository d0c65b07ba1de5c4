#include "window_manager_plugin.h"

#include "plugin_registrar.h"
#include "quick_window_manager.h"

void velmora_window_manager_plugin_register(VelmoraPluginRegistrar* registrar) {
    auto& plugin = PluginRegistrar::fromHandle(registrar);
    plugin.services().add<WindowManager>(std::make_shared<QuickWindowManager>(plugin.view()));
}
