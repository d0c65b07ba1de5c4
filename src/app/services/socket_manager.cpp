#include "socket_manager.h"

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/socketio/socket_io_client.h"
#include "platform/web_address.h"
#include "session/auth_session.h"
#include "session/card_endpoints.h"
#include "session/device_info.h"
#include "session/service_endpoints.h"
#include "socket_event_payload.h"

#include <QUrl>

using namespace std::chrono_literals;

namespace {

const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
const QString managerClosed = QStringLiteral("Socket manager closed");
constexpr auto reconnectDelay = 5s;
constexpr auto healthCheckPeriod = 10s;
constexpr auto connectWait = 20s;
// 900,000 milliseconds, or 15 minutes.
constexpr qint64 versionCheckSpacingMs = 15 * 60 * 1000;

// The client retries by itself after 3 to 5 seconds, beside the manager's own reconnect timer. The
// token travels in the handshake's auth data, which `refreshAuthentication` can replace later; the
// device id is fixed in the query.
SocketIoOptions connectionOptions(const QString& token, const QString& deviceId) {
    SocketIoOptions options;
    options.reconnection = true;
    options.reconnectionDelay = 3000ms;
    options.reconnectionDelayMax = 5000ms;
    options.randomizationFactor = 0.5;
    options.reconnectionAttempts = 999999;
    options.timeout = 20000ms;
    options.auth = Json{{"token", token.toStdString()}};
    options.query = {{QStringLiteral("hwid"), deviceId}};
    return options;
}

// The service root: the API base URL without its first "/ruvurav".
QString serviceRoot() {
    QString root = ServiceEndpoints::apiBaseUrl();
    const QString apiPath = QStringLiteral("/ruvurav");
    const qsizetype at = root.indexOf(apiPath);
    if (at >= 0)
        root.remove(at, apiPath.size());
    return root;
}

// The timers are created on first use, so either may still be null.
void stop(const std::unique_ptr<Timer>& timer) {
    if (timer)
        timer->stop();
}

} // namespace

SocketManager& SocketManager::instance() {
    // Never destroyed: the close sequence disposes it while the event loop still runs.
    static SocketManager* manager = new SocketManager;
    return *manager;
}

SocketManager::SocketManager()
    : m_http(*new HttpClient) {
    m_onlineStatus.replayCurrentWith([this] { return m_connected; });
    // The service sends the counts when the link connects and when they change: a card that
    // opens later still shows them at once.
    m_onlineUsers.replayLatest();
    m_onlineUserShopPoints.replayLatest();
}

// The flag drops first, because suspended coroutines hold a copy of it and must not touch a member
// once it is false.
SocketManager::~SocketManager() {
    *m_alive = false;
    QObject::disconnect(m_connectivitySubscription);
    if (m_socket)
        m_socket->dispose();
    // Aborted now, the version check in flight finishes on the event loop's next pass, through
    // the client: it goes after it.
    m_http.close();
    m_http.deleteLater();
}

bool SocketManager::isConnected() const {
    return m_connected;
}

QCoro::Task<void> SocketManager::initialize() {
    if (m_disposed)
        co_return;
    const auto alive = m_alive;
    const DeviceInfo device = co_await getDeviceInfo();
    if (!*alive || m_disposed)
        co_return;
    if (device.deviceId.isEmpty())
        throw StateError(QStringLiteral("Missing device ID"));
    m_deviceId = device.deviceId;
    qCDebug(lcSocket).noquote() << QStringLiteral("🔑 HWID: ") + device.deviceId;

    if (!m_connectivitySubscription)
        m_connectivitySubscription = QObject::connect(
            &Connectivity::instance(), &Connectivity::changed, &m_socketOwner,
            [this](const Connectivity::Kinds& kinds) { onConnectivityChanged(kinds); });

    const std::optional<QString> token = co_await AuthSession::loadToken();
    if (!*alive || m_disposed)
        co_return;
    m_token = token;
    if (m_token && !m_connected && !m_connecting)
        connectSocket();
}

// A report of no network lowers the connected flag but keeps the socket, as the report may be
// wrong. Any other change connects at once instead of waiting for the reconnect timer.
void SocketManager::onConnectivityChanged(const Connectivity::Kinds& kinds) {
    m_offlineReported = kinds.contains(Connectivity::Kind::None);
    if (m_offlineReported) {
        m_pingsSinceOffline = 0;
        handleDisconnection(QStringLiteral("ขาดการเชื่อมต่ออินเทอร์เน็ตระดับระบบ"));
    } else if (!m_connected && !m_connecting) {
        connectSocketFromEventLoop();
    }
}

