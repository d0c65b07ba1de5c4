#pragma once

#include "platform/broadcast.h"
#include "platform/completion.h"
#include "platform/connectivity.h"
#include "platform/http_response.h"
#include "platform/log.h"
#include "platform/repeated_failure_log.h"
#include "platform/timer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class HttpClient;
class SocketIoClient;

// The app's one realtime connection to the service (Socket.IO over WebSocket), authenticated
// with the session token and identified by the device id. Keeps itself connected (reconnect
// timer, health check, connectivity changes) and republishes the service's events as
// broadcast streams. One instance per process, created on first use.
class SocketManager {
public:
    static SocketManager& instance();

    // The app uses instance(); tests make their own.
    SocketManager();
    ~SocketManager();
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    QCoro::Task<void> initialize();
    // Finishes when the connection is up. Fails after 20 s, when the service rejects the token
    // ("กรุณาเข้าสู่ระบบด้วย Discord ใหม่") or when the manager is disposed ("Socket manager closed").
    QCoro::Task<void> connectAuthenticated(QString token);
    void refreshAuthentication(const QString& token);
    void clearAuthentication();
    void dispose();
    // Never fails; publishes at most one event on versionUpdateStream.
    QCoro::Task<void> checkAppVersionUpdate();

    bool isConnected() const;

    Broadcast<bool>& onlineStatusStream() { return m_onlineStatus; }
    Broadcast<int>& onlineUsersStream() { return m_onlineUsers; }
    Broadcast<int>& onlineUserShopPointsStream() { return m_onlineUserShopPoints; }
    Broadcast<Json>& inGameLoginStream() { return m_inGameLogin; }
    Broadcast<Json>& gameLogoutStream() { return m_gameLogout; }
    Broadcast<QString>& authRequiredStream() { return m_authRequired; }
    Broadcast<Json>& versionUpdateStream() { return m_versionUpdate; }

private:
    QCoro::Task<void> initializeFor(std::shared_ptr<Completion> pending);
    void connectSocket();
    // For timers and connectivity changes, where a failure has no caller to go to.
    void connectSocketFromEventLoop();
    void registerHandlers(SocketIoClient& socket);
    void handleConnection();
    void handleDisconnection(const QString& reason);
    void handleSocketError(const QString& message);
    void onSocketPinged();
    // A socket that still says it is connected after the link was declared down is taken back
    // only on evidence: connectivity is no longer "none", or a round trip since that report.
    bool mayTakeBackSocket() const;
    void startReconnectTimer();
    void startHealthCheckTimer();
    void onHealthCheckTick();
    void onConnectivityChanged(const Connectivity::Kinds& kinds);
    void disposeSocket();
    void handleOnlineUsers(const Json& payload);
    void handleUserPoints(const Json& payload);
    void handleKickPlayer(const Json& payload);
    void handleGameLogout(const Json& payload);

    // Parent of the sockets, so that none outlives the manager.
    QObject m_socketOwner;
    // The version checks' client; the manager's end aborts the check in flight.
    HttpClient& m_http;
    SocketIoClient* m_socket = nullptr;
    std::optional<QString> m_token;
    std::optional<QString> m_deviceId;
    bool m_connected = false;
    bool m_connecting = false;
    bool m_disposed = false;
    // The last connectivity report said "none". The socket's state says nothing then: it stays
    // "connected" until the ping deadline, however dead the link is.
    bool m_offlineReported = false;
    // Pings of the current socket answered since connectivity last reported "none".
    int m_pingsSinceOffline = 0;
    std::shared_ptr<Completion> m_pendingConnection;
    QMetaObject::Connection m_connectivitySubscription;
    std::unique_ptr<Timer> m_reconnectTimer;
    // An outage's errors and its waits for the next attempt, each written once until it ends.
    RepeatedFailureLog m_outageLog{
        [](const QString& line) { qCDebug(lcSocket).noquote() << line; }};
    std::unique_ptr<Timer> m_healthCheckTimer;
    // On the monotonic clock.
    std::optional<qint64> m_lastVersionCheck;
    // Cleared on destruction; steps that resumed after a wait check it first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    Broadcast<bool> m_onlineStatus;
    Broadcast<int> m_onlineUsers;
    Broadcast<int> m_onlineUserShopPoints;
    Broadcast<Json> m_inGameLogin;
    Broadcast<Json> m_gameLogout;
    Broadcast<QString> m_authRequired;
    Broadcast<Json> m_versionUpdate;
};
