#pragma once

#include "service_registry.h"
#include "velmora_engine.h"

#include <cstdint>
#include <functional>
#include <optional>

class QQuickWindow;

// What a plug-in library receives from the engine when the host registers it: the view's
// window, the service registry and the top-level message hook. Header-only (see
// ServiceRegistry); the C handle of the interface is this object.
class PluginRegistrar {
public:
    // Returns the window procedure's result when the delegate handled the message.
    using TopLevelMessageDelegate =
        std::function<std::optional<intptr_t>(const VelmoraTopLevelMessage&)>;

    virtual ~PluginRegistrar() = default;

    static PluginRegistrar& fromHandle(VelmoraPluginRegistrar* handle) {
        return *reinterpret_cast<PluginRegistrar*>(handle);
    }
    VelmoraPluginRegistrar* handle() { return reinterpret_cast<VelmoraPluginRegistrar*>(this); }

    virtual QQuickWindow& view() = 0;
    virtual ServiceRegistry& services() = 0;
    // Delegates are offered the messages in the order they were added; the first that handles
    // one ends the offer.
    virtual void addTopLevelMessageDelegate(TopLevelMessageDelegate delegate) = 0;
};