bool SocketManager::mayTakeBackSocket() const {
    // The second ping answers a pong sent after the report, so the server heard from us since.
    return !m_offlineReported || m_pingsSinceOffline >= 2;
}

void SocketManager::onSocketPinged() {
    // Counting stops at 2, the number `mayTakeBackSocket` asks for. After an offline report the
    // count goes from 0 to 1 on the first ping and the socket stays untrusted; the second ping
    // brings it to 2 and `handleConnection` runs.
    if (m_pingsSinceOffline < 2)
        ++m_pingsSinceOffline;
    if (!m_disposed && !m_connected && m_token && m_socket && m_socket->isConnected() &&
        mayTakeBackSocket())
        handleConnection();
}

void SocketManager::connectSocket() {
    if (m_disposed || !m_token)
        return;
    if (m_socket && m_socket->isConnected()) {
        // A false alarm (connectivity "none" while the link held) left the flag down. Until there
        // is evidence that it was false, the socket is kept but not trusted: it is taken back on
        // a round trip (onSocketPinged), on connectivity's return, or dropped at its deadline.
        if (!m_connected && mayTakeBackSocket())
            handleConnection();
        return;
    }
    if (m_connecting)
        return;
    m_connecting = true;
    disposeSocket();
    m_pingsSinceOffline = 0;

    QString endpoint;
    try {
        endpoint = ServiceEndpoints::socketServerUrl();
    } catch (...) {
        // Left set, the flag would block every later attempt.
        m_connecting = false;
        throw;
    }
    qCDebug(lcSocket).noquote() << QStringLiteral("🌐 กำลังเชื่อมต่อ Socket ไปยัง ") +
                                       WebAddress::shown(QUrl(endpoint));

    try {
        m_socket = new SocketIoClient(QUrl(endpoint),
                                      connectionOptions(*m_token, m_deviceId.value_or(QString())),
                                      &m_socketOwner);
        registerHandlers(*m_socket);
        m_socket->open();
    } catch (const std::exception& failure) {
        handleSocketError(QStringLiteral("ข้อผิดพลาดในการสร้าง Socket: ") + describeFailure(failure));
    }
}

void SocketManager::connectSocketFromEventLoop() {
    try {
        connectSocket();
    } catch (const std::exception& failure) {
        m_outageLog.failed(QStringLiteral("🚨 Socket Error: ") + describeFailure(failure));
    }
}

void SocketManager::registerHandlers(SocketIoClient& socket) {
    QObject::connect(&socket, &SocketIoClient::connected, &socket, [this] { handleConnection(); });
    QObject::connect(&socket, &SocketIoClient::disconnected, &socket, [this](const QString&) {
        handleDisconnection(QStringLiteral("ถูกตัดการเชื่อมต่อจาก Server หรือเครือข่ายขัดข้อง"));
    });
    QObject::connect(&socket, &SocketIoClient::connectError, &socket, [this](const QString& error) {
        handleSocketError(QStringLiteral("Connect Error: ") + error);
    });
    QObject::connect(&socket, &SocketIoClient::errorOccurred, &socket,
                     [this](const QString& error) {
                         handleSocketError(QStringLiteral("Generic Error: ") + error);
                     });
    QObject::connect(&socket, &SocketIoClient::pinged, &socket, [this] { onSocketPinged(); });

    // Each pair, general name first, then the per-device one, goes to one handler.
    using Handler = void (SocketManager::*)(const Json&);
    const std::pair<QString, Handler> pairs[] = {
        {QStringLiteral("userpoints"), &SocketManager::handleUserPoints},
        {CardEndpoints::gameLoginEvent, &SocketManager::handleKickPlayer},
        {CardEndpoints::gameLogoutEvent, &SocketManager::handleGameLogout},
    };
    const auto bind = [this](Handler handler) {
        return [this, handler](const Json& payload) { (this->*handler)(payload); };
    };
    const QString suffix = u'_' + m_deviceId.value_or(QString());
    socket.on(QStringLiteral("useronline"), bind(&SocketManager::handleOnlineUsers));
    for (const auto& [name, handler] : pairs) {
        socket.on(name, bind(handler));
        socket.on(name + suffix, bind(handler));
    }
}

