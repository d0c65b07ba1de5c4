#include "start_up.h"

#include "platform/app_lifecycle.h"
#include "platform/clock.h"
#include "platform/dotenv.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/member_dotenv_template.h"
#include "platform/raise_listener.h"
#include "platform/raise_request.h"
#include "platform/single_instance.h"
#include "platform/window_manager.h"
#include "services/session_store_notices.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/service_endpoints.h"

#include <QDir>
#include <QGuiApplication>

using namespace std::chrono_literals;

namespace {
// The window's ready callback; a plain function, so nothing it uses dies with a closure.
QCoro::Task<void> revealWindow(WindowManager* windowManager) {
    co_await windowManager->show();
    co_await windowManager->focus();
    co_await windowManager->setPreventClose(true);
}

// The ready callback of a hidden start: the window keeps the options and the close guard for
// the moment it is brought to the front.
QCoro::Task<void> armHiddenWindow(WindowManager* windowManager) {
    co_await windowManager->setPreventClose(true);
}

// The window of the first instance, when a later one was started.
QCoro::Task<void> bringWindowToFront(QString activationToken) {
    qCDebug(lcVelmora).noquote() << QStringLiteral(
        "Another copy was started: bringing the window to the front");
    co_await WindowManager::instance().bringToFront(std::move(activationToken));
}

// How long a second instance waits for the first to take its request.
constexpr auto raiseRequestTime = 1s;

QCoro::Task<void> warnOnFailure(QCoro::Task<void> task, QString warning) {
    try {
        co_await std::move(task);
    } catch (...) {
        qCDebug(lcStartup).noquote() << warning + describeFailure(std::current_exception());
    }
}
} // namespace

StartUp::StartUp(StartUpEnvironment environment)
    : m_environment(std::move(environment)) {
}

WindowOptions StartUp::windowOptions() {
    WindowOptions options;
    options.size = QSize(500, 600);
    options.minimumSize = QSize(500, 600);
    options.maximumSize = QSize(500, 800);
    options.center = true;
    options.skipTaskbar = false;
    options.normalTitleBar = true;
    return options;
}

QCoro::Task<StartUp::Outcome> StartUp::run() {
    bindToolkit();
    loadConfiguration();
    const bool first = co_await isFirstInstance();
    if (!first) {
        // A start with the member's session leaves a running copy as it is, window and all.
        if (m_environment.startsHidden) {
            Log::console(QStringLiteral("App is already running."));
        } else {
            Log::console(QStringLiteral("App is already running. Focusing existing instance."));
            co_await askFirstInstanceToRaise();
        }
        co_await sleepFor(50ms);
        m_environment.exit(0);
        co_return Outcome::SecondInstance;
    }
    listenForRaiseRequests();
    co_await restoreSession();
    co_await initializeRealtimeLink();
    co_await setUpWindow();
    m_environment.showRootView();
    co_return Outcome::Started;
}

void StartUp::bindToolkit() {
    // The engine made the application before the entry ran; what is left is to follow its
    // foreground state.
    static QMetaObject::Connection following;
    const auto follow = [](Qt::ApplicationState state) {
        AppLifecycle::instance().setResumed(state == Qt::ApplicationActive);
    };
    if (!following)
        following = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged,
                                     &AppLifecycle::instance(), follow);
    follow(QGuiApplication::applicationState());
}

