/*
 * Carries a window close through to the end of the process. The listener call starts close()
 * detached, which hides the window, ends the realtime link and destroys the window, in that order.
 * A failing step is logged and the next one still runs. The exit callback backs this up, by timer
 * or directly.
 */
#include "my_app.h"

#include "clock.h"
#include "event_loop.h"
#include "failure.h"
#include "log.h"
#include "socket_manager.h"

#include <QPointer>

using namespace std::chrono_literals;

MyApp::MyApp(WindowManager& windowManager, SocketManager& socketManager,
             std::function<void(int)> exit, QString sessionStoreNotice, QObject* parent)
    : QObject(parent)
    , _windowManager(windowManager)
    , _socketManager(socketManager)
    , _exit(std::move(exit))
    , _sessionStoreNotice(std::move(sessionStoreNotice)) {
    _windowManager.addListener(this);
}

MyApp::~MyApp() {
    _windowManager.removeListener(this);
}

void MyApp::onWindowClose() {
    startDetached(close(), QStringLiteral("Window close"), lcShell());
}

QCoro::Task<void> MyApp::close() {
    if (_closing)
        co_return;
    // Never reset, so later close requests return at once.
    _closing = true;
    // This object may be deleted while the coroutine is suspended, so members are touched only
    // after checking this pointer.
    QPointer<MyApp> self(this);

    // A step that fails does not stop the close: the process ends all the same.
    try {
        co_await _windowManager.hide();
    } catch (...) {
        Log::warning(lcShell(), QStringLiteral("Closing: the window could not be hidden: ") +
                                    describeFailure(std::current_exception()));
    }
    if (!self)
        co_return;
    try {
        co_await yieldToEventLoop();
        if (!self)
            co_return;
        _socketManager.dispose();
    } catch (...) {
        Log::warning(lcShell(), QStringLiteral("Closing: the realtime link could not be ended: ") +
                                    describeFailure(std::current_exception()));
    }

    // Whichever ends the process first: the window's destruction or this timer.
    _exitTimer = Clock::instance().createTimer();
    _exitTimer->setSingleShot(true);
    // The timer is a member and the connection has this object as context, so deleting the object
    // also cancels the timed exit.
    connect(_exitTimer.get(), &Timer::timeout, this, [this] { _exit(0); });
    _exitTimer->start(250ms);

    // Copied into the coroutine's frame: destroy() may take this object with it, so only locals
    // are used afterwards.
    const std::function<void(int)> exit = _exit;
    bool destroyed = false;
    try {
        co_await _windowManager.destroy();
        destroyed = true;
    } catch (...) {
        Log::warning(lcShell(), QStringLiteral("Closing: the window could not be destroyed: ") +
                                    describeFailure(std::current_exception()));
    }
    if (!destroyed)
        exit(0);
}

void MyApp::quitNow() {
    _exit(0);
}

QString MyApp::signInMessage(const QString& cardScreenMessage,
                             bool cardScreenReadSessionStore) const {
    // With an empty message, false gives the start-up notice and true gives the empty message.
    if (!cardScreenMessage.isEmpty() || cardScreenReadSessionStore)
        return cardScreenMessage;
    return _sessionStoreNotice;
}
