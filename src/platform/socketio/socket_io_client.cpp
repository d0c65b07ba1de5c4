/*
 * Runs one Socket.IO session over a replaceable EngineIoConnection. open() creates the engine,
 * onEngineOpened() sends CONNECT, and only the server's CONNECT reply sets m_connected, flushes
 * m_sendBuffer and lets events through dispatch() to the handlers. A failed open or a lost link
 * drops the engine and goes through reconnect(), whose timer calls openEngine() again.
 * m_skipReconnect marks a deliberate end that only open() undoes, while m_disposed is final.
 * Signals and handlers may dispose or delete the client, so code that carries on after them checks
 * a QPointer and m_disposed first.
 */
#include "socket_io_client.h"

#include "engine_io_connection.h"
#include "platform/clock.h"

#include <QPointer>
#include <stdexcept>

namespace {

// Escapes reserved characters, so a key or value cannot split the query: "a&b" becomes "a%26b".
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

// A string gives its bare text and anything else its JSON, so a numeric event name 42 reaches the
// handlers registered for "42".
QString textOf(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

} // namespace

// Members initialise in declaration order: the address reads options.query before m_options moves
// the options away, and m_backoff then reads m_options. Reordering the fields would break this. A
// bad address throws before any timer exists.
SocketIoClient::SocketIoClient(const QUrl& url, SocketIoOptions options, QObject* parent)
    : QObject(parent)
    , m_webSocketUrl(webSocketAddress(url, options.query))
    , m_options(std::move(options))
    , m_backoff(m_options.reconnectionDelay, m_options.reconnectionDelayMax,
                m_options.randomizationFactor, m_options.random)
    , m_openTimer(Clock::instance().createTimer())
    , m_reconnectTimer(Clock::instance().createTimer()) {
    m_openTimer->setSingleShot(true);
    m_reconnectTimer->setSingleShot(true);
    QObject::connect(m_openTimer.get(), &Timer::timeout, this, &SocketIoClient::onOpenTimeout);
    QObject::connect(m_reconnectTimer.get(), &Timer::timeout, this,
                     &SocketIoClient::onReconnectTimer);
}

SocketIoClient::~SocketIoClient() {
    dispose();
}

void SocketIoClient::on(const QString& event, EventHandler handler) {
    if (!m_disposed)
        m_handlers[event].push_back(std::move(handler));
}

void SocketIoClient::open() {
    if (m_disposed || m_connected)
        return;
    m_skipReconnect = false;
    // A scheduled reconnection or a CONNECT in flight will do.
    if (m_reconnecting || m_engine)
        return;
    openEngine();
}

void SocketIoClient::close() {
    if (m_disposed)
        return;
    // Read before stopReconnecting() clears the flag. The DISCONNECT must also go out before the
    // engine is dropped there. A client that had not joined stops without a disconnected signal.
    const bool wasConnected = m_connected;
    if (wasConnected)
        sendPacket(SocketIoPacket::disconnect());
    stopReconnecting();
    m_id.clear();
    if (wasConnected)
        emit disconnected(QStringLiteral("io client disconnect"));
}

void SocketIoClient::dispose() {
    if (m_disposed)
        return;
    if (m_connected)
        sendPacket(SocketIoPacket::disconnect());
    m_disposed = true;
    stopReconnecting();
    m_handlers.clear();
    m_sendBuffer.clear();
    // Cuts every receiver off this client's signals; its own timers and engine were stopped above.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
}

void SocketIoClient::send(const QString& event, const Json& payload) {
    if (m_disposed)
        return;
    // Encoded at once, so a buffered event keeps the payload it had at the call. The buffer
    // outlives a lost link and close(), and goes out at the next successful join.
    const QString encoded = SocketIoPacket::event(event, payload).encode();
    if (m_connected)
        m_engine->send(encoded);
    else
        m_sendBuffer.append(encoded);
}

void SocketIoClient::openEngine() {
    m_engine = new EngineIoConnection(m_webSocketUrl, this);
    QObject::connect(m_engine, &EngineIoConnection::opened, this, &SocketIoClient::onEngineOpened);
    QObject::connect(m_engine, &EngineIoConnection::openFailed, this,
                     &SocketIoClient::onEngineOpenFailed);
    QObject::connect(m_engine, &EngineIoConnection::closed, this, &SocketIoClient::onEngineClosed);
    QObject::connect(m_engine, &EngineIoConnection::messageReceived, this,
                     &SocketIoClient::onMessage);
    QObject::connect(m_engine, &EngineIoConnection::pinged, this, &SocketIoClient::pinged);
    // Zero or less sets no limit. The timer starts before open(), so that if the engine fails
    // while still inside open(), dropEngine() finds the timer running and stops it.
    if (m_options.timeout.count() > 0)
        m_openTimer->start(m_options.timeout);
    m_engine->open();
}

// The connection may be dropped from inside one of its own signals, so it goes later.
void SocketIoClient::dropEngine() {
    m_openTimer->stop();
    if (!m_engine)
        return;
    // Signals are cut first, so nothing that close() emits can come back into this client.
    m_engine->disconnect(this);
    m_engine->close();
    m_engine->deleteLater();
    m_engine = nullptr;
}

void SocketIoClient::onEngineOpened() {
    m_openTimer->stop();
    m_reconnecting = false;
    m_backoff.reset();
    // The auth payload is read afresh for every CONNECT.
    sendPacket(SocketIoPacket::connect(m_options.auth));
}

void SocketIoClient::onEngineOpenFailed(const QString& description) {
    dropEngine();
    // Remembered before the flag is cleared, and cleared because reconnect() returns at once while
    // it is set.
    const bool wasReconnecting = m_reconnecting;
    m_reconnecting = false;
    QPointer<SocketIoClient> self(this);
    emit connectError(description);
    if (!self || m_disposed)
        return;
    // A first failed open starts the reconnection; a failed attempt schedules the next one.
    if (wasReconnecting || m_backoff.attempts() == 0)
        reconnect();
}

void SocketIoClient::onOpenTimeout() {
    onEngineOpenFailed(QStringLiteral("timeout"));
}

void SocketIoClient::onEngineClosed(const QString& reason) {
    dropEngine();
    m_backoff.reset();
    m_connected = false;
    m_id.clear();
    QPointer<SocketIoClient> self(this);
    emit disconnected(reason);
    if (self && !m_disposed)
        reconnect();
}

void SocketIoClient::onMessage(const QString& message) {
    const auto packet = SocketIoPacket::decode(message);
    if (!packet) {
        // A message that cannot be decoded is treated like a lost link, so a reconnection follows.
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
        // The payload is there: decode() lets a CONNECT through only with an object, and a
        // CONNECT_ERROR only with an object or string.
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
        m_id.clear();
        emit disconnected(QStringLiteral("io server disconnect"));
        break;
    case Type::Event:
        if (m_connected)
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
    // Set before connected() is emitted, so a slot may send directly. The buffer is flushed first,
    // which keeps older events ahead of that slot's.
    m_connected = true;
    m_id = textOf(*sid);
    for (const QString& encoded : std::as_const(m_sendBuffer))
        m_engine->send(encoded);
    m_sendBuffer.clear();
    emit connected();
}

void SocketIoClient::dispatch(const Json& arguments) {
    const QString name = textOf(arguments.front());
    const Json payload = arguments.size() > 1 ? arguments[1] : Json();
    // A handler may dispose the client; the copy keeps the list it runs over alive.
    const auto handlers = m_handlers.value(name);
    // Checked before each handler, since the previous one may have deleted or disposed the client.
    QPointer<SocketIoClient> self(this);
    for (const auto& handler : handlers) {
        if (!self || m_disposed)
            return;
        handler(payload);
    }
}

void SocketIoClient::sendPacket(const SocketIoPacket& packet) {
    if (m_engine && m_engine->isOpen())
        m_engine->send(packet.encode());
}

void SocketIoClient::stopReconnecting() {
    m_skipReconnect = true;
    m_reconnecting = false;
    m_reconnectTimer->stop();
    dropEngine();
    m_connected = false;
}

void SocketIoClient::reconnect() {
    if (m_reconnecting || m_skipReconnect || !m_options.reconnection || m_disposed)
        return;
    // With reconnectionAttempts at 3, three delays are handed out; the fourth call finds
    // attempts() at 3, resets the count and gives up. m_reconnecting stays false, so open() can
    // start anew.
    if (m_backoff.attempts() >= m_options.reconnectionAttempts) {
        m_backoff.reset();
        return;
    }
    m_reconnecting = true;
    // With the default options the first delay starts at 1000 ms. A draw of 0.75 gives a deviation
    // of floor(0.75 × 0.5 × 1000) = 375, added because the first decimal, 7, is odd: 1375 ms.
    m_reconnectTimer->start(m_backoff.nextDelay());
}

void SocketIoClient::onReconnectTimer() {
    if (!m_skipReconnect && !m_disposed)
        openEngine();
}
