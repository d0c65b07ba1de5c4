#include "desktop_task_runner.h"

#include "background/json_line_socket.h"
#include "background/session_channel_client.h"
#include "background/start_online_task.h"
#include "platform/clock.h"
#include "platform/completion.h"
#include "platform/credential_store.h"
#include "platform/desktop_notifier.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/guarded_local_listener.h"
#include "platform/log.h"

using namespace std::chrono_literals;

namespace {
// How long the last lines get to reach the screen sides before the run ends.
constexpr auto farewellTime = 2s;
} // namespace

DesktopTaskRunner::DesktopTaskRunner(Options options, DesktopNotifier* notifier, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_notifier(notifier)
    , m_listener(new GuardedLocalListener({maxScreenSides, helloTime}, lcBackground(), this))
    , m_repeat(Clock::instance().createTimer())
    , m_firstScreenSide(Completion::create())
    , m_finished(Completion::create()) {
    connect(m_listener, &GuardedLocalListener::accepted, this,
            &DesktopTaskRunner::acceptScreenSide);
    connect(m_repeat.get(), &Timer::timeout, this, [this] {
        if (m_handler && !m_stopping)
            m_handler->onRepeatEvent();
    });
    TaskRunner::setInstance(this);
}

DesktopTaskRunner::~DesktopTaskRunner() {
    TaskRunner::setInstance(nullptr);
}

bool DesktopTaskRunner::listen(QString* error) {
    // The caller holds the runner's lock: a socket file left behind is a crashed run's.
    try {
        m_listener->listen(m_options.serverName);
    } catch (const StoreError& failure) {
        *error = failure.message();
        return false;
    }
    return true;
}

void DesktopTaskRunner::acceptScreenSide(QLocalSocket* connection) {
    auto* side = new JsonLineSocket(connection, this);
    connect(side, &JsonLineSocket::received, this, &DesktopTaskRunner::onMessage);
    connect(side, &JsonLineSocket::closed, side, [this, side] {
        m_screenSides.removeAll(side);
        side->deleteLater();
    });
    m_screenSides.append(side);
    m_firstScreenSide->complete();
}

void DesktopTaskRunner::onMessage(const Json& message) {
    // The runner's own commands are not the task's; a hello needs no answer.
    if (message.is_object() && message.contains(SessionChannelClient::runnerCommandKey)) {
        if (message[SessionChannelClient::runnerCommandKey] ==
            SessionChannelClient::stopServiceCommand)
            stopService();
        return;
    }
    if (m_handler)
        m_handler->onReceiveData(message);
}

QCoro::Task<void> DesktopTaskRunner::run() {
    startOnlineTask();
    Log::console(QStringLiteral("▶️ Background session listening on ") + m_options.serverName);
    try {
        co_await m_firstScreenSide->wait(m_options.startGrace);
    } catch (const TimeoutError&) {
    }
    if (!m_stopping) {
        startDetached(startTask(), QStringLiteral("Background session start failed"),
                      lcBackground());
        m_repeat->start(m_options.repeatInterval);
    }
    co_await m_finished->wait();
    Log::console(QStringLiteral("⏹️ Background session ended"));
}

QCoro::Task<void> DesktopTaskRunner::startTask() {
    co_await m_handler->onStart();
}

QCoro::Task<std::optional<QString>> DesktopTaskRunner::readData(const QString& key) {
    co_return co_await CredentialStore::instance().read(key);
}

void DesktopTaskRunner::sendDataToMain(const Json& data) {
    for (const QPointer<JsonLineSocket>& side : std::as_const(m_screenSides))
        if (side)
            side->send(data);
}

QCoro::Task<void> DesktopTaskRunner::updateNotificationText(const QString& text) {
    // The task says its state at every tick; the desktop hears of it only when it changes,
    // since a notification shown again pops up again.
    if (!m_stopping && text != m_notificationText) {
        m_notificationText = text;
        m_notifier->show(text);
    }
    co_return;
}

void DesktopTaskRunner::stopService() {
    if (m_stopping)
        return;
    m_stopping = true;
    m_repeat->stop();
    startDetached(shutDown(), QStringLiteral("Background session stop failed"), lcBackground());
}

void DesktopTaskRunner::setTaskHandler(std::shared_ptr<TaskHandler> handler) {
    m_handler = std::move(handler);
}

QCoro::Task<void> DesktopTaskRunner::shutDown() {
    if (m_handler) {
        try {
            co_await m_handler->onDestroy();
        } catch (...) {
            Log::console(QStringLiteral("Background session stop: ") +
                         describeFailure(std::current_exception()));
        }
    }
    m_notifier->close();
    for (const QPointer<JsonLineSocket>& side : std::as_const(m_screenSides))
        if (side)
            side->close();
    const qint64 deadline =
        Clock::instance().monotonicMilliseconds() + qint64(farewellTime.count());
    while (!m_screenSides.isEmpty() && Clock::instance().monotonicMilliseconds() < deadline)
        co_await sleepFor(50ms);
    m_listener->close();
    m_finished->complete();
}
