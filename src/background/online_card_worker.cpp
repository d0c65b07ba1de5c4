#include "online_card_worker.h"

#include "android_online_transport.h"
#include "online_authentication_required.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "session/claim_rule.h"
#include "session/json_reading.h"
#include "session/service_date_time.h"

namespace {

const QString stoppedMessage = QStringLiteral("Online session stopped");
const QString claimFailedMessage = QStringLiteral("สะสมแต้มออนไลน์ล้มเหลว");

using JsonReading::member;

// The envelope's "data" when it is a map.
const Json* dataMap(const Json& envelope) {
    const Json* data = member(envelope, "data");
    return data && data->is_object() ? data : nullptr;
}

// The code must be a JSON number: 200 matches, the text "200" does not.
bool hasCode(const Json& envelope, int code) {
    const Json* value = member(envelope, "code");
    return value && value->is_number() && *value == code;
}

bool isTrue(const Json* value) {
    return value && value->is_boolean() && value->get<bool>();
}

// A service date-time member; none when it is absent, no text or no date-time.
std::optional<QDateTime> dateTime(const Json& object, const char* key) {
    const std::optional<QString> written = JsonReading::stringMember(object, key);
    return written ? ServiceDateTime::tryParse(*written) : std::nullopt;
}

// One entry whose isExpired is explicitly false is enough. An entry without that flag does not
// count, and an empty list gives false.
bool hasActiveRank(const Json* permissions) {
    if (!permissions || !permissions->is_array())
        return false;
    for (const Json& permission : *permissions) {
        // Exactly false: a rank without the flag does not count here.
        const Json* expired = member(permission, "isExpired");
        if (expired && expired->is_boolean() && !expired->get<bool>())
            return true;
    }
    return false;
}

} // namespace

OnlineCardWorker::OnlineCardWorker(std::shared_ptr<AndroidOnlineTransport> transport,
                                   EventSink sink)
    : m_transport(std::move(transport))
    , m_emit(std::move(sink)) {
}

// Has the code, message and data of a service answer, so listeners can read it like a 401 that
// came over HTTP.
Json OnlineCardWorker::refusalEnvelope() {
    return Json{{"code", 401},
                {"message", OnlineAuthenticationRequired::text.toStdString()},
                {"data", nullptr}};
}

std::optional<QDateTime> OnlineCardWorker::sessionStart() const {
    if (m_inGame || m_stopped || !m_response)
        return std::nullopt;
    const Json* data = dataMap(*m_response);
    return data ? dateTime(*data, "SessionStartTime") : std::nullopt;
}

QCoro::Task<Json> OnlineCardWorker::check(bool heartbeat) {
    const auto self = shared_from_this();
    if (m_stopped)
        throw StateError(stoppedMessage);
    if (!m_checkInFlight.isValid() || m_checkInFlight.isDone())
        m_checkInFlight = SharedTask<Json>(runCheck(heartbeat));
    const SharedTask<Json> running = m_checkInFlight;
    Json result = co_await running.wait();
    co_return result;
}

