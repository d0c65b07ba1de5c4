#pragma once

#include "platform/http_response.h"
#include "timed_permission.h"

#include <QList>
#include <QString>
#include <optional>

// The member's card as a successful check reports it. Immutable: a changed card is a new record
// built from the old one's fields.
class PlayerData {
public:
    PlayerData(Json players, Json arkShopPoints, bool isOnline, std::optional<QString> mapName,
               QList<TimedPermission> timedPermissions, std::optional<QString> lastClaimTime,
               std::optional<QString> sessionStartTime, qint64 cardTotalPlayTime,
               qint64 gameTotalPlayTime, std::optional<qint64> pointsPerClaim,
               std::optional<QString> pointsBreakdown);

    // Reads the `data` of a check reply. Absent and null members take their defaults; a member
    // of another type throws DecodeError.
    static PlayerData fromJson(const Json& json);

    // Kept as the service sent them; both are objects.
    const Json& players() const { return m_players; }
    const Json& arkShopPoints() const { return m_arkShopPoints; }
    // The shop balance: the points when the record holds them as an integer.
    std::optional<qint64> shopPoints() const;
    // Whether the player is inside the game.
    bool isOnline() const { return m_isOnline; }
    const std::optional<QString>& mapName() const { return m_mapName; }
    const QList<TimedPermission>& timedPermissions() const { return m_timedPermissions; }
    // Date-time texts; the card screen parses them.
    const std::optional<QString>& lastClaimTime() const { return m_lastClaimTime; }
    const std::optional<QString>& sessionStartTime() const { return m_sessionStartTime; }
    // Seconds.
    qint64 cardTotalPlayTime() const { return m_cardTotalPlayTime; }
    qint64 gameTotalPlayTime() const { return m_gameTotalPlayTime; }
    const std::optional<qint64>& pointsPerClaim() const { return m_pointsPerClaim; }
    const std::optional<QString>& pointsBreakdown() const { return m_pointsBreakdown; }

    // The service's points per claim, else the sum over the active ranks.
    qint64 effectivePointsPerClaim() const;
    // The service's breakdown when it gave a non-empty one, else the entries of the active ranks.
    QString effectivePointsBreakdown() const;

private:
    struct RankPoints;
    RankPoints rankPoints() const;

    Json m_players;
    Json m_arkShopPoints;
    bool m_isOnline;
    std::optional<QString> m_mapName;
    QList<TimedPermission> m_timedPermissions;
    std::optional<QString> m_lastClaimTime;
    std::optional<QString> m_sessionStartTime;
    qint64 m_cardTotalPlayTime;
    qint64 m_gameTotalPlayTime;
    std::optional<qint64> m_pointsPerClaim;
    std::optional<QString> m_pointsBreakdown;
};
