#pragma once

#include "plugin_registrar.h"

class TopLevelMessageHook;

// The registrar of one plug-in registration name.
class EnginePluginRegistrar : public PluginRegistrar {
public:
    EnginePluginRegistrar(QQuickWindow& view, ServiceRegistry& services, TopLevelMessageHook& hook);

    QQuickWindow& view() override { return _view; }
    ServiceRegistry& services() override { return _services; }
    void addTopLevelMessageDelegate(TopLevelMessageDelegate delegate) override;

private:
    QQuickWindow& _view;
    ServiceRegistry& _services;
    TopLevelMessageHook& _hook;
};