QCoro::Task<Json> OnlineCardWorker::runCheck(bool heartbeat) {
    const auto self = shared_from_this();
    bool refused = false;
    try {
        co_await m_transport->connect();
    } catch (const OnlineAuthenticationRequired&) {
        refused = true;
    }
    if (m_stopped)
        throw StateError(stoppedMessage);
    if (refused) {
        const Json envelope = refusalEnvelope();
        m_response = envelope;
        m_stopped = true;
        m_sessionStarted = false;
        m_transport->disconnect();
        m_emit(Json{{"event", "authRequired"}, {"response", envelope}});
        co_return envelope;
    }

    const int generation = m_presenceGeneration;
    Json envelope = co_await m_transport->check(heartbeat && m_sessionStarted);
    if (!m_stopped) {
        const Json* data = dataMap(envelope);
        if (data && isTrue(member(*data, "needsReconnect"))) {
            m_sessionStarted = false;
            envelope = co_await m_transport->check(false);
        }
    }
    if (m_stopped)
        throw StateError(stoppedMessage);
    if (handleAccessFailure(envelope))
        co_return envelope;

    if (m_presenceGeneration != generation) {
        // The player entered or left the game meanwhile: this answer no longer says where they are.
        if (!m_response && dataMap(envelope)) {
            Json kept = envelope;
            kept["data"]["IsOnline"] = m_inGame;
            kept["data"]["SessionStartTime"] = nullptr;
            m_response = kept;
        }
        Json given = m_response ? *m_response : envelope;
        co_return given;
    }

    m_response = envelope;
    if (hasCode(envelope, 200)) {
        if (const Json* data = dataMap(envelope)) {
            m_inGame = isTrue(member(*data, "IsOnline"));
            const Json* start = member(*data, "SessionStartTime");
            m_sessionStarted = m_inGame || (start && !start->is_null());
            if (m_inGame)
                (*m_response)["data"]["SessionStartTime"] = nullptr;
        }
    }
    m_emit(Json{{"event", "status"}, {"response", *m_response}});
    co_return envelope;
}

bool OnlineCardWorker::handleAccessFailure(const Json& envelope) {
    if (!hasCode(envelope, 401) && !hasCode(envelope, 403))
        return false;
    m_response = envelope;
    m_stopped = true;
    m_sessionStarted = false;
    m_transport->disconnect();
    const Json* data = dataMap(envelope);
    const bool forceUpdate = data && isTrue(member(*data, "isForceUpdate"));
    m_emit(
        Json{{"event", forceUpdate ? "updateRequired" : "authRequired"}, {"response", envelope}});
    return true;
}

void OnlineCardWorker::emitError(const std::exception_ptr& failure) {
    if (!m_stopped)
        m_emit(Json{{"event", "error"}, {"message", describeFailure(failure).toStdString()}});
}

