#include "card_tab_lists.h"

#include "card_session.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "services/listing_api.h"

CardTabLists::CardTabLists(CardSession& session, HttpClient& http, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_http(http) {
}

void CardTabLists::select(int tab) {
    if (tab < Ranks || tab > UnclaimedBoxes)
        return;
    m_selectedTab = tab;
    emit selectionChanged();
    if (tab == OnlineUsers)
        loadActiveSessions();
    else if (tab == UnclaimedBoxes)
        loadUnclaimedBoxes();
}

void CardTabLists::togglePlayTime() {
    m_playTimeExpanded = !m_playTimeExpanded;
    emit selectionChanged();
}

void CardTabLists::reloadSelected() {
    if (!m_session.eosId())
        return;
    if (m_selectedTab == OnlineUsers)
        loadActiveSessions();
    if (m_selectedTab == UnclaimedBoxes)
        loadUnclaimedBoxes();
}

void CardTabLists::onLinkRestored() {
    if (m_selectedTab == OnlineUsers)
        loadActiveSessions();
}

void CardTabLists::loadActiveSessions() {
    startDetached(refreshOnlineSessions(), QStringLiteral("Error loading active sessions"),
                  lcSession());
}

void CardTabLists::loadUnclaimedBoxes() {
    startDetached(refreshUnclaimedBoxes(), QStringLiteral("Error loading unclaimed boxes"),
                  lcSession());
}

ContextTask CardTabLists::refreshOnlineSessions() {
    QList<OnlineSession> sessions;
    try {
        sessions = OnlineSession::listFromJson(co_await fetchActiveSessions(&m_http));
    } catch (const std::exception& failure) {
        Log::console(QStringLiteral("Error loading active sessions in UI: ") +
                     describeFailure(failure));
        co_return;
    }
    m_onlineSessions = std::move(sessions);
    emit onlineSessionsChanged();
}

ContextTask CardTabLists::refreshUnclaimedBoxes() {
    if (!m_session.eosId())
        co_return;
    QList<UnclaimedBox> boxes;
    try {
        // The EOS ID is read right after the test above, with no suspension between them that
        // could empty it.
        boxes =
            UnclaimedBox::listFromJson(co_await fetchUnclaimedBoxes(&m_http, *m_session.eosId()));
    } catch (const std::exception& failure) {
        Log::console(QStringLiteral("Error loading unclaimed boxes in UI: ") +
                     describeFailure(failure));
        co_return;
    }
    m_unclaimedBoxes = std::move(boxes);
    emit unclaimedBoxesChanged();
}
