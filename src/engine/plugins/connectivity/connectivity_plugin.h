#pragma once

#include "engine/plugins/plugin_export.h"
#include "engine/velmora_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers the Connectivity of the machine's network.
VELMORA_PLUGIN_EXPORT void velmora_connectivity_plugin_register(VelmoraPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
