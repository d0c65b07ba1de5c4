#include "engine_plugin_registrar.h"

#include "top_level_message_hook.h"

EnginePluginRegistrar::EnginePluginRegistrar(QQuickWindow& view, ServiceRegistry& services,
                                             TopLevelMessageHook& hook)
    : _view(view)
    , _services(services)
    , _hook(hook) {
}

void EnginePluginRegistrar::addTopLevelMessageDelegate(TopLevelMessageDelegate delegate) {
    _hook.add(std::move(delegate));
}
