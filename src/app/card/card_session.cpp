/*
 * Holds the card's state (EOS ID, name, player record, message) and keeps it in step with the
 * service. A start reads the stored session, takes over from a background session and checks the
 * ID; a heartbeat then refreshes the result. Both count as the one check in flight, and starts
 * asked for meanwhile are folded into a single reload that finishCheck() runs. The state can
 * change during each wait, so a coroutine compares its own copy of the ID with the session, or
 * looks at the busy mark, before it applies what it got.
 */
#include "card_session.h"

#include "background/background_session_handover.h"
#include "card_reply.h"
#include "claim_schedule.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "services/eos_service.h"
#include "services/session_store_notices.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/json_reading.h"
#include "session/service_clock.h"
#include "update_policy.h"

namespace {

// What the card session says.
const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
const QString loadedText = QStringLiteral("ดึงข้อมูลสำเร็จ");
const QString checkFailedText = QStringLiteral("เกิดข้อผิดพลาดในการตรวจสอบ EosID");
const QString unreachableText = QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้ (กรุณาเช็กเน็ตหรือติดต่อแอดมิน)");

using JsonReading::member;

} // namespace

CardSession::CardSession(SocketManager& socketManager, HttpClient& http,
                         const ServiceClock& serviceClock, ClaimSchedule& schedule,
                         UpdatePolicy& update, TransientMessages& messages,
                         DeviceInfoSource deviceInfo, QObject* parent)
    : QObject(parent)
    , m_socketManager(socketManager)
    , m_http(http)
    , m_serviceClock(serviceClock)
    , m_schedule(schedule)
    , m_update(update)
    , m_deviceInfo(deviceInfo ? std::move(deviceInfo) : [] { return getDeviceInfo(); })
    , m_course(socketManager, serviceClock)
    , m_storeWatch(messages)
    , m_heartbeat(*this, schedule, http) {
    connect(&m_storeWatch, &SessionStoreWatch::changed, this, &CardSession::changed);
    connect(&m_storeWatch, &SessionStoreWatch::answeredAgain, this,
            &CardSession::sessionStoreAnsweredAgain);
    wireHeartbeat();
}

void CardSession::wireHeartbeat() {
    connect(&m_heartbeat, &CardHeartbeat::storeUnreachable, this,
            &CardSession::noteSessionStoreUnreachable);
    connect(&m_heartbeat, &CardHeartbeat::storeAnswered, this,
            &CardSession::noteSessionStoreAnswered);
    connect(&m_heartbeat, &CardHeartbeat::signInRefused, this, &CardSession::signInRefused);
    // The heartbeat is itself the check in flight, so a start cannot run yet. The mark makes
    // finishCheck() run it once the beat is over.
    connect(&m_heartbeat, &CardHeartbeat::startAsked, this, [this] { m_reloadPending = true; });
    connect(&m_heartbeat, &CardHeartbeat::sessionReplied, this, [this] { m_course.noteReply(); });
    connect(&m_heartbeat, &CardHeartbeat::outOfGame, this, &CardSession::applyOutOfGameRecord);
    connect(&m_heartbeat, &CardHeartbeat::gameEntered, this, &CardSession::gameEntered);
    connect(&m_heartbeat, &CardHeartbeat::gameLeft, this, &CardSession::gameLeft);
}

void CardSession::readDevice() {
    startDetached(initializeHwId(), QStringLiteral("Error reading the device identity"),
                  lcSession());
}

ContextTask CardSession::initializeHwId() {
    const DeviceInfo device = co_await m_deviceInfo();
    m_deviceId = device.deviceId;
    m_appVersion = device.version;
    emit changed();
}

void CardSession::start() {
    startDetached(loadEosId(), QStringLiteral("Error loading EOS ID"), lcSession());
}

// With an EOS ID a beat asks the service; without one it does something only while the store is
// unreachable, and then reads it again.
void CardSession::beat() {
    if (m_eosId)
        startDetached(periodicCheckStatus(), QStringLiteral("Error in the heartbeat"), lcSession());
    // Without an EOS ID there is no heartbeat: the stored session is read again on its beat.
    else if (m_storeWatch.isUnreachable())
        start();
}

