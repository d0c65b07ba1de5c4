/*
 * Runs one browser sign-in as a chain of coroutines: `_login` posts `start`, checks the returned
 * link, then `_openAndPoll` opens it and posts `status` until the reply says `complete` or
 * `error`, or the deadline passes. The coroutines are static and share a State by shared_ptr, so
 * they keep running on valid data after the service object is gone. `cancel` sets a flag in that
 * State, and the steps test it around their suspensions. `_wake` and `_waitForWake` work as a
 * pair, so a cancel cuts the pause between two polls short.
 */
#include "discord_auth_service.h"

#include "clock.h"
#include "completion.h"
#include "event_loop.h"
#include "failure.h"
#include "http_client.h"
#include "json_reading.h"
#include "log.h"
#include "service_endpoints.h"
#include "service_request.h"
#include "url_launcher.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 defaultLifetimeSeconds = 300;

const QString authorizePath = QStringLiteral("/auth/discord/authorize");

// The authorization page must be the service's own, so the browser never lands elsewhere.
bool liesOnTheService(const QUrl& authorizeUrl, const QUrl& root) {
    // The path is compared in its encoded form, so `/auth/discord%2Fauthorize` does not match. The
    // query is not compared and may carry parameters.
    return ServiceRequest::sameOrigin(authorizeUrl, root) &&
           authorizeUrl.path(QUrl::FullyEncoded) == authorizePath;
}

// Returns a reference into the caller's document, so that document must outlive the result.
const Json& requireObject(const Json* value, const char* what) {
    if (!value || !value->is_object())
        throw DecodeError(
            QStringLiteral("The sign-in reply's `%1` is not an object").arg(QLatin1String(what)));
    return *value;
}