void SocketManager::handleConnection() {
    if (m_disposed)
        return;
    m_connecting = false;
    if (m_pendingConnection)
        m_pendingConnection->complete();
    if (m_connected)
        return;
    qCDebug(lcSocket).noquote() << QStringLiteral("✅ Socket เชื่อมต่อสำเร็จ");
    m_outageLog.succeeded();
    m_connected = true;
    m_onlineStatus.publish(true);
    stop(m_reconnectTimer);
    startHealthCheckTimer();
}

void SocketManager::handleDisconnection(const QString& reason) {
    if (m_disposed)
        return;
    m_connecting = false;
    stop(m_healthCheckTimer);
    qCDebug(lcSocket).noquote() << QStringLiteral("❌ ขาดการเชื่อมต่อ: ") + reason;
    m_connected = false;
    m_onlineStatus.publish(false);
    startReconnectTimer();
}

void SocketManager::handleSocketError(const QString& message) {
    if (m_disposed)
        return;
    m_connecting = false;
    m_outageLog.failed(QStringLiteral("🚨 Socket Error: ") + message);
    if (!message.contains(QStringLiteral("Unauthorized"))) {
        m_connected = false;
        m_onlineStatus.publish(false);
        startReconnectTimer();
        return;
    }
    m_authRequired.publish(signInAgain);
    m_token.reset();
    disposeSocket();
    m_connected = false;
    m_onlineStatus.publish(false);
    if (m_pendingConnection)
        m_pendingConnection->fail(std::make_exception_ptr(StateError(signInAgain)));
}

void SocketManager::startReconnectTimer() {
    if (m_disposed || !m_token)
        return;
    stop(m_healthCheckTimer);
    if (m_reconnectTimer && m_reconnectTimer->isActive())
        return;
    m_outageLog.failed(QStringLiteral("⏳ กำลังพยายามเชื่อมต่อใหม่ใน 5 วินาที..."));
    if (!m_reconnectTimer) {
        m_reconnectTimer = Clock::instance().createTimer();
        m_reconnectTimer->setSingleShot(true);
        QObject::connect(m_reconnectTimer.get(), &Timer::timeout, &m_socketOwner,
                         [this] { connectSocketFromEventLoop(); });
    }
    m_reconnectTimer->start(reconnectDelay);
}

void SocketManager::startHealthCheckTimer() {
    if (!m_healthCheckTimer) {
        m_healthCheckTimer = Clock::instance().createTimer();
        QObject::connect(m_healthCheckTimer.get(), &Timer::timeout, &m_socketOwner,
                         [this] { onHealthCheckTick(); });
    }
    // Restarting gives a new connection a full 10 seconds before its first check.
    m_healthCheckTimer->stop();
    m_healthCheckTimer->start(healthCheckPeriod);
}

void SocketManager::onHealthCheckTick() {
    if (!m_socket || !m_socket->isConnected()) {
        handleDisconnection(QStringLiteral("การตรวจสอบสถานะไม่ผ่าน (Socket ขาดการเชื่อมต่อ)"));
        return;
    }
    qCDebug(lcSocket).noquote() << QStringLiteral("✅ Health Check: Socket ยังคงเชื่อมต่อ");
    const qint64 now = Clock::instance().monotonicMilliseconds();
    if (!m_lastVersionCheck || now - *m_lastVersionCheck >= versionCheckSpacingMs)
        startDetached(checkAppVersionUpdate(), QStringLiteral("Version check"), lcSocket());
}

// This runs detached, so an exception would not reach the caller by itself; it is handed over
// through the Completion the caller waits on.
QCoro::Task<void> SocketManager::initializeFor(std::shared_ptr<Completion> pending) {
    try {
        co_await initialize();
    } catch (...) {
        pending->fail(std::current_exception());
    }
}

// Returns once the link is up and throws when it cannot be brought up in time, the token is
// refused or the manager is disposed.
QCoro::Task<void> SocketManager::connectAuthenticated(QString token) {
    if (m_disposed)
        throw StateError(managerClosed);
    refreshAuthentication(token);
    // A socket not taken back yet is no connection to send a check over.
    if (m_connected && m_socket && m_socket->isConnected())
        co_return;
    // Calls that overlap share one Completion, so a single connection releases them together.
    if (!m_pendingConnection)
        m_pendingConnection = Completion::create();
    // A copy of its own, since the member may be reset or replaced while this call is suspended.
    const std::shared_ptr<Completion> pending = m_pendingConnection;
    const auto alive = m_alive;
    startDetached(initializeFor(pending), QStringLiteral("SocketManager initialize"), lcSocket());

    std::exception_ptr failure;
    try {
        co_await pending->wait(connectWait);
    } catch (...) {
        failure = std::current_exception();
    }
    // Another call may have put a newer wait in the slot, so it is cleared only if it still holds
    // this one. `*alive` comes first because the manager may be gone.
    if (*alive && m_pendingConnection == pending)
        m_pendingConnection.reset();
    if (failure)
        std::rethrow_exception(failure);
}

