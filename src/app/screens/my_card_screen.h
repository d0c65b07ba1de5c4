#pragma once

#include "broadcast.h"
#include "device_info.h"
#include "http_response.h"
#include "player_data.h"
#include "transient_messages.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Completion;
class SocketManager;
class Timer;

// The state object behind the card screen and the controller of the member's online card
// session: it starts the session, keeps it alive with a heartbeat every 10 s, claims the points
// every 30 minutes of counted time, follows the player into and out of the game, reacts to the
// realtime link, and decides which view the screen shows. Views read its state and call its
// actions; nothing else.
class MyCardScreen : public QObject {
    Q_OBJECT
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString eosId READ eosIdText NOTIFY changed)
    Q_PROPERTY(QString playerName READ playerNameText NOTIFY changed)
    Q_PROPERTY(QString appVersion READ appVersionText NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int code READ code NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY changed)
    Q_PROPERTY(bool playTimeExpanded READ isPlayTimeExpanded NOTIFY changed)
    Q_PROPERTY(bool forceUpdate READ isForceUpdate NOTIFY changed)
    Q_PROPERTY(bool hasNewVersion READ hasNewVersion NOTIFY changed)
    Q_PROPERTY(bool updateDismissed READ isUpdateDismissed NOTIFY changed)
    Q_PROPERTY(QString lastVersion READ lastVersionText NOTIFY changed)
    Q_PROPERTY(QString minVersion READ minVersionText NOTIFY changed)
    Q_PROPERTY(QString updateTarget READ updateTargetText NOTIFY changed)
    Q_PROPERTY(bool recommendedBannerShown READ isRecommendedBannerShown NOTIFY changed)
    Q_PROPERTY(TransientMessages* messages READ messages CONSTANT)
    Q_PROPERTY(bool sessionStoreRead READ hasReadSessionStore NOTIFY changed)

public:
    enum class View { Update, SignedOut, Checking, Card };
    Q_ENUM(View)

    // Where the device identity comes from; tests put a failing one in place.
    using DeviceInfoSource = std::function<QCoro::Task<DeviceInfo>()>;

    // Starts at once: subscriptions, device identity, the stored EOS ID, the version check and
    // the 1-second ticker.
    explicit MyCardScreen(SocketManager& socketManager, QObject* parent = nullptr,
                          DeviceInfoSource deviceInfo = {});
    // Tear-down: the ticker and the subscriptions end, an open in-game notice closes. The card
    // session with the service and the stored session are left as they are.
    ~MyCardScreen() override;

    View view() const;

    const std::optional<QString>& eosId() const { return _eosId; }
    const std::optional<QString>& playerName() const { return _playerName; }
    const std::optional<QString>& deviceId() const { return _deviceId; }
    const std::optional<QString>& appVersion() const { return _appVersion; }
    const QString& message() const { return _message; }
    int code() const { return _code; }
    const std::optional<PlayerData>& playerData() const { return _playerData; }
    bool isBusy() const { return _isBusy; }
    bool hasReloadPending() const { return _reloadPending; }
    bool isCheckInFlight() const { return bool(_checkInFlight); }
    bool isClaimInFlight() const { return bool(_claimInFlight); }
    std::optional<QDateTime> sessionStart() const { return toDateTime(_sessionStart); }
    std::optional<QDateTime> lastClaimAt() const { return toDateTime(_lastClaimAt); }
    // The realtime link's last reported state.
    bool isLinkConnected() const { return _linkConnected; }
    // Set while the session's course is not known past this moment: from the loss of the
    // realtime link until a reply of the service over the restored link tells it again.
    std::optional<QDateTime> sessionKnownUntil() const { return toDateTime(_sessionKnownUntil); }
    int selectedTab() const { return _selectedTab; }
    bool isPlayTimeExpanded() const { return _playTimeExpanded; }
    const QList<Json>& activeSessions() const { return _activeSessions; }
    const QList<Json>& unclaimedBoxes() const { return _unclaimedBoxes; }
    bool isInGameDialogOpen() const { return _inGameDialogOpen; }
    bool isForceUpdate() const { return _isForceUpdate; }
    bool hasNewVersion() const { return _hasNewVersion; }
    bool isUpdateDismissed() const { return _updateDismissed; }
    const std::optional<QString>& downloadUrl() const { return _downloadUrl; }
    const std::optional<QString>& downloadUrlMsix() const { return _downloadUrlMsix; }
    const std::optional<QString>& lastVersion() const { return _lastVersion; }
    const std::optional<QString>& minVersion() const { return _minVersion; }
    // What the update screen's download button and the banner's button open.
    std::optional<QString> updateTarget() const;
    bool isRecommendedBannerShown() const;
    TransientMessages* messages() { return &_messages; }
    // Whether the stored session has been read since the screen started.
    bool hasReadSessionStore() const { return _sessionStoreRead; }
    // Whether the last read of the stored session failed: the keychain is locked, restarted or
    // gone. The session is kept and read again at the next heartbeat.
    bool isSessionStoreUnreachable() const { return _sessionStoreUnreachable; }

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

