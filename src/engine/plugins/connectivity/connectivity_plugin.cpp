/*
 * Registers the machine's connectivity source, its class picked at compile time: adapter-based on
 * Windows, network information elsewhere.
 */
#include "connectivity_plugin.h"

#include "engine/plugin_registrar.h"

#if defined(_WIN32)
#include "win32_adapter_connectivity.h"
using MachineConnectivity = Win32AdapterConnectivity;
#else
#include "platform/network_information_connectivity.h"
using MachineConnectivity = NetworkInformationConnectivity;
#endif

void velmora_connectivity_plugin_register(VelmoraPluginRegistrar* registrar) {
    // Added under the Connectivity interface, not the platform's class.
    PluginRegistrar::fromHandle(registrar).services().add<Connectivity>(
        std::make_shared<MachineConnectivity>());
}
