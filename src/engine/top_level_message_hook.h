#pragma once

#include "plugin_registrar.h"

#include <vector>

// The plug-ins' delegates for a host's top-level window messages.
class TopLevelMessageHook {
public:
    void add(PluginRegistrar::TopLevelMessageDelegate delegate);
    // The first delegate that handles the message gives the result; none when nobody did.
    std::optional<intptr_t> offer(const VelmoraTopLevelMessage& message) const;

private:
    std::vector<PluginRegistrar::TopLevelMessageDelegate> m_delegates;
};
