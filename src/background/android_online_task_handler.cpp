/*
 * Runs the online card session inside the background service. onStart() reads the stored
 * configuration and creates the transport and the worker, after which repeat events and the
 * transport drive the worker's ticks. Commands wait for that start, run once per request id and
 * are answered through reply(); events of the worker pass through publish() to the screen side and
 * the notification. `_stopped` is shared by these paths and, once set, is not cleared, so no
 * further ticks start.
 */
#include "android_online_task_handler.h"

#include "android_online_transport.h"
#include "clock.h"
#include "completion.h"
#include "event_loop.h"
#include "failure.h"
#include "log.h"
#include "online_card_worker.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto readyTimeout = 30s;
const QString unavailableMessage = QStringLiteral("Background session unavailable");
const QString stoppedOrChangedMessage = QStringLiteral("Online session stopped or changed");

// The result points into `object`, so it is valid only while that object lives unchanged. A value
// that is not an object gives null, as does an absent key.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The runner's answer is of no use to the task; a failure still reaches the log.
QCoro::Task<void> updateNotification(TaskRunner* runner, QString text) {
    co_await runner->updateNotificationText(text);
}

} // namespace

// `runner` is held by reference and used by detached coroutines, so it must outlive them. `_ready`
// exists from here on, which lets a command arrive before onStart() has finished.
AndroidOnlineTaskHandler::AndroidOnlineTaskHandler(TaskRunner& runner)
    : _runner(runner)
    , _ready(Completion::create()) {
}

AndroidOnlineTaskHandler::~AndroidOnlineTaskHandler() = default;

// `self` keeps the handler alive across the await, here as in the other coroutines that take it.
QCoro::Task<void> AndroidOnlineTaskHandler::onStart() {
    const auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await initialize();
    } catch (...) {
        failure = std::current_exception();
    }
    // Completed after a failure too: waiting commands then wake, find no worker and answer with an
    // error at once instead of sitting out the 30 seconds. The failure is rethrown afterwards for
    // the caller.
    _ready->complete();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> AndroidOnlineTaskHandler::initialize() {
    const std::optional<QString> stored = co_await _runner.readData(configKey);
    // onDestroy() may have run during the read; a worker created now would have nobody left to
    // stop it.
    if (!stored || _stopped)
        co_return;
    const Json decoded = parseJson(stored->toUtf8());
    if (!decoded.is_object())
        throw DecodeError(QStringLiteral("The stored session configuration is not a JSON object"));
    // Shared with the transport, so both work on the same object and publish() reads its current
    // "eosId".
    _config = std::make_shared<Json>(decoded);
    createWorker();
    startTick();
}

// Not a coroutine: GCC 12 destroys a coroutine's lambdas that own memory twice.
void AndroidOnlineTaskHandler::createWorker() {
    // The handler owns the transport and the worker, and these own the callbacks. A shared pointer
    // captured here would close a cycle and keep all three alive.
    const std::weak_ptr<AndroidOnlineTaskHandler> weak = weak_from_this();
    _transport = std::make_shared<AndroidOnlineTransport>(
        _config,
        [weak] {
            if (const auto handler = weak.lock(); handler && !handler->_stopped && handler->_worker)
                handler->startTick();
        },
        [weak](const Json& event) {
            if (const auto handler = weak.lock(); handler && handler->_worker)
                handler->_worker->onGameLogin(event);
        },
        [weak](const Json& event) {
            if (const auto handler = weak.lock(); handler && handler->_worker)
                startDetached(handler->_worker->onGameLogout(event),
                              QStringLiteral("Background game logout"), lcBackground());
        });
    _worker = std::make_shared<OnlineCardWorker>(
        _transport,
        [weak](const Json& event) {
            if (const auto handler = weak.lock())
                handler->publish(event);
        },
        [] { return Clock::instance().now(); });
}

// Requires a worker; the callers check for one or have just created it.
void AndroidOnlineTaskHandler::startTick() {
    startDetached(_worker->tick(), QStringLiteral("Background tick"), lcBackground());
}

void AndroidOnlineTaskHandler::onRepeatEvent() {
    if (!_stopped && _worker)
        startTick();
}

QCoro::Task<void> AndroidOnlineTaskHandler::onDestroy() {
    const auto self = shared_from_this();
    // Set before the await so that repeat events arriving while the worker stops start no new
    // tick.
    _stopped = true;
    if (!_worker)
        co_return;
    try {
        co_await _worker->stop();
    } catch (...) {
        // The service is going away all the same; the worker already reported "stopped".
        Log::warning(lcBackground(), QStringLiteral("Stopping: the card session did not end: ") +
                                         describeFailure(std::current_exception()));
    }
}

