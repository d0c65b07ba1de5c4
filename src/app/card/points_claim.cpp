#include "points_claim.h"

#include "card_session.h"
#include "claim_schedule.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "services/card_api.h"
#include "services/session_store_notices.h"
#include "services/socket_manager.h"
#include "session/service_clock.h"
#include "transient_messages.h"
#include "update_policy.h"

#include <QScopeGuard>

using namespace std::chrono_literals;

namespace {

// What the claim says.
const QString dueLine =
    QStringLiteral("🔵 ครบ 30 นาที (ทั้ง Cooldown และ Session) → ส่ง API (autoOnlineCheck)");
const QString claimedText = QStringLiteral("🎉 สะสมแต้มออนไลน์สำเร็จ! คะแนนของคุณถูกเพิ่มแล้ว");
const QString refusedPrefix =
    QStringLiteral("⚠️ การสะสมแต้มขัดข้อง: ");
constexpr auto noticeDuration = 4s;

} // namespace

PointsClaim::PointsClaim(CardSession& session, ClaimSchedule& schedule, UpdatePolicy& update,
                         SocketManager& socketManager, HttpClient& http,
                         TransientMessages& messages, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_schedule(schedule)
    , m_update(update)
    , m_socketManager(socketManager)
    , m_http(http)
    , m_messages(messages) {
}

void PointsClaim::check30MinAutoOnlineUpdate() {
    startDetached(claim(), QStringLiteral("Error claiming points"), lcSession());
}

ContextTask PointsClaim::claim() {
    // While the stored session cannot be read only the heartbeat asks the keychain again.
    if (m_update.isForceUpdate() || m_session.isBusy() || m_claimInFlight ||
        !m_socketManager.isConnected() || !m_session.eosId() || !m_session.deviceId() ||
        m_session.isSessionStoreUnreachable())
        co_return;
    // The service judges the claim by its own clock.
    const qint64 at = m_session.serviceClock().nowMilliseconds();
    if (!m_schedule.isDueAt(at))
        co_return;

    Log::console(dueLine);
    const QString eosId = *m_session.eosId();
    auto claim = Completion::create();
    m_claimInFlight = claim;
    emit claimInFlightChanged();
    // Whoever waits for the claim is let go even when the card ends while it runs.
    const auto release = qScopeGuard([claim] { claim->complete(); });

    ClaimOutcome outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await claimPoints(&m_http, eosId, *m_session.deviceId());
    } catch (...) {
        failure = std::current_exception();
    }
    claim->complete();
    if (m_claimInFlight == claim) {
        m_claimInFlight.reset();
        emit claimInFlightChanged();
    }
    if (isFailureOf<StoreError>(failure) && m_session.isStillOn(eosId))
        m_session.noteSessionStoreUnreachable(SessionStoreNotices::of(failure));
    if (failure)
        std::rethrow_exception(failure);
    if (!m_session.isStillOn(eosId))
        co_return;

    if (!outcome.refusal) {
        m_schedule.noteClaimed(at);
        m_messages.show({claimedText, TransientMessages::success, noticeDuration});
        if (outcome.credit)
            emit credited(outcome.credit->gained, outcome.credit->total);
        m_session.start();
    } else {
        m_schedule.noteRefused(at);
        m_messages.show(
            {refusedPrefix + *outcome.refusal, TransientMessages::failure, noticeDuration});
    }
}
