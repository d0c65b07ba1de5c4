/*
 * Runs one sign-in: it posts `start`, shows the authorization link, then posts `status` until a
 * reply, the deadline or a cancel ends the attempt. The steps are static coroutines that hold the
 * shared State, so they never touch the service object, which may be gone by then. Between polls
 * they wait on a Completion that either a timer or State::wake completes, which lets a cancel cut
 * the wait short. Cancelling sets a flag that ensureActive turns into DiscordLoginCancelled around
 * the awaits. State has no lock, so cancel belongs on the thread that runs the attempt.
 */
#include "discord_auth_service.h"

#include "platform/clock.h"
#include "platform/completion.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/url_launcher.h"
#include "platform/web_address.h"
#include "service_request.h"
#include "session/json_reading.h"
#include "session/service_endpoints.h"

#include <algorithm>
#include <limits>

namespace {

// Applies when the start reply has no `expiresIn`.
constexpr qint64 defaultLifetimeSeconds = 300;

const QString authorizePath = QStringLiteral("/auth/discord/authorize");

// The authorization page must be the service's own, so the browser never lands elsewhere.
bool liesOnTheService(const QUrl& authorizeUrl, const QUrl& root) {
    // The path must match exactly, so even a trailing slash is refused, but the query is not
    // compared and may differ with each attempt.
    return WebAddress::sameOrigin(authorizeUrl, root) &&
           authorizeUrl.path(QUrl::FullyEncoded) == authorizePath;
}

// Returns a reference into the caller's JSON, which must stay alive as long as the result is used.
const Json& requireObject(const Json* value, const char* what) {
    if (!value || !value->is_object())
        throw DecodeError(
            QStringLiteral("The sign-in reply's `%1` is not an object").arg(QLatin1String(what)));
    return *value;
}

QString requireText(const Json& object, const char* key) {
    const Json* value = JsonReading::member(object, key);
    if (!value || !value->is_string())
        throw DecodeError(
            QStringLiteral("The sign-in reply's `%1` is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(value->get<std::string>());
}

// With `trim`, a text of spaces alone counts as blank; without it, such a text passes.
bool isNonBlankText(const Json* value, bool trim) {
    if (!value || !value->is_string())
        return false;
    const QString text = QString::fromStdString(value->get<std::string>());
    return !(trim ? text.trimmed() : text).isEmpty();
}

// Turns the lifetime in seconds into a point on the microsecond clock: 300 seconds become
// 300,000,000 added to now. A zero or negative lifetime gives a deadline that has already been
// reached, so the attempt ends before its first poll.
qint64 deadlineAfter(const Json& start) {
    qint64 lifetimeSeconds = defaultLifetimeSeconds;
    if (const Json* expiresIn = JsonReading::member(start, "expiresIn")) {
        const auto seconds = JsonReading::truncatedNumber(*expiresIn);
        if (!seconds)
            throw DecodeError(QStringLiteral("The sign-in reply's `expiresIn` is not a number"));
        lifetimeSeconds = *seconds;
    }
    const qint64 now = Clock::instance().nowMicroseconds();
    // Clamping to 9,223,372,036,854 seconds either way keeps the multiplication below within 64
    // bits.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1'000'000;
    lifetimeSeconds = std::clamp(lifetimeSeconds, -limit, limit);
    const qint64 lifetime = lifetimeSeconds * 1'000'000;
    // A lifetime past the clock's range saturates rather than wraps around.
    if (lifetime > 0 && now > std::numeric_limits<qint64>::max() - lifetime)
        return std::numeric_limits<qint64>::max();
    // The lifetime is subtracted from the limit instead of being added to now, because the sum
    // itself could overflow, which is undefined for signed integers.
    if (lifetime < 0 && now < std::numeric_limits<qint64>::min() - lifetime)
        return std::numeric_limits<qint64>::min();
    return now + lifetime;
}

} // namespace

void DiscordAuthService::State::ensureActive() const {
    if (m_cancelled)
        throw DiscordLoginCancelled();
}

// Ends the wait in progress, or remembers the wake so that the next waitForWake returns at once.
// The slot is emptied before completing, so code resumed by the completion does not find a
// finished wait there.
void DiscordAuthService::State::wake() {
    const std::shared_ptr<Completion> pending = std::move(m_pendingWait);
    m_pendingWait.reset();
    if (!pending || pending->isComplete())
        m_wakePending = true;
    else
        pending->complete();
}

DiscordAuthService::DiscordAuthService()
    : m_state(std::make_shared<State>()) {
    m_state->m_client = std::make_unique<HttpClient>();
    // Kept for the whole attempt, so the requests and the check of the link use the same root.
    m_state->m_authRoot = ServiceRequest::serviceRoot(ServiceEndpoints::apiBaseUrl());
}

// A login still running keeps State alive through its own shared pointer and ends as cancelled.
DiscordAuthService::~DiscordAuthService() {
    cancel();
}

// Not a coroutine itself: it hands over a copy of the shared pointer, so the returned task does
// not depend on this object.
QCoro::Task<Json> DiscordAuthService::login(QString hwid) {
    return loginSteps(m_state, std::move(hwid));
}

void DiscordAuthService::setBrowserUnavailableHandler(
    std::function<void(const QUrl& link)> handler) {
    m_state->m_onBrowserUnavailable = std::move(handler);
}

// Read once, right after the start reply is accepted; a handler set later is not called for that
// attempt.
void DiscordAuthService::setLinkHandler(std::function<void(const QUrl& link)> handler) {
    m_state->m_onLink = std::move(handler);
}

// The flag has to be set first, because completing the wait or closing the client may resume the
// login, which must then see that it was cancelled. The client stays closed, so the object cannot
// serve another attempt.
void DiscordAuthService::cancel() {
    m_state->m_cancelled = true;
    m_state->wake();
    m_state->m_client->close();
}

QCoro::Task<Json> DiscordAuthService::loginSteps(std::shared_ptr<State> state, QString hwid) {
    Json startBody = Json::object();
    startBody["hwid"] = hwid.toStdString();
    const Json reply = co_await post(state, QStringLiteral("start"), std::move(startBody));
    const Json& start = requireObject(JsonReading::member(reply, "data"), "data");
    // Strict parsing rejects a malformed link instead of repairing it, and both checks below come
    // before any handler or browser gets the link.
    const QUrl authorizeUrl(requireText(start, "authorizeUrl"), QUrl::StrictMode);
    if (!authorizeUrl.isValid())
        throw DecodeError(QStringLiteral("The sign-in reply's `authorizeUrl` is not a valid URL"));
    if (!liesOnTheService(authorizeUrl, QUrl(state->m_authRoot)))
        throw StateError(QStringLiteral("ลิงก์เข้าสู่ระบบไม่ถูกต้อง"));
    state->m_sessionId = requireText(start, "sessionId");
    state->m_wakePending = false;

    // The failure is held back so that the clean-up below runs on both ways out.
    std::exception_ptr failure;
    Json result;
    try {
        result = co_await openAndPoll(state, authorizeUrl, start);
    } catch (...) {
        failure = std::current_exception();
    }
    state->m_sessionId.clear();
    state->m_wakePending = false;
    state->wake();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

// Each round posts `status` once. An `error` reply throws, a `complete` one returns its data, and
// anything else waits and polls again until the deadline. The parameters are taken by value
// because the coroutine needs them across its suspensions.
QCoro::Task<Json> DiscordAuthService::openAndPoll(std::shared_ptr<State> state, QUrl authorizeUrl,
                                                  Json start) {
    if (state->m_onLink)
        state->m_onLink(authorizeUrl);
    if (!co_await UrlLauncher::instance().launch(authorizeUrl)) {
        if (!state->m_onBrowserUnavailable)
            throw StateError(browserUnavailable);
        // A cancel may have come while the launcher was awaited, and the handler must not be
        // called after it.
        state->ensureActive();
        state->m_onBrowserUnavailable(authorizeUrl);
    }
    // The lifetime counts from here, once the launcher has answered.
    const qint64 deadline = deadlineAfter(start);
    const Json* pollSecret = JsonReading::member(start, "pollSecret");
    Json statusBody = Json::object();
    statusBody["sessionId"] = state->m_sessionId.toStdString();
    statusBody["pollSecret"] = pollSecret ? *pollSecret : Json();
    bool lastPollFailedOnNetwork = false;

    for (;;) {
        // Tested only before a poll, so one sent just ahead of the deadline can still complete the
        // sign-in after it. The message depends on how the latest poll went.
        if (Clock::instance().nowMicroseconds() >= deadline)
            throw StateError(
                lastPollFailedOnNetwork
                    ? QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้ กรุณาตรวจสอบอินเทอร์เน็ตแล้วลองใหม่")
                    : QStringLiteral("หมดเวลารอเข้าสู่ระบบ กรุณาลองใหม่"));
        state->ensureActive();
        // Drops a wake from before this poll; one that arrives during the request still shortens
        // the wait after it.
        state->m_wakePending = false;

        std::optional<Json> reply;
        try {
            reply = co_await post(state, QStringLiteral("status"), statusBody);
        } catch (...) {
            // A cancel aborts the request; whatever failure that made, the attempt is over.
            if (state->m_cancelled)
                throw DiscordLoginCancelled();
            // A reply with a status other than 200 arrives here as the StateError from post and
            // ends the attempt; only transport and time-out errors are polled through.
            if (!isTransientNetworkError(std::current_exception()))
                throw;
            qCDebug(lcSignIn).noquote()
                << QStringLiteral("Sign-in: the status poll failed, polling again: ") +
                       describeFailure(std::current_exception());
        }
        // The wait stands outside the handler because C++ does not allow co_await inside a catch
        // block.
        if (!reply) {
            co_await waitForWake(state, state->m_pollInterval);
            lastPollFailedOnNetwork = true;
            continue;
        }

        const Json* status = JsonReading::member(*reply, "status");
        // A missing or non-text status becomes an empty text, which counts as still pending.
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
            // A finished sign-in without a usable token or EOS ID is reported as an account that
            // is not linked yet.
            if (!isNonBlankText(JsonReading::member(data, "token"), false) ||
                !isNonBlankText(JsonReading::member(user, "eos_id"), true))
                throw StateError(QStringLiteral("ยังไม่ได้ผูก EOS ID กรุณาผูกบัญชีผ่านเว็บไซต์ก่อน"));
            state->ensureActive();
            // Copied, because `data` refers into this round's reply, which ends with the loop
            // body.
            co_return Json(data);
        }
        co_await waitForWake(state, state->m_pollInterval);
        lastPollFailedOnNetwork = false;
    }
}

// Checks for a cancel on both sides of the request, so none is started after it. Any status but
// 200 throws a StateError with the service's message, or a general text when there is none.
QCoro::Task<Json> DiscordAuthService::post(std::shared_ptr<State> state, QString name, Json body) {
    state->ensureActive();
    const QUrl url(state->m_authRoot + QStringLiteral("/auth/discord/") + name);
    const HttpHeaders headers{{"Content-Type", "application/json"},
                              {"Accept", "application/json"},
                              {"Accept-Encoding", "identity"}};
    const HttpResponse response =
        co_await state->m_client->post(url, headers, QByteArray::fromStdString(body.dump()));
    // A reply read after cancel is dropped.
    state->ensureActive();
    const Json reply = response.jsonObject();
    if (response.status == 200)
        co_return Json(reply);
    const Json* message = JsonReading::member(reply, "message");
    throw StateError(message ? JsonReading::textForm(*message)
                             : QStringLiteral("ไม่สามารถเข้าสู่ระบบได้"));
}

// Returns normally whether the time ran out or a wake came, even one caused by a cancel; the
// caller finds that out at its next ensureActive.
QCoro::Task<void> DiscordAuthService::waitForWake(std::shared_ptr<State> state,
                                                  std::chrono::milliseconds duration) {
    state->ensureActive();
    if (state->m_wakePending) {
        state->m_wakePending = false;
        co_return;
    }
    // Yielding keeps a zero interval from looping without giving other events, such as a cancel, a
    // turn.
    if (duration <= std::chrono::milliseconds::zero()) {
        co_await yieldToEventLoop();
        co_return;
    }

    const std::shared_ptr<Completion> handle = Completion::create();
    // Registered before the timer starts, so that wake can find this wait from the beginning.
    state->m_pendingWait = handle;
    const std::unique_ptr<Timer> timer = Clock::instance().createTimer();
    timer->setSingleShot(true);
    // Both outlive the timer: this frame holds them while the timer exists.
    State* const waiting = state.get();
    Completion* const waitHandle = handle.get();
    QObject::connect(timer.get(), &Timer::timeout, waitHandle, [waiting, waitHandle] {
        // The slot is cleared only while it still holds this wait, since a later one may have
        // taken it.
        if (waiting->m_pendingWait.get() == waitHandle)
            waiting->m_pendingWait.reset();
        waitHandle->complete();
    });
    timer->start(duration);
    co_await handle->wait();
    // After a wake the timer is still running and has to be stopped before it fires on a finished
    // wait.
    timer->stop();
    if (state->m_pendingWait == handle)
        state->m_pendingWait.reset();
}

// An exception_ptr shows its type only when rethrown. It must not be null, as rethrowing a null
// one is undefined.
bool DiscordAuthService::isTransientNetworkError(std::exception_ptr failure) {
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
