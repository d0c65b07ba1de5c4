#include "realtime_fault_endpoint.h"

#include "platform/dotenv.h"
#include "support/card_session_fixture.h"

#include <QTcpSocket>
#include <QWebSocket>

namespace {

QByteArray silentHandshake() {
    return QStringLiteral(R"(0{"sid":"silent-endpoint","upgrades":[],"pingInterval":%1,)"
                          R"("pingTimeout":%2,"maxPayload":1000000})")
        .arg(RealtimeFaultEndpoint::silentPingIntervalMs)
        .arg(RealtimeFaultEndpoint::silentPingTimeoutMs)
        .toUtf8();
}

template <typename T> void dropGone(QList<QPointer<T>>& list) {
    list.removeIf([](const QPointer<T>& item) { return item.isNull(); });
}

} // namespace

std::unique_ptr<RealtimeFaultEndpoint>
RealtimeFaultEndpoint::inFrontOf(const CardSessionFixture& card) {
    auto endpoint = std::make_unique<RealtimeFaultEndpoint>(QUrl(card.service->socketServerUrl()));
    DotEnv::instance().loadText("API_BASE_URL=" + card.api->url("/ruvurav").toString().toUtf8() +
                                "\nSOCKET_SERVER_URL=" + endpoint->url().toUtf8() + "\n");
    return endpoint;
}

RealtimeFaultEndpoint::RealtimeFaultEndpoint(const QUrl& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_upgrader(QStringLiteral("fault endpoint"), QWebSocketServer::NonSecureMode) {
    connect(&m_upgrader, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = m_upgrader.nextPendingConnection())
            meetUpgraded(socket);
    });
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = m_server.nextPendingConnection())
            accept(client);
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

RealtimeFaultEndpoint::~RealtimeFaultEndpoint() {
    cutLinks();
    // Before the servers and the connections they still parent.
    for (const auto& socket : std::as_const(m_webSockets))
        delete socket.data();
}

QString RealtimeFaultEndpoint::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void RealtimeFaultEndpoint::setMode(Mode mode) {
    m_mode = mode;
}

void RealtimeFaultEndpoint::cutLinks() {
    for (const auto& socket : std::as_const(m_webSockets))
        if (socket)
            socket->abort();
    for (const auto& socket : std::as_const(m_upstreams))
        if (socket)
            socket->abort();
    for (const auto& socket : std::as_const(m_clients))
        if (socket)
            socket->abort();
}

int RealtimeFaultEndpoint::passedThroughLinks() const {
    int links = 0;
    for (const auto& upstream : m_upstreams)
        if (upstream && upstream->state() == QAbstractSocket::ConnectedState)
            ++links;
    return links;
}

void RealtimeFaultEndpoint::accept(QTcpSocket* client) {
    dropGone(m_clients);
    dropGone(m_upstreams);
    dropGone(m_webSockets);
    switch (m_mode) {
    case Mode::PassThrough:
        m_clients.append(client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        passThrough(client);
        return;
    case Mode::NeverUpgrades:
        ++m_faultyConnections;
        m_clients.append(client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        return;
    case Mode::Silent:
    case Mode::Garbage:
        ++m_faultyConnections;
        m_upgradeMode = m_mode;
        // The upgrader takes the socket over and hands back the WebSocket once upgraded.
        m_upgrader.handleConnection(client);
        return;
    }
}

void RealtimeFaultEndpoint::passThrough(QTcpSocket* client) {
    auto* upstream = new QTcpSocket(client);
    m_upstreams.append(upstream);
    // What the app sends before the service's side is connected waits in the client socket.
    const auto forwardToService = [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
    };
    connect(upstream, &QTcpSocket::connected, client, forwardToService);
    connect(client, &QTcpSocket::readyRead, upstream, forwardToService);
    connect(upstream, &QTcpSocket::readyRead, client,
            [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->abort(); });
    connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::abort);
    upstream->connectToHost(m_service.host(), quint16(m_service.port()));
}

void RealtimeFaultEndpoint::meetUpgraded(QWebSocket* socket) {
    dropGone(m_webSockets);
    m_webSockets.append(socket);
    socket->setParent(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    if (m_upgradeMode == Mode::Garbage) {
        socket->sendTextMessage(QStringLiteral("<html>not a realtime service</html>"));
        socket->sendBinaryMessage(QByteArray("\x00\xff\x13garbage", 10));
        socket->sendTextMessage(QStringLiteral("9{\"what\":"));
        return;
    }
    socket->sendTextMessage(QString::fromUtf8(silentHandshake()));
    // The namespace is joined, so that the link looks up; after that, nothing.
    connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString& message) {
        if (message.startsWith(QLatin1String("40")))
            socket->sendTextMessage(QStringLiteral(R"(40{"sid":"silent-namespace"})"));
    });
}
