#pragma once

#include "engine/velmora_engine.h"

// Registers the four plug-ins with the engine, in the order the module expects them.
void registerNativePlugins(VelmoraEngine* engine);
