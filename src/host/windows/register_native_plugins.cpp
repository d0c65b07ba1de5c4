/*
 * Pairs each plug-in's register function with the engine's registrar of that name. EngineWindow
 * calls it while the window is being set up, before the message loop starts and the module's entry
 * can run.
 */
#include "register_native_plugins.h"

#include "connectivity_plugin.h"
#include "screen_info_plugin.h"
#include "url_launcher_plugin.h"
#include "window_manager_plugin.h"

void RegisterNativePlugins(VelmoraEngine* engine) {
    velmora_connectivity_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "ConnectivityPlugin"));
    velmora_screen_info_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "ScreenInfoPlugin"));
    velmora_url_launcher_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "UrlLauncherPlugin"));
    velmora_window_manager_plugin_register(
        velmora_engine_get_registrar_for_plugin(engine, "WindowManagerPlugin"));
}
