#pragma once

#include "engine/plugins/plugin_export.h"
#include "engine/velmora_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers the TrayIcon of the desktop's notification area.
VELMORA_PLUGIN_EXPORT void velmora_tray_plugin_register(VelmoraPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
