#include "socket_io_client.h"

#include "clock.h"
#include "engine_io_connection.h"

#include <QPointer>
#include <stdexcept>

namespace {

QString encodeQueryPart(const QString& part) {
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// http://host:port/ → ws://host:port/socket.io/?EIO=4&transport=websocket&<query>
QUrl webSocketAddress(const QUrl& url, const QList<QPair<QString, QString>>& query) {
    const QString scheme = url.scheme().toLower();
    QString webSocketScheme;
    if (scheme == u"http" || scheme == u"ws")
        webSocketScheme = QStringLiteral("ws");
    else if (scheme == u"https" || scheme == u"wss")
        webSocketScheme = QStringLiteral("wss");
    else
        throw std::invalid_argument("Socket.IO needs an http, https, ws or wss address");
    if (!url.isValid() || url.host().isEmpty())
        throw std::invalid_argument("Socket.IO address without a host");
    if (!url.path().isEmpty() && url.path() != u"/")
        throw std::invalid_argument("Socket.IO namespaces other than \"/\" are not supported");

    QUrl address;
    address.setScheme(webSocketScheme);
    address.setHost(url.host());
    address.setPort(url.port());
    address.setPath(QStringLiteral("/socket.io/"));
    QString text = QStringLiteral("EIO=4&transport=websocket");
    for (const auto& [key, value] : query)
        text += u'&' + encodeQueryPart(key) + u'=' + encodeQueryPart(value);
    address.setQuery(text, QUrl::StrictMode);
    return address;
}

QString textOf(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

} // namespace

SocketIoClient::SocketIoClient(const QUrl& url, SocketIoOptions options, QObject* parent)
    : QObject(parent)
    , _webSocketUrl(webSocketAddress(url, options.query))
    , _options(std::move(options))
    , _backoff(_options.reconnectionDelay, _options.reconnectionDelayMax,
               _options.randomizationFactor, _options.random)
    , _openTimer(Clock::instance().createTimer())
    , _reconnectTimer(Clock::instance().createTimer()) {
    _openTimer->setSingleShot(true);
    _reconnectTimer->setSingleShot(true);
    QObject::connect(_openTimer.get(), &Timer::timeout, this, &SocketIoClient::onOpenTimeout);
    QObject::connect(_reconnectTimer.get(), &Timer::timeout, this,
                     &SocketIoClient::onReconnectTimer);
}

SocketIoClient::~SocketIoClient() {
    dispose();
}

void SocketIoClient::on(const QString& event, EventHandler handler) {
    if (!_disposed)
        _handlers[event].push_back(std::move(handler));
}

void SocketIoClient::open() {
    if (_disposed || _connected)
        return;
    _skipReconnect = false;
    // A scheduled reconnection or a CONNECT in flight will do.
    if (_reconnecting || _engine)
        return;
    openEngine();
}

void SocketIoClient::close() {
    if (_disposed)
        return;
    const bool wasConnected = _connected;
    if (wasConnected)
        sendPacket(SocketIoPacket::disconnect());
    stopReconnecting();
    _id.clear();
    if (wasConnected)
        emit disconnected(QStringLiteral("io client disconnect"));
}

void SocketIoClient::dispose() {
    if (_disposed)
        return;
    if (_connected)
        sendPacket(SocketIoPacket::disconnect());
    _disposed = true;
    stopReconnecting();
    _handlers.clear();
    _sendBuffer.clear();
    QObject::disconnect(this, nullptr, nullptr, nullptr);
}

void SocketIoClient::send(const QString& event, const Json& payload) {
    if (_disposed)
        return;
    const QString encoded = SocketIoPacket::event(event, payload).encode();
    if (_connected)
        _engine->send(encoded);
    else
        _sendBuffer.append(encoded);
}

void SocketIoClient::openEngine() {
    _engine = new EngineIoConnection(_webSocketUrl, this);
    QObject::connect(_engine, &EngineIoConnection::opened, this, &SocketIoClient::onEngineOpened);
    QObject::connect(_engine, &EngineIoConnection::openFailed, this,
                     &SocketIoClient::onEngineOpenFailed);
    QObject::connect(_engine, &EngineIoConnection::closed, this, &SocketIoClient::onEngineClosed);
    QObject::connect(_engine, &EngineIoConnection::messageReceived, this,
                     &SocketIoClient::onMessage);
    QObject::connect(_engine, &EngineIoConnection::pinged, this, &SocketIoClient::pinged);
    if (_options.timeout.count() > 0)
        _openTimer->start(_options.timeout);
    _engine->open();
}

// The connection may be dropped from inside one of its own signals, so it goes later.
void SocketIoClient::dropEngine() {
    _openTimer->stop();
    if (!_engine)
        return;
    _engine->disconnect(this);
    _engine->close();
    _engine->deleteLater();
    _engine = nullptr;
}

void SocketIoClient::onEngineOpened() {
    _openTimer->stop();
    _reconnecting = false;
    _backoff.reset();
    // The auth payload is read afresh for every CONNECT.
    sendPacket(SocketIoPacket::connect(_options.auth));
}

void SocketIoClient::onEngineOpenFailed(const QString& description) {
    dropEngine();
    const bool wasReconnecting = _reconnecting;
    _reconnecting = false;
    QPointer<SocketIoClient> self(this);
    emit connectError(description);
    if (!self || _disposed)
        return;
    // A first failed open starts the reconnection; a failed attempt schedules the next one.
    if (wasReconnecting || _backoff.attempts() == 0)
        reconnect();
}

void SocketIoClient::onOpenTimeout() {
    onEngineOpenFailed(QStringLiteral("timeout"));
}

void SocketIoClient::onEngineClosed(const QString& reason) {
    dropEngine();
    _backoff.reset();
    _connected = false;
    _id.clear();
    QPointer<SocketIoClient> self(this);
    emit disconnected(reason);
    if (self && !_disposed)
        reconnect();
}

void SocketIoClient::onMessage(const QString& message) {
    const auto packet = SocketIoPacket::decode(message);
    if (!packet) {
        onEngineClosed(QStringLiteral("parse error"));
        return;
    }
    onPacket(*packet);
}

void SocketIoClient::onPacket(const SocketIoPacket& packet) {
    using Type = SocketIoPacket::Type;
    if (packet.nsp != u"/")
        return;
    switch (packet.type) {
    case Type::Connect:
        onNamespaceConnected(*packet.data);
        break;
    case Type::ConnectError: {
        const Json& data = *packet.data;
        const QString message = data.is_string()           ? textOf(data)
                                : data.contains("message") ? textOf(data["message"])
                                                           : textOf(data);
        stopReconnecting();
        emit connectError(message);
        break;
    }
    case Type::Disconnect:
        stopReconnecting();
        _id.clear();
        emit disconnected(QStringLiteral("io server disconnect"));
        break;
    case Type::Event:
        if (_connected)
            dispatch(*packet.data);
        break;
    case Type::Ack:
        // This client never asks for acknowledgements.
        break;
    case Type::BinaryEvent:
    case Type::BinaryAck:
        emit errorOccurred(QStringLiteral("binary packets are not supported"));
        break;
    }
}

void SocketIoClient::onNamespaceConnected(const Json& data) {
    const auto sid = data.find("sid");
    if (sid == data.end() || !sid->is_string()) {
        stopReconnecting();
        emit connectError(QStringLiteral("the server joined the namespace without a session id"));
        return;
    }
    _connected = true;
    _id = textOf(*sid);
    for (const QString& encoded : std::as_const(_sendBuffer))
        _engine->send(encoded);
    _sendBuffer.clear();
    emit connected();
}

void SocketIoClient::dispatch(const Json& arguments) {
    const QString name = textOf(arguments.front());
    const Json payload = arguments.size() > 1 ? arguments[1] : Json();
    // A handler may dispose the client; the copy keeps the list it runs over alive.
    const auto handlers = _handlers.value(name);
    QPointer<SocketIoClient> self(this);
    for (const auto& handler : handlers) {
        if (!self || _disposed)
            return;
        handler(payload);
    }
}

void SocketIoClient::sendPacket(const SocketIoPacket& packet) {
    if (_engine && _engine->isOpen())
        _engine->send(packet.encode());
}

void SocketIoClient::stopReconnecting() {
    _skipReconnect = true;
    _reconnecting = false;
    _reconnectTimer->stop();
    dropEngine();
    _connected = false;
}

void SocketIoClient::reconnect() {
    if (_reconnecting || _skipReconnect || !_options.reconnection || _disposed)
        return;
    if (_backoff.attempts() >= _options.reconnectionAttempts) {
        _backoff.reset();
        return;
    }
    _reconnecting = true;
    _reconnectTimer->start(_backoff.nextDelay());
}

void SocketIoClient::onReconnectTimer() {
    if (!_skipReconnect && !_disposed)
        openEngine();
}
