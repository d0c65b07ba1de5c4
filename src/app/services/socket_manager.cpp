#include "socket_manager.h"

#include "auth_session.h"
#include "clock.h"
#include "device_info.h"
#include "event_loop.h"
#include "failure.h"
#include "http_client.h"
#include "log.h"
#include "service_endpoints.h"
#include "socket_event_payload.h"
#include "socket_io_client.h"

#include <QUrl>

using namespace std::chrono_literals;

namespace {

const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
const QString managerClosed = QStringLiteral("Socket manager closed");
constexpr auto reconnectDelay = 5s;
constexpr auto healthCheckPeriod = 10s;
constexpr auto connectWait = 20s;
constexpr qint64 versionCheckSpacingMs = 15 * 60 * 1000;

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

SocketManager::SocketManager() {
    _onlineStatus.replayCurrentWith([this] { return _connected; });
    // The service sends the counts when the link connects and when they change: a card that
    // opens later still shows them at once.
    _onlineUsers.replayLatest();
    _onlineUserShopPoints.replayLatest();
}

SocketManager::~SocketManager() {
    *_alive = false;
    QObject::disconnect(_connectivitySubscription);
    if (_socket)
        _socket->dispose();
}

bool SocketManager::isConnected() const {
    return _connected;
}

QCoro::Task<void> SocketManager::initialize() {
    if (_disposed)
        co_return;
    const auto alive = _alive;
    const DeviceInfo device = co_await getDeviceInfo();
    if (!*alive || _disposed)
        co_return;
    if (device.deviceId.isEmpty())
        throw StateError(QStringLiteral("Missing device ID"));
    _deviceId = device.deviceId;
    Log::debug(lcSocket(), QStringLiteral("🔑 HWID: ") + device.deviceId);

    if (!_connectivitySubscription)
        _connectivitySubscription = QObject::connect(
            &Connectivity::instance(), &Connectivity::changed, &_socketOwner,
            [this](const Connectivity::Kinds& kinds) { _onConnectivityChanged(kinds); });

    const std::optional<QString> token = co_await AuthSession::loadToken();
    if (!*alive || _disposed)
        co_return;
    _token = token;
    if (_token && !_connected && !_connecting)
        _connectSocket();
}

void SocketManager::_onConnectivityChanged(const Connectivity::Kinds& kinds) {
    _offlineReported = kinds.contains(Connectivity::Kind::None);
    if (_offlineReported) {
        _pingsSinceOffline = 0;
        _handleDisconnection(QStringLiteral("ขาดการเชื่อมต่ออินเทอร์เน็ตระดับระบบ"));
    } else if (!_connected && !_connecting) {
        _connectSocketFromEventLoop();
    }
}

bool SocketManager::_mayTakeBackSocket() const {
    // The second ping answers a pong sent after the report, so the server heard from us since.
    return !_offlineReported || _pingsSinceOffline >= 2;
}

void SocketManager::_onSocketPinged() {
    if (_pingsSinceOffline < 2)
        ++_pingsSinceOffline;
    if (!_disposed && !_connected && _token && _socket && _socket->isConnected() &&
        _mayTakeBackSocket())
        _handleConnection();
}

void SocketManager::_connectSocket() {
    if (_disposed || !_token)
        return;
    if (_socket && _socket->isConnected()) {
        // A false alarm (connectivity "none" while the link held) left the flag down. Until there
        // is evidence that it was false, the socket is kept but not trusted: it is taken back on
        // a round trip (_onSocketPinged), on connectivity's return, or dropped at its deadline.
        if (!_connected && _mayTakeBackSocket())
            _handleConnection();
        return;
    }
    if (_connecting)
        return;
    _connecting = true;
    _disposeSocket();
    _pingsSinceOffline = 0;

    QString endpoint;
    try {
        endpoint = ServiceEndpoints::socketServerUrl();
    } catch (...) {
        // Left set, the flag would block every later attempt.
        _connecting = false;
        throw;
    }
    Log::debug(lcSocket(), QStringLiteral("🌐 กำลังเชื่อมต่อ Socket ไปยัง ") + endpoint);

    try {
        _socket = new SocketIoClient(QUrl(endpoint),
                                     connectionOptions(*_token, _deviceId.value_or(QString())),
                                     &_socketOwner);
        _registerHandlers(*_socket);
        _socket->open();
    } catch (const std::exception& failure) {
        _handleSocketError(QStringLiteral("ข้อผิดพลาดในการสร้าง Socket: ") + describeFailure(failure));
    }
}

void SocketManager::_connectSocketFromEventLoop() {
    try {
        _connectSocket();
    } catch (const std::exception& failure) {
        Log::debug(lcSocket(), QStringLiteral("🚨 Socket Error: ") + describeFailure(failure));
    }
}

void SocketManager::_registerHandlers(SocketIoClient& socket) {
    QObject::connect(&socket, &SocketIoClient::connected, &socket, [this] { _handleConnection(); });
    QObject::connect(&socket, &SocketIoClient::disconnected, &socket, [this](const QString&) {
        _handleDisconnection(QStringLiteral("ถูกตัดการเชื่อมต่อจาก Server หรือเครือข่ายขัดข้อง"));
    });
    QObject::connect(&socket, &SocketIoClient::connectError, &socket, [this](const QString& error) {
        _handleSocketError(QStringLiteral("Connect Error: ") + error);
    });
    QObject::connect(&socket, &SocketIoClient::errorOccurred, &socket,
                     [this](const QString& error) {
                         _handleSocketError(QStringLiteral("Generic Error: ") + error);
                     });
    QObject::connect(&socket, &SocketIoClient::pinged, &socket, [this] { _onSocketPinged(); });

    // Each pair, general name first, then the per-device one, goes to one handler.
    using Handler = void (SocketManager::*)(const Json&);
    const std::pair<QString, Handler> pairs[] = {
        {QStringLiteral("userpoints"), &SocketManager::handleUserPoints},
        {QStringLiteral("kickplayer_online_status"), &SocketManager::handleKickPlayer},
        {QStringLiteral("player_game_offline"), &SocketManager::handleGameLogout},
    };
    const auto bind = [this](Handler handler) {
        return [this, handler](const Json& payload) { (this->*handler)(payload); };
    };
    const QString suffix = u'_' + _deviceId.value_or(QString());
    socket.on(QStringLiteral("useronline"), bind(&SocketManager::handleOnlineUsers));
    for (const auto& [name, handler] : pairs) {
        socket.on(name, bind(handler));
        socket.on(name + suffix, bind(handler));
    }
}

void SocketManager::_handleConnection() {
    if (_disposed)
        return;
    _connecting = false;
    if (_pendingConnection)
        _pendingConnection->complete();
    if (_connected)
        return;
    Log::debug(lcSocket(), QStringLiteral("✅ Socket เชื่อมต่อสำเร็จ"));
    _connected = true;
    _onlineStatus.publish(true);
    stop(_reconnectTimer);
    _startHealthCheckTimer();
}

void SocketManager::_handleDisconnection(const QString& reason) {
    if (_disposed)
        return;
    _connecting = false;
    stop(_healthCheckTimer);
    Log::debug(lcSocket(), QStringLiteral("❌ ขาดการเชื่อมต่อ: ") + reason);
    _connected = false;
    _onlineStatus.publish(false);
    _startReconnectTimer();
}

void SocketManager::_handleSocketError(const QString& message) {
    if (_disposed)
        return;
    _connecting = false;
    Log::debug(lcSocket(), QStringLiteral("🚨 Socket Error: ") + message);
    if (!message.contains(QStringLiteral("Unauthorized"))) {
        _connected = false;
        _onlineStatus.publish(false);
        _startReconnectTimer();
        return;
    }
    _authRequired.publish(signInAgain);
    _token.reset();
    _disposeSocket();
    _connected = false;
    _onlineStatus.publish(false);
    if (_pendingConnection)
        _pendingConnection->fail(std::make_exception_ptr(StateError(signInAgain)));
}

void SocketManager::_startReconnectTimer() {
    if (_disposed || !_token)
        return;
    stop(_healthCheckTimer);
    if (_reconnectTimer && _reconnectTimer->isActive())
        return;
    Log::debug(lcSocket(), QStringLiteral("⏳ กำลังพยายามเชื่อมต่อใหม่ใน 5 วินาที..."));
    if (!_reconnectTimer) {
        _reconnectTimer = Clock::instance().createTimer();
        _reconnectTimer->setSingleShot(true);
        QObject::connect(_reconnectTimer.get(), &Timer::timeout, &_socketOwner,
                         [this] { _connectSocketFromEventLoop(); });
    }
    _reconnectTimer->start(reconnectDelay);
}

void SocketManager::_startHealthCheckTimer() {
    if (!_healthCheckTimer) {
        _healthCheckTimer = Clock::instance().createTimer();
        QObject::connect(_healthCheckTimer.get(), &Timer::timeout, &_socketOwner,
                         [this] { _onHealthCheckTick(); });
    }
    _healthCheckTimer->stop();
    _healthCheckTimer->start(healthCheckPeriod);
}

void SocketManager::_onHealthCheckTick() {
    if (!_socket || !_socket->isConnected()) {
        _handleDisconnection(QStringLiteral("การตรวจสอบสถานะไม่ผ่าน (Socket ขาดการเชื่อมต่อ)"));
        return;
    }
    Log::debug(lcSocket(), QStringLiteral("✅ Health Check: Socket ยังคงเชื่อมต่อ"));
    const qint64 now = Clock::instance().monotonicMilliseconds();
    if (!_lastVersionCheck || now - *_lastVersionCheck >= versionCheckSpacingMs)
        startDetached(checkAppVersionUpdate(), QStringLiteral("Version check"), lcSocket());
}

QCoro::Task<void> SocketManager::_initializeFor(std::shared_ptr<Completion> pending) {
    try {
        co_await initialize();
    } catch (...) {
        pending->fail(std::current_exception());
    }
}

QCoro::Task<void> SocketManager::connectAuthenticated(QString token) {
    if (_disposed)
        throw StateError(managerClosed);
    refreshAuthentication(token);
    // A socket not taken back yet is no connection to send a check over.
    if (_connected && _socket && _socket->isConnected())
        co_return;
    if (!_pendingConnection)
        _pendingConnection = Completion::create();
    const std::shared_ptr<Completion> pending = _pendingConnection;
    const auto alive = _alive;
    startDetached(_initializeFor(pending), QStringLiteral("SocketManager initialize"), lcSocket());

    std::exception_ptr failure;
    try {
        co_await pending->wait(connectWait);
    } catch (...) {
        failure = std::current_exception();
    }
    if (*alive && _pendingConnection == pending)
        _pendingConnection.reset();
    if (failure)
        std::rethrow_exception(failure);
}

void SocketManager::refreshAuthentication(const QString& token) {
    _token = token;
    if (_socket)
        _socket->setAuth(Json{{"token", token.toStdString()}});
}

void SocketManager::clearAuthentication() {
    _token.reset();
    stop(_reconnectTimer);
    stop(_healthCheckTimer);
    _disposeSocket();
    _connecting = false;
    _connected = false;
    if (!_disposed)
        _onlineStatus.publish(false);
}

void SocketManager::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    _connected = false;
    _connecting = false;

