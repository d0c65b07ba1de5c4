#pragma once

#include "reconnection_backoff.h"
#include "socket_io_packet.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class EngineIoConnection;
class Timer;

struct SocketIoOptions {
    bool reconnection = true;
    int reconnectionAttempts = std::numeric_limits<int>::max();
    std::chrono::milliseconds reconnectionDelay{1000};
    std::chrono::milliseconds reconnectionDelayMax{5000};
    double randomizationFactor = 0.5;
    // How long opening the underlying connection may take.
    std::chrono::milliseconds timeout{20000};
    // Added to the connection address; fixed for the life of the client.
    QList<QPair<QString, QString>> query;
    // Sent with every CONNECT; null sends none.
    Json auth;
    ReconnectionBackoff::RandomSource random;
};

// A Socket.IO client for the default namespace "/", behaving like the official JavaScript client
// with transports ["websocket"], forceNew and autoConnect off: every client owns its connection
// and connects only when told to. Reconnects by itself after a lost link or a failed open, but
// not after the server refused the CONNECT, disconnected the socket, or close() was called.
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    // Receives the first argument of a server event (null when it has none).
    using EventHandler = std::function<void(const Json& payload)>;

    // `url` is http(s) or ws(s), with the path "/" or none. Throws std::invalid_argument otherwise.
    SocketIoClient(const QUrl& url, SocketIoOptions options, QObject* parent = nullptr);
    ~SocketIoClient() override;

    void on(const QString& event, EventHandler handler);
    // Replaces the auth payload; the next CONNECT carries it.
    void setAuth(Json auth) { m_options.auth = std::move(auth); }
    const Json& auth() const { return m_options.auth; }

    void open();
    // Disconnects from this side ("io client disconnect") and stops reconnecting.
    void close();
    // Closes the connection, drops every handler and cancels every timer; nothing is signalled
    // or called afterwards.
    void dispose();

    // Buffered until the namespace is joined.
    void send(const QString& event, const Json& payload);

    bool isConnected() const { return m_connected; }
    // Opened and not given up: connected, connecting or waiting to reconnect. False before
    // open(), after close() or dispose(), after the server refused the CONNECT or disconnected
    // the socket, and once the reconnection attempts ran out.
    bool isActive() const {
        return !m_disposed && !m_skipReconnect && (m_connected || m_engine || m_reconnecting);
    }
    QString id() const { return m_id; }
    const QUrl& webSocketUrl() const { return m_webSocketUrl; }

signals:
    void connected();
    void connectError(const QString& message);
    // Reasons: "io server disconnect", "io client disconnect", "ping timeout", "transport close",
    // "transport error", "parse error".
    void disconnected(const QString& reason);
    // Something the server sent that this client cannot handle (binary packets); the link stays.
    void errorOccurred(const QString& message);
    // The server pinged the open connection and was answered: a sign of life that the socket's
    // own state, which holds until the ping deadline, cannot give.
    void pinged();

private:
    void openEngine();
    void dropEngine();
    void onEngineOpened();
    void onEngineOpenFailed(const QString& description);
    void onEngineClosed(const QString& reason);
    void onOpenTimeout();
    void onMessage(const QString& message);
    void onPacket(const SocketIoPacket& packet);
    void onNamespaceConnected(const Json& data);
    void dispatch(const Json& arguments);
    void sendPacket(const SocketIoPacket& packet);
    void stopReconnecting();
    void reconnect();
    void onReconnectTimer();

    QUrl m_webSocketUrl;
    SocketIoOptions m_options;
    ReconnectionBackoff m_backoff;
    QHash<QString, std::vector<EventHandler>> m_handlers;
    EngineIoConnection* m_engine = nullptr;
    std::unique_ptr<Timer> m_openTimer;
    std::unique_ptr<Timer> m_reconnectTimer;
    QStringList m_sendBuffer;
    QString m_id;
    bool m_connected = false;
    bool m_reconnecting = false;
    bool m_skipReconnect = false;
    bool m_disposed = false;
};
