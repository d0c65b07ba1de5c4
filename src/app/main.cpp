#include "card/my_card_screen.h"
#include "engine/app_context.h"
#include "engine/velmora_engine.h"
#include "notifications/card_notifications.h"
#include "platform/connectivity.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/single_instance.h"
#include "platform/tray_icon.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"
#include "services/socket_manager.h"
#include "shell/card_notification_wiring.h"
#include "shell/my_app.h"
#include "shell/start_up.h"
#include "shell/symbol_font.h"
#include "shell/tray_controller.h"
#include "shell/window_exposure_watch.h"
#include "views/view_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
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
    TrayIcon::setInstance(services.find<TrayIcon>().get());
}

AppContext* runningContext = nullptr;

QString logoFile(const AppContext& context) {
    return QDir(context.assetDirectory()).filePath(QStringLiteral("assets/logo.png"));
}

void exitProcess(int code) {
    if (runningContext)
        runningContext->exit(code);
}

void exitProcessWithin(std::chrono::milliseconds time, int code) {
    if (runningContext)
        runningContext->exitWithin(time, code);
}

// Compiling the root view takes about as long as the start-up's waits for the keychain and the
// realtime link, so it starts at once on the QML engine's loader thread and is used when the
// start-up puts the root view in place.
QQmlComponent* startCompilingRootView(AppContext& context) {
    auto* component = new QQmlComponent(&context.qmlEngine(), &context.qmlEngine());
    component->loadUrl(viewUrl(QStringLiteral("App/RootView.qml")), QQmlComponent::Asynchronous);
    return component;
}

// The root's and the card screen's controllers, made as soon as the start-up's waits are done:
// the card session's first check then runs while the root view still compiles.
struct RootControllers {
    std::unique_ptr<MyApp> app;
    std::unique_ptr<MyCardScreen> screen;
};

RootControllers makeRootControllers(const AppContext& context, const QString& sessionStoreNotice) {
    RootControllers made;
    made.app =
        std::make_unique<MyApp>(WindowManager::instance(), SocketManager::instance(),
                                ProcessExit{exitProcess, exitProcessWithin}, sessionStoreNotice);
    made.screen = std::make_unique<MyCardScreen>(SocketManager::instance());
    // The card's desktop notifications and its tray icon, for as long as the card screen lives.
    auto* notifications = new CardNotifications(made.screen.get());
    CardNotificationWiring::connect(*made.screen, *notifications);
    if (TrayIcon* trayIcon = TrayIcon::instance()) {
        const QPointer<MyApp> app = made.app.get();
        const auto quit = [app] {
            if (app)
                startDetached(app->close(), QStringLiteral("Quit from the tray"), lcShell());
        };
        auto* tray = new TrayController(*trayIcon, *made.screen, WindowManager::instance(), quit,
                                        logoFile(context), made.screen.get());
        made.app->setTray(tray);
    }
    return made;
}

// The root view with the controllers, which go when the view drops the root: after the root's
// own items, which were made first.
void putRootViewInPlace(AppContext& context, QQmlComponent& component,
                        RootControllers controllers) {
    const QUrl logo = QUrl::fromLocalFile(logoFile(context));

    std::unique_ptr<QObject> created(component.createWithInitialProperties(
        {{QStringLiteral("app"), QVariant::fromValue<QObject*>(controllers.app.get())},
         {QStringLiteral("screen"), QVariant::fromValue<QObject*>(controllers.screen.get())},
         {QStringLiteral("logoSource"), logo}}));
    auto* root = qobject_cast<QQuickItem*>(created.get());
    if (!root)
        throw std::runtime_error(component.errorString().toStdString());
    created.release();
    controllers.app.release()->setParent(root);
    controllers.screen.release()->setParent(root);
    context.setRootView(root);
    if (QQuickWindow* window = root->window())
        new WindowExposureWatch(*window, context.qmlEngine(), root);
    // The engine lets the plug-ins' services go before its view's items, and the root's
    // controllers still talk to them when they go: so the root goes as soon as the loop ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, root,
                     [context = &context] { context->setRootView(nullptr); });
}

// A start-up that fails on the way must not leave a process with no window and no word.
void endFailedStartUp(const std::exception_ptr& failure) {
    std::fprintf(stderr, "The start-up failed: %s\n", qPrintable(describeFailure(failure)));
    std::fflush(stderr);
    exitProcess(1);
}

// Makes the controllers now and puts the root view in place with them now, or as soon as it has
// compiled. A plain connection rather than an awaited signal, so that a process that ends first
// leaves nothing waiting behind; and none once the loop has ended, when the services the
// controllers need are going, which is also when controllers still waiting for their view go.
void showRootViewWhenCompiled(AppContext& context, QQmlComponent* component,
                              const QString& sessionStoreNotice) {
    auto controllers =
        std::make_shared<RootControllers>(makeRootControllers(context, sessionStoreNotice));
    const auto show = [&context, component, controllers] {
        try {
            putRootViewInPlace(context, *component, std::move(*controllers));
        } catch (...) {
            endFailedStartUp(std::current_exception());
        }
    };
    if (!component->isLoading()) {
        show();
        return;
    }
    const QMetaObject::Connection compiled = QObject::connect(
        component, &QQmlComponent::statusChanged, component, show, Qt::SingleShotConnection);
    QObject::connect(
        qApp, &QCoreApplication::aboutToQuit, component,
        [compiled, controllers] {
            QObject::disconnect(compiled);
            *controllers = {};
        },
        Qt::SingleShotConnection);
}

// The start-up, run on the loop after the entry has returned.
QCoro::Task<void> startApp(AppContext* context, QQmlComponent* rootView) {
    std::unique_ptr<StartUp> startUp;
    StartUpEnvironment environment;
    environment.assetDirectory = context->assetDirectory();
    environment.lockFilePath = SingleInstance::defaultLockFilePath();
    environment.socketManager = &SocketManager::instance();
    environment.exit = exitProcess;
    environment.startsHidden =
        context->entryArguments().contains(QStringLiteral(VELMORA_BACKGROUND_ARGUMENT));
    environment.showRootView = [context, rootView, &startUp] {
        showRootViewWhenCompiled(*context, rootView, startUp->sessionStoreNotice());
    };
    startUp = std::make_unique<StartUp>(std::move(environment));

    std::exception_ptr failure;
    try {
        co_await startUp->run();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        endFailedStartUp(failure);
}
} // namespace

// The module's entry: starts the start-up and returns; the loop runs it.
extern "C" Q_DECL_EXPORT void velmora_app_main(AppContext* context) {
    runningContext = context;
    installPlatformServices(context->services());
    // Wayland desktops match the window to its menu entry, and so to its name and icon, by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    // Before the style and the views take the application font.
    SymbolFont::install(context->assetDirectory());
    QQuickStyle::setStyle(QStringLiteral("Material"));
    useViewModules(context->qmlEngine());
    startDetached(startApp(context, startCompilingRootView(*context)), QStringLiteral("Start-up"),
                  lcStartup());
}