signals:
    // A change of state: the view is rebuilt from it.
    void changed();
    // Every second: running times (session timer, play time, online users) advance.
    void ticked();
    // Open the modal in-game notice with this text.
    void inGameNoticeRequested(const QString& text);
    // Close the open in-game notice.
    void inGameNoticeCloseRequested();
    // The stored session could be read again after it could not.
    void sessionStoreAnsweredAgain();

private:
    static std::optional<QDateTime> toDateTime(const std::optional<qint64>& milliseconds);
    static qint64 now();
    QString eosIdText() const { return _eosId.value_or(QString()); }
    QString playerNameText() const { return _playerName.value_or(QString()); }
    QString appVersionText() const { return _appVersion.value_or(QString()); }
    QString lastVersionText() const { return _lastVersion.value_or(QString()); }
    QString minVersionText() const { return _minVersion.value_or(QString()); }
    QString updateTargetText() const { return updateTarget().value_or(QString()); }
    bool hasEosId() const { return _eosId && !_eosId->isEmpty(); }
    bool isStillOn(const QString& eosId) const { return !_isBusy && _eosId == eosId; }

    void _onTick();
    QCoro::Task<void> _initializeHwId();
    QCoro::Task<void> _loadEosId();
    QCoro::Task<void> _periodicCheckStatus();
    QCoro::Task<void> _loadActiveSessions();
    QCoro::Task<void> _loadUnclaimedBoxes();
    QCoro::Task<void> _check30MinAutoOnlineUpdate();
    void _handleInGameLoginDetected(const Json& event);
    QCoro::Task<void> _handleGameLogoutDetected(Json event, std::optional<PlayerData> record = {});
    QCoro::Task<void> _endOnlineSession(bool signOut);
    QCoro::Task<void> _returnToLogin(QString message);
    void _onVersionEvent(const Json& event);
    void _onLinkStatus(bool connected);
    QCoro::Task<void> _openDownload(QString link);
    QCoro::Task<void> _openBannerLink(QString link);

    void applyCheckSuccess(const Json& reply, PlayerData record);
    void applyCheckFailure(const Json& reply, std::optional<int> code);
    void applyConnectionFailure();
    void noteSessionStoreUnreachable();
    void noteSessionStoreAnswered();
    // A reply of the service has told the session's state as of now.
    void noteSessionReply();
    // Ends a start or heartbeat: releases the waiters and runs a start asked for meanwhile.
    void finishCheck();
    void start(QCoro::Task<void> task, const char* what);

    SocketManager& _socketManager;
    DeviceInfoSource _deviceInfo;
    TransientMessages _messages;

    std::optional<QString> _eosId;
    std::optional<QString> _playerName;
    std::optional<QString> _deviceId;
    std::optional<QString> _appVersion;
    QString _message;
    int _code = 400;
    std::optional<PlayerData> _playerData;
    std::unique_ptr<Timer> _ticker;
    qint64 _tickerStartedAt = 0;
    bool _isBusy = false;
    bool _reloadPending = false;
    std::shared_ptr<Completion> _checkInFlight;
    std::shared_ptr<Completion> _claimInFlight;
    std::optional<qint64> _sessionStart; // milliseconds since the epoch
    std::optional<qint64> _lastClaimAt;
    bool _linkConnected = false;
    std::optional<qint64> _sessionKnownUntil;
    int _selectedTab = 0;
    bool _playTimeExpanded = false;
    QList<Json> _activeSessions;
    QList<Json> _unclaimedBoxes;
    bool _inGameDialogOpen = false;
    bool _inGameDialogContext = false;
    bool _isForceUpdate = false;
    bool _hasNewVersion = false;
    bool _updateDismissed = false;
    std::optional<QString> _downloadUrl;
    std::optional<QString> _downloadUrlMsix;
    std::optional<QString> _lastVersion;
    std::optional<QString> _minVersion;
    bool _sessionStoreRead = false;
    bool _sessionStoreUnreachable = false;

    Broadcast<QString>::Subscription _authRequiredSubscription;
    Broadcast<Json>::Subscription _inGameLoginSubscription;
    Broadcast<Json>::Subscription _gameLogoutSubscription;
    Broadcast<Json>::Subscription _versionUpdateSubscription;
    Broadcast<bool>::Subscription _onlineStatusSubscription;
};
