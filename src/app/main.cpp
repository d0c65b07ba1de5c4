#include "app_context.h"
#include "connectivity.h"
#include "url_launcher.h"
#include "window_manager.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <stdexcept>

namespace {
// What the plug-ins registered becomes the module's own process-wide services; the engine keeps
// them alive for the module's whole run.
void installPlatformServices(const ServiceRegistry& services) {
    Connectivity::setInstance(services.find<Connectivity>().get());
    UrlLauncher::setInstance(services.find<UrlLauncher>().get());
    WindowManager::setInstance(services.find<WindowManager>().get());
}
} // namespace

// The module's entry.
extern "C" Q_DECL_EXPORT void velmora_app_main(AppContext* context) {
    installPlatformServices(context->services());
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlComponent component(&context->qmlEngine(),
                            QUrl(QStringLiteral("qrc:/velmora/app/MyApp.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root)
        throw std::runtime_error(component.errorString().toStdString());
    context->setRootView(root);
}