// Must be called on every way out of a check: otherwise the check stays in flight, later starts
// only mark a reload, and a leave waits for it in vain.
void CardSession::finishCheck() {
    if (m_checkInFlight) {
        m_checkInFlight->complete();
        m_checkInFlight.reset();
    }
    // The check has been cleared by now; with it still set, the start would only mark another
    // reload. During a leave the pending reload is dropped, as the session is about to go.
    if (m_reloadPending) {
        m_reloadPending = false;
        if (!m_busy)
            start();
    }
}

// The full start: stored session, background hand-over, service check, then the outcome. It gives
// way to a leave, and to a check already running.
ContextTask CardSession::loadEosId() {
    if (m_busy)
        co_return;
    if (m_checkInFlight) {
        // However many starts arrive during one check, a single reload follows it.
        m_reloadPending = true;
        co_return;
    }
    m_checkInFlight = Completion::create();

    StoredCardSession stored;
    std::exception_ptr storeFailure;
    try {
        stored = co_await SessionStoreWatch::read();
    } catch (...) {
        storeFailure = std::current_exception();
    }
    const bool signedOut = stored.signedOut;
    if (!storeFailure && !m_busy)
        noteSessionStoreAnswered();
    // A leave may have begun while the store was read. What was read is then dropped, so that it
    // does not bring back an ID the leave is removing.
    if (storeFailure || signedOut || m_busy) {
        if (signedOut) {
            m_eosId.reset();
            emit changed();
        }
        if (isFailureOf<StoreError>(storeFailure) && !m_busy)
            noteSessionStoreUnreachable(SessionStoreNotices::of(storeFailure));
        // Comes before the rethrow, which ends the coroutine: whoever waits for this check is
        // released even when the store failed.
        finishCheck();
        if (storeFailure)
            std::rethrow_exception(storeFailure);
        co_return;
    }

    m_eosId = stored.eosId;
    m_playerName = stored.playerName;
    emit changed();
    if (!hasEosId()) {
        finishCheck();
        co_return;
    }
    // A copy, because m_eosId can be reset or replaced during the waits below; isStillOn() is
    // asked with this one.
    const QString eosId = *m_eosId;

    try {
        co_await BackgroundSessionHandover::takeOverBackgroundSession(eosId);
    } catch (const BackgroundSessionUnstoppable& refusal) {
        // Not online beside a background session of this device. A start asked for meanwhile
        // would meet the same runner; the sign-in card's start tries again.
        if (isStillOn(eosId))
            forget(refusal.message());
        m_reloadPending = false;
        finishCheck();
        co_return;
    }
    // The member may have left, or changed account, during the hand-over's wait.
    if (!isStillOn(eosId)) {
        finishCheck();
        co_return;
    }
    Json reply;
    std::exception_ptr failure;
    try {
        reply = co_await EosService::checkEosIdAPI(&m_http, eosId, stored.playerName);
    } catch (...) {
        failure = std::current_exception();
    }
    // A reply for an ID the card has since left is dropped without a message.
    if (!failure && isStillOn(eosId)) {
        try {
            if (AuthSession::isSignInRefusal(reply)) {
                emit signInRefused(
                    JsonReading::optionalText(reply, "message").value_or(signInAgain));
            } else if (const std::optional<int> code = CardReply::code(reply); code == 200) {
                const Json* data = member(reply, "data");
                // Thrown into the catch below, so a 200 without a usable record takes the same
                // path as a failed request and the old record is not kept as if confirmed.
                if (!data || !data->is_object())
                    throw DecodeError(QStringLiteral("The check reply has no player record"));
                applyCheckSuccess(reply, PlayerData::fromJson(*data));
            } else {
                applyCheckFailure(reply, code);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Once a leave has begun, a failed check no longer matters to the member and must not
    // overwrite the card's message.
    if (failure && !m_busy) {
        if (isFailureOf<StoreError>(failure))
            noteSessionStoreUnreachable(SessionStoreNotices::of(failure));
        else
            applyConnectionFailure();
        Log::console(QStringLiteral("Error loading EOS ID info: ") + describeFailure(failure));
    }
    finishCheck();
}

void CardSession::applyCheckSuccess(const Json& reply, PlayerData record) {
    // Everything that can fail is worked out before the state changes.
    m_schedule.takeStart(record, m_serviceClock.nowMilliseconds());
    m_message = JsonReading::optionalText(reply, "message").value_or(loadedText);
    // Moved only after takeStart() has read the record; the other way round the schedule would be
    // given an emptied one.
    m_playerData = std::move(record);
    m_update.noteCardLoaded();
    m_course.noteReply();
    emit changed();
}

// A 401 leads to a required update only when it carries data; a 401 without data, like other
// codes, is noted as a refused check. Either way the old record goes, so the card shows no session
// the service did not confirm.
void CardSession::applyCheckFailure(const Json& reply, std::optional<int> code) {
    const Json* data = member(reply, "data");
    if (code == 401 && data)
        m_update.requireUpdate(*data);
    else
        m_update.noteCheckRefused(code);
    m_playerData.reset();
    m_message = JsonReading::optionalText(reply, "message").value_or(checkFailedText);
    emit changed();
}

// The EOS ID is kept, so later heartbeats and a restored link still have something to check.
void CardSession::applyConnectionFailure() {
    m_playerData.reset();
    m_update.noteUnreachable();
    m_message = unreachableText;
    emit changed();
}

// Unlike a failed connection, this leaves the player record in place: the watch is told only
// whether there is one.
void CardSession::noteSessionStoreUnreachable(const QString& notice) {
    m_storeWatch.noteUnreachable(notice, m_playerData.has_value(), m_message);
}

void CardSession::noteSessionStoreAnswered() {
    m_storeWatch.noteAnswered(m_message);
}

// Takes over a check reply already obtained by the sign-in, so no second check is sent. A reply
// without data, or with a record that does not read, throws before any state has changed.
void CardSession::onSignedIn(const QString& eosId, const Json& reply) {
    PlayerData record = PlayerData::fromJson(reply.at("data"));
    // Set before readName() starts, as that coroutine keeps the name only if the session is still
    // on this ID.
    m_eosId = eosId;
    noteSessionStoreAnswered();
    applyCheckSuccess(reply, std::move(record));
    m_storeWatch.noteSignedIn();
    // The hand-over carries no name: it shows once the store has answered.
    startDetached(readName(eosId), QStringLiteral("Error reading the player name"), lcSession());
}

ContextTask CardSession::readName(QString eosId) {
    const auto name = co_await SessionStoreWatch::readPlayerName();
    // The member may have left or changed account while the store was read; the name would then
    // belong to someone else.
    if (isStillOn(eosId)) {
        m_playerName = name;
        emit changed();
    }
}

void CardSession::onLinkStatus(bool connected) {
    // False means the status brought nothing new, so a repeated report does not start another
    // check.
    if (!m_course.noteLink(connected))
        return;
    emit changed();
    if (!connected || !hasEosId())
        return;
    // The session start that every connection asks for also tells what the service still counts.
    start();
    emit linkRestored();
}

// A beat is skipped, not queued, while an update is forced, a leave or check is running, or the
// link is down. It claims the same in-flight slot as a start, so the two cannot overlap.
ContextTask CardSession::periodicCheckStatus() {
    if (m_update.isForceUpdate() || !hasEosId() || m_busy || m_checkInFlight ||
        !m_socketManager.isConnected())
        co_return;
    m_checkInFlight = Completion::create();
    co_await m_heartbeat.send(*m_eosId);
    // Also runs the start that the reply may have asked for.
    finishCheck();
}

// The schedule takes the record as a heartbeat, not as a new start, and goes first: if it throws,
// the shown record is unchanged. The message stays as it was.
void CardSession::applyOutOfGameRecord(const PlayerData& record) {
    m_schedule.takeHeartbeat(record, m_serviceClock.nowMilliseconds());
    m_playerData = record;
    emit changed();
}

void CardSession::setMessage(const QString& message) {
    m_message = message;
    emit changed();
}

// While this is on, loadEosId() and periodicCheckStatus() return without doing anything. Whoever
// sets it must clear it on failure too.
void CardSession::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

// Clears memory only; removing the stored keys is up to the caller. Resetting the ID also makes a
// check still waiting for its reply discard it.
void CardSession::forget(const QString& message) {
    m_eosId.reset();
    m_playerName.reset();
    m_playerData.reset();
    m_message = message;
    m_schedule.clear();
    emit changed();
}

// Without a record there is nothing to mark, and only the change signal goes out.
void CardSession::markInGame(const std::optional<QString>& map) {
    if (m_playerData)
        m_playerData = m_playerData->withInGame(map);
    emit changed();
}

void CardSession::setRecord(PlayerData record) {
    m_playerData = std::move(record);
    emit changed();
}
