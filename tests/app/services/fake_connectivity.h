#pragma once

#include "platform/connectivity.h"

// A machine that stays on Wi-Fi, installed as the process-wide connectivity while it lives.
class FakeConnectivity : public Connectivity {
public:
    FakeConnectivity() { Connectivity::setInstance(this); }
    ~FakeConnectivity() override { Connectivity::setInstance(nullptr); }
    Kinds currentKinds() const override { return {Kind::Wifi}; }
};
