/*
 * Stores a BrowserUrlLauncher under the UrlLauncher type, which is the key a lookup has to use.
 */
#include "url_launcher_plugin.h"

#include "browser_url_launcher.h"
#include "engine/plugin_registrar.h"

void velmora_url_launcher_plugin_register(VelmoraPluginRegistrar* registrar) {
    PluginRegistrar::fromHandle(registrar).services().add<UrlLauncher>(
        std::make_shared<BrowserUrlLauncher>());
}
