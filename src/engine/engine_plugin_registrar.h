/*
 * Gives a plug-in the engine's window, service registry and message hook by reference, so
 * registrars of different names work on the same objects.
 */
#pragma once

#include "plugin_registrar.h"

class TopLevelMessageHook;

// The registrar of one plug-in registration name.
class EnginePluginRegistrar : public PluginRegistrar {
public:
    EnginePluginRegistrar(QQuickWindow& view, ServiceRegistry& services, TopLevelMessageHook& hook);

    QQuickWindow& view() override { return m_view; }
    ServiceRegistry& services() override { return m_services; }
    void addTopLevelMessageDelegate(TopLevelMessageDelegate delegate) override;

private:
    // Borrowed: these three must outlive the registrar.
    QQuickWindow& m_view;
    ServiceRegistry& m_services;
    TopLevelMessageHook& m_hook;
};
