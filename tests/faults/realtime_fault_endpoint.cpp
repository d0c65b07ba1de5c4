/*
 * A local TCP server that stands between the app and the reference service and treats each new
 * connection according to the current mode. It either pipes the bytes both ways, swallows them
 * without an answer, or completes the WebSocket upgrade and then sends garbage or falls silent. A
 * mode applies to connections accepted after it is set, so a test sets it and then calls
 * cutLinks() to make the app connect again. The connection lists hold guarded pointers, since
 * sockets delete themselves once disconnected.
 */
#include "realtime_fault_endpoint.h"

#include "card_session_fixture.h"
#include "dotenv.h"

#include <QTcpSocket>
#include <QWebSocket>

namespace {

// An Engine.IO open packet: type 0, then the session's settings. The empty upgrades list offers no
// other transport, and the ping times tell the client how long a silence it has to bear.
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
    // The endpoint has to listen before its address is written to the settings, as the port is
    // known only then. A screen opened earlier would not have read this address.
    auto endpoint = std::make_unique<RealtimeFaultEndpoint>(QUrl(card.service->socketServerUrl()));
    DotEnv::instance().loadText("API_BASE_URL=" + card.api->url("/ruvurav").toString().toUtf8() +
                                "\nSOCKET_SERVER_URL=" + endpoint->url().toUtf8() + "\n");
    return endpoint;
}

RealtimeFaultEndpoint::RealtimeFaultEndpoint(const QUrl& service, QObject* parent)
    : QObject(parent)
    , _service(service)
    , _upgrader(QStringLiteral("fault endpoint"), QWebSocketServer::NonSecureMode) {
    connect(&_upgrader, &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QWebSocket* socket = _upgrader.nextPendingConnection())
            meetUpgraded(socket);
    });
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = _server.nextPendingConnection())
            accept(client);
    });
    // Port 0 lets the system pick a free one, which url() then reports.
    _server.listen(QHostAddress::LocalHost, 0);
}

RealtimeFaultEndpoint::~RealtimeFaultEndpoint() {
    cutLinks();
    // Before the servers and the connections they still parent.
    for (const auto& socket : std::as_const(_webSockets))
        delete socket.data();
}

QString RealtimeFaultEndpoint::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

void RealtimeFaultEndpoint::setMode(Mode mode) {
    // Links already open keep the treatment they were accepted with.
    _mode = mode;
}

void RealtimeFaultEndpoint::cutLinks() {
    // abort() closes at once, without a closing handshake. The sockets' deletion is deferred to
    // the event loop, so the lists do not change under these loops. The server goes on listening,
    // so the app can connect again straight away.
    for (const auto& socket : std::as_const(_webSockets))
        if (socket)
            socket->abort();
    for (const auto& socket : std::as_const(_upstreams))
        if (socket)
            socket->abort();
    for (const auto& socket : std::as_const(_clients))
        if (socket)
            socket->abort();
}

int RealtimeFaultEndpoint::passedThroughLinks() const {
    int links = 0;
    // Counts the service's side, so a client whose onward connection is still being made or has
    // failed does not count as a link.
    for (const auto& upstream : _upstreams)
        if (upstream && upstream->state() == QAbstractSocket::ConnectedState)
            ++links;
    return links;
}

void RealtimeFaultEndpoint::accept(QTcpSocket* client) {
    dropGone(_clients);
    dropGone(_upstreams);
    dropGone(_webSockets);
    switch (_mode) {
    case Mode::PassThrough:
        _clients.append(client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        passThrough(client);
        return;
    case Mode::NeverUpgrades:
        ++_faultyConnections;
        _clients.append(client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Reads and drops the upgrade request. The connection stays open, so the client gets
        // neither an answer nor an error and has to give up by itself.
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        return;
    case Mode::Silent:
    case Mode::Garbage:
        ++_faultyConnections;
        // Noted now because the upgrade ends later, when the request has arrived, and _mode may
        // have changed by then.
        _upgradeMode = _mode;
        // The upgrader takes the socket over and hands back the WebSocket once upgraded.
        _upgrader.handleConnection(client);
        return;
    }
}

void RealtimeFaultEndpoint::passThrough(QTcpSocket* client) {
    // As a child of the client socket, the upstream is destroyed along with it.
    auto* upstream = new QTcpSocket(client);
    _upstreams.append(upstream);
    // What the app sends before the service's side is connected waits in the client socket.
    const auto forwardToService = [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
    };
    // Sends on what arrived while the connection was being made; without it, an early request
    // would wait until the client sent more.
    connect(upstream, &QTcpSocket::connected, client, forwardToService);
    connect(client, &QTcpSocket::readyRead, upstream, forwardToService);
    connect(upstream, &QTcpSocket::readyRead, client,
            [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    // A refused connection reports an error but no disconnect, so without this line the app's side
    // would stay open with nothing behind it.
    connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->abort(); });
    connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::abort);
    upstream->connectToHost(_service.host(), quint16(_service.port()));
}

void RealtimeFaultEndpoint::meetUpgraded(QWebSocket* socket) {
    dropGone(_webSockets);
    _webSockets.append(socket);
    // Taken from the upgrader, so that the endpoint owns the socket and its destructor decides
    // when it goes.
    socket->setParent(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    if (_upgradeMode == Mode::Garbage) {
        socket->sendTextMessage(QStringLiteral("<html>not a realtime service</html>"));
        // The length is given because the data starts with a zero byte, which would end a plain C
        // string: 3 odd bytes and the 7 letters of "garbage" make 10.
        socket->sendBinaryMessage(QByteArray("\x00\xff\x13garbage", 10));
        socket->sendTextMessage(QStringLiteral("9{\"what\":"));
        return;
    }
    socket->sendTextMessage(QString::fromUtf8(silentHandshake()));
    // The namespace is joined, so that the link looks up; after that, nothing.
    connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString& message) {
        // "40" is a Socket.IO connect request inside an Engine.IO message. Other messages, such as
        // an event starting with "42", get no answer.
        if (message.startsWith(QLatin1String("40")))
            socket->sendTextMessage(QStringLiteral(R"(40{"sid":"silent-namespace"})"));
    });
}
