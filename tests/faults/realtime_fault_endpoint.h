#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>
#include <memory>

class CardSessionFixture;
class QTcpSocket;
class QWebSocket;

// A realtime endpoint on loopback in front of the reference service's. While healthy it passes
// every connection through to the service byte for byte; in a fault mode it meets new
// connections as a broken service would:
// - Silent: opens the Engine.IO session and joins the namespace, then never says another word
//   (no pings), as a hung service or a dead route does;
// - Garbage: upgrades to WebSocket, then sends frames that are no Engine.IO packets;
// - NeverUpgrades: accepts the connection and reads the upgrade request, never answers it.
class RealtimeFaultEndpoint : public QObject {
    Q_OBJECT
public:
    enum class Mode { PassThrough, Silent, Garbage, NeverUpgrades };

    // The Engine.IO heartbeat the silent endpoint announces: the official server's defaults.
    static constexpr int silentPingIntervalMs = 25000;
    static constexpr int silentPingTimeoutMs = 20000;

    explicit RealtimeFaultEndpoint(const QUrl& service, QObject* parent = nullptr);
    ~RealtimeFaultEndpoint() override;

    // An endpoint in front of the card fixture's reference service, and the app configured to
    // reach the fixture's card API directly and the realtime link through the endpoint.
    static std::unique_ptr<RealtimeFaultEndpoint> inFrontOf(const CardSessionFixture& card);

    QString url() const;
    // How connections that come from now on are met; the open ones stay as they are.
    void setMode(Mode mode);
    // Drops every open connection at once, as a broken network would.
    void cutLinks();
    // Open connections passed through to the service whose far side is connected.
    int passedThroughLinks() const;
    // Connections met in a fault mode so far.
    int faultyConnections() const { return _faultyConnections; }

private:
    void accept(QTcpSocket* client);
    void passThrough(QTcpSocket* client);
    void meetUpgraded(QWebSocket* socket);

    QUrl _service;
    Mode _mode = Mode::PassThrough;
    // The fault mode of the connections being upgraded.
    Mode _upgradeMode = Mode::Silent;
    int _faultyConnections = 0;
    QList<QPointer<QTcpSocket>> _clients;
    QList<QPointer<QTcpSocket>> _upstreams;
    QList<QPointer<QWebSocket>> _webSockets;
    QWebSocketServer _upgrader;
    // Last, so that it goes first.
    QTcpServer _server;
};
