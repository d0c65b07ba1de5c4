#pragma once

#include "models/online_session.h"
#include "models/unclaimed_box.h"
#include "platform/context_task.h"

#include <QList>
#include <QObject>

class CardSession;
class HttpClient;

// The card's tabs: which one is selected (0 ranks, 1 online users, 2 unclaimed boxes), whether
// the play time is expanded, and the lists of the two list tabs, loaded when their tab is
// selected and again on the heartbeat's beat while it stays selected.
class CardTabLists : public QObject {
    Q_OBJECT
public:
    enum Tab { Ranks = 0, OnlineUsers = 1, UnclaimedBoxes = 2 };

    CardTabLists(CardSession& session, HttpClient& http, QObject* parent = nullptr);

    int selectedTab() const { return m_selectedTab; }
    bool isPlayTimeExpanded() const { return m_playTimeExpanded; }
    const QList<OnlineSession>& onlineSessions() const { return m_onlineSessions; }
    const QList<UnclaimedBox>& unclaimedBoxes() const { return m_unclaimedBoxes; }

    // Another number than a tab's does nothing.
    void select(int tab);
    void togglePlayTime();
    // The heartbeat's beat: the selected list tab loads again.
    void reloadSelected();
    // The realtime link is up again: the online users may have changed.
    void onLinkRestored();

signals:
    void selectionChanged();
    void onlineSessionsChanged();
    void unclaimedBoxesChanged();

private:
    void loadActiveSessions();
    void loadUnclaimedBoxes();
    ContextTask refreshOnlineSessions();
    ContextTask refreshUnclaimedBoxes();

    CardSession& m_session;
    HttpClient& m_http;
    int m_selectedTab = Ranks;
    bool m_playTimeExpanded = false;
    QList<OnlineSession> m_onlineSessions;
    QList<UnclaimedBox> m_unclaimedBoxes;
};
