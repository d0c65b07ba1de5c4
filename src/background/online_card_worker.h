#pragma once

#include "platform/http_response.h"
#include "shared_task.h"

#include <QCoroTask>
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

class AndroidOnlineTransport;

// Runs one member's online-card session without the screen: every tick makes sure the realtime
// link is up, checks the session (start or heartbeat) and claims the online points when the
// claim period has passed. Pauses while the player is in the game, resumes with a fresh check
// when they leave, and stops for good on `stop` or `handOver` or when the service refuses the
// session. Everything it learns goes to the event sink. Made with std::make_shared: a running
// operation keeps the worker alive.
class OnlineCardWorker : public std::enable_shared_from_this<OnlineCardWorker> {
public:
    using EventSink = std::function<void(const Json& event)>;

    // A claim falls due as `ClaimRule` says; any two attempts are at least this far apart, so a
    // failed claim is not tried again sooner.
    static constexpr qint64 claimAttemptSpacingMilliseconds = 60'000;

    // Its time is the service's clock as the transport's replies tell it: the service judges
    // the claim period by its own.
    OnlineCardWorker(std::shared_ptr<AndroidOnlineTransport> transport, EventSink sink);

    // One cycle of check and possible claim; never fails.
    QCoro::Task<void> tick();
    // The status response; callers while a check runs share it.
    QCoro::Task<Json> check(bool heartbeat = true);
    // Ends the session and releases it at the service; every call gives the same outcome.
    QCoro::Task<void> stop();
    // Ends the session here and leaves it held at the service, for the window app of this
    // device to take up with its counted time and claim schedule. Whichever of the two ends
    // comes first decides: every later call of either gives its outcome.
    QCoro::Task<void> handOver();
    void onGameLogin(const Json& payload);
    // Never fails.
    QCoro::Task<void> onGameLogout(Json payload);

    // The session's start time; absent in the game, once stopped, or while none is known.
    std::optional<QDateTime> sessionStart() const;
    bool isStopped() const { return m_stopped; }
    bool isInGame() const { return m_inGame; }
    const AndroidOnlineTransport& transport() const { return *m_transport; }

    // The envelope made when the realtime link refuses the token.
    static Json refusalEnvelope();

private:
    QCoro::Task<Json> runCheck(bool heartbeat);
    QCoro::Task<void> runClaim(QString token, QDateTime time);
    bool handleAccessFailure(const Json& envelope);
    QCoro::Task<void> end(bool release);
    QCoro::Task<void> runStop(bool release);
    QCoro::Task<void> claimIfDue();
    void emitError(const std::exception_ptr& failure);

    std::shared_ptr<AndroidOnlineTransport> m_transport;
    EventSink m_emit;
    std::optional<Json> m_response;
    SharedTask<Json> m_checkInFlight;
    SharedTask<void> m_claimInFlight;
    SharedTask<void> m_stopInFlight;
    bool m_stopped = false;
    bool m_sessionStarted = false;
    bool m_inGame = false;
    int m_presenceGeneration = 0;
    std::optional<QDateTime> m_lastClaimAttempt;
    std::optional<QDateTime> m_lastClaimTime;
};
