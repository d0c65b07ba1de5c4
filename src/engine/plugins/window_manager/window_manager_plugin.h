#pragma once

#include "engine/plugins/plugin_export.h"
#include "engine/velmora_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers the WindowManager of the engine's view.
VELMORA_PLUGIN_EXPORT void
velmora_window_manager_plugin_register(VelmoraPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
