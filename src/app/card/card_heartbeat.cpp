/*
 * Runs one heartbeat check and turns its reply into signals. send() asks the service, drops the
 * reply when the session has moved on during the wait, then picks one outcome in a fixed order:
 * refused sign-in, a new start, or a record to apply. applyRecord() compares that record with the
 * one the session shows to tell leaving, staying out and entering the game apart. Session and
 * schedule are only read here; their changes are left to the receivers of the signals.
 */
#include "card_heartbeat.h"

#include "card_reply.h"
#include "card_session.h"
#include "claim_schedule.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "services/eos_service.h"
#include "services/session_store_notices.h"
#include "session/auth_session.h"
#include "session/json_reading.h"
#include "session_store_watch.h"

namespace {

// What the heartbeat says.
const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
const char* const gameLeftText = "ตรวจพบการออกจากระบบเกมแล้ว";
const char* const gameEnteredText = "พบการเข้าสู่ระบบเกม";

using JsonReading::member;

} // namespace

CardHeartbeat::CardHeartbeat(const CardSession& session, const ClaimSchedule& schedule,
                             HttpClient& http, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_schedule(schedule)
    , m_http(http) {
}

// The ID is taken by value, so the coroutine keeps its own copy to compare with the session after
// each wait.
ContextTask CardHeartbeat::send(QString eosId) {
    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        const auto name = co_await SessionStoreWatch::readPlayerName();
        reply = co_await EosService::checkEosIdAPI(&m_http, eosId, name, true);
    } catch (...) {
        // A failed heartbeat is simply followed by the next one.
        failure = std::current_exception();
    }
    // Only a store failure is told to the member; after any other failure the reply is empty and
    // the beat ends below.
    if (isFailureOf<StoreError>(failure) && m_session.isStillOn(eosId)) {
        Log::console(QStringLiteral("Heartbeat: the stored session cannot be read: ") +
                     describeFailure(failure));
        emit storeUnreachable(SessionStoreNotices::of(failure));
    }
    if (!reply || !m_session.isStillOn(eosId))
        co_return;
    emit storeAnswered();
    try {
        const Json* data = member(*reply, "data");
        const Json* needsReconnect = data ? member(*data, "needsReconnect") : nullptr;
        // The order matters: a refusal wins over a reconnect request, and a reply that asks for a
        // reconnect has its record ignored even with code 200.
        if (AuthSession::isSignInRefusal(*reply)) {
            emit signInRefused(JsonReading::optionalText(*reply, "message").value_or(signInAgain));
        } else if (needsReconnect && *needsReconnect == true) {
            emit startAsked();
        } else if (CardReply::code(*reply) == 200 && data) {
            // The record is parsed before applyRecord() emits anything, so one that does not read
            // leaves the shown state alone.
            applyRecord(PlayerData::fromJson(*data));
        }
    } catch (const std::exception& unreadable) {
        // An unreadable heartbeat reply changes nothing; the next beat asks again.
        qCDebug(lcSession).noquote()
            << QStringLiteral("Heartbeat: the reply does not read: ") + describeFailure(unreadable);
    }
}

void CardHeartbeat::applyRecord(PlayerData record) {
    emit sessionReplied();
    // This refers to the session's live record, which a receiver may replace, so wasInGame is
    // worked out before the record's own signals go out.
    const std::optional<PlayerData>& shown = m_session.playerData();
    const bool wasInGame = shown && shown->isOnline;
    if (!record.isOnline && wasInGame) {
        emit gameLeft({{"message", gameLeftText}}, record);
    } else if (!record.isOnline) {
        emit outOfGame(record);
    } else if (m_schedule.sessionStart() || !shown || !wasInGame) {
        // An online record that follows an online one comes here only while the schedule holds a
        // session start; otherwise the beat ends with sessionReplied alone.
        Json event = {{"message", gameEnteredText}};
        if (record.mapName)
            event["mapName"] = record.mapName->toStdString();
        emit gameEntered(event);
    }
}
