#pragma once

#if defined(_WIN32)
#define VELMORA_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VELMORA_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
