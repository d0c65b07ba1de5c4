#include "session_store_watch.h"

#include "platform/preference_store.h"
#include "services/session_store_notices.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "transient_messages.h"

using namespace std::chrono_literals;

namespace {

constexpr auto noticeDuration = 8s;

} // namespace

SessionStoreWatch::SessionStoreWatch(TransientMessages& messages, QObject* parent)
    : QObject(parent)
    , m_messages(messages) {
}

QCoro::Task<StoredCardSession> SessionStoreWatch::read() {
    StoredCardSession stored;
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    stored.playerName = co_await preferences.readText(StoredKeys::playerName);
    // Only a load that succeeds and finds no token clears the session. If it throws, the coroutine
    // ends before the clear, so an unreadable store does not sign the member out.
    if (!co_await AuthSession::loadToken()) {
        co_await AuthSession::clear();
        stored.signedOut = true;
    } else {
        stored.eosId = co_await preferences.readText(StoredKeys::eosId);
    }
    co_return stored;
}

QCoro::Task<std::optional<QString>> SessionStoreWatch::readPlayerName() {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    co_return co_await preferences.readText(StoredKeys::playerName);
}

void SessionStoreWatch::noteUnreachable(const QString& notice, bool cardShown,
                                        QString& screenMessage) {
    m_unreachable = true;
    m_notice = notice;
    // Over the card the message bar says it at every failed read; the sign-in card and the
    // status panel show the screen's message.
    if (!cardShown)
        screenMessage = notice;
    else if (!m_messages.isVisible() || m_messages.text() != notice)
        m_messages.show({notice, TransientMessages::failure, noticeDuration});
    emit changed();
}

void SessionStoreWatch::noteAnswered(QString& screenMessage) {
    const bool again = m_unreachable;
    if (m_read && !again)
        return;
    m_read = true;
    m_unreachable = false;
    if (again) {
        if (screenMessage == m_notice)
            screenMessage.clear();
        if (m_messages.text() == m_notice)
            m_messages.removeCurrent();
        m_notice.clear();
    }
    emit changed();
    if (again)
        emit answeredAgain();
}

void SessionStoreWatch::noteSignedIn() {
    if (AuthSession::isTokenUnsaved())
        m_messages.show(
            {SessionStoreNotices::notRemembered, TransientMessages::neutral, noticeDuration});
}
