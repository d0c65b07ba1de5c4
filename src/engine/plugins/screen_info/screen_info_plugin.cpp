/*
 * Stores a DesktopScreenInfo under the ScreenInfo type, so a lookup must name the interface, not
 * the class.
 */
#include "screen_info_plugin.h"

#include "desktop_screen_info.h"
#include "engine/plugin_registrar.h"

void velmora_screen_info_plugin_register(VelmoraPluginRegistrar* registrar) {
    PluginRegistrar::fromHandle(registrar).services().add<ScreenInfo>(
        std::make_shared<DesktopScreenInfo>());
}
