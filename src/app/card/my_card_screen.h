#pragma once

#include "card_leave.h"
#include "card_session.h"
#include "card_tab_lists.h"
#include "claim_schedule.h"
#include "game_presence.h"
#include "models/player_data.h"
#include "platform/broadcast.h"
#include "platform/http_response.h"
#include "points_claim.h"
#include "session/service_clock.h"
#include "transient_messages.h"
#include "update_links.h"
#include "update_policy.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class HttpClient;
class SocketManager;
class Timer;

// The state object behind the card screen: it composes the card's parts (the session, the claim
// schedule and its claim, the game presence, the update policy, the tabs, leaving and the update
// links), wires them to the realtime link and the one-second ticker (which, while the window is
// out of sight, wakes only for the heartbeat and a claim's due moment), and decides which view
// the screen shows. Views read its state and call its actions; nothing else. The screen's end
// aborts the requests of its HTTP client.
class MyCardScreen : public QObject {
    Q_OBJECT
    Q_PROPERTY(View view READ view NOTIFY statusChanged)
    Q_PROPERTY(QString message READ message NOTIFY statusChanged)
    Q_PROPERTY(int code READ code NOTIFY statusChanged)
    Q_PROPERTY(QString eosId READ eosIdText NOTIFY sessionChanged)
    Q_PROPERTY(QString playerName READ playerNameText NOTIFY sessionChanged)
    Q_PROPERTY(QString appVersion READ appVersionText NOTIFY sessionChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY sessionChanged)
    Q_PROPERTY(bool sessionStoreRead READ hasReadSessionStore NOTIFY sessionChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY tabsChanged)
    Q_PROPERTY(bool playTimeExpanded READ isPlayTimeExpanded NOTIFY tabsChanged)
    Q_PROPERTY(bool forceUpdate READ isForceUpdate NOTIFY updateChanged)
    Q_PROPERTY(bool hasNewVersion READ hasNewVersion NOTIFY updateChanged)
    Q_PROPERTY(bool updateDismissed READ isUpdateDismissed NOTIFY updateChanged)
    Q_PROPERTY(QString lastVersion READ lastVersionText NOTIFY updateChanged)
    Q_PROPERTY(QString minVersion READ minVersionText NOTIFY updateChanged)
    Q_PROPERTY(QString updateTarget READ updateTargetText NOTIFY updateChanged)
    Q_PROPERTY(bool recommendedBannerShown READ isRecommendedBannerShown NOTIFY updateChanged)
    Q_PROPERTY(TransientMessages* messages READ messages CONSTANT)

public:
    enum class View { Update, SignedOut, Checking, Card };
    Q_ENUM(View)

    using DeviceInfoSource = CardSession::DeviceInfoSource;

    // Starts at once: subscriptions, device identity, the stored EOS ID, the version check and
    // the 1-second ticker.
    explicit MyCardScreen(SocketManager& socketManager, QObject* parent = nullptr,
                          DeviceInfoSource deviceInfo = {});
    // Tear-down: the ticker and the subscriptions end, an open in-game notice closes, requests
    // in flight are aborted. The card session with the service and the stored session are left
    // as they are.
    ~MyCardScreen() override;

    View view() const;

    const std::optional<QString>& eosId() const { return m_session.eosId(); }
    const std::optional<QString>& playerName() const { return m_session.playerName(); }
    const std::optional<QString>& deviceId() const { return m_session.deviceId(); }
    const std::optional<QString>& appVersion() const { return m_session.appVersion(); }
    const QString& message() const { return m_session.message(); }
    int code() const { return m_update.code(); }
    const std::optional<PlayerData>& playerData() const { return m_session.playerData(); }
    bool isBusy() const { return m_session.isBusy(); }
    bool hasReloadPending() const { return m_session.reloadPending(); }
    bool isCheckInFlight() const { return bool(m_session.checkInFlight()); }
    bool isClaimInFlight() const { return bool(m_claim.claimInFlight()); }
    std::optional<QDateTime> sessionStart() const;
    std::optional<QDateTime> lastClaimAt() const;
    const ClaimSchedule& claimSchedule() const { return m_schedule; }
    // The service's clock, which every running time of the card is measured on.
    const ServiceClock& serviceClock() const { return m_serviceClock; }
    // The client of the card session's requests; the sign-in card's start goes through it too,
    // so that its reply sets the service's clock before the hand-over and the screen's end
    // aborts it.
    HttpClient& http() { return m_http; }
    // The realtime link's last reported state.
    bool isLinkConnected() const { return m_session.isLinkConnected(); }
    // Set while the session's course is not known past this moment: from the loss of the
    // realtime link until a reply of the service over the restored link tells it again.
    std::optional<QDateTime> sessionKnownUntil() const { return m_session.sessionKnownUntil(); }
    int selectedTab() const { return m_tabs.selectedTab(); }
    bool isPlayTimeExpanded() const { return m_tabs.isPlayTimeExpanded(); }
    const QList<OnlineSession>& activeSessions() const { return m_tabs.onlineSessions(); }
    const QList<UnclaimedBox>& unclaimedBoxes() const { return m_tabs.unclaimedBoxes(); }
    bool isInGameDialogOpen() const { return m_presence.isNoticeOpen(); }
    bool isForceUpdate() const { return m_update.isForceUpdate(); }
    bool hasNewVersion() const { return m_update.hasNewVersion(); }
    bool isUpdateDismissed() const { return m_update.isDismissed(); }
    const std::optional<QString>& downloadUrl() const { return m_update.downloadUrl(); }
    const std::optional<QString>& downloadUrlMsix() const { return m_update.downloadUrlMsix(); }
    const std::optional<QString>& lastVersion() const { return m_update.lastVersion(); }
    const std::optional<QString>& minVersion() const { return m_update.minVersion(); }
    // What the update screen's download button and the banner's button open.
    std::optional<QString> updateTarget() const { return m_update.updateTarget(); }
    bool isRecommendedBannerShown() const { return m_update.isRecommendedBannerShown(); }
    TransientMessages* messages() { return &m_messages; }
    // Whether the stored session has been read since the screen started.
    bool hasReadSessionStore() const { return m_session.hasReadSessionStore(); }
    // Whether the last read of the stored session failed: the keychain is locked, restarted or
    // gone. The session is kept and read again at the next heartbeat.
    bool isSessionStoreUnreachable() const { return m_session.isSessionStoreUnreachable(); }

