/*
 * Carries the background session's traffic: HTTP requests for check, claim and release, and a
 * socket that reports connections and game presence through the callbacks. Addresses, ids and the
 * token are read from the shared configuration at the time of use, so a token renewed by `check`
 * serves the requests after it. Callers of `connect` wait on `m_connecting`, which the socket's
 * signals or `disconnect` settle. `disconnect` shuts the socket side for good, while `close`
 * releases the session at the service and then closes the HTTP client.
 */
#include "android_online_transport.h"

#include "online_authentication_required.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/socketio/socket_io_client.h"
#include "session/auth_session.h"
#include "session/card_endpoints.h"
#include "session/card_replies.h"
#include "session/json_reading.h"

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

// Throws when the entry is absent or not text, so a broken configuration fails the request instead
// of sending an empty value.
QString AndroidOnlineTransport::configText(const char* key) const {
    const Json* value = JsonReading::member(*m_config, key);
    if (!value || !value->is_string())
        throw StateError(
            QStringLiteral("The session configuration has no text \"%1\"").arg(QLatin1String(key)));
    return QString::fromStdString(value->get<std::string>());
}

QUrl AndroidOnlineTransport::url(const QString& path, const CardEndpoints::Query& query) const {
    return QUrl(configText("apiUrl") + QLatin1Char('/') + CardEndpoints::pathAndQuery(path, query));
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

// Unlike `configText`, treats an absent token as an ordinary answer and does not throw.
std::optional<QString> AndroidOnlineTransport::sessionToken() const {
    const Json* token = JsonReading::member(*m_config, "token");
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
    // Calls that overlap share one completion and so wait for the same attempt.
    if (!m_connecting)
        m_connecting = Completion::create();
    // A copy of its own is needed: the signal handlers empty `m_connecting` before they settle it.
    const std::shared_ptr<Completion> connecting = m_connecting;
    if (!m_socket) {
        createSocket();
        m_socket->open();
    } else if (!m_socket->isActive()) {
        // Only an inactive socket is opened again. An active one is already trying by itself, and
        // this call just waits for it.
        m_socket->open();
    }
    co_await connecting->wait(connectTimeout);
    // Waking up does not prove a connection: `disconnect` completes the wait too, and the socket
    // may have dropped again before this coroutine resumed.
    if (m_closed || !isSocketConnected())
        throw StateError(cannotConnectMessage);
}

void AndroidOnlineTransport::createSocket() {
    SocketIoOptions options;
    options.reconnection = true;
    options.reconnectionDelay = 3000ms;
    // With waits of three seconds this many attempts last more than 34 days, so the socket goes on
    // trying without help from here.
    options.reconnectionAttempts = 999999;
    // The token as it is now; `check` hands the socket a renewed one later through `setAuth`.
    options.auth = Json{{"token", configText("token").toStdString()}};
    options.query = {{QStringLiteral("hwid"), configText("hwid")}};
    m_socket.reset(new SocketIoClient(QUrl(configText("socketUrl")), std::move(options)));

    SocketIoClient* socket = m_socket.get();
    QObject::connect(socket, &SocketIoClient::connected, socket, [this] { onSocketConnected(); });
    QObject::connect(socket, &SocketIoClient::connectError, socket,
                     [this](const QString& error) { onConnectError(error); });
    // The service announces presence under the device's own event names; the general names
    // are listened to as well, and a service that sends both sends each event twice.
    const QString hwid = configText("hwid");
    for (const QString& event : {CardEndpoints::gameLoginEvent, CardEndpoints::gameLogoutEvent}) {
        // Refers to one of the two members, not to a copy, so the lambdas below may capture it by
        // reference and use it after this loop has ended.
        const PresenceCallback& callback =
            event == CardEndpoints::gameLoginEvent ? m_onGameLogin : m_onGameLogout;
        socket->on(event, [this, event, &callback](const Json& data) {
            onPresence(event, PresenceTwins::Name::General, data, callback);
        });
        socket->on(CardEndpoints::deviceEvent(event, hwid),
                   [this, event, &callback](const Json& data) {
                       onPresence(event, PresenceTwins::Name::Device, data, callback);
                   });
    }
}

void AndroidOnlineTransport::onSocketConnected() {
    // A signal that still arrives after `disconnect` must not start work again.
    if (m_closed)
        return;
    // Taken out before it is completed, so that a later `connect` makes a fresh one instead of
    // finding one already settled. On a reconnection nobody may be waiting; `m_onConnected` is
    // called all the same.
    const std::shared_ptr<Completion> connecting = std::exchange(m_connecting, nullptr);
    if (connecting)
        connecting->complete();
    if (m_onConnected)
        m_onConnected();
}

void AndroidOnlineTransport::onConnectError(const QString& error) {
    // Only the first error after a `connect` reaches its callers. Errors of later reconnection
    // attempts find nothing waiting and are dropped.
    const std::shared_ptr<Completion> connecting = std::exchange(m_connecting, nullptr);
    if (!connecting)
        return;
    // Gets an exception type of its own, so that callers can tell a refused token from a service
    // that cannot be reached.
    if (error.contains(QLatin1String("Unauthorized"))) {
        connecting->fail(std::make_exception_ptr(OnlineAuthenticationRequired()));
        return;
    }
    // A service that is not there (the connection refused, the host unknown) is told at once,
    // not after the connect time-out; the socket's own reconnection goes on.
    connecting->fail(
        std::make_exception_ptr(StateError(cannotConnectMessage + QStringLiteral(": ") + error)));
}

void AndroidOnlineTransport::onPresence(const QString& event, PresenceTwins::Name name,
                                        const Json& data, const PresenceCallback& callback) {
    if (m_closed || !data.is_object())
        return;
    const Json payload = data;
    // An event that names no member, or null, passes. One that names a member is dropped if the
    // configuration has none to compare it with.
    const Json* eosId = JsonReading::member(payload, "eosId");
    // An event about another member of this device.
    if (eosId && !eosId->is_null() &&
        (!JsonReading::member(*m_config, "eosId") || *eosId != (*m_config)["eosId"]))
        return;
    // Lets an event sent under both the general and the device name through once. Asked only after
    // the member test, so another member's events are not recorded here.
    if (!m_presenceTwins.isNew(event, name, payload))
        return;
    if (callback)
        callback(payload);
}

void AndroidOnlineTransport::disconnect() {
    // Set before the socket goes, so that signals raised while it is disposed are ignored. Nothing
    // resets it: a later `connect` throws.
    m_closed = true;
    m_socket.reset();
    // A connect still waiting can only fail now: it need not wait out its 20 seconds.
    if (const std::shared_ptr<Completion> connecting = std::exchange(m_connecting, nullptr))
        connecting->complete();
}

QCoro::Task<Json> AndroidOnlineTransport::check(bool heartbeat) {
    const auto self = shared_from_this();
    // The name may be absent, but a value of another type is refused before anything is sent.
    const Json* playerName = JsonReading::member(*m_config, "playerName");
    if (playerName && !playerName->is_string())
        throw StateError(QStringLiteral("The session configuration's \"playerName\" is no text"));
    // The configuration's empty name is sent as it is.
    const CardEndpoints::Query query = CardEndpoints::checkQuery(
        configText("eosId"), configText("hwid"), configText("version"), heartbeat,
        JsonReading::stringMember(*m_config, "playerName"), CardEndpoints::EmptyPlayerName::Sent);
    Json envelope = co_await decode(m_client->get(url(CardEndpoints::checkPath, query), headers()));

    const Json* data = JsonReading::member(envelope, "data");
    const Json* token = data ? JsonReading::member(*data, "token") : nullptr;
    // An empty text is no token: taking it would leave the session with none.
    if (JsonReading::member(envelope, "code") && envelope["code"] == 200 && token &&
        token->is_string() && !token->get<std::string>().empty()) {
        // The new token goes to three places: the configuration for the next HTTP headers, the
        // socket for its next connection, and the stored session. The first two are done before
        // the coroutine suspends, so requests made during the store's write already carry it, and
        // they keep it if that write fails.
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
    // The caller's token replaces the configuration's for this one request; the other headers stay
    // and the configuration is not touched.
    for (auto& [name, value] : headers)
        if (name == "Authorization")
            value = "Bearer " + token.toUtf8();
    Json envelope = co_await decode(
        m_client->get(url(CardEndpoints::claimPath,
                          CardEndpoints::claimQuery(configText("eosId"), configText("hwid"))),
                      headers));
    co_return envelope;
}

QCoro::Task<void> AndroidOnlineTransport::close() {
    const auto self = shared_from_this();
    // Held back until the client is closed. The body is built inside the `try` as well, so a
    // configuration without one of its texts still leads to that closing.
    std::exception_ptr failure;
    try {
        const Json body = CardEndpoints::releaseBody(configText("eosId"), configText("hwid"),
                                                     configText("version"));
        HttpHeaders headers = this->headers();
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8")));
        const Json envelope = co_await decode(m_client->post(
            url(CardEndpoints::releasePath, {}), headers, QByteArray::fromStdString(body.dump())));
        // An exchange that worked can still carry a refusal; it is reported as a failure like a
        // lost connection.
        if (const std::optional<QString> refusal = CardReplies::releaseRefusal(envelope))
            throw StateError(*refusal);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes after the release reply, which needs the client open.
    m_client->close();
    if (failure)
        std::rethrow_exception(failure);
}