// An open connection is not restarted; the new token is for its next handshake.
void SocketManager::refreshAuthentication(const QString& token) {
    m_token = token;
    if (m_socket)
        m_socket->setAuth(Json{{"token", token.toStdString()}});
}

void SocketManager::clearAuthentication() {
    // Cleared before the socket is dropped, so a disconnect signalled on the way finds no token
    // and cannot start the reconnect timer.
    m_token.reset();
    stop(m_reconnectTimer);
    stop(m_healthCheckTimer);
    disposeSocket();
    m_connecting = false;
    m_connected = false;
    if (!m_disposed)
        m_onlineStatus.publish(false);
}

void SocketManager::dispose() {
    if (m_disposed)
        return;
    // Set before anything is closed, because the handlers test it and return instead of publishing
    // on a closed channel.
    m_disposed = true;
    m_connected = false;
    m_connecting = false;

    QObject::disconnect(m_connectivitySubscription);
    m_inGameLogin.close();
    stop(m_healthCheckTimer);
    stop(m_reconnectTimer);
    m_onlineUsers.close();
    m_onlineUserShopPoints.close();
    m_onlineStatus.close();
    m_versionUpdate.close();
    m_gameLogout.close();
    m_authRequired.close();

    disposeSocket();
    // Waiting callers learn it now rather than at their time-out.
    if (m_pendingConnection)
        m_pendingConnection->fail(std::make_exception_ptr(StateError(managerClosed)));
}

// A socket may be dropped from inside one of its own signals, so it is deleted later.
void SocketManager::disposeSocket() {
    if (!m_socket)
        return;
    // The member is emptied first, so a handler that runs during the disposal finds no socket to
    // use.
    SocketIoClient* socket = std::exchange(m_socket, nullptr);
    socket->dispose();
    socket->deleteLater();
}

QCoro::Task<void> SocketManager::checkAppVersionUpdate() {
    m_lastVersionCheck = Clock::instance().monotonicMilliseconds();
    const auto alive = m_alive;
    const QPointer<HttpClient> http = &m_http;
    try {
        const DeviceInfo device = co_await getDeviceInfo();
        const QUrl url(serviceRoot() + QStringLiteral("/checkversion?version=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(device.version)));
        const HttpResponse response = co_await HttpClient::alive(http).get(url);
        if (!*alive || m_disposed)
            co_return;
        if (const std::optional<Json> event = SocketEventPayload::versionEvent(response))
            m_versionUpdate.publish(*event);
    } catch (...) {
        // The manager's end aborted the check: nobody is left to tell.
        if (!*alive)
            co_return;
        qCDebug(lcSocket).noquote() << QStringLiteral("🚨 Error in SocketManager version check: ") +
                                           describeFailure(std::current_exception());
    }
}

// A payload that holds no readable number is published as 0.
void SocketManager::handleOnlineUsers(const Json& payload) {
    if (!m_disposed)
        m_onlineUsers.publish(SocketEventPayload::count(payload));
}

void SocketManager::handleUserPoints(const Json& payload) {
    if (!m_disposed)
        m_onlineUserShopPoints.publish(SocketEventPayload::count(payload));
}

void SocketManager::handleKickPlayer(const Json& payload) {
    if (m_disposed)
        return;
    qCDebug(lcSocket).noquote() << QStringLiteral("📥 รับ kickplayer_online_status : ") +
                                       SocketEventPayload::text(payload);
    m_inGameLogin.publish(
        SocketEventPayload::messageMap(payload, QStringLiteral("พบการเข้าสู่ระบบเกม")));
}

void SocketManager::handleGameLogout(const Json& payload) {
    if (m_disposed)
        return;
    qCDebug(lcSocket).noquote() << QStringLiteral("📥 รับ player_game_offline : ") +
                                       SocketEventPayload::text(payload);
    m_gameLogout.publish(SocketEventPayload::messageMap(payload, QStringLiteral("ออกจากเกมแล้ว")));
}
