/*
 * Hosts the background task and links it to the screen sides on a local socket. The constructor
 * registers the runner as the TaskRunner instance, listen() opens the socket, and run() waits for
 * a first connection or the grace time before it starts the handler and the repeat timer. Messages
 * from a screen side go to the handler, and the handler's data goes out to every connected side.
 * stopService() launches shutDown() once, and shutDown() completes _finished, which is what lets
 * run() return.
 */
#include "desktop_task_runner.h"

#include "clock.h"
#include "completion.h"
#include "credential_store.h"
#include "desktop_notifier.h"
#include "event_loop.h"
#include "failure.h"
#include "json_line_socket.h"
#include "log.h"
#include "session_channel_client.h"
#include "start_online_task.h"

#include <QLocalServer>
#include <QLocalSocket>

using namespace std::chrono_literals;

namespace {
// How long the last lines get to reach the screen sides before the run ends.
constexpr auto farewellTime = 2s;
} // namespace

DesktopTaskRunner::DesktopTaskRunner(Options options, DesktopNotifier* notifier, QObject* parent)
    : QObject(parent)
    , _options(std::move(options))
    , _notifier(notifier)
    , _server(new QLocalServer(this))
    , _repeat(Clock::instance().createTimer())
    , _firstScreenSide(Completion::create())
    , _finished(Completion::create()) {
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &DesktopTaskRunner::acceptScreenSides);
    connect(_repeat.get(), &Timer::timeout, this, [this] {
        // The timer can fire before a handler is set, and a stopping task gets no more repeat
        // events.
        if (_handler && !_stopping)
            _handler->onRepeatEvent();
    });
    // Registered here, before run() calls startOnlineTask(), and cleared in the destructor so that
    // no pointer to a destroyed runner remains.
    TaskRunner::setInstance(this);
}

DesktopTaskRunner::~DesktopTaskRunner() {
    TaskRunner::setInstance(nullptr);
}

bool DesktopTaskRunner::listen(QString* error) {
    // The caller holds the runner's lock: a socket file left behind is a crashed run's.
    QLocalServer::removeServer(_options.serverName);
    if (_server->listen(_options.serverName))
        return true;
    *error = _server->errorString();
    return false;
}

void DesktopTaskRunner::acceptScreenSides() {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // each time.
    while (_server->hasPendingConnections()) {
        auto* side = new JsonLineSocket(_server->nextPendingConnection(), this);
        connect(side, &JsonLineSocket::received, this, &DesktopTaskRunner::onMessage);
        // The side is still emitting its own signal here, so it leaves the list at once but is
        // deleted later from the event loop.
        connect(side, &JsonLineSocket::closed, side, [this, side] {
            _screenSides.removeAll(side);
            side->deleteLater();
        });
        _screenSides.append(side);
        _firstScreenSide->complete();
    }
}

void DesktopTaskRunner::onMessage(const Json& message) {
    // Messages with the runner's key end here, even when the command is not a known one, so the
    // handler does not see them. Anything else goes to the handler, or is dropped when none is
    // set.
    if (message.is_object() && message.contains(SessionChannelClient::runnerCommandKey)) {
        if (message[SessionChannelClient::runnerCommandKey] ==
            SessionChannelClient::stopServiceCommand)
            stopService();
        return;
    }
    if (_handler)
        _handler->onReceiveData(message);
}

QCoro::Task<void> DesktopTaskRunner::run() {
    startOnlineTask();
    Log::console(QStringLiteral("▶️ Background session listening on ") + _options.serverName);
    try {
        // A timeout is not a failure: the task then starts with no screen side connected.
        co_await _firstScreenSide->wait(_options.startGrace);
    } catch (const TimeoutError&) {
    }
    // A stop may arrive during the grace time. The task is then not started, and run() goes
    // straight on to wait for shutDown() to finish.
    if (!_stopping) {
        // Not awaited, so the timer starts without waiting for onStart() to finish. A handler must
        // be set by now, because startTask() uses it unchecked.
        startDetached(startTask(), QStringLiteral("Background session start failed"),
                      lcBackground());
        // The first repeat event comes one full interval from here, so after 10 s with the default
        // of 10000 ms.
        _repeat->start(_options.repeatInterval);
    }
    co_await _finished->wait();
    Log::console(QStringLiteral("⏹️ Background session ended"));
}

QCoro::Task<void> DesktopTaskRunner::startTask() {
    co_await _handler->onStart();
}

QCoro::Task<std::optional<QString>> DesktopTaskRunner::readData(const QString& key) {
    co_return co_await CredentialStore::instance().read(key);
}

void DesktopTaskRunner::sendDataToMain(const Json& data) {
    // The list holds QPointers, which turn null when a socket is deleted, so such entries are
    // skipped.
    for (const QPointer<JsonLineSocket>& side : std::as_const(_screenSides))
        if (side)
            side->send(data);
}

QCoro::Task<void> DesktopTaskRunner::updateNotificationText(const QString& text) {
    if (!_stopping)
        _notifier->show(text);
    co_return;
}

void DesktopTaskRunner::stopService() {
    if (_stopping)
        return;
    // Set before shutDown() runs, so that a second stop request, a timer event or a new
    // notification text has no effect from here on.
    _stopping = true;
    _repeat->stop();
    startDetached(shutDown(), QStringLiteral("Background session stop failed"), lcBackground());
}

void DesktopTaskRunner::setTaskHandler(std::shared_ptr<TaskHandler> handler) {
    _handler = std::move(handler);
}

QCoro::Task<void> DesktopTaskRunner::shutDown() {
    if (_handler) {
        try {
            // The handler ends first, while the channel is still open, so that what it sends last
            // can still go to the screen sides. An exception is only logged, because the steps
            // below must run for run() to return.
            co_await _handler->onDestroy();
        } catch (...) {
            Log::console(QStringLiteral("Background session stop: ") +
                         describeFailure(std::current_exception()));
        }
    }
    _notifier->close();
    for (const QPointer<JsonLineSocket>& side : std::as_const(_screenSides))
        if (side)
            side->close();
    const qint64 deadline =
        Clock::instance().monotonicMilliseconds() + qint64(farewellTime.count());
    while (!_screenSides.isEmpty() && Clock::instance().monotonicMilliseconds() < deadline)
        co_await sleepFor(50ms);
    _server->close();
    // Last step: it releases run(), whose caller may then destroy this runner.
    _finished->complete();
}
