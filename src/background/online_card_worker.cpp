/*
 * Decides at each tick whether to check the session and claim points, and reports results as JSON
 * events. check() connects, asks the service and stores the answer in _response; claimIfDue() then
 * judges that stored answer and may start a claim. Checks, claims and the stop run as shared
 * tasks, so other operations can wait for one already under way. Game logins and logouts raise
 * _presenceGeneration, which tells a running check that its answer is out of date. _stopped, once
 * set, stays set, and checks and claims test it again after their waits.
 */
#include "online_card_worker.h"

#include "android_online_transport.h"
#include "failure.h"
#include "log.h"
#include "online_authentication_required.h"

namespace {

const QString stoppedMessage = QStringLiteral("Online session stopped");
const QString claimFailedMessage = QStringLiteral("สะสมแต้มออนไลน์ล้มเหลว");

const Json* member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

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

std::optional<QString> text(const Json* value) {
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// An ISO-8601 date and time, with or without zone designator (without one it is local time).
std::optional<QDateTime> dateTime(const Json* value) {
    std::optional<QString> written = text(value);
    if (!written)
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*written, Qt::ISODateWithMs);
    // Text with a space in place of the "T" gets a second try. The date part fills ten characters,
    // so the separator sits at index 10, and the size test keeps at(10) in range.
    if (!parsed.isValid() && written->size() > 10 && written->at(10) == QLatin1Char(' ')) {
        written->replace(10, 1, QLatin1Char('T'));
        parsed = QDateTime::fromString(*written, Qt::ISODateWithMs);
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// One entry whose isExpired is explicitly false is enough. An entry without that flag does not
// count, and an empty list gives false.
bool hasActiveRank(const Json* permissions) {
    if (!permissions || !permissions->is_array())
        return false;
    for (const Json& permission : *permissions) {
        const Json* expired = member(permission, "isExpired");
        if (expired && expired->is_boolean() && !expired->get<bool>())
            return true;
    }
    return false;
}

// Fractions are cut off, so 1789.9 seconds count as 1789 and miss a limit of 1790. The result is
// negative when the second time is the earlier one.
qint64 secondsBetween(const QDateTime& from, const QDateTime& to) {
    return from.msecsTo(to) / 1000;
}

} // namespace

OnlineCardWorker::OnlineCardWorker(std::shared_ptr<AndroidOnlineTransport> transport,
                                   EventSink sink, WallClock clock)
    : _transport(std::move(transport))
    , _emit(std::move(sink))
    , _clock(std::move(clock)) {
}

// Has the code, message and data of a service answer, so listeners can read it like a 401 that
// came over HTTP.
Json OnlineCardWorker::refusalEnvelope() {
    return Json{{"code", 401},
                {"message", OnlineAuthenticationRequired::text.toStdString()},
                {"data", nullptr}};
}

std::optional<QDateTime> OnlineCardWorker::sessionStart() const {
    if (_inGame || _stopped || !_response)
        return std::nullopt;
    const Json* data = dataMap(*_response);
    return data ? dateTime(member(*data, "SessionStartTime")) : std::nullopt;
}

QCoro::Task<Json> OnlineCardWorker::check(bool heartbeat) {
    const auto self = shared_from_this();
    if (_stopped)
        throw StateError(stoppedMessage);
    // Only the caller that starts a run decides its mode; one that joins a running check gets that
    // result whatever it passed for heartbeat.
    if (!_checkInFlight.isValid() || _checkInFlight.isDone())
        _checkInFlight = SharedTask<Json>(runCheck(heartbeat));
    // A later check may replace the member while this caller still waits, so the wait goes through
    // a copy.
    const SharedTask<Json> running = _checkInFlight;
    Json result = co_await running.wait();
    co_return result;
}

QCoro::Task<Json> OnlineCardWorker::runCheck(bool heartbeat) {
    const auto self = shared_from_this();
    bool refused = false;
    try {
        // Only a refused token becomes a result. A time-out or other connection failure passes out
        // through check(), and tick() reports it as an error event.
        co_await _transport->connect();
    } catch (const OnlineAuthenticationRequired&) {
        refused = true;
    }
    if (_stopped)
        throw StateError(stoppedMessage);
    if (refused) {
        const Json envelope = refusalEnvelope();
        _response = envelope;
        // The state is settled and the link dropped before the event goes out, so the sink already
        // finds a stopped worker.
        _stopped = true;
        _sessionStarted = false;
        _transport->disconnect();
        _emit(Json{{"event", "authRequired"}, {"response", envelope}});
        co_return envelope;
    }

    // Read after connecting and just before the request: only a presence change during the request
    // itself can make the answer stale.
    const int generation = _presenceGeneration;
    // The first check goes out as a start even when a heartbeat was asked for, because no session
    // is known to have started yet.
    Json envelope = co_await _transport->check(heartbeat && _sessionStarted);
    if (!_stopped) {
        const Json* data = dataMap(envelope);
        // The service wants a new start, so a second request follows and its answer replaces the
        // first. This happens once per check; a needsReconnect in the second answer is not
        // followed up.
        if (data && isTrue(member(*data, "needsReconnect"))) {
            _sessionStarted = false;
            envelope = co_await _transport->check(false);
        }
    }
    if (_stopped)
        throw StateError(stoppedMessage);
    // Tested before the staleness check, since a refusal ends the session wherever the player is.
    if (handleAccessFailure(envelope))
        co_return envelope;

    // If a login arrives during the request, the answer may still say the player is offline, so
    // the stored status wins and no status event is sent. With nothing stored yet, the answer is
    // kept with IsOnline corrected and no start time, which rules out a claim based on it.
    if (_presenceGeneration != generation) {
        // The player entered or left the game meanwhile: this answer no longer says where they are.
        if (!_response && dataMap(envelope)) {
            Json kept = envelope;
            kept["data"]["IsOnline"] = _inGame;
            kept["data"]["SessionStartTime"] = nullptr;
            _response = kept;
        }
        Json given = _response ? *_response : envelope;
        co_return given;
    }

    _response = envelope;
    if (hasCode(envelope, 200)) {
        if (const Json* data = dataMap(envelope)) {
            _inGame = isTrue(member(*data, "IsOnline"));
            const Json* start = member(*data, "SessionStartTime");
            // Neither in the game nor given a start time means no session is running, so the next
            // check goes out as a start.
            _sessionStarted = _inGame || (start && !start->is_null());
            // Only the stored copy loses its start time; the envelope returned to the caller stays
            // as the service sent it.
            if (_inGame)
                (*_response)["data"]["SessionStartTime"] = nullptr;
        }
    }
    _emit(Json{{"event", "status"}, {"response", *_response}});
    co_return envelope;
}

// Returns true when the answer ended the session, telling the caller to do nothing more with it.
// Codes 401 and 403 are treated alike; isForceUpdate decides only which event is sent.
bool OnlineCardWorker::handleAccessFailure(const Json& envelope) {
    if (!hasCode(envelope, 401) && !hasCode(envelope, 403))
        return false;
    _response = envelope;
    _stopped = true;
    _sessionStarted = false;
    _transport->disconnect();
    const Json* data = dataMap(envelope);
    const bool forceUpdate = data && isTrue(member(*data, "isForceUpdate"));
    _emit(Json{{"event", forceUpdate ? "updateRequired" : "authRequired"}, {"response", envelope}});
    return true;
}

// Operations cut short by a stop fail as a matter of course, so their failures are not reported.
void OnlineCardWorker::emitError(const std::exception_ptr& failure) {
    if (!_stopped)
        _emit(Json{{"event", "error"}, {"message", describeFailure(failure).toStdString()}});
}

QCoro::Task<void> OnlineCardWorker::tick() {
    const auto self = shared_from_this();
    if (_stopped)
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
    // A check that stopped the worker, or an answer with a code other than 200, ends the matter
    // here.
    if (_stopped || _transport->isClosed() || !_transport->isSocketConnected() || _inGame ||
        !_response || !hasCode(*_response, 200) || !dataMap(*_response))
        co_return;
    const Json data = *dataMap(*_response);
    const std::optional<QDateTime> start = sessionStart();
    // The status carries a token only when the service renewed it; otherwise the session's own
    // token (the configuration's, renewals included) is the claim's bearer.
    std::optional<QString> token = text(member(data, "token"));
    if (!token || token->isEmpty())
        token = _transport->sessionToken();
    if (!start || !token || token->isEmpty() || !hasActiveRank(member(data, "TimedPermissions")))
        co_return;

    // Read once, so that all the limits below and the recorded attempt refer to the same moment.
    const QDateTime now = _clock();
    std::optional<QDateTime> last = dateTime(member(data, "LastClaimTime"));
    // The later of the service's time and the worker's own memory counts. A status that does not
    // yet show the latest claim therefore cannot make another one due early.
    if (_lastClaimTime && (!last || *last < *_lastClaimTime))
        last = _lastClaimTime;
    // A session 1789 seconds old is too young, one of 1790 passes. If the last claim was 1000
    // seconds ago, the next test still holds the claim back; with no known claim the session's age
    // alone decides.
    if (secondsBetween(*start, now) < claimPeriodSeconds)
        co_return;
    if (last && secondsBetween(*last, now) < claimPeriodSeconds)
        co_return;
    // This matters after a failed claim, which leaves the last claim time unchanged: 59 seconds
    // later it is still held back, at 60 it may run again.
    if (_lastClaimAttempt && secondsBetween(*_lastClaimAttempt, now) < claimAttemptSpacingSeconds)
        co_return;
    if (_claimInFlight.isValid() && !_claimInFlight.isDone())
        co_return;

    // Recorded before the request, so an attempt that throws counts towards the spacing too.
    _lastClaimAttempt = now;
    _claimInFlight = SharedTask<void>(runClaim(*token, now));
    const SharedTask<void> running = _claimInFlight;
    co_await running.wait();
}

QCoro::Task<void> OnlineCardWorker::runClaim(QString token, QDateTime time) {
    const auto self = shared_from_this();
    const Json envelope = co_await _transport->claim(token);
    // An answer that arrives after a stop or a game login is dropped, even a success. The access
    // test comes before the in-game test, so a refusal still ends the session during a game.
    if (_stopped || handleAccessFailure(envelope) || _inGame)
        co_return;
    if (hasCode(envelope, 200)) {
        // The time is the moment the claim was decided on, not when its answer came.
        _lastClaimTime = time;
        // Written in UTC with its designator, so that dateTime() does not later read it as local
        // time.
        if (_response && dataMap(*_response))
            (*_response)["data"]["LastClaimTime"] =
                time.toUTC().toString(Qt::ISODateWithMs).toStdString();
        _emit(Json{{"event", "claimed"}, {"response", envelope}});
        co_return;
    }
    const std::optional<QString> message = text(member(envelope, "message"));
    _emit(
        Json{{"event", "error"}, {"message", message.value_or(claimFailedMessage).toStdString()}});
}

void OnlineCardWorker::onGameLogin(const Json& payload) {
    if (_stopped)
        return;
    // Makes a check already under way treat its answer as stale.
    ++_presenceGeneration;
    _inGame = true;
    if (_response && dataMap(*_response)) {
        Json marked = *_response;
        const Json* mapName = member(payload, "mapName");
        marked["data"]["IsOnline"] = true;
        marked["data"]["SessionStartTime"] = nullptr;
        marked["data"]["MapName"] = mapName ? *mapName : Json();
        _response = marked;
    }
    _emit(Json{{"event", "gameLogin"},
               {"payload", payload},
               {"response", _response ? *_response : Json()}});
}

QCoro::Task<void> OnlineCardWorker::onGameLogout(Json payload) {
    const auto self = shared_from_this();
    if (_stopped)
        co_return;
    ++_presenceGeneration;
    // Without a start time no claim can be due until the fresh check brings a new one.
    if (_response && dataMap(*_response))
        (*_response)["data"]["SessionStartTime"] = nullptr;
    std::exception_ptr failure;
    try {
        // A check already running may have asked before the player left, and check() would merely
        // join it. It is waited out first so that the next call sends a new request.
        if (_checkInFlight.isValid() && !_checkInFlight.isDone()) {
            const SharedTask<Json> running = _checkInFlight;
            co_await running.wait();
        }
        if (!_stopped) {
            co_await check();
            // The logout event alone does not clear _inGame; the fresh check does. If the service
            // still reports the player as online, no gameLogout event is sent.
            if (!_stopped && !_inGame)
                _emit(Json{{"event", "gameLogout"},
                           {"payload", payload},
                           {"response", _response ? *_response : Json()}});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emitError(failure);
}

QCoro::Task<void> OnlineCardWorker::stop() {
    const auto self = shared_from_this();
    _stopped = true;
    ++_presenceGeneration;
    // Also wakes a check that is waiting for the connection, so runStop() need not sit out the
    // time-out.
    _transport->disconnect();
    // Unlike a check, a finished stop is never started again: later calls receive the first one's
    // result or failure.
    if (!_stopInFlight.isValid())
        _stopInFlight = SharedTask<void>(runStop());
    const SharedTask<void> stopping = _stopInFlight;
    co_await stopping.wait();
}

QCoro::Task<void> OnlineCardWorker::runStop() {
    const auto self = shared_from_this();
    // The running check and claim must end before the transport closes the HTTP client they use.
    if (_checkInFlight.isValid()) {
        try {
            const SharedTask<Json> running = _checkInFlight;
            co_await running.wait();
        } catch (...) {
            // The stop only waits for the check's end: a stopped session reports no failure.
            Log::debug(lcBackground(), QStringLiteral("Stopping after a failed check: ") +
                                           describeFailure(std::current_exception()));
        }
    }
    if (_claimInFlight.isValid()) {
        try {
            const SharedTask<void> running = _claimInFlight;
            co_await running.wait();
        } catch (...) {
            Log::debug(lcBackground(), QStringLiteral("Stopping after a failed claim: ") +
                                           describeFailure(std::current_exception()));
        }
    }
    std::exception_ptr failure;
    try {
        co_await _transport->close();
    } catch (...) {
        failure = std::current_exception();
    }
    _transport->disconnect();
    // Sent even when the end-of-session call failed; the failure then goes to the callers of
    // stop().
    _emit(Json{{"event", "stopped"}});
    if (failure)
        std::rethrow_exception(failure);
}
