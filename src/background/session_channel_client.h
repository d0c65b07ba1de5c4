#pragma once

#include "platform/http_response.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Completion;
class JsonLineSocket;
class QLocalSocket;

// A screen side of the desktop background session: connects to the runner's channel, sends
// commands and waits for their replies, reads its events, and asks the runner to end.
class SessionChannelClient : public QObject {
    Q_OBJECT
public:
    // The runner's own messages, beside the task's commands: stop the service; and the hello
    // every screen side says first, since the runner closes a connection that says nothing.
    static inline const std::string runnerCommandKey = "runnerCommand";
    static inline const std::string stopServiceCommand = "stopService";
    static inline const std::string helloCommand = "hello";

    // Where the runner listens: a socket in the user's runtime folder.
    static QString serverName();

    explicit SessionChannelClient(QObject* parent = nullptr);
    ~SessionChannelClient() override;

    // False when no runner listens (or it did not accept within `timeout`). Says hello.
    QCoro::Task<bool> connectToRunner(std::chrono::milliseconds timeout);
    bool isConnected() const;

    // Sends `command` with a new "requestId" and gives the reply; throws TimeoutError, or
    // StateError when the runner went away first.
    QCoro::Task<Json> request(Json command, std::chrono::milliseconds timeout);
    // Sends `command` with a new "requestId" and gives that id; the reply is takeReply's.
    std::string post(const Json& command);
    std::optional<Json> takeReply(const std::string& id);
    std::optional<Json> takeEvent();
    // Resumes when a message arrives, the runner goes away, or `timeout` passes.
    QCoro::Task<void> waitForMessage(std::chrono::milliseconds timeout);
    // The next event; none when the runner went away or `timeout` passed.
    QCoro::Task<std::optional<Json>> nextEvent(std::chrono::milliseconds timeout);
    // Asks the runner to end the service (after the session was stopped).
    void sendStopService();
    // True once the runner closed the channel, false when `timeout` passed first.
    QCoro::Task<bool> waitUntilClosed(std::chrono::milliseconds timeout);

    // Takes over a background session that runs, before the window app of this device goes
    // online as `eosId`: "handOver", after which the runner ends without releasing that
    // member's session, so that the window's start resumes it; then the end of the service, for
    // a runner that did not end by itself. Gives false at once when none runs.
    static QCoro::Task<bool> handOverRunningSession(QString eosId,
                                                    std::chrono::milliseconds timeout);

private:
    void adopt(QLocalSocket* socket);
    void onReceived(const Json& message);
    qsizetype replyIndex(const std::string& id) const;
    void wake();
    QCoro::Task<bool> waitFor(std::function<bool()> ready, std::chrono::milliseconds timeout);

    JsonLineSocket* m_channel = nullptr;
    QList<Json> m_events;
    QList<Json> m_replies;
    bool m_closed = false;
    std::shared_ptr<Completion> m_changed;
};
