/*
 * Gives plug-in functions their visibility outside the library: exported while
 * VELMORA_PLUGIN_BUILDING is defined, imported on Windows otherwise.
 */
#pragma once

#if defined(_WIN32)
#if defined(VELMORA_PLUGIN_BUILDING)
#define VELMORA_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VELMORA_PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define VELMORA_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
