#include "session_channel_client.h"

#include "android_online_task_handler.h"
#include "json_line_socket.h"
#include "platform/clock.h"
#include "platform/completion.h"
#include "platform/failure.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUuid>

using namespace std::chrono_literals;

SessionChannelClient::SessionChannelClient(QObject* parent)
    : QObject(parent)
    , m_changed(Completion::create()) {
}

SessionChannelClient::~SessionChannelClient() = default;

QString SessionChannelClient::serverName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("velmora-session");
#else
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("velmora-session.sock"));
#endif
}

bool SessionChannelClient::isConnected() const {
    // m_closed is kept apart from the socket's own state, since the waiting loops test it.
    return m_channel && !m_closed && m_channel->isConnected();
}

void SessionChannelClient::wake() {
    // Waiters resume from the event loop, not inside the socket's own signal: a waiter may end
    // and take this client and its socket with it.
    const std::shared_ptr<Completion> changed = std::exchange(m_changed, Completion::create());
    // The queued call belongs to the Completion and holds a reference to it, so waiters are
    // released even if this client is destroyed first. The fresh m_changed above already serves
    // whoever waits for the next change.
    QMetaObject::invokeMethod(
        changed.get(), [changed] { changed->complete(); }, Qt::QueuedConnection);
}

namespace {
// Not in a coroutine: GCC 12 destroys a coroutine's lambdas that own memory twice.
QLocalSocket* startConnecting(const std::shared_ptr<Completion>& settled) {
    auto* socket = new QLocalSocket;
    QObject::connect(socket, &QLocalSocket::connected, socket, [settled] { settled->complete(); });
    // Success and failure both settle the wait, and the caller tells them apart by the socket's
    // state.
    QObject::connect(socket, &QLocalSocket::errorOccurred, socket,
                     [settled] { settled->complete(); });
    socket->connectToServer(SessionChannelClient::serverName());
    return socket;
}
} // namespace

QCoro::Task<bool> SessionChannelClient::connectToRunner(std::chrono::milliseconds timeout) {
    const std::shared_ptr<Completion> settled = Completion::create();
    QLocalSocket* socket = startConnecting(settled);
    if (socket->state() != QLocalSocket::ConnectedState &&
        socket->state() != QLocalSocket::UnconnectedState) {
        try {
            co_await settled->wait(timeout);
        } catch (const TimeoutError&) {
        }
    }
    if (socket->state() != QLocalSocket::ConnectedState) {
        socket->deleteLater();
        co_return false;
    }
    m_closed = false;
    adopt(socket);
    m_channel->send(Json{{runnerCommandKey, helloCommand}});
    co_return true;
}

void SessionChannelClient::adopt(QLocalSocket* socket) {
    m_channel = new JsonLineSocket(socket, this);
    connect(m_channel, &JsonLineSocket::received, this, &SessionChannelClient::onReceived);
    connect(m_channel, &JsonLineSocket::closed, this, [this] {
        m_closed = true;
        wake();
    });
}

void SessionChannelClient::onReceived(const Json& message) {
    if (!message.is_object())
        return;
    // "requestId" is tested first, so a message that also has "event" is filed as a reply. Objects
    // with neither key are dropped.
    if (message.contains("requestId"))
        m_replies.append(message);
    else if (message.contains("event"))
        m_events.append(message);
    wake();
}

QCoro::Task<bool> SessionChannelClient::waitFor(std::function<bool()> ready,
                                                std::chrono::milliseconds timeout) {
    // A fixed deadline, so messages that do not satisfy the condition cannot stretch the wait.
    const qint64 deadline = Clock::instance().monotonicMilliseconds() + timeout.count();
    while (!ready() && !m_closed) {
        const qint64 left = deadline - Clock::instance().monotonicMilliseconds();
        if (left <= 0)
            break;
        // Held in a local copy because wake() replaces m_changed during the wait. Nothing suspends
        // between the ready() test and this line, so no change slips by in between.
        const std::shared_ptr<Completion> changed = m_changed;
        try {
            co_await changed->wait(std::chrono::milliseconds(left));
        } catch (const TimeoutError&) {
            break;
        }
    }
    // Tested once more, so a message that arrived just before the closing or the timeout still
    // counts.
    co_return ready();
}

