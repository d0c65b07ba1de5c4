#pragma once

#include "card_heartbeat.h"
#include "models/player_data.h"
#include "platform/context_task.h"
#include "platform/http_response.h"
#include "session/device_info.h"
#include "session_course.h"
#include "session_store_watch.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ClaimSchedule;
class Completion;
class HttpClient;
class ServiceClock;
class SocketManager;
class TransientMessages;
class UpdatePolicy;

// The member's card session with the service: reads the stored session and starts the card,
// keeps it alive with the heartbeat (CardHeartbeat), runs a start asked for while a check is in
// flight once that check has ended, follows the realtime link (SessionCourse), and keeps the
// stored session through a keychain that cannot be read (SessionStoreWatch; read again on the
// heartbeat's beat). Holds what the card shows of the member: the EOS ID, the name, the record,
// and the screen's message.
class CardSession : public QObject {
    Q_OBJECT
public:
    // Where the device identity comes from; tests put a failing one in place.
    using DeviceInfoSource = std::function<QCoro::Task<DeviceInfo>()>;

    CardSession(SocketManager& socketManager, HttpClient& http, const ServiceClock& serviceClock,
                ClaimSchedule& schedule, UpdatePolicy& update, TransientMessages& messages,
                DeviceInfoSource deviceInfo, QObject* parent = nullptr);

    const std::optional<QString>& eosId() const { return m_eosId; }
    bool hasEosId() const { return m_eosId && !m_eosId->isEmpty(); }
    const std::optional<QString>& playerName() const { return m_playerName; }
    const std::optional<QString>& deviceId() const { return m_deviceId; }
    const std::optional<QString>& appVersion() const { return m_appVersion; }
    const QString& message() const { return m_message; }
    const std::optional<PlayerData>& playerData() const { return m_playerData; }
    bool isBusy() const { return m_busy; }
    // Still on the session of `eosId`, and not leaving it.
    bool isStillOn(const QString& eosId) const { return !m_busy && m_eosId == eosId; }
    bool reloadPending() const { return m_reloadPending; }
    // A start or heartbeat in flight; leaving waits for it.
    const std::shared_ptr<Completion>& checkInFlight() const { return m_checkInFlight; }
    bool isLinkConnected() const { return m_course.isLinkConnected(); }
    // Set while the session's course is not known past this moment: from the loss of the
    // realtime link until a reply of the service over the restored link tells it again.
    std::optional<QDateTime> sessionKnownUntil() const { return m_course.knownUntil(); }
    bool hasReadSessionStore() const { return m_storeWatch.hasRead(); }
    bool isSessionStoreUnreachable() const { return m_storeWatch.isUnreachable(); }
    DeviceInfoSource deviceInfoSource() const { return m_deviceInfo; }
    // What the session's moments are taken on: the service's clock.
    const ServiceClock& serviceClock() const { return m_serviceClock; }

    // Reads the device identity once.
    void readDevice();
    // Reads the stored session and starts the card; while a check is in flight, once after it.
    void start();
    ContextTask loadEosId();
    // The heartbeat's beat: a heartbeat, or without an EOS ID a new read of a stored session
    // the keychain could not give.
    void beat();
    // The sign-in card's hand-over after its own start answered with code 200.
    void onSignedIn(const QString& eosId, const Json& reply);
    void onLinkStatus(bool connected);

    void setMessage(const QString& message);
    // While leaving, nothing starts and no reply applies.
    void setBusy(bool busy);
    // The member left the session: no EOS ID, name or record; `message` is the screen's text.
    void forget(const QString& message);
    // The player is in the game, on `map` when it is known.
    void markInGame(const std::optional<QString>& map);
    void setRecord(PlayerData record);
    // A store of the session could not be read; `notice` says which to the member.
    void noteSessionStoreUnreachable(const QString& notice);

signals:
    void changed();
    // The stored session could be read again after it could not.
    void sessionStoreAnsweredAgain();
    // The service no longer accepts the sign-in; `message` is its reason.
    void signInRefused(const QString& message);
    // A heartbeat found the player in the game; `event` reads as a login event.
    void gameEntered(const Json& event);
    // A heartbeat found the player out of the game they were in, with the record to take up.
    void gameLeft(const Json& event, const PlayerData& record);
    // The realtime link is up again for a signed-in member.
    void linkRestored();

private:
    ContextTask initializeHwId();
    ContextTask periodicCheckStatus();
    ContextTask readName(QString eosId);
    void wireHeartbeat();
    void applyOutOfGameRecord(const PlayerData& record);
    void applyCheckSuccess(const Json& reply, PlayerData record);
    void applyCheckFailure(const Json& reply, std::optional<int> code);
    void applyConnectionFailure();
    void noteSessionStoreAnswered();
    // Ends a start or heartbeat: releases the waiters and runs a start asked for meanwhile.
    void finishCheck();

    SocketManager& m_socketManager;
    HttpClient& m_http;
    const ServiceClock& m_serviceClock;
    ClaimSchedule& m_schedule;
    UpdatePolicy& m_update;
    DeviceInfoSource m_deviceInfo;

    std::optional<QString> m_eosId;
    std::optional<QString> m_playerName;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_appVersion;
    QString m_message;
    std::optional<PlayerData> m_playerData;
    bool m_busy = false;
    bool m_reloadPending = false;
    std::shared_ptr<Completion> m_checkInFlight;
    SessionCourse m_course;
    SessionStoreWatch m_storeWatch;
    // Last, so that it goes first: its replies reach the state above.
    CardHeartbeat m_heartbeat;
};