void StartUp::loadConfiguration() {
    const QString shipped = QDir(m_environment.assetDirectory).filePath(QStringLiteral(".env"));
#ifdef Q_OS_WIN
    // A member on Windows has no place to look for their own file: the first start makes it,
    // saying what it is for, without changing what is configured.
    try {
        if (MemberDotEnvTemplate::createIfMissing(DotEnv::memberFilePath(), shipped))
            qCDebug(lcStartup).noquote()
                << QStringLiteral("Created the member's own settings file ") +
                       DotEnv::memberFilePath();
    } catch (const StoreError& failure) {
        qCDebug(lcStartup).noquote()
            << QStringLiteral("⚠️ Warning creating the member's .env: ") +
                   failure.description();
    }
#endif
    try {
        DotEnv::instance().load(DotEnv::effectiveFilePath(shipped));
    } catch (const std::exception& failure) {
        qCDebug(lcStartup).noquote()
            << QStringLiteral("⚠️ Warning loading .env: ") + describeFailure(failure);
        return;
    }
    for (const QString& problem : ServiceEndpoints::configurationProblems())
        qCDebug(lcStartup).noquote() << QStringLiteral("⚠️ Warning loading .env: ") + problem;
}

QCoro::Task<bool> StartUp::isFirstInstance() {
    bool first = true;
    std::exception_ptr failure;
    try {
        SingleInstance guard(m_environment.lockFilePath);
        first = co_await guard.isFirstInstance();
        m_holdsInstanceLock = first;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCDebug(lcStartup).noquote()
            << QStringLiteral("⚠️ Warning checking single instance: ") +
                   describeFailure(failure);
        first = true;
    }
    co_return first;
}

QCoro::Task<void> StartUp::askFirstInstanceToRaise() {
    const QString channel = SingleInstance(m_environment.lockFilePath).raiseChannelName();
    if (!co_await RaiseRequest::send(channel, raiseRequestTime, RaiseRequest::launchToken()))
        qCDebug(lcVelmora).noquote()
            << QStringLiteral("⚠️ Warning: the running instance did not take the request to "
                              "come to the front on ") +
                   channel;
}

void StartUp::listenForRaiseRequests() {
    // Only the holder of the lock may take the channel over. The listener lasts as long as the
    // application, past this start-up.
    if (!m_holdsInstanceLock)
        return;
    auto* listener = new RaiseListener(QCoreApplication::instance());
    try {
        listener->listen(SingleInstance(m_environment.lockFilePath).raiseChannelName());
    } catch (const StoreError& failure) {
        qCDebug(lcVelmora).noquote()
            << QStringLiteral("⚠️ Warning listening for other instances: ") +
                   failure.description();
        delete listener;
        return;
    }
    QObject::connect(listener, &RaiseListener::raiseRequested, listener, [](const QString& token) {
        startDetached(bringWindowToFront(token),
                      QStringLiteral("⚠️ Warning bringing the window to the front"));
    });
}

QCoro::Task<void> StartUp::restoreSession() {
    // A keychain that cannot be reached must not end the start-up with no window: the stored
    // session stays as it is and the sign-in card says why it cannot be used.
    try {
        co_await AuthSession::restore();
    } catch (const StoreError& failure) {
        qCDebug(lcStartup).noquote()
            << QStringLiteral("⚠️ Warning restoring the stored session: ") +
                   failure.description();
        m_sessionStoreNotice = SessionStoreNotices::of(std::current_exception());
    }
}

QCoro::Task<void> StartUp::initializeRealtimeLink() {
    co_await warnOnFailure(m_environment.socketManager->initialize(),
                           QStringLiteral("⚠️ Warning initializing SocketManager: "));
}

QCoro::Task<void> StartUp::setUpWindow() {
    WindowManager* windowManager = nullptr;
    std::exception_ptr failure;
    try {
        windowManager = &WindowManager::instance();
        co_await windowManager->ensureInitialized();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCDebug(lcStartup).noquote()
            << QStringLiteral("⚠️ Warning setting up window manager: ") +
                   describeFailure(failure);
        co_return;
    }
    // Not waited for: the window shows when it is ready, possibly after the root is in place.
    const auto ready = m_environment.startsHidden ? armHiddenWindow : revealWindow;
    startDetached(windowManager->waitUntilReadyToShow(
                      windowOptions(), [windowManager, ready] { return ready(windowManager); }),
                  QStringLiteral("⚠️ Warning setting up window manager"), lcStartup());
}
