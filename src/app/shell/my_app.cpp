#include "my_app.h"

#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "services/socket_manager.h"
#include "tray_controller.h"

using namespace std::chrono_literals;

MyApp::MyApp(WindowManager& windowManager, SocketManager& socketManager, ProcessExit exit,
             QString sessionStoreNotice, QObject* parent)
    : QObject(parent)
    , m_windowManager(windowManager)
    , m_socketManager(socketManager)
    , m_exit(std::move(exit))
    , m_sessionStoreNotice(std::move(sessionStoreNotice)) {
    m_windowManager.addListener(this);
}

MyApp::~MyApp() {
    m_windowManager.removeListener(this);
}

void MyApp::setTray(TrayController* tray) {
    m_tray = tray;
}

void MyApp::onWindowClose() {
    startDetached(hideOrClose(), QStringLiteral("Window close"), lcShell());
}

QCoro::Task<void> MyApp::hideOrClose() {
    QPointer<MyApp> self(this);
    QPointer<TrayController> tray = m_tray;
    bool hides = false;
    if (tray && !m_closing)
        hides = co_await tray->hidesWindowOnClose();
    if (!self)
        co_return;
    if (!hides || m_closing) {
        co_await close();
        co_return;
    }
    try {
        co_await m_windowManager.hide();
    } catch (...) {
        // The window stays in sight; the tray's quit still ends the app.
        qCWarning(lcShell).noquote() << QStringLiteral("Hiding the window on close failed: ") +
                                            describeFailure(std::current_exception());
        co_return;
    }
    if (tray)
        co_await tray->windowHidden();
}

QCoro::Task<void> MyApp::close() {
    if (m_closing)
        co_return;
    m_closing = true;
    // Whichever ends the process first: the window's destruction or this guard. Armed before the
    // first step, since a render thread that never returns holds up hiding the window already,
    // and nothing on this thread could end the process then.
    m_exit.within(250ms, 0);
    QPointer<MyApp> self(this);

    // A step that fails does not stop the close: the process ends all the same.
    try {
        co_await m_windowManager.hide();
    } catch (...) {
        qCWarning(lcShell).noquote()
            << QStringLiteral("Closing: the window could not be hidden: ") +
                   describeFailure(std::current_exception());
    }
    if (!self)
        co_return;
    try {
        co_await yieldToEventLoop();
        if (!self)
            co_return;
        m_socketManager.dispose();
    } catch (...) {
        qCWarning(lcShell).noquote()
            << QStringLiteral("Closing: the realtime link could not be ended: ") +
                   describeFailure(std::current_exception());
    }

    const std::function<void(int)> exit = m_exit.now;
    bool destroyed = false;
    try {
        co_await m_windowManager.destroy();
        destroyed = true;
    } catch (...) {
        qCWarning(lcShell).noquote()
            << QStringLiteral("Closing: the window could not be destroyed: ") +
                   describeFailure(std::current_exception());
    }
    if (!destroyed)
        exit(0);
}

void MyApp::quitNow() {
    m_exit.now(0);
}

QString MyApp::signInMessage(const QString& cardScreenMessage,
                             bool cardScreenReadSessionStore) const {
    if (!cardScreenMessage.isEmpty() || cardScreenReadSessionStore)
        return cardScreenMessage;
    return m_sessionStoreNotice;
}