    QObject::disconnect(_connectivitySubscription);
    _inGameLogin.close();
    stop(_healthCheckTimer);
    stop(_reconnectTimer);
    _onlineUsers.close();
    _onlineUserShopPoints.close();
    _onlineStatus.close();
    _versionUpdate.close();
    _gameLogout.close();
    _authRequired.close();

    _disposeSocket();
    // Waiting callers learn it now rather than at their time-out.
    if (_pendingConnection)
        _pendingConnection->fail(std::make_exception_ptr(StateError(managerClosed)));
}

// A socket may be dropped from inside one of its own signals, so it is deleted later.
void SocketManager::_disposeSocket() {
    if (!_socket)
        return;
    SocketIoClient* socket = std::exchange(_socket, nullptr);
    socket->dispose();
    socket->deleteLater();
}

QCoro::Task<void> SocketManager::checkAppVersionUpdate() {
    _lastVersionCheck = Clock::instance().monotonicMilliseconds();
    const auto alive = _alive;
    try {
        const DeviceInfo device = co_await getDeviceInfo();
        const QUrl url(serviceRoot() + QStringLiteral("/checkversion?version=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(device.version)));
        HttpClient client;
        const HttpResponse response = co_await client.get(url);
        if (!*alive || _disposed)
            co_return;
        if (const std::optional<Json> event = SocketEventPayload::versionEvent(response))
            _versionUpdate.publish(*event);
    } catch (...) {
        Log::debug(lcSocket(), QStringLiteral("🚨 Error in SocketManager version check: ") +
                                   describeFailure(std::current_exception()));
    }
}

void SocketManager::handleOnlineUsers(const Json& payload) {
    if (!_disposed)
        _onlineUsers.publish(SocketEventPayload::count(payload));
}

void SocketManager::handleUserPoints(const Json& payload) {
    if (!_disposed)
        _onlineUserShopPoints.publish(SocketEventPayload::count(payload));
}

void SocketManager::handleKickPlayer(const Json& payload) {
    if (_disposed)
        return;
    Log::debug(lcSocket(), QStringLiteral("📥 รับ kickplayer_online_status : ") +
                               SocketEventPayload::text(payload));
    _inGameLogin.publish(
        SocketEventPayload::messageMap(payload, QStringLiteral("พบการเข้าสู่ระบบเกม")));
}

void SocketManager::handleGameLogout(const Json& payload) {
    if (_disposed)
        return;
    Log::debug(lcSocket(),
               QStringLiteral("📥 รับ player_game_offline : ") + SocketEventPayload::text(payload));
    _gameLogout.publish(SocketEventPayload::messageMap(payload, QStringLiteral("ออกจากเกมแล้ว")));
}
