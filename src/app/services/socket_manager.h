#pragma once

#include "broadcast.h"
#include "http_response.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The app's one realtime connection to the service (Socket.IO over WebSocket), authenticated
// with the session token and identified by the device id. Keeps itself connected (reconnect
// timer, health check, connectivity changes) and republishes the service's events as
// broadcast streams. One instance per process, created on first use.
class SocketManager {
public:
    static SocketManager& instance();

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

    Broadcast<bool>& onlineStatusStream();
    Broadcast<int>& onlineUsersStream();
    Broadcast<int>& onlineUserShopPointsStream();
    Broadcast<Json>& inGameLoginStream();
    Broadcast<Json>& gameLogoutStream();
    Broadcast<QString>& authRequiredStream();
    Broadcast<Json>& versionUpdateStream();

    // (The private state and steps _connectSocket, _handleConnection, _handleDisconnection,
    // _handleSocketError, _startReconnectTimer and _startHealthCheckTimer are the realtime
    // link's to define.)
};
