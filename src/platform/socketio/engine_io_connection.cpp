#include "engine_io_connection.h"

#include "clock.h"
#include "engine_io_packet.h"

namespace {
// The service's events are small and Socket.IO's own limit for what it accepts is 1 MB: a frame
// past twice that is no event of the service's, and is not read whole.
constexpr quint64 maxIncomingFrameBytes = 2 * 1024 * 1024;

const QString transportClose = QStringLiteral("transport close");
const QString transportError = QStringLiteral("transport error");
const QString pingTimeout = QStringLiteral("ping timeout");
} // namespace

EngineIoConnection::EngineIoConnection(QUrl url, QObject* parent)
    : QObject(parent)
    , _url(std::move(url))
    , _pingTimer(Clock::instance().createTimer()) {
    _pingTimer->setSingleShot(true);
    _socket.setMaxAllowedIncomingFrameSize(maxIncomingFrameBytes);
    _socket.setMaxAllowedIncomingMessageSize(maxIncomingFrameBytes);
    connect(_pingTimer.get(), &Timer::timeout, this, &EngineIoConnection::onPingTimer);
    connect(&_socket, &QWebSocket::textMessageReceived, this, &EngineIoConnection::onFrame);
    connect(&_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &EngineIoConnection::onSocketError);
    connect(&_socket, &QWebSocket::disconnected, this, &EngineIoConnection::onSocketDisconnected);
}

EngineIoConnection::~EngineIoConnection() {
    _socket.disconnect(this);
    _socket.abort();
}

void EngineIoConnection::open() {
    if (_state != State::Idle)
        return;
    _state = State::Opening;
    _socket.open(_url);
}

void EngineIoConnection::send(const QString& message) {
    if (_state != State::Open)
        return;
    if (pingExpired()) {
        // The caller is mid-step; the close reaches it on the next pass of the loop.
        QMetaObject::invokeMethod(
            this, [this] { finish(pingTimeout, QString()); }, Qt::QueuedConnection);
        return;
    }
    sendFrame(EngineIoPacket{EngineIoPacket::Type::Message, message}.encode());
}

void EngineIoConnection::close() {
    if (_state == State::Closed)
        return;
    _state = State::Closed;
    _pingTimer->stop();
    _socket.disconnect(this);
    // A WebSocket still opening has no one to say goodbye to.
    if (_socket.state() == QAbstractSocket::ConnectedState)
        _socket.close();
    else
        _socket.abort();
}

void EngineIoConnection::sendFrame(const QString& frame) {
    _socket.sendTextMessage(frame);
}

void EngineIoConnection::onFrame(const QString& frame) {
    if (_state == State::Closed)
        return;
    const auto packet = EngineIoPacket::decode(frame);
    if (!packet) {
        finish(transportError, QStringLiteral("unreadable Engine.IO packet"));
        return;
    }
    onPacket(*packet);
}

void EngineIoConnection::onPacket(const EngineIoPacket& packet) {
    using Type = EngineIoPacket::Type;
    if (_state == State::Opening) {
        if (packet.type == Type::Open)
            onHandshake(packet.data);
        else
            finish(transportError, QStringLiteral("the server did not open the session"));
        return;
    }
    switch (packet.type) {
    case Type::Ping:
        armPingDeadline();
        sendFrame(EngineIoPacket{Type::Pong, {}}.encode());
        emit pinged();
        break;
    case Type::Message:
        emit messageReceived(packet.data);
        break;
    case Type::Close:
        finish(transportClose, QStringLiteral("the server closed the session"));
        break;
    case Type::Open:
    case Type::Pong:
    case Type::Upgrade:
    case Type::Noop:
        break;
    }
}

void EngineIoConnection::onHandshake(const QString& data) {
    _handshake = EngineIoHandshake::parse(data);
    if (!_handshake) {
        finish(transportError, QStringLiteral("unreadable Engine.IO handshake"));
        return;
    }
    _state = State::Open;
    armPingDeadline();
    emit opened();
}

void EngineIoConnection::onSocketError() {
    finish(transportError, _socket.errorString());
}

void EngineIoConnection::onSocketDisconnected() {
    finish(transportClose, QStringLiteral("the connection was closed"));
}

void EngineIoConnection::armPingDeadline() {
    const auto allowance = _handshake->pingInterval + _handshake->pingTimeout;
    _pingDeadline = Clock::instance().monotonicMilliseconds() + allowance.count();
    _pingTimer->start(allowance);
}

void EngineIoConnection::onPingTimer() {
    const qint64 left = _pingDeadline - Clock::instance().monotonicMilliseconds();
    if (left > 0)
        _pingTimer->start(std::chrono::milliseconds(left));
    else
        finish(pingTimeout, QString());
}

bool EngineIoConnection::pingExpired() const {
    return Clock::instance().monotonicMilliseconds() > _pingDeadline;
}

void EngineIoConnection::finish(const QString& reason, const QString& description) {
    if (_state == State::Closed || _state == State::Idle)
        return;
    const bool wasOpen = _state == State::Open;
    close();
    if (wasOpen)
        emit closed(reason, description);
    else
        emit openFailed(description.isEmpty() ? reason : description);
}
