#pragma once

#include "engine_io_handshake.h"

#include <QObject>
#include <QUrl>
#include <QWebSocket>
#include <memory>
#include <optional>

class EngineIoPacket;
class Timer;

// One Engine.IO 4 session over one WebSocket. The server pings and this side answers at once;
// when no ping arrives within pingInterval + pingTimeout (measured on the monotonic clock, and
// checked again before every send) the link counts as dead.
class EngineIoConnection : public QObject {
    Q_OBJECT
public:
    // `url` is the complete WebSocket address, query included.
    explicit EngineIoConnection(QUrl url, QObject* parent = nullptr);
    ~EngineIoConnection() override;

    void open();
    bool isOpen() const { return m_state == State::Open; }
    const std::optional<EngineIoHandshake>& handshake() const { return m_handshake; }

    // Sends one message packet; dropped unless open.
    void send(const QString& message);
    // Ends the session from this side; nothing is signalled afterwards.
    void close();

signals:
    void opened();
    void messageReceived(const QString& message);
    // The server pinged and was answered. The server pings again only once it has the answer,
    // so the next ping also proves that this answer arrived.
    void pinged();
    // The session could not be opened (the WebSocket failed or closed before the open packet).
    void openFailed(const QString& description);
    // An open session ended: reason "transport close", "transport error" or "ping timeout".
    void closed(const QString& reason, const QString& description);

private:
    enum class State { Idle, Opening, Open, Closed };

    void onFrame(const QString& frame);
    void onPacket(const EngineIoPacket& packet);
    void onHandshake(const QString& data);
    void onSocketError();
    void onSocketDisconnected();
    void armPingDeadline();
    void onPingTimer();
    bool pingExpired() const;
    void finish(const QString& reason, const QString& description);
    void sendFrame(const QString& frame);

    QUrl m_url;
    QWebSocket m_socket;
    std::unique_ptr<Timer> m_pingTimer;
    std::optional<EngineIoHandshake> m_handshake;
    qint64 m_pingDeadline = 0;
    State m_state = State::Idle;
};
