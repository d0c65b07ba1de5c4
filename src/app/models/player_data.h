#pragma once

#include "http_response.h"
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
    const Json& players() const { return _players; }
    const Json& arkShopPoints() const { return _arkShopPoints; }
    // Whether the player is inside the game.
    bool isOnline() const { return _isOnline; }
    const std::optional<QString>& mapName() const { return _mapName; }
    const QList<TimedPermission>& timedPermissions() const { return _timedPermissions; }
    // Date-time texts; the card screen parses them.
    const std::optional<QString>& lastClaimTime() const { return _lastClaimTime; }
    const std::optional<QString>& sessionStartTime() const { return _sessionStartTime; }
    // Seconds.
    qint64 cardTotalPlayTime() const { return _cardTotalPlayTime; }
    qint64 gameTotalPlayTime() const { return _gameTotalPlayTime; }
    const std::optional<qint64>& pointsPerClaim() const { return _pointsPerClaim; }
    const std::optional<QString>& pointsBreakdown() const { return _pointsBreakdown; }

    // The service's points per claim, else the sum over the active ranks.
    qint64 effectivePointsPerClaim() const;
    // The service's breakdown when it gave a non-empty one, else the entries of the active ranks.
    QString effectivePointsBreakdown() const;

private:
    struct RankPoints;
    RankPoints rankPoints() const;

    Json _players;
    Json _arkShopPoints;
    bool _isOnline;
    std::optional<QString> _mapName;
    QList<TimedPermission> _timedPermissions;
    std::optional<QString> _lastClaimTime;
    std::optional<QString> _sessionStartTime;
    qint64 _cardTotalPlayTime;
    qint64 _gameTotalPlayTime;
    std::optional<qint64> _pointsPerClaim;
    std::optional<QString> _pointsBreakdown;
};
