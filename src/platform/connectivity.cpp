/*
 * Chooses the process-wide connectivity source: a replacement while one is set, otherwise a
 * platform object built when first needed.
 */
#include "connectivity.h"

#include "network_information_connectivity.h"

namespace {
Connectivity* overriddenConnectivity = nullptr;
}

Connectivity& Connectivity::instance() {
    if (overriddenConnectivity)
        return *overriddenConnectivity;
    static NetworkInformationConnectivity platformConnectivity;
    return platformConnectivity;
}

void Connectivity::setInstance(Connectivity* connectivity) {
    overriddenConnectivity = connectivity;
}
