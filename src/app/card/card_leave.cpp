/*
 * Ends the card session in one of two ways, both run as detached coroutines that share the
 * session's busy mark, so one leave excludes another. leave() waits for running work, has the
 * service release the session, and only then removes what is stored. signInAgain() tells the
 * service nothing: it drops the link's authentication and the stored sign-in. In both, the session
 * is forgotten only when every step succeeded, and the busy mark comes off either way.
 */
#include "card_leave.h"

#include "card_session.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "points_claim.h"
#include "services/card_api.h"
#include "services/session_store_notices.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "transient_messages.h"
#include "update_policy.h"

using namespace std::chrono_literals;

namespace {

// What leaving says.
const QString noDeviceText = QStringLiteral("ไม่พบ HWID หรือ Version");
const QString notEndedPrefix = QStringLiteral("ยังปิดเซสชันไม่สำเร็จ กรุณาลองอีกครั้ง: ");
constexpr auto noticeDuration = 4s;
// How long a leave waits for a check or a claim in flight.
constexpr auto leaveWait = 20s;

} // namespace

CardLeave::CardLeave(CardSession& session, PointsClaim& claim, UpdatePolicy& update,
                     SocketManager& socketManager, HttpClient& http, TransientMessages& messages,
                     QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_claim(claim)
    , m_update(update)
    , m_socketManager(socketManager)
    , m_http(http)
    , m_messages(messages) {
}

void CardLeave::endOnlineSession(bool signOut) {
    startDetached(leave(signOut), QStringLiteral("Error ending the card session"), lcSession());
}

void CardLeave::returnToLogin(const QString& message) {
    startDetached(signInAgain(message), QStringLiteral("Error returning to sign-in"), lcSession());
}

ContextTask CardLeave::leave(bool signOut) {
    if (m_session.isBusy() || !m_session.eosId())
        co_return;
    const QString eosId = *m_session.eosId();
    raiseSessionGeneration();
    // Set before the first wait: from here a second leave returns at once and CardSession begins
    // no new check, so only work already in flight has to be waited for.
    m_session.setBusy(true);

    std::exception_ptr failure;
    try {
        if (auto check = m_session.checkInFlight())
            co_await check->wait(leaveWait);
        if (auto claim = m_claim.claimInFlight())
            co_await claim->wait(leaveWait);
        const DeviceInfo device = co_await m_session.deviceInfoSource()();
        if (device.deviceId.isEmpty() || device.version.isEmpty())
            throw StateError(noDeviceText);
        // The service is told before anything stored is removed. If this call throws, the stored
        // EOS ID is still there and the member can try the leave again.
        co_await updateEosIdAndSession(&m_http, eosId, device.deviceId, device.version);
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        co_await preferences.remove(StoredKeys::eosId);
        co_await preferences.remove(StoredKeys::playerName);
        // The stop button passes false and keeps the Discord sign-in; changing account passes true
        // and drops it from both the store and the link.
        if (signOut) {
            co_await AuthSession::clear();
            m_socketManager.clearAuthentication();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Without the token the service cannot be told either; the store's own text is for the
        // log.
        const bool store = isFailureOf<StoreError>(failure);
        if (store)
            Log::console(QStringLiteral("Error ending the card session: ") +
                         describeFailure(failure));
        m_messages.show(
            {notEndedPrefix + (store ? SessionStoreNotices::of(failure) : describeFailure(failure)),
             TransientMessages::failure, noticeDuration});
    } else {
        m_session.forget(QString());
    }
    // Every failure was caught above, so this line is reached on both paths; a mark left on would
    // block later checks and leaves.
    m_session.setBusy(false);
}

// Unlike leave(), this does not wait for a check in flight. CardSession emits signInRefused before
// it completes its check, so a return started from that signal would be waiting for its own
// caller.
ContextTask CardLeave::signInAgain(QString message) {
    if (m_session.isBusy())
        co_return;
    raiseSessionGeneration();
    m_session.setBusy(true);

    std::exception_ptr failure;
    try {
        // The link loses its authentication first, so it is dropped even when clearing the stored
        // sign-in then fails.
        m_socketManager.clearAuthentication();
        co_await AuthSession::clear();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_session.forget(message);
        m_update.noteSignedOut();
    }
    m_session.setBusy(false);
    // Rethrown only once the card is usable again; the failure goes to startDetached with the text
    // given in returnToLogin().
    if (failure)
        std::rethrow_exception(failure);
}
