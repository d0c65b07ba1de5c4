#include "connectivity_plugin.h"

#include "network_information_connectivity.h"
#include "plugin_registrar.h"

void velmora_connectivity_plugin_register(VelmoraPluginRegistrar* registrar) {
    PluginRegistrar::fromHandle(registrar).services().add<Connectivity>(
        std::make_shared<NetworkInformationConnectivity>());
}
