#pragma once

#include "platform/http_client.h"
#include "platform/http_response.h"
#include "presence_twins.h"
#include "session/card_endpoints.h"
#include "session/service_clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class Completion;
class SocketIoClient;

// The background session's own link to the service: the three card-session requests over its
// own HTTP client and a realtime connection for the presence events, every address, identity
// and token taken from the shared configuration record. Every reply tells the service's clock.
// Made with std::make_shared: a request under way keeps the transport alive.
class AndroidOnlineTransport : public std::enable_shared_from_this<AndroidOnlineTransport> {
public:
    using ConnectedCallback = std::function<void()>;
    using PresenceCallback = std::function<void(const Json& event)>;

    AndroidOnlineTransport(std::shared_ptr<Json> config, ConnectedCallback onConnected,
                           PresenceCallback onGameLogin, PresenceCallback onGameLogout);
    ~AndroidOnlineTransport();
    AndroidOnlineTransport(const AndroidOnlineTransport&) = delete;
    AndroidOnlineTransport& operator=(const AndroidOnlineTransport&) = delete;

    // Completes once the socket is connected.
    QCoro::Task<void> connect();
    // The check envelope of a heartbeat (true) or a session start (false).
    QCoro::Task<Json> check(bool heartbeat);
    // The claim envelope; `token` is the bearer of this one request.
    QCoro::Task<Json> claim(QString token);
    // The end-of-session call; closes the HTTP client whatever its outcome.
    QCoro::Task<void> close();
    // Closes the transport for good and drops the socket; requests can still be sent.
    void disconnect();

    bool isClosed() const { return m_closed; }
    bool isSocketConnected() const;
    // The configuration's token: the one the session signed in with, or its latest renewal.
    std::optional<QString> sessionToken() const;
    // The service's clock as the replies so far tell it.
    const ServiceClock& serviceClock() const { return m_serviceClock; }

private:
    QUrl url(const QString& path, const CardEndpoints::Query& query) const;
    HttpHeaders headers() const;
    QString configText(const char* key) const;
    static QCoro::Task<Json> decode(QCoro::Task<HttpResponse> pending);

    void createSocket();
    void onSocketConnected();
    void onConnectError(const QString& error);
    void onPresence(const QString& event, PresenceTwins::Name name, const Json& data,
                    const PresenceCallback& callback);

    std::shared_ptr<Json> m_config;
    ConnectedCallback m_onConnected;
    PresenceCallback m_onGameLogin;
    PresenceCallback m_onGameLogout;
    ServiceClock m_serviceClock;
    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<SocketIoClient, void (*)(SocketIoClient*)> m_socket;
    std::shared_ptr<Completion> m_connecting;
    PresenceTwins m_presenceTwins;
    bool m_closed = false;
};
