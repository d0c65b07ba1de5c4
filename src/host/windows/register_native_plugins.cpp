#include "register_native_plugins.h"

#include "engine/plugins/connectivity/connectivity_plugin.h"
#include "engine/plugins/screen_info/screen_info_plugin.h"
#include "engine/plugins/tray/tray_plugin.h"
#include "engine/plugins/url_launcher/url_launcher_plugin.h"
#include "engine/plugins/window_manager/window_manager_plugin.h"

void RegisterNativePlugins(VelmoraEngine* engine) {
    velmora_connectivity_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "ConnectivityPlugin"));
    velmora_screen_info_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "ScreenInfoPlugin"));
    velmora_url_launcher_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "UrlLauncherPlugin"));
    velmora_window_manager_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "WindowManagerPlugin"));
    velmora_tray_plugin_register(velmora_engine_get_registrar_for_plugin(engine, "TrayPlugin"));
}
