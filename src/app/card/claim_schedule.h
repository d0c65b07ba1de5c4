#pragma once

#include "models/player_data.h"

#include <QDateTime>
#include <QObject>
#include <optional>

// When the points claim falls due (`ClaimRule`). Two clocks count: the card session (from its
// start, while the member has an active rank and is not in the game) and the cooldown since the
// last claim. A claim the service refused is due again 50 s
// after its moment. Times are milliseconds since the epoch.
class ClaimSchedule : public QObject {
    Q_OBJECT
public:
    // The window app tries a refused claim again sooner than the background worker's spacing.
    static constexpr qint64 retryAfterRefusalMilliseconds = 50'000;

    using QObject::QObject;

    const std::optional<qint64>& sessionStart() const { return m_sessionStart; }
    const std::optional<qint64>& lastClaimAt() const { return m_lastClaimAt; }
    // When the next claim falls due; none while the session does not count.
    std::optional<qint64> nextClaimDue() const;
    bool isDueAt(qint64 now) const;

    // No session and no claim: signed out or left.
    void clear();
    // The cooldown starts again at `at` (the screen opened).
    void restartCooldown(qint64 at);
    // A start's record at `at`: the session counts from the start the service reports, else
    // from the one known, else from now; it does not count in the game or without an active
    // rank. Without a last claim the cooldown has already run out. A date-time that does not
    // read throws DecodeError before anything changes.
    void takeStart(const PlayerData& record, qint64 at);
    // A heartbeat's record outside the game: as a start, but the last claim stays.
    void takeHeartbeat(const PlayerData& record, qint64 at);
    // Back from the game: the session counts from the start the service reports, else from now.
    void takeReturnFromGame(const PlayerData& record, qint64 at);
    // Into the game at `at`: the session stops; the cooldown starts again.
    void enterGame(qint64 at);
    // A claim taken at `at` succeeded, or the service refused it.
    void noteClaimed(qint64 at);
    void noteRefused(qint64 at);

signals:
    void changed();

private:
    void set(std::optional<qint64> sessionStart, std::optional<qint64> lastClaimAt);
    std::optional<qint64> countedStart(const PlayerData& record, qint64 at) const;

    std::optional<qint64> m_sessionStart;
    std::optional<qint64> m_lastClaimAt;
};