    // The sign-in card's hand-over after its own start check answered with code 200.
    void onSignedIn(const QString& eosId, const Json& reply);

    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void togglePlayTime();
    // The stop button; `signOut` also for the change-account button.
    Q_INVOKABLE void endOnlineSession(bool signOut = false);
    Q_INVOKABLE void skipUpdate();
    // The update screen's download button with the link it was drawn with.
    Q_INVOKABLE void downloadUpdate(const QString& link);
    // The banner's button with the link it was drawn with; a missing or unsafe link does nothing.
    Q_INVOKABLE void openBannerUpdate(const QString& link);
    // The view reports that the in-game notice closed, in whatever way.
    Q_INVOKABLE void inGameNoticeClosed();
    // The text of the in-game notice asked for and not closed yet, or "": a view made after
    // the request opens it from here.
    Q_INVOKABLE QString openInGameNotice() const;

signals:
    // The view, the code or the message changed.
    void statusChanged();
    // The member's session: EOS ID, name, record, busy, the stored session, the realtime link,
    // the session start and the last claim, the device identity.
    void sessionChanged();
    // The selected tab or the play time's expansion.
    void tabsChanged();
    void onlineSessionsChanged();
    void unclaimedBoxesChanged();
    // The version rules: forced or recommended update, its versions and link.
    void updateChanged();
    // Every second while the window is in sight, and once when it comes back: running times
    // (session timer, play time, online users) advance.
    void ticked();
    // A points claim went out, or the one in flight ended.
    void claimInFlightChanged();
    // A claim added `gained` points, making `total`.
    void pointsCredited(qint64 gained, qint64 total);
    // The session stopped counting because the player went into the game, and counts again
    // now that the player is out of it.
    void countingPaused();
    void countingResumed();
    // Open the modal in-game notice with this text.
    void inGameNoticeRequested(const QString& text);
    // Close the open in-game notice.
    void inGameNoticeCloseRequested();
    // The stored session could be read again after it could not.
    void sessionStoreAnsweredAgain();

private:
    QString eosIdText() const { return eosId().value_or(QString()); }
    QString playerNameText() const { return playerName().value_or(QString()); }
    QString appVersionText() const { return appVersion().value_or(QString()); }
    QString lastVersionText() const { return lastVersion().value_or(QString()); }
    QString minVersionText() const { return minVersion().value_or(QString()); }
    QString updateTargetText() const { return updateTarget().value_or(QString()); }

    void wireParts();
    void subscribe();
    qint64 tickNow() const;
    void scheduleTick(qint64 tick);
    qint64 nextUnseenTick(qint64 tick) const;
    void onTick();
    void followClaimDue();
    void onExposedChanged(bool exposed);
    void onVersionEvent(const Json& event);
    // Tells the views when the view, the code or the message moved.
    void refreshStatus();

    SocketManager& m_socketManager;
    // Closed at the screen's end and deleted after the requests it aborts have finished.
    HttpClient& m_http;
    // Told the service's time by every reply of m_http.
    ServiceClock m_serviceClock;
    TransientMessages m_messages;
    UpdatePolicy m_update;
    ClaimSchedule m_schedule;
    CardSession m_session;
    PointsClaim m_claim;
    GamePresence m_presence;
    CardTabLists m_tabs;
    CardLeave m_leave;
    UpdateLinks m_links;

    std::unique_ptr<Timer> m_ticker;
    qint64 m_tickerStartedAt = 0;
    qint64 m_nextTick = 0;
    qint64 m_lastTick = 0;
    View m_shownView = View::SignedOut;
    int m_shownCode = 0;
    QString m_shownMessage;
};
