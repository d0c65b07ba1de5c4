/*
 * Runs the card session in the background on behalf of the screen side. Starting reads the stored
 * configuration, builds the transport and the worker and starts a first tick; later ticks come
 * from repeat events and from the socket connecting. Commands wait for the start to finish, share
 * one result per remembered request id and are answered through the runner. The worker's events go
 * out through `publish`, which also updates the notification or ends the service. `m_stopped` is
 * the common switch: once set, no new tick starts and checks are refused.
 */
#include "android_online_task_handler.h"

#include "android_online_transport.h"
#include "online_card_worker.h"
#include "platform/completion.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "session/auth_session.h"
#include "session/json_reading.h"
#include "session/stored_keys.h"

#include <QLocale>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// How long a command may wait for `onStart` before it is answered with an error.
constexpr auto readyTimeout = 30s;
const QString unavailableMessage = QStringLiteral("Background session unavailable");
const QString stoppedOrChangedMessage = QStringLiteral("Online session stopped or changed");

using JsonReading::member;

// The runner's answer is of no use to the task; a failure still reaches the log.
QCoro::Task<void> updateNotification(TaskRunner* runner, QString text) {
    co_await runner->updateNotificationText(text);
}

} // namespace

QString AndroidOnlineTaskHandler::creditedText(qint64 gained, qint64 total) {
    QLocale grouped = QLocale::c();
    // The C locale omits group separators by default; clearing its options brings them back, so
    // 12524 reads 12,524.
    grouped.setNumberOptions({});
    return QStringLiteral("+%1 พ้อย (รวม %2 พ้อย)")
        .arg(grouped.toString(gained), grouped.toString(total));
}

AndroidOnlineTaskHandler::AndroidOnlineTaskHandler(TaskRunner& runner)
    : m_runner(runner)
    , m_ready(Completion::create()) {
}

AndroidOnlineTaskHandler::~AndroidOnlineTaskHandler() = default;

QCoro::Task<void> AndroidOnlineTaskHandler::onStart() {
    // Keeps the handler alive while the coroutine is suspended, even if its owner lets go of it
    // meanwhile.
    const auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await initialize();
    } catch (...) {
        failure = std::current_exception();
    }
    // Completed after a failure too, and before the rethrow: waiting commands then go on at once,
    // find no worker and answer that the session is unavailable, instead of sitting out the 30
    // seconds.
    m_ready->complete();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> AndroidOnlineTaskHandler::initialize() {
    const std::optional<QString> stored = co_await m_runner.readData(StoredKeys::onlineCardConfig);
    // `onDestroy` may have run while the read was suspended, and a worker made now would miss its
    // stop. With nothing stored the start ends quietly, without a worker.
    if (!stored || m_stopped)
        co_return;
    const Json decoded = parseJson(stored->toUtf8());
    if (!decoded.is_object())
        throw DecodeError(QStringLiteral("The stored session configuration is not a JSON object"));
    // One object shared with the transport, which writes renewed tokens into it; it must be set
    // before `createWorker` hands it on.
    m_config = std::make_shared<Json>(decoded);
    createWorker();
    startTick();
}

// Not a coroutine: GCC 12 destroys a coroutine's lambdas that own memory twice.
void AndroidOnlineTaskHandler::createWorker() {
    // The handler owns the transport and the worker, so a strong pointer in their callbacks would
    // form a cycle that keeps all three alive.
    const std::weak_ptr<AndroidOnlineTaskHandler> weak = weak_from_this();
    m_transport = std::make_shared<AndroidOnlineTransport>(
        m_config,
        [weak] {
            // Ticks as soon as the socket connects, again after a reconnection, rather than
            // waiting for the next repeat event.
            if (const auto handler = weak.lock();
                handler && !handler->m_stopped && handler->m_worker)
                handler->startTick();
        },
        [weak](const Json& event) {
            if (const auto handler = weak.lock(); handler && handler->m_worker)
                handler->m_worker->onGameLogin(event);
        },
        [weak](const Json& event) {
            if (const auto handler = weak.lock(); handler && handler->m_worker)
                startDetached(handler->m_worker->onGameLogout(event),
                              QStringLiteral("Background game logout"), lcBackground());
        });
    m_worker = std::make_shared<OnlineCardWorker>(m_transport, [weak](const Json& event) {
        if (const auto handler = weak.lock())
            handler->publish(event);
    });
}

// Does not wait for the tick to end. Callers make sure that `m_worker` exists.
void AndroidOnlineTaskHandler::startTick() {
    startDetached(m_worker->tick(), QStringLiteral("Background tick"), lcBackground());
}

void AndroidOnlineTaskHandler::onRepeatEvent() {
    if (!m_stopped && m_worker)
        startTick();
}

QCoro::Task<void> AndroidOnlineTaskHandler::onDestroy() {
    const auto self = shared_from_this();
    // Set before the first suspension, so that a repeat event or a connection arriving during the
    // stop starts no further tick.
    m_stopped = true;
    if (!m_worker)
        co_return;
    try {
        co_await m_worker->stop();
    } catch (...) {
        // The service is going away all the same; the worker already reported its end.
        qCWarning(lcBackground).noquote()
            << QStringLiteral("Stopping: the card session did not end: ") +
                   describeFailure(std::current_exception());
    }
}

