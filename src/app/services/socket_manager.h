#pragma once

#include "broadcast.h"
#include "completion.h"
#include "connectivity.h"
#include "http_response.h"
#include "timer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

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

    Broadcast<bool>& onlineStatusStream() { return _onlineStatus; }
    Broadcast<int>& onlineUsersStream() { return _onlineUsers; }
    Broadcast<int>& onlineUserShopPointsStream() { return _onlineUserShopPoints; }
    Broadcast<Json>& inGameLoginStream() { return _inGameLogin; }
    Broadcast<Json>& gameLogoutStream() { return _gameLogout; }
    Broadcast<QString>& authRequiredStream() { return _authRequired; }
    Broadcast<Json>& versionUpdateStream() { return _versionUpdate; }

private:
    QCoro::Task<void> _initializeFor(std::shared_ptr<Completion> pending);
    void _connectSocket();
    // For timers and connectivity changes, where a failure has no caller to go to.
    void _connectSocketFromEventLoop();
    void _registerHandlers(SocketIoClient& socket);
    void _handleConnection();
    void _handleDisconnection(const QString& reason);
    void _handleSocketError(const QString& message);
    void _onSocketPinged();
    // A socket that still says it is connected after the link was declared down is taken back
    // only on evidence: connectivity is no longer "none", or a round trip since that report.
    bool _mayTakeBackSocket() const;
    void _startReconnectTimer();
    void _startHealthCheckTimer();
    void _onHealthCheckTick();
    void _onConnectivityChanged(const Connectivity::Kinds& kinds);
    void _disposeSocket();
    void handleOnlineUsers(const Json& payload);
    void handleUserPoints(const Json& payload);
    void handleKickPlayer(const Json& payload);
    void handleGameLogout(const Json& payload);

    // Parent of the sockets, so that none outlives the manager.
    QObject _socketOwner;
    SocketIoClient* _socket = nullptr;
    std::optional<QString> _token;
    std::optional<QString> _deviceId;
    bool _connected = false;
    bool _connecting = false;
    bool _disposed = false;
    // The last connectivity report said "none". The socket's state says nothing then: it stays
    // "connected" until the ping deadline, however dead the link is.
    bool _offlineReported = false;
    // Pings of the current socket answered since connectivity last reported "none".
    int _pingsSinceOffline = 0;
    std::shared_ptr<Completion> _pendingConnection;
    QMetaObject::Connection _connectivitySubscription;
    std::unique_ptr<Timer> _reconnectTimer;
    std::unique_ptr<Timer> _healthCheckTimer;
    // On the monotonic clock.
    std::optional<qint64> _lastVersionCheck;
    // Cleared on destruction; steps that resumed after a wait check it first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    Broadcast<bool> _onlineStatus;
    Broadcast<int> _onlineUsers;
    Broadcast<int> _onlineUserShopPoints;
    Broadcast<Json> _inGameLogin;
    Broadcast<Json> _gameLogout;
    Broadcast<QString> _authRequired;
    Broadcast<Json> _versionUpdate;
};