void AndroidOnlineTaskHandler::onReceiveData(const Json& data) {
    const Json* requestId = member(data, "requestId");
    // Without a string id no answer could be matched to its request, so the message is dropped.
    if (!requestId || !requestId->is_string())
        return;
    const QString id = QString::fromStdString(requestId->get<std::string>());
    // A repeated id gets the stored task, even one still running, so sending a command twice
    // executes it once and answers it twice.
    const auto known = std::find_if(_requests.begin(), _requests.end(),
                                    [&id](const auto& entry) { return entry.first == id; });
    SharedTask<Json> result;
    if (known != _requests.end()) {
        result = known->second;
    } else {
        result = SharedTask<Json>(execute(data));
        _requests.emplace_back(id, result);
    }
    startDetached(reply(id, result), QStringLiteral("Background reply"), lcBackground());
}

QCoro::Task<void> AndroidOnlineTaskHandler::reply(QString id, SharedTask<Json> result) {
    const auto self = shared_from_this();
    const Json outcome = co_await result.wait();
    Json message{{"requestId", id.toStdString()}};
    // The outcome's members are laid beside the id: request "7" that succeeds with "stop" is
    // answered with {"requestId": "7", "ok": true}.
    for (const auto& [key, value] : outcome.items())
        message[key] = value;
    _runner.sendDataToMain(message);
    // Drops the oldest ids first: 65 entries lose one. Replies still waiting hold their own handle
    // to the result, so dropping an entry does not disturb them. An id dropped here would be
    // executed anew if it came again.
    while (_requests.size() > size_t(maxRequests))
        _requests.erase(_requests.begin());
}

// The request is taken by value because the pointers from member() must stay valid across the
// awaits. Failures are turned into an {"ok": false} answer, so the requester hears of them too.
QCoro::Task<Json> AndroidOnlineTaskHandler::execute(Json request) {
    const auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await _ready->wait(readyTimeout);
        if (!_worker)
            throw StateError(unavailableMessage);
        const Json* command = member(request, "command");
        // Handled before the "eosId" comparison, so a stop works whatever card the request names.
        if (command && *command == "stop") {
            _stopped = true;
            co_await _worker->stop();
            co_return Json{{"ok", true}};
        }
        const Json* eosId = member(request, "eosId");
        const Json* configured = _config ? member(*_config, "eosId") : nullptr;
        // A check is for the configured card only; another id, a missing one or a stopped session
        // falls through to the error below.
        if (!_stopped && eosId && configured && *eosId == *configured) {
            const Json* heartbeat = member(request, "heartbeat");
            // Only a literal false turns the heartbeat off; an absent member, null or 0 leaves it
            // on.
            const bool wantsHeartbeat = !(heartbeat && *heartbeat == false);
            const Json response = co_await _worker->check(wantsHeartbeat);
            co_return Json{{"ok", true}, {"response", response}};
        }
        throw StateError(stoppedOrChangedMessage);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return Json{{"ok", false}, {"error", describeFailure(failure).toStdString()}};
}

void AndroidOnlineTaskHandler::publish(const Json& event) {
    Json sent = event;
    // Tells the screen side which card the event belongs to; null when the configuration has no
    // id.
    const Json* eosId = _config ? member(*_config, "eosId") : nullptr;
    sent["eosId"] = eosId ? *eosId : Json();
    _runner.sendDataToMain(sent);

    const Json* name = member(event, "event");
    // These two events end the service. The event itself has already been sent above, and the
    // notification is left alone because the service is going away.
    if (name && (*name == "authRequired" || *name == "updateRequired")) {
        _stopped = true;
        _runner.stopService();
        return;
    }
    // notificationText() dereferences the worker, so this check must come first.
    if (!_worker || _worker->isStopped())
        return;
    startDetached(updateNotification(&_runner, notificationText()),
                  QStringLiteral("Background notification"), lcBackground());
}

// The order sets the priority: a lost connection hides the in-game text, and that hides the check
// for a session start. Connected, out of game and without a start time gives checkingText.
QString AndroidOnlineTaskHandler::notificationText() const {
    const AndroidOnlineTransport& transport = _worker->transport();
    if (transport.isClosed() || !transport.isSocketConnected())
        return disconnectedText;
    if (_worker->isInGame())
        return inGameText;
    if (!_worker->sessionStart())
        return checkingText;
    return onlineText;
}