QCoro::Task<void> OnlineCardWorker::tick() {
    const auto self = shared_from_this();
    if (m_stopped)
        co_return;
    std::exception_ptr failure;
    try {
        co_await check();
        co_await claimIfDue();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emitError(failure);
}

QCoro::Task<void> OnlineCardWorker::claimIfDue() {
    if (m_stopped || m_transport->isClosed() || !m_transport->isSocketConnected() || m_inGame ||
        !m_response || !hasCode(*m_response, 200) || !dataMap(*m_response))
        co_return;
    const Json data = *dataMap(*m_response);
    const std::optional<QDateTime> start = sessionStart();
    // The status carries a token only when the service renewed it; otherwise the session's own
    // token (the configuration's, renewals included) is the claim's bearer.
    std::optional<QString> token = JsonReading::stringMember(data, "token");
    if (!token || token->isEmpty())
        token = m_transport->sessionToken();
    if (!start || !token || token->isEmpty() || !hasActiveRank(member(data, "TimedPermissions")))
        co_return;

    const QDateTime now = m_transport->serviceClock().now();
    std::optional<QDateTime> last = dateTime(data, "LastClaimTime");
    if (m_lastClaimTime && (!last || *last < *m_lastClaimTime))
        last = m_lastClaimTime;
    if (!ClaimRule::isDue(now.toMSecsSinceEpoch(), start->toMSecsSinceEpoch(),
                          last ? std::optional(last->toMSecsSinceEpoch()) : std::nullopt))
        co_return;
    if (m_lastClaimAttempt && m_lastClaimAttempt->msecsTo(now) < claimAttemptSpacingMilliseconds)
        co_return;
    if (m_claimInFlight.isValid() && !m_claimInFlight.isDone())
        co_return;

    m_lastClaimAttempt = now;
    m_claimInFlight = SharedTask<void>(runClaim(*token, now));
    const SharedTask<void> running = m_claimInFlight;
    co_await running.wait();
}

QCoro::Task<void> OnlineCardWorker::runClaim(QString token, QDateTime time) {
    const auto self = shared_from_this();
    const Json envelope = co_await m_transport->claim(token);
    if (m_stopped || handleAccessFailure(envelope) || m_inGame)
        co_return;
    if (hasCode(envelope, 200)) {
        m_lastClaimTime = time;
        if (m_response && dataMap(*m_response))
            (*m_response)["data"]["LastClaimTime"] =
                time.toUTC().toString(Qt::ISODateWithMs).toStdString();
        m_emit(Json{{"event", "claimed"}, {"response", envelope}});
        co_return;
    }
    const std::optional<QString> message = JsonReading::stringMember(envelope, "message");
    m_emit(
        Json{{"event", "error"}, {"message", message.value_or(claimFailedMessage).toStdString()}});
}

void OnlineCardWorker::onGameLogin(const Json& payload) {
    if (m_stopped)
        return;
    ++m_presenceGeneration;
    m_inGame = true;
    if (m_response && dataMap(*m_response)) {
        Json marked = *m_response;
        const Json* mapName = member(payload, "mapName");
        marked["data"]["IsOnline"] = true;
        marked["data"]["SessionStartTime"] = nullptr;
        marked["data"]["MapName"] = mapName ? *mapName : Json();
        m_response = marked;
    }
    m_emit(Json{{"event", "gameLogin"},
                {"payload", payload},
                {"response", m_response ? *m_response : Json()}});
}

QCoro::Task<void> OnlineCardWorker::onGameLogout(Json payload) {
    const auto self = shared_from_this();
    if (m_stopped)
        co_return;
    ++m_presenceGeneration;
    if (m_response && dataMap(*m_response))
        (*m_response)["data"]["SessionStartTime"] = nullptr;
    std::exception_ptr failure;
    try {
        if (m_checkInFlight.isValid() && !m_checkInFlight.isDone()) {
            const SharedTask<Json> running = m_checkInFlight;
            co_await running.wait();
        }
        if (!m_stopped) {
            co_await check();
            if (!m_stopped && !m_inGame)
                m_emit(Json{{"event", "gameLogout"},
                            {"payload", payload},
                            {"response", m_response ? *m_response : Json()}});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emitError(failure);
}

QCoro::Task<void> OnlineCardWorker::stop() {
    co_await end(true);
}

QCoro::Task<void> OnlineCardWorker::handOver() {
    co_await end(false);
}

QCoro::Task<void> OnlineCardWorker::end(bool release) {
    const auto self = shared_from_this();
    m_stopped = true;
    ++m_presenceGeneration;
    m_transport->disconnect();
    if (!m_stopInFlight.isValid())
        m_stopInFlight = SharedTask<void>(runStop(release));
    const SharedTask<void> stopping = m_stopInFlight;
    co_await stopping.wait();
}

QCoro::Task<void> OnlineCardWorker::runStop(bool release) {
    const auto self = shared_from_this();
    if (m_checkInFlight.isValid()) {
        try {
            const SharedTask<Json> running = m_checkInFlight;
            co_await running.wait();
        } catch (...) {
            // The stop only waits for the check's end: a stopped session reports no failure.
            qCDebug(lcBackground).noquote() << QStringLiteral("Stopping after a failed check: ") +
                                                   describeFailure(std::current_exception());
        }
    }
    if (m_claimInFlight.isValid()) {
        try {
            const SharedTask<void> running = m_claimInFlight;
            co_await running.wait();
        } catch (...) {
            qCDebug(lcBackground).noquote() << QStringLiteral("Stopping after a failed claim: ") +
                                                   describeFailure(std::current_exception());
        }
    }
    if (!release) {
        m_emit(Json{{"event", "handedOver"}});
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await m_transport->close();
    } catch (...) {
        failure = std::current_exception();
    }
    m_transport->disconnect();
    m_emit(Json{{"event", "stopped"}});
    if (failure)
        std::rethrow_exception(failure);
}
