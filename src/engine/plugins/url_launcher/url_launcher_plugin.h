#pragma once

#include "engine/plugins/plugin_export.h"
#include "engine/velmora_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers the UrlLauncher that opens the default browser.
VELMORA_PLUGIN_EXPORT void velmora_url_launcher_plugin_register(VelmoraPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
