#include "android_online_transport.h"

#include "online_authentication_required.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/socketio/socket_io_client.h"
#include "session/auth_session.h"

using namespace std::chrono_literals;

namespace {

constexpr auto connectTimeout = 20s;
const QString stoppedMessage = QStringLiteral("Online session stopped");
const QString cannotConnectMessage = QStringLiteral("ยังเชื่อมต่อเซิร์ฟเวอร์ไม่ได้");

// Disposed later, not deleted: the socket may be in the middle of one of its own signals.
void disposeSocket(SocketIoClient* socket) {
    if (!socket)
        return;
    socket->dispose();
    socket->deleteLater();
}

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!*'()"));
}

const Json* memberOf(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

AndroidOnlineTransport::AndroidOnlineTransport(std::shared_ptr<Json> config,
                                               ConnectedCallback onConnected,
                                               PresenceCallback onGameLogin,
                                               PresenceCallback onGameLogout)
    : m_config(std::move(config))
    , m_onConnected(std::move(onConnected))
    , m_onGameLogin(std::move(onGameLogin))
    , m_onGameLogout(std::move(onGameLogout))
    , m_client(std::make_unique<HttpClient>())
    , m_socket(nullptr, disposeSocket) {
    QObject::connect(m_client.get(), &HttpClient::replied, &m_serviceClock,
                     &ServiceClock::noteReply);
}

AndroidOnlineTransport::~AndroidOnlineTransport() = default;

QString AndroidOnlineTransport::configText(const char* key) const {
    const Json* value = memberOf(*m_config, key);
    if (!value || !value->is_string())
        throw StateError(
            QStringLiteral("The session configuration has no text \"%1\"").arg(QLatin1String(key)));
    return QString::fromStdString(value->get<std::string>());
}

QUrl AndroidOnlineTransport::url(const QString& name, const Query& query) const {
    QUrl url(configText("apiUrl") + QLatin1Char('/') + name);
    QStringList parts;
    for (const auto& [key, value] : query)
        parts.append(encoded(key) + QLatin1Char('=') + encoded(value));
    url.setQuery(parts.isEmpty() ? QString() : parts.join(QLatin1Char('&')));
    return url;
}

AndroidOnlineTransport::Query AndroidOnlineTransport::query() const {
    return {{QStringLiteral("eosid"), configText("eosId")},
            {QStringLiteral("hwid"), configText("hwid")}};
}

HttpHeaders AndroidOnlineTransport::headers() const {
    return {{"Accept", "application/json"},
            {"Accept-Encoding", "identity"},
            {"Authorization", "Bearer " + configText("token").toUtf8()}};
}

QCoro::Task<Json> AndroidOnlineTransport::decode(QCoro::Task<HttpResponse> pending) {
    // The client's own time-out (15 seconds) bounds the whole exchange.
    const HttpResponse response = co_await std::move(pending);
    co_return response.jsonObject();
}

std::optional<QString> AndroidOnlineTransport::sessionToken() const {
    const Json* token = memberOf(*m_config, "token");
    if (!token || !token->is_string())
        return std::nullopt;
    return QString::fromStdString(token->get<std::string>());
}

bool AndroidOnlineTransport::isSocketConnected() const {
    return m_socket && m_socket->isConnected();
}

QCoro::Task<void> AndroidOnlineTransport::connect() {
    const auto self = shared_from_this();
    if (m_closed)
        throw StateError(stoppedMessage);
    if (isSocketConnected())
        co_return;
    if (!m_connecting)
        m_connecting = Completion::create();
    const std::shared_ptr<Completion> connecting = m_connecting;
    if (!m_socket) {
        createSocket();
        m_socket->open();
    } else if (!m_socket->isActive()) {
        m_socket->open();
    }
    co_await connecting->wait(connectTimeout);
    if (m_closed || !isSocketConnected())
        throw StateError(cannotConnectMessage);
}

void AndroidOnlineTransport::createSocket() {
    SocketIoOptions options;
    options.reconnection = true;
    options.reconnectionDelay = 3000ms;
    options.reconnectionAttempts = 999999;
    options.auth = Json{{"token", configText("token").toStdString()}};
    options.query = {{QStringLiteral("hwid"), configText("hwid")}};
    m_socket.reset(new SocketIoClient(QUrl(configText("socketUrl")), std::move(options)));

    SocketIoClient* socket = m_socket.get();
    QObject::connect(socket, &SocketIoClient::connected, socket, [this] { onSocketConnected(); });
    QObject::connect(socket, &SocketIoClient::connectError, socket,
                     [this](const QString& error) { onConnectError(error); });
    // The service announces presence under the device's own event names; the general names
    // are listened to as well.
    const QString suffix = QLatin1Char('_') + configText("hwid");
    for (const QString& name : {QStringLiteral("kickplayer_online_status"),
                                QStringLiteral("kickplayer_online_status") + suffix})
        socket->on(name, [this](const Json& data) { onPresence(data, m_onGameLogin); });
    for (const QString& name :
         {QStringLiteral("player_game_offline"), QStringLiteral("player_game_offline") + suffix})
        socket->on(name, [this](const Json& data) { onPresence(data, m_onGameLogout); });
}

void AndroidOnlineTransport::onSocketConnected() {
    if (m_closed)
        return;
    const std::shared_ptr<Completion> connecting = std::exchange(m_connecting, nullptr);
    if (connecting)
        connecting->complete();
    if (m_onConnected)
        m_onConnected();
}

void AndroidOnlineTransport::onConnectError(const QString& error) {
    const std::shared_ptr<Completion> connecting = std::exchange(m_connecting, nullptr);
    if (!connecting)
        return;
    if (error.contains(QLatin1String("Unauthorized"))) {
        connecting->fail(std::make_exception_ptr(OnlineAuthenticationRequired()));
        return;
    }
    // A service that is not there (the connection refused, the host unknown) is told at once,
    // not after the connect time-out; the socket's own reconnection goes on.
    connecting->fail(
        std::make_exception_ptr(StateError(cannotConnectMessage + QStringLiteral(": ") + error)));
}

void AndroidOnlineTransport::onPresence(const Json& data, const PresenceCallback& callback) const {
    if (m_closed || !data.is_object())
        return;
    const Json event = data;
    const Json* eosId = memberOf(event, "eosId");
    // An event about another member of this device.
    if (eosId && !eosId->is_null() &&
        (!memberOf(*m_config, "eosId") || *eosId != (*m_config)["eosId"]))
        return;
    if (callback)
        callback(event);
}

void AndroidOnlineTransport::disconnect() {
    m_closed = true;
    m_socket.reset();
    // A connect still waiting can only fail now: it need not wait out its 20 seconds.
    if (const std::shared_ptr<Completion> connecting = std::exchange(m_connecting, nullptr))
        connecting->complete();
}

QCoro::Task<Json> AndroidOnlineTransport::check(bool heartbeat) {
    const auto self = shared_from_this();
    Query query = this->query();
    query.append({QStringLiteral("version"), configText("version")});
    query.append({QStringLiteral("mode"),
                  heartbeat ? QStringLiteral("heartbeat") : QStringLiteral("start")});
    const Json* playerName = memberOf(*m_config, "playerName");
    if (playerName && !playerName->is_null()) {
        if (!playerName->is_string())
            throw StateError(
                QStringLiteral("The session configuration's \"playerName\" is no text"));
        query.append(
            {QStringLiteral("name"), QString::fromStdString(playerName->get<std::string>())});
    }
    Json envelope =
        co_await decode(m_client->get(url(QStringLiteral("checkeosid"), query), headers()));

    const Json* data = memberOf(envelope, "data");
    const Json* token = data ? memberOf(*data, "token") : nullptr;
    // An empty text is no token: taking it would leave the session with none.
    if (memberOf(envelope, "code") && envelope["code"] == 200 && token && token->is_string() &&
        !token->get<std::string>().empty()) {
        const Json renewed = *token;
        (*m_config)["token"] = renewed;
        if (m_socket)
            m_socket->setAuth(Json{{"token", renewed}});
        co_await AuthSession::updateToken(QString::fromStdString(renewed.get<std::string>()));
    }
    co_return envelope;
}

QCoro::Task<Json> AndroidOnlineTransport::claim(QString token) {
    const auto self = shared_from_this();
    HttpHeaders headers = this->headers();
    for (auto& [name, value] : headers)
        if (name == "Authorization")
            value = "Bearer " + token.toUtf8();
    Json envelope =
        co_await decode(m_client->get(url(QStringLiteral("onlinecheck"), query()), headers));
    co_return envelope;
}

QCoro::Task<void> AndroidOnlineTransport::close() {
    const auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        const Query base = query();
        const Json body{{"eosid", base[0].second.toStdString()},
                        {"hwid", base[1].second.toStdString()},
                        {"version", configText("version").toStdString()}};
        HttpHeaders headers = this->headers();
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8")));
        const Json envelope =
            co_await decode(m_client->post(url(QStringLiteral("updateeosid"), {}), headers,
                                           QByteArray::fromStdString(body.dump())));
        const Json* code = memberOf(envelope, "code");
        if (!code || *code != 200) {
            const Json* message = memberOf(envelope, "message");
            throw StateError(message && message->is_string()
                                 ? QString::fromStdString(message->get<std::string>())
                                 : QString::fromStdString(message ? message->dump() : "null"));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    m_client->close();
    if (failure)
        std::rethrow_exception(failure);
}
