#include "app_context.h"
#include "connectivity.h"
#include "event_loop.h"
#include "failure.h"
#include "my_app.h"
#include "my_card_screen.h"
#include "single_instance.h"
#include "socket_manager.h"
#include "start_up.h"
#include "url_launcher.h"
#include "view_types.h"
#include "window_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {
// What the plug-ins registered becomes the module's own process-wide services;
// the engine keeps them alive for the module's whole run.
void installPlatformServices(const ServiceRegistry& services) {
    Connectivity::setInstance(services.find<Connectivity>().get());
    UrlLauncher::setInstance(services.find<UrlLauncher>().get());
    WindowManager::setInstance(services.find<WindowManager>().get());
}

void exitProcess(int code) {
    QCoreApplication::exit(code);
}

// The root view with the root and the card screen's controllers, which go when
// the view drops the root: after the root's own items, which were made first.
void putRootViewInPlace(AppContext& context, const QString& sessionStoreNotice) {
    registerViewTypes();
    auto app = std::make_unique<MyApp>(WindowManager::instance(), SocketManager::instance(),
                                       exitProcess, sessionStoreNotice);
    auto screen = std::make_unique<MyCardScreen>(SocketManager::instance());
    const QUrl logo = QUrl::fromLocalFile(
        QDir(context.assetDirectory()).filePath(QStringLiteral("assets/logo.png")));

    QQmlComponent component(&context.qmlEngine(),
                            QUrl(QStringLiteral("qrc:/velmora/app/MyApp.qml")));
    std::unique_ptr<QObject> created(component.createWithInitialProperties(
        {{QStringLiteral("app"), QVariant::fromValue<QObject*>(app.get())},
         {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())},
         {QStringLiteral("logoSource"), logo}}));
    auto* root = qobject_cast<QQuickItem*>(created.get());
    if (!root)
        throw std::runtime_error(component.errorString().toStdString());
    created.release();
    app.release()->setParent(root);
    screen.release()->setParent(root);
    context.setRootView(root);
    // The engine lets the plug-ins' services go before its view's items, and the root's
    // controllers still talk to them when they go: so the root goes as soon as the loop ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, root,
                     [context = &context] { context->setRootView(nullptr); });
}

// The start-up, run on the loop after the entry has returned. A start-up that
// fails on the way must not leave a process with no window and no word.
QCoro::Task<void> startApp(AppContext* context) {
    std::unique_ptr<StartUp> startUp;
    StartUpEnvironment environment;
    environment.assetDirectory = context->assetDirectory();
    environment.lockFilePath = SingleInstance::defaultLockFilePath();
    environment.socketManager = &SocketManager::instance();
    environment.exit = exitProcess;
    environment.showRootView = [context, &startUp] {
        putRootViewInPlace(*context, startUp->sessionStoreNotice());
    };
    startUp = std::make_unique<StartUp>(std::move(environment));

    std::exception_ptr failure;
    try {
        co_await startUp->run();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    std::fprintf(stderr, "The start-up failed: %s\n", qPrintable(describeFailure(failure)));
    std::fflush(stderr);
    exitProcess(1);
}
} // namespace

// The module's entry: starts the start-up and returns; the loop runs it.
extern "C" Q_DECL_EXPORT void velmora_app_main(AppContext* context) {
    installPlatformServices(context->services());
    QQuickStyle::setStyle(QStringLiteral("Material"));
    startDetached(startApp(context), QStringLiteral("Start-up"));
}