// An empty string passes here. For `authorizeUrl` the validity check in `_login` then rejects it.
QString requireText(const Json& object, const char* key) {
    const Json* value = JsonReading::member(object, key);
    if (!value || !value->is_string())
        throw DecodeError(
            QStringLiteral("The sign-in reply's `%1` is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(value->get<std::string>());
}

// With `trim`, a text of blanks counts as empty: "  " fails for `eos_id` but passes for `token`,
// which is checked untrimmed.
bool isNonBlankText(const Json* value, bool trim) {
    if (!value || !value->is_string())
        return false;
    const QString text = QString::fromStdString(value->get<std::string>());
    return !(trim ? text.trimmed() : text).isEmpty();
}

// Turns `expiresIn` into an absolute time in microseconds: 120 gives now + 120,000,000, and an
// absent member gives 300 seconds. Zero or a negative number gives a deadline that has already
// passed, so the loop in `_openAndPoll` ends before its first poll.
qint64 deadlineAfter(const Json& start) {
    qint64 lifetimeSeconds = defaultLifetimeSeconds;
    if (const Json* expiresIn = JsonReading::member(start, "expiresIn")) {
        const auto seconds = JsonReading::truncatedNumber(*expiresIn);
        if (!seconds)
            throw DecodeError(QStringLiteral("The sign-in reply's `expiresIn` is not a number"));
        lifetimeSeconds = *seconds;
    }
    const qint64 now = Clock::instance().nowMicroseconds();
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1'000'000;
    // Keeps the multiplication below within 64 bits; the bound is about 9.2 trillion seconds
    // either way.
    lifetimeSeconds = std::clamp(lifetimeSeconds, -limit, limit);
    const qint64 lifetime = lifetimeSeconds * 1'000'000;
    // A lifetime past the clock's range saturates rather than wraps around.
    if (lifetime > 0 && now > std::numeric_limits<qint64>::max() - lifetime)
        return std::numeric_limits<qint64>::max();
    if (lifetime < 0 && now < std::numeric_limits<qint64>::min() - lifetime)
        return std::numeric_limits<qint64>::min();
    return now + lifetime;
}

} // namespace

// A cancel can arrive while a coroutine is suspended, so this is called again after a resume and
// before a request or a result.
void DiscordAuthService::State::_ensureActive() const {
    if (_cancelled)
        throw DiscordLoginCancelled();
}

// Ends the current pause, or leaves `_wakePending` set when there is none to end, so that the next
// `_waitForWake` returns at once. The slot is emptied first, so a second wake cannot complete the
// same wait again.
void DiscordAuthService::State::_wake() {
    const std::shared_ptr<Completion> pending = std::move(_pendingWait);
    _pendingWait.reset();
    if (!pending || pending->isComplete())
        _wakePending = true;
    else
        pending->complete();
}

DiscordAuthService::DiscordAuthService()
    : _state(std::make_shared<State>()) {
    _state->_client = std::make_unique<HttpClient>();
    _state->_authRoot = ServiceRequest::serviceRoot(ServiceEndpoints::apiBaseUrl());
}

// A login still running holds its own reference to the State, so it ends as cancelled instead of
// reading freed memory.
DiscordAuthService::~DiscordAuthService() {
    cancel();
}

QCoro::Task<Json> DiscordAuthService::login(QString hwid) {
    return _login(_state, std::move(hwid));
}

void DiscordAuthService::setBrowserUnavailableHandler(
    std::function<void(const QUrl& link)> handler) {
    _state->_onBrowserUnavailable = std::move(handler);
}

// The flag goes up first: whatever the wake or the closing client resumes must already find the
// attempt cancelled.
void DiscordAuthService::cancel() {
    _state->_cancelled = true;
    _state->_wake();
    _state->_client->close();
}

QCoro::Task<Json> DiscordAuthService::_login(std::shared_ptr<State> state, QString hwid) {
    Json startBody = Json::object();
    startBody["hwid"] = hwid.toStdString();
    const Json reply = co_await _post(state, QStringLiteral("start"), std::move(startBody));
    const Json& start = requireObject(JsonReading::member(reply, "data"), "data");
    // Strict mode rejects a malformed link; the tolerant mode would try to repair it.
    const QUrl authorizeUrl(requireText(start, "authorizeUrl"), QUrl::StrictMode);
    if (!authorizeUrl.isValid())
        throw DecodeError(QStringLiteral("The sign-in reply's `authorizeUrl` is not a valid URL"));
    if (!liesOnTheService(authorizeUrl, QUrl(state->_authRoot)))
        throw StateError(QStringLiteral("ลิงก์เข้าสู่ระบบไม่ถูกต้อง"));
    state->_sessionId = requireText(start, "sessionId");
    state->_wakePending = false;

    // The failure is held back so that the session id is cleared on both outcomes before it is
    // rethrown.
    std::exception_ptr failure;
    Json result;
    try {
        result = co_await _openAndPoll(state, authorizeUrl, start);
    } catch (...) {
        failure = std::current_exception();
    }
    state->_sessionId.clear();
    state->_wakePending = false;
    state->_wake();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<Json> DiscordAuthService::_openAndPoll(std::shared_ptr<State> state, QUrl authorizeUrl,
                                                   Json start) {
    if (!co_await UrlLauncher::instance().launch(authorizeUrl)) {
        if (!state->_onBrowserUnavailable)
            throw StateError(browserUnavailable);
        // A cancel during the launch must not bring up the fallback link.
        state->_ensureActive();
        state->_onBrowserUnavailable(authorizeUrl);
    }
    // Counted from the end of the browser launch, so a slow launch does not eat into the lifetime.
    const qint64 deadline = deadlineAfter(start);
    const Json* pollSecret = JsonReading::member(start, "pollSecret");
    Json statusBody = Json::object();
    statusBody["sessionId"] = state->_sessionId.toStdString();
    // Sent back exactly as received, whatever its JSON type, or as null when the reply had none.
    statusBody["pollSecret"] = pollSecret ? *pollSecret : Json();
    bool lastPollFailedOnNetwork = false;

    for (;;) {
        // The deadline is tested before a poll starts, so a poll already under way when it passes
        // can still complete the sign-in. The text depends on the last poll: a network failure
        // blames the connection, an answer blames the wait.
        if (Clock::instance().nowMicroseconds() >= deadline)
            throw StateError(
                lastPollFailedOnNetwork
                    ? QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้ กรุณาตรวจสอบอินเทอร์เน็ตแล้วลองใหม่")
                    : QStringLiteral("หมดเวลารอเข้าสู่ระบบ กรุณาลองใหม่"));
        state->_ensureActive();
        state->_wakePending = false;

        // Stays empty after a transient failure. The pause has to follow outside the handler,
        // because C++ does not allow co_await inside a catch block.
        std::optional<Json> reply;
        try {
            reply = co_await _post(state, QStringLiteral("status"), statusBody);
        } catch (...) {
            // A cancel aborts the request; whatever failure that made, the attempt is over.
            if (state->_cancelled)
                throw DiscordLoginCancelled();
            // A dropped connection or a time-out is worth another poll while the deadline allows
            // it. Other failures, such as the StateError `_post` throws for a status other than
            // 200, end the attempt.
            if (!_isTransientNetworkError(std::current_exception()))
                throw;
            Log::debug(lcSignIn(),
                       QStringLiteral("Sign-in: the status poll failed, polling again: ") +
                           describeFailure(std::current_exception()));
        }
        if (!reply) {
            co_await _waitForWake(state, state->_pollInterval);
            lastPollFailedOnNetwork = true;
            continue;
        }

        const Json* status = JsonReading::member(*reply, "status");
        // A missing or non-text status becomes an empty string, which matches neither outcome
        // below and so counts as still waiting, like any unknown word.
        const QString statusText = status && status->is_string()
                                       ? QString::fromStdString(status->get<std::string>())
                                       : QString();
        if (statusText == QLatin1String("error")) {
            const Json* message = JsonReading::member(*reply, "message");
            throw StateError(message ? JsonReading::textForm(*message)
                                     : QStringLiteral("เข้าสู่ระบบไม่สำเร็จ"));
        }
        if (statusText == QLatin1String("complete")) {
            const Json& data = requireObject(JsonReading::member(*reply, "data"), "data");
            const Json& user = requireObject(JsonReading::member(data, "user"), "user");
            // A finished sign-in without a token or a linked `eos_id` is of no use to the caller,
            // so it is reported as a missing link rather than returned.
            if (!isNonBlankText(JsonReading::member(data, "token"), false) ||
                !isNonBlankText(JsonReading::member(user, "eos_id"), true))
                throw StateError(QStringLiteral("ยังไม่ได้ผูก EOS ID กรุณาผูกบัญชีผ่านเว็บไซต์ก่อน"));
            state->_ensureActive();
            co_return Json(data);
        }
        co_await _waitForWake(state, state->_pollInterval);
        lastPollFailedOnNetwork = false;
    }
}

// Posts to one of the sign-in paths under the service root and returns the reply's object. The
// parameters are taken by value because the coroutine outlives the call expression that made them.
QCoro::Task<Json> DiscordAuthService::_post(std::shared_ptr<State> state, QString name, Json body) {
    state->_ensureActive();
    const QUrl url(state->_authRoot + QStringLiteral("/auth/discord/") + name);
    const HttpHeaders headers{{"Content-Type", "application/json"},
                              {"Accept", "application/json"},
                              {"Accept-Encoding", "identity"}};
    const HttpResponse response =
        co_await state->_client->post(url, headers, QByteArray::fromStdString(body.dump()));
    // A reply read after cancel is dropped.
    state->_ensureActive();
    // Parsed before the status is looked at, since a refused request carries its explanation in
    // `message`.
    const Json reply = response.jsonObject();
    if (response.status == 200)
        co_return Json(reply);
    const Json* message = JsonReading::member(reply, "message");
    throw StateError(message ? JsonReading::textForm(*message)
                             : QStringLiteral("ไม่สามารถเข้าสู่ระบบได้"));
}

// Pauses for `duration` or until `_wake`, whichever comes first. It returns normally in both
// cases, so the caller has to test for a cancel itself.
QCoro::Task<void> DiscordAuthService::_waitForWake(std::shared_ptr<State> state,
                                                   std::chrono::milliseconds duration) {
    state->_ensureActive();
    // Uses up a wake that came while nothing was waiting; otherwise it would be lost and the full
    // pause would follow.
    if (state->_wakePending) {
        state->_wakePending = false;
        co_return;
    }
    // Even a zero pause gives the event loop a turn, so that a polling loop cannot starve it.
    if (duration <= std::chrono::milliseconds::zero()) {
        co_await yieldToEventLoop();
        co_return;
    }

    const std::shared_ptr<Completion> handle = Completion::create();
    // Registered before the timer starts, so `_wake` can find this wait from the moment it exists.
    state->_pendingWait = handle;
    const std::unique_ptr<Timer> timer = Clock::instance().createTimer();
    timer->setSingleShot(true);
    // Both outlive the timer: this frame holds them while the timer exists.
    State* const waiting = state.get();
    Completion* const waitHandle = handle.get();
    QObject::connect(timer.get(), &Timer::timeout, waitHandle, [waiting, waitHandle] {
        // Clears the slot only if it still holds this wait; `_wake` may have emptied it already.
        if (waiting->_pendingWait.get() == waitHandle)
            waiting->_pendingWait.reset();
        waitHandle->complete();
    });
    timer->start(duration);
    co_await handle->wait();
    // After a wake the timer is still running and has to be stopped before the frame lets it go.
    timer->stop();
    if (state->_pendingWait == handle)
        state->_pendingWait.reset();
}

// An exception_ptr cannot be inspected directly, so it is rethrown and sorted by the handler that
// catches it.
bool DiscordAuthService::_isTransientNetworkError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError&) {
        return true;
    } catch (const TimeoutError&) {
        return true;
    } catch (...) {
        return false;
    }
}
