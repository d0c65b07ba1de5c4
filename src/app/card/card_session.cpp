#include "card_session.h"

#include "background/background_session_handover.h"
#include "card_reply.h"
#include "claim_schedule.h"
#include "models/json_reading.h"
#include "platform/clock.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "services/eos_service.h"
#include "services/session_store_notices.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "transient_messages.h"
#include "update_policy.h"

using namespace std::chrono_literals;

namespace {

// What the card session says.
const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
const QString loadedText = QStringLiteral("ดึงข้อมูลสำเร็จ");
const QString checkFailedText = QStringLiteral("เกิดข้อผิดพลาดในการตรวจสอบ EosID");
const QString unreachableText = QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้ (กรุณาเช็กเน็ตหรือติดต่อแอดมิน)");
const char* const gameLeftText = "ตรวจพบการออกจากระบบเกมแล้ว";
const char* const gameEnteredText = "พบการเข้าสู่ระบบเกม";
constexpr auto storeNoticeDuration = 8s;

using JsonReading::member;

qint64 now() {
    return Clock::instance().nowMilliseconds();
}

} // namespace

CardSession::CardSession(SocketManager& socketManager, HttpClient& http, ClaimSchedule& schedule,
                         UpdatePolicy& update, TransientMessages& messages,
                         DeviceInfoSource deviceInfo, QObject* parent)
    : QObject(parent)
    , m_socketManager(socketManager)
    , m_http(http)
    , m_schedule(schedule)
    , m_update(update)
    , m_messages(messages)
    , m_deviceInfo(deviceInfo ? std::move(deviceInfo) : [] { return getDeviceInfo(); }) {
}

std::optional<QDateTime> CardSession::sessionKnownUntil() const {
    if (!m_sessionKnownUntil)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*m_sessionKnownUntil);
}

void CardSession::readDevice() {
    startDetached(readDeviceInfo(), QStringLiteral("Error reading the device identity"),
                  lcSession());
}

ContextTask CardSession::readDeviceInfo() {
    const DeviceInfo device = co_await m_deviceInfo();
    m_deviceId = device.deviceId;
    m_appVersion = device.version;
    emit changed();
}

void CardSession::start() {
    startDetached(load(), QStringLiteral("Error loading EOS ID"), lcSession());
}

void CardSession::beat() {
    if (m_eosId)
        startDetached(heartbeat(), QStringLiteral("Error in the heartbeat"), lcSession());
    // Without an EOS ID there is no heartbeat: the stored session is read again on its beat.
    else if (m_sessionStoreUnreachable)
        start();
}

void CardSession::finishCheck() {
    if (m_checkInFlight) {
        m_checkInFlight->complete();
        m_checkInFlight.reset();
    }
    if (m_reloadPending) {
        m_reloadPending = false;
        if (!m_busy)
            start();
    }
}

