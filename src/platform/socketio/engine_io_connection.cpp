/*
 * Runs one Engine.IO session over a WebSocket, moving from Idle through Opening and Open to
 * Closed, with no way back. Frames are decoded and dispatched by state: the first must open the
 * session and brings the ping timing, later ones are answered, passed on or ignored. Socket
 * errors, disconnects, bad packets and missed pings all meet in finish(), which closes before it
 * signals, so a session reports its end at most once.
 */
#include "engine_io_connection.h"

#include "engine_io_packet.h"
#include "platform/clock.h"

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
    , m_url(std::move(url))
    , m_pingTimer(Clock::instance().createTimer()) {
    m_pingTimer->setSingleShot(true);
    m_socket.setMaxAllowedIncomingFrameSize(maxIncomingFrameBytes);
    // The frame limit alone would not do, since one message may be spread over many frames.
    m_socket.setMaxAllowedIncomingMessageSize(maxIncomingFrameBytes);
    connect(m_pingTimer.get(), &Timer::timeout, this, &EngineIoConnection::onPingTimer);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &EngineIoConnection::onFrame);
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &EngineIoConnection::onSocketError);
    connect(&m_socket, &QWebSocket::disconnected, this, &EngineIoConnection::onSocketDisconnected);
}

EngineIoConnection::~EngineIoConnection() {
    // Cut the signals first: abort() can emit disconnected, which would otherwise reach an object
    // being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

void EngineIoConnection::open() {
    // A second call does nothing, nor does one after close(), even if the session was never
    // opened.
    if (m_state != State::Idle)
        return;
    m_state = State::Opening;
    m_socket.open(m_url);
}

void EngineIoConnection::send(const QString& message) {
    if (m_state != State::Open)
        return;
    // The timer may be overdue when the event loop was held up, so the clock is asked directly.
    // The message is dropped in that case.
    if (pingExpired()) {
        // The caller is mid-step; the close reaches it on the next pass of the loop.
        QMetaObject::invokeMethod(
            this, [this] { finish(pingTimeout, QString()); }, Qt::QueuedConnection);
        return;
    }
    sendFrame(EngineIoPacket{EngineIoPacket::Type::Message, message}.encode());
}

void EngineIoConnection::close() {
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_pingTimer->stop();
    // Without this, the socket's own disconnected signal would come back as an end the caller did
    // not ask to hear of.
    m_socket.disconnect(this);
    // A WebSocket still opening has no one to say goodbye to.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.close();
    else
        m_socket.abort();
}

void EngineIoConnection::sendFrame(const QString& frame) {
    m_socket.sendTextMessage(frame);
}

void EngineIoConnection::onFrame(const QString& frame) {
    if (m_state == State::Closed)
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
    // Until the handshake is done, any packet but Open ends the attempt, and finish() reports it
    // as openFailed.
    if (m_state == State::Opening) {
        if (packet.type == Type::Open)
            onHandshake(packet.data);
        else
            finish(transportError, QStringLiteral("the server did not open the session"));
        return;
    }
    switch (packet.type) {
    case Type::Ping:
        // Each ping moves the deadline on. This comes before pinged() because a slot there may
        // close the connection, which must leave the timer stopped.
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
    m_handshake = EngineIoHandshake::parse(data);
    if (!m_handshake) {
        finish(transportError, QStringLiteral("unreadable Engine.IO handshake"));
        return;
    }
    // Both the state and the deadline must be set before opened() goes out: a slot that sends at
    // once would have its message dropped while Opening, or found expired against a deadline of 0.
    m_state = State::Open;
    armPingDeadline();
    emit opened();
}

void EngineIoConnection::onSocketError() {
    finish(transportError, m_socket.errorString());
}

void EngineIoConnection::onSocketDisconnected() {
    finish(transportClose, QStringLiteral("the connection was closed"));
}

// Needs a parsed handshake. With an interval of 25000 ms and a timeout of 20000 ms, the deadline
// lies 45000 ms ahead.
void EngineIoConnection::armPingDeadline() {
    const auto allowance = m_handshake->pingInterval + m_handshake->pingTimeout;
    m_pingDeadline = Clock::instance().monotonicMilliseconds() + allowance.count();
    m_pingTimer->start(allowance);
}

// A timer that fires early is started again for the rest: with a deadline of 45000 and the clock
// at 44990, it runs 10 ms more.
void EngineIoConnection::onPingTimer() {
    const qint64 left = m_pingDeadline - Clock::instance().monotonicMilliseconds();
    if (left > 0)
        m_pingTimer->start(std::chrono::milliseconds(left));
    else
        finish(pingTimeout, QString());
}

bool EngineIoConnection::pingExpired() const {
    return Clock::instance().monotonicMilliseconds() > m_pingDeadline;
}

// When a socket error is followed by a disconnect, the first call wins and the second finds the
// state Closed. The old state is saved before close() overwrites it, since it decides between
// closed and openFailed.
void EngineIoConnection::finish(const QString& reason, const QString& description) {
    if (m_state == State::Closed || m_state == State::Idle)
        return;
    const bool wasOpen = m_state == State::Open;
    close();
    if (wasOpen)
        emit closed(reason, description);
    else
        emit openFailed(description.isEmpty() ? reason : description);
}