qsizetype SessionChannelClient::replyIndex(const std::string& id) const {
    for (qsizetype i = 0; i < m_replies.size(); ++i)
        if (m_replies[i].value("requestId", std::string()) == id)
            return i;
    return -1;
}

std::string SessionChannelClient::post(const Json& command) {
    if (!isConnected())
        throw StateError(QStringLiteral("The background session is not running"));
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    Json sent{{"requestId", id}};
    // A "requestId" in the caller's command is left out, because it would overwrite the new id and
    // the reply could not be matched.
    for (const auto& [key, value] : command.items())
        if (key != "requestId")
            sent[key] = value;
    m_channel->send(sent);
    return id;
}

// Does not wait, and removes the reply it returns, so a second call with the same id gives
// nothing.
std::optional<Json> SessionChannelClient::takeReply(const std::string& id) {
    const qsizetype index = replyIndex(id);
    if (index < 0)
        return std::nullopt;
    return m_replies.takeAt(index);
}

std::optional<Json> SessionChannelClient::takeEvent() {
    if (m_events.isEmpty())
        return std::nullopt;
    return m_events.takeFirst();
}

QCoro::Task<void> SessionChannelClient::waitForMessage(std::chrono::milliseconds timeout) {
    const std::shared_ptr<Completion> changed = m_changed;
    // After the closing no further message would end the wait, so it returns at once.
    if (m_closed)
        co_return;
    try {
        co_await changed->wait(timeout);
    } catch (const TimeoutError&) {
    }
}

QCoro::Task<Json> SessionChannelClient::request(Json command, std::chrono::milliseconds timeout) {
    const std::string id = post(command);
    // No lambda with captures that own memory lives in this frame: GCC 12 destroys such a
    // coroutine local twice.
    const bool answered = co_await waitFor([this, &id] { return replyIndex(id) >= 0; }, timeout);
    if (!answered) {
        // Tells a runner that has gone from one that is merely slow. For the latter the limit is
        // given in whole seconds: 60000 ms reads as 60 s.
        if (m_closed)
            throw StateError(QStringLiteral("The background session ended before it replied"));
        throw TimeoutError(QStringLiteral("The background session did not reply within %1 s")
                               .arg(timeout.count() / 1000));
    }
    // Takes only the matching reply, and replies to other requests stay in the list.
    Json reply = m_replies.takeAt(replyIndex(id));
    co_return reply;
}

QCoro::Task<std::optional<Json>>
SessionChannelClient::nextEvent(std::chrono::milliseconds timeout) {
    // An empty result means either a timeout or a closed channel. Events queued before the closing
    // are still handed out first.
    if (!co_await waitFor([this] { return !m_events.isEmpty(); }, timeout))
        co_return std::nullopt;
    co_return m_events.takeFirst();
}

void SessionChannelClient::sendStopService() {
    if (isConnected())
        m_channel->send(Json{{runnerCommandKey, stopServiceCommand}});
}

QCoro::Task<bool> SessionChannelClient::waitUntilClosed(std::chrono::milliseconds timeout) {
    // The result is not needed, since m_closed itself tells whether the channel closed or the time
    // ran out.
    co_await waitFor([this] { return m_closed; }, timeout);
    co_return m_closed;
}

QCoro::Task<bool> SessionChannelClient::handOverRunningSession(QString eosId,
                                                               std::chrono::milliseconds timeout) {
    SessionChannelClient client;
    if (!co_await client.connectToRunner(1s))
        co_return false;
    // The answer's outcome does not matter here: the runner ends either way.
    const Json handOver{{"command", AndroidOnlineTaskHandler::handOverCommand},
                        {"eosId", eosId.toStdString()}};
    try {
        co_await client.request(handOver, timeout);
    } catch (const Failure&) {
    }
    client.sendStopService();
    co_await client.waitUntilClosed(timeout);
    co_return true;
}