ContextTask CardSession::load() {
    if (m_busy)
        co_return;
    if (m_checkInFlight) {
        m_reloadPending = true;
        co_return;
    }
    m_checkInFlight = Completion::create();

    std::optional<QString> name;
    std::optional<QString> storedEosId;
    bool signedOut = false;
    std::exception_ptr storeFailure;
    try {
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        name = co_await preferences.readText(StoredKeys::playerName);
        if (!co_await AuthSession::loadToken()) {
            co_await AuthSession::clear();
            signedOut = true;
        } else {
            storedEosId = co_await preferences.readText(StoredKeys::eosId);
        }
    } catch (...) {
        storeFailure = std::current_exception();
    }
    if (!storeFailure && !m_busy)
        noteSessionStoreAnswered();
    if (storeFailure || signedOut || m_busy) {
        if (signedOut) {
            m_eosId.reset();
            emit changed();
        }
        if (isFailureOf<StoreError>(storeFailure) && !m_busy)
            noteSessionStoreUnreachable();
        finishCheck();
        if (storeFailure)
            std::rethrow_exception(storeFailure);
        co_return;
    }

    m_eosId = storedEosId;
    m_playerName = name;
    emit changed();
    if (!hasEosId()) {
        finishCheck();
        co_return;
    }
    const QString eosId = *m_eosId;

    co_await BackgroundSessionHandover::endBackgroundSession();
    Json reply;
    std::exception_ptr failure;
    try {
        reply = co_await EosService::checkEosIdAPI(&m_http, eosId, name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && isStillOn(eosId)) {
        try {
            if (CardReply::isSignInRefusal(reply)) {
                emit signInRefused(CardReply::optionalText(reply, "message").value_or(signInAgain));
            } else if (const std::optional<int> code = CardReply::code(reply); code == 200) {
                const Json* data = member(reply, "data");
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
    if (failure && !m_busy) {
        if (isFailureOf<StoreError>(failure))
            noteSessionStoreUnreachable();
        else
            applyConnectionFailure();
        Log::console(QStringLiteral("Error loading EOS ID info: ") + describeFailure(failure));
    }
    finishCheck();
}

void CardSession::applyCheckSuccess(const Json& reply, PlayerData record) {
    // Everything that can fail is worked out before the state changes.
    m_schedule.takeStart(record, now());
    m_message = CardReply::optionalText(reply, "message").value_or(loadedText);
    m_playerData = std::move(record);
    m_update.noteCardLoaded();
    noteSessionReply();
    emit changed();
}

void CardSession::applyCheckFailure(const Json& reply, std::optional<int> code) {
    const Json* data = member(reply, "data");
    if (code == 401 && data)
        m_update.requireUpdate(*data);
    else
        m_update.noteCheckRefused(code);
    m_playerData.reset();
    m_message = CardReply::optionalText(reply, "message").value_or(checkFailedText);
    emit changed();
}

void CardSession::applyConnectionFailure() {
    m_playerData.reset();
    m_update.noteUnreachable();
    m_message = unreachableText;
    emit changed();
}

void CardSession::noteSessionStoreUnreachable() {
    m_sessionStoreUnreachable = true;
    // Over the card the message bar says it at every failed read; the sign-in card and the
    // status panel show the screen's message.
    if (!m_playerData)
        m_message = SessionStoreNotices::unreachable;
    else if (!m_messages.isVisible() || m_messages.text() != SessionStoreNotices::unreachable)
        m_messages.show(
            {SessionStoreNotices::unreachable, TransientMessages::failure, storeNoticeDuration});
    emit changed();
}

void CardSession::noteSessionStoreAnswered() {
    const bool again = m_sessionStoreUnreachable;
    if (m_sessionStoreRead && !again)
        return;
    m_sessionStoreRead = true;
    m_sessionStoreUnreachable = false;
    if (again) {
        if (m_message == SessionStoreNotices::unreachable)
            m_message.clear();
        if (m_messages.text() == SessionStoreNotices::unreachable)
            m_messages.removeCurrent();
    }
    emit changed();
    if (again)
        emit sessionStoreAnsweredAgain();
}

void CardSession::noteSessionReply() {
    // A reply that arrives after the link went down again says nothing about the time after it.
    if (m_socketManager.isConnected())
        m_sessionKnownUntil.reset();
    else
        m_sessionKnownUntil = now();
}

void CardSession::onSignedIn(const QString& eosId, const Json& reply) {
    PlayerData record = PlayerData::fromJson(reply.at("data"));
    m_eosId = eosId;
    noteSessionStoreAnswered();
    applyCheckSuccess(reply, std::move(record));
    if (AuthSession::isTokenUnsaved())
        m_messages.show(
            {SessionStoreNotices::notRemembered, TransientMessages::neutral, storeNoticeDuration});
    // The hand-over carries no name: it shows once the store has answered.
    startDetached(readName(eosId), QStringLiteral("Error reading the player name"), lcSession());
}

ContextTask CardSession::readName(QString eosId) {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    const auto name = co_await preferences.readText(StoredKeys::playerName);
    if (isStillOn(eosId)) {
        m_playerName = name;
        emit changed();
    }
}

void CardSession::onLinkStatus(bool connected) {
    if (!connected) {
        // The link is reported down again at every failed attempt; the first moment counts.
        if (!m_linkConnected && m_sessionKnownUntil)
            return;
        m_linkConnected = false;
        if (!m_sessionKnownUntil)
            m_sessionKnownUntil = now();
        emit changed();
        return;
    }
    m_linkConnected = true;
    emit changed();
    if (!hasEosId())
        return;
    // The session start that every connection asks for also tells what the service still counts.
    start();
    emit linkRestored();
}

ContextTask CardSession::heartbeat() {
    if (m_update.isForceUpdate() || !hasEosId() || m_busy || m_checkInFlight ||
        !m_socketManager.isConnected())
        co_return;
    m_checkInFlight = Completion::create();
    const QString eosId = *m_eosId;

    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        const auto name = co_await preferences.readText(StoredKeys::playerName);
        reply = co_await EosService::checkEosIdAPI(&m_http, eosId, name, true);
    } catch (...) {
        // A failed heartbeat is simply followed by the next one.
        failure = std::current_exception();
    }
    if (isFailureOf<StoreError>(failure) && isStillOn(eosId)) {
        Log::console(QStringLiteral("Heartbeat: the stored session cannot be read: ") +
                     describeFailure(failure));
        noteSessionStoreUnreachable();
    }
    if (reply && isStillOn(eosId)) {
        noteSessionStoreAnswered();
        try {
            const Json* data = member(*reply, "data");
            const Json* needsReconnect = data ? member(*data, "needsReconnect") : nullptr;
            if (CardReply::isSignInRefusal(*reply)) {
                emit signInRefused(
                    CardReply::optionalText(*reply, "message").value_or(signInAgain));
            } else if (needsReconnect && *needsReconnect == true) {
                m_reloadPending = true;
            } else if (CardReply::code(*reply) == 200 && data) {
                applyHeartbeatRecord(PlayerData::fromJson(*data));
            }
        } catch (const std::exception& unreadable) {
            // An unreadable heartbeat reply changes nothing; the next beat asks again.
            Log::debug(lcSession(), QStringLiteral("Heartbeat: the reply does not read: ") +
                                        describeFailure(unreadable));
        }
    }
    finishCheck();
}

void CardSession::applyHeartbeatRecord(PlayerData record) {
    noteSessionReply();
    const bool wasInGame = m_playerData && m_playerData->isOnline();
    if (!record.isOnline() && wasInGame) {
        emit gameLeft({{"message", gameLeftText}}, record);
    } else if (!record.isOnline()) {
        m_schedule.takeHeartbeat(record, now());
        m_playerData = std::move(record);
        emit changed();
    } else if (m_schedule.sessionStart() || !m_playerData || !wasInGame) {
        Json event = {{"message", gameEnteredText}};
        if (record.mapName())
            event["mapName"] = record.mapName()->toStdString();
        emit gameEntered(event);
    }
}

void CardSession::setMessage(const QString& message) {
    m_message = message;
    emit changed();
}

void CardSession::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

void CardSession::forget(const QString& message) {
    m_eosId.reset();
    m_playerName.reset();
    m_playerData.reset();
    m_message = message;
    m_schedule.clear();
    emit changed();
}

void CardSession::markInGame(const std::optional<QString>& map) {
    if (m_playerData) {
        const PlayerData& p = *m_playerData;
        m_playerData =
            PlayerData(p.players(), p.arkShopPoints(), true, map ? map : p.mapName(),
                       p.timedPermissions(), p.lastClaimTime(), std::nullopt, p.cardTotalPlayTime(),
                       p.gameTotalPlayTime(), p.pointsPerClaim(), p.pointsBreakdown());
    }
    emit changed();
}

void CardSession::setRecord(PlayerData record) {
    m_playerData = std::move(record);
    emit changed();
}