void AndroidOnlineTaskHandler::onReceiveData(const Json& data) {
    const Json* requestId = member(data, "requestId");
    if (!requestId || !requestId->is_string())
        return;
    // The id makes a repeated request harmless: while it is remembered, the second one awaits the
    // first one's result and gets the same answer without running the command again.
    const QString id = QString::fromStdString(requestId->get<std::string>());
    const auto known = std::find_if(m_requests.begin(), m_requests.end(),
                                    [&id](const auto& entry) { return entry.first == id; });
    SharedTask<Json> result;
    if (known != m_requests.end()) {
        result = known->second;
    } else {
        result = SharedTask<Json>(execute(data));
        m_requests.emplace_back(id, result);
    }
    const Json* command = member(data, "command");
    const bool endsService = command && *command == handOverCommand;
    startDetached(reply(id, result, endsService), QStringLiteral("Background reply"),
                  lcBackground());
}

QCoro::Task<void> AndroidOnlineTaskHandler::reply(QString id, SharedTask<Json> result,
                                                  bool endsService) {
    const auto self = shared_from_this();
    const Json outcome = co_await result.wait();
    Json message{{"requestId", id.toStdString()}};
    for (const auto& [key, value] : outcome.items())
        message[key] = value;
    m_runner.sendDataToMain(message);
    // Drops the oldest ids first: with 65 remembered, one goes. A dropped id that comes again
    // counts as new and runs its command again.
    while (m_requests.size() > size_t(maxRequests))
        m_requests.erase(m_requests.begin());
    // After its answer: the screen side that asked for the hand-over hears it before the end.
    if (endsService)
        m_runner.stopService();
}

// Failures do not leave this coroutine; they become an answer with `ok` false and the error's
// description, so the asking side hears of them as well.
QCoro::Task<Json> AndroidOnlineTaskHandler::execute(Json request) {
    const auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await m_ready->wait(readyTimeout);
        if (!m_worker)
            throw StateError(unavailableMessage);
        const Json* command = member(request, "command");
        const Json* eosId = member(request, "eosId");
        const Json* configured = m_config ? member(*m_config, "eosId") : nullptr;
        // False also when the request or the configuration names no member.
        const bool sameMember = eosId && configured && *eosId == *configured;
        if (command && (*command == "stop" || *command == handOverCommand)) {
            // Set before the worker is awaited, so that checks and ticks arriving meanwhile are
            // already turned away.
            m_stopped = true;
            // The window app takes up its own member's session; another member's ends here.
            if (*command == handOverCommand && sameMember)
                co_await m_worker->handOver();
            else
                co_await m_worker->stop();
            co_return Json{{"ok", true}};
        }
        if (!m_stopped && sameMember) {
            const Json* heartbeat = member(request, "heartbeat");
            // Only a literal false turns the heartbeat off; an absent value or one of another type
            // leaves it on.
            const bool wantsHeartbeat = !(heartbeat && *heartbeat == false);
            const Json response = co_await m_worker->check(wantsHeartbeat);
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
    const Json* eosId = m_config ? member(*m_config, "eosId") : nullptr;
    // Names the member the event belongs to, or null when the configuration has none. The event is
    // sent before any of the stops below.
    sent["eosId"] = eosId ? *eosId : Json();
    m_runner.sendDataToMain(sent);

    const Json* name = member(event, "event");
    if (name && (*name == "authRequired" || *name == "updateRequired")) {
        m_stopped = true;
        const Json* response = member(event, "response");
        // A refused sign-in first has its stored session cleared, and `endRefusedSession` stops
        // the service afterwards. The other endings leave the stored session alone and stop at
        // once.
        if (*name == "authRequired" && response && AuthSession::isSignInRefusal(*response))
            startDetached(endRefusedSession(), QStringLiteral("Background sign-out"),
                          lcBackground());
        else
            m_runner.stopService();
        return;
    }
    if (!m_worker || m_worker->isStopped())
        return;
    // Noted before the text is made, so the notification for this very claim already shows the
    // credit.
    if (name && *name == "claimed")
        noteCredit(event);
    startDetached(updateNotification(&m_runner, notificationText()),
                  QStringLiteral("Background notification"), lcBackground());
}

// The refused token must not be used again: neither by the window app nor by a later start,
// which would otherwise read it from the configuration record. The service stops after.
QCoro::Task<void> AndroidOnlineTaskHandler::endRefusedSession() {
    const auto self = shared_from_this();
    try {
        co_await AuthSession::clear();
    } catch (const StoreError& failure) {
        qCWarning(lcBackground).noquote()
            << QStringLiteral("The refused session stays stored: ") + failure.description();
    }
    // Also reached when the store could not be cleared: the service ends either way.
    m_runner.stopService();
}

// The claim's reply names what it credited (`data` with `pointsAdded` and `totalPoints`); a
// reply without them, or with other than whole numbers, tells nothing.
void AndroidOnlineTaskHandler::noteCredit(const Json& claimed) {
    const Json* response = member(claimed, "response");
    const Json* data = response ? member(*response, "data") : nullptr;
    const Json* gained = data ? member(*data, "pointsAdded") : nullptr;
    const Json* total = data ? member(*data, "totalPoints") : nullptr;
    // A claim that added 0 points leaves the previous credit text in place.
    if (gained && total && gained->is_number_integer() && total->is_number_integer() &&
        gained->get<qint64>() > 0)
        m_credit = creditedText(gained->get<qint64>(), total->get<qint64>());
}

QString AndroidOnlineTaskHandler::notificationText() {
    const AndroidOnlineTransport& transport = m_worker->transport();
    QString state = onlineText;
    // The first match wins: a lost connection hides the game state, and being in a game hides a
    // session that has not started yet.
    if (transport.isClosed() || !transport.isSocketConnected())
        state = disconnectedText;
    else if (m_worker->isInGame())
        state = inGameText;
    else if (!m_worker->sessionStart())
        state = checkingText;
    // Forgotten for good, not just hidden: back online, the text stays without a credit until the
    // next claim.
    if (state != onlineText)
        m_credit.reset();
    return m_credit ? *m_credit + QStringLiteral(" • ") + state : state;
}
