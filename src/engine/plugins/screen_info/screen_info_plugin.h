#pragma once

#include "engine/plugins/plugin_export.h"
#include "engine/velmora_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers the ScreenInfo of the desktop the engine runs on.
VELMORA_PLUGIN_EXPORT void velmora_screen_info_plugin_register(VelmoraPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
