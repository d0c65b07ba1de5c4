#pragma once

#include "platform/http_response.h"

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

class ScriptedHttpServer;
class VirtualClock;

// One member's card session as the community service keeps it, by its own clock: a scripted card
// API whose every reply is dated by that clock, and which credits a claim only once the counted
// session and the time since the last claim have both reached 1790 s of it, refusing one that
// comes sooner with 429. Its clock starts at the virtual clock's wall time and runs with the
// virtual time; the device's clock (the virtual clock's wall time) can then be put off it.
class ClockedCardService {
public:
    static constexpr qint64 claimAfterMilliseconds = 1'790'000;
    static constexpr int pointsPerClaim = 6;

    struct Claim {
        qint64 at = 0;    // when it was credited, on the service's clock
        qint64 dueAt = 0; // when it fell due, on the service's clock
    };

    // Answers the card API's calls on `server`. The member holds a VIP rank for 12 hours.
    ClockedCardService(ScriptedHttpServer& server, VirtualClock& clock);

    // Milliseconds since the epoch on the service's clock.
    qint64 nowMilliseconds() const;
    // Sets the device's clock `offset` ahead of the service's (behind it when negative).
    void putDeviceClockOff(std::chrono::milliseconds offset);

    // Set by the first start, none before.
    const std::optional<qint64>& sessionStart() const { return m_sessionStart; }
    // When the next claim falls due; none before the first start.
    std::optional<qint64> nextDue() const;
    const QList<Claim>& credited() const { return m_credited; }
    // The longest a credited claim came after it fell due, in milliseconds; 0 without one.
    qint64 longestWait() const;
    int refused() const { return m_refused; }
    // Claims credited, claims refused and the latest a credited claim came, as one line.
    QString describe() const;

private:
    Json record() const;
    Json claim();
    QString iso(qint64 milliseconds) const;

    VirtualClock& m_clock;
    qint64 m_origin;
    qint64 m_originMonotonic;
    qint64 m_rankExpiresAt;
    std::optional<qint64> m_sessionStart;
    std::optional<qint64> m_lastClaim;
    qint64 m_points = 12'500;
    QList<Claim> m_credited;
    int m_refused = 0;
};
