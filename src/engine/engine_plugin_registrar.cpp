/*
 * Hands a plug-in the engine's window and services, and moves its message delegates into the hook
 * that all registrars share.
 */
#include "engine_plugin_registrar.h"

#include "top_level_message_hook.h"

EnginePluginRegistrar::EnginePluginRegistrar(QQuickWindow& view, ServiceRegistry& services,
                                             TopLevelMessageHook& hook)
    : m_view(view)
    , m_services(services)
    , m_hook(hook) {
}

void EnginePluginRegistrar::addTopLevelMessageDelegate(TopLevelMessageDelegate delegate) {
    m_hook.add(std::move(delegate));
}
