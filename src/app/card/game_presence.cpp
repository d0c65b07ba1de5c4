#include "game_presence.h"

#include "card_reply.h"
#include "card_session.h"
#include "claim_schedule.h"
#include "helpers/card_format.h"
#include "platform/app_lifecycle.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "session/json_reading.h"
#include "session/service_clock.h"
#include "transient_messages.h"

using namespace std::chrono_literals;

namespace {

// What the game presence says.
const QString loginText = QStringLiteral("พบการเข้าสู่ระบบเกม");
const QString mapLinePrefix = QStringLiteral("\nเซิร์ฟเวอร์/แมพ: ");
const QString pausedText =
    QStringLiteral("\nระบบหยุดสะสมแต้มและรีเซ็ตเวลารอบนี้เป็น 00:00 ขณะอยู่ในเกม\n(เมื่อคุณออกจา"
                   "กเกมแล้ว ระบบจะตรวจสอบและเริ่มนับเวลาใหม่จากศูนย์ให้อัตโนมัติ)");
const QString logoutLine =
    QStringLiteral("🎮 [InGame] Game logout detected! Auto-reconnecting card session...");
const QString backText = QStringLiteral("🎉 ออกจากเกมแล้ว! ระบบเชื่อมต่อการ์ดออนไลน์และเริ่มนับเวลาสะสมใหม่"
                                        "จากศูนย์เรียบร้อยแล้ว");
constexpr auto backDuration = 5s;

} // namespace

GamePresence::GamePresence(CardSession& session, ClaimSchedule& schedule,
                           TransientMessages& messages, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_schedule(schedule)
    , m_messages(messages) {
}

bool GamePresence::concernsMember(const Json& event) const {
    if (m_session.isBusy() || !m_session.eosId())
        return false;
    const auto other = JsonReading::optionalText(event, "eosId");
    return !other || other == m_session.eosId();
}

void GamePresence::handleInGameLoginDetected(const Json& event) {
    if (!concernsMember(event))
        return;
    const QString text = JsonReading::optionalText(event, "message").value_or(loginText);
    const std::optional<QString> map = JsonReading::optionalText(event, "mapName");

    const bool wasInGame = m_session.playerData() && m_session.playerData()->isOnline;
    m_schedule.enterGame(m_session.serviceClock().nowMilliseconds());
    m_session.markInGame(map);
    // Said once for each stay in the game, however often the game is reported.
    if (!wasInGame)
        emit countingPaused();

    if (m_openNotice || !AppLifecycle::instance().isResumed())
        return;
    const QString mapLine =
        map && !map->isEmpty() ? mapLinePrefix + CardFormat::formatMapName(map) : QString();
    m_openNotice = text + mapLine + pausedText;
    emit noticeRequested(*m_openNotice);
}

void GamePresence::noticeClosed() {
    m_openNotice.reset();
}

void GamePresence::closeNotice() {
    // The request goes out only for an open notice, which is then forgotten at once, so a
    // noticeClosed() that follows changes nothing.
    if (m_openNotice)
        emit noticeCloseRequested();
    m_openNotice.reset();
}

void GamePresence::handleGameLogoutDetected(const Json& event, std::optional<PlayerData> record) {
    startDetached(takeUpSession(event, std::move(record)),
                  QStringLiteral("Error taking up the card session"), lcSession());
}

ContextTask GamePresence::takeUpSession(Json event, std::optional<PlayerData> record) {
    if (!concernsMember(event))
        co_return;
    const QString eosId = *m_session.eosId();
    Log::console(logoutLine);
    closeNotice();

    if (record) {
        const bool active = CardReply::hasActiveRank(*record);
        if (active) {
            co_await PreferenceStore::get();
            if (!m_session.isStillOn(eosId))
                co_return;
        }
        if (!m_session.isBusy() && m_session.eosId()) {
            m_schedule.takeReturnFromGame(*record, m_session.serviceClock().nowMilliseconds());
            m_session.setRecord(std::move(*record));
        }
    } else {
        co_await m_session.loadEosId();
    }
    m_messages.removeCurrent();
    m_messages.show({backText, backColor, backDuration, true, true});
    emit countingResumed();
}
